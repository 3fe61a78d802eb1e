#pragma once

#include "core/sales_return_refund.h"
#include "presentation/documents/document_desk_core.h"
#include "presentation/documents/paged_rows.h"
#include "presentation/framework/user_report.h"

#include <QList>
#include <QString>
#include <QVariantMap>
#include <optional>

struct PurchaseReturnVoucher;

// One line of the debit note on screen: a product of the reference bill with what is left of it to return, or a
// line of a reloaded debit note. Quantities keep the bill's fractions.
struct PurchaseReturnLine {
    qint64 productId = 0;
    QString name;
    double purchasePrice = 0;  // the rate the goods go back at
    double taxPercent = 0;
    double maxAllowedQty = 0;  // what is left to return (a reloaded line: its quantity)
    double qty = 0;
    QString unit;              // only on a reloaded line
    // A reloaded note's stored figures of the line: its value before tax, and its tax.
    double storedValue = 0;
    double storedTax = 0;
};

// The state of the purchase return (debit note) screen: the supplier, cash and bank accounts, the purchase bills
// of the account picked (a supplier's credit bills, or the bills a cash or bank account paid), the products of the
// bill picked with what is left of them to return, the quantities, the authorisation that posts the debit note, and
// a stored debit note reloaded read-only for printing. The document core holds the number, the date, the narration,
// the company's settings and the loading and committed (read-only) state. Messages go to the screen's message bar.
class PurchaseReturnScreenState : public DocumentDeskCore, public ReportsToUser {
    Q_OBJECT
public:
    explicit PurchaseReturnScreenState(QObject* parent = nullptr);

    // Accounts, company settings and the next number. A failed read is only logged.
    void _loadCoreReturnDirectoryData();
    // The account search: names or codes containing the text, case-insensitively, trimmed.
    void setAccountSearchText(const QString& text);
    QString accountSearchText() const { return _accountSearchText; }
    void _performAccountFiltering();
    void _handleAccountSelection(const QVariantMap& account);
    void _handleInvoiceSelectionAndPopulate(const QVariantMap& bill);
    // The quantity of a line one up (not above what is left) or one down (not below 0).
    bool increaseQuantity(int index);
    bool decreaseQuantity(int index);
    // A typed quantity (fractions allowed); refused with a message when it is not a number from 0 to what is left.
    bool setQuantityText(int index, const QString& text);
    // NEW RETURN.
    void _resetPurchaseReturnScreen();
    // AUTHORIZE DEBIT NOTE.
    void _commitPurchaseReturnToLedger();
    // Shows the stored debit note with that id, locked; false when there is none.
    bool _loadHistoricalDebitNoteToWorkspace(qint64 voucherId);
    // The print record of the debit note on screen (its stored figures); none before it is posted.
    std::optional<PurchaseReturnVoucher> printRecord() const;

    // Totals: what was paid for the quantities, or a reloaded note's stored figures.
    double _totalReturnAmount() const;
    double _totalTaxAmount() const;
    double _grandTotalWithTax() const;
    // The value of each line before tax, in the order of the lines.
    QList<double> lineValues() const;
    // The tax is shown: the bill's own once one is picked (or the note's), else the company's setting.
    bool showsTax() const;

    bool isCommitted() const { return isReadOnly(); }
    bool canAuthorize() const;
    bool canPrint() const { return isCommitted() && _savedNoteId && _selectedAccount && _selectedBill; }

    const QList<QVariantMap>& eligibleAccounts() const { return _eligibleAccounts; }
    const QList<QVariantMap>& filteredAccounts() const { return _filteredAccounts; }
    // The account's bills read so far (newest first), and whether more follow.
    const QList<QVariantMap>& accountBills() const { return _accountBills.rows(); }
    bool hasMoreBills() const { return _accountBills.hasMore(); }
    // Reads the account's next page of bills (the list scrolled to its end); false when none came.
    bool _loadMoreBills() { return _accountBills.readMore(); }
    const std::optional<QVariantMap>& selectedAccount() const { return _selectedAccount; }
    const std::optional<QVariantMap>& selectedBill() const { return _selectedBill; }
    const QList<PurchaseReturnLine>& returnLines() const { return _returnLines; }
    QString paymentMode() const { return _paymentMode; }
    int refundAccountCode() const { return _refundAccountCode; }

    // The badge colour of an account kind: blue for a bank, amber for cash, purple otherwise.
    static QString _getAccountBadgeColor(const QString& accountType);

private:
    QHash<qint64, double> quantities() const;
    SalesReturnRefund::Refund currentRefund() const;
    void readBillsOf(const QVariantMap& account);

    QList<QVariantMap> _eligibleAccounts;
    QList<QVariantMap> _filteredAccounts;
    PagedRows _accountBills;
    std::optional<QVariantMap> _selectedAccount;
    std::optional<QVariantMap> _selectedBill;
    std::optional<SalesReturnRefund::ReturnableSale> _bill; // the bill picked, as a return sees it
    QList<PurchaseReturnLine> _returnLines;
    QString _paymentMode = QStringLiteral("CASH");
    int _refundAccountCode = 1001;
    QString _accountSearchText;
    bool _companyTaxEnabled = true;
    // The stored debit note on screen (posted here or reloaded), and its stored totals.
    std::optional<qint64> _savedNoteId;
    bool _savedTaxEnabled = false;
    double _savedTotal = 0;
    double _savedTax = 0;
};
