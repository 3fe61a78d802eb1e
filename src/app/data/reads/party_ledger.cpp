#include "data/reads/party_ledger.h"

#include "data/postings/account_heads.h"
#include "core/app_exception.h"
#include "data/company_file/database_helper.h"
#include "data/company_file/direct_sqlite.h"
#include "data/postings/posting.h"
#include "data/company_file/sql.h"
#include "core/money.h"
#include "core/stored_figure.h"

#include <QHash>
#include <QSqlQuery>
#include <QStringList>
#include <algorithm>
#include <climits>
#include <cmath>
#include <vector>

namespace PartyLedger {
namespace {

constexpr int capitalAccount = 3001;

// The block of codes, the parent header and the sign of the opening balance of each party type.
struct PartyBlock {
    int lowest;
    QString parentHeader;
    int sign;
};

PartyBlock blockOf(const QString& partyType)
{
    if (partyType == QLatin1String("SUPPLIER"))
        return {200000, QStringLiteral("LIABILITIES"), -1};
    return {100000, QStringLiteral("ASSETS"), +1};
}

void ensureCapitalAccount(Transaction& txn)
{
    if (sql::scalar(txn.db(), QStringLiteral("SELECT code FROM chart_of_accounts WHERE code = ?"), {capitalAccount})
            .isValid())
        return;
    sql::insert(txn.db(), QStringLiteral("chart_of_accounts"),
                {{"code", capitalAccount},
                 {"name", QStringLiteral("Owner's Capital Contribution / Equity")},
                 {"parent_header", QStringLiteral("EQUITY")},
                 {"account_type", QStringLiteral("EQUITY")},
                 {"opening_balance", 0.0},
                 {"current_balance", 0.0},
                 {"state_region", AccountHeads::companyState(txn.db())}});
}

} // namespace

int createParty(Transaction& txn, const NewParty& party)
{
    if (!std::isfinite(party.opening) || party.opening < 0)
        throw AppException(QStringLiteral("Opening balance cannot be negative."));
    QStringList billNumbers;
    for (const OpeningBill& bill : party.bills) {
        const QString number = bill.billNo.trimmed().toUpper();
        if (billNumbers.contains(number))
            throw AppException(QStringLiteral("The opening bills name bill %1 twice: each bill needs its own number.").arg(bill.billNo.trimmed()));
        billNumbers << number;
    }
    const PartyBlock block = blockOf(party.partyType);
    const int code = AccountHeads::nextCode(txn.db(), {block.lowest, block.lowest + 99999});
    QVariantMap row = party.values;
    row.insert(QStringLiteral("code"), code);
    row.insert(QStringLiteral("parent_header"), block.parentHeader);
    row.insert(QStringLiteral("account_type"), party.partyType);
    row.insert(QStringLiteral("opening_balance"), party.opening);
    // The opening journal below moves the balance to opening × sign, as every posting moves balances.
    row.insert(QStringLiteral("current_balance"), 0.0);
    sql::insert(txn.db(), QStringLiteral("chart_of_accounts"), row);
    if (!(party.opening > 0))
        return code;

    ensureCapitalAccount(txn);
    const QString voucherNumber = QStringLiteral("JV/OP/%1").arg(code);
    const qint64 headerId = Posting::insertJournalHeader(
        txn, voucherNumber, party.postedAt.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz")), QStringLiteral("JOURNAL"),
        QStringLiteral("Opening Balance assigned for %1: %2").arg(party.partyType, party.values.value("name").toString()));
    Posting::postJournalLine(txn, headerId, block.sign > 0 ? code : capitalAccount, party.opening, +1);
    Posting::postJournalLine(txn, headerId, block.sign > 0 ? capitalAccount : code, party.opening, -1);
    for (const OpeningBill& bill : party.bills) {
        Posting::PartyBill row;
        row.voucherNumber = voucherNumber;
        row.partyCode = code;
        row.billNo = bill.billNo;
        row.billDate = bill.billDate;
        row.amount = Money::round(bill.amount, Posting::decimals(txn)); // in the company's decimals, as the journal
        row.accountSign = block.sign;
        Posting::insertPartyBill(txn, row);
    }
    return code;
}

} // namespace PartyLedger

