/*
 * Stores job cards and posts what a job consumes: labour charges, materials issued to it and
 * materials given back. Each posting runs in one transaction and writes the same total to an
 * inventory voucher, the job ledger and a balanced journal entry. Issues and returns share one
 * path, steered by a small record of signs, accounts and texts. A return is first checked and
 * valued against the issue it names, using the cost rates and parent link stored by earlier
 * postings. The remaining functions are plain reads for lists and forms.
 */
#include "data/postings/db_job.h"
#include "data/postings/db_job_shared.h"

#include "core/app_exception.h"
#include "core/number_text.h"
#include "core/stored_figure.h"
#include "data/company_file/database_helper.h"
#include "data/postings/posting.h"
#include "data/company_file/sql.h"
#include "data/postings/stock_cost.h"
#include "core/money.h"

#include <QDateTime>
#include <QHash>
#include <QSet>
#include <cmath>

namespace JobQueries {

using namespace detail;

namespace {

// Labour is credited here against kProjectExpenses; material issues debit the same expense account
// against stock, and returns credit it.
constexpr int kWorkersPayable = 2005;
constexpr int kProjectExpenses = 5002;

// The columns a job card form writes on every save, and the ones written only when the card is created.
const QStringList& formColumns()
{
    // job_no is in this list, so an update writes it when the record carries one, while
    // insertJobCard replaces it with a fresh serial number.
    static const QStringList columns = {"job_no", "job_title", "job_date", "customer_code", "contact_person",
                                        "contact_number", "reference_no", "job_type", "work_description", "status",
                                        "expected_delivery_date", "remarks", "modified_on"};
    return columns;
}
// updateJobCard leaves these out, so values sent for them with an edit are dropped and the
// creation stamp stays.
const QStringList kCreationColumns = {"created_by", "created_on"};

// Works as a whitelist, because the kept keys become column names in SQL. A key missing from the
// record stays missing, so an update leaves that column alone; a key present with a null is kept
// and clears the column.
QVariantMap onlyColumns(const QVariantMap& record, const QStringList& columns)
{
    QVariantMap kept;
    for (const QString& column : columns)
        if (record.contains(column))
            kept.insert(column, record.value(column));
    return kept;
}

// Local time with milliseconds, not UTC.
QString now()
{
    return QDateTime::currentDateTime().toString(Qt::ISODateWithMs);
}

// The document row the job postings share: tied to the job, its customer as party, no tax.
Posting::VoucherRow jobDocument(const QString& number, const QString& type, const JobCard& job, const QString& date,
                                double total, const QString& paymentMode, const QString& direction,
                                const QString& taxRegime, const QString& narration)
{
    Posting::VoucherRow row;
    row.voucherNumber = number;
    row.voucherType = type;
    row.jobId = job.id;
    row.partyCode = job.customerCode;
    row.voucherDate = date;
    row.totalAmount = total;
    row.paymentMode = paymentMode;
    row.direction = direction;
    row.taxRegime = taxRegime;
    row.narration = narration;
    return row;
}

// One line of an issue or return after its product has been found. The lists built from it keep
// the order of the lines entered, which postMaterialMovement relies on.
struct MaterialLine {
    qint64 productId = 0;
    QString itemCode;
    QString name;
    double qty = 0;
    // A return fills this first with the rate its issue stored, as input to StockCost::bringIn;
    // postMaterialMovement then overwrites it, for issues too, with the rate StockCost reports.
    double cost = 0; // the valuation rate per unit, set by the posting
};

// A line's quantity: a number above 0 that the company's figures hold (Posting::requireTypedFigure).
double materialQuantity(Transaction& txn, const QVariantMap& line, int number)
{
    const QVariant value = line.value(QStringLiteral("qty"));
    const QString name = line.value(QStringLiteral("name")).toString();
    bool ok = false;
    const double figure = value.toDouble(&ok);
    if (value.isNull() || !ok || figure == 0)
        throw AppException(QStringLiteral("Invalid quantity on line %1 (%2): \"%3\".").arg(number).arg(name, value.toString()));
    // Only a missing, unreadable or exactly zero figure is refused above; the remaining limits are
    // left to this check. The lambda builds the line's name for the message.
    Posting::requireTypedFigure(txn, figure, FigureBound::Kind::quantity, QStringLiteral("the quantity"),
                                [&] { return QStringLiteral("Line %1 (%2)").arg(number).arg(name); });
    return figure;
}

// Reads the lines and finds each one's product (by id, else by item code); refuses an unknown product and a
// product on two lines.
QList<MaterialLine> materialLines(Transaction& txn, const QList<QVariantMap>& lines)
{
    if (lines.isEmpty())
        throw AppException(QStringLiteral("Add at least one item."));
    QList<MaterialLine> read;
    QHash<qint64, int> lineOfProduct;
    for (int i = 0; i < lines.size(); ++i) {
        const QVariantMap& line = lines.at(i);
        const int number = i + 1;
        MaterialLine m;
        m.itemCode = line.value(QStringLiteral("item_code")).toString();
        m.name = line.value(QStringLiteral("name")).toString();
        m.qty = materialQuantity(txn, line, number);
        // A missing or unreadable id reads as 0 and falls through to the item code. A positive id
        // that matches no product is refused, without trying the code. Where several products
        // share a code, the lowest id is taken.
        const qint64 givenId = line.value(QStringLiteral("product_id")).toLongLong();
        const QVariant found = givenId > 0
            ? sql::scalar(txn.db(), QStringLiteral("SELECT id FROM products WHERE id = ?"), {givenId})
            : m.itemCode.trimmed().isEmpty()
                ? QVariant()
                : sql::scalar(txn.db(), QStringLiteral("SELECT id FROM products WHERE item_code = ? ORDER BY id LIMIT 1"), {m.itemCode});
        if (!found.isValid())
            throw AppException(QStringLiteral("Line %1 (%2): the product was not found.").arg(number).arg(m.name));
        m.productId = found.toLongLong();
        // Compared by the id found, so a product given by id on one line and by code on another is
        // still caught. Returns depend on this: each line is checked alone against what is left,
        // so with 5 left two lines of 4 would both pass.
        if (lineOfProduct.contains(m.productId))
            throw AppException(QStringLiteral("%1 is on lines %2 and %3; enter each product on one line.")
                                   .arg(m.name).arg(lineOfProduct.value(m.productId)).arg(number));
        lineOfProduct.insert(m.productId, number);
        read.append(m);
    }
    return read;
}

// Earlier returns are found through parent_voucher_id, which postMaterialMovement stores on each
// return from Movement::parentId. An issue with no returns sums to 0.0 instead of null, and the
// left join keeps a line whose product has been deleted.
QString returnableSql()
{
    return QStringLiteral(
        "SELECT i.product_id, p.item_code, i.item_name AS name, COALESCE(i.unit, p.unit) AS unit, i.cost_rate AS rate, i.quantity AS original_issued_qty, "
        "COALESCE((SELECT SUM(ri.quantity) FROM inventory_voucher_items ri "
        "JOIN inventory_vouchers r ON r.id = ri.voucher_id "
        "WHERE r.voucher_type = 'MATERIAL_RETURN' AND r.parent_voucher_id = i.voucher_id "
        "AND ri.product_id = i.product_id), 0.0) AS total_previously_returned "
        "FROM inventory_voucher_items i LEFT JOIN products p ON p.id = i.product_id WHERE i.voucher_id = ? ORDER BY i.id");
}

// The connection is a parameter so that checkAndValueReturn can read through its own transaction,
// while the screen query reads through the shared database.
QList<QVariantMap> returnableBalances(const QSqlDatabase& db, qint64 issueId)
{
    QList<QVariantMap> rows = sql::rows(db, returnableSql(), {issueId});
    // What is left to return, from the stored figures as stored: none (a null) when the issued or returned quantity
    // cannot be read, so that a reader refuses the line rather than take it as nothing left.
    for (QVariantMap& row : rows) {
        const std::optional<double> issued = NumberText::stored(row.value(QStringLiteral("original_issued_qty")));
        const std::optional<double> returned = NumberText::stored(row.value(QStringLiteral("total_previously_returned")));
        // With 10 issued and 4 returned this is 6. If either figure is unreadable the key is still
        // present but holds a null, so callers must test for it before using the number.
        row.insert(QStringLiteral("net_returnable_qty"), issued && returned ? QVariant(*issued - *returned) : QVariant());
    }
    return rows;
}

// A return goes back against an issue of the same job and gives back no more of a product than is left of it on
// that issue. Each product comes back at the cost rate the issue stored for it (the quantity-weighted rate when the
// issue holds it on more than one line), so the return takes back exactly what the issue booked.
void checkAndValueReturn(Transaction& txn, QList<MaterialLine>& lines, qint64 issueId, const JobCard& job)
{
    // The voucher type is part of the search, so the id of any other kind of voucher is reported
    // as not found.
    const auto issue = sql::row(txn.db(), QStringLiteral("SELECT job_id, voucher_number FROM inventory_vouchers "
                                                         "WHERE id = ? AND voucher_type = 'MATERIAL_ISSUE'"), {issueId});
    if (!issue)
        throw AppException(QStringLiteral("Material issue %1 was not found.").arg(issueId));
    const QString issueNumber = issue->value(QStringLiteral("voucher_number")).toString();
    if (issue->value(QStringLiteral("job_id")).toLongLong() != job.id)
        throw AppException(QStringLiteral("Material issue %1 was not made to this job card.").arg(issueNumber));
    // Keyed by product, since the lines being returned are matched by product and not by issue
    // line. Every line of the issue is read here, including those of products not being returned.
    QHash<qint64, double> returnable;
    for (const QVariantMap& row : returnableBalances(txn.db(), issueId))
        returnable[row.value(QStringLiteral("product_id")).toLongLong()] +=
            StoredFigure::required(row.value(QStringLiteral("net_returnable_qty")),
                                   QStringLiteral("Material Issue %1 (%2)").arg(issueNumber, row.value(QStringLiteral("name")).toString()),
                                   QStringLiteral("issued quantity"));
    // The cost rate of each product returned, from the issue's lines as stored: a quantity or cost rate the issue
    // holds in no readable form (or none at all) refuses the return naming the line; nothing comes back at 0.
    QSet<qint64> returnedProducts;
    for (const MaterialLine& line : lines)
        returnedProducts.insert(line.productId);
    // Sums over one product's issue lines, from which the weighted rate is taken.
    struct Issued {
        double quantity = 0;
        double value = 0;
    };
    QHash<qint64, Issued> issued;
    const QList<QVariantMap> items = sql::rows(txn.db(), QStringLiteral("SELECT product_id, item_name, quantity, cost_rate FROM inventory_voucher_items "
                                                                        "WHERE voucher_id = ? ORDER BY id"), {issueId});
    // Counts all lines of the issue, skipped ones included, so the line number in a message
    // matches the line's place on the issue.
    for (int i = 0; i < items.size(); ++i) {
        const QVariantMap& item = items.at(i);
        const qint64 productId = item.value(QStringLiteral("product_id")).toLongLong();
        if (!returnedProducts.contains(productId))
            continue;
        const StoredFigure::Row figure(item, StoredFigure::line(i + 1, item.value(QStringLiteral("item_name")).toString(),
                                                                QStringLiteral("Material Issue ") + issueNumber));
        const double quantity = figure("quantity", QStringLiteral("quantity"));
        issued[productId].quantity += quantity;
        // For 2 units at 10 and 3 units at 20 the sums reach quantity 5 and value 80, which gives
        // a rate of 16 below, not the plain average of 15.
        issued[productId].value += quantity * figure("cost_rate", QStringLiteral("cost rate"));
    }
    // Products whose quantities sum to nothing get no entry, which avoids a division by zero.
    QHash<qint64, double> issuedRate;
    for (auto it = issued.cbegin(); it != issued.cend(); ++it)
        if (it->quantity > 0)
            issuedRate.insert(it.key(), it->value / it->quantity);
    for (MaterialLine& line : lines) {
        // A product that is not on the issue has no entry and counts as 0 left, so the next check
        // refuses it.
        const double left = returnable.value(line.productId, 0.0);
        // The margin absorbs binary rounding: 0.3 issued less 0.1 returned gives slightly under
        // 0.2, and a return of exactly 0.2 would otherwise be refused.
        if (line.qty > left + 1e-9)
            throw AppException(QStringLiteral("%1: only %2 of the quantity issued on %3 can still be returned.")
                                   .arg(line.name, NumberText::quantity(left), issueNumber));
        // postMaterialMovement hands this rate to StockCost::bringIn, so it must be set before any
        // stock moves.
        line.cost = issuedRate.value(line.productId, 0.0);
    }
}

// What sets an issue and a return apart.
struct Movement {
    QString type;
    QString direction;
    // -1 for an issue, +1 for a return. It also decides whether goods go through
    // StockCost::takeOut or bringIn, and is stored on every voucher line.
    int stockMultiplier;
    // The sign in the job ledger, opposite to the stock's: an issue adds cost to the job (+1), a
    // return takes it off (-1).
    int jobSign;
    int debitAccount;
    int creditAccount;
    QString narration;
    QString ledgerNarration; // %1 the voucher number, %2 the job number
    QString journalNarration;
    // Null for an issue. For a return it is the issue's id, and later returns find this one
    // through it when they work out what is left.
    QVariant parentId;
};

// Posts an issue or a return and gives back its voucher number. It must run inside Posting::run,
// since stock, voucher, job ledger and journal have to be written together. Lines are resolved and
// valued first, because the total and every stored rate come from what StockCost reports; the
// voucher comes next because its id is needed by the lines and the ledger entry. An issue leaves
// returnedIssue at 0.
QString postMaterialMovement(Transaction& txn, const Movement& movement, const QList<QVariantMap>& lines,
                             const QDate& voucherDate, const QString& jobNumber, qint64 returnedIssue = 0)
{
    const JobCard job = jobCardByNumber(txn, jobNumber);
    QList<MaterialLine> items = materialLines(txn, lines);
    // An issue takes the goods out at their cost now, as a sale does, its stock checked here, in the posting,
    // against what it holds now (the screen's figure may be old); a return brings them back at the cost its issue
    // stored, and the average takes them in.
    if (returnedIssue)
        checkAndValueReturn(txn, items, returnedIssue, job);
    // Holds one result per line in the order of items; the loop below pairs the two lists by
    // index, so neither may be sorted or filtered in between.
    QList<StockCost::Moved> moved;
    if (movement.stockMultiplier > 0) {
        for (const MaterialLine& line : items)
            moved << StockCost::bringIn(txn, line.productId, line.qty, line.cost, line.name);
    } else {
        QList<StockCost::Outgoing> goods;
        for (const MaterialLine& line : items)
            goods.append({line.productId, line.qty, line.name});
        moved = StockCost::takeOut(txn, goods);
    }
    // Summed as whole minor units, so no rounding builds up across lines. With two decimals, 1250
    // and 399 make 1649, converted once to 16.49. The leftovers are kept apart from the voucher
    // total and go to StockCost::postDifference.
    qint64 valueUnits = 0;
    qint64 leftoverUnits = 0;
    for (int i = 0; i < items.size(); ++i) {
        // From here on the line carries the rate the movement was valued at, which is what the
        // voucher line stores.
        items[i].cost = moved.at(i).costRate;
        valueUnits += moved.at(i).value;
        leftoverUnits += moved.at(i).leftover(movement.stockMultiplier);
    }
    // Taken only after the lines have been checked and valued, so a refusal there is thrown before
    // the serial number is touched.
    const QString number = DatabaseHelper::getAndIncrementNextVoucherSerialNumber(txn, movement.type);
    const QString date = voucherDate.toString(Qt::ISODate);
    const double total = Money::fromMinor(valueUnits, Posting::decimals(txn));

    Posting::VoucherRow row = jobDocument(number, movement.type, job, date, total, QStringLiteral("INTERNAL"),
                                          movement.direction, QStringLiteral("NON-TAXABLE"), movement.narration);
    row.parentVoucherId = movement.parentId;
    const qint64 voucherId = Posting::insertInventoryVoucher(txn, row);
    for (const MaterialLine& line : items) {
        // The costRate stored here on an issue is what checkAndValueReturn later reads as
        // cost_rate. Changing how it is filled changes the value of every later return.
        Posting::StockItem item;
        item.productId = line.productId;
        item.itemName = line.name;
        item.quantity = line.qty;
        item.rate = line.cost;
        item.costRate = line.cost;
        item.stockMultiplier = movement.stockMultiplier;
        item.itemReference = jobNumber;
        Posting::insertStockItem(txn, voucherId, item);
    }
    Posting::JobLedgerEntry entry;
    entry.jobId = job.id;
    entry.postingDate = date;
    entry.voucherType = movement.type;
    entry.voucherId = voucherId;
    entry.jobHead = QStringLiteral("MATERIAL");
    // Both values go into one arg call, which fills the two places in a single pass, so a percent
    // sign inside a number cannot be taken for a placeholder.
    entry.narration = movement.ledgerNarration.arg(number, jobNumber);
    entry.amount = total;
    entry.accountSign = movement.jobSign;
    Posting::insertJobLedgerEntry(txn, entry);

    const qint64 headerId = Posting::insertJournalHeader(txn, number, date, movement.type, movement.journalNarration);
    // The same total is posted with opposite signs, so these two lines balance. An issue debits
    // project expenses and credits stock; a return has the accounts swapped.
    Posting::postJournalLine(txn, headerId, movement.debitAccount, total, +1);
    Posting::postJournalLine(txn, headerId, movement.creditAccount, total, -1);
    // Runs last because it adds to the journal entry opened above, and covers only the leftover
    // that the total does not include.
    StockCost::postDifference(txn, headerId, leftoverUnits);
    return number;
}

} // namespace

QList<QVariantMap> getAllJobCards()
{
    return sql::rows(DatabaseHelper::instance().database(),
                     QStringLiteral("SELECT * FROM job_card ORDER BY job_date DESC, id DESC"));
}

// The customers a job card can name are the accounts of type CUSTOMER in the chart of accounts.
QList<QVariantMap> getJobCardFormDependencies()
{
    return sql::rows(DatabaseHelper::instance().database(),
                     QStringLiteral("SELECT * FROM chart_of_accounts WHERE account_type = 'CUSTOMER' ORDER BY name ASC"));
}

qint64 insertJobCard(const QVariantMap& record)
{
    return Posting::run([&](Transaction& txn) {
        QVariantMap row = onlyColumns(record, formColumns() + kCreationColumns);
        // Replaces any number the form sent. It is taken in the same transaction as the insert, so
        // number and card belong together.
        row.insert(QStringLiteral("job_no"), DatabaseHelper::getAndIncrementNextVoucherSerialNumber(txn, QStringLiteral("JOB_CARD")));
        return sql::insert(txn.db(), QStringLiteral("job_card"), row);
    });
}

// Changes only the columns present in the record and listed in formColumns. The id must be present
// and readable as a number, and is used only to find the row.
int updateJobCard(const QVariantMap& record)
{
    bool ok = false;
    const qint64 id = record.value(QStringLiteral("id")).toLongLong(&ok);
    if (!record.contains(QStringLiteral("id")) || !ok)
        throw AppException(QStringLiteral("Cannot update job card record without a valid database 'id'."));
    QVariantMap row = onlyColumns(record, formColumns());
    // Overrides the caller's timestamp, and also ensures that the SET list is never empty.
    row.insert(QStringLiteral("modified_on"), now());
    QStringList assignments;
    QVariantList binds;
    // Column and value are appended together, so placeholders and binds stay in step; the id has
    // to follow last, for the WHERE.
    for (auto it = row.cbegin(); it != row.cend(); ++it) {
        assignments << it.key() + QStringLiteral(" = ?");
        binds << it.value();
    }
    binds << id;
    return sql::exec(DatabaseHelper::instance().database(),
                     QStringLiteral("UPDATE job_card SET %1 WHERE id = ?").arg(assignments.join(QStringLiteral(", "))), binds);
}

// A narration of spaces alone counts as empty and gets the default text with the job number.
QString labourNarration(const QString& narration, const QString& jobNumber)
{
    return narration.trimmed().isEmpty() ? QStringLiteral("Labour charges applied to Job Card Reference: ") + jobNumber
                                         : narration.trimmed();
}

// Books labour to a job without moving any stock. The service lines are checked and totalled
// before the voucher is written, since the voucher carries their total, and inserted after it,
// since they need its id. The one total then goes to the job ledger and to both journal lines.
QString commitLabourChargeTransaction(const QString& narration, const QList<QVariantMap>& lines, const QString& jobNumber,
                                      const QDate& voucherDate)
{
    return Posting::run([&](Transaction& txn) {
        const JobCard job = jobCardByNumber(txn, jobNumber);
        const QString number = DatabaseHelper::getAndIncrementNextVoucherSerialNumber(txn, QStringLiteral("LABOUR"));
        const QString date = voucherDate.toString(Qt::ISODate);
        const double total = requireServiceLines(txn, lines);
        const QString stored = labourNarration(narration, jobNumber);
        const qint64 voucherId = Posting::insertInventoryVoucher(
            txn, jobDocument(number, QStringLiteral("LABOUR"), job, date, total, QStringLiteral("CREDIT"),
                             QStringLiteral("INWARD"), QStringLiteral("N/A"), stored));
        insertServiceLines(txn, voucherId, lines);

        Posting::JobLedgerEntry entry;
        entry.jobId = job.id;
        entry.postingDate = date;
        entry.voucherType = QStringLiteral("LABOUR");
        entry.voucherId = voucherId;
        entry.jobHead = QStringLiteral("LABOUR");
        entry.narration = QStringLiteral("Labour operations logged via ") + number;
        entry.amount = total;
        Posting::insertJobLedgerEntry(txn, entry);

        const qint64 headerId = Posting::insertJournalHeader(txn, number, date, QStringLiteral("LABOUR"),
                                                             QStringLiteral("Labour allocation entry recorded for Job ") + jobNumber);
        // The labour cost is debited to project expenses and owed on the workers' account until it
        // is settled elsewhere.
        Posting::postJournalLine(txn, headerId, kProjectExpenses, total, +1);
        Posting::postJournalLine(txn, headerId, kWorkersPayable, total, -1);
        return number;
    });
}

// The number passed in is ignored: the one returned is drawn during the posting, so callers should
// show that one.
QString commitMaterialIssueTransaction(const QList<QVariantMap>& lines, const QString& /*previewNumber*/,
                                       const QDate& voucherDate, const QString& jobNumber)
{
    return Posting::run([&](Transaction& txn) {
        // The fields are filled by position, so the two signs and the two accounts must keep the
        // order in Movement: stock -1, job +1, debit expenses, credit stock.
        const Movement issue{QStringLiteral("MATERIAL_ISSUE"), QStringLiteral("OUT"), -1, +1, kProjectExpenses, StockCost::stockAccount,
                             QStringLiteral("Materials issued directly to Job Card Reference: ") + jobNumber,
                             QStringLiteral("Inventory parts absorbed via %1 for job: %2"),
                             QStringLiteral("Material issue execution valuation summary for Job ") + jobNumber, QVariant()};
        return postMaterialMovement(txn, issue, lines, voucherDate, jobNumber);
    });
}

QString commitMaterialReturnTransaction(const QList<QVariantMap>& lines, const QString& narration, qint64 issueId,
                                        const QDate& voucherDate, const QString& jobNumber)
{
    return Posting::run([&](Transaction& txn) {
        // The mirror of an issue: both signs and both accounts are turned round. The issue's id is
        // used twice, here as the parent stored on the voucher and in the call below to check and
        // value the lines.
        const Movement giveBack{QStringLiteral("MATERIAL_RETURN"), QStringLiteral("IN"), +1, -1, StockCost::stockAccount, kProjectExpenses,
                                narration.trimmed().isEmpty()
                                    ? QStringLiteral("Unused materials returned from Job Card Reference: ") + jobNumber
                                    : narration.trimmed(),
                                QStringLiteral("Inventory parts returned via %1 from job: %2"),
                                QStringLiteral("Material return execution valuation summary for Job ") + jobNumber, issueId};
        return postMaterialMovement(txn, giveBack, lines, voucherDate, jobNumber, issueId);
    });
}

// The inner join lists only issues whose job card still exists.
QList<QVariantMap> getMaterialIssueHistory()
{
    return sql::rows(DatabaseHelper::instance().database(),
                     QStringLiteral("SELECT v.*, j.job_no, j.job_title FROM inventory_vouchers v JOIN job_card j ON j.id = v.job_id "
                                    "WHERE v.voucher_type = 'MATERIAL_ISSUE' ORDER BY v.voucher_date DESC, v.id DESC"));
}

// Lines whose product is gone are left out here, while returnableSql keeps them. line_unit falls
// back to the product's unit when the line stored none.
QList<QVariantMap> getMaterialIssueVoucherLines(qint64 issueId)
{
    return sql::rows(DatabaseHelper::instance().database(),
                     QStringLiteral("SELECT i.*, p.item_code, COALESCE(i.unit, p.unit) AS line_unit FROM inventory_voucher_items i "
                                    "JOIN products p ON p.id = i.product_id WHERE i.voucher_id = ? ORDER BY i.id"),
                     {issueId});
}

// For display: the balances can change before the return is posted, so checkAndValueReturn works
// them out again. A net_returnable_qty of null means unreadable, not zero.
QList<QVariantMap> getIssueItemsWithReturnableBalances(qint64 issueId)
{
    return returnableBalances(DatabaseHelper::instance().database(), issueId);
}

// Nothing is summed: rows come one per entry, sorted so that each job_head stands together. Adding
// signed_amount gives the net cost, for example 200 issued and 50 returned as 200 and -50,
// together 150.
QList<QVariantMap> getGroupedJobLedgerRecords(qint64 jobId)
{
    return sql::rows(DatabaseHelper::instance().database(),
                     QStringLiteral("SELECT id, posting_date, voucher_type, voucher_id, job_head, narration, amount, account_sign, "
                                    "amount * account_sign AS signed_amount, created_by FROM job_ledger WHERE job_id = ? "
                                    "ORDER BY job_head ASC, posting_date DESC"),
                     {jobId});
}

} // namespace JobQueries
