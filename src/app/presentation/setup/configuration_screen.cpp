#include "presentation/setup/configuration_screen.h"
#include "core/tax_regime.h"

#include "presentation/framework/app_navigator.h"
#include "presentation/framework/leave_guard.h"
#include "presentation/shell/screen_registry.h"
#include "presentation/widgets/icons.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QFontDatabase>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTabBar>
#include <QVBoxLayout>

QUARVO_REGISTER_SCREEN(ConfigurationScreen);

namespace {

const QColor kSlate(0x47, 0x55, 0x69);
const QString kRed = QStringLiteral("#dc2626");

QLabel* sectionHeading(const QString& text, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setStyleSheet(QStringLiteral("font-weight: bold; font-size: 13px; color: #0f172a; letter-spacing: 1px;"));
    return label;
}

QLabel* note(const QString& text, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setWordWrap(true);
    label->setStyleSheet(QStringLiteral("color: #64748b;"));
    return label;
}

QFrame* line(QFrame::Shape shape, QWidget* parent)
{
    auto* frame = new QFrame(parent);
    frame->setFrameShape(shape);
    frame->setStyleSheet(QStringLiteral("color: #e2e8f0;"));
    return frame;
}

QString redButtonStyle()
{
    return QStringLiteral("QPushButton { background: %1; color: white; font-weight: bold; padding: 8px 18px; border-radius: 4px; }"
                          "QPushButton:focus { outline: 2px solid #f59e0b; }").arg(kRed);
}

// A switch with its caption and an explaining line under it.
QCheckBox* switchBox(const QString& caption, const QString& explanation, QVBoxLayout* into, QWidget* parent)
{
    auto* box = new QCheckBox(caption, parent);
    box->setStyleSheet(QStringLiteral("QCheckBox { font-weight: bold; }"));
    into->addWidget(box);
    if (!explanation.isEmpty())
        into->addWidget(note(explanation, parent));
    return box;
}

// A dialog with a heading (icon and text in a colour), a body and its buttons on the right; a click outside it
// does not close it.
QVBoxLayout* dialogFrame(QDialog* dialog, char16_t icon, const QString& colour, const QString& title)
{
    dialog->setModal(true);
    dialog->setWindowTitle(title);
    auto* layout = new QVBoxLayout(dialog);
    auto* heading = new QLabel(Icons::html(icon, 22, QColor(colour)) + QStringLiteral("&nbsp;<b>%1</b>").arg(title.toHtmlEscaped()), dialog);
    heading->setStyleSheet(QStringLiteral("color: %1; font-size: 16px;").arg(colour));
    layout->addWidget(heading);
    return layout;
}

// A field the user cannot change: greyed, with a lock and a tooltip that says why.
void markReadOnly(QLineEdit* edit, const QString& why)
{
    edit->setReadOnly(true);
    edit->setToolTip(why);
    edit->setStyleSheet(QStringLiteral("QLineEdit { background: #f1f5f9; color: #475569; border: 1px solid #e2e8f0; }"));
    if (edit->actions().isEmpty())
        edit->addAction(Icons::icon(Icons::lock, kSlate), QLineEdit::TrailingPosition)->setToolTip(why);
}

// A file dialog of the program's own, sized to fit inside the window it is opened over.
QString pickFile(QWidget* owner, const QString& title, const QString& filter, QFileDialog::FileMode mode)
{
    QFileDialog dialog(owner, title, {}, filter);
    dialog.setFileMode(mode);
    if (mode == QFileDialog::Directory)
        dialog.setOption(QFileDialog::ShowDirsOnly);
    QRect room = owner->window()->geometry();
    if (const QScreen* screen = owner->screen())
        room = room.intersected(screen->availableGeometry());
    const QSize size = QSize(860, 540).boundedTo(room.size() - QSize(48, 48)).expandedTo(QSize(320, 240));
    dialog.resize(size);
    dialog.move(room.center() - QPoint(size.width() / 2, size.height() / 2));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().constFirst();
}

void setTextKeepingCursor(QLineEdit* edit, const QString& text)
{
    if (edit->text() != text)
        edit->setText(text);
}

} // namespace

