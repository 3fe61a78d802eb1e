/*
 * Lists the products running low under a dark header with their count, or puts a message where the
 * list would be. LowStockPanel::setRows hands the rows to LowStockModel, which keeps them as plain
 * maps and works out each text when it is asked for, with the help of DashboardScreenState's
 * static functions. LowStockDelegate then paints a row from those texts alone. Which products
 * belong in the list is decided by the caller; the panel shows what it is given.
 */
#include "presentation/shell/dashboard_low_stock_panel.h"

#include "presentation/shell/dashboard_parts.h"
#include "presentation/shell/dashboard_screen.h"
#include "presentation/widgets/icons.h"

#include <QAbstractListModel>
#include <QHBoxLayout>
#include <QListView>
#include <QPainter>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

using DashboardParts::label;

// The low-stock products as a list model (one row per product; the delegate draws it).
class LowStockModel : public QAbstractListModel {
public:
    using QAbstractListModel::QAbstractListModel;
    void setRows(const QList<QVariantMap>& rows)
    {
        // The reset brackets must surround the assignment, as the view drops its old indexes
        // between them; row count and contents may both change.
        beginResetModel();
        _rows = rows;
        endResetModel();
    }
    // The list is flat, so a valid parent, which would be one of the rows, has no children.
    int rowCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : int(_rows.size()); }
    QVariant data(const QModelIndex& index, int role) const override
    {
        // Guards the at() below, which must not be given a row past the end.
        if (!index.isValid() || index.row() >= _rows.size())
            return {};
        const QVariantMap& row = _rows.at(index.row());
        switch (role) {
        case Qt::DisplayRole:
            // The name is shown in capitals, while the tooltip keeps it as stored and uncut.
            return row.value(QStringLiteral("name")).toString().toUpper();
        case Qt::ToolTipRole:
            return row.value(QStringLiteral("name"));
        case CodeRole:
            return DashboardScreenState::lowStockCodeLine(row);
        case BadgeRole:
            return DashboardScreenState::lowStockBadge(row);
        default:
            return {};
        }
    }
    static constexpr int CodeRole = Qt::UserRole + 1;
    static constexpr int BadgeRole = Qt::UserRole + 2;

private:
    QList<QVariantMap> _rows;
};

namespace {

// Local to the file, unlike the model, which the header forward-declares and which therefore has
// to stay outside the unnamed namespace.
class LowStockDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const override
    {
        // The height is fixed, whatever the row holds; setUniformItemSizes in the panel relies on
        // that.
        return {option.rect.width(), 52};
    }
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        painter->save();
        // The inset leaves 40 of the 52 pixels of height: 20 for the name and 20 for the code.
        const QRect r = option.rect.adjusted(12, 6, -12, -6);
        const QString badge = index.data(LowStockModel::BadgeRole).toString();
        QFont badgeFont = option.font;
        badgeFont.setBold(true);
        badgeFont.setPointSizeF(option.font.pointSizeF() * 0.8);
        // The badge is measured first because the name and code get the width it leaves. A badge
        // text 60 pixels wide makes a badge of 76, with 8 on either side of the text.
        const int badgeWidth = QFontMetrics(badgeFont).horizontalAdvance(badge) + 16;
        const QRect badgeRect(r.right() - badgeWidth, r.center().y() - 10, badgeWidth, 20);
        // The colour hangs on the exact text made by DashboardScreenState::lowStockBadge, so a new
        // wording there has to be made here too, or sold-out rows turn amber.
        const bool out = badge == QStringLiteral("OUT OF STOCK");
        painter->setRenderHint(QPainter::Antialiasing);
        painter->setPen(Qt::NoPen);
        painter->setBrush(QColor(out ? "#dc2626" : "#f59e0b"));
        painter->drawRoundedRect(badgeRect, 4, 4);
        painter->setFont(badgeFont);
        painter->setPen(Qt::white);
        painter->drawText(badgeRect, Qt::AlignCenter, badge);
        // In a row 300 wide starting at 0, r runs from 12 to 287; a badge of 76 starts at 211 and
        // leaves 211 - 12 - 8 = 191 pixels for the texts.
        const int textWidth = badgeRect.left() - r.left() - 8;
        QFont nameFont = option.font;
        nameFont.setBold(true);
        painter->setFont(nameFont);
        painter->setPen(QColor("#0f172a"));
        const QString name = QFontMetrics(nameFont).elidedText(index.data().toString(), Qt::ElideRight, textWidth);
        painter->drawText(QRect(r.left(), r.top(), textWidth, r.height() / 2), Qt::AlignLeft | Qt::AlignVCenter, name);
        painter->setFont(option.font);
        painter->setPen(QColor("#64748b"));
        painter->drawText(QRect(r.left(), r.center().y(), textWidth, r.height() / 2), Qt::AlignLeft | Qt::AlignVCenter,
                          index.data(LowStockModel::CodeRole).toString());
        painter->setPen(QColor("#e2e8f0"));
        // Uses the uninset rectangle, so the separator reaches both edges of the list.
        painter->drawLine(option.rect.bottomLeft(), option.rect.bottomRight());
        painter->restore();
    }
};

} // namespace

