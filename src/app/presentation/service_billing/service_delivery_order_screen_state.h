#pragma once

#include "presentation/service_billing/service_screen_state.h"

// The service delivery order screen without widgets: service work delivered against one job card, saved (and saved
// again as an update under its number) without touching stock or the books, printed and reopened; an order billed
// by an invoice reopens locked. It can be filled from the customer's unposted service quotation, which the save
// marks as taken over.
class ServiceDeliveryOrderScreenState : public ServiceJobScreenState {
    Q_OBJECT
public:
    static inline const QString postedNotice = QStringLiteral("Notice: This Delivery Order is posted and opened in Read-Only mode.");

    explicit ServiceDeliveryOrderScreenState(QObject* parent = nullptr);

    QString contactPerson() const { return _contactPerson; }
    QString contactNumber() const { return _contactNumber; }
    void setContactPerson(const QString& text) { _contactPerson = text; }
    void setContactNumber(const QString& text) { _contactNumber = text; }
    std::optional<qint64> sourceQuotation() const { return _sourceQuotation; }

    // Loads the company settings, every job card, the customer accounts and the SERVICE_DELIVERY_ORDER preview.
    void _bootstrapServiceChargesEngine();
    void load() override { _bootstrapServiceChargesEngine(); }
    // As for every job screen; another job card drops a reopened order's stored figures (the tax split follows the
    // new customer's place of supply) and, when its customer differs, the quotation imported for the old one.
    void selectJob(const QVariantMap& job) override;
    // "SAVE DELIVERY ORDER" / "UPDATE DELIVERY ORDER": refused without a job card or lines, and on a posted order;
    // a new order is stored under the next number, a saved one rewritten under its own, and the source quotation is
    // marked in the same transaction. False when nothing was stored.
    bool _commitServiceVoucherTransaction();
    void save() override { _commitServiceVoucherTransaction(); }
    void _handlePrintInvoice(std::optional<qint64> documentId);
    void printSaved() override { _handlePrintInvoice(_document.savedId()); }
    // "NEW": an empty order (the date, discount type and desk fields stay), then a fresh load.
    void startNew() override;
    bool _loadHistoricalServiceDeliveryOrder(qint64 orderId);
    void _populateServiceDeliveryOrder(qint64 orderId, const QVariantMap& header, const QList<QVariantMap>& lines);

    // ---- Quotation import --------------------------------------------------------------------------------------
    // "IMPORT QUOTATION": a job card picked and nothing loading.
    bool canImportQuotation() const { return _jobNumber && !isLoading(); }
    // A listed quotation: its customer is the order's; it is already taken over.
    bool isSameCustomer(const QVariantMap& quotation) const;
    static bool isPosted(const QVariantMap& quotation);
    // Every service quotation for the import dialog (the screen busy only while they are read, so the desk stays
    // drawn behind the dialog); none when no job card and customer are chosen, when there is no quotation or it
    // cannot be read (each told).
    std::optional<QList<QVariantMap>> beginQuotationImport();
    // A row picked in the dialog: read again and, when it still belongs to the order's customer, copied into the
    // screen as the source quotation. False (told, nothing changed) otherwise: the dialog stays open.
    bool pickQuotation(const QVariantMap& row);
    void _importServiceQuotation(const QVariantMap& header, const QList<QVariantMap>& lines);

private:
    QString _contactPerson;
    QString _contactNumber;
    std::optional<qint64> _sourceQuotation;
};
