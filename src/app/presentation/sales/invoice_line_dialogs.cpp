/*
 * Takes a sales invoice line from typed fields to the cart: one dialog adds a product, another
 * changes or removes a line, and both share a base with the fields, messages and button row.
 * Pressing the main button hands the raw texts to the desk state, which checks them without
 * changing the cart. A refusal is shown and the dialog stays open, an accepted line is written and
 * the dialog closes, and a sale below cost first opens an alert whose callback does the writing.
 * The dialogs delete themselves on close, so that callback holds a guarded pointer. A barcode scan
 * passes through here too, since an open dialog must be settled before the next product can be
 * taken.
 */
#include "presentation/widgets/icons.h"
#include "presentation/sales/invoice_line_dialogs.h"

#include "presentation/framework/app_utils.h"
#include "presentation/framework/key_focus.h"
#include "presentation/framework/leave_guard.h"
#include "core/number_text.h"
#include "presentation/sales/invoice_desk_state.h"
#include "presentation/widgets/field_message.h"
#include "presentation/widgets/figure_field.h"

#include <QApplication>
#include <QFormLayout>
#include <QFrame>
#include <QPointer>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Limits the field and is also the figure the counter counts towards, so a full field reads
// 100/100.
constexpr int kReferenceLength = 100;

// Enlarges whatever font the label inherits, so 10 pt becomes 12 pt. The text format stays on
// QLabel's automatic detection, which the alert's title relies on for its icon; a caller showing
// stored text has to set plain text itself.
QLabel* heading(const QString& text, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    QFont font = label->font();
    font.setBold(true);
    font.setPointSizeF(font.pointSizeF() * 1.2);
    label->setFont(font);
    return label;
}

} // namespace

// ---- Below-cost alert ---------------------------------------------------------------------------------------

BelowCostWarningDialog::BelowCostWarningDialog(QWidget* parent, const InvoiceDeskState& state, const QString& itemName,
                                               double cost, double price, std::function<void()> onAuthorise)
    : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Gross Margin Loss Alert"));
    setModal(true);
    auto* layout = new QVBoxLayout(this);
    auto* title = heading(Icons::html(Icons::warning, 20) + QStringLiteral(" Gross Margin Loss Alert"), this);
    title->setStyleSheet(QStringLiteral("color: #c62828;"));
    layout->addWidget(title);
    auto* text = new QLabel(QStringLiteral("You are selling \"%1\" for less than its purchase cost price.").arg(itemName), this);
    text->setWordWrap(true);
    layout->addWidget(text);

    auto* box = new QFrame(this);
    box->setStyleSheet(QStringLiteral("QFrame { background: #fff3f3; border-radius: 6px; }"));
    auto* grid = new QGridLayout(box);
    // Captures by reference, which holds because it is called only while the constructor runs. For
    // the same reason the dialog keeps no hold on the state after it is built.
    const auto row = [&](int r, const QString& label, double value, bool red) {
        auto* name = new QLabel(label, box);
        auto* amount = new QLabel(state.currency().cost(value), box);
        amount->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        if (red) {
            name->setStyleSheet(QStringLiteral("color: #c62828; font-weight: bold;"));
            amount->setStyleSheet(QStringLiteral("color: #c62828; font-weight: bold;"));
        }
        grid->addWidget(name, r, 0);
        grid->addWidget(amount, r, 1);
    };
    row(0, QStringLiteral("Unit Purchase Cost:"), cost, false);
    row(1, QStringLiteral("Your Selling Price:"), price, false);
    auto* divider = new QFrame(box);
    divider->setFrameShape(QFrame::HLine);
    grid->addWidget(divider, 2, 0, 1, 2);
    // Positive when the price is under the cost: a cost of 120 and a price of 100 show a loss of
    // 20 for one unit, not for the whole quantity.
    row(3, QStringLiteral("Loss Per Unit:"), cost - price, true);
    layout->addWidget(box);
    layout->addWidget(new QLabel(QStringLiteral("Do you want to authorize this sale entry anyway?"), this));

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    auto* cancel = new QPushButton(QStringLiteral("CANCEL"), this);
    _authorise = new QPushButton(QStringLiteral("AUTHORIZE LOSS"), this);
    _authorise->setStyleSheet(QStringLiteral("background: #c62828; color: white; padding: 6px 14px;"));
    cancel->setDefault(true); // Enter does not authorise a loss by accident
    buttons->addWidget(cancel);
    buttons->addWidget(_authorise);
    layout->addLayout(buttons);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    // The alert closes before the callback runs, so the callback can close the line dialog beneath
    // without the alert still on top of it. Deletion on close is deferred to the event loop, so
    // the captured function is still alive when it is called.
    connect(_authorise, &QPushButton::clicked, this, [this, onAuthorise = std::move(onAuthorise)] {
        accept();
        if (onAuthorise)
            onAuthorise();
    });
}

