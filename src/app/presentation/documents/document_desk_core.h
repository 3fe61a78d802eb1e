#pragma once

#include "core/company_currency.h"
#include "core/company_tax_place.h"
#include "presentation/documents/document_line.h"
#include "presentation/framework/leave_guard.h"

#include <QDateTime>
#include <QList>
#include <QObject>
#include <QString>
#include <QVariantMap>
#include <optional>

// What every trading-document desk (invoice, quotation, delivery order, purchase bill and order, returns, point of
// sale, service documents) holds, without widgets: the typed lines, the party and its place of supply, the
// document discount, the totals (through the tax engine), the number preview of the desk's voucher type, the header
// fields, and the saved / read-only state. A desk derives from it and adds only what its own document adds (its
// catalogue, settlement, line checks, save); its widgets read the core's values and change them through its calls.
//
// Seams for a new desk:
// - the voucher type and the read-only setting are given at construction: with `lockWhenSaved` a saved or
//   reopened document refuses every change until clearDocument() (the sales desks); without it a saved
//   document stays editable (quotations, delivery orders);
// - every change goes through a call of the core that returns false when it is refused; lines() and the other
//   accessors hand out copies or const references only, so no change bypasses the guard;
// - changed(what) names the parts a change touched, so a view redraws only those (a catalogue keystroke
//   redraws no cart and no totals);
// - applyCompanySettings() takes the company profile row (tax flag, regime, currency, decimals, state);
//   readNumberPreview() reads the next number of the voucher type (readOpeningNumber() as the desk opens: none,
//   with yearRefusal(), while the financial year cannot be read);
// - showStoredDocument() shows a stored document (its figures as stored) in the saved state.
class DocumentDeskCore : public QObject {
    Q_OBJECT
public:
    // The parts of a desk a change touches.
    enum Change {
        Lines = 0x01,     // lines added, changed or removed
        Totals = 0x02,    // the figures of totals()
        Discount = 0x04,  // discount kind and typed values
        Header = 0x08,    // number, dates, references, narration, company settings
        Party = 0x10,     // party, place of supply, and what a desk ties to the party (settlement)
        Status = 0x20,    // loading, saved, read-only
        Catalogue = 0x40, // the products a desk lists for picking (held by the desk itself)
        Everything = 0x7f,
    };
    Q_DECLARE_FLAGS(Changes, Change)
    Q_FLAG(Changes)

    // The stored figures of a reopened document, shown instead of figures worked out from its lines.
    struct StoredTotals {
        double tax = 0;
        double grandTotal = 0;
    };
    // A stored document as a desk shows it when reopened.
    struct StoredDocument {
        QString voucherNumber;
        QDateTime voucherDate;
        std::optional<int> partyCode;
        QString partyName;
        QString partyState;
        QString refDocNumber;
        QDateTime refDocDate;
        QString narration;
        QString discountType;
        QString discountPercentText; // as the field shows it; empty where the stored discount is an amount only
        QString discountAmountText;
        QList<DocumentLine> lines;
        bool taxEnabled = false;
        std::optional<QString> taxRegime; // none: the desk keeps the company's
        StoredTotals totals;
    };

    DocumentDeskCore(QString voucherType, bool lockWhenSaved, QObject* parent = nullptr);

