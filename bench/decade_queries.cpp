/*
 * Builds a list of labelled closures, each of which opens one report, history, search or lookup on
 * the open company through screen states, table models or query functions and returns a count
 * taken from the result. The helpers keep the order the steps need: load the lists, set the period
 * or search text, fetch, then read the count. Closures that use a screen state build it afresh, so
 * no screen state carries over from one run to the next. Building the list already reads the books
 * for their first day, so the company has to be open before all() is called as well as while a
 * query runs.
 */
#include "decade_queries.h"

#include "data/postings/cash_vouchers.h"
#include "data/company_file/database_helper.h"
#include "data/reads/db_finance.h"
#include "data/postings/db_job.h"
#include "data/postings/multi_journals.h"
#include "data/reads/product_catalogue.h"
#include "data/company_file/sql.h"
#include "presentation/accounting/voucher_audit_screen_state.h"
#include "presentation/documents/document_history.h"
#include "presentation/purchasing/purchase_return_screen_state.h"
#include "presentation/sales/sales_return_screen_state.h"
#include "presentation/reports/daily_sales_report_state.h"
#include "presentation/reports/document_viewer_state.h"
#include "presentation/reports/financial_cockpit_state.h"
#include "presentation/reports/general_ledger_state.h"
#include "presentation/reports/global_customer_ageing_state.h"
#include "presentation/reports/gst_compliance_desk_state.h"
#include "presentation/reports/item_ledger_state.h"
#include "presentation/reports/outstanding_statement_state.h"

