/*
 * Draws table text cut to a limited number of lines and sizes the rows to match. paint(),
 * sizeHint() and helpEvent() all take their lines from shownLines() at the width textWidth()
 * gives, so the drawing, the row height and the decision to show a tooltip agree. A change to the
 * line breaking or the margins belongs in those two helpers, not in one caller.
 */
#include "presentation/widgets/clamped_text_delegate.h"

#include "presentation/widgets/elided_label.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QHeaderView>
#include <QHelpEvent>
#include <QPainter>
#include <QTableView>
#include <QToolTip>

namespace {

constexpr int kVerticalPadding = 5;

// An option without a widget falls back to the application's style.
QStyle* styleOf(const QStyleOptionViewItem& option)
{
    return option.widget ? option.widget->style() : QApplication::style();
}

} // namespace

ClampedTextDelegate::ClampedTextDelegate(int lines, QObject* parent) : QStyledItemDelegate(parent), _lines(qMax(1, lines))
{
}

// With _lines at 2, a long name followed by a code gives at most three lines: two for the name and
// one for the code. `cut` may be null, and is set when at least one part was shortened.
QStringList ClampedTextDelegate::shownLines(const QString& text, const QFont& font, int width, bool* cut) const
{
    // A view hands its text over with its line breaks made line separators.
    const QStringList parts = QString(text).replace(QChar::LineSeparator, QLatin1Char('\n')).split(QLatin1Char('\n'));
    QStringList shown;
    bool left = false;
    for (int i = 0; i < parts.size(); ++i) {
        bool partCut = false;
        shown << clampedLines(parts.at(i), font, width, i == 0 ? _lines : 1, &partCut);
        left = left || partCut;
    }
    if (cut)
        *cut = left;
    return shown;
}

int ClampedTextDelegate::textWidth(const QStyleOptionViewItem& option)
{
    const QStyle* style = styleOf(option);
    // The style insets item text by this margin on both sides. With a focus margin of 2 it is 3,
    // so a text rectangle of 100 pixels leaves 94 for the text.
    const int margin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, option.widget) + 1;
    return style->subElementRect(QStyle::SE_ItemViewItemText, &option, option.widget).width() - 2 * margin;
}

void ClampedTextDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    QStyleOptionViewItem shown = option;
    initStyleOption(&shown, index);
    // The lines are already broken, so the style must not wrap them again; the line separators put
    // in below make the breaks.
    shown.features &= ~QStyleOptionViewItem::WrapText;
    shown.text = shownLines(shown.text, shown.font, textWidth(shown)).join(QChar::LineSeparator);
    styleOf(shown)->drawControl(QStyle::CE_ItemViewItem, &shown, painter, shown.widget);
}

QSize ClampedTextDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    QStyleOptionViewItem shown = option;
    initStyleOption(&shown, index);
    // A table gives no cell rectangle here: the text's width is the column's.
    if (const auto* table = qobject_cast<const QTableView*>(option.widget))
        shown.rect.setWidth(table->columnWidth(index.column()));
    const QSize natural = QStyledItemDelegate::sizeHint(option, index);
    // Without a known width the text cannot be broken into lines, so the default size stands.
    if (shown.rect.width() <= 0)
        return natural;
    const int lines = int(shownLines(shown.text, shown.font, textWidth(shown)).size());
    // The taller of text and icon wins: three lines of 16 pixels need 48 + 10 = 58, while an icon
    // of 20 needs 30, so the row asks for 58.
    return {natural.width(), qMax(QFontMetrics(shown.font).lineSpacing() * lines + 2 * kVerticalPadding,
                                  shown.decorationSize.height() + 2 * kVerticalPadding)};
}

bool ClampedTextDelegate::helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                                    const QModelIndex& index)
{
    if (event && event->type() == QEvent::ToolTip && index.isValid()) {
        QStyleOptionViewItem shown = option;
        initStyleOption(&shown, index);
        bool cut = false;
        shownLines(shown.text, shown.font, textWidth(shown), &cut);
        if (cut) {
            // The tooltip takes the model's full text, not the shortened lines, and is tied to the
            // cell's rectangle.
            QToolTip::showText(event->globalPos(), index.data(Qt::DisplayRole).toString(), view, option.rect);
            return true;
        }
    }
    return QStyledItemDelegate::helpEvent(event, view, option, index);
}

void clampColumnText(QTableView* table, int column, int lines)
{
    // The table does not take ownership of a column delegate, so making the table its parent is
    // what frees it.
    table->setItemDelegateForColumn(column, new ClampedTextDelegate(lines, table));
    if (lines > 1) {
        QHeaderView* rows = table->verticalHeader();
        // Sizing to contents could shrink short rows below the usual height; the default height as
        // the minimum prevents that.
        rows->setMinimumSectionSize(rows->defaultSectionSize());
        rows->setSectionResizeMode(QHeaderView::ResizeToContents);
    }
}
