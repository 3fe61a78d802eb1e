/*
 * Writes what CommercialDeskState holds into the widgets of the desk. refresh() receives a set of
 * change flags, from the state's changed signal or from the constructor, and redraws the sections
 * those flags touch. Each stacked widget here keeps a message or progress page at index 0 and its
 * real content at index 1, so choosing a page is part of each redraw. Fields that can be typed
 * into are written only when their text differs from the state, because writing them moves the
 * cursor.
 */
#include "presentation/quotations/commercial_desk_screen.h"

#include "core/number_text.h"
#include "core/stored_text.h"
#include "presentation/documents/catalogue_list_model.h"
#include "presentation/documents/document_totals_panel.h"
#include "presentation/framework/app_utils.h"
#include "presentation/framework/key_focus.h"
#include "presentation/quotations/commercial_cart_model.h"
#include "presentation/quotations/commercial_desk_look.h"
#include "presentation/widgets/button_text.h"
#include "presentation/widgets/icons.h"

#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QStackedWidget>
#include <QStandardItemModel>
#include <QTableView>

// The desk screen redrawn from its state: the busy page, the shelves, the header card, the cart and the foot.

using CommercialDeskLook::unitText;

namespace {

// The locale is fixed to English so the month does not follow the computer's language: 5 April
// 2026 gives "05-Apr-2026".
QString dayText(const QDateTime& moment)
{
    return QLocale(QLocale::English).toString(moment.date(), QStringLiteral("dd-MMM-yyyy"));
}

// A product as a two-line row of a spare-parts list: the name, then the detail; the stock's colour.
QStandardItem* partItem(const QString& name, const QString& detail, double stock, const QString& price)
{
    auto* item = new QStandardItem(name + QLatin1Char('\n') + detail + QStringLiteral("    ") + price);
    // Only a stock above zero gets the in-stock colour; 0 and a negative balance share the other
    // one.
    item->setForeground(stock > 0 ? CommercialDeskLook::inStock : CommercialDeskLook::noStock);
    return item;
}

} // namespace

// The flags are tested as bits, so one call can redraw several sections: Status alone reaches the
// body, the header and the cart.
void CommercialDeskScreen::refresh(DocumentDeskCore::Changes what)
{
    if (what & DocumentDeskCore::Status) {
        // While the desk loads, saves, reopens or imports, the body is a progress bar; the focus comes back after.
        const bool busy = _state->isLoading();
        // Noted only on the step from content to progress page, and before the page is switched,
        // since hiding the content takes the focus off its widget. A second Status while still
        // busy finds index 0 and leaves the noted widget alone.
        if (busy && _body->currentIndex() == 1)
            _focusBeforeBusy = focusWidget();
        _body->setCurrentIndex(busy ? 0 : 1);
        if (!busy && _focusBeforeBusy) {
            if (_focusBeforeBusy->isEnabled())
                _focusBeforeBusy->setFocus(Qt::OtherFocusReason);
            else
                KeyFocus::afterStep(this); // the search, never NEW
            _focusBeforeBusy.clear();
        }
    }
    if (what & DocumentDeskCore::Catalogue)
        refreshShelf();
    // Only the spare-parts desks build the alternates panel; on the others refreshAlternates would
    // write to widgets that were not made.
    if (_state->kind().spareParts && (what & (DocumentDeskCore::Catalogue | DocumentDeskCore::Lines)))
        refreshAlternates();
    if (what & (DocumentDeskCore::Header | DocumentDeskCore::Party | DocumentDeskCore::Status))
        refreshHeader();
    if (what & (DocumentDeskCore::Lines | DocumentDeskCore::Totals | DocumentDeskCore::Discount | DocumentDeskCore::Header |
                DocumentDeskCore::Status))
        refreshCart();
}

