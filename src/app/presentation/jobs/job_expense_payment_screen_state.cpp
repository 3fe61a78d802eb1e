/*
 * Keeps the data behind the job expense form and turns a checked entry into a posted voucher.
 * Loading fills the account, job card and voucher lists; the form then either takes a new entry or
 * shows a row of the history read-only, both through the same members. The view follows by
 * listening to changed(), which is emitted after the members are set, so a listener reads a
 * finished state. Posting runs its checks in a fixed order, writes the voucher, empties the form
 * and loads again. Database failures are caught here and told through userReport().
 */
#include "presentation/jobs/job_expense_payment_screen_state.h"

#include "core/app_date.h"
#include "core/company_currency.h"

#include "data/company_file/database_helper.h"
#include "data/reads/db_finance.h"
#include "data/postings/db_job.h"
#include "data/company_file/sql.h"
#include "presentation/framework/app_utils.h"
#include "core/money.h"
#include "core/number_text.h"
#include "presentation/accounting/expenses_payment_screen_state.h"

#include <QDebug>

JobExpensesPaymentScreenState::JobExpensesPaymentScreenState(QObject* parent) : QObject(parent) {}

// Typing alone emits nothing. changed() goes out only when a standing refusal is lifted because
// the new text passes the check; a new refusal is never raised here, only by posting.
void JobExpensesPaymentScreenState::setAmountText(const QString& text)
{
    _amountText = text;
    if (!_amountError.isEmpty() && ExpensesPaymentScreenState::amountFieldError(text, _currency).isEmpty()) {
        _amountError.clear();
        emit changed();
    }
}

// Emits even when the flag keeps its value, so members set just before the call are published with
// it.
void JobExpensesPaymentScreenState::setBusy(bool busy)
{
    _busy = busy;
    emit changed();
}

// Looks the chosen code up in the loaded accounts. Gives nullopt when no code is chosen and also
// when the code is not in the list, as can happen with the account of an older voucher, so callers
// must handle both.
std::optional<QVariantMap> JobExpensesPaymentScreenState::paymentAccount() const
{
    if (_paymentCode)
        for (const QVariantMap& account : _accounts)
            if (account.value(QStringLiteral("code")).toInt() == *_paymentCode)
                return account;
    return std::nullopt;
}

QString JobExpensesPaymentScreenState::paymentCaption() const
{
    if (!_paymentCode)
        return QStringLiteral("Select Cash / Bank / Supplier");
    // A code without a listed account still shows: 1001 missing from the list gives "Account
    // Reference Code: 1001".
    const auto account = paymentAccount();
    return account ? account->value(QStringLiteral("name")).toString() : QStringLiteral("Account Reference Code: %1").arg(*_paymentCode);
}

// Reads everything into locals first and fills the members afterwards, so a failed query leaves no
// mixture of new and old lists. In the history query the MIN(id) subquery joins at most one bill
// to a voucher, which keeps one row per voucher; the LEFT JOINs keep vouchers that have no job
// card or no bill. Rows come newest first, with the higher id first within the same date.
void JobExpensesPaymentScreenState::_bootstrapExpensesManagementEngine()
{
    setBusy(true);
    try {
        DatabaseHelper& database = DatabaseHelper::instance();
        const QList<QVariantMap> accounts =
            FinanceQueries::fetchAccountsByTypes({QStringLiteral("CASH"), QStringLiteral("BANK"), QStringLiteral("SUPPLIER")});
        const auto profile = database.getCompanyProfile();
        const QString preview = database.getNextVoucherNumberPlaceholder(QStringLiteral("JOB_EXPENSE"));
        const QList<QVariantMap> jobs = JobQueries::getAllJobCards();
        // One row per voucher: its debit and credit lines, its job card and, for a supplier, the bill it left.
        const QList<QVariantMap> history = sql::rows(
            database.database(),
            QStringLiteral("SELECT h.id, h.voucher_number, h.voucher_date, h.narration, h.job_id, j.job_no, j.job_title, "
                           "(SELECT ABS(SUM(amount)) FROM voucher_lines WHERE header_id = h.id AND account_sign = 1) AS total_amount, "
                           "(SELECT account_code FROM voucher_lines WHERE header_id = h.id AND account_sign = 1 ORDER BY id LIMIT 1) AS expense_code, "
                           "(SELECT account_code FROM voucher_lines WHERE header_id = h.id AND account_sign = -1 ORDER BY id LIMIT 1) AS asset_code, "
                           "b.bill_no, b.bill_date "
                           "FROM voucher_headers h LEFT JOIN job_card j ON j.id = h.job_id "
                           "LEFT JOIN party_outstanding_ledger b ON b.id = (SELECT MIN(id) FROM party_outstanding_ledger "
                           "WHERE voucher_number = h.voucher_number) "
                           "WHERE h.voucher_type = 'JOB_EXPENSE' ORDER BY h.voucher_date DESC, h.id DESC"));
        _previewNumber = preview;
        _jobs = jobs;
        _history = history;
        _accounts = accounts;
        // The job choice is dropped on every load, while the paying account, amount and narration
        // are left as they are.
        _jobId.reset();
        _jobNumber.clear();
        _jobLabel.clear();
        const CompanyCurrency currency = CompanyCurrency::of(profile);
        _currency = currency;
        _loadFailed = false;
    } catch (const std::exception& error) {
        // Nothing read is kept: no number, job card, paying account, history or currency, and POST off until a load
        // succeeds.
        const QString reason = AppUtils::errorText(error);
        qDebug().noquote() << QStringLiteral("Expense Engine Initialization failure: ") + reason;
        // Must be set before setBusy(false) below, whose signal makes listeners read it.
        _loadFailed = true;
        _previewNumber.clear();
        _jobs.clear();
        _history.clear();
        _accounts.clear();
        _paymentCode.reset();
        _jobId.reset();
        _jobNumber.clear();
        _jobLabel.clear();
        _currency.symbol.clear();
        _currency.read = false;
        setBusy(false);
        userReport().error(QStringLiteral("Unable to load the job expenses screen.\n") + reason);
        return;
    }
    setBusy(false);
}

