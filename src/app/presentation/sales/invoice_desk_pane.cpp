/*
 * Shows and edits the invoice itself: header fields, cart table, settlement chips, discount,
 * totals and the action buttons. Data runs in a circle: a user's edit calls a setter on the shared
 * InvoiceDeskState, and refresh() copies the state back into the widgets for the kinds of change
 * named in its flags. Totals are worked out by the state and only formatted here. OPEN, PRINT,
 * SAVE and the import leave as signals, and dialogFinished hands the keyboard back to the desk.
 * The constructor must build all three sections before it sets the tab order and refreshes, since
 * both use the widgets these create.
 */
#include "presentation/widgets/icons.h"
#include "presentation/widgets/affixed_field.h"
#include "presentation/widgets/elided_button.h"
#include "presentation/widgets/text_limit.h"
#include "presentation/widgets/clamped_text_delegate.h"
#include "presentation/widgets/button_text.h"
#include "presentation/sales/invoice_desk_pane.h"
#include "core/tax_regime.h"

#include "presentation/widgets/date_picker_dialog.h"

#include "presentation/framework/app_utils.h"
#include "core/number_text.h"
#include "presentation/sales/invoice_desk_state.h"
#include "presentation/sales/invoice_customer_picker.h"
#include "presentation/sales/invoice_line_dialogs.h"
#include "presentation/widgets/row_table.h"
#include "presentation/framework/screen_parts.h"
#include "presentation/widgets/figure_field.h"

#include <QApplication>
#include <QComboBox>
#include <QColor>
#include <QFrame>
#include <QStyle>
#include <algorithm>
#include <QDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QVBoxLayout>
#include <functional>

namespace {

// A dialog or question holds the keyboard (a window of its own, or a sheet in the desk's window).
bool keyboardInDialog()
{
    if (QApplication::activeModalWidget())
        return true;
    // A dialog placed as a sheet inside the desk's window is found by climbing from the focused
    // widget through its parents; with nothing focused the loop ends at once and the answer is
    // false.
    for (const QWidget* w = QApplication::focusWidget(); w; w = w->parentWidget())
        if (qobject_cast<const QDialog*>(w))
            return true;
    return false;
}

// These are fragments: kField is a list of declarations that still needs a selector and braces,
// and kFieldFocus starts with its colon so that it can follow a class name directly.
const QString kFieldCaption = QStringLiteral("color: #546e7a; font-size: 11px;");
const QString kField = QStringLiteral("background: #f5f7fa; border: 1px solid #cfd8dc; border-radius: 4px; padding: 5px;");
const QString kFieldFocus = QStringLiteral(":focus { border-color: #1565c0; }");

// The one compact style of the desk's fields: a small blue-grey caption above a light filled field.
QWidget* _denseFieldDecoration(const QString& label, QWidget* field, QWidget* parent)
{
    auto* box = new QWidget(parent);
    auto* layout = new QVBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    auto* caption = new QLabel(label, box);
    caption->setStyleSheet(kFieldCaption);
    caption->setBuddy(field);
    layout->addWidget(caption);
    layout->addWidget(field);
    // The rules are bound to the field's own class name; a QLineEdit gets "QLineEdit { ... }"
    // followed by "QLineEdit:focus { border-color: #1565c0; }".
    QString style = field->metaObject()->className() + QStringLiteral(" { ") + kField + QStringLiteral(" } ")
                    + field->metaObject()->className() + kFieldFocus;
    // A styled drop-down's list is drawn as plain rows, so its highlighted entry takes the colours given here
    // (the menu-like rows would paint white text on the field's light fill).
    if (auto* box = qobject_cast<QComboBox*>(field)) {
        box->setItemDelegate(new QStyledItemDelegate(box));
        style += QStringLiteral(" QComboBox QAbstractItemView { background: white; color: #263238;"
                                " selection-background-color: #1565c0; selection-color: white; }");
    }
    field->setStyleSheet(style);
    return box;
}

QLabel* caption(const QString& text, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setStyleSheet(QStringLiteral("font-weight: bold; color: #37474f;"));
    return label;
}

} // namespace