    // ---- Company settings and number preview -----------------------------------------------------------------
    // Takes tax_enabled, the currency (CompanyCurrency::fromProfile) and the tax regime and state
    // (CompanyTaxPlace::fromProfile) of the company_profile row; without a row there is no currency, no tax and no
    // place. Where the regime or state cannot be read every save is refused with why.
    void applyCompanySettings(const std::optional<QVariantMap>& profile);
    // The company's tax regime and state as the profile gave them; throws AppException with the reason they could
    // not be read (every save and post of a desk asks for them first).
    CompanyTaxPlace companyTaxPlace() const;
    bool isTaxEnabled() const { return _isTaxEnabled; }
    QString taxRegime() const { return _taxRegime; }
    QString currencySymbol() const { return _currencySymbol; }
    int decimalPlaces() const { return _decimalPlaces; }
    QString companyState() const { return _companyPlace.state; }
    // Amount on screen: "<symbol> <value with the company's decimals>"; nothing until the company's currency is read
    // (CompanyCurrency::amount).
    QString money(double amount) const;
    // A rate, price or cost as it is held: the company's decimals, more where the figure has them ("₹ 99.995");
    // nothing until the currency is read (CompanyCurrency::cost).
    QString rate(double value) const;
    QString rate(const std::optional<double>& value) const { return currency().cost(value); }
    CompanyCurrency currency() const { return {_currencySymbol, _decimalPlaces, _currencyRead}; }

    QString voucherType() const { return _voucherType; }
    // The number the next document of the voucher type would take (nothing is reserved). Throws when the
    // numbering cannot be read.
    QString readNumberPreview() const;
    // The number preview of a desk that is opening: readNumberPreview(), except that while the company's profile
    // holds no readable financial year the desk opens all the same with what else it read and no number (every
    // voucher is numbered in its year, so none can be saved meanwhile); yearRefusal() then says why. Other failures
    // throw.
    QString readOpeningNumber();
    // Why the desk holds no number: the refusal of the financial year that could not be read (FinancialYear::refusal),
    // empty when it was read.
    const QString& yearRefusal() const { return _yearRefusal; }
    QString voucherNumber() const { return _voucherNumber; }
    void setVoucherNumber(const QString& number);

    // ---- Header ----------------------------------------------------------------------------------------------
    QDateTime voucherDate() const { return _voucherDate; }
    QDateTime refDocDate() const { return _refDocDate; }
    QString refDocNumber() const { return _refDocNumber; }
    QString narration() const { return _narration; }
    // The document date becomes the day at 00:00 (an invalid day is ignored).
    bool setVoucherDate(const QDate& day);
    bool setReferenceDate(const QDate& day);
    // No reference date (an invalid refDocDate()).
    bool clearReferenceDate();
    bool setReferenceNumber(const QString& text);
    bool setNarration(const QString& text);

    // ---- Party and place of supply -----------------------------------------------------------------------------
    std::optional<int> selectedPartyCode() const { return _partyCode; }
    QString selectedPartyName() const { return _partyName; }
    QString partyState() const { return _partyState; }
    // `state` is the party's place of supply (blank: the company's own state).
    bool setParty(std::optional<int> code, const QString& name, const QString& state = {});
    // Whether the document crosses states, by the one place-of-supply rule of the tax engine.
    bool isInterState() const;

    // ---- Lines -------------------------------------------------------------------------------------------------
    const QList<DocumentLine>& lines() const { return _lines; }
    // The line of a product, or -1.
    int lineOfProduct(qint64 productId) const;
    bool addLine(const DocumentLine& line);
    // Replaces the line at `index` (refused when the index has left the list).
    bool replaceLine(int index, const DocumentLine& line);
    bool removeLine(int index);
    // Replaces every line (an import of other documents' lines).
    bool setLines(const QList<DocumentLine>& lines);

