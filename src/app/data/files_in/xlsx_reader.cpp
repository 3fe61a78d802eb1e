#include "data/files_in/xlsx_reader.h"

#include "core/app_exception.h"

#include <QByteArray>
#include <QFile>
#include <QHash>
#include <QScopeGuard>
#include <QXmlStreamReader>

#include <algorithm>
#include <memory>
#include <optional>

#include <unzip.h>

namespace XlsxReader {
namespace {

AppException notAWorkbook()
{
    return AppException(QStringLiteral("The selected file is not a valid Excel (.xlsx) workbook."));
}

AppException tooLarge()
{
    return AppException(QStringLiteral("The Excel workbook is too large to import."));
}

// Counts decoded text against the limits: `added` characters that make a cell (or shared string) `cellLength`
// long, no cell longer than a cell holds, all of it together bounded.
class TextBudget {
public:
    void add(qsizetype added, qsizetype cellLength)
    {
        if (cellLength > maxCellChars)
            throw AppException(QStringLiteral("The Excel workbook holds a cell of more than %1 characters.")
                                   .arg(maxCellChars));
        _total += added;
        if (_total > maxTextChars)
            throw tooLarge();
    }

private:
    qint64 _total = 0;
};

struct ZipCloser {
    void operator()(void* zip) const { unzClose(static_cast<unzFile>(zip)); }
};
using Zip = std::unique_ptr<void, ZipCloser>;

// The unpacked bytes of one part, or nothing when the workbook has no such part. The size is checked while
// unpacking, not only against the size the archive claims.
std::optional<QByteArray> readPart(unzFile zip, const QString& name)
{
    QString wanted = name;
    if (wanted.startsWith(u'/'))
        wanted.remove(0, 1);
    if (unzLocateFile(zip, wanted.toUtf8().constData(), 0) != UNZ_OK)
        return std::nullopt;
    unz_file_info info{};
    if (unzGetCurrentFileInfo(zip, &info, nullptr, 0, nullptr, 0, nullptr, 0) != UNZ_OK)
        throw notAWorkbook();
    if (static_cast<qint64>(info.uncompressed_size) > maxPartBytes)
        throw tooLarge();
    if (unzOpenCurrentFile(zip) != UNZ_OK)
        throw notAWorkbook();
    QByteArray bytes;
    char buffer[64 * 1024];
    for (;;) {
        const int got = unzReadCurrentFile(zip, buffer, sizeof buffer);
        if (got < 0) {
            unzCloseCurrentFile(zip);
            throw notAWorkbook();
        }
        if (got == 0)
            break;
        if (bytes.size() + got > maxPartBytes) {
            unzCloseCurrentFile(zip);
            throw tooLarge();
        }
        bytes.append(buffer, got);
    }
    if (unzCloseCurrentFile(zip) != UNZ_OK)
        throw notAWorkbook();
    return bytes;
}

// Walks an XML part element by element, refusing document types (no entity can be declared, so none expands)
// and nesting deeper than the limit.
class PartReader {
public:
    explicit PartReader(const QByteArray& bytes) : _xml(bytes) {}

