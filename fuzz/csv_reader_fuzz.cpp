#include "core/app_exception.h"
#include "data/files_in/csv_reader.h"
#include "fuzz_input.h"

// The CSV reader as the product import drives it: the file read row by row as views of its cells.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString path = writeFuzzInput(data, size, QStringLiteral("input.csv"));
    if (path.isEmpty())
        return 0;
    try {
        qsizetype chars = 0;
        CsvReader::readRowViews(path, [&](const std::vector<QStringView>& cells) {
            for (const QStringView cell : cells)
                chars += cell.size();
        });
    } catch (const AppException&) {
    }
    return 0;
}
