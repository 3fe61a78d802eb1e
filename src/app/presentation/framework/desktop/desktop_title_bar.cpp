/*
 * Builds a window's title bar from an icon, a label and a close box, and keeps the title cut to
 * the room it has. The full title is held apart from the label, whose text is first set by a
 * resize. The close box only emits closeRequested; closing is left to whoever is connected.
 */
#include "presentation/framework/desktop/desktop_title_bar.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QToolButton>

namespace {

QPixmap whiteIcon(bool cross)
{
    const qreal dpr = 2.0;
    // 32 by 32 pixels at a ratio of 2 are painted in 16 by 16 coordinates: 12.5 lands on pixel 25,
    // and lines stay sharp on dense screens.
    QPixmap pixmap(QSize(16, 16) * dpr);
    pixmap.setDevicePixelRatio(dpr);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(Qt::white, 1.6, Qt::SolidLine, Qt::RoundCap));
    if (cross) {
        p.drawLine(QPointF(3.5, 3.5), QPointF(12.5, 12.5));
        p.drawLine(QPointF(12.5, 3.5), QPointF(3.5, 12.5));
    } else {
        p.drawRoundedRect(QRectF(1.5, 2.5, 13, 11), 1.5, 1.5);
        p.drawLine(QPointF(1.5, 5.5), QPointF(14.5, 5.5));
    }
    return pixmap;
}

} // namespace

DesktopTitleBar::DesktopTitleBar(const QString& title, QWidget* parent)
    : QFrame(parent), _title(title), _label(new QLabel), _close(new QToolButton)
{
    setObjectName(QStringLiteral("desktopTitleBar"));
    setFixedHeight(40);
    setStyleSheet(QStringLiteral(
        "#desktopTitleBar { background: #0d2c54; border-top-left-radius: 8px; border-top-right-radius: 8px; }"
        "#desktopTitleBar QLabel { color: white; font-weight: bold; }"
        "#desktopTitleBar QToolButton { border: none; background: transparent; }"
        "#desktopTitleBar QToolButton:hover { background: #c62828; border-top-right-radius: 8px; }"));
    auto* icon = new QLabel;
    icon->setPixmap(whiteIcon(false));
    _label->setAccessibleName(title);
    _label->setMinimumWidth(0);
    // The label's size hint is ignored, so a long title is cut instead of holding the window wide.
    _label->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    _close->setIcon(QIcon(whiteIcon(true)));
    _close->setFixedSize(42, 40);
    _close->setFocusPolicy(Qt::NoFocus);
    _close->setToolTip(QStringLiteral("Close"));
    connect(_close, &QToolButton::clicked, this, &DesktopTitleBar::closeRequested);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(12, 0, 0, 0);
    row->setSpacing(0);
    row->addWidget(icon);
    row->addSpacing(8);
    row->addWidget(_label, 1);
    row->addWidget(_close);
}

void DesktopTitleBar::resizeEvent(QResizeEvent* event)
{
    QFrame::resizeEvent(event);
    // Cut from the full title each time, so widening the bar brings back letters an earlier cut
    // removed.
    _label->setText(_label->fontMetrics().elidedText(_title, Qt::ElideRight, qMax(0, _label->width())));
}
