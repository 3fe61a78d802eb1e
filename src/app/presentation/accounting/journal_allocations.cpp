/*
 * Turns typed rows into allocation entries for one journal line, in one class over a party's bills
 * and in the other over job cards. The constructors seed the public row lists from their own copy
 * of the line, the rows are then edited as text, and apply() parses that text afresh. Both apply()
 * methods first refuse unreadable text, which typedMinor would otherwise turn into 0, and then
 * compare totals with each row's side as its sign. The bill check runs on the finished entries,
 * the job check before its entries are built.
 */
#include "presentation/accounting/journal_allocations.h"

#include "core/money.h"
#include "core/number_text.h"

#include <cmath>

namespace {

// A typed amount in minor units; text that is not a number counts as 0.
qint64 typedMinor(const QString& text, int decimals)
{
    return Money::minor(NumberText::read(text).value_or(0), decimals);
}

// Says on `report` that a typed amount is no number; false for a blank or readable amount.
bool refusedAsNoNumber(UserReport& report, const QString& text, const QString& where)
{
    // A blank amount passes here and is left to the checks on the amount itself.
    if (text.trimmed().isEmpty() || NumberText::read(text))
        return false;
    report.error(QStringLiteral("The amount \"%1\"%2 is not a number.").arg(text.trimmed(), where));
    return true;
}

QString sideText(qint64 signedAmount)
{
    // Zero reads as Dr, so a net of nothing is still shown with a side.
    return signedAmount >= 0 ? QStringLiteral("Dr") : QStringLiteral("Cr");
}

} // namespace

JournalBillAllocation::JournalBillAllocation(MultiJournals::Line line, const QList<PartyLedger::OpenBill>& bills,
                                             QString currencySymbol, int decimals, const QDate& today)
    : _line(std::move(line)), _symbol(std::move(currencySymbol)), _decimals(decimals), _today(today)
{
    // Keyed by trimmed bill number so that stray spaces do not lose an earlier share. Shares
    // without a number are left out, and of two with the same number the later one replaces the
    // earlier.
    QHash<QString, MultiJournals::BillAllocation> earlier;
    for (const MultiJournals::BillAllocation& a : _line.partyAllocations) {
        if (!a.billNo.trimmed().isEmpty())
            earlier.insert(a.billNo.trimmed(), a);
    }
    for (const PartyLedger::OpenBill& bill : bills) {
        OpenRow row;
        row.bill = bill;
        row.bill.balance = Money::round(bill.balance, _decimals);
        const auto found = earlier.constFind(bill.billNo.trimmed());
        const bool has = found != earlier.constEnd();
        row.amountText = has && found->amount > 0 ? NumberText::fixed(found->amount, _decimals) : NumberText::fixed(0, _decimals);
        // Without an earlier share the side is the one that settles the bill: a balance of 500 Dr
        // starts at -1 (Cr), a balance of 500 Cr at 1 (Dr).
        row.side = has ? found->accountSign : (row.bill.balance >= 0 ? -1 : 1);
        openRows.append(row);
    }
    addNewBillRow();
}

void JournalBillAllocation::addNewBillRow()
{
    NewRow row;
    row.billDate = _today.toString(QStringLiteral("yyyy-MM-dd"));
    // A new bill starts on the line's own side, because the net has to reach the line's amount on
    // that side. A sign other than 1 counts as Cr.
    row.side = _line.accountSign == 1 ? 1 : -1;
    row.amountText = NumberText::fixed(0, _decimals);
    newRows.append(row);
}

void JournalBillAllocation::removeNewBillRow(int index)
{
    // An index outside the list is ignored.
    if (index >= 0 && index < newRows.size())
        newRows.removeAt(index);
}

QString JournalBillAllocation::openBillCount() const
{
    return QStringLiteral("%1 open bill%2").arg(openRows.size()).arg(openRows.size() == 1 ? QString() : QStringLiteral("s"));
}

std::optional<QList<MultiJournals::BillAllocation>> JournalBillAllocation::apply()
{
    // Both row lists are checked before any entry is built, so a mistyped amount is named as such
    // and does not turn up as a mismatch in the totals.
    for (const OpenRow& row : openRows)
        if (refusedAsNoNumber(userReport(), row.amountText, QStringLiteral(" of bill ") + row.bill.billNo))
            return std::nullopt;
    for (const NewRow& row : newRows)
        if (refusedAsNoNumber(userReport(), row.amountText, row.billNo.trimmed().isEmpty() ? QString() : QStringLiteral(" of bill ") + row.billNo.trimmed()))
            return std::nullopt;
    QList<MultiJournals::BillAllocation> entries;
    for (const OpenRow& row : openRows) {
        const qint64 amount = typedMinor(row.amountText, _decimals);
        // An open bill left at 0 gives no entry. The stored amount is positive and the direction
        // is carried by the side alone.
        if (amount > 0)
            entries.append({row.bill.billNo, row.bill.billDate, Money::fromMinor(amount, _decimals), row.side, false});
    }
    for (const NewRow& row : newRows) {
        const QString billNo = row.billNo.trimmed();
        const qint64 amount = typedMinor(row.amountText, _decimals);
        // The untouched row that the constructor adds has neither number nor amount and must not
        // block the apply. A row with only one of the two is refused below.
        if (billNo.isEmpty() && amount <= 0)
            continue;
        if (billNo.isEmpty()) {
            userReport().error(QStringLiteral("Please Enter the Bill No for the new bill eg. ADV-1"));
            return std::nullopt;
        }
        if (amount <= 0) {
            userReport().error(QStringLiteral("Enter a valid amount in the Newly added Bill"));
            return std::nullopt;
        }
        // The last field is true for a bill entered as new and false for an open bill.
        entries.append({billNo, row.billDate, Money::fromMinor(amount, _decimals), row.side, true});
    }
    // Compared as whole minor units, so no floating point residue can upset the equality. For a Cr
    // line of 500.00 with two decimals, required is -50000; shares of 300.00 Cr and 200.00 Cr give
    // -30000 - 20000 and match.
    const qint64 required = MultiJournals::signedMinor(_line.amount, _line.accountSign, _decimals);
    const qint64 net = MultiJournals::netMinor(entries, _decimals);
    if (required == net)
        return entries;
    userReport().error(QStringLiteral("Allocation does not match the journal line.\nRequired: %1 %2\nNet allocated: %3 %4")
                           .arg(NumberText::money(_symbol, Money::fromMinor(std::abs(required), _decimals), _decimals), sideText(required),
                                NumberText::money(_symbol, Money::fromMinor(std::abs(net), _decimals), _decimals), sideText(net)));
    return std::nullopt;
}

