/*
 * Holds the data behind the expense entry card and its voucher history, and posts a new expense to
 * the books. A load fills the account lists, the history, the currency and the next number; the
 * setters then take the user's input, and the commit checks it, posts it, reloads and switches the
 * card to view mode. A history row is shown through the same card fields, which is why the setters
 * ignore input while viewing() is true. Posting is held back by _isLoading, which starts out true,
 * and by _loadFailed, so a load has to succeed before the first post. Listeners learn of new state
 * through changed() and historyChanged().
 */
#include "presentation/accounting/expenses_payment_screen_state.h"

#include "core/company_currency.h"
#include "core/financial_year.h"

#include "data/postings/account_heads.h"
#include "core/app_exception.h"
#include "data/company_file/database_helper.h"
#include "data/reads/db_finance.h"
#include "core/money.h"
#include "core/number_text.h"
#include "services/voucher_print_service.h"
#include "presentation/framework/quantity_refusal.h"

#include <QDebug>

namespace {

// Caption text alone: whether a head is chosen is decided by _expenseHeadCode, never by comparing
// with this label.
const QString kNoExpenseHead = QStringLiteral("Select Expense Category...");

// Keeps "no code" apart from code 0: toInt() gives 0 for a null or non-numeric value, and the ok
// flag is what tells the two cases apart. A code stored as text, such as "5101", converts as well.
std::optional<int> codeOf(const QVariant& value)
{
    bool ok = false;
    const int code = value.toInt(&ok);
    return ok ? std::optional<int>(code) : std::nullopt;
}

// A head that the expense desk may debit: under EXPENSES, coded 5100 to 5999 (the company's fixed 5001-5004 are not).
bool isExpenseHead(const QVariantMap& account)
{
    // The lower bound is exclusive and the upper one inclusive, hence > range.after but <=
    // range.last below.
    const AccountHeads::CodeRange range = AccountHeads::codeRange(QStringLiteral("EXPENSES"));
    // An unreadable code becomes 0, which lies below the expense range, so such a row is left out
    // instead of raising an error.
    const int code = codeOf(account.value(QStringLiteral("code"))).value_or(0);
    return account.value(QStringLiteral("parent_header")).toString() == QLatin1String("EXPENSES") && code > range.after
        && code <= range.last;
}

// Reads the day out of a stored value; none for null, blank or unparsable text, so that callers
// decide what a missing date means.
std::optional<QDate> dayOf(const QVariant& value)
{
    const QString text = value.toString().trimmed();
    if (text.isEmpty())
        return std::nullopt;
    // The first ten characters are the yyyy-MM-dd part, so a stored timestamp works too:
    // "2024-03-05T10:15:00" is cut to "2024-03-05".
    const QDate day = QDate::fromString(text.left(10), Qt::ISODate);
    return day.isValid() ? std::optional<QDate>(day) : std::nullopt;
}

} // namespace

ExpensesPaymentScreenState::ExpensesPaymentScreenState(QObject* parent) : QObject(parent), _expenseHeadLabel(kNoExpenseHead)
{
    // _clock already holds its default from the class definition here, since member initialisers
    // run before the constructor body.
    _voucherDate = _clock().date();
}

void ExpensesPaymentScreenState::setClock(std::function<QDateTime()> clock)
{
    _clock = std::move(clock);
    // The date was taken from the former clock in the constructor, so it is taken again. No signal
    // is sent, and a date already chosen is replaced: set the clock before the card is in use.
    _voucherDate = _clock().date();
}

QString ExpensesPaymentScreenState::_getAccountGroup(const QString& accountType)
{
    const QString type = accountType.toUpper();
    if (type == QLatin1String("CASH") || type == QLatin1String("BANK"))
        return QStringLiteral("CASH_BANK");
    if (type == QLatin1String("SUPPLIER"))
        return QStringLiteral("SUPPLIER");
    // An empty or unknown type ends here too, so the result is always one of the three keys that
    // groupHeading() has a heading for.
    return QStringLiteral("OTHER");
}

