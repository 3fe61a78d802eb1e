/*
 * Checks the reads behind the history windows: lists by type, period and search text, paging with
 * its counts, the sources for returns, and the lists of units and products. The fixture writes
 * rows straight into the tables, with dates both with and without a time, so the queries are
 * tested apart from the code that posts documents. Most results are reduced to their voucher
 * numbers, which checks the choice of rows and their order in one comparison. DatabaseHelper,
 * HistoryPages and InventoryQueries all read the same fixture company.
 */
#include "support/app_fixture.h"

#include "core/app_exception.h"
#include "data/company_file/database_helper.h"
#include "data/postings/db_inventory.h"
#include "data/reads/history_pages.h"
#include "data/company_file/like_search.h"
#include "data/company_file/sql.h"

namespace {

// Keeps the order of the rows, so comparing with a list also checks the sorting. A row without a
// voucher_number adds an empty string, which makes the comparison fail.
QStringList numbers(const QList<QVariantMap>& rows)
{
    QStringList result;
    for (const QVariantMap& row : rows)
        result << row.value(QStringLiteral("voucher_number")).toString();
    return result;
}

// A small book: a customer, a supplier, a job, and stock documents around March 2025.
class HistoryQueriesTest : public CompanyTest {
protected:
    void SetUp() override
    {
        CompanyTest::SetUp();
        auto account = [this](int code, const char* name, const char* type) {
            sql::insert(db(), "chart_of_accounts", {{"code", code}, {"name", QString::fromLatin1(name)},
                                                     {"parent_header", "ASSETS"}, {"account_type", QString::fromLatin1(type)}});
        };
        account(1101, "Kinvara Stores", "CUSTOMER");
        account(2101, "Delta Supplies", "SUPPLIER");
        // The job comes before the vouchers because MI-0001 stores its id.
        job = sql::insert(db(), "job_card", {{"job_no", "JOB-77"}, {"job_title", "Pump overhaul"}, {"job_date", "2025-03-02"},
                                             {"customer_code", 1101}});
        // The id is kept because the sales return below names this invoice as its parent. The time
        // late on the last day of March tests the end of a period.
        invoice = voucher("INV-0001", "SALES_INVOICE", 1101, "2025-03-31T18:40:00.000", "OUTWARD");
        // An empty QVariant stores a NULL party, so this invoice must still appear in lists that
        // join the party's name.
        voucher("INV-0002", "SALES_INVOICE", QVariant(), "2025-02-10T09:00:00.000", "OUTWARD");
        // The number lacks "INV" on purpose: a search for "inv" can find it just through its
        // party, Kinvara Stores.
        voucher("X-9", "SALES_INVOICE", 1101, "2025-03-05T10:00:00.000", "OUTWARD");
        voucher("SRN-0001", "SALES_RETURN", 1101, "2025-03-31", "INWARD", invoice);
        purchase = voucher("PUR-0001", "PURCHASE_BILL", 2101, "2025-03-03T11:00:00.000", "INWARD");
        voucher("PRN-0001", "PURCHASE_RETURN", 2101, "2025-03-04T12:00:00.000", "OUTWARD", purchase);
        // The direction here is OUT, not OUTWARD as on the other outgoing vouchers, and the date
        // has no time.
        voucher("MI-0001", "MATERIAL_ISSUE", 1101, "2025-03-06", "OUT", QVariant(), job);
    }

    // Inserts one stock voucher and returns its id, which later vouchers can take as their parent.
    // Amount, payment mode and tax regime are fixed, as the tests here do not depend on them.
    qint64 voucher(const char* number, const char* type, const QVariant& party, const char* date, const char* direction,
                   const QVariant& parent = {}, const QVariant& jobId = {})
    {
        return sql::insert(db(), "inventory_vouchers",
                           {{"voucher_number", QString::fromLatin1(number)}, {"voucher_type", QString::fromLatin1(type)},
                            {"party_code", party}, {"voucher_date", QString::fromLatin1(date)}, {"total_amount", 100.0},
                            {"payment_mode", "CASH"}, {"voucher_direction", QString::fromLatin1(direction)},
                            {"tax_regime", "INDIAN_GST"}, {"parent_voucher_id", parent}, {"job_id", jobId}});
    }

