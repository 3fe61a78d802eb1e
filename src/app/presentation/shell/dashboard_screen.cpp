/*
 * Builds the dashboard page and keeps it in step with DashboardScreenState. User actions call the
 * state, which emits changed(), and refresh() then copies the whole state into the widgets, so the
 * widgets hold no figures of their own. The constructor builds the widgets first, then connects
 * the state, and starts the loads from the event loop. Other screens open either as pages through
 * AppNavigator, with a recalculation when they close, or as modal popups. Messages from the state
 * and from the owner-view sync share one bar laid over the content.
 */
#include "presentation/shell/dashboard_screen.h"

#include "services/owner_view_sync_service.h"
#include "presentation/shell/company_home.h"
#include "presentation/shell/company_manager_screen.h"
#include "presentation/shell/dashboard_low_stock_panel.h"
#include "presentation/shell/dashboard_parts.h"
#include "presentation/framework/desktop/overlay_dialog.h"
#include "presentation/framework/app_navigator.h"
#include "presentation/shell/screen_registry.h"
#include "presentation/widgets/icons.h"
#include "presentation/documents/return_desk_widgets.h"

#include <QApplication>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QResizeEvent>
#include <QPushButton>
#include <QStackedWidget>
#include <QTimer>
#include <QToolButton>

#include <algorithm>

using namespace DashboardParts;

namespace {

QPushButton* barButton(const QString& text)
{
    auto* b = new QPushButton(text);
    b->setCursor(Qt::PointingHandCursor);
    // The disabled colour matters for CONFIG, which refresh() disables when its screen is not
    // available.
    b->setStyleSheet(QStringLiteral(
        "QPushButton { color: white; background: #1e293b; border: 1px solid #334155; border-radius: 4px; "
        "padding: 6px 12px; font-weight: bold; } QPushButton:hover { background: #334155; } "
        "QPushButton:disabled { color: #64748b; }"));
    return b;
}

} // namespace

DashboardScreen::DashboardScreen(QWidget* parent)
    : QWidget(parent), _state(new DashboardScreenState(this)), _report([this](ToastType type, const QString& message) {
          // The bar is made near the end of the constructor, so a report arriving before that is
          // dropped instead of reaching a null pointer.
          if (_messageBar)
              _showMessage(type, message);
      })
{
    setObjectName(QStringLiteral("DashboardScreen"));
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->setSpacing(0);
    root->addWidget(_buildAppBar());

    _body = new QStackedWidget;
    auto* progressPage = new QWidget;
    auto* progressLayout = new QVBoxLayout(progressPage);
    auto* spinner = new QProgressBar;
    // An empty range makes Qt show a busy indicator instead of a percentage.
    spinner->setRange(0, 0);
    spinner->setTextVisible(false);
    spinner->setFixedSize(160, 6);
    progressLayout->addStretch();
    progressLayout->addWidget(spinner, 0, Qt::AlignCenter);
    progressLayout->addStretch();
    // The order of the pages counts: refresh() picks them by index, 0 for the progress page and 1
    // for the main one.
    _body->addWidget(progressPage);

    auto* main = new QWidget;
    auto* mainLayout = new QHBoxLayout(main);
    mainLayout->setContentsMargins(0, 0, 0, 0);
    mainLayout->setSpacing(0);
    mainLayout->addWidget(_buildSidebarRail());
    mainLayout->addWidget(_buildContent(), 1);
    _body->addWidget(main);
    root->addWidget(_body, 1);
    root->addWidget(_buildBottomStatusFooter());
    // The message bar floats over the foot of the content, so a message of any length moves neither the sidebar
    // nor the tiles.
    _messageBar = new MessageBar(this);

    connect(_state, &DashboardScreenState::changed, this, &DashboardScreen::refresh);
    _state->setUserReport(&_report);
    // Nothing has been emitted yet, so the first fill is called by hand. It has to follow the
    // building of the widgets, which it uses without null checks.
    refresh();
    // Both loads start once the page is shown; neither is waited for.
    QPointer<DashboardScreen> self(this);
    QTimer::singleShot(0, this, [self] {
        if (!self)
            return;
        // This load emits changed() while `loading` is still true, so the progress page stays up
        // until the metrics are done.
        self->_state->_loadOwnerViewConfig();
        self->_state->_calculateBusinessMetrics();
    });
}