// Leaves the read-only view or a finished entry for a new one. With an empty account list the
// previous paying account stays, as there is no first account to take.
void JobExpensesPaymentScreenState::_activateNewVoucherCreationWorkspace()
{
    _shownVoucher.reset();
    _entryMode = true;
    _expenseDate = QDateTime::currentDateTime();
    _amountText.clear();
    _narration.clear();
    _amountError.clear();
    _jobId.reset();
    _jobNumber.clear();
    _jobLabel.clear();
    _expenseAccountName = QStringLiteral("Project Expense");
    if (!_accounts.isEmpty()) {
        _paymentCode = _accounts.first().value(QStringLiteral("code")).toInt();
        _paymentType = _accounts.first().value(QStringLiteral("account_type")).toString();
    }
    emit changed();
}

// The account name is read before any member changes, and its failure is only remembered. The
// voucher is therefore shown in full first and the report comes after changed().
void JobExpensesPaymentScreenState::_drillDownToVoucherDetailsView(const QVariantMap& row)
{
    const int expenseCode = row.value(QStringLiteral("expense_code")).toInt();
    std::optional<QString> name;
    QString nameUnread;
    try {
        name = FinanceQueries::getAccountNameByCode(expenseCode);
    } catch (const std::exception& error) {
        nameUnread = AppUtils::errorText(error);
    }
    // Copied before the remaining members are filled; from here entry mode is off, which makes
    // posting return at its first check.
    _shownVoucher = row;
    _entryMode = false;
    _amountError.clear();
    // What the voucher stores, or "—": never 0 for an amount, nor today for a date, that cannot be read.
    const std::optional<double> amount = NumberText::stored(row.value(QStringLiteral("total_amount")));
    _amountText = amount ? NumberText::fixed(*amount, _currency.decimals) : QStringLiteral("—");
    _narration = row.value(QStringLiteral("narration")).toString();
    _paymentCode = row.value(QStringLiteral("asset_code")).toInt();
    if (const auto account = paymentAccount())
        _paymentType = account->value(QStringLiteral("account_type")).toString();
    // The supplier's invoice as its bill recorded it.
    _invoiceNo = row.value(QStringLiteral("bill_no")).toString();
    // Only the date part is parsed: "2024-03-15 10:30:00" is cut to "2024-03-15". A voucher
    // without a bill gives an empty text, hence an invalid date and no invoice date.
    const QDate billDate = QDate::fromString(row.value(QStringLiteral("bill_date")).toString().left(10), Qt::ISODate);
    _invoiceDate = billDate.isValid() ? std::optional(billDate) : std::nullopt;
    _expenseAccountName = name ? *name : QStringLiteral("Account Reference Code: %1").arg(expenseCode);
    const QVariant jobId = row.value(QStringLiteral("job_id"));
    // The null test is needed because toLongLong() turns a null into 0, which would pass for a job
    // with id 0.
    _jobId = jobId.isNull() ? std::nullopt : std::optional<qint64>(jobId.toLongLong());
    _jobNumber = row.value(QStringLiteral("job_no")).toString();
    _jobLabel = _jobNumber + QStringLiteral(" | ") + row.value(QStringLiteral("job_title")).toString();
    _expenseDate = parseIsoDateTime(row.value(QStringLiteral("voucher_date"))).value_or(QDateTime());
    emit changed();
    if (!nameUnread.isEmpty())
        userReport().error(QStringLiteral("The name of expense account %1 could not be read: %2").arg(QString::number(expenseCode), nameUnread));
}

