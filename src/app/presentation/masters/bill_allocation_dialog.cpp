/*
 * Splits an opening amount into bills and hands the list back once the bills add up to it exactly.
 * The state class holds the working list, the typed fields and the rules; the dialog copies typing
 * into it, calls add() or remove(), and then redraws everything through _refresh(). What remains
 * steers the dialog: above zero the entry row is on, at zero confirming is on, and below zero both
 * are off until a bill is removed. The caller's list is not changed by the dialog itself; the
 * result goes out through the callback given to the constructor.
 */
#include "presentation/widgets/icons.h"
#include "presentation/masters/bill_allocation_dialog.h"

#include "core/number_text.h"
#include "presentation/framework/key_focus.h"
#include "presentation/framework/leave_guard.h"
#include "presentation/widgets/date_picker_dialog.h"
#include "presentation/widgets/field_message.h"
#include "presentation/widgets/figure_field.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTableView>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

// ---- state ----

BillAllocationState::BillAllocationState(double openingAmount, QList<QVariantMap> allocations, const QDate& today, int decimals,
                                         QString currencySymbol)
    : openingAmount(openingAmount)
    , decimals(decimals)
    , currencySymbol(std::move(currencySymbol))
    , entries(std::move(allocations))
    // A clock outside the pickable range starts at the nearest pickable date.
    , billDate(std::clamp(today, firstDate(), lastDate()))
{
}

QString BillAllocationState::displayDate(const QDate& date)
{
    // The English locale is fixed so that the month reads the same whatever language the machine
    // is set to.
    return QLocale(QLocale::English).toString(date, QStringLiteral("dd-MMM-yyyy"));
}

qint64 BillAllocationState::allocatedMinor() const
{
    // Each bill is turned into whole minor units before it is added, so the sum is exact. With two
    // decimals, 0.10 and 0.20 give 10 + 20 = 30, which equals an opening of 0.30; added as doubles
    // they would miss it by a tiny fraction.
    qint64 sum = 0;
    for (const QVariantMap& entry : entries)
        sum += Money::minor(entry.value(QStringLiteral("amount")).toDouble(), decimals);
    return sum;
}

qint64 BillAllocationState::remainingMinor() const
{
    // Goes below zero when the bills handed in already exceed the opening amount: 100.00 against
    // 60.00 and 50.00 leaves -1000 units in a company of two decimals.
    return Money::minor(openingAmount, decimals) - allocatedMinor();
}

double BillAllocationState::allocated() const
{
    return Money::fromMinor(allocatedMinor(), decimals);
}

double BillAllocationState::remaining() const
{
    return Money::fromMinor(remainingMinor(), decimals);
}

BillAllocationState::AddResult BillAllocationState::add()
{
    const std::optional<double> amount = NumberText::read(amountField);
    // Trimmed and in capitals, here and in the comparison below, so " inv-7 " is refused when
    // INV-7 is listed. The capital form is also the one stored.
    const QString billNo = billNoField.trimmed().toUpper();
    billNoError = billNo.isEmpty() ? QStringLiteral("Required") : QString();
    for (const QVariantMap& entry : std::as_const(entries))
        if (billNoError.isEmpty() && entry.value(QStringLiteral("bill_no")).toString().trimmed().toUpper() == billNo)
            billNoError = QStringLiteral("Bill %1 is already in the list").arg(billNo);
    // A bill is kept in the company's decimals: 39.995 in a company of 2 is a bill of 40.00.
    const qint64 units = amount ? Money::minor(*amount, decimals) : 0;
    // The units are checked as well as the amount, because a small positive figure can round to
    // nothing: 0.004 in a company of two decimals is 0 units and is refused. Both fields are
    // judged before returning, so both refusals can show at once.
    amountError = amount && *amount > 0 && units > 0 ? QString() : QStringLiteral("Invalid");
    if (!billNoError.isEmpty() || !amountError.isEmpty())
        return AddResult::Invalid;
    // Compared in whole units, so a bill may take exactly what is left: with 4000 units remaining,
    // 40.00 is accepted and 40.01 refused.
    if (units > remainingMinor()) {
        amountError = QStringLiteral("Amount exceeds remaining balance: %1 left to split.")
                          .arg(NumberText::money(currencySymbol, remaining(), decimals));
        return AddResult::ExceedsRemaining;
    }
    // The amount is stored from the rounded units, not as typed, so the figure listed and handed
    // on is the one counted in the split.
    entries.append(QVariantMap{{"bill_no", billNo},
                    {"bill_date", billDate.toString(QStringLiteral("yyyy-MM-dd"))},
                    {"amount", Money::fromMinor(units, decimals)}});
    billNoField.clear();
    amountField.clear();
    return AddResult::Added;
}

