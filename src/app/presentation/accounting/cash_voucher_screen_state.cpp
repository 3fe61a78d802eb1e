/*
 * Takes one receipt or payment voucher from entry to posting: open() loads accounts and history, a
 * party is chosen, its open bills or manual rows form a grid, and the amount is spread over them
 * until nothing remains. Amounts are held as typed text and turned into whole minor units for sums
 * and comparisons, so rounding cannot leave a false remainder. An open grid implies a chosen
 * party; code that drops the party must close the grid too. Signals tell the view what to draw
 * again. A successful post empties the form and repeats the load.
 */
#include "presentation/accounting/cash_voucher_screen_state.h"

#include "core/app_date.h"
#include "core/app_exception.h"
#include "core/company_currency.h"
#include "data/company_file/database_helper.h"
#include "data/postings/posting.h"
#include "data/reads/party_ledger.h"
#include "core/money.h"
#include "core/number_text.h"
#include "presentation/framework/app_utils.h"
#include "presentation/framework/balance_refusal.h"
#include "presentation/framework/quantity_refusal.h"

#include <QDebug>
#include <algorithm>
#include <cmath>

namespace {

const QString kCash = QStringLiteral("CASH");

// Uses the ok flag of toInt(), so a missing or non-numeric code becomes nullopt instead of account
// 0, and such a row cannot match a selected code.
std::optional<int> accountCode(const QVariantMap& row)
{
    bool ok = false;
    const int code = row.value(QStringLiteral("code")).toInt(&ok);
    return ok ? std::optional<int>(code) : std::nullopt;
}

} // namespace

CashVoucherScreenState::CashVoucherScreenState(Kind kind, QObject* parent)
    : QObject(parent)
    , _kind(kind)
    , _selectedPartyName(noPartyCaption())
{
    _amountText = NumberText::fixed(0, _decimalPlaces);
    setClock(_clock);
}

// Restarts both dates from the new clock, overwriting dates set earlier. The text shown for the
// voucher date is formatted in open(), so a fixed clock belongs before that call.
void CashVoucherScreenState::setClock(std::function<QDateTime()> clock)
{
    _clock = std::move(clock);
    _voucherDate = _clock().date();
    _instrumentDate = _voucherDate;
}

QString CashVoucherScreenState::partyType() const
{
    return receipt() ? QStringLiteral("CUSTOMER") : QStringLiteral("SUPPLIER");
}

QString CashVoucherScreenState::noPartyCaption() const
{
    return receipt() ? QStringLiteral("Select a Customer Account...") : QStringLiteral("Select a Supplier Account...");
}

QString CashVoucherScreenState::partyDialogTitle() const
{
    return receipt() ? QStringLiteral("Select Customer Account") : QStringLiteral("Select Supplier Account");
}

// Looks the selected code up in the loaded list and ignores case and outer blanks in the type.
// With no selection, or a code the list does not hold, the answer is false and the bank rules
// apply.
bool CashVoucherScreenState::_isCashPaymentMode() const
{
    if (!_cashBankCode)
        return false;
    for (const QVariantMap& account : _cashBankAccounts) {
        if (accountCode(account) == _cashBankCode)
            return account.value(QStringLiteral("account_type")).toString().trimmed().toUpper() == kCash;
    }
    return false;
}

// The || binds tighter than the ?:, so blank text and readable text both give an empty message.
// What counts is whether read() returned a value, so a typed 0 is a number.
QString CashVoucherScreenState::unreadableAmount(const QString& text)
{
    return text.trimmed().isEmpty() || NumberText::read(text) ? QString() : QStringLiteral("Not a number");
}

QString CashVoucherScreenState::amountProblem() const
{
    const std::optional<double> amount = NumberText::read(_amountText);
    if (!amount)
        return unreadableAmount(_amountText);
    return figureRefusal(*amount, FigureBound::Kind::amount, currency(), QStringLiteral("Amount")).value_or(QString());
}

// Unreadable text counts as 0 so the totals keep working while the user types; checkRows() is
// where such a split is refused. With two decimals, 12.50 becomes 1250.
qint64 CashVoucherScreenState::splitMinor(const AllocationRow& row) const
{
    return Money::minor(NumberText::read(row.split).value_or(0), _decimalPlaces);
}

