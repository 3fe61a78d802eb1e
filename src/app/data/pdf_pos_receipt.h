#pragma once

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
    QString taxNumber;    // the GSTIN; its line is left out when empty
    QString voucherNumber;
    QDateTime printedAt;
    QList<Line> lines;    // in basket order
    double subtotal = 0;
    double tax = 0;
    double grandTotal = 0;
    QString currencySymbol = QStringLiteral("₹");
    int decimals = 2;
    bool taxEnabled = false; // the "Tax:" row is printed only with tax enabled and above 0
    QString paymentMode;
};

// The receipt for a roll printer of 80 mm paper: pages 80 mm wide and 2000 mm long in Cairo, a column 6 pt inside
// the page edges. A basket too long for one page continues on the next, the item head repeated. Reads nothing from
// the database. Throws AppException when a font cannot be loaded or the document cannot be written.
class PdfPosReceipt {
public:
    PdfPosReceipt() = delete;

    static constexpr double pageWidth = 226.77;   // 80 mm in points
    static constexpr double pageHeight = 5669.29; // 2000 mm in points

    static QByteArray generateReceiptPdf(const PosReceipt& receipt);
};
