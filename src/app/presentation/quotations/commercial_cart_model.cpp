/*
 * Answers a table view role by role for a cart cell: text, remove icon, tooltip, alignment, colour
 * and font, plus the column captions. The base model finds the line behind an index, and the desk
 * state formats price and total. The model holds that state by reference, so the state must
 * outlive it.
 */
#include "presentation/quotations/commercial_cart_model.h"

#include "core/number_text.h"
#include "presentation/quotations/commercial_desk_look.h"
#include "presentation/quotations/commercial_desk_state.h"
#include "presentation/widgets/icons.h"

#include <QColor>
#include <QFont>

using CommercialDeskLook::unitText;

CommercialCartModel::CommercialCartModel(const CommercialDeskState& state, QObject* parent)
    : DocumentCartModel(state, columnCount_, parent), _state(state)
{
}

QVariant CommercialCartModel::data(const QModelIndex& index, int role) const
{
    // An index with no line behind it gives an empty value for every role, so the code below can
    // use the pointer freely.
    const DocumentLine* line = lineAt(index);
    if (!line)
        return {};
    if (role == Qt::DisplayRole) {
        switch (index.column()) {
        case itemColumn:
            return line->name + QStringLiteral("\nTax Break: ") + NumberText::real(line->taxPercent) + QLatin1Char('%');
        case qtyColumn:
            return NumberText::quantity(line->quantity) + QLatin1Char(' ') + unitText(line->unit);
        case priceColumn:
            return _state.rate(line->price);
        case totalColumn:
            return _state.money(line->gross());
        default:
            return {};
        }
    }
    if (role == Qt::DecorationRole && index.column() == removeColumn)
        return Icons::icon(Icons::removeCircle, CommercialDeskLook::noStock);
    if (role == Qt::ToolTipRole && index.column() == removeColumn)
        return QStringLiteral("Remove");
    if (role == Qt::TextAlignmentRole) {
        if (index.column() == qtyColumn)
            return int(Qt::AlignCenter);
        if (index.column() == priceColumn || index.column() == totalColumn)
            return int(Qt::AlignRight | Qt::AlignVCenter);
    }
    if (role == Qt::ForegroundRole && index.column() == totalColumn)
        return QColor(0x15, 0x65, 0xc0);
    // Bold applies to every column except the price, the remove column included.
    if (role == Qt::FontRole && index.column() != priceColumn) {
        QFont font;
        font.setBold(true);
        return font;
    }
    return {};
}

QVariant CommercialCartModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return {};
    // The captions follow the order of the Column enum, so a reordered column must move here too.
    // The last one is empty for the remove column, and value() also gives an empty string for a
    // section out of range.
    static const QStringList captions{QStringLiteral("ITEM DESCRIPTION"), QStringLiteral("QTY"), QStringLiteral("PRICE"),
                                      QStringLiteral("TOTAL"), QString()};
    return captions.value(section);
}
