/*
 * Joins the invoice desk's state to saving, printing, the invoice history and the import of
 * delivery orders. The state is gathered into one SaleDraft, and once an invoice is saved or
 * reopened a copy is kept in _stored, which printing prefers to the desk's contents. That copy
 * lasts until the desk returns to an unsaved invoice. Windows and dialogs can outlive the screen's
 * use, so results that arrive later are guarded by a QPointer, and the screen is tested again
 * before most reports that follow longer work.
 */
#include "presentation/sales/invoice_desk_actions.h"

#include "data/postings/commercial_documents.h"
#include "presentation/framework/app_utils.h"
#include "core/document_file_name.h"
#include "services/trading_print_services.h"
#include "presentation/framework/desktop/desktop_window_manager.h"
#include "presentation/sales/completed_sale_dialog.h"
#include "presentation/sales/delivery_order_import_dialog.h"
#include "presentation/framework/app_navigator.h"
#include "presentation/sales/invoice_desk_state.h"
#include "presentation/printing/invoice_printing.h"
#include "presentation/printing/pdf_preview_screen.h"
#include "presentation/sales/sales_invoice_history.h"
#include "presentation/sales/sales_invoice_save_dialogs.h"

#include <QPointer>
#include <QDebug>
#include <QWidget>

InvoiceDeskActions::InvoiceDeskActions(InvoiceDeskState& state, QWidget* screen)
    : QObject(screen), _state(state), _screen(screen), _report(screen)
{
    _state.setUserReport(&_report); // the desk's own reports (a failed load) show as the desk's toasts
    // Once the desk holds an unsaved invoice again, the last sale's workflow and stored copy no
    // longer apply. The isRunning() test matters because the desk is still unsaved during a save,
    // and a change announced then would reset the workflow halfway.
    connect(&_state, &InvoiceDeskState::changed, this, [this] {
        if (!_state.isSaved() && !_workflow.isRunning()) {
            _workflow.reset();
            _stored.reset();
        }
    });
}

SaleDraft InvoiceDeskActions::draftOf(InvoiceDeskState& state)
{
    SaleDraft draft;
    draft.cart = DocumentLine::rows(state.lines());
    draft.metrics = state._calculateCurrentInvoiceMetrics();
    // The metrics must be filled first, as the discount is worked out from their subtotal; a
    // missing subtotal counts as 0.
    draft.discountAmount = state._calculateDiscountAmount(draft.metrics.value(QStringLiteral("subtotal")).toDouble());
    draft.customerAccounts = state.customerAccounts();
    draft.partyCode = state.selectedPartyCode();
    draft.partyLabel = state.selectedPartyName();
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
    draft.importedDeliveryOrderIds = state.deliveryOrdersToMark();
    return draft;
}

SalesInvoiceSaveWorkflow::Outcome InvoiceDeskActions::_verifyAndExecuteSaleTransactionSecurityLoop()
{
    // These tests come before the workflow starts, so a desk that did not load, or has no usable
    // financial year, never reaches the posting.
    if (_state.loadFailed()) {
        _report.error(QStringLiteral("The invoice desk did not load, so nothing can be saved. Press NEW to load it again."));
        return SalesInvoiceSaveWorkflow::Outcome::refused;
    }
    if (!_state.yearRefusal().isEmpty()) {
        _report.error(_state.yearRefusal());
        return SalesInvoiceSaveWorkflow::Outcome::refused;
    }
    return _workflow._verifyAndExecuteSaleTransactionSecurityLoop();
}

