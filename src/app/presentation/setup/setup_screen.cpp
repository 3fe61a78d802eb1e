/*
 * Builds the three-step new-company wizard and keeps its widgets in step with a SetupScreenState.
 * What the person enters goes from the widgets into the state, and the state's changed signal
 * makes _syncFromState write step, texts, errors, choices and tax lines back into the view. The
 * constructor builds the pages of all three steps first, because that sync touches widgets on each
 * of them; then it wires the signals, reads the masters, fills the choices and syncs. Reports from
 * the state arrive through _errors in _showMessage, which shows them in a bar laid over the page.
 * Completion runs the stored after-setup action or, without one, opens the dashboard.
 */
#include "presentation/widgets/icons.h"
#include "presentation/setup/setup_screen.h"
#include "presentation/framework/key_focus.h"

#include "presentation/widgets/date_picker_dialog.h"

#include "data/company_file/database_helper.h"
#include "presentation/shell/dashboard_screen.h"
#include "presentation/framework/app_navigator.h"
#include "presentation/framework/leave_guard.h"
#include "presentation/widgets/field_message.h"
#include "presentation/widgets/figure_field.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

using Field = SetupScreenState::Field;

const char* const kAccent = "#2563eb";

// One function object shared by all setup screens, created empty on the first call. It is returned
// by reference so that the static setter and the completion handler work on the same object.
std::function<void()>& afterSetupAction()
{
    static std::function<void()> action;
    return action;
}

// The label has no parent here: the layout it is added to hands it to the widget that owns the
// layout. Word wrap lets long captions fit a narrow panel.
QLabel* heading(const QString& text, const QString& style)
{
    auto* label = new QLabel(text);
    label->setStyleSheet(style);
    label->setWordWrap(true);
    return label;
}

// Makes a new page on each call, because a widget can sit in only one stack: one copy covers the
// reading of the masters, another the commit.
QWidget* progressPage()
{
    auto* page = new QWidget;
    auto* layout = new QVBoxLayout(page);
    auto* bar = new QProgressBar;
    // An empty range of 0 to 0 turns the bar into a busy indicator, as the length of the work is
    // not known.
    bar->setRange(0, 0);
    bar->setTextVisible(false);
    bar->setFixedWidth(220);
    layout->addStretch();
    layout->addWidget(bar, 0, Qt::AlignHCenter);
    layout->addStretch();
    return page;
}

// The first three decimal digits of the gateway's identity: the same for as long as the program runs.
QString syncCode()
{
    const QString digits = QString::number(reinterpret_cast<quintptr>(&DatabaseHelper::instance()));
    return digits.left(3);
}

// QLineEdit::setText puts the cursor at the end even when the text is the same. Skipping equal
// texts lets a person go on typing in the middle of a word while the view syncs after each change.
void setTextKeepingCursor(QLineEdit* edit, const QString& text)
{
    if (edit->text() != text)
        edit->setText(text);
}

} // namespace

// The action holds for every setup screen from now on, until it is set again. An empty function
// brings back the dashboard.
void SetupScreen::setAfterSetupAction(std::function<void()> action)
{
    afterSetupAction() = std::move(action);
}