double CashVoucherScreenState::_topLevelTotalPaymentAmount() const
{
    return Money::round(NumberText::read(_amountText).value_or(0), _decimalPlaces);
}

// Adds signed whole minor units and converts once at the end. With two decimals, 600.00 on side -1
// and 100.00 on side +1 give -60000 + 10000 = -50000, returned as -500.00.
double CashVoucherScreenState::_totalVoucherPaymentAllocatedSum() const
{
    qint64 sum = 0;
    for (const AllocationRow& row : _allocationRows)
        sum += splitMinor(row) * row.side;
    return Money::fromMinor(sum, _decimalPlaces);
}

// A receipt normally credits the party (side -1) and a payment debits it (side +1), so the sum is
// added in one case and subtracted in the other to make a normal split lower the remainder.
// Receipt of 1000.00 with 600.00 at -1: 100000 - 60000 = 40000 left; a payment with 600.00 at +1
// leaves the same. A row on the opposite side raises the remainder, and over-allocation makes it
// negative.
qint64 CashVoucherScreenState::remainingMinor() const
{
    const qint64 total = Money::minor(_topLevelTotalPaymentAmount(), _decimalPlaces);
    const qint64 allocated = Money::minor(_totalVoucherPaymentAllocatedSum(), _decimalPlaces);
    return receipt() ? total + allocated : total - allocated;
}

double CashVoucherScreenState::_unallocatedRemainingPool() const
{
    return Money::fromMinor(remainingMinor(), _decimalPlaces);
}

// The total is tested in minor units: with two decimals, 0.004 rounds to 0 and keeps SAVE off. The
// remainder must be exactly 0, so too much allocated blocks like too little. Messages on rows are
// not looked at here; checkRows() runs after this gate.
bool CashVoucherScreenState::canSave() const
{
    return _allocationOpen && !_saving && !_isLoading && !_loadFailed && Money::minor(_topLevelTotalPaymentAmount(), _decimalPlaces) > 0
        && amountProblem().isEmpty() && remainingMinor() == 0;
}

void CashVoucherScreenState::open()
{
    _voucherDateText = AppDate::format(_voucherDate);
    _loadCoreDependencies();
}

// Runs on opening and again after a successful save, so it must cope with a form in use: an
// account already selected is kept, and a default is looked for only when there is none.
void CashVoucherScreenState::_loadCoreDependencies()
{
    _isLoading = true;
    emit formChanged();
    try {
        DatabaseHelper& helper = DatabaseHelper::instance();
        const QList<QVariantMap> accounts = helper.getAllChartOfAccounts();
        const QList<QVariantMap> cashBank = helper.getCashAndBankAccounts();
        const std::optional<QVariantMap> profile = helper.getCompanyProfile();
        const Kind kind = _kind;
        _pastVouchers.reset([kind](const HistoryPage& page) { return CashVouchers::history(kind, page); });
        // The count comes from a separate call; taking the larger figure keeps the shown total
        // from falling below the rows already held.
        _pastVoucherCount = qMax(CashVouchers::historyCount(_kind), int(_pastVouchers.rows().size()));
        _cashBankAccounts = cashBank;
        _partyAccounts.clear();
        for (const QVariantMap& account : accounts) {
            if (account.value(QStringLiteral("account_type")).toString() == partyType())
                _partyAccounts.append(account);
        }
        _filteredPartyAccounts = _partyAccounts;
        if (!_cashBankAccounts.isEmpty() && !_cashBankCode) {
            // The receipt prefers the company's default bank; otherwise the first account by name.
            if (receipt() && profile) {
                // The default bank is taken only when a listed account has its code; otherwise the
                // selection stays unset for the fallback below. The null test is needed because
                // toInt() turns a null into 0.
                const QVariant defaultBank = profile->value(QStringLiteral("default_bank_code"));
                for (const QVariantMap& account : _cashBankAccounts) {
                    if (!defaultBank.isNull() && accountCode(account) == defaultBank.toInt())
                        _cashBankCode = accountCode(account);
                }
            }
            if (!_cashBankCode)
                _cashBankCode = accountCode(_cashBankAccounts.first());
        }
        const CompanyCurrency currency = CompanyCurrency::of(profile);
        _currencySymbol = currency.symbol;
        _decimalPlaces = currency.decimals;
        _currencyRead = currency.read;
        if (profile)
            _amountText = NumberText::fixed(0, _decimalPlaces);
        _loadFailed = false;
    } catch (const AppException& e) {
        // Nothing read is kept: no account, party, bill or past voucher, no currency, and SAVE off until a load
        // succeeds.
        qWarning().noquote() << "Cash voucher load error:" << e.message();
        // The throw can come after some members were already replaced, so they are cleared one by
        // one rather than left as a mix of old and new data.
        _loadFailed = true;
        _pastVouchers.clear();
        _pastVoucherCount = 0;
        _cashBankAccounts.clear();
        _cashBankCode.reset();
        _partyAccounts.clear();
        _filteredPartyAccounts.clear();
        _selectedPartyCode.reset();
        _selectedPartyName = noPartyCaption();
        _allocationRows.clear();
        _allocationOpen = false;
        _currencySymbol.clear();
        userReport().error(QStringLiteral("Unable to load the %1 entry.\n").arg(receipt() ? QStringLiteral("receipt") : QStringLiteral("payment"))
                           + e.message());
    }
    _isLoading = false;
    emit historyChanged();
    emit rowsReset();
    emit formChanged();
    emit totalsChanged();
}

