/*
 * Generates a stored voucher's PDF and pushes it as a preview page, or toasts the reason it
 * failed; the slip variant wraps this, hiding its dialog first and showing it again on return or
 * failure.
 */
#include "presentation/printing/voucher_preview.h"

#include "presentation/framework/app_utils.h"
#include "services/voucher_print_service.h"
#include "presentation/framework/app_navigator.h"
#include "presentation/printing/pdf_preview_screen.h"

#include <QDialog>
#include <QPointer>

bool previewVoucher(QWidget* context, qint64 voucherId, const QString& fileName, std::function<void()> onReturn)
{
    QString failure;
    const std::optional<QByteArray> bytes = VoucherPrintService::generateVoucherPdfById(voucherId, &failure);
    if (!bytes) {
        AppUtils::toastError(context, QStringLiteral("Unable to generate the voucher print document: ") + failure);
        return false;
    }
    AppNavigator::push(new PdfPreviewScreen(*bytes, fileName), std::move(onReturn));
    return true;
}

bool previewFromSlip(QDialog* slip, qint64 voucherId, const QString& fileName)
{
    // The return callback runs long after this function has ended, so a guarded pointer lets it
    // skip a slip deleted meanwhile.
    QPointer<QDialog> self(slip);
    slip->hide();
    if (previewVoucher(slip->parentWidget(), voucherId, fileName, [self] {
            if (self)
                self->show();
        }))
        return true;
    slip->show();
    return false;
}
