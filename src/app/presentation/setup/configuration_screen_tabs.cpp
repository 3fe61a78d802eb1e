/*
 * Builds the pages of the configuration form and ties their controls to _state, which holds the
 * values. Each builder creates a page, keeps the widgets needed later in members, and returns the
 * page for the caller to place. Choices and switches listen to activated and clicked, which Qt
 * emits for user actions and not when code sets the value, so filling them from the state does not
 * come back as an edit. Line edits made by _field are looked up in _edits by their Text key, so a
 * lookup must come after the _field call for that key.
 */
#include "presentation/setup/configuration_screen.h"

#include "presentation/setup/configuration_screen_parts.h"
#include "presentation/widgets/field_message.h"
#include "presentation/widgets/icons.h"
#include "presentation/widgets/figure_field.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

// The four tabs of the configuration screen: company and bank, tax engine, printing, and backups.

using namespace ConfigurationParts;

// Lays out two equal columns, company details on the left and the settlement bank on the right,
// with a full-width strip for the markup and re-pricing below them. The keyboard order is set
// last, because it needs the widgets of both columns and of the strip.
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
    // The entry's text is itself the industry code, so the text is what goes to the state. The
    // other choices on these pages show a text and keep their code in the item data.
    connect(_industry, &QComboBox::activated, this, [this](int index) { _state.setIndustryType(_industry->itemText(index)); });
    auto* logoRow = new QHBoxLayout;
    QWidget* logoField = _field(Text::LogoPath, QStringLiteral("Company Logo"), QStringLiteral("No logo selected..."));
    // The path can only change through the button, because picking a logo stores it immediately,
    // whereas the fields around it wait for the commit.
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
    // Qt shows this placeholder while the current index is -1, so a company without a default bank
    // needs that index rather than an empty entry.
    _settlement->setPlaceholderText(QStringLiteral("No default asset bank set"));
    right->addWidget(captioned(QStringLiteral("Select Default Settlement Bank *"), _settlement, page));
    auto* settlementError = new FieldMessage(page);
    // SettlementBank is a choice and has no line edit from _field, so its message label is
    // registered by hand. Without this entry a validation message for the choice would have no
    // label to appear in.
    _errors.insert(Text::SettlementBank, settlementError);
    right->addWidget(settlementError);
    // The item data carries the account code, which the state uses to read that account's bank row
    // into the fields below. With currentIndexChanged instead, refilling the list would also
    // trigger that read and could overwrite bank details already typed.
    connect(_settlement, &QComboBox::activated, this,
            [this](int index) { _state.selectSettlementAccount(_settlement->itemData(index).toLongLong()); });
    // Puts two fields side by side. The row is returned without a parent, and addLayout on the
    // right column takes ownership of it.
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
    // Marks the field as a figure entry. The markup pointer is also reused in the keyboard order
    // below.
    FigureField::mark(markup);
    auto* percent = new QLabel(QStringLiteral("%"), page);
    percent->setStyleSheet(QStringLiteral("font-weight: bold; color: #475569;"));
    markupRow->addWidget(percent, 0, Qt::AlignVCenter);
    _reprice = new QPushButton(Icons::icon(Icons::refresh, kSlate), QStringLiteral("Recalculate All Prices"), page);
    markupRow->addWidget(_reprice, 0, Qt::AlignVCenter);
    markupRow->addStretch();
    layout->addLayout(markupRow);
    layout->addStretch();
    // The click goes to the screen rather than straight to the state, since the state offers the
    // typed markup, the question and the re-pricing as separate steps.
    connect(_reprice, &QPushButton::clicked, this, &ConfigurationScreen::_triggerBulkPricingRecalculationRoutine);

    // Keyboard order of the tab, the logo button last.
    QList<QWidget*> order = {_edits.value(Text::CompanyName), _edits.value(Text::Phone), _edits.value(Text::Address),
                             _edits.value(Text::Email), _industry, _edits.value(Text::LogoPath), _settlement,
                             _edits.value(Text::BankName), _edits.value(Text::BranchName), _edits.value(Text::AccountNumber),
                             _edits.value(Text::Ifsc), _edits.value(Text::AccountHolder), _edits.value(Text::UpiId),
                             markup, _reprice, _updateLogo};
    // Links each widget to the one before it: 16 entries give 15 links, from company name to phone
    // at i = 1 up to re-price to logo at i = 15. A key missing from _edits would yield a null
    // pointer and lose the links on both sides of it, so a new entry needs its field built first.
    for (int i = 1; i < order.size(); ++i)
        QWidget::setTabOrder(order.at(i - 1), order.at(i));
    return page;
}

