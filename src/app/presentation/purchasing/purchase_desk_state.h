#pragma once

#include "data/reads/product_catalogue.h"
#include "core/purchase_totals.h"
#include "presentation/documents/document_desk_core.h"
#include "presentation/framework/user_report.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QVariantMap>
#include <functional>
#include <optional>
#include <vector>

// What the two buying desks (the purchase bill and the purchase order) share on top of the document desk core:
// the product catalogue with its search, the supplier list with its filter, lines of products at a typed real
// quantity and cost, the minus and plus controls, the tax switch and the totals by place of supply; and the steps
// their loads, saves, reopened documents and print records take alike.
class PurchaseDeskState : public DocumentDeskCore, public ReportsToUser {
    Q_OBJECT
public:
    // searchItemCode: the catalogue search looks at item codes as well as names and barcodes.
    PurchaseDeskState(const QString& voucherType, bool searchItemCode, QObject* parent = nullptr);

    // A load failed and no load has succeeded since: the desk holds nothing to post.
    bool loadFailed() const { return _loadFailed; }
    // SAVE can run: loaded (the last load did not fail), not saved, no save running.
    bool canSave() const { return !isLoading() && !isSaved() && !_saving && !loadFailed(); }
    // A stored date as the desk shows it: dd/MM/yyyy, "—" when it names no day.
    static QString shownDay(const QDateTime& day);

    // ---- Catalogue ---------------------------------------------------------------------------------------------
    const ProductCatalogue::Shared& catalogue() const { return _catalogue; }
    // Catalogue indices that the search lets through, in catalogue order.
    const std::vector<int>& listedProducts() const { return _listed; }
    QString searchText() const { return _searchText; }
    void setSearchText(const QString& text);

    // ---- Lines -------------------------------------------------------------------------------------------------
    // The minus and plus controls: one unit less (the line goes at 1 or less) or more.
    void decreaseQuantity(int index);
    void increaseQuantity(int index);

    // ---- Suppliers and tax -------------------------------------------------------------------------------------
    // The accounts of type "SUPPLIER", in chart order.
    const QList<QVariantMap>& suppliers() const { return _suppliers; }
    // The suppliers whose name or state (any case) or phone contains the text; all of them for a blank text.
    QList<QVariantMap> filterSuppliers(const QString& text) const;
    // The loaded supplier row of a code, if any.
    std::optional<QVariantMap> supplierRow(std::optional<int> code) const;

    bool taxApplies() const { return _taxApplies; }
    // Why the last typed line (putProductLine) was refused, named by the caption of the field at fault; nothing
    // when it was taken.
    const std::optional<QString>& lastLineProblem() const { return _lineProblem; }
    // The tax switch; refused on a saved document.
    bool setTaxApplies(bool applies);

    // ---- Totals ------------------------------------------------------------------------------------------------
    // Sum of cost × quantity over the lines.
    double rawCostAmount() const;
    PurchaseTotals purchaseFigures() const;

    // Why a typed quantity and cost cannot make a line, named by their captions, or nothing when they can: a text
    // that is not a number, a quantity or cost of 0 or below, a quantity no shop could mean ("Quantity
    // 8901000000028 is far too large.", told as the sales line dialogs tell it), a figure or line total the postings
    // would refuse (a cost of more decimals than it is shown with), named in the company's currency.
    static std::optional<QString> lineProblem(const QString& quantityText, const QString& costText,
                                              const QString& quantityCaption, const QString& costCaption,
                                              const CompanyCurrency& currency);

protected:
    // A save running while it lives: SAVE cannot run again until it ends (the desk told of both).
    class SaveRunning {
    public:
        explicit SaveRunning(PurchaseDeskState& desk);
        ~SaveRunning();
        SaveRunning(const SaveRunning&) = delete;
        SaveRunning& operator=(const SaveRunning&) = delete;

    private:
        PurchaseDeskState& _desk;
    };

    // The whole load of a desk: loadDesk(), then `more` (what the desk reads besides). A failure is reported as
    // failLoad(what) after `forget` dropped what `more` read; success ends the loading and shows everything. True
    // when read.
    bool loadDeskReporting(const QString& what, const std::function<void()>& more = {},
                           const std::function<void()>& forget = {});
    // A failed save or read: the reason goes to the log after `logPrefix`, the user is told `message` and the
    // reason under it. False.
    bool reportFailure(const QString& logPrefix, const std::exception& error, const QString& message);
    // Reads a stored document into the desk with `read` (true when it is shown), the desk loading meanwhile (then as
    // it was); a failing read is logged after `logPrefix` and told as `failed` (false).
    bool readStored(const QString& logPrefix, const QString& failed, const std::function<bool()>& read);
    // readStored() of a stored purchase order: `read` gets its row; an id no order has is told as `notFound`.
    bool readStoredOrder(qint64 orderId, const QString& notFound, const QString& logPrefix, const QString& failed,
                         const std::function<bool(const QVariantMap& order)>& read);
    // Shows a stored document read-only and tells the user `loaded`. True.
    bool showReopened(const StoredDocument& document, const QString& loaded);
    // The lines as the postings take them: id, name, qty, cost and tax_percent.
    QList<QVariantMap> postingLines() const;