FactoryResetDialog::FactoryResetDialog(QWidget* parent) : QDialog(parent)
{
    QVBoxLayout* layout = dialogFrame(this, Icons::warning, kRed, QStringLiteral("CRITICAL FACTORY RESET ALERT"));
    setMinimumWidth(520);
    auto* body = new QLabel(QStringLiteral("This action permanently purges your entire database. All product stock counts, cash "
                                           "boxes, customer files, outstanding balances, and historical registers will be destroyed."),
                            this);
    body->setWordWrap(true);
    layout->addWidget(body);
    auto* instruction = new QLabel(QStringLiteral("To authorize this operation, type \"RESET\" in all capital letters below:"), this);
    instruction->setWordWrap(true);
    instruction->setStyleSheet(QStringLiteral("color: %1; font-weight: bold;").arg(kRed));
    layout->addWidget(instruction);
    _keyword = new QLineEdit(this);
    _keyword->setPlaceholderText(QStringLiteral("Type RESET here..."));
    layout->addWidget(_keyword);
    _mismatch = new QLabel(this);
    _mismatch->setStyleSheet(QStringLiteral("color: %1;").arg(kRed));
    _mismatch->hide();
    layout->addWidget(_mismatch);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    auto* cancel = new QPushButton(QStringLiteral("CANCEL"), this);
    _purge = new QPushButton(QStringLiteral("PERMANENTLY PURGE DATA"), this);
    _purge->setStyleSheet(redButtonStyle());
    _purge->setAutoDefault(false);
    cancel->setAutoDefault(false);
    buttons->addWidget(cancel);
    buttons->addWidget(_purge);
    layout->addLayout(buttons);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(_purge, &QPushButton::clicked, this, [this] {
        if (ConfigurationScreenState::isResetKeyword(_keyword->text())) {
            accept();
            return;
        }
        _mismatch->setText(QStringLiteral("Verification keyword mismatch."));
        _mismatch->show();
    });
    connect(_keyword, &QLineEdit::returnPressed, _purge, &QPushButton::click);
}