// Offers the tax switch, the regime for display only, and the tax number. The rate has no field
// here: the state sets it when the switch is used.
QWidget* ConfigurationScreen::_buildTaxConfigurationTab()
{
    auto* page = new QWidget(this);
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(sectionHeading(QStringLiteral("TAXATION ENGINE CONFIGURATION"), page));
    _taxSwitch = switchBox(QStringLiteral("Enable System Tax Calculations"),
                           QStringLiteral("Enable or disable tax calculations for this company."), layout, page);
    _taxSwitch->setObjectName(QStringLiteral("taxSwitch"));
    // The box has already flipped when this runs, but the state keeps tax off if the standard rate
    // cannot be read. The two agree again only once the box is set from taxEnabled.
    connect(_taxSwitch, &QCheckBox::clicked, this, [this](bool on) { _state.setTaxEnabled(on); });
    layout->addSpacing(8);
    // Made directly instead of through _field, because the regime has no Text key: it is shown
    // here but is not one of the form's editable texts.
    _regime = new QLineEdit(page);
    _regime->setObjectName(QStringLiteral("taxRegimeField"));
    _regime->setMaximumWidth(420);
    markReadOnly(_regime, QStringLiteral("The tax regime is chosen when the company is set up; the postings and returns of the "
                                         "company depend on it, so it cannot be changed here."));
    layout->addWidget(captioned(QStringLiteral("Tax Regime"), _regime, page));
    layout->addWidget(note(QStringLiteral("Selected during company setup"), page));
    layout->addSpacing(8);
    // The caption starts empty because the wording depends on the company's regime; taxNumberLabel
    // and taxNumberHint supply it for a regime code.
    _taxNumberBox = _field(Text::TaxNumber, QString());
    _taxNumberBox->setMaximumWidth(420);
    layout->addWidget(_taxNumberBox);
    layout->addStretch();
    return page;
}

// Combines the invoice behaviour and printer name, which can be edited, with three disabled
// controls and a note explaining them.
QWidget* ConfigurationScreen::_buildPrintAutomationTab()
{
    auto* page = new QWidget(this);
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(sectionHeading(QStringLiteral("PRINTING AUTOMATION & DEVICE HARDWARE ASSIGNMENTS"), page));
    auto* choices = new QHBoxLayout;
    _printMode = new QComboBox(page);
    _printMode->setObjectName(QStringLiteral("printModeChoice"));
    // Shows the readable text and keeps the code as item data, which the handler below passes to
    // the state.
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
    // Disabling blocks user input, so the handlers connected above stay silent and the state keeps
    // its values. Qt still shows the tooltip of a disabled widget, so the reason remains readable.
    _printLayout->setEnabled(false);
    _printLayout->setToolTip(notKept);
    _silentPrint->setEnabled(false);
    _silentPrint->setToolTip(notKept);
    _footerMemo = new QPlainTextEdit(page);
    _footerMemo->setObjectName(QStringLiteral("footerMemo"));
    _footerMemo->setPlaceholderText(QStringLiteral("Enter greeting message to render onto documents..."));
    _footerMemo->setEnabled(false);
    _footerMemo->setToolTip(notKept);
    // Tab moves on to the next control instead of inserting a tab character, which would trap
    // keyboard users in the memo.
    _footerMemo->setTabChangesFocus(true);
    // Room for two lines plus 16 pixels for frame and margins: a line spacing of 17 gives 50
    // pixels.
    _footerMemo->setFixedHeight(_footerMemo->fontMetrics().lineSpacing() * 2 + 16);
    layout->addWidget(captioned(QStringLiteral("Receipt Invoice Base Greetings Disclaimer Footer Memo"), _footerMemo, page), 0,
                      Qt::AlignTop);
    // Unlike activated and clicked, textChanged also fires when code sets the text, so filling the
    // memo from the state calls setText again with that same text.
    connect(_footerMemo, &QPlainTextEdit::textChanged, this,
            [this] { _state.setText(Text::FooterMemo, _footerMemo->toPlainText()); });
    QLabel* notStored = note(ConfigurationScreenState::notStoredNote(), page);
    notStored->setObjectName(QStringLiteral("notStoredNote"));
    // Set after note() returns, since a style sheet set later replaces the widget's earlier one.
    notStored->setStyleSheet(QStringLiteral("color: #b45309;"));
    layout->addWidget(notStored);
    layout->addStretch();
    return page;
}

// Holds the backup folder and button, with the maintenance section below a dividing line on the
// same page.
QWidget* ConfigurationScreen::_buildDataSecurityTab()
{
    auto* page = new QWidget(this);
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(sectionHeading(QStringLiteral("MANUAL DATA BACKUP"), page));
    layout->addWidget(note(QStringLiteral("Create a backup of the company registry and all company databases. Choose a safe folder "
                                          "outside the application data directory."), page));
    QWidget* folder = _field(Text::BackupFolder, QStringLiteral("Backup Destination Folder"));
    folder->setMaximumWidth(640);
    // The browse icon sits inside the line edit, which owns the action.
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
        // The keyboard waits in the folder field, not on whatever follows the button while it is off.
        _edits.value(Text::BackupFolder)->setFocus(Qt::OtherFocusReason);
        // Disabled only after the focus has moved, because Qt passes the focus on when the focused
        // widget is disabled. While off, the button also cannot start a second backup.
        _backup->setEnabled(false);
        // repaint() draws at once. An update() would wait for the event loop, which is blocked
        // during the copy, so the new caption would not show until the copy was over.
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
