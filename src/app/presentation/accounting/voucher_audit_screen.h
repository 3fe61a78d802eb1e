#pragma once

#include "presentation/accounting/voucher_audit_screen_state.h"

#include <QWidget>

class QLabel;
class QLineEdit;
class QListView;
class QStackedWidget;
class QStandardItemModel;
class QTableView;

// "LEDGER AUDIT EXPLORER": every voucher header on the left (search by number, newest first), the picked voucher's
// journal lines with their debit and credit totals on the right. Reading only. Enter or a click on a header picks it.
class VoucherAuditScreen : public QWidget {
    Q_OBJECT
public:
    explicit VoucherAuditScreen(QWidget* parent = nullptr);

    VoucherAuditScreenState& state() { return *_state; }
    QLineEdit* searchField() const { return _search; }
    QLabel* captionLabel() const { return _caption; }
    QLabel* badge() const { return _badge; }
    QListView* headerList() const { return _list; }
    QStackedWidget* headerArea() const { return _headerArea; }
    QStackedWidget* linePane() const { return _linePane; }
    QLabel* headingLabel() const { return _heading; }
    QTableView* lineTable() const { return _table; }
    QLabel* debitTotalLabel() const { return _debitTotal; }
    QLabel* creditTotalLabel() const { return _creditTotal; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    QWidget* buildHeaderPane();
    QWidget* buildLinePane();
    void syncHeaders();
    void syncLines();

    VoucherAuditScreenState* _state;
    bool _opened = false;
    QLineEdit* _search = nullptr;
    QLabel* _caption = nullptr;
    QLabel* _badge = nullptr;
    QStackedWidget* _headerArea = nullptr;
    QLabel* _headerError = nullptr;
    QListView* _list = nullptr;
    QStackedWidget* _linePane = nullptr;
    QLabel* _lineError = nullptr;
    QLabel* _heading = nullptr;
    QStackedWidget* _tableArea = nullptr;
    QTableView* _table = nullptr;
    QStandardItemModel* _lines = nullptr;
    QLabel* _debitTotal = nullptr;
    QLabel* _creditTotal = nullptr;
};
