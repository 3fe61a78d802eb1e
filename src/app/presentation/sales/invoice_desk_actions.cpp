#include "presentation/sales/invoice_desk_actions.h"

#include "domain/app_utils.h"
#include "domain/document_file_name.h"
#include "domain/trading_print_services.h"
#include "presentation/sales/completed_sale_dialog.h"
#include "presentation/framework/app_navigator.h"
#include "presentation/framework/desktop/desktop_window_manager.h"
#include "presentation/framework/lookup/voucher_lookup_window.h"
#include "presentation/sales/invoice_desk_state.h"
#include "presentation/printing/pdf_preview_screen.h"
#include "presentation/sales/sales_invoice_history.h"
#include "presentation/sales/sales_invoice_save_dialogs.h"

#include <QDebug>
#include <QWidget>

InvoiceDeskActions::InvoiceDeskActions(InvoiceDeskState& state, QWidget* screen)
    : QObject(screen), _state(state), _screen(screen)
{
    connect(&_state, &InvoiceDeskState::changed, this, [this] {
        if (!_state.isSavedInvoice() && !_workflow.isRunning()) {
            _workflow.reset();
            _stored.reset();
        }
    });
}

SaleDraft InvoiceDeskActions::draftOf(InvoiceDeskState& state)
{
    SaleDraft draft;
    draft.cart = state.cartItems();
    draft.metrics = state._calculateCurrentInvoiceMetrics();
    draft.discountAmount = state._calculateDiscountAmount(draft.metrics.value(QStringLiteral("subtotal")).toDouble());
    draft.customerAccounts = state.customerAccounts();
    draft.partyCode = state.selectedPartyCode();
    draft.partyLabel = state.selectedCustomerName();
    draft.paymentMode = state.paymentMode();
    draft.narration = state.narration();
    draft.refDocNumber = state.refDocNumber();
    draft.refDocDate = state.refDocDate();
    draft.invoiceDate = state.voucherDate();
    draft.voucherNumber = state.voucherNumber();
    draft.taxEnabled = state.isTaxEnabled();
    draft.taxRegime = state.taxRegime();
    draft.discountType = state.discountType();
    draft.discountPercentText = state.discountPercentText();
    draft.currencySymbol = state.currencySymbol();
    draft.decimalPlaces = state.decimalPlaces();
    draft.importedDeliveryOrderIds = state.importedDeliveryOrderIds();
    return draft;
}

SalesInvoiceSaveWorkflow::Outcome InvoiceDeskActions::_verifyAndExecuteSaleTransactionSecurityLoop()
{
    return _workflow._verifyAndExecuteSaleTransactionSecurityLoop();
}

void InvoiceDeskActions::printInvoice()
{
    if (!_state.isSavedInvoice()) {
        AppUtils::toastInfo(_screen, QStringLiteral("Please SAVE the invoice before generating the print document."));
        return;
    }
    const SaleDraft invoice = _stored ? *_stored : draftOf(_state);
    if (invoice.cart.isEmpty()) {
        AppUtils::toastInfo(_screen, QStringLiteral("There are no invoice items available to print."));
        return;
    }
    try {
        const std::optional<QByteArray> bytes = InvoicePrintService().printSalesInvoice(salesInvoicePrintRecord(invoice));
        if (!bytes || !_screen)
            return;
        AppNavigator::push(new PdfPreviewScreen(*bytes, documentFileName(QStringLiteral("SalesInvoice_"), invoice.voucherNumber)));
    } catch (const std::exception& error) {
        const QString text = AppUtils::errorText(error);
        qWarning().noquote() << QStringLiteral("Sales invoice print error: ") + text;
        if (_screen)
            AppUtils::toastError(_screen, QStringLiteral("Unable to generate the invoice print document.\n") + text);
    }
}

void InvoiceDeskActions::_openHistoricalSalesInvoiceLookup()
{
    const QList<QVariantMap> rows = SalesInvoiceHistory::fetchRows();
    if (!_screen)
        return;
    if (rows.isEmpty()) {
        AppUtils::toastInfo(_screen, QStringLiteral("No Sales records available to List!"));
        return;
    }
    auto* window = new VoucherLookupWindow(
        rows, SalesInvoiceHistory::columns(),
        [rows](const QDateTime&, const QDateTime&, const QString& text) { return SalesInvoiceHistory::search(rows, text); });
    window->lookup()->setRowDelegate(new SalesInvoiceHistoryTile(_state.currencySymbol(), _state.decimalPlaces()));
    QPointer<InvoiceDeskActions> self(this);
    DesktopWindowManager::show(_screen, QStringLiteral("Historical Sales Invoices"), window, 900, 550,
                               [self](const QVariant& result) {
                                   if (self && result.isValid())
                                       self->_loadHistoricalSalesInvoiceToWorkspace(
                                           result.toMap().value(QStringLiteral("id")).toLongLong());
                               });
}

void InvoiceDeskActions::_loadHistoricalSalesInvoiceToWorkspace(qint64 voucherId)
{
    _state.setLoading(true);
    try {
        const auto invoice = SalesInvoiceHistory::reopen(voucherId, _state.customerAccounts(), _state.decimalPlaces());
        if (invoice) {
            _state.showStoredInvoice(*invoice);
            _workflow.reset();
            _stored = draftOf(_state);
        }
    } catch (const std::exception& error) {
        const QString text = AppUtils::errorText(error);
        qWarning().noquote() << QStringLiteral("Failed workspace mapping sequence trace: ") + text;
        if (_screen)
            AppUtils::toastError(_screen, QStringLiteral("Failed to reload historical rows entry points:\n") + text);
    }
    if (_screen)
        _state.setLoading(false);
}

SaleDraft InvoiceDeskActions::draft() const
{
    return draftOf(_state);
}

bool InvoiceDeskActions::isShown() const
{
    return !_screen.isNull();
}

bool InvoiceDeskActions::isSavedInvoice() const
{
    return _state.isSavedInvoice();
}

void InvoiceDeskActions::setLoading(bool loading)
{
    _state.setLoading(loading);
}

void InvoiceDeskActions::showInsufficientStock(const QString& message)
{
    InsufficientStockDialog(message, _screen).exec();
}

bool InvoiceDeskActions::authoriseCreditLimit(const CreditLimitCheckResult& check)
{
    return CreditLimitWarningDialog::_showCreditLimitWarningDialog(_screen, check);
}

void InvoiceDeskActions::enterSavedState(const PostedSale& sale)
{
    _stored = sale.invoice;
    _state.setVoucherNumber(sale.invoice.voucherNumber);
    _state.setSavedInvoice(true);
}

void InvoiceDeskActions::showCompletedSale(const PostedSale& sale)
{
    CompletedSaleDialog::_showInvoicePreviewWithProfitModal(_screen, sale);
}

void InvoiceDeskActions::showInfo(const QString& message)
{
    AppUtils::toastInfo(_screen, message);
}

void InvoiceDeskActions::showError(const QString& message)
{
    AppUtils::toastError(_screen, message);
}
