#pragma once

#include <QString>
#include <QStringList>

#include <QSet>

#include <functional>

#include <utility>
#include <vector>

// Reads the first worksheet of an .xlsx workbook into a grid of text cells: one row per sheet row from row 1 to the
// last used row, each as wide as the widest used column, empty cells as empty text. Shared strings, inline strings,
// numbers and booleans are read; formulas give their cached value. A file that is not a workbook, a part that unpacks
// beyond the size limit, an XML part with a document type, deep nesting or an oversized grid fails with AppException.
// What is decoded is bounded while it is read: text per cell, total text of the shared strings and of the cells
// (a shared string counts at its full length at every cell that uses it) and the number of cells.
namespace XlsxReader {

inline constexpr qint64 maxPartBytes = 128 * 1024 * 1024;
inline constexpr int maxXmlDepth = 64;
inline constexpr qint64 maxGridCells = 5'000'000;
inline constexpr qsizetype maxCellChars = 32'767;
inline constexpr qint64 maxTextChars = 64 * 1024 * 1024;
// The rows of a worksheet, and how far a worksheet read row by row may unpack (nothing of it is held).
inline constexpr qint64 maxRows = 1'048'576;
inline constexpr qint64 maxStreamedSheetBytes = qint64(2) * 1024 * 1024 * 1024;

std::vector<QStringList> readFile(const QString& path);
// How far a row read row by row reaches: its cells past the column limit are measured here, never kept.
struct RowReach {
    int width = 0;              // the row's last used column + 1, however far past the limit
    bool textPastLimit = false; // a cell past the limit holds something other than blanks and byte order marks
};
// The first worksheet read row by row: each row (from row 1, a missing row as one without cells, each as wide as its
// own last used column but never past `columnLimit` cells) is handed to `onRow` with its reach as it is read, and
// nothing is kept. The text is bounded as readFile bounds it, the grid only by the rows of a worksheet. Fails as
// readFile fails, and on rows listed out of order.
void readRows(const QString& path, int columnLimit,
              const std::function<void(QStringList& row, const RowReach& reach)>& onRow);

// One worksheet of a workbook: its name, its grid as readFile gives it (empty for an empty sheet) and the cells
// (row, column; from 0) that hold numbers.
struct Sheet {
    QString name;
    std::vector<QStringList> rows;
    QSet<std::pair<int, int>> numbers;
};
// Every worksheet of a workbook in the workbook's order, within the same limits as readFile.
std::vector<Sheet> readWorkbook(const QString& path);

}
