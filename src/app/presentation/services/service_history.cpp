/*
 * Opens a window of stored vouchers over a screen and turns their raw values into cell text. The
 * window starts with the rows handed in, and its later searches go to the database by date range
 * and text. Picking a row ends in the caller's callback with the voucher id, while the delegate
 * only formats what is drawn.
 */
#include "presentation/services/service_history.h"

#include "data/app_date.h"
#include "data/database_helper.h"
#include "domain/number_text.h"
#include "presentation/framework/desktop/desktop_window_manager.h"
#include "presentation/framework/lookup/voucher_lookup_window.h"

namespace ServiceHistory {

void open(QWidget* screen, const QString& voucherType, const QList<QVariantMap>& rows, const QString& title,
          const QList<LookupColumn>& columns, const QString& currencySymbol, int decimalPlaces,
          std::function<void(qint64 voucherId)> onPicked)
{
    // The voucher type is captured by value because searches run long after this call has returned
    // and its reference arguments may be gone.
    auto* window = new VoucherLookupWindow(rows, columns, [voucherType](const QDateTime& from, const QDateTime& to, const QString& text) {
        return DatabaseHelper::instance().getVoucherHistory(voucherType, from, to, text);
    });
    window->lookup()->setRowDelegate(new ServiceHistoryTile(columns, currencySymbol, decimalPlaces));
    DesktopWindowManager::show(screen, title, window, 900, 550, [onPicked = std::move(onPicked)](const QVariant& result) {
        // A window closed without a pick gives an invalid result, and the callback is not called.
        if (result.isValid() && onPicked)
            onPicked(result.toMap().value(QStringLiteral("id")).toLongLong());
    });
}

} // namespace ServiceHistory

ServiceHistoryTile::ServiceHistoryTile(QList<LookupColumn> columns, QString currencySymbol, int decimalPlaces, QObject* parent)
    : QStyledItemDelegate(parent), _columns(std::move(columns)), _currencySymbol(std::move(currencySymbol)),
      _decimalPlaces(decimalPlaces)
{
}

QString ServiceHistoryTile::cellText(const QVariantMap& row, int column) const
{
    // Both lookups use value(), so an unknown column or an absent key gives a default instead of
    // an assertion.
    const QString key = _columns.value(column).key;
    const QVariant value = row.value(key);
    if (key == QLatin1String("total_amount"))
        return NumberText::money(_currencySymbol, NumberText::lenient(value), _decimalPlaces);
    if (key == QLatin1String("voucher_date")) {
        // A date that cannot be formatted is shown as stored; an exception must not escape into
        // Qt's painting.
        try {
            return AppDate::format(value);
        } catch (const std::exception&) {
            return value.toString();
        }
    }
    return value.isNull() ? QString() : value.toString();
}

void ServiceHistoryTile::initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const
{
    // The base call comes first because it fills the text from the model, which the next line
    // replaces. The whole row map is expected under Qt::UserRole in each cell's index.
    QStyledItemDelegate::initStyleOption(option, index);
    option->text = cellText(index.data(Qt::UserRole).toMap(), index.column());
    option->textElideMode = Qt::ElideRight;
}
