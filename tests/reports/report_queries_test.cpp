/*
 * Checks the ledger, stock, sales and GST report queries against small sets of books whose right
 * answers can be worked out by hand. Each test writes its rows through the fixture, many of them
 * just inside or just outside a period, and then compares the lists and totals that the queries
 * return. Stored dates come as a bare day, with a time after a T or a space, or unreadable,
 * because a period has to take whole calendar days in every form. Where the same figures can be
 * read by two routes, both are run and must agree.
 */
#include "report_books.h"

#include "core/app_exception.h"
#include "data/company_file/database_helper.h"
#include "data/reads/db_finance.h"
#include "data/company_file/sql.h"
#include "data/reads/tax_return_figures.h"
#include "data/company_file/transaction.h"

namespace {

class ReportQueriesTest : public ReportBooksTest {};

// Keeps the order of the postings, so one comparison checks which vouchers were taken and how they
// were sorted.
QStringList numbers(const QList<LedgerPosting>& postings)
{
    QStringList list;
    for (const LedgerPosting& p : postings)
        list << p.voucherNumber;
    return list;
}

// Cash opens with the 100 of 31 March. April then adds 10, 5 and 20 on the debit side and 30.25 on
// the credit side, so it closes at 100 + 35 - 30.25 = 104.75. The May line must touch none of
// these figures.
TEST_F(ReportQueriesTest, LedgerPeriodTakesWholeCalendarDaysWhateverFormTheDateIsStoredIn)
{
    journal("MAR31", "2026-03-31T23:59:59.900", {{1001, 100, 1}, {4001, 100, -1}});
    journal("MAY01", "2026-05-01", {{1001, 7, 1}, {4001, 7, -1}});
    journal("APR30-T", "2026-04-30T23:59:59.500", {{1001, 30.25, -1}, {4001, 30.25, 1}});
    journal("APR30-SPACE", "2026-04-30 08:00:00", {{1001, 20, 1}, {4001, 20, -1}});
    journal("APR01", "2026-04-01", {{1001, 10, 1}, {4001, 10, -1}});
    journal("APR01-T", "2026-04-01T00:00:00.000", {{1001, 5, 1}, {4001, 5, -1}});
    // This text is no ISO date, yet it sorts before "2026-04-01". A plain text comparison would
    // bring its 1000 forward into the opening balance; the expected 100 shows it is left out
    // altogether.
    journal("BAD", "01/04/2026", {{1001, 1000, 1}, {4001, 1000, -1}});

    const GeneralLedgerReport report =
        FinanceQueries::generateGeneralLedgerReport(1001, QDate(2026, 4, 1), QDate(2026, 4, 30));
    const LedgerSummary& s = report.summary;
    EXPECT_EQ(s.accountName, "Cash-in-Hand");
    EXPECT_EQ(s.accountType, "CASH");
    EXPECT_EQ(s.openingBalance, 100.0);
    EXPECT_EQ(s.debitTotal, 35.0);
    EXPECT_EQ(s.creditTotal, 30.25);
    EXPECT_EQ(s.closingBalance, 104.75);
    EXPECT_EQ(s.postingCount, 4);
    // Start day from its first moment, end day to its last; by the day, then in entry order, whether the date
    // is stored alone or with its time.
    EXPECT_EQ(numbers(report.postingsList), QStringList({"APR01", "APR01-T", "APR30-T", "APR30-SPACE"}));
    // Index 2 is APR30-T. Its time is later than that of APR30-SPACE, but it was entered first,
    // and within a day only the order of entry counts.
    EXPECT_EQ(report.postingsList[2].accountSign, -1);
    EXPECT_EQ(report.postingsList[2].amount, 30.25);
    // The fixture passes the voucher number as the narration as well, which is why the two match.
    EXPECT_EQ(report.postingsList.first().narration, "APR01");

    // A period of the day before alone holds that day's line; the period after it starts with it brought forward.
    const GeneralLedgerReport dayBefore =
        FinanceQueries::generateGeneralLedgerReport(1001, QDate(2026, 3, 31), QDate(2026, 3, 31));
    EXPECT_EQ(numbers(dayBefore.postingsList), QStringList({"MAR31"}));
    // The opening is zero although the unreadable date sorts before this day too.
    EXPECT_EQ(dayBefore.summary.openingBalance, 0.0);
    EXPECT_EQ(dayBefore.summary.closingBalance, 100.0);
    // A start after the end: no lines, everything before the start brought forward.
    const GeneralLedgerReport backwards =
        FinanceQueries::generateGeneralLedgerReport(1001, QDate(2026, 5, 1), QDate(2026, 4, 1));
    EXPECT_TRUE(backwards.postingsList.isEmpty());
    EXPECT_EQ(backwards.summary.postingCount, 0);
    // Everything before 1 May is brought forward, 100 + 35 - 30.25. The 7 posted on 1 May itself
    // falls on the start day, so it is not part of the opening.
    EXPECT_EQ(backwards.summary.openingBalance, 104.75);
    EXPECT_EQ(backwards.summary.closingBalance, 104.75);
}

// Added as doubles, ten times 0.1 gives 0.9999999999999999. The exact comparisons below pass only
// if the total is rounded to 1.00 and the closing balance is worked out from rounded amounts: 100
// - 30 = 70 minor units, or 0.70.
TEST_F(ReportQueriesTest, LedgerTotalsAreRoundedOnceAndTheClosingBalanceAddsUpInMinorUnits)
{
    for (int i = 0; i < 10; ++i)
        journal(QStringLiteral("JV/%1").arg(i), "2026-04-02", {{1001, 0.1, 1}, {4001, 0.1, -1}});
    journal("JV/C", "2026-04-03", {{1001, 0.3, -1}, {4001, 0.3, 1}});
    const LedgerSummary s = FinanceQueries::ledgerSummary(1001, QDate(2026, 4, 1), QDate(2026, 4, 30));
    EXPECT_EQ(s.debitTotal, 1.0);
    EXPECT_EQ(s.creditTotal, 0.3);
    EXPECT_EQ(s.closingBalance, 0.7);
}

// Pages are fetched by a known line, a number of lines to skip, a page size and a direction. Every
// way of combining them must give the same 50 lines in the same order, with none lost or repeated
// where pages meet.
TEST_F(ReportQueriesTest, LedgerPagesFollowOneAnotherToTheWholeStatementWhicheverWayTheyAreRead)
{
    // Back-dated vouchers and two lines of one voucher on the account.
    const char* dates[] = {"2026-04-09", "2026-04-02T10:00:00.000", "2026-04-05", "2026-04-02", "2026-04-09T08:00:00.000"};
    int n = 0;
    for (int round = 0; round < 5; ++round)
        for (const char* date : dates) {
            // n numbers the vouchers across all rounds, so each round goes back to dates already
            // used and later entries land among earlier ones.
            ++n;
            // Each voucher puts two lines on account 1001, a debit of n and a credit of 0.5, and
            // balances them with n - 0.5 on 4001. A page can therefore end between two lines of
            // one voucher, where the header id alone would not tell where to go on.
            journal(QStringLiteral("JV/%1").arg(n), date, {{1001, double(n), 1}, {1001, 0.5, -1}, {4001, n - 0.5, -1}});
        }
    const LedgerSummary sparse = FinanceQueries::ledgerSummary(1001, QDate(2026, 4, 1), QDate(2026, 4, 30));
    // 25 vouchers with two lines each on the account. The page loops below count on this number.
    ASSERT_EQ(sparse.postingCount, 50);
    // Only the posting count differs from the real summary. It makes ledgerPage take its other
    // reading route over the same small set of lines, so both routes can be held to one result.
    LedgerSummary dense = sparse;
    dense.postingCount = 1000000; // read by walking the vouchers
    // No starting line, nothing skipped and a size of -1 give the whole statement, the yardstick
    // for every page below.
    const QList<LedgerPosting> whole = FinanceQueries::ledgerPage(sparse, nullptr, 0, -1);
    ASSERT_EQ(whole.size(), 50);
    for (int i = 1; i < whole.size(); ++i) {
        const LedgerPosting& a = whole[i - 1];
        const LedgerPosting& b = whole[i];
        // The first ten characters are the day. Comparing them alone puts
        // "2026-04-02T10:00:00.000" and "2026-04-02" on the same day, where the header id and then
        // the line id decide.
        const QString dayA = a.voucherDate.left(10), dayB = b.voucherDate.left(10);
        EXPECT_TRUE(dayA < dayB || (dayA == dayB && a.headerId < b.headerId) ||
                    (a.headerId == b.headerId && a.lineId < b.lineId))
            << i;
    }
    // The elements of a braced list in a range-for must share one type. sparse is const, so dense
    // has to be seen as const too for both pointers to be const LedgerSummary*.
    for (const LedgerSummary* statement : {&sparse, &std::as_const(dense)}) {
        EXPECT_EQ(FinanceQueries::ledgerPage(*statement, nullptr, 0, -1).size(), 50);
        QList<LedgerPosting> paged = FinanceQueries::ledgerPage(*statement, nullptr, 0, 7);
        while (paged.size() < 50) {
            // The last line read so far is where the next page starts, and that line is not
            // returned again. Seven full pages give 49 lines and the eighth holds the one left
            // over.
            const QList<LedgerPosting> next = FinanceQueries::ledgerPage(*statement, &paged.last(), 0, 7);
            // An empty page would leave the size below 50 and the loop would never end, so the
            // test stops here instead.
            ASSERT_FALSE(next.isEmpty());
            paged += next;
        }
        // The same lines read backwards from the end, page after page.
        QList<LedgerPosting> backwards = FinanceQueries::ledgerPage(*statement, nullptr, 0, 7, true);
        // Reading backwards returns the newest line first, also within a page, so the finished
        // list is the exact reverse of the statement.
        while (backwards.size() < 50) {
            const QList<LedgerPosting> next = FinanceQueries::ledgerPage(*statement, &backwards.last(), 0, 7, true);
            ASSERT_FALSE(next.isEmpty());
            backwards += next;
        }
        // A page reached by skipping from a known line, or back from the end, is the same page.
        const QList<LedgerPosting> skipped = FinanceQueries::ledgerPage(*statement, &paged[6], 14, 7);
        const QList<LedgerPosting> tail = FinanceQueries::ledgerPage(*statement, nullptr, 22, 7, true);
        ASSERT_EQ(skipped.size(), 7);
        ASSERT_EQ(tail.size(), 7);
        for (int i = 0; i < 50; ++i) {
            EXPECT_EQ(paged[i].lineId, whole[i].lineId) << i;
            EXPECT_EQ(backwards[49 - i].lineId, whole[i].lineId) << i;
            if (i >= 21 && i < 28) {
                EXPECT_EQ(skipped[i - 21].lineId, whole[i].lineId) << i;
                EXPECT_EQ(tail[27 - i].lineId, whole[i].lineId) << i;
            }
        }
    }
}

// A large account's figures are read either through its lines or as its totals less what lies outside the period,
// whichever is quicker for that period: both must give the same figures.
TEST_F(ReportQueriesTest, LedgerFiguresOfALargeAccountAreTheSameForEveryPeriodWhicheverWayTheyAreRead)
{
    // 6,000 journals over 2026, back-dated against their entry order, a third of them credits, and one voucher
    // without a readable date.
    constexpr int kJournals = 6000;
    // Steps of seven days wrap round the year: journal 52 falls on 31 December and journal 53 on 7
    // January, so entry order and date order keep parting. As 7 and 365 have no common factor,
    // every day of the year gets journals.
    const auto day = [](int i) { return QDate(2026, 1, 1).addDays((i * 7) % 365); };
    // Amounts run from 1.00 to 2.50 in quarters, which doubles hold exactly; journal 8 gives 1 + 1
    // * 0.25 = 1.25.
    const auto amount = [](int i) { return 1 + (i % 7) * 0.25; };
    const auto sign = [](int i) { return i % 3 == 0 ? -1 : 1; };
    {
        // All the journals go in under one transaction instead of one each. The block ends this
        // object's life before journal() below starts a transaction of its own.
        Transaction txn(DatabaseHelper::instance().database());
        const QSqlDatabase& db = txn.db();
        for (int i = 1; i <= kJournals; ++i) {
            // The id of the new header is needed at once, as both lines of the voucher refer to
            // it.
            const qint64 id = sql::insertRow(db, QStringLiteral("INSERT INTO voucher_headers (voucher_number, voucher_date, "
                                                             "voucher_type) VALUES (?, ?, 'JOURNAL_ENTRY')"),
                                          {QStringLiteral("JV/%1").arg(i), day(i).toString(Qt::ISODate)});
            // The second line takes the same amount with the opposite sign, so each voucher
            // balances.
            sql::exec(db, QStringLiteral("INSERT INTO voucher_lines (header_id, account_code, amount, account_sign) "
                                         "VALUES (?, 1001, ?, ?), (?, 4001, ?, ?)"),
                      {id, amount(i), sign(i), id, amount(i), -sign(i)});
        }
        txn.commit();
    }
    // The expected figures below never include this voucher. A route that starts from the
    // account's totals has to take its 1000 off as well, not just the days before and after the
    // period.
    journal("BAD", "01/04/2026", {{1001, 1000, 1}, {4001, 1000, -1}});

    const struct {
        QDate from, to;
    } periods[] = {
        {QDate(2026, 1, 1), QDate(2026, 12, 31)}, // the whole of the books
        {QDate(2026, 1, 15), QDate(2026, 12, 31)}, // most of them, some brought forward
        {QDate(2026, 1, 1), QDate(2026, 11, 30)},  // most of them, some after the period
        {QDate(2026, 3, 1), QDate(2026, 3, 31)},   // a month within the books
        {QDate(2026, 12, 1), QDate(2026, 12, 31)}, // the last month, the rest brought forward
        {QDate(2025, 1, 1), QDate(2025, 12, 31)}, // before every line
        {QDate(2027, 1, 1), QDate(2027, 1, 31)},  // after every line
        {QDate(2026, 6, 1), QDate(2026, 5, 1)},   // a start after the end
    };
    for (const auto& period : periods) {
        // The expected figures are added up in whole paise, so they carry no rounding error of
        // their own: 1.25 counts as 125.
        qint64 opening = 0, debit = 0, credit = 0; // in paise
        int count = 0;
        for (int i = 1; i <= kJournals; ++i) {
            const qint64 paise = qRound64(amount(i) * 100);
            // A day before the start goes into the opening with its sign, a day within the period
            // into debit or credit, and a later day nowhere. With a start of 1 June and an end of
            // 1 May the second case can't occur, so only the opening is filled.
            if (day(i) < period.from)
                opening += sign(i) * paise;
            else if (day(i) <= period.to) {
                (sign(i) == 1 ? debit : credit) += paise;
                ++count;
            }
        }
        const LedgerSummary s = FinanceQueries::ledgerSummary(1001, period.from, period.to);
        // Names the period in a failure message, since the same checks run for every entry of the
        // table.
        const QString at = period.from.toString(Qt::ISODate) + QStringLiteral("..") + period.to.toString(Qt::ISODate);
        EXPECT_EQ(s.postingCount, count) << at.toStdString();
        EXPECT_DOUBLE_EQ(s.openingBalance, opening / 100.0) << at.toStdString();
        EXPECT_DOUBLE_EQ(s.debitTotal, debit / 100.0) << at.toStdString();
        EXPECT_DOUBLE_EQ(s.creditTotal, credit / 100.0) << at.toStdString();
        // The closing balance is checked against the paise, not against the other figures of the
        // summary, so errors there can't cancel out.
        EXPECT_DOUBLE_EQ(s.closingBalance, (opening + debit - credit) / 100.0) << at.toStdString();
    }
}

// An account that exists but has no postings gives zeros and an empty list. A code that is not in
// the chart must raise an error, or a mistyped code would look like an account without movement.
TEST_F(ReportQueriesTest, LedgerOfAnAccountWithoutLinesIsEmptyAndAnUnknownAccountIsRefused)
{
    const GeneralLedgerReport empty = FinanceQueries::generateGeneralLedgerReport(3002, QDate(2026, 4, 1), QDate(2026, 4, 30));
    EXPECT_EQ(empty.summary.openingBalance, 0.0);
    EXPECT_EQ(empty.summary.closingBalance, 0.0);
    EXPECT_TRUE(empty.postingsList.isEmpty());
    try {
        FinanceQueries::ledgerSummary(99999, QDate(2026, 4, 1), QDate(2026, 4, 30));
        // Without this line a call that throws nothing would pass the test unnoticed.
        FAIL() << "no error";
    } catch (const AppException& e) {
        EXPECT_EQ(e.message(), "Target ledger chart profile not found.");
    }
}

// The rows are written in a different order from the one expected, so the running stock comes out
// right only if the query sorts before it adds up.
TEST_F(ReportQueriesTest, ProductMovementsRunOldestFirstForThatProductAlone)
{
    const qint64 bolt = product("BOLT");
    const qint64 twin = product("BOLT"); // another product of the same name
    // Created first, so it has a lower id than the bill of the same day, although its items are
    // written after the bill's. The document id has to decide, not the item's.
    const qint64 sameDay = document("SALES_INVOICE", "OUTWARD", "2026-04-02", 0, "INV/2");
    item(document("MATERIAL_ISSUE", "OUTWARD", "2026-04-03", 0, "ISS/1"), bolt, "BOLT", 5, -1);
    item(document("PURCHASE_BILL", "INWARD", "2026-04-02", 0, QVariant()), bolt, "BOLT", 10, 1);
    item(sameDay, bolt, "BOLT", 2, -1);
    item(sameDay, bolt, "BOLT", 1.5, -1);
    // The 99 pieces belong to the twin and would show up in bolt's ledger if movements were
    // matched by name.
    item(document("PURCHASE_BILL", "INWARD", "2026-04-01", 0, "PUR/9"), twin, "BOLT", 99, 1);

    const QList<ProductMovementRow> rows = DatabaseHelper::instance().getProductMovementLedger(bolt);
    QStringList seen;
    QList<double> running;
    for (const ProductMovementRow& r : rows) {
        seen << r.voucherNumber;
        running << r.runningTotal;
    }
    // By date, then document, then line: the running stock never depends on the order rows were written in.
    EXPECT_EQ(seen, QStringList({"INV/2", "INV/2", "SYS-TRK", "ISS/1"}));
    // The steps are -2, -1.5, +10 and -5. Stock may go below zero on the way, as it does here
    // until the bill comes in.
    EXPECT_EQ(running, QList<double>({-2, -3.5, 6.5, 1.5}));
    EXPECT_EQ(rows[0].costRate, 7.5);
    EXPECT_EQ(rows[2].stock, 10.0);
    EXPECT_EQ(DatabaseHelper::instance().getProductMovementLedger(twin).size(), 1);
}

// This report goes by direction, not by kind of document: the purchase return is listed because it
// is outward, while the inward bill of the same day is not. INV/2 at the next midnight and INV/0 a
// millisecond before the day begins mark the two edges.
TEST_F(ReportQueriesTest, DailySalesListsTheDaysOutwardDocumentsInEveryStoredDateForm)
{
    addAccount(100001, "ASHA STORES", "ASSETS", "CUSTOMER");
    document("SALES_INVOICE", "OUTWARD", "2026-04-05T14:30:00.000", 118, "INV/1", {{"party_code", 100001}});
    document("SERVICE_INVOICE", "OUTWARD", "2026-04-05", 50, "SRV/1");
    document("PURCHASE_RETURN", "OUTWARD", "2026-04-05 09:00:00", 20, "PRN/1", {{"party_code", 555}});
    document("PURCHASE_BILL", "INWARD", "2026-04-05", 70, "PUR/1");
    document("SALES_INVOICE", "OUTWARD", "2026-04-06T00:00:00.000", 10, "INV/2");
    document("SALES_INVOICE", "OUTWARD", "2026-04-04T23:59:59.999", 10, "INV/0");

    const QList<SalesReportRow> rows = DatabaseHelper::instance().getInventorySalesReport(QDate(2026, 4, 5), QDate(2026, 4, 5));
    QStringList seen;
    for (const SalesReportRow& r : rows)
        seen << r.voucherNumber;
    // Sorted downwards as text, "T14:30" comes before " 09:00" because T sorts after a space, and
    // the bare date comes last because it is the shortest.
    EXPECT_EQ(seen, QStringList({"INV/1", "PRN/1", "SRV/1"})); // newest stored text first
    EXPECT_EQ(rows[0].partyName.toString(), "ASHA STORES");
    // The document stays in the list when its party can't be found; only the name is missing.
    EXPECT_TRUE(rows[1].partyName.isNull()); // a party code without an account
    EXPECT_DOUBLE_EQ(rows[0].totalAmount, 118);
}

// Invoices from the first day and from the last half second of 30 April count; those of 31 March
// and 1 May do not. The party's GSTIN and state are set by hand because addAccount() does not
// write them.
TEST_F(ReportQueriesTest, GstFiguresCoverThePeriodsInvoicesAndPurchaseBills)
{
    addAccount(100001, "ASHA STORES", "ASSETS", "CUSTOMER");
    sql::exec(db(), "UPDATE chart_of_accounts SET gstin = '33ABCDE1234F1Z5', state_region = 'KERALA' WHERE code = 100001");
    document("SERVICE_INVOICE", "OUTWARD", "2026-04-01", 118, "SRV/1", {{"cgst_total", 9}, {"sgst_total", 9}});
    document("SALES_INVOICE", "OUTWARD", "2026-04-30T23:59:59.500", 236, "INV/1",
             {{"igst_total", 36}, {"party_code", 100001}, {"cgst_total", QVariant()}});
    document("SALES_INVOICE", "OUTWARD", "2026-05-01T00:00:00.000", 1000, "INV/2", {{"igst_total", 100}});
    document("SALES_INVOICE", "OUTWARD", "2026-03-31", 1000, "INV/0", {{"igst_total", 100}});
    // A credit note is neither listed nor taken off here: the turnover below stays 118 + 236 = 354
    // and the IGST stays 36.
    document("SALES_RETURN", "INWARD", "2026-04-10", 50, "SRN/1", {{"igst_total", 5}});

    const QList<Gstr1Row> rows = DatabaseHelper::instance().getGstr1Report(QDate(2026, 4, 1), QDate(2026, 4, 30));
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[0].invoiceNo, "SRV/1");
    EXPECT_TRUE(rows[0].partyName.isNull());
    EXPECT_EQ(rows[1].invoiceNo, "INV/1");
    // The tax was stored as null and must be read as zero.
    EXPECT_EQ(rows[1].cgstTotal, 0.0);
    EXPECT_EQ(rows[1].partyGstin.toString(), "33ABCDE1234F1Z5");
    EXPECT_EQ(rows[1].placeOfSupply.toString(), "KERALA");

