#include "presentation/purchasing/purchase_order_screen.h"

#include "core/app_date.h"
#include "core/document_file_name.h"
#include "services/trading_print_services.h"
#include "presentation/documents/document_history.h"
#include "presentation/framework/app_navigator.h"
#include "presentation/printing/pdf_preview_screen.h"
#include "presentation/purchasing/purchase_dialogs.h"
#include "presentation/shell/screen_registry.h"
#include "presentation/widgets/date_picker_dialog.h"
#include "presentation/widgets/icons.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

QUARVO_REGISTER_SCREEN(PurchaseOrderScreen);

namespace {

PurchaseDialogTexts orderDialogTexts()
{
    return {QStringLiteral("Ordered Quantity (Units)"), QStringLiteral("Estimated Rate Per Unit"),
            QStringLiteral("ADD TO ORDER"), QStringLiteral("Select Supplier for Purchase Order"),
            QStringLiteral("No matching supplier profiles found."), QStringLiteral("CLEAR SELECTION")};
}

} // namespace

PurchaseOrderScreen::PurchaseOrderScreen(QWidget* parent) : PurchaseDeskScreen(parent)
{
    _state.setUserReport(&_report);
    auto* catalogue = new CatalogueListModel(
        QStringLiteral("ITEM / CODE"), [](const CatalogueProduct& product) { return product.itemCode; },
        {{QStringLiteral("STOCK"),
          [](const CatalogueProduct& product) { return PurchaseDeskState::formatQuantity(product.stockQuantity); }},
         {QStringLiteral("COST"), [this](const CatalogueProduct& product) { return _state.money(product.purchasePrice); }}});
    buildDesk(_state, QStringLiteral("PURCHASE ORDER"), QStringLiteral("Search Item Code, Item Name, Bar Code..."),
              catalogue, buildOrderPanel());

    setTabOrder(catalogueView(), _orderDate);
    setTabOrder(_orderDate, _deliveryDate);
    setTabOrder(_deliveryDate, _supplierCard);
    setTabOrder(_supplierCard, cartView());
    QWidget* previous = cartView();
    for (QPushButton* button : findChild<QWidget*>(QStringLiteral("orderButtons"))->findChildren<QPushButton*>()) {
        setTabOrder(previous, button);
        previous = button;
    }

    connect(&_state, &DocumentDeskCore::changed, this, &PurchaseOrderScreen::refresh);
    refresh(DocumentDeskCore::Everything);
}

QWidget* PurchaseOrderScreen::buildOrderPanel()
{
    auto* panel = new QFrame(this);
    panel->setObjectName(QStringLiteral("orderPanel"));
    panel->setStyleSheet(QStringLiteral("#orderPanel { background: #fafafa; border-left: 1px solid #cfd8dc; }"));
    auto* layout = new QVBoxLayout(panel);

    auto* numberRow = new QHBoxLayout;
    numberRow->addWidget(new QLabel(QStringLiteral("PO NO:"), panel));
    _voucherNumber = new QLabel(panel);
    _voucherNumber->setStyleSheet(QStringLiteral("font-weight: bold; color: #7e22ce;"));
    _voucherNumber->setTextInteractionFlags(Qt::TextSelectableByMouse);
    numberRow->addWidget(_voucherNumber, 1);
    _orderDate = new QPushButton(Icons::icon(Icons::dateRange, QColor(0x37, 0x47, 0x4f)), QString(), panel);
    connect(_orderDate, &QPushButton::clicked, this, [this] { _selectDatePicker(true); });
    numberRow->addWidget(_orderDate);
    layout->addLayout(numberRow);

    _deliveryDate = new QPushButton(Icons::icon(Icons::eventAvailable, QColor(0x37, 0x47, 0x4f)), QString(), panel);
    _deliveryDate->setStyleSheet(QStringLiteral("text-align: left; padding: 4px 8px;"));
    connect(_deliveryDate, &QPushButton::clicked, this, [this] { _selectDatePicker(false); });
    layout->addWidget(_deliveryDate);

    _supplierCard = new QPushButton(Icons::icon(Icons::person, QColor(0x37, 0x47, 0x4f)), QString(), panel);
    _supplierCard->setMinimumHeight(44);
    _supplierCard->setIconSize(QSize(22, 22));
    _supplierCard->setStyleSheet(QStringLiteral("QPushButton { text-align: left; background: white; border: 1px solid #b0bec5; border-radius: 6px; }"
                                                "QPushButton:focus { border: 2px solid #1565c0; }"));
    connect(_supplierCard, &QPushButton::clicked, this, &PurchaseOrderScreen::_openSearchablePartyDialog);
    layout->addWidget(_supplierCard);

    layout->addWidget(cartWidget(_state, panel, QStringLiteral("Purchase order cart empty.")), 1);
    layout->addWidget(totalsWidget(panel,
                                   {QStringLiteral("Sub-Total Estimate:"), QStringLiteral("CGST (Central Tax Split):"),
                                    QStringLiteral("SGST (State Tax Split):"), QStringLiteral("IGST (Interstate Total):"),
                                    QStringLiteral("Estimated VAT:")},
                                   QStringLiteral("ESTIMATED ORDER VALUE:"), true));

    auto* buttonBox = new QWidget(panel);
    buttonBox->setObjectName(QStringLiteral("orderButtons"));
    auto* buttons = new QHBoxLayout(buttonBox);
    buttons->setContentsMargins(0, 0, 0, 0);
    auto* fresh = new QPushButton(Icons::icon(Icons::description, QColor(0x37, 0x47, 0x4f)), QStringLiteral("NEW"), buttonBox);
    connect(fresh, &QPushButton::clicked, this, &PurchaseOrderScreen::newOrder);
    auto* open = new QPushButton(Icons::icon(Icons::history, QColor(0x37, 0x47, 0x4f)), QStringLiteral("OPEN"), buttonBox);
    connect(open, &QPushButton::clicked, this, &PurchaseOrderScreen::_openHistoricalPurchaseOrderLookup);
    _print = new QPushButton(Icons::icon(Icons::print, Qt::white), QStringLiteral("PRINT"), buttonBox);
    connect(_print, &QPushButton::clicked, this, &PurchaseOrderScreen::print);
    _save = new QPushButton(Icons::icon(Icons::save, Qt::white), QStringLiteral("SAVE PURCHASE ORDER"), buttonBox);
    _save->setStyleSheet(QStringLiteral("QPushButton { background: #7e22ce; color: white; padding: 6px 18px; }"
                                        "QPushButton:disabled { background: #b0bec5; }"));
    connect(_save, &QPushButton::clicked, this, &PurchaseOrderScreen::save);
    buttons->addWidget(fresh);
    buttons->addWidget(open);
    buttons->addStretch();
    buttons->addWidget(_print);
    buttons->addWidget(_save);
    layout->addWidget(buttonBox);
    return panel;
}

