#pragma once

#include <QByteArray>
#include <QString>

#include <memory>

// A spreadsheet workbook built in memory and encoded to the bytes of an .xlsx file (libxlsxwriter). Sheets keep
// the order they were added in; cells are text, plain numbers or amounts (the only styled cells); rows and columns
// count from 0.
class XlsxWriter {
public:
    XlsxWriter();
    ~XlsxWriter();
    XlsxWriter(const XlsxWriter&) = delete;
    XlsxWriter& operator=(const XlsxWriter&) = delete;

    // Adds a sheet at the end and returns its index. Throws AppException for a name the format refuses.
    int addSheet(const QString& name);
    void setText(int sheet, int row, int column, const QString& text);
    void setNumber(int sheet, int row, int column, double value);
    // An amount: stored rounded to the decimals (as the company's money is) and shown with exactly that many.
    void setAmount(int sheet, int row, int column, double value, int decimals);
    // Width of a column in characters.
    void setColumnWidth(int sheet, int column, double width);
    // The sheet shown when the file is opened (else the first).
    void setActiveSheet(int sheet);

    // The workbook's bytes; the writer is spent afterwards. Throws AppException "Excel workbook could not be
    // generated." when nothing could be encoded.
    QByteArray encode();

private:
    struct Data;
    std::unique_ptr<Data> _d;
};

// Writes bytes to a path in one step: the file there is replaced only once every byte is written. Throws
// AppException with the system's reason.
void writeFileAtomically(const QString& path, const QByteArray& bytes);