bool CashVoucherScreenState::_loadMorePastVouchers()
{
    // Taken before the read, the row count is the index of the first new row: with 50 rows held,
    // historyAppended(50) is sent.
    const int from = int(_pastVouchers.rows().size());
    try {
        if (!_pastVouchers.readMore())
            return false;
    } catch (const std::exception& error) {
        userReport().error(QStringLiteral("Unable to read more of the stored vouchers.\n") + AppUtils::errorText(error));
        return false;
    }
    emit historyAppended(from);
    return true;
}

void CashVoucherScreenState::setNarration(const QString& text)
{
    _narration = text;
}

void CashVoucherScreenState::setAmountText(const QString& text)
{
    _amountText = text;
    emit totalsChanged();
}

void CashVoucherScreenState::setInstrumentNo(const QString& text)
{
    _instrumentNo = text;
}

void CashVoucherScreenState::setInstrumentBank(const QString& text)
{
    _instrumentBank = text;
}

// Ignored in cash mode, so a late edit cannot bring back an instrument that selectAccount()
// removed.
void CashVoucherScreenState::setInstrumentType(const QString& type)
{
    if (_isCashPaymentMode())
        return;
    _instrumentType = type;
    emit formChanged();
}

void CashVoucherScreenState::setInstrumentDate(const QDate& date)
{
    if (_isCashPaymentMode() || !date.isValid())
        return;
    _instrumentDate = date;
    emit formChanged();
}

void CashVoucherScreenState::setVoucherDateValue(const QDate& date)
{
    _voucherDate = date;
    _voucherDateText = AppDate::format(date);
}

void CashVoucherScreenState::setVoucherDate(const QDate& date)
{
    if (!date.isValid())
        return;
    setVoucherDateValue(date);
    emit formChanged();
}

// The code is stored first because _isCashPaymentMode() judges the current selection. Going to
// cash wipes the four instrument fields, which voucher() would otherwise post. Going to a bank
// fills type and date only where they are empty: a move between banks keeps what was typed, a move
// from cash starts with CHEQUE and the voucher date.
void CashVoucherScreenState::selectAccount(int code)
{
    _cashBankCode = code;
    if (_isCashPaymentMode()) {
        _instrumentType.reset();
        _instrumentNo.clear();
        _instrumentDate.reset();
        _instrumentBank.clear();
    } else {
        if (!_instrumentType)
            _instrumentType = QStringLiteral("CHEQUE");
        if (!_instrumentDate)
            _instrumentDate = _voucherDate;
    }
    emit formChanged();
}