    // Row ids filled in by SetUp, needed to link further rows to the job, the invoice and the
    // purchase bill.
    qint64 job = 0;
    qint64 invoice = 0;
    qint64 purchase = 0;
};

TEST_F(HistoryQueriesTest, PeriodComparesDaysOfDateTimesAndPlainDates)
{
    DatabaseHelper& h = DatabaseHelper::instance();
    // The times are chosen to mislead: the period begins at 15:30 and ends at midnight. Compared
    // as moments, INV-0001 at 18:40 on 31 March would fall out; compared as days, it belongs.
    const QDateTime from(QDate(2025, 3, 1), QTime(15, 30));
    const QDateTime to(QDate(2025, 3, 31), QTime(0, 0));
    EXPECT_EQ(numbers(h.getInventoryVoucherHistory("SALES_INVOICE", from, to)), QStringList({"INV-0001", "X-9"}));
    // Spaces around the type are ignored by this read. The return is stored as the plain day
    // 2025-03-31 and still falls within the period.
    const auto returns = h.getInventoryVoucherHistory(" SALES_RETURN ", from, to);
    ASSERT_EQ(returns.size(), 1);
    // The number comes from the parent voucher, found through parent_voucher_id.
    EXPECT_EQ(returns[0]["reference_invoice_number"].toString(), "INV-0001");
    EXPECT_EQ(returns[0]["party_name"].toString(), "Kinvara Stores");
    EXPECT_EQ(returns[0]["payment_mode"].toString(), "CASH"); // every column of the row comes along
    // Open ends; newest first.
    EXPECT_EQ(numbers(h.getInventoryVoucherHistory("SALES_INVOICE")), QStringList({"INV-0001", "X-9", "INV-0002"}));
    // X-9 was made at 10:00 on the last day, so it stays in although the end is given as midnight.
    EXPECT_EQ(numbers(h.getInventoryVoucherHistory("SALES_INVOICE", {}, QDateTime(QDate(2025, 3, 5), QTime(0, 0)))),
              QStringList({"X-9", "INV-0002"}));
}

TEST_F(HistoryQueriesTest, SearchTextMatchesNumberOrPartyInAnyCase)
{
    DatabaseHelper& h = DatabaseHelper::instance();
    // "inv" is in INV-… numbers and in the party "Kinvara Stores".
    EXPECT_EQ(numbers(h.getInventoryVoucherHistory("SALES_INVOICE", {}, {}, "  inv ")),
              QStringList({"INV-0001", "X-9", "INV-0002"}));
    // A document without a party is found by its number, never by a party search.
    EXPECT_EQ(numbers(h.getInventoryVoucherHistory("SALES_INVOICE", {}, {}, "0002")), QStringList({"INV-0002"}));
    EXPECT_EQ(numbers(h.getInventoryVoucherHistory("SALES_INVOICE", {}, {}, "kinvara")), QStringList({"INV-0001", "X-9"}));
    // Delta Supplies exists but has no sales invoice, so the type still limits what the text
    // finds.
    EXPECT_TRUE(h.getInventoryVoucherHistory("SALES_INVOICE", {}, {}, "delta").isEmpty());
}

// What the user types is searched for as typed: "%", "_" and "\\" are characters, not patterns, in every search.
TEST_F(HistoryQueriesTest, SearchesTakeWildcardsLiterally)
{
    DatabaseHelper& h = DatabaseHelper::instance();
    voucher("INV_50%", "SALES_INVOICE", QVariant(), "2025-03-20T10:00:00.000", "OUTWARD");
    voucher("INV\\7", "SALES_INVOICE", QVariant(), "2025-03-21T10:00:00.000", "OUTWARD");
    struct Case { const char* typed; QStringList found; };
    // As patterns, "%" and "_" would match all the invoices; taken literally, each finds the one
    // number containing it. "V-0" shows that ordinary text still matches inside a number, and "%%"
    // finds nothing because no number or party holds two percent signs in a row.
    const QList<Case> cases = {
        {"%", {"INV_50%"}},
        {"_", {"INV_50%"}},
        {"v_5", {"INV_50%"}},
        {"V-0", {"INV-0001", "INV-0002"}},
        {"\\", {"INV\\7"}},
        {"%%", {}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(numbers(h.getInventoryVoucherHistory("SALES_INVOICE", {}, {}, c.typed)), c.found) << c.typed;
        // The same text goes through the paged read and the count as well, so the three searches
        // cannot drift apart in how they escape it.
        const HistoryQuery query{QStringLiteral("SALES_INVOICE"), QString::fromLatin1(c.typed)};
        EXPECT_EQ(numbers(h.getHistoryPage(query, {})), c.found) << c.typed;
        EXPECT_EQ(h.countHistory(query), c.found.size()) << c.typed;
    }
    EXPECT_EQ(sql::containsPattern(QStringLiteral("5%_a\\")), QStringLiteral("%5\\%\\_a\\\\%"));
}

TEST_F(HistoryQueriesTest, VoucherHistoryJoinsJobAndSearchesItsNumber)
{
    DatabaseHelper& h = DatabaseHelper::instance();
    // Neither the number MI-0001 nor the party contains "job-77", so the match has to come from
    // the joined job.
    const auto rows = h.getVoucherHistory("MATERIAL_ISSUE", {}, {}, "job-77");
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows[0]["job_title"].toString(), "Pump overhaul");
    EXPECT_EQ(rows[0]["party_name"].toString(), "Kinvara Stores");
    // The type is used as given.
    EXPECT_TRUE(h.getVoucherHistory(" MATERIAL_ISSUE").isEmpty());
}

TEST_F(HistoryQueriesTest, DocumentHistoryCarriesParentNumber)
{
    // The quotation goes in first, since the delivery order stores its id as parent.
    const auto quote = sql::insert(db(), "document_vouchers",
                                   {{"voucher_number", "SQU-0001"}, {"voucher_type", "SERVICE_QUOTATION"}, {"party_code", 1101},
                                    {"voucher_date", "2025-03-01"}, {"total_amount", 50.0}, {"payment_mode", "CREDIT"},
                                    {"voucher_direction", "NONE"}, {"tax_regime", "INDIAN_GST"}});
    sql::insert(db(), "document_vouchers",
                {{"voucher_number", "SDO-0001"}, {"voucher_type", "SERVICE_DELIVERY_ORDER"}, {"party_code", 1101},
                 {"parent_voucher_id", quote}, {"voucher_date", "2025-03-02T08:00:00.000"}, {"total_amount", 50.0},
                 {"payment_mode", "CREDIT"}, {"voucher_direction", "NONE"}, {"tax_regime", "INDIAN_GST"}});
    // A space after the type and a search in small letters are both accepted.
    const auto rows = DatabaseHelper::instance().getDocumentVoucherHistory("SERVICE_DELIVERY_ORDER ", {}, {}, "sdo");
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows[0]["parent_voucher_number"].toString(), "SQU-0001");
}