QString ExpensesPaymentScreenState::amountFieldError(const QString& text, const CompanyCurrency& currency)
{
    // Reading comes first, but the blank test is answered before the result is used, so an empty
    // field gets its own message and not the one for bad figures.
    const std::optional<double> amount = NumberText::read(text);
    if (text.trimmed().isEmpty())
        return QStringLiteral("Value amount required.");
    // The test is made in minor units, so a figure too small for the currency counts as zero:
    // 0.001 with 2 decimals is refused here although it is above 0. The !amount test must stay
    // first, because *amount needs a value.
    if (!amount || Money::minor(*amount, currency.decimals) <= 0)
        return QStringLiteral("Enter a clean positive numeric balance value.");
    // Reached with a positive figure only; what is left to refuse is its form or size, for example
    // more decimals than the currency has.
    return figureRefusal(*amount, FigureBound::Kind::amount, currency, QStringLiteral("Amount")).value_or(QString());
}

std::optional<double> ExpensesPaymentScreenState::postableAmount(const QString& text, const CompanyCurrency& currency, QString& error)
{
    error = amountFieldError(text, currency);
    // An empty error means amountFieldError() has already read this same text successfully, so the
    // second read yields the amount.
    return error.isEmpty() ? NumberText::read(text) : std::nullopt;
}

QString ExpensesPaymentScreenState::groupHeading(const QString& group)
{
    if (group == QLatin1String("CASH_BANK"))
        return QStringLiteral("💰 CASH & BANK");
    if (group == QLatin1String("SUPPLIER"))
        return QStringLiteral("🏢 SUPPLIERS");
    return QStringLiteral("📁 ACCOUNTS");
}

QList<QVariantMap> ExpensesPaymentScreenState::filterAccounts(const QList<QVariantMap>& accounts, const QString& query)
{
    const QString q = query.trimmed().toLower();
    // A blank query means no filter, so the picker starts with the full list.
    if (q.isEmpty())
        return accounts;
    QList<QVariantMap> shown;
    for (const QVariantMap& account : accounts) {
        // Codes are matched as text anywhere in the string, not by number: "51" finds 5101 and
        // also 1510.
        if (account.value(QStringLiteral("name")).toString().toLower().contains(q)
            || account.value(QStringLiteral("code")).toString().toLower().contains(q))
            shown << account;
    }
    return shown;
}

std::optional<QVariantMap> ExpensesPaymentScreenState::payingAccount() const
{
    // This guard is needed for the comparison below: two empty optionals are equal, so without it
    // a row with an unreadable code would match when no account is chosen.
    if (!_payingAccountCode)
        return std::nullopt;
    for (const QVariantMap& account : _payingAccounts)
        if (codeOf(account.value(QStringLiteral("code"))) == _payingAccountCode)
            return account;
    return std::nullopt;
}

QString ExpensesPaymentScreenState::payingAccountCaption() const
{
    // Falls back in steps: no code gives the prompt, a listed account its name, an unlisted one
    // the name from the chart, and failing that the bare code. The third step queries the database
    // each time the caption is asked for.
    if (!_payingAccountCode)
        return QStringLiteral("Select Cash / Bank / Supplier");
    if (const auto account = payingAccount())
        return account->value(QStringLiteral("name")).toString();
    // A past voucher's account that is no longer among the paying accounts: its name as the chart has it now.
    try {
        if (const auto name = FinanceQueries::getAccountNameByCode(*_payingAccountCode))
            return *name;
    } catch (const AppException&) {
    }
    // Reached when the chart has no such code or the lookup failed; a caption is not worth an
    // error message, so the exception ends in this text.
    return QStringLiteral("Account Reference Code: %1").arg(*_payingAccountCode);
}

QString ExpensesPaymentScreenState::badgeText() const
{
    // Without a selected voucher or a preview number the badge is empty, as after a failed load in
    // new mode.
    if (viewing() && _selectedVoucher)
        return QStringLiteral("SAVED: ") + _selectedVoucher->value(QStringLiteral("voucher_number")).toString();
    return _nextNumberPreview.isEmpty() ? QString() : QStringLiteral("PREVIEW: ") + _nextNumberPreview;
}

