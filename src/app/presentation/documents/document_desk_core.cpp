/*
 * Holds one voucher document while it is typed or shown: header, party, lines, discount and the
 * company settings that price it. The setters returning a bool refuse a read-only document, and an
 * accepted change ends in notify with flags for the parts affected. Totals are worked out on
 * demand by the tax engine, unless stored totals are set, which then take its place. Unsaved work
 * is found by comparing the present entries with the snapshot markClean took last. A loaded
 * document can override the tax switch and regime that applyCompanySettings set.
 */
#include "presentation/documents/document_desk_core.h"

#include "presentation/framework/leave_guard.h"
#include "presentation/framework/quantity_refusal.h"

#include "core/app_exception.h"
#include "core/financial_year.h"
#include "core/money.h"

#include "data/company_file/database_helper.h"
#include "core/number_text.h"
#include "core/stored_figure.h"
#include "core/stored_text.h"
#include "core/tax_accounting_engine.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace {

} // namespace

DocumentDeskCore::DocumentDeskCore(QString voucherType, bool lockWhenSaved, QObject* parent)
    : QObject(parent), _voucherType(std::move(voucherType)), _lockWhenSaved(lockWhenSaved)
{
    // Until a load fills the desk, what it holds is what it was made with: no discount.
    _clean.discount = LeaveGuard::discount(QStringLiteral("NONE"), QString(), QString());
}

std::optional<double> DocumentDeskCore::typedReal(const QString& text)
{
    return NumberText::read(text);
}

// ---- Company settings and number preview -------------------------------------------------------------------

void DocumentDeskCore::applyCompanySettings(const std::optional<QVariantMap>& profile)
{
    // Without a profile or the setting, tax is off; only a stored value that reads as 1 turns it
    // on.
    _isTaxEnabled = profile && profile->value(QStringLiteral("tax_enabled"), 0).toInt() == 1;
    const CompanyCurrency currency = CompanyCurrency::of(profile);
    _currencySymbol = currency.symbol;
    _decimalPlaces = currency.decimals;
    _currencyRead = currency.read;
    // The regime, state and decimals as the profile holds them; where the postings cannot read them, no save.
    _taxPlaceProblem = CompanyTaxPlace::problem(profile);
    // The decimals are checked only when the tax place gave no problem, so the first problem found
    // is the one that is told.
    if (_taxPlaceProblem.isEmpty() && profile) {
        try {
            // Called for its exception alone. The message is kept instead of passed on, so the
            // desk still fills, and companyTaxPlace throws it later.
            StoredFigure::requiredDecimals(profile->value(QStringLiteral("decimal_places")));
        } catch (const AppException& error) {
            _taxPlaceProblem = error.message();
        }
    }
    _companyPlace = CompanyTaxPlace::asStored(profile);
    // Kept apart from _companyPlace because a loaded document may put its own regime here, while
    // companyTaxPlace goes on giving the company's.
    _taxRegime = _companyPlace.regime;
    notify(Everything);
}

CompanyTaxPlace DocumentDeskCore::companyTaxPlace() const
{
    if (!_taxPlaceProblem.isEmpty())
        throw AppException(_taxPlaceProblem);
    return _companyPlace;
}

QString DocumentDeskCore::money(double amount) const
{
    return currency().amount(amount);
}

QString DocumentDeskCore::rate(double value) const
{
    return currency().cost(value);
}

QString DocumentDeskCore::readNumberPreview() const
{
    return DatabaseHelper::instance().getNextVoucherNumberPlaceholder(_voucherType);
}

QString DocumentDeskCore::readOpeningNumber()
{
    // A refusal from an earlier opening must not outlast a mended profile. After the call, an
    // empty number with a refusal set means the financial year could not be read; a failed profile
    // read leaves as an exception.
    _yearRefusal.clear();
    // A profile that is missing, or cannot be read, is the load's failure (readNumberPreview throws for it).
    if (const std::optional<QVariantMap> profile = DatabaseHelper::instance().getCompanyProfile()) {
        const FinancialYear year = FinancialYear::of(profile);
        if (!year.read()) {
            _yearRefusal = year.refusal();
            return {};
        }
    }
    return readNumberPreview();
}

