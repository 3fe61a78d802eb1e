#pragma once

#include <QSqlDatabase>
#include <QString>
#include <QVariantMap>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "data/reads/product_code_index.h"

// One product as the catalogue holds it. A text is null where its column is NULL; a price is empty where its
// stored figure cannot be read (NULL, blank or not a number), so that no screen shows or bills one nobody stored.
struct CatalogueProduct {
    CatalogueProduct() = default;
    CatalogueProduct(qint64 id, QString name, QString itemCode = {}, QString barcode = {}, QString unit = {})
        : id(id), name(std::move(name)), itemCode(std::move(itemCode)), barcode(std::move(barcode)), unit(std::move(unit))
    {
    }

    qint64 id = 0;
    QString name;
    QString itemCode;
    QString barcode;
    QString unit;
    QString binLocation;
    std::optional<double> purchasePrice;
    std::optional<double> sellingPrice;
    double stockQuantity = 0;
    std::optional<double> taxPercent;
};

// Every product of the company, read by one query and held by name (then id), with each product's lower-case
// search key built once: name, item code, barcode and unit ("PCS" when it has none) joined by a character no
// search text holds, so a text matches within one of them only. The texts lie in one buffer, and a product is
// made from it when asked for. Shared read-only by the screens that list, search or pick products; a screen
// loads a new catalogue when the products may have changed.
class ProductCatalogue {
public:
    using Shared = std::shared_ptr<const ProductCatalogue>;
    // What a search looks in: name, item code and barcode, or those and the unit.
    enum class Fields { NameAndCodes, NameCodesAndUnit };

    static Shared load(const QSqlDatabase& db);
    // This catalogue with the stored stock and prices of the given products read afresh, the rest as they are (a
    // document that moved their stock, or a purchase that set their cost, was just saved); throws when the read fails.
    Shared withStockOf(const QSqlDatabase& db, const std::vector<qint64>& ids) const;
    // The products in any order; the catalogue holds them by name, then id.
    explicit ProductCatalogue(const std::vector<CatalogueProduct>& products = {});

    int size() const { return static_cast<int>(_byName.size()); }
    CatalogueProduct at(int index) const;
    qint64 id(int index) const { return stored(index).id; }
    // The product as a `products` row: column name → value for the columns above, NULL as a null value.
    QVariantMap row(int index) const;
    std::optional<int> indexOf(qint64 id) const;
    // The products a scanner's code names: those whose barcode or item code is the code, in any letter case, blanks
    // around the code ignored (ProductCodeIndex). The codes are indexed at the first call.
    ProductCodeIndex::Match productsWithCode(const QString& code) const;
    // The one product the code names; nothing when none carries it, or when several do: `refusal` then names the code
    // and every product it fits (never the first of them).
    std::optional<int> productOfCode(const QString& code, QString& refusal) const;
    // Every index, newest product (highest id) first.
    const std::vector<int>& newestFirst() const;

    // Indices, in catalogue order, of the products whose fields contain the text (lower-case, as typed); every
    // product for an empty text; at most `limit` of them when it is not negative.
    std::vector<int> search(const QString& lowerText, Fields fields, int limit = -1) const;
    // The same among `candidates` (indices in catalogue order).
    std::vector<int> searchWithin(const std::vector<int>& candidates, const QString& lowerText, Fields fields) const;

    // A product's texts, in the order they lie in the buffer.
    enum Text { Name, ItemCode, Barcode, Unit, BinLocation, TextCount };
    // One text of a product (null where NULL), without making the whole product.
    QString text(int index, Text text) const { return textOf(stored(index), text); }

private:
    // One product as read: its numbers and where its texts lie.
    struct Stored {
        qint64 id = 0;
        double purchasePrice = 0;
        double sellingPrice = 0;
        double stockQuantity = 0;
        double taxPercent = 0;
        quint32 textStarts[TextCount + 1] = {}; // each text ends where the next starts
        quint8 nullTexts = 0;                   // bit t set where text t is NULL
        bool hasTax = false;
        bool hasPurchasePrice = false;
        bool hasSellingPrice = false;
    };

    class Builder;
    const Stored& stored(int index) const { return _stored[static_cast<size_t>(_byName[static_cast<size_t>(index)])]; }
    QByteArrayView textBytes(const Stored& product, Text text) const;
    QString textOf(const Stored& product, Text text) const;
    // Puts the products in name order and makes their keys in that order.
    void arrange();
    // The bytes of product `index`'s key that `fields` covers.
    std::pair<const char*, size_t> keyOf(int index, Fields fields) const;
    // The product whose key holds byte `at`, looking from product `from` on.
    int productAt(size_t at, int from) const;

    std::vector<Stored> _stored; // as read or given
    QByteArray _texts;           // every product's texts in UTF-8, in the order of _stored
    std::vector<int> _byName;    // the catalogue's order: the place in _stored of each product
    QByteArray _keys;                 // the keys in UTF-8 in catalogue order, each ending in the separator
    std::vector<quint32> _keyStarts;  // where each key starts, and the end of the last one
    std::vector<quint32> _unitStarts; // where each key's unit starts
    mutable std::vector<int> _newestFirst;
    mutable std::shared_ptr<const ProductCodeIndex> _codes; // shared by the copies that keep the order
};

// The search of one field over a catalogue: a text that extends the previous one looks only among the previous
// result when that is small. The result is always what ProductCatalogue::search gives.
class CatalogueSearch {
public:
    explicit CatalogueSearch(ProductCatalogue::Fields fields) : _fields(fields) {}
    // Indices of the products matching the text (lower-case), in catalogue order.
    const std::vector<int>& apply(const ProductCatalogue& catalogue, const QString& lowerText);
    // The result of the last search (none before the first).
    const std::vector<int>& found() const { return _found; }
    // Forgets the previous result: call it whenever the catalogue is replaced.
    void reset();

private:
    ProductCatalogue::Fields _fields;
    std::optional<QString> _text;
    std::vector<int> _found;
};
