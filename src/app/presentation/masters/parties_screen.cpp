#include "presentation/widgets/icons.h"
#include "presentation/masters/parties_screen.h"

#include "core/tax_regime.h"

#include "presentation/shell/screen_registry.h"

#include "presentation/masters/bill_allocation_dialog.h"
#include "presentation/framework/app_navigator.h"

#include <QColor>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QShortcut>
#include <QSplitter>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

namespace {

const QColor customerColor(0x2e, 0x7d, 0x32);
const QColor supplierColor(0xef, 0x6c, 0x00);
const QColor negativeColor(0xc6, 0x28, 0x28);

QLabel* heading(const QString& text)
{
    auto* label = new QLabel(text);
    label->setStyleSheet(QStringLiteral("font-weight: bold; color: #37474f; letter-spacing: 0.5px;"));
    return label;
}

QString valueText(const QVariantMap& row, const char* column)
{
    const QVariant value = row.value(QLatin1String(column));
    return value.isNull() ? QString() : value.toString();
}

} // namespace

// ---- register model ----

PartyRegisterModel::PartyRegisterModel(const PartiesScreenState* state, QObject* parent)
    : QAbstractTableModel(parent)
    , _state(state)
{
}

void PartyRegisterModel::reload()
{
    beginResetModel();
    endResetModel();
}

int PartyRegisterModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(_state->shownParties.size());
}

int PartyRegisterModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant PartyRegisterModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= _state->shownParties.size())
        return {};
    const QVariantMap& row = _state->shownParties.at(index.row());
    const bool customer = row.value(QStringLiteral("account_type")).toString() == QLatin1String("CUSTOMER");
    const double balance = row.value(QStringLiteral("current_balance")).toDouble();
    switch (role) {
    case Qt::DisplayRole:
        switch (index.column()) {
        case TagColumn:
            return customer ? QStringLiteral("CUST") : QStringLiteral("SUPP");
        case NameColumn:
            return valueText(row, "name");
        case CodeColumn:
            return QStringLiteral("Code: %1 | Region: %2").arg(valueText(row, "code"), valueText(row, "state_region"));
        case BalanceColumn:
            return _state->registerBalanceText(balance);
        case EditColumn:
            return Icons::text(Icons::edit);
        }
        break;
    case Qt::FontRole:
        if (index.column() == EditColumn)
            return Icons::font(18);
        break;
    case Qt::ForegroundRole:
        if (index.column() == TagColumn)
            return customer ? customerColor : supplierColor;
        if (index.column() == BalanceColumn && balance < 0)
            return negativeColor;
        break;
    case Qt::BackgroundRole:
        if (_state->selectedParty && _state->selectedParty->value(QStringLiteral("code")) == row.value(QStringLiteral("code")))
            return QColor(0xe3, 0xf2, 0xfd);
        break;
    case Qt::ToolTipRole:
        if (index.column() == EditColumn)
            return QStringLiteral("Modify Profile Properties");
        if (index.column() == BalanceColumn)
            return QStringLiteral("Cur Bal");
        if (index.column() == NameColumn)
            return valueText(row, "name");
        break;
    case Qt::TextAlignmentRole:
        if (index.column() == BalanceColumn)
            return int(Qt::AlignRight | Qt::AlignVCenter);
        if (index.column() == TagColumn || index.column() == EditColumn)
            return int(Qt::AlignCenter);
        break;
    default:
        break;
    }
    return {};
}

QVariant PartyRegisterModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return {};
    switch (section) {
    case NameColumn:
        return QStringLiteral("Name");
    case CodeColumn:
        return QStringLiteral("Code / Region");
    case BalanceColumn:
        return QStringLiteral("Cur Bal");
    default:
        return QString();
    }
}

// ---- screen ----