TEST_F(HistoryQueriesTest, ReturnSourcesAndTheirLines)
{
    DatabaseHelper& h = DatabaseHelper::instance();
    // A party's outward documents but a purchase return can be returned against; newest first.
    voucher("DO-0001", "DELIVERY_ORDER", 1101, "2025-03-01", "OUTWARD");
    // Outward and of the same party, and dated between the two invoices, so it would show up
    // second if purchase returns were not left out.
    voucher("PRN-0002", "PURCHASE_RETURN", 1101, "2025-03-07", "OUTWARD");
    // The sales return is left out as INWARD, the material issue has the direction OUT, and
    // INV-0002 has no party.
    EXPECT_EQ(numbers(h.getSalesInvoicesForReturns(1101, {})), QStringList({"INV-0001", "X-9", "DO-0001"}));
    // The second value is the page size; the first is the row to continue after, empty for the
    // first page.
    EXPECT_EQ(numbers(h.getSalesInvoicesForReturns(1101, {{}, 2})), QStringList({"INV-0001", "X-9"}));
    // The last row of the first page, X-9, is handed back whole as the point to continue from,
    // which leaves just DO-0001.
    EXPECT_EQ(numbers(h.getSalesInvoicesForReturns(1101, {h.getSalesInvoicesForReturns(1101, {{}, 2}).last(), 2})),
              QStringList({"DO-0001"}));
    // The supplier's one outward document is PRN-0001, a purchase return.
    EXPECT_TRUE(h.getSalesInvoicesForReturns(2101, {}).isEmpty());

    const auto bolt = sql::insert(db(), "products", {{"name", "Hex Bolt M8"}, {"purchase_price", 2.0}, {"selling_price", 3.0},
                                                     {"stock_quantity", 10.0}});
    auto item = [this](qint64 voucherId, const QVariant& product, const char* name) {
        sql::insert(db(), "inventory_voucher_items",
                    {{"voucher_id", voucherId}, {"product_id", product}, {"item_name", QString::fromLatin1(name)},
                     {"quantity", 4.0}, {"rate", 2.5}, {"stock_multiplier", 1}, {"tax_rate", 18.0}});
    };
    // The stored name differs from the product's present name, to show which of the two each read
    // returns.
    item(purchase, bolt, "Bolt (old name)");
    // No product has the id 999, so this line stands for one whose product is gone.
    item(purchase, 999, "Deleted product");
    // Lines without an existing product are dropped, and the name is taken from the product, not
    // from the line.
    const auto lines = InventoryQueries::getPurchaseItemsForInvoice(purchase);
    ASSERT_EQ(lines.size(), 1);
    EXPECT_EQ(lines[0]["item_name"].toString(), "Hex Bolt M8");
    // QVariantMap keeps its keys sorted, so this list is alphabetical whatever the order of the
    // columns in the query. A column added to the query would fail here.
    EXPECT_EQ(QStringList(lines[0].keys()), QStringList({"item_name", "product_id", "quantity", "rate", "tax_rate"}));
    // This read keeps the line without a product and falls back on the name stored with it. It
    // goes by the voucher id given, here that of a purchase bill.
    EXPECT_EQ(h.getSaleItemsForInvoice(purchase).size(), 2);
    EXPECT_EQ(h.getSaleItemsForInvoice(purchase)[1]["item_name"].toString(), "Deleted product");
}

