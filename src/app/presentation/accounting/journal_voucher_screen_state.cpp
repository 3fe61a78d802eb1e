/*
 * Holds a two-sided journal while it is typed, reads what the form needs from the company database
 * and posts it. A load fills the next number, the accounts and the history; the picker works on a
 * second, narrowed copy of the accounts, which each load sets back to the whole list. A submit
 * checks the entry, turns it into one debit and one credit line of the same amount and hands it to
 * MultiJournals. After a successful submit the loading flag stays set, so finishSave() has to
 * follow: its reload is what frees the form again.
 */
#include "presentation/accounting/journal_voucher_screen_state.h"

#include "core/app_exception.h"
#include "core/document_file_name.h"
#include "core/financial_year.h"
#include "data/company_file/database_helper.h"
#include "data/company_file/sql.h"
#include "core/money.h"
#include "core/stored_figure.h"
#include "core/number_text.h"
#include "presentation/framework/quantity_refusal.h"

#include <QSqlQuery>
#include <algorithm>

namespace {

// Shown while a side has no account. Whether a side is chosen is decided by its code being set,
// not by comparing this text.
const QString kDebitLabel = QStringLiteral("Select Debit Account (Dr)...");
const QString kCreditLabel = QStringLiteral("Select Credit Account (Cr)...");

} // namespace

JournalVoucherScreenState::JournalVoucherScreenState(QObject* parent) : JournalScreenStateBase(parent)
{
    resetForm();
}

QString JournalVoucherScreenState::printFileName(const QString& voucherNumber, qint64 headerId)
{
    return documentFileName(QStringLiteral("Journal_Voucher_"), voucherNumber.isEmpty() ? QString::number(headerId) : voucherNumber);
}

// Puts the entry back to its starting values but emits nothing, so a caller on a live screen has
// to signal the change itself; finishSave() leaves that to the load that follows.
void JournalVoucherScreenState::resetForm()
{
    _debit = {std::nullopt, kDebitLabel};
    _credit = {std::nullopt, kCreditLabel};
    _amountText = _currency.figure(0);
    _narration.clear();
    _voucherDate = QDate::currentDate();
}

void JournalVoucherScreenState::_loadJournalCoreDependencies()
{
    _isLoading = true;
    emit changed();
    try {
        DatabaseHelper& helper = DatabaseHelper::instance();
        const std::optional<QVariantMap> profile = helper.getCompanyProfile();
        takeCurrency(profile, _amountText);
        // No number without a financial year: the screen says so, and its lists stay usable.
        _voucherNumber = FinancialYear::of(profile).read() ? helper.getNextVoucherNumberPlaceholder(QStringLiteral("JOURNAL_ENTRY"))
                                                           : QString();
        // Collected aside and given to both lists at once, so that _filtered starts as the full
        // list and not as the result of an earlier search.
        QList<Account> accounts;
        sql::each(helper.database(),
                  QStringLiteral("SELECT code, name, account_type, parent_header, current_balance FROM chart_of_accounts "
                                 "WHERE allocation_type = 'NONE' ORDER BY name COLLATE NOCASE ASC"),
                  {}, [&](const QSqlQuery& q) {
                      accounts.push_back({q.value(0).toInt(), q.value(1).toString(), q.value(2).toString(),
                                          q.value(3).toString(), NumberText::lenient(q.value(4))});
                  });
        _accounts = accounts;
        _filtered = accounts;
        QList<MultiJournals::HistoryRow> history = MultiJournals::history();
        // Drops the journals whose total is known to be zero or less. With totals of 500, 0 and
        // one that cannot be read, the first and the last remain.
        history.erase(std::remove_if(history.begin(), history.end(),
                                     [](const MultiJournals::HistoryRow& row) { return row.totalAmount && *row.totalAmount <= 0; }),
                      history.end());
        // A voucher whose total cannot be read stays in the list with "—"; that is said once.
        if (std::any_of(history.begin(), history.end(), [](const MultiJournals::HistoryRow& row) { return !row.totalAmount; }))
            userReport().warning(StoredFigure::shownUnread());
        // The highest id comes first, which puts the latest saved journal at the top whatever its
        // voucher date is.
        std::sort(history.begin(), history.end(), [](const auto& a, const auto& b) { return a.id > b.id; });
        _history = history;
        // Cleared only here, after every read has succeeded; an exception before this point leads
        // to the branch that sets it.
        _loadFailed = false;
    } catch (const AppException& e) {
        // Nothing read is kept: no number, no account to pick, no history and no currency, and SAVE off until a
        // load succeeds.
        _loadFailed = true;
        _voucherNumber.clear();
        _accounts.clear();
        _filtered.clear();
        _history.clear();
        _currency = {};
        // The chosen sides go with the account list they were picked from. The date and the
        // narration are not touched here, so that typing survives a failed load.
        _debit = {std::nullopt, kDebitLabel};
        _credit = {std::nullopt, kCreditLabel};
        userReport().error(QStringLiteral("Unable to load the journal voucher screen.\n") + e.message());
    }
    _isLoading = false;
    emit changed();
}

