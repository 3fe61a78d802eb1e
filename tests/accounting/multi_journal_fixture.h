#pragma once

#include "cash_voucher_fixture.h"

#include "data/postings/multi_journals.h"

// The cash voucher company with the customer and the supplier as PARTY accounts (project expenses 5002 and project
// income 4002 are JOB accounts from the seed) and two job cards, JOB-1 (id 1) and JOB-2 (id 2).
class MultiJournalTest : public CashVoucherTest {
protected:
    static constexpr int kProjectExpenses = 5002;
    static constexpr int kSales = 4001;

    void SetUp() override;
    qint64 addJobCard(const QString& jobNo, const QString& title, const QString& date);
    static MultiJournals::Line line(int code, double amount, int sign, const QString& narration = {});
    int journalCounter();

    qint64 job1 = 0;
    qint64 job2 = 0;
};