// Histories are read a page at a time after the last row read: rows of one day in id order are neither skipped nor
// repeated, and the search and its count reach every period.
TEST_F(HistoryQueriesTest, HistoryPagesFollowOneAnotherWithoutGapsOrRepeats)
{
    // The seven invoices share the exact date and time of X-9, so just their ids can order them.
    // Odd numbers get the customer and even ones no party, which later separates the search from
    // the full list.
    for (int i = 3; i <= 9; ++i)
        voucher(qPrintable(QStringLiteral("INV-%1").arg(i, 4, 10, QLatin1Char('0'))), "SALES_INVOICE", i % 2 ? 1101 : QVariant(),
                "2025-03-05T10:00:00.000", "OUTWARD");
    DatabaseHelper& h = DatabaseHelper::instance();
    // Reads pages of three until one comes back empty, each starting after the last row of the one
    // before. Ten rows give pages of 3, 3, 3 and 1, and the breaks fall between rows of the same
    // moment, where an order by date alone could skip or repeat some.
    const auto everyPage = [&h](const HistoryQuery& query) {
        QStringList read;
        HistoryPage page{{}, 3};
        for (QList<QVariantMap> rows; !(rows = h.getHistoryPage(query, page)).isEmpty(); page.after = rows.last())
            read << numbers(rows);
        return read;
    };
    const HistoryQuery all{" SALES_INVOICE", {}};
    // Within 5 March the highest id comes first, so X-9, inserted by SetUp, follows the seven
    // added here.
    EXPECT_EQ(everyPage(all), QStringList({"INV-0001", "INV-0009", "INV-0008", "INV-0007", "INV-0006", "INV-0005", "INV-0004",
                                           "INV-0003", "X-9", "INV-0002"}));
    EXPECT_EQ(h.countHistory(all), 10);
    const HistoryQuery kinvara{"SALES_INVOICE", " KINVARA "};
    EXPECT_EQ(everyPage(kinvara), QStringList({"INV-0001", "INV-0009", "INV-0007", "INV-0005", "INV-0003", "X-9"}));
    // The four odd invoices added here, plus INV-0001 and X-9.
    EXPECT_EQ(h.countHistory(kinvara), 6);
    EXPECT_EQ(h.getHistoryPage(kinvara, {}).first()["party_name"].toString(), "Kinvara Stores");

    // Commercial documents; only those not taken over yet when asked.
    for (const auto& [number, posted] : {std::pair{"QT-1", 1}, std::pair{"QT-2", 0}})
        sql::insert(db(), "document_vouchers",
                    {{"voucher_number", number}, {"voucher_type", "QUOTATION"}, {"voucher_date", "2025-03-01"},
                     {"total_amount", 5.0}, {"payment_mode", "CREDIT"}, {"voucher_direction", "NONE"},
                     {"tax_regime", "INDIAN_GST"}, {"posted", posted}});
    // The third value of the query turns the read to document_vouchers. Both quotations have the
    // same day, so the later row comes first.
    EXPECT_EQ(numbers(h.getHistoryPage({"QUOTATION", {}, true}, {})), QStringList({"QT-2", "QT-1"}));
    const HistoryQuery open{"QUOTATION", "qt", true, true};
    // The fourth value keeps documents whose posted is 0, which leaves QT-2.
    EXPECT_EQ(numbers(h.getHistoryPage(open, {})), QStringList({"QT-2"}));
    EXPECT_EQ(h.countHistory(open), 1);
}

