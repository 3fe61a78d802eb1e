#include "support/app_fixture.h"
#include "support/books_checker.h"

#include "data/company_file/sql.h"
#include "decade_company.h"
#include "decade_queries.h"
#include "support/query_plans.h"

namespace {

using DecadeCompanyTest = CompanyTest;

// A few weeks of the benchmark's five-year company across a year end: every kind of document it posts, bills
// settled by receipts and payments, and the year closed, with the books whole.
TEST_F(DecadeCompanyTest, PostsEveryKindOfDocumentAndKeepsTheBooks)
{
    DecadeCompany::Size size;
    size.firstDay = QDate(2025, 2, 20);
    size.days = 60;
    size.salesPerDay = 4;
    size.purchasesPerDay = 1;
    size.products = 30;
    size.customers = 6;
    size.suppliers = 3;
    const DecadeCompany::Made made = DecadeCompany::build(size);

    BooksChecker books(db());
    books.assumeNoOpeningStock();
    EXPECT_TRUE(books.booksAreSound());
    EXPECT_EQ(made.journalLines, sql::scalar(db(), "SELECT COUNT(*) FROM voucher_lines").toLongLong());
    const auto types = sql::rows(db(), "SELECT voucher_type FROM voucher_headers UNION SELECT voucher_type FROM inventory_vouchers");
    QStringList posted;
    for (const auto& row : types)
        posted << row.value("voucher_type").toString();
    for (const char* type : {"SALES_INVOICE", "PURCHASE_BILL", "SALES_RETURN", "PURCHASE_RETURN", "RECEIPT", "PAYMENT",
                             "JOURNAL_ENTRY", "EXPENSES", "LABOUR", "MATERIAL_ISSUE", "CLOSING_ENTRY"})
        EXPECT_TRUE(posted.contains(QString::fromLatin1(type))) << type << " in " << posted.join(' ').toStdString();
    // What the benchmark measures on the five-year company reads the ledgers through indexes, never by a full scan.
    QueryPlanRecorder plans(db());
    ASSERT_TRUE(plans.isRecording());
    for (const DecadeQueries::Query& query : DecadeQueries::all())
        EXPECT_GT(query.run(), 0) << query.name.toStdString();
    EXPECT_GT(plans.statements().size(), 20);
    EXPECT_EQ(plans.ledgerScans(), QStringList());

    // Invoices fall due within 45 days and are then received in full: those of the first days are all settled.
    EXPECT_GT(sql::scalar(db(), "SELECT COUNT(*) FROM voucher_headers WHERE voucher_type = 'RECEIPT'").toInt(), 0);
    EXPECT_EQ(sql::scalar(db(), "SELECT COUNT(*) FROM (SELECT party_code, bill_no FROM party_outstanding_ledger "
                                "WHERE bill_no IN (SELECT voucher_number FROM inventory_vouchers WHERE voucher_type = 'SALES_INVOICE' AND payment_mode = 'CREDIT') GROUP BY party_code, bill_no HAVING MIN(bill_date) < '2025-03-01' "
                                "AND ROUND(SUM(amount * account_sign), 2) <> 0)").toInt(), 0);
}

} // namespace
