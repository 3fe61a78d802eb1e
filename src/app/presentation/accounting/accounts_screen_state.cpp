/*
 * Keeps the account list and the one form of the screen in memory, and sends renames and new heads
 * to AccountHeads. The edit code steers the form: while it is set, a save renames that head and
 * the parent header and type are locked; without it, a save creates a head. A successful write
 * clears the form first, then reports, then reads the list again, so what is shown comes from the
 * database and not from the typed text. Form changes and list changes are announced by separate
 * signals.
 */
#include "presentation/accounting/accounts_screen_state.h"

#include "core/company_currency.h"
#include "data/postings/account_heads.h"
#include "core/app_exception.h"
#include "data/company_file/database_helper.h"
#include "core/money.h"
#include "core/number_text.h"
#include "presentation/framework/app_utils.h"
#include "presentation/widgets/icons.h"

#include <QDebug>

namespace {

// A head whose parent header is null or absent counts under ASSETS. An empty but non-null text is
// kept as it is, and such a head matches none of the names in groupOrder().
QString groupOf(const QVariantMap& head)
{
    const QVariant parent = head.value(QStringLiteral("parent_header"));
    return parent.isNull() || !parent.isValid() ? QStringLiteral("ASSETS") : parent.toString();
}

} // namespace

AccountsScreenState::AccountsScreenState(QObject* parent) : QObject(parent) {}

const QStringList& AccountsScreenState::parentHeaders()
{
    static const QStringList headers{QStringLiteral("ASSETS"), QStringLiteral("LIABILITIES"), QStringLiteral("EQUITY"),
                                     QStringLiteral("INCOME"), QStringLiteral("EXPENSES")};
    return headers;
}

const QStringList& AccountsScreenState::assetSubTypes()
{
    static const QStringList subTypes{QStringLiteral("BANK ACCOUNT"), QStringLiteral("CASH ACCOUNT"), QStringLiteral("OTHER ASSETS")};
    return subTypes;
}

// Unknown text falls through to BANK, the same type a new form starts with. assetSubType() is the
// way back: INVENTORY has no test of its own there and returns to OTHER ASSETS by the fallback.
QString AccountsScreenState::accountTypeOfAssetSubType(const QString& subType)
{
    if (subType == QLatin1String("CASH ACCOUNT"))
        return QStringLiteral("CASH");
    if (subType == QLatin1String("OTHER ASSETS"))
        return QStringLiteral("INVENTORY");
    return QStringLiteral("BANK");
}

const QStringList& AccountsScreenState::groupOrder()
{
    static const QStringList order{QStringLiteral("ASSETS"), QStringLiteral("CUSTOMERS"), QStringLiteral("LIABILITIES"),
                                   QStringLiteral("SUPPLIERS"), QStringLiteral("EQUITY"), QStringLiteral("INCOME"),
                                   QStringLiteral("EXPENSES")};
    return order;
}

// LIABILITIES has no entry, so it takes the grey-blue default, as does a group name the table does
// not know. _getIconColor() works the same way with its own shades.
QColor AccountsScreenState::_getGroupHeaderBadge(const QString& group)
{
    static const QHash<QString, QColor> colours{{QStringLiteral("ASSETS"), QColor(0x2e, 0x7d, 0x32)},
                                                {QStringLiteral("CUSTOMERS"), QColor(0x00, 0x79, 0x6b)},
                                                {QStringLiteral("EXPENSES"), QColor(0xef, 0x6c, 0x00)},
                                                {QStringLiteral("EQUITY"), QColor(0xff, 0x8f, 0x00)},
                                                {QStringLiteral("INCOME"), QColor(0x19, 0x76, 0xd2)},
                                                {QStringLiteral("SUPPLIERS"), QColor(0x7b, 0x1f, 0xa2)}};
    return colours.value(group, QColor(0x45, 0x5a, 0x64));
}

