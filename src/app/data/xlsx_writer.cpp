/*
 * Builds an .xlsx workbook with libxlsxwriter in a temporary folder and returns its bytes. The
 * constructor opens the workbook, addSheet() gives back the index that the cell and column methods
 * take, and encode() closes the workbook and reads the file. encode() must come last: the sheets
 * and formats belong to the workbook and are freed with it. writeFileAtomically() stands apart and
 * puts given bytes at a chosen path.
 */
#include "data/xlsx_writer.h"

#include "core/app_exception.h"
#include "core/money.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QTemporaryDir>

#include <algorithm>
#include <map>
#include <vector>

#include <xlsxwriter.h>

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

void check(lxw_error error)
{
    if (error != LXW_NO_ERROR)
        throw AppException(QString::fromUtf8(lxw_strerror(error)));
}

} // namespace

XlsxWriter::XlsxWriter() : _d(std::make_unique<Data>())
{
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
    // Closing also writes the file, so it has to happen here, while _d still holds the folder.
    if (_d->workbook)
        workbook_close(_d->workbook); // frees it; the file goes with the temporary folder
}

int XlsxWriter::addSheet(const QString& name)
{
    const QByteArray utf8 = name.toUtf8();
    // Checked first to get the library's own reason, such as a name too long or already used;
    // workbook_add_worksheet() gives only a null pointer.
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
    decimals = std::clamp(decimals, 0, 10);
    // One format per number of decimals serves all sheets. The reference points into the map, so
    // the assignment below also stores the new format.
    lxw_format*& format = _d->amountFormats[decimals];
    if (!format) {
        format = workbook_add_format(_d->workbook);
        if (!format)
            throw notGenerated();
        // 2 decimals give "0.00", 0 decimals give "0" without a point.
        const QByteArray pattern = decimals > 0 ? QByteArray("0.") + QByteArray(decimals, '0') : QByteArray("0");
        format_set_num_format(format, pattern.constData());
    }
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
    // Taken out of _d before closing, because workbook_close() frees it even when it fails: the
    // destructor then does not close it again, and a second encode() throws.
    lxw_workbook* workbook = std::exchange(_d->workbook, nullptr);
    if (!workbook)
        throw notGenerated();
    if (workbook_close(workbook) != LXW_NO_ERROR)
        throw notGenerated();
    QFile file(_d->path);
    if (!file.open(QIODevice::ReadOnly))
        throw notGenerated();
    const QByteArray bytes = file.readAll();
    if (bytes.isEmpty())
        throw notGenerated();
    return bytes;
}

void writeFileAtomically(const QString& path, const QByteArray& bytes)
{
    // QSaveFile writes to a temporary file and replaces the target only in commit(), so a failed
    // or short write leaves an existing file as it was.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        throw AppException(file.errorString());
}
