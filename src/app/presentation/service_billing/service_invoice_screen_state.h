#pragma once

#include "model/credit_limit_check_result.h"
#include "presentation/service_billing/service_screen_state.h"

// The service invoice screen without widgets: the invoice desk and workspace (a ServiceDocumentState of the invoice
// kind), the job card it bills and that job's customer, the header's references, the save with its credit-limit
// check, printing, NEW and reopening a saved invoice. Reports go to the screen's message bar.
class ServiceInvoiceScreenState : public ServiceJobScreenState {
    Q_OBJECT
public:
    static inline const QString importRefusal = QStringLiteral("Please select a Job Card before importing Delivery Orders.");

    // The credit-limit dialog: true when the user authorises the invoice.
    using CreditLimitPrompt = std::function<bool(const CreditLimitCheckResult&)>;
    // The delivery order selection dialog, given the job number, the customer name and the job's orders of that
    // customer: the orders picked, in list order (none when it was closed without a pick).
    using DeliveryOrderPicker = std::function<QList<QVariantMap>(const QString& jobNumber, const QString& customerName,
                                                                 const QList<QVariantMap>& orders)>;

    enum class SaveOutcome { refused, creditRefused, failed, saved };

    explicit ServiceInvoiceScreenState(QObject* parent = nullptr);

    void setCreditLimitPrompt(CreditLimitPrompt prompt) { _creditLimitPrompt = std::move(prompt); }
    void setDeliveryOrderPicker(DeliveryOrderPicker picker) { _deliveryOrderPicker = std::move(picker); }

    bool importDone() const { return _importDone; }
    const QList<qint64>& importedDeliveryOrderIds() const { return _importedDeliveryOrderIds; }
    // "IMPORT DELIVERY ORDER": a job card picked, editable, nothing loading, no import made yet.
    bool canImportDeliveryOrders() const;
    // The imported delivery orders that still have a line on the invoice, in import order: those its save bills.
    QList<qint64> deliveryOrdersToBill() const;

    // Loads the company settings, every job card (job_no descending), the customer accounts (by name) and the
    // SERVICE_INVOICE number preview (kept off while a saved number is shown). A failure applies what was read
    // before it and is written to the debug console only.
    void _bootstrapServiceChargesEngine();
    void load() override { _bootstrapServiceChargesEngine(); }

    // "IMPORT DELIVERY ORDER": the job card's delivery orders of the invoice's customer, billed ones included (the
    // picker shows them locked), read in one query; the orders picked are imported. Covered by the loading flag
    // throughout; a failure to read is reported red.
    void _showServiceDeliveryOrderImportDialog();
    // Takes over the picked orders (rows with "id" and "voucher_number"), each read again and refused when it is of
    // another customer or job: their lines replace the invoice's, their discounts summed become the discount amount,
    // the narration names them and the references are emptied. Once per invoice; a failure changes nothing.
    bool _importServiceDeliveryOrders(const QList<QVariantMap>& picked);

    // "SAVE SERVICE INVOICE": refused without a job card or lines (and while read-only or loading); checks the
    // customer's credit limit (the prompt decides when the projected balance is above it); posts the invoice with
    // its delivery orders once, then shows it read-only under its number and loads again.
    SaveOutcome _commitServiceVoucherTransaction();
    void save() override { _commitServiceVoucherTransaction(); }
    // "PRINT": the saved invoice's PDF into the preview; a second request while one is made or shown does nothing.
    void _handlePrintInvoice(std::optional<qint64> documentId);
    void printSaved() override { _handlePrintInvoice(_document.savedId()); }
    // "NEW": an empty, editable invoice (the discount type and posting date stay), then a fresh load.
    void startNew() override;
    // Reopens a saved invoice read-only; on failure the message bar tells and the screen keeps what it had.
    bool _loadHistoricalServiceInvoice(qint64 invoiceId);
    void _populateServiceInvoice(const QVariantMap& header, const QList<QVariantMap>& lines);

private:
    CreditLimitPrompt _creditLimitPrompt;
    DeliveryOrderPicker _deliveryOrderPicker;
    bool _importDone = false;
    QList<qint64> _importedDeliveryOrderIds;
};
