/*
 * Collects a quantity and a rate for one product and hands the typed text to the desk state, which
 * alone decides whether it makes a line. The constructor fills both fields with starting values
 * and recalculates the line total on every edit. On a refusal addToCart asks the state for the
 * reason and puts it under one field, so no checking rule is repeated here. The state is held by
 * reference and must outlive the dialog.
 */
#include "presentation/quotations/item_capture_dialog.h"

#include "presentation/framework/key_focus.h"
#include "presentation/framework/leave_guard.h"
#include "presentation/quotations/commercial_desk_state.h"
#include "presentation/widgets/field_message.h"
#include "presentation/widgets/figure_field.h"

#include <QFormLayout>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

ItemCaptureDialog::ItemCaptureDialog(QWidget* parent, CommercialDeskState& state, const QVariantMap& product)
    : QDialog(parent), _state(state), _product(product)
{
    const CommercialDeskState::CaptureProduct capture = CommercialDeskState::captureProduct(product);
    setModal(true);
    setWindowTitle(QStringLiteral("Item: ") + capture.name);
    setFixedWidth(410);
    auto* layout = new QVBoxLayout(this);
    auto* title = new QLabel(this);
    title->setTextFormat(Qt::PlainText);
    QFont font = title->font();
    font.setBold(true);
    font.setPointSizeF(font.pointSizeF() * 1.2);
    title->setFont(font);
    // Measured with the label's own font, so the bold, larger font has to be set first. The limit
    // of 380 pixels keeps a long name within the fixed width of 410.
    title->setText(title->fontMetrics().elidedText(QStringLiteral("Item: ") + capture.name, Qt::ElideRight, 380));
    layout->addWidget(title);

    auto* form = new QFormLayout;
    form->setRowWrapPolicy(QFormLayout::WrapAllRows);
    _quantity = new QLineEdit(QStringLiteral("1"), this);
    // Kept as typed, a sign or a letter too: ADD TO CART TRAY refuses what is no quantity, under the field.
    FigureField::mark(_quantity);
    _rate = new QLineEdit(state.currency().costFigure(capture.rate), this);
    FigureField::mark(_rate);
    _quantityMessage = new FieldMessage(this);
    _quantityMessage->setObjectName(QStringLiteral("quantityMessage"));
    _rateMessage = new FieldMessage(this);
    _rateMessage->setObjectName(QStringLiteral("priceMessage"));
    _quantityMessage->clearsWhenEdited(_quantity);
    _rateMessage->clearsWhenEdited(_rate);
    form->addRow(state.quantityCaption(capture.unit), _quantity);
    form->addRow(QString(), _quantityMessage->inRow());
    form->addRow(state.rateCaption(), _rate);
    form->addRow(QString(), _rateMessage->inRow());
    layout->addLayout(form);

    auto* box = new QFrame(this);
    box->setStyleSheet(QStringLiteral("QFrame { background: #eceff1; border-radius: 6px; }"));
    auto* boxLayout = new QHBoxLayout(box);
    boxLayout->addWidget(new QLabel(QStringLiteral("Line Total Allocation:"), box));
    boxLayout->addStretch();
    _lineTotal = new QLabel(box);
    _lineTotal->setStyleSheet(QStringLiteral("font-weight: bold;"));
    boxLayout->addWidget(_lineTotal);
    layout->addWidget(box);
    // Reads both fields whichever one changed. It is called once by hand below because the
    // starting texts were set before the signals were connected.
    const auto refreshTotal = [this] { _lineTotal->setText(_state.lineTotalText(_quantity->text(), _rate->text())); };
    connect(_quantity, &QLineEdit::textChanged, this, refreshTotal);
    connect(_rate, &QLineEdit::textChanged, this, refreshTotal);
    refreshTotal();

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    auto* cancel = new QPushButton(QStringLiteral("CANCEL"), this);
    _add = new QPushButton(QStringLiteral("ADD TO CART TRAY"), this);
    _add->setStyleSheet(QStringLiteral("background: #263238; color: white; padding: 6px 14px;"));
    for (QPushButton* button : {cancel, _add}) {
        // Push buttons in a QDialog are auto-default, so without this Enter would click one of
        // them.
        button->setAutoDefault(false); // Enter in a field adds nothing
        buttons->addWidget(button);
    }
    layout->addLayout(buttons);
    // Tab from the rate goes to the add button first; CANCEL comes after it.
    KeyFocus::leaving(cancel);
    setTabOrder(_rate, _add);
    setTabOrder(_add, cancel);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(_add, &QPushButton::clicked, this, &ItemCaptureDialog::addToCart);
    _quantity->setFocus();
    _quantity->selectAll();
    LeaveGuard::watchFields(this, {_quantity, _rate});
}

// QDialog sends Escape and the close button through reject as well, so this one check covers them
// and CANCEL. accept does not pass here, so an added line closes without a question.
void ItemCaptureDialog::reject()
{
    if (LeaveGuard::mayDrop(this))
        QDialog::reject();
}

void ItemCaptureDialog::addToCart()
{
    if (_state._addCapturedLine(_product, _quantity->text(), _rate->text())) {
        accept();
        return;
    }
    // The product is passed so that the limits on the line total with tax and on the grand total
    // are checked too.
    const std::optional<CommercialDeskState::CaptureRefusal> refusal = _state.captureRefusal(_quantity->text(), _rate->text(), _product);
    // With no reason given, the quantity is marked and the desk's general rejection is shown.
    const bool quantityAtFault = !refusal || refusal->quantity;
    const QString message = refusal ? refusal->message : _state.kind().rejection;
    // Both messages are set each time, one of them empty, so a message from an earlier attempt
    // does not stay under the other field.
    _quantityMessage->showMessage(quantityAtFault ? message : QString());
    _rateMessage->showMessage(quantityAtFault ? QString() : message);
    QLineEdit* atFault = quantityAtFault ? _quantity : _rate;
    atFault->setFocus();
    atFault->selectAll();
}

void _showItemCaptureDialog(QWidget* parent, CommercialDeskState& state, const QVariantMap& product)
{
    // Created on the heap because open() returns at once; a local dialog would be destroyed while
    // still showing.
    auto* dialog = new ItemCaptureDialog(parent, state, product);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->open();
}
