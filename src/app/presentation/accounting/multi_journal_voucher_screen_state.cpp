/*
 * Holds a journal while it is entered and carries it to the database: an account, amount, side and
 * narration become a line, lines gain bill and job allocations, and a balanced journal is posted.
 * Loading comes first, since it supplies the accounts, the currency and the number preview, and a
 * failed load blocks saving. The screen follows the formChanged, linesChanged and historyChanged
 * signals. Sides are 1 for debit and -1 for credit, and totals are compared in whole minor units.
 * A save has two steps: _saveJournalVoucher posts and leaves the state locked, then _finishSave
 * empties, reloads and unlocks it.
 */
#include "presentation/accounting/multi_journal_voucher_screen_state.h"

#include "core/app_exception.h"
#include "core/document_file_name.h"
#include "core/financial_year.h"
#include "data/company_file/database_helper.h"
#include "data/postings/db_job.h"
#include "core/money.h"
#include "core/number_text.h"
#include "presentation/framework/quantity_refusal.h"

#include <QDebug>

MultiJournalVoucherScreenState::MultiJournalVoucherScreenState(QObject* parent) : JournalScreenStateBase(parent)
{
    // Goes through the setter so that the voucher date starts from the clock's current day.
    setClock(_clock);
}

// Replaces the source of the current time and resets the voucher date to its day, dropping a date
// already chosen. The clock is called at once, so it must not be empty. No signal is sent.
void MultiJournalVoucherScreenState::setClock(std::function<QDateTime()> clock)
{
    _clock = std::move(clock);
    _voucherDate = _clock().date();
}

void MultiJournalVoucherScreenState::_loadDependencies()
{
    // Saving is refused while this flag is up, so a journal cannot be posted against half-loaded
    // accounts.
    _isLoading = true;
    emit formChanged();
    try {
        DatabaseHelper& helper = DatabaseHelper::instance();
        const std::optional<QVariantMap> profile = helper.getCompanyProfile();
        // The currency is taken before anything else is read, because the decimals it carries
        // govern the conversion of amounts to minor units.
        takeCurrency(profile, _amountText);
        _allAccounts = MultiJournals::accounts();
        _shownAccounts = _allAccounts;
        // This call handles its own read errors: a failed history leaves that list empty, but does
        // not set _loadFailed, so new journals can still be saved.
        _loadHistoricalJournals();
        // No number without a financial year: the screen says so, and its lists stay usable.
        _voucherNumberPreview = FinancialYear::of(profile).read()
                                    ? helper.getNextVoucherNumberPlaceholder(QStringLiteral("JOURNAL_ENTRY"))
                                    : QString();
        _loadFailed = false;
    } catch (const AppException& e) {
        // Nothing read is kept: no account to pick and no number, so no journal is saved over what did not load.
        qWarning().noquote() << "Multi journal load error:" << e.message();
        _loadFailed = true;
        _allAccounts.clear();
        _shownAccounts.clear();
        _voucherNumberPreview.clear();
        userReport().error(QStringLiteral("Unable to load the journal screen.\n") + e.message());
    }
    _isLoading = false;
    emit formChanged();
    emit linesChanged();
}

void MultiJournalVoucherScreenState::resetAccountSearch()
{
    _shownAccounts = _allAccounts;
}

// Narrows the picker's list by a part of the name, ignoring case, or by digits anywhere in the
// code: "12" finds account 1120. It filters the loaded accounts without reading the database, and
// blank text brings all of them back.
void MultiJournalVoucherScreenState::_filterAccounts(const QString& text)
{
    const QString query = text.trimmed().toLower();
    if (query.isEmpty()) {
        _shownAccounts = _allAccounts;
        return;
    }
    _shownAccounts.clear();
    for (const Account& account : _allAccounts) {
        if (account.name.toLower().contains(query) || QString::number(account.code).contains(query))
            _shownAccounts.append(account);
    }
}

void MultiJournalVoucherScreenState::selectAccount(const Account& account)
{
    _selectedAccountCode = account.code;
    _selectedAccountName = account.name;
    _accountRefusal.clear();
    emit formChanged();
}

// New text withdraws the old refusal, but no signal is sent, so whoever shows the refusal has to
// refresh it after this call.
void MultiJournalVoucherScreenState::setAmountText(const QString& text)
{
    _amountText = text;
    _amountRefusal.clear();
}

std::optional<QString> MultiJournalVoucherScreenState::amountProblem() const
{
    if (NumberText::read(_amountText, 0.0))
        return std::nullopt;
    return QStringLiteral("not a number");
}