ConfigurationScreen::ConfigurationScreen(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("ConfigurationScreen"));
    _state.setUserReport(&_toasts);
    pickLogoFile = [](QWidget* owner) {
        return pickFile(owner, QStringLiteral("Select Company Logo Image"), QStringLiteral("Images (*.jpg *.jpeg *.png *.bmp)"),
                        QFileDialog::ExistingFile);
    };
    pickBackupFolder = [](QWidget* owner) {
        return pickFile(owner, QStringLiteral("Select Backup Folder"), {}, QFileDialog::Directory);
    };
    closeApplication = [] { QCoreApplication::exit(0); };

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(dashboardTitleBar(this, QStringLiteral("CONFIGURATION SETTINGS")));
    _tabs = new QTabBar(this);
    _tabs->setObjectName(QStringLiteral("configurationTabs"));
    _tabs->setExpanding(false);
    for (const char* tab : {"COMPANY", "TAX ENGINE", "PRINTING", "BACKUPS"})
        _tabs->addTab(QString::fromLatin1(tab));
    _tabs->setStyleSheet(QStringLiteral("QTabBar::tab { padding: 8px 22px; font-weight: bold; }"
                                        "QTabBar::tab:selected { color: #1d4ed8; border-bottom: 3px solid #1d4ed8; }"));
    layout->addWidget(_tabs);

    _body = new QStackedWidget(this);
    _body->addWidget(busyPage(_body));
    auto* content = new QWidget(_body);
    auto* contentLayout = new QVBoxLayout(content);
    contentLayout->setContentsMargins(0, 0, 0, 0);
    // After a failed load the form holds no stored values: it says why and takes no edits, and COMMIT stays off.
    _loadFailure = new QLabel(content);
    _loadFailure->setObjectName(QStringLiteral("loadFailure"));
    _loadFailure->setWordWrap(true);
    _loadFailure->setStyleSheet(QStringLiteral("background: #fef2f2; color: %1; border: 1px solid %1; border-radius: 6px; "
                                               "padding: 10px; font-weight: bold;").arg(kRed));
    _loadFailure->hide();
    contentLayout->addWidget(_loadFailure);
    auto* scroll = new QScrollArea(content);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto* canvas = new QWidget(scroll);
    auto* canvasLayout = new QHBoxLayout(canvas);
    auto* card = new QFrame(canvas);
    card->setObjectName(QStringLiteral("configurationCard"));
    card->setStyleSheet(QStringLiteral("#configurationCard { background: white; border: 1px solid #e2e8f0; border-radius: 8px; }"));
    card->setMaximumWidth(1100);
    auto* cardLayout = new QVBoxLayout(card);
    cardLayout->setContentsMargins(28, 22, 28, 22);
    _pages = new QStackedWidget(card);
    _pages->addWidget(_buildCompanyProfileTab());
    _pages->addWidget(_buildTaxConfigurationTab());
    _pages->addWidget(_buildPrintAutomationTab());
    _pages->addWidget(_buildDataSecurityTab());
    cardLayout->addWidget(_pages);
    canvasLayout->addWidget(card, 0, Qt::AlignTop | Qt::AlignHCenter);
    scroll->setWidget(canvas);
    contentLayout->addWidget(scroll, 1);

    auto* footer = new QHBoxLayout;
    footer->setContentsMargins(12, 8, 12, 4);
    footer->addStretch();
    _discard = new QPushButton(QStringLiteral("DISCARD MODIFICATIONS"), content);
    _discard->setFlat(true);
    _commit = new QPushButton(QStringLiteral("COMMIT && UPDATE MASTER PROFILES"), content);
    _commit->setObjectName(QStringLiteral("commitConfiguration"));
    _commit->setStyleSheet(primaryButtonStyle());
    footer->addWidget(_discard);
    footer->addWidget(_commit);
    contentLayout->addLayout(footer);
    _body->addWidget(content);
    layout->addWidget(_body, 1);

    connect(_tabs, &QTabBar::currentChanged, this, [this](int index) { _state.setCurrentTab(static_cast<Tab>(index)); });
    // "DISCARD MODIFICATIONS" is the answer itself: the page closes without a question.
    connect(_discard, &QPushButton::clicked, this, [this] {
        _state.discardEdits();
        AppNavigator::close(this);
    });
    connect(_commit, &QPushButton::clicked, this, [this] { _state._saveModifiedConfigurations(); });
    connect(&_state, &ConfigurationScreenState::closeRequested, this, [this] { AppNavigator::close(this); });
    connect(&_state, &ConfigurationScreenState::changed, this, &ConfigurationScreen::_syncFromState);
    addScreenKey(this, QKeySequence(Qt::Key_Escape), [this] { AppNavigator::close(this); });
    // Leaving by Escape or the "Dashboard" button with edits not committed asks first.
    LeaveGuard::set(this, [this] {
        if (!_state.hasUncommittedEdits())
            return true;
        if (!confirm(this, QStringLiteral("Unsaved Changes"),
                     QStringLiteral("You have changes that are not committed.\n\nLeave this screen and drop them?"),
                     QStringLiteral("DISCARD CHANGES")))
            return false;
        _state.discardEdits();
        return true;
    });

    _syncFromState();
    // The load starts once the page is on its way to the screen.
    QMetaObject::invokeMethod(this, [this] { _state._loadAllCurrentSystemData(); }, Qt::QueuedConnection);
}

void ConfigurationScreen::showTab(Tab tab)
{
    _tabs->setCurrentIndex(static_cast<int>(tab));
}

QWidget* ConfigurationScreen::_field(Text field, const QString& caption, const QString& hint)
{
    auto* edit = new QLineEdit(this);
    edit->setPlaceholderText(hint);
    _edits.insert(field, edit);
    connect(edit, &QLineEdit::textEdited, this, [this, field](const QString& text) { _state.setText(field, text); });
    auto* box = new QWidget(this);
    auto* layout = new QVBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    QWidget* captionedEdit = captioned(caption, edit, box);
    _captions.insert(field, captionedEdit->findChild<QLabel*>(QString(), Qt::FindDirectChildrenOnly));
    layout->addWidget(captionedEdit);
    auto* error = new QLabel(box);
    error->setStyleSheet(QStringLiteral("color: %1; font-size: 11px;").arg(kRed));
    error->hide();
    _errors.insert(field, error);
    layout->addWidget(error);
    layout->addStretch();
    return box;
}

