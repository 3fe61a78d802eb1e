#pragma once

#include "presentation/framework/lookup/lookup_column.h"

#include <QAbstractTableModel>
#include <QDate>
#include <QList>
#include <QSortFilterProxyModel>
#include <QVariantMap>
#include <QWidget>
#include <functional>
#include <utility>

class QAbstractItemDelegate;
class FieldMessage;
class QLabel;
class QStackedLayout;
class QTableView;

// What a paged list is searched for: a text (trimmed) and the days of a period, both ends included (an invalid end
// leaves that end open).
struct LookupFilter {
    QString text;
    QDate from;
    QDate to;
};

// A list read a page at a time in its own order (newest first): the exact number of rows a filter finds, and at
// most `limit` of them after the row `after` (from the first when empty). Either may throw. `span`, when given,
// is the first and the last day the list holds (invalid days when it holds nothing).
struct LookupPages {
    std::function<int(const LookupFilter& filter)> count;
    std::function<QList<QVariantMap>(const LookupFilter& filter, const QVariantMap& after, int limit)> read;
    std::function<std::pair<QDate, QDate>()> span;
};

// The rows of a lookup window as a table model; the full row map is under Qt::UserRole. Given pages, it holds the
// first page of a search and reads the next one when the view scrolls to the end.
class LookupTableModel : public QAbstractTableModel {
    Q_OBJECT
public:
    static constexpr int kPage = 200;

    LookupTableModel(QList<LookupColumn> columns, QObject* parent = nullptr);
    void setRows(QList<QVariantMap> rows);
    // The count and the first page of the filter; a failed read throws and leaves the rows as they were.
    void setPages(LookupPages pages, const LookupFilter& filter);
    bool paged() const { return bool(_pages.read); }
    // Every row the search finds (paged), or the rows held.
    int total() const { return paged() ? _total : int(_rows.size()); }
    const QList<QVariantMap>& rows() const { return _rows; }
    const QList<LookupColumn>& columns() const { return _columns; }
    // The text of every shown cell of a row, for the as-you-type filter (built on first use).
    const QString& haystack(int row) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    bool canFetchMore(const QModelIndex& parent) const override;
    // The next page; a failed read ends the list where it is (the total stays what the search finds) and is told
    // by pageFailed.
    void fetchMore(const QModelIndex& parent) override;
    // Why the last further page could not be read; empty when none failed since the rows were set.
    QString pageError() const { return _pageError; }

signals:
    void pageFailed(const QString& reason);

private:
    QList<LookupColumn> _columns;
    QList<QVariantMap> _rows;
    LookupPages _pages;
    LookupFilter _filter;
    int _total = 0;
    QString _pageError;
    mutable QStringList _haystacks;
};

// Keeps the rows whose shown text contains the filter text (any letter case).
class LookupFilterModel : public QSortFilterProxyModel {
    Q_OBJECT
public:
    using QSortFilterProxyModel::QSortFilterProxyModel;
    void setNeedle(const QString& text);
    QString needle() const { return _needle; }

protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const override;

private:
    QString _needle;
};

// The list part of a lookup: a header of labelled columns over the rows, or the empty-list text.
// A click, or Enter on the current row, picks that row; the arrow keys move.
class LookupWindow : public QWidget {
    Q_OBJECT
public:
    LookupWindow(QList<QVariantMap> rows, QList<LookupColumn> columns, const QString& emptyText,
                 QWidget* parent = nullptr);
    // Replaces the rows and clears the as-you-type filter.
    void setRows(QList<QVariantMap> rows);
    // Shows the first page of the filter in place of the rows (the next pages follow as the list scrolls) and
    // clears the as-you-type filter; a failed read throws and leaves the rows as they were.
    void setPages(LookupPages pages, const LookupFilter& filter);
    // Shows only the rows whose shown text contains `text`.
    void setFilterText(const QString& text);
    // Draws the rows in the caller's own way in place of the generic row (the window takes the delegate).
    void setRowDelegate(QAbstractItemDelegate* delegate);
    int shownCount() const;
    // The count the footer shows: every row a paged search finds, else the rows shown.
    int recordCount() const;
    // The row shown at `index` (after the filter), with all its keys.
    QVariantMap shownRow(int index) const;
    QTableView* table() const { return _table; }
    QString emptyText() const;
    bool showsEmptyText() const;
    // The line under the list after a further page failed: "Only N of M read: <reason>"; empty otherwise.
    QString pageNote() const;

    // Writes one cell's value for its column kind; null gives "".
    static QString _formatValue(const QVariant& value, LookupColumnType type, int decimals = 2);

signals:
    // A row was picked (clicked, or Enter); emitted once per window.
    void picked(const QVariantMap& row);
    // The record count changed.
    void shownCountChanged(int count);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void pick(const QModelIndex& index);
    void refresh();
    void sizeColumns();

    LookupTableModel* _model;
    LookupFilterModel* _filter;
    QTableView* _table;
    QLabel* _empty;
    FieldMessage* _pageNote;
    QWidget* _listPage;
    QStackedLayout* _stack;
    bool _picked = false;
};
