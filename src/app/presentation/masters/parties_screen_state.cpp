/*
 * Holds what the party screen shows and edits: the customers and suppliers, the search over them,
 * the selected party and the form's fields. start() fills the list first and then reads the
 * company's tax regime, state and currency, on which the state choices and saving depend. Changes
 * are announced with changed(), and tabChanged() moves between the form and the details.
 * _resetForm() and editParty() also record the entries as loaded, and unsaved input is judged
 * against that record.
 */
#include "presentation/masters/parties_screen.h"

#include "data/company_file/database_helper.h"
#include "data/company_file/sql.h"
#include "core/regional_states.h"
#include "core/company_currency.h"
#include "core/number_text.h"
#include "presentation/framework/app_utils.h"
#include "presentation/framework/state_change.h"
#include "presentation/framework/leave_guard.h"

#include <QDebug>
#include <QLocale>
#include <cmath>
#include <utility>

namespace {

QString textOf(const QVariantMap& row, const char* column)
{
    const QVariant value = row.value(QLatin1String(column));
    return value.isNull() ? QString() : value.toString();
}

} // namespace

PartiesScreenState::PartiesScreenState(QObject* parent)
    : QObject(parent)
{
}

void PartiesScreenState::start()
{
    currentTab = CreateTab;
    _loadPartiesLedgerData();
    _loadCompanyTaxRegimeContext();
}

// Runs at the start and again after a successful save. A failed read empties the list and keeps
// the message in loadError. Either way the filter runs last over searchText, so a search stays in
// force and its changed() announces the end of loading.
void PartiesScreenState::_loadPartiesLedgerData()
{
    isLoading = true;
    emit changed();
    try {
        allParties = sql::rows(DatabaseHelper::instance().database(),
                               QStringLiteral("SELECT * FROM chart_of_accounts WHERE account_type = ? OR account_type = ? "
                                              "ORDER BY name ASC"),
                               {QStringLiteral("CUSTOMER"), QStringLiteral("SUPPLIER")});
        loadError.clear();
    } catch (const std::exception& error) {
        allParties.clear();
        loadError = QString::fromUtf8(error.what());
    }
    isLoading = false;
    _applySearchQueryFilterFiltering(searchText);
}

// The query " abc " becomes ABC and finds a party named Abc Traders; a match in one of the four
// columns is enough. A blank query shows all parties. Rows are appended in passing, so
// shownParties keeps the name order of allParties.
void PartiesScreenState::_applySearchQueryFilterFiltering(const QString& query)
{
    searchText = query;
    const QString needle = query.trimmed().toUpper();
    if (needle.isEmpty()) {
        shownParties = allParties;
    } else {
        shownParties.clear();
        for (const QVariantMap& row : std::as_const(allParties)) {
            if (textOf(row, "name").toUpper().contains(needle) || textOf(row, "code").contains(needle)
                || textOf(row, "phone").contains(needle) || textOf(row, "gstin").toUpper().contains(needle))
                shownParties.append(row);
        }
    }
    emit changed();
}

// Leaves partyType and selectedParty as they are. The loaded entries are recorded after the fields
// are emptied, so a blank form has nothing unsaved, and _sanitizeStateSelection() comes last
// because its changed() announces the whole reset.
void PartiesScreenState::_resetForm()
{
    _unreadCreditLimit.reset();
    isEditing = false;
    editedCode.reset();
    for (QString* field : {&nameField, &phoneField, &taxNumberField, &addressField, &emailField, &creditLimitField,
                           &openingBalanceField})
        field->clear();
    billAllocations.clear();
    _clearFieldErrors();
    _loadedEntries = entriesNow();
    _sanitizeStateSelection();
}

// A field left out of this list can be changed without counting as unsaved input. Both sides of
// the comparison come from here, so the order has no meaning of its own.
QStringList PartiesScreenState::entriesNow() const
{
    return {nameField, phoneField, taxNumberField, addressField, emailField, creditLimitField, openingBalanceField};
}

QString PartiesScreenState::unsavedEntries() const
{
    return LeaveGuard::entries(0, entriesNow() != _loadedEntries);
}

void PartiesScreenState::_clearFieldErrors()
{
    nameError.clear();
    creditLimitError.clear();
    openingBalanceError.clear();
}

void PartiesScreenState::_clearFormFields()
{
    _resetForm();
    showTab(CreateTab);
}

void PartiesScreenState::newParty()
{
    _resetForm();
}

void PartiesScreenState::selectParty(const QVariantMap& row)
{
    setAndNotify(*this, selectedParty, row);
    showTab(DetailsTab);
}

