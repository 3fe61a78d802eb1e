/*
 * Loads the chart of accounts, narrows it by the search text, reads one account's statement for a
 * period and turns it into a PDF. The picked code and the period feed each read of a statement,
 * whose result goes both into the held statement and into the lines model, so totals and paged
 * lines belong together. Views hear of new values through changed(), emitted once the fields are
 * set. A std::exception from a load, fetch or print is caught here and reported to the user.
 */
#include "presentation/reports/general_ledger_state.h"

#include "core/app_date.h"
#include "core/company_currency.h"
#include "data/company_file/database_helper.h"
#include "data/reads/db_finance.h"
#include "data/documents_out/pdf_financial_helper.h"
#include "presentation/framework/app_utils.h"
#include "core/document_file_name.h"
#include "core/money.h"
#include "core/number_text.h"

#include <QDebug>
#include <QTimer>
#include <cmath>

// The first period runs from the first of the month to today, so on 17 May it is 1 May to 17 May;
// loading the company profile can move the start.
GeneralLedgerScreenState::GeneralLedgerScreenState(const QDate& today, QObject* parent)
    : QObject(parent), _periodStart(today.year(), today.month(), 1), _periodEnd(today)
{
    // A page of lines that cannot be read leaves the statement incomplete: it is told once and the statement goes
    // (after the view's paint that asked for the page), rather than standing with blank lines in it.
    _postings.setReadFailure([this](const QString& error) {
        // More pages may fail before the queued cleanup below has run; the flag lets the first of
        // them report and silences the rest.
        if (_pageFailed)
            return;
        _pageFailed = true;
        userReport().error(QStringLiteral("Unable to read the ledger lines: ") + error);
        // The zero timer runs the cleanup from the event loop, so the model is not emptied while
        // it is still inside the failing call. With `this` as context the cleanup is dropped if
        // the state is destroyed first.
        QTimer::singleShot(0, this, [this, error] {
            _pageFailed = false;
            _statementFailure = error;
            _statement.reset();
            _postings.setStatement(_statement, _currencySymbol, _decimalPlaces);
            emit changed();
        });
    });
}

void GeneralLedgerScreenState::_loadInitializationDependencies()
{
    try {
        if (const std::optional<QVariantMap> profile = DatabaseHelper::instance().getCompanyProfile()) {
            const CompanyCurrency currency = CompanyCurrency::fromProfile(*profile); // none: no made-up currency
            _currencySymbol = currency.symbol;
            _decimalPlaces = currency.decimals;
            // Without a financial-year start the period keeps starting on the first of the month.
            if (const QVariant yearStart = profile->value(QStringLiteral("fy_start_date")); !yearStart.isNull())
                _periodStart = AppDate::parse(yearStart);
        }
        // Shares the try with the profile, so a profile read that throws also ends with no
        // accounts held.
        _allAccounts = FinanceQueries::getAccountsForLedgerLookup();
        _loadFailure.clear();
        _isLoading = false;
        // Applies the search typed before the accounts arrived, and emits changed() for the
        // successful load.
        _filterLeftPanelAccounts(_searchText);
    } catch (const std::exception& error) {
        // The account pane names the failure: an empty chart would read as a company without accounts.
        _loadFailure = AppUtils::errorText(error);
        _allAccounts.clear();
        _shownAccounts.clear();
        _isLoading = false;
        emit changed();
        userReport().error(QStringLiteral("Initialization Failure: ") + _loadFailure);
    }
}

// Rebuilds the list from all accounts each time, so shortening the search brings accounts back, in
// their loaded order.
void GeneralLedgerScreenState::_filterLeftPanelAccounts(const QString& text)
{
    _searchText = text;
    const QString query = text.trimmed().toLower();
    _shownAccounts.clear();
    for (const QVariantMap& account : std::as_const(_allAccounts)) {
        // Fields are compared as text, so a search for 10 finds the codes 1001 and 2100 alike.
        const auto has = [&](const char* key) {
            return account.value(QLatin1String(key)).toString().toLower().contains(query);
        };
        if (query.isEmpty() || has("name") || has("code") || has("parent_header"))
            _shownAccounts << account;
    }
    emit changed();
}

