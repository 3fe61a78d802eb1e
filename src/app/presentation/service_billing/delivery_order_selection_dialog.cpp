/*
 * Shows the delivery orders of a job as a list of tickable rows and returns the ones picked for
 * import. The constructor turns the orders into rows and builds a widget for each; mouse, keyboard
 * and Select All then change one shared set of selected ids. After each change refresh() redraws
 * boxes, totals and buttons from that set, so the widgets never decide what is selected. Importing
 * copies the matching orders into the picked list and accepts the dialog, and pick() wraps the
 * whole exchange in one modal call.
 */
#include "presentation/service_billing/delivery_order_selection_dialog.h"

#include "core/app_date.h"
#include "core/number_text.h"
#include "presentation/widgets/icons.h"

#include <QCheckBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

QString text(const QVariant& value)
{
    return value.isNull() ? QString() : value.toString();
}

// The result is empty when the id cannot be read as a whole number; such a row is shown disabled,
// because the selection is kept by id.
std::optional<qint64> idOf(const QVariantMap& order)
{
    return NumberText::readWhole(text(order.value(QStringLiteral("id"))));
}

bool isPosted(const QVariantMap& order)
{
    const QVariant posted = order.value(QStringLiteral("posted"));
    // A missing or null flag counts as 0, and just the value 1 marks the order as posted.
    return NumberText::readWhole(posted.isNull() ? QStringLiteral("0") : posted.toString()) == 1;
}

QString dateText(const QVariant& value)
{
    try {
        return AppDate::format(value);
    } catch (const std::exception&) {
        // A date that cannot be formatted is shown as its stored text, so one bad value does not
        // stop the list from opening.
        return text(value);
    }
}

QLabel* label(const QString& caption, const QString& style, QWidget* parent)
{
    auto* shown = new QLabel(caption, parent);
    // Captions carry stored text such as customer names; plain text keeps characters like < from
    // being read as markup.
    shown->setTextFormat(Qt::PlainText);
    shown->setStyleSheet(style);
    return shown;
}

QFrame* divider(QWidget* parent)
{
    auto* line = new QFrame(parent);
    line->setFrameShape(QFrame::HLine);
    line->setStyleSheet(QStringLiteral("color: #e2e8f0;"));
    return line;
}

const QString kRed = QStringLiteral("color: #c62828;");

// A stored amount as the list shows it: "—" when it cannot be read, never 0.
QString shownAmount(const CompanyCurrency& currency, const QVariant& value)
{
    const std::optional<double> amount = NumberText::stored(value);
    // There are three outcomes: a readable amount is formatted, an unreadable one shows the dash
    // if the currency is known, and otherwise the text stays empty.
    return amount ? currency.amount(*amount) : currency.known() ? QStringLiteral("—") : QString();
}

} // namespace

