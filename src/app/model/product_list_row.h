#pragma once

#include <QString>
#include <optional>

// One product as the product list shows and searches it. Name, item code and barcode are kept in one
// text (one allocation per product, which keeps a list of 200,000 products quick to load).
class ProductListRow {
public:
    ProductListRow() = default;
    // A null text stands for a missing value.
    ProductListRow(qint64 id, const QString& name, const QString& itemCode, const QString& barcode);

    qint64 id = 0;
    double purchasePrice = 0.0;
    double sellingPrice = 0.0;
    double stockQuantity = 0.0;
    std::optional<double> taxPercent;

    QString name() const { return part(0, _nameLength, _nameMissing); }
    QString itemCode() const { return part(_nameLength + 1, _itemCodeLength, _itemCodeMissing); }
    QString barcode() const { return part(_nameLength + _itemCodeLength + 2, -1, _barcodeMissing); }
    // True when the name, the item code or the barcode contains the text, ignoring case.
    bool matches(const QString& lowerCaseText) const { return _texts.contains(lowerCaseText, Qt::CaseInsensitive); }

private:
    QString part(int from, int length, bool missing) const { return missing ? QString() : _texts.mid(from, length); }

    // name U+001F item code U+001F barcode; the separator never comes out of a search field, so a search
    // text can only match within one of the three.
    QString _texts;
    int _nameLength = 0;
    int _itemCodeLength = 0;
    bool _nameMissing = true;
    bool _itemCodeMissing = true;
    bool _barcodeMissing = true;
};