void InvoiceDeskActions::printInvoice()
{
    if (!_state.isSaved()) {
        _report.error(QStringLiteral("Please SAVE the invoice before generating the print document."));
        return;
    }
    // The stored copy is what was posted or reopened, so it is printed when there is one; the
    // desk's current contents serve only when there is none.
    const SaleDraft invoice = _stored ? *_stored : draftOf(_state);
    if (invoice.cart.isEmpty()) {
        _report.error(QStringLiteral("There are no invoice items available to print."));
        return;
    }
    try {
        InvoicePrintService service;
        // Failure arrives in two ways: an empty result with its reason in service.failure(), or an
        // exception handled below.
        const std::optional<QByteArray> bytes = service.printSalesInvoice(salesInvoicePrintRecord(invoice));
        if (!_screen)
            return;
        if (!bytes) {
            _report.failure(QStringLiteral("Unable to generate the invoice print document.\n") + service.failure());
            return;
        }
        // The function passed last is the preview route: it opens the same PDF bytes in a preview
        // screen under the same file name.
        InvoicePrinting::print(*bytes, documentFileName(QStringLiteral("SalesInvoice_"), invoice.voucherNumber), _report,
                               [](const QByteArray& pdf, const QString& fileName) {
                                   AppNavigator::push(new PdfPreviewScreen(pdf, fileName));
                               });
    } catch (const std::exception& error) {
        const QString text = AppUtils::errorText(error);
        qWarning().noquote() << QStringLiteral("Sales invoice print error: ") + text;
        if (_screen)
            _report.error(QStringLiteral("Unable to generate the invoice print document.\n") + text);
    }
}

void InvoiceDeskActions::_openHistoricalSalesInvoiceLookup()
{
    if (!_screen)
        return;
    // The history calls back when a voucher is chosen, by which time the desk may be closed; the
    // guarded pointer then turns the call into nothing.
    QPointer<InvoiceDeskActions> self(this);
    DocumentHistory::open(_screen, SalesInvoiceHistory::options(), _state.currencySymbol(), _state.decimalPlaces(), _report,
                          [self](qint64 voucherId) {
                              if (self)
                                  self->_loadHistoricalSalesInvoiceToWorkspace(voucherId);
                          });
}

void InvoiceDeskActions::_loadHistoricalSalesInvoiceToWorkspace(qint64 voucherId)
{
    _state.setLoading(true);
    try {
        const auto invoice = SalesInvoiceHistory::reopen(voucherId, _state.customerAccounts(), _state.decimalPlaces());
        // An empty result leaves the desk, the workflow and the stored copy as they were.
        if (invoice) {
            _state.showStoredInvoice(*invoice);
            _workflow.reset();
            // Taken only after showStoredInvoice, because draftOf reads the state it has just
            // filled. Being set last also protects the copy from a reset by the handler in the
            // constructor while the invoice was being shown.
            _stored = draftOf(_state);
            // The desk's state does not supply the voucher's id to draftOf, so it is added here.
            _stored->inventoryVoucherId = voucherId;
        }
    } catch (const std::exception& error) {
        const QString text = AppUtils::errorText(error);
        qWarning().noquote() << QStringLiteral("Failed workspace mapping sequence trace: ") + text;
        if (_screen)
            _report.error(QStringLiteral("Failed to reload historical rows entry points:\n") + text);
    }
    if (_screen)
        _state.setLoading(false);
}

