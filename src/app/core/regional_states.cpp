/*
 * Holds fixed region names and the GST codes of the Indian ones, and picks a list by tax regime.
 * Each table is a function-local static, built on the first call and shared by later ones, so the
 * returned references stay valid while the program runs.
 */
#include "core/regional_states.h"

#include <QHash>

namespace RegionalStates {

const QStringList& indianStates()
{
    static const QStringList states = {
        "ANDAMAN & NICOBAR ISLANDS", "ANDHRA PRADESH", "ARUNACHAL PRADESH", "ASSAM", "BIHAR", "CHANDIGARH",
        "CHHATTISGARH", "DADRA & NAGAR HAVELI & DAMAN & DIU", "DELHI", "GOA", "GUJARAT", "HARYANA",
        "HIMACHAL PRADESH", "JAMMU & KASHMIR", "JHARKHAND", "KARNATAKA", "KERALA", "LADAKH", "LAKSHADWEEP",
        "MADHYA PRADESH", "MAHARASHTRA", "MANIPUR", "MEGHALAYA", "MIZORAM", "NAGALAND", "ODISHA", "PUDUCHERRY",
        "PUNJAB", "RAJASTHAN", "SIKKIM", "TAMIL NADU", "TELANGANA", "TRIPURA", "UTTAR PRADESH", "UTTARAKHAND",
        "WEST BENGAL",
    };
    return states;
}

const QStringList& uaeEmirates()
{
    static const QStringList emirates = {
        "ABU DHABI", "AJMAN", "DUBAI", "FUJAIRAH", "RAS AL KHAIMAH", "SHARJAH", "UMM AL QUWAIN",
    };
    return emirates;
}

const QStringList& omanGovernorates()
{
    static const QStringList governorates = {
        "AD DAKHILIYAH", "AL BATINAH NORTH", "AL BATINAH SOUTH", "AL BURAIMI", "AL DHAHIRAH", "AL WUSTA",
        "ASH SHARQIYAH NORTH", "ASH SHARQIYAH SOUTH", "DHOFAR", "MUSANDAM", "MUSCAT",
    };
    return governorates;
}

QString gstStateCode(const QString& state)
{
    // Keys must be upper case and spelled exactly as in indianStates(); a name changed in one
    // place only would lose its code. Codes are text so that a leading zero, as in "01", is kept.
    static const QHash<QString, QString> codes = {
        {"JAMMU & KASHMIR", "01"}, {"HIMACHAL PRADESH", "02"}, {"PUNJAB", "03"}, {"CHANDIGARH", "04"},
        {"UTTARAKHAND", "05"}, {"HARYANA", "06"}, {"DELHI", "07"}, {"RAJASTHAN", "08"}, {"UTTAR PRADESH", "09"},
        {"BIHAR", "10"}, {"SIKKIM", "11"}, {"ARUNACHAL PRADESH", "12"}, {"NAGALAND", "13"}, {"MANIPUR", "14"},
        {"MIZORAM", "15"}, {"TRIPURA", "16"}, {"MEGHALAYA", "17"}, {"ASSAM", "18"}, {"WEST BENGAL", "19"},
        {"JHARKHAND", "20"}, {"ODISHA", "21"}, {"CHHATTISGARH", "22"}, {"MADHYA PRADESH", "23"}, {"GUJARAT", "24"},
        {"DADRA & NAGAR HAVELI & DAMAN & DIU", "26"}, {"MAHARASHTRA", "27"}, {"KARNATAKA", "29"}, {"GOA", "30"},
        {"LAKSHADWEEP", "31"}, {"KERALA", "32"}, {"TAMIL NADU", "33"}, {"PUDUCHERRY", "34"},
        {"ANDAMAN & NICOBAR ISLANDS", "35"}, {"TELANGANA", "36"}, {"ANDHRA PRADESH", "37"}, {"LADAKH", "38"},
    };
    // " Kerala " becomes "KERALA" and gives "32". Blanks inside the name are not normalised, and
    // an unknown name yields QHash's default, an empty string.
    return codes.value(state.trimmed().toUpper());
}

const QStringList& regionListFor(const QString& taxRegime)
{
    if (taxRegime == QLatin1String("UAE_VAT"))
        return uaeEmirates();
    if (taxRegime == QLatin1String("OMAN_VAT"))
        return omanGovernorates();
    // The fallback also catches an empty or differently cased regime, so "uae_vat" gets the Indian
    // list.
    return indianStates();
}

} // namespace RegionalStates
