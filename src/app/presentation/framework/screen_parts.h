#pragma once

#include <QKeySequence>
#include <QString>
#include <QWidget>

class QHBoxLayout;
class QStackedWidget;
#include <functional>
#include <initializer_list>
#include <utility>

// Small parts every screen uses.

// A page that shows only a running progress bar, for a screen's body while it loads.
QWidget* busyPage(QWidget* parent);

// A page for a screen's body whose load failed: the label (named "loadFailure") that says why, centred and
// wrapped, where the figures would be.
class QLabel;
QLabel* failurePage(QWidget* parent);

// A screen's body: the busy page (index 0) over a page of the given panes side by side, each with its stretch
// (index 1). The panes are built beforehand, in the screen's tab order.
QStackedWidget* busyOrPanes(QWidget* parent, std::initializer_list<std::pair<QWidget*, int>> panes);

// A key of the screen: it acts while the keyboard focus lies anywhere inside the screen.
void addScreenKey(QWidget* screen, const QKeySequence& keys, std::function<void()> action);

// A field with its caption above it (the caption, written as given, is the field's buddy).
QWidget* captioned(const QString& caption, QWidget* field, QWidget* parent);

// The title bar of a page opened from the dashboard: a "Dashboard" button that closes the page and the crumb
// "Dashboard › <title>". Returned as a row the caller may add buttons to, after its stretch.
QHBoxLayout* dashboardTitleBar(QWidget* screen, const QString& title);

// Asks a question with a safe answer (CANCEL unless named) and a yes action of the given caption; true for yes.
// The safe answer is the default one, so Enter keeps what the yes action would destroy. Screens hold it as a
// ConfirmQuestion so tests can answer for the user.
using ConfirmQuestion = std::function<bool(QWidget* parent, const QString& title, const QString& text, const QString& yes)>;
bool askYesOrNo(QWidget* parent, const QString& title, const QString& text, const QString& yes);
// The same question with the safe answer of the given caption.
bool askYesOr(QWidget* parent, const QString& title, const QString& text, const QString& yes, const QString& no);

// Widens a message box so that its window title reads whole in the title bar beside the window's buttons (a short
// message would leave the title cut: "TRANSAC…N FAULT").
class QMessageBox;
void fitTitle(QMessageBox& box);

// NEW of a document desk, the one piece every desk uses: a button marked as leaving (KeyFocus::leaving: no dialog's
// default, and a click leaves the keyboard where it was, so a scan's Return never presses it) that asks the shared
// leave question about the unsaved entries of the screen holding it and, when they may go, runs `startNew`, which
// starts the new document and puts the keyboard in the desk's search.
class QIcon;
class QPushButton;
QPushButton* newDocumentButton(const QIcon& icon, QWidget* parent, std::function<void()> startNew);

// The style sheet of a screen's main action button (dark, bold, a visible focus ring).
QString primaryButtonStyle();
