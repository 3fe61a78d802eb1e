#pragma once

#include <QString>

// A user's own text (a party's name) for a button's label, shown as written: each "&" doubled, so it never
// becomes a keyboard mnemonic ("CHENNAI LIGHTS & FANS", not "CHENNAI LIGHTS _FANS").
inline QString buttonText(QString text)
{
    return text.replace(QLatin1Char('&'), QStringLiteral("&&"));
}
