#pragma once

#include "core/company_currency.h"
#include "model/job_voucher_model.h"
#include "presentation/framework/leave_guard.h"
#include "presentation/framework/user_report.h"

#include <QDateTime>
#include <QList>
#include <QObject>
#include <QVariantMap>
#include <optional>

// One line of a material return: an item of the source issue, the quantity coming back (never above what is left
// of the issue, `maxAllowed`) and its value at the issue rate.
struct MaterialReturnLine {
    qint64 productId = 0;
    QString itemCode;
    QString name;
    QString unit;
    double quantity = 0;
    double maxAllowed = 0;
    double rate = 0;
    double amount = 0;
    QString refusedText; // a typed "Return Qty" that is no figure of 0 or more, kept as typed; empty once one is taken
};

// The material return screen without widgets: the source issue linked with its returnable balances, the quantity
// edits clamped to them, the posting of the return, its printing as a job voucher and the reopening of a saved
// return (read-only).
class MaterialReturnScreenState : public QObject, public ReportsToUser {
    Q_OBJECT
public:
    static inline const QString noJobLabel = QStringLiteral("No Job Linked - Load Source Issue First");

    explicit MaterialReturnScreenState(QObject* parent = nullptr);

    bool isBusy() const { return _busy; }
    bool isPosted() const { return _posted; }
    QDateTime returnDate() const { return _returnDate; }
    QString returnNumber() const { return _returnNumber; }
    std::optional<QString> jobNumber() const { return _jobNumber; }
    QString jobLabel() const { return _jobLabel; }
    qint64 customerCode() const { return _customerCode; }
    QString sourceIssueNumber() const { return _sourceIssueNumber; }
    std::optional<qint64> sourceIssueId() const { return _sourceIssueId; }
    const QList<MaterialReturnLine>& lines() const { return _lines; }
    QString narration() const { return _narration; }
    void setNarration(const QString& text) { _narration = text; }
    double total() const;
    // The company's currency, read when the screen starts.
    const CompanyCurrency& currency() const { return _currency; }
    bool canPrint() const { return _posted && !_lines.isEmpty() && _jobNumber; }
    bool canPost() const { return !_posted && !_busy && !_loadFailed && _sourceIssueId && !_lines.isEmpty(); }
    bool loadFailed() const { return _loadFailed; }

    // The currency and the MATERIAL_RETURN number preview; a failure is reported with its reason, shows no number
    // and keeps POST RETURN refused until a load succeeds.
    void _bootstrapReturnEngine();
    // Every material issue with its job card, newest first; with a date range and text, the issues of those days
    // whose number, job number or title contains the text. A failure is reported with its reason and gives nothing.
    std::optional<QList<QVariantMap>> issueRows(const std::optional<QDate>& from = std::nullopt, const std::optional<QDate>& to = std::nullopt,
                                 const QString& text = QString()) const;
    // A source issue picked: its job and the items with something left to return, each at its full balance.
    void linkIssue(const QVariantMap& issue);
    // A typed "Return Qty": a blank counts 0; text that is no figure of 0 or more ("-1", "1O") is kept as typed and
    // refused (quantityRefusal), the line returning nothing until it is put right; above the line's maximum it is
    // clamped (see clampNotice). Returns the quantity taken.
    double setQuantityText(int index, const QString& text);
    // The line whose last typed quantity was clamped, and what the screen says of it under the lines until another
    // quantity is typed or the lines change: "Security Guardrail Violation: Clamped to remaining bounds (4)."
    std::optional<int> clampedRow() const { return _clampedRow; }
    QString clampNotice() const;
    // What is said of the first refused quantity: 'Return Qty "-1" of Brake Pad is refused: type a figure of 0 or
    // more.', or nothing. POST RETURN is refused with it while it stands.
    QString quantityRefusal() const;
    void removeLine(int index);
    // "POST RETURN": refused without a source issue, lines or job; true when posted (the screen turns read-only).
    bool _commitMaterialReturnTransaction();
    // "PRINT": the return as a job voucher; nothing unless posted with lines and a job.
    std::optional<JobVoucherModel> printModel() const;
    void _executePrintReturnOperation(QWidget* context);
    // A saved return shown read-only; an unknown id changes nothing.
    void _loadHistoricalReturnToWorkspace(qint64 returnId);
    // "NEW RETURN": an empty, unlinked return with a fresh preview.
    void _resetMaterialReturnScreen();
    // The linked lines and the narration while the return is not posted (see LeaveGuard::entries), else empty.
    QString unsavedEntries() const
    {
        return _posted ? QString() : LeaveGuard::entries(_lines.size(), !_narration.trimmed().isEmpty());
    }

signals:
    void changed();

private:
    void setBusy(bool busy);

    bool _busy = false;
    bool _posted = false;
    QDateTime _returnDate = QDateTime::currentDateTime();
    QString _returnNumber;
    bool _loadFailed = false;
    std::optional<QString> _jobNumber;
    QString _jobLabel = noJobLabel;
    qint64 _customerCode = 0;
    QString _sourceIssueNumber = QStringLiteral("NONE SELECTED");
    std::optional<qint64> _sourceIssueId;
    QList<MaterialReturnLine> _lines;
    std::optional<int> _clampedRow;
    QString _narration;
    CompanyCurrency _currency;
};
