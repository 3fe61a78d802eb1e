#pragma once

#include <QDialog>
#include <QPixmap>
#include <QPointer>

// A modal dialog drawn as a panel centred over the dimmed main window. Escape closes it without a result
// (rejects), and so does a click on the dimmed area unless it was made not dismissible. The dimmed window is a
// picture of the main window taken as the dialog opens, darkened: no compositing window manager is needed.
class OverlayDialog : public QDialog {
    Q_OBJECT
    Q_PROPERTY(qreal panelScale READ panelScale WRITE setPanelScale)
    Q_PROPERTY(qreal dimming READ dimming WRITE setDimming)
public:
    // `context`: any widget of the calling screen; `panel`: the content (the dialog takes it); `size`: the panel's
    // size in logical pixels (an invalid size takes the panel's own size hint); limited to the space available.
    OverlayDialog(QWidget* context, QWidget* panel, QSize size = {}, bool dismissible = true);
    QWidget* panel() const { return _panel; }
    bool dismissible() const { return _dismissible; }
    // Shows the dialog window-modal without blocking; `onFinished` gets the result code.
    void openWith(std::function<void(int result)> onFinished);

    // The panel's size once it has come in: the asked size, limited to the space available.
    QSize panelSize() const;

    qreal panelScale() const { return _scale; }
    void setPanelScale(qreal scale);
    qreal dimming() const { return _dimming; }
    void setDimming(qreal dimming);

public slots:
    // Closes without a result, unless a screen in the panel holds edits the user chooses to keep (LeaveGuard).
    void reject() override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void placePanel();

    QWidget* _panel;
    QSize _size;
    bool _dismissible;
    QPixmap _backdrop; // the main window as it looked when the dialog opened (none without a main window)
    qreal _scale = 1.0;
    qreal _dimming = 0.18;
    QPointer<QWidget> _host;
};