// The list holds a single account type, so typing "customer" on the receipt keeps the whole list.
// No signal is sent; the caller reads filteredPartyAccounts() afterwards.
void CashVoucherScreenState::setPartySearch(const QString& text)
{
    _partySearch = text;
    const QString query = text.trimmed().toLower();
    _filteredPartyAccounts.clear();
    for (const QVariantMap& account : _partyAccounts) {
        if (query.isEmpty() || account.value(QStringLiteral("name")).toString().toLower().contains(query)
            || account.value(QStringLiteral("account_type")).toString().toLower().contains(query))
            _filteredPartyAccounts.append(account);
    }
}

// Rows belong to the party they were made for, so a new choice drops them with their splits and
// closes the grid. SAVE stays off until bills are fetched or a manual row is added; the typed
// amount is kept.
void CashVoucherScreenState::chooseParty(const QVariantMap& account)
{
    _selectedPartyCode = accountCode(account);
    _selectedPartyName = account.value(QStringLiteral("name")).toString();
    _clearDynamicRowAllocationWidgets();
    _allocationOpen = false;
    emit rowsReset();
    emit formChanged();
    emit totalsChanged();
}

void CashVoucherScreenState::_clearDynamicRowAllocationWidgets()
{
    _allocationRows.clear();
}

// Bills are read into a local list before the grid is emptied, so a failed read leaves the present
// rows and splits in place. A party without open bills still gets an open, empty grid, and the
// amount then has to go on manual rows.
void CashVoucherScreenState::_fetchUnsettledInvoices()
{
    if (!_selectedPartyCode) {
        userReport().error(receipt() ? QStringLiteral("Please select a Customer Account")
                                     : QStringLiteral("Please select a Supplier Account to Proceed"));
        return;
    }
    QList<PartyLedger::OpenBill> bills;
    try {
        bills = PartyLedger::openBills(*_selectedPartyCode);
    } catch (const AppException& e) {
        qWarning().noquote() << "Open bills load error:" << e.message();
        userReport().error(QStringLiteral("The open bills of %1 could not be read.\n").arg(_selectedPartyName) + e.message());
        return;
    }
    _clearDynamicRowAllocationWidgets();
    for (const PartyLedger::OpenBill& bill : bills) {
        AllocationRow row;
        row.key = bill.billNo;
        row.billNo = bill.billNo;
        row.billDate = bill.billDate;
        // The balance's sign moves into accountSign and side, leaving the amount unsigned. A
        // balance of 500.00 gives 500, accountSign 1 and side -1, as a debit is settled by a
        // credit; -500.00 gives 500, accountSign -1 and side +1. Zero takes the debit branch.
        row.amount = std::fabs(bill.balance);
        row.accountSign = bill.balance >= 0 ? 1 : -1;
        row.side = bill.balance >= 0 ? -1 : 1;
        row.split = NumberText::fixed(0, _decimalPlaces);
        _allocationRows.append(row);
    }
    _allocationOpen = true;
    emit rowsReset();
    emit formChanged();
    emit totalsChanged();
}

void CashVoucherScreenState::_addNewBlankManualBillRow()
{
    if (!_selectedPartyCode)
        return;
    const QDateTime now = _clock();
    // Keys stay unique when rows are added within one millisecond.
    qint64 stamp = now.toMSecsSinceEpoch();
    const auto taken = [this](const QString& key) {
        return std::any_of(_allocationRows.cbegin(), _allocationRows.cend(), [&](const AllocationRow& r) { return r.key == key; });
    };
    // Two rows added at millisecond 1000 become MANUAL_ROW_1000 and MANUAL_ROW_1001.
    while (taken(QStringLiteral("MANUAL_ROW_%1").arg(stamp)))
        ++stamp;
    AllocationRow row;
    row.key = QStringLiteral("MANUAL_ROW_%1").arg(stamp);
    row.manual = true;
    row.billDate = now.date().toString(Qt::ISODate);
    row.manualBillDate = row.billDate;
    row.side = receipt() ? -1 : 1;
    row.split = NumberText::fixed(0, _decimalPlaces);
    _allocationRows.append(row);
    _allocationOpen = true;
    emit rowsReset();
    emit formChanged();
    emit totalsChanged();
}

