#include "data/app_exception.h"
#include "data/csv_reader.h"
#include "domain/product_import.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    try {
        const auto rows = CsvReader::parse(QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)));
        ProductImport::convertPositionalRows(rows, 1);
    } catch (const AppException&) {
    }
    return 0;
}
