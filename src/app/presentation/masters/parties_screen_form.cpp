/*
 * Builds the party form once and then keeps it and the state in step in both directions. Typing
 * travels through textEdited into the state, and _refreshForm writes the state back into the
 * widgets; setText does not send textEdited, so the two do not chase each other. The save button
 * and Enter in a text field both end in _save, which leaves the work to the state. _refreshForm
 * also sets the placeholder of the register's search, so that field has to exist before the first
 * refresh.
 */
#include "presentation/masters/parties_screen.h"
#include "presentation/framework/key_focus.h"
#include "presentation/widgets/text_limit.h"

#include "core/tax_regime.h"
#include "presentation/masters/bill_allocation_dialog.h"
#include "presentation/masters/parties_screen_parts.h"
#include "presentation/widgets/field_message.h"
#include "presentation/widgets/icons.h"
#include "presentation/framework/leave_guard.h"
#include "presentation/widgets/figure_field.h"

#include <QColor>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

// The party form: the type cards, the identity, tax and amount fields, the bills banner and the save.

using namespace PartiesParts;

// The type is both the first line on the card and the value given to setPartyType, so rewording
// the card here would change what the state receives. The click handler captures it by copy, as
// the reference is gone by the time of a click.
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
    // Left empty because the text depends on whether a party is being edited; _refreshForm
    // supplies it, as it does for the two buttons at the bottom.
    _formHeading = heading(QString());
    headingRow->addWidget(_formHeading);
    headingRow->addStretch();
    _modeBadge = new QLabel(QStringLiteral("MODE: NEW ACCOUNT"));
    _modeBadge->setStyleSheet(QStringLiteral("background: #e8f5e9; color: #2e7d32; padding: 2px 8px; border-radius: 4px;"));
    headingRow->addWidget(_modeBadge);
    _newParty = new QPushButton(QStringLiteral("+ NEW PARTY"));
    // The form is emptied only when the guard answers true; otherwise the click changes nothing.
    // The clear button follows the same rule.
    connect(_newParty, &QPushButton::clicked, this, [this] {
        if (LeaveGuard::mayDrop(this))
            _state->newParty();
    });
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
    TextLimit::apply(_name, TextLimit::name);
    const auto errorLabel = [] { return new FieldMessage; };
    _nameError = errorLabel();
    _nameError->setObjectName(QStringLiteral("partyNameError"));
    QLabel* nameCaption = caption(QStringLiteral("Party / Business Legal Name *"));
    nameCaption->setBuddy(_name);
    grid->addWidget(nameCaption, 0, 0, 1, 2);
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
    // A stack asks for the room of its largest page. The cap holds this cell to the height of the
    // combo box, whichever page is up.
    stateCell->setMaximumHeight(_stateBox->sizeHint().height());
    grid->addWidget(stateCell, 8, 1);
    layout->addLayout(grid);
    // The activated signal comes only from a choice by the user, so refilling the box or setting
    // its index in _refreshForm does not write back into the state.
    connect(_stateBox, &QComboBox::activated, this, [this](int index) { _state->selectState(_stateBox->itemText(index)); });
    // The cell has no member, so it follows the state through its own connection and not in
    // _refreshForm. It starts on page 0, the busy bar, which agrees with isContextLoading being
    // true at first. As the cell is the connection's context, the link ends with it.
    connect(_state, &PartiesScreenState::changed, stateCell,
            [this, stateCell] { stateCell->setCurrentIndex(_state->isContextLoading ? 0 : 1); });

    layout->addWidget(heading(QStringLiteral("3. Credit Limit and Outstanding Details")));
    auto* amounts = new QGridLayout;
    // Builds one column of the amounts grid: caption in row 0, currency prefix and field in row 1,
    // which leaves row 2 for the error message. The prefix label is handed back through the
    // pointer because the currency is filled in at each refresh.
    const auto amountField = [&](const QString& label, QLabel** prefix, int column) {
        auto* field = _denseField(QString());
        FigureField::mark(field);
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
    // The amount is read at the click, so the dialog gets the figure that stands in the form then,
    // not the one from when the form was built.
    connect(mapBills, &QPushButton::clicked, this, [this] { _openInlineAllocationPopup(this, _state->openingAmount()); });
    bannerLayout->addWidget(mapBills);
    // Its room is kept while it is hidden, so that typing an opening balance does not move the buttons under it.
    QSizePolicy kept = _banner->sizePolicy();
    kept.setRetainSizeWhenHidden(true);
    _banner->setSizePolicy(kept);
    layout->addWidget(_banner);

    auto* buttons = new QHBoxLayout;
    _clearButton = new QPushButton;
    connect(_clearButton, &QPushButton::clicked, this, [this] {
        if (LeaveGuard::mayDrop(this))
            _state->_clearFormFields();
    });
    KeyFocus::leaving(_clearButton);
    _saveButton = new QPushButton;
    _saveButton->setDefault(true);
    connect(_saveButton, &QPushButton::clicked, this, &PartiesScreen::_save);
    buttons->addWidget(_clearButton);
    buttons->addStretch();
    buttons->addWidget(_saveButton);
    layout->addLayout(buttons);
    layout->addStretch();

    // The pointer to member lets one pair of handlers serve every plain text field. The text goes
    // into the state as it is, without a changed signal, so a keystroke here does not cause a
    // refresh.
    const auto bind = [this](QLineEdit* field, QString PartiesScreenState::*member) {
        connect(field, &QLineEdit::textEdited, this, [this, member](const QString& text) { _state->*member = text; });
        connect(field, &QLineEdit::returnPressed, this, &PartiesScreen::_save);
    };
    bind(_name, &PartiesScreenState::nameField);
    // Runs in addition to the handler from bind. The message is cleared in the state as well as
    // hidden, since the next _refreshForm would otherwise show it again. Typing only blanks leaves
    // it standing, as they trim to an empty text.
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
    // Not bound like the other fields: a changed opening balance also has to empty the bill
    // allocations, so the text goes through the setter and not straight into the member.
    connect(_opening, &QLineEdit::textEdited, _state, &PartiesScreenState::setOpeningBalanceText);
    connect(_opening, &QLineEdit::returnPressed, this, &PartiesScreen::_save);
    // Each call links one pair, and the pairs form a chain. A field added between two others needs
    // a link from the one before it and a link to the one after it.
    setTabOrder(_name, _phone);
    setTabOrder(_phone, _taxNumber);
    setTabOrder(_taxNumber, _address);
    setTabOrder(_address, _email);
    setTabOrder(_email, _stateBox);
    setTabOrder(_stateBox, _creditLimit);
    setTabOrder(_creditLimit, _opening);
    return form;
}

