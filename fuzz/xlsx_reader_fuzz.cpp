#include "core/app_exception.h"
#include "data/xlsx_reader.h"
#include "fuzz_input.h"

// The workbook reader as the product import drives it: row by row within the import's ten columns.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString path = writeFuzzInput(data, size, QStringLiteral("input.xlsx"));
    if (path.isEmpty())
        return 0;
    try {
        XlsxReader::readRows(path, 10, [](QStringList& row, const XlsxReader::RowReach& reach) {
            // A row is never kept past the limit, and its reach covers what is kept.
            if (row.size() > 10 || reach.width < row.size())
                __builtin_trap();
        });
    } catch (const AppException&) {
    }
    return 0;
}
