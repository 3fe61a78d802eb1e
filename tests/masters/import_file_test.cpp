/*
 * Tests the CSV and workbook readers together with the cell and row helpers the import puts on top
 * of them, without a database. CSV input is parsed from bytes in memory. Workbooks are written to
 * a temporary directory first, by libxlsxwriter where an ordinary one will do and as a hand-built
 * zip where the XML itself must be odd. Grids are compared as one flat string, and refusals by the
 * exact text of the AppException, so rewording a message breaks these tests.
 */
#include "core/app_exception.h"
#include "data/files_in/csv_reader.h"
#include "data/files_in/xlsx_reader.h"
#include "services/product_import.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <xlsxwriter.h>
#include <zip.h>

namespace {

using Rows = std::vector<QStringList>;

// Brackets each row and sets bars between its cells, so three empty cells show as [||]. A row of
// no cells and a row of one empty cell both show as [].
QString joined(const Rows& rows)
{
    QStringList lines;
    for (const auto& row : rows)
        lines.append(u'[' + row.join(u'|') + u']');
    return lines.join(u' ');
}

TEST(CsvReader, ReadsRfc4180Text)
{
    // A CRLF file is split at the line feed, so the carriage return stays on the row's last cell
    // until cleanText takes it off. A final line feed opens no further row, but a last line of
    // blanks is one. A quote counts as quoting only at the start of a cell, hence 5" pipe is plain
    // text. The byte order mark is a literal of its own because the hex escape would otherwise
    // swallow the letter a.
    const struct { const char* csv; const char* rows; } cases[] = {
        {"a,b,c", "[a|b|c]"},
        {"a,b\nc,d\n", "[a|b] [c|d]"},
        {"a,b\r\nc,d\r\n", "[a|b\r] [c|d\r]"},
        {"\xEF\xBB\xBF" "a,b\n", "[a|b]"},
        {"\"Cement, OPC\",C1\n", "[Cement, OPC|C1]"},
        {"\"two\nlines\",x\n", "[two\nlines|x]"},
        {"\"say \"\"hi\"\"\",x", "[say \"hi\"|x]"},
        {"a\n\nb\n", "[a] [] [b]"},
        {",,\n", "[||]"},
        {"a,\"\"\n", "[a|]"},
        {"5\" pipe,x", "[5\" pipe|x]"},
        {"a\n  ", "[a] [  ]"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(joined(CsvReader::parse(QByteArray(c.csv))), QString::fromUtf8(c.rows)) << c.csv;
}

TEST(CsvReader, RefusesEmptyBinaryAndBrokenText)
{
    // The zip signature is given with its length, since a QByteArray made from a bare literal ends
    // at the first null byte. The byte E9 opens a three-byte UTF-8 sequence, which the comma after
    // it breaks. The last case makes 20,001 cells, one more than its commas.
    const struct { QByteArray bytes; const char* message; } cases[] = {
        {"", "CSV file is empty."},
        {" \r\n\n ", "CSV file is empty."},
        {"\xEF\xBB\xBF", "CSV file is empty."},
        {QByteArray("PK\x03\x04\0\0", 6), "The selected file is not a CSV text file."},
        {"caf\xE9,1", "The CSV file is not valid UTF-8 text."},
        // Line breaks alone, under the size limit: refused once past the rows a worksheet holds.
        {QByteArray(60 * 1024 * 1024, '\n'), "The CSV file has more than 1048576 rows."},
        {"a" + QByteArray(20'000, ','), "The CSV file has a row of more than 16384 cells."},
    };
    for (const auto& c : cases) {
        try {
            CsvReader::parse(c.bytes);
            // Reached only when parse accepts the bytes. ADD_FAILURE does not leave the loop, so
            // the remaining cases still run.
            ADD_FAILURE() << c.message;
        } catch (const AppException& e) {
            EXPECT_EQ(e.message(), QString::fromUtf8(c.message));
        }
    }
}

TEST(ProductImportCells, CleansAndReadsNumbers)
{
    EXPECT_EQ(ProductImport::cleanText(QVariant()), "");
    // The mark stands in front of the blanks, so trimming alone would stop at it and leave both in
    // the name.
    EXPECT_EQ(ProductImport::cleanText(QString::fromUtf8("\xEF\xBB\xBF  Cement\r")), "Cement");
    // Codes are compared in this trimmed, upper-case form, which is why abc and ABC count as one
    // code.
    EXPECT_EQ(ProductImport::normalizeIdentity(QStringLiteral(" abc ")), "ABC");
    using std::nullopt;
    // An empty cell reads as 0, while nullopt marks text that is no number, so the two can be told
    // apart. 250.0 passes as whole and 12.5 does not. Group commas are dropped in either style,
    // giving 1250.5 and 100000. 12345678901234567 lies above 2^53, where a double no longer holds
    // every whole number: it reads as a decimal but is refused as a whole number.
    const struct { const char* text; std::optional<double> decimal; std::optional<qint64> whole; } cases[] = {
        {"", 0, 0},
        {"250", 250, 250},
        {"250.0", 250, 250},
        {"12.5", 12.5, nullopt},
        {"0.07", 0.07, nullopt},
        {"123456789.123456", 123456789.123456, nullopt},
        {"12345678901234567", 12345678901234567.0, nullopt},
        {"\xE2\x82\xB9 1,250.50", 1250.5, nullopt},
        {"1,00,000", 100000, 100000},
        {"18%", 18, 18},
        {"-2", -2, -2},
        {"250 pcs", nullopt, nullopt},
        {"1.2.3", nullopt, nullopt},
        {"1-2", nullopt, nullopt},
        {"abc", nullopt, nullopt},
        {"ten", nullopt, nullopt},
    };
    for (const auto& c : cases) {
        const QString text = QString::fromUtf8(c.text);
        // Compared exactly and not within a tolerance: 0.07 must come out as the very double the
        // literal gives.
        EXPECT_EQ(ProductImport::cellNumber(text), c.decimal) << c.text;
        EXPECT_EQ(ProductImport::cellWholeNumber(text), c.whole) << c.text;
    }
}

TEST(ProductImportRows, MapsByPositionSkippingBlankRows)
{
    // The rows are numbered 1 for the header, 2 for the cement, 3 for the commas alone and 4 for
    // the tile. The third is dropped but still counted, so the tile keeps the number a user finds
    // in the file.
    const Rows rows = CsvReader::parse(
        "name,code\r\n\"Cement, OPC\",C1,h,b,a,1,2,3,4,bin\r\n,,,\r\n tile ,T1\r\n");
    // The second argument is the number of leading rows to leave out; with 0, as at the end of
    // this test, the header comes back as the first product row.
    const auto mapped = ProductImport::convertPositionalRows(rows, 1);
    ASSERT_EQ(mapped.size(), 2u);
    EXPECT_EQ(mapped[0].fileRow, 2);
    EXPECT_EQ(mapped[0].cells.join(u'|'), "Cement, OPC|C1|h|b|a|1|2|3|4|bin");
    EXPECT_EQ(mapped[1].fileRow, 4);
    // A short row is filled up to ten cells, two values and eight empty ones, so later code can
    // index the columns without checking the length.
    EXPECT_EQ(mapped[1].cells.join(u'|'), "tile|T1||||||||");
    EXPECT_EQ(ProductImport::convertPositionalRows(rows, 0).front().cells.first(), "name");
}

TEST(ProductImportRows, RowWiderThanTheColumnsStopsTheImport)
{
    // The comma after bin opens an eleventh cell. It is empty, and yet enough to refuse the row.
    const Rows rows = CsvReader::parse("h\nCement,C1,,,,1,2,3,4,bin,\n");
    try {
        ProductImport::convertPositionalRows(rows, 1);
        FAIL();
    } catch (const AppException& e) {
        EXPECT_EQ(e.message(), "Invalid row 2: expected at most 10 columns, but found 11. If an item name contains a "
                               "comma, enclose the complete name in double quotes.");
    }
}

// Each test gets a fresh temporary directory that is removed with the fixture, so a file name has
// to be unique only within its own test.
class XlsxReaderTest : public ::testing::Test {
protected:
    QString path(const char* name) const { return _dir.filePath(QString::fromLatin1(name)); }

    // A zip archive holding the given parts (name -> content).
    QString writeZip(const char* name, const std::vector<std::pair<const char*, QByteArray>>& parts)
    {
        const QString file = path(name);
        zipFile zip = zipOpen64(QFile::encodeName(file).constData(), APPEND_STATUS_CREATE);
        for (const auto& [part, bytes] : parts) {
            zip_fileinfo info{};
            // Deflate at level 9 shrinks the repetitive parts of the later tests to a small
            // fraction of their size, which is how a small file comes to unpack into a large one.
            zipOpenNewFileInZip64(zip, part, &info, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED, 9, 1);
            // The length is passed as an unsigned int, so a part has to stay below 4 GiB.
            zipWriteInFileInZip(zip, bytes.constData(), unsigned(bytes.size()));
            zipCloseFileInZip(zip);
        }
        // Closing writes the archive's central directory, without which a reader could not find
        // the parts.
        zipClose(zip, nullptr);
        return file;
    }
    QString workbookWithSheet(const char* name, const QByteArray& sheet, const QByteArray& sharedStrings = {})
    {
        // The sheet is reached in steps: the workbook names rId1, the relationships map rId1 to a
        // target, and the target, relative to xl, is the third part. Renaming one of them alone
        // breaks the chain.
        std::vector<std::pair<const char*, QByteArray>> parts = {
            {"xl/workbook.xml", "<workbook xmlns:r=\"r\"><sheets><sheet name=\"S\" r:id=\"rId1\"/></sheets></workbook>"},
            {"xl/_rels/workbook.xml.rels",
             "<Relationships><Relationship Id=\"rId1\" Target=\"worksheets/sheet1.xml\"/></Relationships>"},
            {"xl/worksheets/sheet1.xml", sheet},
        };
        // Left out when empty, so a sheet with inline strings or numbers is also read from an
        // archive without this part.
        if (!sharedStrings.isEmpty())
            parts.emplace_back("xl/sharedStrings.xml", sharedStrings);
        return writeZip(name, parts);
    }
    // What refuses the file: the import's reader row by row, or (`whole`) the reader that holds every sheet.
    QString failure(const QString& file, bool whole = false)
    {
        try {
            if (whole)
                XlsxReader::readWorkbook(file);
            else
                XlsxReader::readRows(file, ProductImport::columnCount, [](QStringList&, const XlsxReader::RowReach&) {});
        } catch (const AppException& e) {
            return e.message();
        }
        // Stands for a file that was accepted, so a refusal that fails to come shows up as a plain
        // mismatch in the comparison.
        return QStringLiteral("(read)");
    }

    QTemporaryDir _dir;
};

TEST_F(XlsxReaderTest, ReadsTheFirstWorksheetAsAGrid)
{
    const QByteArray file = QFile::encodeName(path("products.xlsx"));
    lxw_workbook* book = workbook_new(file.constData());
    lxw_worksheet* sheet = workbook_add_worksheet(book, "Products");
    lxw_worksheet* other = workbook_add_worksheet(book, "Other");
    worksheet_write_string(sheet, 0, 0, "name", nullptr);
    worksheet_write_string(sheet, 0, 1, "code", nullptr);
    worksheet_write_string(sheet, 1, 0, "Cement, OPC", nullptr);
    worksheet_write_string(sheet, 1, 1, "C1", nullptr);
    worksheet_write_number(sheet, 1, 5, 440.1, nullptr);
    worksheet_write_number(sheet, 1, 7, 250, nullptr);
    worksheet_write_string(sheet, 3, 2, "name", nullptr); // shared string used twice, row 3 left out
    worksheet_write_string(other, 0, 0, "not read", nullptr);
    // The file is written only here, and the book and its sheets are freed along with it, so their
    // pointers must not be used afterwards.
    ASSERT_EQ(workbook_close(book), LXW_NO_ERROR);

    const std::vector<XlsxReader::Sheet> sheets = XlsxReader::readWorkbook(path("products.xlsx"));
    ASSERT_EQ(sheets.size(), 2u);
    const Rows& rows = sheets.front().rows;
    // The furthest cell is in column index 7, so every row has eight cells. The row left out comes
    // back as eight empty cells, which keeps the rows after it at their own positions.
    EXPECT_EQ(joined(rows), "[name|code||||||] [Cement, OPC|C1||||440.1||250] [|||||||] [||name|||||]");
}

TEST_F(XlsxReaderTest, ReadsInlineStringsAndCellsWithoutReferences)
{
    // The row says it is number 2, so a blank row goes before it, and B2 leaves column A empty.
    // The two cells without a reference follow on as C and D. 250.0 is given as 250, and the
    // boolean 1 as TRUE.
    const QString file = workbookWithSheet("inline.xlsx",
        "<worksheet><sheetData><row r=\"2\"><c r=\"B2\" t=\"inlineStr\"><is><t>Tile</t></is></c>"
        "<c><v>250.0</v></c><c t=\"b\"><v>1</v></c></row></sheetData></worksheet>");
    EXPECT_EQ(joined(XlsxReader::readWorkbook(file).front().rows), "[|||] [|Tile|250|TRUE]");
}

TEST_F(XlsxReaderTest, RefusesBrokenAndHostileFiles)
{
    // CSV text under an .xlsx name: it is the content that gets refused, not the ending.
    QFile text(path("text.xlsx"));
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    text.write("name,code\n");
    text.close();
    EXPECT_EQ(failure(path("text.xlsx")), "The selected file is not a valid Excel (.xlsx) workbook.");
    EXPECT_EQ(failure(path("missing.xlsx")), "Selected import file could not be found.");

    EXPECT_EQ(failure(writeZip("nosheet.xlsx", {{"xl/workbook.xml", "<workbook><sheets/></workbook>"}})),
              "Excel workbook contains no worksheet.");
    EXPECT_EQ(failure(workbookWithSheet("empty.xlsx", "<worksheet><sheetData/></worksheet>")),
              "Excel worksheet contains no rows.");

    // The entity b stands for eight times ten letters, only 80 characters, so it is not the amount
    // of text that gets this file refused.
    const QByteArray laughs =
        "<?xml version=\"1.0\"?><!DOCTYPE w [<!ENTITY a \"aaaaaaaaaa\"><!ENTITY b \"&a;&a;&a;&a;&a;&a;&a;&a;\">]>"
        "<worksheet><sheetData><row><c t=\"inlineStr\"><is><t>&b;</t></is></c></row></sheetData></worksheet>";
    EXPECT_EQ(failure(workbookWithSheet("entities.xlsx", laughs)),
              "The selected file is not a valid Excel (.xlsx) workbook.");
    EXPECT_EQ(failure(workbookWithSheet("deep.xlsx", "<worksheet>" + QByteArray("<a>").repeated(100) + "</worksheet>")),
              "The selected file is not a valid Excel (.xlsx) workbook.");
    // One value in the last corner of a sheet. Held as a full grid it would take 1,048,576 rows of
    // 16,384 cells, about 17 billion, so the refusal has to come before the grid is built.
    EXPECT_EQ(failure(workbookWithSheet("wide.xlsx",
                  "<worksheet><sheetData><row r=\"1048576\"><c r=\"XFD1048576\"><v>1</v></c></row></sheetData>"
                  "</worksheet>"), true),
              "The Excel worksheet is too large to import.");

    // A sheet held whole that unpacks beyond the limit is refused without holding it all.
    QByteArray bomb = "<worksheet><sheetData>";
    // The blanks alone are one byte over the limit. The XML is never finished either, but the
    // message speaks of size, so the limit is met first.
    bomb.append(QByteArray(XlsxReader::maxPartBytes + 1, ' '));
    EXPECT_EQ(failure(workbookWithSheet("bomb.xlsx", bomb), true), "The Excel workbook is too large to import.");
}

// A workbook of a few kilobytes whose sheet entries all name one sheet reaching the last column (XFD): the reader that
// holds every sheet bounds the sheets together, so it is refused once their grids pass the bound, not at every
// sheet's own; entries of a small sheet are read, each as its own sheet.
TEST_F(XlsxReaderTest, SheetEntriesNamingOneWideSheetAreBoundedTogether)
{
    // All entries carry the same r:id, so one part in the archive serves as many sheets as wanted.
    // The single cell in XFD makes each row 16,384 cells wide.
    const auto workbook = [this](const char* name, int entries, int rows) {
        QByteArray sheets, sheet = "<worksheet><sheetData>";
        for (int i = 1; i <= entries; ++i)
            sheets += "<sheet name=\"S" + QByteArray::number(i) + "\" r:id=\"rId1\"/>";
        for (int row = 1; row <= rows; ++row)
            sheet += "<row r=\"" + QByteArray::number(row) + "\"><c r=\"XFD" + QByteArray::number(row) + "\"><v>1</v></c></row>";
        return writeZip(name, {{"xl/workbook.xml", "<workbook xmlns:r=\"r\"><sheets>" + sheets + "</sheets></workbook>"},
                               {"xl/_rels/workbook.xml.rels",
                                "<Relationships><Relationship Id=\"rId1\" Target=\"worksheets/sheet1.xml\"/></Relationships>"},
                               {"xl/worksheets/sheet1.xml", sheet + "</sheetData></worksheet>"}});
    };
    // 300 rows of 16,384 cells each stay within the bound alone; four of them do not.
    ASSERT_LT(300 * qint64(XlsxReader::maxColumns), XlsxReader::maxGridCells);
    // Checks the constants and not the reader: 300 rows make 4,915,200 cells and four such sheets
    // 19,660,800. If the limit no longer lay between the two, the cases below would prove nothing
    // about bounding sheets together.
    ASSERT_GT(4 * 300 * qint64(XlsxReader::maxColumns), XlsxReader::maxGridCells);
    EXPECT_EQ(failure(workbook("four.xlsx", 4, 300), true), "The Excel workbook is too large to import.");
    EXPECT_EQ(failure(workbook("forty.xlsx", 40, 300), true), "The Excel workbook is too large to import.");
    const std::vector<XlsxReader::Sheet> small = XlsxReader::readWorkbook(workbook("small.xlsx", 3, 2));
    ASSERT_EQ(small.size(), 3u);
    EXPECT_EQ(small[2].name, "S3");
    EXPECT_EQ(small[2].rows.size(), 2u);
    EXPECT_EQ(small[2].rows[1].size(), XlsxReader::maxColumns);
}

// A file of a few kilobytes whose cells all use one long shared string: what the cells would hold is counted while
// reading, so it is refused before it grows.
TEST_F(XlsxReaderTest, SharedStringsCountAtEveryCellThatUsesThem)
{
    // Every cell holds only the index 0, so the text is stored once in the file but counts again
    // for each cell that refers to it.
    const auto workbook = [this](const char* name, qsizetype length, int cells) {
        const QByteArray sheet = "<worksheet><sheetData>"
            + QByteArray("<row><c t=\"s\"><v>0</v></c></row>").repeated(cells) + "</sheetData></worksheet>";
        return workbookWithSheet(name, sheet, "<sst><si><t>" + QByteArray(length, 'x') + "</t></si></sst>");
    };
    EXPECT_EQ(failure(workbook("long.xlsx", 1024 * 1024, 100'000)),
              "The Excel workbook holds a cell of more than 32767 characters.");
    // Each string of 30,000 characters is within the limit for one cell, but 100,000 of them would
    // come to three billion characters, so it is the total that refuses this file.
    EXPECT_EQ(failure(workbook("many.xlsx", 30'000, 100'000)), "The Excel workbook is too large to import.");
    const Rows rows = XlsxReader::readWorkbook(workbook("fine.xlsx", 30'000, 3)).front().rows;
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[2].first().size(), 30'000);
}

}