// ---- Cart model ---------------------------------------------------------------------------------------------

InvoiceCartModel::InvoiceCartModel(InvoiceDeskState& state, QObject* parent)
    : DocumentCartModel(state, columnCount_, parent), _state(state)
{
}

// An index with no cart line behind it yields an empty value. The item cell puts the reference on
// a second line unless it is blank, and the quantity cell joins number and unit, so 2 and "pcs"
// read "2 PCS". The total is the line's gross().
QVariant InvoiceCartModel::data(const QModelIndex& index, int role) const
{
    const DocumentLine* cartLine = lineAt(index);
    if (!cartLine)
        return {};
    const DocumentLine& line = *cartLine;
    if (role == Qt::DisplayRole) {
        switch (index.column()) {
        case itemColumn:
            return line.reference.trimmed().isEmpty() ? line.name : line.name + QLatin1Char('\n') + line.reference;
        case priceColumn:
            return _state.rate(line.price);
        case qtyColumn:
            return NumberText::quantity(line.quantity) + QLatin1Char(' ') + line.unit.toUpper();
        case totalColumn:
            return _state.money(line.gross());
        case removeColumn:
            return Icons::text(Icons::close);
        }
    }
    // The remove column's text is a glyph of the icon font, so this branch and the display text
    // above belong together.
    if (role == Qt::FontRole && index.column() == removeColumn)
        return Icons::font(18);
    if (role == Qt::TextAlignmentRole) {
        if (index.column() == qtyColumn || index.column() == removeColumn)
            return int(Qt::AlignCenter);
        if (index.column() == priceColumn || index.column() == totalColumn)
            return int(Qt::AlignRight | Qt::AlignVCenter);
    }
    if (role == Qt::ForegroundRole && index.column() == removeColumn)
        return QColor(0xc6, 0x28, 0x28);
    if (role == Qt::ToolTipRole && index.column() == removeColumn)
        return QStringLiteral("Remove (Delete)");
    return {};
}

QVariant InvoiceCartModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal)
        return {};
    if (role == Qt::DisplayRole) {
        // The heads stand in the order of the column constants, with an empty one for the remove
        // column; value() gives an empty text for a section beyond the list.
        static const QStringList heads{QStringLiteral("ITEM NAME"), QStringLiteral("PRICE"), QStringLiteral("QTY"),
                                       QStringLiteral("TOTAL"), QString()};
        return heads.value(section);
    }
    if (role == Qt::TextAlignmentRole)
        return int(section == priceColumn || section == totalColumn ? Qt::AlignRight | Qt::AlignVCenter
                   : section == itemColumn                           ? Qt::AlignLeft | Qt::AlignVCenter
                                                                     : Qt::AlignCenter);
    return {};
}

// ---- Pane ---------------------------------------------------------------------------------------------------

InvoiceDeskPane::InvoiceDeskPane(InvoiceDeskState& state, QWidget* parent)
    : QWidget(parent), _state(state), _cartModel(new InvoiceCartModel(state, this))
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 8, 8, 8);
    layout->addWidget(buildHeader());
    layout->addWidget(buildCart(), 1);
    layout->addWidget(buildTotals());

    // Each call places its second widget right after its first, so the pairs must run as one
    // chain; a new field goes in by splitting the pair around it. The voucher number is left out
    // because it takes no focus. The chip indexes count on buildCart() having added three.
    setTabOrder(_invoiceDate, _import);
    setTabOrder(_import, _customer);
    setTabOrder(_customer, _refNumber);
    setTabOrder(_refNumber, _refDate);
    setTabOrder(_refDate, _narration);
    setTabOrder(_narration, _cartView);
    setTabOrder(_cartView, _chips[0]);
    setTabOrder(_chips[0], _chips[1]);
    setTabOrder(_chips[1], _chips[2]);
    setTabOrder(_chips[2], _discountType);
    setTabOrder(_discountType, _discountValue);
    setTabOrder(_discountValue, _new);
    setTabOrder(_new, _open);
    setTabOrder(_open, _print);
    setTabOrder(_print, _save);
    refresh();
}

