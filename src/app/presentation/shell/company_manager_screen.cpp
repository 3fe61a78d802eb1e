/*
 * Shows the companies as cards and carries out what is chosen on them. _loadCompanies fills _state
 * and then leaves the workspace on one of its pages: the cards, the empty state or the failure
 * page; showCompanies rebuilds the cards from _state, and layoutCards places them by hand. Opening
 * goes through a fixed order of gates: refusal, lock, and only then enterCompany. _error is shared
 * by the load, the search and Refresh, and is empty exactly when the last load succeeded.
 */
#include "presentation/shell/company_manager_screen.h"

#include "core/app_version.h"
#include "data/company_file/registry_database_helper.h"
#include "presentation/framework/app_utils.h"
#include "presentation/framework/desktop/overlay_dialog.h"
#include "presentation/shell/company_home.h"
#include "presentation/shell/company_manager_parts.h"
#include "presentation/widgets/company_card.h"
#include "presentation/framework/screen_parts.h"

#include <QDebug>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QProgressBar>
#include <QProxyStyle>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QStyleOptionMenuItem>
#include <QVBoxLayout>
#include <cmath>

using namespace CompanyManagerParts;

namespace {

// Draws the menu entries marked "danger" in red (a menu has no colour per entry of its own).
class DangerEntryStyle : public QProxyStyle {
public:
    using QProxyStyle::QProxyStyle;
    // Takes over the drawing of a single menu entry and passes everything else on unchanged. The
    // casts give null for other options or widgets, so both are checked before use.
    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter, const QWidget* widget) const override
    {
        const auto* item = qstyleoption_cast<const QStyleOptionMenuItem*>(option);
        auto* menu = qobject_cast<const QMenu*>(widget);
        // The mark is compared with the entry's whole text, so the menu's "dangerEntry" property
        // must be spelled exactly like the action.
        if (element == CE_MenuItem && item && menu && menu->property("dangerEntry").toString() == item->text) {
            // The option is const and belongs to the caller, so a copy is coloured. Three roles
            // are set because styles differ in the one they take for menu text.
            QStyleOptionMenuItem red(*item);
            for (const QPalette::ColorRole role : {QPalette::Text, QPalette::WindowText, QPalette::ButtonText})
                red.palette.setColor(role, QColor(0xdc, 0x26, 0x26));
            QProxyStyle::drawControl(element, &red, painter, widget);
            return;
        }
        QProxyStyle::drawControl(element, option, painter, widget);
    }
};

} // namespace