void ExpensesPaymentScreenState::_bootstrapExpensesManagementEngine()
{
    // Announced before the reads start, so that listeners can show the loading state while this
    // call is still running.
    _isLoading = true;
    emit changed();
    try {
        // The reads go into locals first and the members are assigned afterwards, so a read that
        // fails midway cannot leave new accounts beside an old history.
        DatabaseHelper& helper = DatabaseHelper::instance();
        const QList<QVariantMap> accounts = helper.getAllChartOfAccounts();
        const QList<QVariantMap> paying =
            FinanceQueries::fetchAccountsByTypes({QStringLiteral("CASH"), QStringLiteral("BANK"), QStringLiteral("SUPPLIER")});
        const std::optional<QVariantMap> profile = helper.getCompanyProfile();
        const QList<QVariantMap> history = FinanceQueries::expenseHistory();
        // No number without a financial year: the screen says so, and its lists stay usable.
        const QString preview =
            FinancialYear::of(profile).read() ? helper.getNextVoucherNumberPlaceholder(QStringLiteral("EXPENSES")) : QString();
        _nextNumberPreview = preview;
        _historyRows = history;
        _payingAccounts = paying;
        _expenseHeads.clear();
        for (const QVariantMap& account : accounts)
            if (isExpenseHead(account))
                _expenseHeads << account;
        const CompanyCurrency currency = CompanyCurrency::of(profile);
        _currency = currency;
        // Fills in the first paying account only when no code is set. A pick by the user, or the
        // initial 1001, survives a reload.
        if (!_payingAccounts.isEmpty() && !_payingAccountCode)
            _payingAccountCode = codeOf(_payingAccounts.first().value(QStringLiteral("code")));
        _loadFailed = false;
    } catch (const AppException& e) {
        // Nothing read is kept: no number, no head or paying account to pick, no history and no currency, and POST
        // off until a load succeeds.
        qDebug().noquote() << "Expense Engine Initialization failure: " + e.message();
        _loadFailed = true;
        _nextNumberPreview.clear();
        _historyRows.clear();
        _payingAccounts.clear();
        _expenseHeads.clear();
        // Only the symbol and the read flag are reset; the number of decimals stays as it was, so
        // amounts can still be formatted.
        _currency.symbol.clear();
        _currency.read = false;
        // In view mode the codes and the label belong to the voucher on display, not to a choice
        // from the lists just cleared, so they stay.
        if (!viewing()) {
            _expenseHeadCode.reset();
            _expenseHeadLabel.clear();
            _payingAccountCode.reset();
        }
        userReport().error(QStringLiteral("Unable to load the expense screen.\n") + e.message());
    }
    // Runs after success and failure alike; otherwise a failed load would leave the screen in its
    // loading state.
    _isLoading = false;
    emit changed();
    emit historyChanged();
}

void ExpensesPaymentScreenState::setVoucherDate(const QDate& date)
{
    // An invalid date is ignored, not stored, so the last good date stays and a post has a day to
    // use.
    if (viewing() || !date.isValid())
        return;
    _voucherDate = date;
    emit changed();
}

void ExpensesPaymentScreenState::setSupplierInvoiceDate(const QDate& date)
{
    // Once set, the date cannot be emptied through this setter; it is reset when a new entry is
    // started.
    if (viewing() || !date.isValid())
        return;
    _supplierInvoiceDate = date;
    emit changed();
}

void ExpensesPaymentScreenState::setSupplierInvoiceNo(const QString& text)
{
    // No changed() here: the text comes from the field itself, so there is nothing to show again.
    if (!viewing())
        _supplierInvoiceNo = text;
}

void ExpensesPaymentScreenState::setAmountText(const QString& text)
{
    if (viewing())
        return;
    _amountText = text;
    // The field's message goes as soon as the amount is put right.
    if (!_amountError.isEmpty() && amountFieldError(text, _currency).isEmpty()) {
        _amountError.clear();
        emit changed();
    }
}

void ExpensesPaymentScreenState::setDescription(const QString& text)
{
    if (!viewing())
        _description = text;
}