QWidget* ConfigurationScreen::_buildCompanyProfileTab()
{
    auto* page = new QWidget(this);
    auto* layout = new QVBoxLayout(page);
    auto* columns = new QHBoxLayout;

    auto* left = new QVBoxLayout;
    left->addWidget(sectionHeading(QStringLiteral("PRIMARY COMPANY DETAILS"), page));
    left->addWidget(_field(Text::CompanyName, QStringLiteral("Company / Shop Name *")));
    left->addWidget(_field(Text::Phone, QStringLiteral("Contact Phone Number")));
    left->addWidget(_field(Text::Address, QStringLiteral("Company Address")));
    left->addWidget(_field(Text::Email, QStringLiteral("Company Email Address")));
    _industry = new QComboBox(page);
    _industry->setObjectName(QStringLiteral("industryChoice"));
    _industry->addItems(ConfigurationScreenState::industryTypes());
    left->addWidget(captioned(QStringLiteral("Industry Type"), _industry, page));
    connect(_industry, &QComboBox::activated, this, [this](int index) { _state.setIndustryType(_industry->itemText(index)); });
    auto* logoRow = new QHBoxLayout;
    QWidget* logoField = _field(Text::LogoPath, QStringLiteral("Company Logo"), QStringLiteral("No logo selected..."));
    markReadOnly(_edits.value(Text::LogoPath), QStringLiteral("Use \"Update Logo\" to pick a new logo image; it is stored at once."));
    logoRow->addWidget(logoField, 1);
    _updateLogo = new QPushButton(QStringLiteral("Update Logo"), page);
    logoRow->addWidget(_updateLogo, 0, Qt::AlignBottom);
    left->addLayout(logoRow);
    left->addStretch();
    connect(_updateLogo, &QPushButton::clicked, this, [this] { _state._updateCompanyLogoExclusively(pickLogoFile(this)); });

    auto* right = new QVBoxLayout;
    right->addWidget(sectionHeading(QStringLiteral("SETTLEMENT DEFAULT BANK ACCOUNT DETAILS"), page));
    _settlement = new QComboBox(page);
    _settlement->setObjectName(QStringLiteral("settlementChoice"));
    _settlement->setPlaceholderText(QStringLiteral("No default asset bank set"));
    right->addWidget(captioned(QStringLiteral("Select Default Settlement Bank *"), _settlement, page));
    auto* settlementError = new QLabel(page);
    settlementError->setStyleSheet(QStringLiteral("color: %1; font-size: 11px;").arg(kRed));
    settlementError->hide();
    _errors.insert(Text::SettlementBank, settlementError);
    right->addWidget(settlementError);
    connect(_settlement, &QComboBox::activated, this,
            [this](int index) { _state.selectSettlementAccount(_settlement->itemData(index).toLongLong()); });
    const auto pair = [this](QWidget* first, QWidget* second) {
        auto* row = new QHBoxLayout;
        row->addWidget(first);
        row->addWidget(second);
        return row;
    };
    right->addLayout(pair(_field(Text::BankName, QStringLiteral("Bank Name")), _field(Text::BranchName, QStringLiteral("Branch Name"))));
    right->addWidget(_field(Text::AccountNumber, QStringLiteral("Bank Account Number")));
    right->addLayout(pair(_field(Text::Ifsc, QStringLiteral("IFSC Code")),
                          _field(Text::AccountHolder, QStringLiteral("Account Holder Name"))));
    QWidget* upi = _field(Text::UpiId, QStringLiteral("Company UPI ID"), QStringLiteral("e.g. shopname@okhdfcbank"));
    upi->setObjectName(QStringLiteral("upiIdBox"));
    right->addWidget(upi);
    right->addStretch();

    columns->addLayout(left, 1);
    columns->addSpacing(12);
    columns->addWidget(line(QFrame::VLine, page));
    columns->addSpacing(12);
    columns->addLayout(right, 1);
    layout->addLayout(columns);
    layout->addSpacing(8);
    layout->addWidget(line(QFrame::HLine, page));
    layout->addWidget(sectionHeading(QStringLiteral("INVENTORY AUTOMATION & MARGIN RULES"), page));
    auto* markupRow = new QHBoxLayout;
    markupRow->addWidget(_field(Text::Markup, QStringLiteral("Default Selling Price Markup Percent (%)")));
    QLineEdit* markup = _edits.value(Text::Markup);
    markup->setMaximumWidth(260);
    markup->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    auto* percent = new QLabel(QStringLiteral("%"), page);
    percent->setStyleSheet(QStringLiteral("font-weight: bold; color: #475569;"));
    markupRow->addWidget(percent, 0, Qt::AlignVCenter);
    _reprice = new QPushButton(Icons::icon(Icons::refresh, kSlate), QStringLiteral("Recalculate All Prices"), page);
    markupRow->addWidget(_reprice, 0, Qt::AlignVCenter);
    markupRow->addStretch();
    layout->addLayout(markupRow);
    layout->addStretch();
    connect(_reprice, &QPushButton::clicked, this, &ConfigurationScreen::_triggerBulkPricingRecalculationRoutine);

    // Keyboard order of the tab, the logo button last.
    QList<QWidget*> order = {_edits.value(Text::CompanyName), _edits.value(Text::Phone), _edits.value(Text::Address),
                             _edits.value(Text::Email), _industry, _edits.value(Text::LogoPath), _settlement,
                             _edits.value(Text::BankName), _edits.value(Text::BranchName), _edits.value(Text::AccountNumber),
                             _edits.value(Text::Ifsc), _edits.value(Text::AccountHolder), _edits.value(Text::UpiId),
                             markup, _reprice, _updateLogo};
    for (int i = 1; i < order.size(); ++i)
        QWidget::setTabOrder(order.at(i - 1), order.at(i));
    return page;
}

