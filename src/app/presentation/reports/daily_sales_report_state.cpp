/*
 * Loads the sales documents of a range of days, sums their value by payment group and holds the
 * result for display and for a PDF. The constructor only sets both bounds to today, so the owner
 * must start the first load with _loadReport or a date setter; until then isLoading stays true.
 * Amounts are summed as whole minor units and turned into decimals only when a total is read. The
 * getters and _printPdf work from the same held rows and totals, so the PDF matches the last load.
 * The changed signal tells a listener to read the state again.
 */
#include "presentation/reports/daily_sales_report_state.h"

#include "data/company_file/database_helper.h"
#include "data/documents_out/pdf_financial_helper.h"
#include "presentation/framework/app_utils.h"
#include "core/money.h"
#include "core/number_text.h"

#include <QDebug>

DailySalesReportScreenState::DailySalesReportScreenState(QObject* parent)
    : QObject(parent), _from(QDate::currentDate()), _to(QDate::currentDate())
{
}

// The result points into _rows, so it must not be kept across a reload, which replaces or clears
// that list.
const SalesDocumentRow* DailySalesReportScreenState::selectedRow() const
{
    if (_selectedId)
        for (const SalesDocumentRow& row : _rows)
            if (row.id == *_selectedId)
                return &row;
    return nullptr;
}

void DailySalesReportScreenState::selectRow(int index)
{
    // An index outside the list, such as -1 for no row, leaves the selection as it was and sends
    // no signal.
    if (index < 0 || index >= _rows.size())
        return;
    _selectedId = _rows.at(index).id;
    emit changed();
}

double DailySalesReportScreenState::total(PaymentGroup group) const
{
    // The enum value is the array index, so the order of PaymentGroup and the size of _totals must
    // change together, and grandTotal and salesTotal name the four entries one by one.
    return Money::fromMinor(_totals[int(group)], _currency.decimals);
}

double DailySalesReportScreenState::grandTotal() const
{
    return Money::fromMinor(_totals[0] + _totals[1] + _totals[2] + _totals[3], _currency.decimals);
}

double DailySalesReportScreenState::salesTotal() const
{
    // The groups are already net of credit notes, so adding those back gives the sales alone. With
    // two decimals, a cash sale of 1000.00 and a cash credit note of 672.00 leave 32800 in the
    // cash group; 32800 + 67200 gives 1000.00 here, while grandTotal gives 328.00.
    return Money::fromMinor(_totals[0] + _totals[1] + _totals[2] + _totals[3] + _creditNotes, _currency.decimals);
}

double DailySalesReportScreenState::creditNoteTotal() const
{
    return Money::fromMinor(_creditNotes, _currency.decimals);
}

DailySalesReportScreenState::PaymentGroup DailySalesReportScreenState::paymentGroup(const QString& mode)
{
    // The comparisons are exact and case-sensitive: "cash" or an empty mode falls through to
    // other.
    if (mode == QLatin1String("CREDIT"))
        return PaymentGroup::credit;
    if (mode == QLatin1String("BANK") || mode == QLatin1String("UPI") || mode == QLatin1String("CARD")
        || mode == QLatin1String("ONLINE"))
        return PaymentGroup::bank;
    return mode == QLatin1String("CASH") ? PaymentGroup::cash : PaymentGroup::other;
}

