#pragma once

#include "data/postings/db_inventory.h"
#include "model/credit_limit_check_result.h"
#include "model/sales_invoice_model.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QVariantMap>
#include <optional>

// The invoice on the sales invoice desk as the save and the print read it: the cart, the header, the
// customer and the figures the desk shows.
struct SaleDraft {
    QList<QVariantMap> cart;          // cart lines: id, name, qty, unit, price, cost_rate, tax_percent, ...
    QVariantMap metrics;              // the desk's totals: subtotal, tax, grand_total, lines (per cart line)
    double discountAmount = 0;        // the document discount on the subtotal
    QList<QVariantMap> customerAccounts;
    std::optional<int> partyCode;
    QString partyLabel;
    QString paymentMode;
    QString narration;
    QString refDocNumber;
    QDateTime refDocDate;
    QDateTime invoiceDate;
    QString voucherNumber;
    bool taxEnabled = false;
    QString taxRegime;
    QString discountType;
    QString discountPercentText;
    QString currencySymbol;           // none until the company's is read: no made-up currency
    int decimalPlaces = 2;
    QList<qint64> importedDeliveryOrderIds;
    qint64 inventoryVoucherId = 0;    // the stored invoice (saved or reopened); 0 while it is not stored
};

// A posted sales invoice: what the completed-sale dialog shows and what PRINT prints afterwards.
struct PostedSale {
    SaleDraft invoice;                  // the invoice as posted, under the number the posting used
    qint64 inventoryVoucherId = 0;
    QList<QVariantMap> soldLines;       // the posted lines, with the products' current names and costs
    double totalCost = 0;               // current purchase price × quantity over the sold lines
    QVariantMap completedSale;          // voucher_number, voucher_date, total_amount, payment_mode, the four
                                        // tax amounts, subtotal (after the discount) and discount_amount
    std::optional<QVariantMap> partyRow; // the customer account billed; none for cash and bank accounts
};

// What the save needs of the screen that runs it.
class SaleSaveHost {
public:
    virtual ~SaleSaveHost() = default;
    virtual SaleDraft draft() const = 0;
    // The screen is still shown (dialogs and messages are skipped once it is closed).
    virtual bool isShown() const = 0;
    // The screen shows a stored invoice (saved, or reopened from history).
    virtual bool isSavedInvoice() const = 0;
    virtual void setLoading(bool loading) = 0;
    // The "INSUFFICIENT STOCK" dialog; returns when it is closed.
    virtual void showInsufficientStock(const QString& message) = 0;
    // The credit-limit dialog; true when the user authorises the sale.
    virtual bool authoriseCreditLimit(const CreditLimitCheckResult& check) = 0;
    // The posting committed: SAVE off, PRINT on, the invoice read-only under its posted number.
    virtual void enterSavedState(const PostedSale& sale) = 0;
    virtual void showCompletedSale(const PostedSale& sale) = 0;
    virtual void showError(const QString& message) = 0;
};

// The SAVE of both sales invoice forms: checks the cart, splits the tax, checks stock and the credit limit,
// posts the invoice (its tax flag, discount shares and imported delivery order marks in the same transaction),
// puts the screen into its saved state as soon as the posting has committed, and opens the completed-sale
// dialog unless the company prints in "POS" mode. An invoice is posted at most once: once
// posted (or while a save runs, or while the screen shows a stored invoice) SAVE does nothing until NEW.
class SalesInvoiceSaveWorkflow {
public:
    enum class Outcome {
        emptyCart,        // nothing done but the empty-cart message
        refused,          // the invoice on screen is already stored, or a save is running
        stockShort,       // stopped at the stock check; nothing written
        creditRefused,    // the user did not authorise the credit limit; nothing written
        failed,           // the posting failed and rolled back
        savedWithErrors,  // posted, but a follow-up write failed (reported)
        saved,
    };

    explicit SalesInvoiceSaveWorkflow(SaleSaveHost& host) : _host(host) {}

    Outcome _verifyAndExecuteSaleTransactionSecurityLoop();
    // NEW: the next SAVE starts a new invoice.
    void reset() { _posted.reset(); }
    // The invoice this desk posted, until NEW.
    const std::optional<PostedSale>& posted() const { return _posted; }
    bool isRunning() const { return _running; }

    // The stored date-time of an invoice: its day with the current time of day, "yyyy-MM-ddTHH:mm:ss.000".
    static QString storedVoucherDate(const QDate& invoiceDay, const QTime& now);
    // The first customer account whose code is the party code; none for cash, bank and unknown codes.
    static std::optional<QVariantMap> partyRow(const SaleDraft& draft);

private:
    Outcome run();

    SaleSaveHost& _host;
    bool _running = false;
    std::optional<PostedSale> _posted;
};

// The print record of PRINT on the desk: the invoice as the draft holds it. The place of supply is the customer's
// state, else the company's own, else blank. A stored invoice (inventoryVoucherId set) prints its stored lines, discount and
// tax split, so every print of it shows what was posted.
SalesInvoice salesInvoicePrintRecord(const SaleDraft& draft);
// The buyer every print of a sale to no customer account names, first print and reprint alike.
inline const QString walkInBuyer = QStringLiteral("CASH CUSTOMER");