DeliveryOrderSelectionDialog::DeliveryOrderSelectionDialog(const QString& jobNumber, const QString& customerName,
                                                           QList<QVariantMap> orders, const CompanyCurrency& currency, QWidget* parent)
    : QDialog(parent), _currency(currency)
{
    setWindowTitle(QStringLiteral("Import Service Delivery Orders"));
    resize(850, 470);
    auto* layout = new QVBoxLayout(this);

    auto* titleRow = new QHBoxLayout;
    auto* icon = new QLabel(Icons::text(Icons::localShipping), this);
    icon->setStyleSheet(Icons::style(22) + QStringLiteral(" color: #1565c0;"));
    titleRow->addWidget(icon);
    titleRow->addWidget(label(windowTitle(), QStringLiteral("font-weight: bold; font-size: 16px; color: #0f172a;"), this));
    titleRow->addStretch(1);
    titleRow->addWidget(label(QStringLiteral("Job ") + jobNumber, QStringLiteral("font-weight: bold; color: #1565c0;"), this));
    layout->addLayout(titleRow);

    auto* info = label(QStringLiteral("Customer: %1   •   Select one, many, or all eligible Delivery Orders for this Job.").arg(customerName),
                       QStringLiteral("background: #e3f2fd; color: #0d47a1; padding: 8px; border-radius: 6px;"), this);
    layout->addWidget(info);

    auto* bar = new QHBoxLayout;
    _selectAll = new QCheckBox(QStringLiteral("Select All"), this);
    _count = label(QString(), QStringLiteral("color: #334155; font-weight: bold;"), this);
    _value = label(QString(), QStringLiteral("color: #334155; font-weight: bold;"), this);
    _discount = label(QString(), kRed + QStringLiteral(" font-weight: bold;"), this);
    bar->addWidget(_selectAll);
    bar->addSpacing(16);
    bar->addWidget(_count);
    bar->addStretch(1);
    bar->addWidget(_value);
    bar->addSpacing(16);
    bar->addWidget(_discount);
    layout->addLayout(bar);
    layout->addWidget(divider(this));

    _list = new QListWidget(this);
    _list->setStyleSheet(QStringLiteral("QListWidget { border: none; } QListWidget::item { border-bottom: 1px solid #e2e8f0; }"
                                        "QListWidget::item:selected { background: #e3f2fd; }"));
    _list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    _rows.reserve(orders.size());
    for (QVariantMap& order : orders) {
        Row row;
        // The id and the posted mark have to be read before the order is moved into the row on the
        // lines below.
        row.id = idOf(order);
        row.posted = isPosted(order);
        row.order = std::move(order);
        _rows << row;
    }
    // Widgets are built in a second pass, once the row list is complete: buildRow() works on a
    // reference into it, and the click handlers find their row by index.
    for (int i = 0; i < _rows.size(); ++i) {
        auto* item = new QListWidgetItem(_list);
        QWidget* shown = buildRow(i);
        const Row& row = _rows.at(i);
        // A list item does not take its size from the widget placed on it, so without this hint
        // the row's two text lines could be cut off.
        item->setSizeHint(shown->sizeHint());
        // Posted orders and orders without an id stay visible but can be neither made current nor
        // clicked.
        if (row.posted || !row.id) {
            item->setFlags(Qt::NoItemFlags);
            shown->setEnabled(false);
        }
        _list->setItemWidget(item, shown);
    }
    layout->addWidget(_list, 1);
    // The filter sees Space and Enter before the list applies its own handling of those keys.
    _list->installEventFilter(this);
    connect(_list, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) { toggleRow(_list->row(item)); });

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    auto* close = new QPushButton(QStringLiteral("CLOSE"), this);
    _import = new QPushButton(this);
    _import->setStyleSheet(QStringLiteral("QPushButton { background: #1565c0; color: white; padding: 6px 14px; font-weight: bold; }"
                                          "QPushButton:disabled { background: #cfd8dc; color: #78909c; }"));
    // Buttons in a QDialog are auto-default unless told otherwise, and Enter could then press
    // CLOSE instead of importing.
    for (QPushButton* button : {close, _import})
        button->setAutoDefault(false);
    buttons->addWidget(close);
    buttons->addWidget(_import);
    layout->addLayout(buttons);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    connect(_import, &QPushButton::clicked, this, &DeliveryOrderSelectionDialog::importPicked);
    // This must be clicked, not toggled: refresh() sets the box from code, which emits toggled.
    // With three orders selected, unticking one clears Select All, and a toggled signal would then
    // wipe the other two.
    connect(_selectAll, &QCheckBox::clicked, this, &DeliveryOrderSelectionDialog::selectAll);

    // Starting on the first row that can be picked lets Space work as soon as the dialog opens.
    for (int i = 0; i < _rows.size(); ++i)
        if (!_rows.at(i).posted && _rows.at(i).id) {
            _list->setCurrentRow(i);
            break;
        }
    setTabOrder(_list, _selectAll);
    setTabOrder(_selectAll, close);
    setTabOrder(close, _import);
    _list->setFocus();
    refresh();
}