PartiesScreen::PartiesScreen(QWidget* parent)
    : QWidget(parent)
    , _state(new PartiesScreenState(this))
    , _model(new PartyRegisterModel(_state, this))
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(_buildTitleBar());

    _body = new QStackedWidget;
    auto* loading = new QProgressBar;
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

    connect(_state, &PartiesScreenState::changed, this, &PartiesScreen::_refresh);
    connect(_state, &PartiesScreenState::tabChanged, _tabs, &QTabWidget::setCurrentIndex);
    connect(_tabs, &QTabWidget::currentChanged, this, [this](int tab) { _state->currentTab = tab; });
    _state->setUserReport(&_toasts);
    _refresh();
}

void PartiesScreen::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (_started)
        return;
    _started = true;
    _state->start();
}

QWidget* PartiesScreen::_buildTitleBar()
{
    auto* bar = new QFrame;
    bar->setObjectName(QStringLiteral("partiesTitleBar"));
    bar->setStyleSheet(QStringLiteral("#partiesTitleBar { background: #263238; } QLabel { color: white; }"));
    auto* layout = new QHBoxLayout(bar);
    auto* back = new QPushButton(QStringLiteral("‹ Dashboard"));
    connect(back, &QPushButton::clicked, this, [this] { AppNavigator::pop(this); });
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

QWidget* PartiesScreen::_buildRegister()
{
    auto* pane = new QWidget;
    auto* layout = new QVBoxLayout(pane);
    _search = new QLineEdit;
    _search->setClearButtonEnabled(true);
    connect(_search, &QLineEdit::textChanged, _state, &PartiesScreenState::_applySearchQueryFilterFiltering);
    layout->addWidget(_search);

    auto* headingRow = new QHBoxLayout;
    headingRow->addWidget(heading(QStringLiteral("ACTIVE REGISTERED PARTIES")));
    headingRow->addStretch();
    _matches = new QLabel;
    headingRow->addWidget(_matches);
    layout->addLayout(headingRow);

    _registerView = new QTableView;
    _registerView->setModel(_model);
    _registerView->setSelectionBehavior(QAbstractItemView::SelectRows);
    _registerView->setSelectionMode(QAbstractItemView::SingleSelection);
    _registerView->setEditTriggers(QAbstractItemView::NoEditTriggers);
    _registerView->verticalHeader()->hide();
    _registerView->setWordWrap(false);
    _registerView->setTextElideMode(Qt::ElideRight);
    auto* header = _registerView->horizontalHeader();
    header->setSectionResizeMode(PartyRegisterModel::NameColumn, QHeaderView::Stretch);
    // Name and code share the width left by the fixed columns, so balance and edit stay in view at 1280 px.
    header->setSectionResizeMode(PartyRegisterModel::CodeColumn, QHeaderView::Stretch);
    header->resizeSection(PartyRegisterModel::TagColumn, 52);
    header->resizeSection(PartyRegisterModel::BalanceColumn, 130);
    header->resizeSection(PartyRegisterModel::EditColumn, 36);
    connect(_registerView, &QTableView::clicked, this, &PartiesScreen::_activateRow);
    // Keyboard: Enter shows the party's details, F2 loads it into the form.
    connect(_registerView, &QTableView::activated, this, [this](const QModelIndex& index) {
        if (index.isValid())
            _state->selectParty(_state->shownParties.at(index.row()));
    });
    auto* edit = new QShortcut(QKeySequence(Qt::Key_F2), _registerView, nullptr, nullptr, Qt::WidgetShortcut);
    connect(edit, &QShortcut::activated, this, [this] {
        const QModelIndex index = _registerView->currentIndex();
        if (index.isValid())
            _state->editParty(_state->shownParties.at(index.row()));
    });
    layout->addWidget(_registerView, 1);
    _emptyRegister = new QLabel;
    _emptyRegister->setAlignment(Qt::AlignCenter);
    _emptyRegister->setWordWrap(true);
    layout->addWidget(_emptyRegister, 1);
    return pane;
}

void PartiesScreen::_activateRow(const QModelIndex& index)
{
    if (!index.isValid() || index.row() >= _state->shownParties.size())
        return;
    const QVariantMap row = _state->shownParties.at(index.row());
    if (index.column() == PartyRegisterModel::EditColumn)
        _state->editParty(row);
    else
        _state->selectParty(row);
}

QPushButton* PartiesScreen::_partyTypeCard(const QString& type, const QString& subtitle, char16_t icon)
{
    auto* card = new QPushButton(QStringLiteral("%1\n%2").arg(type, subtitle));
    card->setIcon(Icons::icon(icon, QColor(QStringLiteral("#263238")), 24, Qt::white));
    card->setIconSize(QSize(24, 24));
    card->setCheckable(true);
    card->setMinimumHeight(56);
    card->setStyleSheet(QStringLiteral(
        "QPushButton { text-align: left; padding: 8px; border: 1px solid #b0bec5; border-radius: 6px; background: #eceff1; color: #263238; }"
        "QPushButton:checked { background: #263238; color: white; }"
        "QPushButton:disabled { background: #f5f5f5; color: #9e9e9e; }"
        "QPushButton:checked:disabled { background: #78909c; color: #eceff1; }"));
    connect(card, &QPushButton::clicked, this, [this, type] { _state->setPartyType(type); });
    return card;
}

QLineEdit* PartiesScreen::_denseField(const QString& placeholder)
{
    auto* field = new QLineEdit;
    field->setPlaceholderText(placeholder);
    field->setStyleSheet(QStringLiteral("QLineEdit:disabled { background: #eeeeee; color: #9e9e9e; }"));
    return field;
}

QWidget* PartiesScreen::_buildForm()
{
    auto* form = new QWidget;
    form->setObjectName(QStringLiteral("partyForm"));
    auto* layout = new QVBoxLayout(form);

    auto* headingRow = new QHBoxLayout;
    _formHeading = heading(QString());
    headingRow->addWidget(_formHeading);
    headingRow->addStretch();
    _modeBadge = new QLabel(QStringLiteral("MODE: NEW ACCOUNT"));
    _modeBadge->setStyleSheet(QStringLiteral("background: #e8f5e9; color: #2e7d32; padding: 2px 8px; border-radius: 4px;"));
    headingRow->addWidget(_modeBadge);
    _newParty = new QPushButton(QStringLiteral("+ NEW PARTY"));
    connect(_newParty, &QPushButton::clicked, _state, &PartiesScreenState::newParty);
    headingRow->addWidget(_newParty);
    layout->addLayout(headingRow);

    auto* cards = new QHBoxLayout;
    _customerCard = _partyTypeCard(QStringLiteral("CUSTOMER"), QStringLiteral("Sales / Receivable"), Icons::person);
    _supplierCard = _partyTypeCard(QStringLiteral("SUPPLIER"), QStringLiteral("Purchase / Payable"), Icons::factory);
    cards->addWidget(_customerCard);
    cards->addWidget(_supplierCard);
    layout->addLayout(cards);

    layout->addWidget(heading(QStringLiteral("2. IDENTITY & GEOGRAPHY DETAILS")));
    auto* grid = new QGridLayout;
    const auto caption = [](const QString& text) { return new QLabel(text); };
    _name = _denseField(QString());
    const auto errorLabel = [] {
        auto* label = new QLabel;
        label->setStyleSheet(QStringLiteral("color: #c62828; font-size: 11px;"));
        label->hide();
        return label;
    };
    _nameError = errorLabel();
    _nameError->setObjectName(QStringLiteral("partyNameError"));
    grid->addWidget(caption(QStringLiteral("Party / Business Legal Name *")), 0, 0, 1, 2);
    grid->addWidget(_name, 1, 0, 1, 2);
    grid->addWidget(_nameError, 2, 0, 1, 2);
    _phone = _denseField(QString());
    _taxNumber = _denseField(QString());
    grid->addWidget(caption(QStringLiteral("Contact Phone")), 3, 0);
    grid->addWidget(caption(QStringLiteral("TAX Identification Number")), 3, 1);
    grid->addWidget(_phone, 4, 0);
    grid->addWidget(_taxNumber, 4, 1);
    _address = _denseField(QString());
    grid->addWidget(caption(QStringLiteral("Office Address Details Physical Location")), 5, 0, 1, 2);
    grid->addWidget(_address, 6, 0, 1, 2);
    _email = _denseField(QString());
    grid->addWidget(caption(QStringLiteral("Email Address Destination")), 7, 0);
    grid->addWidget(caption(QStringLiteral("State Region Zone")), 7, 1);
    grid->addWidget(_email, 8, 0);
    auto* stateCell = new QStackedWidget;
    _stateBox = new QComboBox;
    _stateLoading = new QProgressBar;
    _stateLoading->setRange(0, 0);
    _stateLoading->setMaximumHeight(8);
    stateCell->addWidget(_stateLoading);
    stateCell->addWidget(_stateBox);
    stateCell->setMaximumHeight(_stateBox->sizeHint().height());
    grid->addWidget(stateCell, 8, 1);
    layout->addLayout(grid);
    connect(_stateBox, &QComboBox::activated, this, [this](int index) { _state->selectState(_stateBox->itemText(index)); });
    connect(_state, &PartiesScreenState::changed, stateCell,
            [this, stateCell] { stateCell->setCurrentIndex(_state->isContextLoading ? 0 : 1); });

    layout->addWidget(heading(QStringLiteral("3. Credit Limit and Outstanding Details")));
    auto* amounts = new QGridLayout;
    const auto amountField = [&](const QString& label, QLabel** prefix, int column) {
        auto* field = _denseField(QString());
        *prefix = new QLabel;
        auto* row = new QHBoxLayout;
        row->addWidget(*prefix);
        row->addWidget(field, 1);
        amounts->addWidget(caption(label), 0, column);
        amounts->addLayout(row, 1, column);
        return field;
    };
    _creditLimit = amountField(QStringLiteral("Credit Limit"), &_creditPrefix, 0);
    _opening = amountField(QStringLiteral("Opening Ledger Balance"), &_openingPrefix, 1);
    _creditLimitError = errorLabel();
    _openingError = errorLabel();
    amounts->addWidget(_creditLimitError, 2, 0);
    amounts->addWidget(_openingError, 2, 1);
    layout->addLayout(amounts);

    _banner = new QFrame;
    auto* bannerLayout = new QHBoxLayout(_banner);
    _bannerText = new QLabel;
    _bannerText->setWordWrap(true);
    bannerLayout->addWidget(_bannerText, 1);
    auto* mapBills = new QPushButton(QStringLiteral("MAP BILLS"));
    connect(mapBills, &QPushButton::clicked, this, [this] { _openInlineAllocationPopup(this, _state->openingAmount()); });
    bannerLayout->addWidget(mapBills);
    layout->addWidget(_banner);

    auto* buttons = new QHBoxLayout;
    _clearButton = new QPushButton;
    connect(_clearButton, &QPushButton::clicked, _state, &PartiesScreenState::_clearFormFields);
    _saveButton = new QPushButton;
    _saveButton->setDefault(true);
    connect(_saveButton, &QPushButton::clicked, this, &PartiesScreen::_save);
    buttons->addWidget(_clearButton);
    buttons->addStretch();
    buttons->addWidget(_saveButton);
    layout->addLayout(buttons);
    layout->addStretch();

    const auto bind = [this](QLineEdit* field, QString PartiesScreenState::*member) {
        connect(field, &QLineEdit::textEdited, this, [this, member](const QString& text) { _state->*member = text; });
        connect(field, &QLineEdit::returnPressed, this, &PartiesScreen::_save);
    };
    bind(_name, &PartiesScreenState::nameField);
    connect(_name, &QLineEdit::textEdited, this, [this](const QString& text) {
        if (!text.trimmed().isEmpty()) { // a name typed in: its message no longer holds
            _state->nameError.clear();
            _nameError->hide();
        }
    });
    bind(_phone, &PartiesScreenState::phoneField);
    bind(_taxNumber, &PartiesScreenState::taxNumberField);
    bind(_address, &PartiesScreenState::addressField);
    bind(_email, &PartiesScreenState::emailField);
    bind(_creditLimit, &PartiesScreenState::creditLimitField);
    connect(_opening, &QLineEdit::textEdited, _state, &PartiesScreenState::setOpeningBalanceText);
    connect(_opening, &QLineEdit::returnPressed, this, &PartiesScreen::_save);
    setTabOrder(_name, _phone);
    setTabOrder(_phone, _taxNumber);
    setTabOrder(_taxNumber, _address);
    setTabOrder(_address, _email);
    setTabOrder(_email, _stateBox);
    setTabOrder(_stateBox, _creditLimit);
    setTabOrder(_creditLimit, _opening);
    return form;
}

QWidget* PartiesScreen::_buildInspectionMetricsCard(const QString& title, QLabel** value, const QString& caption)
{
    auto* card = new QFrame;
    card->setFrameShape(QFrame::StyledPanel);
    auto* layout = new QVBoxLayout(card);
    auto* titleLabel = new QLabel(title);
    titleLabel->setStyleSheet(QStringLiteral("color: #607d8b; font-size: 11px; font-weight: bold;"));
    layout->addWidget(titleLabel);
    *value = new QLabel;
    (*value)->setStyleSheet(QStringLiteral("font-size: 16px; font-weight: bold;"));
    layout->addWidget(*value);
    auto* captionLabel = new QLabel(caption);
    captionLabel->setStyleSheet(QStringLiteral("color: #90a4ae; font-size: 10px;"));
    layout->addWidget(captionLabel);
    return card;
}

QWidget* PartiesScreen::_buildInspectionDataRow(const QString& label, QLabel** value)
{
    auto* row = new QWidget;
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 2, 0, 2);
    auto* labelWidget = new QLabel(label);
    labelWidget->setMinimumWidth(230);
    labelWidget->setStyleSheet(QStringLiteral("color: #607d8b;"));
    layout->addWidget(labelWidget);
    *value = new QLabel;
    (*value)->setWordWrap(true);
    (*value)->setTextInteractionFlags(Qt::TextSelectableByMouse);
    layout->addWidget(*value, 1);
    return row;
}

