#pragma once

#include "core/tax_accounting_engine.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>

// What an 80 mm counter receipt shows: the sale just posted and the company's letterhead.
struct PosReceipt {
    struct Line {
        QString name;
        double qty = 0;
        double price = 0;
    };
    QString companyName;  // "QUARVO ENTERPRISE" when empty; printed in capitals
    QString phone;        // its line is left out when empty
    QString taxNumber;    // the company's tax number; its line is left out when empty
    QString taxLabel = QStringLiteral("GSTIN"); // the name of the tax number under the company's regime
    QString voucherNumber;
    QDateTime printedAt;
    QList<Line> lines;    // in basket order
    double subtotal = 0;
    double tax = 0;
    TaxBreakdownResult taxSplit; // the tax as the books hold it: CGST and SGST, IGST, or VAT
    double grandTotal = 0;
    QString currencySymbol; // the company's; amounts carry no symbol without one
    int decimals = 2;
    bool taxEnabled = false; // the tax rows are printed only with tax enabled, each component only above 0
    QString paymentMode;
};

// The receipt for a roll printer of 80 mm paper: one page 80 mm wide and exactly as long as its content, in Cairo,
// a column 6 pt inside the page edges, so a roll printer cuts after the last line and an ordinary printer prints
// it at its real size. A basket longer than the longest page continues on the next, the item head repeated. Reads nothing from the database. Throws AppException when a font cannot be loaded or the
// document cannot be written.
class PdfPosReceipt {
public:
    PdfPosReceipt() = delete;

    static constexpr double pageWidth = 226.77; // 80 mm in points

    static QByteArray generateReceiptPdf(const PosReceipt& receipt);
};
