#include "data/reads/product_code_index.h"

ProductCodeIndex::ProductCodeIndex(const ProductCatalogue& catalogue)
{
    _products.reserve(qsizetype(catalogue.size()) * 2);
    // From the last product to the first, so that a code carried by several products ends on the first of them.
    for (int index = catalogue.size() - 1; index >= 0; --index) {
        for (const ProductCatalogue::Text field : {ProductCatalogue::ItemCode, ProductCatalogue::Barcode})
            if (const QString code = catalogue.text(index, field); !code.isEmpty())
                _products.insert(code.toLower(), index);
    }
}

std::optional<int> ProductCodeIndex::find(const QString& lowerKey) const
{
    const auto it = _products.constFind(lowerKey);
    if (it == _products.constEnd())
        return std::nullopt;
    return *it;
}
