/*
 * The purchase order screen is set up here on top of the shared desk: the constructor supplies
 * catalogue columns, captions and actions, and the user's choices are forwarded to _state. Data
 * comes back through refreshPanel(), which turns change flags into the texts of the delivery
 * button and the supplier card. The desk has to be built before the supplier card is styled, and
 * the delivery button has to exist before the first refresh that touches it.
 */
#include "presentation/purchasing/purchase_order_screen.h"

#include "core/app_date.h"
#include "core/number_text.h"
#include "services/trading_print_services.h"
#include "presentation/shell/screen_registry.h"
#include "presentation/widgets/icons.h"

#include <QPushButton>
#include <QVBoxLayout>

QUARVO_REGISTER_SCREEN(PurchaseOrderScreen);

PurchaseOrderScreen::PurchaseOrderScreen(QWidget* parent) : PurchaseDeskScreen(parent)
{
    // The cost column asks _state for the currency each time a cell is formatted, so it follows a
    // currency that changes after construction. The lambda holds this, which ties the model's use
    // to the life of the screen.
    auto* catalogue = new CatalogueListModel(
        QStringLiteral("ITEM / CODE"), [](const CatalogueProduct& product) { return product.itemCode; },
        {{QStringLiteral("STOCK"),
          [](const CatalogueProduct& product) { return NumberText::quantity(product.stockQuantity); }},
         {QStringLiteral("COST"), [this](const CatalogueProduct& product) { return _state.currency().cost(product.purchasePrice); }}});
    // The frame is filled by position and nearly all of it is text, so two swapped captions would
    // still compile. The last inner group holds the dialog texts in the order of
    // PurchaseDialogTexts: quantity, cost, confirm, supplier title, empty list, reset.
    const PurchaseDeskFrame frame{
        QStringLiteral("PURCHASE ORDER"), QStringLiteral("Search Item Code, Item Name, Bar Code..."), QStringLiteral("orderPanel"),
        QStringLiteral("PO NO:"), QStringLiteral("#7e22ce"), QStringLiteral("PO Date"), Icons::dateRange,
        QStringLiteral("Purchase order cart empty."),
        {QStringLiteral("Sub-Total Estimate:"), QStringLiteral("CGST (Central Tax Split):"), QStringLiteral("SGST (State Tax Split):"),
         QStringLiteral("IGST (Interstate Total):"), QStringLiteral("Estimated VAT:")},
        QStringLiteral("ESTIMATED ORDER VALUE:"), true, QStringLiteral("orderButtons"), QStringLiteral("SAVE PURCHASE ORDER"),
        QStringLiteral("#7e22ce"),
        {QStringLiteral("Ordered Quantity (Units)"), QStringLiteral("Estimated Rate Per Unit"), QStringLiteral("ADD TO ORDER"),
         QStringLiteral("Select Supplier for Purchase Order"), QStringLiteral("No matching supplier profiles found."),
         QStringLiteral("CLEAR SELECTION")}};
    // By now _state is constructed and virtual calls reach this class's overrides; neither is true
    // while the base constructor runs.
    buildDesk(_state, frame, catalogue, [this] { newOrder(); },
              {{Icons::history, QStringLiteral("OPEN"), [this] { _openHistoricalPurchaseOrderLookup(); }}});

    QPushButton* card = supplierCard();
    card->setIcon(Icons::icon(Icons::person, QColor(0x37, 0x47, 0x4f)));
    card->setStyleSheet(QStringLiteral("QPushButton { text-align: left; background: white; border: 1px solid #b0bec5; border-radius: 6px; }"
                                       "QPushButton:focus { border: 2px solid #1565c0; }"));
    connect(card, &QPushButton::clicked, this, &PurchaseOrderScreen::_openSearchablePartyDialog);
}

// The button starts with an empty text, which refreshPanel() fills in. _deliveryDate is null until
// this has run.
QList<QWidget*> PurchaseOrderScreen::addHeaderRows(QWidget* panel, QVBoxLayout* layout)
{
    _deliveryDate = new QPushButton(Icons::icon(Icons::eventAvailable, QColor(0x37, 0x47, 0x4f)), QString(), panel);
    _deliveryDate->setStyleSheet(QStringLiteral("text-align: left; padding: 4px 8px;"));
    connect(_deliveryDate, &QPushButton::clicked, this, [this] { _selectDatePicker(false); });
    layout->addWidget(_deliveryDate);
    return {_deliveryDate};
}

// The flags are bits and can be combined. Choosing a supplier reports Party and Totals, so only
// the card is rewritten; a new delivery date reports Header, so only the button is; Status
// rewrites both.
void PurchaseOrderScreen::refreshPanel(DocumentDeskCore::Changes what)
{
    if (what & (DocumentDeskCore::Header | DocumentDeskCore::Status))
        _deliveryDate->setText(QStringLiteral("Expected Delivery: ") + PurchaseDeskState::shownDay(_state.expectedDelivery()));
    if (what & (DocumentDeskCore::Party | DocumentDeskCore::Status))
        supplierCard()->setText(QStringLiteral("  ") + _state.supplierLabel());
}

// The state may turn a choice down, in which case its supplier label stays as it was.
void PurchaseOrderScreen::_openSearchablePartyDialog()
{
    openSupplierPicker([this](const QVariantMap& account) { _state.chooseSupplier(account); }, [this] { _state.clearSupplier(); });
}

// The delivery picker opens on the date already set, or on the order date when there is no valid
// one. The picked day goes to setExpectedDelivery(), which ignores it on a read-only order.
void PurchaseOrderScreen::_selectDatePicker(bool orderDate)
{
    if (orderDate)
        pickVoucherDate();
    else
        openDatePicker(QStringLiteral("Expected Delivery"),
                       _state.expectedDelivery().isValid() ? _state.expectedDelivery() : _state.voucherDate(),
                       [this](const QDate& day) { _state.setExpectedDelivery(day); });
}

void PurchaseOrderScreen::print()
{
    printSaved(QStringLiteral("Please save the purchase order before printing"),
               QStringLiteral("Unable to print the purchase order.\n"), QStringLiteral("PurchaseOrder_"), [this] {
                   // The record is read once and used for both the printout and the returned
                   // number, so the two belong to the same order.
                   const PurchaseOrder record = _state.printRecord();
                   PurchaseOrderPrintService service;
                   // Values in braces are evaluated from left to right, so failure() is read after
                   // the print call has finished. Ordinary function arguments would not promise
                   // that order.
                   return Printed{service.printPurchaseOrder(record), service.failure(), record.voucherNumber};
               });
}

// The shared supplier history options come first and the settings special to orders are added on
// top. Only the id of the picked order is passed on; the state reads the order afresh from it.
void PurchaseOrderScreen::_openHistoricalPurchaseOrderLookup()
{
    DocumentHistoryOptions options
        = supplierHistory(QStringLiteral("PURCHASE_ORDER"), QStringLiteral("Historical Purchase Orders"),
                          QStringLiteral("No historical purchase orders found."), ToastType::error,
                          QStringLiteral("Order No"), QStringLiteral("Supplier"));
    options.documentVouchers = true;
    options.taxCaption = QStringLiteral("Taxation");
    options.conversionStatus = true;
    openHistory(options, [this](qint64 id) { _state._loadHistoricalPurchaseOrderToWorkspace(id); });
}
