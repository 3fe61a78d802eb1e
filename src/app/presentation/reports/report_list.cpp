/*
 * Paints a picking list from a function that describes each row, and reports the row the user
 * picks. The model keeps no texts: painting a row asks it for four roles, and each role calls the
 * function again, so that function should be cheap. A click or Enter emits picked and changes no
 * entry; the dark band moves once the function marks another row chosen, and show() gets the rows
 * repainted. Two helpers build the page frame and the panel note.
 */
#include "presentation/reports/report_list.h"
#include "presentation/framework/key_focus.h"

#include "presentation/framework/app_navigator.h"
#include "presentation/widgets/icons.h"

#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QHBoxLayout>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

void ReportListModel::show(int count, Source source)
{
    // The current row is kept by number: when a filter swaps five entries for five others, row 2
    // stays current but names another entry. Without rows there is no valid index to announce, so
    // the signal is skipped.
    if (count == _count) {
        _source = std::move(source);
        if (count > 0)
            emit dataChanged(index(0), index(count - 1));
        return;
    }
    // Count and source change inside the reset, so a view never pairs the new count with the old
    // source.
    beginResetModel();
    _count = count;
    _source = std::move(source);
    endResetModel();
}

QVariant ReportListModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= _count || !_source)
        return {};
    switch (role) {
    case Qt::DisplayRole: return _source(index.row()).title;
    case DetailRole: return _source(index.row()).detail;
    case BadgeRole: return _source(index.row()).badge;
    case ChosenRole: return _source(index.row()).chosen;
    default: return {};
    }
}

QSize ReportListDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const
{
    // Two text lines plus 18 pixels: a font 16 pixels high gives 50. The index plays no part,
    // which the view's uniform item sizes rely on.
    return {200, option.fontMetrics.height() * 2 + 18};
}

void ReportListDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    const bool chosen = index.data(ReportListModel::ChosenRole).toBool();
    const bool focused = option.state & QStyle::State_HasFocus;
    const QRect r = option.rect;
    painter->save();
    painter->fillRect(r, chosen ? QColor(0x0f, 0x17, 0x2a) : focused ? QColor(0xe2, 0xe8, 0xf0) : QColor(Qt::white));
    painter->setPen(QColor(0xe2, 0xe8, 0xf0));
    painter->drawLine(r.bottomLeft(), r.bottomRight());

    QFont small = option.font;
    small.setPointSizeF(option.font.pointSizeF() * 0.85);
    const QString badge = index.data(ReportListModel::BadgeRole).toString();
    int right = r.right() - 10;
    // The badge comes first because it decides the width left for the texts. In a row 300 wide
    // from 0, right starts at 289; a badge text of 26 pixels gives a badge 40 wide from 249, and
    // right becomes 241.
    if (!badge.isEmpty()) {
        painter->setFont(small);
        const int width = QFontMetrics(small).horizontalAdvance(badge) + 14;
        const QRect badgeRect(right - width, r.center().y() - 10, width, 20);
        painter->setRenderHint(QPainter::Antialiasing);
        painter->setPen(Qt::NoPen);
        painter->setBrush(chosen ? QColor(0x33, 0x41, 0x55) : QColor(0xf1, 0xf5, 0xf9));
        painter->drawRoundedRect(badgeRect, 10, 10);
        painter->setPen(chosen ? QColor(Qt::white) : QColor(0x0f, 0x17, 0x2a));
        painter->drawText(badgeRect, Qt::AlignCenter, badge);
        right = badgeRect.left() - 8;
    }
    // In a 50 pixel row this block is 38 high: the title takes the upper 19 pixels, the detail the
    // lower 19.
    const QRect text(r.left() + 12, r.top() + 6, right - r.left() - 12, r.height() - 12);
    QFont bold = option.font;
    bold.setBold(true);
    painter->setFont(bold);
    painter->setPen(chosen ? QColor(Qt::white) : QColor(0x0f, 0x17, 0x2a));
    painter->drawText(text.adjusted(0, 0, 0, -text.height() / 2), Qt::AlignLeft | Qt::AlignVCenter,
                      QFontMetrics(bold).elidedText(index.data().toString(), Qt::ElideRight, text.width()));
    painter->setFont(small);
    painter->setPen(chosen ? QColor(0xcb, 0xd5, 0xe1) : QColor(0x64, 0x74, 0x8b));
    painter->drawText(text.adjusted(0, text.height() / 2, 0, 0), Qt::AlignLeft | Qt::AlignVCenter,
                      QFontMetrics(small).elidedText(index.data(ReportListModel::DetailRole).toString(), Qt::ElideRight,
                                                     text.width()));
    painter->restore();
}