void CommercialDeskScreen::refreshShelf()
{
    // During typing the state already holds the text, so nothing is written and the cursor stays
    // put. When it does differ, the blocker keeps setText from running the search again, which
    // also skips the handler that updates _textAtCursor; hence it is set by hand.
    if (_search->text() != _state->searchText()) { // NEW empties the search
        const QSignalBlocker block(_search);
        _search->setText(_state->searchText());
        _textAtCursor = _search->text();
    }
    // Desks with a catalogue table sync their model and stop here; the code below serves the
    // spare-parts list, which is rebuilt.
    if (_catalogueModel) {
        _catalogueModel->sync(_state->catalogue(), _state->listedProducts());
        _shelfStack->setCurrentIndex(_catalogueModel->rowCount() > 0 ? 1 : 0);
        return;
    }
    // Rows are appended in the order of searchResults(), so row i shows result i. A click passes
    // on only the row number, so no result may be skipped or moved.
    _partsModel->clear();
    for (const QVariantMap& product : _state->searchResults()) {
        const QString name = textOr(product, "name");
        const QString code = textOr(product, "item_code");
        const double stock = NumberText::lenient(product.value(QStringLiteral("stock_quantity")));
        // The price goes to rate() as the optional that NumberText::stored gives, so a missing
        // price is not turned into 0 here.
        QStandardItem* item = partItem(name.isEmpty() ? QStringLiteral("Unnamed Item") : name,
                                       QStringLiteral("ItemCode: %1  •  Stock: %2 %3")
                                           .arg(code.isEmpty() ? QStringLiteral("N/A") : code, NumberText::quantity(stock),
                                                unitText(textOr(product, "unit"))),
                                       stock, _state->rate(NumberText::stored(product.value(QStringLiteral("selling_price")))));
        _partsModel->appendRow(item);
    }
    _shelfStack->setCurrentIndex(_partsModel->rowCount() > 0 ? 1 : 0);
}

// Fills _alternateRows and the list model together, row for row, as a pick knows only its row
// number. Both are emptied first, so each early return leaves no rows behind, just a message on
// page 0.
void CommercialDeskScreen::refreshAlternates()
{
    const QString name = _state->selectedItemName();
    _alternatesTitle->setText(QStringLiteral("Alternate Items ") +
                              (name.isEmpty() ? QString() : QStringLiteral("(- %1)").arg(name)));
    _alternateRows.clear();
    _alternatesModel->clear();
    const QString code = _state->selectedItemCode();
    if (code.isEmpty()) {
        _alternatesText->setText(QStringLiteral("Select an item above to view available alternates"));
        _alternatesStack->setCurrentIndex(0);
        return;
    }
    // The error is shown inside the panel, because an exception must not escape into the Qt signal
    // that led to this redraw.
    try {
        _alternateRows = CommercialDeskState::alternatesOf(code);
    } catch (const std::exception& error) {
        _alternatesText->setText(QStringLiteral("Error: ") + AppUtils::errorText(error));
        _alternatesStack->setCurrentIndex(0);
        return;
    }
    if (_alternateRows.isEmpty()) {
        _alternatesText->setText(QStringLiteral("No alternate items configured."));
        _alternatesStack->setCurrentIndex(0);
        return;
    }
    for (const QVariantMap& product : std::as_const(_alternateRows)) {
        // The alternates may include the selected item itself; it stays in the list, marked, bold
        // and tinted.
        const bool active = textOr(product, "item_code") == code;
        const double stock = NumberText::lenient(product.value(QStringLiteral("stock_quantity")));
        QStandardItem* item = partItem(textOr(product, "name") + (active ? QStringLiteral("   [Active]") : QString()),
                                       QStringLiteral("Stock: %1 %2").arg(NumberText::quantity(stock), unitText(textOr(product, "unit"))),
                                       stock, _state->rate(NumberText::stored(product.value(QStringLiteral("selling_price")))));
        if (active) {
            QFont font;
            font.setBold(true);
            item->setFont(font);
            item->setBackground(QColor(0xe0, 0xf2, 0xfe));
        }
        _alternatesModel->appendRow(item);
    }
    _alternatesStack->setCurrentIndex(1);
}