QWidget* ConfigurationScreen::_buildTaxConfigurationTab()
{
    auto* page = new QWidget(this);
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(sectionHeading(QStringLiteral("TAXATION ENGINE CONFIGURATION"), page));
    _taxSwitch = switchBox(QStringLiteral("Enable System Tax Calculations"),
                           QStringLiteral("Enable or disable tax calculations for this company."), layout, page);
    _taxSwitch->setObjectName(QStringLiteral("taxSwitch"));
    connect(_taxSwitch, &QCheckBox::clicked, this, [this](bool on) { _state.setTaxEnabled(on); });
    layout->addSpacing(8);
    _regime = new QLineEdit(page);
    _regime->setObjectName(QStringLiteral("taxRegimeField"));
    _regime->setMaximumWidth(420);
    markReadOnly(_regime, QStringLiteral("The tax regime is chosen when the company is set up; the postings and returns of the "
                                         "company depend on it, so it cannot be changed here."));
    layout->addWidget(captioned(QStringLiteral("Tax Regime"), _regime, page));
    layout->addWidget(note(QStringLiteral("Selected during company setup"), page));
    layout->addSpacing(8);
    _taxNumberBox = _field(Text::TaxNumber, QString());
    _taxNumberBox->setMaximumWidth(420);
    layout->addWidget(_taxNumberBox);
    layout->addStretch();
    return page;
}