// A history window's period keeps the documents of its days, both ends included, whether stored as a day or a day and
// a time, together with the text; its count agrees and its span names the first and last day stored.
TEST_F(HistoryQueriesTest, HistoryPagesKeepThePeriodsDaysWithTheText)
{
    // The two dates differ in form: one is a plain day, the other has a time. QT-1 is the open one
    // here.
    for (const auto& [number, day, posted] : {std::tuple{"QT-1", "2025-01-15", 0}, std::tuple{"QT-2", "2025-03-01T09:30:00", 1}})
        sql::insert(db(), "document_vouchers",
                    {{"voucher_number", number}, {"voucher_type", "QUOTATION"}, {"voucher_date", day}, {"total_amount", 5.0},
                     {"payment_mode", "CREDIT"}, {"voucher_direction", "NONE"}, {"tax_regime", "INDIAN_GST"},
                     {"posted", posted}});
    const QDate march1(2025, 3, 1), march5(2025, 3, 5), march31(2025, 3, 31);
    // The window text serves as the failure message, so each case should have its own.
    struct Case {
        const char* window;
        HistoryQuery query;
        HistoryPages::Scope scope;
        QStringList found;
    };
    auto q = [](const char* type, const char* text = "", bool documents = false, bool openOnly = false) {
        return HistoryQuery{QString::fromLatin1(type), QString::fromLatin1(text), documents, openOnly};
    };
    // An empty date leaves that end of the period open. The text and the period must both hold:
    // "0002" matches INV-0002, but that invoice is from February, so March finds nothing. MI-0001
    // of 6 March is missing from a period that starts on the 7th. The third value of the scope is
    // set for material issues, whose rows carry the job.
    const QList<Case> cases = {
        {"invoices in March", q("SALES_INVOICE"), {march1, march31}, {"INV-0001", "X-9"}},
        {"invoices up to 5 March", q("SALES_INVOICE"), {{}, march5}, {"X-9", "INV-0002"}},
        {"invoices from 5 March", q("SALES_INVOICE"), {march5, {}}, {"INV-0001", "X-9"}},
        {"invoices of days with none", q("SALES_INVOICE"), {QDate(2025, 3, 6), QDate(2025, 3, 30)}, {}},
        {"invoices on 31 March by party", q("SALES_INVOICE", "kinvara"), {march31, march31}, {"INV-0001"}},
        {"invoices in March by number", q("SALES_INVOICE", "0002"), {march1, march31}, {}},
        {"credit notes on 31 March", q("SALES_RETURN"), {march31, march31}, {"SRN-0001"}},
        {"debit notes in February", q("PURCHASE_RETURN"), {QDate(2025, 2, 1), QDate(2025, 2, 28)}, {}},
        {"quotations in March", q("QUOTATION", "", true), {march1, march31}, {"QT-2"}},
        {"open quotations in 2025", q("QUOTATION", "qt", true, true), {QDate(2025, 1, 1), march31}, {"QT-1"}},
        {"material issues in March by job", q("MATERIAL_ISSUE", "job-77"), {march1, march31, true}, {"MI-0001"}},
        {"material issues after 6 March", q("MATERIAL_ISSUE"), {QDate(2025, 3, 7), {}, true}, {}},
    };
    for (const Case& c : cases) {
        // The empty page starts at the newest row and relies on the default page size, which has
        // to hold the rows of a case.
        EXPECT_EQ(numbers(HistoryPages::read(c.query, c.scope, {})), c.found) << c.window;
        EXPECT_EQ(HistoryPages::count(c.query, c.scope), c.found.size()) << c.window;
    }
    // value(0) gives an empty map when there are no rows, so a missing row fails the comparison
    // and does not index past the end.
    EXPECT_EQ(HistoryPages::read(q("MATERIAL_ISSUE"), {{}, {}, true}, {}).value(0)["job_title"], "Pump overhaul");
    // The span ignores the text.
    EXPECT_EQ(HistoryPages::span(q("SALES_INVOICE", "zzz")), std::pair(QDate(2025, 2, 10), march31));
    // The time of QT-2 is dropped: 2025-03-01T09:30:00 counts as 1 March.
    EXPECT_EQ(HistoryPages::span(q("QUOTATION", "", true)), std::pair(QDate(2025, 1, 15), march1));
    // With just open quotations QT-1 alone remains, so it is both the first and the last day.
    EXPECT_EQ(HistoryPages::span(q("QUOTATION", "", true, true)), std::pair(QDate(2025, 1, 15), QDate(2025, 1, 15)));
    // A type without documents gives two null dates, which callers can tell from a real span.
    EXPECT_EQ(HistoryPages::span(q("DELIVERY_ORDER", "", true)), std::pair(QDate(), QDate()));
    EXPECT_EQ(HistoryPages::span(q("MATERIAL_ISSUE"), true), std::pair(QDate(2025, 3, 6), QDate(2025, 3, 6)));
}