void PurchaseOrderScreen::refresh(DocumentDeskCore::Changes what)
{
    refreshDesk(what);
    if (what & DocumentDeskCore::Status) {
        _save->setEnabled(_state.canSave());
        _print->setStyleSheet(_state.isSaved() ? QStringLiteral("QPushButton { background: #263238; color: white; padding: 6px 18px; }")
                                               : QStringLiteral("QPushButton { background: #90a4ae; color: white; padding: 6px 18px; }"));
    }
    if (what & (DocumentDeskCore::Header | DocumentDeskCore::Status)) {
        _voucherNumber->setText(_state.voucherNumber());
        _orderDate->setText(QStringLiteral("PO Date: ") + AppDate::format(_state.voucherDate()));
        _deliveryDate->setText(QStringLiteral("Expected Delivery: ") + AppDate::format(_state.expectedDelivery()));
    }
    if (what & (DocumentDeskCore::Party | DocumentDeskCore::Status))
        _supplierCard->setText(QStringLiteral("  ") + _state.supplierLabel());
}

void PurchaseOrderScreen::_addItemToOrderCart(const CatalogueProduct& product)
{
    if (dialogOpen())
        return;
    auto* dialog = new PurchaseItemDialog(this, orderDialogTexts(), product,
                                          [this](const CatalogueProduct& item, const QString& quantity, const QString& rate) {
                                              return _state._addItemToOrderCart(item, quantity, rate);
                                          });
    connect(dialog, &QDialog::finished, this, &PurchaseOrderScreen::focusSearch);
    openDialog(dialog);
}

void PurchaseOrderScreen::_openSearchablePartyDialog()
{
    if (dialogOpen())
        return;
    openDialog(new SupplierPickerDialog(
        this, _state, orderDialogTexts(), [this](const QVariantMap& account) { _state.chooseSupplier(account); },
        [this] { _state.clearSupplier(); }));
}

void PurchaseOrderScreen::_selectDatePicker(bool orderDate)
{
    if (dialogOpen())
        return;
    const QDate current = (orderDate ? _state.voucherDate() : _state.expectedDelivery()).date();
    auto* dialog = new DatePickerDialog(this, orderDate ? QStringLiteral("PO Date") : QStringLiteral("Expected Delivery"),
                                        current, QDate(2000, 1, 1), QDate(2101, 1, 1));
    connect(dialog, &QDialog::accepted, this, [this, dialog, orderDate] {
        if (orderDate)
            _state.setVoucherDate(dialog->selectedDate());
        else
            _state.setExpectedDelivery(dialog->selectedDate());
    });
    openDialog(dialog);
}

void PurchaseOrderScreen::print()
{
    if (!_state.isSaved()) {
        _report.success(QStringLiteral("Please save the purchase order before printing"));
        return;
    }
    const PurchaseOrder record = _state.printRecord();
    PurchaseOrderPrintService service;
    const std::optional<QByteArray> bytes = service.printPurchaseOrder(record);
    if (!bytes) {
        _report.error(QStringLiteral("Unable to print the purchase order.\n") + service.failure());
        return;
    }
    AppNavigator::push(new PdfPreviewScreen(*bytes, documentFileName(QStringLiteral("PurchaseOrder_"), record.voucherNumber)));
}

void PurchaseOrderScreen::_openHistoricalPurchaseOrderLookup()
{
    DocumentHistoryOptions options;
    options.voucherType = QStringLiteral("PURCHASE_ORDER");
    options.documentVouchers = true;
    options.title = QStringLiteral("Historical Purchase Orders");
    options.emptyMessage = QStringLiteral("No historical purchase orders found.");
    options.emptyReport = ToastType::error;
    options.numberCaption = QStringLiteral("Order No");
    options.partyCaption = QStringLiteral("Supplier Name");
    options.taxCaption = QStringLiteral("Taxation");
    options.conversionStatus = true;
    options.noPartyName = QStringLiteral("Supplier");
    QPointer<PurchaseOrderScreen> self(this);
    DocumentHistory::open(this, options, _state.currencySymbol(), _state.decimalPlaces(), _report, [self](qint64 id) {
        if (self)
            self->_state._loadHistoricalPurchaseOrderToWorkspace(id);
    });
}