SetupScreen::SetupScreen(const QString& companyName, const QString& databaseFile, QWidget* parent)
    : QWidget(parent), _state(companyName, databaseFile)
{
    setObjectName(QStringLiteral("SetupScreen"));
    // DISCARD of the typed details leaves no half-made company in the company list.
    LeaveGuard::set(this, [this] {
        // The guard's answer is true when the screen may be left. With nothing typed it agrees at
        // once and drops nothing, so the company stays listed with its setup pending.
        const QString unsaved = _state.unsavedEntries();
        if (unsaved.isEmpty())
            return true;
        if (!LeaveGuard::askToDrop(this, unsaved))
            return false;
        // Reached only after the person agreed to lose the entries; a refusal above returns before
        // anything is removed.
        _state.dropUnfinishedCompany();
        return true;
    });
    // Page 0 is the busy page and page 1 the wizard. _syncFromState picks between them by these
    // numbers, so the order of the two addWidget calls matters.
    _loading = new QStackedWidget;
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(_loading);

    auto* loadingPage = progressPage();
    loadingPage->setStyleSheet(QStringLiteral("background: #f8fafc;"));
    _loading->addWidget(loadingPage);

    auto* main = new QWidget;
    auto* row = new QHBoxLayout(main);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    row->addWidget(_buildSidePanel(), 1);

    auto* form = new QWidget;
    form->setObjectName(QStringLiteral("setupForm"));
    form->setStyleSheet(QStringLiteral("#setupForm { background: white; }"));
    auto* formLayout = new QVBoxLayout(form);
    formLayout->setContentsMargins(40, 28, 40, 24);
    // The three calls must run in step order: each appends to the caption, title and bar lists,
    // and the sync takes list position plus one as the step number.
    auto* indicator = new QHBoxLayout;
    indicator->addWidget(_buildStepIndicatorLine(1, QStringLiteral("Corporate Profile")));
    indicator->addWidget(_buildStepIndicatorLine(2, QStringLiteral("Localization & Tax")));
    indicator->addWidget(_buildStepIndicatorLine(3, QStringLiteral("Opening Balances")));
    formLayout->addLayout(indicator);
    formLayout->addSpacing(16);
    auto* scroll = new QScrollArea;
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setStyleSheet(QStringLiteral("QScrollArea, QScrollArea > QWidget > QWidget { background: white; }"));
    // Creates _steps and, through the step builders, the entries of _inputs. It has to run before
    // the first _syncFromState, which uses both without checking for null.
    scroll->setWidget(_buildActiveStepViewWorkspace());
    formLayout->addWidget(scroll, 1);

    _buttonRow = new QWidget;
    auto* buttons = new QHBoxLayout(_buttonRow);
    buttons->setContentsMargins(0, 12, 0, 0);
    _back = new QPushButton(QStringLiteral("BACK STEP"));
    _back->setObjectName(QStringLiteral("backStep"));
    _back->setStyleSheet(QStringLiteral("QPushButton { border: 1px solid #94a3b8; border-radius: 6px; padding: 10px 20px; }"));
    _primary = new QPushButton;
    _primary->setObjectName(QStringLiteral("primaryStep"));
    _primary->setDefault(true);
    _primary->setStyleSheet(QStringLiteral("QPushButton { background: %1; color: white; border-radius: 6px; padding: 10px 24px;"
                                           " font-weight: bold; }").arg(QLatin1String(kAccent)));
    // The way back to the company list; the company stays listed with its setup pending.
    _companyList = new QPushButton(Icons::icon(Icons::arrowBack, QColor(0x47, 0x55, 0x69)), QStringLiteral("COMPANY LIST"));
    _companyList->setObjectName(QStringLiteral("companyList"));
    _companyList->setToolTip(QStringLiteral("Back to the company list; the setup can be finished later"));
    _companyList->setStyleSheet(QStringLiteral("QPushButton { border: 1px solid #cbd5e1; border-radius: 6px; padding: 10px 16px; color: #475569; }"));
    connect(_companyList, &QPushButton::clicked, this, [this] { AppNavigator::close(this); });
    buttons->addWidget(_companyList);
    buttons->addWidget(_back);
    buttons->addStretch();
    buttons->addWidget(_primary);
    KeyFocus::leaving(_companyList);
    formLayout->addWidget(_buttonRow);
    row->addWidget(form, 2);
    _loading->addWidget(main);

    // A child of the screen that is in no layout, so it floats over the page. _showMessage gives
    // it its size and place each time.
    _errorBar = new QLabel(this);
    _errorBar->setStyleSheet(QStringLiteral("background: #dc2626; color: white; padding: 12px 16px; border-radius: 6px;"));
    _errorBar->setWordWrap(true);
    _errorBar->hide();
    _errorBarTimer.setSingleShot(true);
    _errorBarTimer.setInterval(6000);
    // When the six seconds are over, an error is only marked as read and stays on screen until the
    // person's next action; any other message goes at once.
    connect(&_errorBarTimer, &QTimer::timeout, this, [this] {
        if (_errorShown)
            _errorRead = true;
        else
            _errorBar->hide();
    });

    connect(_back, &QPushButton::clicked, &_state, &SetupScreenState::backStep);
    connect(_primary, &QPushButton::clicked, &_state, &SetupScreenState::primaryAction);
    // Connected before the masters are read, so a sync may already run while the region and
    // currency lists are empty. The explicit calls at the end of the constructor set the final
    // selection.
    connect(&_state, &SetupScreenState::changed, this, &SetupScreen::_syncFromState);
    // Set once the bar exists and before the masters are read, so that a report made during that
    // read has somewhere to be shown.
    _state.setUserReport(&_errors);
    // The handler captures nothing from the screen, since where it leads may replace this page.
    connect(&_state, &SetupScreenState::setupCompleted, this, [] {
        if (afterSetupAction())
            afterSetupAction()();
        else
            AppNavigator::setRoot(new DashboardScreen);
    });

    // From the last field Tab goes on to the step's own buttons; the way out of the wizard comes after them.
    QWidget::setTabOrder(_back, _primary);
    QWidget::setTabOrder(_primary, _companyList);

    // The order matters: the read brings the rows, the fill turns them into list items, and only
    // then can the sync find the selected codes among those items. Synced before the fill, both
    // lists would show no selection.
    _state._fetchLocalizationMastersFromDb();
    _fillMasterChoices();
    _syncFromState();
    // The company name holds the keyboard focus once step 1 is on screen.
    QTimer::singleShot(0, this, [this] {
        InputField name = _inputs.value(Field::CompanyName);
        if (name.edit)
            name.edit->setFocus();
    });
}