    Gstr3bSummary summary = DatabaseHelper::instance().getGstr3bSummary(QDate(2026, 4, 1), QDate(2026, 4, 30));
    EXPECT_DOUBLE_EQ(summary.grossTurnover, 354);
    EXPECT_DOUBLE_EQ(summary.outCgst, 9);
    EXPECT_DOUBLE_EQ(summary.outIgst, 36);
    // No purchase bill has been written yet, so there is no input tax to claim.
    EXPECT_EQ(summary.itcCgst + summary.itcSgst + summary.itcIgst, 0.0);

    // Added only now, so the same query is seen going from no input tax to the bill's 90.
    document("PURCHASE_BILL", "INWARD", "2026-04-15", 590, "PUR/1", {{"igst_total", 90}});
    summary = DatabaseHelper::instance().getGstr3bSummary(QDate(2026, 4, 1), QDate(2026, 4, 30));
    EXPECT_DOUBLE_EQ(summary.itcIgst, 90);
}

// Sales are sales and service invoices less credit notes; a debit note to a supplier is outward but no sale.
TEST_F(ReportQueriesTest, SalesFiguresCountSalesLessCreditNotesAndNeverADebitNote)
{
    addAccount(100001, "ASHA STORES", "ASSETS", "CUSTOMER");
    document("SALES_INVOICE", "OUTWARD", "2026-04-05T14:30:00.000", 118, "INV/1", {{"party_code", 100001}});
    document("SERVICE_INVOICE", "OUTWARD", "2026-04-05", 50, "SRV/1");
    document("SALES_RETURN", "INWARD", "2026-04-05 09:00:00", 20, "SRN/1", {{"party_code", 555}});
    document("PURCHASE_RETURN", "OUTWARD", "2026-04-05 10:00:00", 30, "PRN/1");
    document("PURCHASE_BILL", "INWARD", "2026-04-05", 70, "PUR/1");
    document("SALES_INVOICE", "OUTWARD", "2026-04-06T00:00:00.000", 10, "INV/2");
    document("SALES_INVOICE", "OUTWARD", "2026-04-04T23:59:59.999", 10, "INV/0");

    // The same day's mix as in the daily list, but chosen by kind: the inward credit note is in,
    // the outward debit note PRN/1 is out.
    const QList<SalesDocumentRow> rows = SalesFigures::documents(db(), QDate(2026, 4, 5), QDate(2026, 4, 5));
    QStringList seen;
    for (const SalesDocumentRow& r : rows)
        seen << r.voucherNumber;
    EXPECT_EQ(seen, QStringList({"INV/1", "SRN/1", "SRV/1"})); // newest stored text first
    EXPECT_EQ(rows[0].partyName.toString(), "ASHA STORES");
    EXPECT_TRUE(rows[1].partyName.isNull()); // a party code without an account
    EXPECT_TRUE(rows[1].isCreditNote());
    // The row was stored as a positive 20; the sign comes from its being a credit note, so callers
    // can simply add up signed amounts.
    EXPECT_DOUBLE_EQ(rows[1].signedAmount(), -20);
    EXPECT_DOUBLE_EQ(SalesFigures::total(db(), QDate(2026, 4, 5), QDate(2026, 4, 5)), 118 + 50 - 20);
    // Today's sales of the dashboard and the owner view are the same figure.
    EXPECT_DOUBLE_EQ(DatabaseHelper::instance().getTodaySales(QDate(2026, 4, 5)), 148);
    // A day without documents gives zero. INV/2, stored at midnight of the 6th, does not reach
    // into the 7th.
    EXPECT_DOUBLE_EQ(DatabaseHelper::instance().getTodaySales(QDate(2026, 4, 7)), 0);
}

