/*
 * Reads the tax regime and state from a profile row, with one check behind both the reason text
 * and the exception. problem() decides whether the place can be used, fromProfile() throws its
 * reason, and asStored() copies the values unchecked.
 */
#include "core/company_tax_place.h"

#include "core/app_exception.h"

namespace {

QString upperText(const QVariantMap& profile, const char* key)
{
    // A missing key, a null and a text of blanks all come out empty, so the callers test only for
    // empty.
    return profile.value(QLatin1String(key)).toString().trimmed().toUpper();
}

} // namespace

QString setUpChoiceRepairStep()
{
    return QStringLiteral("It is chosen when the company is set up and cannot be set afterwards: restore a backup of the "
                          "company that has it (Company Manager, Restore), or ask your administrator to repair the company file.");
}

QString CompanyTaxPlace::problem(const std::optional<QVariantMap>& profile)
{
    if (!profile)
        return QStringLiteral("The company profile could not be read, so the tax cannot be worked out.");
    const QString regime = upperText(*profile, "tax_regime");
    if (regime.isEmpty())
        return QStringLiteral("The company's tax regime could not be read: the company profile has none. ") + setUpChoiceRepairStep();
    // The regime is compared in capitals, so a stored " indian_gst " also needs a state.
    if (regime == QLatin1String("INDIAN_GST") && upperText(*profile, "state_region").isEmpty())
        return QStringLiteral("The company's state could not be read: the company profile has none. ") + setUpChoiceRepairStep();
    return {};
}

CompanyTaxPlace CompanyTaxPlace::asStored(const std::optional<QVariantMap>& profile)
{
    if (!profile)
        return {};
    return {upperText(*profile, "tax_regime"), upperText(*profile, "state_region")};
}

CompanyTaxPlace CompanyTaxPlace::fromProfile(const std::optional<QVariantMap>& profile)
{
    // Checked before the copy, so a posting never receives a blank regime.
    if (const QString reason = problem(profile); !reason.isEmpty())
        throw AppException(reason);
    return asStored(profile);
}