// Fills in the row's box, details and sign pointers, which refresh() relies on, so each row has to
// be built before the first refresh. The widget is created without a parent; setItemWidget()
// passes it to the list.
QWidget* DeliveryOrderSelectionDialog::buildRow(int index)
{
    Row& row = _rows[index];
    const QVariantMap& order = row.order;
    auto* shown = new QWidget;
    auto* layout = new QHBoxLayout(shown);
    layout->setContentsMargins(8, 6, 8, 6);
    row.box = new QCheckBox(shown);
    // Keyboard focus stays on the list, so Space reaches the event filter and acts on the current
    // row.
    row.box->setFocusPolicy(Qt::NoFocus);
    layout->addWidget(row.box);
    // The click has already flipped the box, but toggleRow() changes the id set and refresh() sets
    // the box from it again.
    connect(row.box, &QCheckBox::clicked, this, [this, index] { toggleRow(index); });

    auto* lines = new QVBoxLayout;
    lines->setSpacing(2);
    auto* first = new QHBoxLayout;
    const QString number = text(order.value(QStringLiteral("voucher_number")));
    first->addWidget(label(number.isEmpty() ? QStringLiteral("Delivery Order") : number,
                           QStringLiteral("font-weight: bold; color: %1;").arg(row.posted ? QStringLiteral("#94a3b8") : QStringLiteral("#0f172a")),
                           shown));
    first->addSpacing(16);
    first->addWidget(label(QStringLiteral("Amount: ") + shownAmount(_currency, order.value(QStringLiteral("total_amount"))),
                           QStringLiteral("color: #334155;"), shown));
    first->addSpacing(16);
    first->addWidget(label(QStringLiteral("Discount: ") + shownAmount(_currency, order.value(QStringLiteral("discount_amount"))),
                           kRed, shown));
    first->addStretch(1);
    lines->addLayout(first);

    QString details = QStringLiteral("Date: ") + dateText(order.value(QStringLiteral("voucher_date")));
    if (row.posted) {
        const QString type = text(order.value(QStringLiteral("posted_document_type"))).trimmed();
        const QString by = text(order.value(QStringLiteral("posted_document_number"))).trimmed();
        details += QStringLiteral("   •   Already posted to ") + (type.isEmpty() ? QStringLiteral("document") : type);
        if (!by.isEmpty())
            details += QLatin1Char(' ') + by;
    }
    row.details = label(details, row.posted ? QStringLiteral("color: #2e7d32;") : QStringLiteral("color: #546e7a;"), shown);
    lines->addWidget(row.details);
    layout->addLayout(lines, 1);

    row.sign = new QLabel(shown);
    layout->addWidget(row.sign);
    // Clicks on a label fall through to the list and arrive as itemClicked, so the text of a row
    // toggles it as well as the box. This runs last so that it also covers the sign label.
    for (QLabel* part : shown->findChildren<QLabel*>())
        part->setAttribute(Qt::WA_TransparentForMouseEvents);
    return shown;
}

QList<QVariantMap> DeliveryOrderSelectionDialog::eligibleOrders() const
{
    QList<QVariantMap> eligible;
    for (const Row& row : _rows)
        if (!row.posted)
            eligible << row.order;
    return eligible;
}

// Adds up one column, named by key, over the selected rows; selected amounts of 1000 and 250 give
// 1250, and an empty selection gives 0.
double DeliveryOrderSelectionDialog::selectedSum(const char* key) const
{
    double sum = 0;
    for (const Row& row : _rows)
        if (!row.posted && row.id && _selected.contains(*row.id))
            sum += NumberText::lenient(row.order.value(QLatin1String(key)));
    return sum;
}

double DeliveryOrderSelectionDialog::selectedTotal() const
{
    return selectedSum("total_amount");
}

double DeliveryOrderSelectionDialog::selectedDiscount() const
{
    return selectedSum("discount_amount");
}

