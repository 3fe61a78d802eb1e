#include "presentation/shell/dashboard_screen.h"

#include "services/service_endpoints.h"

#include "services/owner_view_sync_service.h"
#include "presentation/shell/company_home.h"
#include "presentation/shell/company_manager_screen.h"
#include "presentation/framework/desktop/overlay_dialog.h"
#include "presentation/framework/app_navigator.h"
#include "presentation/shell/screen_registry.h"
#include "presentation/widgets/icons.h"
#include "presentation/widgets/return_desk_widgets.h"

#include <QAbstractButton>
#include <QAbstractListModel>
#include <QCoreApplication>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QKeyEvent>
#include <QListView>
#include <QMouseEvent>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QStyledItemDelegate>
#include <QTimer>
#include <QToolButton>
#include <QVariantAnimation>

// The low-stock products as a list model (one row per product; the delegate draws it).
class LowStockModel : public QAbstractListModel {
public:
    using QAbstractListModel::QAbstractListModel;
    void setRows(const QList<QVariantMap>& rows)
    {
        beginResetModel();
        _rows = rows;
        endResetModel();
    }
    int rowCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : int(_rows.size()); }
    QVariant data(const QModelIndex& index, int role) const override
    {
        if (!index.isValid() || index.row() >= _rows.size())
            return {};
        const QVariantMap& row = _rows.at(index.row());
        switch (role) {
        case Qt::DisplayRole:
            return row.value(QStringLiteral("name")).toString().toUpper();
        case Qt::ToolTipRole:
            return row.value(QStringLiteral("name"));
        case CodeRole:
            return DashboardScreenState::lowStockCodeLine(row);
        case BadgeRole:
            return DashboardScreenState::lowStockBadge(row);
        default:
            return {};
        }
    }
    static constexpr int CodeRole = Qt::UserRole + 1;
    static constexpr int BadgeRole = Qt::UserRole + 2;

private:
    QList<QVariantMap> _rows;
};

namespace {

constexpr int kSidebarWide = 240;
constexpr int kSidebarNarrow = 64;

class LowStockDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const override
    {
        return {option.rect.width(), 52};
    }
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        painter->save();
        const QRect r = option.rect.adjusted(12, 6, -12, -6);
        const QString badge = index.data(LowStockModel::BadgeRole).toString();
        QFont badgeFont = option.font;
        badgeFont.setBold(true);
        badgeFont.setPointSizeF(option.font.pointSizeF() * 0.8);
        const int badgeWidth = QFontMetrics(badgeFont).horizontalAdvance(badge) + 16;
        const QRect badgeRect(r.right() - badgeWidth, r.center().y() - 10, badgeWidth, 20);
        const bool out = badge == QStringLiteral("OUT OF STOCK");
        painter->setRenderHint(QPainter::Antialiasing);
        painter->setPen(Qt::NoPen);
        painter->setBrush(QColor(out ? "#dc2626" : "#f59e0b"));
        painter->drawRoundedRect(badgeRect, 4, 4);
        painter->setFont(badgeFont);
        painter->setPen(Qt::white);
        painter->drawText(badgeRect, Qt::AlignCenter, badge);
        const int textWidth = badgeRect.left() - r.left() - 8;
        QFont nameFont = option.font;
        nameFont.setBold(true);
        painter->setFont(nameFont);
        painter->setPen(QColor("#0f172a"));
        const QString name = QFontMetrics(nameFont).elidedText(index.data().toString(), Qt::ElideRight, textWidth);
        painter->drawText(QRect(r.left(), r.top(), textWidth, r.height() / 2), Qt::AlignLeft | Qt::AlignVCenter, name);
        painter->setFont(option.font);
        painter->setPen(QColor("#64748b"));
        painter->drawText(QRect(r.left(), r.center().y(), textWidth, r.height() / 2), Qt::AlignLeft | Qt::AlignVCenter,
                          index.data(LowStockModel::CodeRole).toString());
        painter->setPen(QColor("#e2e8f0"));
        painter->drawLine(option.rect.bottomLeft(), option.rect.bottomRight());
        painter->restore();
    }
};

