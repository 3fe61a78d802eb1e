#pragma once

#include "presentation/widgets/search_pick_dialog.h"

#include <QDialog>
#include <QList>
#include <QVariantMap>

class CashVoucherScreenState;
class QLabel;
class QLineEdit;
class QTableView;
class QStandardItemModel;

// The party dialog of the receipt and payment screens: a search field over the customers (or suppliers) with
// their type and current balance. Type to search, Down into the list, Enter or a click picks; Escape closes.
class PartyPickerDialog : public SearchPickDialog {
    Q_OBJECT
public:
    PartyPickerDialog(QWidget* parent, CashVoucherScreenState& state);
    QTableView* list() const { return _list; }
    QLabel* emptyText() const { return _empty; }
    void pick(int row) override;

private:
    void refill();

    CashVoucherScreenState& _state;
    QTableView* _list;
    QStandardItemModel* _model;
    QLabel* _empty;
};

// The detail slip of a saved receipt or payment: its header, the total, the bills it settled; PRINT SLIP opens
// the voucher's print in the preview (the slip waits beneath it), DONE closes.
class VoucherDetailDialog : public QDialog {
    Q_OBJECT
public:
    VoucherDetailDialog(QWidget* parent, const CashVoucherScreenState& state, const QVariantMap& voucher);
    // The lines of the slip as shown ("label value"), and the settled-bill table's rows.
    QStringList detailLines() const { return _lines; }
    QTableView* bills() const { return _bills; }
    QLabel* noBillsText() const { return _noBills; }
    void print();

private:
    QVariantMap _voucher;
    bool _receipt;
    QStringList _lines;
    QTableView* _bills = nullptr;
    QLabel* _noBills = nullptr;
};
