#pragma once

#include <QString>
#include <QVariantMap>

class XlsxWriter;

// The title rows of a tax return workbook's sheet, naming the filer as the return's PDF letterhead does:
// "<company name> - <title>" (the title alone without a name), then the tax number under its regime's label
// ("NOT APPLICABLE" without one). Returns the first row below them.
int writeTaxReturnTitle(XlsxWriter& book, int sheet, const QVariantMap& company, const QString& title);