// Returns at once, before the user has answered, because open() does not block. The answer arrives
// only through onAuthorise; cancelling calls nothing and leaves the line dialog as it was.
void _showBelowCostWarningDialog(QWidget* parent, const InvoiceDeskState& state, const QString& itemName,
                                 std::function<void()> onAuthorise, double cost, double price)
{
    auto* dialog = new BelowCostWarningDialog(parent, state, itemName, cost, price, std::move(onAuthorise));
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->open();
}

// ---- Common frame -------------------------------------------------------------------------------------------

LineEntryDialog::LineEntryDialog(QWidget* parent, InvoiceDeskState& state, const QString& itemName,
                                 const QString& quantityLabel)
    : QDialog(parent), _state(state)
{
    setModal(true);
    // The dialog frees itself once closed, so it has to be created with new, and a caller that
    // keeps a pointer to it needs a guarded one.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Item: ") + itemName);
    setMinimumWidth(420);
    auto* layout = new QVBoxLayout(this);
    auto* title = heading(QStringLiteral("Item: ") + itemName, this);
    // An item name containing < or & is shown as written instead of being read as markup.
    title->setTextFormat(Qt::PlainText);
    title->setMaximumWidth(520);
    // A long name wraps whole ("SOAP 500 ML" and "SOAP 1000 ML" stay apart), never cut at the edge.
    title->setWordWrap(true);
    title->setToolTip(itemName);
    layout->addWidget(title);

    auto* form = new QFormLayout;
    form->setRowWrapPolicy(QFormLayout::WrapAllRows);
    _quantity = new QLineEdit(this);
    // Only steers an on-screen keyboard; it does not stop other characters from being typed, so
    // the text still has to pass the state's check.
    _quantity->setInputMethodHints(Qt::ImhDigitsOnly);
    FigureField::mark(_quantity);
    _price = new QLineEdit(this);
    FigureField::mark(_price);
    _reference = new QLineEdit(this);
    _reference->setMaxLength(kReferenceLength);
    _counter = new QLabel(QStringLiteral("0/%1").arg(kReferenceLength), this);
    _counter->setAlignment(Qt::AlignRight);
    _counter->setStyleSheet(QStringLiteral("color: #78909c; font-size: 10px;"));
    // textChanged also fires for setText, so a reference filled in by a derived constructor is
    // counted without further code.
    connect(_reference, &QLineEdit::textChanged, this,
            [this](const QString& text) { _counter->setText(QStringLiteral("%1/%2").arg(text.size()).arg(kReferenceLength)); });
    // A stock refusal names the stock now and on the invoice's date: three lines.
    _quantityMessage = new FieldMessage(this, 3);
    _quantityMessage->setObjectName(QStringLiteral("quantityMessage"));
    _priceMessage = new FieldMessage(this, 2);
    _priceMessage->setObjectName(QStringLiteral("priceMessage"));
    _quantityMessage->clearsWhenEdited(_quantity);
    _priceMessage->clearsWhenEdited(_price);
    form->addRow(quantityLabel, _quantity);
    form->addRow(QString(), _quantityMessage->inRow());
    form->addRow(QStringLiteral("Selling Unit Price (%1) *").arg(state.currencySymbol()), _price);
    form->addRow(QString(), _priceMessage->inRow());
    form->addRow(QStringLiteral("Reference / Serial No. (Optional)"), _reference);
    form->addRow(QString(), _counter);
    layout->addLayout(form);

    _buttons = new QWidget(this);
    auto* buttons = new QHBoxLayout(_buttons);
    buttons->setContentsMargins(0, 0, 0, 0);
    buttons->addStretch();
    layout->addWidget(_buttons);
    _quantity->setFocus();
    // Reports unsaved entries only after the dialog has been shown and while a field differs from
    // its opening text. A quantity changed from 1 to 5 counts; typed back to 1 it no longer does.
    LeaveGuard::watch(this, [this] { return LeaveGuard::entries(0, !_shown.isEmpty() && typed() != _shown); });
}

