/*
 * Shows row maps as a table, either a complete list or one read page by page. Rows go from the
 * table model through a text filter to the view, and a pick hands back the whole map of the row,
 * not just the shown cells. The filter searches the same formatted text that the cells display, so
 * both go through _formatValue. After a change of rows or filter, refresh brings the visible page,
 * the note under the list, the current row and the announced count back in step. A failure of the
 * first page is thrown to the caller, while a later one is kept in the model and shown as a note.
 */
#include "presentation/framework/lookup/lookup_window.h"

#include "core/number_text.h"

#include "presentation/framework/app_utils.h"
#include "presentation/widgets/field_message.h"

#include <QDateTime>
#include <QDebug>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QStackedLayout>
#include <QTableView>
#include <QVBoxLayout>

namespace {

// Day and month are padded to two digits, so 5 March 2024 gives 05-03-2024 whatever the locale.
QString dayMonthYear(const QDate& date)
{
    return QStringLiteral("%1-%2-%3")
        .arg(date.day(), 2, 10, QLatin1Char('0'))
        .arg(date.month(), 2, 10, QLatin1Char('0'))
        .arg(date.year());
}

// A date-time, or a text that reads as an ISO-8601 date or date-time; an invalid date otherwise.
QDate dateOf(const QVariant& value)
{
    switch (value.typeId()) {
    case QMetaType::QDateTime: return value.toDateTime().date();
    case QMetaType::QDate: return value.toDate();
    case QMetaType::QString: {
        // The date is taken in the stamp's own offset, without conversion to local time:
        // "2024-03-05T23:30:00Z" stays 5 March. Text that gives no valid date-time is tried again
        // as a bare date.
        const QString text = value.toString().trimmed();
        const QDateTime stamp = QDateTime::fromString(text, Qt::ISODateWithMs);
        return stamp.isValid() ? stamp.date() : QDate::fromString(text, Qt::ISODate);
    }
    default: return {};
    }
}

} // namespace

LookupTableModel::LookupTableModel(QList<LookupColumn> columns, QObject* parent)
    : QAbstractTableModel(parent), _columns(std::move(columns))
{
}

void LookupTableModel::setRows(QList<QVariantMap> rows)
{
    beginResetModel();
    _rows = std::move(rows);
    // Without a read function paged() turns false, so the view asks for no further pages of an
    // earlier search.
    _pages = {};
    _total = 0;
    _pageError.clear();
    // haystack() notices stale texts only by their number, so a new list of the same length would
    // be searched by the old texts if they were not cleared here.
    _haystacks.clear();
    endResetModel();
}

void LookupTableModel::setPages(LookupPages pages, const LookupFilter& filter)
{
    // Both calls may throw, so they run before the reset begins and before any member changes. The
    // empty map passed to read means from the first row.
    const int total = pages.count(filter);
    QList<QVariantMap> first = pages.read(filter, {}, kPage);
    beginResetModel();
    _rows = std::move(first);
    _pages = std::move(pages);
    _filter = filter;
    // The list may grow between the count and the read: a count of 3 followed by 4 rows gives a
    // total of 4.
    _total = qMax(total, int(_rows.size()));
    _pageError.clear();
    _haystacks.clear();
    endResetModel();
}

bool LookupTableModel::canFetchMore(const QModelIndex& parent) const
{
    // With 450 rows found, the list grows from 200 to 400 to 450 and then stops. A page error also
    // stops it, or the view would repeat the failing read while scrolling. Rows must not be empty
    // because fetchMore continues after the last one.
    return !parent.isValid() && paged() && _pageError.isEmpty() && !_rows.isEmpty() && _rows.size() < _total;
}

void LookupTableModel::fetchMore(const QModelIndex& parent)
{
    if (!canFetchMore(parent))
        return;
    QList<QVariantMap> page;
    // The view calls this from its own event handling, so the exception is turned into a stored
    // text and a signal here instead of passing through Qt.
    try {
        page = _pages.read(_filter, _rows.last(), kPage);
    } catch (const std::exception& error) {
        // Stored before the signal goes out, because the connected refresh reads it back through
        // pageNote().
        _pageError = AppUtils::errorText(error);
        qWarning().noquote() << "Lookup page error:" << _pageError;
        emit pageFailed(_pageError);
        return;
    }
    if (page.isEmpty()) {
        // Lowering the total to what is held makes canFetchMore false, so the same empty read is
        // not repeated.
        _total = int(_rows.size()); // the rows changed under the list
        return;
    }
    // The last index is inclusive: 200 rows held and 50 read announce rows 200 to 249.
    beginInsertRows({}, int(_rows.size()), int(_rows.size() + page.size()) - 1);
    _rows += page;
    endInsertRows();
}