QWidget* InvoiceDeskPane::firstField() const
{
    return _invoiceDate;
}

QWidget* InvoiceDeskPane::buildHeader()
{
    auto* header = new QWidget(this);
    auto* layout = new QVBoxLayout(header);
    layout->setContentsMargins(0, 0, 0, 0);

    auto* top = new QHBoxLayout;
    _invoiceDate = new QPushButton(header);
    _voucherNumber = new QLineEdit(header);
    _voucherNumber->setReadOnly(true);
    _voucherNumber->setFocusPolicy(Qt::NoFocus);
    _import = new QPushButton(QStringLiteral("IMPORT DELIVERY ORDER(S)"), header);
    _import->setIcon(Icons::icon(Icons::localShipping, QColor(QStringLiteral("#37474f"))));
    connect(_import, &QPushButton::clicked, this, &InvoiceDeskPane::importRequested);
    top->addWidget(_denseFieldDecoration(QStringLiteral("Invoice Date"), _invoiceDate, header), 2);
    top->addWidget(_denseFieldDecoration(QStringLiteral("Voucher No."), _voucherNumber, header), 2);
    // The button has no caption above it, so it is aligned to the bottom to sit level with the
    // fields beside it.
    top->addWidget(_import, 2, Qt::AlignBottom);
    layout->addLayout(top);
    connect(_invoiceDate, &QPushButton::clicked, this, &InvoiceDeskPane::pickInvoiceDate);

    _customer = new ElidedButton(header);
    _customer->setStyleSheet(QStringLiteral("text-align: left; padding: 8px; font-weight: bold;"));
    _customer->setIcon(Icons::icon(Icons::person, QColor(QStringLiteral("#37474f"))));
    layout->addWidget(_customer);
    // The finished signal comes for a pick and for a cancel alike, so the desk is told either way.
    // The button's text changes only through refresh(), from the state's party name.
    connect(_customer, &QPushButton::clicked, this, [this] {
        connect(_openSearchableCustomerLookupModal(this, _state), &QDialog::finished, this, &InvoiceDeskPane::dialogFinished);
    });

    auto* refs = new QHBoxLayout;
    _refNumber = new QLineEdit(header);
    _refDate = new QPushButton(header);
    _narration = new QLineEdit(header);
    TextLimit::apply(_narration, TextLimit::narration);
    refs->addWidget(_denseFieldDecoration(QStringLiteral("Reference No."), _refNumber, header), 2);
    refs->addWidget(_denseFieldDecoration(QStringLiteral("Reference Date"), _refDate, header), 1);
    refs->addWidget(_denseFieldDecoration(QStringLiteral("Narration"), _narration, header), 4);
    layout->addLayout(refs);
    // textEdited is sent for the user's edits and not for setText(), so when refresh() fills these
    // fields their text does not go back to the state as an edit.
    connect(_refNumber, &QLineEdit::textEdited, &_state, &InvoiceDeskState::setReferenceNumber);
    connect(_narration, &QLineEdit::textEdited, &_state, &InvoiceDeskState::setNarration);
    // Enter goes on to the next field one types in; the read-only date between them opens its picker on Enter.
    connect(_refNumber, &QLineEdit::returnPressed, this, [this] { _narration->setFocus(Qt::TabFocusReason); });
    // With autoDefault on, a focused push button is pressed by Enter as well as by Space.
    _refDate->setAutoDefault(true);
    _invoiceDate->setAutoDefault(true);
    connect(_refDate, &QPushButton::clicked, this, &InvoiceDeskPane::pickReferenceDate);
    return header;
}

