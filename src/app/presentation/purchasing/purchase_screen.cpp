/*
 * Lays out the purchase entry desk and passes what the user does on to the purchase state, which
 * holds the bill. The constructor gives the shared desk its texts, catalogue columns and buttons,
 * and the header and footer rows add the supplier bill fields and the payment modes. Changes come
 * back as flags through refreshPanel(), which rewrites the widgets from the state, so no widget is
 * the source of a value. Dialogs and history lookups hand their pick to the state as an account, a
 * day or a document id.
 */
#include "presentation/purchasing/purchase_screen.h"

#include "core/app_date.h"
#include "core/number_text.h"
#include "core/tax_regime.h"
#include "services/trading_print_services.h"
#include "presentation/framework/screen_parts.h"
#include "presentation/shell/screen_registry.h"
#include "presentation/widgets/icons.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

QUARVO_REGISTER_SCREEN(PurchaseScreen);

PurchaseScreen::PurchaseScreen(QWidget* parent) : PurchaseDeskScreen(parent)
{
    // The cost column captures the screen because it formats with the currency the state holds at
    // that moment; the other columns need only the product.
    auto* catalogue = new CatalogueListModel(
        QStringLiteral("ITEM"), [](const CatalogueProduct& product) { return product.itemCode; },
        {{QStringLiteral("COST"), [this](const CatalogueProduct& product) { return _state.currency().cost(product.purchasePrice); }},
         {QStringLiteral("STOCK"),
          [](const CatalogueProduct& product) {
              return NumberText::quantity(product.stockQuantity) + QLatin1Char(' ')
                     + PurchaseDeskLook::unitText(product.unit);
          },
          true}},
        PurchaseDeskLook::stockColour);
    // The frame is filled by position, so a text added, moved or left out here shifts the ones
    // after it to other labels.
    const PurchaseDeskFrame frame{
        QStringLiteral("PURCHASE ENTRY"), QStringLiteral("Search Item Name, Code and Barcode"), QStringLiteral("billPanel"),
        QStringLiteral("Voucher NO:"), QStringLiteral("#c2410c"), QStringLiteral("Voucher Date"), 0,
        QStringLiteral("Inward cart list empty."),
        {QStringLiteral("Sub-Total Inward Value:"), QStringLiteral("CGST (Inward Central Split):"),
         QStringLiteral("SGST (Inward State Split):"), QStringLiteral("IGST (Inward Interstate Total):"),
         QStringLiteral("UAE Purchase Input VAT (5%):")},
        QStringLiteral("GRAND TOTAL BILL VALUE:"), false, QStringLiteral("billButtons"), QStringLiteral("SAVE"), QStringLiteral("#2e7d32"),
        {QStringLiteral("Incoming Quantity (Units)"), QStringLiteral("Incoming Cost Rate Per Unit"), QStringLiteral("CONFIRM ARRAYS BATCH"),
         QStringLiteral("Link Account Profile Head"), QStringLiteral("No matching accounts profiles found."),
         QStringLiteral("RESET TO IMMEDIATE SPOT CASH BUY")}};
    buildDesk(_state, frame, catalogue, [this] { _handleManualClearAndNewPurchaseSession(); },
              {{Icons::input, QStringLiteral("IMPORT PO"), [this] { _openPurchaseOrderImportLookup(); }},
               {Icons::history, QStringLiteral("OPEN"), [this] { _openHistoricalPurchaseInvoiceLookup(); }}});
    // The click goes through onSupplierCard() because the payment mode decides whether the picker
    // opens at all.
    connect(supplierCard(), &QPushButton::clicked, this, &PurchaseScreen::onSupplierCard);
}

QList<QWidget*> PurchaseScreen::addHeaderRows(QWidget* panel, QVBoxLayout* layout)
{
    auto* billRow = new QHBoxLayout;
    _supplierBill = new QLineEdit(panel);
    _supplierBill->setPlaceholderText(QStringLiteral("Supplier Bill No"));
    _supplierBill->setMaxLength(60);
    // textEdited fires for typing and not for setText(), so refreshPanel() can write the state's
    // number into the field without sending it back to the state.
    connect(_supplierBill, &QLineEdit::textEdited, &_state, &DocumentDeskCore::setReferenceNumber);
    _billDate = new QPushButton(panel);
    connect(_billDate, &QPushButton::clicked, this, [this] { _selectDatePicker(false); });
    billRow->addWidget(_supplierBill, 1);
    billRow->addWidget(_billDate);
    layout->addLayout(billRow);
    return {_supplierBill, _billDate};
}

