#include "presentation/purchasing/purchase_screen.h"
#include "core/tax_regime.h"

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
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

QUARVO_REGISTER_SCREEN(PurchaseScreen);

namespace {

PurchaseDialogTexts billDialogTexts()
{
    return {QStringLiteral("Incoming Quantity (Units)"), QStringLiteral("Incoming Cost Rate Per Unit"),
            QStringLiteral("CONFIRM ARRAYS BATCH"), QStringLiteral("Link Account Profile Head"),
            QStringLiteral("No matching accounts profiles found."), QStringLiteral("RESET TO IMMEDIATE SPOT CASH BUY")};
}

} // namespace

PurchaseScreen::PurchaseScreen(QWidget* parent) : PurchaseDeskScreen(parent)
{
    _state.setUserReport(&_report);
    auto* catalogue = new CatalogueListModel(
        QStringLiteral("ITEM"), [](const CatalogueProduct& product) { return product.itemCode; },
        {{QStringLiteral("COST"), [this](const CatalogueProduct& product) { return _state.money(product.purchasePrice); }},
         {QStringLiteral("STOCK"),
          [](const CatalogueProduct& product) {
              return PurchaseDeskState::formatQuantity(product.stockQuantity) + QLatin1Char(' ')
                     + PurchaseDeskLook::unitText(product.unit);
          },
          true}},
        PurchaseDeskLook::stockColour);
    buildDesk(_state, QStringLiteral("PURCHASE ENTRY"), QStringLiteral("Search Item Name, Code and Barcode"), catalogue,
              buildBillPanel());

    setTabOrder(catalogueView(), _voucherDate);
    setTabOrder(_voucherDate, _supplierBill);
    setTabOrder(_supplierBill, _billDate);
    setTabOrder(_billDate, _supplierCard);
    setTabOrder(_supplierCard, cartView());
    QWidget* previous = cartView();
    for (QPushButton* button : std::as_const(_modes)) {
        setTabOrder(previous, button);
        previous = button;
    }
    for (QPushButton* button : findChild<QWidget*>(QStringLiteral("billButtons"))->findChildren<QPushButton*>()) {
        setTabOrder(previous, button);
        previous = button;
    }

    connect(&_state, &DocumentDeskCore::changed, this, &PurchaseScreen::refresh);
    refresh(DocumentDeskCore::Everything);
}

