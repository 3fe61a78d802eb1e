/*
 * Two modal dialogs collect input for a purchase desk and hand it over through callbacks, so
 * neither dialog changes the desk itself. The item dialog passes its two typed texts to the add
 * callback and closes only when that returns true; on a refusal it works out which field to blame
 * and stays open. The supplier picker keeps the filtered suppliers in the same order as the rows
 * on screen, so a row number is enough to find the map it passes on. Its pick and reset paths both
 * run their callback first and then accept.
 */
#include "presentation/purchasing/purchase_dialogs.h"

#include "core/number_text.h"
#include "presentation/framework/key_focus.h"
#include "presentation/framework/leave_guard.h"
#include "presentation/purchasing/purchase_desk_state.h"
#include "presentation/widgets/field_message.h"
#include "presentation/widgets/icons.h"
#include "presentation/widgets/figure_field.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <algorithm>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

// ---- Add-item dialog ------------------------------------------------------------------------------------------

PurchaseItemDialog::PurchaseItemDialog(QWidget* parent, const PurchaseDialogTexts& texts, const CatalogueProduct& product,
                                       const CompanyCurrency& currency, Add add, Problem problem)
    : QDialog(parent), _add(std::move(add)), _problem(std::move(problem)), _product(product), _texts(texts), _currency(currency)
{
    setWindowTitle(QStringLiteral("Item: %1").arg(product.name));
    setModal(true);
    setFixedWidth(410);
    auto* layout = new QVBoxLayout(this);
    auto* title = new QLabel(QStringLiteral("Item: %1").arg(product.name), this);
    title->setStyleSheet(QStringLiteral("font-weight: bold; font-size: 15px;"));
    title->setWordWrap(true);
    layout->addWidget(title);
    auto* form = new QFormLayout;
    form->setRowWrapPolicy(QFormLayout::WrapAllRows);
    _quantity = new QLineEdit(QStringLiteral("1"), this);
    FigureField::mark(_quantity);
    // The price is written through the currency's own formatting, and confirm() passes the same
    // currency to the check of the typed text, so both ends work with one set of rules.
    _cost = new QLineEdit(currency.costFigure(product.purchasePrice), this);
    FigureField::mark(_cost);
    _quantityMessage = new FieldMessage(this);
    _quantityMessage->setObjectName(QStringLiteral("quantityMessage"));
    _costMessage = new FieldMessage(this);
    _costMessage->setObjectName(QStringLiteral("priceMessage"));
    _quantityMessage->clearsWhenEdited(_quantity);
    _costMessage->clearsWhenEdited(_cost);
    form->addRow(texts.quantityCaption + QStringLiteral(" *"), _quantity);
    form->addRow(QString(), _quantityMessage->inRow());
    form->addRow(texts.costCaption + QStringLiteral(" *"), _cost);
    form->addRow(QString(), _costMessage->inRow());
    layout->addLayout(form);
    // This message clears on an edit to either field, because a refused scan is about the whole
    // line and not about one figure.
    _scanMessage = new FieldMessage(this, 2);
    _scanMessage->setObjectName(QStringLiteral("scanMessage"));
    _scanMessage->clearsWhenEdited(_quantity);
    _scanMessage->clearsWhenEdited(_cost);
    layout->addWidget(_scanMessage);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    auto* cancel = new QPushButton(QStringLiteral("CANCEL"), this);
    // Push buttons in a QDialog are auto-default unless told otherwise, and a focused one then
    // takes over as the default. Switching it off here leaves that role with the confirming
    // button.
    cancel->setAutoDefault(false);
    auto* confirmButton = new QPushButton(texts.confirmCaption, this);
    confirmButton->setDefault(true);
    confirmButton->setStyleSheet(QStringLiteral("background: #c2410c; color: white; padding: 6px 14px;"));
    buttons->addWidget(cancel);
    buttons->addWidget(confirmButton);
    layout->addLayout(buttons);
    // Tab from the cost goes to the confirming button first; CANCEL comes after it.
    KeyFocus::leaving(cancel);
    setTabOrder(_cost, confirmButton);
    setTabOrder(confirmButton, cancel);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(confirmButton, &QPushButton::clicked, this, &PurchaseItemDialog::confirm);
    _quantity->selectAll();
    // Both fields already hold their starting texts here. reject() asks the same guard before it
    // lets the dialog go.
    LeaveGuard::watchFields(this, {_quantity, _cost});
}

// QDialog sends Escape and the close button here as well as CANCEL, so one check covers all three.
// A confirmed line leaves through accept() and is not asked about.
void PurchaseItemDialog::reject()
{
    if (LeaveGuard::mayDrop(this))
        QDialog::reject();
}

// The add callback runs once per confirm and its result alone decides whether the dialog closes.
// The steps after it only explain a refusal: first the check of the typed figures, then the desk's
// own reason.
void PurchaseItemDialog::confirm()
{
    if (_add(_product, _quantity->text(), _cost->text())) {
        accept();
        return;
    }
    std::optional<QString> problem =
        PurchaseDeskState::lineProblem(_quantity->text(), _cost->text(), _texts.quantityCaption, _texts.costCaption, _currency);
    // The desk is asked only when the typed figures give no reason themselves. The callback is
    // optional, and calling an empty std::function would throw, hence the second test.
    if (!problem && _problem)
        problem = _problem();
    // The field is found from the wording: with the cost caption "Estimated Rate Per Unit", a
    // problem starting with those words goes under the cost, and one starting with anything else
    // goes under the quantity. Changing how a refusal begins therefore changes where it appears.
    const bool costAtFault = problem && problem->startsWith(_texts.costCaption);
    _quantityMessage->showMessage(problem && !costAtFault ? *problem : QString());
    _costMessage->showMessage(costAtFault ? *problem : QString());
    // When no reason was found at all, both messages are emptied and the focus still lands on the
    // quantity.
    QLineEdit* atFault = costAtFault ? _cost : _quantity;
    atFault->setFocus();
    atFault->selectAll();
}

