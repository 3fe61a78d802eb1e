#pragma once

#include "data/postings/commercial_documents.h"
#include "data/reads/product_catalogue.h"
#include "model/delivery_order_model.h"
#include "model/quotation_model.h"
#include "presentation/documents/document_desk_core.h"
#include "presentation/documents/document_history.h"
#include "presentation/framework/user_report.h"
#include "presentation/quotations/commercial_desk_kind.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QVariantMap>
#include <optional>
#include <vector>

class QTimer;

// The state of a quotation or delivery-order desk on the document desk core: the customers, the product shelf
// (the whole catalogue searched in memory, or a database search on the spare-parts form), line capture, the
// header fields these documents add (validity, contact), and SAVE / UPDATE, which writes the document and its
// lines in one transaction under the next number of its type (or its own number on an update). A saved document
// is read-only until NEW, an OPEN (for editing) or an import; SAVE is refused until then.
// Its parts are written by job: commercial_desk_state.cpp (loading, shelf, customer, header, lines),
// commercial_desk_saving.cpp, commercial_desk_reopening.cpp (OPEN and the quotation import) and
// commercial_desk_printing.cpp.
class CommercialDeskState : public DocumentDeskCore, public ReportsToUser {
    Q_OBJECT
public:
    static constexpr int searchDebounceMs = 300;
    static constexpr int searchMinimumLength = 3;
    static constexpr int searchRowLimit = 30;

    explicit CommercialDeskState(const CommercialDeskKind& kind, QObject* parent = nullptr);
    const CommercialDeskKind& kind() const { return _kind; }

    // ---- Loading and NEW ------------------------------------------------------------------------------------
    // Reads the catalogue (general form), the accounts, the company profile (its settings are taken only when it
    // has decimal places) and the next number. A failing read is reported with its reason and ends the loading;
    // the desk then lists no customer and no product and SAVE is refused until a load succeeds; false then.
    bool _loadMasterAndHistoryData();
    bool loadFailed() const { return _loadFailed; }
    // Clears the workspace for a new document (what it keeps depends on the desk).
    void _resetWorkspaceForm();
    // NEW: clears, loads again and says the desk is ready (the load's error instead when it fails).
    void startNewDocument();

    // ---- Product shelf --------------------------------------------------------------------------------------
    QString searchText() const { return _searchText; }
    // Every change of the search field (its text, and a move of its cursor) runs the shelf's search.
    void setSearchText(const QString& text);
    void _filterProducts();
    // General form: the catalogue and the indices the search lets through (name, item code or barcode contains the
    // lower-case text as typed).
    const ProductCatalogue::Shared& catalogue() const { return _catalogue; }
    const std::vector<int>& listedProducts() const { return _search.found(); }
    // Spare-parts form: the rows of the last search (at most 30), and its pending query (tests fire it).
    const QList<QVariantMap>& searchResults() const { return _searchResults; }
    QTimer* searchDebounce() const { return _searchDebounce; }
    // The product last picked on the spare-parts shelf.
    QString selectedItemCode() const { return _selectedItemCode; }
    QString selectedItemName() const { return _selectedItemName; }
    void selectShelfProduct(const QVariantMap& product);
    // The products sharing the alternate code of the product with this item code (that product alone when its
    // code is blank; none when no product has the item code), in stored order. Throws when the read fails.
    static QList<QVariantMap> alternatesOf(const QString& itemCode);

    // ---- Customer -------------------------------------------------------------------------------------------
    // The accounts of type "CUSTOMER", in chart order.
    const QList<QVariantMap>& customers() const { return _customers; }
    // Links the account (its code, its name as the label, its state as the place of supply).
    void linkCustomer(const QVariantMap& account);
    QString customerLabel() const;

    // ---- Header fields of these documents ---------------------------------------------------------------------
    // Invalid when a reopened document stores no valid-until date or one that is no date (shown as "—").
    QDateTime validUntil() const { return _validUntil; }
    // A reopened document's reference date is stored but is no date: shown as "—", saved back as it is stored until
    // a date is picked.
    bool referenceDateUnread() const { return !_unreadReferenceDate.isNull() && !refDocDate().isValid(); }
    void setValidUntil(const QDate& day);
    QString contactPerson() const { return _contactPerson; }
    QString contactNumber() const { return _contactNumber; }
    void setContactPerson(const QString& text);
    void setContactNumber(const QString& text);