void DailySalesReportScreenState::_loadReport()
{
    // Sent before the reads start, so a listener can show the busy state; the matching signal at
    // the end follows success and failure alike.
    _isLoading = true;
    emit changed();
    try {
        // Results are built in locals and stored only after each read and sum has worked, so an
        // exception cannot leave new rows beside old totals.
        CompanyCurrency currency = _currency;
        currency.take(DatabaseHelper::instance().getCompanyProfile());
        const QList<SalesDocumentRow> rows = SalesFigures::documents(DatabaseHelper::instance().database(), _from, _to);
        qint64 totals[4] = {0, 0, 0, 0};
        qint64 creditNotes = 0;
        int creditNoteCount = 0;
        for (const SalesDocumentRow& row : rows) {
            const qint64 amount = Money::minor(row.totalAmount, currency.decimals);
            // A credit note is subtracted from the group of its own payment mode, so a group can
            // fall below zero when more was refunded that way than sold.
            totals[int(paymentGroup(PdfFinancialHelper::_mode(row)))] += row.isCreditNote() ? -amount : amount;
            if (row.isCreditNote()) {
                creditNotes += amount;
                ++creditNoteCount;
            }
        }
        _currency = currency;
        _rows = rows;
        std::copy(std::begin(totals), std::end(totals), std::begin(_totals));
        _creditNotes = creditNotes;
        _creditNoteCount = creditNoteCount;
        // This runs after _rows is replaced, because selectedRow searches the new list: a document
        // that is still listed stays selected, otherwise the first row is taken.
        if (rows.isEmpty())
            _selectedId.reset();
        else if (!selectedRow())
            _selectedId = rows.first().id;
        _loadFailure.clear();
    } catch (const std::exception& error) {
        // Nothing of an earlier period stays under the new dates.
        _loadFailure = AppUtils::errorText(error);
        _rows.clear();
        _selectedId.reset();
        std::fill(std::begin(_totals), std::end(_totals), 0);
        _creditNotes = 0;
        _creditNoteCount = 0;
        qWarning().noquote() << "Daily Sales Report error:" << _loadFailure;
        userReport().error(QStringLiteral("Unable to load sales report: ") + _loadFailure);
    }
    _isLoading = false;
    emit changed();
}

void DailySalesReportScreenState::setFromDate(const QDate& day)
{
    // Picking 10 May while the range is 1 to 5 May moves the end too and gives 10 to 10 May, so
    // the range never runs backwards for valid dates.
    _from = day;
    if (_from > _to)
        _to = day;
    _loadReport();
}

void DailySalesReportScreenState::setToDate(const QDate& day)
{
    _to = day;
    if (_to < _from)
        _from = day;
    _loadReport();
}

void DailySalesReportScreenState::setPrinting(bool printing)
{
    _isPrinting = printing;
    emit changed();
}

std::optional<DailySalesReportScreenState::PrintOut> DailySalesReportScreenState::_printPdf()
{
    // Checked before the empty list, since a failed load also clears the rows and would otherwise
    // be reported as a period without sales.
    if (!_loadFailure.isEmpty()) {
        userReport().error(QStringLiteral("The report did not load, so there is nothing to print: ") + _loadFailure);
        return std::nullopt;
    }
    if (_rows.isEmpty()) {
        userReport().error(QStringLiteral("There are no sales records to print."));
        return std::nullopt;
    }
    try {
        const std::optional<QVariantMap> company = DatabaseHelper::instance().getCompanyProfile();
        if (!company)
            throw std::runtime_error("Company profile could not be loaded.");
        const PdfFinancialHelper::DailySalesTotals totals{total(PaymentGroup::cash),   total(PaymentGroup::bank),
                                                          total(PaymentGroup::credit), total(PaymentGroup::other),
                                                          grandTotal(),                salesTotal(),
                                                          creditNoteTotal()};
        const QString name = QStringLiteral("Daily_Sales_Report_%1_%2.pdf")
                                 .arg(_from.toString(QStringLiteral("yyyyMMdd")), _to.toString(QStringLiteral("yyyyMMdd")));
        return PrintOut{PdfFinancialHelper::generateDailySalesReportPdf(*company, documentCount(), _from, _to, _rows, totals),
                        name};
    } catch (const std::exception& error) {
        qWarning().noquote() << "Daily Sales PDF error:" << AppUtils::errorText(error);
        userReport().error(QStringLiteral("Unable to generate PDF: ") + AppUtils::errorText(error));
        return std::nullopt;
    }
}

QString DailySalesReportScreenState::_rangeText() const
{
    const QString format = QStringLiteral("dd-MM-yyyy");
    if (_from == _to)
        return _from.toString(format);
    return _from.toString(format) + QStringLiteral("  →  ") + _to.toString(format);
}

QString DailySalesReportScreenState::_money(double value) const
{
    return _currency.bracketed(value);
}

QString DailySalesReportScreenState::_party(const SalesReportRow& row)
{
    return row.partyName.isNull() ? QStringLiteral("Walk-in Customer") : row.partyName.toString();
}