// The return figures come from the documents: credit notes off the output tax, debit notes off the input tax.
TEST_F(ReportQueriesTest, TaxReturnFiguresTakeTheReturnsOffTheirSide)
{
    addAccount(100001, "ASHA STORES", "ASSETS", "CUSTOMER");
    sql::exec(db(), "UPDATE chart_of_accounts SET gstin = '33ABCDE1234F1Z5' WHERE code = 100001");
    // The id is kept so that the credit note below can point to this invoice and be listed with
    // its number.
    const qint64 sold = document("SALES_INVOICE", "OUTWARD", "2026-04-02T10:00:00.000", 550, "INV/5",
                                 {{"igst_total", 50}, {"party_code", 100001}});
    document("SERVICE_INVOICE", "OUTWARD", "2026-04-03", 118, "SRV/1", {{"cgst_total", 9}, {"sgst_total", 9}});
    document("SALES_RETURN", "INWARD", "2026-04-10", 55, "SRN/1", {{"igst_total", 5}, {"parent_voucher_id", sold}, {"party_code", 100001}});
    // Dated in May, so its tax of 1 must not lower April's output tax.
    document("SALES_RETURN", "INWARD", "2026-05-10", 11, "SRN/2", {{"igst_total", 1}});
    document("PURCHASE_BILL", "INWARD", "2026-04-15", 590, "PUR/1", {{"igst_total", 90}, {"vat_total", 4}});
    document("PURCHASE_RETURN", "OUTWARD", "2026-04-16", 118, "PRN/1", {{"igst_total", 18}, {"vat_total", 1}});

    const QList<TaxReturnRow> notes = TaxReturnQueries::creditNotes(db(), QDate(2026, 4, 1), QDate(2026, 4, 30));
    ASSERT_EQ(notes.size(), 1);
    EXPECT_EQ(notes[0].invoiceNo, "SRN/1");
    EXPECT_EQ(notes[0].originalInvoiceNo, "INV/5");
    EXPECT_EQ(notes[0].partyGstin.toString(), "33ABCDE1234F1Z5");
    EXPECT_EQ(notes[0].igstTotal, 5.0);
    // The credit note has its own list and is not counted among the invoices.
    EXPECT_EQ(TaxReturnQueries::invoices(db(), QDate(2026, 4, 1), QDate(2026, 4, 30)).size(), 2);

    const TaxReturnSummary s = TaxReturnQueries::summary(db(), QDate(2026, 4, 1), QDate(2026, 4, 30));
    // 550 + 118, without the credit note taken off; its 55 is reported separately.
    EXPECT_DOUBLE_EQ(s.grossTurnover, 668);
    EXPECT_DOUBLE_EQ(s.creditNoteValue, 55);
    // 50 on the invoice less 5 on April's credit note.
    EXPECT_DOUBLE_EQ(s.outputTax().igst, 45);
    EXPECT_DOUBLE_EQ(s.outputTax().cgst, 9);
    // 90 on the bill less 18 on the debit note; the VAT below goes the same way, 4 - 1 = 3.
    EXPECT_DOUBLE_EQ(s.inputCredit().igst, 72);
    EXPECT_DOUBLE_EQ(s.inputCredit().vat, 3);
    // When the input credit is larger than the output tax, the result stays negative, here -27,
    // and is not cut off at zero.
    EXPECT_DOUBLE_EQ(s.netPayable().igst, 45 - 72);
    EXPECT_DOUBLE_EQ(s.netPayable().sgst, 9);
    // The invoices' and bills' own figures stay what getGstr3bSummary reports.
    const Gstr3bSummary documents = DatabaseHelper::instance().getGstr3bSummary(QDate(2026, 4, 1), QDate(2026, 4, 30));
    // 50 and 90, with neither the credit note nor the debit note taken off.
    EXPECT_DOUBLE_EQ(documents.outIgst, 50);
    EXPECT_DOUBLE_EQ(documents.itcIgst, 90);
}