QWidget* PurchaseScreen::buildBillPanel()
{
    auto* panel = new QFrame(this);
    panel->setObjectName(QStringLiteral("billPanel"));
    panel->setStyleSheet(QStringLiteral("#billPanel { background: #fafafa; border-left: 1px solid #cfd8dc; }"));
    auto* layout = new QVBoxLayout(panel);

    auto* numberRow = new QHBoxLayout;
    auto* numberCaption = new QLabel(QStringLiteral("Voucher NO:"), panel);
    _voucherNumber = new QLabel(panel);
    _voucherNumber->setStyleSheet(QStringLiteral("font-weight: bold; color: #c2410c;"));
    _voucherNumber->setTextInteractionFlags(Qt::TextSelectableByMouse);
    _voucherDate = new QPushButton(panel);
    connect(_voucherDate, &QPushButton::clicked, this, [this] { _selectDatePicker(true); });
    numberRow->addWidget(numberCaption);
    numberRow->addWidget(_voucherNumber, 1);
    numberRow->addWidget(_voucherDate);
    layout->addLayout(numberRow);

    auto* billRow = new QHBoxLayout;
    _supplierBill = new QLineEdit(panel);
    _supplierBill->setPlaceholderText(QStringLiteral("Supplier Bill No"));
    _supplierBill->setMaxLength(60);
    connect(_supplierBill, &QLineEdit::textEdited, &_state, &DocumentDeskCore::setReferenceNumber);
    _billDate = new QPushButton(panel);
    connect(_billDate, &QPushButton::clicked, this, [this] { _selectDatePicker(false); });
    billRow->addWidget(_supplierBill, 1);
    billRow->addWidget(_billDate);
    layout->addLayout(billRow);

    _supplierCard = new QPushButton(panel);
    _supplierCard->setMinimumHeight(44);
    _supplierCard->setIconSize(QSize(22, 22));
    connect(_supplierCard, &QPushButton::clicked, this, &PurchaseScreen::onSupplierCard);
    layout->addWidget(_supplierCard);

    layout->addWidget(cartWidget(_state, panel, QStringLiteral("Inward cart list empty.")), 1);
    layout->addWidget(totalsWidget(panel,
                                   {QStringLiteral("Sub-Total Inward Value:"), QStringLiteral("CGST (Inward Central Split):"),
                                    QStringLiteral("SGST (Inward State Split):"), QStringLiteral("IGST (Inward Interstate Total):"),
                                    QStringLiteral("UAE Purchase Input VAT (5%):")},
                                   QStringLiteral("GRAND TOTAL BILL VALUE:"), false));

    auto* modes = new QHBoxLayout;
    for (const QString& mode : {QStringLiteral("CASH"), QStringLiteral("UPI"), QStringLiteral("CREDIT")}) {
        auto* button = new QPushButton(mode, panel);
        button->setCheckable(true);
        button->setProperty("mode", mode);
        button->setStyleSheet(QStringLiteral("QPushButton { border: 1px solid #b0bec5; border-radius: 12px; padding: 4px 14px; }"
                                             "QPushButton:checked { background: #c2410c; color: white; border-color: #c2410c; }"
                                             "QPushButton:disabled { color: #b0bec5; }"
                                             "QPushButton:focus { border: 2px solid #1565c0; }"));
        connect(button, &QPushButton::clicked, this, [this, mode] {
            _state.choosePaymentMode(mode);
            refresh(DocumentDeskCore::Party); // a choice that was refused keeps its look
        });
        modes->addWidget(button);
        _modes << button;
    }
    modes->addStretch();
    layout->addLayout(modes);

    auto* buttonBox = new QWidget(panel);
    buttonBox->setObjectName(QStringLiteral("billButtons"));
    auto* buttons = new QHBoxLayout(buttonBox);
    buttons->setContentsMargins(0, 0, 0, 0);
    const auto button = [buttonBox, buttons](char16_t icon, const QString& text) {
        auto* b = new QPushButton(Icons::icon(icon, QColor(0x37, 0x47, 0x4f)), text, buttonBox);
        buttons->addWidget(b);
        return b;
    };
    connect(button(Icons::description, QStringLiteral("NEW")), &QPushButton::clicked, this,
            &PurchaseScreen::_handleManualClearAndNewPurchaseSession);
    connect(button(Icons::input, QStringLiteral("IMPORT PO")), &QPushButton::clicked, this,
            &PurchaseScreen::_openPurchaseOrderImportLookup);
    connect(button(Icons::history, QStringLiteral("OPEN")), &QPushButton::clicked, this,
            &PurchaseScreen::_openHistoricalPurchaseInvoiceLookup);
    buttons->addStretch();
    _print = new QPushButton(Icons::icon(Icons::print, Qt::white), QStringLiteral("PRINT"), buttonBox);
    connect(_print, &QPushButton::clicked, this, &PurchaseScreen::print);
    _save = new QPushButton(Icons::icon(Icons::save, Qt::white), QStringLiteral("SAVE"), buttonBox);
    _save->setStyleSheet(QStringLiteral("QPushButton { background: #2e7d32; color: white; padding: 6px 18px; }"
                                        "QPushButton:disabled { background: #b0bec5; }"));
    connect(_save, &QPushButton::clicked, this, &PurchaseScreen::save);
    buttons->addWidget(_print);
    buttons->addWidget(_save);
    layout->addWidget(buttonBox);
    return panel;
}

QPushButton* PurchaseScreen::modeButton(const QString& mode) const
{
    for (QPushButton* button : _modes)
        if (button->property("mode").toString() == mode)
            return button;
    return nullptr;
}