namespace PartyLedger {
namespace {

// A bill-wise row's amount × sign as stored. An amount or sign that cannot be read refuses the whole read, naming the
// bill and the party: no balance or age is shown that leaves the row out.
template <typename Cells>
double signedAmount(const Cells& cells, int amountColumn, int signColumn, qint64 partyCode, const QString& billNo)
{
    const std::optional<double> amount = cells.figure(amountColumn);
    const std::optional<double> sign = cells.figure(signColumn);
    if (amount && sign)
        return *amount * *sign;
    const int column = amount ? signColumn : amountColumn;
    const QVariant held = cells.isNull(column) ? QVariant() : QVariant(cells.text(column));
    throw AppException(StoredFigure::refusal(held, QStringLiteral("Bill %1 of account %2").arg(billNo).arg(partyCode),
                                             amount ? QStringLiteral("sign") : QStringLiteral("amount")));
}

} // namespace

QList<OpenBill> openBills(int partyCode, BillDate billDate)
{
    const bool latest = billDate == BillDate::Latest;
    const QSqlDatabase db = DatabaseHelper::instance().database();
    const int d = DatabaseHelper::companyDecimals(db);
    struct Found {
        OpenBill bill;
        QDate day;
        qint64 firstId;
    };
    // Each bill number's rows summed row by row (every amount read), ordered by the earliest (latest) date, named by
    // the voucher of the first row.
    struct Summed {
        OpenBill bill;
        qint64 firstId;
        double balance = 0;
        QString ordered; // the earliest (latest) date of its rows
    };
    std::vector<Summed> summed;
    QHash<QString, size_t> billAt;
    eachRowCells(db,
                 QStringLiteral("SELECT id, bill_no, bill_date, voucher_number, amount, account_sign FROM party_outstanding_ledger "
                                "WHERE party_code = ? ORDER BY id"),
                 {partyCode}, [&](const auto& cells) {
                     const QString billNo = cells.text(1);
                     const double amount = signedAmount(cells, 4, 5, partyCode, billNo);
                     const QString date = cells.text(2);
                     const auto at = billAt.constFind(billNo);
                     if (at == billAt.constEnd()) {
                         billAt.insert(billNo, summed.size());
                         summed.push_back({{billNo, date, {}, cells.text(3), 0}, cells.integer(0), amount, date});
                         return;
                     }
                     Summed& bill = summed[*at];
                     bill.balance += amount;
                     if (latest ? bill.ordered < date : date < bill.ordered)
                         bill.ordered = date;
                 });
    std::vector<Found> found;
    for (Summed& bill : summed) {
        // A sum of stored amounts can leave a residue far below the minor unit: such a bill is settled.
        const qint64 minor = Money::minor(bill.balance, d);
        if (minor == 0)
            continue;
        // Going by the latest date, a bill still shows its own date: that of the row that raised it, not of a note
        // against it.
        if (!latest)
            bill.bill.billDate = bill.ordered;
        const QDate own = BillAgeing::billDay(bill.bill.billDate);
        bill.bill.billDay = own.toString(Qt::ISODate);
        bill.bill.balance = Money::fromMinor(minor, d);
        found.push_back({std::move(bill.bill), latest ? BillAgeing::billDay(bill.ordered) : own, bill.firstId});
    }
    // Oldest first, undated bills before all others, then in posting order (or by bill number).
    std::sort(found.begin(), found.end(), [latest](const Found& a, const Found& b) {
        const qint64 dayA = a.day.isValid() ? a.day.toJulianDay() : LLONG_MIN;
        const qint64 dayB = b.day.isValid() ? b.day.toJulianDay() : LLONG_MIN;
        if (dayA != dayB)
            return dayA < dayB;
        return latest ? a.bill.billNo < b.bill.billNo : a.firstId < b.firstId;
    });
    QList<OpenBill> bills;
    bills.reserve(qsizetype(found.size()));
    for (Found& f : found)
        bills.append(std::move(f.bill));
    return bills;
}

QList<PartyAgeing> ageing(const QString& accountType, const QDateTime& now)
{
    const QSqlDatabase db = DatabaseHelper::instance().database();
    const int d = DatabaseHelper::companyDecimals(db);
    QList<PartyAgeing> parties;
    QHash<qint64, qsizetype> rowOf;
    sql::each(db,
              QStringLiteral("SELECT code, name FROM chart_of_accounts WHERE account_type = ? "
                             "ORDER BY parent_header, name, code"),
              {accountType}, [&](const QSqlQuery& q) {
                  PartyAgeing party{q.value(0).toInt(), q.value(1).isNull() ? QStringLiteral("N/A") : q.value(1).toString(),
                                    BillAgeing::Buckets(d)};
                  rowOf.insert(party.code, parties.size());
                  parties.append(std::move(party));
              });

    // Every bill-wise row in party and bill order, straight from the covering index: the rows of a bill are
    // adjacent, so each bill is summed and dated by its earliest row, then aged once its last row has passed.
    const BillAgeing::Thresholds limits = BillAgeing::Thresholds::at(now);
    PartyAgeing* party = nullptr;
    qint64 partyCode = -1;
    QString billNo;
    QString billDate;
    double balance = 0;
    const auto closeBill = [&] {
        if (party)
            party->buckets.add(limits.of(BillAgeing::billDay(billDate)), balance);
    };
    eachRowCells(db,
                 QStringLiteral("SELECT party_code, bill_no, bill_date, amount, account_sign FROM party_outstanding_ledger "
                                "ORDER BY party_code, bill_no"),
                 [&](const auto& cells) {
                     const qint64 code = cells.integer(0);
                     QString bill = cells.text(1);
                     QString date = cells.text(2);
                     if (code != partyCode || bill != billNo) {
                         closeBill();
                         if (code != partyCode) {
                             partyCode = code;
                             const auto row = rowOf.constFind(code);
                             party = row == rowOf.constEnd() ? nullptr : &parties[*row];
                         }
                         billNo = std::move(bill);
                         billDate = std::move(date);
                         balance = 0;
                     } else if (date < billDate) {
                         billDate = std::move(date);
                     }
                     balance += signedAmount(cells, 3, 4, code, billNo);
                 });
    closeBill();
    return parties;
}

} // namespace PartyLedger
