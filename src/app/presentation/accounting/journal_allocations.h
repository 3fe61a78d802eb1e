#pragma once

#include "core/company_currency.h"

#include "data/reads/party_ledger.h"
#include "data/postings/multi_journals.h"
#include "presentation/framework/user_report.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QVariantMap>
#include <optional>

// What the two allocation popups of the journal screen hold while they are open: a working copy of one journal
// line's allocation, which only a successful apply hands back to the line. Amounts typed are read by NumberText
// (text it cannot read counts as 0) and taken in the company's minor units; an allocation applies only when its
// net, amount × side, equals the line's amount on the line's side exactly. A refused apply is reported as an error;
// the popup's dialog shows it inside itself.

// The bill-wise popup of a PARTY line: the party's open bills, then bills entered as new.
class JournalBillAllocation : public ReportsToUser {
public:
    struct OpenRow {
        PartyLedger::OpenBill bill; // its balance rounded to the company's decimals
        QString amountText;
        int side = -1;
    };
    struct NewRow {
        QString billNo;
        QString billDate;           // yyyy-MM-dd: the day the row was added
        QString amountText;         // a zero in the company's decimals at first
        int side = 1;
    };

    // Rows from the line's earlier allocation (open bills only; new bills are entered again) and one new-bill row.
    JournalBillAllocation(MultiJournals::Line line, const QList<PartyLedger::OpenBill>& bills, QString currencySymbol,
                          int decimals, const QDate& today);

    const MultiJournals::Line& line() const { return _line; }
    QString currencySymbol() const { return _symbol; }
    int decimals() const { return _decimals; }
    QList<OpenRow> openRows;
    QList<NewRow> newRows;

    void addNewBillRow();
    void removeNewBillRow(int index);
    // "<n> open bill" / "<n> open bills".
    QString openBillCount() const;
    // The allocation built from the rows, or nothing (with the reason reported) while it cannot apply.
    std::optional<QList<MultiJournals::BillAllocation>> apply();

private:
    MultiJournals::Line _line;
    QString _symbol;
    int _decimals;
    QDate _today;
};

// The job cost popup of a JOB line: shares of the line over job cards and heads, each on its own side.
class JournalJobAllocation : public ReportsToUser {
public:
    struct Row {
        std::optional<qint64> jobId;
        QString jobHead = QStringLiteral("MATERIAL");
        int side = 1;
        QString amountText;
        QString narration;
    };

    // jobCards: the rows of JobQueries::getAllJobCards (not empty). Rows from the line's earlier allocation, or one
    // row of the whole amount on the line's side.
    JournalJobAllocation(MultiJournals::Line line, QList<QVariantMap> jobCards, CompanyCurrency currency);

    const MultiJournals::Line& line() const { return _line; }
    const QList<QVariantMap>& jobCards() const { return _jobCards; }
    // The desk's currency: every amount of the allocation is written through it.
    const CompanyCurrency& currency() const { return _currency; }
    int decimals() const { return _currency.decimals; }
    QList<Row> rows;

    // A row with the given values; absent ones: no job, "MATERIAL", the line's narration and side, 0.
    Row createAllocationRow(std::optional<qint64> jobId = {}, std::optional<QString> jobHead = {},
                            std::optional<QString> narration = {}, double amount = 0, std::optional<int> side = {}) const;
    void addRow();
    bool canRemoveRows() const { return rows.size() >= 2; }
    void removeRow(int index);
    // The net of the rows on the line's side (a row on the other side takes away), and how far it is from the line.
    double calculateAllocatedTotal() const;
    double difference() const;
    bool balanced() const;
    std::optional<QList<MultiJournals::JobAllocation>> apply();

private:
    qint64 rowMinor(const Row& row) const;

    MultiJournals::Line _line;
    QList<QVariantMap> _jobCards;
    CompanyCurrency _currency;
    int _decimals;
};