// Values other than 1 (debit) and -1 (credit) are ignored, because sideMinor would count a line
// with another sign on neither side.
void MultiJournalVoucherScreenState::setEntrySide(int side)
{
    if (side == 1 || side == -1)
        _entrySide = side;
}

void MultiJournalVoucherScreenState::setLineNarration(const QString& text)
{
    _lineNarration = text;
}

void MultiJournalVoucherScreenState::setVoucherNarration(const QString& text)
{
    _voucherNarration = text;
}

// An invalid date leaves the last valid one in place.
void MultiJournalVoucherScreenState::setVoucherDate(const QDate& date)
{
    if (!date.isValid())
        return;
    _voucherDate = date;
    emit formChanged();
}

// Checks the entry in order (account, readable number, above zero, within the currency's bounds)
// and stops at the first refusal, which is stored for its field. Only an entry that passes them
// all becomes a line.
bool MultiJournalVoucherScreenState::_addJournalLine()
{
    // Stores the message in the field passed by reference and returns false, so that a check can
    // refuse and leave in one statement.
    const auto refuse = [this](QString& field, const QString& message) {
        field = message;
        emit formChanged();
        return false;
    };
    if (!_selectedAccountCode)
        return refuse(_accountRefusal, QStringLiteral("Please select an account."));
    if (const auto problem = amountProblem())
        return refuse(_amountRefusal, QStringLiteral("The amount \"%1\" is %2.").arg(_amountText.trimmed(), *problem));
    const double typed = NumberText::read(_amountText).value_or(0);
    if (typed <= 0)
        return refuse(_amountRefusal, QStringLiteral("Enter an amount greater than zero."));
    if (const std::optional<QString> refused = figureRefusal(typed, FigureBound::Kind::amount, _currency, QStringLiteral("The amount")))
        return refuse(_amountRefusal, *refused);
    // The amount goes to minor units and back, so the stored figure has no more decimals than the
    // currency: with two decimals, 12.5 becomes 1250 and then 12.5 again.
    const qint64 amount = Money::minor(typed, _currency.decimals);
    Line line;
    line.accountCode = *_selectedAccountCode;
    line.accountName = _selectedAccountName;
    line.amount = Money::fromMinor(amount, _currency.decimals);
    line.accountSign = _entrySide;
    line.narration = _lineNarration.trimmed();
    _journalLines.append(line);
    // The entry is emptied for the next line, except for the side, which stays as chosen.
    _selectedAccountCode.reset();
    _selectedAccountName = QStringLiteral("Select Account...");
    _amountText = _currency.figure(0);
    _lineNarration.clear();
    _accountRefusal.clear();
    _amountRefusal.clear();
    emit linesChanged();
    emit formChanged();
    return true;
}

// Later lines move up by one, so an index held from before the removal may then point to another
// line.
void MultiJournalVoucherScreenState::_removeJournalLine(int index)
{
    if (index < 0 || index >= _journalLines.size())
        return;
    _journalLines.removeAt(index);
    emit linesChanged();
}

qint64 MultiJournalVoucherScreenState::sideMinor(int side) const
{
    qint64 total = 0;
    for (const Line& line : _journalLines) {
        if (line.accountSign == side)
            total += Money::minor(line.amount, _currency.decimals);
    }
    return total;
}

double MultiJournalVoucherScreenState::_totalDebit() const
{
    return Money::fromMinor(sideMinor(1), _currency.decimals);
}

double MultiJournalVoucherScreenState::_totalCredit() const
{
    return Money::fromMinor(sideMinor(-1), _currency.decimals);
}

// True for an empty journal as well, since zero equals zero; saveProblem therefore tests for lines
// separately.
bool MultiJournalVoucherScreenState::_isBalanced() const
{
    return sideMinor(1) == sideMinor(-1);
}

// The pointer leads into _allAccounts and is good only until the accounts are loaded again. It is
// null when no account has the code.
const MultiJournals::Account* MultiJournalVoucherScreenState::_findAccountByCode(const QString& code) const
{
    for (const Account& account : _allAccounts) {
        if (QString::number(account.code) == code.trimmed())
            return &account;
    }
    return nullptr;
}

QString MultiJournalVoucherScreenState::_getAllocationType(const Line& line) const
{
    const Account* account = _findAccountByCode(QString::number(line.accountCode));
    if (!account || account->allocationType.isNull())
        return QStringLiteral("NONE");
    return account->allocationType.toString().trimmed().toUpper();
}

