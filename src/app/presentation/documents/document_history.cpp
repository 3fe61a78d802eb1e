/*
 * Builds the lookup window in which a desk picks one of its stored documents, and draws that
 * window's rows. The options drive everything: they become the query behind the page reads, the
 * column list and the text of each cell. Opening first reads a single row to tell a failed read
 * and an empty history from a usable one, and only then creates the window; a picked row's id goes
 * back through the callback once the screen agrees to drop its unsaved entries. The column list
 * and the tile's cell list are built separately from the same captions and must stay in the same
 * order.
 */
#include "presentation/documents/document_history.h"

#include "data/reads/history_pages.h"
#include "presentation/framework/app_utils.h"
#include "core/number_text.h"
#include "core/stored_figure.h"
#include "presentation/framework/desktop/desktop_window_manager.h"
#include "presentation/framework/leave_guard.h"
#include "presentation/framework/lookup/voucher_lookup_window.h"
#include "presentation/framework/user_report.h"

#include <QDebug>
#include <QPointer>
#include <QStyle>

namespace {

// Taken over by another document (a purchase order by its bill); nothing when the stored flag cannot be read.
std::optional<bool> isConverted(const QVariantMap& row)
{
    return StoredFigure::flag(row.value(QStringLiteral("posted")));
}

} // namespace

namespace DocumentHistory {

LookupPages pages(const DocumentHistoryOptions& options)
{
    // The options are captured by value, and this closure is copied into each of the functions
    // below, because they are called after pages() has returned and the caller's options may be
    // gone.
    const auto query = [options](const QString& text) {
        return HistoryQuery{options.voucherType, text, options.documentVouchers, options.openOnly};
    };
    // Counting and reading build their query from the same filter text and days, so the count
    // matches the rows paged through. The span is asked with an empty text and so does not narrow
    // with the search.
    return {[query](const LookupFilter& filter) {
                return HistoryPages::count(query(filter.text), {filter.from, filter.to});
            },
            [query](const LookupFilter& filter, const QVariantMap& after, int limit) {
                return HistoryPages::read(query(filter.text), {filter.from, filter.to}, HistoryPage{after, limit});
            },
            [query] { return HistoryPages::span(query({})); }};
}

QList<LookupColumn> columns(const DocumentHistoryOptions& options, int decimalPlaces)
{
    QList<LookupColumn> list{
        {options.numberCaption, QStringLiteral("voucher_number"), options.conversionStatus ? 5 : 2, LookupColumnType::text, Qt::AlignLeft, true, true},
        {options.partyCaption, QStringLiteral("party_name"), 4, LookupColumnType::text, Qt::AlignLeft},
        {options.totalCaption, QStringLiteral("total_amount"), 2, LookupColumnType::currency, Qt::AlignRight, false, false,
         decimalPlaces}};
    // The inserts run from right to left so that each fixed index still holds: tax goes in at 2,
    // between party and total, before the reference and then the date go in at 1. With all three
    // captions the result is number, date, reference, party, tax, total; inserting the date before
    // the reference would swap those two.
    if (!options.taxCaption.isEmpty())
        list.insert(2, {options.taxCaption, QStringLiteral("is_non_tax"), 2, LookupColumnType::text, Qt::AlignLeft});
    if (!options.referenceCaption.isEmpty())
        list.insert(1, {options.referenceCaption, QStringLiteral("reference_invoice_number"), 2, LookupColumnType::text,
                        Qt::AlignLeft, false, true});
    if (!options.dateCaption.isEmpty())
        list.insert(1, {options.dateCaption, QStringLiteral("voucher_date"), 2, LookupColumnType::date, Qt::AlignLeft});
    return list;
}

void open(QWidget* screen, const DocumentHistoryOptions& options, const QString& currencySymbol, int decimalPlaces,
          UserReport& report, std::function<void(qint64 voucherId)> onPicked)
{
    const LookupPages history = pages(options);
    bool stored = false;
    try {
        // One row from an empty filter is enough to know whether anything is stored. It goes
        // through the same pages the window will use, so both look at the same kind of document.
        stored = !history.read({}, {}, 1).isEmpty();
    } catch (const std::exception& error) {
        // A failed read is not an empty history: the user is told why nothing opens.
        const QString reason = AppUtils::errorText(error);
        qWarning().noquote() << QStringLiteral("Error fetching historical list: ") + reason;
        report.error(QStringLiteral("Unable to read the stored documents (%1).\n").arg(options.title) + reason);
        return;
    }
    if (!stored) {
        report.report(options.emptyReport, options.emptyMessage);
        return;
    }
    auto* window = new VoucherLookupWindow(history, columns(options, decimalPlaces));
    window->lookup()->setRowDelegate(new DocumentHistoryTile(options, currencySymbol, decimalPlaces));
    // The window outlives this call and the screen may be destroyed while it is open; the guarded
    // pointer then turns null and the pick is dropped.
    QPointer<QWidget> alive(screen);
    // The conditions are tested in order: the screen must be known to exist before it is passed to
    // the leave guard, and the guard comes last so that nobody is asked about unsaved entries when
    // there is no pick to act on.
    DesktopWindowManager::show(screen, options.title, window, 900, 550, [alive, onPicked = std::move(onPicked)](const QVariant& result) {
        // The document picked takes the desk's place: entries not saved there are asked about first.
        if (result.isValid() && onPicked && alive && LeaveGuard::mayDrop(alive))
            onPicked(result.toMap().value(QStringLiteral("id")).toLongLong());
    });
}

} // namespace DocumentHistory

