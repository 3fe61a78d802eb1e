#pragma once

#include "model/voucher_configuration_model.h"

#include <QByteArray>
#include <QDate>
#include <QList>
#include <QString>
#include <QVariantMap>

// What a printed stock adjustment voucher shows: the counted differences, each with its direction, and the net
// value with its direction, as the books hold it.
struct StockAdjustmentPrint {
    struct Line {
        QString itemName;
        QString itemCode;
        QString unit;
        double quantity = 0;   // the difference, never negative
        int multiplier = 1;    // +1 gain (inflow), -1 loss (outflow)
        double rate = 0;
        double value = 0;      // quantity × rate in the company's minor units, never negative
    };
    QString voucherNumber;
    QDate voucherDate;
    QString reason;
    QString narration;         // without the "[<reason>] " the posting puts in front
    QList<Line> lines;
    double netValue = 0;       // the gains less the losses: negative when the stock went down in value
};

// The A4 layout of a stock adjustment voucher: company header with the title, the voucher block, the lines
// (they continue on further pages), the net value with its direction, the footer note and the signature lines.
// Reads nothing from the database. Throws AppException when a font cannot be loaded or the document cannot be written.
namespace PdfStockAdjustment {

QByteArray build(const QVariantMap& company, const VoucherConfigurationModel& configuration, const StockAdjustmentPrint& voucher);

// "INFLOW", "OUTFLOW", or empty for a net of 0, in the company's minor units.
QString direction(double netValue, int decimals);

} // namespace PdfStockAdjustment