void CashVoucherScreenState::setSplit(int row, const QString& text)
{
    if (row < 0 || row >= _allocationRows.size())
        return;
    _allocationRows[row].split = text;
    _allocationRows[row].error.clear(); // a changed split waits for the next SAVE to be judged again
    emit rowChanged(row);
    emit totalsChanged();
}

// The side is a multiplier in the allocated sum, so other values are refused: 0 would drop the
// split from the total and 2 would count it twice.
void CashVoucherScreenState::setSide(int row, int side)
{
    if (row < 0 || row >= _allocationRows.size() || (side != 1 && side != -1))
        return;
    _allocationRows[row].side = side;
    emit rowChanged(row);
    emit totalsChanged();
}

void CashVoucherScreenState::setManualBillNo(int row, const QString& text)
{
    if (row >= 0 && row < _allocationRows.size() && _allocationRows.at(row).manual)
        _allocationRows[row].manualBillNo = text;
}

void CashVoucherScreenState::setManualBillDate(int row, const QString& text)
{
    if (row >= 0 && row < _allocationRows.size() && _allocationRows.at(row).manual) {
        _allocationRows[row].manualBillDate = text;
        _allocationRows[row].error.clear();
        emit rowChanged(row);
    }
}

void CashVoucherScreenState::_allocateFullAmount(int row)
{
    if (row < 0 || row >= _allocationRows.size())
        return;
    const qint64 pool = remainingMinor();
    if (pool <= 0)
        return;
    // Receipt of 1000.00, splits still zero, two bills on side -1: the first, of 600.00, takes
    // min(60000, 100000) = 600.00; the second, of 700.00, takes min(70000, 40000) = 400.00, and
    // the remainder is 0.
    const qint64 amount = std::min(Money::minor(_allocationRows.at(row).amount, _decimalPlaces), pool);
    setSplit(row, NumberText::fixed(Money::fromMinor(amount, _decimalPlaces), _decimalPlaces));
}

// Goes through the whole grid instead of stopping at the first refusal, so the user sees the
// messages together. Readability is tested first because the later tests use the value. A split of
// 0 passes, since voucher() leaves such rows out, and a manual row's date matters only once it
// carries an amount.
bool CashVoucherScreenState::checkRows()
{
    bool valid = true;
    for (int i = 0; i < _allocationRows.size(); ++i) {
        AllocationRow& row = _allocationRows[i];
        const std::optional<double> value = NumberText::read(row.split);
        QString error;
        if (!value)
            error = row.split.trimmed().isEmpty() ? QStringLiteral("Enter an amount") : unreadableAmount(row.split);
        else if (*value < 0)
            error = QStringLiteral("Amount must be greater than zero");
        else if (const std::optional<QString> refused = figureRefusal(*value, FigureBound::Kind::amount, currency(), QStringLiteral("Amount")))
            error = *refused;
        else if (!row.manual && Money::minor(*value, _decimalPlaces) > Money::minor(row.amount, _decimalPlaces))
            error = QStringLiteral("Exceeds O/S");
        else if (row.manual && Money::minor(*value, _decimalPlaces) > 0
                 && !QDate::fromString(row.manualBillDate.trimmed(), QStringLiteral("yyyy-MM-dd")).isValid())
            error = QStringLiteral("Enter the bill date as YYYY-MM-DD");
        if (error != row.error) {
            row.error = error;
            emit rowChanged(i);
        }
        valid = valid && error.isEmpty();
    }
    return valid;
}

