#include "presentation/shell/company_manager_screen.h"

#include "core/app_date.h"
#include "core/app_exception.h"
#include "data/company_file_facts.h"
#include "data/company_maintenance.h"
#include "data/company_restore.h"
#include "data/database_helper.h"
#include "data/registry_database_helper.h"
#include "core/app_paths.h"
#include "presentation/framework/app_utils.h"
#include "core/app_version.h"
#include "presentation/shell/company_home.h"
#include "presentation/framework/desktop/overlay_dialog.h"
#include "presentation/setup/configuration_screen_state.h"
#include "presentation/widgets/company_card.h"

#include <QDebug>
#include <QDir>
#include <QFileDialog>
#include <QListWidget>
#include <QFile>
#include <QGridLayout>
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
#include <QUuid>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

namespace {

// Draws the menu entries marked "danger" in red (a menu has no colour per entry of its own).
class DangerEntryStyle : public QProxyStyle {
public:
    using QProxyStyle::QProxyStyle;
    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter, const QWidget* widget) const override
    {
        const auto* item = qstyleoption_cast<const QStyleOptionMenuItem*>(option);
        auto* menu = qobject_cast<const QMenu*>(widget);
        if (element == CE_MenuItem && item && menu && menu->property("dangerEntry").toString() == item->text) {
            QStyleOptionMenuItem red(*item);
            for (const QPalette::ColorRole role : {QPalette::Text, QPalette::WindowText, QPalette::ButtonText})
                red.palette.setColor(role, QColor(0xdc, 0x26, 0x26));
            QProxyStyle::drawControl(element, &red, painter, widget);
            return;
        }
        QProxyStyle::drawControl(element, option, painter, widget);
    }
};

const QString kCompleted = QStringLiteral("COMPLETED");

QPushButton* button(const QString& text, const QString& style = QString())
{
    auto* b = new QPushButton(text);
    b->setAutoDefault(false);
    b->setDefault(false);
    if (!style.isEmpty())
        b->setStyleSheet(style);
    return b;
}

const QString kPrimary = QStringLiteral(
    "QPushButton { background: #1e5aa8; color: white; border: none; border-radius: 6px; padding: 8px 16px; }"
    "QPushButton:focus { background: #174a8c; }");
const QString kDanger = QStringLiteral(
    "QPushButton { background: #d32f2f; color: white; border: none; border-radius: 6px; padding: 8px 16px; }");

// The white panel of a dialog: title, body and the buttons at the bottom right.
QFrame* dialogPanel(const QString& title, QWidget* body, const QList<QPushButton*>& buttons)
{
    auto* panel = new QFrame;
    panel->setObjectName(QStringLiteral("dialogPanel"));
    panel->setStyleSheet(QStringLiteral("#dialogPanel { background: white; border-radius: 12px; }"));
    auto* heading = new QLabel(title);
    heading->setStyleSheet(QStringLiteral("font-size: 18px; font-weight: bold; color: #1f2937;"));
    auto* row = new QHBoxLayout;
    row->addStretch();
    for (QPushButton* b : buttons)
        row->addWidget(b);
    auto* column = new QVBoxLayout(panel);
    column->setContentsMargins(24, 20, 24, 20);
    column->setSpacing(14);
    column->addWidget(heading);
    column->addWidget(body);
    column->addLayout(row);
    return panel;
}

OverlayDialog* dialogOf(QWidget* context, QFrame* panel, int width, bool dismissible, const QString& name)
{
    panel->setFixedWidth(width);
    auto* dialog = new OverlayDialog(context, panel, QSize(width, panel->sizeHint().height()), dismissible);
    dialog->setObjectName(name);
    return dialog;
}

QLabel* wrapped(const QString& text, const QString& style = QStringLiteral("color: #4b5563;"))
{
    auto* label = new QLabel(text);
    label->setWordWrap(true);
    label->setStyleSheet(style);
    return label;
}

// The red line under a dialog's name field that says why the name was refused; hidden until then.
QLabel* fieldMessage()
{
    auto* label = new QLabel;
    label->setObjectName(QStringLiteral("fieldMessage"));
    label->setStyleSheet(QStringLiteral("color: #d32f2f; font-size: 12px;"));
    label->hide();
    return label;
}

const QString kNameRequired = QStringLiteral("Enter the company name.");