constexpr int kTileGap = 12;
constexpr int kTileMinHeight = 56;

// Enter and Return click a button as Space does (a plain button answers Space alone).
class EnterClicks : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent*>(event)->key();
            auto* button = qobject_cast<QAbstractButton*>(watched);
            if (button && (key == Qt::Key_Return || key == Qt::Key_Enter)) {
                button->click();
                return true;
            }
        }
        return QObject::eventFilter(watched, event);
    }
};

void clickOnEnter(QAbstractButton* button)
{
    button->installEventFilter(new EnterClicks(button));
}

// A launcher tile: a button drawn as a card; its height follows the grid's width (LauncherGrid).
class LauncherCard : public QPushButton {
public:
    explicit LauncherCard(QWidget* parent = nullptr) : QPushButton(parent)
    {
        setCursor(Qt::PointingHandCursor);
        setFocusPolicy(Qt::StrongFocus);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        setFixedHeight(kTileMinHeight);
        clickOnEnter(this);
    }
    QSize sizeHint() const override { return {230, height()}; }
    QSize minimumSizeHint() const override { return {layout() ? layout()->minimumSize().width() : 0, kTileMinHeight}; }
};

// The grid of tiles, three per row: each tile is 2.8 times wider than high (at least kTileMinHeight).
// A scroll area does not honour height-for-width, so the heights are set here from the width.
class LauncherGrid : public QWidget {
public:
    using QWidget::QWidget;
    void fitTiles()
    {
        const int tileWidth = (width() - 2 * kTileGap) / 3;
        const int height = std::max(kTileMinHeight, int(tileWidth / 2.8));
        for (LauncherCard* card : findChildren<LauncherCard*>(Qt::FindDirectChildrenOnly))
            if (card->height() != height)
                card->setFixedHeight(height);
    }

protected:
    void resizeEvent(QResizeEvent* event) override
    {
        QWidget::resizeEvent(event);
        fitTiles();
    }
};

QLabel* label(const QString& text, const QString& style, QWidget* parent = nullptr)
{
    auto* l = new QLabel(text, parent);
    l->setStyleSheet(style);
    return l;
}

// A label that cuts its text with an ellipsis to the width it is given.
class ElidedLabel : public QLabel {
public:
    using QLabel::QLabel;
    void setFullText(const QString& text)
    {
        _full = text;
        setToolTip(text);
        updateText();
    }
    QSize minimumSizeHint() const override { return {10, QLabel::minimumSizeHint().height()}; }

protected:
    void resizeEvent(QResizeEvent* event) override
    {
        QLabel::resizeEvent(event);
        updateText();
    }

private:
    void updateText() { setText(fontMetrics().elidedText(_full, Qt::ElideRight, std::max(10, width()))); }
    QString _full;
};

ElidedLabel* elided(const QString& text, const QString& style)
{
    auto* l = new ElidedLabel;
    l->setStyleSheet(style);
    l->setFullText(text);
    return l;
}

QPushButton* barButton(const QString& text)
{
    auto* b = new QPushButton(text);
    b->setCursor(Qt::PointingHandCursor);
    b->setStyleSheet(QStringLiteral(
        "QPushButton { color: white; background: #1e293b; border: 1px solid #334155; border-radius: 4px; "
        "padding: 6px 12px; font-weight: bold; } QPushButton:hover { background: #334155; } "
        "QPushButton:disabled { color: #64748b; }"));
    return b;
}

} // namespace

