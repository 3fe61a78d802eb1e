/*
 * Draws a button's label cut to the width at hand. Painting, the cut test and the tooltip share
 * one measurement, so they agree on whether it fits. Nothing is cached: each call measures with
 * the current style, icon and font.
 */
#include "presentation/widgets/elided_button.h"

#include <QHelpEvent>
#include <QStyleOptionButton>
#include <QStylePainter>
#include <QToolTip>

#include <algorithm>

namespace {

// The label as written: "&&" (a user's "&", see buttonText) shown once.
QString written(QString text)
{
    return text.replace(QStringLiteral("&&"), QStringLiteral("&"));
}

} // namespace

ElidedButton::ElidedButton(QWidget* parent) : QPushButton(parent)
{
    QSizePolicy policy = sizePolicy();
    policy.setHorizontalPolicy(QSizePolicy::Preferred);
    setSizePolicy(policy);
}

QString ElidedButton::shownText() const
{
    QStyleOptionButton option;
    initStyleOption(&option);
    int room = style()->subElementRect(QStyle::SE_PushButtonContents, &option, this).width();
    // An icon takes its width and a 4-pixel gap: contents 120 wide with a 20-pixel icon leave 96,
    // and 92 for the text.
    if (!option.icon.isNull())
        room -= option.iconSize.width() + 4;
    return fontMetrics().elidedText(written(text()), Qt::ElideRight, std::max(0, room - 4));
}

bool ElidedButton::isCut() const
{
    return shownText() != written(text());
}

QSize ElidedButton::minimumSizeHint() const
{
    const QSize full = QPushButton::minimumSizeHint();
    // A short label keeps its own smaller minimum; only a longer one is held to the cap.
    return {std::min(full.width(), fontMetrics().horizontalAdvance(QStringLiteral("MMMMMM…")) + 24), full.height()};
}

void ElidedButton::paintEvent(QPaintEvent*)
{
    QStylePainter painter(this);
    QStyleOptionButton option;
    initStyleOption(&option);
    // The style reads a single "&" as a shortcut mark, so those of the cut text are doubled again
    // before drawing.
    if (isCut())
        option.text = shownText().replace(QLatin1Char('&'), QStringLiteral("&&"));
    painter.drawControl(QStyle::CE_PushButton, option);
}

bool ElidedButton::event(QEvent* event)
{
    if (event->type() == QEvent::ToolTip && isCut()) {
        const QString hint = toolTip();
        QToolTip::showText(static_cast<QHelpEvent*>(event)->globalPos(),
                           written(text()) + (hint.isEmpty() ? QString() : QLatin1Char('\n') + hint), this);
        return true;
    }
    return QPushButton::event(event);
}
