#include "presentation/framework/window_scan_guard.h"

#include "presentation/framework/user_report.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QStackedWidget>
#include <QTextEdit>

namespace {

// A control a person types text into: a scan typed there is the person's to keep.
bool takesText(const QWidget* control)
{
    if (const auto* line = qobject_cast<const QLineEdit*>(control))
        return !line->isReadOnly();
    if (const auto* text = qobject_cast<const QPlainTextEdit*>(control))
        return !text->isReadOnly();
    if (const auto* text = qobject_cast<const QTextEdit*>(control))
        return !text->isReadOnly();
    if (const auto* box = qobject_cast<const QAbstractSpinBox*>(control))
        return !box->isReadOnly();
    if (const auto* box = qobject_cast<const QComboBox*>(control))
        return box->isEditable();
    return false;
}

} // namespace

WindowScanGuard::WindowScanGuard(QStackedWidget* pages) : ScanBurstGuard(pages, Delivery::AtOnce, {}), _pages(pages)
{
}

QString WindowScanGuard::refusal(const QString& code)
{
    return QStringLiteral("%1 was not taken: this screen takes no scans").arg(code);
}

bool WindowScanGuard::watches(QObject* receiver) const
{
    if (!receiver->isWidgetType())
        return false;
    const auto* control = static_cast<const QWidget*>(receiver);
    // A key a control let pass comes again to its parents: what counts is the control the keyboard rests on.
    if (const QWidget* focus = QApplication::focusWidget(); focus && control->isAncestorOf(focus))
        control = focus;
    if (takesText(control))
        return false;
    const QWidget* main = _pages->window();
    bool inMainWindow = false;
    for (const QWidget* window = control->window(); window && !inMainWindow; window = window->parentWidget() ? window->parentWidget()->window() : nullptr)
        inMainWindow = window == main;
    return inMainWindow && !screenGuardCovers(receiver);
}

void WindowScanGuard::caught(const QString& code, QObject* receiver)
{
    auto* control = static_cast<QWidget*>(receiver);
    ScanBurstGuard* screen = takingScansFor(control);
    // A control of the window outside the pages (the toasts' strip) belongs to the page shown.
    if (!screen && control->window() == _pages->window() && !_pages->isAncestorOf(control) && _pages->currentWidget()) {
        QWidget* page = _pages->currentWidget();
        for (ScanBurstGuard* guard : page->findChildren<ScanBurstGuard*>())
            if (guard->scanField() && (screen = takingScansFor(guard->scanField())))
                break;
    }
    if (screen) {
        screen->take(code);
        return;
    }
    ToastReport(control).error(refusal(code));
}
