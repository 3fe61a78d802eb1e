/*
 * Builds the widgets and questions that screens share: loading and failure pages, captioned
 * fields, the dashboard title row, screen keys, yes-or-no boxes and the NEW button. Widgets get
 * the parent they are given, and clicks and keys run through connections that end with the screen
 * or parent they are tied to. Escape keys also depend on one application-wide event filter, whose
 * flag tells the key handler that a popup has already had that press. The question functions block
 * until answered and report only whether the yes button was clicked.
 */
#include "presentation/framework/screen_parts.h"

#include "presentation/framework/app_navigator.h"
#include "presentation/framework/key_focus.h"
#include "presentation/framework/leave_guard.h"
#include "presentation/widgets/icons.h"

#include <QFontMetrics>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QProgressBar>
#include <QApplication>
#include <QDebug>
#include <QKeyEvent>
#include <QShortcut>
#include <QTimer>
#include <QStackedWidget>
#include <QVBoxLayout>

QWidget* busyPage(QWidget* parent)
{
    auto* page = new QWidget(parent);
    auto* layout = new QVBoxLayout(page);
    auto* bar = new QProgressBar(page);
    // An equal minimum and maximum of 0 puts the bar in Qt's busy mode, which moves without
    // needing a progress value.
    bar->setRange(0, 0);
    bar->setTextVisible(false);
    bar->setFixedWidth(160);
    layout->addWidget(bar, 0, Qt::AlignCenter);
    return page;
}

QLabel* failurePage(QWidget* parent)
{
    auto* label = new QLabel(parent);
    label->setObjectName(QStringLiteral("loadFailure"));
    label->setAlignment(Qt::AlignCenter);
    label->setWordWrap(true);
    // Lets the person select the message with the mouse, for instance to copy it. The label starts
    // empty; the caller sets the text.
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    label->setContentsMargins(40, 40, 40, 40);
    label->setStyleSheet(QStringLiteral("color: #b91c1c; font-size: 15px; font-weight: bold;"));
    return label;
}

QStackedWidget* busyOrPanes(QWidget* parent, std::initializer_list<std::pair<QWidget*, int>> panes)
{
    auto* body = new QStackedWidget(parent);
    // Added first, so it gets index 0 and is the page shown until the caller switches to index 1.
    body->addWidget(busyPage(body));
    auto* content = new QWidget(body);
    auto* columns = new QHBoxLayout(content);
    columns->setContentsMargins(0, 0, 0, 0);
    // The layout makes each pane a child of content. Stretches of 2 and 1 share the width at about
    // two to one, as far as the panes' size limits allow.
    for (const auto& [pane, stretch] : panes)
        columns->addWidget(pane, stretch);
    body->addWidget(content);
    return body;
}

namespace {

// Notes an Escape that reached a drop-down, menu or completer: that key is the popup's, even when the popup has
// closed by the time a screen's Escape shortcut would act on it. The note lasts until the event loop turns.
class PopupEscapeWatch : public QObject {
public:
    static PopupEscapeWatch& instance()
    {
        // The static runs its initialiser once, so the filter is installed a single time however
        // many Escape keys exist. The application object must exist by then; as its parent, it
        // deletes the watch.
        static auto* watch = [] {
            auto* w = new PopupEscapeWatch;
            w->setParent(QCoreApplication::instance());
            QCoreApplication::instance()->installEventFilter(w);
            return w;
        }();
        return *watch;
    }
    bool taken = false;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // An application filter sees an event before its receiver, so the note is made while the
        // popup is still up. One press can arrive as ShortcutOverride and then as KeyPress; with
        // taken already set, the second starts no further timer. The type tests must stay ahead of
        // the casts they protect.
        if ((event->type() == QEvent::KeyPress || event->type() == QEvent::ShortcutOverride) && watched->isWidgetType()
            && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape
            && static_cast<QWidget*>(watched)->window()->windowType() == Qt::Popup && !taken) {
            taken = true;
            QTimer::singleShot(0, this, [this] { taken = false; });
        }
        // The event is only observed: the popup still receives its Escape.
        return false;
    }
};

} // namespace