// _decimals is taken from the member _currency, as the parameter has been moved from by then. This
// relies on _currency being declared before _decimals in the class.
JournalJobAllocation::JournalJobAllocation(MultiJournals::Line line, QList<QVariantMap> jobCards, CompanyCurrency currency)
    : _line(std::move(line)), _jobCards(std::move(jobCards)), _currency(std::move(currency)), _decimals(_currency.decimals)
{
    for (const MultiJournals::JobAllocation& a : _line.jobAllocations)
        rows.append(createAllocationRow(a.jobId, a.jobHead, a.narration, a.amount, a.accountSign));
    if (rows.isEmpty())
        rows.append(createAllocationRow({}, {}, {}, _line.amount, _line.accountSign));
}

JournalJobAllocation::Row JournalJobAllocation::createAllocationRow(std::optional<qint64> jobId, std::optional<QString> jobHead,
                                                                    std::optional<QString> narration, double amount,
                                                                    std::optional<int> side) const
{
    Row row;
    row.jobId = jobId;
    row.jobHead = jobHead.value_or(QStringLiteral("MATERIAL"));
    row.side = side.value_or(_line.accountSign);
    row.amountText = NumberText::fixed(amount, _decimals);
    row.narration = narration.value_or(_line.narration);
    return row;
}

void JournalJobAllocation::addRow()
{
    rows.append(createAllocationRow({}, {}, {}, 0, _line.accountSign));
}

void JournalJobAllocation::removeRow(int index)
{
    // The last remaining row cannot be removed, so the popup keeps a row to fill in.
    if (canRemoveRows() && index >= 0 && index < rows.size())
        rows.removeAt(index);
}

qint64 JournalJobAllocation::rowMinor(const Row& row) const
{
    return typedMinor(row.amountText, _decimals);
}

double JournalJobAllocation::calculateAllocatedTotal() const
{
    qint64 net = 0;
    for (const Row& row : rows)
        net += rowMinor(row) * row.side;
    // Multiplying by the line's sign makes the total positive when the rows lean to the line's
    // side. For a Cr line, rows of 120.00 Cr and 20.00 Dr give -12000 + 2000 = -10000, times -1 is
    // 10000, so 100.00.
    return Money::fromMinor(net * _line.accountSign, _decimals);
}

double JournalJobAllocation::difference() const
{
    // Subtracted in minor units and made absolute: it tells how far off the rows are, not whether
    // they are over or under.
    return std::fabs(Money::fromMinor(Money::minor(_line.amount, _decimals) - Money::minor(calculateAllocatedTotal(), _decimals), _decimals));
}

bool JournalJobAllocation::balanced() const
{
    return Money::same(_line.amount, calculateAllocatedTotal(), _decimals);
}

std::optional<QList<MultiJournals::JobAllocation>> JournalJobAllocation::apply()
{
    // Has to come before balanced(), which would count unreadable text as 0 and report a wrong
    // total instead.
    for (const Row& row : rows)
        if (refusedAsNoNumber(userReport(), row.amountText, QString()))
            return std::nullopt;
    if (!balanced()) {
        userReport().error(QStringLiteral("Job allocation total must be equal %1.").arg(_currency.amount(_line.amount)));
        return std::nullopt;
    }
    QList<MultiJournals::JobAllocation> entries;
    // A matching total does not make the rows valid: one at 0 changes nothing in the sum, so job
    // and amount are still checked row by row.
    for (const Row& row : rows) {
        if (!row.jobId) {
            userReport().error(QStringLiteral("Please Select a Job for Every Row"));
            return std::nullopt;
        }
        const qint64 amount = rowMinor(row);
        if (amount <= 0) {
            userReport().error(QStringLiteral("Allocation amount must be greater than Zero"));
            return std::nullopt;
        }
        // Stays empty when no card has the row's id, and the entry then gets an empty job number
        // and title.
        QVariantMap card;
        for (const QVariantMap& c : _jobCards) {
            if (c.value(QStringLiteral("id")).toLongLong() == *row.jobId)
                card = c;
        }
        entries.append({*row.jobId, card.value(QStringLiteral("job_no")).toString(), card.value(QStringLiteral("job_title")).toString(),
                        row.jobHead, row.narration.trimmed(), Money::fromMinor(amount, _decimals), row.side});
    }
    return entries;
}
