#pragma once

#include <QLabel>

// One line of plain text that takes the room it is given: cut with an ellipsis (at its end) only when it does not
// fit, and then with the whole text as its tooltip. It asks for its full width but accepts less.
class ElidedLabel : public QLabel {
public:
    explicit ElidedLabel(const QString& text, QWidget* parent = nullptr);
    QString fullText() const { return _full; }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void fit();

    QString _full;
};
