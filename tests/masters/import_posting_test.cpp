/*
 * Tests the import from CSV bytes to the stored books, against the company database that
 * CompanyTest provides. Cells are first mapped to columns by position. validateRows then compares
 * them with each other and with the stored products, and either throws one message listing the
 * rejected rows or returns a ValidatedImport. post writes that result inside a transaction the
 * caller opens and commits: the products, a stock voucher with its lines, and a journal for the
 * value. The last test compares this path with prepareImport, which reads the file itself.
 */
#include "support/app_fixture.h"
#include "support/books_checker.h"

#include "core/app_exception.h"
#include "data/files_in/csv_reader.h"
#include "data/company_file/sql.h"
#include "data/company_file/transaction.h"
#include "services/product_import.h"
#include "services/product_import_posting.h"

#include <QFile>
#include <QTemporaryDir>

namespace {

using namespace ProductImport;

class ProductImportTest : public CompanyTest {
protected:
    // No header row is skipped, so the row numbers in the messages count from the first line of
    // the CSV literal.
    std::vector<MappedRow> rows(const QByteArray& csv) { return convertPositionalRows(CsvReader::parse(csv), 0); }
    // Goes no further than validation, so nothing is posted even when the rows are accepted.
    QString failure(const QByteArray& csv)
    {
        try {
            validateRows(db(), rows(csv));
        } catch (const AppException& e) {
            return e.message();
        }
        return QStringLiteral("(accepted)");
    }
    // Takes the whole way from bytes to committed books. The posting moment is fixed, so the
    // voucher date can be checked, and two imports in one test share the same moment to the
    // second.
    PostedImport import(const QByteArray& csv)
    {
        const ValidatedImport validated = validateRows(db(), rows(csv));
        Transaction txn(db());
        const PostedImport posted = post(txn, validated, QDateTime(QDate(2026, 5, 4), QTime(10, 0)));
        // post leaves the commit to its caller. Without it the transaction would end with nothing
        // kept for the queries that follow.
        txn.commit();
        return posted;
    }
    // The balance is signed: after stock worth 60 is posted, account 1003 holds 60 and account
    // 3001 holds -60.
    double balance(int code)
    {
        return sql::scalar(db(), QStringLiteral("SELECT current_balance FROM chart_of_accounts WHERE code = ?"), {code})
            .toDouble();
    }
    // A table name cannot be bound as a parameter, so it goes into the SQL text itself. Pass only
    // literals from the tests here.
    int count(const char* table)
    {
        return sql::scalar(db(), QStringLiteral("SELECT COUNT(*) FROM %1").arg(QLatin1String(table))).toInt();
    }
};

TEST_F(ProductImportTest, ReportsEveryRejectedRowInFileOrder)
{
    // This stored product lets clashes with the company's products appear in one list with clashes
    // inside the file.
    sql::insert(db(), QStringLiteral("products"),
                {{"name", "STORED"}, {"item_code", "ST1"}, {"barcode", "999"}, {"purchase_price", 1.0},
                 {"selling_price", 1.0}, {"stock_quantity", 0.0}});
    // Row 4 clashes with row 3 by code, whatever the case, and row 5 by barcode. Row 7 meets the
    // stored product through its barcode alone, though the message names its code as well. Row 8
    // repeats the code of row 6 but is reported against the stored product. Row 10 is accepted
    // although row 9 has the same code, since a row rejected for its missing name does not claim
    // the code.
    EXPECT_EQ(failure(",C0\n"
                      "Bad,\n"
                      "A,abc,,111\n"
                      "B,ABC\n"
                      "C,c2,,111\n"
                      "D,ST1\n"
                      "E,e1,,999\n"
                      "F,st1\n"
                      ",C9\n"
                      "G,C9\n"),
              "PRODUCT IMPORT VALIDATION FAILED\n\n"
              "Row 1: Item Name is mandatory.\n"
              "Row 2: Item Code is mandatory.\n"
              "Row 4: Duplicate Item Code \"ABC\". First occurrence is row 3.\n"
              "Row 5: Duplicate Barcode \"111\". First occurrence is row 3.\n"
              "Row 6: Product conflict with existing product \"STORED\". Item Code \"ST1\".\n"
              "Row 7: Product conflict with existing product \"STORED\". Item Code \"e1\" / Barcode \"999\".\n"
              "Row 8: Product conflict with existing product \"STORED\". Item Code \"st1\".\n"
              "Row 9: Item Name is mandatory.");
    // Only the product inserted at the start is there, as validation writes nothing.
    EXPECT_EQ(count("products"), 1);
}

// Rows that would be stored other than the file means are listed with the others, never read as 0 or shifted.
TEST_F(ProductImportTest, ShortRowsUnreadableNumbersAndNegativeStockAreRowErrors)
{
    // The cement row lacks its alternate code. Filled up at the end it would be read with price
    // 380, cost 250 and stock 28, all of them wrong, so it is refused against the ten cells of the
    // header. Where no header is declared, as in other tests here, a short row is filled with
    // empty cells instead.
    const auto mapped = convertPositionalRows(CsvReader::parse("name,code,hsn,barcode,alt,price,cost,stock,tax,bin\n"
                                                               "Cement,C1,2523,890,440.00,380.00,250,28.0,A-1\n"
                                                               "Tile,T1,,,,abc,2,4,5,\n"
                                                               "Pipe,P1,,,,1,2,ten,5,\n"
                                                               "Wire,W1,,,,1,2,-3,5,\n"
                                                               "Nut,N1,,,,1,2,2.5,5,\n"
                                                               "Bolt,B1,,,,1,2,3,eighteen,\n"
                                                               "Good,G1,,,,\"1,250.50\",2,3,18%,\n"),
                                              1);
    try {
        validateRows(db(), mapped);
        ADD_FAILURE() << "accepted";
    } catch (const AppException& e) {
        // The last row, with a quoted 1,250.50 and 18%, is not listed: a group comma and a percent
        // sign are readable. Each listed row appears once, and the texts that could not be read
        // are quoted as typed.
        EXPECT_EQ(e.message(), "PRODUCT IMPORT VALIDATION FAILED\n\n"
                               "Row 2: expected 10 cells as in the header row, but found 9.\n"
                               "Row 3: Sale Price \"abc\" is not a number.\n"
                               "Row 4: Stock \"ten\" is not a whole number.\n"
                               "Row 5: Stock cannot be negative.\n"
                               "Row 6: Stock \"2.5\" is not a whole number.\n"
                               "Row 7: Tax Percent \"eighteen\" is not a number.");
    }
    EXPECT_EQ(count("products"), 0);
}

// A cell that would book nonsense (a negative price or rate, stock or value beyond any real stock) is its row's error;
// nothing of the file is stored.
TEST_F(ProductImportTest, CellsThatCannotBeBookedAreRowErrors)
{
    sql::insert(db(), "company_profile", {{"company_name", "X"}, {"phone", "1"}}); // amounts named in rupees, the schema's
    struct Case { const char* row; const char* error; };
    // Each row breaks one bound only. In the stock value case a cost of 10000 and a stock of
    // 500000000 are accepted by themselves, and just their product, 5000000000000, is too large.
    const QList<Case> cases = {
        {"Lamp,L1,,,,-1,2,3,5,", "Sale Price cannot be negative."},
        {"Lamp,L1,,,,1,-5,10,5,", "Cost Price cannot be negative."},
        {"Lamp,L1,,,,1,2,3,-18,", "Tax Percent cannot be negative."},
        {"Lamp,L1,,,,1,two,3,5,", "Cost Price \"two\" is not a number."},
        {"Lamp,L1,,,,1,2,3,5x,", "Tax Percent \"5x\" is not a number."},
        {"Lamp,L1,,,,1,2,2000000000,5,", "Stock 2000000000 is above the largest accepted, 999999999."},
        {"Lamp,L1,,,,1,10000,500000000,5,",
         "Stock value ₹ 5000000000000.00 (cost x stock) is above the largest accepted, ₹ 1000000000000.00."},
        {"Lamp,L1,,,,20000000000000,2,3,5,", "Sale Price \"20000000000000\" is above the largest accepted, ₹ 9999999999999.99."},
        {"Lamp,L1,,,,1,2,3,2000000000000,", "Tax Percent \"2000000000000\" is above the largest accepted, 100 %."},
    };
    // A second, acceptable row goes along with each bad one. The message is compared whole, so an
    // error wrongly given for that row would show.
    for (const Case& c : cases)
        EXPECT_EQ(failure(QByteArray(c.row) + "\nGood,G1,,,,1,2,10,5,\n"),
                  QStringLiteral("PRODUCT IMPORT VALIDATION FAILED\n\nRow 1: ") + QString::fromUtf8(c.error))
            << c.row;
    EXPECT_EQ(count("products"), 0);

    // Rows each within bounds whose value adds up beyond any stock: the whole file is refused, its totals summed
    // without overflow.
    QByteArray many;
    // Each row is worth 2 x 500,000,000 = 1,000,000,000, within the bound, and 2,000 of them make
    // 2,000,000,000,000. The pieces alone add up to 1,000,000,000,000, far more than a 32-bit
    // integer holds.
    for (int i = 0; i < 2000; ++i)
        many += QStringLiteral("Item %1,C%1,,,,1,2,500000000,5,\n").arg(i).toUtf8();
    EXPECT_EQ(failure(many), "PRODUCT IMPORT VALIDATION FAILED\n\n"
                             "The stock value of the file, ₹ 2000000000000.00, is above the largest accepted, ₹ 1000000000000.00.");
}

TEST_F(ProductImportTest, NoStockMeansNoStockVoucher)
{
    // The first row leaves the stock cell out and the second holds a plain 0. Both mean no stock,
    // and an id of 0 in the result says that no such voucher was written.
    const PostedImport posted = import("Cement,C1,,,,5,3\nTile,T1,,,,1,2,0\n");
    EXPECT_EQ(posted.inventoryVoucherId, 0);
    EXPECT_EQ(posted.journalId, 0);
    EXPECT_EQ(count("products"), 2);
    EXPECT_EQ(count("inventory_vouchers"), 0);
    EXPECT_EQ(count("voucher_headers"), 0);
}

TEST_F(ProductImportTest, ListsTheFirstHundredErrorsAndCountsTheRest)
{
    const QString message = failure(QByteArray("x,\n").repeated(150));
    const QStringList lines = message.split(u'\n');
    // A heading, a blank line, a hundred errors and the closing count. The error of row n
    // therefore stands at index n + 1.
    ASSERT_EQ(lines.size(), 2 + 100 + 1);
    EXPECT_EQ(lines[2], "Row 1: Item Code is mandatory.");
    EXPECT_EQ(lines[101], "Row 100: Item Code is mandatory.");
    EXPECT_EQ(lines.last(), "...and 50 more errors.");
}

TEST_F(ProductImportTest, PostsProductsOpeningStockAndItsValue)
{
    // A product stored before the import keeps its stock and gets no line of the import's voucher.
    sql::insert(db(), QStringLiteral("products"),
                {{"name", "OLD"}, {"item_code", "O1"}, {"purchase_price", 3.0}, {"selling_price", 4.0},
                 {"stock_quantity", 9.0}});
    // The stock is worth 10 x 5 = 50 for the cement and 4 x 2.5 = 10 for the tile, 60 in all. The
    // wire and the header line have no stock cell, so they become products without a voucher line.
    const PostedImport posted = import("name,code\n"
                                       "Cement,C1,2523,890,ALT,440.00,5,10,28.0,A-1\n"
                                       "Tile,T1,,,,1,2.5,4.0\n"
                                       "Wire,W1\n");
    EXPECT_EQ(count("products"), 5); // the header row was read as a product: no header row was declared
    const auto cement = sql::row(db(), QStringLiteral("SELECT * FROM products WHERE item_code = 'C1'"));
    ASSERT_TRUE(cement);
    // Names are stored in capitals. The file has no column for a unit, so PCS is what an imported
    // product gets.
    EXPECT_EQ(cement->value("name"), "CEMENT");
    EXPECT_EQ(cement->value("unit"), "PCS");
    EXPECT_EQ(cement->value("bin_location"), "A-1");
    EXPECT_DOUBLE_EQ(cement->value("tax_percent").toDouble(), 28.0);
    // A cell left out is stored as null for the barcode but as 0 for the tax percent. Rows without
    // a barcode are not taken for duplicates of one another.
    EXPECT_TRUE(sql::scalar(db(), QStringLiteral("SELECT barcode FROM products WHERE item_code = 'W1'")).isNull());
    EXPECT_DOUBLE_EQ(sql::scalar(db(), QStringLiteral("SELECT tax_percent FROM products WHERE item_code = 'W1'")).toDouble(), 0.0);

    const auto voucher = sql::row(db(), QStringLiteral("SELECT * FROM inventory_vouchers WHERE id = ?"), {posted.inventoryVoucherId});
    ASSERT_TRUE(voucher);
    // Only the prefix is checked here. That the number as a whole differs from one import to the
    // next has its own test further down.
    EXPECT_TRUE(voucher->value("voucher_number").toString().startsWith("IV-BLK-"));
    EXPECT_EQ(voucher->value("voucher_date"), "2026-05-04");
    // Stored under the regime the profile holds; this company's profile names none, so none is made up.
    EXPECT_EQ(voucher->value("tax_regime").toString(), "");
    EXPECT_DOUBLE_EQ(voucher->value("total_amount").toDouble(), 50 + 10);
    // One line for each imported product with stock, in file order. The cement's 28 percent
    // belongs to the product: its voucher line has a tax rate and a tax amount of 0, as opening
    // stock is booked without tax.
    EXPECT_EQ(rowsAsText(sql::rows(db(), QStringLiteral("SELECT i.*, p.item_code FROM inventory_voucher_items i "
                                                        "JOIN products p ON p.id = i.product_id ORDER BY i.id")),
                         {"voucher_id", "item_code", "item_name", "quantity", "rate", "cost_rate", "stock_multiplier",
                          "tax_rate", "tax_amount", "item_reference", "discount_amount", "unit"}),
              QStringList({QStringLiteral("%1 C1 CEMENT 10 5 5 1 0 0 - 0 PCS").arg(posted.inventoryVoucherId),
                           QStringLiteral("%1 T1 TILE 4 2.5 2.5 1 0 0 - 0 PCS").arg(posted.inventoryVoucherId)}));

    const auto lines = sql::rows(db(), QStringLiteral("SELECT account_code, amount, account_sign, quantity FROM voucher_lines "
                                                      "WHERE header_id = ? ORDER BY id"), {posted.journalId});
    // One journal covers the whole file, with a single pair of lines however many products there
    // are. The quantity is the sum of the pieces, 10 + 4 = 14, and account_sign tells which side a
    // line is on.
    ASSERT_EQ(lines.size(), 2);
    EXPECT_EQ(lines[0].value("account_code").toInt(), 1003);
    EXPECT_DOUBLE_EQ(lines[0].value("amount").toDouble(), 60);
    EXPECT_DOUBLE_EQ(lines[0].value("quantity").toDouble(), 14);
    EXPECT_EQ(lines[1].value("account_code").toInt(), 3001);
    EXPECT_EQ(lines[1].value("account_sign").toInt(), -1);
    EXPECT_DOUBLE_EQ(balance(1003), 60);
    EXPECT_DOUBLE_EQ(balance(3001), -60);
}

// Each imported product's stock is booked at its own value in minor units and keeps that value per unit as its cost:
// ten products of 3 at 0.333 book 10.00, 1.00 each, and hold 10.00 at cost (not 9.99 booked, nor 9.99 held).
TEST_F(ProductImportTest, EachProductsStockIsBookedAtItsOwnValue)
{
    // 3 x 0.333 = 0.999 is booked as 1.00 for each bolt, 10.00 for the ten, and the nut adds 3 x
    // 0.1 = 0.30. Rounding only the sum would give 10.29.
    QByteArray csv;
    for (int i = 0; i < 10; ++i)
        csv += QStringLiteral("Bolt %1,B%1,,,,1,0.333,3\n").arg(i).toUtf8();
    csv += "Nut,N1,,,,1,0.1,3\n";
    // The value is already rounded product by product in validation, before anything is stored.
    // Since validation stores nothing, the same bytes can be validated again by the import below
    // without clashing.
    const ValidatedImport validated = validateRows(db(), rows(csv));
    EXPECT_DOUBLE_EQ(validated.stockValuation, 10.3);
    const PostedImport posted = import(csv);
    EXPECT_DOUBLE_EQ(balance(1003), 10.3);
    const double atCost = sql::scalar(db(), QStringLiteral("SELECT SUM(stock_quantity * purchase_price) FROM products")).toDouble();
    // Held at a third each, the stock adds up to 10.30 only within the precision of doubles, hence
    // the small tolerance.
    EXPECT_NEAR(atCost, 10.3, 1e-9);
    // The typed 0.333 is replaced by 1.00 / 3, so that three pieces at cost give back the 1.00
    // that was booked.
    EXPECT_NEAR(sql::scalar(db(), QStringLiteral("SELECT purchase_price FROM products WHERE item_code = 'B0'")).toDouble(), 1.0 / 3, 1e-12);
    // A cost that gives its value already stays as typed.
    EXPECT_EQ(sql::scalar(db(), QStringLiteral("SELECT purchase_price FROM products WHERE item_code = 'N1'")).toDouble(), 0.1);
    EXPECT_DOUBLE_EQ(sql::scalar(db(), QStringLiteral("SELECT total_amount FROM inventory_vouchers WHERE id = ?"),
                                 {posted.inventoryVoucherId}).toDouble(), 10.3);
}

TEST_F(ProductImportTest, StockWithoutValueWritesNoJournal)
{
    // The tile's seven pieces cost nothing, so there is stock to record but no amount to book: a
    // stock voucher with one line and no journal. The cement has no stock and gets no line.
    const PostedImport posted = import("Cement,C1\nTile,T1,,,,1,0,7\n");
    EXPECT_EQ(posted.journalId, 0);
    EXPECT_EQ(count("voucher_headers"), 0);
    EXPECT_EQ(count("inventory_vouchers"), 1);
    EXPECT_EQ(count("inventory_voucher_items"), 1);
}

TEST_F(ProductImportTest, ImportsPostedAtTheSameMomentGetTheirOwnNumbers)
{
    // Both imports are posted with the same date and time, so a voucher number made from the
    // moment alone would come out twice.
    const PostedImport first = import("Cement,C1,,,,1,5,10\n");
    const PostedImport second = import("Tile,T1,,,,1,2,3\n");
    const auto numbers = [&](const char* table, qint64 id) {
        return sql::scalar(db(), QStringLiteral("SELECT voucher_number FROM %1 WHERE id = ?").arg(QLatin1String(table)), {id})
            .toString();
    };
    EXPECT_NE(numbers("inventory_vouchers", first.inventoryVoucherId), numbers("inventory_vouchers", second.inventoryVoucherId));
    EXPECT_NE(numbers("voucher_headers", first.journalId), numbers("voucher_headers", second.journalId));
    EXPECT_TRUE(numbers("voucher_headers", second.journalId).startsWith("JV/BLK-STOCK/"));
}

TEST_F(ProductImportTest, AFailedPostingLeavesNothing)
{
    // Validation passes here because T1 is still free. The code is taken only afterwards, so post
    // works on a result that no longer fits the database and has to fail at the tile, when the
    // cement may already be written.
    const ValidatedImport validated = validateRows(db(), rows("Cement,C1,,,,1,5,10\nTile,T1,,,,1,2,3\n"));
    sql::insert(db(), QStringLiteral("products"),
                {{"name", "LATE"}, {"item_code", "T1"}, {"purchase_price", 1.0}, {"selling_price", 1.0},
                 {"stock_quantity", 0.0}});
    const BooksChecker books(db());
    // Taken after the late product is inserted, so that this product does not count as a change
    // made by the posting.
    const BooksChecker::Snapshot before = books.snapshot();
    {
        // The inner block ends the transaction without a commit before the books are compared.
        // Checked inside it, rows still waiting to be undone could be seen.
        Transaction txn(db());
        EXPECT_THROW(post(txn, validated, QDateTime::currentDateTime()), AppException);
    }
    EXPECT_TRUE(books.unchangedSince(before));
}

TEST_F(ProductImportTest, ImportsAThousandRowsWithBalancedBooks)
{
    // These captions differ from those in the other tests on purpose or not, it makes no
    // difference: columns go by position, and the header only has to be skipped. It has eight
    // cells, the same as each row below.
    QByteArray csv = "name,itemCode,HSNCode,BarCode,AlternateCode,selling_price,purchase_price,opening_stock\n";
    double valuation = 0;
    for (int i = 1; i <= 1000; ++i) {
        // A cost in quarters times a whole stock is exact in hundredths, so the expected value
        // needs no rounding product by product. The stock i % 7 is 0 for 142 of the thousand rows,
        // which mixes products without stock into the file.
        csv += QStringLiteral("Item %1,CODE-%1,,BC%1,,%2,%3,%4\n").arg(i).arg(i * 1.5).arg(i * 0.25).arg(i % 7).toUtf8();
        valuation += i * 0.25 * (i % 7);
    }
    BooksChecker books(db());
    // The 1 skips the header row. Otherwise its captions would be read as product cells and the
    // file refused, as selling_price is not a number.
    const ValidatedImport validated = validateRows(db(), convertPositionalRows(CsvReader::parse(csv), 1));
    ASSERT_EQ(validated.records.size(), 1000u);
    Transaction txn(db());
    post(txn, validated, QDateTime::currentDateTime());
    txn.commit();

    EXPECT_EQ(count("products"), 1000);
    // Half a hundredth either way: enough for the sum of doubles, too little to hide a missing
    // cent.
    EXPECT_NEAR(balance(1003), valuation, 0.005);
    EXPECT_NEAR(balance(3001), -valuation, 0.005);
    // Imported products have no stock but what the import's stock lines bring.
    EXPECT_EQ(sql::scalar(db(), QStringLiteral(
                  "SELECT COUNT(*) FROM products p WHERE ABS(p.stock_quantity - (SELECT COALESCE(SUM(i.quantity * "
                  "i.stock_multiplier), 0) FROM inventory_voucher_items i WHERE i.product_id = p.id)) > 0.0001")).toInt(), 0);
    books.rememberOpeningStock();
    EXPECT_TRUE(books.booksAreSound());
    // A second import of the same file clashes with every stored product.
    EXPECT_THROW(validateRows(db(), convertPositionalRows(CsvReader::parse(csv), 1)), AppException);
}


// A file is read as its rows arrive, without a text of its own per cell; what it gives must be what the same rows
// give read whole: the same records, or the same refusal.
TEST_F(ProductImportTest, AFileReadRowByRowGivesWhatItsRowsGiveReadWhole)
{
    // Writes an import as one text, the records in order and then the totals, so that both
    // readings are compared in one step and a difference shows as readable lines. The unit cost
    // enters through the stock value.
    const auto described = [](const ValidatedImport& import) {
        QStringList lines;
        for (const ProductRecord& r : import.records)
            lines << QStringLiteral("%1|%2|%3|%4|%5|%6|%7|%8|%9")
                         .arg(r.fileRow)
                         .arg(r.name(), r.itemCode(), r.hsnCode().toString(), r.barcode().toString(),
                              r.alternateCode().toString(), r.binLocation().toString())
                         .arg(r.sellingPrice)
                         .arg(r.stockQuantity);
        return lines.join(u'\n') + QStringLiteral("\ntotal %1 value %2").arg(import.totalStock).arg(import.stockValuation);
    };
    const QByteArray bom = "\xEF\xBB\xBF";
    const QByteArray files[] = {
        // quotes around commas, line breaks and quotes; blanks and marks around cells; CRLF; blank rows; text past
        // ASCII; a quote inside a cell
        bom + "name,code,hsn,barcode,alt,price,cost,stock,tax,bin\r\n"
              "\"Cement, OPC\",C1,2523,,G1,\u20B9 350,280,10,18%,A-1\r\n"
              "\r\n"
              "  tile  ,\" T2 \",,B2,,1,2,3,5,\"two\nlines\"\r\n"
              + bom + "\xE0\xA4\xB8\xE0\xA5\x80\xE0\xA4\xAE\xE0\xA5\x87\xE0\xA4\x82\xE0\xA4\x9F," + bom
              + "C3,,,,\"1,250.50\",2,0,0,\"say \"\"hi\"\"\"\n"
              "5\" pipe,P5,,,,1,1,1,0,\n",
        // refusals in file order: a short row, a duplicate code by case, an unreadable number, a missing name
        "name,code,hsn,barcode,alt,price,cost,stock,tax,bin\n"
        "A,a1,,,,1,1,1,0,\n"
        "B,b1,,,,1,1,1\n"
        "C,A1,,,,1,1,1,0,\n"
        "D,d1,,,,x,1,1,0,\n"
        ",e1,,,,1,1,1,0,\n",
        // a row wider than the columns stops the file
        "name,code\nA,a1,,,,1,1,1,0,,extra\n",
    };
    QTemporaryDir dir;
    for (const QByteArray& bytes : files) {
        // The same path is used for every file, so each one has to be opened with Truncate, or the
        // end of a longer file before it would remain.
        const QString path = dir.filePath(QStringLiteral("products.csv"));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bytes);
        file.close();
        QString whole, byRow;
        try {
            // An accepted file gives its listing and a refused one its message, and the two kinds
            // are compared alike. This first reading stores nothing, so the second meets the same
            // products in the database.
            whole = described(validateRows(db(), convertPositionalRows(CsvReader::parse(bytes), 1)));
        } catch (const AppException& e) {
            whole = e.message();
        }
        try {
            // Here true declares the header row, which matches the 1 handed to
            // convertPositionalRows above.
            byRow = described(prepareImport(db(), path, true));
        } catch (const AppException& e) {
            byRow = e.message();
        }
        EXPECT_EQ(byRow, whole) << bytes.constData();
        // Two empty texts would also be equal, so this makes sure there was something to compare.
        EXPECT_FALSE(whole.isEmpty());
    }
}

}