void addScreenKey(QWidget* screen, const QKeySequence& keys, std::function<void()> action)
{
    auto* shortcut = new QShortcut(keys, screen);
    shortcut->setContext(Qt::WidgetWithChildrenShortcut);
    const bool escape = keys == QKeySequence(Qt::Key_Escape);
    // Creating the watch here installs its filter before the first press; created inside the
    // handler, it would miss the press being handled.
    if (escape)
        PopupEscapeWatch::instance();
    QObject::connect(shortcut, &QShortcut::activated, screen, [escape, action = std::move(action)] {
        // A drop-down, menu or completer open in the screen takes Escape for itself: only that popup closes.
        if (escape && PopupEscapeWatch::instance().taken)
            return;
        // Covers a popup still open whose Escape the watch did not note. The key goes to the
        // popup's focus widget, or to the popup itself when it has none, and a popup still visible
        // afterwards is closed. The screen's action does not run for this press.
        if (QWidget* popup = QApplication::activePopupWidget(); escape && popup) {
            QKeyEvent key(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
            QCoreApplication::sendEvent(popup->focusWidget() ? popup->focusWidget() : popup, &key);
            if (popup->isVisible())
                popup->close();
            return;
        }
        action();
    });
}

QWidget* captioned(const QString& caption, QWidget* field, QWidget* parent)
{
    auto* box = new QWidget(parent);
    auto* layout = new QVBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    // The caption is the field's buddy, so an "&" in it would be read as a mnemonic: it is written as itself.
    auto* label = new QLabel(QString(caption).replace(QLatin1Char('&'), QStringLiteral("&&")), box);
    label->setStyleSheet(QStringLiteral("color: #64748b; font-size: 11px; font-weight: bold;"));
    label->setBuddy(field);
    layout->addWidget(label);
    layout->addWidget(field);
    return box;
}

QHBoxLayout* dashboardTitleBar(QWidget* screen, const QString& title)
{
    // The row has no parent yet, so the caller must put it into a layout, which then owns it. The
    // button and crumb already belong to the screen.
    auto* bar = new QHBoxLayout;
    auto* dashboard = new QPushButton(Icons::icon(Icons::arrowBack, QColor(0x0f, 0x17, 0x2a)), QStringLiteral("Dashboard"), screen);
    KeyFocus::leaving(dashboard);
    bar->addWidget(dashboard);
    auto* crumb = new QLabel(QStringLiteral("Dashboard › %1").arg(title), screen);
    crumb->setStyleSheet(QStringLiteral("font-weight: bold; font-size: 15px;"));
    bar->addWidget(crumb);
    bar->addStretch();
    QObject::connect(dashboard, &QPushButton::clicked, screen, [screen] { AppNavigator::pop(screen); });
    return bar;
}

bool askYesOrNo(QWidget* parent, const QString& title, const QString& text, const QString& yes)
{
    return askYesOr(parent, title, text, yes, QStringLiteral("CANCEL"));
}

void fitTitle(QMessageBox& box)
{
    // Does nothing if the box is not laid out as a grid.
    auto* grid = qobject_cast<QGridLayout*>(box.layout());
    if (!grid)
        return;
    // The title bar's font is the window system's: the title is measured in the program's font, in bold and a little
    // larger, with room for the title bar's icon and its three buttons.
    QFont font = box.font();
    font.setBold(true);
    font.setPointSizeF(font.pointSizeF() * 1.2);
    // A 10 pt font is measured at 12 pt bold; a title 240 pixels wide there asks for 400.
    const int width = QFontMetrics(font).horizontalAdvance(box.windowTitle()) + 160;
    // The spacer fills a new last row across all columns. With no height it adds no content, but
    // its minimum width keeps the box that wide.
    grid->addItem(new QSpacerItem(width, 0, QSizePolicy::Minimum, QSizePolicy::Minimum), grid->rowCount(), 0, 1, grid->columnCount());
}

bool askYesOr(QWidget* parent, const QString& title, const QString& text, const QString& yes, const QString& no)
{
    // A voucher number, a date or an amount with its currency is never broken across the question's lines.
    QMessageBox box(QMessageBox::Question, title, Icons::messageText(text), QMessageBox::NoButton, parent);
    fitTitle(box);
    // A button reads a single "&" as a mnemonic mark, so "Save & Close" is passed as "Save &&
    // Close" and shows as written.
    QPushButton* keep = box.addButton(QString(no).replace(QLatin1Char('&'), QStringLiteral("&&")), QMessageBox::RejectRole);
    QPushButton* confirm = box.addButton(QString(yes).replace(QLatin1Char('&'), QStringLiteral("&&")), QMessageBox::AcceptRole);
    box.setDefaultButton(keep);
    // Escape and the window's close button count as a click on keep, so the comparison below
    // yields false for them.
    box.setEscapeButton(keep);
    keep->setFocus();
    box.exec();
    return box.clickedButton() == confirm;
}

QString primaryButtonStyle()
{
    return QStringLiteral("QPushButton { background: #0f172a; color: white; font-weight: bold; padding: 8px 18px; border-radius: 4px; }"
                          "QPushButton:disabled { background: #94a3b8; }"
                          "QPushButton:focus { outline: 2px solid #f59e0b; }");
}

QPushButton* newDocumentButton(const QIcon& icon, QWidget* parent, std::function<void()> startNew)
{
    auto* button = new QPushButton(icon, QStringLiteral("NEW"), parent);
    KeyFocus::leaving(button);
    // parent is the connection's context and must not be null. When mayDrop returns false,
    // startNew is not called and nothing changes here.
    QObject::connect(button, &QPushButton::clicked, parent, [button, startNew = std::move(startNew)] {
        if (LeaveGuard::mayDrop(button))
            startNew();
    });
    return button;
}