void PartiesScreen::_openInlineAllocationPopup(QWidget* context, double openingAmount)
{
    // The callback may run long after this method has returned. QPointer turns null once the state
    // is destroyed, so a confirmation that comes later than that is dropped and does not reach a
    // dead object. The allocations made so far are passed in along with the amount.
    auto* dialog = new BillAllocationDialog(context, openingAmount, _state->billAllocations, _state->currencySymbol,
                                            _state->decimalPlaces, [state = QPointer<PartiesScreenState>(_state)](const QList<QVariantMap>& bills) {
                                                if (state)
                                                    state->setBillAllocations(bills);
                                            });
    // The open call returns at once and nothing here keeps the pointer, so the dialog has to
    // delete itself when it closes.
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->open();
}

void PartiesScreen::_save()
{
    // The button stays disabled while the save runs, so a double click creates one party.
    _saveButton->setEnabled(false);
    _state->_commitNewPartyToDatabaseLedger();
    // Worked out from the state and not simply set to true, because a company context that could
    // not be read must keep the button disabled. _refreshForm ends with the same condition; the
    // two have to stay alike.
    _saveButton->setEnabled(!_state->isSaving && _state->contextError.isEmpty());
    // The next party (or the mending of this one) is typed from its name: the keyboard goes back there, not on to
    // the button after the save button.
    _name->setFocus(Qt::OtherFocusReason);
}