QString SetupScreen::errorBarText() const
{
    return _errorBar->text();
}

// Asks isHidden and not isVisible: isVisible is also false while the window itself is not on
// screen, whereas this tells whether the bar was shown or hidden.
bool SetupScreen::errorBarVisible() const
{
    return !_errorBar->isHidden();
}

// ---- Panels ----

QWidget* SetupScreen::_buildSidePanel()
{
    auto* panel = new QWidget;
    panel->setObjectName(QStringLiteral("setupSide"));
    panel->setStyleSheet(QStringLiteral("#setupSide { background: #0f172a; } QLabel { color: #cbd5e1; }"));
    panel->setAttribute(Qt::WA_StyledBackground);
    auto* layout = new QVBoxLayout(panel);
    layout->setContentsMargins(32, 40, 32, 24);
    auto* icon = new QLabel(Icons::text(Icons::settings));
    icon->setStyleSheet(QStringLiteral("color: #60a5fa; ") + Icons::style(44));
    layout->addWidget(icon);
    layout->addWidget(heading(QStringLiteral("Quarvo"), QStringLiteral("color: white; font-size: 30px; font-weight: bold;")));
    layout->addWidget(heading(QStringLiteral("Business Management Edition"), QStringLiteral("color: #93c5fd; font-size: 14px;")));
    layout->addSpacing(24);
    layout->addWidget(heading(QStringLiteral("Configure your core business identity, default operational settings, regional tax "
                                             "regimes, and system parameters."),
                              QStringLiteral("font-size: 14px;")));
    layout->addStretch();
    layout->addWidget(heading(QStringLiteral("Core Database Node Verified • Sync Code: ") + syncCode(),
                              QStringLiteral("font-family: monospace; font-size: 10px; color: #64748b;")));
    return panel;
}

// Makes the widgets of one step without their colours; _syncFromState styles them as lit or dim.
// The step number only goes into the caption, so it must agree with the order of the calls.
QWidget* SetupScreen::_buildStepIndicatorLine(int step, const QString& title)
{
    auto* segment = new QWidget;
    auto* layout = new QVBoxLayout(segment);
    layout->setContentsMargins(0, 0, 8, 0);
    auto* caption = new QLabel(QStringLiteral("STEP 0%1").arg(step));
    auto* name = new QLabel(title);
    auto* bar = new QFrame;
    bar->setFixedHeight(3);
    layout->addWidget(caption);
    layout->addWidget(name);
    layout->addWidget(bar);
    _stepCaptions << caption;
    _stepTitles << name;
    _stepBars << bar;
    return segment;
}

QWidget* SetupScreen::_buildActiveStepViewWorkspace()
{
    // The busy page takes index 0, so that each step's index equals its number: currentStep 2
    // shows page 2 with no conversion.
    _steps = new QStackedWidget;
    _steps->addWidget(progressPage()); // shown while committing
    _steps->addWidget(_buildStep1());
    _steps->addWidget(_buildStep2());
    _steps->addWidget(_buildStep3());
    return _steps;
}