void PurchaseScreen::refresh(DocumentDeskCore::Changes what)
{
    refreshDesk(what);
    if (what & DocumentDeskCore::Status) {
        _save->setEnabled(_state.canSave());
        _print->setStyleSheet(_state.isSaved() ? QStringLiteral("QPushButton { background: #263238; color: white; padding: 6px 18px; }")
                                               : QStringLiteral("QPushButton { background: #90a4ae; color: white; padding: 6px 18px; }"));
    }
    if (what & (DocumentDeskCore::Header | DocumentDeskCore::Status)) {
        _voucherNumber->setText(_state.voucherNumber());
        _voucherDate->setText(QStringLiteral("Voucher Date: ") + AppDate::format(_state.voucherDate()));
        _billDate->setText(QStringLiteral("Bill Date: ") + AppDate::format(_state.refDocDate()));
        if (_supplierBill->text() != _state.refDocNumber())
            _supplierBill->setText(_state.refDocNumber());
        _supplierBill->setReadOnly(_state.isReadOnly());
    }
    if (what & (DocumentDeskCore::Party | DocumentDeskCore::Status)) {
        const QString mode = _state.paymentMode();
        const char16_t icon = mode == QLatin1String("UPI")      ? Icons::accountBalance
                              : mode == QLatin1String("CREDIT") ? Icons::accountBalanceWallet
                                                                : Icons::person;
        _supplierCard->setIcon(Icons::icon(icon, QColor(0x37, 0x47, 0x4f)));
        _supplierCard->setText(QStringLiteral("  ") + _state.supplierCardText());
        _supplierCard->setStyleSheet(mode == QLatin1String("UPI")
                                         ? QStringLiteral("QPushButton { text-align: left; background: #f3e5f5; border: 1px solid #9c27b0; border-radius: 6px; }")
                                         : QStringLiteral("QPushButton { text-align: left; background: white; border: 1px solid #b0bec5; border-radius: 6px; }"));
        for (QPushButton* button : std::as_const(_modes)) {
            const QString buttonMode = button->property("mode").toString();
            button->setText(TaxRegime::paymentModeText(buttonMode, _state.taxRegime()));
            button->setChecked(buttonMode == mode);
            button->setEnabled(_state.paymentModeChoosable(buttonMode) || buttonMode == mode);
        }
    }
}

void PurchaseScreen::_addItemToPurchaseCart(const CatalogueProduct& product)
{
    if (dialogOpen())
        return;
    auto* dialog = new PurchaseItemDialog(this, billDialogTexts(), product,
                                          [this](const CatalogueProduct& item, const QString& quantity, const QString& cost) {
                                              return _state._addItemToPurchaseCart(item, quantity, cost);
                                          });
    connect(dialog, &QDialog::finished, this, &PurchaseScreen::focusSearch);
    openDialog(dialog);
}

void PurchaseScreen::_openSearchablePartyDialog()
{
    if (dialogOpen())
        return;
    openDialog(new SupplierPickerDialog(
        this, _state, billDialogTexts(), [this](const QVariantMap& account) { _state.linkSupplier(account); },
        [this] { _state.resetToCashPurchase(); }));
}

void PurchaseScreen::onSupplierCard()
{
    if (_state.paymentMode() == QLatin1String("UPI"))
        _report.success(TaxRegime::isIndia(_state.taxRegime())
                            ? QStringLiteral("UPI Transactions are linked to the Default Bank Account")
                            : QStringLiteral("Bank Transactions are linked to the Default Bank Account"));
    else
        _openSearchablePartyDialog();
}

void PurchaseScreen::_selectDatePicker(bool voucherDate)
{
    if (dialogOpen())
        return;
    const QDate current = (voucherDate ? _state.voucherDate() : _state.refDocDate()).date();
    auto* dialog = new DatePickerDialog(this, voucherDate ? QStringLiteral("Voucher Date") : QStringLiteral("Bill Date"),
                                        current, QDate(2000, 1, 1), QDate(2101, 1, 1));
    connect(dialog, &QDialog::accepted, this, [this, dialog, voucherDate] {
        if (voucherDate)
            _state.setVoucherDate(dialog->selectedDate());
        else
            _state.setReferenceDate(dialog->selectedDate());
    });
    openDialog(dialog);
}