QList<QWidget*> PurchaseScreen::addFooterRows(QWidget* panel, QVBoxLayout* layout)
{
    auto* modes = new QHBoxLayout;
    for (const QString& mode : {QStringLiteral("CASH"), QStringLiteral("UPI"), QStringLiteral("CREDIT")}) {
        auto* button = new QPushButton(mode, panel);
        button->setCheckable(true);
        // The mode is kept as a property because refreshPanel() changes the caption with the tax
        // regime; buttons are found by this value and not by their text.
        button->setProperty("mode", mode);
        button->setStyleSheet(QStringLiteral("QPushButton { border: 1px solid #b0bec5; border-radius: 12px; padding: 4px 14px; }"
                                             "QPushButton:checked { background: #c2410c; color: white; border-color: #c2410c; }"
                                             "QPushButton:disabled { color: #b0bec5; }"
                                             "QPushButton:focus { border: 2px solid #1565c0; }"));
        // A checkable button flips itself on a click before the state is asked. On a read-only
        // CASH bill, clicking CASH unchecks it and the state refuses the choice without a
        // notification; the refresh here sets the check again.
        connect(button, &QPushButton::clicked, this, [this, mode] {
            _state.choosePaymentMode(mode);
            refresh(DocumentDeskCore::Party); // a choice that was refused keeps its look
        });
        modes->addWidget(button);
        _modes << button;
    }
    modes->addStretch();
    layout->addLayout(modes);
    return {_modes.begin(), _modes.end()};
}

QPushButton* PurchaseScreen::modeButton(const QString& mode) const
{
    // The comparison is exact, and a mode without a button gives null, which the caller has to
    // expect.
    for (QPushButton* button : _modes)
        if (button->property("mode").toString() == mode)
            return button;
    return nullptr;
}

void PurchaseScreen::refreshPanel(DocumentDeskCore::Changes what)
{
    // Status is in both conditions because locking or unlocking the bill changes the fields of the
    // header as well as the payment buttons.
    if (what & (DocumentDeskCore::Header | DocumentDeskCore::Status)) {
        _billDate->setText(QStringLiteral("Bill Date: ") + AppDate::format(_state.refDocDate()));
        // Setting a text moves the cursor to its end, so an equal text is left alone; otherwise a
        // refresh while the user types in the middle of the number would throw the cursor off.
        if (_supplierBill->text() != _state.refDocNumber())
            _supplierBill->setText(_state.refDocNumber());
        _supplierBill->setReadOnly(_state.isReadOnly());
    }
    if (what & (DocumentDeskCore::Party | DocumentDeskCore::Status)) {
        const QString mode = _state.paymentMode();
        // The person icon stands for CASH and for a stored mode that is neither UPI nor CREDIT.
        const char16_t icon = mode == QLatin1String("UPI")      ? Icons::accountBalance
                              : mode == QLatin1String("CREDIT") ? Icons::accountBalanceWallet
                                                                : Icons::person;
        QPushButton* card = supplierCard();
        card->setIcon(Icons::icon(icon, QColor(0x37, 0x47, 0x4f)));
        card->setText(QStringLiteral("  ") + _state.supplierCardText());
        card->setStyleSheet(mode == QLatin1String("UPI")
                                         ? QStringLiteral("QPushButton { text-align: left; background: #f3e5f5; border: 1px solid #9c27b0; border-radius: 6px; }")
                                         : QStringLiteral("QPushButton { text-align: left; background: white; border: 1px solid #b0bec5; border-radius: 6px; }"));
        for (QPushButton* button : std::as_const(_modes)) {
            const QString buttonMode = button->property("mode").toString();
            button->setText(TaxRegime::paymentModeText(buttonMode, _state.taxRegime()));
            button->setChecked(buttonMode == mode);
            // The mode in force stays enabled even where it cannot be chosen, so a read-only bill
            // still shows clearly how it was paid. With a supplier linked to a bill being entered,
            // CREDIT is enabled and CASH and UPI are not.
            button->setEnabled(_state.paymentModeChoosable(buttonMode) || buttonMode == mode);
        }
    }
}