DocumentHistoryTile::DocumentHistoryTile(const DocumentHistoryOptions& options, QString currencySymbol, int decimalPlaces,
                                         QObject* parent)
    : QStyledItemDelegate(parent), _noPartyName(options.noPartyName), _moneyAccountIsNoParty(options.moneyAccountIsNoParty),
      _currencySymbol(std::move(currencySymbol)),
      _decimalPlaces(decimalPlaces), _conversionStatus(options.conversionStatus)
{
    // Position in this list is the column index, so the order and the caption tests must match
    // columns(). With date and tax captions but no reference, the cells are number, date, party,
    // tax, total, and column 3 is the tax choice in both.
    _cells << Cell::number;
    if (!options.dateCaption.isEmpty())
        _cells << Cell::date;
    if (!options.referenceCaption.isEmpty())
        _cells << Cell::reference;
    _cells << Cell::party;
    if (!options.taxCaption.isEmpty())
        _cells << Cell::tax;
    _cells << Cell::total;
}

QString DocumentHistoryTile::cellText(const QVariantMap& row, int column) const
{
    // A column beyond the list falls back to the total instead of reading out of range.
    switch (_cells.value(column, Cell::total)) {
    case Cell::number: {
        const QString number = row.value(QStringLiteral("voucher_number")).toString();
        if (!_conversionStatus)
            return number;
        const std::optional<bool> converted = isConverted(row);
        // An unreadable flag gets a dash, so the document is claimed neither as posted nor as not
        // posted.
        if (!converted)
            return number + QStringLiteral("  —");
        if (!*converted)
            return number + QStringLiteral("  NOT POSTED");
        // The number of the document that took this one over is optional: PO-7 taken over by PB-3
        // reads "PO-7  POSTED → PB-3", and without a stored number just "PO-7  POSTED".
        const QString by = row.value(QStringLiteral("posted_document_number")).toString().trimmed();
        return number + (by.isEmpty() ? QStringLiteral("  POSTED") : QStringLiteral("  POSTED → ") + by);
    }
    case Cell::date:
        return row.value(QStringLiteral("voucher_date")).toString();
    case Cell::reference:
        return row.value(QStringLiteral("reference_invoice_number")).toString();
    case Cell::party: {
        const QVariant name = row.value(QStringLiteral("party_name"));
        const QString type = row.value(QStringLiteral("party_account_type")).toString();
        const bool money = type == QLatin1String("CASH") || type == QLatin1String("BANK");
        // The "or" binds before the conditional, so either test selects the no-party text. A cash
        // or bank account is replaced even though it has a name, but only when the options ask for
        // it; a name that is stored but empty is shown as it is.
        return name.isNull() || (_moneyAccountIsNoParty && money) ? _noPartyName : name.toString();
    }
    case Cell::tax:
    {
        const std::optional<bool> noTax = StoredFigure::flag(row.value(QStringLiteral("is_non_tax")));
        return !noTax ? QStringLiteral("—") : *noTax ? QStringLiteral("NO TAX") : QStringLiteral("TAXED");
    }
    case Cell::total:
        break;
    }
    // A total that cannot be read is shown as not read, never as 0.
    const std::optional<double> total = NumberText::stored(row.value(QStringLiteral("total_amount")));
    return total ? NumberText::money(_currencySymbol, *total, _decimalPlaces) : QStringLiteral("—");
}

void DocumentHistoryTile::initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const
{
    // The base call comes first because it fills the option from the model; the text, colour and
    // icon set below would otherwise be overwritten.
    QStyledItemDelegate::initStyleOption(option, index);
    option->text = cellText(index.data(Qt::UserRole).toMap(), index.column());
    option->textElideMode = Qt::ElideRight;
    const Cell cell = _cells.value(index.column(), Cell::total);
    const QVariantMap row = index.data(Qt::UserRole).toMap();
    if (cell == Cell::tax || (cell == Cell::number && _conversionStatus)) {
        // Orange for a document without tax or not yet taken over, green otherwise.
        const bool orange = cell == Cell::tax ? option->text == QLatin1String("NO TAX") : !isConverted(row).value_or(true);
        option->palette.setColor(QPalette::Text, orange ? QColor(0xef, 0x6c, 0x00) : QColor(0x2e, 0x7d, 0x32));
    }
    if (index.column() == 0) {
        option->features |= QStyleOptionViewItem::HasDecoration;
        option->icon = option->widget ? option->widget->style()->standardIcon(QStyle::SP_FileIcon) : QIcon();
        option->decorationSize = QSize(16, 16);
    }
}