void DocumentDeskCore::setVoucherNumber(const QString& number)
{
    _voucherNumber = number;
    notify(Header);
}

// ---- Header -------------------------------------------------------------------------------------------------

bool DocumentDeskCore::setVoucherDate(const QDate& day)
{
    if (isReadOnly())
        return false;
    // An invalid day, or the day already held, is accepted without a change. The time part
    // survives that way: a new document starts at the current time, and only a different day moves
    // it to midnight.
    if (day.isValid() && day != _voucherDate.date()) {
        _voucherDate = QDateTime(day, QTime(0, 0));
        notify(Header);
    }
    return true;
}

bool DocumentDeskCore::setReferenceDate(const QDate& day)
{
    if (isReadOnly())
        return false;
    // An invalid day is ignored, not taken as a wish to empty the date; that goes through
    // clearReferenceDate.
    if (day.isValid()) {
        _refDocDate = QDateTime(day, QTime(0, 0));
        notify(Header);
    }
    return true;
}

bool DocumentDeskCore::clearReferenceDate()
{
    if (isReadOnly())
        return false;
    _refDocDate = QDateTime();
    notify(Header);
    return true;
}

bool DocumentDeskCore::setReferenceNumber(const QString& text)
{
    if (isReadOnly())
        return false;
    _refDocNumber = text;
    notify(Header);
    return true;
}

bool DocumentDeskCore::setNarration(const QString& text)
{
    if (isReadOnly())
        return false;
    _narration = text;
    notify(Header);
    return true;
}

// ---- Party --------------------------------------------------------------------------------------------------

bool DocumentDeskCore::setParty(std::optional<int> code, const QString& name, const QString& state)
{
    if (isReadOnly())
        return false;
    _partyCode = code;
    _partyName = name;
    _partyState = state;
    // The place of supply decides how the tax is charged (CGST and SGST halves, or IGST), so the totals follow.
    notify(Party | Totals);
    return true;
}

bool DocumentDeskCore::isInterState() const
{
    // Takes the regime in force for this document, which may be the document's own, but the state
    // from the company profile.
    return TaxAccountingEngine::isInterState(_taxRegime, _companyPlace.state, _partyState);
}

// ---- Lines --------------------------------------------------------------------------------------------------

int DocumentDeskCore::lineOfProduct(qint64 productId) const
{
    // The first match wins when a product stands on several lines. The -1 for no match is an index
    // that replaceLine and removeLine refuse.
    for (int i = 0; i < _lines.size(); ++i)
        if (_lines[i].productId == productId)
            return i;
    return -1;
}

bool DocumentDeskCore::addLine(const DocumentLine& line)
{
    if (isReadOnly())
        return false;
    _lines.append(line);
    notify(Lines | Totals);
    return true;
}

bool DocumentDeskCore::replaceLine(int index, const DocumentLine& line)
{
    // A bad index is refused just like a read-only document, so false alone does not tell the
    // caller which it was.
    if (isReadOnly() || index < 0 || index >= _lines.size())
        return false;
    _lines[index] = line;
    notify(Lines | Totals);
    return true;
}

bool DocumentDeskCore::removeLine(int index)
{
    if (isReadOnly() || index < 0 || index >= _lines.size())
        return false;
    _lines.removeAt(index);
    notify(Lines | Totals);
    return true;
}

bool DocumentDeskCore::setLines(const QList<DocumentLine>& lines)
{
    if (isReadOnly())
        return false;
    _lines = lines;
    notify(Lines | Totals);
    return true;
}

// ---- Discount and totals ------------------------------------------------------------------------------------

bool DocumentDeskCore::setDiscountType(const QString& type)
{
    if (isReadOnly())
        return false;
    _discountType = type;
    // Only the text that belongs to the chosen type is kept: going from PERCENT to AMOUNT empties
    // the percent, and NONE empties both, so a former figure does not come back when the type is
    // switched again.
    if (type != QLatin1String("AMOUNT"))
        _discountAmountText.clear();
    if (type != QLatin1String("PERCENT"))
        _discountPercentText.clear();
    notify(Discount | Totals);
    return true;
}

bool DocumentDeskCore::setDiscountPercentText(const QString& text)
{
    if (isReadOnly())
        return false;
    // Kept as typed and turned into a number only when totals are worked out, where a text that
    // cannot be read counts as zero.
    _discountPercentText = text;
    notify(Discount | Totals);
    return true;
}

