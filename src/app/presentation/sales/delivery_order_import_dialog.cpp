/*
 * Lets the user tick delivery orders in a table and hands the ticked rows back as the result of
 * the window. The model keeps the selection as a set of order ids, and both the check box and
 * toggle() change it through setData(), which signals the panel to renew its count and its import
 * button. The panel turns row clicks and keys into those calls. Import closes the window with a
 * list of row maps, cancel with an empty value, so the caller can tell the two apart.
 */
#include "presentation/sales/delivery_order_import_dialog.h"

#include "core/app_date.h"
#include "core/number_text.h"
#include "presentation/framework/desktop/desktop_window_manager.h"
#include "presentation/widgets/icons.h"
#include "presentation/widgets/row_table.h"

#include <QColor>
#include <QFont>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

// ---- Model --------------------------------------------------------------------------------------------------

DeliveryOrderPickModel::DeliveryOrderPickModel(QList<QVariantMap> orders, QString customerName, QString currencySymbol,
                                               int decimalPlaces, QObject* parent)
    : QAbstractTableModel(parent), _orders(std::move(orders)), _customerName(std::move(customerName)),
      _currencySymbol(std::move(currencySymbol)), _decimalPlaces(decimalPlaces)
{
}

int DeliveryOrderPickModel::rowCount(const QModelIndex& parent) const
{
    // The table is flat: a valid parent is a cell, and cells have no children.
    return parent.isValid() ? 0 : int(_orders.size());
}

int DeliveryOrderPickModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : columnCount_;
}

QString DeliveryOrderPickModel::money(const QVariant& value) const
{
    // A figure that cannot be read is shown as not read, never as 0.
    const std::optional<double> figure = NumberText::stored(value);
    return figure ? NumberText::money(_currencySymbol, *figure, _decimalPlaces) : QStringLiteral("—");
}

QVariant DeliveryOrderPickModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= _orders.size())
        return {};
    const QVariantMap& order = _orders.at(index.row());
    // Selection goes by the order's id, not its row, so each order needs an id of its own.
    const bool selected = _selected.contains(order.value(QStringLiteral("id")).toLongLong());
    if (role == Qt::CheckStateRole && index.column() == checkColumn)
        return selected ? Qt::Checked : Qt::Unchecked;
    if (role == Qt::BackgroundRole && selected)
        return QColor(0xe3, 0xf2, 0xfd);
    if (role == Qt::DisplayRole) {
        switch (index.column()) {
        case numberColumn:
            return order.value(QStringLiteral("voucher_number")).toString();
        case dateColumn:
            // A date that cannot be formatted throws, and an exception must not escape into the
            // view that is painting the cell.
            try {
                return AppDate::format(order.value(QStringLiteral("voucher_date")));
            } catch (const std::exception&) {
                return order.value(QStringLiteral("voucher_date")).toString(); // a stored text that is no date, as it stands
            }
        case customerColumn: {
            // Only a null or missing name gives way to the customer's name; an empty text that is
            // not null is shown as it is.
            const QVariant name = order.value(QStringLiteral("party_name"));
            return name.isNull() ? _customerName : name.toString();
        }
        case discountColumn:
            return money(order.value(QStringLiteral("discount_amount")));
        case totalColumn:
            return money(order.value(QStringLiteral("total_amount")));
        }
    }
    if (role == Qt::FontRole && index.column() == numberColumn)
        return QFontDatabase::systemFont(QFontDatabase::FixedFont);
    // A discount above 0 is red, anything else grey. One that cannot be read counts as 0 here and
    // so is grey, while its text is a dash.
    if (role == Qt::ForegroundRole && index.column() == discountColumn)
        return NumberText::stored(order.value(QStringLiteral("discount_amount"))).value_or(0) > 0 ? QColor(0xc6, 0x28, 0x28)
                                                                                      : QColor(0x90, 0xa4, 0xae);
    if (role == Qt::TextAlignmentRole && (index.column() == discountColumn || index.column() == totalColumn))
        return int(Qt::AlignRight | Qt::AlignVCenter);
    return {};
}

// The one place where the selection changes. It accepts only the check state of the check column
// and returns false for any other edit.
bool DeliveryOrderPickModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (!index.isValid() || role != Qt::CheckStateRole || index.column() != checkColumn)
        return false;
    const qint64 id = _orders.at(index.row()).value(QStringLiteral("id")).toLongLong();
    // Anything but fully checked removes the order. Ids are held in a set, so checking an order
    // twice still counts it once.
    if (value.toInt() == Qt::Checked)
        _selected.insert(id);
    else
        _selected.remove(id);
    // The whole row is reported as changed because the selection also tints its background;
    // reporting the check cell alone would leave the other cells in the old colour.
    emit dataChanged(this->index(index.row(), 0), this->index(index.row(), columnCount_ - 1));
    // Comes after the set has changed, since the panel reads the new count in answer to it.
    emit selectionChanged();
    return true;
}

Qt::ItemFlags DeliveryOrderPickModel::flags(const QModelIndex& index) const
{
    Qt::ItemFlags flags = QAbstractTableModel::flags(index);
    if (index.column() == checkColumn)
        flags |= Qt::ItemIsUserCheckable;
    return flags;
}

QVariant DeliveryOrderPickModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return {};
    static const QStringList heads{QString(), QStringLiteral("DO NUMBER"), QStringLiteral("DATE"), QStringLiteral("CUSTOMER"),
                                   QStringLiteral("DISCOUNT"), QStringLiteral("TOTAL")};
    // value() gives an empty text for a section beyond the list instead of failing.
    return heads.value(section);
}

