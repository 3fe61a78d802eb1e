#include "presentation/documents/document_history.h"

#include "data/database_helper.h"
#include "domain/app_utils.h"
#include "domain/number_text.h"
#include "presentation/framework/desktop/desktop_window_manager.h"
#include "presentation/framework/lookup/voucher_lookup_window.h"
#include "presentation/framework/user_report.h"

#include <QDebug>
#include <QStyle>

namespace DocumentHistory {

QList<QVariantMap> fetchRows(const QString& voucherType)
{
    try {
        return DatabaseHelper::instance().getInventoryVoucherHistory(voucherType);
    } catch (const std::exception& error) {
        qWarning().noquote() << QStringLiteral("Error fetching historical list: ") + AppUtils::errorText(error);
        return {};
    }
}

QList<LookupColumn> columns(const DocumentHistoryOptions& options)
{
    QList<LookupColumn> list{
        {options.numberCaption, QStringLiteral("voucher_number"), 2, LookupColumnType::text, Qt::AlignLeft, true, true},
        {options.partyCaption, QStringLiteral("party_name"), 4, LookupColumnType::text, Qt::AlignLeft},
        {options.totalCaption, QStringLiteral("total_amount"), 2, LookupColumnType::currency, Qt::AlignRight}};
    if (!options.referenceCaption.isEmpty())
        list.insert(1, {options.referenceCaption, QStringLiteral("reference_invoice_number"), 2, LookupColumnType::text,
                        Qt::AlignLeft, false, true});
    return list;
}

QList<QVariantMap> search(const QList<QVariantMap>& rows, const QString& text)
{
    const QString needle = text.toLower();
    QList<QVariantMap> kept;
    for (const QVariantMap& row : rows)
        if (row.value(QStringLiteral("voucher_number")).toString().toLower().contains(needle) ||
            row.value(QStringLiteral("party_name")).toString().toLower().contains(needle))
            kept.append(row);
    return kept;
}

void open(QWidget* screen, const DocumentHistoryOptions& options, const QString& currencySymbol, int decimalPlaces,
          UserReport& report, std::function<void(qint64 voucherId)> onPicked)
{
    const QList<QVariantMap> rows = fetchRows(options.voucherType);
    if (rows.isEmpty()) {
        report.info(options.emptyMessage);
        return;
    }
    auto* window = new VoucherLookupWindow(rows, columns(options), [rows](const QDateTime&, const QDateTime&, const QString& text) {
        return search(rows, text);
    });
    window->lookup()->setRowDelegate(
        new DocumentHistoryTile(options.noPartyName, currencySymbol, decimalPlaces, !options.referenceCaption.isEmpty()));
    DesktopWindowManager::show(screen, options.title, window, 900, 550, [onPicked = std::move(onPicked)](const QVariant& result) {
        if (result.isValid() && onPicked)
            onPicked(result.toMap().value(QStringLiteral("id")).toLongLong());
    });
}

} // namespace DocumentHistory

DocumentHistoryTile::DocumentHistoryTile(QString noPartyName, QString currencySymbol, int decimalPlaces, bool withReference,
                                         QObject* parent)
    : QStyledItemDelegate(parent), _noPartyName(std::move(noPartyName)), _currencySymbol(std::move(currencySymbol)),
      _decimalPlaces(decimalPlaces), _withReference(withReference)
{
}

QString DocumentHistoryTile::cellText(const QVariantMap& row, int column) const
{
    if (_withReference) {
        if (column == 1)
            return row.value(QStringLiteral("reference_invoice_number")).toString();
        if (column > 1)
            --column;
    }
    switch (column) {
    case 0:
        return row.value(QStringLiteral("voucher_number")).toString();
    case 1: {
        const QVariant name = row.value(QStringLiteral("party_name"));
        return name.isNull() ? _noPartyName : name.toString();
    }
    default:
        return NumberText::money(_currencySymbol, NumberText::lenient(row.value(QStringLiteral("total_amount"))), _decimalPlaces);
    }
}

void DocumentHistoryTile::initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const
{
    QStyledItemDelegate::initStyleOption(option, index);
    option->text = cellText(index.data(Qt::UserRole).toMap(), index.column());
    option->textElideMode = Qt::ElideRight;
    if (index.column() == 0) {
        option->features |= QStyleOptionViewItem::HasDecoration;
        option->icon = option->widget ? option->widget->style()->standardIcon(QStyle::SP_FileIcon) : QIcon();
        option->decorationSize = QSize(16, 16);
    }
}
