#pragma once

#include "presentation/framework/lookup/lookup_column.h"

#include <QList>
#include <QStyledItemDelegate>
#include <QVariantMap>
#include <functional>

// The OPEN of the service documents: the stored documents of one voucher type in a VoucherLookupWindow searched
// through the voucher history (number, job number, customer), each row drawn by ServiceHistoryTile; the id of the
// row picked goes back to the screen.
namespace ServiceHistory {

// Opens the window over `screen` with `rows` first and returns at once; `onPicked` gets the picked row's id.
// With `conversionStatus` the number tells whether a later document took the row over.
void open(QWidget* screen, const QString& voucherType, const QList<QVariantMap>& rows, const QString& title,
          const QList<LookupColumn>& columns, const QString& currencySymbol, int decimalPlaces,
          std::function<void(qint64 voucherId)> onPicked, bool conversionStatus = false);

} // namespace ServiceHistory

// A history row: each column's key read from the row; voucher_date as dd/MM/yyyy, total_amount as
// "<symbol> <amount>" with the company's decimals, anything missing empty; with the conversion status the number
// has below it "POSTED → <number>" (or "POSTED") in green, or "NOT POSTED" in orange.
class ServiceHistoryTile : public QStyledItemDelegate {
    Q_OBJECT
public:
    ServiceHistoryTile(QList<LookupColumn> columns, QString currencySymbol, int decimalPlaces, bool conversionStatus = false,
                       QObject* parent = nullptr);
    QString cellText(const QVariantMap& row, int column) const;

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override;

private:
    QList<LookupColumn> _columns;
    QString _currencySymbol;
    int _decimalPlaces;
    bool _conversionStatus;
};