// Builds label, input and error line for one field and wires them to the state. The widgets are
// also kept in _inputs under the field, which is how the sync reaches them later; the returned
// copy serves the caller to place the box in a layout.
SetupScreen::InputField SetupScreen::_buildInputField(Field field, const QString& label, const QString& hint, bool isNumeric)
{
    InputField input;
    // Indexed by the value of the enum, so the names must keep the order of
    // SetupScreenState::Field. TaxNumber, for example, is 5 and gives "taxNumberField", with
    // "taxNumberFieldError" for its message.
    static const char* const names[] = {"companyNameField", "phoneField", "emailField", "addressField", "stateField",
                                        "taxNumberField", "cashOpeningField", "bankNameField", "bankOpeningField"};
    const QString name = QLatin1String(names[static_cast<int>(field)]);
    input.box = new QWidget;
    auto* layout = new QVBoxLayout(input.box);
    layout->setContentsMargins(0, 0, 0, 8);
    layout->setSpacing(4);
    input.label = new QLabel(label.toUpper());
    input.label->setStyleSheet(QStringLiteral("font-size: 11px; font-weight: bold; color: #475569;"));
    input.edit = new QLineEdit(_state.field(field));
    input.edit->setPlaceholderText(hint);
    if (isNumeric)
        FigureField::mark(input.edit);
    input.edit->setObjectName(name);
    input.edit->setStyleSheet(FieldMessage::fieldFrame(false));
    input.error = new FieldMessage;
    input.error->setObjectName(name + QStringLiteral("Error"));
    layout->addWidget(input.label);
    layout->addWidget(input.edit);
    layout->addWidget(input.error);
    // textEdited is emitted for the person's typing but not for setText, so the texts written by
    // _syncFromState do not come back as new entries.
    connect(input.edit, &QLineEdit::textEdited, this, [this, field](const QString& text) { _state.setField(field, text); });
    // Enter in a field does the same as the primary button: continue, or finalize on step 3.
    connect(input.edit, &QLineEdit::returnPressed, &_state, &SetupScreenState::primaryAction);
    _inputs.insert(field, input);
    return input;
}

// Returns the list empty and not connected. The caller fills it and chooses the signal, as the
// business type listens to each text change and the other lists only to the person's choice.
QComboBox* SetupScreen::_buildDropdownField(QVBoxLayout* into, const QString& label)
{
    auto* caption = new QLabel(label.toUpper());
    caption->setStyleSheet(QStringLiteral("font-size: 11px; font-weight: bold; color: #475569;"));
    auto* combo = new QComboBox;
    into->addWidget(caption);
    into->addWidget(combo);
    into->addSpacing(8);
    return combo;
}

QWidget* SetupScreen::_buildStep1()
{
    auto* page = new QWidget;
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(heading(QStringLiteral("BUSINESS PROFILE DEFINITION"), QStringLiteral("font-size: 18px; font-weight: bold;")));
    auto* first = new QHBoxLayout;
    first->setAlignment(Qt::AlignTop);
    first->addWidget(_buildInputField(Field::CompanyName, QStringLiteral("Legal Registered Company Name *"),
                                      QStringLiteral("e.g. Sunrise Traders Private Limited")).box, 2);
    auto* typeColumn = new QVBoxLayout;
    _industry = _buildDropdownField(typeColumn, QStringLiteral("Business TYpe *"));
    _industry->addItems(SetupScreenState::industryTypes());
    typeColumn->setSpacing(4);
    first->addLayout(typeColumn, 1);
    layout->addLayout(first);
    layout->addWidget(_buildInputField(Field::Phone, QStringLiteral("Official Phone Number *"), QStringLiteral("e.g. +91 9988776655")).box);
    layout->addWidget(_buildInputField(Field::Email, QStringLiteral("Official Email Address"), QStringLiteral("e.g. accounts@sunrisetraders.com")).box);
    layout->addWidget(_buildInputField(Field::Address, QStringLiteral("Location of the Business *"),
                                       QStringLiteral("Street details, Block location...")).box);
    layout->addStretch();
    // Connected after addItems on purpose: adding the first item selects it, and an earlier
    // connection would overwrite the state's default type with it. The value is stored directly,
    // without a setter.
    connect(_industry, &QComboBox::currentTextChanged, this, [this](const QString& type) { _state.industryType = type; });
    return page;
}