    // ---- Line capture ---------------------------------------------------------------------------------------
    // What the capture dialog takes from a product row.
    struct CaptureProduct {
        qint64 id = 0;
        QString name;            // "Unnamed Item" when it has none
        std::optional<double> rate; // the selling price, nothing when none can be read
        double taxPercent = 18;  // 18 when it has none
        QString unit;            // "PCS" when it has none
    };
    static CaptureProduct captureProduct(const QVariantMap& product);
    QString quantityCaption(const QString& unit) const;
    QString rateCaption() const;
    // "Line Total Allocation:" of the dialog: quantity × rate with the currency symbol (text that is not a number
    // counts as 0).
    QString lineTotalText(const QString& quantityText, const QString& rateText) const;
    // Why a captured quantity and rate cannot make a line, and whether the quantity is the figure at fault: the
    // desk's rejection for text that is not a number above 0, else the refusal the postings would give (a figure
    // finer or larger than the company's figures hold); nothing when they can.
    struct CaptureRefusal {
        bool quantity = true;
        QString message;
    };
    // With the product, a line whose total with its tax, or whose document's grand total with it, would pass what the
    // company's figures hold is refused too.
    std::optional<CaptureRefusal> captureRefusal(const QString& quantityText, const QString& rateText,
                                                 const QVariantMap& product = QVariantMap()) const;
    // ADD TO CART TRAY: a quantity and a rate the postings take replace those of the product's line, or make a new
    // line at the end. Refused (false) otherwise, for the reason captureRefusal gives; the dialog shows it.
    bool _addCapturedLine(const QVariantMap& product, const QString& quantityText, const QString& rateText);

    // ---- Totals ---------------------------------------------------------------------------------------------
    // The document discount on the current subtotal.
    double _calculateDiscountAmount() const;
    // A reopened document's stored header row: its tax (the four components) and total_amount are shown instead of
    // figures worked out from the lines, until the first capture, removal or discount change. Kept until NEW.
    const std::optional<QVariantMap>& historicalSnapshot() const { return _historicalSnapshot; }
    void setHistoricalSnapshot(const QVariantMap& header);

    // ---- Saving ---------------------------------------------------------------------------------------------
    std::optional<qint64> editingDocumentId() const { return _editingDocumentId; }
    bool isEditingExisting() const { return _isEditingExisting; }
    bool isSaving() const { return _saving; }
    // A stored document now on the desk (a reopen): the next save rewrites it under its number.
    void setEditingDocument(qint64 id, const QString& number);
    // Delivery orders: the quotation imported into this one, marked as taken over when it is first saved.
    std::optional<qint64> importedQuotationId() const { return _importedQuotationId; }
    void setImportedQuotation(std::optional<qint64> id);
    // SAVE can run: loaded (the last load did not fail), not saved since NEW / reopen / import, no save running.
    bool canSave() const { return !isLoading() && !isSaved() && !_saving && !_loadFailed; }
    // SAVE / UPDATE: refuses a document without customer or lines; stores it (tax split by place of supply) and
    // reports the outcome. True when stored.
    bool saveDocument();

    // ---- Reopening --------------------------------------------------------------------------------------------
    // OPEN: every stored document of the desk's kind with its conversion.
    DocumentHistoryOptions historyOptions() const;
    // The tax choice a document was saved with: tax_enabled_at_creation (1, or "1" / "true" in any case), or,
    // for a document saved without it, whether any tax was stored.
    static bool _readSavedTaxEnabled(const QVariantMap& header);
    // Puts the stored document with this id on the desk for editing, its stored tax and total shown until the
    // lines or the discount change; the next save rewrites it. False (logged) when it cannot be read.
    bool reopenDocument(qint64 id);

    // ---- Quotation import (delivery orders) -------------------------------------------------------------------
    // The linked customer's quotations not yet taken over (a search narrows them). Throws when the read fails.
    QList<QVariantMap> quotationsToImport(const std::optional<CommercialDocuments::QuotationSearch>& search = {}) const;
    // Copies the quotation, read again, into the desk as a new delivery order that takes it over when first
    // saved; refused with a report when it was taken over meanwhile, is another customer's or has no line. When
    // only the next number cannot be read the quotation stays on the desk without a number, and the report says so.
    bool _importQuotationToDeliveryOrder(qint64 quotationId);

    // ---- Printing ---------------------------------------------------------------------------------------------
    // The print record of what the desk holds now, with the linked customer's contact details.
    CommercialQuotation quotationRecord() const;
    DeliveryOrder deliveryOrderRecord() const;
    // "Quotation_" / "DeliveryOrder_", the number with every "/" as "_", ".pdf".
    QString printFileName() const;
    // PRINT: refused with a warning until the document is saved or reopened; the PDF of the document as stored
    // (read again, whatever was edited since), or nothing, reported with the reason, when it cannot be read or
    // the print service fails.
    std::optional<QByteArray> printDocument();

protected:
    void redrawCart();

private:
    // A stored document's header and lines as read.
    struct StoredRows {
        QVariantMap header;
        QList<QVariantMap> lines;
    };