QLabel* propertyLabel(const QString& text)
{
    auto* label = new QLabel(text);
    label->setStyleSheet(QStringLiteral("font-weight: bold;"));
    label->setFixedWidth(130);
    return label;
}

} // namespace

void CompanyManagerState::load()
{
    _loading = true;
    QList<CompanyInfo> companies = RegistryDatabaseHelper::instance().getCompanies();
    // Plain character order: names with an upper-case initial come before lower-case ones.
    std::stable_sort(companies.begin(), companies.end(),
                     [](const CompanyInfo& a, const CompanyInfo& b) { return a.companyName < b.companyName; });
    _all = companies;
    _shown = companies;
    _loading = false;
}

void CompanyManagerState::setSearchText(const QString& text)
{
    const QString query = text.trimmed().toLower();
    if (query.isEmpty()) {
        _shown = _all;
        return;
    }
    _shown.clear();
    for (const CompanyInfo& c : _all) {
        if (c.companyName.toLower().contains(query) || c.databaseName().toLower().contains(query))
            _shown << c;
    }
}

std::optional<CompanyInfo> CompanyManagerState::createCompany(const QString& name)
{
    RegistryDatabaseHelper& registry = RegistryDatabaseHelper::instance();
    const QString trimmed = name.trimmed();
    if (trimmed.isEmpty())
        throw AppException(kNameRequired);
    if (registry.companyExists(trimmed))
        return std::nullopt;
    CompanyInfo company;
    company.companyUuid = QUuid::createUuid().toString(QUuid::WithoutBraces);
    company.companyName = trimmed;
    company.databaseFile = company.companyUuid + QStringLiteral(".db");
    company.createdAt = QDateTime::currentDateTime();
    company.isDefault = registry.isFirstCompany();
    company.isActive = true;
    company.setupStatus = QStringLiteral("PENDING");
    company.id = registry.addCompany(company);
    openCompany(company);
    company.lastOpened = RegistryDatabaseHelper::instance().companyById(*company.id).value_or(company).lastOpened;
    return company;
}

void CompanyManagerState::openCompany(const CompanyInfo& company)
{
    RegistryDatabaseHelper::instance().updateLastOpened(company.id.value_or(0));
    const QString path =
        QDir(AppPaths::applicationSupportFolder()).filePath(QStringLiteral("Companies/") + company.databaseFile);
    if (company.setupStatus == kCompleted && !QFile::exists(path))
        throw AppException(QStringLiteral("The database file of %1 was not found (%2).")
                               .arg(company.companyName, company.databaseName()));
    DatabaseHelper::instance().openCompanyDatabase(int(company.id.value_or(0)), company.databaseFile);
}

void CompanyManagerState::renameCompany(const CompanyInfo& company, const QString& name)
{
    const QString trimmed = name.trimmed();
    if (trimmed.isEmpty())
        throw AppException(kNameRequired);
    RegistryDatabaseHelper::instance().renameCompany(company.id.value_or(0), trimmed);
    CompanyFile::storeProfileName(company.databaseFile, trimmed);
}

void CompanyManagerState::restoreCompany(const CompanyInfo& company)
{
    if (company.setupStatus == kCompleted && !CompanyFile::facts(company.databaseFile).fileFound)
        throw AppException(QStringLiteral("The database file of %1 was not found (%2).")
                               .arg(company.companyName, company.databaseName()));
    RegistryDatabaseHelper::instance().restoreCompany(company.id.value_or(0));
}

CompanyManagerScreen::CompanyManagerScreen(QWidget* parent)
    : QWidget(parent), _search(new QLineEdit), _workspace(new QStackedWidget), _spinner(new QWidget),
      _empty(new QWidget), _scroll(new QScrollArea), _grid(new QWidget)
{
    setObjectName(QStringLiteral("companyManager"));
    pickFolder = [](QWidget* parent, const QString& title, const QString& start) {
        return QFileDialog::getExistingDirectory(parent, title, start);
    };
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

    _scroll->setWidgetResizable(true);
    _scroll->setFrameShape(QFrame::NoFrame);
    _scroll->setWidget(_grid);
    _grid->installEventFilter(this);
    _workspace->addWidget(_spinner);
    _workspace->addWidget(_empty);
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
    connect(deleted, &QPushButton::clicked, this, &CompanyManagerScreen::_showDeletedCompanies);
    setFocusProxy(_search);
    _loadCompanies();
}

