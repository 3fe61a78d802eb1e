#pragma once

#include <QFrame>

class QLabel;
class QToolButton;

// The dark blue bar on top of a desktop window: window icon, title (cut with an ellipsis) and a close box.
class DesktopTitleBar : public QFrame {
    Q_OBJECT
public:
    explicit DesktopTitleBar(const QString& title, QWidget* parent = nullptr);
    QString title() const { return _title; }
    QToolButton* closeBox() const { return _close; }

signals:
    void closeRequested();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    QString _title;
    QLabel* _label;
    QToolButton* _close;
};
