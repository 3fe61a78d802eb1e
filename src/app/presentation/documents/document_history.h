#pragma once

#include "presentation/framework/desktop_toast.h"
#include "presentation/framework/lookup/lookup_window.h"

#include <QList>
#include <QString>
#include <QStyledItemDelegate>
#include <QVariantMap>
#include <functional>

class QWidget;
class UserReport;

// The OPEN of every document desk: the stored documents of one voucher type (newest first, read a page at a time)
// in a VoucherLookupWindow searched by number or party, each row drawn as DocumentHistoryTile; the id of the row
// picked goes back to the desk, which reopens the document in its saved view. A desk gives its voucher type
// and the texts of its window.
struct DocumentHistoryOptions {
    QString voucherType;  // inventory_vouchers.voucher_type, e.g. "SALES_INVOICE" (document_vouchers with the flag below)
    bool documentVouchers = false; // a commercial document (order, quotation): document_vouchers
    bool openOnly = false;         // only the documents not yet converted (posted 0)
    QString title;        // the window's title
    QString emptyMessage; // reported instead of opening when nothing is stored
    ToastType emptyReport = ToastType::info;
    QString numberCaption;
    QString dateCaption;      // when given: a column of the document date as stored (voucher_date)
    QString referenceCaption; // when given: a column of the document each one refers to (reference_invoice_number)
    QString partyCaption;
    QString taxCaption;        // when given: a column of the tax choice, "NO TAX" or "TAXED" (is_non_tax)
    bool conversionStatus = false; // the number's cell tells whether another document took the document over
    QString totalCaption = QStringLiteral("Total Amount");
    QString noPartyName;  // the party column of a document without one
    bool moneyAccountIsNoParty = false; // a sale paid into the cash or a bank account at once has no party either
};

namespace DocumentHistory {

// The stored documents of the options' kind, newest first, with their party's name, a page at a time (only the open
// ones when the options say so), and the days they span; a search keeps the documents of its period whose
// voucher_number or party_name contains its text in any letter case.
LookupPages pages(const DocumentHistoryOptions& options);
// Number (bold, monospace), the date and the reference when the options name them (the reference monospace),
// party, the tax choice when the options name it, total.
QList<LookupColumn> columns(const DocumentHistoryOptions& options);
// Opens the lookup over `screen` and returns at once; `onPicked` gets the id of the row picked. With nothing
// stored, reports the empty message instead; when the documents cannot be read, reports the error and its reason.
void open(QWidget* screen, const DocumentHistoryOptions& options, const QString& currencySymbol, int decimalPlaces,
          UserReport& report, std::function<void(qint64 voucherId)> onPicked);

} // namespace DocumentHistory

// A history row of the lookup window: a document mark and the number (followed by its conversion when the
// options ask for it: "POSTED → <number>", "POSTED" or "NOT POSTED"), the reference, the party (the options' name
// for none, and for the cash or a bank account when the options say so), the tax choice, the total as the desks
// write amounts.
class DocumentHistoryTile : public QStyledItemDelegate {
    Q_OBJECT
public:
    DocumentHistoryTile(const DocumentHistoryOptions& options, QString currencySymbol, int decimalPlaces,
                        QObject* parent = nullptr);
    // The text a cell of a row shows.
    QString cellText(const QVariantMap& row, int column) const;

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override;

private:
    enum class Cell { number, date, reference, party, tax, total };
    QList<Cell> _cells;
    QString _noPartyName;
    bool _moneyAccountIsNoParty;
    QString _currencySymbol;
    int _decimalPlaces;
    bool _conversionStatus;
};
