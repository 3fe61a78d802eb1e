/*
 * Prepares the company for the multi-line journal tests and gives them short helpers for a job
 * card, a journal line and the journal counter.
 */
#include "multi_journal_fixture.h"

#include "data/company_file/sql.h"

void MultiJournalTest::SetUp()
{
    CashVoucherTest::SetUp();
    // A journal line on a PARTY account must come with its bills, so both accounts are switched
    // here, before a test posts.
    sql::exec(db(), "UPDATE chart_of_accounts SET allocation_type = 'PARTY' WHERE code IN (?, ?)", {kCustomer, kSupplier});
    job1 = addJobCard("JOB-1", "PUMP OVERHAUL", "2026-05-01");
    job2 = addJobCard("JOB-2", "WIRING", "2026-05-02");
}

qint64 MultiJournalTest::addJobCard(const QString& jobNo, const QString& title, const QString& date)
{
    return sql::insert(db(), "job_card", {{"job_no", jobNo}, {"job_title", title}, {"job_date", date}, {"customer_code", kCustomer}});
}

MultiJournals::Line MultiJournalTest::line(int code, double amount, int sign, const QString& narration)
{
    MultiJournals::Line l;
    l.accountCode = code;
    l.amount = amount;
    l.accountSign = sign;
    l.narration = narration;
    return l;
}

int MultiJournalTest::journalCounter()
{
    return sql::scalar(db(), "SELECT last_counter FROM voucher_sequences WHERE voucher_type = 'JOURNAL_ENTRY'").toInt();
}
