#include "presentation/accounting/entry_list.h"

#include <QLabel>
#include <QListView>
#include <QPainter>
#include <QStandardItemModel>

EntryListArea::EntryListArea(QStyledItemDelegate* delegate, QWidget* parent, bool uniformRows)
    : QStackedWidget(parent), _list(new QListView(this)), _model(new QStandardItemModel(_list))
{
    _list->setModel(_model);
    delegate->setParent(_list);
    _list->setItemDelegate(delegate);
    _list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    _list->setUniformItemSizes(uniformRows);
    _list->setFrameShape(QFrame::NoFrame);
    addWidget(_list);
}

void EntryListArea::addPage(QWidget* page)
{
    // The constructor added the list, so count() is at least 1: the first page goes in at 0 and
    // moves the list to 1, a second goes in at 1 and moves it to 2.
    insertWidget(count() - 1, page);
    // insertWidget() keeps the current widget current, which is the list at first, so page 0 has
    // to be chosen explicitly.
    setCurrentIndex(0);
}

QLabel* EntryListArea::addMessagePage(const QString& text)
{
    auto* message = new QLabel(text, this);
    message->setAlignment(Qt::AlignCenter);
    message->setStyleSheet(QStringLiteral("color: #64748b;"));
    addPage(message);
    return message;
}

void EntryListArea::openOnActivation(std::function<void(int row)> open)
{
    const auto openRow = [open = std::move(open)](const QModelIndex& index) { open(index.row()); };
    connect(_list, &QListView::clicked, this, openRow);
    connect(_list, &QListView::activated, this, openRow);
}

QSize EntryDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    // With 2 lines, a font height of 20 and a padding of 10 the entry is 50 pixels high.
    return {QStyledItemDelegate::sizeHint(option, index).width(), _lines * option.fontMetrics.height() + padding(index)};
}

void EntryDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    painter->save();
    if (paintEntry(painter, option, index)) {
        painter->setPen(QColor(0xe2, 0xe8, 0xf0));
        painter->drawLine(option.rect.bottomLeft(), option.rect.bottomRight());
    }
    painter->restore();
}

void EntryDelegate::fillCurrent(QPainter* painter, const QStyleOptionViewItem& option, const QColor& colour)
{
    if (option.state & (QStyle::State_Selected | QStyle::State_HasFocus))
        painter->fillRect(option.rect, colour);
}
