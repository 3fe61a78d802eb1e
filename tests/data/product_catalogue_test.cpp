/*
 * Checks the in-memory product list: its order by name, its text search and the way it reads cells
 * from a company file. Searches return positions in the catalogue, not product ids, so the tests
 * translate them with idsOf before comparing. Most catalogues are built from literal products, and
 * the last test loads one from a products table. CatalogueSearch keeps state between calls and is
 * therefore held against a plain search at each step.
 */
#include "data/reads/product_catalogue.h"
#include "data/company_file/sql.h"
#include "support/app_fixture.h"

#include <gtest/gtest.h>

namespace {

using Fields = ProductCatalogue::Fields;

// Ids in the order the catalogue holds them.
std::vector<qint64> idsOf(const ProductCatalogue& catalogue, const std::vector<int>& indices)
{
    std::vector<qint64> ids;
    for (const int index : indices)
        ids.push_back(catalogue.at(index).id);
    return ids;
}

// The catalogue orders these by name, giving ids 2, 5, 1, 3, 4: the two brake pads tie and fall
// back to the id, and lower case "air" comes after "Oil". Some codes, barcodes and units are left
// null on purpose.
ProductCatalogue shop()
{
    return ProductCatalogue({
        {1, "Oil Filter", "OF-1", "8901", "PCS"},
        {2, "Brake Pad", "BP-1", QString(), "SET"},
        {3, "air filter", QString(), "8902", QString()},
        {4, "ÖLÇÜ KABI", "TR-1", QString(), "BOX"},
        {5, "Brake Pad", "BP-0", QString(), "SET"},
    });
}

TEST(ProductCatalogue, HoldsProductsByNameInCodePointOrderThenId)
{
    // U+1F600 is stored in UTF-16 as a pair starting with 0xD83D, which is below 0xFF21. Comparing
    // code units would put id 2 before id 3; comparing code points puts it last.
    const ProductCatalogue catalogue({{1, "b"}, {2, "\U0001F600"}, {3, "\uFF21"}, {4, "B"}, {5, "b"}, {6, "Ba"}});
    // Upper case before lower case, U+FF21 before a character beyond U+FFFF, as SQLite sorts text.
    EXPECT_EQ(idsOf(catalogue, catalogue.search({}, Fields::NameAndCodes)), (std::vector<qint64>{4, 6, 1, 5, 3, 2}));
    EXPECT_EQ(idsOf(catalogue, catalogue.newestFirst()), (std::vector<qint64>{6, 5, 4, 3, 2, 1}));
    ASSERT_TRUE(catalogue.indexOf(3));
    EXPECT_EQ(catalogue.at(*catalogue.indexOf(3)).name, "\uFF21");
    // An id that no product has gives an empty optional, not a position.
    EXPECT_FALSE(catalogue.indexOf(7));
}

// Names sharing long beginnings, ending at the same place or one beyond another, and the same name twice.
TEST(ProductCatalogue, HoldsNamesSharingLongBeginningsInOrder)
{
    const ProductCatalogue catalogue({{1, "STEEL BOLT M10"}, {2, "STEEL BOLT M1"}, {3, "ABCDEFGH"}, {4, "STEEL BOLT M1"},
                                      {5, "ABCDEFG"}, {6, "STEEL BOLT M1 "}, {7, "ABCDEFGHIJKLMNO"}, {8, "ABCDEFGHIJKLMN"}});
    // A name that is the beginning of another comes first. "STEEL BOLT M1 " precedes "STEEL BOLT
    // M10" because a space (0x20) sorts before '0' (0x30), and the equal names 2 and 4 go by id.
    EXPECT_EQ(idsOf(catalogue, catalogue.search({}, Fields::NameAndCodes)), (std::vector<qint64>{5, 3, 8, 7, 2, 4, 6, 1}));
}

TEST(ProductCatalogue, SearchLooksWithinEachFieldInAnyCase)
{
    const ProductCatalogue catalogue = shop();
    // "pad bp" would match product 2 if its name and code were joined by a space, and "filter"
    // with the control character 0x1F appended must not match either: the boundary between fields
    // cannot be searched.
    const struct {
        const char* text;
        Fields fields;
        std::vector<qint64> ids;
    } cases[] = {
        {"filter", Fields::NameAndCodes, {1, 3}},
        {"bp-", Fields::NameAndCodes, {2, 5}},
        {"890", Fields::NameAndCodes, {1, 3}},
        {"ölçü", Fields::NameAndCodes, {4}},
        {"pcs", Fields::NameAndCodes, {}},
        {"pcs", Fields::NameCodesAndUnit, {1, 3}}, // a product without a unit counts as PCS
        {"box", Fields::NameCodesAndUnit, {4}},
        {"pad bp", Fields::NameCodesAndUnit, {}},   // never across two fields
        {"filter\x1f", Fields::NameCodesAndUnit, {}},
        {"zzz", Fields::NameCodesAndUnit, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const std::vector<int> found = catalogue.search(QString::fromUtf8(c.text), c.fields);
        EXPECT_EQ(idsOf(catalogue, found), c.ids);
        // With all positions as candidates, searchWithin has nothing narrowed away and must equal
        // the full search, order included.
        std::vector<int> every(size_t(catalogue.size()));
        for (int i = 0; i < catalogue.size(); ++i)
            every[size_t(i)] = i;
        EXPECT_EQ(catalogue.searchWithin(every, QString::fromUtf8(c.text), c.fields), found);
    }
    // Four products contain an "e" (2, 5, 1 and 3); the limit of 2 keeps the first two in
    // catalogue order.
    EXPECT_EQ(idsOf(catalogue, catalogue.search(QStringLiteral("e"), Fields::NameAndCodes, 2)), (std::vector<qint64>{2, 5}));
}

// Typing on, deleting and retyping: the narrowed result is always the full search's.
TEST(ProductCatalogue, EachSearchOfAFieldGivesTheFullResult)
{
    std::vector<CatalogueProduct> products;
    for (int i = 0; i < 200; ++i)
        products.emplace_back(i + 1, QStringLiteral("ITEM %1").arg(i), QStringLiteral("C%1").arg(i * 7));
    const ProductCatalogue catalogue(std::move(products));
    // One object serves all the texts below, so what it keeps from one search could spoil the
    // next.
    CatalogueSearch search(Fields::NameAndCodes);
    // "item 19" finds 11 products (19 and 190 to 199), while going back to "item 1" must find 111
    // again, so a result may not be narrowed from the previous one there. "c1" shares nothing with
    // the text before it, and the empty text must match the full search too.
    for (const char* text : {"i", "it", "item 1", "item 19", "item 1", "c1", "c14", "4", "", "item 199"}) {
        SCOPED_TRACE(text);
        EXPECT_EQ(search.apply(catalogue, QString::fromLatin1(text)), catalogue.search(QString::fromLatin1(text), Fields::NameAndCodes));
    }
}

TEST(ProductCatalogue, RowGivesTheProductsColumnsWithNulls)
{
    // The item code is given as empty text and the barcode is not given at all; the row must keep
    // the two apart, as empty and as null.
    CatalogueProduct bolt(9, "Bolt", "");
    bolt.purchasePrice = 2.5;
    bolt.stockQuantity = 12;
    const ProductCatalogue catalogue({bolt});
    const QVariantMap row = catalogue.row(0);
    EXPECT_EQ(row.value("id").toLongLong(), 9);
    EXPECT_EQ(row.value("name").toString(), "Bolt");
    EXPECT_FALSE(row.value("item_code").isNull());
    EXPECT_TRUE(row.value("barcode").isNull());
    EXPECT_TRUE(row.value("unit").isNull());
    EXPECT_TRUE(row.value("tax_percent").isNull());
    EXPECT_DOUBLE_EQ(row.value("purchase_price").toDouble(), 2.5);
    EXPECT_DOUBLE_EQ(row.value("stock_quantity").toDouble(), 12);
}

using ProductCatalogueFile = CompanyTest;

// The catalogue reads a company file's cells as its rows hold them: NULL apart from empty text, numbers kept in
// text columns as their text, text beyond ASCII, numbers stored as text, a missing tax rate.
TEST_F(ProductCatalogueFile, LoadReadsEveryCellAsStored)
{
    // '20.25' is text that holds a number, while '' and 'abc' cannot be read as one. The bare 4711
    // and 890123 go the other way, numbers placed in text columns.
    sql::exec(db(), QStringLiteral("INSERT INTO products (id, name, item_code, barcode, unit, bin_location, purchase_price, "
                                   "selling_price, stock_quantity, tax_percent) VALUES "
                                   "(7, 'Écrou Ø8', '', NULL, 'KGS', 'R-2', 12.5, '20.25', 3.5, NULL), "
                                   "(8, 'Bolt', 4711, 890123, NULL, NULL, 0, 1, -2, 5), "
                                   "(9, 'Ü washer', NULL, NULL, NULL, NULL, '', 'abc', 0, NULL)"));
    // By code point the names run Bolt, Écrou (U+00C9), Ü washer (U+00DC), so ids 8, 7, 9 stand at
    // positions 0, 1 and 2.
    const ProductCatalogue::Shared catalogue = ProductCatalogue::load(db());
    ASSERT_EQ(catalogue->size(), 3);
    // A price that cannot be read is held as not read, never as 0.
    const CatalogueProduct washer = catalogue->at(2);
    EXPECT_FALSE(washer.purchasePrice.has_value());
    EXPECT_FALSE(washer.sellingPrice.has_value());
    EXPECT_TRUE(catalogue->row(2).value("selling_price").isNull());
    const CatalogueProduct& bolt = catalogue->at(0);
    const CatalogueProduct& nut = catalogue->at(1);
    EXPECT_EQ(bolt.id, 8);
    EXPECT_EQ(bolt.itemCode, "4711");
    EXPECT_EQ(bolt.barcode, "890123");
    EXPECT_TRUE(bolt.unit.isNull());
    EXPECT_TRUE(bolt.binLocation.isNull());
    // Negative stock is kept as it is, not raised to zero.
    EXPECT_EQ(bolt.stockQuantity, -2);
    EXPECT_EQ(bolt.taxPercent, 5.0);
    EXPECT_EQ(nut.name, QStringLiteral("Écrou Ø8"));
    EXPECT_TRUE(nut.itemCode.isEmpty());
    EXPECT_FALSE(nut.itemCode.isNull());
    EXPECT_TRUE(nut.barcode.isNull());
    EXPECT_EQ(nut.unit, "KGS");
    EXPECT_EQ(nut.binLocation, "R-2");
    EXPECT_EQ(nut.purchasePrice, 12.5);
    EXPECT_EQ(nut.sellingPrice, 20.25);
    EXPECT_EQ(nut.stockQuantity, 3.5);
    EXPECT_FALSE(nut.taxPercent.has_value());
    // The expected 1 is the nut's position, not its id 7. The lower case "écrou" must match the
    // stored capital É.
    EXPECT_EQ(catalogue->search(QStringLiteral("écrou"), Fields::NameAndCodes), std::vector<int>{1});
}

} // namespace