// Empty text is contained in every string, so it returns all job cards, in their loaded order.
QList<QVariantMap> JobExpensesPaymentScreenState::filterJobs(const QString& text) const
{
    const QString needle = text.toLower();
    QList<QVariantMap> shown;
    for (const QVariantMap& job : _jobs)
        if (job.value(QStringLiteral("job_no")).toString().toLower().contains(needle) ||
            job.value(QStringLiteral("job_title")).toString().toLower().contains(needle))
            shown << job;
    return shown;
}

// Keeps the id for posting and builds the label for display: number "J-12" and title "Roof" give
// "J-12 | Roof".
void JobExpensesPaymentScreenState::chooseJob(const QVariantMap& job)
{
    _jobId = job.value(QStringLiteral("id")).toLongLong();
    _jobNumber = job.value(QStringLiteral("job_no")).toString();
    _jobLabel = _jobNumber + QStringLiteral(" | ") + job.value(QStringLiteral("job_title")).toString();
    emit changed();
}

// Code and type must change together: the code picks the account to post to, while the type
// decides whether the balance or the supplier's invoice is checked.
void JobExpensesPaymentScreenState::choosePaymentAccount(const QVariantMap& account)
{
    _paymentCode = account.value(QStringLiteral("code")).toInt();
    _paymentType = account.value(QStringLiteral("account_type")).toString();
    emit changed();
}

// Replaces the day and keeps the time: an entry begun at 14:30 stays at 14:30 on the new day.
void JobExpensesPaymentScreenState::setExpenseDate(const QDate& day)
{
    _expenseDate = QDateTime(day, _expenseDate.time());
    emit changed();
}

void JobExpensesPaymentScreenState::setSupplierInvoiceDate(const QDate& day)
{
    _invoiceDate = day;
    emit changed();
}

// Returns true only when the voucher was written, even if the reload after it fails. Each refusal
// leaves the typed entry in place, so the user can correct it and post again.
bool JobExpensesPaymentScreenState::_commitExpenseTransactionToLedger()
{
    // The busy test also stops a second posting while one is running.
    if (_busy || _loadFailed || !_entryMode)
        return false;
    const std::optional<double> amount = ExpensesPaymentScreenState::postableAmount(_amountText, _currency, _amountError);
    // Emitted before the return so that a refusal shows under the amount field, and an old one
    // disappears.
    emit changed();
    if (!amount)
        return false;
    if (!supplierPayment()) {
        const double balance = NumberText::lenient(paymentAccount().value_or(QVariantMap()).value(QStringLiteral("current_balance")));
        // Compared at the currency's decimals, and an equal amount passes: with a balance of
        // 500.00 and two decimals, 500.00 is accepted and 500.01 refused.
        if (Money::compare(*amount, balance, _currency.decimals) > 0) {
            userReport().error(QStringLiteral("Transaction Blocked: Entered amount exceeds the available balance (%1) of the selected payment account.")
                                   .arg(NumberText::money(_currency.symbol, balance, _currency.decimals)));
            return false;
        }
    }
    if (!_jobId) {
        userReport().error(QStringLiteral("Please Select a JOB to contine.."));
        return false;
    }
    // A supplier's bill is kept under the invoice's number and date: without them the posting is not started.
    if (supplierPayment() && _invoiceNo.trimmed().isEmpty()) {
        userReport().error(QStringLiteral("Enter the supplier's invoice number."));
        return false;
    }
    if (supplierPayment() && !_invoiceDate) {
        userReport().error(QStringLiteral("Select the supplier's invoice date."));
        return false;
    }
    // The code is dereferenced in the posting call below, so an empty one must end here.
    if (!_paymentCode)
        return false;
    setBusy(true);
    bool posted = false;
    try {
        const QString number = FinanceQueries::executeJobExpensePayment(projectExpenses, *_jobId, _narration.trimmed(), _expenseDate,
                                                                        _paymentType, *amount, *_paymentCode, _invoiceDate,
                                                                        _invoiceNo.trimmed());
        userReport().success(QStringLiteral("Job Expense Voucher: %1 posted Successfully!").arg(number));
        // Reached only if the posting did not throw; it decides below between clearing the form
        // and keeping it.
        posted = true;
    } catch (const std::exception& error) {
        userReport().error(QStringLiteral("Job Expenses voucher posting Failed : ") + AppUtils::errorText(error));
    }
    setBusy(false);
    if (posted) {
        // The form is emptied before the reload, which does not touch the amount or narration
        // itself. The reload then brings the new voucher into the history and fetches the next
        // preview number.
        _activateNewVoucherCreationWorkspace();
        _bootstrapExpensesManagementEngine();
    }
    return posted;
}