void PurchaseScreen::save()
{
    if (!_state.canSave())
        return;
    if (_state.lines().isEmpty())
        _state._showEmptyPurchaseCartWarning();
    else
        _state._submitWholesalePurchase();
}

void PurchaseScreen::print()
{
    if (!_state.isSaved()) {
        _report.success(QStringLiteral("Please Save the purchase bill before Print"));
        return;
    }
    const PurchaseInvoice record = _state.printRecord();
    PurchasePrintService service;
    const std::optional<QByteArray> bytes = service.printPurchaseInvoice(record);
    if (!bytes) {
        _report.error(QStringLiteral("Unable to print the purchase bill.\n") + service.failure());
        return;
    }
    AppNavigator::push(new PdfPreviewScreen(*bytes, documentFileName(QStringLiteral("PurchaseInvoice_"), record.voucherNumber)));
}

void PurchaseScreen::_openPurchaseOrderImportLookup()
{
    if (dialogOpen())
        return;
    QPointer<PurchaseScreen> self(this);
    const auto lookup = [self] {
        if (!self)
            return;
        DocumentHistoryOptions options;
        options.voucherType = QStringLiteral("PURCHASE_ORDER");
        options.documentVouchers = true;
        options.openOnly = true;
        options.title = QStringLiteral("Import Purchase Order");
        options.emptyMessage = QStringLiteral("No purchase orders available for import.");
        options.emptyReport = ToastType::warning;
        options.numberCaption = QStringLiteral("PO No");
        options.partyCaption = QStringLiteral("Supplier Name");
        options.totalCaption = QStringLiteral("Order Value");
        options.noPartyName = QStringLiteral("Supplier");
        DocumentHistory::open(self, options, self->_state.currencySymbol(), self->_state.decimalPlaces(), self->_report,
                              [self](qint64 id) {
                                  if (self)
                                      self->_state._loadPurchaseOrderForImport(id);
                              });
    };
    if (_state.lines().isEmpty() || _state.isReadOnly()) {
        lookup();
        return;
    }
    auto* ask = new QMessageBox(QMessageBox::Question, QStringLiteral("Import Purchase Order"),
                                QStringLiteral("The current purchase entry contains items.\n\nImporting a Purchase Order will "
                                               "replace the current workspace. Do you want to continue?"),
                                QMessageBox::NoButton, this);
    ask->addButton(QStringLiteral("CANCEL"), QMessageBox::RejectRole);
    QAbstractButton* proceed = ask->addButton(QStringLiteral("CONTINUE"), QMessageBox::AcceptRole);
    connect(ask, &QMessageBox::finished, this, [ask, proceed, lookup] {
        if (ask->clickedButton() == proceed)
            lookup();
    });
    openDialog(ask);
}

void PurchaseScreen::_openHistoricalPurchaseInvoiceLookup()
{
    DocumentHistoryOptions options;
    options.voucherType = QStringLiteral("PURCHASE_BILL");
    options.title = QStringLiteral("Historical Purchase Invoices (Inward)");
    options.emptyMessage = QStringLiteral("No historical purchase records discovered.");
    options.emptyReport = ToastType::error;
    options.numberCaption = QStringLiteral("Purchase No");
    options.partyCaption = QStringLiteral("Supplier Name");
    options.taxCaption = QStringLiteral("Tax");
    options.noPartyName = QStringLiteral("Supplier Account");
    QPointer<PurchaseScreen> self(this);
    DocumentHistory::open(this, options, _state.currencySymbol(), _state.decimalPlaces(), _report, [self](qint64 id) {
        if (self)
            self->_state._loadHistoricalPurchaseInvoiceToWorkspace(id);
    });
}