void InvoiceDeskActions::_showDeliveryOrderImportDialog()
{
    if (_state.isReadOnly())
        return;
    if (const std::optional<QString> refusal = _state.deliveryOrderImportRefusal()) {
        // The condition sent with the message holds while the state exists and still gives this
        // same refusal text. It turns false as soon as the refusal changes or goes away.
        _report.refusal(*refusal, [state = QPointer<InvoiceDeskState>(&_state), refusal] {
            return state && state->deliveryOrderImportRefusal() == refusal;
        });
        return;
    }
    QList<QVariantMap> orders;
    try {
        // The party code is dereferenced without a test of its own, so
        // deliveryOrderImportRefusal() must keep refusing whenever no customer is selected.
        orders = CommercialDocuments::unbilledDeliveryOrders(*_state.selectedPartyCode());
    } catch (const std::exception& error) {
        const QString text = AppUtils::errorText(error);
        qWarning().noquote() << QStringLiteral("Delivery Order import lookup failed: ") + text;
        if (_screen)
            _report.error(QStringLiteral("Unable to load Delivery Orders.\n") + text);
        return;
    }
    if (!_screen)
        return;
    if (orders.isEmpty()) {
        _report.error(QStringLiteral("No unposted Delivery Orders are available for this customer."));
        return;
    }
    auto* panel = new DeliveryOrderImportPanel(orders, _state.selectedPartyName(), _state.currencySymbol(), _state.decimalPlaces());
    QPointer<InvoiceDeskActions> self(this);
    DesktopWindowManager::show(_screen, QStringLiteral("Import Delivery Order(s) to Sales Invoice"), panel, 1050, 620,
                               [self](const QVariant& result) {
                                   // The window's result is unpacked from a list of maps. A window
                                   // closed without a result gives an empty list, and then nothing
                                   // is imported.
                                   QList<QVariantMap> picked;
                                   for (const QVariant& row : result.toList())
                                       picked << row.toMap();
                                   if (self && !picked.isEmpty())
                                       self->_importSelectedDeliveryOrders(picked);
                               });
}

void InvoiceDeskActions::_importSelectedDeliveryOrders(const QList<QVariantMap>& picked)
{
    _state.setLoading(true);
    try {
        // The import comes first, so that the recalculation covers the imported lines. If it
        // throws, both the recalculation and the message are skipped and the error is reported
        // instead.
        const double discount = _state.importDeliveryOrders(picked);
        _state._refreshInvoiceCalculation();
        _report.info(QStringLiteral("%1 Delivery Order(s) imported. Document discount: %2. Review and save the invoice.")
                         .arg(picked.size())
                         .arg(_state.money(discount)));
    } catch (const std::exception& error) {
        const QString text = AppUtils::errorText(error);
        qWarning().noquote() << QStringLiteral("Delivery Order import failed: ") + text;
        if (_screen)
            _report.error(QStringLiteral("Unable to import Delivery Order(s).\n") + text);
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
    return _state.isSaved();
}

void InvoiceDeskActions::setLoading(bool loading)
{
    _state.setLoading(loading);
}

void InvoiceDeskActions::showInsufficientStock(const QString& message)
{
    // exec() blocks until the user closes the dialog, so the caller continues only after the
    // message has been seen.
    InsufficientStockDialog(message, _screen).exec();
}

bool InvoiceDeskActions::authoriseCreditLimit(const CreditLimitCheckResult& check)
{
    return CreditLimitWarningDialog::_showCreditLimitWarningDialog(_screen, check,
                                                                 _state.currency());
}

void InvoiceDeskActions::enterSavedState(const PostedSale& sale)
{
    // The order relies on the workflow still running: if setVoucherNumber announces a change
    // before the desk is marked saved, the handler in the constructor would otherwise drop this
    // copy. The posted number replaces the one shown so far, and a failed stock refresh afterwards
    // does not undo the saved state.
    _stored = sale.invoice;
    _state.setVoucherNumber(sale.invoice.voucherNumber);
    _state.setSaved(true);
    // The catalogue shows the stock the sale left.
    if (const std::optional<QString> failure = _state.refreshStockOfLines())
        _report.error(QStringLiteral("The invoice is saved, but the stock shown could not be refreshed: ") + *failure);
}

CompletedSaleDialog* InvoiceDeskActions::completedSale() const
{
    return _completed;
}

void InvoiceDeskActions::showCompletedSale(const PostedSale& sale)
{
    if (!_screen)
        return;
    // The dialog is kept so that completedSale() can return it, and its finished signal leads to
    // completedSaleClosed however it is closed.
    _completed = CompletedSaleDialog::_showInvoicePreviewWithProfitModal(_screen, sale);
    connect(_completed, &QDialog::finished, this, &InvoiceDeskActions::completedSaleClosed);
}

void InvoiceDeskActions::showError(const QString& message)
{
    _report.error(message);
}
