#include "core/app_exception.h"
#include "data/csv_reader.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    try {
        CsvReader::parse(QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)));
    } catch (const AppException&) {
    }
    return 0;
}
