#pragma once

#include "core/company_currency.h"
#include "core/company_tax_place.h"
#include "presentation/framework/leave_guard.h"
#include "presentation/framework/user_report.h"

#include <QDate>
#include <QList>
#include <QObject>
#include <QString>
#include <QVariantMap>
#include <optional>

// The four service and labour screens (service quotation, service delivery order, service invoice, labour charges)
// share one layout: an entry desk that composes one service line at a time, and a workspace that lists, deletes and
// totals the lines. ServiceDocumentState holds both, without widgets; a screen derives from it (or holds one) and
// adds its header, loading and saving. The widgets (ServiceEntryDeskPanel, ServiceWorkspacePanel) read it and
// change it through its calls only; changed(what) names the parts a change touched.

enum class ServiceDocumentKind { Quotation, DeliveryOrder, Invoice, Labour };

// How a refusal names a stored service document: "Service Invoice SI/26-27/0001".
QString serviceDocumentNamed(ServiceDocumentKind kind, const QString& number);

// One line of a service document: free text under a cost head, as service_voucher_items stores it.
struct ServiceLine {
    QString costHead = QStringLiteral("GENERAL");
    QString description;
    double quantity = 1;
    double rate = 0;
    double amount = 0; // quantity × rate as the desk made it (a stored line keeps its stored amount)
    QString remarks;
    // An invoice line taken over from a delivery order: that order's id and number, kept while the invoice is on
    // screen and not stored with the line.
    std::optional<qint64> deliveryOrderId;
    QString deliveryOrderNumber;

    // "cost_head", "description", "quantity", "rate", "amount", "remarks", as the postings take them.
    QVariantMap toRow() const;
    // A stored or taken-over line, the `place`th of `document` ("Service Invoice SI/26-27/0001"): missing texts are
    // empty; a quantity, rate or amount that is not stored or cannot be read throws AppException naming the line.
    static ServiceLine fromRow(const QVariantMap& row, int place, const QString& document);
    // The stored lines of `document` (fromRow), refused whole at the first figure that cannot be read.
    static QList<ServiceLine> fromRows(const QList<QVariantMap>& rows, const QString& document);
    static QList<QVariantMap> rows(const QList<ServiceLine>& lines);

    bool operator==(const ServiceLine&) const = default;
};

// The totals of a service document, in the company's minor units.
struct ServiceTotals {
    double subtotal = 0;
    double discount = 0;         // the document discount as an amount ("discount" and "discount_amount")
    double discountPercent = 0;  // the discount as a percentage of the subtotal
    double taxableAmount = 0;    // subtotal less discount, not below 0
    double totalTax = 0;
    double cgst = 0;
    double sgst = 0;
    double igst = 0;
    double vat = 0;
    double grandTotal = 0;       // taxable amount plus tax

    // The eleven keys of a totals map: subtotal, discount, discount_amount, discount_percent, taxable_amount,
    // total_tax, cgst, sgst, igst, vat, grand_total.
    QVariantMap toMap() const;
    bool operator==(const ServiceTotals&) const = default;
};

class ServiceDocumentState : public QObject, public ReportsToUser {
    Q_OBJECT
public:
    enum Change {
        Lines = 0x01,    // the line list
        Desk = 0x02,     // the desk's cost head, texts, preview and editing index
        Totals = 0x04,   // what totals() gives
        Discount = 0x08, // discount kind and texts
        Status = 0x10,   // saved number and id, read-only, posted, printing, company settings, header texts
        Everything = 0x1f,
    };
    Q_DECLARE_FLAGS(Changes, Change)
    Q_FLAG(Changes)

    static const QStringList& costHeads(); // GENERAL, MATERIAL, LABOUR, OVERHEAD

    explicit ServiceDocumentState(ServiceDocumentKind kind, QObject* parent = nullptr);
    ServiceDocumentKind kind() const { return _kind; }

