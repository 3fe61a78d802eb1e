#pragma once

#include "presentation/framework/user_report.h"
#include "presentation/sales/fast_pos_billing_screen_state.h"

#include <QStringList>
#include <QWidget>

class QLabel;
class QLineEdit;
class QPushButton;
class QScrollArea;
class QStackedWidget;
class QTableView;
class BasketModel;
class ReceiptPrintChoice;
class ScanBurstGuard;

// The point-of-sale counter: a dark title bar with the next number; the scan field and the basket at the left;
// the payment mode, the totals and COMPLETE & PRINT at the right. Enter in the scan field adds the product, Escape
// empties it, F2 posts and prints the receipt, F7 takes the last line off, F4 goes back to the scan field. The scan
// field is the counter's only keyboard stop besides the open print choices: every key typed on the page goes to it.
// Nothing the counter does opens a window that takes the keyboard between sales: the receipt goes to the receipt
// printer of the configuration when it is installed here (one configured but missing is named), and otherwise its
// print choice opens inside the counter (under the totals, each new one under those open and brought into sight; one
// per sale, each printing its own sale), leaving the keyboard in the scan field. No open choice's Print or Cancel
// moves under the pointer: the list keeps its scroll bar's room, and answered choices keep their rows until the
// pointer leaves the list.
// Messages are the shared toasts. Leaving the counter or closing the window with a basket or receipts not printed
// asks first (the shared leave question, naming them); scans not taken when it goes are told.
class FastPosBillingScreen : public QWidget {
    Q_OBJECT
public:
    explicit FastPosBillingScreen(QWidget* parent = nullptr);
    ~FastPosBillingScreen() override;

    FastPosBillingScreenState& state() { return _state; }
    QLineEdit* scanField() const { return _scan; }
    QTableView* basketView() const { return _basket; }
    // Keeps the scans typed while a dialog is in front of the counter.
    ScanBurstGuard* scanGuard() const { return _scanGuard; }
    // The print choices open, the oldest first.
    QList<ReceiptPrintChoice*> receiptChoices() const;

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void refresh(DocumentDeskCore::Changes what);
    void syncTotals();
    void syncPaymentMode();
    // The receipt of the stored sale `number`: printed on the configured receipt printer, or its print choice shown.
    void printReceipt(const QByteArray& pdf, const QString& number);
    void openReceiptChoice(const QByteArray& pdf, const QString& number);
    // The receipts list's right margin: the scroll bar's width while the bar is hidden, none while it shows.
    void syncReceiptsMargin();
    bool pointerOnReceipts() const;
    // The rows of answered choices close up.
    void closeUpReceipts();
    // The scan field takes the keyboard (its window activated again when a closed dialog left it inactive).
    void focusScanField();
    // The counter's leave guard: true when nothing would be lost (the basket, receipts not printed) or the cashier
    // chose to drop it.
    bool mayDropWork();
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
    QLabel* _basketNote = nullptr; // the empty basket's note, or why the counter did not load
    QTableView* _basket = nullptr;
    BasketModel* _basketModel = nullptr;
    QPushButton* _cash = nullptr;
    QPushButton* _upi = nullptr;
    QLabel* _subtotal = nullptr;
    QWidget* _taxRow = nullptr;
    QLabel* _tax = nullptr;
    QLabel* _grandTotal = nullptr;
    QScrollArea* _receiptsArea = nullptr;
    QWidget* _receipts = nullptr;
    bool _endWaits = false; // the list grew with the pointer on it: its end comes into sight when the pointer leaves
    ScanBurstGuard* _scanGuard = nullptr;
    bool _handingKeyToScan = false;
    QStringList _unprintedAgreed; // the receipts the cashier last chose to drop
};