// The code is selected before the read, so after a failure the new account stays selected with no
// statement under it.
void GeneralLedgerScreenState::_fetchAndGenerateLedgerStatementReport(int code)
{
    _isGenerating = true;
    _selectedCode = code;
    emit changed();
    try {
        _statement = FinanceQueries::ledgerSummary(code, _periodStart, _periodEnd);
        _postings.setStatement(_statement, _currencySymbol, _decimalPlaces);
        _statementFailure.clear();
    } catch (const std::exception& error) {
        // No statement of another account or period stays under the new choice.
        _statementFailure = AppUtils::errorText(error);
        _statement.reset();
        _postings.setStatement(_statement, _currencySymbol, _decimalPlaces);
        _isGenerating = false;
        emit changed();
        userReport().error(QStringLiteral("Unable to load the ledger statement: ") + _statementFailure);
        return;
    }
    _isGenerating = false;
    emit changed();
}

void GeneralLedgerScreenState::setPeriodDate(bool start, const QDate& date)
{
    // The new date is checked against the end that stays, before anything is stored, so a refusal
    // leaves period and statement as they were.
    if (const std::optional<QString> refusal = start ? periodRefusal(date, _periodEnd) : periodRefusal(_periodStart, date)) {
        userReport().error(*refusal);
        return;
    }
    (start ? _periodStart : _periodEnd) = date;
    // Announced here because without a picked account no read follows that would emit.
    emit changed();
    if (_selectedCode)
        _fetchAndGenerateLedgerStatementReport(*_selectedCode);
}

QString GeneralLedgerScreenState::money(double amount) const
{
    return NumberText::money(_currencySymbol, amount, _decimalPlaces);
}

QString GeneralLedgerScreenState::_formatToAbsoluteAccountingBalance(double balance) const
{
    // The side is judged in minor units rather than on the raw double, so that a tiny negative
    // remainder of floating-point sums need not turn a zero balance into Cr.
    const bool credit = Money::minor(balance, _decimalPlaces) < 0;
    return money(std::fabs(balance)) + (credit ? QStringLiteral(" Cr.") : QStringLiteral(" Dr."));
}

std::optional<GeneralLedgerScreenState::PrintOut> GeneralLedgerScreenState::_printLedgerStatementDocument()
{
    // A failed read is told apart from a period without lines: this one repeats the stored reason,
    // the next check says there are no records.
    if (!_statement && !_statementFailure.isEmpty()) {
        userReport().error(QStringLiteral("The statement did not load, so there is nothing to print: ") + _statementFailure);
        return std::nullopt;
    }
    if (!_statement || _statement->postingCount == 0) {
        userReport().error(QStringLiteral("No transaction records available to print."));
        return std::nullopt;
    }
    try {
        const QVariantMap company = DatabaseHelper::instance().getCompanyProfile().value_or(QVariantMap());
        // Every line of the period, with the figures read together with them.
        const GeneralLedgerReport report =
            FinanceQueries::generateGeneralLedgerReport(_statement->accountCode, _statement->from, _statement->to);
        // The held statement supplies just the account and dates; the printed figures come from
        // this newer read and so agree with the lines printed beside them.
        const LedgerSummary& s = report.summary;
        const QByteArray bytes = PdfFinancialHelper::generateGeneralLedgerPdf(
            s.accountCode, s.accountName, company, s.from, report.postingsList, s.to, s.closingBalance,
            s.openingBalance, s.creditTotal, s.debitTotal);
        // The name is copied first because replace() edits a string in place and the summary is
        // const.
        return PrintOut{bytes, documentFileName(QStringLiteral("General_Ledger_"),
                                                QString(s.accountName).replace(QLatin1Char(' '), QLatin1Char('_')))};
    } catch (const std::exception& error) {
        qDebug().noquote() << QStringLiteral("❌ General Ledger PDF Generation Error: ") + AppUtils::errorText(error);
        userReport().error(QStringLiteral("Print Generation Error: ") + AppUtils::errorText(error));
        return std::nullopt;
    }
}
