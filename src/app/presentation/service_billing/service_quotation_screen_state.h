#pragma once

#include "presentation/service_billing/service_screen_state.h"

// The service quotation screen without widgets: a priced estimate of service lines for a customer account, saved
// (and saved again as an update under its number) without touching stock or the books, printed and reopened. A
// quotation a delivery order has taken over is reopened read-only.
class ServiceQuotationScreenState : public ServiceScreenState {
    Q_OBJECT
public:
    static inline const QString customerPrompt = QStringLiteral("Select Customer Account...");
    static inline const QString refusal = QStringLiteral("Verification Interruption: Select a Customer Account and add scope line items.");
    static inline const QString postedNotice =
        QStringLiteral("Notice: This Quotation has been taken over by a Delivery Order and is opened in Read-Only mode.");

    explicit ServiceQuotationScreenState(QObject* parent = nullptr);

    QString customerText() const { return _customerText; }
    QString contactPerson() const { return _contactPerson; }
    QString contactNumber() const { return _contactNumber; }
    QString validityText() const { return _validityText; }
    void setContactPerson(const QString& text) { _contactPerson = text; }
    void setContactNumber(const QString& text) { _contactNumber = text; }
    void setValidityText(const QString& text) { _validityText = text; }

    // Loads the company settings, the customer accounts and the SERVICE_QUOTATION number preview.
    void _bootstrapServiceQuotationEngine();
    void load() override { _bootstrapServiceQuotationEngine(); }
    // A customer picked: "<code> | <name>"; the tax split follows the customer's state.
    void selectCustomer(const QVariantMap& account);
    // "SAVE QUOTATION" / "UPDATE QUOTATION": refused without a customer or lines; a new quotation is stored under
    // the next number, a saved one rewritten under its own. False when nothing was stored.
    bool _commitServiceQuotationTransaction();
    void save() override { _commitServiceQuotationTransaction(); }
    void _handlePrintQuotation(std::optional<qint64> documentId);
    void printSaved() override { _handlePrintQuotation(_document.savedId()); }
    // "NEW": an empty quotation (discount "PERCENT" with "0"; the date and the desk's fields stay), then a fresh load.
    void startNew() override;
    bool _loadHistoricalServiceQuotation(qint64 quotationId);
    void _populateServiceQuotation(qint64 quotationId, const QVariantMap& header, const QList<QVariantMap>& lines);

private:
    QString _customerText = customerPrompt;
    QString _contactPerson;
    QString _contactNumber;
    QString _validityText;
};