QWidget* DashboardScreen::_buildAppBar()
{
    auto* bar = new QFrame;
    bar->setObjectName(QStringLiteral("dashboardAppBar"));
    bar->setStyleSheet(QStringLiteral("#dashboardAppBar { background: #0f172a; }"));
    bar->setFixedHeight(56);
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(8, 0, 12, 0);
    _menuButton = new QToolButton;
    _menuButton->setStyleSheet(QStringLiteral("QToolButton { color: white; border: none; padding: 4px 8px; %1 }").arg(Icons::style(24)));
    _menuButton->setToolTip(QStringLiteral("Toggle sidebar"));
    connect(_menuButton, &QToolButton::clicked, this, [this] { _state->toggleSidebar(); });
    row->addWidget(_menuButton);
    row->addWidget(label(Icons::text(Icons::storefront), QStringLiteral("color: #38bdf8; ") + Icons::style(22)));
    row->addWidget(label(QStringLiteral("Quarvo - Enterprise Platform"),
                         QStringLiteral("color: white; font-weight: bold; font-size: 15px;")));
    // Kept in _companyLabel as a plain QLabel; refresh() casts it back to ElidedLabel, so it must
    // remain one. The text is empty until the first refresh().
    auto* company = elided(QString(), QStringLiteral("color: #e2e8f0; font-weight: bold; letter-spacing: 1px;"));
    company->setAlignment(Qt::AlignCenter);
    _companyLabel = company;
    row->addWidget(company, 1);
    _refresh = barButton(QStringLiteral("REFRESH"));
    connect(_refresh, &QPushButton::clicked, this, [this] { _state->_calculateBusinessMetrics(); });
    _sync = barButton(QStringLiteral("SYNC OWNER VIEW"));
    connect(_sync, &QPushButton::clicked, this, &DashboardScreen::_syncOwnerView);
    auto* switchCompany = barButton(QStringLiteral("SWITCH COMPANY"));
    connect(switchCompany, &QPushButton::clicked, this, &DashboardScreen::_switchCompany);
    _config = barButton(QStringLiteral("CONFIG"));
    connect(_config, &QPushButton::clicked, this, &DashboardScreen::_openConfigurationScreen);
    for (QPushButton* b : {_refresh, _sync, switchCompany, _config})
        row->addWidget(b);
    return bar;
}

QWidget* DashboardScreen::_buildSummaryScorecard(const QColor& color, const QString& icon, const QString& caption,
                                                 const QString& heading, QLabel** valueLabel)
{
    auto* card = new QFrame;
    card->setObjectName(QStringLiteral("scorecard"));
    card->setStyleSheet(QStringLiteral("#scorecard { background: white; border: 1px solid #e2e8f0; border-radius: 8px; }"));
    auto* row = new QHBoxLayout(card);
    auto* texts = new QVBoxLayout;
    // The heading takes the card's accent colour, as the icon badge does.
    texts->addWidget(label(heading, QStringLiteral("color: %1; font-weight: bold; font-size: 11px;").arg(color.name())));
    auto* value = label(QString(), QStringLiteral("color: #0f172a; font-weight: bold; font-size: 20px; "
                                                  "font-family: 'DejaVu Sans Mono', monospace;"));
    texts->addWidget(value);
    texts->addWidget(elided(caption, QStringLiteral("color: #94a3b8; font-size: 11px;")));
    row->addLayout(texts, 1);
    QColor tint = color;
    tint.setAlpha(30);
    auto* badge = label(icon, QStringLiteral("color: %1; background: rgba(%2,%3,%4,30); border-radius: 22px; %5")
                                  .arg(color.name())
                                  .arg(tint.red())
                                  .arg(tint.green())
                                  .arg(tint.blue())
                                  .arg(Icons::style(22)));
    // A 44 pixel square with the style's radius of 22, half its side, comes out as a circle.
    badge->setFixedSize(44, 44);
    badge->setAlignment(Qt::AlignCenter);
    row->addWidget(badge);
    *valueLabel = value;
    return card;
}

QWidget* DashboardScreen::_buildContent()
{
    auto* content = new QWidget;
    // Remembered because _placeMessageBar() lays the message bar over this widget's area.
    _content = content;
    content->setObjectName(QStringLiteral("dashboardContent"));
    content->setStyleSheet(QStringLiteral("#dashboardContent { background: #f1f5f9; }"));
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(20, 16, 20, 16);
    column->setSpacing(12);
    column->addWidget(label(QStringLiteral("TODAY'S BUSINESS SNAPSHOT"),
                            QStringLiteral("color: #334155; font-weight: bold; font-size: 13px; letter-spacing: 1px;")));
    auto* cards = new QHBoxLayout;
    cards->setSpacing(12);
    // The cards are made from the state's list and their value labels stored in the same order,
    // which lets refresh() match them by index. The value labels start out empty and are filled
    // there.
    for (const Scorecard& card : _state->scorecards()) {
        QLabel* value = nullptr;
        cards->addWidget(_buildSummaryScorecard(card.color, card.icon, card.caption, card.heading, &value), 1);
        _scoreValues.append(value);
    }
    column->addLayout(cards);
    auto* lower = new QHBoxLayout;
    lower->setSpacing(16);
    QVBoxLayout* console = _buildModuleConsole();
    // The stretch factors share the width 7 to 3 between the module console and the low-stock
    // panel.
    lower->addLayout(console, 7);
    _lowStock = new LowStockPanel;
    lower->addWidget(_lowStock, 3);
    column->addLayout(lower, 1);
    return content;
}

