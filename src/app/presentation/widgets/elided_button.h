#pragma once

#include <QPushButton>

// A button whose label is a user's own text (a party's or a job's name): in the room it is given the label is cut
// with "…" where it does not fit, and the whole label is then its tooltip. text() stays the whole label. It asks for
// its full width but accepts less, so a long name never widens a form nor is clipped without a mark.
class ElidedButton : public QPushButton {
public:
    explicit ElidedButton(QWidget* parent = nullptr);
    // The label as it is drawn at the button's width (a doubled "&" shown once).
    QString shownText() const;
    bool isCut() const;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    bool event(QEvent* event) override;
};