void ExpensesPaymentScreenState::chooseExpenseHead(const QVariantMap& account)
{
    if (viewing())
        return;
    // A row without a readable code leaves no head chosen, whatever its name, and the commit then
    // asks for one.
    _expenseHeadCode = codeOf(account.value(QStringLiteral("code")));
    _expenseHeadLabel = account.value(QStringLiteral("name")).toString();
    emit changed();
}

void ExpensesPaymentScreenState::choosePayingAccount(const QVariantMap& account)
{
    if (viewing())
        return;
    _payingAccountCode = codeOf(account.value(QStringLiteral("code")));
    // The type is kept along with the code because supplierPayment() goes by it, and so decides
    // whether the commit asks for invoice details or checks the balance.
    _payingAccountType = account.value(QStringLiteral("account_type")).toString();
    emit changed();
}

// Creates the head in the books but leaves this object untouched; the caller passes the returned
// row to takeNewExpenseHead(). Exactly one of account and error is filled.
ExpensesPaymentScreenState::NewHeadResult ExpensesPaymentScreenState::saveExpenseCategory(const QString& typed)
{
    const QString name = typed.trimmed();
    if (name.isEmpty())
        return {std::nullopt, QStringLiteral("Please enter an expense category name.")};
    try {
        // Looks for the name among the EXPENSES heads before creating one, so a duplicate is
        // reported with the name as it is stored.
        if (const auto existing = AccountHeads::findByName(name, QStringLiteral("EXPENSES")))
            return {std::nullopt, QStringLiteral("\"%1\" already exists.").arg(existing->value(QStringLiteral("name")).toString())};
        const int code = AccountHeads::createHead({name, QStringLiteral("EXPENSES"), QStringLiteral("GENERAL_EXPENSE"), 0});
        // The row is put together here, not read back, with the keys that chooseExpenseHead() and
        // the account lists use.
        return {QVariantMap{{QStringLiteral("code"), code},
                            {QStringLiteral("name"), name},
                            {QStringLiteral("parent_header"), QStringLiteral("EXPENSES")},
                            {QStringLiteral("account_type"), QStringLiteral("GENERAL_EXPENSE")},
                            {QStringLiteral("opening_balance"), 0.0},
                            {QStringLiteral("current_balance"), 0.0}},
                QString()};
    } catch (const AppException& e) {
        qDebug().noquote() << "Inline expense category creation failed: " + e.message();
        return {std::nullopt, QStringLiteral("Unable to create the expense category.\n") + e.message()};
    }
}

void ExpensesPaymentScreenState::takeNewExpenseHead(const QVariantMap& account)
{
    // The reload comes first: it brings the new head into the list, and a failed load clears the
    // chosen head in new mode, which would undo a choice made before it.
    _bootstrapExpensesManagementEngine();
    chooseExpenseHead(account);
}

