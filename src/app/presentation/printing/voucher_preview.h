#pragma once

#include <QString>
#include <functional>

class QDialog;
class QWidget;

// What every accounting voucher screen does to print a saved voucher: the voucher's PDF in the preview
// (pushed over the current page, `onReturn` called when it closes), or an error toast over `context` when
// it cannot be printed. Returns whether the preview opened.
bool previewVoucher(QWidget* context, qint64 voucherId, const QString& fileName, std::function<void()> onReturn = {});

// The same from a slip (a modal dialog over the screen): the slip steps aside while the preview is shown, so that the
// preview is in front and its controls answer, and comes back when the preview closes. Returns whether it opened.
bool previewFromSlip(QDialog* slip, qint64 voucherId, const QString& fileName);
