/*
 * Posts a credit note, reopens a stored one and builds its print record, on top of the shared
 * return desk state. Posting runs as a chain of checks that ends in a single database call, and
 * the desk turns to saved only after that call has returned. Reopening and printing let the base
 * class do the common part first and stop when it reports false.
 */
#include "presentation/sales/sales_return_screen_state.h"

#include "core/app_date.h"
#include "data/company_file/database_helper.h"
#include "data/postings/db_inventory.h"
#include "model/sales_return_model.h"
#include "presentation/framework/app_utils.h"
#include "presentation/framework/balance_refusal.h"

SalesReturnScreenState::SalesReturnScreenState(QObject* parent) : ReturnDeskState(ReturnSide::Sales, parent)
{
}

void SalesReturnScreenState::_commitSalesReturnToLedger()
{
    if (!canPost() || !readyToPost())
        return;
    setLoading(true);
    try {
        setVoucherNumber(readNumberPreview());
        const double refundValue = _grandTotalWithTax();
        // A "CREDIT" return skips this check; with any other payment mode the refund has to pass
        // against the refund account first.
        if (paymentMode() != QLatin1String("CREDIT")) {
            const QVariantMap check = DatabaseHelper::instance().validatePaymentAccountBalance(refundAccountCode(), refundValue);
            // A result without "isValid" reads as false, so a missing answer refuses the refund.
            if (!check.value(QStringLiteral("isValid")).toBool()) {
                // An error that stays until it is read: the credit note is not posted.
                (_toastReport ? *_toastReport : userReport())
                    .error(balanceRefusal(check, refundAccountCode(), refundValue, true, currency()));
                // This early return bypasses the reset at the end of the method, so loading has to
                // be cleared here too.
                setLoading(false);
                return;
            }
        }
        companyTaxPlace(); // refused with the reason when the company's regime or state cannot be read
        auto sale = posting<InventoryQueries::SalesReturnPosting>();
        // canPost() has already established that an invoice is selected, which makes this
        // dereference valid.
        sale.invoiceId = selectedInvoice()->value(QStringLiteral("id")).toLongLong();
        // An exception from the posting skips setSaved(), so the desk is not marked as saved and
        // the error is reported below.
        keepPosted(InventoryQueries::executeSalesReturnAndAddStock(sale));
        setSaved(true);
        userReport().success(QStringLiteral("Credit Note posted successfully! Actions unlocked below."));
    } catch (const std::exception& error) {
        userReport().error(QStringLiteral("Threshold Guard Failure: ") + AppUtils::errorText(error));
    }
    setLoading(false);
}

bool SalesReturnScreenState::reopenNote(qint64 voucherId)
{
    if (!ReturnDeskState::reopenNote(voucherId))
        return false;
    userReport().success(QStringLiteral("Credit Note ") + voucherNumber() + QStringLiteral(" loaded successfully into cart view."));
    return true;
}

std::optional<SalesReturnVoucher> SalesReturnScreenState::printRecord() const
{
    SalesReturnVoucher record;
    if (!fillPrintRecord(record))
        return std::nullopt;
    const std::optional<QVariantMap>& invoice = selectedInvoice();
    const QVariant reference =
        invoice ? invoice->value(QStringLiteral("reference_invoice_number"), invoice->value(QStringLiteral("voucher_number"))) : QVariant();
    record.originalInvoiceNumber = filledTextOr(reference, QStringLiteral("N/A"));
    const QVariant day =
        invoice ? invoice->value(QStringLiteral("reference_invoice_date"), invoice->value(QStringLiteral("voucher_date"))) : QVariant();
    // A date that does not parse leaves the record's date at its default and does not stop the
    // print.
    if (const std::optional<QDateTime> parsed = parseIsoDateTime(day))
        record.originalInvoiceDate = parsed->date();
    // The credit note prints what was posted: each line's discount share and tax.
    record.lines = printedLines<SalesReturnItem>();
    return record;
}
