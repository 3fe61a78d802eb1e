/*
 * Links the sales return state to the return desk frame and turns its credit note into a PDF
 * preview. The constructor hands a new state to the base class, then points it at this screen's
 * toasts. Printing asks that state for a record, renders it to bytes and pushes the preview; a
 * step that yields nothing ends in an error message instead.
 */
#include "presentation/sales/sales_return_screen.h"

#include "core/document_file_name.h"
#include "model/sales_return_model.h"
#include "presentation/framework/app_navigator.h"
#include "presentation/framework/app_utils.h"
#include "presentation/printing/pdf_preview_screen.h"
#include "presentation/shell/screen_registry.h"
#include "services/trading_print_services.h"

#include <QDebug>

QUARVO_REGISTER_SCREEN(SalesReturnScreen);

SalesReturnScreen::SalesReturnScreen(QWidget* parent)
    : ReturnDeskScreen(std::make_unique<SalesReturnScreenState>(), parent), _toasts(this)
{
    state().setToastReport(&_toasts);
}

void SalesReturnScreen::printNote()
{
    const QString failed = QStringLiteral("Unable to print the credit note.\n");
    try {
        const std::optional<SalesReturnVoucher> record = state().printRecord();
        // An empty record has two causes, told apart by isSaved(): a saved note that gives no
        // record any more, or a desk where no note has been posted or opened yet.
        if (!record) {
            messages().error(failed + (state().isSaved() ? QStringLiteral("The credit note is no longer stored.")
                                                         : QStringLiteral("Post or open a credit note first.")));
            return;
        }
        SalesReturnPrintService service;
        const std::optional<QByteArray> bytes = service.printSalesReturnVoucher(*record);
        if (!bytes) {
            messages().error(failed + service.failure());
            return;
        }
        AppNavigator::push(new PdfPreviewScreen(*bytes, documentFileName(QStringLiteral("SalesReturn_"), record->voucherNumber)));
    } catch (const std::exception& error) {
        qWarning().noquote() << QStringLiteral("Print payload mapping fault: ") + QString::fromUtf8(error.what());
        messages().error(failed + AppUtils::errorText(error));
    }
}
