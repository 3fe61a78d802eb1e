#pragma once

#include "core/company_currency.h"
#include "model/job_voucher_model.h"
#include "presentation/framework/leave_guard.h"
#include "presentation/framework/user_report.h"

#include <QDateTime>
#include <QList>
#include <QObject>
#include <QTimer>
#include <QVariantMap>
#include <optional>

// One line of the dispatch tray: a product and the quantity issued to the job, valued at `costPrice` (the
// product's cost, its moving-average purchase price, when it was put in the tray; on a posted issue the cost it
// was posted at). The posting values the lines at the products' cost again when it writes them.
struct IssueLine {
    qint64 productId = 0;
    QString itemCode;
    QString name;
    QString unit;
    double qty = 0;
    double costPrice = 0;
};

// The material issue screen without widgets: the catalogue search (300 ms after the last change), the group of
// interchangeable items of a product, the dispatch tray (one line per product), the active job cards, the posting
// of the tray as a material issue, its printing as a job voucher, and a posted issue reopened from the history:
// shown read-only under its own number and date, printed as posted; only NEW ISSUE leaves it.
class MaterialIssueScreenState : public QObject, public ReportsToUser {
    Q_OBJECT
public:
    static inline const QString jobPrompt = QStringLiteral("Select Target Job Card Reference...");

    explicit MaterialIssueScreenState(QObject* parent = nullptr);

    bool isBusy() const { return _busy; }
    QDateTime issueDate() const { return _issueDate; }
    void setIssueDate(const QDate& day);
    QString previewNumber() const { return _previewNumber; }
    // The number shown: the posted issue's own when one is reopened, else the preview.
    QString voucherNumber() const { return _postedIssue ? _postedNumber : _previewNumber; }
    // A posted issue is on screen (reopened from the history): nothing can be changed or posted.
    bool isPosted() const { return _postedIssue.has_value(); }
    std::optional<QString> selectedJobNumber() const { return _selectedJobNumber; }
    QString jobLabel() const { return _jobLabel; }
    QString currencySymbol() const { return _currency.symbol; }
    const CompanyCurrency& currency() const { return _currency; }
    const QList<QVariantMap>& activeJobs() const { return _activeJobs; }
    const QList<QVariantMap>& searchResults() const { return _searchResults; }
    const QList<QVariantMap>& alternateGroup() const { return _alternateGroup; }
    const QList<IssueLine>& tray() const { return _tray; }
    // The sum of the tray's quantities, fractions kept (1.5 + 2 shows 3.5).
    QString totalQuantityText() const;
    QTimer& searchTimer() { return _searchTimer; }

    // The preview number, the job cards still open (neither CLOSED nor INVOICED) and the currency; a failure is
    // reported with its reason and keeps nothing read: no job card, no number, and POST DISPATCH refused until a
    // load succeeds (loadFailed()).
    bool loadFailed() const { return _loadFailed; }
    void _bootstrapMaterialIssueEngine();
    // Every change of the search field: empties the alternate group; 3 or more characters (trimmed) search the
    // catalogue when the timer runs out, fewer empty the results at once. A search that fails is reported and shows
    // no results.
    void _filterProductCatalogStream(const QString& text);
    // The product a scanner's code, or a code typed in full, names: its exact barcode or item code, in any letter case
    // (ProductMasterStore::productsWithCode). A code several products carry is refused naming every one (`refused`
    // set), a code no product carries is refused naming it ("Barcode not found") where `refuseUnknown`, a failed read
    // is told; then nothing.
    std::optional<QVariantMap> productByCode(const QString& code, bool refuseUnknown, bool* refused = nullptr);
    // The products sharing the tapped product's alternate code (the product itself first when it is not among
    // them), or the product alone.
    void _resolveAlternativeItems(const QVariantMap& product);
    // "ADD TO TRAY": the quantity typed for the product; "" when it went into the tray, else the field's message.
    QString addToTray(const QVariantMap& product, const QString& quantityText);
    void removeLine(int index);
    // The active job cards whose number or title contains the text (trimmed, case ignored).
    QList<QVariantMap> filterJobs(const QString& text) const;
    void selectJob(const QVariantMap& job);
    // "POST DISPATCH": refused without a job card or lines; true when the issue was posted.
    bool _commitMaterialIssueTransaction();
    // "PRINT ISSUE": the tray as a job voucher, a preview under the preview number or a posted issue under its own;
    // nothing (after a report) when empty.
    std::optional<JobVoucherModel> printModel();
    void _triggerVoucherPrintWorkflow(QWidget* context);
    // Every posted issue with its job, newest first (none after a failure, which is reported).
    QList<QVariantMap> issueHistory();
    // A history row picked: the posted issue with its job card, number, date and lines, read-only.
    void reloadIssue(const QVariantMap& issue);
    // "NEW ISSUE": tray, search and job card cleared, then a fresh load.
    void startNew();
    // The tray's lines while they are not posted (see LeaveGuard::entries), else empty.
    QString unsavedEntries() const { return LeaveGuard::entries(isPosted() ? 0 : _tray.size(), false); }

    static QList<QVariantMap> postingRows(const QList<IssueLine>& lines);
    // A product's unit as stored; blank when it has none (no unit is made up).
    static QString unitOf(const QVariantMap& product);

signals:
    void changed();

private:
    void setBusy(bool busy);
    void runSearch();
    void clearWorkspace();
    // Refuses a change while a posted issue is shown (with a report); true when refused.
    bool refusePostedChange();

    bool _busy = true;
    QDateTime _issueDate = QDateTime::currentDateTime();
    QString _previewNumber;
    bool _loadFailed = false;
    std::optional<QString> _selectedJobNumber;
    QString _jobLabel = jobPrompt;
    qint64 _customerCode = 0;
    std::optional<qint64> _postedIssue;
    QString _postedNumber;
    CompanyCurrency _currency;
    QList<QVariantMap> _activeJobs;
    QString _searchText;
    QList<QVariantMap> _searchResults;
    QList<QVariantMap> _alternateGroup;
    QList<IssueLine> _tray;
    QTimer _searchTimer;
};