    // A stored date or date-time; invalid when missing or not a date.
    static QDateTime storedMoment(const QVariant& value);
    void runSearchQuery();
    // The spare-parts shelf emptied: no search text, no search pending, no rows and no product picked.
    void clearPartsShelf();
    // The stored document of the desk's kind with this id. Throws when the read fails, and `missing` when the
    // document is gone.
    StoredRows readStored(qint64 id, const QString& missing) const;
    // Shows a document made from a stored header (its contact, its discount percentage) for editing.
    // A stored document on the desk: reopened (as stored, open for editing) or imported (new entries, not saved).
    void showFromStored(const StoredDocument& document, const QVariantMap& header, bool imported);
    // The stored tax and total of a document header (the total worked out from the lines when none is stored).
    StoredTotals snapshotTotals(const QVariantMap& header) const;
    // The account row of a customer code (none when it is not among the customers).
    std::optional<QVariantMap> customerAccount(std::optional<int> code) const;
    // A stored header and its lines as the desk shows them.
    StoredDocument storedDocument(const QVariantMap& header, const QList<QVariantMap>& rows) const;
    // The document on the desk now.
    StoredDocument deskDocument() const;
    template <typename Record>
    void fillRecord(Record& record, const StoredDocument& document, double discountPercent, double discountAmount) const;

    const CommercialDeskKind& _kind;
    QList<QVariantMap> _customers;
    ProductCatalogue::Shared _catalogue = std::make_shared<const ProductCatalogue>();
    CatalogueSearch _search{ProductCatalogue::Fields::NameAndCodes};
    QString _searchText;
    QString _pendingSearch;
    QList<QVariantMap> _searchResults;
    QTimer* _searchDebounce = nullptr;
    QString _selectedItemCode;
    QString _selectedItemName;
    QDateTime _validUntil;
    QVariant _unreadValidUntil;     // what a reopened document stores in place of a readable valid-until date
    QVariant _unreadReferenceDate;  // the same for its reference date
    QString _contactPerson;
    QString _contactNumber;
    std::optional<qint64> _editingDocumentId;
    bool _isEditingExisting = false;
    std::optional<qint64> _importedQuotationId;
    std::optional<QVariantMap> _historicalSnapshot;
    bool _saving = false;
    bool _redrawing = false;
    bool _loadFailed = false;
};

// The quotation desks.
class QuotationDeskState : public CommercialDeskState {
    Q_OBJECT
public:
    explicit QuotationDeskState(bool spareParts, QObject* parent = nullptr)
        : CommercialDeskState(CommercialDeskKind::quotation(spareParts), parent)
    {
    }
    bool _processSaveOrUpdateQuotation() { return saveDocument(); }
    void _handleManualClearAndNewQuotation() { startNewDocument(); }
    QVariantMap _calculateQuoteTotals() const { return totals(); }
};

// The delivery-order desks.
class DeliveryOrderDeskState : public CommercialDeskState {
    Q_OBJECT
public:
    explicit DeliveryOrderDeskState(bool spareParts, QObject* parent = nullptr)
        : CommercialDeskState(CommercialDeskKind::deliveryOrder(spareParts), parent)
    {
    }
    bool _processSaveOrUpdateDeliveryOrder() { return saveDocument(); }
    void _handleManualClearAndNewDeliveryOrder() { startNewDocument(); }
    QVariantMap _calculateDeliveryOrderTotals() const { return totals(); }
    // Redraws the cart and the summary (the figures stay as they are).
    void _refreshRightPanel() { redrawCart(); }
};

// The four desks: general and spare-parts forms of each kind.
class QuotationScreenState final : public QuotationDeskState {
    Q_OBJECT
public:
    explicit QuotationScreenState(QObject* parent = nullptr) : QuotationDeskState(false, parent) {}
};
class QuotationScreenAutoState final : public QuotationDeskState {
    Q_OBJECT
public:
    explicit QuotationScreenAutoState(QObject* parent = nullptr) : QuotationDeskState(true, parent) {}
};
class DeliveryOrderGeneralScreenState final : public DeliveryOrderDeskState {
    Q_OBJECT
public:
    explicit DeliveryOrderGeneralScreenState(QObject* parent = nullptr) : DeliveryOrderDeskState(false, parent) {}
};
class DeliveryOrderScreenState final : public DeliveryOrderDeskState {
    Q_OBJECT
public:
    explicit DeliveryOrderScreenState(QObject* parent = nullptr) : DeliveryOrderDeskState(true, parent) {}
};
