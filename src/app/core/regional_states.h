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

// The list for a tax regime: "UAE_VAT" gives the emirates, "OMAN_VAT" the governorates, every other
// value (compared exactly) the Indian list.
const QStringList& regionListFor(const QString& taxRegime);

} // namespace RegionalStates
