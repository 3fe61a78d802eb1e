/*
 * Puts the party page together from a title bar over a stack, where a busy bar gives way to the
 * register and its two tabs. Widgets pass what the user does to the state object, and its changed
 * signal brings control back to _refresh, which repaints register, form and details from that
 * state. Building the page reads no data; the first show event starts that.
 */
#include "presentation/masters/parties_screen.h"
#include "presentation/framework/key_focus.h"

#include "presentation/framework/app_navigator.h"
#include "presentation/shell/screen_registry.h"
#include "presentation/framework/leave_guard.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QSplitter>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

PartiesScreen::PartiesScreen(QWidget* parent)
    : QWidget(parent)
    , _state(new PartiesScreenState(this))
    , _model(new PartyRegisterModel(_state, this))
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(_buildTitleBar());
    // The guard is handed a function, not a value, so an answer describes the form at the moment
    // it is asked.
    LeaveGuard::watch(this, [this] { return _state->unsavedEntries(); });

    _body = new QStackedWidget;
    auto* loading = new QProgressBar;
    // A range of 0 to 0 makes Qt draw a busy bar without a percentage.
    loading->setRange(0, 0);
    loading->setMaximumWidth(240);
    auto* loadingPage = new QWidget;
    auto* loadingLayout = new QVBoxLayout(loadingPage);
    loadingLayout->addWidget(loading, 0, Qt::AlignCenter);
    _body->addWidget(loadingPage);

    auto* splitter = new QSplitter(Qt::Horizontal);
    splitter->addWidget(_buildRegister());
    _tabs = new QTabWidget;
    _tabs->addTab(_buildForm(), QStringLiteral("CREATE ACCOUNT"));
    _tabs->addTab(_buildReadOnlyInspectionTerminalView(), QStringLiteral("ACCOUNT DETAILS"));
    splitter->addWidget(_tabs);
    splitter->setStretchFactor(0, 5);
    splitter->setStretchFactor(1, 6);
    // The panes start in the same 5 : 6 share (the form's own size would otherwise squeeze the register).
    splitter->setSizes({5000, 6000});
    _body->addWidget(splitter);
    layout->addWidget(_body, 1);

    // Connected only after the builders have run, because _refresh writes into the widgets they
    // create.
    connect(_state, &PartiesScreenState::changed, this, &PartiesScreen::_refresh);
    connect(_state, &PartiesScreenState::tabChanged, _tabs, &QTabWidget::setCurrentIndex);
    // Records the tab whoever changed it. When the change came from tabChanged this does not loop,
    // since only the member is set and no signal goes back.
    connect(_tabs, &QTabWidget::currentChanged, this, [this](int tab) { _state->currentTab = tab; });
    _state->setUserReport(&_toasts);
    _refresh();
}

void PartiesScreen::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Qt sends a show event each time the page is shown again; the flag keeps a later one from
    // starting the state again and moving the focus.
    if (_started)
        return;
    _started = true;
    _state->start();
    // A party is entered from its name: the screen opens there, not in the register's search.
    _name->setFocus(Qt::OtherFocusReason);
}

QWidget* PartiesScreen::_buildTitleBar()
{
    auto* bar = new QFrame;
    bar->setObjectName(QStringLiteral("partiesTitleBar"));
    bar->setStyleSheet(QStringLiteral("#partiesTitleBar { background: #263238; } QLabel { color: white; }"));
    auto* layout = new QHBoxLayout(bar);
    auto* back = new QPushButton(QStringLiteral("‹ Dashboard"));
    connect(back, &QPushButton::clicked, this, [this] { AppNavigator::pop(this); });
    KeyFocus::leaving(back);
    layout->addWidget(back);
    auto* trail = new QLabel(QStringLiteral("Dashboard  ›  <b>CUSTOMER / SUPPLIER MASTER</b>"));
    layout->addWidget(trail);
    layout->addStretch();
    auto* refresh = new QPushButton(QStringLiteral("REFRESH"));
    refresh->setShortcut(QKeySequence(Qt::Key_F5));
    connect(refresh, &QPushButton::clicked, _state, &PartiesScreenState::_loadPartiesLedgerData);
    layout->addWidget(refresh);
    return bar;
}

void PartiesScreen::_refresh()
{
    // The numbers follow the order of addWidget in the constructor: 0 is the busy bar, 1 the
    // splitter.
    _body->setCurrentIndex(_state->isLoading ? 0 : 1);
    _model->reload();
    const bool empty = _state->shownParties.isEmpty();
    _matches->setText(QStringLiteral("%1 Matches").arg(_state->shownParties.size()));
    // One label serves both a failed load and a search without hits. It and the table are shown in
    // turn, never together.
    _emptyRegister->setText(_state->loadError.isEmpty() ? QStringLiteral("No accounts found matching your query.")
                                                        : _state->loadError);
    _registerView->setVisible(!empty);
    _emptyRegister->setVisible(empty);
    _refreshForm();
    _refreshDetails();
}

QUARVO_REGISTER_SCREEN(PartiesScreen);
