#pragma once

#include "core/number_text.h"
#include "core/stored_figure.h"
#include "core/stored_text.h"
#include "core/sales_return_refund.h"
#include "model/return_note_model.h"
#include "presentation/documents/document_desk_core.h"
#include "presentation/documents/paged_rows.h"
#include "presentation/framework/user_report.h"

#include <QList>
#include <QString>
#include <QVariantMap>
#include <optional>

// Which return a desk takes: goods a customer brings back against a sale (a credit note), or goods sent back to a
// supplier against a purchase bill (a debit note).
enum class ReturnSide { Sales, Purchase };

// One line of the return note on screen: a product of the reference document with what is left of it to return,
// or a line of a reopened note. Quantities keep the document's fractions.
struct ReturnLine {
    qint64 productId = 0;
    QString name;
    double rate = 0;           // price per unit before the document's discount (a bill: the rate the goods go back at)
    double taxPercent = 0;
    std::optional<double> cap; // what is left to return; a reopened credit note has none, a debit note its quantity
    double qty = 0;
    QString unit;              // only on a reopened line
    // A reopened note's stored figures of the line: its value before tax, and its tax.
    double storedValue = 0;
    double storedTax = 0;
};

// What the sales return and the purchase return desks share, without widgets: the accounts a return can be made
// for (the side's parties, cash and bank) and their search, the documents of the account picked a page at a time,
// the products of the document picked with what is left of them to return, the quantities, the refund mode and
// account, the totals (what was paid for the quantities), the stored note on screen (posted here or reopened) and
// NEW RETURN. The document core holds the number, the date, the narration, the account as party, the company's
// settings and the loading and saved (read-only) state; messages go to the user report.
//
// The two sides keep their own ways. The credit note desk tells every failed read, steps a quantity up
// to a fractional cap, and shows a reopened note as its own document, uncapped. The debit note desk logs a failed
// read (its number falling back to the pending one), steps by whole units only, and shows a reopened note against
// its bill, listed again among the account's bills, each line capped at its quantity. A side adds its posting and
// its print record.
class ReturnDeskState : public DocumentDeskCore, public ReportsToUser {
    Q_OBJECT
public:
    ReturnSide side() const { return _side; }

    // Accounts, company settings and the next number.
    void _loadCoreReturnDirectoryData();
    // The account search: names or codes containing the text, case-insensitively, trimmed.
    void setAccountSearchText(const QString& text);
    QString accountSearchText() const { return _accountSearchText; }
    void _performAccountFiltering();
    void _handleAccountSelection(const QVariantMap& account);
    void _handleInvoiceSelectionAndPopulate(const QVariantMap& invoice);
    // The quantity of a line one up (not above what is left of its product) or one down (not below 0).
    bool increaseQuantity(int index);
    bool decreaseQuantity(int index);
    // A typed quantity (fractions allowed); refused when it is not a number from 0 to what is left, kept as typed:
    // "-2" is no 2, "1O" no 10.
    bool setQuantityText(int index, const QString& text);
    // Why the quantity typed last was refused, naming the product and what was typed, for under the lines; empty
    // once a quantity is taken or the lines change.
    QString quantityRefusal() const { return _quantityRefusal; }
    // NEW RETURN: an empty note under the next number.
    void startNewReturn();
    // What leaving would lose while the note is not posted: the lines given a quantity, and a narration typed
    // (not the one picking a document writes). Picking an account or a document alone loses nothing.
    QString unsavedEntries() const;

    // POST (a credit note) or AUTHORIZE (a debit note), and whether the button takes a press.
    virtual bool canPostNote() const = 0;
    virtual void postNote() = 0;
    // Shows the stored note of this desk with that id, locked; false when there is none.
    virtual bool reopenNote(qint64 voucherId);

    // Totals: what was paid for the quantities, or a reopened note's stored figures.
    double _totalReturnAmount() const;
    double _totalTaxAmount() const;
    double _grandTotalWithTax() const;
    // The value of each line before tax, in the order of the lines (a product on several lines shares its value
    // out by their quantities).
    QList<double> lineValues() const;
    // The tax is shown: the document's own once one is picked (or the note's), else the company's setting.
    bool showsTax() const;
    bool canPrint() const { return isReadOnly() && _savedNoteId && _selectedAccount && _selectedInvoice; }