// Gives the first reason not to post, or nothing when the journal may be saved. Bill allocations
// are compared with their lines here; job allocations are not.
std::optional<QString> MultiJournalVoucherScreenState::saveProblem() const
{
    if (_journalLines.isEmpty())
        return QStringLiteral("Add at least one journal line.");
    if (!_isBalanced())
        return QStringLiteral("The journal does not balance: debits %1 against credits %2, a difference of %3.")
            .arg(money(_totalDebit()), money(_totalCredit()),
                 money(Money::fromMinor(std::abs(sideMinor(1) - sideMinor(-1)), _currency.decimals)));
    // Both sides are equal by now, so testing the debit covers the credit too.
    if (sideMinor(1) <= 0)
        return QStringLiteral("Debit and Credit totals must be greater than zero.");
    // Shows a signed figure as its absolute value and a side: with two decimals, -50000 reads as
    // 500 Cr and 50000 as 500 Dr. Zero counts as Dr.
    const auto sided = [this](qint64 minor) {
        return QStringLiteral("%1 %2").arg(money(Money::fromMinor(std::abs(minor), _currency.decimals)),
                                           minor >= 0 ? QStringLiteral("Dr") : QStringLiteral("Cr"));
    };
    for (int i = 0; i < _journalLines.size(); ++i) {
        const Line& line = _journalLines.at(i);
        if (!_isPartyAccount(line))
            continue;
        // Both figures are signed, so an allocation of the right size on the wrong side does not
        // match: a credit line of 500 needs a net of -50000, not 50000.
        const qint64 value = MultiJournals::signedMinor(line.amount, line.accountSign, _currency.decimals);
        const qint64 allocated = MultiJournals::netMinor(line.partyAllocations, _currency.decimals);
        // The name and the figures are filled in by one arg call, so a "%3" inside an account name
        // stays plain text.
        if (value != allocated)
            return QStringLiteral("Party line %1 (%2) is not fully allocated.\n\nJournal value: %3\nNet allocated: %4")
                .arg(i + 1).arg(line.accountName, sided(value), sided(allocated));
    }
    return std::nullopt;
}

// Posts the journal and returns its header id, or nothing when it was refused or failed. On
// success _saving stays set, so a second save is silently ignored until _finishSave runs; on
// failure it is released and the lines are kept for another try.
std::optional<qint64> MultiJournalVoucherScreenState::_saveJournalVoucher()
{
    if (_saving || _isLoading)
        return std::nullopt;
    if (_loadFailed) {
        userReport().error(QStringLiteral("The journal screen did not load, so nothing can be saved. Close it and open it again."));
        return std::nullopt;
    }
    if (const std::optional<QString> problem = saveProblem()) {
        userReport().error(*problem);
        return std::nullopt;
    }
    _saving = true;
    emit formChanged();
    MultiJournals::Journal journal;
    journal.voucherDate = _voucherDate.toString(Qt::ISODate);
    journal.narration = _voucherNarration;
    journal.lines = _journalLines;
    try {
        const MultiJournals::Posted posted = MultiJournals::post(journal);
        _lastPostedNumber = posted.voucherNumber;
        userReport().info(QStringLiteral("Multi-line journal voucher saved successfully."));
        return posted.headerId;
    } catch (const AppException& e) {
        qWarning().noquote() << "Multi journal save error:" << e.message();
        userReport().error(QStringLiteral("Unable to save journal voucher: ") + e.message());
        _saving = false;
        emit formChanged();
        return std::nullopt;
    }
}

// To be called after a successful save. The voucher date and the entry side are kept for the next
// journal.
void MultiJournalVoucherScreenState::_finishSave()
{
    _journalLines.clear();
    _voucherNarration.clear();
    _amountText = _currency.figure(0);
    _selectedAccountCode.reset();
    _selectedAccountName = QStringLiteral("Select Account...");
    _accountRefusal.clear();
    _amountRefusal.clear();
    // Reloads the number preview and the history after the posting, while _saving still blocks
    // another save.
    _loadDependencies();
    _saving = false;
    emit formChanged();
    emit linesChanged();
}

// Builds the allocation for one line, owned by the caller. Null means an index out of range,
// without a message, or a failed read, which is reported. An empty list of bills still opens it.
// The result comes back through setPartyAllocations with the same index.
std::unique_ptr<JournalBillAllocation> MultiJournalVoucherScreenState::_openBillAllocation(int index)
{
    if (index < 0 || index >= _journalLines.size())
        return nullptr;
    const Line& line = _journalLines.at(index);
    QList<PartyLedger::OpenBill> bills;
    try {
        bills = PartyLedger::openBills(line.accountCode, PartyLedger::BillDate::Latest);
    } catch (const AppException& e) {
        qWarning().noquote() << "Fetch party bills error:" << e.message();
        userReport().error(QStringLiteral("Unable to fetch party bills.\n") + e.message());
        return nullptr;
    }
    auto popup = std::make_unique<JournalBillAllocation>(line, bills, _currency.symbol, _currency.decimals, _clock().date());
    popup->setUserReport(&userReport());
    return popup;
}