bool ExpensesPaymentScreenState::_commitExpenseTransactionToLedger()
{
    // Stops a second post while one is running, a post against lists that were not read, and a
    // repeat of a voucher that is already saved.
    if (_isLoading || _loadFailed || viewing())
        return false;
    const std::optional<double> amount = postableAmount(_amountText, _currency, _amountError);
    // Sent whether or not the amount passed, since postableAmount() has just set or cleared
    // _amountError.
    emit changed();
    if (!amount)
        return false;
    if (!_expenseHeadCode) {
        userReport().error(QStringLiteral("Please Select an Expense Account From the List or Create One"));
        return false;
    }
    if (!_payingAccountCode) {
        userReport().error(QStringLiteral("Please select the account the expense is paid from."));
        return false;
    }
    // The two kinds of payment have different conditions: a supplier needs an invoice number and
    // date and has no balance check, while any other account must cover the amount.
    if (supplierPayment()) {
        if (_supplierInvoiceNo.trimmed().isEmpty()) {
            userReport().error(QStringLiteral("Enter the supplier's invoice number."));
            return false;
        }
        if (!_supplierInvoiceDate) {
            userReport().error(QStringLiteral("Select the supplier's invoice date."));
            return false;
        }
    } else {
        // Empty means the account covers the amount; a value is the balance available, which the
        // message quotes. With 500 available and 800 entered, the post is refused and 500 is
        // shown.
        std::optional<double> uncovered;
        try {
            uncovered = FinanceQueries::uncoveredOutflow(DatabaseHelper::instance().database(), *_payingAccountCode, *amount);
        } catch (const AppException& e) {
            userReport().error(QStringLiteral("Error in posting expenses : ") + e.message());
            return false;
        }
        if (uncovered) {
            userReport().error(QStringLiteral("Transaction Blocked: Entered amount exceeds the available balance (%1) of the selected payment account.")
                                   .arg(NumberText::money(_currency.symbol, *uncovered, _currency.decimals)));
            return false;
        }
    }
    // Set only after the checks have passed, so that their early returns need not reset it.
    _isLoading = true;
    emit changed();
    bool posted = false;
    try {
        // The voucher gets the chosen day with the present time of day, so an entry dated back to
        // 5 March and posted at 14:30 is stamped 5 March 14:30.
        const QString number = FinanceQueries::executeExpensePayment(
            *_expenseHeadCode, _description.trimmed(), _payingAccountType, *_payingAccountCode, _supplierInvoiceDate, *amount,
            _supplierInvoiceNo.trimmed(), QDateTime(_voucherDate, _clock().time()));
        // Brings the new voucher into the history and moves the preview on to the next number. The
        // load also sets _isLoading back to false before this method has ended.
        _bootstrapExpensesManagementEngine();
        std::optional<QVariantMap> shown;
        // Finds the voucher by the number the posting returned, so the card shows the row as the
        // history holds it.
        for (const QVariantMap& row : std::as_const(_historyRows))
            if (row.value(QStringLiteral("voucher_number")).toString() == number) {
                shown = row;
                break;
            }
        if (!shown)
            shown = QVariantMap{{QStringLiteral("voucher_number"), number},
                                {QStringLiteral("voucher_date"), _voucherDate.toString(Qt::ISODate)},
                                {QStringLiteral("narration"), _description.trimmed()},
                                {QStringLiteral("expense_code"), *_expenseHeadCode},
                                {QStringLiteral("asset_code"), *_payingAccountCode},
                                {QStringLiteral("asset_account_type"), _payingAccountType},
                                {QStringLiteral("total_amount"), *amount},
                                {QStringLiteral("bill_no"), _supplierInvoiceNo.trimmed()},
                                {QStringLiteral("bill_date"), _supplierInvoiceDate ? QVariant(_supplierInvoiceDate->toString(Qt::ISODate)) : QVariant()}};
        _selectedVoucher = shown;
        // View mode locks the card, and the guard at the top then refuses to post the same entry
        // again.
        _entryMode = EntryMode::View;
        posted = true;
        userReport().success(QStringLiteral("Expense Posted Successfully!"));
    } catch (const AppException& e) {
        // When the posting itself fails, the mode stays New and the typed entries remain, so the
        // user can correct them and try again.
        userReport().error(QStringLiteral("Error in posting expenses : ") + e.message());
    }
    _isLoading = false;
    emit changed();
    emit historyChanged();
    return posted;
}

