#include "core/app_exception.h"
#include "data/xlsx_reader.h"

#include <QFile>
#include <QTemporaryDir>

#include <cstdint>

// The workbook reader as the product import drives it: row by row within the import's ten columns. minizip reads
// from a path, so every input is written to a file first.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("input.xlsx"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return 0;
    file.write(reinterpret_cast<const char*>(data), qint64(size));
    file.close();
    try {
        qint64 cells = 0;
        XlsxReader::readRows(path, 10, [&](QStringList& row, const XlsxReader::RowReach& reach) {
            if (row.size() > 10 || reach.width < row.size())
                __builtin_trap();
            cells += row.size();
        });
    } catch (const AppException&) {
    }
    return 0;
}
