#pragma once

#include "core/sales_return_refund.h"
#include "presentation/documents/document_desk_core.h"
#include "presentation/documents/paged_rows.h"
#include "presentation/framework/user_report.h"

#include <QList>
#include <QString>
#include <QVariantMap>
#include <optional>

struct SalesReturnVoucher;

// One line of the credit note on screen: a product of the reference invoice with what is left of it to return,
// or a line of a reopened credit note.
struct ReturnLine {
    qint64 productId = 0;
    QString name;
    double rate = 0;       // price per unit before the invoice's discount
    double taxPercent = 0;
    std::optional<double> cap; // what is left to return, fractions included; none on a reopened note
    double qty = 0;
    QString unit;
    // A reopened note's stored figures of the line: what it credited before tax, and its tax.
    double storedCredit = 0;
    double storedTax = 0;
};

// The state of the sales return screen: the customer, cash and bank accounts, the outward documents of the
// account picked, the lines of the invoice picked with their caps, the refund mode, the commit that posts the
// credit note, and a stored credit note reopened for viewing and printing. The document core holds the number,
// the date, the reason (narration), the account as party, the company's settings and the loading and saved
// (read-only) state. Messages go to the screen's message bar (the user report); the refund-balance warning goes
// to the toast report.
class SalesReturnScreenState : public DocumentDeskCore, public ReportsToUser {
    Q_OBJECT
public:
    explicit SalesReturnScreenState(QObject* parent = nullptr);

    // Where the refund-balance warning is shown (the shared toasts); none: it goes to the message bar.
    void setToastReport(UserReport* report) { _toastReport = report; }

    // Accounts, company settings and the next number. A failed read is only logged.
    void _loadCoreReturnDirectoryData();
    // The account search: names containing the text or codes containing it, case-insensitively, trimmed.
    void setAccountSearchText(const QString& text);
    QString accountSearchText() const { return _accountSearchCtrl; }
    void _performAccountFiltering();
    void _handleAccountSelection(const QVariantMap& account);
    void _handleInvoiceSelectionAndPopulate(const QVariantMap& invoice);
    // The quantity of a line one up (to its cap and what the product has left, a fraction of a unit included) or
    // one down (to 0).
    bool increaseQuantity(int index);
    bool decreaseQuantity(int index);
    // A typed quantity (fractions allowed); refused with a message when it is not a number from 0 to what the
    // line's product has left.
    bool setQuantityText(int index, const QString& text);
    // The reason field.
    bool setReason(const QString& text) { return setNarration(text); }
    // NEW RETURN.
    void _resetSalesReturnScreen();
    // POST CREDIT NOTE.
    void _commitSalesReturnToLedger();
    // Shows the stored credit note with that id, locked; false when there is none.
    bool _loadHistoricalCreditNoteToWorkspace(qint64 voucherId);
    // The print record of the credit note on screen (stored figures); none before it is saved.
    std::optional<SalesReturnVoucher> printRecord() const;

    // Totals: the refund of the quantities (what was paid for them), or a reopened note's stored figures.
    double _totalReturnAmount() const;
    double _totalTaxAmount() const;
    double _grandTotalWithTax() const;
    // The credit of each line before tax, in the order of the lines.
    QList<double> lineCredits() const;
    // The tax is shown: the invoice's own tax flag once one is picked (or the note's), else the company's.
    bool showsTax() const;

    bool canPost() const { return !isSaved() && !isLoading() && _selectedInvoice && !_returnItems.isEmpty(); }
    bool canPrint() const { return isSaved() && _savedNoteId && _selectedAccount && _selectedInvoice; }

    const QList<QVariantMap>& allAccounts() const { return _allAccounts; }
    const QList<QVariantMap>& filteredAccounts() const { return _filteredAccounts; }
    // The account's outward documents read so far (newest first), and whether more follow.
    const QList<QVariantMap>& filteredInvoices() const { return _invoices.rows(); }
    bool hasMoreInvoices() const { return _invoices.hasMore(); }
    // Reads the account's next page of documents (the list scrolled to its end); false when none came.
    bool _loadMoreInvoices() { return _invoices.readMore(); }
    const std::optional<QVariantMap>& selectedAccount() const { return _selectedAccount; }
    const std::optional<QVariantMap>& selectedInvoice() const { return _selectedInvoice; }
    const QList<ReturnLine>& returnItems() const { return _returnItems; }
    QString paymentMode() const { return _paymentMode; }
    int refundAccountCode() const { return _refundAccountCode; }
    std::optional<qint64> savedNoteId() const { return _savedNoteId; }

    // The badge colour of an account kind: blue for a bank, amber for cash, teal otherwise.
    static QString _getAccountBadgeColor(const QString& accountType);

private:
    QHash<qint64, double> quantities() const;
    SalesReturnRefund::Refund currentRefund() const;
    // What the product of a line still has to return after the quantities of the other lines of it.
    double leftFor(int index) const;

    QList<QVariantMap> _allAccounts;
    QList<QVariantMap> _filteredAccounts;
    PagedRows _invoices;
    std::optional<QVariantMap> _selectedAccount;
    std::optional<QVariantMap> _selectedInvoice;
    std::optional<SalesReturnRefund::ReturnableSale> _sale; // the invoice picked, as a return sees it
    QList<ReturnLine> _returnItems;
    QString _paymentMode = QStringLiteral("CASH");
    int _refundAccountCode = 1001;
    QString _accountSearchCtrl;
    bool _companyTaxEnabled = true;
    // The stored credit note on screen (posted here or reopened), and its stored totals.
    std::optional<qint64> _savedNoteId;
    bool _savedTaxEnabled = false;
    double _savedTotal = 0;
    double _savedTax = 0;
    UserReport* _toastReport = nullptr;
};
