#pragma once

#include "model/credit_limit_check_result.h"
#include "presentation/framework/user_report.h"
#include "presentation/services/service_document_state.h"

#include <QByteArray>
#include <QDate>
#include <QList>
#include <QObject>
#include <QVariantMap>
#include <functional>
#include <optional>

// The service invoice screen without widgets: the invoice desk and workspace (a ServiceDocumentState of the invoice
// kind), the job card it bills and that job's customer, the header's references, the save with its credit-limit
// check, printing, NEW and reopening a saved invoice. Reports go to the screen's message bar.
class ServiceInvoiceScreenState : public QObject, public ReportsToUser {
    Q_OBJECT
public:
    static inline const QString jobPrompt = QStringLiteral("Select Target Job Card Reference...");
    static inline const QString refusal =
        QStringLiteral("Verification Interruption: Bind a Job Card Reference and ensure line elements are mapped.");

    // The credit-limit dialog: true when the user authorises the invoice.
    using CreditLimitPrompt = std::function<bool(const CreditLimitCheckResult&)>;
    // Shows the PDF of a saved invoice; `closed` is called once the preview is closed.
    using PreviewPage = std::function<void(const QByteArray& pdf, const QString& fileName, std::function<void()> closed)>;

    enum class SaveOutcome { refused, creditRefused, failed, saved };

    explicit ServiceInvoiceScreenState(QObject* parent = nullptr);

    ServiceDocumentState& document() { return _document; }
    const ServiceDocumentState& document() const { return _document; }
    void setCreditLimitPrompt(CreditLimitPrompt prompt) { _creditLimitPrompt = std::move(prompt); }
    void setPreviewPage(PreviewPage page) { _previewPage = std::move(page); }

    bool isLoading() const { return _loading; }
    const QList<QVariantMap>& jobList() const { return _jobList; }
    const QList<QVariantMap>& customers() const { return _customers; }
    std::optional<QString> jobNumber() const { return _jobNumber; }
    QString customerName() const { return _customerName; }
    QString numberDisplay() const { return _document.numberPreview(); }
    QString refDocNumber() const { return _refDocNumber; }
    std::optional<QDate> refDocDate() const { return _refDocDate; }
    // "dd/MM/yyyy", or "" without a reference date.
    QString refDocDateText() const;
    bool importDone() const { return _importDone; }
    const QList<qint64>& importedDeliveryOrderIds() const { return _importedDeliveryOrderIds; }
    // "IMPORT DELIVERY ORDER": a job card picked, editable, nothing loading, no import made yet.
    bool canImportDeliveryOrders() const;

    // Loads the company settings, every job card (job_no descending), the customer accounts (by name) and the
    // SERVICE_INVOICE number preview (kept off while a saved number is shown). A failure applies what was read
    // before it and is written to the debug console only.
    void _bootstrapServiceChargesEngine();
    // A job card picked in the picker: its number, "<job_no> | <job_title>", its customer; nothing else changes.
    void selectJob(const QVariantMap& job);
    void setRefDocNumber(const QString& text);
    void setRefDocDate(const QDate& day);

    // "SAVE SERVICE INVOICE": refused without a job card or lines (and while read-only or loading); checks the
    // customer's credit limit (the prompt decides when the projected balance is above it); posts the invoice with
    // its delivery orders once, then shows it read-only under its number and loads again.
    SaveOutcome _commitServiceVoucherTransaction();
    // "PRINT": the saved invoice's PDF into the preview; a second request while one is made or shown does nothing.
    void _handlePrintInvoice(const QString& voucherNumber);
    // "NEW": an empty, editable invoice (the discount type and posting date stay), then a fresh load.
    void startNew();
    // The saved invoices, newest first, for OPEN; none when the history cannot be read.
    std::optional<QList<QVariantMap>> historyRows() const;
    // Reopens a saved invoice read-only; on failure the message bar tells and the screen keeps what it had.
    bool _loadHistoricalServiceInvoice(qint64 invoiceId);
    void _populateServiceInvoice(const QVariantMap& header, const QList<QVariantMap>& lines);

signals:
    void changed();

private:
    void setLoading(bool loading);

    ServiceDocumentState _document;
    CreditLimitPrompt _creditLimitPrompt;
    PreviewPage _previewPage;
    bool _loading = false;
    QList<QVariantMap> _jobList;
    QList<QVariantMap> _customers;
    std::optional<QString> _jobNumber;
    QString _customerName;
    QString _refDocNumber;
    std::optional<QDate> _refDocDate;
    bool _importDone = false;
    QList<qint64> _importedDeliveryOrderIds;
};