    // ---- Company settings --------------------------------------------------------------------------------------
    // Takes tax_enabled, tax_rate, the currency (CompanyCurrency::fromProfile) and the tax regime and state
    // (CompanyTaxPlace::fromProfile) of the company_profile row; without a row there is no currency, tax or place.
    // What the profile lacks is not made up: the desk keeps none, and companyTaxPlace() refuses the save with why.
    void applyCompanyProfile(const std::optional<QVariantMap>& profile);
    // The company's regime and state as the profile gave them; throws AppException with the reason when they, or
    // the tax rate of a taxed document, could not be read (every save asks for them first).
    CompanyTaxPlace companyTaxPlace() const;
    bool companyTaxEnabled() const { return _companyTaxEnabled; }
    // The company's tax rate; 0 while none is read.
    double taxRate() const { return _taxRate.value_or(0); }
    QString taxRegime() const { return _taxRegime; }
    // A reopened invoice's own regime (which tax rows its stored figures show under); the next load resets it.
    void setTaxRegime(const QString& regime);
    QString companyState() const { return _companyState; }
    QString currencySymbol() const { return _currencySymbol; }
    int decimalPlaces() const { return _decimalPlaces; }
    CompanyCurrency currency() const { return {_currencySymbol, _decimalPlaces, _currencyRead}; }
    // "<symbol> <value>" and the value alone, with the company's decimals.
    QString money(double value) const;
    QString amountText(double value) const;

    // ---- Customer ----------------------------------------------------------------------------------------------
    // The customer accounts (chart_of_accounts rows with code and state_region) and the document's customer.
    void setCustomers(const QList<QVariantMap>& customers);
    void setCustomerCode(std::optional<int> code);
    std::optional<int> customerCode() const { return _customerCode; }
    // The customer's state from the customer list (empty when there is none: the company's own state applies).
    QString customerState() const;

    // ---- Lines -------------------------------------------------------------------------------------------------
    const QList<ServiceLine>& lines() const { return _lines; }
    // Replaces the whole list (a load, a take-over, NEW): a correction in progress ends.
    void setLines(const QList<ServiceLine>& lines);
    // The workspace's delete: refused on a read-only invoice. A correction of that line ends (the desk is reset as
    // after an add); one of a later line follows it. Quotations and delivery orders drop their stored totals.
    bool removeLine(int index);
    // The invoice's edit-line dialog writes its result back (refused while read-only or for a position not listed).
    bool replaceLine(int index, const ServiceLine& line);
    // The sum of the lines' amounts, in list order.
    double subtotal() const;

