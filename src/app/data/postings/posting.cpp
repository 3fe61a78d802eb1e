/*
 * Writes the rows of a posting (document, journal, stock line, party bill and job cost) through
 * the caller's transaction, and signals a refusal by throwing AppException. Dates and figures are
 * checked before the row they belong to is written, and money is mostly rounded to the company's
 * decimals on the way in. A journal starts with insertJournalHeader, whose id the line writers
 * need; postJournalLine then moves the account balances along with the lines, and reverseJournal
 * takes both back. Two values are kept on the transaction between calls: the money decimals and
 * the last day found open.
 */
#include "data/postings/posting.h"

#include "core/app_date.h"
#include "core/app_exception.h"
#include "data/company_file/sql.h"
#include "core/money.h"
#include "core/stored_figure.h"

#include <QDateTime>
#include <QStringList>
#include <cmath>

namespace Posting {
namespace {

// The columns the two document tables share.
QVariantMap voucherColumns(Transaction& txn, const VoucherRow& row)
{
    // The figures are tested before any is rounded, so a total that is not a number stops both the
    // insert and the update of a document before a statement is built.
    requireHeaderFigures(txn, row);
    const int d = decimals(txn);
    return {{"voucher_number", row.voucherNumber}, {"voucher_type", row.voucherType}, {"party_code", row.partyCode},
            {"voucher_date", row.voucherDate}, {"total_amount", Money::round(row.totalAmount, d)},
            {"payment_mode", row.paymentMode}, {"voucher_direction", row.direction}, {"tax_regime", row.taxRegime},
            {"cgst_total", Money::round(row.tax.cgst, d)}, {"sgst_total", Money::round(row.tax.sgst, d)},
            {"igst_total", Money::round(row.tax.igst, d)}, {"vat_total", Money::round(row.tax.vat, d)},
            {"parent_voucher_id", row.parentVoucherId}, {"tax_enabled_at_creation", row.taxEnabledAtCreation},
            {"is_non_tax", row.isNonTax},
            {"bill_no", row.billNo}, {"bill_date", row.billDate}, {"ref_doc_number", row.refDocNumber},
            {"ref_doc_date", row.refDocDate}, {"narration", row.narration}, {"discount_type", row.discountType},
            {"discount_percent", row.discountPercent}, {"discount_amount", Money::round(row.discountAmount, d)},
            {"posted", 0}};
}

} // namespace

// The first call in a transaction fills txn.moneyDecimals and later calls return it. A change of
// decimal_places further on in the same transaction therefore has no effect on it, and all amounts
// of one posting are rounded alike.
int decimals(Transaction& txn)
{
    if (!txn.moneyDecimals) {
        // Decimal places the profile holds in no readable form refuse the posting; 2 without a profile.
        const std::optional<QVariantMap> profile =
            sql::row(txn.db(), QStringLiteral("SELECT decimal_places FROM company_profile LIMIT 1"));
        txn.moneyDecimals = profile ? StoredFigure::requiredDecimals(profile->value(QStringLiteral("decimal_places")))
                                    : Money::defaultDecimals;
    }
    return *txn.moneyDecimals;
}

// Unlike decimals(), this reads the profile again on each call. The callers here ask for it only
// once they have something to refuse, so a posting that goes through does not pay for the query.
CompanyCurrency currency(Transaction& txn)
{
    CompanyCurrency currency = CompanyCurrency::fromProfile(
        sql::row(txn.db(), QStringLiteral("SELECT currency_symbol FROM company_profile LIMIT 1")).value_or(QVariantMap()));
    // The query fetches the symbol alone, so the decimals have to be set here; a message then
    // shows amounts to the same places as the posting rounds them.
    currency.decimals = decimals(txn);
    currency.read = true; // the figure alone without a profile: a refusal names it all the same
    return currency;
}

// The refusal text is a fragment that begins with the subject, such as "the total". It follows
// `what` and a colon, or is made a sentence of its own when `what` is empty, which is the form
// requireHeaderFigures relies on.
void refuseFigure(Transaction& txn, const QString& what, FigureBound::Fault fault, FigureBound::Kind kind, double value,
                  const QString& subject)
{
    const QString refusal = FigureBound::refusal(fault, kind, value, currency(txn), subject);
    throw AppException(what.isEmpty() ? FigureBound::sentence(refusal) : what + QStringLiteral(": ") + refusal);
}

// The checks run in the order quantity, rate, amount, and the first that fails is the one the user
// reads. A line without a rate of its own ends after the quantity, as there is no amount to test.
void requireTypedLine(Transaction& txn, int place, const QString& name, double quantity, std::optional<double> rate)
{
    const auto line = [&] { return QStringLiteral("Line %1 (%2)").arg(place).arg(name); };
    requireTypedFigure(txn, quantity, FigureBound::Kind::quantity, QStringLiteral("the quantity"), line);
    if (!rate)
        return;
    requireTypedFigure(txn, *rate, FigureBound::Kind::rate, QStringLiteral("the rate"), line);
    // Two factors that each pass can still have a product too large to hold, so it is tested as
    // well. It gets the held check and not the typed one because a product may be finer than
    // money: 0.5 × 0.25 is 0.125, which is no mistake in typing.
    requireHeldFigure(txn, quantity * *rate, FigureBound::Kind::amount, QStringLiteral("the amount"), line);
}

void requireLinesFigure(Transaction& txn, double given, double fromLines, const QString& subject, const QString& document)
{
    const int d = decimals(txn);
    // The comparison is in minor units: with two decimals, 100.001 given against 100.00 from the
    // lines passes, while 100.01 is refused. The finite test comes first so that a value that is
    // not a number goes to the refusal without being compared.
    if (std::isfinite(given) && Money::same(given, fromLines, d))
        return;
    const CompanyCurrency money = currency(txn);
    const QString givenText = std::isfinite(given) ? money.amount(given) : QStringLiteral("that is not a number");
    throw AppException(QStringLiteral("%1 %2 is not what the lines make, %3; %4 was not saved.")
                           .arg(subject, givenText, money.amount(fromLines), document));
}

// Zero passes and there is no upper limit. The finite test has to come first, because a comparison
// with NaN is false and the test for below zero would let it through.
void requireTaxPercent(double percent, int place, const QString& name)
{
    if (!std::isfinite(percent))
        throw AppException(QStringLiteral("Line %1 (%2): the tax rate is not a number.").arg(place).arg(name));
    // A percentage has no currency, so it is written in the form of a quantity with an empty
    // currency; this is also why the function needs no transaction.
    if (percent < 0)
        throw AppException(QStringLiteral("Line %1 (%2): the tax rate %3 % is below zero.")
                               .arg(place).arg(name, FigureBound::text(percent, FigureBound::Kind::quantity, {})));
}

namespace {

// `what` names the entry in the message; it is called only when there is something to refuse, so that a posting
// of many lines composes no text for lines that are fine. The amount is written as the company writes amounts.
template <typename What>
void requireAmountAndSign(Transaction& txn, double amount, int sign, const What& what)
{
    // NaN compares false with everything, so the test for a negative amount cannot catch it and
    // this one must stand before it.
    if (!std::isfinite(amount))
        throw AppException(QStringLiteral("%1: the amount is not a number.").arg(what()));
    if (amount < 0)
        throw AppException(QStringLiteral("%1: amount %2 is not a valid amount.").arg(what(), currency(txn).amount(amount)));
    // The held check allows negative figures by default; the test above has already refused those,
    // so what remains for it here is the size of the amount.
    requireHeldFigure(txn, amount, FigureBound::Kind::amount, QStringLiteral("the amount"), what);
    if (sign != 1 && sign != -1)
        throw AppException(QStringLiteral("%1: sign %2 must be +1 or -1.").arg(what()).arg(sign));
}

} // namespace

CompanyTaxPlace taxPlace(Transaction& txn)
{
    return CompanyTaxPlace::fromProfile(
        sql::row(txn.db(), QStringLiteral("SELECT tax_regime, state_region FROM company_profile LIMIT 1")));
}

// date() drops any time of day, so two closings on one day tie whatever their hour and the higher
// id wins. Rows whose date it cannot read are left out; otherwise one could be picked as the
// latest without giving a day to compare with.
std::optional<LatestClosing> latestClosing(const QSqlDatabase& db)
{
    const std::optional<QVariantMap> row = sql::row(
        db, QStringLiteral("SELECT id, voucher_number, voucher_date FROM voucher_headers WHERE voucher_type = 'CLOSING_ENTRY' "
                           "AND date(voucher_date) IS NOT NULL ORDER BY date(voucher_date) DESC, id DESC LIMIT 1"));
    if (!row)
        return std::nullopt;
    return LatestClosing{row->value(QStringLiteral("id")).toLongLong(), row->value(QStringLiteral("voucher_number")).toString(),
                         QDate::fromString(row->value(QStringLiteral("voucher_date")).toString().left(10), Qt::ISODate)};
}

std::optional<QString> closedDateRefusal(const QSqlDatabase& db, const QString& voucherDate)
{
    const QDate date = QDate::fromString(voucherDate.trimmed().left(10), Qt::ISODate);
    // Text that is not a date gives no refusal, so a caller cannot use this function to check that
    // a date is well formed.
    if (!date.isValid())
        return std::nullopt;
    const std::optional<LatestClosing> closing = latestClosing(db);
    // The closing day itself is closed; the day after it is the first one open. Without any
    // closing journal every date is open.
    if (!closing || date > closing->date)
        return std::nullopt;
    const QString closedOn = AppDate::format(closing->date);
    return QStringLiteral("The books are closed up to %1 by the closing journal %2: a voucher dated %3 cannot be posted. "
                          "Date it after %1, or delete that closing journal first.")
        .arg(closedOn, closing->voucherNumber, AppDate::format(date));
}

// openDay remembers one day, the last that passed, so lines of vouchers on the same day cost one
// lookup while two alternating days are looked up each time. It is set only after the check, so a
// refused day is never remembered as open.
void requireOpenDate(Transaction& txn, const QString& voucherDate)
{
    const QString day = voucherDate.trimmed().left(10);
    // An empty openDay means that nothing is known yet, so an empty voucher date must not count as
    // a match for it.
    if (!day.isEmpty() && day == txn.openDay)
        return;
    if (const std::optional<QString> refusal = closedDateRefusal(txn.db(), voucherDate))
        throw AppException(*refusal);
    txn.openDay = day;
}

qint64 insertJournalHeader(Transaction& txn, const QString& voucherNumber, const QString& voucherDate,
                           const QString& voucherType, const QString& narration, const QVariant& jobId,
                           const QVariant& instrumentType)
{
    // A closing journal passes through this test like any other, so a new closing has to be dated
    // after the latest one already in the books.
    requireOpenDate(txn, voucherDate);
    const qint64 id = sql::insertRow(txn.db(),
                                     QStringLiteral("INSERT INTO voucher_headers (voucher_number, voucher_date, voucher_type, "
                                                    "narration, job_id, instrument_type) VALUES (?, ?, ?, ?, ?, ?)"),
                                     {voucherNumber, voucherDate, voucherType, narration, jobId,
                                      instrumentType.isValid() ? instrumentType : noInstrument()});
    // A closing journal closes the books up to its date: the days found open before it are read again.
    if (voucherType == QLatin1String("CLOSING_ENTRY"))
        txn.openDay.clear();
    return id;
}

// The account type is compared trimmed and in upper case. On a cash account `picked` is ignored,
// so money paid from cash is recorded as CASH whatever was chosen. An unknown account code is not
// refused here: it yields an empty type and so no instrument.
QVariant instrumentOf(Transaction& txn, int accountCode, const QString& picked)
{
    const QString type = sql::scalar(txn.db(), QStringLiteral("SELECT UPPER(TRIM(account_type)) FROM chart_of_accounts WHERE code = ?"),
                                     {accountCode}).toString();
    if (type == QLatin1String("CASH"))
        return QStringLiteral("CASH");
    if (type == QLatin1String("BANK"))
        return picked.isEmpty() ? QStringLiteral("BANK") : picked;
    return noInstrument();
}

QVariant noInstrument()
{
    // This is a null of type text: isNull() is true, yet isValid() is true as well.
    // insertJournalHeader uses that difference to let it through as it is and to replace a
    // QVariant without any type by it.
    return QVariant(QMetaType::fromType<QString>());
}

// The sign alone decides the direction, whatever the kind of account: a credit of 100.00 lowers
// current_balance by 100.00 on a liability account too. Callers that keep the returned id must
// expect 0, which stands for an amount that rounds to nothing.
qint64 postJournalLine(Transaction& txn, qint64 headerId, int accountCode, double amount, int sign, double quantity,
                       const QVariant& partyLinkCode, const QVariant& narration)
{
    requireAmountAndSign(txn, amount, sign, [accountCode] { return QStringLiteral("Journal line for account %1").arg(accountCode); });
    // The test is made on the rounded amount: with two decimals, 0.004 is 0 minor units and writes
    // no line, while 0.006 becomes 0.01 and is written.
    if (Money::minor(amount, decimals(txn)) == 0) {
        // A line of nothing says nothing: none is written, and there is no line id. The account must still exist.
        if (!sql::scalar(txn.db(), QStringLiteral("SELECT 1 FROM chart_of_accounts WHERE code = ?"), {accountCode}).isValid())
            throw AppException(QStringLiteral("Account %1 does not exist in the chart of accounts.").arg(accountCode));
        return 0;
    }
    // The line and the balance below both use this rounded amount. If the balance moved by the
    // unrounded one, the sum of the lines would drift from it and reverseJournal would not bring
    // it back.
    amount = Money::round(amount, decimals(txn));
    const qint64 lineId = sql::insertRow(
        txn.db(),
        QStringLiteral("INSERT INTO voucher_lines (header_id, account_code, amount, account_sign, quantity, party_link_code, "
                       "narration) VALUES (?, ?, ?, ?, ?, ?, ?)"),
        {headerId, accountCode, amount, sign, quantity, partyLinkCode, narration});
    // An account without a balance yet holds NULL, and NULL plus an amount stays NULL, hence the
    // COALESCE to 0.
    const int changed = sql::exec(
        txn.db(), QStringLiteral("UPDATE chart_of_accounts SET current_balance = COALESCE(current_balance, 0) + ? WHERE code = ?"),
        {amount * sign, accountCode});
    // The count of changed rows doubles as the test that the account exists. The line has been
    // inserted by then, so the caller must let the exception end the transaction uncommitted and
    // not catch it and carry on.
    if (changed != 1)
        throw AppException(QStringLiteral("Account %1 does not exist in the chart of accounts.").arg(accountCode));
    return lineId;
}

// totalTax only decides whether anything is posted; it is not compared with the components, so the
// caller sees to it that they add up. For output tax with CGST 9.00 and SGST 9.00, one line goes
// to 2001 and one to 2002, both with the sign given.
void postTaxLiabilityBalances(int sign, qint64 headerId, bool isInput, const TaxBreakdownResult& breakdown,
                              Transaction& txn, double totalTax)
{
    if (totalTax <= 0)
        return;
    const auto post = [&](int accountCode, double amount) {
        // Components of zero are skipped here because postJournalLine would still insist that the
        // account exists; a company without a VAT account can thus post as long as it has no VAT.
        if (amount > 0)
            postJournalLine(txn, headerId, accountCode, amount, sign);
    };
    post(isInput ? 1004 : 2001, breakdown.cgst);
    post(isInput ? 1005 : 2002, breakdown.sgst);
    post(isInput ? 1006 : 2003, breakdown.igst);
    post(isInput ? 1007 : 2004, breakdown.vat);
}

// The header's date is not looked at, so whether a journal in closed books may be undone is for
// the caller to decide.
void reverseJournal(Transaction& txn, qint64 headerId)
{
    // The balances must move first, as the sum is read from the lines deleted next. Several lines
    // on one account are taken together: a debit of 100 and a credit of 30 sum to 70, which is
    // subtracted once. The WHERE clause matters: for an account the journal does not name, the sum
    // is NULL and would wipe its balance.
    sql::exec(txn.db(),
              QStringLiteral("UPDATE chart_of_accounts SET current_balance = COALESCE(current_balance, 0) - "
                             "(SELECT SUM(l.amount * l.account_sign) FROM voucher_lines l WHERE l.header_id = ? "
                             "AND l.account_code = chart_of_accounts.code) "
                             "WHERE code IN (SELECT account_code FROM voucher_lines WHERE header_id = ?)"),
              {headerId, headerId});
    sql::exec(txn.db(), QStringLiteral("DELETE FROM voucher_lines WHERE header_id = ?"), {headerId});
    // The lines go before the header that they refer to. A missing journal shows only here, since
    // the two statements above simply change nothing for an unknown id.
    if (sql::exec(txn.db(), QStringLiteral("DELETE FROM voucher_headers WHERE id = ?"), {headerId}) != 1)
        throw AppException(QStringLiteral("Journal %1 does not exist.").arg(headerId));
}

void requireHeaderFigures(Transaction& txn, const VoucherRow& row)
{
    // The empty name makes the refusal stand as a sentence of its own, since these figures belong
    // to the whole document and not to a line.
    const auto document = [] { return QString(); };
    const auto held = [&](double value, const QString& subject) {
        requireHeldFigure(txn, value, FigureBound::Kind::amount, subject, document);
    };
    held(row.totalAmount, QStringLiteral("the total"));
    held(row.tax.cgst, QStringLiteral("the CGST"));
    held(row.tax.sgst, QStringLiteral("the SGST"));
    held(row.tax.igst, QStringLiteral("the IGST"));
    held(row.tax.vat, QStringLiteral("the VAT"));
    held(row.discountAmount, QStringLiteral("the discount"));
}

qint64 insertInventoryVoucher(Transaction& txn, const VoucherRow& row)
{
    requireOpenDate(txn, row.voucherDate);
    requireHeaderFigures(txn, row);
    // The columns of voucherColumns and the four of this table alone, in one statement text that stays prepared.
    const int d = decimals(txn);
    // `posted` is a literal 0 in the statement, so it has no value in the list: the one after the
    // discount amount belongs to job_id. A new column needs its name, its mark and its value at
    // the same position. The discount percent is stored unrounded, as it is not money.
    return sql::insertRow(
        txn.db(),
        QStringLiteral("INSERT INTO inventory_vouchers (voucher_number, voucher_type, party_code, voucher_date, total_amount, "
                       "payment_mode, voucher_direction, tax_regime, cgst_total, sgst_total, igst_total, vat_total, "
                       "parent_voucher_id, tax_enabled_at_creation, is_non_tax, bill_no, bill_date, ref_doc_number, ref_doc_date, "
                       "narration, discount_type, discount_percent, discount_amount, posted, job_id, contact_person, "
                       "contact_number, validity_days) "
                       "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 0, ?, ?, ?, ?)"),
        {row.voucherNumber, row.voucherType, row.partyCode, row.voucherDate, Money::round(row.totalAmount, d),
         row.paymentMode, row.direction, row.taxRegime, Money::round(row.tax.cgst, d), Money::round(row.tax.sgst, d),
         Money::round(row.tax.igst, d), Money::round(row.tax.vat, d), row.parentVoucherId, row.taxEnabledAtCreation,
         row.isNonTax, row.billNo, row.billDate, row.refDocNumber, row.refDocDate, row.narration, row.discountType,
         row.discountPercent, Money::round(row.discountAmount, d), row.jobId, row.contactPerson, row.contactNumber,
         row.validityDays});
}

namespace {

// The insert and the update of a document both take their columns from here, so a column added to
// this map reaches both.
QVariantMap documentColumns(Transaction& txn, const VoucherRow& row)
{
    QVariantMap columns = voucherColumns(txn, row);
    columns.insert(QStringLiteral("valid_until"), row.validUntil);
    columns.insert(QStringLiteral("document_status"), row.documentStatus);
    columns.insert(QStringLiteral("contact_person"), row.contactPerson);
    columns.insert(QStringLiteral("contact_number"), row.contactNumber);
    return columns;
}

} // namespace

qint64 insertDocumentVoucher(Transaction& txn, const VoucherRow& row)
{
    return sql::insert(txn.db(), QStringLiteral("document_vouchers"), documentColumns(txn, row));
}

// The row must be filled completely: columns are overwritten with whatever it holds, so a field
// left at its default replaces the stored value, and an untouched documentStatus puts the document
// back to OPEN.
void updateDocumentVoucher(Transaction& txn, qint64 id, const VoucherRow& row)
{
    QVariantMap columns = documentColumns(txn, row);
    // The shared columns carry posted = 0. Written here, it would make a converted document look
    // unconverted, and markSourceConverted would accept it a second time.
    columns.remove(QStringLiteral("posted"));
    QStringList assignments;
    QVariantList binds;
    // Names and values are collected in the same pass, so each mark meets its own value whatever
    // order the map yields; the id follows last, for the WHERE clause.
    for (auto column = columns.cbegin(); column != columns.cend(); ++column) {
        assignments << column.key() + QStringLiteral(" = ?");
        binds << column.value();
    }
    binds << id;
    if (sql::exec(txn.db(), QStringLiteral("UPDATE document_vouchers SET %1 WHERE id = ?").arg(assignments.join(QStringLiteral(", "))),
                  binds) != 1)
        throw AppException(QStringLiteral("Document %1 does not exist.").arg(id));
}

// Unlike a journal line, an entry whose amount rounds to zero is still written and gets an id.
qint64 insertJobLedgerEntry(Transaction& txn, const JobLedgerEntry& entry)
{
    requireAmountAndSign(txn, entry.amount, entry.accountSign, [] { return QStringLiteral("Job ledger entry"); });
    return sql::insert(txn.db(), QStringLiteral("job_ledger"),
                       {{"job_id", entry.jobId}, {"posting_date", entry.postingDate}, {"voucher_type", entry.voucherType},
                        {"voucher_id", entry.voucherId}, {"voucher_line_id", entry.voucherLineId},
                        {"job_head", entry.jobHead}, {"narration", entry.narration},
                        {"amount", Money::round(entry.amount, decimals(txn))}, {"account_sign", entry.accountSign},
                        {"created_by", entry.createdBy},
                        {"created_on", QDateTime::currentDateTime().toString(Qt::ISODateWithMs)}});
}

// Only the bill's row changes here; the party's account balance moves through the journal. Part
// settlements add up in cleared_amount, while clearing_voucher_id keeps only the voucher of the
// latest one.
void settleBill(Transaction& txn, qint64 billId, double amount, const QVariant& clearingVoucherId)
{
    // A settlement has no sign of its own; the 1 merely satisfies the shared check, which is
    // wanted for the amount.
    requireAmountAndSign(txn, amount, 1, [billId] { return QStringLiteral("Settlement of bill %1").arg(billId); });
    const auto bill = sql::row(txn.db(), QStringLiteral("SELECT amount, COALESCE(cleared_amount, 0) AS cleared "
                                                        "FROM party_outstanding_ledger WHERE id = ?"), {billId});
    if (!bill)
        throw AppException(QStringLiteral("Bill %1 does not exist.").arg(billId));
    const int d = decimals(txn);
    // Whole minor units keep binary fractions from leaving a bill open or over-cleared by a trace.
    // For a bill of 100.00 with 60.00 cleared, open is 10000 − 6000 = 4000: clearing 40.00 (4000)
    // passes and 40.01 (4001) is refused.
    const qint64 open = Money::minor(bill->value(QStringLiteral("amount")).toDouble(), d)
                      - Money::minor(bill->value(QStringLiteral("cleared")).toDouble(), d);
    const qint64 clearing = Money::minor(amount, d);
    if (clearing > open) {
        const CompanyCurrency money = currency(txn);
        throw AppException(QStringLiteral("Bill %1 has only %2 open; %3 cannot be cleared.")
                               .arg(billId)
                               .arg(money.amount(Money::fromMinor(open, d)), money.amount(Money::fromMinor(clearing, d))));
    }
    // The new total is also summed in minor units before it turns back into money: 6000 + 4000
    // gives 10000, stored as 100.00.
    const double cleared = Money::fromMinor(Money::minor(bill->value(QStringLiteral("cleared")).toDouble(), d) + clearing, d);
    sql::exec(txn.db(), QStringLiteral("UPDATE party_outstanding_ledger SET cleared_amount = ?, clearing_voucher_id = ? WHERE id = ?"),
              {cleared, clearingVoucherId, billId});
}

namespace {

// Refuses the figures of the item about to become the next row of `table` for the voucher: a quantity, rate or
// amount that is not a number or beyond what the company's figures hold, and a quantity finer than six decimals
// (stock moves by it).
void requireLineFigures(Transaction& txn, const QString& table, qint64 voucherId, const StockItem& item)
{
    using FigureBound::Fault;
    using FigureBound::Kind;
    const int d = decimals(txn);
    const double amount = item.quantity * item.rate;
    const struct {
        Fault fault;
        Kind kind;
        double value;
        const char* subject;
    } figures[] = {{FigureBound::typedFault(item.quantity, Kind::quantity, d, true), Kind::quantity, item.quantity, "the quantity"},
                   {FigureBound::heldFault(item.rate, Kind::rate, d), Kind::rate, item.rate, "the rate"},
                   {FigureBound::heldFault(amount, Kind::amount, d), Kind::amount, amount, "the amount"}};
    for (const auto& figure : figures) {
        if (figure.fault == Fault::none)
            continue;
        // The line is named by its place among the document's lines, as the desk listed them.
        const qint64 place = sql::scalar(txn.db(), QStringLiteral("SELECT COUNT(*) FROM %1 WHERE voucher_id = ?").arg(table),
                                         {voucherId}).toLongLong() + 1;
        refuseFigure(txn, QStringLiteral("Line %1 (%2)").arg(place).arg(item.itemName), figure.fault, figure.kind, figure.value,
                     QLatin1String(figure.subject));
    }
}

} // namespace

// Each line keeps the unit its product had when the document was posted, so a later change of the product's
// unit leaves the document as it was.
qint64 insertStockItem(Transaction& txn, qint64 voucherId, const StockItem& item)
{
    requireLineFigures(txn, QStringLiteral("inventory_voucher_items"), voucherId, item);
    // The product id is bound twice, first for the row and last for the lookup of the unit.
    // Quantity, rate, tax and discount are stored as handed over; the amount tested above is not
    // stored.
    return sql::insertRow(txn.db(),
                          QStringLiteral("INSERT INTO inventory_voucher_items (voucher_id, product_id, item_name, quantity, rate, "
                                         "cost_rate, stock_multiplier, tax_rate, tax_amount, item_reference, discount_amount, unit) "
                                         "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, (SELECT unit FROM products WHERE id = ?))"),
                          {voucherId, item.productId, item.itemName, item.quantity, item.rate, item.costRate,
                           item.stockMultiplier, item.taxRate, item.taxAmount, item.itemReference, item.discountAmount,
                           item.productId});
}

qint64 insertDocumentItem(Transaction& txn, qint64 voucherId, const StockItem& item)
{
    requireLineFigures(txn, QStringLiteral("document_voucher_items"), voucherId, item);
    // The column order differs from that of insertStockItem: cost_rate comes after the discount
    // and there is no item_reference, so the two value lists cannot be exchanged.
    return sql::insertRow(txn.db(),
                          QStringLiteral("INSERT INTO document_voucher_items (voucher_id, product_id, item_name, quantity, rate, "
                                         "stock_multiplier, tax_rate, tax_amount, discount_amount, cost_rate, unit) "
                                         "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, (SELECT unit FROM products WHERE id = ?))"),
                          {voucherId, item.productId, item.itemName, item.quantity, item.rate, item.stockMultiplier,
                           item.taxRate, item.taxAmount, item.discountAmount, item.costRate, item.productId});
}

QHash<qint64, QVariantMap> productRows(const QSqlDatabase& db, const QList<qint64>& ids, const QString& columns)
{
    QHash<qint64, QVariantMap> products;
    if (ids.isEmpty())
        return products;
    QVariantList binds;
    binds.reserve(ids.size());
    for (const qint64 id : ids)
        binds << id;
    // One mark per id with the last comma cut off: three ids give "?,?,?". A repeated id takes a
    // mark each time but still brings back a single row.
    const QString marks = QStringLiteral("?,").repeated(ids.size()).chopped(1);
    for (const QVariantMap& row : sql::rows(db, QStringLiteral("SELECT id, %1 FROM products WHERE id IN (%2)").arg(columns, marks), binds))
        products.insert(row.value(QStringLiteral("id")).toLongLong(), row);
    return products;
}

// Amount and cleared amount are written without rounding or a sign check, so the caller passes
// them already in the company's decimals. A return of 0 means that no bill was written.
qint64 insertPartyBill(Transaction& txn, const PartyBill& bill, const QVariant& clearingVoucherId)
{
    if (Money::minor(bill.amount, decimals(txn)) == 0)
        return 0; // a bill of nothing owes nothing: none is written
    // A null QString would be bound as NULL, so a missing bill number is replaced by empty text.
    return sql::insertRow(txn.db(),
                          QStringLiteral("INSERT INTO party_outstanding_ledger (voucher_number, party_code, bill_no, bill_date, "
                                         "amount, account_sign, cleared_amount, voucher_line_id, clearing_voucher_id) "
                                         "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                          {bill.voucherNumber, bill.partyCode, bill.billNo.isNull() ? QStringLiteral("") : bill.billNo,
                           bill.billDate, bill.amount, bill.accountSign, bill.clearedAmount, bill.voucherLineId,
                           clearingVoucherId});
}

// Test and mark are one statement, so a source that was already converted changes no row and the
// posting fails. The same message covers every cause: an unknown id, another type, another party
// or a row already posted.
void markSourceConverted(Transaction& txn, SourceTable table, qint64 sourceId, const QString& sourceType,
                         NotYetPosted notYetPosted, const QString& documentType, const QString& documentNumber,
                         const QString& failureMessage, const QVariant& partyCode)
{
    const QString tableName = table == SourceTable::DocumentVouchers ? QStringLiteral("document_vouchers")
                                                                     : QStringLiteral("inventory_vouchers");
    // In SQL, NULL = 0 is not true, so with Zero a row whose posted mark is NULL does not match
    // and is refused; NullOrZero accepts it.
    QString unposted = notYetPosted == NotYetPosted::Zero ? QStringLiteral("posted = 0")
                                                          : QStringLiteral("(posted IS NULL OR posted = 0)");
    // The values follow the marks in the statement: the two of SET, then id and type. The party
    // condition is appended at the very end of the WHERE clause, so its value must be added last.
    QVariantList binds{documentType, documentNumber, sourceId, sourceType};
    if (!partyCode.isNull()) {
        unposted += QStringLiteral(" AND party_code = ?");
        binds << partyCode;
    }
    const int changed = sql::exec(txn.db(),
                                  QStringLiteral("UPDATE %1 SET posted = 1, posted_document_type = ?, posted_document_number = ? "
                                                 "WHERE id = ? AND voucher_type = ? AND %2")
                                      .arg(tableName, unposted),
                                  binds);
    if (changed != 1)
        throw AppException(failureMessage);
}

} // namespace Posting
