/*
 * Tests the import as its user meets it: the guide with a template to copy, the preview, and the
 * inventory screen state that runs the import off the window's thread. prepareImport reads and
 * validates a file and returns the records without storing them; products appear only after post
 * and a commit, or once the screen's confirm callback returns true. Other tests check what is
 * refused during reading: unsuitable files, files without product rows, and workbooks that reach
 * past the ten product columns.
 */
#include "support/app_fixture.h"
#include "support/widget_helpers.h"

#include "core/app_exception.h"
#include "data/company_file/sql.h"
#include "data/company_file/transaction.h"
#include "services/product_import_posting.h"
#include "presentation/masters/bulk_import_guide.h"
#include "presentation/masters/bulk_product_import_preview.h"
#include "presentation/masters/inventory_screen_state.h"
#include "data/files_in/xlsx_reader.h"

#include <QClipboard>
#include <QSignalSpy>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTableView>

#include <xlsxwriter.h>

namespace {

class ImportScreensTest : public CompanyTest {};

TEST_F(ImportScreensTest, CopiedTemplateImportsAsOneProduct)
{
    ShownWindow shown;
    // The window is the guide's parent and deletes it, so there is no delete here. The same 2 has
    // to go to csvTemplate below for the texts to match.
    auto* guide = new BulkImportGuide(2, &shown.window);
    guide->show();
    // Every caption and sample of the column guide is read whole on its line ("TaxPercent", not "TaxPercen").
    for (const char* text : {"TaxPercent", "Alternate Code", "Item Code *", "Cement Bag 50kg"}) {
        QLabel* cell = nullptr;
        for (QLabel* label : guide->findChildren<QLabel*>())
            if (label->text() == QLatin1String(text))
                cell = label;
        // Stops the test before a missing label is used through a null pointer.
        ASSERT_NE(cell, nullptr) << text;
        // The width is that of the label as laid out, which is why the guide has to be shown
        // before it is measured.
        EXPECT_LE(cell->fontMetrics().horizontalAdvance(cell->text()), cell->contentsRect().width()) << text;
    }
    guide->findChild<QPushButton*>(QStringLiteral("copyStructureRow"))->click();
    const QString copied = QGuiApplication::clipboard()->text();
    EXPECT_EQ(copied, BulkImportGuide::csvTemplate(2));
    // One line feed and none at the end: a header line and one sample row, with no blank row
    // behind them.
    EXPECT_EQ(copied.count(u'\n'), 1);
    EXPECT_FALSE(copied.endsWith(u'\n'));

    QTemporaryDir dir;
    QFile csv(dir.filePath(QStringLiteral("template.csv")));
    ASSERT_TRUE(csv.open(QIODevice::WriteOnly));
    csv.write(copied.toUtf8());
    csv.close();
    // The first line is declared a header, so the captions do not become a second product.
    const auto import = ProductImport::prepareImport(db(), csv.fileName(), true);
    ASSERT_EQ(import.records.size(), 1u);
    EXPECT_EQ(import.records[0].name(), "PREMIUM CEMENT (50KG)");
    EXPECT_EQ(import.records[0].itemCode(), "CMT-OPC-50");
    EXPECT_EQ(import.records[0].stockQuantity, 250);
    // 250 pieces at a cost of 380.00 each.
    EXPECT_DOUBLE_EQ(import.stockValuation, 95000.0);

    BulkProductImportPreview preview(import, QStringLiteral("₹"), 2);
    EXPECT_EQ(preview.windowTitle(), "BULK IMPORT OF PRODUCTS");
    // The labels are found by object name, which here reads like a caption. Renaming the objects
    // breaks these lookups.
    EXPECT_EQ(preview.findChild<QLabel*>(QStringLiteral("STOCK VALUATION"))->text(), "₹ 95000.00");
    EXPECT_EQ(preview.findChild<QLabel*>(QStringLiteral("TOTAL STOCK"))->text(), "250");
    const QAbstractItemModel* model = preview.findChild<QTableView*>(QStringLiteral("previewTable"))->model();
    ASSERT_EQ(model->rowCount(), 1);
    const QStringList shown_ = [&] {
        QStringList cells;
        for (int c = 0; c < model->columnCount(); ++c)
            cells << model->index(0, c).data().toString();
        return cells;
    }();
    // The preview puts the code before the name, the other way round from the file, so a column
    // index cannot be carried over from one to the other without care.
    EXPECT_EQ(shown_.join(u'|'), "CMT-OPC-50|PREMIUM CEMENT (50KG)|25232900|890105200112|CMT-OPC-50|440.00|380.00|250|28.00|A-01-05");
    preview.findChild<QPushButton*>(QStringLiteral("abortImport"))->click();
    EXPECT_EQ(preview.result(), QDialog::Rejected);
}

// A price with more decimals than the company's is stored as given and shown as stored: in the preview, and in the
// product list once posted (99.995 is not 100.00 in a two-decimal company).
TEST_F(ImportScreensTest, APriceWithMoreDecimalsIsStoredAndShownAsGiven)
{
    saveProfile(); // a rupee company of two decimals
    QTemporaryDir dir;
    QFile csv(dir.filePath(QStringLiteral("products.csv")));
    ASSERT_TRUE(csv.open(QIODevice::WriteOnly));
    // Two pieces at 40.125 are worth 80.25, exact at two decimals, so the posting keeps the cost
    // as typed. Three would be worth 120.375, and the cost would be recalculated from the rounded
    // value.
    csv.write("Seal Kit,S1,,,,99.995,40.125,2\n");
    csv.close();
    const auto import = ProductImport::prepareImport(db(), csv.fileName(), false);
    ASSERT_EQ(import.records.size(), 1u);
    BulkProductImportPreview preview(import, QStringLiteral("₹"), 2);
    const QAbstractItemModel* model = preview.findChild<QTableView*>(QStringLiteral("previewTable"))->model();
    // Columns 5 and 6 of the preview are the sale price and the cost price.
    EXPECT_EQ(model->index(0, 5).data().toString(), "99.995");
    EXPECT_EQ(model->index(0, 6).data().toString(), "40.125");

    {
        Transaction txn(db());
        ProductImport::post(txn, import, QDateTime(QDate(2026, 5, 4), QTime(10, 0)));
        txn.commit();
    }
    EXPECT_EQ(sql::scalar(db(), QStringLiteral("SELECT selling_price FROM products WHERE item_code = 'S1'")).toDouble(), 99.995);
    // Started only after the commit, so the list is loaded with the new product already stored.
    InventoryScreenState state;
    state.start();
    ProductListModel* list = state.products();
    ASSERT_EQ(list->rowCount(), 1);
    EXPECT_EQ(list->index(0, ProductListModel::SellingColumn).data().toString(), "₹ 99.995");
    EXPECT_EQ(list->index(0, ProductListModel::CostColumn).data().toString(), "₹ 40.125");
}

TEST_F(ImportScreensTest, ReadingStopsBeforeValidationOnEmptyFiles)
{
    QTemporaryDir dir;
    // The file is closed when the lambda returns, which puts its bytes on disk before the path is
    // used.
    const auto write = [&](const char* name, const QByteArray& bytes) {
        QFile file(dir.filePath(QString::fromLatin1(name)));
        file.open(QIODevice::WriteOnly);
        file.write(bytes);
        return file.fileName();
    };
    // The ending is judged apart from the content: products.txt holds good CSV and is refused,
    // while .CSV in capitals is accepted. A file with nothing after its header and one with only
    // blank rows after it get different messages.
    const struct { QString path; bool header; const char* message; } cases[] = {
        {dir.filePath(QStringLiteral("none.csv")), false, "Selected import file could not be found."},
        {write("products.txt", "a,b\n"), false, "Please select an Excel (.xlsx) or CSV (.csv) file."},
        {write("header.csv", "name,code\n"), true, "The selected file contains no product data rows."},
        {write("blank.CSV", "name,code\n,,\n\n"), true, "No product rows were found."},
    };
    for (const auto& c : cases) {
        try {
            ProductImport::prepareImport(db(), c.path, c.header);
            ADD_FAILURE() << c.message;
        } catch (const AppException& e) {
            EXPECT_EQ(e.message(), QString::fromUtf8(c.message));
        }
    }
}

// A workbook whose rows each reach the sheet's last column (XFD) with one value: every row is measured, none is
// padded out to its 16,384 cells, and the import is refused naming the first data row and the sheet's width.
TEST_F(ImportScreensTest, RowsReachingFarPastTheColumnsAreRefusedWithoutPadding)
{
    // Padded out, these rows would make 60,000 x 16,384 cells, close to a billion, for 60,000
    // values.
    constexpr int kRows = 60'000;
    // Counted from 0, so a row reaching this column is 16,384 cells wide.
    constexpr int kLastColumn = 16'383;
    QTemporaryDir dir;
    const QByteArray path = QFile::encodeName(dir.filePath(QStringLiteral("wide.xlsx")));
    lxw_workbook* book = workbook_new(path.constData());
    lxw_worksheet* sheet = workbook_add_worksheet(book, "Products");
    for (lxw_col_t c = 0; c < 10; ++c)
        worksheet_write_string(sheet, 0, c, "heading", nullptr);
    for (lxw_row_t r = 1; r <= kRows; ++r)
        worksheet_write_number(sheet, r, kLastColumn, 1, nullptr);
    ASSERT_EQ(workbook_close(book), LXW_NO_ERROR);
    const QString file = QFile::decodeName(path);

    qint64 rows = 0;
    qsizetype widestKept = 0;
    int reachingLast = 0;
    // The row handed over is cut to the ten product columns, while reach tells how far the sheet's
    // row really went and whether text stood past the limit. Without it, a value cut off could not
    // be noticed.
    XlsxReader::readRows(file, ProductImport::columnCount, [&](QStringList& row, const XlsxReader::RowReach& reach) {
        ++rows;
        widestKept = std::max(widestKept, row.size());
        reachingLast += reach.width == kLastColumn + 1 && reach.textPastLimit ? 1 : 0;
    });
    EXPECT_EQ(rows, kRows + 1);
    // The heading row fills all ten columns, so the widest row kept is exactly the limit.
    EXPECT_EQ(widestKept, ProductImport::columnCount);
    EXPECT_EQ(reachingLast, kRows);

    try {
        ProductImport::prepareImport(db(), file, true);
        ADD_FAILURE() << "accepted";
    } catch (const AppException& e) {
        // For a workbook the advice names the columns A to J. The refusal of a wide CSV row speaks
        // of commas and quotes instead.
        EXPECT_EQ(e.message(), "Invalid row 2: expected at most 10 columns, but found 16384. Keep the product columns in "
                               "A to J and clear the cells to the right of column J.");
    }

    // Within the columns, a workbook's rows import by position, a short row read with empty cells.
    const QByteArray narrowPath = QFile::encodeName(dir.filePath(QStringLiteral("narrow.xlsx")));
    // The first book was freed when it was closed, so both pointers are set anew before they are
    // used again.
    book = workbook_new(narrowPath.constData());
    sheet = workbook_add_worksheet(book, "Products");
    worksheet_write_string(sheet, 0, 0, "name", nullptr);
    worksheet_write_string(sheet, 1, 0, "Cement", nullptr);
    worksheet_write_string(sheet, 1, 1, "C1", nullptr);
    worksheet_write_number(sheet, 1, 7, 250, nullptr);
    worksheet_write_string(sheet, 1, 9, "A-1", nullptr);
    worksheet_write_string(sheet, 2, 0, "Tile", nullptr);
    worksheet_write_string(sheet, 2, 1, "T1", nullptr);
    ASSERT_EQ(workbook_close(book), LXW_NO_ERROR);
    const auto import = ProductImport::prepareImport(db(), QFile::decodeName(narrowPath), true);
    ASSERT_EQ(import.records.size(), 2u);
    EXPECT_EQ(import.records[0].stockQuantity, 250);
    EXPECT_EQ(import.records[0].binLocation(), "A-1");
    EXPECT_EQ(import.records[1].name(), "TILE");
    // An empty cell in this column gives a null value, not an empty text.
    EXPECT_TRUE(import.records[1].binLocation().isNull());
}

// A workbook row that reaches past the ten columns stops the import at that row: rows after it are never read (the
// import counts the rows it has read, and tells every progressStep of them), whatever the rows before it were. A
// row that holds nothing within the columns and only blanks past them is a blank row.
TEST_F(ImportScreensTest, AWorkbookIsRefusedAtItsFirstWideRowAndReadNoFurther)
{
    // Three times the step at which progress is told, so a reader that went on to the end would
    // leave entries in told.
    constexpr qint64 kRows = 3 * ProductImport::progressStep;
    QTemporaryDir dir;
    const QByteArray path = QFile::encodeName(dir.filePath(QStringLiteral("wide.xlsx")));
    lxw_workbook* book = workbook_new(path.constData());
    lxw_worksheet* sheet = workbook_add_worksheet(book, "Products");
    worksheet_write_string(sheet, 0, 0, "name", nullptr);
    // Past the columns, but in the header row, which is skipped, so it does not stop the import.
    worksheet_write_string(sheet, 0, 12, "a heading past the columns", nullptr);
    worksheet_write_string(sheet, 1, 0, "Cement", nullptr);
    worksheet_write_string(sheet, 1, 1, "C1", nullptr);
    // A single blank in column L of row 3, which counts as a blank row and is passed over.
    worksheet_write_string(sheet, 2, 11, " ", nullptr);
    for (lxw_row_t r = 3; r < kRows; ++r) {
        worksheet_write_string(sheet, r, 0, "Tile", nullptr);
        // Odd indexes reach the last column and even ones column K, just past the limit. Index 3
        // comes first, so the refusal names row 4 and a width of 16384.
        worksheet_write_number(sheet, r, lxw_col_t(r % 2 ? 16'383 : 10), 1, nullptr);
    }
    ASSERT_EQ(workbook_close(book), LXW_NO_ERROR);

    std::vector<qint64> told;
    ProductImport::Watch watch;
    watch.rows = [&](qint64 rows) { told.push_back(rows); };
    try {
        ProductImport::prepareImport(db(), QFile::decodeName(path), true, watch);
        ADD_FAILURE() << "accepted";
    } catch (const AppException& e) {
        EXPECT_EQ(e.message(), "Invalid row 4: expected at most 10 columns, but found 16384. Keep the product columns in "
                               "A to J and clear the cells to the right of column J.");
    }
    EXPECT_EQ(told, std::vector<qint64>()) << "rows read past the first wide row";
}

TEST_F(ImportScreensTest, ScreenImportPostsOnlyWhenThePreviewIsConfirmed)
{
    QTemporaryDir dir;
    QFile csv(dir.filePath(QStringLiteral("products.csv")));
    ASSERT_TRUE(csv.open(QIODevice::WriteOnly));
    csv.write("Cement,C1,,,,440,380,3\nTile,T1,,,,10,8,0\n");
    csv.close();
    InventoryScreenState state;
    state.start();
    QStringList toasts;
    FunctionReport report([&](ToastType, const QString& message) { toasts << message; });
    state.setUserReport(&report);
    // Both spies have to exist before an import starts, since they record only the signals sent
    // after that.
    QSignalSpy failures(&state, &InventoryScreenState::failure);
    const auto countProducts = [&] { return sql::scalar(db(), QStringLiteral("SELECT COUNT(*) FROM products")).toInt(); };
    const int before = countProducts();

    // The import runs off the window's thread: each one ends with importEnded.
    QSignalSpy ended(&state, &InventoryScreenState::importEnded);
    const auto run = [&](const std::function<bool(const ProductImport::ValidatedImport&)>& confirm) {
        // The count is taken before the start because the end may arrive before the wait begins.
        // wait sees only signals that come after it is called, so the size is looked at first, and
        // a minute is the most it waits.
        const qsizetype endings = ended.size();
        EXPECT_TRUE(state._executeBulkProductImportRoutine(csv.fileName(), false, confirm));
        EXPECT_TRUE(ended.size() > endings || ended.wait(60'000));
        return ended.last().at(0).toBool();
    };

    size_t previewed = 0;
    // The first run declines the preview. The state is not busy while the callback is asked, and
    // ending with false means that nothing was stored.
    EXPECT_FALSE(run([&](const auto& import) {
        previewed = import.records.size();
        EXPECT_FALSE(state.busy());
        return false;
    }));
    EXPECT_EQ(previewed, 2u);
    EXPECT_EQ(countProducts(), before);

    EXPECT_TRUE(run([](const auto&) { return true; }));
    EXPECT_EQ(countProducts(), before + 2);
    // The list on the screen has taken in the new products by the time importEnded arrives,
    // without a new start.
    EXPECT_EQ(state.products()->shownCount(), before + 2);
    ASSERT_EQ(toasts.size(), 1);
    EXPECT_EQ(toasts[0], "🎉 Bulk import completed: 2 products integrated safely.");
    EXPECT_FALSE(state.busy());

    // The same file again clashes with the stored products: the whole file is refused and the preview never shows.
    EXPECT_FALSE(run([](const auto&) {
        ADD_FAILURE() << "preview shown for a refused file";
        return true;
    }));
    // One failure over all three runs: declining the preview ends an import without reporting one.
    ASSERT_EQ(failures.size(), 1);
    EXPECT_TRUE(failures[0][0].toString().startsWith("PRODUCT IMPORT VALIDATION FAILED"));
    EXPECT_EQ(countProducts(), before + 2);
    EXPECT_FALSE(state.busy());
}

}