DashboardScreen::DashboardScreen(QWidget* parent) : QWidget(parent), _state(new DashboardScreenState(this))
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
    spinner->setRange(0, 0);
    spinner->setTextVisible(false);
    spinner->setFixedSize(160, 6);
    progressLayout->addStretch();
    progressLayout->addWidget(spinner, 0, Qt::AlignCenter);
    progressLayout->addStretch();
    _body->addWidget(progressPage);

    auto* main = new QWidget;
    auto* mainLayout = new QHBoxLayout(main);
    mainLayout->setContentsMargins(0, 0, 0, 0);
    mainLayout->setSpacing(0);
    mainLayout->addWidget(_buildSidebarRail());
    mainLayout->addWidget(_buildContent(), 1);
    _body->addWidget(main);
    root->addWidget(_body, 1);
    _messageBar = new MessageBar(this);
    root->addWidget(_messageBar);
    root->addWidget(_buildBottomStatusFooter());

    connect(_state, &DashboardScreenState::changed, this, &DashboardScreen::refresh);
    refresh();
    // Both loads start once the page is shown; neither is waited for.
    QPointer<DashboardScreen> self(this);
    QTimer::singleShot(0, this, [self] {
        if (!self)
            return;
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

QToolButton* DashboardScreen::_buildSidebarItem(const QString& category, const QString& icon, const QString& text)
{
    auto* item = new QToolButton;
    item->setProperty("glyph", icon);
    item->setProperty("label", text);
    item->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    item->setIconSize(QSize(20, 20));
    item->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    item->setFixedHeight(48);
    item->setCursor(Qt::PointingHandCursor);
    item->setFocusPolicy(Qt::StrongFocus);
    clickOnEnter(item);
    if (!category.isEmpty()) {
        connect(item, &QToolButton::clicked, this, [this, category] { _state->selectCategory(category); });
        _sidebarItems.append({category, item});
    } else {
        item->setStyleSheet(QStringLiteral("QToolButton { color: #cbd5e1; background: transparent; border: none; "
                                           "text-align: left; padding-left: 20px; } QToolButton:disabled { color: #475569; } "
                                           "QToolButton:focus { background: #334155; }"));
        item->setIcon(Icons::icon(icon.at(0).unicode(), QColor(QStringLiteral("#cbd5e1"))));
    }
    _sidebarButtons.append(item);
    return item;
}

QToolButton* DashboardScreen::_buildSidebarExitItem()
{
    QToolButton* exit = _buildSidebarItem(QString(), Icons::text(Icons::powerSettings), QStringLiteral("Exit Application"));
    exit->setStyleSheet(exit->styleSheet().replace(QStringLiteral("#cbd5e1"), QStringLiteral("#f87171")));
    exit->setIcon(Icons::icon(Icons::powerSettings, QColor(QStringLiteral("#f87171"))));
    connect(exit, &QToolButton::clicked, this, [] { QCoreApplication::exit(0); });
    return exit;
}

QWidget* DashboardScreen::_buildSidebarRail()
{
    _sidebar = new QFrame;
    _sidebar->setObjectName(QStringLiteral("dashboardSidebar"));
    _sidebar->setStyleSheet(QStringLiteral("#dashboardSidebar { background: #1e293b; }"));
    auto* column = new QVBoxLayout(_sidebar);
    column->setContentsMargins(0, 8, 0, 8);
    column->setSpacing(2);
    const struct { const char* category; char16_t icon; const char* label; } items[] = {
        {"MASTERS", Icons::category, "MASTERS"},
        {"INVENTORY", Icons::inventory, "INVENTORY CONTROL"},
        {"FINANCE", Icons::accountBalanceWallet, "FINANCE"},
        {"SERVICES", Icons::engineering, "JOB / SERVICE"},
        {"REPORTS", Icons::assessment, "REPORTS"},
    };
    for (const auto& i : items)
        column->addWidget(_buildSidebarItem(QString::fromLatin1(i.category), Icons::text(i.icon), QString::fromUtf8(i.label)));
    column->addStretch();
    QToolButton* news = _buildSidebarItem(QString(), Icons::text(Icons::newReleases), QStringLiteral("What's New"));
    // A build without an update server has no news to announce: no badge.
    if (ServiceEndpoints::hasUpdateServer())
        news->setProperty("badge", QStringLiteral("NEW"));
    connect(news, &QToolButton::clicked, this, [this] { _openPopupScreen(QStringLiteral("ReleaseHistoryView")); });
    news->setEnabled(ScreenRegistry::available(QStringLiteral("ReleaseHistoryView")));
    QToolButton* help = _buildSidebarItem(QString(), Icons::text(Icons::helpOutline), QStringLiteral("Help"));
    connect(help, &QToolButton::clicked, this, [this] { _openPopupScreen(QStringLiteral("HelpCentreView")); });
    help->setEnabled(ScreenRegistry::available(QStringLiteral("HelpCentreView")));
    column->addWidget(news);
    column->addWidget(help);
    column->addWidget(_buildSidebarExitItem());
    _sidebar->setFixedWidth(kSidebarWide);
    return _sidebar;
}

QWidget* DashboardScreen::_buildSummaryScorecard(const QColor& color, const QString& icon, const QString& caption,
                                                 const QString& heading, QLabel** valueLabel)
{
    auto* card = new QFrame;
    card->setObjectName(QStringLiteral("scorecard"));
    card->setStyleSheet(QStringLiteral("#scorecard { background: white; border: 1px solid #e2e8f0; border-radius: 8px; }"));
    auto* row = new QHBoxLayout(card);
    auto* texts = new QVBoxLayout;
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
    badge->setFixedSize(44, 44);
    badge->setAlignment(Qt::AlignCenter);
    row->addWidget(badge);
    *valueLabel = value;
    return card;
}

QWidget* DashboardScreen::_buildLowStockPanel()
{
    auto* panel = new QFrame;
    panel->setObjectName(QStringLiteral("lowStockPanel"));
    panel->setStyleSheet(QStringLiteral("#lowStockPanel { background: white; border: 1px solid #e2e8f0; border-radius: 8px; }"));
    auto* column = new QVBoxLayout(panel);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto* header = new QFrame;
    header->setObjectName(QStringLiteral("lowStockHeader"));
    header->setStyleSheet(QStringLiteral("#lowStockHeader { background: #0f172a; border-top-left-radius: 8px; "
                                         "border-top-right-radius: 8px; }"));
    auto* headerRow = new QHBoxLayout(header);
    headerRow->addWidget(label(Icons::text(Icons::warning), QStringLiteral("color: #f59e0b; ") + Icons::style(18)));
    headerRow->addWidget(label(QStringLiteral("LOW STOCK WARNINGS"), QStringLiteral("color: white; font-weight: bold;")), 1);
    _lowStockCount = label(QStringLiteral("0"), QStringLiteral("color: white; background: #dc2626; border-radius: 9px; "
                                                               "padding: 1px 8px; font-weight: bold;"));
    headerRow->addWidget(_lowStockCount);
    column->addWidget(header);
    _lowStockModel = new LowStockModel(this);
    _lowStockList = new QListView;
    _lowStockList->setModel(_lowStockModel);
    _lowStockList->setItemDelegate(new LowStockDelegate(_lowStockList));
    _lowStockList->setUniformItemSizes(true);
    _lowStockList->setSelectionMode(QAbstractItemView::NoSelection);
    _lowStockList->setFrameShape(QFrame::NoFrame);
    _lowStockList->setFocusPolicy(Qt::NoFocus);
    _lowStockEmpty = label(Icons::messageHtml(QStringLiteral("✓ All inventory stocks are healthy."), 16),
                           QStringLiteral("color: #94a3b8;"));
    _lowStockEmpty->setAlignment(Qt::AlignCenter);
    column->addWidget(_lowStockList, 1);
    column->addWidget(_lowStockEmpty, 1);
    return panel;
}

QWidget* DashboardScreen::_buildContent()
{
    auto* content = new QWidget;
    content->setObjectName(QStringLiteral("dashboardContent"));
    content->setStyleSheet(QStringLiteral("#dashboardContent { background: #f1f5f9; }"));
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(20, 16, 20, 16);
    column->setSpacing(12);
    column->addWidget(label(QStringLiteral("TODAY'S BUSINESS SNAPSHOT"),
                            QStringLiteral("color: #334155; font-weight: bold; font-size: 13px; letter-spacing: 1px;")));
    auto* cards = new QHBoxLayout;
    cards->setSpacing(12);
    for (const Scorecard& card : _state->scorecards()) {
        QLabel* value = nullptr;
        cards->addWidget(_buildSummaryScorecard(card.color, card.icon, card.caption, card.heading, &value), 1);
        _scoreValues.append(value);
    }
    column->addLayout(cards);
    auto* lower = new QHBoxLayout;
    lower->setSpacing(16);
    auto* console = new QVBoxLayout;
    _consoleHeading = label(QString(), QStringLiteral("color: #334155; font-weight: bold; font-size: 13px;"));
    console->addWidget(_consoleHeading);
    auto* scroll = new QScrollArea;
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setStyleSheet(QStringLiteral("QScrollArea { background: transparent; }"));
    auto* gridHolder = new LauncherGrid;
    _tileHolder = gridHolder;
    gridHolder->setObjectName(QStringLiteral("tileGrid"));
    gridHolder->setStyleSheet(QStringLiteral("#tileGrid { background: #f1f5f9; }"));
    auto* gridColumn = new QVBoxLayout(gridHolder);
    gridColumn->setContentsMargins(0, 0, 0, 0);
    _tileGrid = new QGridLayout;
    _tileGrid->setSpacing(kTileGap);
    gridColumn->addLayout(_tileGrid);
    gridColumn->addStretch();
    scroll->setWidget(gridHolder);
    console->addWidget(scroll, 1);
    lower->addLayout(console, 7);
    lower->addWidget(_buildLowStockPanel(), 3);
    column->addLayout(lower, 1);
    return content;
}

QWidget* DashboardScreen::_buildBottomStatusFooter()
{
    auto* footer = new QFrame;
    footer->setObjectName(QStringLiteral("dashboardFooter"));
    footer->setStyleSheet(QStringLiteral("#dashboardFooter { background: #0f172a; } QLabel { color: #94a3b8; font-size: 11px; }"));
    footer->setFixedHeight(26);
    auto* row = new QHBoxLayout(footer);
    row->setContentsMargins(12, 0, 12, 0);
    row->addWidget(new QLabel(QStringLiteral("Solution by Holvane Software  •  Support: www.holvane.com  •  WhatsApp: +91 90000 12345")));
    row->addStretch();
    row->addWidget(label(Icons::text(Icons::terminal), Icons::style(14)));
    row->addWidget(new QLabel(QStringLiteral("Build: v") + _state->versionLabel));
    return footer;
}

QWidget* DashboardScreen::_buildModuleLauncherCard(const LauncherTile& tile)
{
    auto* card = new LauncherCard;
    connect(card, &QPushButton::clicked, this, [this, tile] { openTile(tile); });
    card->setObjectName(QStringLiteral("launcherCard"));
    const bool available = ScreenRegistry::available(tile.screenId);
    card->setEnabled(available);
    card->setProperty("title", tile.title);
    card->setProperty("screenId", tile.screenId);
    if (!available)
        card->setToolTip(QStringLiteral("Not available yet"));
    const QString background = tile.highlighted ? QStringLiteral("#dcfce7") : QStringLiteral("white");
    const QString border = tile.highlighted ? QStringLiteral("2px solid #166534") : QStringLiteral("1px solid #e2e8f0");
    card->setStyleSheet(QStringLiteral("#launcherCard { background: %1; border: %2; border-radius: 8px; } "
                                       "#launcherCard:disabled { background: #f8fafc; } "
                                       "#launcherCard:focus { border: 2px solid #2563eb; }")
                            .arg(background, border));
    auto* row = new QHBoxLayout(card);
    row->setContentsMargins(12, 8, 12, 8);
    QColor color = available ? tile.color : QColor(QStringLiteral("#94a3b8"));
    auto* icon = label(tile.icon, QStringLiteral("color: %1; background: rgba(%2,%3,%4,30); border-radius: 6px; %5")
                                      .arg(color.name())
                                      .arg(color.red())
                                      .arg(color.green())
                                      .arg(color.blue())
                                      .arg(Icons::style(22)));
    icon->setFixedSize(40, 40);
    icon->setAlignment(Qt::AlignCenter);
    row->addWidget(icon);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    const QString titleColor = !available ? QStringLiteral("#94a3b8")
                                          : (tile.highlighted ? QStringLiteral("#14532d") : QStringLiteral("#0f172a"));
    // The title is read whole: it takes a second line rather than an ellipsis when the tile is narrow.
    auto* title = new QLabel(tile.title);
    title->setObjectName(QStringLiteral("launcherTitle"));
    title->setWordWrap(true);
    title->setStyleSheet(QStringLiteral("color: %1; font-weight: bold;").arg(titleColor));
    texts->addStretch();
    texts->addWidget(title);
    texts->addWidget(elided(tile.subtitle, QStringLiteral("color: %1; font-size: 11px;")
                                               .arg(tile.highlighted ? QStringLiteral("#166534") : QStringLiteral("#94a3b8"))));
    texts->addStretch();
    row->addLayout(texts, 1);
    row->addWidget(label(Icons::text(Icons::chevronRight), QStringLiteral("color: #94a3b8; ") + Icons::style(22)));
    return card;
}

void DashboardScreen::rebuildTiles()
{
    const QList<LauncherTile> tiles = _state->_getLaunchersForCategory();
    QStringList keyParts;
    for (const LauncherTile& t : tiles)
        keyParts << t.screenId;
    const QString key = _state->selectedCategory + QLatin1Char('|') + keyParts.join(QLatin1Char(','));
    if (key == _tilesKey)
        return;
    _tilesKey = key;
    for (QWidget* old : std::as_const(_tiles))
        old->deleteLater();
    _tiles.clear();
    for (int i = 0; i < tiles.size(); ++i) {
        QWidget* card = _buildModuleLauncherCard(tiles.at(i));
        _tileGrid->addWidget(card, i / 3, i % 3);
        _tiles.append(card);
    }
    static_cast<LauncherGrid*>(_tileHolder)->fitTiles();
}

void DashboardScreen::applySidebar(bool animate)
{
    const bool expanded = _state->sidebarExpanded;
    _menuButton->setText(Icons::text(expanded ? Icons::menuOpen : Icons::menu));
    for (QToolButton* item : std::as_const(_sidebarButtons)) {
        QString text;
        if (expanded) {
            text = QStringLiteral("  ") + item->property("label").toString();
            const QString badge = item->property("badge").toString();
            if (!badge.isEmpty())
                text += QStringLiteral("   [") + badge + QLatin1Char(']');
        }
        item->setText(text);
        item->setToolButtonStyle(expanded ? Qt::ToolButtonTextBesideIcon : Qt::ToolButtonIconOnly);
        item->setToolTip(item->property("label").toString());
    }
    for (const auto& [category, item] : std::as_const(_sidebarItems)) {
        const bool selected = category == _state->selectedCategory;
        item->setIcon(Icons::icon(item->property("glyph").toString().at(0).unicode(),
                                  QColor(selected ? QStringLiteral("white") : QStringLiteral("#cbd5e1"))));
        item->setStyleSheet(QStringLiteral("QToolButton { color: %1; background: %2; border: none; border-left: 4px solid %3; "
                                           "text-align: left; padding-left: 16px; font-weight: %4; } "
                                           "QToolButton:focus { background: #475569; }")
                                .arg(selected ? QStringLiteral("white") : QStringLiteral("#cbd5e1"),
                                     selected ? QStringLiteral("#334155") : QStringLiteral("transparent"),
                                     selected ? QStringLiteral("#38bdf8") : QStringLiteral("transparent"),
                                     selected ? QStringLiteral("bold") : QStringLiteral("normal")));
    }
    const int target = expanded ? kSidebarWide : kSidebarNarrow;
    if (_sidebar->width() == target || !animate || !isVisible()) {
        _sidebar->setFixedWidth(target);
        return;
    }
    auto* animation = new QVariantAnimation(_sidebar);
    animation->setDuration(200);
    animation->setStartValue(_sidebar->width());
    animation->setEndValue(target);
    connect(animation, &QVariantAnimation::valueChanged, _sidebar, [this](const QVariant& v) { _sidebar->setFixedWidth(v.toInt()); });
    animation->start(QAbstractAnimation::DeleteWhenStopped);
}

void DashboardScreen::refresh()
{
    const DashboardScreenState& s = *_state;
    _body->setCurrentIndex(s.loading ? 0 : 1);
    static_cast<ElidedLabel*>(_companyLabel)->setFullText(QStringLiteral("•••  ") + s.companyName.toUpper() + QStringLiteral("  •••"));
    _sync->setVisible(s.ownerViewEnabled);
    _config->setEnabled(ScreenRegistry::available(QStringLiteral("ConfigurationScreen")));
    const QList<Scorecard> cards = s.scorecards();
    for (int i = 0; i < cards.size() && i < _scoreValues.size(); ++i)
        _scoreValues.at(i)->setText(cards.at(i).value);
    _consoleHeading->setText(QStringLiteral("MODULE CONSOLE > ") + s.selectedCategory);
    _lowStockModel->setRows(s.lowStockRows);
    _lowStockCount->setText(QString::number(s.lowStockRows.size()));
    _lowStockList->setVisible(!s.lowStockRows.isEmpty());
    _lowStockEmpty->setVisible(s.lowStockRows.isEmpty());
    applySidebar(true);
    rebuildTiles();
}

void DashboardScreen::openTile(const LauncherTile& tile)
{
    QWidget* screen = ScreenRegistry::create(tile.screenId);
    if (!screen)
        return;
    if (tile.popup) {
        _showDesktopPopup(screen, tile.width, tile.height);
        return;
    }
    QPointer<DashboardScreen> self(this);
    AppNavigator::push(screen, [self] {
        if (self)
            self->_state->_calculateBusinessMetrics();
    });
}

void DashboardScreen::_openPopupScreen(const QString& screenId)
{
    const ScreenRegistry::Entry how = ScreenRegistry::entry(screenId);
    if (QWidget* screen = ScreenRegistry::create(screenId))
        _showDesktopPopup(screen, how.width, how.height);
}

void DashboardScreen::_openConfigurationScreen()
{
    openTile({QString(), QString(), QString(), QColor(), QStringLiteral("ConfigurationScreen")});
}

void DashboardScreen::_syncOwnerView()
{
    // The button stays enabled: each press starts a sync of its own.
    _messageBar->timer()->setInterval(2000);
    _messageBar->showMessage(ToastType::info, QStringLiteral("Syncing Owner View..."));
    OwnerViewSyncService::sync(_state->companyName, _state->taxFlag, this, [this](const OwnerViewSyncResult& result) {
        _messageBar->timer()->setInterval(MessageBar::defaultMilliseconds);
        _messageBar->showMessage(ToastType::info, result.message);
    });
}

void DashboardScreen::_switchCompany()
{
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
    QWidget* over = AppNavigator::stack() ? AppNavigator::stack()->window() : nullptr;
    OverlayDialog popup(over, box, QSize(width, height));
    // A screen asks to be closed through AppNavigator::close, or with a closeRequested() signal.
    if (screen->metaObject()->indexOfSignal("closeRequested()") >= 0)
        connect(screen, SIGNAL(closeRequested()), &popup, SLOT(reject()));
    popup.exec();
}

namespace {
// The company manager opens the dashboard once a company with completed setup is open.
[[maybe_unused]] const bool dashboardRegistered = (CompanyHome::registerDashboard([] { return new DashboardScreen; }), true);
}