// The stack holds the empty notice as page 0 and the table as page 1, the numbers refresh()
// switches by. A row of the view is used directly as the index of the cart line, so sorting or
// filtering the table would need a mapping back.
QWidget* InvoiceDeskPane::buildCart()
{
    auto* box = new QWidget(this);
    auto* layout = new QVBoxLayout(box);
    layout->setContentsMargins(0, 4, 0, 0);
    layout->addWidget(caption(QStringLiteral("Billed list of Items"), box));
    _cartStack = new QStackedWidget(box);
    _cartView = rowTable(_cartModel, _cartStack);
    _cartView->setWordWrap(true);
    auto* head = _cartView->horizontalHeader();
    head->setSectionResizeMode(InvoiceCartModel::itemColumn, QHeaderView::Stretch);
    clampColumnText(_cartView, InvoiceCartModel::itemColumn, ClampedTextDelegate::allLines); // the name whole
    // Starts at the price column, so the item column must stay before it to keep its stretch.
    for (int c = InvoiceCartModel::priceColumn; c < InvoiceCartModel::columnCount_; ++c)
        head->setSectionResizeMode(c, QHeaderView::ResizeToContents);
    _cartView->installEventFilter(this);
    connect(_cartView, &QTableView::clicked, this, [this](const QModelIndex& index) {
        if (index.column() == InvoiceCartModel::removeColumn)
            _state.removeLine(index.row());
        else
            _openCartItemModificationDialog(index.row());
    });
    auto* empty = new QLabel(QStringLiteral("Cart tray empty..."), _cartStack);
    empty->setAlignment(Qt::AlignCenter);
    empty->setStyleSheet(QStringLiteral("color: #90a4ae;"));
    _cartStack->addWidget(empty);
    _cartStack->addWidget(_cartView);
    layout->addWidget(_cartStack, 1);

    layout->addWidget(caption(QStringLiteral("Select Settlement Terms Mode *"), box));
    auto* chips = new QHBoxLayout;
    // Each pair is a label and the code the state works with; they differ for "UPI / BANK", whose
    // code is UPI. The code travels in the chip's mode property, by which refresh() and chip()
    // recognise it whatever the label says.
    const QList<QPair<QString, QString>> modes{{QStringLiteral("CASH"), QStringLiteral("CASH")},
                                               {QStringLiteral("UPI / BANK"), QStringLiteral("UPI")},
                                               {QStringLiteral("CREDIT"), QStringLiteral("CREDIT")}};
    for (const auto& [label, mode] : modes) {
        auto* chip = new QPushButton(label, box);
        chip->setCheckable(true);
        chip->setProperty("mode", mode);
        chip->setStyleSheet(QStringLiteral("QPushButton { border: 1px solid #b0bec5; border-radius: 12px; padding: 4px 14px; }"
                                           "QPushButton:checked { background: #1565c0; color: white; }"
                                           "QPushButton:disabled { color: #b0bec5; }"
                                           "QPushButton:focus { border-color: #1565c0; }"));
        // A checkable button flips itself before clicked is sent. Clicking CASH while CASH is
        // chosen would leave it unchecked, so refresh() sets each chip again from paymentMode();
        // the same step undoes a choice the state did not take.
        connect(chip, &QPushButton::clicked, this, [this, mode = mode] {
            _state.chooseSettlement(mode);
            refresh(); // a chip that was not chosen keeps its look
            emit dialogFinished(); // the next scan goes to the search, never to the chip
        });
        chips->addWidget(chip);
        _chips << chip;
    }
    chips->addStretch();
    layout->addLayout(chips);
    return box;
}

// Goes by the stored code and not the label, because refresh() may rename the UPI chip; an unknown
// code gives nullptr.
QPushButton* InvoiceDeskPane::chip(const QString& mode) const
{
    for (QPushButton* chip : _chips)
        if (chip->property("mode").toString() == mode)
            return chip;
    return nullptr;
}