void DeliveryOrderSelectionDialog::toggleRow(int index)
{
    // The index is -1 when the list has no current row, as when Space is pressed with no order
    // open to picking.
    if (index < 0 || index >= _rows.size())
        return;
    const Row& row = _rows.at(index);
    if (row.posted || !row.id)
        return;
    // remove() returns whether the id was in the set, so one call both tests and deselects; the id
    // is inserted only if it was absent.
    if (!_selected.remove(*row.id))
        _selected.insert(*row.id);
    refresh();
}

void DeliveryOrderSelectionDialog::selectAll(bool all)
{
    // Clearing first means that unticking needs no further work, and ticking does not depend on
    // what was selected before.
    _selected.clear();
    if (all)
        for (const Row& row : _rows)
            if (!row.posted && row.id && *row.id > 0)
                _selected.insert(*row.id);
    refresh();
}

// Brings the widgets in line with the selected ids. Any code that changes the set has to call this
// afterwards, or the boxes, totals and import count go stale.
void DeliveryOrderSelectionDialog::refresh()
{
    bool anyEligible = false;
    bool allSelected = true;
    for (const Row& row : _rows) {
        const bool selected = row.id && _selected.contains(*row.id);
        row.box->setChecked(selected);
        if (row.posted)
            row.sign->setText(Icons::text(Icons::lock));
        else
            row.sign->setText(Icons::text(Icons::checkCircle));
        row.sign->setStyleSheet(Icons::style(22) + QStringLiteral(" color: %1;").arg(row.posted ? QStringLiteral("#2e7d32")
                                                                                      : selected ? QStringLiteral("#1565c0")
                                                                                                 : QStringLiteral("#cfd8dc")));
        // Posted rows are left out of the Select All state: with three orders, one of them posted
        // and the other two selected, the box is ticked and the button reads IMPORT 2.
        if (!row.posted) {
            anyEligible = true;
            allSelected = allSelected && selected;
        }
    }
    _selectAll->setEnabled(anyEligible);
    // allSelected starts out true, so without anyEligible a list of nothing but posted orders
    // would show Select All ticked.
    _selectAll->setChecked(anyEligible && allSelected);
    _count->setText(QStringLiteral("Selected: %1").arg(_selected.size()));
    _value->setText(QStringLiteral("Value: ") + _currency.amount(selectedTotal()));
    _discount->setText(QStringLiteral("DO Discount: ") + _currency.amount(selectedDiscount()));
    _import->setText(QStringLiteral("IMPORT %1").arg(_selected.size()));
    _import->setEnabled(!_selected.isEmpty());
}

void DeliveryOrderSelectionDialog::importPicked()
{
    // Enter gets here without going through the button, so its disabled state does not cover an
    // empty selection.
    if (_selected.isEmpty())
        return;
    _picked.clear();
    // Walking the rows returns the orders in list order, since the id set keeps no order of
    // picking. The result has to be complete before accept() ends the modal loop.
    for (const Row& row : _rows)
        if (row.id && _selected.contains(*row.id))
            _picked << row.order;
    accept();
}

bool DeliveryOrderSelectionDialog::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == _list && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Space) {
            toggleRow(_list->currentRow());
            // Returning true consumes the key, so the list does not act on it a second time; other
            // keys, such as the arrows, go on to the list.
            return true;
        }
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            importPicked();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

QList<QVariantMap> DeliveryOrderSelectionDialog::pick(QWidget* parent, const QString& jobNumber, const QString& customerName,
                                                      const QList<QVariantMap>& orders, const CompanyCurrency& currency)
{
    DeliveryOrderSelectionDialog dialog(jobNumber, customerName, orders, currency, parent);
    // Closing the dialog gives an empty list. Importing needs at least one selected order, so
    // callers can take an empty result as nothing chosen.
    if (dialog.exec() != QDialog::Accepted)
        return {};
    return dialog.picked();
}
