#pragma once

#include "core/company_currency.h"
#include "presentation/framework/user_report.h"

#include <QColor>
#include <QDate>
#include <QObject>
#include <QPointer>
#include <QVariantMap>
#include <QWidget>
#include <functional>
#include <optional>

class QBoxLayout;
class QFrame;
class QGridLayout;
class QLabel;
class QListView;
class QPushButton;
class QStackedWidget;
class QToolButton;
class QVBoxLayout;
class LowStockPanel;
class MessageBar;

// One tile of the module launcher.
struct LauncherTile {
    QString title;
    QString subtitle;
    QString icon;     // a symbol drawn in the tile's icon square
    QColor color;
    QString screenId; // the screen it opens (ScreenRegistry)
    bool popup = false;
    int width = 0;    // popup size in logical pixels
    int height = 0;
    bool highlighted = false;
};

// One scorecard of the snapshot.
struct Scorecard {
    QString heading;
    QString caption;
    QString value;
    QColor color;
    QString icon;
};

// The dashboard's state: the company's figures, its profile values, the low-stock list, the selected
// launcher category and the sidebar; everything the dashboard page shows, without widgets.
class DashboardScreenState : public QObject, public ReportsToUser {
    Q_OBJECT
public:
    explicit DashboardScreenState(QObject* parent = nullptr);

    // The text of a figure that could not be read.
    static inline const QString unavailable = QStringLiteral("Not available");

    bool loading = true;
    // The figures of the last calculation; none: not read (it failed), shown as not available.
    std::optional<double> todaySales;
    std::optional<double> cashAndBank;
    std::optional<double> dueFromCustomers;
    std::optional<double> owedToSuppliers;
    QList<QVariantMap> lowStockRows;
    bool lowStockRead = false; // false: the rows could not be read (none are shown)
    CompanyCurrency currency;
    QString industryType = QStringLiteral("GENERAL");
    QString companyName;
    QString taxRegime; // the profile's; nothing regime-specific is offered until it is read
    bool taxFlag = false;
    QString versionLabel;
    QString selectedCategory = QStringLiteral("MASTERS");
    bool sidebarExpanded = true;
    bool ownerViewEnabled = false;

    // The day whose sales the first scorecard shows (the local date; tests fix it).
    std::function<QDate()> today = [] { return QDate::currentDate(); };

    // Reloads the profile values, the four figures and the low-stock rows, each on its own. A figure that cannot be
    // read (every figure when the profile cannot) is marked not available, never left at an earlier value or 0;
    // unread low-stock rows are none, marked unread. The failures are reported once, with the first reason.
    void _calculateBusinessMetrics();
    // Reads whether Owner View is on (SYNC is offered then); first tells and sets aside a damaged key file. A failed
    // read is told and offers no SYNC.
    void _loadOwnerViewConfig();
    static QList<QVariantMap> honestLowStockFilter(const QList<QVariantMap>& products);

    // Scorecard value text: the amount in the company's currency, a negative one in parentheses when asked for, else
    // with its minus sign; "Not available" for a figure that could not be read.
    QString formatScorecardValue(const std::optional<double>& value, bool negativeInParentheses) const;
    QList<Scorecard> scorecards() const;
    // Low-stock panel texts of one product row.
    static QString lowStockBadge(const QVariantMap& product);
    static QString lowStockCodeLine(const QVariantMap& product);

    // The visible tiles of the selected category, in launcher order.
    QList<LauncherTile> _getLaunchersForCategory() const;

    void selectCategory(const QString& category);
    void toggleSidebar();

signals:
    void changed();
};

// The home page of the open company: scorecards, module launcher, low-stock panel, sidebar, footer.
class DashboardScreen : public QWidget {
    Q_OBJECT
public:
    explicit DashboardScreen(QWidget* parent = nullptr);

    DashboardScreenState& state() { return *_state; }

    // Opens a launcher tile: a page (the figures are recalculated after it closes) or a popup.
    void openTile(const LauncherTile& tile);
    void _openConfigurationScreen();
    void _switchCompany();
    // Sends the owner-view snapshot; the outcome shows in the bottom message bar.
    void _syncOwnerView();
    // Shows a screen in a modal popup of the given content size; returns once it is closed.
    static void _showDesktopPopup(QWidget* screen, int width, int height);

    // Parts of the view, for tests.
    QPushButton* refreshButton() const { return _refresh; }
    QPushButton* syncButton() const { return _sync; }
    MessageBar* messageBar() const { return _messageBar; }
    QPushButton* configButton() const { return _config; }
    QList<QWidget*> tileCards() const { return _tiles; }
    QListView* lowStockList() const;
    QLabel* lowStockEmptyLabel() const;
    QLabel* lowStockCount() const;
    QList<QLabel*> scorecardValues() const { return _scoreValues; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    // Shows a message in the bar over the foot of the content.
    void _showMessage(ToastType type, const QString& message);
    void _placeMessageBar();
    QWidget* _buildAppBar();
    QWidget* _buildSidebarRail();
    QToolButton* _buildSidebarItem(const QString& category, const QString& icon, const QString& label);
    QToolButton* _buildSidebarExitItem();
    QWidget* _buildContent();
    QWidget* _buildSummaryScorecard(const QColor& color, const QString& icon, const QString& caption,
                                    const QString& heading, QLabel** valueLabel);
    QWidget* _buildBottomStatusFooter();
    // The module console (in dashboard_launcher.cpp): its heading and the grid of tiles.
    QVBoxLayout* _buildModuleConsole();
    QWidget* _buildModuleLauncherCard(const LauncherTile& tile);
    void _openPopupScreen(const QString& screenId);
    void refresh();
    void rebuildTiles();
    // Once the first figures are in, the keyboard rests on the first tile unless the person has put it elsewhere.
    void focusFirstTile();
    void applySidebar(bool animate);

    DashboardScreenState* _state;
    QLabel* _companyLabel = nullptr;
    QToolButton* _menuButton = nullptr;
    QPushButton* _refresh = nullptr;
    QPushButton* _sync = nullptr;
    MessageBar* _messageBar = nullptr;
    QPushButton* _config = nullptr;
    QStackedWidget* _body = nullptr;
    QWidget* _content = nullptr;
    QFrame* _sidebar = nullptr;
    QList<QPair<QString, QToolButton*>> _sidebarItems;
    QList<QToolButton*> _sidebarButtons;
    QList<QLabel*> _scoreValues;
    QLabel* _consoleHeading = nullptr;
    QGridLayout* _tileGrid = nullptr;
    QWidget* _tileHolder = nullptr;
    QList<QWidget*> _tiles;
    LowStockPanel* _lowStock = nullptr;
    QString _tilesKey;
    bool _firstTileFocused = false;
    // The state's reports, shown in the bottom message bar.
    FunctionReport _report;
};