    // After a save: the stock the catalogue shows is read afresh for the products of the desk's lines; a failure
    // is told (the document stays saved).
    void refreshStockOfLines();
    // A typed line for a catalogue product: refused (false) when it has a lineProblem, which the caller shows at the
    // field (nothing is reported here, so the refusal is told once); the product's line,
    // when there is one, takes the new quantity and cost. The product's tax rate, or `defaultTaxPercent` when it
    // has none.
    bool putProductLine(const CatalogueProduct& product, const QString& quantityText, const QString& costText,
                        const QString& quantityCaption, const QString& costCaption, double defaultTaxPercent);
    void setTaxAppliesQuietly(bool applies) { _taxApplies = applies; }
    // A stored flag or whole number: a number cut to its whole part, or read from its text; 0 when unreadable.
    static int storedWhole(const QVariant& stored);
    // A stored item row (with "item_prod_name" and "item_prod_unit" of its product), the `place`th of `document`
    // ("Purchase Order PO/26-27/0001"), as a line: the stored name, else the product's; the product's unit; the stored
    // quantity (a real number), rate and tax rate. A figure that is not stored or cannot be read throws AppException
    // naming the line.
    static DocumentLine storedLine(const QVariantMap& item, int place, const QString& document);
    // A reopened document with these stored item rows as its lines (storedLine), the company's tax setting and no
    // discount.
    StoredDocument storedDocument(const QList<QVariantMap>& items, const QString& document) const;
    // The stored party_code of a document, when it holds a whole number.
    static std::optional<int> storedPartyCode(const QVariantMap& document);
    // The chart of accounts row of a code, if there is one.
    static std::optional<QVariantMap> accountRow(int code);
    // The day a stored date (its first ten characters, ISO) names, at its start; invalid (shown as "—") when it names
    // none, never today.
    static QDateTime storedDay(const QVariantMap& row, const char* key);
    // The same for a date the document needs: one that names no day throws AppException naming the document
    // ("Purchase Bill PB/0001: the stored date "abc" cannot be read.").
    static QDateTime requiredDay(const QVariantMap& row, const char* key, const QString& document, const QString& what);
    // The place of supply a print record shows: the state given, the company's own when it is blank; in capitals.
    QString printedState(const QString& state) const;
    // The supplier of a print record: its code and `name`, and the loaded supplier row's address, phone and tax
    // number. Returns that row (empty when the party is no loaded supplier).
    template <class Record>
    QVariantMap fillPrintedSupplier(Record& record, const QString& name) const
    {
        const QVariantMap supplier = supplierRow(selectedPartyCode()).value_or(QVariantMap());
        record.partyCode = selectedPartyCode().value_or(0);
        record.partyName = name;
        record.address = supplier.value(QStringLiteral("address")).toString();
        record.phone = supplier.value(QStringLiteral("phone")).toString();
        record.taxNumber = supplier.value(QStringLiteral("gstin")).toString();
        return supplier;
    }
    // The lines of a print record: product id (when there is one), name (`unnamed` when blank), rate (into `rate`),
    // quantity, unit ("PCS" when blank) and tax rate.
    template <class Item>
    QList<Item> printedLines(double Item::*rate, const QString& unnamed) const
    {
        QList<Item> items;
        for (const DocumentLine& line : lines()) {
            Item item;
            if (line.productId > 0)
                item.productId = line.productId;
            item.name = line.name.isEmpty() ? unnamed : line.name;
            item.*rate = line.cost;
            item.quantity = line.quantity;
            item.unit = line.unit.isEmpty() ? QStringLiteral("PCS") : line.unit;
            item.taxPercent = line.taxPercent;
            items << item;
        }
        return items;
    }

private:
    void refilter();
    // Reads the products, the chart of accounts (keeping the suppliers), the company profile (the tax switch takes
    // the company's tax flag) and the number preview. Throws when a read fails.
    void loadDesk();
    // After a failed load: reports "Unable to load the <what>." with the reason, ends the loading and keeps
    // nothing read (no product, no supplier), so nothing can be posted until a load succeeds (loadFailed()).
    void failLoad(const QString& what, const std::exception& error);

    const bool _searchItemCode;
    bool _loadFailed = false;
    bool _saving = false;
    ProductCatalogue::Shared _catalogue = std::make_shared<const ProductCatalogue>();
    std::vector<QString> _searchKeys; // per product: the lower-case fields searched, joined by a separator
    std::vector<int> _listed;
    QString _searchText;
    QList<QVariantMap> _suppliers;
    bool _taxApplies = false;
    std::optional<QString> _lineProblem;
};
