/*
 * Builds an Excel workbook with libxlsxwriter in a private temporary folder and returns it as
 * bytes. Sheets are added first, and the index addSheet returns is what the cell and column
 * methods take. encode() closes the workbook, which writes the file, then copies the package with
 * its numbers shortened and reads the copy back. It works once per writer and must come last,
 * because closing frees the sheets and formats. writeFileAtomically stands apart and stores any
 * bytes on disk.
 */
#include "data/documents_out/xlsx_writer.h"

#include "core/app_exception.h"
#include "core/money.h"

#include <QDir>
#include <QFile>
#include <QLocale>
#include <QSaveFile>
#include <QTemporaryDir>

#include <algorithm>
#include <cmath>
#include <map>
#include <vector>

#include <unzip.h>
#include <xlsxwriter.h>
#include <zip.h>

// A non-null workbook means the writer is still open. The sheet pointers belong to that workbook
// and are valid only as long as it is; their position in the vector is the sheet's index.
struct XlsxWriter::Data {
    QTemporaryDir folder;
    QString path;
    lxw_workbook* workbook = nullptr;
    std::vector<lxw_worksheet*> sheets;
    std::map<int, lxw_format*> amountFormats; // by decimals; owned by the workbook
};

namespace {

AppException notGenerated()
{
    return AppException(QStringLiteral("Excel workbook could not be generated."));
}

// Passes on the library's own message, so a bad sheet name or a cell out of range is reported as
// such and not as a general failure.
void check(lxw_error error)
{
    if (error != LXW_NO_ERROR)
        throw AppException(QString::fromUtf8(lxw_strerror(error)));
}

// The cell values of a worksheet part with every number written as the shortest text that reads back as the same
// double. libxlsxwriter writes a number with 16 significant digits, one more than a double carries for every decimal,
// so a cell of 8.64 would hold "8.640000000000001"; here it holds "8.64". Whole numbers (the shared strings' indices
// among them) stay as they are.
QByteArray shortestNumbers(const QByteArray& xml)
{
    static const QByteArray open("<v>"), close("</v>");
    QByteArray out;
    out.reserve(xml.size());
    qsizetype from = 0;
    while (true) {
        // Without a further complete pair of tags the loop ends, and the rest of the part is
        // copied unchanged.
        const qsizetype start = xml.indexOf(open, from);
        const qsizetype end = start < 0 ? -1 : xml.indexOf(close, start + open.size());
        if (end < 0)
            break;
        const qsizetype valueAt = start + open.size();
        const QByteArray value = xml.mid(valueAt, end - valueAt);
        // Copies up to and including the opening tag; the closing tag goes out with the next copy.
        // For "<c><v>1.50</v></c>" this adds "<c><v>", then "1.5" follows, and `from` moves to 10,
        // where "</v></c>" begins.
        out += QByteArrayView(xml).sliced(from, valueAt - from);
        bool number = false;
        const double figure = value.toDouble(&number);
        const bool fraction = value.contains('.') || value.contains('E') || value.contains('e');
        out += number && fraction && std::isfinite(figure) ? QString::number(figure, 'g', QLocale::FloatingPointShortest).toLatin1()
                                                           : value;
        from = end;
    }
    out += QByteArrayView(xml).sliced(from);
    return out;
}

// Writes the package at `from` again at `to`, part by part in the same order, its worksheets through shortestNumbers.
void rewriteNumbers(const QString& from, const QString& to)
{
    const std::unique_ptr<void, int (*)(unzFile)> in(unzOpen64(QFile::encodeName(from).constData()), unzClose);
    // The deleters close both archives when a step throws. On success the output is released first
    // and closed by hand, because only then can the result of closing be checked.
    std::unique_ptr<void, int (*)(zipFile)> out(zipOpen64(QFile::encodeName(to).constData(), APPEND_STATUS_CREATE),
                                                [](zipFile zip) { return zipClose(zip, nullptr); });
    if (!in || !out)
        throw notGenerated();
    for (int found = unzGoToFirstFile(in.get()); found == UNZ_OK; found = unzGoToNextFile(in.get())) {
        unz_file_info64 info{};
        char name[512] = {};
        if (unzGetCurrentFileInfo64(in.get(), &info, name, sizeof name, nullptr, 0, nullptr, 0) != UNZ_OK
            || unzOpenCurrentFile(in.get()) != UNZ_OK)
            throw notGenerated();
        QByteArray part(qsizetype(info.uncompressed_size), Qt::Uninitialized);
        qsizetype read = 0;
        // Reads at most 1 MiB at a time. An error code is negative and is raised to 0, which ends
        // the loop with `read` short of the part's size, so the test below catches it.
        for (int got = 1; got > 0 && read < part.size(); read += got)
            got = std::max(0, unzReadCurrentFile(in.get(), part.data() + read, unsigned(std::min<qsizetype>(part.size() - read, 1 << 20))));
        if (unzCloseCurrentFile(in.get()) != UNZ_OK || read != part.size())
            throw notGenerated();
        // Other parts, the shared strings among them, are copied as they are, so text that looks
        // like a number is not altered.
        if (QByteArrayView(name).startsWith("xl/worksheets/") && QByteArrayView(name).endsWith(".xml"))
            part = shortestNumbers(part);
        zip_fileinfo written{};
        written.dosDate = info.dosDate;
        if (zipOpenNewFileInZip64(out.get(), name, &written, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED, Z_DEFAULT_COMPRESSION,
                                  part.size() >= 0xffffffffLL)
                != ZIP_OK
            || zipWriteInFileInZip(out.get(), part.constData(), unsigned(part.size())) != ZIP_OK
            || zipCloseFileInZip(out.get()) != ZIP_OK)
            throw notGenerated();
    }
    // The package's directory is written on closing: a failure there leaves no workbook.
    if (zipClose(out.release(), nullptr) != ZIP_OK)
        throw notGenerated();
}

} // namespace

