/*
 * Reads the nominal balances a year-end closing would zero, shows the profit or loss they make,
 * and posts or deletes the closing journal. A load fills the currency, the stored journals, the
 * year start and the next number. A separate preview step then turns balances into closing lines,
 * so the load has to come first: the preview needs its decimals and its failure flag. Posting
 * reads the balances again and goes ahead only if they still match the lines on show. Listeners
 * follow the state through changed() and the messages sent to userReport().
 */
#include "presentation/accounting/closing_voucher_screen_state.h"

#include "core/app_date.h"
#include "core/app_exception.h"
#include "core/financial_year.h"
#include "data/company_file/database_helper.h"
#include "data/postings/posting.h"
#include "core/money.h"

#include <QDebug>
#include <cmath>

ClosingVoucherScreenState::ClosingVoucherScreenState(QObject* parent) : JournalScreenStateBase(parent) {}

// The sign moves into the wording, so a loss is shown as a positive amount: -250 reads as NET LOSS
// with 250. Zero counts as a profit.
QString ClosingVoucherScreenState::resultText() const
{
    return _netProfit >= 0 ? QStringLiteral("NET PROFIT: %1 (CREDIT)").arg(money(_netProfit))
                           : QStringLiteral("NET LOSS: %1 (DEBIT)").arg(money(-_netProfit));
}

void ClosingVoucherScreenState::initState()
{
    _closingDate = QDate::currentDate();
    _dateText = AppDate::format(_closingDate);
    // The load reads no balances, so the lines stay empty until a retrieve or a change of date.
    _loadClosingCoreDependencies();
}

void ClosingVoucherScreenState::_loadClosingCoreDependencies()
{
    _isLoading = true;
    emit changed();
    try {
        const std::optional<QVariantMap> profile = DatabaseHelper::instance().getCompanyProfile();
        _currency.take(profile);
        _pastClosings = FinanceQueries::getPastClosingVouchersLog();
        // No number without a financial year: the screen says so, and its lists stay usable.
        const FinancialYear year = FinancialYear::of(profile);
        _yearStart = year.start;
        _numberText = year.read() ? DatabaseHelper::instance().getNextVoucherNumberPlaceholder(QStringLiteral("CLOSING_JV")) : QString();
        // A successful load leaves the closing lines as they were, which is why posting and
        // deleting call refreshPreview() afterwards.
        _loadFailed = false;
    } catch (const AppException& e) {
        // Nothing read is kept: no past closing, no number, no balances and no currency, and POST off until a load
        // succeeds.
        qWarning().noquote() << "Closing journal load error:" << e.message();
        _loadFailed = true;
        _pastClosings.clear();
        _yearStart = QDate();
        _numberText.clear();
        _closingLines.clear();
        _netProfit = 0;
        _currency = {};
        userReport().error(QStringLiteral("Unable to load the closing journals.\n") + e.message());
    }
    _isLoading = false;
    emit changed();
}

void ClosingVoucherScreenState::setClosingDate(const QDate& date)
{
    // An invalid date leaves the last valid one in force, and an unchanged date costs no new read.
    if (!date.isValid() || date == _closingDate)
        return;
    _closingDate = date;
    _dateText = AppDate::format(date);
    refreshPreview();
}

std::optional<QList<ClosingVoucherScreenState::ClosingLine>> ClosingVoucherScreenState::readBalances(double* netProfit)
{
    try {
        QList<ClosingLine> lines;
        qint64 netMinor = 0; // credit balances less debit balances
        // A positive balance is a debit and a negative one a credit. Sales of -1000.00 become a
        // line of 1000.00 with side -1, and rent of 600.00 a line of 600.00 with side 1; the
        // profit is 1000.00 - 600.00 = 400.00. A zero balance gets side 1.
        for (const FinanceQueries::NominalBalance& balance : FinanceQueries::getNominalBalancesForClosing(_closingDate)) {
            const int side = balance.netBalance >= 0 ? 1 : -1;
            lines.push_back({balance.code, balance.name, std::abs(balance.netBalance), side});
            // Summing whole minor units keeps floating-point error from building up over many
            // accounts.
            netMinor -= Money::minor(balance.netBalance, _currency.decimals);
        }
        *netProfit = Money::fromMinor(netMinor, _currency.decimals);
        return lines;
    } catch (const AppException& e) {
        userReport().error(QStringLiteral("Error Retrieving Data for Closing JV : ") + e.message());
        return std::nullopt;
    }
}