void BillAllocationState::remove(int index)
{
    // An index outside the list is ignored, so a caller may pass a row without checking it.
    if (index >= 0 && index < entries.size())
        entries.removeAt(index);
}

void BillAllocationState::setBillDate(const QDate& date)
{
    // Both end dates are allowed; an invalid date or one outside them leaves the earlier date
    // standing.
    if (date.isValid() && date >= firstDate() && date <= lastDate())
        billDate = date;
}

// ---- dialog ----

BillAllocationDialog::BillAllocationDialog(QWidget* parent, double openingAmount, const QList<QVariantMap>& allocations,
                                           QString currencySymbol, int decimalPlaces,
                                           std::function<void(const QList<QVariantMap>&)> onConfirm)
    : QDialog(parent)
    , _state(openingAmount, allocations, QDate::currentDate(), std::max(0, decimalPlaces), currencySymbol)
    , _currencySymbol(std::move(currencySymbol))
    , _decimalPlaces(std::max(0, decimalPlaces))
    , _onConfirm(std::move(onConfirm))
{
    // Members are initialised in the order the class declares them, so _state copies the currency
    // symbol before _currencySymbol moves it away; declaring them the other way round would leave
    // the state with a moved-from string. Both take the decimals raised to at least 0, so counting
    // and display agree.
    setModal(true);
    setWindowTitle(QStringLiteral("Distribute Opening Balance"));
    auto* layout = new QVBoxLayout(this);

    auto* title = new QLabel(QStringLiteral("Distribute Opening Balance (%1)").arg(_amountText(openingAmount)));
    title->setStyleSheet(QStringLiteral("font-weight: bold; font-size: 15px;"));
    layout->addWidget(title);

    auto* summary = new QHBoxLayout;
    _allocated = new QLabel;
    _remaining = new QLabel;
    summary->addWidget(_allocated);
    summary->addStretch();
    summary->addWidget(_remaining);
    layout->addLayout(summary);

    _entryRow = new QWidget;
    auto* entry = new QHBoxLayout(_entryRow);
    entry->setContentsMargins(0, 0, 0, 0);
    // Each field has the room of its refusal under it (two lines, the rest in the tooltip), shown or not, so that
    // no refusal moves a field; the date's stays empty and keeps the row even.
    const auto labelled = [&](const QString& caption, QWidget* input, FieldMessage** error) {
        // Builds caption, input and message as one column of the entry row. The message is handed
        // back through the pointer when there is one; the date passes null because nothing is ever
        // reported under it.
        auto* column = new QVBoxLayout;
        column->addWidget(new QLabel(caption));
        column->addWidget(input);
        auto* message = new FieldMessage(nullptr, 2);
        column->addWidget(message);
        if (error)
            *error = message;
        entry->addLayout(column, 1);
    };
    _billNo = new QLineEdit;
    labelled(QStringLiteral("Bill / Invoice No *"), _billNo, &_billNoError);
    _billDate = new QPushButton;
    labelled(QStringLiteral("Bill Date"), _billDate, nullptr);
    _amount = new QLineEdit;
    FigureField::mark(_amount);
    labelled(QStringLiteral("Amount"), _amount, &_amountError);
    _add = new QPushButton(QStringLiteral("+"));
    _add->setToolTip(QStringLiteral("Add bill"));
    // Return in a field adds the bill (returnPressed) and nothing else: no button Tab passed over takes it as well
    // (the date's picker opened over the bill just added).
    _billDate->setAutoDefault(false);
    _add->setAutoDefault(false);
    entry->addWidget(_add, 0, Qt::AlignVCenter);
    layout->addWidget(_entryRow);

    // The fourth column has no heading and holds the remove mark. The click handler and the resize
    // mode below both refer to it as column 3, so they must change with it.
    _model = new QStandardItemModel(0, 4, this);
    _model->setHorizontalHeaderLabels({QStringLiteral("Bill Number"), QStringLiteral("Bill Date"), QStringLiteral("Amount"), QString()});
    _list = new QTableView;
    _list->setModel(_model);
    _list->setFixedHeight(220);
    _list->setSelectionBehavior(QAbstractItemView::SelectRows);
    _list->setSelectionMode(QAbstractItemView::SingleSelection);
    _list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    _list->verticalHeader()->hide();
    _list->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    _list->horizontalHeader()->setSectionResizeMode(3, QHeaderView::ResizeToContents);
    // Sends the list's key presses through eventFilter(), which is how Delete gets to
    // removeEntry().
    _list->installEventFilter(this);
    layout->addWidget(_list);
    // The headings stay; an empty list says so inside the list's own area.
    _empty = new QLabel(QStringLiteral("No bill allocations added."));
    _empty->setAlignment(Qt::AlignCenter);
    (new QVBoxLayout(_list->viewport()))->addWidget(_empty);
    layout->addStretch(1);

    auto* actions = new QHBoxLayout;
    actions->addStretch();
    auto* cancel = new QPushButton(QStringLiteral("Cancel"));
    _confirm = new QPushButton(QStringLiteral("Confirm Allocation"));
    actions->addWidget(cancel);
    actions->addWidget(_confirm);
    layout->addLayout(actions);

    // A field's refusal goes as the field is edited.
    connect(_billNo, &QLineEdit::textEdited, this, [this](const QString& text) {
        _state.billNoField = text;
        _state.billNoError.clear();
        _billNoError->showMessage(QString());
    });
    connect(_amount, &QLineEdit::textEdited, this, [this](const QString& text) {
        _state.amountField = text;
        _state.amountError.clear();
        _amountError->showMessage(QString());
    });
    connect(_billNo, &QLineEdit::returnPressed, this, &BillAllocationDialog::addEntry);
    connect(_amount, &QLineEdit::returnPressed, this, &BillAllocationDialog::addEntry);
    connect(_billDate, &QPushButton::clicked, this, &BillAllocationDialog::pickBillDate);
    connect(_add, &QPushButton::clicked, this, &BillAllocationDialog::addEntry);
    connect(_list, &QTableView::clicked, this, [this](const QModelIndex& index) {
        if (index.column() == 3)
            removeEntry(index.row());
    });
    KeyFocus::leaving(cancel); // Enter never throws the typed bills away
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(_confirm, &QPushButton::clicked, this, &BillAllocationDialog::confirm);
    // Fills the labels and the table before the size hint is read and before the guard is set up
    // on the fields and bills.
    _refresh();
    resize(620, sizeHint().height());
    LeaveGuard::watchTyped(this, [this] {
        QStringList typed{_billNo->text(), _amount->text()};
        // Each bill becomes one string, so adding or removing one changes the list. Seventeen
        // significant digits are enough to tell any two different doubles apart.
        for (const QVariantMap& entry : std::as_const(_state.entries))
            typed << entry.value(QStringLiteral("bill_no")).toString() + QLatin1Char('|') + entry.value(QStringLiteral("bill_date")).toString()
                         + QLatin1Char('|') + QString::number(entry.value(QStringLiteral("amount")).toDouble(), 'g', 17);
        return typed;
    });
}