QWidget* PartiesScreen::_buildReadOnlyInspectionTerminalView()
{
    _details = new QStackedWidget;
    auto* prompt = new QLabel(QStringLiteral("Select an account in the register on the left to inspect its ledger details."));
    prompt->setAlignment(Qt::AlignCenter);
    prompt->setWordWrap(true);
    _details->addWidget(prompt);

    auto* page = new QWidget;
    auto* layout = new QVBoxLayout(page);
    _detailHeading = new QFrame;
    _detailHeading->setObjectName(QStringLiteral("partyHeading"));
    auto* headingLayout = new QVBoxLayout(_detailHeading);
    _detailName = new QLabel;
    _detailName->setStyleSheet(QStringLiteral("font-size: 17px; font-weight: bold;"));
    _detailReference = new QLabel;
    headingLayout->addWidget(_detailName);
    headingLayout->addWidget(_detailReference);
    layout->addWidget(_detailHeading);

    auto* cards = new QHBoxLayout;
    cards->addWidget(_buildInspectionMetricsCard(QStringLiteral("RUNNING POSITION (BAL)"), &_detailBalance,
                                                 QStringLiteral("Pre-calculated snap")));
    cards->addWidget(_buildInspectionMetricsCard(QStringLiteral("HISTORICAL OPENING"), &_detailOpening,
                                                 QStringLiteral("Immutable standard")));
    cards->addWidget(_buildInspectionMetricsCard(QStringLiteral("ASSIGNED CREDIT LIMIT"), &_detailCredit,
                                                 QStringLiteral("Risk allowance limits")));
    layout->addLayout(cards);
    layout->addWidget(heading(QStringLiteral("METADATA COMPLIANCE LOGS")));
    layout->addWidget(_buildInspectionDataRow(QStringLiteral("Tax Identification Number"), &_detailTax));
    layout->addWidget(_buildInspectionDataRow(QStringLiteral("Primary Communications Telephone"), &_detailPhone));
    layout->addWidget(_buildInspectionDataRow(QStringLiteral("E-Mail Audit Destination"), &_detailEmail));
    layout->addWidget(_buildInspectionDataRow(QStringLiteral("Tax Region State Jurisdiction"), &_detailState));
    layout->addWidget(_buildInspectionDataRow(QStringLiteral("Registered Physical Office Address"), &_detailAddress));
    layout->addStretch();
    _details->addWidget(page);
    return _details;
}