    // Moves to the next start or end element; false at the end of the document.
    bool next()
    {
        while (!_xml.atEnd()) {
            switch (_xml.readNext()) {
            case QXmlStreamReader::DTD:
                throw notAWorkbook();
            case QXmlStreamReader::StartElement:
                if (++_depth > maxXmlDepth)
                    throw notAWorkbook();
                return true;
            case QXmlStreamReader::EndElement:
                --_depth;
                return true;
            case QXmlStreamReader::Invalid:
                throw notAWorkbook();
            default:
                break;
            }
        }
        if (_xml.hasError())
            throw notAWorkbook();
        return false;
    }
    bool isStart(QStringView name) const { return _xml.isStartElement() && _xml.name() == name; }
    bool isEnd(QStringView name) const { return _xml.isEndElement() && _xml.name() == name; }
    QString attribute(const char* name) const { return _xml.attributes().value(QLatin1String(name)).toString(); }
    // Text of the current element, which must hold no child elements.
    QString text()
    {
        const QString value = _xml.readElementText(QXmlStreamReader::SkipChildElements);
        --_depth;
        if (_xml.hasError())
            throw notAWorkbook();
        return value;
    }

private:
    QXmlStreamReader _xml;
    int _depth = 0;
};

QStringList readSharedStrings(const QByteArray& bytes)
{
    QStringList strings;
    TextBudget budget;
    PartReader xml(bytes);
    QString current;
    bool inPhonetic = false;
    while (xml.next()) {
        if (xml.isStart(u"si"))
            current.clear();
        else if (xml.isStart(u"rPh"))
            inPhonetic = true;
        else if (xml.isEnd(u"rPh"))
            inPhonetic = false;
        else if (xml.isStart(u"t")) {
            const QString t = xml.text();
            if (!inPhonetic) {
                budget.add(t.size(), current.size() + t.size());
                current += t;
            }
        } else if (xml.isEnd(u"si"))
            strings.append(current);
    }
    return strings;
}

// "B7" -> column 1 (0-based); -1 when the reference has no letters.
int columnOf(const QString& reference)
{
    qint64 column = 0;
    int letters = 0;
    for (const QChar c : reference) {
        if (c >= u'A' && c <= u'Z')
            column = column * 26 + (c.unicode() - u'A' + 1);
        else if (c >= u'a' && c <= u'z')
            column = column * 26 + (c.unicode() - u'a' + 1);
        else
            break;
        if (++letters > 3)
            throw notAWorkbook();
    }
    return letters == 0 ? -1 : int(column - 1);
}

QString numberText(const QString& value)
{
    bool ok = false;
    const double number = value.toDouble(&ok);
    return ok ? QString::number(number, 'g', 15) : value;
}

// The worksheets in the workbook's order of sheets: name and part path.
QList<std::pair<QString, QString>> sheetPaths(unzFile zip)
{
    const auto workbook = readPart(zip, QStringLiteral("xl/workbook.xml"));
    if (!workbook)
        throw notAWorkbook();
    QList<std::pair<QString, QString>> sheets; // name, relation id
    {
        PartReader xml(*workbook);
        while (xml.next()) {
            if (xml.isStart(u"sheet")) {
                QString relationId = xml.attribute("r:id");
                if (relationId.isEmpty())
                    relationId = xml.attribute("id");
                if (!relationId.isEmpty())
                    sheets.append({xml.attribute("name"), relationId});
            }
        }
    }
    if (sheets.isEmpty())
        throw AppException(QStringLiteral("Excel workbook contains no worksheet."));
    const auto relations = readPart(zip, QStringLiteral("xl/_rels/workbook.xml.rels"));
    if (!relations)
        throw notAWorkbook();
    QHash<QString, QString> targets;
    PartReader xml(*relations);
    while (xml.next()) {
        if (xml.isStart(u"Relationship")) {
            const QString target = xml.attribute("Target");
            targets.insert(xml.attribute("Id"), target.startsWith(u'/') ? target.mid(1) : QStringLiteral("xl/") + target);
        }
    }
    for (auto& [name, id] : sheets) {
        if (!targets.contains(id))
            throw AppException(QStringLiteral("Excel workbook contains no worksheet."));
        id = targets.value(id);
    }
    return sheets;
}

Zip open(const QString& path)
{
    if (!QFile::exists(path))
        throw AppException(QStringLiteral("Selected import file could not be found."));
    Zip zip(unzOpen64(QFile::encodeName(path).constData()));
    if (!zip)
        throw notAWorkbook();
    return zip;
}

QStringList sharedStrings(unzFile zip)
{
    if (const auto strings = readPart(zip, QStringLiteral("xl/sharedStrings.xml")))
        return readSharedStrings(*strings);
    return {};
}


// Whether a cell's text holds something other than blanks and byte order marks.
bool holdsText(const QString& value)
{
    return std::any_of(value.cbegin(), value.cend(), [](QChar c) { return !c.isSpace() && c != QChar(0xFEFF); });
}

// Where a worksheet read row by row stops, and what it tells of each row besides its cells.
struct StreamLimits {
    int columns = 0;       // cells past this are only measured
    qint64 unpacked = 0;   // the most the part may unpack to
    std::vector<int>* numberColumns = nullptr; // receives the columns of the row handed over that hold numbers
    TextBudget* text = nullptr; // the budget its text counts against, shared with other sheets (its own when none)
};

// Walks a worksheet's part as it is unpacked, piece by piece, handing each row to `onRow` in sheet order (a row
// missing between two rows as a row without cells); each row as wide as its own last used column within the column
// limit, the cells past it only measured. Nothing but the row being read is held. Returns the bytes it unpacked.
qint64 streamSheet(unzFile zip, const QString& part, const QStringList& shared, const StreamLimits& limits,
                   const std::function<void(QStringList& row, const RowReach& reach)>& onRow)
{
    const int columnLimit = limits.columns;
    std::vector<int> numberColumns;
    QString wanted = part;
    if (wanted.startsWith(u'/'))
        wanted.remove(0, 1);
    if (unzLocateFile(zip, wanted.toUtf8().constData(), 0) != UNZ_OK)
        return 0;
    if (unzOpenCurrentFile(zip) != UNZ_OK)
        throw notAWorkbook();
    const auto closeEntry = qScopeGuard([zip] { unzCloseCurrentFile(zip); });
    QXmlStreamReader xml;
    qint64 unpacked = 0;
    bool exhausted = false;
    char buffer[256 * 1024];
    TextBudget ownBudget;
    TextBudget& budget = limits.text ? *limits.text : ownBudget;
    int depth = 0;
    qint64 row = -1;       // the sheet row being read (0-based)
    qint64 emitted = 0;    // rows handed over so far
    int column = -1;
    QString type;
    bool inValue = false;  // inside <v>, or <t> of an inline string
    QString value;
    QStringList cells;
    RowReach reach;
    bool rowOpen = false;
    qint64 pendingEmpty = 0; // rows without a value, handed over once a row with one follows (trailing ones never)
    const auto closeRow = [&] {
        if (!rowOpen)
            return;
        if (reach.width == 0) {
            ++pendingEmpty;
        } else {
            QStringList empty;
            if (limits.numberColumns)
                limits.numberColumns->clear();
            for (; pendingEmpty > 0; --pendingEmpty) {
                onRow(empty, RowReach{});
                empty.clear();
            }
            if (limits.numberColumns)
                limits.numberColumns->swap(numberColumns);
            onRow(cells, reach);
            cells.clear();
            numberColumns.clear();
            reach = RowReach{};
        }
        ++emitted;
        rowOpen = false;
    };
    const auto emitUpTo = [&](qint64 next) { // closes the open row and counts the missing rows before `next`
        closeRow();
        pendingEmpty += next - emitted;
        emitted = next;
    };
    for (;;) {
        const QXmlStreamReader::TokenType token = xml.readNext();
        if (token == QXmlStreamReader::Invalid) {
            if (xml.error() != QXmlStreamReader::PrematureEndOfDocumentError || exhausted)
                throw notAWorkbook();
            const int got = unzReadCurrentFile(zip, buffer, sizeof buffer);
            if (got < 0)
                throw notAWorkbook();
            if (got == 0) {
                exhausted = true;
                continue;
            }
            unpacked += got;
            if (unpacked > limits.unpacked)
                throw tooLarge();
            xml.addData(QByteArray(buffer, got));
            continue;
        }
        if (token == QXmlStreamReader::EndDocument)
            break;
        if (token == QXmlStreamReader::DTD)
            throw notAWorkbook();
        if (token == QXmlStreamReader::StartElement) {
            if (++depth > maxXmlDepth)
                throw notAWorkbook();
            const QStringView name = xml.name();
            if (name == u"row") {
                bool ok = false;
                const qint64 number = xml.attributes().value(QLatin1String("r")).toLongLong(&ok);
                const qint64 next = ok && number > 0 ? number - 1 : row + 1;
                if (next >= maxRows)
                    throw notAWorkbook();
                if (next <= row)
                    throw AppException(QStringLiteral("The Excel worksheet lists its rows out of order. Save it again "
                                                      "from the spreadsheet program and import it once more."));
                emitUpTo(next);
                row = next;
                rowOpen = true;
                column = -1;
            } else if (name == u"c") {
                if (row < 0) {
                    row = 0;
                    rowOpen = true;
                }
                const int referenced = columnOf(xml.attributes().value(QLatin1String("r")).toString());
                column = referenced >= 0 ? referenced : column + 1;
                if (column >= maxColumns)
                    throw notAWorkbook();
                type = xml.attributes().value(QLatin1String("t")).toString();
            } else if (name == u"v" || (name == u"t" && type == u"inlineStr")) {
                inValue = true;
                value.clear();
            }
        } else if (token == QXmlStreamReader::Characters) {
            if (inValue) {
                budget.add(xml.text().size(), value.size() + xml.text().size());
                value += xml.text();
            }
        } else if (token == QXmlStreamReader::EndElement) {
            --depth;
            if (inValue && (xml.name() == u"v" || xml.name() == u"t")) {
                inValue = false;
                if (type == u"s") {
                    bool ok = false;
                    const int index = value.toInt(&ok);
                    if (!ok || index < 0 || index >= shared.size())
                        throw notAWorkbook();
                    value = shared.at(index);
                    budget.add(value.size(), value.size());
                } else if (type == u"b") {
                    value = value == u"1" ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
                } else if (type.isEmpty() || type == u"n") {
                    value = numberText(value);
                    if (!value.isEmpty() && column >= 0 && column < columnLimit)
                        numberColumns.push_back(column);
                }
                if (value.isEmpty() || column < 0)
                    continue;
                reach.width = std::max(reach.width, column + 1);
                if (column >= columnLimit) {
                    // Measured, never padded out to: a row reaching far past the limit costs what it holds.
                    budget.add(0, value.size());
                    reach.textPastLimit = reach.textPastLimit || holdsText(value);
                    continue;
                }
                while (cells.size() <= column)
                    cells.append(QString());
                budget.add(0, cells[column].size() + value.size());
                cells[column] += value;
            }
        }
    }
    closeRow();
    return unpacked;
}

}

void readRows(const QString& path, int columnLimit, const std::function<void(QStringList& row, const RowReach& reach)>& onRow)
{
    const Zip zip = open(path);
    auto* handle = static_cast<unzFile>(zip.get());
    const QString part = sheetPaths(handle).first().second;
    bool any = false;
    streamSheet(handle, part, sharedStrings(handle), {columnLimit, maxStreamedSheetBytes},
                [&](QStringList& row, const RowReach& reach) {
                    any = true;
                    onRow(row, reach);
                });
    if (!any)
        throw AppException(QStringLiteral("Excel worksheet contains no rows."));
}

std::vector<Sheet> readWorkbook(const QString& path)
{
    const Zip zip = open(path);
    auto* handle = static_cast<unzFile>(zip.get());
    const QStringList shared = sharedStrings(handle);
    std::vector<Sheet> sheets;
    // The limits hold for the sheets together: a workbook may list one sheet part under many entries.
    TextBudget text;
    qint64 unpacked = 0;
    qint64 cells = 0; // the grids of the sheets read before, padded out
    for (const auto& [name, part] : sheetPaths(handle)) {
        Sheet sheet{name, {}, {}};
        std::vector<int> numbers;
        qsizetype width = 0;
        const StreamLimits limits{maxColumns, maxPartBytes - unpacked, &numbers, &text};
        unpacked += streamSheet(handle, part, shared, limits, [&](QStringList& row, const RowReach&) {
            width = std::max(width, row.size());
            // The grid is held whole: bounded by its cells as it grows, padded out to its width once read.
            if (cells + qint64(sheet.rows.size() + 1) * width > maxGridCells)
                throw cells == 0 ? AppException(QStringLiteral("The Excel worksheet is too large to import.")) : tooLarge();
            for (const int column : numbers)
                sheet.numbers.insert({int(sheet.rows.size()), column});
            sheet.rows.push_back(std::move(row));
            row = QStringList();
        });
        for (QStringList& row : sheet.rows)
            row.resize(width);
        cells += qint64(sheet.rows.size()) * width;
        sheets.push_back(std::move(sheet));
    }
    return sheets;
}

}