void CompanyManagerScreen::report(const QString& operation, const QString& sentence, const std::exception& error)
{
    qWarning().noquote() << operation + QStringLiteral(" error: ") + AppUtils::errorText(error);
    AppUtils::toastError(this, sentence + AppUtils::errorText(error));
}

void CompanyManagerScreen::_loadCompanies()
{
    _workspace->setCurrentWidget(_spinner);
    try {
        _state.load();
        _error.clear();
    } catch (const std::exception& e) {
        // The spinner stays; Refresh tries again.
        _error = AppUtils::errorText(e);
        report(QStringLiteral("Load companies"), QStringLiteral("Unable to load the company list. "), e);
        return;
    }
    showCompanies();
}

void CompanyManagerScreen::_onSearchChanged()
{
    _state.setSearchText(_search->text());
    if (!_state.loading())
        showCompanies();
}

void CompanyManagerScreen::showCompanies()
{
    qDeleteAll(_cards);
    _cards.clear();
    for (const CompanyInfo& company : _state.shownCompanies()) {
        auto* card = new CompanyCard(company, _grid);
        connect(card, &CompanyCard::openRequested, this, [this, company] { _openCompany(company); });
        connect(card, &CompanyCard::menuRequested, this,
                [this, company](const QPoint& at) { _showCompanyMenu(company, at); });
        card->show();
        _cards << card;
    }
    _workspace->setCurrentWidget(_cards.isEmpty() ? _empty : static_cast<QWidget*>(_scroll));
    layoutCards();
}

