#pragma once

#include "model/job_voucher_model.h"
#include "presentation/framework/user_report.h"
#include "presentation/service_billing/service_document_state.h"

#include <QList>
#include <QObject>
#include <QVariantMap>
#include <optional>

class QWidget;

// The labour charges screen without widgets: the labour desk and workspace (a ServiceDocumentState of the labour
// kind), the job cards to charge, the posting of the lines as a labour voucher and their printing as a job voucher.
// Reports go to the screen's message bar.
class ServiceChargesScreenState : public QObject, public ReportsToUser {
    Q_OBJECT
public:
    static inline const QString jobPrompt = QStringLiteral("Select Target Job Card Reference...");

    explicit ServiceChargesScreenState(QObject* parent = nullptr);

    ServiceDocumentState& document() { return _document; }
    bool isBusy() const { return _busy; }
    const QList<QVariantMap>& jobList() const { return _jobList; }
    std::optional<QString> selectedJobNumber() const { return _selectedJobNumber; }

    // Loads the company's currency and decimals, every job card (job_no descending) and the LABOUR number preview;
    // the desk's rate returns to 0 in the company's decimals. A failure is reported with its reason and keeps
    // nothing read: no job card, no number, and POST CHARGES refused until a load succeeds.
    void _bootstrapServiceChargesEngine();
    // The job cards whose number or title contains the text, ignoring case, in job-list order.
    QList<QVariantMap> filterJobs(const QString& text) const;
    // A job card picked in the picker.
    void selectJob(const QVariantMap& job);
    // "POST CHARGES": refused after a failed load, without a job card or without lines; posts the lines, then
    // empties them and the narration and loads again (the job card and date stay). False when nothing was posted.
    bool _commitServiceVoucherTransaction();
    // The job voucher "PRINT" hands over: the lines on the desk as a preview under the preview number; without
    // lines, the voucher posted last (under its own number) until NEW; else nothing (PRINT then says so).
    std::optional<JobVoucherModel> printModel() const;
    void _executePrintLogMapping(QWidget* context);
    // "NEW": the lines, the job card, the narration and the voucher posted last cleared, then a fresh load.
    void startNew();

signals:
    void changed();

private:
    void setBusy(bool busy);
    // The lines on the desk as a preview voucher.
    JobVoucherModel voucherModel() const;

    ServiceDocumentState _document;
    bool _busy = false;
    QList<QVariantMap> _jobList;
    std::optional<QString> _selectedJobNumber;
    std::optional<JobVoucherModel> _posted;
};
