#pragma once

#include "presentation/framework/user_report.h"
#include "presentation/services/service_document_state.h"

#include <QByteArray>
#include <QDate>
#include <QList>
#include <QObject>
#include <QVariantMap>
#include <functional>
#include <optional>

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

    // The stored documents of the type, newest first, for OPEN; none when the history cannot be read (written to
    // the debug console after `failurePrefix`).
    std::optional<QList<QVariantMap>> historyRows(const QString& failurePrefix) const;

signals:
    void changed();

protected:
    void setLoading(bool loading);
    // Reads the company profile, the customer accounts (by name) and the number preview, then applies them (the
    // preview unless `keepNumber`); `jobs` also reads every job card, job_no descending. A failure applies nothing
    // and is written to the debug console.
    void loadCompany(bool withJobs, bool keepNumber);
    virtual void applyJobs(const QList<QVariantMap>&) {}
    // Makes the stored document's PDF and hands it to the preview; a request while one is made or shown does
    // nothing. On failure the debug line `<debugPrefix><error>` and the red `<errorPrefix><error>`.
    void printStored(const QString& voucherNumber, const QString& debugPrefix, const QString& errorPrefix);
    // The header's reference date from a stored row: none when blank or not a date.
    void takeStoredRefDocDate(const QVariant& value);
    void clearReferences();

    ServiceDocumentState _document;
    QList<QVariantMap> _customers;
    QString _refDocNumber;
    std::optional<QDate> _refDocDate;

private:
    const QString _voucherType;
    PreviewPage _previewPage;
    bool _loading = false;
};
