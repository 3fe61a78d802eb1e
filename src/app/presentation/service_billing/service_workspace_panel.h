#pragma once

#include <QAbstractTableModel>
#include <QList>
#include <QWidget>
#include <functional>

class ElidedLabel;

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QStackedWidget;
class QTableView;
class QVBoxLayout;
class ServiceDocumentState;

// One row of the totals block: its caption and amount text, red for the discount.
struct ServiceTotalsRow {
    QString caption;
    QString amount;
    bool negative = false;
    bool operator==(const ServiceTotalsRow&) const = default;
};

// The rows the workspace shows under the lines of a service document: the subtotal, the discount and taxable
// value when there is a discount, and the tax rows of the regime while the tax flag is on (each only when above
// 0). Labour shows none (its own totals instead).
QList<ServiceTotalsRow> serviceTotalsRows(const ServiceDocumentState& state);
// "QUOTATION ESTIMATE TOTAL", "NET TOTAL SERVICE DELIVERY ORDER", "NET TOTAL SERVICE INVOICE", "NET PAYABLE CHARGES".
QString serviceGrandTotalCaption(const ServiceDocumentState& state);

// A card of a service header: icon, caption and value (a long value, a job card's title, is cut with an ellipsis at
// the end and whole in its tooltip); a pressable one is a QPushButton with a chevron. `value` receives the label
// the caller fills (with setFullText).
QWidget* serviceInfoCard(QWidget* parent, char16_t icon, const QString& caption, ElidedLabel*& value, bool pressable);

// The read-only field of a header date that is picked, never typed: a click, Enter or Space calls `open`.
QLineEdit* servicePickedDateField(QWidget* parent, const QString& hint, std::function<void()> open);

// The lines of a service document as a table: head, description, quantity, rate, amount, and the row actions
// (edit where the screen corrects lines, delete).
class ServiceLinesModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Column { Head, Description, Quantity, Rate, Amount, EditAction, DeleteAction, ColumnCount };
    explicit ServiceLinesModel(ServiceDocumentState& state, QObject* parent = nullptr);
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool hasEditAction() const;

private:
    ServiceDocumentState& _state;
    bool _stateGone = false;
};

// The workspace of the service and labour screens: the lines with their row actions, the document discount, the
// totals and the NEW / OPEN / PRINT / save buttons; on the labour screen its title band, voucher cards, narration
// and labour totals instead of discount and tax. It shows the state; the buttons' work is the screen's (signals).
class ServiceWorkspacePanel : public QWidget {
    Q_OBJECT
public:
    ServiceWorkspacePanel(ServiceDocumentState& state, QWidget* parent = nullptr);

    QTableView* linesView() const { return _table; }
    QComboBox* discountTypeField() const { return _discountType; }
    QLineEdit* discountValueField() const { return _discountValue; }
    QLabel* grandTotalLabel() const { return _grandTotal; }
    QPushButton* printButton() const { return _print; }
    QPushButton* saveButton() const { return _save; }
    QLabel* postedBadge() const { return _badge; }
    QLabel* emptyText() const { return _emptyText; }

signals:
    void newRequested();
    void openRequested();
    void printRequested();
    void saveRequested();
    // The invoice corrects a line in its dialog.
    void editLineRequested(int row);
    // Labour: the posting date and job card cards.
    void postingDateRequested();
    void jobCardRequested();

private:
    QWidget* buildLabourHeader();
    QWidget* buildDiscountBox();
    void rowClicked(const QModelIndex& index);
    void refreshTotals();
    void refreshStatus();
    void refreshDiscount();

    ServiceDocumentState& _state;
    ServiceLinesModel* _model;
    QStackedWidget* _linesStack = nullptr;
    QTableView* _table = nullptr;
    QLabel* _emptyText = nullptr;
    QComboBox* _discountType = nullptr;
    QLabel* _discountCaption = nullptr;
    QLabel* _discountPrefix = nullptr;
    QLabel* _discountSuffix = nullptr;
    QLineEdit* _discountValue = nullptr;
    QVBoxLayout* _totalsRows = nullptr;
    QLabel* _grandTotal = nullptr;
    QPushButton* _new = nullptr;
    QPushButton* _open = nullptr;
    QPushButton* _print = nullptr;
    QPushButton* _save = nullptr;
    QLabel* _badge = nullptr;
    // labour
    ElidedLabel* _dateValue = nullptr;
    ElidedLabel* _numberValue = nullptr;
    ElidedLabel* _jobValue = nullptr;
    QLineEdit* _narration = nullptr;
    QLabel* _loggedLines = nullptr;
    QLabel* _billableHours = nullptr;
};
