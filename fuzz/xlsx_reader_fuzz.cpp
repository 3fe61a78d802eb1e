#include "core/app_exception.h"
#include "data/files_in/xlsx_reader.h"
#include "fuzz_input.h"

#include <algorithm>

namespace {

constexpr int kColumns = 10; // the product import's columns

// Whether a cell holds something other than blanks and byte order marks.
bool holdsText(const QString& cell)
{
    return std::any_of(cell.cbegin(), cell.cend(), [](QChar c) { return !c.isSpace() && c != QChar(0xFEFF); });
}

} // namespace

// The workbook reader as the product import drives it: row by row within the import's ten columns, stopping at the
// first row that holds something and reaches past them, where the import stops (the rest of the sheet is never read).
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString path = writeFuzzInput(data, size, QStringLiteral("input.xlsx"));
    if (path.isEmpty())
        return 0;
    try {
        XlsxReader::readRows(path, kColumns, [](QStringList& row, const XlsxReader::RowReach& reach) {
            // A row is never kept past the limit, and its reach covers what is kept.
            if (row.size() > kColumns || reach.width < row.size())
                __builtin_trap();
            if (reach.width > kColumns && (reach.textPastLimit || std::any_of(row.cbegin(), row.cend(), holdsText)))
                throw AppException(QStringLiteral("Invalid row: expected at most 10 columns."));
        });
    } catch (const AppException&) {
    }
    return 0;
}
