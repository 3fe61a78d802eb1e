/*
 * Supplies a lookup window with stored vouchers of one type and draws its rows. The three
 * callbacks from pages() count, read and span the history, and open() builds the window from them,
 * gives it a ServiceHistoryTile and passes the picked row's id to the caller. The tile takes the
 * row map from Qt::UserRole and lets the column's key decide how the value is written. A number
 * cell with conversion status carries two texts joined by a line break, which paint() splits again
 * to draw them one above the other.
 */
#include "presentation/service_billing/service_history.h"

#include "core/app_date.h"
#include "data/reads/history_pages.h"
#include "core/number_text.h"
#include "presentation/framework/desktop/desktop_window_manager.h"
#include "presentation/framework/lookup/voucher_lookup_window.h"

#include <QApplication>
#include <QPainter>

namespace ServiceHistory {

LookupPages pages(const QString& voucherType)
{
    // The voucher type is captured by value, because the callbacks run after pages() has returned
    // and its reference argument may be gone.
    const auto query = [voucherType](const QString& text) { return HistoryQuery{voucherType, text}; };
    // Counting and reading build the same query and the same period from the filter, so the count
    // belongs to the pages that are read; change both together.
    return {[query](const LookupFilter& filter) {
                return HistoryPages::count(query(filter.text), {filter.from, filter.to, true});
            },
            [query](const LookupFilter& filter, const QVariantMap& after, int limit) {
                return HistoryPages::read(query(filter.text), {filter.from, filter.to, true}, HistoryPage{after, limit});
            },
            [query] { return HistoryPages::span(query({}), true); }};
}

void open(QWidget* screen, const QString& voucherType, const QString& title, const QList<LookupColumn>& columns,
          const QString& currencySymbol, int decimalPlaces, std::function<void(qint64 voucherId)> onPicked,
          bool conversionStatus)
{
    auto* window = new VoucherLookupWindow(pages(voucherType), columns);
    window->lookup()->setRowDelegate(new ServiceHistoryTile(columns, currencySymbol, decimalPlaces, conversionStatus));
    // An invalid result or an empty callback ends here without any call.
    DesktopWindowManager::show(screen, title, window, 900, 550, [onPicked = std::move(onPicked)](const QVariant& result) {
        if (result.isValid() && onPicked)
            onPicked(result.toMap().value(QStringLiteral("id")).toLongLong());
    });
}

} // namespace ServiceHistory

namespace {

// The value is cut to a whole number and only 1 counts, so a stored 1 is converted and a 0 is not.
// Both the wording and its colour rest on this test, which keeps them in step.
bool isConverted(const QVariantMap& row)
{
    return int(NumberText::lenient(row.value(QStringLiteral("posted")))) == 1;
}

} // namespace

ServiceHistoryTile::ServiceHistoryTile(QList<LookupColumn> columns, QString currencySymbol, int decimalPlaces,
                                       bool conversionStatus, QObject* parent)
    : QStyledItemDelegate(parent), _columns(std::move(columns)), _currencySymbol(std::move(currencySymbol)),
      _decimalPlaces(decimalPlaces), _conversionStatus(conversionStatus)
{
}

// The line break put between number and status is the mark paint() splits on. A voucher "A-7"
// taken over by "B-12" gives "A-7", a break, then "POSTED → B-12"; with a blank document number
// the second part is just "POSTED".
QString ServiceHistoryTile::cellText(const QVariantMap& row, int column) const
{
    const QString key = _columns.value(column).key;
    const QVariant value = row.value(key);
    if (key == QLatin1String("voucher_number") && _conversionStatus) {
        if (!isConverted(row))
            return value.toString() + QStringLiteral("\nNOT POSTED");
        const QString by = row.value(QStringLiteral("posted_document_number")).toString().trimmed();
        return value.toString() + (by.isEmpty() ? QStringLiteral("\nPOSTED") : QStringLiteral("\nPOSTED → ") + by);
    }
    if (key == QLatin1String("total_amount")) {
        const std::optional<double> total = NumberText::stored(value); // one that cannot be read is shown as not read
        return total ? NumberText::money(_currencySymbol, *total, _decimalPlaces) : QStringLiteral("—");
    }
    if (key == QLatin1String("voucher_date")) {
        // A date that cannot be formatted is shown as stored, so that no exception escapes into
        // the view's painting.
        try {
            return AppDate::format(value);
        } catch (const std::exception&) {
            return value.toString();
        }
    }
    return value.isNull() ? QString() : value.toString();
}

void ServiceHistoryTile::initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const
{
    // The base call comes first because it fills the text from the model's display role, which the
    // next line then replaces.
    QStyledItemDelegate::initStyleOption(option, index);
    option->text = cellText(index.data(Qt::UserRole).toMap(), index.column());
    option->textElideMode = Qt::ElideRight;
}

void ServiceHistoryTile::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    // Other cells take the standard painting, which calls initStyleOption() above and so still
    // gets its text from cellText().
    if (!_conversionStatus || _columns.value(index.column()).key != QLatin1String("voucher_number")) {
        QStyledItemDelegate::paint(painter, option, index);
        return;
    }
    // The number on the upper half of the row, its conversion in small coloured type on the lower half.
    QStyleOptionViewItem cell = option;
    initStyleOption(&cell, index);
    const QStringList parts = cell.text.split(QLatin1Char('\n'));
    // With the text emptied, the style draws only the background, selection and focus; otherwise
    // the text would appear twice.
    cell.text.clear();
    const QWidget* widget = option.widget;
    QStyle* style = widget ? widget->style() : QApplication::style();
    style->drawControl(QStyle::CE_ItemViewItem, &cell, painter, widget);
    const QRect area = cell.rect.adjusted(6, 2, -4, -2);
    painter->save();
    painter->setFont(cell.font);
    painter->setPen(cell.palette.color(QPalette::Text));
    QRect upper = area;
    // The upper half is rounded down and the lower takes the rest: a height of 41 gives 20 and 21,
    // with no gap or overlap.
    upper.setHeight(area.height() / 2);
    painter->drawText(upper, Qt::AlignLeft | Qt::AlignBottom,
                      cell.fontMetrics.elidedText(parts.value(0), Qt::ElideRight, upper.width()));
    QFont small = cell.font;
    small.setBold(false);
    small.setPointSizeF(cell.font.pointSizeF() * 0.8);
    painter->setFont(small);
    painter->setPen(isConverted(index.data(Qt::UserRole).toMap()) ? QColor(0x2e, 0x7d, 0x32) : QColor(0xef, 0x6c, 0x00));
    const QRect lower(area.left(), upper.bottom() + 1, area.width(), area.height() - upper.height());
    painter->drawText(lower, Qt::AlignLeft | Qt::AlignTop, QFontMetrics(small).elidedText(parts.value(1), Qt::ElideRight, lower.width()));
    painter->restore();
}