// The list has three entries even when the fields are blank, so an empty _shown can only mean that
// no opening state has been taken. Trimming keeps a stray space from counting as a change.
QStringList LineEntryDialog::typed() const
{
    return {_quantity->text().trimmed(), _price->text().trimmed(), _reference->text().trimmed()};
}

// Takes the opening state here and not in the constructor, because the derived constructors fill
// the fields after the base one has finished. Later show events keep the first state, so edits
// made in between still count as changes.
void LineEntryDialog::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (_shown.isEmpty())
        _shown = typed();
}

// Escape, the window's close box and CANCEL all arrive here, so one question covers them. accept()
// does not pass through, so a line that was taken or removed closes without being asked about.
void LineEntryDialog::reject()
{
    if (LeaveGuard::mayDrop(this))
        QDialog::reject();
}

QPushButton* LineEntryDialog::addButton(const QString& text, bool isDefault)
{
    auto* button = new QPushButton(text, _buttons);
    // Inside a dialog a push button is auto-default, and a focused CANCEL or REMOVE ITEM would
    // then become the one Enter presses. With this off, Enter in a field goes to the button added
    // as default.
    button->setAutoDefault(false);
    button->setDefault(isDefault);
    _buttons->layout()->addWidget(button);
    // The button that takes the line comes first after the last field in the Tab order; the others (CANCEL,
    // REMOVE ITEM) after it.
    if (isDefault)
        setTabOrder(_reference, button);
    else
        KeyFocus::leaving(button);
    return button;
}

void LineEntryDialog::showRefusal(int field, bool error, const QString& message)
{
    // Both messages are set on each refusal, so the one left from an earlier attempt goes away
    // when the fault has moved to the other field.
    _quantityMessage->showMessage(field == InvoiceDeskState::LineCheck::quantityField ? message : QString());
    _priceMessage->showMessage(field == InvoiceDeskState::LineCheck::priceField ? message : QString());
    // A refusal about a field is shown only under it, whatever the error flag says; that flag just
    // picks the kind of toast for the others. Selecting the text lets the next keystroke replace
    // the wrong figure.
    if (field != InvoiceDeskState::LineCheck::noField) {
        QLineEdit* atFault = field == InvoiceDeskState::LineCheck::quantityField ? _quantity : _price;
        atFault->setFocus();
        atFault->selectAll();
        return;
    }
    // A refusal is never silent: one that gives no reason still says the line was not taken.
    if (message.isEmpty()) {
        AppUtils::toastError(this, QStringLiteral("The line was not taken."));
        return;
    }
    if (error)
        AppUtils::toastError(this, message);
    else
        AppUtils::toastInfo(this, message);
}

// ---- Quantity and price dialog ------------------------------------------------------------------------------

QuantityAndPriceDialog::QuantityAndPriceDialog(QWidget* parent, InvoiceDeskState& state, const QVariantMap& product)
    : LineEntryDialog(parent, state, product.value(QStringLiteral("name")).toString(), QStringLiteral("Quantity to Add *")),
      _product(product)
{
    // The preset 1 is selected, so typing 12 gives 12 and not 112, while Enter alone adds a single
    // unit.
    quantityField()->setText(QStringLiteral("1"));
    quantityField()->selectAll();
    priceField()->setText(state.currency().costFigure(NumberText::stored(product.value(QStringLiteral("selling_price")))));
    connect(addButton(QStringLiteral("CANCEL")), &QPushButton::clicked, this, &QDialog::reject);
    auto* add = addButton(QStringLiteral("ADD TO CART TRAY"), true);
    add->setStyleSheet(QStringLiteral("background: #1565c0; color: white; padding: 6px 14px;"));
    connect(add, &QPushButton::clicked, this, &QuantityAndPriceDialog::addToCart);
}