void PartiesScreenState::editParty(const QVariantMap& row)
{
    selectedParty = row;
    isEditing = true;
    editedCode = row.value(QStringLiteral("code")).toInt();
    const QString type = textOf(row, "account_type");
    partyType = type.isEmpty() ? QStringLiteral("CUSTOMER") : type;
    nameField = textOf(row, "name");
    phoneField = textOf(row, "phone");
    addressField = textOf(row, "address");
    emailField = textOf(row, "email");
    taxNumberField = textOf(row, "gstin");
    // A state the current list no longer offers (the company changed regime) stays the party's state; it is
    // offered as an extra entry rather than silently replaced by the list's first entry.
    const QString stored = textOf(row, "state_region").trimmed().toUpper();
    if (!stored.isEmpty() && !_getCurrentRegionList().contains(stored))
        selectedState = stored;
    else
        selectedState = pickFromList(_getCurrentRegionList(), stored);
    const CompanyCurrency currency{currencySymbol, decimalPlaces};
    // A stored figure that cannot be read is shown as it is stored, never as 0.00.
    const auto shown = [&currency, &row](const char* key) {
        const QVariant value = row.value(QLatin1String(key));
        const std::optional<double> figure = NumberText::stored(value);
        return figure ? currency.figure(*figure) : value.toString();
    };
    creditLimitField = shown("credit_limit");
    openingBalanceField = shown("opening_balance");
    // Remembers the unreadable limit as the form shows it. For a limit that counts as kept, the
    // save passes NULL and its COALESCE leaves the stored value alone.
    _unreadCreditLimit.reset();
    if (!NumberText::stored(row.value(QStringLiteral("credit_limit"))))
        _unreadCreditLimit = creditLimitField;
    billAllocations.clear();
    _clearFieldErrors();
    // Taken once all fields are filled and before changed(), so a freshly loaded party has no
    // unsaved entries.
    _loadedEntries = entriesNow();
    emit changed();
    showTab(CreateTab);
}

void PartiesScreenState::showTab(int tab)
{
    currentTab = tab;
    emit tabChanged(tab);
}

void PartiesScreenState::setPartyType(const QString& type)
{
    // The type of an existing party is fixed: the update statement does not write account_type.
    if (isEditing)
        return;
    setAndNotify(*this, partyType, type);
}

void PartiesScreenState::selectState(const QString& state)
{
    setAndNotify(*this, selectedState, state);
}

void PartiesScreenState::setOpeningBalanceText(const QString& text)
{
    // The bills must add up to the opening balance, so a new amount drops the old split: with 300
    // + 200 mapped to 500, typing 600 leaves no bills and the whole 600 to distribute.
    billAllocations.clear();
    setAndNotify(*this, openingBalanceField, text);
}

void PartiesScreenState::setBillAllocations(const QList<QVariantMap>& allocations)
{
    setAndNotify(*this, billAllocations, allocations);
}

const QStringList& PartiesScreenState::_getCurrentRegionList() const
{
    return RegionalStates::regionListFor(taxRegime);
}

QStringList PartiesScreenState::stateChoices() const
{
    QStringList choices = _getCurrentRegionList();
    if (selectedState && !selectedState->isEmpty() && !choices.contains(*selectedState))
        choices.append(*selectedState);
    return choices;
}

void PartiesScreenState::_loadCompanyTaxRegimeContext()
{
    // A party's state and tax number are checked against the company's regime and state: without them nothing is
    // taken for them, the state stays unpicked and SAVE off until they are read.
    contextError.clear();
    try {
        const std::optional<QVariantMap> profile = DatabaseHelper::instance().getCompanyProfile();
        const CompanyCurrency currency = CompanyCurrency::of(profile);
        taxRegime = profile ? profile->value(QStringLiteral("tax_regime")).toString().trimmed() : QString();
        currencySymbol = currency.symbol;
        decimalPlaces = currency.decimals;
        currencyRead = currency.read;
        companyState = profile ? profile->value(QStringLiteral("state_region")).toString().trimmed().toUpper() : QString();
        // A missing profile does not throw: the values above become blank, and contextError sends
        // the method down the same path as a failed read.
        if (!profile)
            contextError = QStringLiteral("The company profile is missing.");
        else if (taxRegime.isEmpty())
            contextError = QStringLiteral("The company profile names no tax regime.");
    } catch (const std::exception& error) {
        qDebug().noquote() << "Error fetching company profile context:" << error.what();
        currencySymbol.clear();
        contextError = AppUtils::errorText(error);
    }
    isContextLoading = false;
    if (contextError.isEmpty()) {
        _sanitizeStateSelection();
        return;
    }
    // Cleared so that nothing from an earlier or partial read is used; the contextError left
    // standing makes the save refuse.
    taxRegime.clear();
    companyState.clear();
    selectedState.reset();
    userReport().error(QStringLiteral("Unable to read the company's tax regime and state: parties cannot be saved.\n") + contextError);
    emit changed();
}

void PartiesScreenState::_sanitizeStateSelection()
{
    // A company without a state of its own offers none: the person picks the party's.
    selectedState = companyState.isEmpty() ? std::nullopt : pickFromList(_getCurrentRegionList(), companyState.trimmed().toUpper());
    emit changed();
}

// An exact match wins, otherwise the list's first entry is taken: from {A, B}, B gives B and C
// gives A. Only an empty list gives no value.
std::optional<QString> PartiesScreenState::pickFromList(const QStringList& list, const QString& value)
{
    if (list.contains(value))
        return value;
    if (list.isEmpty())
        return std::nullopt;
    return list.first();
}

// Text that cannot be read counts as 0 here and so shows no bills banner; for a new party
// _validateForm() refuses it separately.
double PartiesScreenState::openingAmount() const
{
    return NumberText::read(openingBalanceField).value_or(0.0);
}

bool PartiesScreenState::showsBillsBanner() const
{
    return !isEditing && openingAmount() > 0;
}

QString PartiesScreenState::amountText(double value) const
{
    return NumberText::money(currencySymbol, value, decimalPlaces);
}

// Unlike amountText(), this passes currencyRead on, so the formatting can tell whether the
// company's currency was read.
QString PartiesScreenState::registerBalanceText(double value) const
{
    return CompanyCurrency{currencySymbol, decimalPlaces, currencyRead}.bracketed(value);
}