CompanyManagerScreen::CompanyManagerScreen(QWidget* parent)
    : QWidget(parent), _search(new QLineEdit), _workspace(new QStackedWidget), _spinner(new QWidget),
      _empty(new QWidget), _failed(new QWidget), _scroll(new QScrollArea), _grid(new QWidget)
{
    setObjectName(QStringLiteral("companyManager"));
    // Backup and restore ask for their folder through this member, so replacing it changes the
    // picker for both. A cancelled dialog returns an empty string, which they take as the end of
    // the action.
    pickFolder = [](QWidget* parent, const QString& title, const QString& start) {
        return QFileDialog::getExistingDirectory(parent, title, start);
    };
    // A QWidget subclass does not paint a style sheet background by itself; without this attribute
    // the grey would be missing.
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(QStringLiteral("#companyManager { background: #f4f6f9; }"));

    // Banner.
    auto* banner = new QFrame;
    banner->setObjectName(QStringLiteral("banner"));
    banner->setStyleSheet(QStringLiteral("#banner { background: #0d2c54; } #banner QLabel { color: white; }"));
    auto* layers = new QLabel;
    layers->setPixmap(style()->standardIcon(QStyle::SP_FileDialogListView).pixmap(32, 32));
    auto* title = new QLabel(QStringLiteral("Quarvo Control Center"));
    title->setStyleSheet(QStringLiteral("font-size: 22px; font-weight: bold;"));
    auto* subtitle = new QLabel(QStringLiteral("Multi-Company Enterprise Registry Engine"));
    subtitle->setStyleSheet(QStringLiteral("color: #b6c6dc;"));
    auto* version = new QLabel(QStringLiteral("v%1 (Desktop)").arg(appVersion()));
    version->setObjectName(QStringLiteral("versionLabel"));
    version->setStyleSheet(QStringLiteral("font-family: 'Courier'; color: #b6c6dc;"));
    auto* titles = new QVBoxLayout;
    titles->setSpacing(2);
    titles->addWidget(title);
    titles->addWidget(subtitle);
    auto* bannerRow = new QHBoxLayout(banner);
    bannerRow->setContentsMargins(24, 16, 24, 16);
    bannerRow->addWidget(layers);
    bannerRow->addSpacing(12);
    bannerRow->addLayout(titles, 1);
    bannerRow->addWidget(version);

    // Toolbar.
    _search->setPlaceholderText(QStringLiteral("Search registered entities by name..."));
    _search->addAction(style()->standardIcon(QStyle::SP_FileDialogContentsView), QLineEdit::LeadingPosition);
    _search->setClearButtonEnabled(true);
    QPushButton* create = button(QStringLiteral("Create New Company"), kPrimary);
    QPushButton* refresh = button(QStringLiteral("Refresh"));
    QPushButton* deleted = button(QStringLiteral("Deleted Companies"));
    deleted->setObjectName(QStringLiteral("deletedCompaniesButton"));
    deleted->setToolTip(QStringLiteral("Companies removed from this list keep their files; bring them back from here."));
    auto* toolbar = new QHBoxLayout;
    toolbar->setContentsMargins(24, 16, 24, 0);
    toolbar->addWidget(_search, 1);
    toolbar->addWidget(create);
    toolbar->addWidget(refresh);
    toolbar->addWidget(deleted);

    // Workspace: spinner, empty state or the grid of cards.
    auto* busy = new QProgressBar;
    // A range of 0 to 0 makes the bar a moving busy indicator without a percentage.
    busy->setRange(0, 0);
    busy->setTextVisible(false);
    busy->setFixedSize(160, 6);
    auto* spinnerColumn = new QVBoxLayout(_spinner);
    spinnerColumn->addWidget(busy, 0, Qt::AlignCenter);

    auto* apartment = new QLabel;
    apartment->setPixmap(style()->standardIcon(QStyle::SP_DirHomeIcon).pixmap(56, 56));
    auto* emptyTitle = new QLabel(QStringLiteral("No Active Companies Found"));
    emptyTitle->setStyleSheet(QStringLiteral("font-size: 18px; font-weight: bold; color: #1f2937;"));
    QLabel* emptyText = wrapped(QStringLiteral("To start managing invoices, books, and job cards, register your first "
                                               "financial company entity."));
    emptyText->setAlignment(Qt::AlignCenter);
    // A fixed width and the height of its lines: a wrapped label placed by its alignment is otherwise cut.
    emptyText->setFixedWidth(460);
    // The label must have its final font before its height is measured for 460 pixels.
    emptyText->ensurePolished();
    emptyText->setMinimumHeight(emptyText->heightForWidth(460));
    QPushButton* addNew = button(QStringLiteral("ADD NEW COMPANY"), kPrimary);
    auto* emptyColumn = new QVBoxLayout(_empty);
    emptyColumn->addStretch();
    emptyColumn->addWidget(apartment, 0, Qt::AlignHCenter);
    emptyColumn->addWidget(emptyTitle, 0, Qt::AlignHCenter);
    emptyColumn->addWidget(emptyText, 0, Qt::AlignHCenter);
    emptyColumn->addWidget(addNew, 0, Qt::AlignHCenter);
    emptyColumn->addStretch();

    // A failed load: its reason where the companies would be (the shared failure page), and Refresh to try again.
    _failedText = failurePage(_failed);
    QPushButton* retry = button(QStringLiteral("Refresh"), kPrimary);
    retry->setObjectName(QStringLiteral("retryLoad"));
    auto* failedColumn = new QVBoxLayout(_failed);
    failedColumn->addStretch();
    failedColumn->addWidget(_failedText);
    failedColumn->addWidget(retry, 0, Qt::AlignHCenter);
    failedColumn->addStretch();

    _scroll->setWidgetResizable(true);
    _scroll->setFrameShape(QFrame::NoFrame);
    _scroll->setWidget(_grid);
    // The grid can change width while the screen does not, for instance when a vertical scroll bar
    // appears and narrows the viewport. resizeEvent does not see that, so the filter does.
    _grid->installEventFilter(this);
    _workspace->addWidget(_spinner);
    _workspace->addWidget(_empty);
    _workspace->addWidget(_failed);
    _workspace->addWidget(_scroll);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(banner);
    column->addLayout(toolbar);
    column->addWidget(_workspace, 1);

    connect(_search, &QLineEdit::textChanged, this, &CompanyManagerScreen::_onSearchChanged);
    connect(create, &QPushButton::clicked, this, &CompanyManagerScreen::_addCompany);
    connect(addNew, &QPushButton::clicked, this, &CompanyManagerScreen::_addCompany);
    connect(refresh, &QPushButton::clicked, this, &CompanyManagerScreen::_refresh);
    connect(retry, &QPushButton::clicked, this, &CompanyManagerScreen::_refresh);
    connect(deleted, &QPushButton::clicked, this, &CompanyManagerScreen::_showDeletedCompanies);
    // Focus given to the screen goes to the search field, so typing filters at once.
    setFocusProxy(_search);
    // Comes last because loading needs the workspace pages, the failure label and the scroll area
    // to be in place.
    _loadCompanies();
}

