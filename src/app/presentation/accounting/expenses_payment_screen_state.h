#pragma once

#include "core/company_currency.h"

#include "presentation/framework/user_report.h"
#include "presentation/framework/leave_guard.h"

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QList>
#include <QObject>
#include <QString>
#include <QVariantMap>
#include <functional>
#include <optional>

// State of the expense desk: the expense heads and paying accounts, the entry card (new or view mode), its checks
// and the save that posts the expense, the history of expense vouchers, the inline creation of an expense head and
// the print of the voucher shown.
class ExpensesPaymentScreenState : public QObject, public ReportsToUser {
    Q_OBJECT
public:
    enum class EntryMode { New, View };

    explicit ExpensesPaymentScreenState(QObject* parent = nullptr);

    // The clock of "now" (tests set a fixed one); it gives the voucher date of a new entry.
    void setClock(std::function<QDateTime()> clock);

    // "CASH" and "BANK" give "CASH_BANK", "SUPPLIER" "SUPPLIER", anything else "OTHER" (case ignored).
    static QString _getAccountGroup(const QString& accountType);
    // The accounts whose name or code contains the query (trimmed, case ignored), in the given order.
    static QList<QVariantMap> filterAccounts(const QList<QVariantMap>& accounts, const QString& query);
    // The heading of an account group in the paying-account picker ("💰 CASH & BANK", "🏢 SUPPLIERS", "📁 ACCOUNTS").
    static QString groupHeading(const QString& group);
    // The amount field's message: "Value amount required." when blank, "Enter a clean positive numeric balance
    // value." unless it reads as an amount above 0 in minor units, the figure's refusal in the company's currency
    // ("Amount ₹ 12.345 has more than 2 decimals."); "" when it passes.
    static QString amountFieldError(const QString& text, const CompanyCurrency& currency);
    // The amount to post: the typed amount when the field passes (`error` cleared), none otherwise (`error` says why).
    static std::optional<double> postableAmount(const QString& text, const CompanyCurrency& currency, QString& error);

    bool isLoading() const { return _isLoading; }
    EntryMode entryMode() const { return _entryMode; }
    bool viewing() const { return _entryMode == EntryMode::View; }
    const QList<QVariantMap>& expenseHeads() const { return _expenseHeads; }
    const QList<QVariantMap>& payingAccounts() const { return _payingAccounts; }
    const QList<QVariantMap>& historyRows() const { return _historyRows; }
    const std::optional<QVariantMap>& selectedVoucher() const { return _selectedVoucher; }
    std::optional<int> expenseHeadCode() const { return _expenseHeadCode; }
    QString expenseHeadLabel() const { return _expenseHeadLabel; }
    std::optional<int> payingAccountCode() const { return _payingAccountCode; }
    QString payingAccountType() const { return _payingAccountType; }
    bool supplierPayment() const { return _payingAccountType == QLatin1String("SUPPLIER"); }
    // The caption of "Payment From : *": the paying account's name, or "Select Cash / Bank / Supplier".
    QString payingAccountCaption() const;
    QString supplierInvoiceNo() const { return _supplierInvoiceNo; }
    std::optional<QDate> supplierInvoiceDate() const { return _supplierInvoiceDate; }
    QDate voucherDate() const { return _voucherDate; }
    QString amountText() const { return _amountText; }
    QString description() const { return _description; }
    // The amount field's message from the last save ("" when it passed).
    QString amountError() const { return _amountError; }
    // The typed amount, description and supplier invoice number of a new expense (see LeaveGuard::entries).
    QString unsavedEntries() const
    {
        const bool typed = !_amountText.trimmed().isEmpty() || !_description.trimmed().isEmpty()
                           || !_supplierInvoiceNo.trimmed().isEmpty();
        return LeaveGuard::entries(0, !viewing() && typed);
    }
    QString nextNumberPreview() const { return _nextNumberPreview; }
    // The badge of the card: "PREVIEW: <next number>" or "SAVED: <voucher number>".
    QString badgeText() const;
    QString currencySymbol() const { return _currency.symbol; }
    int decimalPlaces() const { return _currency.decimals; }
    // The company's currency as the screen read it (none while it is not read).
    const CompanyCurrency& currency() const { return _currency; }

    // The load: all accounts, the paying accounts, the profile, the history and the next number. A failure is told
    // with its reason and shows none of them; POST stays off until a load succeeds.
    void _bootstrapExpensesManagementEngine();
    bool loadFailed() const { return _loadFailed; }

    void setVoucherDate(const QDate& date);
    void setSupplierInvoiceDate(const QDate& date);
    void setSupplierInvoiceNo(const QString& text);
    void setAmountText(const QString& text);
    void setDescription(const QString& text);
    void chooseExpenseHead(const QVariantMap& account);
    void choosePayingAccount(const QVariantMap& account);

    // The inline new expense head: the new account row (code, name, parent_header, account_type, opening_balance,
    // current_balance), or the field's error.
    struct NewHeadResult {
        std::optional<QVariantMap> account;
        QString error;
    };
    NewHeadResult saveExpenseCategory(const QString& name);
    // After a head was created: reload, then take it as the expense head.
    void takeNewExpenseHead(const QVariantMap& account);

    // POST EXPENSE: checks, posts, and shows the posted voucher in view mode. Returns whether it was posted.
    bool _commitExpenseTransactionToLedger();
    // Shows a history row in view mode (nothing is read again); an amount or date the row does not hold in a readable
    // form shows as not read ("—", no date).
    void _drillDownToVoucherDetailsView(const QVariantMap& row);
    // NEW / RECORD NEW EXPENSE: an empty card in new mode, then the load.
    void _activateNewVoucherCreationWorkspace();

    // PRINT: the selected voucher's PDF and its file name, or nothing after an error report.
    struct Print {
        QByteArray pdf;
        QString fileName;
    };
    std::optional<Print> _printSelectedExpenseVoucher();

signals:
    void changed();          // the card, the mode, the loading flag
    void historyChanged();   // the history rows or the row shown

private:
    std::optional<QVariantMap> payingAccount() const;

    std::function<QDateTime()> _clock = [] { return QDateTime::currentDateTime(); };
    bool _isLoading = true;
    bool _loadFailed = false;
    EntryMode _entryMode = EntryMode::New;
    QList<QVariantMap> _expenseHeads;
    QList<QVariantMap> _payingAccounts;
    QList<QVariantMap> _historyRows;
    std::optional<QVariantMap> _selectedVoucher;
    std::optional<int> _expenseHeadCode;
    QString _expenseHeadLabel;
    std::optional<int> _payingAccountCode = 1001;
    QString _payingAccountType = QStringLiteral("CASH");
    QString _supplierInvoiceNo;
    std::optional<QDate> _supplierInvoiceDate;
    QDate _voucherDate;
    QString _amountText;
    QString _description;
    QString _amountError;
    QString _nextNumberPreview;
    CompanyCurrency _currency;
};
