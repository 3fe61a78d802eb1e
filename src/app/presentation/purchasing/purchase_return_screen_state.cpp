/*
 * Adds the posting and the print record to the purchase side of the return desk. The desk's
 * selected bill and lines become one posting, and what comes back is kept before the note is
 * locked, so the print record can be filled from posted figures.
 */
#include "presentation/purchasing/purchase_return_screen_state.h"

#include "data/postings/db_inventory.h"
#include "model/purchase_return_model.h"
#include "presentation/framework/app_utils.h"

PurchaseReturnScreenState::PurchaseReturnScreenState(QObject* parent) : ReturnDeskState(ReturnSide::Purchase, parent)
{
}

bool PurchaseReturnScreenState::canAuthorize() const
{
    if (isReadOnly() || isLoading() || !selectedInvoice())
        return false;
    // One line with a quantity above 0 is enough; lines left at 0 do not hold the note back.
    return std::any_of(returnLines().cbegin(), returnLines().cend(), [](const ReturnLine& line) { return line.qty > 0; });
}

void PurchaseReturnScreenState::_commitPurchaseReturnToLedger()
{
    if (!readyToPost())
        return;
    setLoading(true);
    try {
        // Called only for its exception: the result is unused, and a throw here comes before
        // anything is posted.
        companyTaxPlace(); // refused with the reason when the company's regime or state cannot be read
        auto debit = posting<InventoryQueries::PurchaseReturnPosting>();
        debit.billId = selectedInvoice()->value(QStringLiteral("id")).toLongLong();
        keepPosted(InventoryQueries::executePurchaseReturnAndSubtractStock(debit));
        userReport().success(QStringLiteral("Debit Note authorized and logged safely to ledger!"));
        setNarration(QStringLiteral("Doc: ") + voucherNumber() + QStringLiteral(" | Ref Inward: ")
                     + selectedInvoice()->value(QStringLiteral("voucher_number")).toString());
        // Reached only when the posting did not throw, so a refused note is never marked as saved.
        setSaved(true);
    } catch (const std::exception& error) {
        userReport().error(QStringLiteral("Threshold Guard Failure: ") + AppUtils::errorText(error));
    }
    // Runs after success and failure alike; left out, canAuthorize() would stay false because of
    // isLoading().
    setLoading(false);
}

std::optional<PurchaseReturnVoucher> PurchaseReturnScreenState::printRecord() const
{
    PurchaseReturnVoucher record;
    if (!fillPrintRecord(record))
        return std::nullopt;
    record.originalBillNumber = filledTextOr(selectedInvoice().value_or(QVariantMap()).value(QStringLiteral("voucher_number")),
                                       QStringLiteral("N/A"));
    // The debit note prints what was posted: each line's quantity, rate and tax.
    record.lines = printedLines<PurchaseReturnItem>();
    return record;
}
