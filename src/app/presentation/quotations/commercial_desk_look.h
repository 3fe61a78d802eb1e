#pragma once

#include <QColor>
#include <QString>

// How the quotation and delivery-order desk screens write stock and units, and colour stock.
namespace CommercialDeskLook {

inline const QColor inStock{0x2e, 0x7d, 0x32};
inline const QColor noStock{0xc6, 0x28, 0x28};

inline QString unitText(const QString& unit)
{
    return unit.isEmpty() ? QStringLiteral("PCS") : unit;
}

} // namespace CommercialDeskLook