    // ---- Entry desk --------------------------------------------------------------------------------------------
    QString costHead() const { return _costHead; }
    QString descriptionText() const { return _descriptionText; }
    QString quantityText() const { return _quantityText; }
    QString rateText() const { return _rateText; }
    QString remarksText() const { return _remarksText; }
    // The line total the desk shows: what ADD adds, quantity × rate; nothing while ADD would refuse them.
    std::optional<double> linePreview() const { return _linePreview; }
    // Why a typed quantity (or hours) and rate cannot make a line, as the sales line dialog and the postings refuse
    // them, and the field the refusal shows under: a quantity that does not read or is not above 0, a rate that does
    // not read or is below zero (or, with `rateAboveZero`, not above 0), a figure or line total finer or larger than
    // the company's figures hold. A blank rate is 0 unless `rateAboveZero`. The figures when they can.
    struct LineFigures {
        enum Field { quantityField, rateField };
        double quantity = 0;
        double rate = 0;
        std::optional<Field> refusedField; // none: the figures make a line
        QString refusal;
    };
    // The document a line is read for: its tax rate while tax is charged, its grand total, and the taxed total of the
    // line the new one replaces (0 for a line added). A line whose total with the tax, or the grand total with it,
    // would pass what the company's figures hold is refused under the rate.
    struct DocumentBound {
        double taxPercent = 0;
        double grandTotal = 0;
        double replaced = 0;
    };
    static LineFigures readLine(const QString& quantityText, const QString& rateText, const CompanyCurrency& currency,
                                bool rateAboveZero, const DocumentBound& bound);
    // The same for a line on its own (no tax, no other lines).
    static LineFigures readLine(const QString& quantityText, const QString& rateText, const CompanyCurrency& currency,
                                bool rateAboveZero);
    // The document as readLine takes it, for a line in the place of the one at `replacing` (none: a line added), and
    // for the desk's line (the one being edited, if any).
    DocumentBound lineBound(std::optional<int> replacing) const;
    DocumentBound deskBound() const;
    // The desk's refusal of its last ADD, shown under its field until that field is edited.
    const LineFigures& deskFigures() const { return _deskFigures; }
    std::optional<int> editingIndex() const { return _editingIndex; }
    // Lines under "MATERIAL" only are picked from the products.
    bool canImportParts() const;
    // The desk, the lines and the discount are locked while an invoice is read-only, and on a quotation that a
    // delivery order has taken over (posted).
    bool isDeskLocked() const;
    // Only the quotation's rate field takes any text; the others keep the company's decimals.
    bool rateFollowsDecimalRule() const { return _kind != ServiceDocumentKind::Quotation; }
    // Refused (false) on a locked desk; the labour desk's head is always LABOUR.
    bool setCostHead(const QString& head);
    bool setDescriptionText(const QString& text);
    bool setQuantityText(const QString& text);
    bool setRateText(const QString& text);
    bool setRemarksText(const QString& text);
    // The desk's button: adds the composed line (or writes back the line under correction), then resets the
    // fields. Refused with the screen's message when the description is blank, and under the field at fault when
    // the quantity or rate cannot make a line (readLine); nothing on a locked desk.
    bool commitDeskLine();
    // Takes a listed line into the desk for correction (quotation and delivery order).
    bool beginEdit(int index);
    // The banner's "Cancel": the correction ends, the listed line stays, the desk is reset to GENERAL.
    void cancelEdit();
    // A product picked in "Import Parts" ("item_code", "name", "selling_price"): "<item_code> - <name>" and the
    // selling price as it is held (up to three decimals, never fewer than the company's) go into the desk; nothing
    // enters the list.
    void applyImportedPart(const QVariantMap& product);
    // The products "Import Parts" offers; on failure the info "Unable to load products." with the error, and
    // nothing.
    std::optional<QList<QVariantMap>> loadImportParts();

    // ---- Discount ----------------------------------------------------------------------------------------------
    // "NONE", "PERCENT" or "AMOUNT"; changing it keeps both typed values. Refused on a read-only invoice.
    QString discountType() const { return _discountType; }
    QString discountPercentText() const { return _discountPercentText; }
    QString discountAmountText() const { return _discountAmountText; }
    bool setDiscountType(const QString& type);
    bool setDiscountPercentText(const QString& text);
    bool setDiscountAmountText(const QString& text);

    // ---- Totals ------------------------------------------------------------------------------------------------
    // The figures of a reopened document shown instead of computed ones: a quotation's stored taxes and total, a
    // delivery order's totals (with the live subtotal), an invoice's totals.
    const std::optional<ServiceTotals>& storedTotals() const { return _storedTotals; }
    void setStoredTotals(const std::optional<ServiceTotals>& totals);
    // The document's own tax flag (an opened document's, or a quotation's once saved); none: the company's.
    void setDocumentTaxFlag(std::optional<bool> flag);
    bool taxFlagInForce() const { return _documentTaxFlag.value_or(_companyTaxEnabled); }
    // The totals of a subtotal at a tax rate with the document discount, the tax flag in force and the customer's
    // place of supply, through the tax engine's rounding; stored totals as the kind uses them.
    ServiceTotals calculateServiceTaxBreakdownMetrics(double subtotal, double taxRate) const;
    ServiceTotals totals() const { return calculateServiceTaxBreakdownMetrics(subtotal(), taxRate()); }
    // A taxed document whose tax cannot be worked out: the company's rate was not read and no stored figures stand
    // in for it. Its tax and grand total are not shown.
    bool taxUnknown() const;
    // Labour: the hours of the LABOUR lines summed, fractions kept (1.5 + 2 = 3.5).
    double billableHours() const;

