#pragma once

#include <QString>
#include <Qt>

// How a lookup cell writes its value: plain text, an amount with the column's decimals, or a date as dd-MM-yyyy.
enum class LookupColumnType { text, currency, date };

// One column of a lookup window: header label, the row-map key of its value, its share of the width and its look.
struct LookupColumn {
    QString label;
    QString key;
    int flex = 1;
    LookupColumnType type = LookupColumnType::text;
    Qt::Alignment alignment = Qt::AlignLeft;
    bool bold = false;
    bool monospace = false;
    int decimals = 2; // of a currency column: the company's decimals
};