// Columns: the least whole number not below the width / 400; every card is as high as its width / 2.5.
void CompanyManagerScreen::layoutCards()
{
    const int width = qMax(1, _scroll->viewport()->width() - 2 * 24);
    const int columns = qMax(1, int(std::ceil(width / 400.0)));
    const int cardWidth = qMax(1, (width - (columns - 1) * 20) / columns);
    const int cardHeight = qRound(cardWidth / 2.5);
    for (int i = 0; i < _cards.size(); ++i) {
        const int row = i / columns;
        const int col = i % columns;
        _cards[i]->setGeometry(24 + col * (cardWidth + 20), 24 + row * (cardHeight + 20), cardWidth, cardHeight);
    }
    const int rows = int((_cards.size() + columns - 1) / columns);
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

bool CompanyManagerScreen::showsSpinner() const
{
    return _workspace->currentWidget() == _spinner;
}

OverlayDialog* CompanyManagerScreen::openDialog() const
{
    return _dialog;
}

void CompanyManagerScreen::_addCompany()
{
    auto* body = new QWidget;
    auto* icon = new QLabel;
    icon->setPixmap(style()->standardIcon(QStyle::SP_DirIcon).pixmap(40, 40));
    auto* field = new QLineEdit;
    field->setObjectName(QStringLiteral("companyNameField"));
    field->setPlaceholderText(QStringLiteral("e.g. Sunrise Traders Pvt Ltd"));
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(icon);
    column->addWidget(wrapped(QStringLiteral("Enter the legal or business name of your company.")));
    column->addWidget(new QLabel(QStringLiteral("Company Name")));
    column->addWidget(field);
    QLabel* message = fieldMessage();
    column->addWidget(message);
    column->addWidget(wrapped(QStringLiteral("This company will have its own accounting, inventory, customers, vendors "
                                             "and reports."),
                              QStringLiteral("color: #6b7280; font-size: 12px;")));
    QPushButton* cancel = button(QStringLiteral("Cancel"));
    QPushButton* proceed = button(QStringLiteral("Continue"), kPrimary);
    OverlayDialog* dialog = dialogOf(this, dialogPanel(QStringLiteral("Create New Company"), body, {cancel, proceed}),
                                     500, false, QStringLiteral("createCompanyDialog"));
    // Only a name that is not blank closes the dialog; otherwise the caret goes to the end of the field.
    const auto tryContinue = [dialog, field, message] {
        if (field->text().trimmed().isEmpty()) {
            message->setText(kNameRequired);
            message->show();
            field->setFocus();
            field->setCursorPosition(int(field->text().size()));
            return;
        }
        dialog->accept();
    };
    connect(cancel, &QPushButton::clicked, dialog, &QDialog::reject);
    connect(proceed, &QPushButton::clicked, dialog, tryContinue);
    connect(field, &QLineEdit::returnPressed, dialog, tryContinue);
    connect(field, &QLineEdit::textEdited, message, &QWidget::hide);
    _dialog = dialog;
    QPointer<CompanyManagerScreen> self(this);
    dialog->openWith([self, field](int result) {
        if (self && result == QDialog::Accepted)
            self->_createCompany(field->text().trimmed());
    });
    field->setFocus();
}

void CompanyManagerScreen::_createCompany(const QString& name)
{
    if (name.trimmed().isEmpty())
        return;
    std::optional<CompanyInfo> created;
    try {
        created = _state.createCompany(name);
    } catch (const std::exception& e) {
        // A registry row written before the failure stays listed, with its setup pending.
        report(QStringLiteral("Create company"), QStringLiteral("Unable to create the company. "), e);
        _loadCompanies();
        return;
    }
    if (!created) {
        AppUtils::toastError(this, QStringLiteral("Company Already Exists"));
        return;
    }
    QPointer<CompanyManagerScreen> self(this);
    CompanyHome::openSetupWizard(this, created->companyName, created->databaseFile, [self] {
        if (self)
            self->_loadCompanies();
    });
}

void CompanyManagerScreen::_openCompany(const CompanyInfo& company)
{
    try {
        _state.openCompany(company);
    } catch (const std::exception& e) {
        report(QStringLiteral("Open company"), QStringLiteral("Unable to open the company. "), e);
        return;
    }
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

QMenu* CompanyManagerScreen::_showCompanyMenu(const CompanyInfo& company, const QPoint& globalPos)
{
    auto* menu = new QMenu(this);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->addAction(QStringLiteral("Open"), this, [this, company] { _openCompany(company); });
    menu->addAction(QStringLiteral("Rename"), this, [this, company] { _renameCompany(company); });
    menu->addAction(QStringLiteral("Set as Default"), this, [this, company] { _setDefaultCompany(company); });
    menu->addSeparator();
    menu->addAction(QStringLiteral("Backup"), this, [this] { _backupCompanies(); });
    menu->addAction(QStringLiteral("Restore"), this, [this, company] { _restoreFromBackup(company); });
    menu->addSeparator();
    menu->addAction(QStringLiteral("Properties"), this, [this, company] { _showCompanyProperties(company); });
    menu->addSeparator();
    menu->addAction(QStringLiteral("Delete"), this, [this, company] { _deleteCompany(company); });
    auto* style = new DangerEntryStyle;
    style->setParent(menu);
    menu->setStyle(style);
    menu->setProperty("dangerEntry", QStringLiteral("Delete"));
    menu->popup(globalPos);
    return menu;
}

void CompanyManagerScreen::_renameCompany(const CompanyInfo& company)
{
    auto* body = new QWidget;
    auto* field = new QLineEdit(company.companyName);
    field->setObjectName(QStringLiteral("companyNameField"));
    QLabel* message = fieldMessage();
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(new QLabel(QStringLiteral("Company Name")));
    column->addWidget(field);
    column->addWidget(message);
    QPushButton* cancel = button(QStringLiteral("Cancel"));
    QPushButton* save = button(QStringLiteral("Save"), kPrimary);
    OverlayDialog* dialog = dialogOf(this, dialogPanel(QStringLiteral("Rename Company"), body, {cancel, save}), 420,
                                     true, QStringLiteral("renameCompanyDialog"));
    connect(cancel, &QPushButton::clicked, dialog, &QDialog::reject);
    // A blank name keeps the dialog open and says why.
    connect(save, &QPushButton::clicked, dialog, [dialog, field, message] {
        if (field->text().trimmed().isEmpty()) {
            message->setText(kNameRequired);
            message->show();
            field->setFocus();
            return;
        }
        dialog->accept();
    });
    connect(field, &QLineEdit::textEdited, message, &QWidget::hide);
    _dialog = dialog;
    QPointer<CompanyManagerScreen> self(this);
    dialog->openWith([self, field, company](int result) {
        if (!self || result != QDialog::Accepted)
            return;
        try {
            self->_state.renameCompany(company, field->text());
        } catch (const std::exception& e) {
            self->report(QStringLiteral("Rename company"), QStringLiteral("Unable to rename the company. "), e);
        }
        self->_loadCompanies();
    });
    field->setFocus();
}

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

void CompanyManagerScreen::_deleteCompany(const CompanyInfo& company)
{
    QPushButton* cancel = button(QStringLiteral("Cancel"));
    QPushButton* remove = button(QStringLiteral("Delete"), kDanger);
    QString question = QStringLiteral("Are you sure you want to remove\n\n%1 ?\n\nIts database file %2 is kept on disk: the "
                                      "company can be brought back from \"Deleted Companies\".")
                           .arg(company.companyName, company.databaseName());
    if (company.isDefault) {
        std::optional<CompanyInfo> heir;
        try {
            heir = RegistryDatabaseHelper::instance().defaultHeirOf(company.id.value_or(0));
        } catch (const std::exception& e) {
            report(QStringLiteral("Delete company"), QStringLiteral("Unable to read the company list. "), e);
            return;
        }
        question += heir ? QStringLiteral("\n\n%1 becomes the default company.").arg(heir->companyName)
                         : QStringLiteral("\n\nNo other company is listed: there will be no default company.");
    }
    QLabel* text = wrapped(question, QStringLiteral("color: #1f2937;"));
    text->setObjectName(QStringLiteral("deleteQuestion"));
    OverlayDialog* dialog = dialogOf(this, dialogPanel(QStringLiteral("Delete Company"), text, {cancel, remove}), 460,
                                     true, QStringLiteral("deleteCompanyDialog"));
    connect(cancel, &QPushButton::clicked, dialog, &QDialog::reject);
    connect(remove, &QPushButton::clicked, dialog, &QDialog::accept);
    _dialog = dialog;
    QPointer<CompanyManagerScreen> self(this);
    const qint64 id = company.id.value_or(0);
    dialog->openWith([self, id](int result) {
        if (!self || result != QDialog::Accepted)
            return;
        try {
            // The company is only deactivated: its row and its database file stay.
            RegistryDatabaseHelper::instance().deleteCompany(id);
        } catch (const std::exception& e) {
            self->report(QStringLiteral("Delete company"), QStringLiteral("Unable to delete the company. "), e);
        }
        self->_loadCompanies();
    });
}

void CompanyManagerScreen::_showDeletedCompanies()
{
    QList<CompanyInfo> deleted;
    try {
        deleted = RegistryDatabaseHelper::instance().getDeletedCompanies();
    } catch (const std::exception& e) {
        report(QStringLiteral("Deleted companies"), QStringLiteral("Unable to read the deleted companies. "), e);
        return;
    }
    auto* body = new QWidget;
    auto* rows = new QVBoxLayout(body);
    rows->setContentsMargins(0, 0, 0, 0);
    if (deleted.isEmpty())
        rows->addWidget(wrapped(QStringLiteral("No company has been deleted.")));
    QList<std::pair<QPushButton*, CompanyInfo>> restores;
    for (const CompanyInfo& company : deleted) {
        auto* row = new QHBoxLayout;
        auto* name = new QLabel(QStringLiteral("<b>%1</b><br><span style=\"color:#6b7280\">%2</span>")
                                    .arg(company.companyName.toHtmlEscaped(), company.databaseName().toHtmlEscaped()));
        name->setTextFormat(Qt::RichText);
        QPushButton* restore = button(QStringLiteral("Restore"));
        restore->setObjectName(QStringLiteral("restore:") + company.companyName);
        row->addWidget(name, 1);
        row->addWidget(restore);
        rows->addLayout(row);
        restores.append({restore, company});
    }
    QPushButton* close = button(QStringLiteral("Close"), kPrimary);
    OverlayDialog* dialog = dialogOf(this, dialogPanel(QStringLiteral("Deleted Companies"), body, {close}), 520, true,
                                     QStringLiteral("deletedCompaniesDialog"));
    QPointer<CompanyManagerScreen> self(this);
    for (const auto& entry : restores) {
        const CompanyInfo company = entry.second;
        connect(entry.first, &QPushButton::clicked, dialog, [self, dialog, company] {
            dialog->accept();
            if (self)
                self->_restoreCompany(company);
        });
    }
    connect(close, &QPushButton::clicked, dialog, &QDialog::reject);
    _dialog = dialog;
    dialog->openWith({});
    close->setFocus();
}

void CompanyManagerScreen::_restoreCompany(const CompanyInfo& company)
{
    try {
        _state.restoreCompany(company);
    } catch (const std::exception& e) {
        report(QStringLiteral("Restore company"), QStringLiteral("Unable to restore the company. "), e);
        return;
    }
    _loadCompanies();
    AppUtils::toastSuccess(this, QStringLiteral("%1 is back in the company list.").arg(company.companyName));
}

void CompanyManagerScreen::_showCompanyProperties(const CompanyInfo& company)
{
    // The figures come from the company's own file; what it cannot tell is said, not left as a placeholder.
    const CompanyFileFacts facts = CompanyFile::facts(company.databaseFile);
    const QString notSetUp = facts.fileFound ? QStringLiteral("Not set up yet") : QStringLiteral("Database file not found");
    const QString year = facts.fyStart && facts.fyEnd
                             ? QStringLiteral("%1 - %2").arg(AppDate::format(*facts.fyStart), AppDate::format(*facts.fyEnd))
                             : notSetUp;
    const QString regime = facts.hasProfile && !facts.taxRegime.isEmpty() ? ConfigurationScreenState::regimeShown(facts.taxRegime)
                                                                          : notSetUp;
    const QString lastOpened = company.lastOpened
                                   ? QStringLiteral("%1 (%2)").arg(company.lastOpenedText(),
                                                                   company.lastOpened->toString(QStringLiteral("dd/MM/yyyy HH:mm")))
                                   : company.lastOpenedText();
    const QList<std::pair<QString, QString>> rows = {
        {QStringLiteral("Company"), company.companyName},
        {QStringLiteral("Database"), company.databaseName()},
        {QStringLiteral("Financial Year"), year},
        {QStringLiteral("Tax Regime"), regime},
        {QStringLiteral("Database Size"), facts.fileFound ? CompanyFileFacts::sizeText(facts.sizeBytes) : QStringLiteral("Database file not found")},
        {QStringLiteral("Last Opened"), lastOpened},
        {QStringLiteral("Default"), company.isDefault ? QStringLiteral("Yes") : QStringLiteral("No")},
    };
    auto* body = new QWidget;
    auto* grid = new QGridLayout(body);
    grid->setContentsMargins(0, 0, 0, 0);
    for (int i = 0; i < rows.size(); ++i) {
        grid->addWidget(propertyLabel(rows[i].first), i, 0);
        auto* value = new QLabel(rows[i].second);
        value->setObjectName(QStringLiteral("property:") + rows[i].first);
        value->setTextInteractionFlags(Qt::TextSelectableByMouse);
        grid->addWidget(value, i, 1);
    }
    QPushButton* close = button(QStringLiteral("Close"), kPrimary);
    OverlayDialog* dialog = dialogOf(this, dialogPanel(QStringLiteral("Company Properties"), body, {close}), 450, true,
                                     QStringLiteral("companyPropertiesDialog"));
    connect(close, &QPushButton::clicked, dialog, &QDialog::reject);
    _dialog = dialog;
    dialog->openWith({});
    close->setFocus();
}

void CompanyManagerScreen::_refresh()
{
    _loadCompanies();
    if (_error.isEmpty())
        AppUtils::toastInfo(this, QStringLiteral("Company List Refreshed"));
}

bool CompanyManagerScreen::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == _grid && event->type() == QEvent::Resize)
        layoutCards();
    return QWidget::eventFilter(watched, event);
}