std::unique_ptr<JournalJobAllocation> MultiJournalVoucherScreenState::_openJobAllocation(int index)
{
    if (index < 0 || index >= _journalLines.size())
        return nullptr;
    QList<QVariantMap> jobCards;
    try {
        jobCards = JobQueries::getAllJobCards();
    } catch (const AppException& e) {
        qWarning().noquote() << "Load job cards error:" << e.message();
        userReport().error(QStringLiteral("Unable to load job cards.\n") + e.message());
        return nullptr;
    }
    // Unlike bills, an empty list of jobs is refused with a message, as there would be nothing to
    // allocate to.
    if (jobCards.isEmpty()) {
        userReport().error(QStringLiteral("No job cards are available. Please create a job first."));
        return nullptr;
    }
    auto popup = std::make_unique<JournalJobAllocation>(_journalLines.at(index), std::move(jobCards), _currency);
    popup->setUserReport(&userReport());
    return popup;
}

// Replaces the line's whole list of bill allocations rather than adding to it. The amounts are not
// checked here; saveProblem compares their net with the line.
void MultiJournalVoucherScreenState::setPartyAllocations(int index, const QList<MultiJournals::BillAllocation>& allocations)
{
    if (index < 0 || index >= _journalLines.size())
        return;
    _journalLines[index].partyAllocations = allocations;
    emit linesChanged();
}

void MultiJournalVoucherScreenState::setJobAllocations(int index, const QList<MultiJournals::JobAllocation>& allocations)
{
    if (index < 0 || index >= _journalLines.size())
        return;
    _journalLines[index].jobAllocations = allocations;
    emit linesChanged();
}

void MultiJournalVoucherScreenState::_loadHistoricalJournals()
{
    _historyLoading = true;
    emit historyChanged();
    try {
        _allHistory = MultiJournals::history();
        _shownHistory = _allHistory;
    } catch (const AppException& e) {
        // Both lists are emptied, so no rows from an earlier load remain on show after the error.
        qWarning().noquote() << "Historical journal load error:" << e.message();
        _allHistory.clear();
        _shownHistory.clear();
        userReport().error(QStringLiteral("Unable to load the saved journals.\n") + e.message());
    }
    _historyLoading = false;
    emit historyChanged();
}

// Searches the voucher number and the narration in the loaded rows, ignoring case and keeping
// their order. Blank text matches every row.
void MultiJournalVoucherScreenState::_filterHistoricalJournals(const QString& text)
{
    _historySearch = text;
    const QString query = text.trimmed().toLower();
    _shownHistory.clear();
    for (const MultiJournals::HistoryRow& row : _allHistory) {
        if (query.isEmpty() || row.voucherNumber.toLower().contains(query) || row.narration.toLower().contains(query))
            _shownHistory.append(row);
    }
    emit historyChanged();
}

// Returns the header with its detail lines. A missing voucher, one of another type and a failed
// read all give nothing, after a message has been reported.
std::optional<MultiJournalVoucherScreenState::OpenedJournal> MultiJournalVoucherScreenState::_openHistoricalJournal(qint64 id)
{
    try {
        const std::optional<QVariantMap> header = MultiJournals::header(id);
        if (!header) {
            userReport().error(QStringLiteral("Journal voucher was not found."));
            return std::nullopt;
        }
        if (header->value(QStringLiteral("voucher_type")).toString().trimmed().toUpper() != QLatin1String("JOURNAL_ENTRY")) {
            userReport().error(QStringLiteral("This is not a multi-line journal voucher."));
            return std::nullopt;
        }
        return OpenedJournal{*header, MultiJournals::detailLines(id)};
    } catch (const AppException& e) {
        qWarning().noquote() << "Historical journal open error:" << e.message();
        userReport().error(QStringLiteral("Unable to open the journal voucher.\n") + e.message());
        return std::nullopt;
    }
}

QString MultiJournalVoucherScreenState::printFileName(const QString& voucherNumber)
{
    return documentFileName(QStringLiteral("JournalVoucher_"), voucherNumber);
}

// A header without a voucher number falls back to its id, so id 42 puts "42" where the number
// would go.
QString MultiJournalVoucherScreenState::reprintFileName(const QVariantMap& header)
{
    const QString number = header.value(QStringLiteral("voucher_number")).toString();
    return printFileName(number.isEmpty() ? header.value(QStringLiteral("id")).toString() : number);
}