void ClosingVoucherScreenState::refreshPreview()
{
    double netProfit = 0;
    std::optional<QList<ClosingLine>> lines;
    // A date in the closed books has nothing to close: its balances were closed by the later closing journal.
    if (!_loadFailed && !closedDateRefusal())
        lines = readBalances(&netProfit);
    // A refused date or a failed read empties the table, so balances of the previous date never
    // stay under the new one.
    _closingLines = lines.value_or(QList<ClosingLine>());
    _netProfit = lines ? netProfit : 0;
    emit changed();
}

std::optional<QString> ClosingVoucherScreenState::closedDateRefusal() const
{
    try {
        return Posting::closedDateRefusal(DatabaseHelper::instance().database(), _closingDate.toString(Qt::ISODate));
    } catch (const AppException&) {
        return std::nullopt; // the post says what went wrong
    }
}

QString ClosingVoucherScreenState::yearEndWarning() const
{
    if (!_yearStart.isValid() || !_closingDate.isValid())
        return {};
    // The year's last day is the day before its start. With a start on 1 April, a closing on 30
    // June 2025 first tries 31 March 2025, which is already past, then takes 31 March 2026 and
    // warns. With a start on 1 January, 31 December 2024 is found on the second try and matches.
    const auto dayBeforeStart = [this](int year) { return QDate(year, _yearStart.month(), _yearStart.day()).addDays(-1); };
    QDate yearEnd = dayBeforeStart(_closingDate.year());
    if (!yearEnd.isValid() || yearEnd < _closingDate)
        yearEnd = dayBeforeStart(_closingDate.year() + 1);
    // A start on 29 February does not exist in common years, so both tries can be invalid; no
    // warning is given then.
    if (!yearEnd.isValid() || yearEnd == _closingDate)
        return {};
    return QStringLiteral("%1 is not the last day of the financial year (%2): a closing on it closes the books in mid-year.")
        .arg(AppDate::format(_closingDate), AppDate::format(yearEnd));
}

void ClosingVoucherScreenState::setNarration(const QString& text)
{
    // Kept as typed, since unsavedEntries() compares it with the last posted text; only the post
    // trims it.
    _narration = text;
}

void ClosingVoucherScreenState::_retrieveJournalData()
{
    if (_loadFailed)
        return;
    if (const std::optional<QString> refusal = closedDateRefusal()) {
        _closingLines.clear();
        _netProfit = 0;
        emit changed();
        userReport().error(*refusal);
        return;
    }
    _isLoading = true;
    emit changed();
    double netProfit = 0;
    const std::optional<QList<ClosingLine>> lines = readBalances(&netProfit);
    // After a failed read the earlier lines stay. They still belong to this date, because a change
    // of date refreshes them.
    if (lines) {
        _closingLines = *lines;
        _netProfit = netProfit;
    }
    _isLoading = false;
    emit changed();
    // An empty optional is a failure readBalances() has already reported; only a successful read
    // with no lines means there is nothing to close.
    if (lines && lines->isEmpty())
        userReport().info(QStringLiteral("No Nominal Balance found for the Given Date..!"));
}

QString ClosingVoucherScreenState::postConfirmation() const
{
    const QString voucher = _numberText.isEmpty() ? QStringLiteral("the closing journal") : QStringLiteral("Voucher #") + _numberText;
    const QString question = QStringLiteral("This will post %1, zeroing out all nominal accounts and posting the net balance to "
                                            "Retained Earnings (A/c 3002). Continue?")
                                 .arg(voucher);
    const QString warning = yearEndWarning();
    return warning.isEmpty() ? question : warning + QStringLiteral("\n\n") + question;
}