// Overwrites the card without asking, including anything typed for a new expense; unsavedEntries()
// has to be consulted before this call.
void ExpensesPaymentScreenState::_drillDownToVoucherDetailsView(const QVariantMap& row)
{
    _supplierInvoiceNo.clear();
    _supplierInvoiceDate.reset();
    _selectedVoucher = row;
    _entryMode = EntryMode::View;
    _amountError.clear();
    // What the voucher stores, or not read: never 0 for an amount, nor today for a date, that cannot be read.
    const std::optional<double> amount = NumberText::stored(row.value(QStringLiteral("total_amount")));
    // The dash is text for display; view mode keeps it from being posted.
    _amountText = amount ? NumberText::fixed(*amount, _currency.decimals) : QStringLiteral("—");
    _description = row.value(QStringLiteral("narration")).toString();
    _payingAccountCode = codeOf(row.value(QStringLiteral("asset_code")));
    _expenseHeadCode = codeOf(row.value(QStringLiteral("expense_code")));
    const QVariant assetType = row.value(QStringLiteral("asset_account_type"));
    // A row without a type is taken as CASH for now; the type of the listed account, looked up
    // further down, takes precedence.
    _payingAccountType = assetType.isNull() || !assetType.isValid() ? QStringLiteral("CASH") : assetType.toString().toUpper();
    // Set first as a fallback and replaced in the loop when the head is still listed, so a voucher
    // on a removed head still shows its code.
    _expenseHeadLabel = QStringLiteral("Account Reference Code: ") + row.value(QStringLiteral("expense_code")).toString();
    for (const QVariantMap& head : std::as_const(_expenseHeads))
        if (_expenseHeadCode && codeOf(head.value(QStringLiteral("code"))) == _expenseHeadCode)
            _expenseHeadLabel = head.value(QStringLiteral("name")).toString();
    _supplierInvoiceNo = row.value(QStringLiteral("bill_no")).toString();
    _supplierInvoiceDate = dayOf(row.value(QStringLiteral("bill_date")));
    // payingAccount() searches by _payingAccountCode, so this must come after that code has been
    // taken from the row.
    if (const auto account = payingAccount()) {
        const QString type = account->value(QStringLiteral("account_type")).toString().toUpper();
        if (!type.isEmpty())
            _payingAccountType = type;
    }
    // An unreadable date becomes a null QDate, which the setters would not accept but which shows
    // here that the day is unknown.
    _voucherDate = dayOf(row.value(QStringLiteral("voucher_date"))).value_or(QDate());
    emit changed();
    emit historyChanged();
}

void ExpensesPaymentScreenState::_activateNewVoucherCreationWorkspace()
{
    _selectedVoucher.reset();
    // The mode must change before the load below, because a failed load clears the chosen accounts
    // only when the card is not in view mode.
    _entryMode = EntryMode::New;
    _voucherDate = _clock().date();
    _amountText.clear();
    _description.clear();
    _supplierInvoiceNo.clear();
    _supplierInvoiceDate.reset();
    _amountError.clear();
    _expenseHeadCode.reset();
    _expenseHeadLabel = kNoExpenseHead;
    // The first paying account is taken with its type, so code and type stay a pair; a missing
    // type counts as CASH.
    if (!_payingAccounts.isEmpty()) {
        const QVariantMap& first = _payingAccounts.first();
        _payingAccountCode = codeOf(first.value(QStringLiteral("code")));
        const QVariant type = first.value(QStringLiteral("account_type"));
        _payingAccountType = type.isNull() ? QStringLiteral("CASH") : type.toString().toUpper();
    }
    emit changed();
    emit historyChanged();
    // The load comes last, after listeners have been told of the empty card. It fetches a fresh
    // number preview and, as a code is normally set by now, leaves the paying account alone.
    _bootstrapExpensesManagementEngine();
}

std::optional<ExpensesPaymentScreenState::Print> ExpensesPaymentScreenState::_printSelectedExpenseVoucher()
{
    if (!_selectedVoucher) {
        userReport().error(QStringLiteral("Please select a valid Expense Voucher before Print"));
        return std::nullopt;
    }
    bool ok = false;
    // A missing or non-numeric id gives ok = false, so it is reported here and the print service
    // is not called with 0.
    const qint64 id = _selectedVoucher->value(QStringLiteral("id")).toLongLong(&ok);
    if (!ok) {
        userReport().error(QStringLiteral("The Selected Expense voucher does not contain a valid Id"));
        return std::nullopt;
    }
    QString failure;
    const std::optional<QByteArray> pdf = VoucherPrintService::generateVoucherPdfById(id, &failure);
    // An empty document counts as a failure just like none at all, so a returned Print always
    // holds some bytes.
    if (!pdf || pdf->isEmpty()) {
        userReport().error(QStringLiteral("Unable to Print the Expense Payment Voucher : The voucher PDF could not be generated. ")
                           + failure);
        return std::nullopt;
    }
    // A slash would be read as a folder separator in a file name, so "EXP/24/7" becomes
    // "ExpenseEntry_EXP_24_7.pdf". The replacement works on a copy; the voucher keeps its number.
    return Print{*pdf, QStringLiteral("ExpenseEntry_%1.pdf")
                           .arg(_selectedVoucher->value(QStringLiteral("voucher_number")).toString().replace(QLatin1Char('/'), QLatin1Char('_')))};
}
