/*
 * Posts receipts and payments through a cash or bank account and reads them back for the history
 * and the bill details. Inside one transaction, post checks the whole voucher, draws its number,
 * then writes the header, two opposing journal lines and one party bill per settlement. That order
 * is needed because the header takes the number, the lines take the header's id and the bills take
 * the id of the party line. partySide is the shared sign rule: the settlement check, the journal
 * lines and the history joins all derive from it, so a change there affects posted and stored
 * vouchers alike.
 */
#include "data/postings/cash_vouchers.h"

#include "core/app_date.h"
#include "core/app_exception.h"
#include "data/company_file/database_helper.h"
#include "data/postings/posting.h"
#include "data/company_file/sql.h"
#include "core/money.h"

namespace CashVouchers {
namespace {

// Text stored as text, never NULL: empty stays "".
QVariant text(const QString& value)
{
    // An empty literal is not null in Qt, while a default QString() is. post passes QString() for
    // the instrument fields of a cash account, which this turns into empty text.
    return value.isNull() ? QStringLiteral("") : value;
}

QString upperTrimmed(const QVariant& value)
{
    return value.toString().trimmed().toUpper();
}

// The account type of a chart_of_accounts row, upper case; empty when there is no such account.
QString accountType(Transaction& txn, int code)
{
    // A missing row gives an invalid value whose text is empty, so an unknown code fails the type
    // comparisons of the callers without a check of its own.
    return upperTrimmed(sql::scalar(txn.db(), QStringLiteral("SELECT account_type FROM chart_of_accounts WHERE code = ?"), {code}));
}

// Throws at the first rule broken: the amount, then the two account types, then each settlement,
// and last the sum of the settlements.
void checkVoucher(Transaction& txn, const CashVoucher& voucher, int decimals)
{
    Posting::requireTypedFigure(txn, voucher.amount, FigureBound::Kind::amount, QStringLiteral("the voucher amount"),
                                [] { return QString(); });
    // Tested in minor units, the same measure that the settlement sum below uses.
    if (Money::minor(voucher.amount, decimals) <= 0)
        throw AppException(QStringLiteral("The voucher amount must be greater than zero."));
    const QString account = accountType(txn, voucher.accountCode);
    if (account != QLatin1String("CASH") && account != QLatin1String("BANK"))
        throw AppException(QStringLiteral("Account %1 is not a cash or bank account.").arg(voucher.accountCode));
    const QString partyType = voucher.kind == Kind::Receipt ? QStringLiteral("CUSTOMER") : QStringLiteral("SUPPLIER");
    if (accountType(txn, voucher.partyCode) != partyType)
        throw AppException(QStringLiteral("Account %1 is not a %2 account.").arg(voucher.partyCode).arg(partyType.toLower()));
    // Summed in whole minor units, because a sum of doubles could drift and fail the exact
    // comparison below.
    qint64 settled = 0;
    for (const Settlement& s : voucher.settlements) {
        Posting::requireTypedFigure(txn, s.amount, FigureBound::Kind::amount, QStringLiteral("the amount"),
                                    [&] { return QStringLiteral("Bill %1").arg(s.billNo.isEmpty() ? QStringLiteral("(advance)") : s.billNo); });
        if (Money::minor(s.amount, decimals) <= 0 || (s.side != 1 && s.side != -1))
            throw AppException(QStringLiteral("Bill %1: %2 on side %3 cannot be settled.")
                                   .arg(s.billNo, Posting::currency(txn).amount(s.amount))
                                   .arg(s.side));
        // With two decimals, a receipt of 100.00 may settle 120.00 on side -1 and 20.00 on side
        // +1: -12000 + 2000 = -10000, which equals 10000 × the receipt's side of -1.
        settled += Money::minor(s.amount, decimals) * s.side;
    }
    // An empty settlement list sums to 0 and is refused here, since the voucher amount is above
    // zero; an unallocated amount has to come in as an advance row.
    if (settled != Money::minor(voucher.amount, decimals) * partySide(voucher.kind))
        throw AppException(QStringLiteral("The bills settled do not add up to the voucher amount."));
}

} // namespace

QString voucherType(Kind kind)
{
    return kind == Kind::Receipt ? QStringLiteral("RECEIPT") : QStringLiteral("PAYMENT");
}

QString sequenceType(Kind kind)
{
    return kind == Kind::Receipt ? QStringLiteral("CASH_RECEIPT") : QStringLiteral("CASH_PAYMENT");
}

// Gives the party line's sign; the cash or bank line takes the opposite one. history finds the two
// lines of stored vouchers by these signs.
int partySide(Kind kind)
{
    return kind == Kind::Receipt ? -1 : 1;
}

Posted post(const CashVoucher& voucher)
{
    return Posting::run([&](Transaction& txn) {
        // One number of decimals serves both the check and the rounding of the bills, so what is
        // stored adds up as it was checked.
        const int d = Posting::decimals(txn);
        checkVoucher(txn, voucher, d);
        Posting::requireOpenDate(txn, voucher.voucherDate);
        // checkVoucher has let only CASH or BANK through, so from here on "not cash" means a bank
        // account.
        const bool cash = accountType(txn, voucher.accountCode) == QLatin1String("CASH");
        Posted posted;
        // The counter's name differs from the stored type: CASH_RECEIPT numbers a header whose
        // voucher_type is RECEIPT.
        posted.voucherNumber = DatabaseHelper::getAndIncrementNextVoucherSerialNumber(txn, sequenceType(voucher.kind));
        // A payment stores its account code even when that account is cash. A cash receipt gets a
        // null string, which text() makes empty, and a bank receipt keeps the bank as entered.
        const QString bank = voucher.kind == Kind::Payment ? QString::number(voucher.accountCode)
                           : cash                          ? QString()
                                                           : voucher.instrumentBank.trimmed();
        posted.headerId = sql::insert(
            txn.db(), QStringLiteral("voucher_headers"),
            {{"voucher_number", posted.voucherNumber}, {"voucher_date", voucher.voucherDate},
             {"voucher_type", voucherType(voucher.kind)}, {"narration", text(voucher.narration.trimmed())},
             {"instrument_type", cash ? QVariant(QStringLiteral("CASH")) : voucher.instrumentType},
             {"instrument_no", text(cash ? QString() : voucher.instrumentNo.trimmed())},
             {"instrument_date", cash ? QVariant(QMetaType::fromType<QString>()) : voucher.instrumentDate},
             {"instrument_bank", text(bank)}});
        const int side = partySide(voucher.kind);
        // A receipt of 100 has side -1, so the cash or bank account moves by +100 here and the
        // customer by -100 in the next call.
        Posting::postJournalLine(txn, posted.headerId, voucher.accountCode, voucher.amount, -side);
        // The party code passed last links the line to the party. The history joins require that
        // link, so a voucher without it would drop out of the list. The line's id is kept because
        // settledBills finds the bill rows through it.
        const qint64 partyLine =
            Posting::postJournalLine(txn, posted.headerId, voucher.partyCode, voucher.amount, side, 0.0, voucher.partyCode);
        for (int i = 0; i < voucher.settlements.size(); ++i) {
            const Settlement& s = voucher.settlements.at(i);
            // The rounded figure goes in as both the bill's amount and its cleared amount, so the
            // row is written fully cleared.
            const double amount = Money::round(s.amount, d);
            // The position counts all settlements, not just advances: if the first row names a
            // bill and the next two do not, they end in -2 and -3. This keeps several advances on
            // one voucher apart.
            const QString billNo = s.billNo.isEmpty() ? QStringLiteral("ADVANCE-%1-%2").arg(posted.voucherNumber).arg(i + 1) : s.billNo;
            // A bill is settled on its day: an invoice's stored date-time is kept as its date.
            Posting::insertPartyBill(txn, {posted.voucherNumber, voucher.partyCode, billNo, AppDate::isoDay(s.billDate), amount, s.side,
                                           amount, partyLine},
                                     posted.headerId);
        }
        return posted;
    });
}

namespace {

// The voucher's party line and its account line, each with its account: one row per voucher. The vouchers are
// walked newest first by id (the joins in this order, the type checked on the row), so a page stops after its
// rows instead of joining every voucher of the kind and sorting them.
QString historyJoins(Kind kind)
{
    // CROSS JOIN makes SQLite keep the written join order, and the unary plus keeps an index on
    // voucher_type out of the plan. Without them the planner may choose a route that must sort
    // before LIMIT can apply. For a receipt the signs filled in are -1 for party_line and 1 for
    // mode_line.
    return QStringLiteral("FROM voucher_headers vh "
                          "CROSS JOIN voucher_lines party_line ON party_line.header_id = vh.id AND party_line.account_sign = %1 "
                          "AND party_line.party_link_code IS NOT NULL "
                          "CROSS JOIN chart_of_accounts coa ON party_line.party_link_code = coa.code "
                          "CROSS JOIN voucher_lines mode_line ON mode_line.header_id = vh.id AND mode_line.account_sign = %2 "
                          "CROSS JOIN chart_of_accounts asset ON mode_line.account_code = asset.code "
                          "WHERE +vh.voucher_type = ?")
        .arg(partySide(kind))
        .arg(-partySide(kind));
}

} // namespace

QList<QVariantMap> history(Kind kind, const HistoryPage& page)
{
    const bool receipt = kind == Kind::Receipt;
    // The binds follow the placeholders in the text: the type inside historyJoins, then the
    // optional id, then the limit.
    QVariantList binds{voucherType(kind)};
    QString statement = QStringLiteral(
        "SELECT vh.id, vh.voucher_number, vh.voucher_date, vh.instrument_type, vh.instrument_no, vh.instrument_date, %1"
        "vh.narration, party_line.amount AS total_received, coa.name AS %2, asset.name AS asset_name, "
        "party_line.party_link_code ")
        .arg(receipt ? QStringLiteral("vh.instrument_bank, ") : QString(),
             receipt ? QStringLiteral("customer_name") : QStringLiteral("supplier_name"))
        + historyJoins(kind);
    // The next page starts from an id, not an offset, so vouchers added at the top in the meantime
    // do not shift it. After id 40 it continues with the highest id below 40.
    if (!page.after.isEmpty()) {
        statement += QStringLiteral(" AND vh.id < ?");
        binds << page.after.value(QStringLiteral("id"));
    }
    statement += QStringLiteral(" ORDER BY vh.id DESC LIMIT ?");
    binds << page.limit;
    return sql::rows(DatabaseHelper::instance().database(), statement, binds);
}

int historyCount(Kind kind)
{
    // Counted on the type index alone: every voucher of the kind is posted with its party line and its account
    // line, and five years of them are not joined line by line to be counted.
    return sql::scalar(DatabaseHelper::instance().database(),
                       QStringLiteral("SELECT COUNT(*) FROM voucher_headers WHERE voucher_type = ?"), {voucherType(kind)})
        .toInt();
}

QList<QVariantMap> settledBills(qint64 headerId)
{
    // Both conditions are needed: a ledger row that names this voucher as its clearing voucher but
    // hangs on another voucher's line is left out. The header id is therefore bound twice.
    return sql::rows(DatabaseHelper::instance().database(),
                     QStringLiteral("SELECT bill_no, bill_date, amount, account_sign FROM party_outstanding_ledger "
                                    "WHERE clearing_voucher_id = ? "
                                    "AND voucher_line_id IN (SELECT id FROM voucher_lines WHERE header_id = ?) ORDER BY id"),
                     {headerId, headerId});
}

} // namespace CashVouchers
