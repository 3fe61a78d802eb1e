#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

// Reads a UTF-8 CSV file (RFC 4180: "," between fields, double quotes around fields that hold commas, quotes or
// line breaks) into rows of text cells; a blank line gives a row without cells. The text is decoded and parsed piece
// by piece, so memory follows the rows read. Fails with AppException on an empty, oversized, binary or non-UTF-8
// file, and on more rows or wider rows than a worksheet holds.
namespace CsvReader {

inline constexpr qint64 maxFileBytes = 64 * 1024 * 1024;
inline constexpr qint64 maxRows = 1'048'576;
inline constexpr qsizetype maxCells = 16'384;

// The file read row by row, without a text of its own per cell: each row's cells are handed to `onRow` as views
// valid only during the call, and nothing is kept.
void readRowViews(const QString& path, const std::function<void(const std::vector<QStringView>& cells)>& onRow);
// The same reading of bytes already in memory, each row's cells as texts of their own.
std::vector<QStringList> parse(const QByteArray& bytes);

}
