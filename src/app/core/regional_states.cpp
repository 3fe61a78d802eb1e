#include "core/regional_states.h"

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

const QStringList& regionListFor(const QString& taxRegime)
{
    if (taxRegime == QLatin1String("UAE_VAT"))
        return uaeEmirates();
    if (taxRegime == QLatin1String("OMAN_VAT"))
        return omanGovernorates();
    return indianStates();
}

} // namespace RegionalStates
