#pragma once

#include <QString>
#include <functional>

class QWidget;

// What every accounting voucher screen does to print a saved voucher: the voucher's PDF in the preview
// (pushed over the current page, `onReturn` called when it closes), or an error toast over `context` when
// it cannot be printed. Returns whether the preview opened.
bool previewVoucher(QWidget* context, qint64 voucherId, const QString& fileName, std::function<void()> onReturn = {});