QWidget* SetupScreen::_buildStep2()
{
    auto* page = new QWidget;
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(heading(QStringLiteral("LOCALIZATION REGIME & TAX CONTEXTS"), QStringLiteral("font-size: 18px; font-weight: bold;")));
    layout->addWidget(heading(QStringLiteral("Select your country, region and Taxation."), QStringLiteral("color: #64748b;")));

    auto* taxRow = new QHBoxLayout;
    auto* taxText = new QVBoxLayout;
    taxText->addWidget(heading(QStringLiteral("Enable tax calculations for business?"), QStringLiteral("font-weight: bold;")));
    taxText->addWidget(heading(QStringLiteral("Toggle on if eligible for GST / VAT billing."), QStringLiteral("color: #64748b;")));
    taxRow->addLayout(taxText, 1);
    _taxSwitch = new QCheckBox;
    taxRow->addWidget(_taxSwitch);
    layout->addLayout(taxRow);
    // toggled is also emitted when code changes the box, which is why _syncFromState blocks its
    // signals while setting it.
    connect(_taxSwitch, &QCheckBox::toggled, &_state, &SetupScreenState::setTaxEnabled);

    auto* fyRow = new QHBoxLayout;
    // Adds one captioned date column to the row and returns its text box. The inner handler copies
    // the start flag, so it stays valid after this local lambda is gone.
    auto dateBox = [this, fyRow](const QString& label, bool start) {
        auto* column = new QVBoxLayout;
        auto* caption = new QLabel(label);
        caption->setStyleSheet(QStringLiteral("font-size: 11px; color: #475569;"));
        auto* line = new QHBoxLayout;
        auto* edit = new QLineEdit;
        // Dates come only from the picker, so no typed text has to be parsed.
        edit->setReadOnly(true);
        edit->setPlaceholderText(QStringLiteral("DD/MM/YYYY"));
        auto* pick = new QToolButton;
        pick->setText(QStringLiteral("Pick…"));
        pick->setToolTip(label);
        line->addWidget(edit, 1);
        line->addWidget(pick);
        column->addWidget(caption);
        column->addLayout(line);
        fyRow->addLayout(column);
        connect(pick, &QToolButton::clicked, this, [this, start] { _pickFinancialYearDate(start); });
        return edit;
    };
    _fyStart = dateBox(QStringLiteral("Financial Year Start"), true);
    _fyEnd = dateBox(QStringLiteral("Financial Year End"), false);
    layout->addLayout(fyRow);
    auto* divider = new QFrame;
    divider->setFrameShape(QFrame::HLine);
    divider->setStyleSheet(QStringLiteral("color: #e2e8f0;"));
    layout->addWidget(divider);

    _region = _buildDropdownField(layout, QStringLiteral("Target Country Region / Jurisdiction *"));
    _currency = _buildDropdownField(layout, QStringLiteral("Operating System Base Currency Account *"));
    // activated is emitted for the person's choice only, not for setCurrentIndex or a refill, so
    // syncing the list does not start the region cascade again. The same holds for the currency
    // and state lists.
    connect(_region, &QComboBox::activated, this, [this](int index) {
        _state._handleRegionCascadeUpdates(_region->itemData(index).toString());
    });
    connect(_currency, &QComboBox::activated, this, [this](int index) { _state.selectCurrency(_currency->itemData(index).toString()); });

    // Both ways to give the state are built here: this caption with its list, and the typed field
    // below. The sync shows one or the other, depending on whether the regime offers a list.
    _stateCaption = new QLabel;
    _stateCaption->setStyleSheet(QStringLiteral("font-size: 11px; font-weight: bold; color: #475569;"));
    _stateChoice = new QComboBox;
    layout->addWidget(_stateCaption);
    layout->addWidget(_stateChoice);
    connect(_stateChoice, &QComboBox::activated, this, [this](int index) {
        _state.selectState(_stateChoice->itemText(index));
    });
    layout->addWidget(_buildInputField(Field::State, QStringLiteral("State / Province Jurisdiction Region *"),
                                       QStringLiteral("e.g. Delaware, Ontario...")).box);
    // The label is only a start value; the sync replaces it with the tax name of the selected
    // region and sets the hint.
    layout->addWidget(_buildInputField(Field::TaxNumber, QStringLiteral("Tax No: *")).box);

    _breakdownBox = new QWidget;
    auto* breakdown = new QVBoxLayout(_breakdownBox);
    breakdown->setContentsMargins(0, 0, 0, 0);
    _breakdownCaption = new QLabel;
    _breakdownCaption->setStyleSheet(QStringLiteral("font-size: 11px; font-weight: bold; color: #475569;"));
    auto* frame = new QFrame;
    frame->setObjectName(QStringLiteral("breakdownFrame"));
    frame->setStyleSheet(QStringLiteral("#breakdownFrame { border: 1px solid #cbd5e1; border-radius: 6px; }"));
    // Left empty here: the sync clears and refills these lines each time it runs.
    _breakdownLines = new QVBoxLayout(frame);
    breakdown->addWidget(_breakdownCaption);
    breakdown->addWidget(frame);
    layout->addWidget(_breakdownBox);

    _taxOffWarning = new QFrame;
    _taxOffWarning->setObjectName(QStringLiteral("taxOffWarning"));
    _taxOffWarning->setStyleSheet(QStringLiteral("#taxOffWarning { background: #fff7ed; border: 1px solid #fb923c; border-radius: 6px; }"));
    auto* warning = new QVBoxLayout(_taxOffWarning);
    warning->addWidget(heading(QStringLiteral("Tax Accounting Modules Suspended"), QStringLiteral("color: #c2410c; font-weight: bold;")));
    warning->addWidget(heading(QStringLiteral("All transactional vouchers will process with 0% tax lines natively."),
                               QStringLiteral("color: #9a3412;")));
    layout->addWidget(_taxOffWarning);
    layout->addStretch();
    return page;
}

