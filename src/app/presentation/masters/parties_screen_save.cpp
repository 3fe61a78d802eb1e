#include "presentation/masters/parties_screen.h"

#include "data/app_exception.h"
#include "data/posting.h"
#include "data/sql.h"
#include "domain/money.h"
#include "presentation/setup/setup_screen.h"

#include <QDebug>

namespace {

const QString failedMessage = QStringLiteral("Posting Data to Finance module failed.. Party not Created");
constexpr int capitalAccount = 3001;

// The block of codes, the parent header and the sign of the opening balance of each party type.
struct PartyBlock {
    int lowest;
    QString parentHeader;
    int sign;
};

PartyBlock blockOf(const QString& partyType)
{
    if (partyType == QLatin1String("SUPPLIER"))
        return {200000, QStringLiteral("LIABILITIES"), -1};
    return {100000, QStringLiteral("ASSETS"), +1};
}

// Trimmed text, or NULL when blank.
QVariant optionalText(const QString& text, bool upperCase = false)
{
    const QString trimmed = upperCase ? text.trimmed().toUpper() : text.trimmed();
    return trimmed.isEmpty() ? QVariant(QMetaType(QMetaType::QString)) : QVariant(trimmed);
}

// The next code of the block: one above the highest code in use (gaps below it are never reused).
int nextPartyCode(Transaction& txn, const PartyBlock& block)
{
    const QVariant highest = sql::scalar(txn.db(),
                                         QStringLiteral("SELECT MAX(code) as max_code FROM chart_of_accounts "
                                                        "WHERE code >= ? AND code < ?"),
                                         {block.lowest, block.lowest + 100000});
    const int code = highest.isNull() ? block.lowest + 1 : highest.toInt() + 1;
    if (code >= block.lowest + 100000)
        throw AppException(QStringLiteral("No account code is left in the block %1 to %2.")
                               .arg(block.lowest)
                               .arg(block.lowest + 99999));
    return code;
}

void ensureCapitalAccount(Transaction& txn)
{
    if (sql::scalar(txn.db(), QStringLiteral("SELECT code FROM chart_of_accounts WHERE code = ?"), {capitalAccount})
            .isValid())
        return;
    sql::insert(txn.db(), QStringLiteral("chart_of_accounts"),
                {{"code", capitalAccount},
                 {"name", QStringLiteral("Owner's Capital Contribution / Equity")},
                 {"parent_header", QStringLiteral("EQUITY")},
                 {"account_type", QStringLiteral("EQUITY")},
                 {"opening_balance", 0.0},
                 {"current_balance", 0.0}});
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
        {"credit_limit", SetupScreenState::parseDecimal(creditLimitField).value_or(0.0)},
        {"state_region", state.trimmed().toUpper()},
        {"allocation_type", QStringLiteral("PARTY")},
    };
}

bool PartiesScreenState::_commitNewPartyToDatabaseLedger()
{
    if (isSaving)
        return false;
    if (nameField.trimmed().isEmpty()) {
        nameError = QStringLiteral("Please enter party name");
        emit changed();
        return false;
    }
    nameError.clear();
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
        double allocated = 0;
        for (const QVariantMap& bill : std::as_const(billAllocations))
            allocated += bill.value(QStringLiteral("amount")).toDouble();
        if (billAllocations.isEmpty() || !Money::same(allocated, opening, 0.01)) {
            userReport().error(QStringLiteral("Please distribute the Billwise details for the Opening Balances"));
            return false;
        }
    }

    const PartyBlock block = blockOf(partyType);
    const QDateTime now = _clock ? _clock() : QDateTime::currentDateTime();
    try {
        Posting::run([&](Transaction& txn) {
            const int code = nextPartyCode(txn, block);
            QVariantMap party = values;
            party.insert(QStringLiteral("code"), code);
            party.insert(QStringLiteral("parent_header"), block.parentHeader);
            party.insert(QStringLiteral("account_type"), partyType);
            party.insert(QStringLiteral("opening_balance"), opening);
            // The opening journal below moves the balance to opening × sign, as every posting moves balances.
            party.insert(QStringLiteral("current_balance"), 0.0);
            sql::insert(txn.db(), QStringLiteral("chart_of_accounts"), party);
            if (!(opening > 0))
                return;

            ensureCapitalAccount(txn);
            const QString voucherNumber = QStringLiteral("JV/OP/%1").arg(code);
            const qint64 headerId = Posting::insertJournalHeader(
                txn, voucherNumber, now.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz")), QStringLiteral("JOURNAL"),
                QStringLiteral("Opening Balance assigned for %1: %2").arg(partyType, values.value("name").toString()));
            const int debitAccount = block.sign > 0 ? code : capitalAccount;
            const int creditAccount = block.sign > 0 ? capitalAccount : code;
            Posting::postJournalLine(txn, headerId, debitAccount, opening, +1);
            Posting::postJournalLine(txn, headerId, creditAccount, opening, -1);
            for (const QVariantMap& bill : std::as_const(billAllocations)) {
                Posting::PartyBill row;
                row.voucherNumber = voucherNumber;
                row.partyCode = code;
                row.billNo = bill.value(QStringLiteral("bill_no")).toString();
                row.billDate = bill.value(QStringLiteral("bill_date")).toString();
                row.amount = bill.value(QStringLiteral("amount")).toDouble();
                row.accountSign = block.sign;
                Posting::insertPartyBill(txn, row);
            }
        });
    } catch (const std::exception& error) {
        qWarning().noquote() << "Party save failed:" << error.what();
        userReport().error(failedMessage);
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
                           "credit_limit = ?, state_region = ?, allocation_type = ? WHERE code = ?"),
            {values.value("name"), values.value("phone"), values.value("address"), values.value("gstin"),
             values.value("email"), values.value("credit_limit"), values.value("state_region"),
             values.value("allocation_type"), *editedCode});
        // A party removed meanwhile is not reported as saved.
        if (changedRows != 1)
            throw AppException(QStringLiteral("Party %1 no longer exists.").arg(*editedCode));
    } catch (const std::exception& error) {
        qWarning().noquote() << "Party update failed:" << error.what();
        userReport().error(failedMessage);
        return false;
    }
    userReport().success(QStringLiteral("Party Saved Successfully!"));
    return true;
}