QColor AccountsScreenState::_getIconColor(const QString& group)
{
    static const QHash<QString, QColor> colours{{QStringLiteral("ASSETS"), QColor(0x38, 0x8e, 0x3c)},
                                                {QStringLiteral("CUSTOMERS"), QColor(0x00, 0x89, 0x7b)},
                                                {QStringLiteral("EXPENSES"), QColor(0xf5, 0x7c, 0x00)},
                                                {QStringLiteral("EQUITY"), QColor(0xff, 0xa0, 0x00)},
                                                {QStringLiteral("INCOME"), QColor(0x1e, 0x88, 0xe5)},
                                                {QStringLiteral("SUPPLIERS"), QColor(0x8e, 0x24, 0xaa)}};
    return colours.value(group, QColor(0x60, 0x7d, 0x8b));
}

// Types without a test of their own, INVENTORY among them, get the general assignment icon.
char16_t AccountsScreenState::_getIconForType(const QString& accountType)
{
    if (accountType == QLatin1String("BANK"))
        return Icons::accountBalance;
    if (accountType == QLatin1String("CASH"))
        return Icons::payments;
    if (accountType == QLatin1String("EQUITY"))
        return Icons::gavel;
    if (accountType == QLatin1String("REVENUE"))
        return Icons::trendingUp;
    if (accountType == QLatin1String("CUSTOMER"))
        return Icons::personPin;
    if (accountType == QLatin1String("SUPPLIER"))
        return Icons::localShipping;
    return Icons::assignment;
}

// Scans the whole list on each call and copies the matches, so the result stays valid after a
// later refresh replaces _heads.
QList<QVariantMap> AccountsScreenState::headsOf(const QString& group) const
{
    QList<QVariantMap> rows;
    for (const QVariantMap& head : _heads)
        if (groupOf(head) == group)
            rows << head;
    return rows;
}

QString AccountsScreenState::assetSubType() const
{
    if (_accountType == QLatin1String("BANK"))
        return QStringLiteral("BANK ACCOUNT");
    if (_accountType == QLatin1String("CASH"))
        return QStringLiteral("CASH ACCOUNT");
    return QStringLiteral("OTHER ASSETS");
}

bool AccountsScreenState::_refreshAccounts()
{
    // The first signal goes out with the old heads still in place and the flag set, so listeners
    // can show the loading state before the read blocks.
    _isLoading = true;
    emit headsChanged();
    try {
        DatabaseHelper& helper = DatabaseHelper::instance();
        const QList<QVariantMap> heads = helper.getAllFinanceChartOfAccounts();
        const CompanyCurrency currency = CompanyCurrency::of(helper.getCompanyProfile());
        _currencySymbol = currency.symbol;
        _decimalPlaces = currency.decimals;
        // Stored only after both the heads and the company profile were read, so a failing profile
        // read cannot leave new heads beside an older currency.
        _heads = heads;
    } catch (const std::exception& error) {
        // The list shows no head rather than heads it could not read again; the form is left as it was.
        const QString reason = AppUtils::errorText(error);
        qDebug().noquote() << "Chart of accounts refresh failed: " + reason;
        _heads.clear();
        // The flag has to drop before the signal, because listeners that ask isLoading() in their
        // slot would otherwise go on showing the loading state.
        _isLoading = false;
        emit headsChanged();
        userReport().error(QStringLiteral("Unable to load the chart of accounts.\n") + reason);
        return false;
    }
    _isLoading = false;
    emit headsChanged();
    return true;
}

// Emits nothing, unlike the choice setters. An error from the last save also stays until the next
// save, edit or clear.
void AccountsScreenState::setNameText(const QString& text)
{
    _nameText = text;
}

void AccountsScreenState::setOpeningText(const QString& text)
{
    _openingText = text;
}

void AccountsScreenState::setParentHeader(const QString& header)
{
    // A rename writes the name alone, so the header is fixed while editing. A header outside the
    // five creatable ones, such as CUSTOMERS, is ignored too.
    if (editing() || !parentHeaders().contains(header))
        return;
    _parentHeader = header;
    // Choosing a header resets the type to that header's default, so an asset sub-type has to be
    // set after the header, not before it.
    _accountType = AccountHeads::defaultAccountType(header);
    emit changed();
}