// Logs the operation for the developer and shows the sentence to the user, both with the same
// error text. The sentence must bring its own trailing blank, as the two are simply joined.
void CompanyManagerScreen::report(const QString& operation, const QString& sentence, const std::exception& error)
{
    qWarning().noquote() << operation + QStringLiteral(" error: ") + AppUtils::errorText(error);
    AppUtils::toastError(this, sentence + AppUtils::errorText(error));
}

// Loads within the call, so by its return the spinner has given way to the companies, the empty
// state or the failure page. It does not throw on a failed load; callers that need to know look at
// _error, as _refresh does.
void CompanyManagerScreen::_loadCompanies()
{
    _workspace->setCurrentWidget(_spinner);
    try {
        _state.load();
        _error.clear();
    } catch (const std::exception& e) {
        // The spinner gives way to the reason; Refresh tries again.
        _error = AppUtils::errorText(e);
        qWarning().noquote() << QStringLiteral("Load companies error: ") + _error;
        // The old cards go as well, so cards() does not hand out companies from an earlier load
        // while the failure page is shown.
        qDeleteAll(_cards);
        _cards.clear();
        _failedText->setText(QStringLiteral("Unable to load the company list.\n") + _error);
        _workspace->setCurrentWidget(_failed);
        return;
    }
    showCompanies();
}

void CompanyManagerScreen::_onSearchChanged()
{
    // The text is stored even when nothing can be shown, so a later successful load applies it.
    // The cards are left alone during a load or after a failed one, as showCompanies would replace
    // the failure page with the empty state or old data.
    _state.setSearchText(_search->text());
    if (!_state.loading() && _error.isEmpty())
        showCompanies();
}