// Both ends of the period are tried with a bare date and with a time, and so are the days next to
// them.
TEST_F(ReportQueriesTest, TaxReturnPeriodsTakeWholeCalendarDaysInEveryStoredDateForm)
{
    // Each stored date gets its own power of two, on a sales invoice, a service invoice and a purchase bill, so a
    // sum tells exactly which dates a figure took.
    const struct {
        const char* date;
        bool inside;
    } cases[] = {
        {"2026-12-01", true},               {"2026-12-13", true},
        {"2026-12-01T00:00:00.000", true},  {"2026-12-13T23:59:59.500", true},
        {"2026-11-30", false},              {"2026-11-30T23:59:59.999", false},
        {"2026-12-14", false},              {"2026-12-14T00:00:00.000", false},
    };
    double inside = 0;
    QStringList expected;
    double amount = 1;
    for (const auto& c : cases) {
        const QString date = QString::fromLatin1(c.date);
        // The kinds of document carry different taxes, so the figures can be told apart: IGST
        // comes only from sales invoices and CGST only from service invoices. The bill's VAT is
        // twice its IGST, which would show up a mix-up of the two.
        document("SALES_INVOICE", "OUTWARD", date, amount, "INV " + date, {{"igst_total", amount}});
        document("SERVICE_INVOICE", "OUTWARD", date, amount, "SRV " + date, {{"cgst_total", amount}});
        document("PURCHASE_BILL", "INWARD", date, amount, "PUR " + date, {{"igst_total", amount}, {"vat_total", 2 * amount}});
        if (c.inside) {
            inside += amount;
            expected << "INV " + date << "SRV " + date;
        }
        // The amounts run 1, 2, 4 up to 128, and the first four dates are inside, so the expected
        // sum is 15. A result of 31 would mean that the bare 30 November, worth 16, had been let
        // in.
        amount *= 2;
    }
    QStringList listed;
    for (const Gstr1Row& row : DatabaseHelper::instance().getGstr1Report(QDate(2026, 12, 1), QDate(2026, 12, 13)))
        listed << row.invoiceNo;
    // Only the choice of invoices matters here, so both lists are sorted before they are compared.
    listed.sort();
    expected.sort();
    EXPECT_EQ(listed, expected);
    const Gstr3bSummary s = DatabaseHelper::instance().getGstr3bSummary(QDate(2026, 12, 1), QDate(2026, 12, 13));
    // Sums of small powers of two are exact in a double, so plain equality is right.
    EXPECT_EQ(s.outIgst, inside);
    EXPECT_EQ(s.outCgst, inside);
    // Turnover takes the sales and the service invoice of each date, hence twice the sum: 30.
    EXPECT_EQ(s.grossTurnover, 2 * inside);
    EXPECT_EQ(s.itcIgst, inside);
    EXPECT_EQ(s.itcVat, 2 * inside);
}

