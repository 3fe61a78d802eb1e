#pragma once

#include "presentation/framework/lookup/lookup_column.h"

#include <QList>
#include <QString>
#include <QStyledItemDelegate>
#include <QVariantMap>
#include <functional>

class QWidget;
class UserReport;

// The OPEN of every document desk: the stored documents of one voucher type (newest first) in a
// VoucherLookupWindow searched by number or party, each row drawn as DocumentHistoryTile; the id of the row
// picked goes back to the desk, which reopens the document in its saved view. A desk gives its voucher type
// and the texts of its window.
struct DocumentHistoryOptions {
    QString voucherType;  // inventory_vouchers.voucher_type, e.g. "SALES_INVOICE"
    QString title;        // the window's title
    QString emptyMessage; // reported (as information) instead of opening when nothing is stored
    QString numberCaption;
    QString referenceCaption; // when given: a column of the document each one refers to (reference_invoice_number)
    QString partyCaption;
    QString totalCaption = QStringLiteral("Total Amount");
    QString noPartyName;  // the party column of a document without one
};

namespace DocumentHistory {

// Every stored document of the voucher type, newest first, with its party's name; a failing read is logged and
// gives no rows.
QList<QVariantMap> fetchRows(const QString& voucherType);
// Number (bold, monospace), the reference when the options name one (monospace), party, total.
QList<LookupColumn> columns(const DocumentHistoryOptions& options);
// The rows whose voucher_number or party_name contains the text, in any letter case, in their order.
QList<QVariantMap> search(const QList<QVariantMap>& rows, const QString& text);
// Opens the lookup over `screen` and returns at once; `onPicked` gets the id of the row picked. With nothing
// stored, reports the empty message instead.
void open(QWidget* screen, const DocumentHistoryOptions& options, const QString& currencySymbol, int decimalPlaces,
          UserReport& report, std::function<void(qint64 voucherId)> onPicked);

} // namespace DocumentHistory

// A history row of the lookup window: a document mark and the number, the party (the options' name for none),
// the total as the desks write amounts.
class DocumentHistoryTile : public QStyledItemDelegate {
    Q_OBJECT
public:
    // withReference: the reference column follows the number.
    DocumentHistoryTile(QString noPartyName, QString currencySymbol, int decimalPlaces, bool withReference = false,
                        QObject* parent = nullptr);
    // The text a cell of a row shows.
    QString cellText(const QVariantMap& row, int column) const;

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override;

private:
    QString _noPartyName;
    QString _currencySymbol;
    int _decimalPlaces;
    bool _withReference;
};
