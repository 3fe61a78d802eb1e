#pragma once

#include <QString>
#include <QStringList>

#include <QSet>

#include <functional>

#include <utility>
#include <vector>

// Reads .xlsx workbooks. Shared strings, inline strings, numbers and booleans are read; formulas give their cached
// value. A file that is not a workbook, a part that unpacks beyond its limit, an XML part with a document type, deep
// nesting or a grid beyond a worksheet's rows and columns fails with AppException. What is decoded is bounded while
// it is read: text per cell, total text of the shared strings and of the cells (a shared string counts at its full
// length at every cell that uses it).
namespace XlsxReader {

inline constexpr qint64 maxPartBytes = 128 * 1024 * 1024;
inline constexpr int maxXmlDepth = 64;
inline constexpr qint64 maxGridCells = 5'000'000;
inline constexpr qsizetype maxCellChars = 32'767;
inline constexpr qint64 maxTextChars = 64 * 1024 * 1024;
// The rows and columns of a worksheet, and how far a worksheet read row by row may unpack (nothing of it is held).
inline constexpr qint64 maxRows = 1'048'576;
inline constexpr int maxColumns = 16'384;
inline constexpr qint64 maxStreamedSheetBytes = qint64(2) * 1024 * 1024 * 1024;

// How far a row read row by row reaches: its cells past the column limit are measured here, never kept.
struct RowReach {
    int width = 0;              // the row's last used column + 1, however far past the limit
    bool textPastLimit = false; // a cell past the limit holds something other than blanks and byte order marks
};
// The first worksheet read row by row: each row (from row 1, a missing row as one without cells, each as wide as its
// own last used column but never past `columnLimit` cells) is handed to `onRow` with its reach as it is read, and
// nothing is kept; an exception thrown by `onRow` ends the reading there. Fails on rows listed out of order, and
// with "Excel worksheet contains no rows." when the sheet holds no value.
void readRows(const QString& path, int columnLimit,
              const std::function<void(QStringList& row, const RowReach& reach)>& onRow);

// One worksheet of a workbook: its name, its grid (one row per sheet row from row 1 to the last used row, each as wide
// as the widest used column, empty cells as empty text; no rows for an empty sheet) and the cells (row, column; from
// 0) that hold numbers.
struct Sheet {
    QString name;
    std::vector<QStringList> rows;
    QSet<std::pair<int, int>> numbers;
};
// Every worksheet of a workbook in the workbook's order, read as readRows reads. The limits hold for the whole
// workbook, however many of its entries name one sheet: the sheets together unpack to at most maxPartBytes, decode
// at most maxTextChars and their grids hold at most maxGridCells cells, refused as soon as they grow past them.
std::vector<Sheet> readWorkbook(const QString& path);

}