// The place of supply is the party's state if it has one and the company's otherwise. INV/1 has no
// party and INV/3 has one whose state is blank, so both fall back to KERALA, while INV/2 keeps
// GOA.
TEST_F(ReportQueriesTest, InvoiceWithoutAPartyStateIsSuppliedInTheCompanysOwnState)
{
    saveProfile();
    sql::exec(db(), "UPDATE company_profile SET state_region = 'KERALA'");
    addAccount(100001, "ASHA STORES", "ASSETS", "CUSTOMER");
    addAccount(100002, "BINA TRADERS", "ASSETS", "CUSTOMER");
    sql::exec(db(), "UPDATE chart_of_accounts SET state_region = 'GOA' WHERE code = 100001");
    // Two spaces, not an empty or null state: text made only of blanks has to count as no state.
    sql::exec(db(), "UPDATE chart_of_accounts SET state_region = '  ' WHERE code = 100002");
    document("SALES_INVOICE", "OUTWARD", "2026-12-02", 10, "INV/1");
    document("SALES_INVOICE", "OUTWARD", "2026-12-03", 10, "INV/2", {{"party_code", 100001}});
    document("SALES_INVOICE", "OUTWARD", "2026-12-04", 10, "INV/3", {{"party_code", 100002}});
    QStringList states;
    for (const Gstr1Row& row : DatabaseHelper::instance().getGstr1Report(QDate(2026, 12, 1), QDate(2026, 12, 31)))
        states << row.placeOfSupply.toString();
    EXPECT_EQ(states, QStringList({"KERALA", "GOA", "KERALA"}));
}