// confirm() returns nothing, so the result is read from the dialog's visibility: accept() hides
// it, a refusal leaves it showing. The dialog must be on screen when this is called, since a
// hidden one would count as a line taken.
bool PurchaseItemDialog::takeLineForScan(const QString& code)
{
    confirm();
    if (!isVisible())
        return true;
    _scanMessage->showMessage(QStringLiteral("Scan \"%1\" not taken: finish the open line first.").arg(code));
    return false;
}

// ---- Supplier picker ------------------------------------------------------------------------------------------

SupplierPickerDialog::SupplierPickerDialog(QWidget* parent, const PurchaseDeskState& state, const PurchaseDialogTexts& texts,
                                           std::function<void(const QVariantMap&)> onPick, std::function<void()> onReset)
    : QDialog(parent), _state(state), _pick(std::move(onPick)), _reset(std::move(onReset))
{
    setWindowTitle(texts.supplierTitle);
    setModal(true);
    auto* layout = new QVBoxLayout(this);
    auto* title = new QLabel(texts.supplierTitle, this);
    title->setStyleSheet(QStringLiteral("font-weight: bold; font-size: 15px;"));
    layout->addWidget(title);
    auto* content = new QWidget(this);
    content->setFixedSize(440, 380);
    auto* contentLayout = new QVBoxLayout(content);
    contentLayout->setContentsMargins(0, 0, 0, 0);
    _search = new QLineEdit(content);
    _search->setPlaceholderText(QStringLiteral("Search Name or Phone..."));
    contentLayout->addWidget(_search);
    _stack = new QStackedWidget(content);
    _list = new QListWidget(_stack);
    _list->setIconSize(QSize(22, 22));
    auto* none = new QLabel(texts.noSupplierText, _stack);
    none->setAlignment(Qt::AlignCenter);
    none->setStyleSheet(QStringLiteral("color: #90a4ae;"));
    // The order of these two calls fixes the page numbers refill() uses: 0 is the list, 1 is the
    // empty text.
    _stack->addWidget(_list);
    _stack->addWidget(none);
    contentLayout->addWidget(_stack, 1);
    layout->addWidget(content);
    auto* buttons = new QHBoxLayout;
    auto* reset = new QPushButton(texts.resetCaption, this);
    // Enter in the search field also reaches the dialog, which would press an auto-default button.
    // Left on, the reset would run along with the pick.
    reset->setAutoDefault(false);
    buttons->addWidget(reset);
    buttons->addStretch();
    layout->addLayout(buttons);

    connect(_search, &QLineEdit::textChanged, this, &SupplierPickerDialog::refill);
    // An empty list has current row -1, which becomes 0 here; pick(0) then does nothing because 0
    // is not below a size of 0.
    connect(_search, &QLineEdit::returnPressed, this, [this] { pick(std::max(_list->currentRow(), 0)); });
    connect(_list, &QListWidget::itemActivated, this, [this](QListWidgetItem* item) { pick(_list->row(item)); });
    connect(_list, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) { pick(_list->row(item)); });
    connect(reset, &QPushButton::clicked, this, &SupplierPickerDialog::resetSelection);
    refill();
}

// Runs once from the constructor and again on each change of the search text. _shown and the list
// are rebuilt together and must keep the same order, because pick() uses the list row as an index
// into _shown.
void SupplierPickerDialog::refill()
{
    _shown = _state.filterSuppliers(_search->text());
    _list->clear();
    const QIcon lorry = Icons::icon(Icons::localShipping, QColor(0xc2, 0x41, 0x0c));
    for (const QVariantMap& supplier : std::as_const(_shown)) {
        // A missing or null state shows the company's state instead. A stored empty text is not
        // null and is shown as it is.
        const QString state = supplier.value(QStringLiteral("state_region")).isNull()
                                  ? _state.companyState()
                                  : supplier.value(QStringLiteral("state_region")).toString();
        // All three values go into one arg() call, so a supplier name that happens to contain "%2"
        // is not filled in by the next value.
        _list->addItem(new QListWidgetItem(lorry, QStringLiteral("%1\nState: %2 | %3")
                                                      .arg(supplier.value(QStringLiteral("name")).toString(), state,
                                                           supplier.value(QStringLiteral("account_type")).toString())));
    }
    // Selecting the first match lets Enter take it straight from the search field.
    if (!_shown.isEmpty())
        _list->setCurrentRow(0);
    _stack->setCurrentIndex(_shown.isEmpty() ? 1 : 0);
}

// A row outside the current matches is ignored and the dialog stays open.
void SupplierPickerDialog::pick(int row)
{
    if (row < 0 || row >= _shown.size())
        return;
    _pick(_shown.at(row));
    accept();
}

// This ends in accept() just like a pick, so the dialog's result code does not tell the two apart;
// only the callback does.
void SupplierPickerDialog::resetSelection()
{
    _reset();
    accept();
}