// Deletes and rebuilds the cards each time instead of updating them. Pointers from cards() are
// therefore valid only until the next load or search.
void CompanyManagerScreen::showCompanies()
{
    qDeleteAll(_cards);
    _cards.clear();
    for (const CompanyInfo& company : _state.shownCompanies()) {
        auto* card = new CompanyCard(company, _grid);
        if (const std::optional<CompanyManagerState::Refusal> refusal = _state.refusalOf(company))
            card->setRefusal(refusal->summary, refusal->reason);
        // The lambdas hold their own copy of the company, because the loop's reference ends with
        // the list returned by shownCompanies().
        connect(card, &CompanyCard::openRequested, this, [this, company] { _openCompany(company); });
        connect(card, &CompanyCard::menuRequested, this,
                [this, company](const QPoint& at) { _showCompanyMenu(company, at); });
        // A child created under a parent that is already visible stays hidden until it is shown
        // explicitly.
        card->show();
        _cards << card;
    }
    // A search without a match leaves no cards either, and so brings up the same empty page as an
    // empty registry.
    _workspace->setCurrentWidget(_cards.isEmpty() ? _empty : static_cast<QWidget*>(_scroll));
    layoutCards();
}

// Columns: the least whole number not below the width / 400; every card is as high as its width / 2.5.
void CompanyManagerScreen::layoutCards()
{
    // The margins are 24 on each side and the gaps 20. A viewport of 1000 leaves 952; 952 / 400 is
    // 2.38, so there are 3 columns, each card (952 - 40) / 3 = 304 wide and 122 high. The lower
    // bounds of 1 keep a viewport that is still tiny from giving zero columns, by which the code
    // below divides.
    const int width = qMax(1, _scroll->viewport()->width() - 2 * 24);
    const int columns = qMax(1, int(std::ceil(width / 400.0)));
    const int cardWidth = qMax(1, (width - (columns - 1) * 20) / columns);
    const int cardHeight = qRound(cardWidth / 2.5);
    for (int i = 0; i < _cards.size(); ++i) {
        const int row = i / columns;
        const int col = i % columns;
        // With those numbers the card at index 4 stands in row 1, column 1, at x = 24 + 324 = 348
        // and y = 24 + 142 = 166.
        _cards[i]->setGeometry(24 + col * (cardWidth + 20), 24 + row * (cardHeight + 20), cardWidth, cardHeight);
    }
    // Rounds up to whole rows: 7 cards in 3 columns give (7 + 2) / 3 = 3.
    const int rows = int((_cards.size() + columns - 1) / columns);
    // The cards are in no layout, so the scroll area learns their extent only from this minimum:
    // 48 for the margins, 3 * 122 for the rows and 2 * 20 for the gaps make 454. Without cards it
    // is 48. Setting an unchanged value does nothing, so the resize it may cause does not go round
    // for ever.
    _grid->setMinimumHeight(48 + rows * cardHeight + qMax(0, rows - 1) * 20);
}

void CompanyManagerScreen::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    layoutCards();
}

QList<CompanyCard*> CompanyManagerScreen::cards() const
{
    return _cards;
}

bool CompanyManagerScreen::showsEmptyState() const
{
    return _workspace->currentWidget() == _empty;
}

bool CompanyManagerScreen::showsLoadFailure() const
{
    return _workspace->currentWidget() == _failed;
}

bool CompanyManagerScreen::showsSpinner() const
{
    return _workspace->currentWidget() == _spinner;
}

// The latest dialog set by any of the methods that open one; a follow-up dialog replaces the one
// before it.
OverlayDialog* CompanyManagerScreen::openDialog() const
{
    return _dialog;
}

// Returns true when the company is refused, after showing the reason, so callers must stop there.
// It asks the state at the moment of the action and does not rely on the mark on the card.
bool CompanyManagerScreen::showRefusal(const CompanyInfo& company)
{
    const std::optional<CompanyManagerState::Refusal> refusal = _state.checkRefusal(company);
    if (refusal)
        showNotice(QStringLiteral("Company File Refused"), refusal->reason, QStringLiteral("refusalText"));
    return refusal.has_value();
}

