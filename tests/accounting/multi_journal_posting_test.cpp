/*
 * Posts multi-line journals and checks what they leave in the voucher tables, the party bills and
 * the job ledger. A journal is built in memory: its lines must balance, a party line carries bill
 * shares and a job line carries job shares, and the shares must add up, with their signs, to the
 * line. Once posted, a share becomes a ledger row that points to both the voucher and its own
 * line. Refused journals are checked to change nothing. The later tests read the history and the
 * job cards, where the order of the rows matters.
 */
#include "multi_journal_fixture.h"

#include "core/app_exception.h"
#include "data/postings/db_job.h"
#include "data/reads/party_ledger.h"
#include "data/company_file/sql.h"
#include "services/voucher_print_service.h"
#include "support/pdf_text.h"

#include <functional>

using namespace MultiJournals;

namespace {

using MultiJournalPosting = MultiJournalTest;

TEST_F(MultiJournalPosting, SaveWritesLinesBalancesAndLedgerRowsLinkedToTheirLines)
{
    // The bill is added before the BooksChecker is made, so it belongs to the starting state.
    addBill(kCustomer, "INV-1", "2026-01-02", 800, 1);
    BooksChecker books(db());
    const double cashBefore = balance(kCash);

    Journal journal;
    journal.voucherDate = "2026-06-10";
    journal.narration = "   ";
    Line party = line(kCustomer, 500, -1, "  adjusted  ");
    // 300 and 200 make up the line's 500 Cr. The last field marks a new bill: ADV-7 is raised by
    // this journal, while INV-1 settles what is there.
    party.partyAllocations = {{"INV-1", "2026-01-02", 300, -1, false}, {" ADV-7 ", "2026-06-09", 200, -1, true}};
    Line project = line(kProjectExpenses, 250, 1);
    project.jobAllocations = {{job1, "JOB-1", "", "MATERIAL", " pipes ", 270, 1}, {job2, "JOB-2", "", "LABOUR", "", 20, -1}};
    // 250 Dr on cash and 250 Dr on the job line (270 Dr less 20 Cr) against the customer's 500 Cr.
    journal.lines = {line(kCash, 250, 1), party, project};

    const Posted posted = post(journal);

    EXPECT_EQ(posted.voucherNumber, "JRN/26-27/0001");
    const auto header = sql::row(db(), "SELECT * FROM voucher_headers WHERE id = ?", {posted.headerId}).value();
    EXPECT_EQ(header["voucher_type"].toString(), "JOURNAL_ENTRY");
    EXPECT_EQ(header["voucher_date"].toString(), "2026-06-10");
    EXPECT_EQ(header["narration"].toString(), "Multi-line journal entry");
    const auto lines = sql::rows(db(), "SELECT * FROM voucher_lines WHERE header_id = ? ORDER BY id", {posted.headerId});
    ASSERT_EQ(lines.size(), 3);
    EXPECT_EQ(lines[1]["account_code"].toInt(), kCustomer);
    EXPECT_EQ(lines[1]["account_sign"].toInt(), -1);
    EXPECT_EQ(lines[1]["narration"].toString(), "adjusted");
    // The party is recorded in the bill rows, not in the line's own link.
    EXPECT_TRUE(lines[1]["party_link_code"].isNull());
    EXPECT_EQ(lines[0]["narration"].toString(), "");
    EXPECT_EQ(balance(kCash), cashBefore + 250);
    // The 800 of INV-1 is in the bill ledger alone and not in the account, so the balance is just
    // this journal's 500 Cr.
    EXPECT_EQ(balance(kCustomer), -500);
    EXPECT_EQ(balance(kProjectExpenses), 250);

    // The new bill also carries this journal's id, so the filter finds both rows and leaves the
    // 800 invoice out.
    const auto bills = sql::rows(db(), "SELECT * FROM party_outstanding_ledger WHERE clearing_voucher_id = ? ORDER BY id", {posted.headerId});
    ASSERT_EQ(bills.size(), 2);
    EXPECT_EQ(bills[0]["bill_no"].toString(), "INV-1");
    EXPECT_EQ(bills[1]["bill_no"].toString(), "ADV-7");
    for (const auto& bill : bills) {
        EXPECT_EQ(bill["voucher_line_id"].toLongLong(), lines[1]["id"].toLongLong());
        EXPECT_EQ(bill["party_code"].toInt(), kCustomer);
        EXPECT_EQ(bill["voucher_number"].toString(), posted.voucherNumber);
        EXPECT_EQ(bill["cleared_amount"].toDouble(), 0.0);
        EXPECT_EQ(bill["account_sign"].toInt(), -1);
    }
    // The bill settled keeps its own date; the new bill is raised on the journal's.
    EXPECT_EQ(bills[0]["bill_date"].toString(), "2026-01-02");
    EXPECT_EQ(bills[1]["bill_date"].toString(), "2026-06-10");
    // INV-1 keeps 500 open, still of its own date.
    const auto open = PartyLedger::openBills(kCustomer, PartyLedger::BillDate::Latest);
    ASSERT_EQ(open.size(), 2);
    EXPECT_EQ(open[0].billNo, "INV-1");
    EXPECT_EQ(open[0].billDate, "2026-01-02");
    // 800 Dr less the 300 Cr settled.
    EXPECT_EQ(open[0].balance, 500);
    EXPECT_EQ(open[1].billNo, "ADV-7");

    const auto jobs = sql::rows(db(), "SELECT * FROM job_ledger WHERE voucher_id = ? ORDER BY id", {posted.headerId});
    ASSERT_EQ(jobs.size(), 2);
    EXPECT_EQ(jobs[0]["job_id"].toLongLong(), job1);
    EXPECT_EQ(jobs[0]["job_head"].toString(), "MATERIAL");
    EXPECT_EQ(jobs[0]["narration"].toString(), "pipes");
    EXPECT_EQ(jobs[0]["amount"].toDouble(), 270);
    // The second share is the credit of 20 that brings 270 down to the line's 250.
    EXPECT_EQ(jobs[1]["job_id"].toLongLong(), job2);
    EXPECT_EQ(jobs[1]["account_sign"].toInt(), -1);
    for (const auto& job : jobs) {
        EXPECT_EQ(job["voucher_line_id"].toLongLong(), lines[2]["id"].toLongLong());
        EXPECT_EQ(job["voucher_type"].toString(), "JOURNAL_ENTRY");
        EXPECT_EQ(job["posting_date"].toString(), "2026-06-10");
        // Journals leave created_by empty, unlike job expenses, which write ADMIN.
        EXPECT_TRUE(job["created_by"].isNull());
        EXPECT_FALSE(job["created_on"].toString().isEmpty());
    }
    EXPECT_EQ(journalCounter(), 1);
    EXPECT_TRUE(books.booksAreSound());
}

// A journal of 16/12 that settles a customer's bill of 15/12 stores and prints the bill as it is: its number and its
// date, stored as the day (the invoice's row holds its date-time) and printed in the company's date form; the
// journal's date is the settlement's. The date the screen carried (a later row's) is not the bill's.
TEST_F(MultiJournalPosting, AllocationRowKeepsItsBillsNumberAndDate)
{
    addBill(kCustomer, "INV-15", "2026-12-15T18:05:04.000", 900, 1);
    sql::insert(db(), "party_outstanding_ledger", {{"voucher_number", "REC-1"}, {"party_code", kCustomer}, {"bill_no", "INV-15"},
                                                   {"bill_date", "2026-12-15T18:00:00"}, {"amount", 100}, {"account_sign", -1}});
    Journal journal;
    journal.voucherDate = "2026-12-16";
    Line party = line(kCustomer, 300, -1);
    party.partyAllocations = {{"INV-15", "2026-12-15T18:00:00", 300, -1, false}};
    journal.lines = {line(kSales, 300, 1), party};
    const Posted posted = post(journal);

    const auto bill = sql::row(db(), "SELECT bill_no, bill_date FROM party_outstanding_ledger WHERE clearing_voucher_id = ?",
                               {posted.headerId}).value();
    EXPECT_EQ(bill["bill_no"].toString(), "INV-15");
    // The day is kept and the time dropped, though both earlier rows hold a time.
    EXPECT_EQ(bill["bill_date"].toString(), "2026-12-15");
    const auto pdf = VoucherPrintService::generateVoucherPdfById(posted.headerId);
    ASSERT_TRUE(pdf);
    // Just the printed line of the bill is searched, since the journal's own date may appear
    // elsewhere on the page.
    const QString printed = laidOutLine(pdfLaidOutText(*pdf), "INV-15");
    EXPECT_TRUE(printed.contains("15/12/2026")) << printed.toStdString();
    EXPECT_FALSE(printed.contains("2026-12")) << printed.toStdString();
    // 16/12 here would mean the journal's date had taken the place of the bill's.
    EXPECT_FALSE(printed.contains("16/12/2026")) << printed.toStdString();
}

TEST_F(MultiJournalPosting, RefusesWhatWouldLeaveTheBooksOrLedgersWrongAndWritesNothing)
{
    BooksChecker books(db());
    // A case edits the sound journal. Some edits also move a second value, so that the named fault
    // is what remains: for the unknown account 5 Dr is matched by 5 Cr, and for the minor unit the
    // job share moves to 100.01 with its line.
    struct Case {
        const char* name;
        std::function<void(Journal&)> change;
    };
    // The base journal is sound: 100 Dr on a job line spread over JOB-1, 100 Cr on the customer against INV-1.
    const QList<Case> cases = {
        {"no line", [](Journal& j) { j.lines.clear(); }},
        {"debits only", [](Journal& j) { j.lines[1].accountSign = 1; j.lines[1].partyAllocations[0].accountSign = 1; }},
        {"off by one minor unit", [](Journal& j) { j.lines[0].amount = 100.01; j.lines[0].jobAllocations[0].amount = 100.01; }},
        {"line that rounds to zero", [](Journal& j) { j.lines << line(1001, 0.004, 1); }},
        {"side other than one", [](Journal& j) { j.lines << line(1001, 5, 2) << line(1001, 5, -1); }},
        {"unknown account", [](Journal& j) { j.lines << line(9999, 5, 1) << line(1001, 5, -1); }},
        {"party line without bills", [](Journal& j) { j.lines[1].partyAllocations.clear(); }},
        {"bills short by one minor unit", [](Journal& j) { j.lines[1].partyAllocations[0].amount = 99.99; }},
        {"bills on the wrong side", [](Journal& j) { j.lines[1].partyAllocations[0].accountSign = 1; }},
        {"bill without number", [](Journal& j) { j.lines[1].partyAllocations[0].billNo = "  "; }},
        {"bill of nothing", [](Journal& j) { j.lines[1].partyAllocations << BillAllocation{"X", "", 0, 1, true}; }},
        {"jobs add up unsigned only", [this](Journal& j) {
             // Without signs 60 and 40 give the line's 100; with signs 60 less 40 gives 20, so the
             // journal is refused.
             j.lines[0].jobAllocations = {{job1, "", "", "MATERIAL", "", 60, 1}, {job2, "", "", "LABOUR", "", 40, -1}};
         }},
        {"unknown job head", [](Journal& j) { j.lines[0].jobAllocations[0].jobHead = "TRAVEL"; }},
        {"job card that does not exist", [](Journal& j) { j.lines[0].jobAllocations[0].jobId = 99; }},
    };
    // A new journal is built for every case, so no edit carries over. The cases rely on its order:
    // lines[0] is the job line, lines[1] the party line.
    const auto sound = [this] {
        Journal journal;
        journal.voucherDate = "2026-06-10";
        Line job = line(kProjectExpenses, 100, 1);
        job.jobAllocations = {{job1, "JOB-1", "", "OVERHEAD", "", 100, 1}};
        Line party = line(kCustomer, 100, -1);
        party.partyAllocations = {{"INV-1", "", 100, -1, false}};
        journal.lines = {job, party};
        return journal;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Journal journal = sound();
        c.change(journal);
        // Taken inside the loop, so each refusal is measured against the state right before it.
        const auto before = books.snapshot();
        EXPECT_THROW(post(journal), AppException);
        EXPECT_TRUE(books.unchangedSince(before));
    }
    // A refused journal uses up no number, which keeps the numbering without gaps.
    EXPECT_EQ(journalCounter(), 0);
    // The unedited journal posts, so the refusals above came from the edits and not from the base.
    EXPECT_NO_THROW(post(sound()));
    EXPECT_TRUE(books.booksAreSound());
}

TEST_F(MultiJournalPosting, AmountsAreStoredAndMatchedInTheCompanysMinorUnits)
{
    BooksChecker books(db());
    // 100.004 is no amount of the company's: refused naming the line, never posted as 100.00; so is a bill share of
    // 99.996. In minor units it is stored as typed.
    Journal journal;
    journal.voucherDate = "2026-06-10";
    Line party = line(kSupplier, 100.004, 1);
    party.partyAllocations = {{"P-1", "", 100, 1, false}};
    Line job = line(kProjectExpenses, 100, -1);
    // A job line balances on the signed sum of its shares: 120 Cr less 20 Dr is the line's 100 Cr.
    job.jobAllocations = {{job1, "", "", "MATERIAL", "", 120, -1}, {job2, "", "", "INCOME", "", 20, 1}};
    journal.lines = {party, job};
    expectRefused(books, [&] { post(journal); }, "Line 1: the amount ₹ 100.004 has more than 2 decimals.");
    journal.lines[0].amount = 100;
    // 99.996 would round to 100.00 and match the line, so rounding would hide it.
    journal.lines[0].partyAllocations[0].amount = 99.996;
    expectRefused(books, [&] { post(journal); }, "Line 1: the bill allocation ₹ 99.996 has more than 2 decimals.");
    journal.lines[0].partyAllocations[0].amount = 100;
    const Posted posted = post(journal);
    EXPECT_EQ(sql::scalar(db(), "SELECT amount FROM voucher_lines WHERE header_id = ? AND account_code = ?", {posted.headerId, kSupplier}).toDouble(), 100);
    EXPECT_EQ(sql::scalar(db(), "SELECT amount FROM party_outstanding_ledger WHERE clearing_voucher_id = ?", {posted.headerId}).toDouble(), 100);

    // With three decimals the thousandth counts: 0.3 against 0.1 + 0.2 balances, 0.301 does not.
    setCompanyTax("OMAN_VAT", "MUSCAT", 3);
    Journal rial;
    rial.voucherDate = "2026-06-11";
    // As doubles 0.1 + 0.2 is slightly more than 0.3, so a direct comparison would refuse this
    // journal; in thousandths it is 100 + 200 = 300.
    rial.lines = {line(kCash, 0.1, 1), line(kCash, 0.2, 1), line(kSales, 0.3, -1)};
    EXPECT_NO_THROW(post(rial));
    rial.lines[2].amount = 0.301;
    EXPECT_THROW(post(rial), AppException);
    EXPECT_TRUE(books.booksAreSound());
}

TEST_F(MultiJournalPosting, HistoryListsJournalEntriesNewestDateFirstWithTheirDebitTotals)
{
    Journal journal;
    journal.voucherDate = "2026-06-10";
    journal.narration = "Rent split";
    // 100 Dr against 60 Cr and 40 Cr: the history's total counts the debit side, so it is 100 and
    // not 200.
    journal.lines = {line(kSales, 100, 1), line(kCash, 60, -1), line(kCash, 40, -1)};
    const Posted june = post(journal);
    journal.narration.clear();
    // Posted on the same date as the first, so the pair shows that the higher id comes first.
    const Posted sameDay = post(journal);
    journal.voucherDate = "2026-07-01";
    const Posted july = post(journal);
    // Written by others: a contra entry with its type in another case, a voucher of another type, an undated one.
    const qint64 contra = sql::insert(db(), "voucher_headers", {{"voucher_number", "JV/9"}, {"voucher_date", "2026-06-20"}, {"voucher_type", " journal_entry "}});
    sql::insert(db(), "voucher_headers", {{"voucher_number", "R/1"}, {"voucher_date", "2026-06-20"}, {"voucher_type", "RECEIPT"}});
    // This voucher has the highest id and still goes to the end, because its date cannot be read.
    const qint64 undated = sql::insert(db(), "voucher_headers", {{"voucher_number", "JV/X"}, {"voucher_date", "someday"}, {"voucher_type", "JOURNAL_ENTRY"}});

    const QList<HistoryRow> rows = history();
    // Three posted journals, the contra entry and the undated one; the receipt is left out.
    ASSERT_EQ(rows.size(), 5);
    const QList<qint64> order = {july.headerId, contra, sameDay.headerId, june.headerId, undated};
    for (int i = 0; i < rows.size(); ++i)
        EXPECT_EQ(rows[i].id, order[i]) << i;
    EXPECT_EQ(rows[3].voucherNumber, june.voucherNumber);
    EXPECT_EQ(rows[3].narration, "Rent split");
    EXPECT_EQ(rows[3].totalAmount, 100);
    EXPECT_EQ(rows[3].lineCount, 3);
    // rows[1] is the contra entry, which has no lines: it is listed with zeros instead of dropping
    // out.
    EXPECT_EQ(rows[1].totalAmount, 0);
    EXPECT_EQ(rows[1].lineCount, 0);

    const auto lines = detailLines(june.headerId);
    ASSERT_EQ(lines.size(), 3);
    EXPECT_EQ(lines[0]["account_name"].toString(), "Direct Sales Revenue Head");
    EXPECT_EQ(lines[2]["amount"].toDouble(), 40);
    // An id that no voucher has gives an empty result, not an error.
    EXPECT_FALSE(header(9999).has_value());
}

TEST_F(MultiJournalPosting, JobCardsComeNewestDateFirstThenHighestId)
{
    // JOB-3 shares 2 May with JOB-2, so the higher id decides between them; JOB-1 of 1 May comes
    // last.
    const qint64 sameDay = addJobCard("JOB-3", "PAINT", "2026-05-02");
    const auto cards = JobQueries::getAllJobCards();
    ASSERT_EQ(cards.size(), 3);
    EXPECT_EQ(cards[0]["id"].toLongLong(), sameDay);
    EXPECT_EQ(cards[1]["id"].toLongLong(), job2);
    EXPECT_EQ(cards[2]["job_title"].toString(), "PUMP OVERHAUL");
}

} // namespace