void PartiesScreen::_openInlineAllocationPopup(QWidget* context, double openingAmount)
{
    auto* dialog = new BillAllocationDialog(context, openingAmount, _state->billAllocations, _state->currencySymbol,
                                            _state->decimalPlaces, [state = QPointer<PartiesScreenState>(_state)](const QList<QVariantMap>& bills) {
                                                if (state)
                                                    state->setBillAllocations(bills);
                                            });
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->open();
}

void PartiesScreen::_save()
{
    // The button stays disabled while the save runs, so a double click creates one party.
    _saveButton->setEnabled(false);
    _state->_commitNewPartyToDatabaseLedger();
    _saveButton->setEnabled(!_state->isSaving);
}

void PartiesScreen::_refresh()
{
    _body->setCurrentIndex(_state->isLoading ? 0 : 1);
    _model->reload();
    const bool empty = _state->shownParties.isEmpty();
    _matches->setText(QStringLiteral("%1 Matches").arg(_state->shownParties.size()));
    _emptyRegister->setText(_state->loadError.isEmpty() ? QStringLiteral("No accounts found matching your query.")
                                                        : _state->loadError);
    _registerView->setVisible(!empty);
    _emptyRegister->setVisible(empty);
    _refreshForm();
    _refreshDetails();
}

void PartiesScreen::_refreshForm()
{
    const PartiesScreenState& s = *_state;
    _formHeading->setText(s.isEditing ? QStringLiteral("1. ACCOUNT PROFILE MODIFICATION")
                                      : QStringLiteral("1. REGISTRATION ACCOUNT HEAD TYPE"));
    _modeBadge->setVisible(!s.isEditing);
    _newParty->setVisible(s.isEditing);
    _customerCard->setChecked(s.partyType == QLatin1String("CUSTOMER"));
    _supplierCard->setChecked(s.partyType == QLatin1String("SUPPLIER"));
    _customerCard->setEnabled(!s.isEditing);
    _supplierCard->setEnabled(!s.isEditing);

    const auto sync = [](QLineEdit* field, const QString& text) {
        if (field->text() != text)
            field->setText(text);
    };
    sync(_name, s.nameField);
    sync(_phone, s.phoneField);
    // The tax number by the company's regime: its name in the search and its example in the field.
    _search->setPlaceholderText(QStringLiteral("Search by Name, Code, Phone, or %1...").arg(TaxRegime::taxNumberLabel(s.taxRegime)));
    _taxNumber->setPlaceholderText(QStringLiteral("e.g. ") + TaxRegime::taxNumberExample(s.taxRegime));
    sync(_taxNumber, s.taxNumberField);
    sync(_address, s.addressField);
    sync(_email, s.emailField);
    sync(_creditLimit, s.creditLimitField);
    sync(_opening, s.openingBalanceField);
    const auto showError = [](QLabel* label, const QString& text) {
        label->setText(text);
        label->setVisible(!text.isEmpty());
    };
    showError(_nameError, s.nameError);
    showError(_creditLimitError, s.creditLimitError);
    showError(_openingError, s.openingBalanceError);
    _opening->setEnabled(!s.isEditing);
    _creditPrefix->setText(s.currencySymbol + QLatin1Char(' '));
    _openingPrefix->setText(s.currencySymbol + QLatin1Char(' '));

    const QStringList choices = s.stateChoices();
    QStringList shown;
    for (int i = 0; i < _stateBox->count(); ++i)
        shown << _stateBox->itemText(i);
    if (shown != choices) {
        const QSignalBlocker block(_stateBox);
        _stateBox->clear();
        _stateBox->addItems(choices);
    }
    _stateBox->setCurrentIndex(s.selectedState ? int(choices.indexOf(*s.selectedState)) : -1);

    _banner->setVisible(s.showsBillsBanner());
    if (s.billAllocations.isEmpty()) {
        _bannerText->setText(Icons::html(Icons::warning, 16)
                             + QStringLiteral(" The assigned opening balance requires Billwise entries... use the MAP BILLS button."));
        _banner->setStyleSheet(QStringLiteral("QFrame { background: #fff8e1; border-radius: 4px; } QLabel { color: #e65100; }"));
    } else {
        _bannerText->setText(Icons::html(Icons::checkCircle, 16)
                             + QStringLiteral(" %1 historical invoices successfully breakdown mapped.").arg(s.billAllocations.size()));
        _banner->setStyleSheet(QStringLiteral("QFrame { background: #e8f5e9; border-radius: 4px; } QLabel { color: #2e7d32; }"));
    }
    _clearButton->setText(s.isEditing ? QStringLiteral("CANCEL EDIT") : QStringLiteral("CLEAR FORM"));
    _saveButton->setText(s.isEditing ? QStringLiteral("UPDATE PARTY DETAILS") : QStringLiteral("EXECUTE && SAVE ACCOUNT"));
    _saveButton->setStyleSheet(s.isEditing ? QStringLiteral("QPushButton { background: #ef6c00; color: white; padding: 6px 14px; }")
                                     : QStringLiteral("QPushButton { background: #263238; color: white; padding: 6px 14px; }"));
    _saveButton->setEnabled(!s.isSaving);
}

