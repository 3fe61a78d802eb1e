/*
 * Joins three texts into one and keeps the lengths and null flags for cutting them apart: "Pen",
 * "P1" and "77" start at 0, 4 and 7.
 */
#include "model/product_list_row.h"

ProductListRow::ProductListRow(qint64 id, const QString& name, const QString& itemCode, const QString& barcode)
    : id(id), _nameLength(int(name.size())), _itemCodeLength(int(itemCode.size())), _nameMissing(name.isNull()),
      _itemCodeMissing(itemCode.isNull()), _barcodeMissing(barcode.isNull())
{
    const QChar separator(0x1f);
    _texts.reserve(name.size() + itemCode.size() + barcode.size() + 2);
    _texts.append(name).append(separator).append(itemCode).append(separator).append(barcode);
}
