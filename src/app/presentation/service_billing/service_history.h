#pragma once

#include "presentation/framework/lookup/lookup_column.h"
#include "presentation/framework/lookup/lookup_window.h"

#include <QList>
#include <QStyledItemDelegate>
#include <QVariantMap>
#include <functional>

// The OPEN of the service documents: the stored documents of one voucher type in a VoucherLookupWindow searched
// through the voucher history (number, job number, customer), each row drawn by ServiceHistoryTile; the id of the
// row picked goes back to the screen.
namespace ServiceHistory {

// The stored documents of the type with their job and customer, newest first, a page at a time, and the days they
// span; a search keeps the documents of its period whose number, job number or customer contains its text.
LookupPages pages(const QString& voucherType);
// Opens the window over `screen` on the first page and returns at once; `onPicked` gets the picked row's id.
// With `conversionStatus` the number tells whether a later document took the row over.
void open(QWidget* screen, const QString& voucherType, const QString& title, const QList<LookupColumn>& columns,
          const QString& currencySymbol, int decimalPlaces, std::function<void(qint64 voucherId)> onPicked,
          bool conversionStatus = false);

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
