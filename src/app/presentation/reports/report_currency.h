#pragma once

#include "data/database_helper.h"
#include "core/money.h"

#include <QString>

// The currency symbol and decimals a report writes its amounts in: the company profile's, and "₹" and 2 for a
// value the profile leaves out (decimals that are no whole number read 2). Without a profile the values held stay.
struct ReportCurrency {
    QString symbol = QStringLiteral("₹");
    int decimals = Money::defaultDecimals;

    // Throws what reading the profile throws.
    void load()
    {
        if (const std::optional<QVariantMap> profile = DatabaseHelper::instance().getCompanyProfile()) {
            const QVariant s = profile->value(QStringLiteral("currency_symbol"));
            const QVariant d = profile->value(QStringLiteral("decimal_places"));
            symbol = s.isNull() ? QStringLiteral("₹") : s.toString();
            bool whole = false;
            const int places = d.toString().toInt(&whole);
            decimals = whole ? places : Money::defaultDecimals;
        }
    }
};