bool ClosingVoucherScreenState::_postClosingJournalVoucher()
{
    // The loading flag also blocks a second post while one is still running.
    if (_isLoading || _loadFailed)
        return false;
    if (const std::optional<QString> refusal = closedDateRefusal()) {
        userReport().error(*refusal);
        return false;
    }
    if (_closingLines.isEmpty()) {
        userReport().error(QStringLiteral("Nothing is left to close on %1.").arg(_dateText));
        return false;
    }
    // What is posted is what is shown: when the books moved since the preview was read, the preview is read again
    // and the user looks at it before posting.
    const QList<ClosingLine> shown = _closingLines;
    const double shownProfit = _netProfit;
    double netProfit = 0;
    const std::optional<QList<ClosingLine>> held = readBalances(&netProfit);
    if (!held)
        return false;
    // Lines are compared position by position, so a changed row order counts as a change. Amounts
    // are compared in minor units, so that floating-point noise does not.
    const auto same = [this](const QList<ClosingLine>& a, const QList<ClosingLine>& b) {
        if (a.size() != b.size())
            return false;
        for (int i = 0; i < a.size(); ++i)
            if (a[i].code != b[i].code || a[i].accountSign != b[i].accountSign
                || Money::minor(a[i].amount, _currency.decimals) != Money::minor(b[i].amount, _currency.decimals))
                return false;
        return true;
    };
    if (!same(shown, *held) || Money::minor(shownProfit, _currency.decimals) != Money::minor(netProfit, _currency.decimals)) {
        // The new balances replace the shown ones, so the next post compares against what the user
        // has now seen.
        _closingLines = *held;
        _netProfit = netProfit;
        emit changed();
        userReport().error(held->isEmpty() ? QStringLiteral("Nothing is left to close on %1.").arg(_dateText)
                                           : QStringLiteral("The balances to close have changed since they were shown: the table now "
                                                            "shows what the books hold on %1. Check it and post again.")
                                                 .arg(_dateText));
        return false;
    }
    _isLoading = true;
    emit changed();
    try {
        FinanceQueries::postClosingJournalVoucher(_closingLines, _narration.trimmed(), _closingDate);
    } catch (const AppException& e) {
        qWarning().noquote() << "Closing journal post error:" << e.message();
        // Without this reset the check at the top would refuse every later attempt. Lines and
        // narration are kept for a retry.
        _isLoading = false;
        emit changed();
        userReport().error(QStringLiteral("The closing journal was not posted.\n") + e.message());
        return false;
    }
    // From here the narration no longer counts as an unsaved entry, though its text stays for the
    // next journal.
    _postedNarration = _narration;
    userReport().success(QStringLiteral("Closing Journal Voucher Posted Successfully!"));
    _loadClosingCoreDependencies();
    // The posted journal now closes this date, so the preview normally comes back empty.
    refreshPreview();
    return true;
}

QList<FinanceQueries::ClosingSlipLine> ClosingVoucherScreenState::slipLines(qint64 headerId)
{
    try {
        return FinanceQueries::closingSlipLines(headerId);
    } catch (const AppException& e) {
        qWarning().noquote() << "Closing slip error:" << e.message();
        userReport().error(QStringLiteral("Unable to read the closing journal.\n") + e.message());
        // An empty list can also mean a failed read, which the message has then already reported.
        return {};
    }
}

bool ClosingVoucherScreenState::deleteClosing(qint64 headerId)
{
    try {
        FinanceQueries::deleteClosingJournalVoucher(headerId);
    } catch (const AppException& e) {
        qWarning().noquote() << "Closing journal delete error:" << e.message();
        userReport().error(QStringLiteral("The closing journal was not deleted.\n") + e.message());
        return false;
    }
    userReport().success(QStringLiteral("Closing Journal Voucher Deleted Successfully!"));
    _loadClosingCoreDependencies();
    // With the journal gone its date may be open again, so the balances it had closed can reappear
    // for posting.
    refreshPreview();
    return true;
}