// Runs for header, party and status changes alike, so it sets both the values and the lock each
// time.
void CommercialDeskScreen::refreshHeader()
{
    CommercialDeskState& state = *_state;
    _customer->setText(buttonText(state.customerLabel()));
    _customer->setToolTip(state.customerLabel());
    if (_number->text() != state.voucherNumber())
        _number->setText(state.voucherNumber());
    _documentDate->setText(dayText(state.voucherDate()));
    if (_validity)
        _validity->setText(dayText(state.validUntil()));
    // Without a valid reference date the button shows a grey prompt; the empty style sheet takes
    // the grey away once a date is there.
    _referenceDate->setText(state.refDocDate().isValid() ? dayText(state.refDocDate()) : QStringLiteral("Select Date"));
    _referenceDate->setStyleSheet(state.refDocDate().isValid() ? QString() : QStringLiteral("color: #94a3b8;"));
    const auto sync = [](QLineEdit* field, const QString& value) {
        if (field->text() != value)
            field->setText(value);
    };
    sync(_referenceNumber, state.refDocNumber());
    sync(_contactPerson, state.contactPerson());
    sync(_contactNumber, state.contactNumber());
    // A desk has one of the two narration widgets, so a null _narrationLine means that
    // _narrationText exists.
    if (_narrationLine)
        sync(_narrationLine, state.narration());
    else if (_narrationText->toPlainText() != state.narration())
        _narrationText->setPlainText(state.narration());

    // A saved document is read-only until NEW or OPEN: its fields take no typing and its pickers stay shut.
    const bool locked = state.isReadOnly();
    // The list may hold a null, since delivery orders have no _validity. Pickers are disabled,
    // while text fields become read-only, which still lets their text be selected and copied.
    for (QPushButton* picker : {_customer, _documentDate, _referenceDate, _validity})
        if (picker)
            picker->setEnabled(!locked);
    for (QLineEdit* field : {_referenceNumber, _contactPerson, _contactNumber, _narrationLine})
        if (field)
            field->setReadOnly(locked);
    if (_narrationText)
        _narrationText->setReadOnly(locked);
    if (_totals) {
        _totals->discountTypeBox()->setEnabled(!locked);
        _totals->discountField()->setReadOnly(locked);
    }
    if (_cartView) // no remove mark on a line that cannot be removed
        _cartView->setColumnHidden(CommercialCartModel::removeColumn, locked);
}

void CommercialDeskScreen::refreshCart()
{
    CommercialDeskState& state = *_state;
    _cartModel->reload();
    // The count sets the page and the height. Rows are 44 pixels high, as set in buildCart, so
    // three lines take 132 pixels plus the header and 4 more; a row of any other height would
    // break this sum.
    const int lines = state.lines().size();
    _cartStack->setCurrentIndex(lines > 0 ? 1 : 0);
    // The cart grows with its lines; the right column scrolls.
    _cartView->setFixedHeight(_cartView->horizontalHeader()->height() + lines * _cartView->verticalHeader()->defaultSectionSize() + 4);
    _totals->refresh(state.totals());
    const bool quotation = state.kind().isQuotation;
    // The caption goes by the document's id, except on a spare-parts quotation, where it goes by
    // isEditingExisting().
    const bool overwrite = quotation && state.kind().spareParts ? state.isEditingExisting() : state.editingDocumentId().has_value();
    _totals->setGrandCaption(overwrite ? QStringLiteral("OVERWRITE TOTAL") : QStringLiteral("GRAND TOTAL"));
    // The button uses the same distinction as saveDocument: a delivery order with an id is an
    // update, a quotation only when it was opened for editing.
    const bool update = quotation ? state.isEditingExisting() : state.editingDocumentId().has_value();
    const QColor white(Qt::white);
    _save->setText(quotation ? (update ? QStringLiteral("UPDATE QUOTE") : QStringLiteral("SAVE QUOTE"))
                             : (update ? QStringLiteral("UPDATE DELIVERY ORDER") : QStringLiteral("SAVE DELIVERY ORDER")));
    _save->setIcon(Icons::icon(update ? Icons::save : Icons::check, white));
    _save->setEnabled(state.canSave());
}

// Gives the message only while it is the page on show. The result is empty when the list is shown
// or the desk has no alternates panel.
QString CommercialDeskScreen::alternatesMessage() const
{
    return _alternatesStack && _alternatesStack->currentIndex() == 0 ? _alternatesText->text() : QString();
}
