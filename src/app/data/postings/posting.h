#pragma once

#include "data/company_file/database_helper.h"
#include "data/company_file/transaction.h"
#include "core/company_currency.h"
#include "core/figure_bound.h"
#include "core/tax_accounting_engine.h"

#include <QDate>
#include <QHash>
#include <QString>
#include <QVariant>
#include <optional>
#include <utility>

// What every posting shares. A posting runs its whole body inside one transaction (Posting::run) and hands
// that transaction to every step below; each step writes through txn.db(). Any failure throws AppException,
// the transaction rolls back every row written (the counter advance included) and the message reaches the
// caller unchanged.
//
// The running balances follow the journal: postJournalLine is the only writer of voucher_lines in a posting,
// and it moves current_balance of exactly the account that the line names, by amount × account_sign.
namespace Posting {

// Runs body(txn) in one transaction on the open company database, commits, and returns body's result.
template <typename Body>
auto run(Body&& body)
{
    Transaction txn(DatabaseHelper::instance().database());
    if constexpr (std::is_void_v<decltype(body(txn))>) {
        std::forward<Body>(body)(txn);
        txn.commit();
    } else {
        auto result = std::forward<Body>(body)(txn);
        txn.commit();
        return result;
    }
}

// The company's money decimals (its profile's decimal places; 2 without a profile): journal and tax amounts are
// stored rounded to them. Read once per transaction.
int decimals(Transaction& txn);
// The company's currency with those decimals, for the amounts a refusal names ("₹ 50.00"); without a profile the
// figure alone ("50.00"), so that a refusal always names it.
CompanyCurrency currency(Transaction& txn);

// Refuses a figure: throws AppException "<what>: <the refusal of the fault>" ("Line 2 (BOLT): the quantity 0.0000001
// has more than 6 decimals."), or the refusal alone as a sentence when `what` is empty. `subject` names the figure
// ("the quantity", "the rate", "the total").
[[noreturn]] void refuseFigure(Transaction& txn, const QString& what, FigureBound::Fault fault, FigureBound::Kind kind,
                               double value, const QString& subject);
// A figure as typed or imported (a line's quantity or rate, a voucher's amount): refused, before anything of it is
// written, when it is not a finite number, below zero, beyond what the company's figures hold, or finer than its
// kind keeps (FigureBound::typedFault). `what` is called only for a refusal, so that the lines that are fine compose
// no text.
template <typename What>
void requireTypedFigure(Transaction& txn, double value, FigureBound::Kind kind, const QString& subject, const What& what)
{
    const FigureBound::Fault fault = FigureBound::typedFault(value, kind, decimals(txn));
    if (fault != FigureBound::Fault::none)
        refuseFigure(txn, what(), fault, kind, value, subject);
}
// A figure a posting worked out or read (a total, a tax, a line's amount, a stored cost): refused when it is not a
// finite number, lies beyond what the company's figures hold (so that nothing is stored as some other figure and no
// journal is written unbalanced), or is below zero unless `mayBeNegative`.
template <typename What>
void requireHeldFigure(Transaction& txn, double value, FigureBound::Kind kind, const QString& subject, const What& what,
                       bool mayBeNegative = true)
{
    const FigureBound::Fault fault = FigureBound::heldFault(value, kind, decimals(txn), mayBeNegative);
    if (fault != FigureBound::Fault::none)
        refuseFigure(txn, what(), fault, kind, value, subject);
}
// The quantity and rate of a document's line as typed (the rate, when the line has one of its own), and its amount,
// quantity × rate: refused naming the line by its place and name ("Line 1 (BOLT): the rate ₹ -2.00 is below zero.").
void requireTypedLine(Transaction& txn, int place, const QString& name, double quantity, std::optional<double> rate);
// A header figure the caller gives (a total, a tax, a subtotal) against the figure the document's lines make:
// refused, naming both in the company's form, when they differ in the company's minor units ("The total ₹ 5.00 is
// not what the lines make, ₹ 100.00; the purchase order was not saved."). `subject` names the figure ("The total"),
// `document` the document ("the purchase order").
void requireLinesFigure(Transaction& txn, double given, double fromLines, const QString& subject, const QString& document);
// A line's tax rate in percent: refused naming the line when it is not a finite number or below zero.
void requireTaxPercent(double percent, int place, const QString& name);
// The company's tax regime and state, read inside the posting; throws with the reason when they cannot be read.
CompanyTaxPlace taxPlace(Transaction& txn);

// The company's latest closing journal: the CLOSING_ENTRY voucher of the latest date (of two on one day, the later
// one). Every posting is dated after it; deleting it lifts the bar back to the closing before it, if any.
struct LatestClosing {
    qint64 headerId = 0;
    QString voucherNumber;
    QDate date;
};
std::optional<LatestClosing> latestClosing(const QSqlDatabase& db);

// Why a voucher dated `voucherDate` (yyyy-MM-dd, or an ISO date-time) cannot be posted: it falls on or before the
// date of the latest closing journal, which the message names. Nothing when the date is open (or is no date).
std::optional<QString> closedDateRefusal(const QSqlDatabase& db, const QString& voucherDate);
// The same as a refusal of the posting: throws AppException with that message. Every voucher passes here: the
// journal header, the document row and the receipt or payment header each check their own date (a day the
// transaction has already found open is not read again).
void requireOpenDate(Transaction& txn, const QString& voucherDate);

// How money moved through the cash or bank account a posting pays from or receives into, for instrument_type:
// "CASH" for a cash account, the instrument picked (when given) or "BANK" for any other account that holds money
// (a bank account); nothing (null) for an account that holds none (a party credited or debited).
QVariant instrumentOf(Transaction& txn, int accountCode, const QString& picked = QString());
// The instrument of a posting through which no money moved (null): goods moved, stock counted, a journal without
// cash or bank, a closing, opening balances, a document on credit.
QVariant noInstrument();

// Inserts the voucher_headers row of a posting's journal (charged to a job card when a job id is given) and returns
// its id. instrument_type holds how money moved (instrumentOf) and nothing else: a posting through which none moved
// stores null, never the column's default. Refused (requireOpenDate) when the date lies in the books a closing
// journal has closed.
qint64 insertJournalHeader(Transaction& txn, const QString& voucherNumber, const QString& voucherDate,
                           const QString& voucherType, const QString& narration, const QVariant& jobId = QVariant(),
                           const QVariant& instrumentType = noInstrument());

// Writes one journal line (amount 0 or more, rounded to the company's decimals; sign +1 debit, -1 credit; the party
// it concerns, when there is one, in party_link_code; the line's own narration, when it has one) and adds the rounded amount × sign to the account's
// current_balance. Returns the line's id. Throws, writing nothing, when the amount is negative, not a number or
// beyond what the company's figures hold, the sign is neither +1 nor -1, or the chart of accounts has no such account. The caller hands over parts that add up
// in minor units, so its journal balances.
qint64 postJournalLine(Transaction& txn, qint64 headerId, int accountCode, double amount, int sign,
                       double quantity = 0.0, const QVariant& partyLinkCode = QVariant(),
                       const QVariant& narration = QVariant());

// Writes each tax component above 0 as a journal line of the header with the given sign, on the input tax
// accounts 1004–1007 (isInput) or the output tax accounts 2001–2004, moving their running balances. Writes nothing
// when the total tax is 0 or below.
void postTaxLiabilityBalances(int sign, qint64 headerId, bool isInput, const TaxBreakdownResult& breakdown,
                              Transaction& txn, double totalTax);

// Undoes a posted journal: every account it names moves back by the amount × sign of each of its lines, and its
// lines and header are removed. Throws when there is no such journal.
void reverseJournal(Transaction& txn, qint64 headerId);

// The document row of a posting, in inventory_vouchers (stock documents) or document_vouchers (stored orders and
// quotations). Amounts are stored in the company's minor units.
struct VoucherRow {
    QString voucherNumber;
    QString voucherType;
    QVariant partyCode;        // null: no party
    QString voucherDate;
    double totalAmount = 0;
    QString paymentMode;
    QString direction;         // voucher_direction
    QString taxRegime;
    TaxBreakdownResult tax;    // the four tax totals
    QVariant parentVoucherId;  // the document this one reverses
    QVariant taxEnabledAtCreation;
    int isNonTax = 0;          // 1: entered without tax
    QVariant billNo;
    QVariant billDate;
    QVariant refDocNumber;
    QVariant refDocDate;
    QVariant narration;
    QString discountType = QStringLiteral("NONE");
    double discountPercent = 0;
    double discountAmount = 0;
    QVariant jobId;            // inventory_vouchers only
    QVariant validUntil;       // document_vouchers only
    QString documentStatus = QStringLiteral("OPEN"); // document_vouchers only
    QVariant contactPerson;
    QVariant contactNumber;
    QVariant validityDays;     // inventory_vouchers only (service quotations)
};
// Inserts the row (posted 0) and returns its id. An inventory_vouchers row is refused (requireOpenDate) when dated
// in the closed books; a document_vouchers row (a stored order or quotation) moves nothing and is not. Either is
// refused when its total, a tax total or its discount is not a number or beyond what the company's figures hold.
qint64 insertInventoryVoucher(Transaction& txn, const VoucherRow& row);
// Refuses a document's total, tax totals or discount that is not a number or beyond what the company's figures hold
// ("The total ₹ 10503180000033.04 is more than the company's figures can hold."), as both inserts do.
void requireHeaderFigures(Transaction& txn, const VoucherRow& row);
qint64 insertDocumentVoucher(Transaction& txn, const VoucherRow& row);
// Rewrites every column insertDocumentVoucher writes, except the posted marks, of the row with this id. Throws when
// there is no such row.
void updateDocumentVoucher(Transaction& txn, qint64 id, const VoucherRow& row);

// One job_ledger row: the job's cost (+1) or income and cost taken back (-1) under one head.
struct JobLedgerEntry {
    qint64 jobId = 0;
    QString postingDate;       // yyyy-MM-dd
    QString voucherType;
    qint64 voucherId = 0;
    QVariant voucherLineId;
    QString jobHead;           // "MATERIAL", "LABOUR", "OVERHEAD" or "INCOME"
    QString narration;
    double amount = 0;         // 0 or more; rounded to the company's decimals
    int accountSign = 1;
    QVariant createdBy = QStringLiteral("ADMIN"); // null: entered by hand in a journal
};
// Inserts the row (created now, by createdBy) and returns its id. Throws on an amount that is negative or not a
// number, or a sign other than +1 / -1.
qint64 insertJobLedgerEntry(Transaction& txn, const JobLedgerEntry& entry);

// Clears `amount` (in the company's minor units) more of an open bill of the party ledger and records the
// clearing voucher. Throws, writing nothing, when the bill does not exist or the amount is negative, not a
// number, or more than the bill still has open.
void settleBill(Transaction& txn, qint64 billId, double amount, const QVariant& clearingVoucherId);

// One inventory_voucher_items row; the stock movement of the line is quantity × stockMultiplier.
struct StockItem {
    qint64 productId = 0;
    QString itemName;
    double quantity = 0;
    double rate = 0;
    int stockMultiplier = -1;
    double taxRate = 0;
    double taxAmount = 0;
    double costRate = 0;
    QVariant itemReference;
    double discountAmount = 0; // the line's share of the document discount
};
// Refused (AppException naming the line by its place in the document and its name, and the figure as the company
// writes it) when the quantity, the rate or the line's amount (quantity × rate) is not a number or lies beyond what
// the company's figures hold to their last unit (FigureBound), or the quantity has more than six decimals.
qint64 insertStockItem(Transaction& txn, qint64 voucherId, const StockItem& item);
// One document_voucher_items row (a stored order or quotation: nothing moves); its figures refused as above.
qint64 insertDocumentItem(Transaction& txn, qint64 voucherId, const StockItem& item);

// The rows of the products with these ids (repeats allowed), by id: "id" and the given columns (a fixed list of
// the caller's, never outside text). Ids without a product are simply absent.
QHash<qint64, QVariantMap> productRows(const QSqlDatabase& db, const QList<qint64>& ids, const QString& columns);

// One bill of the bill-wise party ledger (amount positive; sign +1 the party owes, -1 the company owes).
struct PartyBill {
    QVariant voucherNumber; // null when the posting carries its number in billNo
    int partyCode = 0;
    QString billNo;         // never null: empty text when the posting has no bill number
    QString billDate;
    double amount = 0;
    int accountSign = 1;
    double clearedAmount = 0;
    QVariant voucherLineId;
};
// Inserts the bill row; a settlement row written by a receipt or payment names that voucher's header in
// clearingVoucherId.
qint64 insertPartyBill(Transaction& txn, const PartyBill& bill, const QVariant& clearingVoucherId = QVariant());

// Conversion marks: the consuming document marks its source row posted by one guarded update that must
// change exactly one row (the row with that id, of the expected type, not yet posted); otherwise the
// given message is thrown. With a party code, the row must also belong to that party.
enum class SourceTable { DocumentVouchers, InventoryVouchers };
enum class NotYetPosted { Zero, NullOrZero };
void markSourceConverted(Transaction& txn, SourceTable table, qint64 sourceId, const QString& sourceType,
                         NotYetPosted notYetPosted, const QString& documentType, const QString& documentNumber,
                         const QString& failureMessage, const QVariant& partyCode = QVariant());

} // namespace Posting