void PurchaseScreen::_openSearchablePartyDialog()
{
    // The dialog has two outcomes: a picked account links the supplier and turns the bill to
    // CREDIT, while the reset takes the supplier off and turns it to CASH.
    openSupplierPicker([this](const QVariantMap& account) { _state.linkSupplier(account); },
                       [this] { _state.resetToCashPurchase(); });
}

void PurchaseScreen::onSupplierCard()
{
    // Under UPI the card names a bank account and not a supplier, so no picker opens. To link a
    // supplier the user first goes back to CASH; the tax regime changes only the wording of the
    // notice.
    if (_state.paymentMode() == QLatin1String("UPI"))
        report().success(TaxRegime::isIndia(_state.taxRegime())
                            ? QStringLiteral("UPI Transactions are linked to the Default Bank Account")
                            : QStringLiteral("Bank Transactions are linked to the Default Bank Account"));
    else
        _openSearchablePartyDialog();
}

void PurchaseScreen::_selectDatePicker(bool voucherDate)
{
    if (voucherDate)
        pickVoucherDate();
    else
        openDatePicker(QStringLiteral("Bill Date"), _state.refDocDate(), [this](const QDate& day) { _state.setReferenceDate(day); });
}

void PurchaseScreen::save()
{
    if (!_state.canSave())
        return;
    // The empty cart gets its warning here, and the state repeats both checks, so
    // _submitWholesalePurchase() keeps the same rules when it is called from elsewhere.
    if (_state.lines().isEmpty())
        _state._showEmptyPurchaseCartWarning();
    else
        _state._submitWholesalePurchase();
}

void PurchaseScreen::print()
{
    printSaved(QStringLiteral("Please Save the purchase bill before Print"), QStringLiteral("Unable to print the purchase bill.\n"),
               QStringLiteral("PurchaseInvoice_"), [this] {
                   // The record is built inside the function handed to printSaved(), from the
                   // state as it stands when that function runs.
                   const PurchaseInvoice record = _state.printRecord();
                   PurchasePrintService service;
                   // Values in braces are evaluated from left to right, so failure() is read after
                   // the print has run; in the other order it would miss this print's reason.
                   return Printed{service.printPurchaseInvoice(record), service.failure(), record.voucherNumber};
               });
}

void PurchaseScreen::_openPurchaseOrderImportLookup()
{
    // Checked before the question, so a second click cannot put another question or lookup over a
    // dialog that is already open.
    if (dialogOpen())
        return;
    // The question of every desk whose one answer throws work away: CANCEL, which keeps the bill, is its default.
    if (!_state.lines().isEmpty() && !_state.isReadOnly()
        && !askYesOrNo(this, QStringLiteral("Import Purchase Order"),
                       QStringLiteral("The current purchase entry contains items.\n\nImporting a Purchase Order will "
                                      "replace the current workspace. Do you want to continue?"),
                       QStringLiteral("CONTINUE")))
        return;
    DocumentHistoryOptions options
        = supplierHistory(QStringLiteral("PURCHASE_ORDER"), QStringLiteral("Import Purchase Order"),
                          QStringLiteral("No purchase orders available for import."), ToastType::error,
                          QStringLiteral("PO No"), QStringLiteral("Supplier"));
    options.documentVouchers = true;
    // The list can age while it is on screen, so _loadPurchaseOrderForImport() looks at the
    // order's posted mark again after the pick.
    options.openOnly = true;
    options.totalCaption = QStringLiteral("Order Value");
    openHistory(options, [this](qint64 id) { _state._loadPurchaseOrderForImport(id); });
}

void PurchaseScreen::_openHistoricalPurchaseInvoiceLookup()
{
    // The same supplier lookup as for the import, here over stored bills; the picked id is checked
    // again by the state, which refuses a voucher of another type.
    DocumentHistoryOptions options
        = supplierHistory(QStringLiteral("PURCHASE_BILL"), QStringLiteral("Historical Purchase Invoices (Inward)"),
                          QStringLiteral("No historical purchase records discovered."), ToastType::error,
                          QStringLiteral("Purchase No"), QStringLiteral("Supplier Account"));
    options.taxCaption = QStringLiteral("Tax");
    openHistory(options, [this](qint64 id) { _state._loadHistoricalPurchaseInvoiceToWorkspace(id); });
}