void QuantityAndPriceDialog::addToCart()
{
    const auto check = _state.checkNewLine(_product, quantityField()->text(), priceField()->text(), referenceField()->text());
    if (check.outcome == InvoiceDeskState::LineCheck::refused) {
        showRefusal(check.field, check.error, check.message);
        return;
    }
    // Holds the checked figures by value but the dialog by plain pointer, so it may run only while
    // the dialog exists. The index from the check decides between merging into a cart line and
    // appending, which is -1.
    const auto commit = [this, check](const QString& reference) {
        _state._commitItemToCartTray(_product, check.index, check.quantity, reference, check.price);
        accept();
    };
    if (check.outcome == InvoiceDeskState::LineCheck::accepted) {
        commit(check.reference);
        return;
    }
    // The alert answers later, when this dialog may already be gone; the guarded pointer then
    // turns the answer into nothing. Quantity and price stay those that were checked and shown in
    // the alert.
    QPointer<QuantityAndPriceDialog> self(this);
    _showBelowCostWarningDialog(this, _state, _product.value(QStringLiteral("name")).toString(), [self, commit] {
        if (self)
            commit(self->referenceField()->text().trimmed()); // the reference as it reads now
    }, check.cost, check.price);
}

// ---- Line modification dialog -------------------------------------------------------------------------------

CartItemModificationDialog::CartItemModificationDialog(QWidget* parent, InvoiceDeskState& state, int index)
    : LineEntryDialog(parent, state, state.lines().value(index).name, QStringLiteral("Quantity *")), _index(index)
{
    // An index outside the cart yields a default line here, not a crash. There is no CANCEL button
    // in this dialog; leaving it unchanged goes through Escape or the close box.
    const DocumentLine line = state.lines().value(index);
    quantityField()->setText(NumberText::quantity(line.quantity)); // an imported line's fraction shows as it is
    quantityField()->selectAll();
    priceField()->setText(state.currency().costFigure(line.price));
    referenceField()->setText(line.reference);
    auto* remove = addButton(QStringLiteral("REMOVE ITEM"));
    remove->setStyleSheet(QStringLiteral("color: #c62828;"));
    connect(remove, &QPushButton::clicked, this, &CartItemModificationDialog::removeLine);
    auto* update = addButton(QStringLiteral("UPDATE CART TRAY"), true);
    update->setStyleSheet(QStringLiteral("background: #1565c0; color: white; padding: 6px 14px;"));
    connect(update, &QPushButton::clicked, this, &CartItemModificationDialog::updateLine);
}

// Closes through accept(), so edits in the fields are dropped with the line and no question is
// asked about them.
void CartItemModificationDialog::removeLine()
{
    _state.removeLine(_index);
    accept();
}

// Follows the same three outcomes as adding a line, but writes the reference as it stood at the
// check. The line is addressed by the position given when the dialog opened, so the cart must not
// be reordered meanwhile.
void CartItemModificationDialog::updateLine()
{
    const auto check = _state.checkLineUpdate(_index, quantityField()->text(), priceField()->text(), referenceField()->text());
    if (check.outcome == InvoiceDeskState::LineCheck::refused) {
        showRefusal(check.field, check.error, check.message);
        return;
    }
    const auto apply = [this, check] {
        _state.applyLineUpdate(_index, check.quantity, check.price, check.reference);
        accept();
    };
    if (check.outcome == InvoiceDeskState::LineCheck::accepted) {
        apply();
        return;
    }
    QPointer<CartItemModificationDialog> self(this);
    _showBelowCostWarningDialog(this, _state, _state.lines().value(_index).name,
                                [self, apply] {
                                    if (self)
                                        apply();
                                }, check.cost, check.price);
}

// Returns true when the desk may go on with the scanned code. An open add dialog is completed as
// if its button were pressed: with product A waiting at quantity 1, scanning B puts A into the
// cart first.
bool QuantityAndPriceDialog::makeRoomForScan(QWidget* desk, QDialog* dialog, const QString& code)
{
    // addToCart() may close the dialog, which then deletes itself, so both its existence and its
    // visibility are tested afterwards. Still visible means the line was refused or waits for the
    // below-cost answer.
    const QPointer<QDialog> open = dialog;
    if (auto* line = qobject_cast<QuantityAndPriceDialog*>(dialog); line && line->isVisible()) {
        line->addToCart();
        if (open && open->isVisible()) {
            // The dialog says under its field why the line was not taken.
            AppUtils::toastError(desk, QStringLiteral("Scan \"%1\" not taken: finish the open line first.").arg(code));
            return false;
        }
    }
    // Catches the other modal dialogs, including the one for changing a line, whose edits are not
    // applied on the user's behalf. The desk's own window is exempt, so a desk that is itself
    // shown modally can still scan.
    if (QWidget* modal = QApplication::activeModalWidget(); modal && modal != desk->window()) {
        AppUtils::toastError(desk, QStringLiteral("Scan \"%1\" not taken: answer the open dialog first.").arg(code));
        return false;
    }
    return true;
}