CashVouchers::CashVoucher CashVoucherScreenState::voucher() const
{
    CashVouchers::CashVoucher v;
    v.kind = _kind;
    v.accountCode = _cashBankCode.value_or(0);
    v.partyCode = _selectedPartyCode.value_or(0);
    v.amount = _topLevelTotalPaymentAmount();
    v.voucherDate = _voucherDate.toString(Qt::ISODate);
    v.narration = _narration;
    // A cleared instrument becomes a null variant that keeps the string type, which tells it apart
    // from an empty text.
    v.instrumentType = _instrumentType ? QVariant(*_instrumentType) : QVariant(QMetaType::fromType<QString>());
    v.instrumentNo = _instrumentNo;
    v.instrumentDate = _instrumentDate ? QVariant(_instrumentDate->toString(Qt::ISODate)) : QVariant(QMetaType::fromType<QString>());
    v.instrumentBank = _instrumentBank;
    for (const AllocationRow& row : _allocationRows) {
        const qint64 minor = splitMinor(row);
        if (minor <= 0)
            continue;
        v.settlements.append({row.manual ? row.manualBillNo.trimmed() : row.billNo,
                              row.manual ? row.manualBillDate.trimmed() : row.billDate,
                              Money::fromMinor(minor, _decimalPlaces), row.side});
    }
    return v;
}

bool CashVoucherScreenState::paymentAccountCanPay(double amount)
{
    if (!_cashBankCode) {
        userReport().error(QStringLiteral("Please select a Payment Mode account"));
        return false;
    }
    const QVariantMap check = DatabaseHelper::instance().validatePaymentAccountBalance(*_cashBankCode, amount);
    if (check.value(QStringLiteral("isValid")).toBool())
        return true;
    userReport().error(balanceRefusal(check, *_cashBankCode, amount, false, currency()));
    return false;
}

// Checks on the form come before those that query the database, and a refusal leaves the entries
// as typed, ready to be corrected and saved again.
bool CashVoucherScreenState::_submitItemizedAllocation()
{
    if (!canSave())
        return false;
    if (!checkRows())
        return false;
    if (remainingMinor() != 0) {
        userReport().error(receipt() ? QStringLiteral("The Allocated Total should match the Receipt Amount")
                                     : QStringLiteral("The Allocated total should match the Paid Amount"));
        return false;
    }
    // Built once, so the date check, the balance check and the posting work on the same figures.
    const CashVouchers::CashVoucher entry = voucher();
    try {
        // A date in the books a closing journal has closed: the refusal names that closing.
        if (const std::optional<QString> refusal = Posting::closedDateRefusal(DatabaseHelper::instance().database(), entry.voucherDate)) {
            userReport().error(*refusal);
            return false;
        }
    } catch (const AppException& e) {
        qWarning().noquote() << "Closing date check error:" << e.message(); // the posting checks the date again
    }
    if (!receipt()) {
        // An unreadable balance stops the payment, unlike a failed date check above, after which
        // the save goes on.
        try {
            if (!paymentAccountCanPay(entry.amount))
                return false;
        } catch (const AppException& e) {
            qWarning().noquote() << "Payment balance check error:" << e.message();
            userReport().error(QStringLiteral("Payment not saved: the balance of the paying account could not be read.\n") + e.message());
            return false;
        }
    }
    // Turns canSave() false, so a second SAVE arriving while this one runs returns at the top.
    _saving = true;
    emit formChanged();
    try {
        CashVouchers::post(entry);
    } catch (const AppException& e) {
        qWarning().noquote() << "Cash voucher posting error:" << e.message();
        _saving = false;
        emit formChanged();
        userReport().error((receipt() ? QStringLiteral("Receipt not saved.\n") : QStringLiteral("Payment not saved.\n")) + e.message());
        return false;
    }
    _saving = false;
    userReport().success(receipt() ? QStringLiteral("Receipt Voucher Saved Successfully!")
                                   : QStringLiteral("Payment Voucher Saved Successfully!"));
    _narration.clear();
    _amountText = NumberText::fixed(0, _decimalPlaces);
    _selectedPartyCode.reset();
    _selectedPartyName = noPartyCaption();
    _clearDynamicRowAllocationWidgets();
    _allocationOpen = false;
    _instrumentType = QStringLiteral("CHEQUE");
    _instrumentDate = _voucherDate;
    _instrumentNo.clear();
    _instrumentBank.clear();
    // Brings the new voucher into the history. If this load fails it reports so itself, and the
    // result is still true because the posting has been made.
    _loadCoreDependencies();
    return true;
}

QList<QVariantMap> CashVoucherScreenState::settledBills(qint64 voucherId) const
{
    return CashVouchers::settledBills(voucherId);
}
