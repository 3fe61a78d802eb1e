#pragma once

#include "presentation/framework/user_report.h"
#include "presentation/service_billing/service_document_state.h"

#include <QByteArray>
#include <QDate>
#include <QList>
#include <QObject>
#include <QVariantMap>
#include <functional>
#include <optional>

namespace JobQueries {
struct ServiceDocumentFields;
}

// What the service quotation, delivery order and invoice screens share beside the desk (a ServiceDocumentState of
// their kind): the busy flag that covers the body, the company settings and customer accounts of the load, the
// reference number and date of the header, the history for OPEN and printing a stored document into the preview.
class ServiceScreenState : public QObject, public ReportsToUser {
    Q_OBJECT
public:
    // Shows the PDF of a stored document; `closed` is called once the preview is closed.
    using PreviewPage = std::function<void(const QByteArray& pdf, const QString& fileName, std::function<void()> closed)>;

    ServiceScreenState(ServiceDocumentKind kind, QString voucherType, QObject* parent = nullptr);

    ServiceDocumentState& document() { return _document; }
    const ServiceDocumentState& document() const { return _document; }
    const QString& voucherType() const { return _voucherType; }
    void setPreviewPage(PreviewPage page) { _previewPage = std::move(page); }

    bool isLoading() const { return _loading; }
    const QList<QVariantMap>& customers() const { return _customers; }
    QString numberDisplay() const { return _document.numberPreview(); }
    QString refDocNumber() const { return _refDocNumber; }
    std::optional<QDate> refDocDate() const { return _refDocDate; }
    // "dd/MM/yyyy", or "" without a reference date.
    QString refDocDateText() const;
    void setRefDocNumber(const QString& text);
    void setRefDocDate(const QDate& day);

    // The newest stored document of the type (or none), which tells OPEN whether there is a history to show; none
    // when the history cannot be read (written to the debug console after `failurePrefix` and reported with its
    // reason).
    std::optional<QList<QVariantMap>> historyRows(const QString& failurePrefix) const;

    // What the screen's SAVE, PRINT (of the saved document) and NEW do, and its load on the first show.
    virtual void save() = 0;
    virtual void printSaved() = 0;
    virtual void startNew() = 0;
    virtual void load() = 0;

signals:
    void changed();

protected:
    void setLoading(bool loading);
    // Reads the company profile, the customer accounts (by name) and the number preview, then applies them (the
    // preview unless `keepNumber`); `jobs` also reads every job card, job_no descending. A failure is reported with
    // its reason and keeps nothing read: no customers, job cards or number preview, and the document marked as not
    // loaded until a load succeeds. A profile without a readable financial year is no failure: what was read is
    // applied, with no number, and the year's refusal (FinancialYear::refusal) is reported.
    void loadCompany(bool withJobs, bool keepNumber);
    // Refuses a save, with a report, while the last load failed or found no readable financial year; true when
    // refused.
    bool refuseAfterFailedLoad();
    // Makes the PDF of the stored document with this id and hands it to the preview; a request while one is made or
    // shown, or without an id, does nothing. On failure the debug line `<debugPrefix><error>` and the red
    // `<errorPrefix><error>`.
    void printStored(std::optional<qint64> documentId, const QString& debugPrefix, const QString& errorPrefix);
    // The header's reference date from a stored row: none when blank or not a date (a warning says so).
    void takeStoredRefDocDate(const QVariant& value);
    // A reopened document's date from its stored row: none, with a warning, when it is not a date.
    void takeStoredPostingDate(const QVariant& value);
    // A reopened document's discount (its type, or "PERCENT"; the stored figures as text), lines, id and number
    // (shown as the number), date, narration and references. The totals stay computed. A stored figure (a line's, the
    // discount, the tax or the total) that cannot be read throws AppException naming it before anything is taken.
    void takeStoredDocument(qint64 id, const QVariantMap& header, const QList<QVariantMap>& lines);
    // The stored discount, tax and total of a reopened document with `subtotal`; one that cannot be read throws
    // AppException naming the document.
    ServiceTotals storedTotals(const QVariantMap& header, double subtotal) const;
    void clearReferences();
    // What every save passes for the customer: the date, lines, discount, tax and total of `totals`, the
    // references and the narration as typed.
    JobQueries::ServiceDocumentFields documentFields(int partyCode, const ServiceTotals& totals) const;

    ServiceDocumentState _document;
    QList<QVariantMap> _customers;
    QList<QVariantMap> _jobList;
    QString _refDocNumber;
    std::optional<QDate> _refDocDate;

private:
    const QString _voucherType;
    QString _yearRefusal; // why the last load numbered nothing: the financial year could not be read
    PreviewPage _previewPage;
    bool _loading = false;
};

// A service screen for one job card (delivery order, invoice): the job cards of the load, the job picked and its
// customer.
class ServiceJobScreenState : public ServiceScreenState {
    Q_OBJECT
public:
    static inline const QString jobPrompt = QStringLiteral("Select Target Job Card Reference...");
    static inline const QString refusal =
        QStringLiteral("Verification Interruption: Bind a Job Card Reference and ensure line elements are mapped.");

    using ServiceScreenState::ServiceScreenState;

    const QList<QVariantMap>& jobList() const { return _jobList; }
    std::optional<QString> jobNumber() const { return _jobNumber; }
    QString customerName() const { return _customerName; }
    // A job card picked in the picker: its number, "<job_no> | <job_title>", its customer; nothing else changes.
    virtual void selectJob(const QVariantMap& job);

protected:
    // NEW: no job card, the prompt shown.
    void clearJob();
    // A stored document's job_no, job_title (shown alone), party_code and party_name.
    void takeStoredJob(const QVariantMap& header);

    std::optional<QString> _jobNumber;
    QString _customerName;
};
