#pragma once

#include "presentation/framework/user_report.h"

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QObject>
#include <QStringList>
#include <QVariantMap>
#include <functional>
#include <optional>

// The job card register without widgets: every job card with its search, the customer accounts a new job can be
// opened for, and the form that opens a new job card or updates the one loaded from the list.
class JobCardScreenState : public QObject, public ReportsToUser {
    Q_OBJECT
public:
    explicit JobCardScreenState(QObject* parent = nullptr);

    static const QStringList& jobTypes();
    static const QStringList& statuses();

    // Loading.
    bool busy = true;
    bool loadFailed = false;            // nothing of the last load is shown, and SAVE is off until a load succeeds
    QList<QVariantMap> jobCards;        // newest job_date first
    QList<QVariantMap> customers;       // customer accounts by name
    QString nextNumberPreview;          // empty when it could not be read

    // List.
    QString listSearch;                 // lower-cased and trimmed
    std::optional<qint64> highlightedId;

    // Form.
    bool newJobMode = true;
    std::optional<QVariantMap> editedJob;
    QString jobNumber;
    QString jobTitle;
    QString workSummary;
    QString contactPerson;
    QString contactNumber;
    QString referenceNo;
    QString remarks;
    std::optional<int> customerCode;
    QString customerName;
    QDateTime jobDate;
    std::optional<QDate> completionDate;
    QString jobType = QStringLiteral("SERVICE");
    QString status = QStringLiteral("OPEN");
    QString titleError;                 // "Operational objective required." after a save without a title
    static constexpr int titleMaxLength = 100; // a longer title is refused, never cut
    // A title typed: one longer than the limit is said under the field at once ("At most 100 characters (122 typed)."),
    // and goes as soon as it fits.
    void setJobTitle(const QString& text);
    bool saving = false;                // a save runs: its button is disabled

    // Reads the job cards, the customers and the next number; a failure is told with its reason and shows none of them.
    void _bootstrapJobCardEngine();
    // The job cards the search lets through, in list order.
    QList<QVariantMap> shownJobCards() const;
    void setListSearch(const QString& text);
    // The name of the customer account whose code equals the job card's customer_code (as text); empty when none.
    QString customerNameOf(const QVariant& customerCode) const;
    // "<job_no> (<customer name>)", or "<job_no> (Code: <customer_code>)" when the customer is not loaded.
    QString listCaption(const QVariantMap& jobCard) const;

    // A tap on a row's text: only the highlight moves.
    void highlight(const QVariantMap& jobCard);
    // The row's edit button: the job card into the form, in edit mode.
    void _drillDownToJobCardDetailsView(const QVariantMap& jobCard);
    // "NEW JOB CARD": an empty new-job form under the next number.
    void _activateNewJobCreationWorkspace();

    // The customer picker: the customers whose name or code contains the search (lower-cased, trimmed), by name.
    QList<QVariantMap> pickerCustomers(const QString& search) const;
    void selectCustomer(const QVariantMap& account);

    // "SAVE JOB" / "UPDATE JOB". Returns true when a job card was stored.
    bool _commitJobCardTransaction();

    // "the typed details" when the form differs from the job card it was loaded with (or the new form), else empty
    // (see LeaveGuard::entries).
    QString unsavedEntries() const;

    // Tests fix the moment of a save and of a new form.
    void setClock(std::function<QDateTime()> clock) { _clock = std::move(clock); }

signals:
    void changed();

private:
    QDateTime now() const { return _clock ? _clock() : QDateTime::currentDateTime(); }
    // The loaded customer account whose code, as text, is the job card's customer_code.
    const QVariantMap* customerOf(const QVariant& customerCode) const;
    QVariantMap record() const;
    // What a person types into the form, and what it held when it was loaded or made new.
    QStringList entriesNow() const;
    QStringList _clean = entriesNow();

    std::function<QDateTime()> _clock;
};