const QString& LookupTableModel::haystack(int row) const
{
    // The texts are built for all rows together, and again once a further page has changed the row
    // count.
    if (_haystacks.size() != _rows.size()) {
        _haystacks.clear();
        _haystacks.reserve(_rows.size());
        for (const QVariantMap& r : _rows) {
            QString text;
            text.reserve(96);
            for (const LookupColumn& c : _columns) {
                text += LookupWindow::_formatValue(r.value(c.key), c.type, c.decimals);
                // The line break keeps a match inside one cell: with "12" next to "34", typing 23
                // finds nothing.
                text += QLatin1Char('\n');
            }
            _haystacks << text;
        }
    }
    return _haystacks.at(row);
}

int LookupTableModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(_rows.size());
}

int LookupTableModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(_columns.size());
}

QVariant LookupTableModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= _rows.size())
        return {};
    const LookupColumn& column = _columns.at(index.column());
    switch (role) {
    case Qt::DisplayRole:
    case Qt::ToolTipRole:
        return LookupWindow::_formatValue(_rows.at(index.row()).value(column.key), column.type, column.decimals);
    case Qt::TextAlignmentRole:
        return QVariant::fromValue(column.alignment | Qt::AlignVCenter);
    case Qt::FontRole: {
        // An empty value leaves the view's own font in use.
        if (!column.bold && !column.monospace)
            return {};
        QFont font;
        if (column.monospace) {
            font.setFamily(QStringLiteral("Courier"));
            font.setStyleHint(QFont::Monospace);
        }
        font.setBold(column.bold);
        return font;
    }
    // The full map is returned for any column, which lets pick() work from whichever cell was
    // clicked.
    case Qt::UserRole:
        return _rows.at(index.row());
    default:
        return {};
    }
}

QVariant LookupTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || section < 0 || section >= _columns.size())
        return {};
    if (role == Qt::DisplayRole)
        return _columns.at(section).label;
    if (role == Qt::TextAlignmentRole)
        return QVariant::fromValue(_columns.at(section).alignment | Qt::AlignVCenter);
    return {};
}

void LookupFilterModel::setNeedle(const QString& text)
{
    if (text == _needle)
        return;
    _needle = text;
    invalidateFilter();
}

bool LookupFilterModel::filterAcceptsRow(int sourceRow, const QModelIndex&) const
{
    if (_needle.isEmpty())
        return true;
    // The cast is unchecked, so the source model has to be a LookupTableModel.
    return static_cast<const LookupTableModel*>(sourceModel())->haystack(sourceRow).contains(_needle, Qt::CaseInsensitive);
}

LookupWindow::LookupWindow(QList<QVariantMap> rows, QList<LookupColumn> columns, const QString& emptyText,
                           QWidget* parent)
    : QWidget(parent), _model(new LookupTableModel(std::move(columns), this)), _filter(new LookupFilterModel(this)),
      _table(new QTableView), _empty(new QLabel(emptyText)), _pageNote(new FieldMessage(nullptr, 2)), _listPage(new QWidget),
      _stack(new QStackedLayout(this))
{
    _filter->setSourceModel(_model);
    _table->setModel(_filter);
    _table->setObjectName(QStringLiteral("lookupTable"));
    _table->setSelectionBehavior(QAbstractItemView::SelectRows);
    _table->setSelectionMode(QAbstractItemView::SingleSelection);
    _table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    _table->setShowGrid(false);
    _table->setWordWrap(false);
    _table->setTextElideMode(Qt::ElideRight);
    // Tab leaves the table for the next widget instead of moving from cell to cell.
    _table->setTabKeyNavigation(false);
    _table->verticalHeader()->hide();
    _table->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    _table->verticalHeader()->setDefaultSectionSize(36);
    QHeaderView* header = _table->horizontalHeader();
    header->setSectionResizeMode(QHeaderView::Fixed);
    header->setHighlightSections(false);
    header->setSectionsClickable(false);
    header->setFixedHeight(34);
    _table->setStyleSheet(QStringLiteral(
        "QTableView { border: none; selection-background-color: #e3edfb; selection-color: #111827; }"
        "QTableView::item { border-bottom: 1px solid #eceff3; padding-left: 8px; padding-right: 8px; }"
        "QHeaderView::section { background: #f1f3f6; font-weight: bold; border: none;"
        " border-bottom: 1px solid #d6d9de; padding-left: 8px; padding-right: 8px; }"));
    _empty->setAlignment(Qt::AlignCenter);
    _empty->setStyleSheet(QStringLiteral("color: #8a8f98;"));
    // Why the list stops short, under it; its room is kept, so the list does not shrink when a page fails.
    _pageNote->setObjectName(QStringLiteral("lookupPageNote"));
    _pageNote->setContentsMargins(8, 4, 8, 4);
    auto* list = new QVBoxLayout(_listPage);
    list->setContentsMargins(0, 0, 0, 0);
    list->setSpacing(0);
    list->addWidget(_table, 1);
    list->addWidget(_pageNote);
    _stack->addWidget(_listPage);
    _stack->addWidget(_empty);
    connect(_model, &LookupTableModel::pageFailed, this, &LookupWindow::refresh);
    // One gesture can raise both clicked and activated; pick() lets only the first through.
    connect(_table, &QTableView::clicked, this, &LookupWindow::pick);
    connect(_table, &QTableView::activated, this, &LookupWindow::pick);
    // This already emits shownCountChanged, before a creator can connect to it, so the creator has
    // to read recordCount() for the first value.
    setRows(std::move(rows));
    setFocusProxy(_table);
}