void DashboardScreen::_showMessage(ToastType type, const QString& message)
{
    // The text goes in before the bar is placed, because the bar's height depends on how the text
    // wraps.
    _messageBar->showMessage(type, message);
    _placeMessageBar();
}

void DashboardScreen::_placeMessageBar()
{
    // The bar is a child of the screen, not of the content, so the content's corner is converted
    // to screen coordinates first.
    const QRect area(_content->mapTo(this, QPoint(0, 0)), _content->size());
    // Long messages wrap to a taller bar. A widget without a height for its width answers -1, and
    // the minimum height then wins.
    const int height = std::max(_messageBar->minimumHeight(), _messageBar->heightForWidth(area.width()));
    // QRect::bottom() is the last row inside the rectangle, hence the + 1. For an area from y 56
    // with height 600, bottom() is 655, so a bar of 40 starts at 616 and ends exactly on row 655.
    _messageBar->setGeometry(area.left(), area.bottom() + 1 - height, area.width(), height);
    // Keeps the bar above its sibling widgets, which would otherwise be able to cover it.
    _messageBar->raise();
}

void DashboardScreen::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // The bar is in no layout, so a new window size has to be followed by hand.
    _placeMessageBar();
}

QWidget* DashboardScreen::_buildBottomStatusFooter()
{
    auto* footer = new QFrame;
    footer->setObjectName(QStringLiteral("dashboardFooter"));
    // The QLabel rule reaches the footer's child labels, which is why the plain ones are created
    // without a style.
    footer->setStyleSheet(QStringLiteral("#dashboardFooter { background: #0f172a; } QLabel { color: #94a3b8; font-size: 11px; }"));
    footer->setFixedHeight(26);
    auto* row = new QHBoxLayout(footer);
    row->setContentsMargins(12, 0, 12, 0);
    row->addWidget(new QLabel(QStringLiteral("Solution by Holvane Software  •  Support: www.holvane.com  •  WhatsApp: +91 90000 12345")));
    row->addStretch();
    row->addWidget(label(Icons::text(Icons::terminal), Icons::style(14)));
    // Read once while the footer is built, and refresh() does not update it; the state sets its
    // version in its constructor, before this runs.
    row->addWidget(new QLabel(QStringLiteral("Build: v") + _state->versionLabel));
    return footer;
}

// Runs on each changed(), whatever has changed, so it must be cheap to repeat and must not alter
// the state, or it would call itself again.
void DashboardScreen::refresh()
{
    const DashboardScreenState& s = *_state;
    _body->setCurrentIndex(s.loading ? 0 : 1);
    static_cast<ElidedLabel*>(_companyLabel)->setFullText(QStringLiteral("•••  ") + s.companyName.toUpper() + QStringLiteral("  •••"));
    // SYNC is hidden, not just disabled, while Owner View is off or its settings are unread.
    _sync->setVisible(s.ownerViewEnabled);
    _config->setEnabled(ScreenRegistry::available(QStringLiteral("ConfigurationScreen")));
    const QList<Scorecard> cards = s.scorecards();
    // Checks both lengths, so a difference between cards and labels leaves the surplus alone.
    for (int i = 0; i < cards.size() && i < _scoreValues.size(); ++i)
        _scoreValues.at(i)->setText(cards.at(i).value);
    _consoleHeading->setText(QStringLiteral("MODULE CONSOLE > ") + s.selectedCategory);
    _lowStock->setRows(s.lowStockRows, s.lowStockRead);
    applySidebar(true);
    // The tiles come before the focus step, which searches _tiles for one that can take the
    // keyboard.
    rebuildTiles();
    if (!s.loading)
        focusFirstTile();
}

