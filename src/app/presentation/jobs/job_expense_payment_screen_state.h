#pragma once

#include "core/company_currency.h"

#include "presentation/framework/leave_guard.h"
#include "presentation/framework/user_report.h"

#include <QDateTime>
#include <QList>
#include <QObject>
#include <QVariantMap>
#include <optional>

// The job expense screen without widgets: the paying accounts (cash, bank, suppliers), the job cards, the saved job
// expense vouchers, the entry form with its checks and the posting of an overhead charged to a job card, and the
// read-only view of a saved voucher.
class JobExpensesPaymentScreenState : public QObject, public ReportsToUser {
    Q_OBJECT
public:
    static constexpr int projectExpenses = 5002;

    explicit JobExpensesPaymentScreenState(QObject* parent = nullptr);

    bool isBusy() const { return _busy; }
    // The last load failed: nothing it would have read is shown, and POST stays off until a load succeeds.
    bool loadFailed() const { return _loadFailed; }
    bool entryMode() const { return _entryMode; }
    const QList<QVariantMap>& accounts() const { return _accounts; }
    const QList<QVariantMap>& jobs() const { return _jobs; }
    const QList<QVariantMap>& history() const { return _history; }
    const std::optional<QVariantMap>& shownVoucher() const { return _shownVoucher; }
    QString expenseAccountName() const { return _expenseAccountName; }
    std::optional<qint64> jobId() const { return _jobId; }
    QString jobLabel() const { return _jobLabel; }
    std::optional<int> paymentAccountCode() const { return _paymentCode; }
    QString paymentAccountType() const { return _paymentType; }
    bool supplierPayment() const { return _paymentType.toUpper() == QLatin1String("SUPPLIER"); }
    // "Payment From : *": the listed account's name, or "Select Cash / Bank / Supplier".
    QString paymentCaption() const;
    QString supplierInvoiceNo() const { return _invoiceNo; }
    std::optional<QDate> supplierInvoiceDate() const { return _invoiceDate; }
    // The date of the entry; an invalid one for a shown voucher whose date cannot be read.
    QDateTime expenseDate() const { return _expenseDate; }
    QString amountText() const { return _amountText; }
    QString narration() const { return _narration; }
    QString amountError() const { return _amountError; }
    QString previewNumber() const { return _previewNumber; }
    QString currencySymbol() const { return _currency.symbol; }
    int decimalPlaces() const { return _currency.decimals; }
    // The company's currency as the screen read it (none while it is not read).
    const CompanyCurrency& currency() const { return _currency; }

    // Accounts, profile, preview, job cards and history; all or nothing (a failure is written to the debug console).
    void _bootstrapExpensesManagementEngine();
    // "RECORD NEW EXPENSE": an empty entry form paying from the first listed account.
    void _activateNewVoucherCreationWorkspace();
    // A history row shown read-only: an amount or date it does not hold in a readable form shows as not read ("—",
    // an invalid date), and an expense account whose name cannot be read shows by its code, the failure told.
    void _drillDownToVoucherDetailsView(const QVariantMap& row);
    // The job cards whose number or title contains the text (case ignored, not trimmed).
    QList<QVariantMap> filterJobs(const QString& text) const;
    void chooseJob(const QVariantMap& job);
    void choosePaymentAccount(const QVariantMap& account);
    void setExpenseDate(const QDate& day);
    void setSupplierInvoiceNo(const QString& text) { _invoiceNo = text; }
    void setSupplierInvoiceDate(const QDate& day);
    // The amount as typed, whatever it holds (POST refuses what is no amount, under the field); the field's refusal
    // goes as soon as the amount is put right.
    void setAmountText(const QString& text);
    void setNarration(const QString& text) { _narration = text; }
    // The typed amount, supplier invoice number and narration of a new expense (see LeaveGuard::entries), else empty.
    QString unsavedEntries() const
    {
        const bool typed =
            !_amountText.trimmed().isEmpty() || !_invoiceNo.trimmed().isEmpty() || !_narration.trimmed().isEmpty();
        return LeaveGuard::entries(0, _entryMode && typed);
    }
    // "POST JOB EXPENSE": the amount, the paying account's balance (not a supplier's), the job, then the posting.
    bool _commitExpenseTransactionToLedger();

signals:
    void changed();

private:
    void setBusy(bool busy);
    std::optional<QVariantMap> paymentAccount() const;

    bool _busy = true;
    bool _loadFailed = false;
    bool _entryMode = true;
    QList<QVariantMap> _accounts;
    QList<QVariantMap> _jobs;
    QList<QVariantMap> _history;
    std::optional<QVariantMap> _shownVoucher;
    QString _expenseAccountName = QStringLiteral("Project Expense");
    std::optional<qint64> _jobId;
    QString _jobNumber;
    QString _jobLabel;
    std::optional<int> _paymentCode = 1001;
    QString _paymentType = QStringLiteral("CASH");
    QString _invoiceNo;
    std::optional<QDate> _invoiceDate;
    QDateTime _expenseDate = QDateTime::currentDateTime();
    QString _amountText;
    QString _narration;
    QString _amountError;
    QString _previewNumber;
    CompanyCurrency _currency;
};
