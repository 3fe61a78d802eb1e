#include "presentation/shell/dashboard_parts.h"

#include <QAbstractButton>
#include <QKeyEvent>
#include <algorithm>

namespace DashboardParts {

namespace {

// Enter and Return click a button as Space does (a plain button answers Space alone).
class EnterClicks : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent*>(event)->key();
            auto* button = qobject_cast<QAbstractButton*>(watched);
            if (button && (key == Qt::Key_Return || key == Qt::Key_Enter)) {
                button->click();
                return true;
            }
        }
        return QObject::eventFilter(watched, event);
    }
};

} // namespace

void clickOnEnter(QAbstractButton* button)
{
    button->installEventFilter(new EnterClicks(button));
}

QLabel* label(const QString& text, const QString& style, QWidget* parent)
{
    auto* l = new QLabel(text, parent);
    l->setStyleSheet(style);
    return l;
}

void ElidedLabel::setFullText(const QString& text)
{
    _full = text;
    setToolTip(text);
    updateText();
}

QSize ElidedLabel::minimumSizeHint() const
{
    return {10, QLabel::minimumSizeHint().height()};
}

void ElidedLabel::resizeEvent(QResizeEvent* event)
{
    QLabel::resizeEvent(event);
    updateText();
}

void ElidedLabel::updateText()
{
    setText(fontMetrics().elidedText(_full, Qt::ElideRight, std::max(10, width())));
}

ElidedLabel* elided(const QString& text, const QString& style)
{
    auto* l = new ElidedLabel;
    l->setStyleSheet(style);
    l->setFullText(text);
    return l;
}

} // namespace DashboardParts