void BillAllocationDialog::reject()
{
    // Cancel, Escape and the window's close all arrive here, because QDialog routes the last two
    // through reject(). Confirming uses accept() and so is not asked about.
    if (LeaveGuard::mayDrop(this))
        QDialog::reject();
}

QString BillAllocationDialog::_amountText(double value) const
{
    return NumberText::money(_currencySymbol, value, _decimalPlaces);
}

void BillAllocationDialog::addEntry()
{
    if (!_state.showsEntryRow())
        return;
    // A refusal is told under its field, inside the dialog, and the field refused takes the keys.
    const BillAllocationState::AddResult result = _state.add();
    // Comes before the focus is chosen, since it shows the refusals and switches the entry row off
    // when the added bill used up the remainder.
    _refresh();
    if (!_entryRow->isEnabled()) {
        _list->setFocus(); // the split is complete: the keyboard waits on the bills (Delete takes one back)
        return;
    }
    // The amount gets the focus when it alone was refused, with its text selected for overtyping.
    // After an added bill, or when the number was refused too, the focus goes to the bill number.
    if (result != BillAllocationState::AddResult::Added && _state.billNoError.isEmpty() && !_state.amountError.isEmpty()) {
        _amount->setFocus();
        _amount->selectAll();
    } else {
        _billNo->setFocus();
    }
}

