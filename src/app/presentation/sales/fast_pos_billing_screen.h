#pragma once

#include "presentation/framework/user_report.h"
#include "presentation/sales/fast_pos_billing_screen_state.h"

#include <QWidget>

class QLabel;
class QLineEdit;
class QPushButton;
class QStackedWidget;
class QTableView;
class BasketModel;
class ScanBurstGuard;

// The point-of-sale counter: a dark title bar with the next number; the scan field and the basket at the left;
// the payment mode, the totals and COMPLETE & PRINT at the right. Enter in the scan field adds the product, F2
// posts and prints the receipt (print dialog), F7 takes the last line off, F4 goes back to the scan field. The scan
// field is the counter's only keyboard stop: every key typed on the page goes to it.
// Messages are the shared toasts.
class FastPosBillingScreen : public QWidget {
    Q_OBJECT
public:
    explicit FastPosBillingScreen(QWidget* parent = nullptr);

    FastPosBillingScreenState& state() { return _state; }
    QLineEdit* scanField() const { return _scan; }
    QTableView* basketView() const { return _basket; }
    // Keeps the scans typed while a dialog is in front of the counter.
    ScanBurstGuard* scanGuard() const { return _scanGuard; }

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void refresh(DocumentDeskCore::Changes what);
    void syncTotals();
    void syncPaymentMode();
    // The print dialog proposing the receipt's own paper (80 mm wide, as long as the sale); the receipt printed
    // at its real size when the cashier accepts.
    void printReceipt(const QByteArray& pdf);
    // The scan field takes the keyboard (its window activated again when a closed dialog left it inactive).
    void focusScanField();
    // A scan caught while a dialog was in front, once the dialog is answered.
    void takeScanHeldByDialog(const QString& code);

    FastPosBillingScreenState _state;
    ToastReport _toasts;
    bool _started = false;
    QLabel* _sequence = nullptr;
    QPushButton* _complete = nullptr;
    QStackedWidget* _body = nullptr;
    QLineEdit* _scan = nullptr;
    QStackedWidget* _basketStack = nullptr;
    QTableView* _basket = nullptr;
    BasketModel* _basketModel = nullptr;
    QPushButton* _cash = nullptr;
    QPushButton* _upi = nullptr;
    QLabel* _subtotal = nullptr;
    QWidget* _taxRow = nullptr;
    QLabel* _tax = nullptr;
    QLabel* _grandTotal = nullptr;
    ScanBurstGuard* _scanGuard = nullptr;
};
