/*
 * Saves, rewrites, reads back and lists service quotations, delivery orders and invoices, which
 * share one header table and one line table and are told apart by voucher type. A save checks the
 * lines, then the totals those lines make, and after that takes a number and writes the header,
 * whose id the lines need. Documents are chained through the posted columns: an order marks its
 * quotation, an invoice marks its orders, and later steps read those marks to refuse changes or a
 * second billing. An invoice also posts to the job ledger, the journal and the customer's bills.
 * Each write runs inside Posting::run, so an exception at any step undoes the earlier ones.
 */
#include "data/postings/db_job.h"
#include "data/postings/db_job_shared.h"

#include "core/app_exception.h"
#include "core/company_tax_place.h"
#include "core/stored_figure.h"
#include "core/tax_accounting_engine.h"
#include "data/company_file/database_helper.h"
#include "data/postings/posting.h"
#include "data/company_file/sql.h"
#include "core/money.h"

#include <QDateTime>
#include <QHash>
#include <algorithm>
#include <cmath>

namespace JobQueries {

// Service quotations, delivery orders and invoices: stored, reopened, listed and posted.

using namespace detail;

namespace {

// These texts are stored as voucher_type and posted_document_type and also name the number
// sequences, so changing one would cut the code off from the documents already saved under it.
const QString kServiceQuotation = QStringLiteral("SERVICE_QUOTATION");
const QString kServiceDeliveryOrder = QStringLiteral("SERVICE_DELIVERY_ORDER");
const QString kServiceInvoice = QStringLiteral("SERVICE_INVOICE");
constexpr int kProjectIncome = 4002;

// A type that is neither quotation nor delivery order is named as an invoice, so a new document
// type needs its own branch here and in documentName.
QString notFound(const QString& type, qint64 id)
{
    const QString kind = type == kServiceQuotation       ? QStringLiteral("Service Quotation")
                         : type == kServiceDeliveryOrder ? QStringLiteral("Service Delivery Order")
                                                         : QStringLiteral("Service Invoice");
    return QStringLiteral("%1 record not found for ID: %2").arg(kind).arg(id);
}

// The document as a refusal names it: "the service quotation".
QString documentName(const QString& type)
{
    return type == kServiceQuotation       ? QStringLiteral("the service quotation")
           : type == kServiceDeliveryOrder ? QStringLiteral("the service delivery order")
                                           : QStringLiteral("the service invoice");
}

QString dayOf(const QDateTime& date)
{
    // The time of day is dropped. The yyyy-MM-dd text sorts in date order, which the lists rely on
    // when they order by voucher_date; an invalid date gives an empty text.
    return date.date().toString(Qt::ISODate);
}

QString narrationOr(const QString& given, const QString& standard)
{
    // Text of spaces alone counts as blank and gets the standard narration.
    return given.trimmed().isEmpty() ? standard : given.trimmed();
}

// The header row of a new service document, from what its screen passed.
Posting::VoucherRow serviceDocument(const QString& number, const QString& type, const ServiceDocumentFields& fields,
                                    const QString& paymentMode, const QString& direction, const QString& narration)
{
    // Job and validity days are left for the caller to set. The party is taken from the fields as
    // they are, so orders and invoices pass a copy that already holds the job card's customer.
    Posting::VoucherRow row;
    row.voucherNumber = number;
    row.voucherType = type;
    row.partyCode = fields.partyCode;
    row.voucherDate = dayOf(fields.voucherDate);
    row.totalAmount = fields.grandTotal;
    row.paymentMode = paymentMode;
    row.direction = direction;
    row.taxRegime = QStringLiteral("N/A");
    row.tax = fields.tax;
    // Kept with the document because storedTaxFlag reads it back on updates: a later change of the
    // company's switch does not change how an old document is taxed.
    row.taxEnabledAtCreation = fields.taxEnabled ? 1 : 0;
    row.refDocNumber = textOf(fields.refDocNumber);
    row.refDocDate = textOf(fields.refDocDate);
    row.contactPerson = textOf(fields.contactPerson);
    row.contactNumber = textOf(fields.contactNumber);
    row.narration = narration;
    row.discountType = fields.discountType;
    row.discountPercent = fields.discountPercent;
    row.discountAmount = fields.discountAmount;
    return row;
}

// The header figures a service document's screen passed, held as every document's are: its total, tax and discount.
void requireFieldFigures(Transaction& txn, const ServiceDocumentFields& fields)
{
    // This row is never inserted; it carries the four kinds of figure to the header check that
    // takes a VoucherRow, and its other members stay at their defaults.
    Posting::VoucherRow figures;
    figures.totalAmount = fields.grandTotal;
    figures.tax = fields.tax;
    figures.discountAmount = fields.discountAmount;
    Posting::requireHeaderFigures(txn, figures);
}

// A service document's header as its lines make it: the income is the lines' sum less the discount (at least 0); the
// tax, while the document charges it (`taxed`), is the income at the document's rate, charged and split as the place
// of supply sets it (the company's regime and state against the customer's), as every trading document's is; the
// total is the income plus the tax, in the company's minor units. A tax below zero, or a tax component or total that
// is not what the lines make, refuses the document naming both figures. Returns the income.
double requireServiceTotals(Transaction& txn, const ServiceDocumentFields& fields, double linesSum, const QString& document,
                            bool taxed, int partyCode)
{
    // Runs first, so the figures have been through the header check before they are rounded and
    // turned into minor units below.
    requireFieldFigures(txn, fields);
    const int d = Posting::decimals(txn);
    // Both sides are rounded before the subtraction and the result again after it, which removes
    // binary remainders. Lines of 1000.00 less a discount of 100.00 give 900.00; lines of 100.00
    // less 120.00 give 0, not -20.00.
    const double income = Money::round(std::max(Money::round(linesSum, d) - Money::round(fields.discountAmount, d), 0.0), d);
    const TaxBreakdownResult& given = fields.tax;
    // The lowest of the four components is handed to the check, so one negative component is
    // enough to refuse the document even when the others would make up for it in the sum.
    if (given.cgst < 0 || given.sgst < 0 || given.igst < 0 || given.vat < 0)
        Posting::requireHeldFigure(txn, std::min({given.cgst, given.sgst, given.igst, given.vat}), FigureBound::Kind::amount,
                                   QStringLiteral("the tax"), [] { return QString(); }, false);
    // For an untaxed document this breakdown keeps its initial values, and the comparisons below
    // hold the given tax against those instead of skipping it.
    TaxBreakdownResult tax;
    if (taxed) {
        // The isfinite test is needed beside the sign test because NaN < 0 is false, so NaN would
        // otherwise pass as a rate.
        if (!std::isfinite(fields.taxPercent) || fields.taxPercent < 0)
            throw AppException(QStringLiteral("The tax rate %1 % is not a rate; %2 was not saved.")
                                   .arg(QString::number(fields.taxPercent), document));
        const CompanyTaxPlace place = Posting::taxPlace(txn);
        // An account without a state yields an empty text, which goes to isInterState like any
        // other state.
        const QString partyState = sql::scalar(txn.db(), QStringLiteral("SELECT state_region FROM chart_of_accounts WHERE code = ?"),
                                               {partyCode}).toString();
        // The same flag goes into both the charge and the split, so the tax worked out and the
        // components it is divided into rest on one decision about the place of supply.
        const bool interState = TaxAccountingEngine::isInterState(place.regime, place.state, partyState);
        tax = TaxAccountingEngine::computeBreakdown(
            interState, place.regime,
            TaxAccountingEngine::lineTax(income, fields.taxPercent, TaxAccountingEngine::chargeOf(interState, place.regime), d), d);
    }
    // Components are compared one by one, so a tax with the right sum but booked under the wrong
    // component, such as IGST in place of CGST and SGST, is refused as well.
    Posting::requireLinesFigure(txn, given.cgst, tax.cgst, QStringLiteral("The CGST"), document);
    Posting::requireLinesFigure(txn, given.sgst, tax.sgst, QStringLiteral("The SGST"), document);
    Posting::requireLinesFigure(txn, given.igst, tax.igst, QStringLiteral("The IGST"), document);
    Posting::requireLinesFigure(txn, given.vat, tax.vat, QStringLiteral("The VAT"), document);
    // The sum is made in whole minor units, where addition is exact. With 2 decimals, income
    // 900.00 and CGST and SGST of 81.00 each are 90000 + 8100 + 8100 = 106200, so the grand total
    // must be 1062.00.
    const qint64 taxUnits = Money::minor(tax.cgst, d) + Money::minor(tax.sgst, d) + Money::minor(tax.igst, d) + Money::minor(tax.vat, d);
    Posting::requireLinesFigure(txn, fields.grandTotal, Money::fromMinor(Money::minor(income, d) + taxUnits, d),
                                QStringLiteral("The total"), document);
    return income;
}

// Whether the stored document with this id and type charges tax: its own flag, kept on every update; the flag given
// when it holds none.
bool storedTaxFlag(Transaction& txn, qint64 id, const QString& type, bool given)
{
    const auto stored = sql::row(txn.db(), QStringLiteral("SELECT voucher_number, tax_enabled_at_creation FROM inventory_vouchers "
                                                          "WHERE id = ? AND voucher_type = ?"), {id, type});
    // A missing document is not reported here. The caller's flag is used for the checks, and the
    // UPDATE in rewriteServiceDocument then finds no row and throws.
    if (!stored || stored->value(QStringLiteral("tax_enabled_at_creation")).isNull())
        return given;
    return StoredFigure::required(stored->value(QStringLiteral("tax_enabled_at_creation")),
                                  stored->value(QStringLiteral("voucher_number")).toString(), QStringLiteral("tax flag")) == 1;
}

// Rewrites the header columns an update changes, and the lines, of the document with this id and type.
void rewriteServiceDocument(Transaction& txn, qint64 id, const QString& type, QVariantMap columns,
                            const ServiceDocumentFields& fields)
{
    // Lines, stored tax flag and totals are all checked before the first write. The flag comes
    // from the database, so the one the screen passed counts only when the document holds none.
    requireServiceTotals(txn, fields, requireServiceLines(txn, fields.lines), documentName(type),
                         storedTaxFlag(txn, id, type, fields.taxEnabled), fields.partyCode);
    const int d = Posting::decimals(txn);
    // Inserting into the map replaces a value the caller gave under the same key. Number, tax flag
    // and posted marks are not put in, by this function or its callers, which is why they survive
    // an update.
    columns.insert(QStringLiteral("party_code"), fields.partyCode);
    columns.insert(QStringLiteral("voucher_date"), dayOf(fields.voucherDate));
    // Money is rounded to the company's decimals, as the checks above compared it, while the
    // discount percent is stored as given because it is a rate and not an amount.
    columns.insert(QStringLiteral("total_amount"), Money::round(fields.grandTotal, d));
    columns.insert(QStringLiteral("cgst_total"), Money::round(fields.tax.cgst, d));
    columns.insert(QStringLiteral("sgst_total"), Money::round(fields.tax.sgst, d));
    columns.insert(QStringLiteral("igst_total"), Money::round(fields.tax.igst, d));
    columns.insert(QStringLiteral("vat_total"), Money::round(fields.tax.vat, d));
    columns.insert(QStringLiteral("discount_type"), fields.discountType);
    columns.insert(QStringLiteral("discount_percent"), fields.discountPercent);
    columns.insert(QStringLiteral("discount_amount"), Money::round(fields.discountAmount, d));
    columns.insert(QStringLiteral("ref_doc_number"), textOf(fields.refDocNumber));
    columns.insert(QStringLiteral("ref_doc_date"), textOf(fields.refDocDate));
    columns.insert(QStringLiteral("contact_person"), textOf(fields.contactPerson));
    columns.insert(QStringLiteral("contact_number"), textOf(fields.contactNumber));
    QStringList assignments;
    QVariantList binds;
    // Names and values are gathered in one pass, so placeholders and binds stay in step. The keys
    // go into the SQL text itself and must remain column names written in code, never text a user
    // typed.
    for (auto column = columns.cbegin(); column != columns.cend(); ++column) {
        assignments << column.key() + QStringLiteral(" = ?");
        binds << column.value();
    }
    // The id and type come last because their placeholders stand in the WHERE clause, after all
    // the assignments.
    binds << id << type;
    // An id that belongs to another voucher type changes no row and is refused here. This has to
    // come before the DELETE, which goes by voucher id alone and would strip the lines of a
    // document of another type.
    if (sql::exec(txn.db(), QStringLiteral("UPDATE inventory_vouchers SET %1 WHERE id = ? AND voucher_type = ?")
                                .arg(assignments.join(QStringLiteral(", "))),
                  binds) != 1)
        throw AppException(notFound(type, id));
    // Lines are replaced as a whole instead of matched one to one, so an edit may add, drop or
    // reorder them; their row ids do not last across an update.
    sql::exec(txn.db(), QStringLiteral("DELETE FROM service_voucher_items WHERE voucher_id = ?"), {id});
    insertServiceLines(txn, id, fields.lines);
}

// A quotation taken over by a delivery order: marked by its id alone (a missing quotation changes nothing) with
// the order's number, on the order's first save and on every update.
void markQuotationConverted(Transaction& txn, qint64 quotationId, const QString& orderNumber)
{
    // Setting posted to 1 is what locks the quotation: updateServiceQuotationTransaction looks for
    // that value. The posted state is not tested here, so an order saved again can repeat its own
    // mark without failing.
    sql::exec(txn.db(), QStringLiteral("UPDATE inventory_vouchers SET posted = 1, posted_document_type = ?, "
                                       "posted_document_number = ? WHERE id = ? AND voucher_type = ?"),
              {kServiceDeliveryOrder, orderNumber, quotationId, kServiceQuotation});
}

QVariantMap serviceDocumentWithLines(qint64 id, const QString& type, const QString& extraColumns)
{
    const QSqlDatabase db = DatabaseHelper::instance().database();
    // The left joins keep a document readable when its job card or customer account is not found;
    // the joined names are then null. Text for extraColumns is set straight after party_name, so
    // it must start with a comma.
    const auto header = sql::row(db,
                                 QStringLiteral("SELECT v.*, j.job_no, j.job_title, a.name AS party_name%1 FROM inventory_vouchers v "
                                                "LEFT JOIN job_card j ON j.id = v.job_id "
                                                "LEFT JOIN chart_of_accounts a ON a.code = v.party_code "
                                                "WHERE v.id = ? AND v.voucher_type = ?").arg(extraColumns),
                                 {id, type});
    if (!header)
        throw AppException(notFound(type, id));
    // Lines are inserted in list order, and sorting by id is meant to give them back in that
    // order.
    return {{QStringLiteral("header"), *header},
            {QStringLiteral("lines"), QVariant::fromValue(sql::rows(db, QStringLiteral("SELECT * FROM service_voucher_items "
                                                                                     "WHERE voucher_id = ? ORDER BY id"), {id}))}};
}

// The list rows of a document type; `filter` narrows them further by the values bound after the type.
QList<QVariantMap> serviceDocumentList(const QString& type, const QString& jobColumns, const QString& jobJoin,
                                       const QString& filter = QString(), const QVariantList& filterValues = {})
{
    // The type is bound first and the filter values after it, matching the order of the
    // placeholders. The fragments are pasted in as they are: columns start with a comma, the join
    // with a space and the filter with " AND".
    return sql::rows(DatabaseHelper::instance().database(),
                     QStringLiteral("SELECT v.id, v.voucher_number, v.voucher_date, v.party_code, v.total_amount, v.narration, "
                                    "COALESCE(v.posted, 0) AS posted, v.posted_document_type, v.posted_document_number, "
                                    "a.name AS party_name%1 FROM inventory_vouchers v "
                                    "LEFT JOIN chart_of_accounts a ON a.code = v.party_code%2 "
                                    "WHERE v.voucher_type = ?%3 ORDER BY v.voucher_date DESC, v.id DESC").arg(jobColumns, jobJoin, filter),
                     QVariantList{type} + filterValues);
}

// These columns use the alias j that the join below brings in, so the two texts must be passed
// together.
const QString kDeliveryOrderJobColumns = QStringLiteral(", v.job_id, j.job_no, j.job_title, v.discount_amount");
const QString kDeliveryOrderJobJoin = QStringLiteral(" LEFT JOIN job_card j ON j.id = v.job_id");

// Every delivery order an invoice takes over must exist, belong to the invoice's job and its customer, and not be
// billed yet; checked in list order before anything is written.
void checkDeliveryOrdersToBill(Transaction& txn, const QList<qint64>& orderIds, const JobCard& job, const QString& jobNumber)
{
    // An empty list passes, which lets an invoice bill a job without taking over an order.
    for (const qint64 id : orderIds) {
        const auto order = sql::row(txn.db(), QStringLiteral("SELECT job_id, party_code, voucher_number, posted FROM inventory_vouchers "
                                                             "WHERE id = ? AND voucher_type = ?"), {id, kServiceDeliveryOrder});
        if (!order)
            throw AppException(QStringLiteral("Delivery Order ID %1 could not be found.").arg(id));
        const QString stored = order->value(QStringLiteral("voucher_number")).toString();
        // An order stored without a number is named by its id, so the messages below always point
        // to a document.
        const QString number = stored.isEmpty() ? QString::number(id) : stored;
        // A NULL job_id reads as 0 and so does not match the id of a real job card; an order
        // without a job is refused here.
        if (order->value(QStringLiteral("job_id")).toLongLong() != job.id)
            throw AppException(QStringLiteral("Delivery Order %1 does not belong to Job %2.").arg(number, jobNumber));
        if (order->value(QStringLiteral("party_code")).toLongLong() != job.customerCode)
            throw AppException(QStringLiteral("Delivery Order %1 does not belong to the selected customer.").arg(number));
        // NULL reads as 0 through toInt, so an order that has never been marked counts as not
        // billed.
        if (order->value(QStringLiteral("posted")).toInt() == 1)
            throw AppException(QStringLiteral("Delivery Order %1 has already been posted to another document.").arg(number));
    }
}

} // namespace

QString commitServiceQuotationTransaction(const ServiceDocumentFields& quotation)
{
    return Posting::run([&](Transaction& txn) {
        // The checks come before the number is taken, so a refused quotation does not reach the
        // sequence at all.
        requireServiceTotals(txn, quotation, requireServiceLines(txn, quotation.lines), documentName(kServiceQuotation),
                             quotation.taxEnabled, quotation.partyCode);
        const QString number = DatabaseHelper::getAndIncrementNextVoucherSerialNumber(txn, kServiceQuotation);
        Posting::VoucherRow row = serviceDocument(
            number, kServiceQuotation, quotation, QStringLiteral("QUOTATION"), QStringLiteral("ESTIMATE"),
            narrationOr(quotation.narration, QStringLiteral("Service Quotation estimated for Customer Account: ")
                                                 + QString::number(quotation.partyCode)));
        // 0 stands for no job card, the same value an order update stores for an unknown job
        // number.
        row.jobId = 0;
        row.validityDays = quotation.validityDays;
        // The inner call runs first and returns the new header's id, under which the lines are
        // then stored.
        insertServiceLines(txn, Posting::insertInventoryVoucher(txn, row), quotation.lines);
        return number;
    });
}

void updateServiceQuotationTransaction(qint64 quotationId, const ServiceDocumentFields& quotation)
{
    Posting::run([&](Transaction& txn) {
        // A quotation a delivery order has taken over stays as the order took it.
        const auto taken = sql::row(txn.db(), QStringLiteral("SELECT voucher_number, posted_document_type, posted_document_number "
                                                             "FROM inventory_vouchers WHERE id = ? AND voucher_type = ? "
                                                             "AND COALESCE(posted, 0) = 1"), {quotationId, kServiceQuotation});
        // No row here means either that the quotation is still free or that it does not exist; the
        // second case is refused by rewriteServiceDocument.
        if (taken)
            throw AppException(QStringLiteral("Service Quotation %1 has been taken over by %2 %3 and can no longer be changed.")
                                   .arg(taken->value(QStringLiteral("voucher_number")).toString(),
                                        taken->value(QStringLiteral("posted_document_type")).toString(),
                                        taken->value(QStringLiteral("posted_document_number")).toString()));
        // A narration cleared on the screen is replaced by the standard text, built from the party
        // now given, so it follows a change of customer.
        rewriteServiceDocument(txn, quotationId, kServiceQuotation,
                               {{QStringLiteral("validity_days"), quotation.validityDays},
                                {QStringLiteral("narration"),
                                 narrationOr(quotation.narration, QStringLiteral("Service Quotation estimated for Customer Account: ")
                                                                      + QString::number(quotation.partyCode))}},
                               quotation);
    });
}

QString commitServiceDeliveryOrderTransaction(const QString& jobNumber, std::optional<qint64> quotationId,
                                              const ServiceDocumentFields& order)
{
    return Posting::run([&](Transaction& txn) {
        const double linesSum = requireServiceLines(txn, order.lines);
        // The job card must be found before the totals are checked, because the state of its
        // customer decides how the tax is split.
        const JobCard job = jobCardByNumber(txn, jobNumber);
        // The order is the job card's customer's: its place of supply sets the tax.
        requireServiceTotals(txn, order, linesSum, documentName(kServiceDeliveryOrder), order.taxEnabled, int(job.customerCode));
        const QString number = DatabaseHelper::getAndIncrementNextVoucherSerialNumber(txn, kServiceDeliveryOrder);
        // The order passed in is const and may name another party, so the customer is set on a
        // copy; the header then holds the same party whose state the tax was checked against.
        ServiceDocumentFields fields = order;
        fields.partyCode = int(job.customerCode);
        Posting::VoucherRow row = serviceDocument(
            number, kServiceDeliveryOrder, fields, QStringLiteral("CREDIT"), QStringLiteral("INWARD"),
            narrationOr(order.narration, QStringLiteral("Labour charges applied to Job Card Reference: ") + jobNumber));
        row.jobId = job.id;
        insertServiceLines(txn, Posting::insertInventoryVoucher(txn, row), order.lines);
        // Marking waits until here because it needs the order's number. It shares the order's
        // transaction, so a quotation is not left marked for an order that failed to save.
        if (quotationId)
            markQuotationConverted(txn, *quotationId, number);
        return number;
    });
}

void updateServiceDeliveryOrderTransaction(qint64 orderId, const QString& jobNumber, std::optional<qint64> quotationId,
                                           const ServiceDocumentFields& order)
{
    Posting::run([&](Transaction& txn) {
        // Unlike the first save, an unknown job number does not throw: the query gives no valid
        // value and job_id becomes 0. The party also comes from the fields here, so the tax is
        // checked against that account's state and not against the job card's customer.
        const QVariant jobId = sql::scalar(txn.db(), QStringLiteral("SELECT id FROM job_card WHERE job_no = ? LIMIT 1"), {jobNumber});
        rewriteServiceDocument(txn, orderId, kServiceDeliveryOrder,
                               {{QStringLiteral("job_id"), jobId.isValid() ? jobId.toLongLong() : 0},
                                {QStringLiteral("narration"),
                                 narrationOr(order.narration, QStringLiteral("Service Delivery Order updated for Job No: ") + jobNumber)}},
                               order);
        // The fields do not carry the order's number, so it is read back from the row. The row
        // exists at this point, since the rewrite above throws when it changes none.
        if (quotationId)
            markQuotationConverted(txn, *quotationId,
                                   sql::scalar(txn.db(), QStringLiteral("SELECT voucher_number FROM inventory_vouchers WHERE id = ?"),
                                               {orderId}).toString());
    });
}

QVariantMap getServiceQuotationVoucherLines(qint64 quotationId)
{
    return serviceDocumentWithLines(quotationId, kServiceQuotation, QString());
}

QVariantMap getServiceDeliveryOrderVoucherLines(qint64 orderId)
{
    return serviceDocumentWithLines(orderId, kServiceDeliveryOrder, QString());
}

QVariantMap getServiceInvoiceVoucherLines(qint64 invoiceId)
{
    // The address comes from the account as it is now, through the join, and not from a copy kept
    // with the invoice.
    return serviceDocumentWithLines(invoiceId, kServiceInvoice, QStringLiteral(", a.address AS party_address"));
}

QList<QVariantMap> getServiceQuotationList()
{
    return serviceDocumentList(kServiceQuotation, QString(), QString());
}

QList<QVariantMap> getServiceDeliveryOrderList()
{
    return serviceDocumentList(kServiceDeliveryOrder, kDeliveryOrderJobColumns, kDeliveryOrderJobJoin);
}

QList<QVariantMap> getServiceDeliveryOrdersOfJob(const QString& jobNumber, int partyCode)
{
    // The filter on j.job_no also drops orders without a job card, whose joined columns are null.
    // Billed orders stay in the result, so a caller has to look at posted before offering one.
    return serviceDocumentList(kServiceDeliveryOrder, kDeliveryOrderJobColumns, kDeliveryOrderJobJoin,
                               QStringLiteral(" AND j.job_no = ? AND v.party_code = ?"), {jobNumber, partyCode});
}

QList<QVariantMap> getProductsForImportParts()
{
    // There is no filter, so products without stock or prices are listed too.
    return sql::rows(DatabaseHelper::instance().database(),
                     QStringLiteral("SELECT item_code, barcode, name, selling_price, purchase_price FROM products ORDER BY name ASC"));
}

QString commitServiceInvoiceTransaction(const ServiceInvoicePosting& invoice)
{
    const QList<qint64> orderIds = invoice.deliveryOrderIds;
    const ServiceDocumentFields& fields = invoice.document;
    return Posting::run([&](Transaction& txn) {
        const double linesSum = requireServiceLines(txn, fields.lines);
        const JobCard job = jobCardByNumber(txn, invoice.jobNumber);
        // Runs before the first write and needs the job card just read, since orders are compared
        // with its id and customer.
        checkDeliveryOrdersToBill(txn, orderIds, job, invoice.jobNumber);

        // The journal is made of the amounts as stored (the company's minor units) and must balance there: the
        // customer owes the income (the lines less the discount) plus the taxes, and the subtotal and total the
        // screen showed are those the lines make.
        const int d = Posting::decimals(txn);
        const QString document = documentName(kServiceInvoice);
        // The subtotal is the sum before the discount, so it is compared with the lines and not
        // with the income.
        Posting::requireLinesFigure(txn, invoice.subtotal, Money::round(linesSum, d), QStringLiteral("The subtotal"), document);
        const double income = requireServiceTotals(txn, fields, linesSum, document, fields.taxEnabled, int(job.customerCode));
        // The values are matched to the members by position, so their order must follow the
        // declaration of TaxBreakdownResult.
        const TaxBreakdownResult tax{Money::round(fields.tax.cgst, d), Money::round(fields.tax.sgst, d),
                                     Money::round(fields.tax.igst, d), Money::round(fields.tax.vat, d)};
        const double grandTotal = Money::round(fields.grandTotal, d);
        // Added in minor units like the tax in requireServiceTotals, so that income plus this
        // total equals the grand total exactly and the journal balances.
        const double taxTotal = Money::fromMinor(Money::minor(tax.cgst, d) + Money::minor(tax.sgst, d)
                                                     + Money::minor(tax.igst, d) + Money::minor(tax.vat, d), d);

        const QString number = DatabaseHelper::getAndIncrementNextVoucherSerialNumber(txn, kServiceInvoice);
        const QString date = dayOf(fields.voucherDate);
        // The party is replaced on a copy, and this copy's partyCode is used for the voucher, the
        // journal and the bill, so all three name the job card's customer whatever the screen
        // passed.
        ServiceDocumentFields stored = fields;
        stored.partyCode = int(job.customerCode);
        Posting::VoucherRow row = serviceDocument(
            number, kServiceInvoice, stored, QStringLiteral("CREDIT"), QStringLiteral("OUTWARD"),
            narrationOr(fields.narration, QStringLiteral("Service invoice billed for Job No: ") + invoice.jobNumber));
        row.jobId = job.id;
        // The contacts copied from the fields are cleared again, so contact details passed with an
        // invoice do not go into its row.
        row.contactPerson = QVariant();
        row.contactNumber = QVariant();
        // The id is kept in a variable because both the lines and the job ledger entry refer to
        // it.
        const qint64 voucherId = Posting::insertInventoryVoucher(txn, row);
        insertServiceLines(txn, voucherId, fields.lines);

        Posting::JobLedgerEntry entry;
        entry.jobId = job.id;
        entry.postingDate = date;
        entry.voucherType = kServiceInvoice;
        entry.voucherId = voucherId;
        entry.jobHead = QStringLiteral("INCOME");
        entry.narration = QStringLiteral("Service income billed via ") + number;
        // The job earns the income without the taxes, which are owed on and are no gain of the
        // job.
        entry.amount = income;
        // The amount itself stays positive and the sign carries the direction: income of 900.00
        // shows as -900.00 in the signed_amount of getGroupedJobLedgerRecords.
        entry.accountSign = -1;
        Posting::insertJobLedgerEntry(txn, entry);

        const qint64 headerId = Posting::insertJournalHeader(txn, number, date, QStringLiteral("INCOME"),
                                                             QStringLiteral("Service income recognised for Job ") + invoice.jobNumber);
        // -1 is the credit side and +1 the debit side: the income is credited without tax, while
        // the customer is debited with the tax included.
        Posting::postJournalLine(txn, headerId, kProjectIncome, income, -1);
        Posting::postJournalLine(txn, headerId, stored.partyCode, grandTotal, +1);
        Posting::insertPartyBill(txn, {number, stored.partyCode, number, date, grandTotal, +1, 0.0, QVariant()});
        // This credits the taxes and closes the gap between the two lines above; without it the
        // journal would be out by the tax total.
        Posting::postTaxLiabilityBalances(-1, headerId, false, tax, txn, taxTotal);

        // Done last, as the marks carry the invoice's number. If an order cannot be marked, the
        // message below is raised and the whole invoice is taken back with it.
        for (const qint64 id : orderIds)
            Posting::markSourceConverted(
                txn, Posting::SourceTable::InventoryVouchers, id, kServiceDeliveryOrder, Posting::NotYetPosted::NullOrZero,
                kServiceInvoice, number,
                QStringLiteral("Delivery Order ID %1 could not be marked as posted. The invoice transaction has been cancelled.").arg(id));
        return number;
    });
}

} // namespace JobQueries