QWidget* SetupScreen::_buildStep3()
{
    auto* page = new QWidget;
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(heading(QStringLiteral("FINANCIAL OPENING BALANCES"), QStringLiteral("font-size: 18px; font-weight: bold;")));
    // The text follows the selected currency, so _syncFromState writes it.
    _openingCaption = heading(QString(), QStringLiteral("color: #64748b;"));
    layout->addWidget(_openingCaption);
    const InputField cash = _buildInputField(Field::CashOpening, QStringLiteral("Cash in Hand *"), {}, true);
    const InputField bankName = _buildInputField(Field::BankName, QStringLiteral("Bank Name (Primary Account) *"),
                                                 QStringLiteral("e.g. HDFC Bank, Emirates NBD"));
    const InputField bank = _buildInputField(Field::BankOpening, QStringLiteral("Bank Opening Balance *"), {}, true);
    layout->addWidget(cash.box);
    layout->addWidget(bankName.box);
    layout->addWidget(bank.box);
    layout->addStretch();
    return page;
}

// ---- Dates and errors ----

void SetupScreen::_pickFinancialYearDate(bool start)
{
    DatePickerDialog dialog(this, start ? QStringLiteral("Financial Year Start") : QStringLiteral("Financial Year End"),
                            _state.today(), QDate(2000, 1, 1), QDate(2100, 1, 1));
    if (dialog.exec() != QDialog::Accepted)
        return;
    if (start)
        _state.setFyStartDate(dialog.selectedDate());
    else
        _state.setFyEndDate(dialog.selectedDate());
}