    // ---- Discount and totals -----------------------------------------------------------------------------------
    // "NONE", "PERCENT" or "AMOUNT" (compared in capitals); choosing one clears the field(s) the kind does not use.
    QString discountType() const { return _discountType; }
    QString discountPercentText() const { return _discountPercentText; }
    QString discountAmountText() const { return _discountAmountText; }
    bool setDiscountType(const QString& type);
    bool setDiscountPercentText(const QString& text);
    bool setDiscountAmountText(const QString& text);
    // The document discount on a subtotal: the percentage held within 0–100, the amount within 0–subtotal;
    // typed text that is not a number counts as none; rounded to the company's decimals as the tax engine rounds it.
    double discountOn(double subtotal) const;
    // The figures of the tax engine for the lines and the discount ("subtotal", "tax", "grand_total", "lines" with
    // each line's discount share, ...); for a document with stored totals, its stored tax and grand total, with
    // the subtotal worked back from them.
    QVariantMap totals() const;
    // The figures of the tax engine for the lines and the discount, whatever totals are stored.
    QVariantMap engineTotals() const;
    // Why a line of this quantity, price and tax rate cannot stand on the document (in the place of the line at
    // `replacing`, when one is given), in the words shown under its field: its total with its tax (when tax is
    // charged), or the document's grand total with it, would pass what the company's figures hold. So the GRAND
    // TOTAL shown is always the figure the posting stores. Nothing when it can.
    std::optional<QString> lineBoundRefusal(double quantity, double price, double taxPercent, int replacing,
                                            bool taxCharged) const;
    const std::optional<StoredTotals>& storedTotals() const { return _storedTotals; }
    bool setStoredTotals(const std::optional<StoredTotals>& totals);

    // ---- Loading, saved and read-only state ---------------------------------------------------------------------
    bool isLoading() const { return _isLoading; }
    void setLoading(bool loading);
    // Saved (or reopened): the document is stored. Read-only: saved on a desk that locks saved documents; every
    // change above is refused (false) while it holds.
    bool isSaved() const { return _isSaved; }
    bool isReadOnly() const { return _isSaved && _lockWhenSaved; }
    bool locksWhenSaved() const { return _lockWhenSaved; }
    void setSaved(bool saved);
    // Shows a stored document in the saved state (whatever the desk showed before).
    void showStoredDocument(const StoredDocument& document);
    // Shows a document taken from a stored one (an import) as new entries, not yet saved.
    void showImportedDocument(const StoredDocument& document);
    // NEW: an empty, unsaved document dated now, without party, references, narration or discount.
    void clearDocument();
    // What was entered since the document was cleared, saved or reopened ("2 lines", "2 lines and the typed
    // details", "the typed details"; see LeaveGuard::entries), empty when nothing was: lines, party, references,
    // narration and discount against what the desk held then.
    QString unsavedEntries() const;
    // Takes what the desk holds now as its stored or empty state (clearDocument, showStoredDocument and a save do).
    void markClean();

signals:
    void changed(DocumentDeskCore::Changes what);

protected:
    void notify(Changes what) { emit changed(what); }
    // Typed text read as a number the way every form reads one (NumberText::read); nothing when it is not one.
    static std::optional<double> typedReal(const QString& text);

private:
    // Takes the document's entries, figures and header onto the desk.
    void takeDocument(const StoredDocument& document);
    // The entries of the desk as they stood when it was last cleared, saved or reopened.
    struct Entries {
        QList<DocumentLine> lines;
        std::optional<int> partyCode;
        QString refDocNumber;
        QString narration;
        LeaveGuard::Discount discount;
        bool operator==(const Entries&) const = default;
    };
    Entries entriesNow() const;

    Entries _clean;
    const QString _voucherType;
    const bool _lockWhenSaved;
    bool _isLoading = true;
    bool _isSaved = false;
    QList<DocumentLine> _lines;
    std::optional<int> _partyCode;
    QString _partyName;
    QString _partyState;
    QString _voucherNumber;
    QString _yearRefusal;
    QDateTime _voucherDate = QDateTime::currentDateTime();
    QString _refDocNumber;
    QDateTime _refDocDate = QDateTime::currentDateTime();
    QString _narration;
    QString _discountType = QStringLiteral("NONE");
    QString _discountPercentText;
    QString _discountAmountText;
    std::optional<StoredTotals> _storedTotals;
    bool _isTaxEnabled = false;
    QString _taxRegime;
    CompanyTaxPlace _companyPlace;
    QString _taxPlaceProblem = CompanyTaxPlace::problem(std::nullopt);
    QString _currencySymbol;
    int _decimalPlaces = 2;
    bool _currencyRead = false;
};

Q_DECLARE_OPERATORS_FOR_FLAGS(DocumentDeskCore::Changes)
