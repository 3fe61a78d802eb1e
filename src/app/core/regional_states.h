#pragma once

#include <QString>
#include <QStringList>

// The fixed lists of states, emirates and governorates that a company or a party belongs to, in upper
// case and in the order they are offered. The setup wizard and the party master share them.
namespace RegionalStates {

// The 36 Indian states and union territories.
const QStringList& indianStates();
// The 7 emirates of the United Arab Emirates.
const QStringList& uaeEmirates();
// The 11 governorates of Oman.
const QStringList& omanGovernorates();

// The two-digit GST code of an Indian state or union territory named as in the list above ("KERALA" gives "32"),
// or an empty text for any other name; case and surrounding blanks do not count.
QString gstStateCode(const QString& state);

// The list for a tax regime: "UAE_VAT" gives the emirates, "OMAN_VAT" the governorates, every other
// value (compared exactly) the Indian list.
const QStringList& regionListFor(const QString& taxRegime);

} // namespace RegionalStates