QWidget* InvoiceDeskPane::buildTotals()
{
    auto* box = new QFrame(this);
    box->setObjectName(QStringLiteral("totalsBox"));
    box->setStyleSheet(QStringLiteral("#totalsBox { background: #f8fafc; border: 1px solid #e0e6ec; border-radius: 6px; }"));
    auto* layout = new QVBoxLayout(box);
    auto* row = new QHBoxLayout;
    auto* discount = new QWidget(box);
    _buildDiscountSection(discount);
    row->addWidget(discount, 5);

    auto* totals = new QGridLayout;
    // The labels are taken as references to pointers so that the helper fills the member variables
    // themselves, one grid row per call.
    const auto pair = [&](QLabel*& label, QLabel*& value, int r) {
        label = new QLabel(box);
        value = new QLabel(box);
        label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        value->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        totals->addWidget(label, r, 0);
        totals->addWidget(value, r, 1);
    };
    pair(_subtotalLabel, _subtotalValue, 0);
    pair(_discountLabel, _discountAmount, 1);
    _discountAmount->setStyleSheet(QStringLiteral("color: #c62828;"));
    pair(_taxableLabel, _taxableValue, 2);
    pair(_taxLabel, _taxValue, 3);
    _taxableLabel->setText(QStringLiteral("Taxable Value"));
    row->addLayout(totals, 8);
    layout->addLayout(row);

    auto* grand = new QHBoxLayout;
    auto* grandLabel = new QLabel(QStringLiteral("GRAND TOTAL"), box);
    grandLabel->setStyleSheet(QStringLiteral("font-weight: bold; font-size: 16px;"));
    _grandTotal = new QLabel(box);
    _grandTotal->setStyleSheet(QStringLiteral("font-weight: bold; font-size: 22px; color: #1565c0;"));
    _grandTotal->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    grand->addWidget(grandLabel);
    grand->addWidget(_grandTotal, 1);
    layout->addLayout(grand);
    auto* divider = new QFrame(box);
    divider->setFrameShape(QFrame::HLine);
    layout->addWidget(divider);

    auto* buttons = new QHBoxLayout;
    _new = newDocumentButton(style()->standardIcon(QStyle::SP_FileIcon), box, [this] {
        _state._handleManualClearAndNewSession();
        emit dialogFinished(); // the desk's search takes the keyboard
    });
    _open = new QPushButton(style()->standardIcon(QStyle::SP_DirOpenIcon), QStringLiteral("OPEN"), box);
    _print = new QPushButton(style()->standardIcon(QStyle::SP_FileDialogDetailedView), QStringLiteral("PRINT"), box);
    _save = new QPushButton(style()->standardIcon(QStyle::SP_DialogSaveButton), QStringLiteral("SAVE"), box);
    for (QPushButton* b : {_new, _open, _print, _save})
        buttons->addWidget(b);
    layout->addLayout(buttons);
    connect(_open, &QPushButton::clicked, this, &InvoiceDeskPane::openRequested);
    // The print decides itself whether there is a saved invoice to print.
    connect(_print, &QPushButton::clicked, this, &InvoiceDeskPane::printRequested);
    // An empty cart is answered here and never reaches saveRequested. Directly connected slots run
    // inside the emit, so a dialog opened by the save may already hold the keyboard when it is
    // tested below.
    connect(_save, &QPushButton::clicked, this, [this] {
        if (_state.lines().isEmpty())
            _showEmptyCartWarning();
        else
            emit saveRequested();
        // Refused, the next scan goes to the desk's search; SALE COMPLETED, when it came, keeps the keyboard.
        if (!keyboardInDialog())
            emit dialogFinished();
    });
    return box;
}