TEST_F(HistoryQueriesTest, UnitsAreDeactivatedNeverDeleted)
{
    const qint64 id = InventoryQueries::insertUnit({{"unit_code", "DOZ"}, {"unit_name", "Dozens"}, {"is_active", 1}, {"is_default", 0}});
    // The id chooses the row and the other keys are the columns to set, so the unit's code and
    // flags stay as inserted. The result is the number of rows changed.
    EXPECT_EQ(InventoryQueries::updateUnit({{"id", id}, {"unit_name", "Dozen"}}), 1);
    // Queries again on each call, so it shows the active units at that moment.
    auto names = [] {
        QStringList result;
        for (const QVariantMap& u : InventoryQueries::getActiveUnits())
            result << u["unit_name"].toString();
        return result;
    };
    // The eight units of a new company plus the added one, sorted by name.
    EXPECT_EQ(names(), QStringList({"Boxes", "Dozen", "Kilograms", "Liters", "Meters", "Numbers", "Packets", "Pieces", "Sets"}));
    EXPECT_EQ(InventoryQueries::deactivateUnit(id), 1);
    // Repeating it still returns 1: SQLite counts the rows an UPDATE matches, even when the value
    // stays the same.
    EXPECT_EQ(InventoryQueries::deactivateUnit(id), 1);
    EXPECT_FALSE(names().contains("Dozen"));
    // The row itself remains, so records that refer to the unit can still find it.
    EXPECT_EQ(sql::scalar(db(), "SELECT COUNT(*) FROM units_master WHERE id = ?", {id}).toInt(), 1);
    // Column names come from the map: only the table's own are accepted.
    EXPECT_THROW(InventoryQueries::updateUnit({{"id", id}, {"unit_name = 'x', is_active", 1}}), AppException);
}

TEST_F(HistoryQueriesTest, ProductsByName)
{
    // Inserted out of alphabetical order, so a list in order of insertion would fail.
    for (const char* name : {"Washer", "Anchor", "Nut"})
        sql::insert(db(), "products", {{"name", QString::fromLatin1(name)}, {"purchase_price", 1.0}, {"selling_price", 2.0},
                                       {"stock_quantity", 0.0}});
    QStringList names;
    for (const QVariantMap& p : DatabaseHelper::instance().getAllProducts())
        names << p["name"].toString();
    EXPECT_EQ(names, QStringList({"Anchor", "Nut", "Washer"}));
}

} // namespace
