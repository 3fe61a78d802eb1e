#include "presentation/framework/desktop/overlay_dialog.h"

#include "presentation/framework/app_utils.h"
#include "presentation/framework/leave_guard.h"

#include <QApplication>
#include <QGraphicsDropShadowEffect>
#include <QKeyEvent>
#include <QPainter>
#include <QParallelAnimationGroup>
#include <QPropertyAnimation>
#include <QScreen>

namespace {
constexpr int kMargin = 16; // the least space kept between the panel and the edges of the main window
}

OverlayDialog::OverlayDialog(QWidget* context, QWidget* panel, QSize size, bool dismissible)
    : QDialog(AppUtils::mainWindow(context), Qt::Dialog | Qt::FramelessWindowHint),
      _panel(panel), _size(size), _dismissible(dismissible), _host(AppUtils::mainWindow(context))
{
    // Opaque on purpose: a translucent window is black where no compositor blends it, so the dialog paints the
    // main window's picture itself.
    _panel->setParent(this);
    auto* shadow = new QGraphicsDropShadowEffect(_panel);
    shadow->setBlurRadius(24);
    shadow->setOffset(0, 6);
    shadow->setColor(QColor(0, 0, 0, 70));
    _panel->setGraphicsEffect(shadow);
    if (!_size.isValid())
        _size = _panel->sizeHint();
    // Covers the main window, so that the dimmed area around the panel belongs to the dialog.
    if (_host && _host->isVisible()) {
        _backdrop = _host->grab();
        setGeometry(QRect(_host->mapToGlobal(QPoint(0, 0)), _host->size()));
    } else {
        const QSize own = _size + QSize(2 * kMargin, 2 * kMargin);
        QRect area(QPoint(0, 0), own);
        if (const QScreen* screen = QApplication::primaryScreen())
            area.moveCenter(screen->availableGeometry().center());
        setGeometry(area);
    }
}

void OverlayDialog::openWith(std::function<void(int result)> onFinished)
{
    connect(this, &QDialog::finished, this, [this, onFinished](int result) {
        deleteLater();
        if (onFinished)
            onFinished(result);
    });
    open();
}

void OverlayDialog::setPanelScale(qreal scale)
{
    _scale = scale;
    placePanel();
}

void OverlayDialog::setDimming(qreal dimming)
{
    _dimming = dimming;
    update();
}

QSize OverlayDialog::panelSize() const
{
    const QSize room = size() - QSize(2 * kMargin, 2 * kMargin);
    return _size.boundedTo(room.expandedTo(QSize(1, 1)));
}

void OverlayDialog::placePanel()
{
    const QSize full = panelSize();
    const QSize shown(qRound(full.width() * _scale), qRound(full.height() * _scale));
    QRect frame(QPoint(0, 0), shown);
    frame.moveCenter(rect().center());
    _panel->setGeometry(frame);
}

void OverlayDialog::reject()
{
    if (!LeaveGuard::mayLeave(_panel))
        return;
    QDialog::reject();
}

void OverlayDialog::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    if (_backdrop.isNull())
        p.fillRect(rect(), palette().window());
    else
        p.drawPixmap(rect(), _backdrop);
    p.fillRect(rect(), QColor(0, 0, 0, qRound(255 * _dimming)));
}

void OverlayDialog::mousePressEvent(QMouseEvent* event)
{
    if (_dismissible && !_panel->geometry().contains(event->position().toPoint()))
        reject();
    else
        QDialog::mousePressEvent(event);
}

void OverlayDialog::keyPressEvent(QKeyEvent* event)
{
    // Escape rejects through reject() (QDialog's own handling), a dialog that is not dismissible included.
    QDialog::keyPressEvent(event);
}

void OverlayDialog::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    if (_host && !_backdrop.isNull() && _host->size() != _backdrop.deviceIndependentSize().toSize())
        _backdrop = _host->grab();
    placePanel();
}

void OverlayDialog::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Comes in over 200 ms: the dimming deepens to 18 % black while the panel grows from 97 % to its full size.
    auto* group = new QParallelAnimationGroup(this);
    auto* fade = new QPropertyAnimation(this, "dimming", group);
    fade->setDuration(200);
    fade->setStartValue(0.0);
    fade->setEndValue(0.18);
    auto* grow = new QPropertyAnimation(this, "panelScale", group);
    grow->setDuration(200);
    grow->setStartValue(0.97);
    grow->setEndValue(1.0);
    grow->setEasingCurve(QEasingCurve::OutCubic);
    group->start(QAbstractAnimation::DeleteWhenStopped);
}
