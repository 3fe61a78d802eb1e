#pragma once

#include "presentation/framework/scan_burst_guard.h"

class QStackedWidget;

// The scan guard of the main window. A scanner's burst (ScanBurstGuard's rule) typed while the keyboard rests on a
// button, a list or any other control that is not a text field, in the window of the pages or in a window opened over
// it, presses nothing there: its characters are taken back out, its Return never reaches the control, and the code
// goes to the scan field of the screen the control belongs to (ScanBurstGuard::takeScansAt), or, on a screen that
// takes no scans, is refused with one message naming it. A list that dropped down for the control closes. What a
// screen's own guard watches (its dialogs, its panels, its scan field) is left to it, and so are scans typed into
// text fields and keys typed at a person's pace. The navigator installs one on the pages it is given.
class WindowScanGuard : public ScanBurstGuard {
    Q_OBJECT
public:
    explicit WindowScanGuard(QStackedWidget* pages);

    // What the person is told of a code typed on a screen that takes no scans.
    static QString refusal(const QString& code);

protected:
    bool watches(QObject* receiver) const override;
    void caught(const QString& code, QObject* receiver) override;

private:
    QStackedWidget* _pages;
};