// Neither this nor filterAccounts() emits changed(); whoever shows the list has to read
// filteredAccounts() again after the call.
void JournalVoucherScreenState::resetSearch()
{
    _filtered = _accounts;
}

void JournalVoucherScreenState::filterAccounts(const QString& text)
{
    // The search starts from the full list each time, so deleting a letter widens the result
    // again. " Cash " is cut to "cash" and finds "Petty Cash"; blank text matches every account.
    const QString query = text.trimmed().toLower();
    _filtered.clear();
    for (const Account& account : std::as_const(_accounts))
        if (query.isEmpty() || account.name.toLower().contains(query) || account.accountType.toLower().contains(query)
            || account.parentHeader.toLower().contains(query))
            _filtered.push_back(account);
}

void JournalVoucherScreenState::chooseAccount(bool debitSide, const Account& account)
{
    (debitSide ? _debit : _credit) = {account.code, account.name};
    emit changed();
}

void JournalVoucherScreenState::setAmountText(const QString& text)
{
    _amountText = text;
}

void JournalVoucherScreenState::setNarration(const QString& text)
{
    _narration = text;
}

void JournalVoucherScreenState::setVoucherDate(const QDate& date)
{
    // An invalid date leaves the last good one in place, and the same date again emits nothing, so
    // a redraw that hands the date back does not start another one.
    if (date.isValid() && date != _voucherDate) {
        _voucherDate = date;
        emit changed();
    }
}

QString JournalVoucherScreenState::amountMessage() const
{
    if (_amountText.trimmed().isEmpty())
        return QStringLiteral("Required");
    const std::optional<double> amount = NumberText::read(_amountText);
    // Tested in the currency's smallest unit and not as typed: with two decimals 0.004 comes to 0
    // units and is "Invalid", though it is above zero.
    if (!amount || Money::minor(*amount, _currency.decimals) <= 0)
        return QStringLiteral("Invalid");
    // A positive, readable amount can still be refused by its bound, and that refusal's text then
    // becomes the message.
    return figureRefusal(*amount, FigureBound::Kind::amount, _currency, QStringLiteral("Amount")).value_or(QString());
}

std::optional<qint64> JournalVoucherScreenState::_submitJournalVoucherTransaction()
{
    // Refuses without a toast: while busy or after a failed load nothing may be posted, and a
    // wrong amount already has its own message through amountMessage().
    if (_isLoading || _loadFailed || !amountMessage().isEmpty())
        return std::nullopt;
    if (!_debit.code || !_credit.code) {
        userReport().error(QStringLiteral("Please select both Debit and Credit accounts to balance the journal entry."));
        return std::nullopt;
    }
    if (*_debit.code == *_credit.code) {
        userReport().error(QStringLiteral("Debit and Credit sides cannot map to the identical chart account code."));
        return std::nullopt;
    }
    // The read cannot be empty here, because amountMessage() has passed the same text. It is
    // rounded once, before the lines are built, so both sides carry the same figure.
    const double amount = Money::round(*NumberText::read(_amountText), _currency.decimals);
    _isLoading = true;
    emit changed();
    MultiJournals::Journal journal;
    journal.voucherDate = _voucherDate.toString(Qt::ISODate);
    journal.narration = _narration.trimmed().isEmpty() ? QStringLiteral("General internal ledger adjustment entry.") : _narration.trimmed();
    // The sign tells the side: 1 is the debit, -1 the credit. An amount of 500 gives 500 with 1
    // and 500 with -1, which cancel out, so the journal always balances.
    journal.lines = {{*_debit.code, _debit.label, amount, 1, {}, {}, {}}, {*_credit.code, _credit.label, amount, -1, {}, {}, {}}};
    try {
        const MultiJournals::Posted posted = MultiJournals::post(journal);
        _lastPostedNumber = posted.voucherNumber;
        userReport().info(QStringLiteral("Journal entry %1 generated and saved cleanly!").arg(posted.voucherNumber));
        // _isLoading stays true on this path, which blocks a second submit of the same entry until
        // finishSave() has run.
        return posted.headerId;
    } catch (const AppException& e) {
        // A failed post unlocks the form and keeps what was typed, so the user can try again.
        _isLoading = false;
        emit changed();
        userReport().error(QStringLiteral("Journal entry not saved.\n") + e.message());
        return std::nullopt;
    }
}

void JournalVoucherScreenState::finishSave()
{
    // The reset comes first, so the changed() sent at the start of the load already shows an empty
    // form.
    resetForm();
    _loadJournalCoreDependencies();
}
