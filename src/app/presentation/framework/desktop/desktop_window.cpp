/*
 * Joins title bar, divider and content into one frame, which OverlayDialog shows as its panel. The
 * close box ends in reject, which the leave guard can refuse, while closeWith accepts without
 * asking it. The layouts make the widgets children of the frame, so the content is destroyed with
 * the window.
 */
#include "presentation/framework/desktop/desktop_window.h"

#include "presentation/framework/desktop/desktop_title_bar.h"

#include <QFrame>
#include <QVBoxLayout>

namespace {

QFrame* frameFor(DesktopTitleBar* bar, QWidget* content)
{
    auto* frame = new QFrame;
    frame->setObjectName(QStringLiteral("desktopWindowFrame"));
    frame->setStyleSheet(QStringLiteral(
        "#desktopWindowFrame { background: white; border: 1px solid #d6d9de; border-radius: 8px; }"));
    auto* divider = new QFrame;
    divider->setFixedHeight(1);
    divider->setStyleSheet(QStringLiteral("background: #d6d9de;"));
    auto* column = new QVBoxLayout(frame);
    column->setContentsMargins(1, 1, 1, 1);
    column->setSpacing(0);
    column->addWidget(bar);
    column->addWidget(divider);
    column->addWidget(content, 1);
    return frame;
}

} // namespace

// The bar is made here because the base class needs it inside the frame before _titleBar can be
// set.
DesktopWindow::DesktopWindow(QWidget* context, const QString& title, QWidget* content, int width, int height)
    : DesktopWindow(context, title, content, width, height, new DesktopTitleBar(title))
{
}

DesktopWindow::DesktopWindow(QWidget* context, const QString& title, QWidget* content, int width, int height,
                             DesktopTitleBar* bar)
    : OverlayDialog(context, frameFor(bar, content), QSize(width, height)), _titleBar(bar), _content(content)
{
    setWindowTitle(title);
    setAccessibleName(title);
    connect(_titleBar, &DesktopTitleBar::closeRequested, this, &QDialog::reject);
}

void DesktopWindow::closeWith(const QVariant& value)
{
    // Stored first, since accept emits finished and its handler may read value().
    _value = value;
    accept();
}