// Runs on every changed signal, also while the user is in the middle of the form, so it must be
// harmless to repeat and must not disturb a field whose content is already right.
void PartiesScreen::_refreshForm()
{
    const PartiesScreenState& s = *_state;
    _formHeading->setText(s.isEditing ? QStringLiteral("1. ACCOUNT PROFILE MODIFICATION")
                                      : QStringLiteral("1. REGISTRATION ACCOUNT HEAD TYPE"));
    _modeBadge->setVisible(!s.isEditing);
    _newParty->setVisible(s.isEditing);
    // Setting the check mark from code does not send clicked, so setPartyType is not called again
    // from here.
    _customerCard->setChecked(s.partyType == QLatin1String("CUSTOMER"));
    _supplierCard->setChecked(s.partyType == QLatin1String("SUPPLIER"));
    _customerCard->setEnabled(!s.isEditing);
    _supplierCard->setEnabled(!s.isEditing);

    // Calling setText moves the cursor to the end, so equal text is left alone. Example: with the
    // cursor after the 1 in 100, typing 5 gives 1500 in both field and state; a refresh then finds
    // them equal and the cursor stays behind the 5.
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
    _nameError->showMessage(s.nameError);
    _creditLimitError->showMessage(s.creditLimitError);
    _openingError->showMessage(s.openingBalanceError);
    // An opening balance can be typed only for a new party; while one is edited the field just
    // shows it.
    _opening->setEnabled(!s.isEditing);
    _creditPrefix->setText(s.currencySymbol + QLatin1Char(' '));
    _openingPrefix->setText(s.currencySymbol + QLatin1Char(' '));

    const QStringList choices = s.stateChoices();
    QStringList shown;
    // The entries now in the box are collected and compared, order included, so the list is
    // rebuilt only when the choices differ and not at every refresh.
    for (int i = 0; i < _stateBox->count(); ++i)
        shown << _stateBox->itemText(i);
    if (shown != choices) {
        // Clearing and refilling changes the current index several times; the blocker keeps those
        // passing values from being signalled.
        const QSignalBlocker block(_stateBox);
        _stateBox->clear();
        _stateBox->addItems(choices);
    }
    // Index -1 leaves the box without a selection. It is used when no state is chosen, and indexOf
    // returns the same number when the chosen one is not among the choices.
    _stateBox->setCurrentIndex(s.selectedState ? int(choices.indexOf(*s.selectedState)) : -1);

    _banner->setVisible(s.showsBillsBanner());
    // The list of allocations decides the look: empty asks for the mapping in orange, otherwise
    // the count is shown in green, so three mapped bills read as 3. Text and colour are set even
    // while the banner is hidden.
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
    // Qt reads a single & in a button text as the mark of a shortcut letter; the doubled one
    // appears as one plain & on the button.
    _saveButton->setText(s.isEditing ? QStringLiteral("UPDATE PARTY DETAILS") : QStringLiteral("EXECUTE && SAVE ACCOUNT"));
    _saveButton->setStyleSheet((s.isEditing ? QStringLiteral("QPushButton { background: #ef6c00; color: white; padding: 6px 14px; }")
                                            : QStringLiteral("QPushButton { background: #263238; color: white; padding: 6px 14px; }"))
                               + QStringLiteral("QPushButton:disabled { background: #94a3b8; }"));
    // A refresh can arrive while a save is still running; testing isSaving here keeps it from
    // enabling the button too early.
    _saveButton->setEnabled(!s.isSaving && s.contextError.isEmpty());
}