void AccountsScreenState::setAssetSubType(const QString& subType)
{
    // Only asset heads have sub-types; under another header this would overwrite the type that
    // setParentHeader() derived.
    if (editing() || _parentHeader != QLatin1String("ASSETS"))
        return;
    _accountType = accountTypeOfAssetSubType(subType);
    emit changed();
}

void AccountsScreenState::startEdit(const QVariantMap& head)
{
    _editingCode = head.value(QStringLiteral("code")).toInt();
    _nameText = head.value(QStringLiteral("name")).toString();
    // The copy is what unsavedEntries() compares with: a freshly opened edit holds no unsaved
    // entry until the text differs from it.
    _loadedName = _nameText;
    _nameError.clear();
    _parentHeader = groupOf(head);
    const QVariant type = head.value(QStringLiteral("account_type"));
    // A head stored without a type is treated as BANK.
    _accountType = type.isNull() || !type.isValid() ? QStringLiteral("BANK") : type.toString();
    emit changed();
}

void AccountsScreenState::_clearFormSessionState()
{
    _nameText.clear();
    _openingText.clear();
    _nameError.clear();
    // Dropping the code is what turns the form from renaming back to creating.
    _editingCode.reset();
    emit changed();
}

bool AccountsScreenState::_saveAccountHead()
{
    const QString name = _nameText.trimmed();
    // Sets the message or removes an older one in the same step; the signal below must go out
    // before the early return, or the form would not show it.
    _nameError = name.isEmpty() ? QStringLiteral("Account Name Required") : QString();
    emit changed();
    if (name.isEmpty())
        return false;
    if (_editingCode) {
        try {
            // Finding the name on the edited head itself is no clash. Editing code 12, a match
            // with code 12 goes on to the rename, while a match with code 15 is refused.
            if (const auto used = AccountHeads::findByName(name); used && used->value(QStringLiteral("code")).toInt() != *_editingCode) {
                userReport().error(QStringLiteral("An account with this name already exists."));
                return false;
            }
            AccountHeads::renameHead(*_editingCode, name);
        } catch (const AppException& e) {
            qDebug().noquote() << "Account rename failed: " + e.message();
            userReport().error(QStringLiteral("Account not renamed.\n") + e.message());
            return false;
        }
        _clearFormSessionState();
        userReport().success(QStringLiteral("Account updated to \"%1\" successfully!").arg(name));
        // The result of the re-read is ignored on purpose of the return value: the rename is
        // already written, so true holds even if the list could not be loaded.
        _refreshAccounts();
        return true;
    }
    const bool asset = _parentHeader == QLatin1String("ASSETS");
    // Outside ASSETS the opening is a plain zero, and any text left in the opening field is not
    // even read, so it cannot block the save.
    const std::optional<double> opening = asset ? NumberText::read(_openingText, 0.0) : std::optional<double>(0.0);
    if (!opening) {
        userReport().error(QStringLiteral("Enter the opening balance as a number."));
        return false;
    }
    if (*opening < 0) {
        userReport().error(QStringLiteral("Opening balance cannot be negative."));
        return false;
    }
    // Declared outside the try block because the success message needs the new code after it.
    int code = 0;
    try {
        if (AccountHeads::findByName(name)) {
            userReport().error(QStringLiteral("An account with this name already exists."));
            return false;
        }
        // The opening is rounded to the company's decimals before it is stored. Until a refresh
        // has read the currency, _decimalPlaces is 2.
        code = AccountHeads::createHead({name, _parentHeader, _accountType, Money::round(*opening, _decimalPlaces)});
    } catch (const AppException& e) {
        qDebug().noquote() << "Account head creation failed: " + e.message();
        userReport().error(QStringLiteral("Account not created.\n") + e.message());
        return false;
    }
    _clearFormSessionState();
    userReport().success(QStringLiteral("Initialized \"%1\" under G/L Code #%2!").arg(name).arg(code));
    _refreshAccounts();
    return true;
}