// The refusal comes before the lock, so nobody is asked to take over a file that would not be
// opened anyway. With a lock to take over, the method ends at the question, and enterCompany is
// called from its answer.
void CompanyManagerScreen::_openCompany(const CompanyInfo& company)
{
    if (showRefusal(company))
        return;
    if (const std::optional<CompanyFileLock::Status> lock = _state.lockToTakeOver(company)) {
        _confirmTakeOver(company, *lock);
        return;
    }
    enterCompany(company, std::nullopt);
}

// The last step of both ways in: directly with no holder, or after the take-over question with the
// holder to take over from. If openCompany throws, neither the dashboard nor the wizard is opened.
void CompanyManagerScreen::enterCompany(const CompanyInfo& company, const std::optional<CompanyLockHolder>& takeOverFrom)
{
    try {
        _state.openCompany(company, takeOverFrom);
    } catch (const std::exception& e) {
        report(QStringLiteral("Open company"), QStringLiteral("Unable to open the company. "), e);
        return;
    }
    // Any status other than the completed one leads to the setup wizard, so a setup that was
    // broken off is taken up again by opening the company.
    if (company.setupStatus == kCompleted) {
        CompanyHome::openDashboard(this);
        return;
    }
    QPointer<CompanyManagerScreen> self(this);
    CompanyHome::openSetupWizard(this, company.companyName, company.databaseFile, [self] {
        if (self)
            self->_loadCompanies();
    });
}

// popup() does not wait for a choice, so the menu is still open when this returns. It deletes
// itself on closing, and the returned pointer must not be used after that.
QMenu* CompanyManagerScreen::_showCompanyMenu(const CompanyInfo& company, const QPoint& globalPos)
{
    auto* menu = new QMenu(this);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->addAction(QStringLiteral("Open"), this, [this, company] { _openCompany(company); });
    menu->addAction(QStringLiteral("Rename"), this, [this, company] { _renameCompany(company); });
    menu->addAction(QStringLiteral("Set as Default"), this, [this, company] { _setDefaultCompany(company); });
    menu->addSeparator();
    // The one entry that does not capture the company, since a backup covers them all.
    menu->addAction(QStringLiteral("Backup"), this, [this] { _backupCompanies(); });
    menu->addAction(QStringLiteral("Restore"), this, [this, company] { _restoreFromBackup(company); });
    menu->addSeparator();
    menu->addAction(QStringLiteral("Properties"), this, [this, company] { _showCompanyProperties(company); });
    menu->addSeparator();
    menu->addAction(QStringLiteral("Delete"), this, [this, company] { _deleteCompany(company); });
    auto* style = new DangerEntryStyle;
    // setStyle does not take ownership, so the menu is made the parent and the style is deleted
    // along with it.
    style->setParent(menu);
    menu->setStyle(style);
    menu->setProperty("dangerEntry", QStringLiteral("Delete"));
    menu->popup(globalPos);
    return menu;
}

// The cards are reloaded before the toast, because the default mark may have moved from another
// company. After a failure the list stays as it is.
void CompanyManagerScreen::_setDefaultCompany(const CompanyInfo& company)
{
    try {
        RegistryDatabaseHelper::instance().setDefaultCompany(company.id.value_or(0));
    } catch (const std::exception& e) {
        report(QStringLiteral("Set default company"), QStringLiteral("Unable to make the company the default. "), e);
        return;
    }
    _loadCompanies();
    AppUtils::toastInfo(this, QStringLiteral("%1 is now the default company.").arg(company.companyName));
}

void CompanyManagerScreen::_refresh()
{
    _loadCompanies();
    // _loadCompanies reports a failure on its own page, so the toast is held back unless _error is
    // empty.
    if (_error.isEmpty())
        AppUtils::toastInfo(this, QStringLiteral("Company List Refreshed"));
}

// Watches the grid's size and hands every event on to the base class, so nothing is swallowed.
bool CompanyManagerScreen::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == _grid && event->type() == QEvent::Resize)
        layoutCards();
    return QWidget::eventFilter(watched, event);
}
