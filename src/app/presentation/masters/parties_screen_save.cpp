#include "presentation/masters/parties_screen.h"

#include "core/app_exception.h"
#include "core/company_currency.h"
#include "data/reads/party_ledger.h"
#include "data/postings/posting.h"
#include "data/company_file/sql.h"
#include "core/money.h"
#include "core/number_text.h"

#include <QDebug>

namespace {

const QString failedMessage = QStringLiteral("Posting Data to Finance module failed.. Party not Created");

// The refusal of a save: the check that refused it by name (books closed, no code left in the block, an opening bill
// named twice), or the general message for a failure that names no reason of its own.
QString refusalOf(const std::exception& error, const QString& outcome)
{
    if (const auto* refusal = dynamic_cast<const AppException*>(&error); refusal && !refusal->message().trimmed().isEmpty())
        return outcome + QStringLiteral(": ") + refusal->message();
    return failedMessage;
}

// Trimmed text, or NULL when blank.
QVariant optionalText(const QString& text, bool upperCase = false)
{
    const QString trimmed = upperCase ? text.trimmed().toUpper() : text.trimmed();
    return trimmed.isEmpty() ? QVariant(QMetaType(QMetaType::QString)) : QVariant(trimmed);
}

} // namespace

QVariantMap PartiesScreenState::_normalisedFormValues() const
{
    const QString state = selectedState ? *selectedState : pickFromList(_getCurrentRegionList(), QString()).value_or(QString());
    return {
        {"name", nameField.trimmed().toUpper()},
        {"phone", optionalText(phoneField)},
        {"address", optionalText(addressField)},
        {"gstin", optionalText(taxNumberField, true)},
        {"email", optionalText(emailField)},
        // A stored credit limit that could not be read and was not typed over is kept as stored (NULL here).
        {"credit_limit", creditLimitKept() ? QVariant() : QVariant(NumberText::read(creditLimitField, 0.0).value_or(0.0))},
        {"state_region", state.trimmed().toUpper()},
        {"allocation_type", QStringLiteral("PARTY")},
    };
}

bool PartiesScreenState::_validateForm()
{
    _clearFieldErrors();
    const QString unreadable = QStringLiteral("Enter a valid amount");
    if (nameField.trimmed().isEmpty())
        nameError = QStringLiteral("Please enter party name");
    if (!creditLimitKept() && !NumberText::read(creditLimitField, 0.0))
        creditLimitError = unreadable;
    // The opening balance is saved only with a new party.
    if (!isEditing && !NumberText::read(openingBalanceField, 0.0))
        openingBalanceError = unreadable;
    return nameError.isEmpty() && creditLimitError.isEmpty() && openingBalanceError.isEmpty();
}

bool PartiesScreenState::_commitNewPartyToDatabaseLedger()
{
    if (isSaving || isContextLoading || !contextError.isEmpty())
        return false;
    if (!_validateForm()) {
        emit changed();
        return false;
    }
    isSaving = true;
    emit changed();
    const QVariantMap values = _normalisedFormValues();
    const bool saved = isEditing && editedCode ? _saveEditedParty(values) : _saveNewParty(values);
    isSaving = false;
    if (saved) {
        selectedParty.reset();
        _clearFormFields();
        _loadPartiesLedgerData();
    } else {
        emit changed();
    }
    return saved;
}

bool PartiesScreenState::_saveNewParty(const QVariantMap& values)
{
    const double opening = openingAmount();
    // The opening field takes an unsigned amount: a negative one would leave the party's balance without the
    // journal that explains it.
    if (opening < 0) {
        userReport().error(QStringLiteral("Opening balance cannot be negative."));
        return false;
    }
    if (opening > 0) {
        // The bills must make up the opening balance in the company's minor units; the refusal names what is left
        // (the whole balance while none is mapped).
        qint64 allocated = 0;
        for (const QVariantMap& bill : std::as_const(billAllocations))
            allocated += Money::minor(bill.value(QStringLiteral("amount")).toDouble(), decimalPlaces);
        const qint64 remaining = Money::minor(opening, decimalPlaces) - allocated;
        if (remaining != 0) {
            userReport().error(QStringLiteral("Please distribute the Billwise details for the Opening Balances (Remaining : %1)")
                                   .arg(CompanyCurrency{currencySymbol, decimalPlaces, currencyRead}.amount(
                                       Money::fromMinor(remaining, decimalPlaces))));
            return false;
        }
    }

    PartyLedger::NewParty party{partyType, values, opening, {}, _clock ? _clock() : QDateTime::currentDateTime()};
    for (const QVariantMap& bill : std::as_const(billAllocations))
        party.bills.append({bill.value(QStringLiteral("bill_no")).toString(), bill.value(QStringLiteral("bill_date")).toString(),
                            bill.value(QStringLiteral("amount")).toDouble()});
    try {
        Posting::run([&](Transaction& txn) { PartyLedger::createParty(txn, party); });
    } catch (const std::exception& error) {
        qWarning().noquote() << "Party save failed:" << error.what();
        userReport().error(refusalOf(error, QStringLiteral("Party not Created")));
        return false;
    }
    userReport().success(QStringLiteral("Customer/Supplier Records Saved Successfully!"));
    return true;
}

bool PartiesScreenState::_saveEditedParty(const QVariantMap& values)
{
    try {
        const int changedRows = sql::exec(
            DatabaseHelper::instance().database(),
            QStringLiteral("UPDATE chart_of_accounts SET name = ?, phone = ?, address = ?, gstin = ?, email = ?, "
                           "credit_limit = COALESCE(?, credit_limit), state_region = ?, allocation_type = ? WHERE code = ?"),
            {values.value("name"), values.value("phone"), values.value("address"), values.value("gstin"),
             values.value("email"), values.value("credit_limit"), values.value("state_region"),
             values.value("allocation_type"), *editedCode});
        // A party removed meanwhile is not reported as saved.
        if (changedRows != 1)
            throw AppException(QStringLiteral("Party %1 no longer exists.").arg(*editedCode));
    } catch (const std::exception& error) {
        qWarning().noquote() << "Party update failed:" << error.what();
        userReport().error(refusalOf(error, QStringLiteral("Party not Saved")));
        return false;
    }
    userReport().success(QStringLiteral("Party Saved Successfully!"));
    return true;
}