QWidget* ConfigurationScreen::_buildPrintAutomationTab()
{
    auto* page = new QWidget(this);
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(sectionHeading(QStringLiteral("PRINTING AUTOMATION & DEVICE HARDWARE ASSIGNMENTS"), page));
    auto* choices = new QHBoxLayout;
    _printMode = new QComboBox(page);
    _printMode->setObjectName(QStringLiteral("printModeChoice"));
    for (const auto& [code, text] : ConfigurationScreenState::invoicePrintModes())
        _printMode->addItem(text, code);
    _printLayout = new QComboBox(page);
    _printLayout->setObjectName(QStringLiteral("printLayoutChoice"));
    for (const auto& [code, text] : ConfigurationScreenState::printLayouts())
        _printLayout->addItem(text, code);
    choices->addWidget(captioned(QStringLiteral("Default Invoice UI Behavior"), _printMode, page), 1);
    choices->addWidget(captioned(QStringLiteral("Target Print Layout Dimensions Format"), _printLayout, page), 1);
    layout->addLayout(choices);
    connect(_printMode, &QComboBox::activated, this,
            [this](int index) { _state.setInvoicePrintMode(_printMode->itemData(index).toString()); });
    connect(_printLayout, &QComboBox::activated, this,
            [this](int index) { _state.setPrintLayout(_printLayout->itemData(index).toString()); });

    auto* printerRow = new QHBoxLayout;
    printerRow->addWidget(_field(Text::PosPrinter, QStringLiteral("System OS Driver Printer Target"),
                                 QStringLiteral("e.g. POS-80, Epson-TM")), 1);
    auto* switchColumn = new QVBoxLayout;
    _silentPrint = switchBox(QStringLiteral("Silent Auto-Print On Document Save"),
                             QStringLiteral("Triggers printer pipeline automatically on checkout processing."), switchColumn, page);
    switchColumn->addStretch();
    printerRow->addLayout(switchColumn, 1);
    layout->addLayout(printerRow);
    _silentPrint->setObjectName(QStringLiteral("silentPrintSwitch"));
    connect(_silentPrint, &QCheckBox::clicked, this, [this](bool on) { _state.setSilentAutoPrint(on); });

    // These three controls keep no value: they say so, and take no input that would be lost.
    const QString notKept = QStringLiteral("Not stored: this version keeps no value for this setting.");
    _printLayout->setEnabled(false);
    _printLayout->setToolTip(notKept);
    _silentPrint->setEnabled(false);
    _silentPrint->setToolTip(notKept);
    _footerMemo = new QPlainTextEdit(page);
    _footerMemo->setObjectName(QStringLiteral("footerMemo"));
    _footerMemo->setPlaceholderText(QStringLiteral("Enter greeting message to render onto documents..."));
    _footerMemo->setEnabled(false);
    _footerMemo->setToolTip(notKept);
    _footerMemo->setTabChangesFocus(true);
    _footerMemo->setFixedHeight(_footerMemo->fontMetrics().lineSpacing() * 2 + 16);
    layout->addWidget(captioned(QStringLiteral("Receipt Invoice Base Greetings Disclaimer Footer Memo"), _footerMemo, page), 0,
                      Qt::AlignTop);
    connect(_footerMemo, &QPlainTextEdit::textChanged, this,
            [this] { _state.setText(Text::FooterMemo, _footerMemo->toPlainText()); });
    QLabel* notStored = note(ConfigurationScreenState::notStoredNote(), page);
    notStored->setObjectName(QStringLiteral("notStoredNote"));
    notStored->setStyleSheet(QStringLiteral("color: #b45309;"));
    layout->addWidget(notStored);
    layout->addStretch();
    return page;
}

QWidget* ConfigurationScreen::_buildDataSecurityTab()
{
    auto* page = new QWidget(this);
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(sectionHeading(QStringLiteral("MANUAL DATA BACKUP"), page));
    layout->addWidget(note(QStringLiteral("Create a backup of the company registry and all company databases. Choose a safe folder "
                                          "outside the application data directory."), page));
    QWidget* folder = _field(Text::BackupFolder, QStringLiteral("Backup Destination Folder"));
    folder->setMaximumWidth(640);
    QAction* browse = _edits.value(Text::BackupFolder)->addAction(style()->standardIcon(QStyle::SP_DirOpenIcon), QLineEdit::TrailingPosition);
    browse->setToolTip(QStringLiteral("Browse Backup Directory"));
    connect(browse, &QAction::triggered, this, &ConfigurationScreen::_pickCustomBackupDirectory);
    layout->addWidget(folder);
    _backup = new QPushButton(QStringLiteral("CREATE BACKUP NOW"), page);
    _backup->setStyleSheet(primaryButtonStyle());
    layout->addWidget(_backup, 0, Qt::AlignLeft);
    connect(_backup, &QPushButton::clicked, this, [this] {
        // The copy runs on this thread: the button says so before it starts.
        _backup->setText(QStringLiteral("BACKUP IN PROGRESS..."));
        _backup->setEnabled(false);
        _backup->repaint();
        _state._triggerManualBackupOperation();
    });
    layout->addSpacing(12);
    layout->addWidget(line(QFrame::HLine, page));
    layout->addSpacing(12);
    layout->addWidget(_buildSystemMaintenanceTab());
    layout->addStretch();
    return page;
}

