#pragma once

#include <QLabel>

class QAbstractButton;

// The small widgets the dashboard's parts share: plain and elided labels, and buttons that Enter clicks.
namespace DashboardParts {

QLabel* label(const QString& text, const QString& style, QWidget* parent = nullptr);

// A label that cuts its text with an ellipsis to the width it is given.
class ElidedLabel : public QLabel {
public:
    using QLabel::QLabel;
    void setFullText(const QString& text);
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void updateText();
    QString _full;
};

ElidedLabel* elided(const QString& text, const QString& style);

// Enter and Return click the button as Space does (a plain button answers Space alone).
void clickOnEnter(QAbstractButton* button);

} // namespace DashboardParts
