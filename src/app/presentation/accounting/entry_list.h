#pragma once

#include <QStackedWidget>
#include <QStyledItemDelegate>
#include <functional>

class QLabel;
class QListView;
class QStandardItemModel;

// A list of entries painted by hand (the saved vouchers of a screen, the heads of the chart), the last page of a stack:
// the pages added before it (a busy bar, the message of an empty list) stand in its place.
class EntryListArea : public QStackedWidget {
public:
    // The list paints its entries with `delegate` (taken over); `uniformRows`: every entry has the first one's height.
    EntryListArea(QStyledItemDelegate* delegate, QWidget* parent, bool uniformRows = true);
    QListView* list() const { return _list; }
    QStandardItemModel* model() const { return _model; }
    // Adds a page before the list (the first page shows until the owner turns to another); the message page is a grey
    // text in the middle.
    void addPage(QWidget* page);
    QLabel* addMessagePage(const QString& text);
    // A click or Enter on an entry calls `open` with its row.
    void openOnActivation(std::function<void(int row)> open);

private:
    QListView* _list;
    QStandardItemModel* _model;
};

// The painting of a list entry: `lines` lines of text and `padding` pixels high; paint() keeps the painter's state around
// paintEntry() and draws the line under an entry that asks for it.
class EntryDelegate : public QStyledItemDelegate {
public:
    // The list the delegate is set on takes it as its child.
    EntryDelegate(int lines, int padding) : _lines(lines), _padding(padding) {}
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const final;

protected:
    // An entry of its own height (a heading row) says so here.
    virtual int padding(const QModelIndex&) const { return _padding; }
    // Paints the entry; true: draw the line under it.
    virtual bool paintEntry(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const = 0;
    // Fills the entry in `colour` while it is selected or has the focus.
    static void fillCurrent(QPainter* painter, const QStyleOptionViewItem& option, const QColor& colour);

private:
    int _lines;
    int _padding;
};
