#pragma once

#include <QDate>
#include <QList>
#include <QString>
#include <QVariantMap>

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

// Posts labour charged to a job: the LABOUR document with its service lines ("cost_head", "description",
// "quantity", "rate", "amount", "remarks"; an amount that is no number counts 0), the job's LABOUR cost, and the
// journal 5002 project expenses Dr / 2005 workers payable Cr for the total. Returns the voucher number.
QString commitLabourChargeTransaction(const QString& narration, const QList<QVariantMap>& lines, const QString& jobNumber,
                                      const QDate& voucherDate);

// Material lines: "product_id" (or, without one, "item_code" to find the product by), "name", "qty" (above 0) and
// "cost_price" (0 or more, the valuation rate per unit). Each product at most once per document.
//
// Issues the lines from stock to the job: stock falls, the job's MATERIAL cost rises by Σ qty × cost_price, journal
// 5002 Dr / 1003 Cr. The number is the MATERIAL_ISSUE sequence's next (previewNumber is what the screen showed).
QString commitMaterialIssueTransaction(const QList<QVariantMap>& lines, const QString& previewNumber,
                                       const QDate& voucherDate, const QString& jobNumber);
// Returns unused material of an issue to stock: stock rises, the job's MATERIAL cost falls, journal 1003 Dr / 5002 Cr.
// A blank narration is stored as the standard one.
QString commitMaterialReturnTransaction(const QList<QVariantMap>& lines, const QString& narration, qint64 issueId,
                                        const QDate& voucherDate, const QString& jobNumber);

// Every material issue whose job card exists (all voucher columns, job_no, job_title), newest first.
QList<QVariantMap> getMaterialIssueHistory();
// The item lines of an issue whose product exists (all item columns and the product's item_code).
QList<QVariantMap> getMaterialIssueVoucherLines(qint64 issueId);
// One row per item line of the issue: product_id, item_code, name, unit, rate, original_issued_qty,
// total_previously_returned (every return of that issue, that product) and net_returnable_qty.
QList<QVariantMap> getIssueItemsWithReturnableBalances(qint64 issueId);

// A job's cost ledger rows with signed_amount = amount × account_sign, by head, then newest first.
QList<QVariantMap> getGroupedJobLedgerRecords(qint64 jobId);

} // namespace JobQueries