void BillAllocationDialog::pickBillDate()
{
    // open() returns at once, so the picker lives on the heap and deletes itself on closing. The
    // date is read in the accepted handler; a cancelled picker changes nothing.
    auto* picker = new DatePickerDialog(this, QStringLiteral("Bill Date"), _state.billDate, BillAllocationState::firstDate(),
                                        BillAllocationState::lastDate());
    picker->setAttribute(Qt::WA_DeleteOnClose);
    connect(picker, &QDialog::accepted, this, [this, picker] {
        _state.setBillDate(picker->selectedDate());
        _refresh();
    });
    picker->open();
}

void BillAllocationDialog::removeEntry(int row)
{
    // Table rows and entries share the same order, because _refresh() rebuilds the table from the
    // list, so a row number serves directly as an index.
    _state.remove(row);
    _refresh();
}

bool BillAllocationDialog::eventFilter(QObject* watched, QEvent* event)
{
    // The cast is made after the event type is known to be a key press. Returning true keeps the
    // list from handling the same Delete, and without a current row the key passes on as usual.
    if (watched == _list && event->type() == QEvent::KeyPress
        && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Delete && _list->currentIndex().isValid()) {
        removeEntry(_list->currentIndex().row());
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void BillAllocationDialog::confirm()
{
    // Checked here as well as on the button, because confirm() can be called directly. An opening
    // amount of zero with no bills has nothing remaining and so can be confirmed with an empty
    // list.
    if (!_state.canConfirm())
        return;
    // The list is handed over before the dialog closes, so the caller already has the bills when
    // accepted is emitted. An empty callback is skipped.
    if (_onConfirm)
        _onConfirm(_state.entries);
    accept();
}

void BillAllocationDialog::_refresh()
{
    const double remaining = _state.remaining();
    _allocated->setText(QStringLiteral("Allocated : %1").arg(_amountText(_state.allocated())));
    _remaining->setText(QStringLiteral("Remaining : %1").arg(_amountText(remaining)));
    // Green stands for nothing remaining, in whole units; too little and too much allocated both
    // show red.
    _remaining->setStyleSheet(_state.canConfirm() ? QStringLiteral("color: #2e7d32; font-weight: bold;")
                                                  : QStringLiteral("color: #c62828; font-weight: bold;"));
    // A complete split leaves the entry row in place, off: nothing moves, and it comes back on as a bill is removed.
    _entryRow->setEnabled(_state.showsEntryRow());
    _billDate->setText(BillAllocationState::displayDate(_state.billDate));
    // Written only when different, because setText() moves the cursor to the end and drops the
    // undo history. After an added bill the state's fields are empty, and this is what empties the
    // boxes.
    if (_billNo->text() != _state.billNoField)
        _billNo->setText(_state.billNoField);
    if (_amount->text() != _state.amountField)
        _amount->setText(_state.amountField);
    _billNoError->showMessage(_state.billNoError);
    _amountError->showMessage(_state.amountError);

    // Removes the old rows with their items but keeps the headings; the model owns the items
    // appended below.
    _model->setRowCount(0);
    for (const QVariantMap& entry : std::as_const(_state.entries)) {
        auto* remove = new QStandardItem(Icons::text(Icons::close));
        remove->setFont(Icons::font(18));
        remove->setToolTip(QStringLiteral("Remove"));
        remove->setForeground(QColor(0xc6, 0x28, 0x28));
        // The stored yyyy-MM-dd text is read back as a date and shown in the display form, so
        // 2026-12-14 appears as 14-Dec-2026 while the entry keeps its stored form.
        _model->appendRow({new QStandardItem(entry.value(QStringLiteral("bill_no")).toString()),
                           new QStandardItem(BillAllocationState::displayDate(
                               QDate::fromString(entry.value(QStringLiteral("bill_date")).toString(), Qt::ISODate))),
                           new QStandardItem(_amountText(entry.value(QStringLiteral("amount")).toDouble())),
                           remove});
    }
    _empty->setVisible(_state.entries.isEmpty());
    _confirm->setEnabled(_state.canConfirm());
}