void InvoiceDeskPane::_buildDiscountSection(QWidget* box)
{
    auto* layout = new QHBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    _discountType = new QComboBox(box);
    _discountType->addItem(QStringLiteral("No Discount"), QStringLiteral("NONE"));
    _discountType->addItem(QStringLiteral("Percentage"), QStringLiteral("PERCENT"));
    _discountType->addItem(QStringLiteral("Amount"), QStringLiteral("AMOUNT"));
    _discountValue = new QLineEdit(box);
    _discountValue->setAlignment(Qt::AlignRight);
    FigureField::mark(_discountValue);
    auto* value = _denseFieldDecoration(QStringLiteral("Discount Amount"), _discountValue, box);
    // Must run while the caption is the only label inside this box; the affixed field adds its
    // prefix and suffix labels later, and findChild() could then return one of those.
    _discountCaption = value->findChild<QLabel*>();
    // The currency before an amount and "%" after a percentage are labels beside the styled field, which keep their
    // room: switching the discount type never moves or resizes the field.
    auto* valueLayout = static_cast<QVBoxLayout*>(value->layout());
    // The field is taken out of the layout and put back inside the affixed widget, under the
    // caption. The cast above holds because _denseFieldDecoration() gives its box a QVBoxLayout.
    valueLayout->removeWidget(_discountValue);
    auto* affixed = new AffixedField(QString(), QStringLiteral("%"), value, _discountValue);
    valueLayout->addWidget(affixed);
    _discountPrefix = affixed->prefixLabel();
    _discountSuffix = affixed->suffixLabel();
    layout->addWidget(_denseFieldDecoration(QStringLiteral("Discount Type"), _discountType, box), 1);
    layout->addWidget(value, 1);
    // The activated signal comes only from the user's choice, so setCurrentIndex() in refresh()
    // does not set the type again. The state gets the item's code, such as PERCENT, and not its
    // label.
    connect(_discountType, &QComboBox::activated, this,
            [this](int index) { _state.setDiscountType(_discountType->itemData(index).toString()); });
    // One field serves two texts in the state, and the type at the moment of typing decides which:
    // with PERCENT, "10" becomes the percent text; otherwise, NONE included, it becomes the amount
    // text. refresh() reads back by the same rule.
    connect(_discountValue, &QLineEdit::textEdited, this, [this](const QString& text) {
        if (_state.discountType() == QLatin1String("PERCENT"))
            _state.setDiscountPercentText(text);
        else
            _state.setDiscountAmountText(text);
    });
}

// On an editable invoice the button stays clickable while the date is locked, only greyed by
// refresh(), so that a click tells the reason. Otherwise the picker starts from the voucher date
// and hands the chosen day to the state.
void InvoiceDeskPane::pickInvoiceDate()
{
    if (_state.invoiceDateLocked()) {
        AppUtils::toastError(this, QStringLiteral("Cannot change invoice date while items are in the cart tray. Clear the "
                                                 "cart to change dates."));
        return;
    }
    pickDate(this, _state.voucherDate().date(), QDate(2000, 1, 1), QDate(2101, 1, 1),
             [this](const QDate& day) { _state.setInvoiceDate(day); });
}

// Unlike the invoice date, this one has no lock and can be changed while the cart holds lines.
void InvoiceDeskPane::pickReferenceDate()
{
    pickDate(this, _state.refDocDate().date(), QDate(2000, 1, 1), QDate(2100, 1, 1),
             [this](const QDate& day) { _state.setReferenceDate(day); });
}

void InvoiceDeskPane::_showEmptyCartWarning()
{
    AppUtils::toastError(this, QStringLiteral("Cannot process an empty cart document transaction."));
}

// Enter in a table without a current row arrives here as -1 and is ignored, like an index past the
// end. open() returns at once, so the end of the dialog is followed through its finished signal.
void InvoiceDeskPane::_openCartItemModificationDialog(int index)
{
    if (index < 0 || index >= _state.lines().size())
        return;
    auto* dialog = new CartItemModificationDialog(this, _state, index);
    connect(dialog, &QDialog::finished, this, &InvoiceDeskPane::dialogFinished);
    dialog->open();
}