XlsxWriter::XlsxWriter() : _d(std::make_unique<Data>())
{
    // A throw here skips the destructor, but the members are still destroyed, and the folder goes
    // with them.
    if (!_d->folder.isValid())
        throw notGenerated();
    _d->path = _d->folder.filePath(QStringLiteral("workbook.xlsx"));
    lxw_workbook_options options{};
    options.tmpdir = nullptr;
    _d->workbook = workbook_new_opt(QFile::encodeName(_d->path).constData(), &options);
    if (!_d->workbook)
        throw notGenerated();
}

XlsxWriter::~XlsxWriter()
{
    // Reached with an open workbook only if encode() was never called; encode() clears the
    // pointer, which prevents a second close.
    if (_d->workbook)
        workbook_close(_d->workbook); // frees it; the file goes with the temporary folder
}

int XlsxWriter::addSheet(const QString& name)
{
    const QByteArray utf8 = name.toUtf8();
    // Checked first, so that a refused name gives the library's reason and adds no sheet.
    check(workbook_validate_sheet_name(_d->workbook, utf8.constData()));
    lxw_worksheet* sheet = workbook_add_worksheet(_d->workbook, utf8.constData());
    if (!sheet)
        throw notGenerated();
    _d->sheets.push_back(sheet);
    return int(_d->sheets.size()) - 1;
}

void XlsxWriter::setText(int sheet, int row, int column, const QString& text)
{
    // An empty text is stored as an empty string cell, as a blank written on purpose.
    check(worksheet_write_string(_d->sheets.at(sheet), lxw_row_t(row), lxw_col_t(column), text.toUtf8().constData(), nullptr));
}

void XlsxWriter::setNumber(int sheet, int row, int column, double value)
{
    check(worksheet_write_number(_d->sheets.at(sheet), lxw_row_t(row), lxw_col_t(column), value, nullptr));
}

void XlsxWriter::setAmount(int sheet, int row, int column, double value, int decimals)
{
    // Limits the pattern to ten decimals: 2 gives "0.00", 0 gives "0", and 12 is treated as 10.
    decimals = std::clamp(decimals, 0, 10);
    // A first use inserts a null entry that is filled below; later cells with the same decimals
    // share that format.
    lxw_format*& format = _d->amountFormats[decimals];
    if (!format) {
        format = workbook_add_format(_d->workbook);
        if (!format)
            throw notGenerated();
        const QByteArray pattern = decimals > 0 ? QByteArray("0.") + QByteArray(decimals, '0') : QByteArray("0");
        format_set_num_format(format, pattern.constData());
    }
    // The value itself is rounded, not just its display, so sums in the sheet match the figures
    // shown.
    check(worksheet_write_number(_d->sheets.at(sheet), lxw_row_t(row), lxw_col_t(column), Money::round(value, decimals),
                                 format));
}

void XlsxWriter::setColumnWidth(int sheet, int column, double width)
{
    check(worksheet_set_column(_d->sheets.at(sheet), lxw_col_t(column), lxw_col_t(column), width, nullptr));
}

void XlsxWriter::setActiveSheet(int sheet)
{
    worksheet_activate(_d->sheets.at(sheet));
}

QByteArray XlsxWriter::encode()
{
    // Taking the pointer out makes the writer unusable from here on, even if a later step throws;
    // a second call finds null and is refused.
    lxw_workbook* workbook = std::exchange(_d->workbook, nullptr);
    if (!workbook)
        throw notGenerated();
    if (workbook_close(workbook) != LXW_NO_ERROR)
        throw notGenerated();
    // A second file is needed because the first is still being read while the copy is written.
    const QString rewritten = _d->folder.filePath(QStringLiteral("numbers.xlsx"));
    rewriteNumbers(_d->path, rewritten);
    QFile file(rewritten);
    if (!file.open(QIODevice::ReadOnly))
        throw notGenerated();
    const QByteArray bytes = file.readAll();
    if (bytes.isEmpty())
        throw notGenerated();
    return bytes;
}

void writeFileAtomically(const QString& path, const QByteArray& bytes)
{
    QSaveFile file(path);
    // The bytes go to a temporary file that replaces the target only on commit, so a failed or
    // short write leaves an existing file as it was.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        throw AppException(file.errorString());
}