// Ignores a row outside the list, including the -1 a view gives when it has no current cell.
void DeliveryOrderPickModel::toggle(int row)
{
    if (row < 0 || row >= _orders.size())
        return;
    const bool selected = _selected.contains(_orders.at(row).value(QStringLiteral("id")).toLongLong());
    // Goes through setData() so that the repaint and the count follow just as they do for a click
    // on the check box.
    setData(index(row, checkColumn), selected ? Qt::Unchecked : Qt::Checked, Qt::CheckStateRole);
}

QVariantList DeliveryOrderPickModel::selectedOrders() const
{
    // Walks the orders and not the set, which has no order of its own: ticking the third row and
    // then the first still returns the first before the third.
    QVariantList picked;
    for (const QVariantMap& order : _orders)
        if (_selected.contains(order.value(QStringLiteral("id")).toLongLong()))
            picked << order;
    return picked;
}

// ---- Panel --------------------------------------------------------------------------------------------------

DeliveryOrderImportPanel::DeliveryOrderImportPanel(const QList<QVariantMap>& orders, const QString& customerName,
                                                   const QString& currencySymbol, int decimalPlaces, QWidget* parent)
    : QWidget(parent), _model(new DeliveryOrderPickModel(orders, customerName, currencySymbol, decimalPlaces, this))
{
    auto* layout = new QVBoxLayout(this);
    auto* bar = new QWidget(this);
    bar->setObjectName(QStringLiteral("pickBar"));
    bar->setStyleSheet(QStringLiteral("#pickBar { background: #e3f2fd; border-radius: 6px; }"));
    auto* barLayout = new QHBoxLayout(bar);
    auto* icon = new QLabel(Icons::html(Icons::localShipping, 22), bar);
    icon->setStyleSheet(QStringLiteral("color: #1565c0;"));
    auto* title = new QLabel(QStringLiteral("SELECT DELIVERY ORDER(S)"), bar);
    title->setStyleSheet(QStringLiteral("font-weight: bold; color: #0d47a1;"));
    _count = new QLabel(bar);
    _count->setStyleSheet(QStringLiteral("color: #0d47a1;"));
    barLayout->addWidget(icon);
    barLayout->addWidget(title);
    barLayout->addStretch();
    barLayout->addWidget(_count);
    layout->addWidget(bar);

    _view = rowTable(_model, this);
    _view->verticalHeader()->setDefaultSectionSize(34);
    _view->setStyleSheet(QStringLiteral("QTableView::item { border-bottom: 1px solid #eceff1; }"));
    auto* head = _view->horizontalHeader();
    // The stretch for all columns must come first; set afterwards, it would undo the narrow check
    // column of the next line.
    head->setSectionResizeMode(QHeaderView::Stretch);
    head->setSectionResizeMode(DeliveryOrderPickModel::checkColumn, QHeaderView::ResizeToContents);
    _view->installEventFilter(this);
    // A click anywhere on the row toggles it; the check box toggles itself.
    connect(_view, &QTableView::clicked, this, [this](const QModelIndex& index) {
        // A click on the check box emits this signal too, after the box has changed the selection,
        // so toggling here as well would undo it.
        if (index.column() != DeliveryOrderPickModel::checkColumn)
            _model->toggle(index.row());
    });
    layout->addWidget(_view, 1);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    auto* cancel = new QPushButton(QStringLiteral("CANCEL"), this);
    _import = new QPushButton(QStringLiteral("IMPORT SELECTED"), this);
    _import->setStyleSheet(QStringLiteral("QPushButton { background: #1565c0; color: white; padding: 6px 14px; }"
                                          "QPushButton:disabled { background: #cfd8dc; color: #78909c; }"));
    buttons->addWidget(cancel);
    buttons->addWidget(_import);
    layout->addLayout(buttons);
    connect(cancel, &QPushButton::clicked, this, [this] { DesktopWindowManager::close(this, QVariant()); });
    connect(_import, &QPushButton::clicked, this, &DeliveryOrderImportPanel::importSelected);

    // Run on each change of the selection and once by hand below, because no signal is sent for
    // the starting state: "0 selected" and a disabled import button.
    const auto showCount = [this] {
        _count->setText(QStringLiteral("%1 selected").arg(_model->selectedCount()));
        _import->setEnabled(_model->selectedCount() > 0);
    };
    connect(_model, &DeliveryOrderPickModel::selectionChanged, this, showCount);
    showCount();
    // Gives Space a row to act on from the start; an empty list has no cell to make current.
    if (_model->rowCount() > 0)
        _view->setCurrentIndex(_model->index(0, DeliveryOrderPickModel::numberColumn));
    setTabOrder(_view, cancel);
    setTabOrder(cancel, _import);
    // The key filter sits on the table, so the table needs the focus for Space and Enter to work
    // straight away.
    _view->setFocus();
}

void DeliveryOrderImportPanel::importSelected()
{
    // The disabled button cannot get here with nothing selected, but Enter in the table can; the
    // window then stays open.
    if (_model->selectedCount() > 0)
        DesktopWindowManager::close(this, _model->selectedOrders());
}

// Sees the table's keys before the table does. Returning true keeps Space and Enter from it, so
// one key press has one effect; other keys, such as the arrows, go on to the table.
bool DeliveryOrderImportPanel::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == _view && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Space) {
            _model->toggle(_view->currentIndex().row());
            return true;
        }
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            importSelected();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}