// Enter is consumed even without a current row, so the table itself does not act on it; Delete is
// taken only with a row and otherwise passes on. The read-only state is not tested here because
// refresh() disables the table then, and a disabled widget gets no keys from the user.
bool InvoiceDeskPane::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == _cartView && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        const int row = _cartView->currentIndex().row();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            _openCartItemModificationDialog(row);
            return true;
        }
        if (key == Qt::Key_Delete && row >= 0) {
            _state.removeLine(row);
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

// Each block runs when one of its flags is set, so a caller that passes too few flags leaves old
// values on screen. Flags are combined where a widget depends on several kinds of change: the
// chips, for instance, follow both the party and the status.
void InvoiceDeskPane::refresh(DocumentDeskCore::Changes what)
{
    using C = DocumentDeskCore;
    // A stored invoice (saved, or reopened from history) stays as stored until NEW.
    const bool editable = !_state.isReadOnly();
    if (what & C::Status) {
        // Disabling the fields is what keeps a stored invoice from being edited here: a disabled
        // cart table takes neither clicks nor keys, which closes the edit and remove paths too.
        // NEW and OPEN are not in the list and stay usable.
        for (QWidget* field : std::initializer_list<QWidget*>{_invoiceDate, _import, _customer, _refNumber, _refDate,
                                                              _narration, _cartView, _discountType, _discountValue})
            field->setEnabled(editable);
        _save->setEnabled(!_state.isSaved());
        _save->setStyleSheet(_state.isSaved() ? QStringLiteral("color: #9e9e9e;")
                                              : QStringLiteral("background: #2e7d32; color: white;"));
        // PRINT is only drawn as inactive before a save and not disabled, so a click still sends
        // printRequested.
        _print->setFlat(!_state.isSaved());
        _print->setStyleSheet(_state.isSaved() ? QStringLiteral("background: #263238; color: white;")
                                               : QStringLiteral("color: #9e9e9e;"));
    }
    // Line changes are included because the grey of the date shows its lock, which goes with items
    // being in the cart.
    if (what & (C::Header | C::Lines)) {
        _invoiceDate->setText(_state.voucherDate().toString(QStringLiteral("dd-MM-yyyy")));
        _invoiceDate->setStyleSheet(_state.invoiceDateLocked() ? QStringLiteral("color: #9e9e9e;") : QString());
        _voucherNumber->setText(_state.voucherNumber());
        // setText() moves the cursor to the end, so it is skipped when the texts agree; otherwise
        // a refresh while someone types in the middle of the text would throw the cursor off. The
        // narration and the discount value are guarded the same way.
        if (_refNumber->text() != _state.refDocNumber())
            _refNumber->setText(_state.refDocNumber());
        if (_narration->text() != _state.narration())
            _narration->setText(_state.narration());
        _refDate->setText(_state.refDocDate().toString(QStringLiteral("dd/MM/yyyy")));
    }
    if (what & C::Lines) {
        // The row is read before the reload, which may drop it, and then clamped to what is left:
        // removing row 2 of three lines leaves two, and clamp(2, 0, 1) selects row 1. With no
        // earlier row, -1 becomes 0. An empty cart must skip this, since the upper bound would be
        // -1.
        const int current = _cartView->currentIndex().row();
        _cartModel->reload();
        const int lines = _state.lines().size();
        if (lines > 0)
            _cartView->setCurrentIndex(_cartModel->index(std::clamp(current, 0, lines - 1), 0));
        _cartView->resizeRowsToContents();
        _cartStack->setCurrentIndex(lines > 0 ? 1 : 0);
    }
    if (what & (C::Party | C::Status)) {
        _customer->setText(buttonText(_state.selectedPartyName()));
        for (QPushButton* chip : std::as_const(_chips)) {
            const QString mode = chip->property("mode").toString();
            // A bank settlement is offered as UPI only in India; the stored code stays "UPI".
            if (mode == QLatin1String("UPI"))
                chip->setText(TaxRegime::isIndia(_state.taxRegime()) ? QStringLiteral("UPI / BANK") : QStringLiteral("BANK"));
            // The check mark follows the payment mode alone, so a stored invoice still shows how
            // it was settled although its chips are disabled by the next line.
            chip->setChecked(_state.paymentMode() == mode);
            chip->setEnabled(editable && _state.settlementChoosable(mode));
        }
    }
    if (what & (C::Discount | C::Header)) {
        const QString type = _state.discountType();
        // findData() gives -1 for a code not in the list; max() turns that into entry 0, "No
        // Discount".
        _discountType->setCurrentIndex(std::max(0, _discountType->findData(type)));
        const bool percent = type == QLatin1String("PERCENT");
        const QString valueText = percent ? _state.discountPercentText() : _state.discountAmountText();
        if (_discountValue->text() != valueText)
            _discountValue->setText(valueText);
        _discountCaption->setText(percent ? QStringLiteral("Discount %") : QStringLiteral("Discount Amount"));
        _discountPrefix->setText(_state.currencySymbol());
        _discountPrefix->setVisible(type == QLatin1String("AMOUNT"));
        _discountSuffix->setVisible(percent);
    }
    if (what & (C::Totals | C::Discount | C::Header))
        refreshTotals();
}

void InvoiceDeskPane::refreshTotals()
{
    // The figures below come from this one call, so the rows belong to the same calculation; a key
    // missing from the map reads as 0.
    const QVariantMap metrics = _state._calculateCurrentInvoiceMetrics();
    const double subtotal = metrics.value(QStringLiteral("subtotal")).toDouble();
    // The discount and the taxable value as the tax engine rounds them, so that the panel adds up as posted.
    const double discount = metrics.value(QStringLiteral("discount")).toDouble();
    const bool tax = _state.isTaxEnabled();
    _subtotalLabel->setText(tax ? QStringLiteral("Sub-Total Excl. Tax") : QStringLiteral("Sub-Total"));
    _subtotalValue->setText(_state.money(subtotal));
    // The discount row stays whether a discount is typed or not (a dash without one), so that the field being
    // typed in does not move when its first digit adds the row.
    const bool discounted = _state.discountType() != QLatin1String("NONE") && discount > 0;
    // The percentage joins the label only when it takes something off: a percent text of 10 with a
    // discount above 0 reads "Discount (10%)", while a discount of 0 leaves plain "Discount" and
    // the dash.
    _discountLabel->setText(discounted && _state.discountType() == QLatin1String("PERCENT")
                                ? QStringLiteral("Discount (%1%)").arg(_state.discountPercentText())
                                : QStringLiteral("Discount"));
    _discountAmount->setText(discounted ? QStringLiteral("- ") + _state.money(discount) : QStringLiteral("—"));
    // Without tax the taxable and tax rows disappear, label and value together, and totalsText()
    // then leaves them out.
    for (QLabel* label : {_taxableLabel, _taxableValue, _taxLabel, _taxValue})
        label->setVisible(tax);
    _taxableValue->setText(_state.money(metrics.value(QStringLiteral("taxable_amount")).toDouble()));
    _taxLabel->setText(QStringLiteral("Tax Component Split (%1)").arg(_state.taxRegime()));
    _taxValue->setText(_state.money(metrics.value(QStringLiteral("tax")).toDouble()));
    _grandTotal->setText(_state.money(metrics.value(QStringLiteral("grand_total")).toDouble()));
}

QString InvoiceDeskPane::grandTotalText() const
{
    return _grandTotal->text();
}

// isHidden() tells whether refreshTotals() hid the row itself; isVisible() would also be false for
// every row while the pane is not on screen. Each row reads "label: value" on its own line, and
// the grand total closes the text.
QString InvoiceDeskPane::totalsText() const
{
    QStringList rows;
    for (const auto& [label, value] : {std::pair{_subtotalLabel, _subtotalValue}, std::pair{_discountLabel, _discountAmount},
                                       std::pair{_taxableLabel, _taxableValue}, std::pair{_taxLabel, _taxValue}})
        if (!label->isHidden())
            rows << label->text() + QStringLiteral(": ") + value->text();
    rows << QStringLiteral("GRAND TOTAL: ") + _grandTotal->text();
    return rows.join(QLatin1Char('\n'));
}
