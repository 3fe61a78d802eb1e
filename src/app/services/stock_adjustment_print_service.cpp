/*
 * Rebuilds a stock adjustment from its stored voucher and item rows, then combines it with the
 * company profile and print configuration for PdfStockAdjustment. Line values are rounded to whole
 * minor units of the company's currency before they are summed, so the net value equals the signed
 * sum of the line values.
 */
#include "services/stock_adjustment_print_service.h"

#include "core/app_date.h"
#include "core/app_exception.h"
#include "core/money.h"
#include "core/stored_text.h"
#include "data/company_file/database_helper.h"
#include "data/postings/db_inventory.h"
#include "model/voucher_configuration_model.h"

#include <QRegularExpression>

namespace StockAdjustmentPrintService {

StockAdjustmentPrint storedVoucher(qint64 voucherId)
{
    const std::optional<QVariantMap> row = InventoryQueries::getInventoryVoucher(voucherId);
    // A voucher of another type is refused with the same message as an unknown id.
    if (!row || row->value(QStringLiteral("voucher_type")).toString() != QLatin1String("STOCK_ADJUSTMENT"))
        throw AppException(QStringLiteral("Stock adjustment %1 is not stored.").arg(voucherId));
    const int decimals = DatabaseHelper::companyDecimals(DatabaseHelper::instance().database());
    StockAdjustmentPrint voucher;
    voucher.voucherNumber = textOr(*row, "voucher_number");
    // The first ten characters hold the date part: "2024-03-05 14:20:00" becomes "2024-03-05".
    voucher.voucherDate = AppDate::parse(row->value(QStringLiteral("voucher_date")).toString().left(10));
    // The posting keeps the reason as the narration's "[<reason>] " prefix.
    static const QRegularExpression reasonPrefix(QStringLiteral("^\\[(.*?)\\]\\s*"));
    const QString narration = textOr(*row, "narration");
    // "[Damaged] Two boxes" gives reason "Damaged" and narration "Two boxes". The lazy match stops
    // at the first "]", so later brackets stay in the narration.
    const QRegularExpressionMatch match = reasonPrefix.match(narration);
    voucher.reason = match.hasMatch() ? match.captured(1) : QString();
    voucher.narration = match.hasMatch() ? narration.mid(match.capturedLength()) : narration;
    qint64 netUnits = 0;
    for (const QVariantMap& item : InventoryQueries::getStockAdjustmentItems(voucherId)) {
        StockAdjustmentPrint::Line line;
        line.itemName = textOr(item, "item_name");
        line.itemCode = textOr(item, "item_code");
        line.unit = filledTextOr(item.value(QStringLiteral("unit")), QStringLiteral("PCS"));
        line.quantity = item.value(QStringLiteral("adjusted_qty")).toDouble();
        // Reduced to a bare sign; zero or an absent value counts as an increase.
        line.multiplier = item.value(QStringLiteral("stock_multiplier")).toInt() < 0 ? -1 : 1;
        line.rate = item.value(QStringLiteral("cost_rate")).toDouble();
        // The line value carries no sign from the multiplier; that enters only in the net. With
        // two decimals, 3 × 1.25 gives 375 units, and a decrease of 120 units beside it leaves
        // 255, or 2.55.
        const qint64 units = Money::minor(line.quantity * line.rate, decimals);
        line.value = Money::fromMinor(units, decimals);
        netUnits += line.multiplier * units;
        voucher.lines << line;
    }
    voucher.netValue = Money::fromMinor(netUnits, decimals);
    return voucher;
}

QByteArray print(qint64 voucherId)
{
    // Read first, so a missing voucher is reported before a missing profile or configuration.
    const StockAdjustmentPrint voucher = storedVoucher(voucherId);
    const std::optional<QVariantMap> company = DatabaseHelper::instance().getCompanyProfile();
    if (!company)
        throw AppException(QStringLiteral("Company profile not configured."));
    const std::optional<VoucherConfigurationModel> configuration =
        DatabaseHelper::instance().getVoucherConfiguration(QStringLiteral("STOCK_ADJUSTMENT"));
    if (!configuration)
        throw AppException(QStringLiteral("Voucher configuration not found for STOCK_ADJUSTMENT"));
    return PdfStockAdjustment::build(*company, *configuration, voucher);
}

} // namespace StockAdjustmentPrintService