void CompanyManagerScreen::_backupCompanies()
{
    const QString destination = pickFolder(this, QStringLiteral("Select Backup Folder"), AppPaths::defaultBackupFolder());
    if (destination.trimmed().isEmpty())
        return;
    QString backup;
    try {
        backup = CompanyMaintenance::createBackup(destination.trimmed());
    } catch (const std::exception& e) {
        report(QStringLiteral("Backup"), QStringLiteral("Backup failed: "), e);
        return;
    }
    AppUtils::toastSuccess(this, QStringLiteral("Backup completed successfully: ") + backup);
}

void CompanyManagerScreen::_restoreFromBackup(const CompanyInfo& company)
{
    const QString folder = pickFolder(this, QStringLiteral("Select the Backup Folder to Restore From"),
                                      AppPaths::defaultBackupFolder());
    if (folder.trimmed().isEmpty())
        return;
    QList<CompanyRestore::BackupCompany> companies;
    try {
        companies = CompanyRestore::companiesIn(folder);
    } catch (const std::exception& e) {
        report(QStringLiteral("Restore"), QStringLiteral("Unable to read the backup. "), e);
        return;
    }
    if (companies.isEmpty()) {
        AppUtils::toastError(this, QStringLiteral("The backup holds no company file: ") + folder);
        return;
    }
    auto* body = new QWidget;
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(wrapped(QStringLiteral("Choose the company of the backup %1 to restore into %2.")
                                  .arg(QDir(folder).dirName(), company.companyName)));
    auto* list = new QListWidget;
    list->setObjectName(QStringLiteral("backupCompanies"));
    int chosen = 0;
    for (int i = 0; i < companies.size(); ++i) {
        list->addItem(QStringLiteral("%1  (%2)").arg(companies[i].name, companies[i].databaseFile));
        if (companies[i].databaseFile == company.databaseName())
            chosen = i;
    }
    list->setCurrentRow(chosen);
    list->setFixedHeight(qMin(200, 28 * int(companies.size()) + 8));
    column->addWidget(list);
    QLabel* message = fieldMessage();
    message->setWordWrap(true);
    column->addWidget(message);
    QPushButton* cancel = button(QStringLiteral("Cancel"));
    QPushButton* next = button(QStringLiteral("Restore"), kPrimary);
    OverlayDialog* dialog = dialogOf(this, dialogPanel(QStringLiteral("Restore Company"), body, {cancel, next}), 520, true,
                                     QStringLiteral("restoreCompanyDialog"));
    connect(cancel, &QPushButton::clicked, dialog, &QDialog::reject);
    // The chosen file is checked before anything is asked: a damaged file or one of another kind goes no further.
    connect(next, &QPushButton::clicked, dialog, [dialog, list, message, companies, folder] {
        const CompanyRestore::BackupCompany& source = companies.value(list->currentRow());
        try {
            CompanyRestore::checkCompanyFile(
                QDir(QDir(folder).filePath(QStringLiteral("Companies"))).filePath(source.databaseFile));
        } catch (const std::exception& e) {
            message->setText(QStringLiteral("This file cannot be restored. ") + AppUtils::errorText(e));
            message->show();
            return;
        }
        dialog->accept();
    });
    connect(list, &QListWidget::currentRowChanged, message, &QWidget::hide);
    _dialog = dialog;
    QPointer<CompanyManagerScreen> self(this);
    dialog->openWith([self, list, companies, folder, company](int result) {
        if (!self || result != QDialog::Accepted)
            return;
        const CompanyRestore::BackupCompany source = companies.value(list->currentRow());
        QLabel* question = wrapped(
            QStringLiteral("Replace the books of %1 with %2 from the backup %3?\n\nThe current file is kept as a safety copy in "
                           "the Restore_Safety folder. Owner-view passwords saved on another installation must be entered "
                           "again.")
                .arg(company.companyName, source.name, QDir(folder).dirName()),
            QStringLiteral("color: #1f2937;"));
        question->setObjectName(QStringLiteral("restoreQuestion"));
        QPushButton* no = button(QStringLiteral("Cancel"));
        QPushButton* yes = button(QStringLiteral("Replace"), kDanger);
        OverlayDialog* confirm = dialogOf(self, dialogPanel(QStringLiteral("Confirm Restore"), question, {no, yes}), 480, true,
                                          QStringLiteral("confirmRestoreDialog"));
        connect(no, &QPushButton::clicked, confirm, &QDialog::reject);
        connect(yes, &QPushButton::clicked, confirm, &QDialog::accept);
        self->_dialog = confirm;
        confirm->openWith([self, folder, source, company](int answer) {
            if (!self || answer != QDialog::Accepted)
                return;
            CompanyRestore::Restored restored;
            try {
                restored = CompanyRestore::restore(company, folder, source);
            } catch (const std::exception& e) {
                self->report(QStringLiteral("Restore"), QStringLiteral("Restore failed: "), e);
                return;
            }
            self->_loadCompanies();
            AppUtils::toastSuccess(self, restored.safetyCopy.isEmpty()
                                             ? QStringLiteral("%1 was restored from the backup.").arg(company.companyName)
                                             : QStringLiteral("%1 was restored from the backup. The former file is kept as %2")
                                                   .arg(company.companyName, restored.safetyCopy));
        });
        no->setFocus();
    });
    list->setFocus();
}