LowStockPanel::LowStockPanel(QWidget* parent) : QFrame(parent)
{
    setObjectName(QStringLiteral("lowStockPanel"));
    // The selector names the object so that the border and background do not pass to the child
    // widgets.
    setStyleSheet(QStringLiteral("#lowStockPanel { background: white; border: 1px solid #e2e8f0; border-radius: 8px; }"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto* header = new QFrame;
    header->setObjectName(QStringLiteral("lowStockHeader"));
    header->setStyleSheet(QStringLiteral("#lowStockHeader { background: #0f172a; border-top-left-radius: 8px; "
                                         "border-top-right-radius: 8px; }"));
    auto* headerRow = new QHBoxLayout(header);
    headerRow->addWidget(label(Icons::text(Icons::warning), QStringLiteral("color: #f59e0b; ") + Icons::style(18)));
    headerRow->addWidget(label(QStringLiteral("LOW STOCK WARNINGS"), QStringLiteral("color: white; font-weight: bold;")), 1);
    _count = label(QStringLiteral("0"), QStringLiteral("color: white; background: #dc2626; border-radius: 9px; "
                                                       "padding: 1px 8px; font-weight: bold;"));
    headerRow->addWidget(_count);
    column->addWidget(header);
    _model = new LowStockModel(this);
    _list = new QListView;
    _list->setModel(_model);
    _list->setItemDelegate(new LowStockDelegate(_list));
    _list->setUniformItemSizes(true);
    _list->setSelectionMode(QAbstractItemView::NoSelection);
    _list->setFrameShape(QFrame::NoFrame);
    _list->setFocusPolicy(Qt::NoFocus);
    _empty = label(Icons::messageHtml(QStringLiteral("✓ All inventory stocks are healthy."), 16),
                   QStringLiteral("color: #94a3b8;"));
    _empty->setAlignment(Qt::AlignCenter);
    // The list and the message share this place in the column; setRows shows one and hides the
    // other.
    column->addWidget(_list, 1);
    column->addWidget(_empty, 1);
}

void LowStockPanel::setRows(const QList<QVariantMap>& rows, bool read)
{
    _model->setRows(rows);
    // A failed read shows a question mark, since a 0 would claim that nothing is low.
    _count->setText(read ? QString::number(rows.size()) : QStringLiteral("?"));
    _empty->setText(read ? Icons::messageHtml(QStringLiteral("✓ All inventory stocks are healthy."), 16)
                         : QStringLiteral("The stock levels could not be read."));
    // Visibility follows the rows, not `read`: the failure text appears only if the caller passes
    // no rows with it, as DashboardScreenState does by clearing them.
    _list->setVisible(!rows.isEmpty());
    _empty->setVisible(rows.isEmpty());
}
