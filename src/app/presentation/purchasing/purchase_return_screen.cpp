/*
 * Builds the debit note screen on the return desk frame and turns a posted note into a PDF
 * preview. The constructor hands its state object over to the base screen, and state() casts it
 * back to its real type. Printing goes from the state's record through the print service to the
 * preview; a failure on the way ends in the message bar.
 */
#include "presentation/purchasing/purchase_return_screen.h"

#include "core/document_file_name.h"
#include "model/purchase_return_model.h"
#include "presentation/framework/app_navigator.h"
#include "presentation/printing/pdf_preview_screen.h"
#include "presentation/shell/screen_registry.h"
#include "services/trading_print_services.h"

#include <QDebug>

QUARVO_REGISTER_SCREEN(PurchaseReturnScreen);

PurchaseReturnScreen::PurchaseReturnScreen(QWidget* parent)
    : ReturnDeskScreen(std::make_unique<PurchaseReturnScreenState>(), parent)
{
}

void PurchaseReturnScreen::printNote()
{
    try {
        const std::optional<PurchaseReturnVoucher> record = state().printRecord();
        if (!record)
            return;
        PurchaseReturnPrintService service;
        // An empty result is the service's own refusal, with the reason in failure(); anything
        // thrown goes to the catch below.
        const std::optional<QByteArray> bytes = service.printPurchaseReturnVoucher(*record);
        if (!bytes) {
            messages().error(QStringLiteral("Unable to print the debit note.\n") + service.failure());
            return;
        }
        AppNavigator::push(new PdfPreviewScreen(*bytes, documentFileName(QStringLiteral("PurchaseReturn_"), record->voucherNumber)));
    } catch (const std::exception& error) {
        qWarning().noquote() << QStringLiteral("Debit Note Print execution fault: ") + QString::fromUtf8(error.what());
        messages().error(QStringLiteral("Unable to print the debit note.\n") + QString::fromUtf8(error.what()));
    }
}