ReportListView::ReportListView(ReportListModel* model, QWidget* parent) : QListView(parent)
{
    setModel(model);
    setItemDelegate(new ReportListDelegate(this));
    setUniformItemSizes(true);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setStyleSheet(QStringLiteral("QListView { border: none; background: white; }"));
    connect(this, &QListView::clicked, this, [this](const QModelIndex& index) { emit picked(index.row()); });
}

void ReportListView::keyPressEvent(QKeyEvent* event)
{
    // Without a current row Enter goes to the base class; with one, returning here keeps the base
    // class from handling it too.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && currentIndex().isValid()) {
        emit picked(currentIndex().row());
        return;
    }
    QListView::keyPressEvent(event);
}

void ReportListView::followFrom(QLineEdit* searchField)
{
    searchField->installEventFilter(this);
}

bool ReportListView::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::KeyPress || static_cast<QKeyEvent*>(event)->key() != Qt::Key_Down ||
        model()->rowCount() == 0)
        return QListView::eventFilter(watched, event);
    setFocus();
    // A row that is already current stays so, which brings the user back to where they left the
    // list. Returning true keeps the field from acting on the same key.
    if (!currentIndex().isValid())
        setCurrentIndex(model()->index(0, 0));
    return true;
}

QLabel* ReportPanels::note(const QString& text, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setAlignment(Qt::AlignCenter);
    label->setWordWrap(true);
    label->setStyleSheet(QStringLiteral("color: #64748b; padding: 24px;"));
    return label;
}

QVBoxLayout* ReportPanels::page(QWidget* screen, const QString& title, const QString& backStyle, QHBoxLayout** bar)
{
    // The object name limits the background to the page itself, not its children. The screen must
    // have no layout yet, because the one made below becomes its layout.
    screen->setObjectName(QStringLiteral("ledgerPage"));
    screen->setStyleSheet(QStringLiteral("#ledgerPage { background: #f1f5f9; }"));
    auto* layout = new QVBoxLayout(screen);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto* topBar = new QWidget(screen);
    topBar->setStyleSheet(QStringLiteral("background: #0f172a;"));
    auto* topLayout = new QHBoxLayout(topBar);
    auto* back = new QPushButton(Icons::icon(Icons::arrowBack, Qt::white), QStringLiteral("Dashboard"), topBar);
    KeyFocus::leaving(back);
    back->setStyleSheet(backStyle);
    auto* crumb = new QLabel(QStringLiteral("Dashboard %1 <b>%2</b>").arg(Icons::html(Icons::chevronRight, 16, Qt::white), title),
                             topBar);
    crumb->setStyleSheet(QStringLiteral("color: white;"));
    topLayout->addWidget(back);
    topLayout->addSpacing(12);
    topLayout->addWidget(crumb);
    topLayout->addStretch();
    layout->addWidget(topBar);
    QObject::connect(back, &QPushButton::clicked, screen, [screen] { AppNavigator::close(screen); });
    // The bar already ends in a stretch, so widgets the caller appends stand at the right edge. A
    // null bar skips this.
    if (bar)
        *bar = topLayout;
    return layout;
}
