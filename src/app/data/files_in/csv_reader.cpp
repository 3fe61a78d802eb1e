#include "data/files_in/csv_reader.h"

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
// A row is held as one text with the ends of its cells, reused from row to row; a blank line is held as a row
// without cells, which costs no allocation of its own.
class Parser {
public:
    using OnRow = std::function<void(const std::vector<QStringView>& cells)>;

    explicit Parser(OnRow onRow) : _onRow(std::move(onRow)) {}

    void feed(QByteArrayView bytes)
    {
        if (bytes.contains('\0'))
            throw AppException(QStringLiteral("The selected file is not a CSV text file."));
        const QString text = _decoder.decode(bytes);
        if (_decoder.hasError())
            throw AppException(QStringLiteral("The CSV file is not valid UTF-8 text."));
        // Runs of characters that cannot end a field, nor open or close a quoted one, are copied at once.
        const auto* chars = reinterpret_cast<const char16_t*>(text.utf16());
        const qsizetype size = text.size();
        for (qsizetype at = 0; at < size;) {
            qsizetype end = at;
            if (!_hasText) {
                // the characters before the file's first text are taken one at a time
            } else if (_quoted && !_quoteSeen) {
                while (end < size && chars[end] != u'"')
                    ++end;
            } else if (!_quoted && !(fieldEmpty() && chars[at] == u'"')) {
                while (end < size && chars[end] != u',' && chars[end] != u'\n')
                    ++end;
                if (end > at)
                    _rowHasField = true;
            }
            if (end > at) {
                _text.append(QStringView(chars + at, end - at));
                at = end;
            } else {
                take(QChar(chars[at]));
                ++at;
            }
        }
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
    bool fieldEmpty() const { return _text.size() == fieldStart(); }
    qsizetype fieldStart() const { return _ends.empty() ? 0 : _ends.back(); }

    void take(QChar c)
    {
        if (!_hasText && !c.isSpace() && c != QChar(0xFEFF))
            _hasText = true;
        if (_quoted) {
            if (_quoteSeen) {
                _quoteSeen = false;
                if (c == u'"') {
                    _text += u'"';
                    return;
                }
                _quoted = false; // the quote closed the field; c is read as outside it
            } else if (c == u'"') {
                _quoteSeen = true;
                return;
            } else {
                _text += c;
                return;
            }
        }
        if (c == u'"' && fieldEmpty()) {
            _quoted = true;
            _rowHasField = true;
        } else if (c == u',') {
            if (qsizetype(_ends.size()) + 1 >= maxCells)
                throw AppException(QStringLiteral("The CSV file has a row of more than %1 cells.").arg(maxCells));
            _ends.push_back(_text.size());
            _rowHasField = true;
        } else if (c == u'\n') {
            endRow();
        } else {
            _text += c;
            _rowHasField = true;
        }
    }

    void endRow()
    {
        if (_ends.empty() && _text.isEmpty()) {
            ++_blankRows;
        } else {
            flushBlankRows();
            _ends.push_back(_text.size());
            _cells.clear();
            qsizetype start = 0;
            for (const qsizetype end : _ends) {
                _cells.push_back(QStringView(_text).sliced(start, end - start));
                start = end;
            }
            ++_handed;
            _onRow(_cells);
        }
        if (_handed + _blankRows > maxRows)
            throw AppException(QStringLiteral("The CSV file has more than %1 rows.").arg(maxRows));
        _text.resize(0); // keeps its room for the next row
        _ends.clear();
        _rowHasField = false;
    }

    // Blank rows are counted, and handed over only once a row or the end of the text follows them: a file of line
    // breaks is refused before it holds anything.
    void flushBlankRows()
    {
        const std::vector<QStringView> blank;
        for (; _blankRows > 0; --_blankRows) {
            ++_handed;
            _onRow(blank);
        }
    }

    QStringDecoder _decoder{QStringDecoder::Utf8};
    OnRow _onRow;
    qint64 _handed = 0; // rows handed over
    qint64 _blankRows = 0;
    QString _text;                   // the row's cells one after another
    std::vector<qsizetype> _ends;    // where each cell of the row before the last ends in _text
    std::vector<QStringView> _cells; // the row's cells as handed over
    bool _quoted = false;            // inside a quoted field
    bool _quoteSeen = false;         // inside a quoted field, a quote that may be the first of a doubled pair
    bool _rowHasField = false;       // something has been read since the last record separator
    bool _hasText = false;           // a character other than blanks and byte order marks has been read
};

// Each row's cells as texts of their own.
Parser::OnRow listing(std::function<void(QStringList& row)> onRow)
{
    return [onRow = std::move(onRow)](const std::vector<QStringView>& cells) {
        QStringList row;
        row.reserve(qsizetype(cells.size()));
        for (const QStringView cell : cells)
            row.append(cell.toString());
        onRow(row);
    };
}

} // namespace

void readRowViews(const QString& path, const std::function<void(const std::vector<QStringView>& cells)>& onRow)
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

std::vector<QStringList> parse(const QByteArray& bytes)
{
    if (bytes.size() > maxFileBytes)
        throw tooLarge();
    std::vector<QStringList> rows;
    Parser parser(listing([&rows](QStringList& row) { rows.push_back(std::move(row)); }));
    for (qsizetype at = 0; at < bytes.size(); at += readPiece)
        parser.feed(QByteArrayView(bytes).sliced(at, std::min(readPiece, bytes.size() - at)));
    parser.finish();
    return rows;
}

}