QWidget* ConfigurationScreen::_buildSystemMaintenanceTab()
{
    auto* frame = new QFrame(this);
    frame->setObjectName(QStringLiteral("maintenanceFrame"));
    frame->setStyleSheet(QStringLiteral("#maintenanceFrame { border: 1px solid %1; border-radius: 6px; background: #fef2f2; }").arg(kRed));
    auto* layout = new QHBoxLayout(frame);
    auto* icon = new QLabel(Icons::text(Icons::warning), frame);
    icon->setStyleSheet(Icons::style(30) + QStringLiteral("color: %1;").arg(kRed));
    layout->addWidget(icon, 0, Qt::AlignTop);
    auto* texts = new QVBoxLayout;
    auto* title = new QLabel(QStringLiteral("FACTORY DATA RESET / CLOSE COMPANY BOOKS"), frame);
    title->setStyleSheet(QStringLiteral("color: %1; font-weight: bold;").arg(kRed));
    texts->addWidget(title);
    texts->addWidget(note(QStringLiteral("Completely erases all transaction logs, voucher records, active item stock balances, and "
                                         "ledger structures."), frame));
    layout->addLayout(texts, 1);
    _wipe = new QPushButton(QStringLiteral("WIPE SYSTEM DATA"), frame);
    _wipe->setStyleSheet(redButtonStyle());
    layout->addWidget(_wipe, 0, Qt::AlignVCenter);
    connect(_wipe, &QPushButton::clicked, this, &ConfigurationScreen::_showWipeDatabaseSafetyConfirmationDialog);
    return frame;
}

void ConfigurationScreen::_pickCustomBackupDirectory()
{
    _state.backupFolderPicked(pickBackupFolder(this));
}

void ConfigurationScreen::_triggerBulkPricingRecalculationRoutine()
{
    const std::optional<double> markup = _state.repricingMarkup();
    if (!markup)
        return;
    if (!confirm(this, QStringLiteral("BULK PRICING OVERWRITE"), ConfigurationScreenState::repricingQuestion(*markup),
                 QStringLiteral("RUN GLOBAL RE-PRICE")))
        return;
    _state._runBulkRepricing(*markup);
}

void ConfigurationScreen::_showWipeDatabaseSafetyConfirmationDialog()
{
    {
        FactoryResetDialog dialog(this);
        if (dialog.exec() != QDialog::Accepted)
            return;
    }
    const std::optional<QString> failure = _state._runFactoryReset();
    if (!failure) {
        QDialog done(this);
        QVBoxLayout* layout = dialogFrame(&done, Icons::checkCircle, QStringLiteral("#16a34a"),
                                          QStringLiteral("RESET COMPLETED SUCCESSFULLY"));
#ifdef Q_OS_WIN
        const QString relaunch = QStringLiteral("application from your Windows shortcut");
#else
        const QString relaunch = QStringLiteral("application");
#endif
        auto* body = new QLabel(QStringLiteral("All transactional registers and business ledgers have been safely cleared out.\n\n"
                                               "Quarvo will now close to release background data locks. Please relaunch the "
                                               "%1 to initialize your new configuration settings.").arg(relaunch),
                                &done);
        body->setWordWrap(true);
        body->setMinimumWidth(460);
        layout->addWidget(body);
        auto* close = new QPushButton(QStringLiteral("CLOSE APPLICATION"), &done);
        close->setStyleSheet(primaryButtonStyle());
        layout->addWidget(close, 0, Qt::AlignRight);
        connect(close, &QPushButton::clicked, &done, &QDialog::accept);
        done.exec();
        // The company is wiped whichever way the dialog closes: the program ends so it opens into the wizard.
        closeApplication();
        return;
    }
    QDialog failed(this);
    QVBoxLayout* layout = dialogFrame(&failed, Icons::warning, kRed, QStringLiteral("DATABASE RESET EXCEPTION"));
    auto* details = new QPlainTextEdit(QStringLiteral("Diagnostic details:\n\n") + *failure, &failed);
    details->setReadOnly(true);
    details->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    details->setMinimumSize(460, 160);
    layout->addWidget(details);
    auto* close = new QPushButton(QStringLiteral("CLOSE PANEL"), &failed);
    layout->addWidget(close, 0, Qt::AlignRight);
    connect(close, &QPushButton::clicked, &failed, &QDialog::accept);
    failed.exec();
}

