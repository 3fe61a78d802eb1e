#include "support/app_fixture.h"
#include "support/books_checker.h"

#include "bench_company.h"
#include "data/company_file/sql.h"

namespace {

using BenchCompanyTest = CompanyTest;

// The benchmark's company enters every balance and every unit of stock through postings, and its invoices (both
// discount kinds, awkward prices, within and across states) leave balanced journals.
TEST_F(BenchCompanyTest, IsBuiltOnlyThroughPostingsAndKeepsTheBooks)
{
    BenchCompany::seed();
    BenchCompany::postThroughProgram(BenchCompany::makeInvoices(120));

    BooksChecker books(db());
    books.assumeNoOpeningStock();
    EXPECT_TRUE(books.booksAreSound());
    EXPECT_EQ(sql::scalar(db(), "SELECT COUNT(*) FROM inventory_vouchers WHERE voucher_type = 'SALES_INVOICE'").toInt(), 120);
    EXPECT_EQ(sql::scalar(db(), "SELECT COUNT(*) FROM products").toInt(), BenchCompany::products);
    EXPECT_GT(sql::scalar(db(), "SELECT COUNT(*) FROM voucher_lines WHERE account_code = 2003").toInt(), 0);
}

} // namespace