// Everything of a list row that can differ, amounts to the bit.
QVariantList fields(const Gstr1Row& row)
{
    // A null QString compares equal to an empty one, so whether the number is null is listed as a
    // value of its own. Without it, a null number returned as empty text would go unnoticed.
    return {row.invoiceNo.isNull(), row.invoiceNo, row.invoiceValue, row.cgstTotal, row.sgstTotal, row.igstTotal,
            row.partyCode, row.partyName, row.partyGstin, row.placeOfSupply, row.voucherType};
}

// The GST desk reads its period in one pass: that pass gives the rows of the separate lists and, to the last bit,
// the figures of the summary. Both kinds of invoice, credit notes (reversing an invoice of an earlier period, one of
// this period, or none), a bill, a debit note and a document of another kind; stored dates with and without a time
// and one that is no date; null and empty numbers, a null tax; a party with no account and one with no state.
TEST_F(ReportQueriesTest, GstDeskPassGivesTheRowsAndFiguresOfTheSeparateQueries)
{
    saveProfile();
    sql::exec(db(), "UPDATE company_profile SET state_region = 'KERALA'");
    addAccount(100001, "ASHA STORES", "ASSETS", "CUSTOMER");
    addAccount(100002, "BINA TRADERS", "ASSETS", "CUSTOMER");
    sql::exec(db(), "UPDATE chart_of_accounts SET gstin = '32ABCDE1234F1Z5', state_region = 'GOA' WHERE code = 100001");
    sql::exec(db(), "UPDATE chart_of_accounts SET state_region = NULL WHERE code = 100002");
    // Lies before the period and must not be listed itself, but its number has to be found for the
    // credit note that reverses it.
    const qint64 earlier = document("SALES_INVOICE", "OUTWARD", "2026-11-20", 59, "INV/0", {{"party_code", 100001}, {"igst_total", 9}});
    document("SALES_INVOICE", "OUTWARD", "2026-12-01T10:00:00.000", 1234.5678, "INV/1",
             {{"party_code", 100001}, {"cgst_total", 94.17}, {"sgst_total", 94.17}, {"vat_total", 7}});
    // Stored without a number and kept by id, so that SRN/3 can point to an invoice that has no
    // number to show.
    const qint64 service = document("SERVICE_INVOICE", "OUTWARD", "2026-12-01", 118.1, QVariant(),
                                    {{"party_code", 100002}, {"igst_total", 18.01}});
    document("SALES_INVOICE", "OUTWARD", "2026-12-02", 0.1, "", {{"party_code", 999}, {"cgst_total", QVariant()}});
    document("SALES_INVOICE", "OUTWARD", "2026-12-13T23:59:59.999", 0.2, "INV/3", {{"sgst_total", 0.7}});
    // As text this lies between "2026-12-01" and "2026-12-13", so comparing strings would let it
    // in. It is no date and has to stay out of the lists and the sums.
    document("SALES_INVOICE", "OUTWARD", "2026-12-0x", 1000, "NO DATE", {{"igst_total", 100}});
    document("SALES_INVOICE", "OUTWARD", "2026-12-14", 1000, "LATER", {{"igst_total", 100}});
    document("SALES_RETURN", "INWARD", "2026-12-05", 11.8, "SRN/1",
             {{"party_code", 100001}, {"igst_total", 1.8}, {"parent_voucher_id", earlier}});
    document("SALES_RETURN", "INWARD", "2026-12-05", 23.6, QVariant(), {{"igst_total", 3.6}, {"vat_total", 0.3}});
    document("SALES_RETURN", "INWARD", "2026-12-06", 5.9, "SRN/3",
             {{"party_code", 100002}, {"cgst_total", 0.45}, {"sgst_total", 0.45}, {"parent_voucher_id", service}});
    document("PURCHASE_BILL", "INWARD", "2026-12-02", 590.3, "PUR/1", {{"igst_total", 90.1}, {"vat_total", 3}});
    document("PURCHASE_RETURN", "OUTWARD", "2026-12-07", 0.3, "PRN/1", {{"cgst_total", 0.1}, {"sgst_total", 0.2}});
    // An outward document that is no sale: neither its 77 nor its tax of 7 belongs in any figure.
    document("MATERIAL_ISSUE", "OUTWARD", "2026-12-03", 77, "MI/1", {{"cgst_total", 7}});

    const QDate from(2026, 12, 1);
    const QDate to(2026, 12, 13);
    const GstDeskFigures desk = TaxReturnQueries::gstDesk(db(), from, to);
    const QList<TaxReturnRow> invoices = TaxReturnQueries::invoices(db(), from, to);
    // INV/1, the one without a number, the one with an empty number and INV/3. Checking the count
    // first keeps the loop below from passing on two empty lists.
    ASSERT_EQ(invoices.size(), 4);
    ASSERT_EQ(desk.invoices.size(), invoices.size());
    // Compared place by place, so the single pass has to return the rows in the same order too.
    for (qsizetype i = 0; i < invoices.size(); ++i)
        EXPECT_EQ(fields(desk.invoices[i]), fields(invoices[i])) << i;
    const QList<TaxReturnRow> notes = TaxReturnQueries::creditNotes(db(), from, to);
    ASSERT_EQ(notes.size(), 3);
    ASSERT_EQ(desk.creditNotes.size(), notes.size());
    for (qsizetype i = 0; i < notes.size(); ++i) {
        const TaxReturnRow& d = desk.creditNotes[i];
        EXPECT_EQ(fields(d), fields(notes[i])) << i;
        // The date, the VAT and the original invoice are not covered by fields(), so they are
        // compared here, again with null kept apart from empty.
        EXPECT_EQ(QVariantList({d.invoiceDate, d.vatTotal, d.originalInvoiceNo.isNull(), d.originalInvoiceNo}),
                  QVariantList({notes[i].invoiceDate, notes[i].vatTotal, notes[i].originalInvoiceNo.isNull(),
                                notes[i].originalInvoiceNo}))
            << i;
    }
    // The original invoice is from November, so the pass has to look beyond its own period for the
    // number.
    EXPECT_EQ(desk.creditNotes[0].originalInvoiceNo, "INV/0");

    const TaxReturnSummary s = TaxReturnQueries::summary(db(), from, to);
    // Lays a summary out as 18 numbers, two totals and four taxes for each of four groups, so that
    // one comparison covers them all.
    const auto figures = [](const TaxReturnSummary& f) {
        QList<double> all{f.grossTurnover, f.creditNoteValue};
        for (const TaxComponents& c : {f.invoiced, f.creditNotes, f.billed, f.debitNotes})
            all << c.cgst << c.sgst << c.igst << c.vat;
        return all;
    };
    // Compared exactly, with no tolerance. Doubles added in another order can differ in the last
    // bit, so a change to how either route adds up may fail here.
    EXPECT_EQ(figures(desk.summary), figures(s));
    // Ties the shared result to the written amounts, in case both routes are wrong in the same
    // way. This sum is added in its own order, so a tolerance is needed.
    EXPECT_DOUBLE_EQ(desk.summary.grossTurnover, 1234.5678 + 0.1 + 0.2 + 118.1);
}

// Customers and suppliers live in the same chart of accounts as the other accounts, so the finance
// list has to leave them out by what they are.
TEST_F(ReportQueriesTest, FinanceAccountListLeavesOutParties)
{
    addAccount(100001, "ASHA STORES", "ASSETS", "CUSTOMER");
    addAccount(200001, "BHARAT SUPPLY", "LIABILITIES", "SUPPLIER");
    QList<int> codes;
    for (const QVariantMap& row : DatabaseHelper::instance().getAllFinanceChartOfAccounts())
        codes << row.value("code").toInt();
    EXPECT_TRUE(codes.contains(5002));
    EXPECT_FALSE(codes.contains(100001));
    EXPECT_FALSE(codes.contains(200001));
    // The lookup for the ledger does offer parties: it must be longer by exactly the two added
    // above.
    EXPECT_EQ(FinanceQueries::getAccountsForLedgerLookup().size(), codes.size() + 2);
}

} // namespace