// Either starts a new message or adds to an error still on screen, then places the bar and
// restarts its timer. An added message keeps the error's red whatever its own kind, so a later
// success or warning cannot hide an error that is not read yet.
void SetupScreen::_showMessage(ToastType type, const QString& message)
{
    const bool holdingError = _errorShown && !_errorBar->isHidden();
    if (holdingError) {
        // The error is not read yet: what comes goes under it, and both stay as long as it does.
        if (!_errorBar->text().split(QLatin1Char('\n')).contains(message))
            _errorBar->setText(_errorBar->text() + QLatin1Char('\n') + message);
    } else {
        const char* colour = type == ToastType::error     ? "#dc2626"
                             : type == ToastType::warning ? "#d97706"
                             : type == ToastType::success ? "#16a34a"
                                                          : "#2563eb";
        _errorBar->setStyleSheet(
            QStringLiteral("background: %1; color: white; padding: 12px 16px; border-radius: 6px;").arg(QLatin1String(colour)));
        _errorBar->setText(message);
        _errorShown = type == ToastType::error;
    }
    // New text needs its own time to be read. With an error at 0 seconds and a second message at
    // 4, the bar counts as read at 10 seconds, not at 6.
    _errorRead = false;
    // Waits for the person's action once per error: a message added to a held error is covered by
    // the wait already set up, so no second one is started.
    if (_errorShown && !holdingError) {
        // The wait can outlast the screen. The guarded pointer becomes null when the screen is
        // destroyed, and both callbacks test it first.
        QPointer<SetupScreen> self(this);
        atNextAction(this, [self] { return self && self->_errorRead; }, [self] {
            if (!self)
                return;
            self->_errorShown = false;
            self->_errorRead = false;
            self->_errorBar->hide();
        });
    }
    // Leaves 24 pixels on each side: a screen 1000 wide gives a bar of 952, and one 220 wide gives
    // the minimum of 200. The width is fixed before adjustSize because the height of wrapped text
    // depends on it.
    const int width = qMax(200, this->width() - 48);
    _errorBar->setFixedWidth(width);
    _errorBar->adjustSize();
    // Sits 24 pixels above the bottom edge; on a very low window it stops at the top edge, so its
    // first lines stay in view.
    _errorBar->move(24, qMax(0, height() - _errorBar->height() - 24));
    _errorBar->show();
    _errorBar->raise();
    _errorBarTimer.start();
}

// ---- Keeping the view in step with the state ----

void SetupScreen::_fillMasterChoices()
{
    _region->clear();
    for (const QVariantMap& row : _state.regionMasters)
        _region->addItem(QStringLiteral("%1 (%2)").arg(row.value("country_name").toString(), row.value("tax_regime").toString()),
                         row.value("region_code"));
    _currency->clear();
    for (const QVariantMap& row : _state.currencyMasters)
        _currency->addItem(QStringLiteral("%1 (%2 - %3)").arg(row.value("name").toString(), row.value("symbol").toString(),
                                                              row.value("currency_code").toString()),
                           row.value("currency_code"));
}