void ConfigurationScreen::_syncFromState()
{
    if (_syncing)
        return;
    _syncing = true;
    _body->setCurrentIndex(_state.isLoading ? 0 : 1);
    for (auto it = _edits.cbegin(); it != _edits.cend(); ++it)
        setTextKeepingCursor(it.value(), _state.text(it.key()));
    if (_footerMemo->toPlainText() != _state.text(Text::FooterMemo))
        _footerMemo->setPlainText(_state.text(Text::FooterMemo));
    for (auto it = _errors.cbegin(); it != _errors.cend(); ++it) {
        const QString message = _state.fieldErrors.value(it.key());
        it.value()->setText(message);
        it.value()->setVisible(!message.isEmpty());
    }
    _tabs->setCurrentIndex(static_cast<int>(_state.currentTab));
    _pages->setCurrentIndex(static_cast<int>(_state.currentTab));

    _industry->setCurrentIndex(_industry->findText(_state.industryType));
    const QList<std::pair<QString, qint64>> choices = _state.settlementChoices();
    if (_settlement->count() != choices.size()) {
        _settlement->clear();
        for (const auto& [label, code] : choices)
            _settlement->addItem(label, code);
    }
    _settlement->setCurrentIndex(_state.selectedBankCode ? _settlement->findData(*_state.selectedBankCode) : -1);
    // The bank details are stored with the settlement account: without one they would be lost, so they wait for it.
    const bool bankChosen = _state.selectedBankCode.has_value();
    for (Text field : {Text::BankName, Text::BranchName, Text::AccountNumber, Text::Ifsc, Text::AccountHolder, Text::UpiId}) {
        QLineEdit* edit = _edits.value(field);
        edit->setEnabled(bankChosen);
        edit->setToolTip(bankChosen ? QString() : QStringLiteral("Choose the settlement bank first: its details are stored with it."));
    }

    _taxSwitch->setChecked(_state.taxEnabled);
    _regime->setText(ConfigurationScreenState::regimeShown(_state.taxRegime));
    _taxNumberBox->setVisible(_state.taxEnabled);
    _captions.value(Text::TaxNumber)->setText(ConfigurationScreenState::taxNumberLabel(_state.taxRegime));
    _edits.value(Text::TaxNumber)->setPlaceholderText(ConfigurationScreenState::taxNumberHint(_state.taxRegime));
    // The bank's branch code by the regime; a UPI ID only for an Indian company.
    _captions.value(Text::Ifsc)->setText(TaxRegime::bankCodeLabel(_state.taxRegime));
    if (QWidget* upi = findChild<QWidget*>(QStringLiteral("upiIdBox")))
        upi->setVisible(TaxRegime::isIndia(_state.taxRegime));

    _printMode->setCurrentIndex(_printMode->findData(_state.invoicePrintMode));
    _printLayout->setCurrentIndex(_printLayout->findData(_state.printLayout));
    _silentPrint->setChecked(_state.silentAutoPrint);

    const bool busy = _state.isSaving || _state.isBackingUp;
    _loadFailure->setText(_state.loadError ? QStringLiteral("The configuration could not be loaded: %1\nNothing here can be "
                                                            "committed. Close this page and open it again.").arg(*_state.loadError)
                                           : QString());
    _loadFailure->setVisible(_state.loadError.has_value());
    _pages->setEnabled(!_state.loadError);
    _commit->setEnabled(!busy && !_state.loadError && !_state.isLoading);
    _reprice->setEnabled(!busy);
    _wipe->setEnabled(!_state.isBackingUp);
    _backup->setEnabled(!busy);
    _backup->setText(_state.isBackingUp ? QStringLiteral("BACKUP IN PROGRESS...") : QStringLiteral("CREATE BACKUP NOW"));
    _syncing = false;
}