bool DocumentDeskCore::setDiscountAmountText(const QString& text)
{
    if (isReadOnly())
        return false;
    _discountAmountText = text;
    notify(Discount | Totals);
    return true;
}

double DocumentDeskCore::discountOn(double subtotal) const
{
    // Besides giving no discount on nothing, this keeps the clamps below valid: std::clamp needs
    // an upper bound that is not under the lower one.
    if (subtotal <= 0)
        return 0;
    const QString type = _discountType.toUpper();
    // Rounded to the company's minor units as the tax engine rounds the discount it spreads over the lines.
    if (type == QLatin1String("PERCENT")) {
        // A percent of 150 counts as 100. With two decimals, 12.5 percent of 999.99 is 124.99875
        // and is rounded to 125.00.
        const double percent = std::clamp(typedReal(_discountPercentText).value_or(0), 0.0, 100.0);
        return Money::round(std::clamp(percent / 100.0 * subtotal, 0.0, subtotal), _decimalPlaces);
    }
    if (type == QLatin1String("AMOUNT"))
        return Money::round(std::clamp(typedReal(_discountAmountText).value_or(0), 0.0, subtotal), _decimalPlaces);
    return 0;
}

QVariantMap DocumentDeskCore::engineTotals() const
{
    const double percent = std::clamp(typedReal(_discountPercentText).value_or(0), 0.0, 100.0);
    // No subtotal is known at this point, so the amount is only kept from being negative and has
    // no upper limit here.
    const double amount = std::max(typedReal(_discountAmountText).value_or(0), 0.0);
    return TaxAccountingEngine::calculateTaxBreakdownMetrics(DocumentLine::rows(_lines), _isTaxEnabled,
                                                             TaxAccountingEngine::chargeOf(isInterState(), _taxRegime),
                                                             _discountType, percent, amount, _decimalPlaces);
}

QVariantMap DocumentDeskCore::totals() const
{
    // A document with stored totals shows its stored tax and grand total and is not worked out
    // anew from its lines.
    if (!_storedTotals)
        return engineTotals();
    double gross = 0;
    for (const DocumentLine& line : _lines)
        gross += line.gross();
    const double discount = discountOn(gross);
    // Works back from the stored figures: a grand total of 1180 with tax of 180 gives 1000
    // taxable, and a discount of 50 makes the subtotal 1050. The subtotal is built this way, not
    // from the lines' gross, so that the shown figures add up.
    const double taxable = _storedTotals->grandTotal - _storedTotals->tax;
    return {{QStringLiteral("subtotal"), taxable + discount},
            {QStringLiteral("discount"), discount},
            {QStringLiteral("taxable_amount"), taxable},
            {QStringLiteral("tax"), _storedTotals->tax},
            {QStringLiteral("grand_total"), _storedTotals->grandTotal},
            {QStringLiteral("lines"), QVariantList()}};
}

bool DocumentDeskCore::setStoredTotals(const std::optional<StoredTotals>& totals)
{
    if (isReadOnly())
        return false;
    // Passing nullopt hands the totals back to the tax engine.
    _storedTotals = totals;
    notify(Totals);
    return true;
}

// ---- Loading, saved and read-only state ---------------------------------------------------------------------

void DocumentDeskCore::setLoading(bool loading)
{
    _isLoading = loading;
    notify(Status);
}

void DocumentDeskCore::setSaved(bool saved)
{
    _isSaved = saved;
    // Saving makes the present entries the new snapshot; taking the saved mark off leaves the
    // snapshot alone.
    if (saved)
        markClean();
    notify(Status);
}

void DocumentDeskCore::showStoredDocument(const StoredDocument& document)
{
    takeDocument(document);
    _isSaved = true;
    // The snapshot has to follow takeDocument, or the loaded entries would be compared with the
    // former document and count as unsaved.
    markClean();
    notify(Everything);
}

void DocumentDeskCore::showImportedDocument(const StoredDocument& document)
{
    takeDocument(document);
    // No markClean here: imported entries are compared with the earlier snapshot, so what they
    // bring counts as unsaved work.
    _isSaved = false;
    notify(Everything);
}