    const QList<QVariantMap>& allAccounts() const { return _allAccounts; }
    const QList<QVariantMap>& filteredAccounts() const { return _filteredAccounts; }
    // The account's documents read so far (newest first), and whether more follow.
    const QList<QVariantMap>& filteredInvoices() const { return _invoices.rows(); }
    bool hasMoreInvoices() const { return _invoices.hasMore(); }
    // Reads the account's next page of documents (the list scrolled to its end); false when none came.
    // The next page of the account's documents; false when there was none or it could not be read (reported).
    bool _loadMoreInvoices();
    const std::optional<QVariantMap>& selectedAccount() const { return _selectedAccount; }
    const std::optional<QVariantMap>& selectedInvoice() const { return _selectedInvoice; }
    const QList<ReturnLine>& returnLines() const { return _returnLines; }
    // "CREDIT" for a party's account, else how the refund's money moves: "CASH" or "BANK".
    QString paymentMode() const { return _paymentMode; }
    // The party as the note names it: the account's name; "Walk-In Customer" for a credit note refunded from the
    // cash or a bank account (or without an account), "Vendor Supplier" for a debit note without one.
    QString partyName() const;
    int refundAccountCode() const { return _refundAccountCode; }
    std::optional<qint64> savedNoteId() const { return _savedNoteId; }

protected:
    ReturnDeskState(ReturnSide side, QObject* parent);

    // The guard of a posting: nothing while locked, loading or without a document; a warning when no line has a
    // quantity.
    bool readyToPost();
    // What every posting of a return hands over besides its document.
    template <class Posting>
    Posting posting() const
    {
        Posting result;
        result.paymentMode = _paymentMode;
        result.narration = narration().trimmed();
        result.quantities = quantities();
        result.refundAccountCode = _refundAccountCode;
        if (_selectedAccount)
            result.partyCode = _selectedAccount->value(QStringLiteral("code")).toInt();
        return result;
    }
    // Keeps the posted note (its id, tax flag, totals and number) as the note on screen.
    void keepPosted(const QVariantMap& result);
    const std::optional<SalesReturnRefund::ReturnableSale>& returnable() const { return _returnable; }

    // Printing: fills what every printed note carries from the screen and the stored note (its figures as
    // posted). False before the note is saved or once it is gone.
    bool fillPrintRecord(ReturnNoteRecord& record) const;
    // The printed lines of the stored note, those with a quantity as the side counts it.
    template <class Item>
    QList<Item> printedLines() const
    {
        QList<Item> lines;
        const QList<QVariantMap> items = storedItems();
        for (int i = 0; i < items.size(); ++i) {
            const QVariantMap& item = items.at(i);
            Item line;
            line.productId = item.value(QStringLiteral("product_id")).toLongLong();
            line.name = textOr(item, "item_name");
            // A figure that cannot be read refuses the print naming the line: none is printed as 0.
            const StoredFigure::Row figure(item, StoredFigure::line(i + 1, line.name, noteNamed(voucherNumber())));
            line.rate = figure("rate", QStringLiteral("rate"));
            line.quantity = static_cast<decltype(line.quantity)>(figure("quantity", QStringLiteral("quantity")));
            line.unit = textOr(item, "item_prod_unit");
            line.taxPercent = figure("tax_rate", QStringLiteral("tax rate"));
            line.discountAmount = figure("discount_amount", QStringLiteral("discount"));
            line.taxAmount = figure("tax_amount", QStringLiteral("tax"));
            if (line.quantity > 0)
                lines << line;
        }
        return lines;
    }

private:
    bool isSalesSide() const { return _side == ReturnSide::Sales; }
    // No account, document or line picked, and no document of an account read.
    void clearPick();
    bool isPartyKind(const QString& kind) const;
    QHash<qint64, double> quantities() const;
    SalesReturnRefund::Refund currentRefund() const;
    // What the product of a line still has to return after the quantities of the other lines of it.
    double leftFor(int index) const;
    void readInvoicesOf(int code);
    // "Credit Note <number>" / "Debit Note <number>", as a refusal names a stored note.
    QString noteNamed(const QString& number) const;
    // The stored lines of a note; a figure that is not stored or cannot be read throws AppException naming the line.
    QList<ReturnLine> storedLines(qint64 voucherId, const QString& note) const;
    // A stored note's tax split, total and discount, each refused (AppException) when it cannot be read.
    struct StoredNoteTotals {
        StoredInvoiceTax tax;
        double total = 0;
        double discount = 0;
    };
    StoredNoteTotals storedTotals(const QVariantMap& note) const;
    QList<QVariantMap> storedItems() const;

    const ReturnSide _side;
    QList<QVariantMap> _allAccounts;
    QList<QVariantMap> _filteredAccounts;
    PagedRows _invoices;
    std::optional<QVariantMap> _selectedAccount;
    std::optional<QVariantMap> _selectedInvoice;
    std::optional<SalesReturnRefund::ReturnableSale> _returnable; // the document picked, as a return sees it
    QList<ReturnLine> _returnLines;
    QString _pickedNarration; // the narration the document's pick wrote
    QString _paymentMode = QStringLiteral("CASH");
    int _refundAccountCode = 1001;
    QString _accountSearchText;
    QString _quantityRefusal;
    bool _companyTaxEnabled = true;
    // The stored note on screen (posted here or reopened), and its stored totals.
    std::optional<qint64> _savedNoteId;
    bool _savedTaxEnabled = false;
    double _savedTotal = 0;
    double _savedTax = 0;
};