// Rewrites the view from the state alone, so it may run any number of times and after any change.
// It relies on the connections above to keep its own writes from coming back as entries.
void SetupScreen::_syncFromState()
{
    const SetupScreenState& s = _state;
    _loading->setCurrentIndex(s.isLoadingMasters ? 0 : 1);
    // Page and focus change only when the step differs. Without this test each sync would pull the
    // focus back to the first field while the person types further down. Committing counts as page
    // 0, so a return from it to the step also sets the focus anew.
    if (const int step = s.isCommitting ? 0 : s.currentStep; _steps->currentIndex() != step) {
        _steps->setCurrentIndex(step);
        // A step is worked from its first field, not from the button that brought it.
        KeyFocus::toFirstField(_steps->currentWidget());
    }
    _buttonRow->setVisible(!s.isCommitting);
    _back->setVisible(s.currentStep > 1);
    // The doubled ampersand shows as a single one; alone it would mark a keyboard shortcut.
    _primary->setText(s.currentStep == 3 ? QStringLiteral("FINALIZE && DEPLOY") : QStringLiteral("CONTINUE STEP"));
    for (int i = 0; i < _stepBars.size(); ++i) {
        // Steps already passed stay lit with the current one: on step 2 the positions 0 and 1 are
        // lit and 2 is dim.
        const bool lit = i + 1 <= s.currentStep;
        _stepCaptions[i]->setStyleSheet(QStringLiteral("font-size: 11px; font-weight: bold; color: %1;").arg(lit ? kAccent : "#94a3b8"));
        _stepTitles[i]->setStyleSheet(QStringLiteral("font-weight: bold; color: %1;").arg(lit ? "#0f172a" : "#94a3b8"));
        _stepBars[i]->setStyleSheet(QStringLiteral("background: %1;").arg(lit ? kAccent : "#e2e8f0"));
    }

    for (auto it = _inputs.cbegin(); it != _inputs.cend(); ++it) {
        setTextKeepingCursor(it->edit, s.field(it.key()));
        const QString error = s.fieldErrors.value(it.key());
        it->error->showMessage(error);
        it->edit->setStyleSheet(FieldMessage::fieldFrame(!error.isEmpty()));
    }
    _industry->setCurrentText(s.industryType);

    // Step 2.
    {
        // Keeps setChecked from emitting toggled, which would call setTaxEnabled from inside the
        // sync.
        const QSignalBlocker block(_taxSwitch);
        _taxSwitch->setChecked(s.taxEnabled);
    }
    _fyStart->setText(s.fyStartDate.isValid() ? s.fyStartDate.toString(QStringLiteral("dd/MM/yyyy")) : QString());
    _fyEnd->setText(s.fyEndDate.isValid() ? s.fyEndDate.toString(QStringLiteral("dd/MM/yyyy")) : QString());
    // No selection, or a code that is not in the list, gives -1, which leaves the list showing
    // nothing selected.
    _region->setCurrentIndex(s.selectedRegionCode ? _region->findData(*s.selectedRegionCode) : -1);
    _currency->setCurrentIndex(s.selectedCurrencyCode ? _currency->findData(*s.selectedCurrencyCode) : -1);

    const QStringList& choices = s.stateChoices();
    const bool listed = !choices.isEmpty();
    QStringList shown;
    for (int i = 0; i < _stateChoice->count(); ++i)
        shown << _stateChoice->itemText(i);
    // Refilled only when the choices differ, as after a change of regime. Other syncs, such as
    // those while typing, leave the items alone.
    if (shown != choices) {
        _stateChoice->clear();
        _stateChoice->addItems(choices);
    }
    _stateChoice->setCurrentText(s.stateChoiceShown());
    _stateCaption->setText(s.stateCaption());
    _stateCaption->setVisible(listed);
    _stateChoice->setVisible(listed);
    _inputs[Field::State].box->setVisible(!listed);

    // A reference into the hash, good as long as nothing is inserted meanwhile; both fields used
    // here were put in by _buildStep2.
    const InputField& taxNumber = _inputs[Field::TaxNumber];
    taxNumber.box->setVisible(s.taxEnabled);
    taxNumber.label->setText((s.taxLabel() + QStringLiteral(" No: *")).toUpper());
    taxNumber.edit->setPlaceholderText(s.taxNumberHint());
    _taxOffWarning->setVisible(!s.taxEnabled);
    // Needs a region as well as tax: with tax on and no region selected, neither the breakdown nor
    // the warning shows.
    _breakdownBox->setVisible(s.taxEnabled && s.selectedRegionCode.has_value());
    _breakdownCaption->setText(QStringLiteral("AUTOMATIC %1 BREAKDOWN SCHEME").arg(s.taxLabel().toUpper()));
    // takeAt hands over the item and returns null once the layout is empty. Component lines are
    // nested layouts, and deleting a layout does not delete its widgets, so their labels go first
    // or they would stay in the frame. A stretch has no widget, and deleting null does nothing.
    while (QLayoutItem* item = _breakdownLines->takeAt(0)) {
        if (item->layout())
            while (QLayoutItem* inner = item->layout()->takeAt(0)) {
                delete inner->widget();
                delete inner;
            }
        delete item->widget();
        delete item;
    }
    // The test is whether a rate exists, not whether it is above zero, so a rate of 0 still counts
    // as a flat rate. Components, when there are any, take precedence over the standard rate.
    if (s.taxComponents.isEmpty() && s.standardRate()) {
        _breakdownLines->addWidget(new QLabel(QStringLiteral("Applies a flat calculation at exactly %1% on items.")
                                                  .arg(SetupScreenState::formatRate(*s.standardRate()))));
    } else if (s.taxComponents.isEmpty()) {
        _breakdownLines->addWidget(new QLabel(QStringLiteral("The region's standard rate could not be read.")));
    } else {
        for (const QVariantMap& component : s.taxComponents) {
            auto* line = new QHBoxLayout;
            line->addWidget(new QLabel(component.value("component_name").toString()));
            line->addStretch();
            // formatRate keeps at least one decimal, so a component rate of 9 reads "9.0%" and
            // 7.25 reads "7.25%".
            line->addWidget(new QLabel(SetupScreenState::formatRate(component.value("rate").toDouble()) + QLatin1Char('%')));
            _breakdownLines->addLayout(line);
        }
    }

    // Step 3.
    _openingCaption->setText(QStringLiteral("Seed opening liquidity counts. Values scale using standard baseline currency: (%1).")
                                 .arg(s.currencySymbol()));
}