void PartiesScreen::_refreshDetails()
{
    if (!_state->selectedParty) {
        _details->setCurrentIndex(0);
        return;
    }
    _details->setCurrentIndex(1);
    const QVariantMap& row = *_state->selectedParty;
    const bool customer = valueText(row, "account_type") == QLatin1String("CUSTOMER");
    const QString name = valueText(row, "name");
    _detailName->setText(name.isEmpty() ? QStringLiteral("N/A") : name);
    _detailReference->setText(QStringLiteral("System Reference Code: %1 | Classification: %2")
                                  .arg(valueText(row, "code"), valueText(row, "account_type")));
    _detailHeading->setStyleSheet(customer ? QStringLiteral("#partyHeading { background: #e8f5e9; border-radius: 6px; }")
                                           : QStringLiteral("#partyHeading { background: #fff3e0; border-radius: 6px; }"));
    _detailBalance->setText(_state->amountText(row.value(QStringLiteral("current_balance")).toDouble()));
    _detailOpening->setText(_state->amountText(row.value(QStringLiteral("opening_balance")).toDouble()));
    _detailCredit->setText(_state->amountText(row.value(QStringLiteral("credit_limit")).toDouble()));

    const auto show = [&](QLabel* label, const char* column, const QString& missing) {
        const QVariant value = row.value(QLatin1String(column));
        label->setText(value.isNull() ? missing : value.toString());
        return !value.isNull();
    };
    const bool hasTax = show(_detailTax, "gstin", QStringLiteral("UNREGISTERED / B2C"));
    _detailTax->setStyleSheet(hasTax ? QStringLiteral("font-family: monospace; color: #2e7d32;")
                                     : QStringLiteral("font-family: monospace;"));
    show(_detailPhone, "phone", QStringLiteral("NOT AVAILABLE"));
    show(_detailEmail, "email", QStringLiteral("NOT SET"));
    show(_detailState, "state_region", QStringLiteral("TAMIL NADU"));
    show(_detailAddress, "address", QStringLiteral("NO ADDRESS LOGGED WITHIN SYSTEM RECORD"));
}

QUARVO_REGISTER_SCREEN(PartiesScreen);
