#include "core/app_exception.h"
#include "data/csv_reader.h"

#include <QFile>
#include <QTemporaryDir>

#include <cstdint>

// The CSV reader as the product import drives it: the file read row by row as views of its cells.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("input.csv"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return 0;
    file.write(reinterpret_cast<const char*>(data), qint64(size));
    file.close();
    try {
        qint64 chars = 0;
        CsvReader::readRowViews(path, [&](const std::vector<QStringView>& cells) {
            for (const QStringView cell : cells)
                chars += cell.size();
        });
    } catch (const AppException&) {
    }
    return 0;
}
