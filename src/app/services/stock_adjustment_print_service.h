#pragma once

#include "data/documents_out/pdf_stock_adjustment.h"

#include <QByteArray>

// Prints a stored stock adjustment: reads the voucher, its lines (each in the unit it was counted in), the company
// profile and the STOCK_ADJUSTMENT print configuration, and lays the voucher out (PdfStockAdjustment).
namespace StockAdjustmentPrintService {

// The voucher as it is stored; throws AppException when there is no such adjustment.
StockAdjustmentPrint storedVoucher(qint64 voucherId);

// The PDF of the stored adjustment. Throws AppException with the reason when it cannot be printed.
QByteArray print(qint64 voucherId);

} // namespace StockAdjustmentPrintService