namespace DecadeQueries {
namespace {

// The earliest voucher date in the books. The first ten characters of the stored text are the
// yyyy-MM-dd part, whose text order is also date order, so MIN finds the earliest day. With no
// vouchers MIN gives NULL and the result is an invalid QDate.
QDate firstDay()
{
    return QDate::fromString(sql::scalar(DatabaseHelper::instance().database(),
                                         QStringLiteral("SELECT MIN(substr(voucher_date, 1, 10)) FROM voucher_headers")).toString(),
                             Qt::ISODate);
}

// The customer of the lowest code.
int firstCustomer()
{
    // With no customer in the chart MIN gives NULL, which toInt() turns into 0.
    return sql::scalar(DatabaseHelper::instance().database(),
                       QStringLiteral("SELECT MIN(code) FROM chart_of_accounts WHERE account_type = 'CUSTOMER'")).toInt();
}

// A ledger statement as the screen opens it: its figures and the first row shown.
int ledger(int account, const QDate& from)
{
    // The period is set before the fetch so that the statement covers it. Reading the first row's
    // voucher cell makes the model produce what the screen would draw first. Without a statement,
    // or with no valid first row, the result is 0 rather than a posting count.
    GeneralLedgerScreenState state;
    state._loadInitializationDependencies();
    state.setPeriodDate(true, from);
    state._fetchAndGenerateLedgerStatementReport(account);
    const bool firstRowShown = state.postings()->index(0, LedgerLinesModel::VoucherColumn).data().isValid();
    return state.statement() && firstRowShown ? state.statement()->postingCount : 0;
}

// A history window as it opens (or searches): the count it shows and its first page.
int history(const QString& voucherType, const QString& text = {}, const QDate& from = {}, const QDate& to = {})
{
    // The same path serves the plain opening and the search: the defaults pass an empty text and
    // null dates, while a search fills in the text or both dates. The voucher type picks the
    // documents through the options and is not part of the filter.
    DocumentHistoryOptions options;
    options.voucherType = voucherType;
    LookupTableModel rows({});
    rows.setPages(DocumentHistory::pages(options), {text, from, to});
    return rows.total();
}

// The receipts' or payments' side history as the screen opens: its first page and the count it shows.
int cashHistory(CashVouchers::Kind kind)
{
    // The page is read only for the work it takes and its rows are dropped; the number returned
    // comes from the separate count.
    CashVouchers::history(kind);
    return CashVouchers::historyCount(kind);
}

// A return desk's reference documents as the account is picked: the first page of its documents.
template <typename Desk>
int returnSources(int accountCode, const QString& accountType)
{
    // Desk can be any state class offering these three methods, here the sales and the purchase
    // return screens. The directory is loaded first, as when the screen opens, and the selection
    // is passed as a map with the account's code and type.
    Desk desk;
    desk._loadCoreReturnDirectoryData();
    desk._handleAccountSelection({{QStringLiteral("code"), accountCode}, {QStringLiteral("account_type"), accountType}});
    return int(desk.filteredInvoices().size());
}

} // namespace

QList<Query> all()
{
    // Both dates are fixed when the list is built and captured by value, so a list kept past
    // midnight still uses the day it was made.
    const QDate today = QDate::currentDate();
    const QDate start = firstDay();
    // The cash ledger's start is the first of the current month: on the 17th, addDays(1 - 17) goes
    // back 16 days to the 1st.
    return {
        {QStringLiteral("statements"), [] {
             FinancialCockpitScreenState state;
             state._loadVectorFinancialStatements();
             return int(state.statements().trialBalanceRows.size());
         }},
        {QStringLiteral("ledger cash this month"), [today] { return ledger(1001, today.addDays(1 - today.day())); }},
        {QStringLiteral("ledger sales five years"), [start] { return ledger(4001, start); }},
        {QStringLiteral("ledger customer five years"), [start] { return ledger(100005, start); }},
        {QStringLiteral("ledger print read, sales of a year"), [today] {
             // Calls the query directly with no screen state, and counts the whole list of
             // postings it returns.
             return int(FinanceQueries::generateGeneralLedgerReport(4001, today.addYears(-1), today).postingsList.size());
         }},
        {QStringLiteral("ledger account search"), [] {
             // The search narrows the accounts loaded by the step before it, so the load has to
             // come first.
             GeneralLedgerScreenState state;
             state._loadInitializationDependencies();
             state._filterLeftPanelAccounts(QStringLiteral("customer 1"));
             return int(state.shownAccounts().size());
         }},
        {QStringLiteral("ageing customers"), [] {
             GlobalCustomerAgingScreenState state;
             state._generateGlobalAgingPipeline();
             return int(state.rows().size());
         }},
        {QStringLiteral("outstanding customer"), [] {
             OutstandingStatementScreenState state;
             state._loadAvailableTradingParties();
             state._filterLeftRegistrySearch(QStringLiteral("customer 5"));
             // The text may match several parties and the first one shown is opened. An empty
             // result has to return here, because first() on an empty list is not allowed.
             if (state.shownParties().isEmpty())
                 return 0;
             state.selectParty(state.shownParties().first());
             return int(state.rows().size());
         }},
        {QStringLiteral("daily sales today"), [] {
             DailySalesReportScreenState state;
             state._loadReport();
             return state.documentCount();
         }},
        {QStringLiteral("daily sales a month"), [today] {
             // Only the start date is moved, and the count is read from what setFromDate leaves in
             // the state.
             DailySalesReportScreenState state;
             state.setFromDate(today.addMonths(-1));
             return state.documentCount();
         }},
        {QStringLiteral("gst desk five years"), [start, today] {
             GstComplianceDeskScreenState state;
             state.setPeriod(start, today);
             return int(state.gstr1Rows().size());
         }},
        {QStringLiteral("item ledger"), [] {
             ItemLedgerScreenState state;
             state._loadMasterProductShelf();
             state._performSearchFiltering(QStringLiteral("ITEM 0001"));
             if (state.shownProducts().empty())
                 return 0;
             // shownProducts() holds positions in products(), not the products themselves, so the
             // first match is looked up through at(). The empty check above keeps front() valid.
             state._loadHistoricalMovementLedgerForProduct(state.products().at(state.shownProducts().front()));
             return int(state.ledgerLines().size());
         }},
        {QStringLiteral("viewer last 30 days"), [] {
             // No period is set here, so the documents are those of the state's own starting
             // period.
             DocumentViewerScreenState state;
             state._loadDocumentHistory();
             return int(state.shownDocuments().size());
         }},
        {QStringLiteral("viewer five years"), [start] {
             // The start is moved before the load, so the documents are read for the long period.
             DocumentViewerScreenState state;
             state.setPeriodStart(start);
             state._loadDocumentHistory();
             return int(state.shownDocuments().size());
         }},
        {QStringLiteral("audit open"), [] {
             VoucherAuditScreenState audit;
             audit._bootstrapServiceChargesEngine();
             return audit.headers()->count();
         }},
        {QStringLiteral("audit search"), [] {
             // The audit is opened in full before the search text is set, so this run includes the
             // work of the plain opening too.
             VoucherAuditScreenState audit;
             audit._bootstrapServiceChargesEngine();
             audit.setSearchQuery(QStringLiteral("rec/"));
             return audit.headers()->count();
         }},
        {QStringLiteral("history sales invoices"), [] { return history(QStringLiteral("SALES_INVOICE")); }},
        {QStringLiteral("history sales invoices search"), [] {
             return history(QStringLiteral("SALES_INVOICE"), QStringLiteral("customer 1"));
         }},
        {QStringLiteral("history purchase bills"), [] { return history(QStringLiteral("PURCHASE_BILL")); }},
        {QStringLiteral("history sales returns"), [] { return history(QStringLiteral("SALES_RETURN")); }},
        {QStringLiteral("history sales invoices of a month"), [] {
             // Both ends are days of the period: books starting on 1 April give 15 April to 14
             // May. The first day is read again at each run, so that small query is part of this
             // one's work.
             const QDate from = firstDay().addDays(14); // within the books however many years they hold
             return history(QStringLiteral("SALES_INVOICE"), {}, from, from.addMonths(1).addDays(-1));
         }},
        {QStringLiteral("history receipts"), [] { return cashHistory(CashVouchers::Kind::Receipt); }},
        {QStringLiteral("history payments"), [] { return cashHistory(CashVouchers::Kind::Payment); }},
        {QStringLiteral("history journals"), [] { return int(MultiJournals::history().size()); }},
        {QStringLiteral("history expenses"), [] { return int(FinanceQueries::expenseHistory().size()); }},
        {QStringLiteral("history closings"), [] { return int(FinanceQueries::getPastClosingVouchersLog().size()); }},
        {QStringLiteral("history job cards"), [] { return int(JobQueries::getAllJobCards().size()); }},
        {QStringLiteral("history material issues"), [] { return int(JobQueries::getMaterialIssueHistory().size()); }},
        {QStringLiteral("lookup invoices for returns, a customer"), [] {
             // The customer is looked up when the query runs, not when the list is built.
             return returnSources<SalesReturnScreenState>(firstCustomer(), QStringLiteral("CUSTOMER"));
         }},
        {QStringLiteral("lookup bills for returns, the bank account"), [] {
             // The account is fixed by its code, so unlike the customer lookup above no query is
             // needed to find it.
             return returnSources<PurchaseReturnScreenState>(1002, QStringLiteral("BANK"));
         }},
    };
}

} // namespace DecadeQueries