void DashboardScreen::focusFirstTile()
{
    // (A screen opened over the dashboard before its figures came keeps the keyboard.)
    if (_firstTileFocused || !isVisible())
        return;
    const auto first = std::find_if(_tiles.cbegin(), _tiles.cend(), [](const QWidget* tile) { return tile->isEnabled(); });
    // Without an enabled tile the flag stays false, so a later refresh() tries again.
    if (first == _tiles.cend())
        return;
    // Set even if the focus is then left where it is: this choice is made once, and later
    // refreshes do not pull the keyboard away.
    _firstTileFocused = true;
    // Where the page stack left it for want of a choice: nowhere in the page, or the side bar's menu button (whose
    // Return folds the side bar).
    const QWidget* now = window()->focusWidget();
    // isAncestorOf() is false for the screen itself, so focus resting on the bare page also moves
    // to the tile.
    if (!now || !isAncestorOf(now) || now == _menuButton)
        (*first)->setFocus(Qt::OtherFocusReason);
}

QListView* DashboardScreen::lowStockList() const
{
    return _lowStock->list();
}

QLabel* DashboardScreen::lowStockEmptyLabel() const
{
    return _lowStock->emptyLabel();
}

QLabel* DashboardScreen::lowStockCount() const
{
    return _lowStock->count();
}

void DashboardScreen::openTile(const LauncherTile& tile)
{
    QWidget* screen = ScreenRegistry::create(tile.screenId);
    // A screen the registry does not create leaves the click without effect.
    if (!screen)
        return;
    if (tile.popup) {
        // Returns after the popup has closed; unlike the page below, it starts no recalculation.
        _showDesktopPopup(screen, tile.width, tile.height);
        return;
    }
    // The page may outlive the dashboard, so the closing callback checks that it still exists.
    QPointer<DashboardScreen> self(this);
    AppNavigator::push(screen, [self] {
        if (self)
            self->_state->_calculateBusinessMetrics();
    });
}

void DashboardScreen::_openPopupScreen(const QString& screenId)
{
    // The size comes from the registry entry here, while openTile() takes it from the tile.
    const ScreenRegistry::Entry how = ScreenRegistry::entry(screenId);
    if (QWidget* screen = ScreenRegistry::create(screenId))
        _showDesktopPopup(screen, how.width, how.height);
}

void DashboardScreen::_openConfigurationScreen()
{
    // The fields left out keep their defaults, so `popup` is false and the screen opens as a page,
    // with the figures recalculated when it closes.
    openTile({QString(), QString(), QString(), QColor(), QStringLiteral("ConfigurationScreen")});
}

void DashboardScreen::_syncOwnerView()
{
    // The button stays enabled: each press starts a sync of its own.
    _messageBar->timer()->setInterval(2000);
    _showMessage(ToastType::info, QStringLiteral("Syncing Owner View..."));
    OwnerViewSyncService::sync(_state->companyName, _state->taxFlag, this, [this](const OwnerViewSyncResult& result) {
        // The 2000 milliseconds are meant for the progress message; the default is put back before
        // the outcome is shown, so that one and later messages keep their usual time.
        _messageBar->timer()->setInterval(MessageBar::defaultMilliseconds);
        _showMessage(result.failed ? ToastType::error : ToastType::success, result.message);
    });
}

void DashboardScreen::_switchCompany()
{
    // The company manager becomes the root instead of a page pushed over the dashboard.
    AppNavigator::setRoot(new CompanyManagerScreen);
}

void DashboardScreen::_showDesktopPopup(QWidget* screen, int width, int height)
{
    // The screen fills a white box with rounded corners; no title bar of the launcher's own.
    auto* box = new QFrame;
    box->setObjectName(QStringLiteral("desktopPopupBox"));
    box->setStyleSheet(QStringLiteral("#desktopPopupBox { background: white; border-radius: 8px; }"));
    auto* layout = new QVBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(screen);
    // Without a navigator stack the popup simply has no parent window.
    QWidget* over = AppNavigator::stack() ? AppNavigator::stack()->window() : nullptr;
    OverlayDialog popup(over, box, QSize(width, height));
    // A screen asks to be closed through AppNavigator::close, or with a closeRequested() signal.
    if (screen->metaObject()->indexOfSignal("closeRequested()") >= 0)
        connect(screen, SIGNAL(closeRequested()), &popup, SLOT(reject()));
    // Blocks in an event loop of its own until the popup closes, so the local `popup` outlives its
    // use by the screen's signal.
    popup.exec();
}

namespace {
// The company manager opens the dashboard once a company with completed setup is open.
[[maybe_unused]] const bool dashboardRegistered = (CompanyHome::registerDashboard([] { return new DashboardScreen; }), true);
}