void DocumentDeskCore::takeDocument(const StoredDocument& document)
{
    // The fields are written directly because the setters would refuse a read-only document and
    // notify one by one. No signal is sent from here; both callers notify once at the end.
    _storedTotals = document.totals;
    _isTaxEnabled = document.taxEnabled;
    if (document.taxRegime)
        _taxRegime = *document.taxRegime;
    _voucherNumber = document.voucherNumber;
    _voucherDate = document.voucherDate;
    _partyCode = document.partyCode;
    _partyName = document.partyName;
    _partyState = document.partyState;
    _refDocNumber = document.refDocNumber;
    _refDocDate = document.refDocDate;
    _narration = document.narration;
    _discountType = document.discountType;
    _discountPercentText = document.discountPercentText;
    _discountAmountText = document.discountAmountText;
    _lines = document.lines;
}

void DocumentDeskCore::clearDocument()
{
    // The voucher number, tax switch and regime are not reset here. After a stored document they
    // keep its values until setVoucherNumber and applyCompanySettings are called.
    _isSaved = false;
    _lines.clear();
    _storedTotals.reset();
    _partyCode.reset();
    _partyName.clear();
    _partyState.clear();
    _voucherDate = QDateTime::currentDateTime();
    _refDocDate = _voucherDate;
    _refDocNumber.clear();
    _narration.clear();
    _discountType = QStringLiteral("NONE");
    _discountPercentText.clear();
    _discountAmountText.clear();
    // Taken once all the fields are reset, so the blank document is the state that later entries
    // are compared with.
    markClean();
    notify(Everything);
}

DocumentDeskCore::Entries DocumentDeskCore::entriesNow() const
{
    // Dates and the voucher number are not part of the snapshot, so changing only those does not
    // count as unsaved work. The party is compared by its code, not by its name or state.
    return {_lines, _partyCode, _refDocNumber, _narration, LeaveGuard::discount(_discountType, _discountPercentText, _discountAmountText)};
}

void DocumentDeskCore::markClean()
{
    _clean = entriesNow();
}

QString DocumentDeskCore::unsavedEntries() const
{
    return LeaveGuard::changes(entriesNow(), _clean);
}

// Tries a line on a copy of the cart and leaves the desk untouched: first the line alone, then the
// whole document with it. A text is the reason for refusing; nothing means that neither check
// objected. The caller says through taxCharged whether tax applies, and _isTaxEnabled is not
// asked.
std::optional<QString> DocumentDeskCore::lineBoundRefusal(double quantity, double price, double taxPercent, int replacing,
                                                          bool taxCharged) const
{
    const CompanyCurrency money = currency();
    const double rate = taxCharged ? taxPercent : 0;
    if (std::optional<QString> refused = lineTotalRefusal(quantity, price, money, rate))
        return refused;
    // The document as it would stand with the line, its grand total worked out as the desk shows it and the posting
    // stores it: the same tax charge, discount and rounding, and tax only where the document charges it.
    QList<DocumentLine> lines = _lines;
    DocumentLine line;
    // Starting from the line to be replaced keeps its other fields. An index off the lines, such
    // as -1, means a new line: with three lines, replacing 1 still gives three and -1 gives four.
    if (replacing >= 0 && replacing < lines.size())
        line = lines.at(replacing);
    line.quantity = quantity;
    line.price = price;
    line.taxPercent = taxPercent;
    if (replacing >= 0 && replacing < lines.size())
        lines[replacing] = line;
    else
        lines.append(line);
    // Read and limited in the same way as in engineTotals; the two must stay alike, or a line
    // could be judged by another total than the one shown.
    const double percent = std::clamp(typedReal(_discountPercentText).value_or(0), 0.0, 100.0);
    const double amount = std::max(typedReal(_discountAmountText).value_or(0), 0.0);
    const QVariantMap figures = TaxAccountingEngine::calculateTaxBreakdownMetrics(
        DocumentLine::rows(lines), taxCharged, TaxAccountingEngine::chargeOf(isInterState(), _taxRegime), _discountType,
        percent, amount, _decimalPlaces);
    return documentTotalRefusal(figures.value(QStringLiteral("grand_total")).toDouble(), 0, money);
}