void LookupWindow::setRows(QList<QVariantMap> rows)
{
    _filter->setNeedle(QString());
    _model->setRows(std::move(rows));
    refresh();
}

void LookupWindow::setPages(LookupPages pages, const LookupFilter& filter)
{
    // The model goes first because it may throw; the filter text and the shown page are then still
    // those of the old rows.
    _model->setPages(std::move(pages), filter);
    _filter->setNeedle(QString());
    refresh();
}

void LookupWindow::setFilterText(const QString& text)
{
    _filter->setNeedle(text.trimmed());
    refresh();
}

void LookupWindow::setRowDelegate(QAbstractItemDelegate* delegate)
{
    // A view does not take ownership of its delegate, so the window becomes its parent and deletes
    // it.
    delegate->setParent(this);
    _table->setItemDelegate(delegate);
}

int LookupWindow::shownCount() const
{
    return _filter->rowCount();
}

int LookupWindow::recordCount() const
{
    return _model->paged() ? _model->total() : shownCount();
}

QVariantMap LookupWindow::shownRow(int index) const
{
    // An index out of range gives an invalid model index and so an empty map.
    return _filter->index(index, 0).data(Qt::UserRole).toMap();
}

QString LookupWindow::pageNote() const
{
    if (_model->pageError().isEmpty())
        return {};
    return QStringLiteral("Only %1 of %2 read: %3").arg(_model->rows().size()).arg(_model->total()).arg(_model->pageError());
}

QString LookupWindow::emptyText() const
{
    return _empty->text();
}

bool LookupWindow::showsEmptyText() const
{
    return _stack->currentWidget() == _empty;
}

void LookupWindow::refresh()
{
    const int count = shownCount();
    _stack->setCurrentWidget(count == 0 ? _empty : _listPage);
    _pageNote->showMessage(pageNote());
    // A current row that survived the change is kept; otherwise the first becomes current, so
    // Enter has a row to pick.
    if (count > 0 && !_table->currentIndex().isValid())
        _table->setCurrentIndex(_filter->index(0, 0));
    emit shownCountChanged(recordCount());
}

void LookupWindow::pick(const QModelIndex& index)
{
    if (_picked || !index.isValid())
        return;
    // Set before the signal, since a receiver may close the window or cause another activation. It
    // is not reset, so new rows do not make a second pick possible.
    _picked = true;
    emit picked(index.data(Qt::UserRole).toMap());
}

void LookupWindow::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    sizeColumns();
}

// Each column takes its flex share of the width (never sized over the rows, which stays quick on large lists).
void LookupWindow::sizeColumns()
{
    const QList<LookupColumn>& columns = _model->columns();
    int total = 0;
    for (const LookupColumn& c : columns)
        total += qMax(1, c.flex);
    const int width = _table->viewport()->width();
    int used = 0;
    for (int i = 0; i < columns.size(); ++i) {
        // The last column takes what integer division leaves over: a width of 100 with three equal
        // shares gives 33, 33 and 34. A flex below 1 counts as 1, which also keeps total above
        // zero.
        const int share = i + 1 == columns.size() ? width - used : width * qMax(1, columns[i].flex) / total;
        _table->setColumnWidth(i, share);
        used += share;
    }
}

QString LookupWindow::_formatValue(const QVariant& value, LookupColumnType type, int decimals)
{
    if (!value.isValid() || value.isNull())
        return QString();
    switch (type) {
    case LookupColumnType::currency: {
        bool ok = false;
        const double amount = value.toDouble(&ok);
        // A value that does not convert to a number is shown as it stands rather than as a zero
        // amount.
        return ok ? NumberText::fixed(amount, decimals) : value.toString();
    }
    case LookupColumnType::date: {
        const QDate date = dateOf(value);
        return date.isValid() ? dayMonthYear(date) : value.toString();
    }
    case LookupColumnType::text:
        break;
    }
    return value.toString();
}
