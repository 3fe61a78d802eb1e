#include "data/csv_reader.h"

#include "core/app_exception.h"

#include <QFile>
#include <QStringDecoder>

#include <functional>

namespace CsvReader {
namespace {

constexpr qsizetype readPiece = 1024 * 1024;

AppException tooLarge()
{
    return AppException(QStringLiteral("The CSV file is too large to import (more than %1 MB).")
                            .arg(maxFileBytes / (1024 * 1024)));
}

// Parses the text piece by piece as it is decoded, so that only the rows read are held, never the whole text.
// A blank line is held as a row without cells, which costs no allocation of its own.
class Parser {
public:
    explicit Parser(std::function<void(QStringList& row)> onRow) : _onRow(std::move(onRow)) {}

    void feed(QByteArrayView bytes)
    {
        if (bytes.contains('\0'))
            throw AppException(QStringLiteral("The selected file is not a CSV text file."));
        const QString text = _decoder.decode(bytes);
        if (_decoder.hasError())
            throw AppException(QStringLiteral("The CSV file is not valid UTF-8 text."));
        for (const QChar c : text)
            take(c);
    }

    void finish()
    {
        if (_rowHasField)
            endRow();
        if (!_hasText)
            throw AppException(QStringLiteral("CSV file is empty."));
        flushBlankRows();
    }

private:
    void take(QChar c)
    {
        if (!_hasText && !c.isSpace() && c != QChar(0xFEFF))
            _hasText = true;
        if (_quoted) {
            if (_quoteSeen) {
                _quoteSeen = false;
                if (c == u'"') {
                    _field += u'"';
                    return;
                }
                _quoted = false; // the quote closed the field; c is read as outside it
            } else if (c == u'"') {
                _quoteSeen = true;
                return;
            } else {
                _field += c;
                return;
            }
        }
        if (c == u'"' && _field.isEmpty()) {
            _quoted = true;
            _rowHasField = true;
        } else if (c == u',') {
            if (_row.size() + 1 >= maxCells)
                throw AppException(QStringLiteral("The CSV file has a row of more than %1 cells.").arg(maxCells));
            _row.append(_field);
            _field.clear();
            _rowHasField = true;
        } else if (c == u'\n') {
            endRow();
        } else {
            _field += c;
            _rowHasField = true;
        }
    }

    void endRow()
    {
        if (_row.isEmpty() && _field.isEmpty()) {
            ++_blankRows;
        } else {
            flushBlankRows();
            _row.append(_field);
            ++_handed;
            _onRow(_row);
        }
        if (_handed + _blankRows > maxRows)
            throw AppException(QStringLiteral("The CSV file has more than %1 rows.").arg(maxRows));
        _row.clear();
        _field.clear();
        _rowHasField = false;
    }

    // Blank rows are counted, and stored only once a row or the end of the text follows them: a file of line breaks
    // is refused before it holds anything.
    void flushBlankRows()
    {
        QStringList blank;
        for (; _blankRows > 0; --_blankRows) {
            ++_handed;
            _onRow(blank);
            blank.clear();
        }
    }

    QStringDecoder _decoder{QStringDecoder::Utf8};
    std::function<void(QStringList& row)> _onRow;
    qint64 _handed = 0; // rows handed over
    qint64 _blankRows = 0;
    QStringList _row;
    QString _field;
    bool _quoted = false;      // inside a quoted field
    bool _quoteSeen = false;   // inside a quoted field, a quote that may be the first of a doubled pair
    bool _rowHasField = false; // something has been read since the last record separator
    bool _hasText = false;     // a character other than blanks and byte order marks has been read
};

} // namespace

void readRows(const QString& path, const std::function<void(QStringList& row)>& onRow)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw AppException(QStringLiteral("The CSV file could not be opened: %1").arg(file.errorString()));
    if (file.size() > maxFileBytes)
        throw tooLarge();
    Parser parser(onRow);
    qint64 total = 0;
    while (!file.atEnd()) {
        const QByteArray chunk = file.read(readPiece);
        if (chunk.isEmpty())
            break;
        total += chunk.size();
        if (total > maxFileBytes)
            throw tooLarge();
        parser.feed(chunk);
    }
    parser.finish();
}

std::vector<QStringList> readFile(const QString& path)
{
    std::vector<QStringList> rows;
    readRows(path, [&rows](QStringList& row) { rows.push_back(std::move(row)); });
    return rows;
}

std::vector<QStringList> parse(const QByteArray& bytes)
{
    if (bytes.size() > maxFileBytes)
        throw tooLarge();
    std::vector<QStringList> rows;
    Parser parser([&rows](QStringList& row) { rows.push_back(std::move(row)); });
    for (qsizetype at = 0; at < bytes.size(); at += readPiece)
        parser.feed(QByteArrayView(bytes).sliced(at, std::min(readPiece, bytes.size() - at)));
    parser.finish();
    return rows;
}

}