    // ---- Document status and header texts the workspace shows -------------------------------------------------
    QString savedNumber() const { return _savedNumber; }
    std::optional<qint64> savedId() const { return _savedId; }
    bool isReadOnly() const { return _readOnly; }
    bool isPosted() const { return _posted; }
    bool isPrinting() const { return _printing; }
    // The screen's last load failed: nothing read is shown, and SAVE / POST stay off until a load succeeds.
    bool loadFailed() const { return _loadFailed; }
    void setLoadFailed(bool failed);
    void setSaved(std::optional<qint64> id, const QString& number);
    void setReadOnly(bool readOnly);
    void setPosted(bool posted);
    void setPrinting(bool printing);
    // Labour: the posting date, number preview, job card text and narration shown in its workspace.
    QDate postingDate() const { return _postingDate; }
    QString numberPreview() const { return _numberPreview; }
    QString jobCardText() const { return _jobCardText; }
    QString narration() const { return _narration; }
    void setPostingDate(const QDate& day);
    // No date: a reopened document whose stored date cannot be read shows none rather than the date held before.
    // NEW takes today again.
    void clearPostingDate();
    void setNumberPreview(const QString& number);
    void setJobCardText(const QString& text);
    void setNarration(const QString& text);

    // NEW, as far as this state goes: lines, correction, stored totals, document tax flag, customer, saved marks,
    // read-only, posted and the discount texts (a quotation also returns to "PERCENT" with "0" in both fields).
    // The desk's texts stay.
    void newDocument();
    // What was entered since the document was new, saved or reopened (see LeaveGuard::entries): its lines, customer,
    // narration and discount against what they were then, and a description typed on the desk and not added yet.
    // Empty when nothing was.
    QString unsavedEntries() const;
    // Takes what the document holds now as its stored or empty state (NEW and a save do; a screen that reopens a
    // document does once it has filled it in).
    void markClean();

signals:
    void changed(ServiceDocumentState::Changes what);

private:
    void notify(Changes what) { emit changed(what); }
    void recomputePreview();
    // The entries a person makes, for unsavedEntries().
    struct Entries {
        QList<ServiceLine> lines;
        std::optional<int> customerCode;
        QString narration;
        LeaveGuard::Discount discount;
        bool deskTyped = false; // a field of the desk typed in and its line not added (never so when clean)
        bool operator==(const Entries&) const = default;
    };
    Entries entriesNow() const;
    void resetDeskAfterAdd();
    bool dropsStoredTotalsOnEdit() const;
    // The rate a fresh desk shows: the quotation's zero in the company's decimals, blank elsewhere.
    QString blankRateText() const;

    const ServiceDocumentKind _kind;
    QList<ServiceLine> _lines;
    // desk
    QString _costHead;
    QString _descriptionText;
    QString _quantityText;
    QString _rateText;
    QString _remarksText;
    std::optional<double> _linePreview;
    LineFigures _deskFigures;
    std::optional<int> _editingIndex;
    // discount
    QString _discountType = QStringLiteral("PERCENT");
    QString _discountPercentText = QStringLiteral("0");
    QString _discountAmountText = QStringLiteral("0");
    // company settings
    bool _companyTaxEnabled = false;
    std::optional<double> _taxRate;
    QString _taxRegime;
    QString _companyState;
    QString _taxPlaceProblem = CompanyTaxPlace::problem(std::nullopt);
    QString _currencySymbol;
    int _decimalPlaces = 2;
    bool _currencyRead = false;
    // document
    QList<QVariantMap> _customers;
    std::optional<int> _customerCode;
    std::optional<ServiceTotals> _storedTotals;
    std::optional<bool> _documentTaxFlag;
    QString _savedNumber;
    bool _loadFailed = false;
    std::optional<qint64> _savedId;
    bool _readOnly = false;
    bool _posted = false;
    bool _printing = false;
    QDate _postingDate = QDate::currentDate();
    QString _numberPreview;
    QString _jobCardText = QStringLiteral("Select Target Job Card Reference...");
    QString _narration;
    Entries _clean;
};

Q_DECLARE_OPERATORS_FOR_FLAGS(ServiceDocumentState::Changes)
