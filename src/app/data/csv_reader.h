#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <vector>

// Reads a UTF-8 CSV file (RFC 4180: "," between fields, double quotes around fields that hold commas, quotes or
// line breaks) into rows of text cells. Fails with AppException on an empty, oversized, binary or non-UTF-8 file.
namespace CsvReader {

inline constexpr qint64 maxFileBytes = 64 * 1024 * 1024;

std::vector<QStringList> readFile(const QString& path);
std::vector<QStringList> parse(const QByteArray& bytes);

}
