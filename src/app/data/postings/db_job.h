#pragma once

#include "core/tax_accounting_engine.h"

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QVariantMap>
#include <optional>

// Job cards of the open company and the postings charged to them (labour, material issued and returned). Like every
// query group it works on DatabaseHelper's connection; every posting runs in one transaction and throws
// AppException, writing nothing, when any step fails.
namespace JobQueries {

// Every job card (all columns), whatever its status: newest job_date first, then the highest id first.
QList<QVariantMap> getAllJobCards();

// The customer accounts a job card can be opened for (all columns), by name.
QList<QVariantMap> getJobCardFormDependencies();

// A job card record holds the columns the job card form writes: job_no, job_title, job_date, customer_code,
// contact_person, contact_number, reference_no, job_type, work_description, status, expected_delivery_date, remarks,
// modified_on, and on creation created_by and created_on. Any other key is left out.
//
// Inserts a job card under the next JOB_CARD number (taken in the same transaction, whatever job_no the record
// holds) and returns its id.
qint64 insertJobCard(const QVariantMap& record);

// Writes the record's form columns to the job card of its "id", with modified_on now; returns the rows changed.
// Throws AppException without an id.
int updateJobCard(const QVariantMap& record);

// Labour and material documents are numbered like every other voucher: the next number of their sequence
// (LABOUR, MATERIAL_ISSUE, MATERIAL_RETURN), as DatabaseHelper previews it, taken in the posting's transaction.
//
// Posts labour charged to a job: the LABOUR document with its service lines ("cost_head", "description",
// "quantity", "rate", "amount", "remarks"; each amount its quantity × rate, or the voucher is refused naming the
// line), the job's LABOUR cost, and the journal 5002 project expenses Dr / 2005 workers payable Cr for the total of
// the lines. Returns the voucher number.
QString commitLabourChargeTransaction(const QString& narration, const QList<QVariantMap>& lines, const QString& jobNumber,
                                      const QDate& voucherDate);
// The narration a labour voucher is stored with: the one given, trimmed, or the standard one naming the job card.
QString labourNarration(const QString& narration, const QString& jobNumber);

// Material lines: "product_id" (or, without one, "item_code" to find the product by), "name" and "qty" (above 0).
// Each product at most once per document. The posting values the lines itself; a "cost_price" passed is not used.
//
// Issues the lines from stock to the job at each product's cost (its moving-average purchase price, stored as the
// line's rate and cost rate), read in the posting's transaction: stock falls, the job's MATERIAL cost rises by the
// value, journal 5002 Dr / 1003 Cr. Lines that need more of a product than its stock holds then are refused with
// the shortage message, and nothing is written. previewNumber is what the screen showed; the number stored is the sequence's next.
QString commitMaterialIssueTransaction(const QList<QVariantMap>& lines, const QString& previewNumber,
                                       const QDate& voucherDate, const QString& jobNumber);
// Returns unused material of an issue to stock at the cost rate the issue stored for each product, so it takes back
// exactly what the issue booked: stock rises (the product's moving-average cost takes the goods in at that rate), the
// job's MATERIAL cost falls, journal 1003 Dr / 5002 Cr. Refuses more than is left of the issue. A blank narration is
// stored as the standard one.
QString commitMaterialReturnTransaction(const QList<QVariantMap>& lines, const QString& narration, qint64 issueId,
                                        const QDate& voucherDate, const QString& jobNumber);

// Every material issue whose job card exists (all voucher columns, job_no, job_title), newest first.
QList<QVariantMap> getMaterialIssueHistory();
// The item lines of an issue whose product exists (all item columns and the product's item_code and unit).
QList<QVariantMap> getMaterialIssueVoucherLines(qint64 issueId);
// One row per item line of the issue: product_id, item_code, name, unit, rate (the line's cost rate), original_issued_qty,
// total_previously_returned (every return of that issue, that product) and net_returnable_qty.
QList<QVariantMap> getIssueItemsWithReturnableBalances(qint64 issueId);

// ---- Service documents -------------------------------------------------------------------------------------
// A service quotation, delivery order or invoice is one inventory_vouchers row with its service_voucher_items
// lines. Documents are read and updated by id and type: an id of another voucher type is not found.

// What a service document's screen passes on every save. Lines are maps of "cost_head", "description", "quantity",
// "rate", "amount" and "remarks" (a missing remark is stored empty; a line without cost head, description or amount
// is refused by the table, rolling the whole save back); they are stored as given, each amount its quantity × rate.
// The totals are stored in the company's minor units; a total that is not the lines' sum less the discount plus the
// tax is refused, naming both, and nothing is written.
struct ServiceDocumentFields {
    int partyCode = 0;          // the customer account (a new delivery order takes its job card's customer instead)
    QDateTime voucherDate;
    QList<QVariantMap> lines;
    QString discountType = QStringLiteral("NONE");
    double discountPercent = 0;
    double discountAmount = 0;
    TaxBreakdownResult tax;     // must be what the lines make: the taxable value at taxPercent, split by place of supply
    double taxPercent = 0;      // the rate the document charges on its taxable value while tax is on
    double grandTotal = 0;      // taxable value plus tax
    QString refDocNumber;
    QString refDocDate;         // yyyy-MM-dd or empty
    QString contactPerson;
    QString contactNumber;
    int validityDays = 0;       // quotations only
    bool taxEnabled = false;    // the company's tax switch when the document was first saved
    QString narration;          // blank: a standard narration naming the party or the job
};

// Saves a new service quotation under the next SERVICE_QUOTATION number and returns it.
QString commitServiceQuotationTransaction(const ServiceDocumentFields& quotation);
// Rewrites the quotation with this id (header figures, references, narration and every line); its number, tax flag
// and conversion marks stay. Throws when no service quotation has this id, or a delivery order has taken it over.
void updateServiceQuotationTransaction(qint64 quotationId, const ServiceDocumentFields& quotation);
// Saves a new service delivery order for the job card (its customer is the order's party) under the next
// SERVICE_DELIVERY_ORDER number, marks the quotation it was taken from (when given) as converted to it, and returns
// the number.
QString commitServiceDeliveryOrderTransaction(const QString& jobNumber, std::optional<qint64> quotationId,
                                              const ServiceDocumentFields& order);
// Rewrites the delivery order with this id for the given party and job (an unknown job number leaves it without
// job); marks the quotation, when given, as converted to it again. Throws when no service delivery order has this id.
void updateServiceDeliveryOrderTransaction(qint64 orderId, const QString& jobNumber, std::optional<qint64> quotationId,
                                           const ServiceDocumentFields& order);
// {"header": the row with job_no, job_title and party_name, "lines": its lines as written}. Throws when no
// document of that type has the id.
QVariantMap getServiceQuotationVoucherLines(qint64 quotationId);
QVariantMap getServiceDeliveryOrderVoucherLines(qint64 orderId);
// As above with party_address in the header.
QVariantMap getServiceInvoiceVoucherLines(qint64 invoiceId);
// Every quotation (id, voucher_number, voucher_date, party_code, total_amount, narration, posted,
// posted_document_type, posted_document_number, party_name), newest date first, then highest id first.
QList<QVariantMap> getServiceQuotationList();
// The same for delivery orders, with job_id, job_no, job_title and discount_amount.
QList<QVariantMap> getServiceDeliveryOrderList();
// Those of one job card and customer, billed or not, in the same order and form: what an invoice of the job may take
// over, read at once.
QList<QVariantMap> getServiceDeliveryOrdersOfJob(const QString& jobNumber, int partyCode);
// item_code, name, selling_price and purchase_price of every product, by name: what "Import Parts" offers.
QList<QVariantMap> getProductsForImportParts();

// A service invoice: the document fields (their party is not used: the job card's customer is the one stored,
// debited and billed), the job card it bills, the sum of its line amounts, and the delivery orders of that job and
// customer it takes over.
struct ServiceInvoicePosting {
    ServiceDocumentFields document;
    QString jobNumber;
    double subtotal = 0;
    QList<qint64> deliveryOrderIds;
};
// Posts the invoice: the document and its lines, the job's INCOME (subtotal less discount, at least 0) in the job
// ledger, the journal customer Dr grand total / 4002 project income Cr / output taxes Cr, the customer's bill, and
// each delivery order marked as billed by it. Refuses an unknown job, a delivery order that is missing, of another
// job or customer, or billed already, a subtotal that is not the sum of the lines, and a grand total that is not the
// income plus the taxes (naming both figures). Returns the number.
QString commitServiceInvoiceTransaction(const ServiceInvoicePosting& invoice);

// A job's cost ledger rows with signed_amount = amount × account_sign, by head, then newest first.
QList<QVariantMap> getGroupedJobLedgerRecords(qint64 jobId);

} // namespace JobQueries
