#include "data/csv_reader.h"

#include "data/app_exception.h"

#include <QFile>
#include <QStringDecoder>

namespace CsvReader {

std::vector<QStringList> readFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw AppException(QStringLiteral("The CSV file could not be opened: %1").arg(file.errorString()));
    if (file.size() > maxFileBytes)
        throw AppException(QStringLiteral("The CSV file is too large to import (more than %1 MB).")
                               .arg(maxFileBytes / (1024 * 1024)));
    return parse(file.read(maxFileBytes + 1));
}

std::vector<QStringList> parse(const QByteArray& bytes)
{
    if (bytes.size() > maxFileBytes)
        throw AppException(QStringLiteral("The CSV file is too large to import (more than %1 MB).")
                               .arg(maxFileBytes / (1024 * 1024)));
    if (bytes.contains('\0'))
        throw AppException(QStringLiteral("The selected file is not a CSV text file."));
    QStringDecoder decoder(QStringDecoder::Utf8);
    const QString text = decoder.decode(bytes);
    if (decoder.hasError())
        throw AppException(QStringLiteral("The CSV file is not valid UTF-8 text."));
    if (text.trimmed().isEmpty() || text.trimmed() == QChar(0xFEFF))
        throw AppException(QStringLiteral("CSV file is empty."));

    std::vector<QStringList> rows;
    QStringList row;
    QString field;
    bool quoted = false;      // inside a quoted field
    bool rowHasField = false; // something has been read since the last record separator
    const qsizetype n = text.size();
    // The character at `i` and those after it up to the next special one, taken in one piece.
    const auto takeRun = [&](qsizetype& i, const auto& special) {
        qsizetype end = i + 1;
        while (end < n && !special(text.at(end)))
            ++end;
        field += QStringView(text).sliced(i, end - i);
        i = end - 1;
    };
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = text.at(i);
        if (quoted) {
            if (c == u'"') {
                if (i + 1 < n && text.at(i + 1) == u'"') {
                    field += u'"';
                    ++i;
                } else {
                    quoted = false;
                }
            } else {
                takeRun(i, [](QChar x) { return x == u'"'; });
            }
            continue;
        }
        if (c == u'"' && field.isEmpty()) {
            quoted = true;
            rowHasField = true;
        } else if (c == u',') {
            row.append(field);
            field.clear();
            rowHasField = true;
        } else if (c == u'\n') {
            row.append(field);
            rows.push_back(row);
            row.clear();
            field.clear();
            rowHasField = false;
        } else {
            takeRun(i, [](QChar x) { return x == u'"' || x == u',' || x == u'\n'; });
            rowHasField = true;
        }
    }
    if (rowHasField) {
        row.append(field);
        rows.push_back(row);
    }
    return rows;
}

}
