#pragma once

#include "core/money.h"

#include <QDate>
#include <QDialog>
#include <QList>
#include <QString>
#include <QVariantMap>
#include <functional>

class FieldMessage;
class QLabel;
class QLineEdit;
class QPushButton;
class QStandardItemModel;
class QTableView;
class QWidget;

// The split of a new party's opening balance into the old bills that make it up: a working copy of the
// form's allocations, the entry fields of the next bill, and what is still to be allocated. Amounts are counted in
// the company's minor units: each bill is taken rounded to its decimals, and the split is done when nothing remains
// in them.
class BillAllocationState {
public:
    enum class AddResult { Added, Invalid, ExceedsRemaining };

    BillAllocationState(double openingAmount, QList<QVariantMap> allocations, const QDate& today,
                        int decimals = Money::defaultDecimals, QString currencySymbol = {});

    // The dates the bill date can take.
    static QDate firstDate() { return {2020, 1, 1}; }
    static QDate lastDate() { return {2035, 1, 1}; }
    // A bill date as shown: "14-Dec-2026".
    static QString displayDate(const QDate& date);

    const double openingAmount;
    const int decimals;
    const QString currencySymbol; // the company's, for the amounts a refusal names
    QList<QVariantMap> entries; // {bill_no, bill_date (yyyy-MM-dd), amount}
    QString billNoField;
    QString amountField;
    QDate billDate;
    QString billNoError; // "Required" after a blank number was added
    QString amountError; // "Invalid" after an amount that is not a number above zero; the refusal of one above what remains, naming what is left

    double allocated() const;
    double remaining() const;
    bool showsEntryRow() const { return remainingMinor() > 0; }
    bool canConfirm() const { return remainingMinor() == 0; }

    // Adds the entry fields as a bill; the fields are emptied after an added bill, the date stays.
    AddResult add();
    void remove(int index);
    // A date chosen in the picker (outside the pickable range it is ignored).
    void setBillDate(const QDate& date);

private:
    qint64 allocatedMinor() const;
    qint64 remainingMinor() const;
};

// The modal dialog of the split. Only "Cancel" (or Escape) and "Confirm Allocation" close it; confirming
// hands the working list to `onConfirm`. Cancel, Escape or the window's close ask before bills added or removed, or a
// bill being typed, are dropped (KEEP EDITING the default).
class BillAllocationDialog : public QDialog {
    Q_OBJECT
public:
    BillAllocationDialog(QWidget* parent, double openingAmount, const QList<QVariantMap>& allocations,
                         QString currencySymbol, int decimalPlaces, std::function<void(const QList<QVariantMap>&)> onConfirm);

    BillAllocationState& state() { return _state; }
    QLineEdit* billNoEdit() const { return _billNo; }
    QLineEdit* amountEdit() const { return _amount; }
    QPushButton* addButton() const { return _add; }
    QPushButton* confirmButton() const { return _confirm; }
    QLabel* remainingLabel() const { return _remaining; }
    QWidget* entryRow() const { return _entryRow; }
    // The refusals under the bill number and the amount.
    FieldMessage* billNoMessage() const { return _billNoError; }
    FieldMessage* amountMessage() const { return _amountError; }
    // Opens the shared date picker over the dialog; the day picked becomes the bill date.
    QPushButton* billDateButton() const { return _billDate; }

    void addEntry();
    void pickBillDate();
    void removeEntry(int row);
    void confirm();
    void reject() override;

protected:
    // Delete on the list removes the current bill.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QString _amountText(double value) const;
    void _refresh();

    BillAllocationState _state;
    QString _currencySymbol;
    int _decimalPlaces;
    std::function<void(const QList<QVariantMap>&)> _onConfirm;
    QLabel* _allocated = nullptr;
    QLabel* _remaining = nullptr;
    QWidget* _entryRow = nullptr;
    QLineEdit* _billNo = nullptr;
    FieldMessage* _billNoError = nullptr;
    QPushButton* _billDate = nullptr;
    QLineEdit* _amount = nullptr;
    FieldMessage* _amountError = nullptr;
    QPushButton* _add = nullptr;
    QStandardItemModel* _model = nullptr;
    QTableView* _list = nullptr;
    QLabel* _empty = nullptr;
    QPushButton* _confirm = nullptr;
};
