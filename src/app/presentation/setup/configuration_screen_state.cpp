/*
 * Holds the values of the configuration form, loads them from the open company's database, checks
 * them and writes them back. The load fills the texts and options from the profile and the
 * settlement account's bank row, then takes a snapshot; pending edits are whatever differs from
 * that snapshot. A commit checks the four tabs, stores profile and bank details, renews the
 * snapshot and asks for the page to close. The logo, backup, reset and re-pricing operations work
 * outside the commit. Errors are caught here and handed on as reports or results, and changed
 * tells the screen to read the state again.
 */
#include "presentation/setup/configuration_screen_state.h"

#include "data/company_file/company_logo.h"
#include "data/company_file/company_maintenance.h"
#include "data/company_file/database_helper.h"
#include "data/company_file/registry_database_helper.h"
#include "data/company_file/sql.h"
#include "core/app_paths.h"
#include "presentation/framework/app_utils.h"
#include "presentation/framework/state_change.h"
#include "core/number_text.h"
#include "core/tax_regime.h"

#include <QDebug>
#include <QDir>
#include <QRegularExpression>

namespace {

const QString kSelectSettlementBank = QStringLiteral("Select the default settlement bank");

// A stored value as the form shows it: a real as NumberText::real writes it ("20.0"), anything else as its text.
QString shown(const QVariant& value)
{
    // Only a value held as a real takes this path; a whole number such as 20 stays "20".
    if (value.typeId() == QMetaType::Double)
        return NumberText::real(value.toDouble());
    return value.toString();
}

// The stored value, or the fallback when the column is null.
QString shownOr(const QVariantMap& row, const char* column, const QString& fallback)
{
    // A column missing from the row gives an invalid QVariant, which also counts as null, so both
    // cases end in the fallback.
    const QVariant value = row.value(QString::fromLatin1(column));
    return value.isNull() ? fallback : shown(value);
}

// One regime's wording. A null label or hint means that TaxRegime supplies the text; a set one is
// used as it stands.
struct RegimeTexts {
    const char* regime;
    const char* label;
    const char* hint;
    const char* shown;
};

const RegimeTexts kRegimes[] = {
    {"INDIAN_GST", nullptr, nullptr, "India - GST"},
    {"UAE_VAT", nullptr, nullptr, "United Arab Emirates - VAT"},
    {"OMAN_VAT", nullptr, nullptr, "Sultanate of Oman - VAT"},
    {"US_SALES_TAX", "State Sales Tax Registration Number", "Enter applicable registration number", "United States - Sales Tax"},
};

// The match is exact and case-sensitive. An unknown or empty regime gives null, and the callers
// then choose a general wording. The pointer refers to the static table and stays valid.
const RegimeTexts* regimeTexts(const QString& regime)
{
    for (const RegimeTexts& texts : kRegimes)
        if (regime == QLatin1String(texts.regime))
            return &texts;
    return nullptr;
}

} // namespace

const QStringList& ConfigurationScreenState::industryTypes()
{
    static const QStringList types = {QStringLiteral("GENERAL"), QStringLiteral("AUTOSPARES"), QStringLiteral("GROCERY"),
                                      QStringLiteral("ELECTRONICS")};
    return types;
}

const QList<std::pair<QString, QString>>& ConfigurationScreenState::invoicePrintModes()
{
    static const QList<std::pair<QString, QString>> modes = {
        {QStringLiteral("PREVIEW"), QStringLiteral("Print to Screen Canvas (Popup Dialogue)")},
        {QStringLiteral("DIRECT"), QStringLiteral("Direct to Printer Hardware (Background Spool)")},
    };
    return modes;
}

const QList<std::pair<QString, QString>>& ConfigurationScreenState::printLayouts()
{
    static const QList<std::pair<QString, QString>> layouts = {
        {QStringLiteral("THERMAL_80MM"), QStringLiteral("POS Thermal Receipt Roll (80mm Wide Standard)")},
        {QStringLiteral("THERMAL_58MM"), QStringLiteral("Mini Thermal Receipt Roll (58mm Wide Portable)")},
        {QStringLiteral("A4_LASER"), QStringLiteral("Full Corporate Accounting Sheet Invoice (A4 Page)")},
    };
    return layouts;
}

// The three regimes of the program name their numbers and give their examples as everywhere else.
QString ConfigurationScreenState::taxNumberLabel(const QString& regime)
{
    // Three outcomes: a regime in the table without a label asks TaxRegime, one with a label uses
    // it, and a regime outside the table gets the general wording.
    const RegimeTexts* texts = regimeTexts(regime);
    if (texts && !texts->label)
        return TaxRegime::taxNumberLabel(regime);
    return texts ? QString::fromUtf8(texts->label) : QStringLiteral("Tax Registration Number");
}

QString ConfigurationScreenState::taxNumberHint(const QString& regime)
{
    const RegimeTexts* texts = regimeTexts(regime);
    if (texts && !texts->hint)
        return QStringLiteral("e.g. ") + TaxRegime::taxNumberExample(regime);
    return texts ? QString::fromUtf8(texts->hint) : QStringLiteral("Enter registration number");
}

QString ConfigurationScreenState::regimeShown(const QString& regime)
{
    const RegimeTexts* texts = regimeTexts(regime);
    // An unknown code is shown as it is stored, so the user sees what the profile really holds; an
    // empty one gives an empty field.
    return texts ? QString::fromUtf8(texts->shown) : regime;
}

QString ConfigurationScreenState::fallbackBackupFolder()
{
    return AppPaths::defaultBackupFolder();
}

bool ConfigurationScreenState::isResetKeyword(const QString& typed)
{
    // Blanks around the word are forgiven, its case is not: " RESET " passes, "reset" does not.
    return typed.trimmed() == QLatin1String("RESET");
}

// Returns nothing when the number is acceptable, otherwise the message to show. Blank is
// acceptable, since the account number is optional. Only the form is checked: the check digits of
// an IBAN are not computed.
std::optional<QString> ConfigurationScreenState::accountNumberProblem(const QString& regime, const QString& number)
{
    // Blanks and hyphens are dropped for the check alone: "1234-5678 90" is tested as "1234567890"
    // and passes. The commit stores the text as typed, apart from blanks at its ends.
    QString compact = number.trimmed();
    compact.remove(QLatin1Char(' '));
    compact.remove(QLatin1Char('-'));
    if (compact.isEmpty())
        return std::nullopt;
    // Anchoring makes the whole text match; without it "12345X" would pass on its first five
    // characters. Being static, the expression is compiled once.
    static const QRegularExpression digits(QRegularExpression::anchoredPattern(QStringLiteral("[0-9]{4,20}")));
    if (digits.match(compact).hasMatch())
        return std::nullopt;
    if (regime == QLatin1String("UAE_VAT") || regime == QLatin1String("OMAN_VAT")) {
        // Two letters, two digits and 11 to 30 more characters: 15 to 34 in all. Small letters are
        // accepted too.
        static const QRegularExpression iban(
            QRegularExpression::anchoredPattern(QStringLiteral("[A-Za-z]{2}[0-9]{2}[A-Za-z0-9]{11,30}")));
        if (iban.match(compact).hasMatch())
            return std::nullopt;
        return QStringLiteral("Enter the account number in digits, or the IBAN (two letters, two check digits, then letters and digits)");
    }
    return QStringLiteral("The account number holds digits only (4 to 20)");
}

QString ConfigurationScreenState::tabName(Tab tab)
{
    switch (tab) {
    case Tab::Company: return QStringLiteral("COMPANY");
    case Tab::TaxEngine: return QStringLiteral("TAX ENGINE");
    case Tab::Printing: return QStringLiteral("PRINTING");
    case Tab::Backups: return QStringLiteral("BACKUPS");
    }
    // Reached only by a value outside the enum; the switch has no default, so a compiler can warn
    // when a new tab is left out.
    return {};
}

QString ConfigurationScreenState::notStoredNote()
{
    return QStringLiteral("Not kept by this version: the print layout, the silent auto-print switch and the footer memo above "
                          "(greyed) are not stored or printed. The invoice behaviour and the printer target are stored.");
}

void ConfigurationScreenState::setText(Text field, const QString& value)
{
    // An unchanged value sends no signal, which spares the screen a full sync.
    if (_texts.value(field) == value)
        return;
    _texts.insert(field, value);
    emit changed();
}

void ConfigurationScreenState::setIndustryType(const QString& code)
{
    setAndNotify(*this, industryType, code);
}

void ConfigurationScreenState::setInvoicePrintMode(const QString& code)
{
    setAndNotify(*this, invoicePrintMode, code);
}

void ConfigurationScreenState::setPrintLayout(const QString& code)
{
    setAndNotify(*this, printLayout, code);
}

void ConfigurationScreenState::setSilentAutoPrint(bool on)
{
    setAndNotify(*this, silentAutoPrint, on);
}

void ConfigurationScreenState::setCurrentTab(Tab tab)
{
    setAndNotify(*this, currentTab, tab);
}

// Reads the settlement accounts and the profile, then sets the starting point for finding edits.
// Failures do not leave this method as exceptions: they end in loadError, which blocks the commit
// and is reported to the user.
void ConfigurationScreenState::_loadAllCurrentSystemData()
{
    isLoading = true;
    // A failure from an earlier load is cleared first, or it would block commits even after this
    // load succeeds.
    loadError.reset();
    emit changed();
    try {
        DatabaseHelper& helper = DatabaseHelper::instance();
        // Emptied before it is filled, so a repeated load does not list the accounts twice.
        settlementAccounts.clear();
        for (const QVariantMap& account : helper.getAllChartOfAccounts()) {
            const QString type = account.value(QStringLiteral("account_type")).toString();
            // Documents print the settlement account's bank details: only bank accounts have any.
            if (type == QLatin1String("BANK"))
                settlementAccounts << account;
        }
        // A missing profile is no exception but is treated like one: loadError is set and the form
        // stays uncommittable.
        const std::optional<QVariantMap> profile = helper.getCompanyProfile();
        if (!profile)
            loadError = QStringLiteral("The company profile was not found.");
        else
            fillFromProfile(*profile);
    } catch (const std::exception& e) {
        loadError = AppUtils::errorText(e);
    }
    if (loadError) {
        // The form would hold blanks and defaults where the stored values are: it is shown, but never committed.
        qWarning().noquote() << QStringLiteral("Failed to load company profile data maps: ") + *loadError;
        userReport().error(QStringLiteral("The configuration could not be loaded: ") + *loadError);
    } else if (!selectedBankCode && !settlementChoices().isEmpty()) {
        // A company without a default settlement bank is asked for one once, on the tab that holds the choice; a
        // commit without it is not refused.
        currentTab = Tab::Company;
        // This is a reminder and not a check: tabProblems has no such rule, and the next
        // validation or commit clears the entry.
        fieldErrors.insert(Text::SettlementBank, kSelectSettlementBank);
        userReport().info(QStringLiteral("This company has no default settlement bank. Choose one on the COMPANY tab: "
                                         "invoices print its bank details and receipts are taken into it by default."));
    }
    // Taken before isLoading drops, so that at the moment edits start to count there is already
    // something to compare them with.
    _committed = snapshot();
    isLoading = false;
    emit changed();
}

// The values whose change counts as an edit, in a form that can be compared as a whole. The print
// layout, the silent print switch and the footer memo are left out because they are not stored, so
// changing them alone does not hold anyone back from leaving.
QVariantMap ConfigurationScreenState::snapshot() const
{
    QVariantMap values;
    // Empty texts are skipped, so a field never set and one cleared to nothing compare as equal.
    for (auto it = _texts.cbegin(); it != _texts.cend(); ++it)
        if (it.key() != Text::FooterMemo && !it.value().isEmpty())
            values.insert(QString::number(int(it.key())), it.value());
    values.insert(QStringLiteral("industryType"), industryType);
    // No bank becomes an empty QVariant, which differs from any chosen code, so choosing or losing
    // the bank counts as an edit.
    values.insert(QStringLiteral("bank"), selectedBankCode ? QVariant(*selectedBankCode) : QVariant());
    values.insert(QStringLiteral("printMode"), invoicePrintMode);
    values.insert(QStringLiteral("taxEnabled"), taxEnabled);
    return values;
}

bool ConfigurationScreenState::hasUncommittedEdits() const
{
    // During a load the values are in flux, and after a failed one they are not the stored ones;
    // in neither case is there an edit to protect.
    return !isLoading && !loadError && snapshot() != _committed;
}

void ConfigurationScreenState::discardEdits()
{
    // The texts stay as they are and become the new starting point. This fits a page about to
    // close; it does not bring the stored values back.
    _committed = snapshot();
}

// Overwrites the form with the profile's values. It may throw while reading the bank row, with the
// fields before it already set; the load catches that and marks the form as not loaded.
void ConfigurationScreenState::fillFromProfile(const QVariantMap& profile)
{
    // Kept apart from the edited text, so that the commit can tell whether the registry needs the
    // new name.
    _loadedName = shownOr(profile, "company_name", {});
    _texts.insert(Text::CompanyName, _loadedName);
    _texts.insert(Text::Phone, shownOr(profile, "phone", {}));
    _texts.insert(Text::Address, shownOr(profile, "address", {}));
    _texts.insert(Text::Email, shownOr(profile, "email", {}));
    _texts.insert(Text::TaxNumber, shownOr(profile, "gstin", {}));
    _texts.insert(Text::Markup, shownOr(profile, "default_markup_percent", QStringLiteral("20.0")));
    _texts.insert(Text::BackupFolder, AppPaths::usableBackupFolder(shownOr(profile, "backup_path", fallbackBackupFolder())));
    _texts.insert(Text::PosPrinter, shownOr(profile, "pos_printer_name", {})); // none chosen: none shown
    _texts.insert(Text::LogoPath, shownOr(profile, "logo_path", {}));
    _texts.insert(Text::TaxRate, shownOr(profile, "tax_rate", {})); // none when the profile holds none
    invoicePrintMode = shownOr(profile, "invoice_print_mode", QStringLiteral("PREVIEW"));
    industryType = shownOr(profile, "industry_type", QStringLiteral("GENERAL"));
    // Only a 1 turns tax on; a null or missing column reads as 0 and leaves it off.
    taxEnabled = profile.value(QStringLiteral("tax_enabled")).toInt() == 1;
    taxRegime = shownOr(profile, "tax_regime", {}); // shown as stored: a profile without one shows none
    // A null column, an unreadable code and 0 all mean that no bank is chosen. The commit writes 0
    // for none, so the choice survives a save and reload.
    const std::optional<qint64> code = NumberText::readWhole(shownOr(profile, "default_bank_code", {}));
    selectedBankCode = code && *code != 0 ? code : std::nullopt;
    if (selectedBankCode)
        readBankRow(*selectedBankCode);
}

// Fills the six bank texts from the account's stored details. An account without a row gets
// blanks, so details of an earlier account do not stay in the form. Database errors go to the
// caller, which decides how serious they are.
void ConfigurationScreenState::readBankRow(qint64 accountCode)
{
    // The order by id makes the pick repeatable when an account has more than one row: the one
    // with the lowest id is used.
    const std::optional<QVariantMap> row =
        sql::row(DatabaseHelper::instance().database(),
                 QStringLiteral("SELECT * FROM company_bank_accounts WHERE account_code = ? ORDER BY id LIMIT 1"),
                 {QString::number(accountCode)});
    if (!row) {
        _clearBankFormFieldsWorkspace();
        return;
    }
    // A null column reads as an empty text.
    const auto column = [&row](const char* name) { return row->value(QString::fromLatin1(name)).toString(); };
    _texts.insert(Text::BankName, column("bank_name"));
    _texts.insert(Text::BranchName, column("branch_name"));
    _texts.insert(Text::AccountNumber, column("account_number"));
    _texts.insert(Text::Ifsc, column("ifsc_code"));
    _texts.insert(Text::AccountHolder, column("account_holder_name"));
    _texts.insert(Text::UpiId, column("upi_id"));
    emit changed();
}

// Used when the person picks an account: an error is reported and returned as false, while the
// rest of the form remains usable. The load calls readBankRow directly instead, so there the same
// error fails the whole load.
bool ConfigurationScreenState::_fetchTargetBankAccountMetaData(qint64 accountCode)
{
    try {
        readBankRow(accountCode);
        return true;
    } catch (const std::exception& e) {
        qWarning().noquote() << QStringLiteral("Error loading the settlement bank details: ") + QString::fromUtf8(e.what());
        userReport().error(QStringLiteral("The bank details of account #%1 could not be read: %2").arg(accountCode).arg(AppUtils::errorText(e)));
        return false;
    }
}

void ConfigurationScreenState::_clearBankFormFieldsWorkspace()
{
    for (Text field : {Text::BankName, Text::BranchName, Text::AccountNumber, Text::Ifsc, Text::AccountHolder, Text::UpiId})
        _texts.insert(field, QString());
    emit changed();
}

// Derives the list for the settlement box from the loaded accounts, one entry for each code. It is
// worked out anew on each call and changes nothing.
QList<std::pair<QString, qint64>> ConfigurationScreenState::settlementChoices() const
{
    QList<std::pair<QString, qint64>> choices;
    for (const QVariantMap& account : settlementAccounts) {
        const QVariant codeValue = account.value(QStringLiteral("code"));
        // An account without a code, or with one that is no whole number, cannot be stored as a
        // choice and is left out.
        if (codeValue.isNull())
            continue;
        const std::optional<qint64> code = NumberText::readWhole(codeValue.toString());
        if (!code)
            continue;
        // An account named "Main Bank" with code 1010 appears as "MAIN BANK (#1010)"; the number
        // tells accounts of the same name apart.
        const QString label = QStringLiteral("%1 (#%2)").arg(account.value(QStringLiteral("name")).toString().toUpper()).arg(*code);
        // A repeated code keeps its first place and takes the later row's name.
        const auto seen = std::find_if(choices.begin(), choices.end(), [&](const auto& c) { return c.second == *code; });
        if (seen != choices.end())
            seen->first = label;
        else
            choices.append({label, *code});
    }
    return choices;
}

void ConfigurationScreenState::selectSettlementAccount(qint64 accountCode)
{
    // Remembered so that a failed read can be undone. The query is the step that fails, and it
    // comes before any text is replaced, so the form then still holds the details belonging to
    // this earlier account.
    const std::optional<qint64> earlier = selectedBankCode;
    selectedBankCode = accountCode;
    fieldErrors.remove(Text::SettlementBank);
    emit changed();
    // The form would otherwise hold the earlier account's details under this account, to be stored over its own.
    if (!_fetchTargetBankAccountMetaData(accountCode)) {
        selectedBankCode = earlier;
        emit changed();
    }
}

// Turning tax on or off also sets the rate, which has no field of its own. On takes the regime's
// standard rate, replacing the one in the form; off sets "0.0". Nothing is stored until the
// commit.
void ConfigurationScreenState::setTaxEnabled(bool on)
{
    taxEnabled = on;
    if (on) {
        try {
            _texts.insert(Text::TaxRate, NumberText::real(DatabaseHelper::instance().getStandardTaxRate(taxRegime)));
        } catch (const std::exception& e) {
            // Tax on at a rate that was never read would be stored: the switch stays off.
            qWarning().noquote() << QStringLiteral("Failed to load standard tax rate: ") + QString::fromUtf8(e.what());
            // The rate text is left as it was, since the read failed before anything was inserted.
            taxEnabled = false;
            userReport().error(QStringLiteral("The standard tax rate could not be read, so tax stays off: ") + AppUtils::errorText(e));
        }
    } else {
        _texts.insert(Text::TaxRate, QStringLiteral("0.0"));
    }
    emit changed();
}

// Lists what is wrong on one tab without touching the state, so validateTab and the commit can
// share the rules. The order counts: the commit reports the first entry in its message.
QList<std::pair<ConfigurationScreenState::Text, QString>> ConfigurationScreenState::tabProblems(Tab tab) const
{
    QList<std::pair<Text, QString>> problems;
    switch (tab) {
    case Tab::Company:
        // A name of blanks is no name: the company's documents print what is stored, never a name nobody chose.
        if (text(Text::CompanyName).trimmed().isEmpty())
            problems.append({Text::CompanyName, QStringLiteral("Name mandatory")});
        // The phone is optional: only a text that is more than blanks is tested.
        if (!text(Text::Phone).trimmed().isEmpty() && !PhoneNumber::isValid(text(Text::Phone)))
            problems.append({Text::Phone, QStringLiteral("Enter a valid phone number.")});
        // A number that cannot be right is never stored.
        if (selectedBankCode)
            if (const std::optional<QString> problem = accountNumberProblem(taxRegime, text(Text::AccountNumber)))
                problems.append({Text::AccountNumber, *problem});
        // Asks only for a readable number. A negative markup passes here and is refused later in
        // the commit, and by repricingMarkup before a re-pricing.
        if (!NumberText::read(text(Text::Markup)))
            problems.append({Text::Markup, QStringLiteral("Enter valid numeric percentage")});
        break;
    case Tab::TaxEngine:
        // With tax on, a blank number gets the "required" message and any other is tested by the
        // regime's rule. With tax off neither applies, so an unfinished number does not block the
        // commit. The test sees the trimmed capital form, the same one that profileFields stores.
        if (taxEnabled && text(Text::TaxNumber).trimmed().isEmpty())
            problems.append({Text::TaxNumber, taxNumberLabel(taxRegime) + QStringLiteral(" is required when taxation is enabled")});
        else if (const QString problem = TaxRegime::taxNumberProblem(taxRegime, text(Text::TaxNumber).trimmed().toUpper());
                 taxEnabled && !problem.isEmpty())
            problems.append({Text::TaxNumber, problem});
        break;
    case Tab::Printing:
        break;
    case Tab::Backups:
        if (text(Text::BackupFolder).trimmed().isEmpty())
            problems.append({Text::BackupFolder, QStringLiteral("Please select a backup folder")});
        break;
    }
    return problems;
}

// Checks one tab and replaces all messages shown, including those of other tabs. True means that
// this tab has no problem.
bool ConfigurationScreenState::validateTab(Tab tab)
{
    fieldErrors.clear();
    for (const auto& [field, message] : tabProblems(tab))
        fieldErrors.insert(field, message);
    emit changed();
    return fieldErrors.isEmpty();
}

// Translates the form into database columns and brings the texts to their stored form: name,
// address and tax number in capitals, the email in small letters, blanks at the ends removed. The
// form's own texts are not changed. Call it after the checks, because an unreadable markup would
// quietly become 0 here.
QVariantMap ConfigurationScreenState::profileFields() const
{
    const QString name = text(Text::CompanyName).trimmed().toUpper();
    QVariantMap fields{
        {QStringLiteral("company_name"), name},
        {QStringLiteral("phone"), text(Text::Phone).trimmed()},
        {QStringLiteral("address"), text(Text::Address).trimmed().toUpper()},
        {QStringLiteral("email"), text(Text::Email).trimmed().toLower()},
        {QStringLiteral("gstin"), text(Text::TaxNumber).trimmed().toUpper()},
        {QStringLiteral("default_markup_percent"), NumberText::read(text(Text::Markup)).value_or(0.0)},
        {QStringLiteral("backup_path"), text(Text::BackupFolder).trimmed()},
        {QStringLiteral("invoice_print_mode"), invoicePrintMode},
        {QStringLiteral("pos_printer_name"), text(Text::PosPrinter).trimmed()}, // blank: no receipt printer chosen
        {QStringLiteral("industry_type"), industryType},
        {QStringLiteral("tax_enabled"), taxEnabled ? 1 : 0},
        {QStringLiteral("default_bank_code"), selectedBankCode.value_or(0)},
    };
    // The rate has no field here: it is written back only as read (or as the tax switch set it). A profile without
    // one is given none, and one that cannot be read stays as it is stored.
    if (const std::optional<double> rate = NumberText::read(text(Text::TaxRate)))
        fields.insert(QStringLiteral("tax_rate"), *rate);
    // The regime is chosen at setup and only shown here: it is written back as it was read, and a profile that
    // holds none is never given one nobody chose.
    if (!taxRegime.isEmpty())
        fields.insert(QStringLiteral("tax_regime"), taxRegime);
    return fields;
}

// Checks, stores and closes, in that order; returns true only when everything was stored. Each
// refusal reports its reason, except for a call made while another operation holds isSaving.
bool ConfigurationScreenState::_saveModifiedConfigurations()
{
    if (isSaving)
        return false;
    // The screen already disables the button after a failed load; this check also stops a direct
    // call from writing blanks and defaults over the stored profile.
    if (loadError) {
        userReport().error(QStringLiteral("Nothing was stored: the configuration could not be loaded (%1). Close this page and "
                                          "open it again.").arg(*loadError));
        return false;
    }
    // Every tab is checked, whichever is on screen; the first tab at fault comes to screen with its messages.
    fieldErrors.clear();
    // Messages are gathered from every tab, but only the first faulty tab and its first problem
    // are kept for the report, in tab order: with an empty name and no backup folder, the COMPANY
    // tab opens with "Name mandatory".
    std::optional<Tab> faulty;
    QString firstProblem;
    for (Tab tab : {Tab::Company, Tab::TaxEngine, Tab::Printing, Tab::Backups}) {
        for (const auto& [field, message] : tabProblems(tab)) {
            fieldErrors.insert(field, message);
            if (!faulty) {
                faulty = tab;
                firstProblem = message;
            }
        }
    }
    if (faulty) {
        currentTab = *faulty;
        emit changed();
        userReport().error(QStringLiteral("Please correct the %1 tab: %2").arg(tabName(*faulty), firstProblem));
        return false;
    }
    // The old messages are gone from the state by now; this lets the screen drop them as well.
    emit changed();
    const std::optional<double> markup = NumberText::read(text(Text::Markup));
    // The tab check has already refused unreadable text, so what is caught here is a negative
    // number. Zero is allowed.
    if (!markup || *markup < 0) {
        userReport().error(QStringLiteral("Please enter a valid, non-negative markup percentage."));
        return false;
    }
    isSaving = true;
    emit changed();
    // Stays empty when no settlement bank is chosen, so no bank details are passed on for storing.
    std::optional<DatabaseHelper::SettlementBank> bank;
    if (selectedBankCode && *selectedBankCode != 0)
        bank = DatabaseHelper::SettlementBank{*selectedBankCode,
                                              text(Text::BankName).trimmed().toUpper(),
                                              text(Text::BranchName).trimmed().toUpper(),
                                              text(Text::AccountNumber).trimmed(),
                                              text(Text::Ifsc).trimmed().toUpper(),
                                              text(Text::AccountHolder).trimmed().toUpper(),
                                              text(Text::UpiId).trimmed().toLower()};
    // Built before the try block and used twice, so the name compared below is exactly the one
    // that was stored.
    const QVariantMap fields = profileFields();
    try {
        DatabaseHelper::instance().saveConfiguredProfile(fields, bank);
        // The company list shows the registry's name: a new name goes there too, as typed.
        const QString storedName = fields.value(QStringLiteral("company_name")).toString();
        // The stored name is in capitals while the registry gets the text as typed. A profile
        // loaded as "Acme" therefore counts as renamed on its first commit, because "ACME" differs
        // from it.
        if (storedName != _loadedName) {
            RegistryDatabaseHelper::instance().renameCompany(DatabaseHelper::instance().openCompanyId(),
                                                            text(Text::CompanyName).trimmed());
            // Set only after the rename succeeded. If the rename throws, the names still differ
            // and the next commit tries it again.
            _loadedName = storedName;
        }
    } catch (const std::exception& e) {
        isSaving = false;
        emit changed();
        userReport().error(QStringLiteral("Profile Sync Error: ") + AppUtils::errorText(e));
        return false;
    }
    isSaving = false;
    // The snapshot must come before the signal: the screen closes in answer to it, and its guard
    // would otherwise ask about edits that have just been stored.
    _committed = snapshot();
    emit closeRequested();
    return true;
}

// Replaces the logo at once, without the commit. An empty path means that the picker was cancelled
// and is ignored.
void ConfigurationScreenState::_updateCompanyLogoExclusively(const QString& pickedFile)
{
    if (pickedFile.isEmpty())
        return;
    try {
        const QString stored = CompanyLogo::replace(DatabaseHelper::instance().openCompanyId(), pickedFile);
        // The form takes the path that replace returns, not the one picked. Only this one entry of
        // the snapshot is renewed, under the same key that snapshot builds, so other edits stay
        // pending.
        _texts.insert(Text::LogoPath, stored);
        // Stored at once: not an edit waiting for the commit.
        _committed.insert(QString::number(int(Text::LogoPath)), stored);
        emit changed();
        userReport().success(QStringLiteral("Company Logo updated Successfully.."));
    } catch (const std::exception& e) {
        qDebug().noquote() << QStringLiteral("Exclusive Logo Update Failure: ") + QString::fromUtf8(e.what());
        userReport().error(QStringLiteral("Failed to Update Company Logo Image: %1 ").arg(AppUtils::errorText(e)));
    }
}

void ConfigurationScreenState::backupFolderPicked(const QString& folder)
{
    if (folder.isEmpty())
        return;
    // The folder enters as an ordinary edit: a manual backup uses it straight away, but the
    // profile gets it only with the commit.
    setText(Text::BackupFolder, folder);
    userReport().success(QStringLiteral("Backup Folder Updated Successfully!"));
}

void ConfigurationScreenState::_triggerManualBackupOperation()
{
    if (isBackingUp)
        return;
    // Taken from the form, so a folder not yet committed is already used.
    const QString destination = text(Text::BackupFolder).trimmed();
    if (destination.isEmpty()) {
        userReport().error(QStringLiteral("Please select a backup destination folder."));
        return;
    }
    // The flag bars a second backup and switches off the commit, reset and re-pricing buttons. It
    // is cleared after the try block, on success and failure alike; leaving it set would keep them
    // off.
    isBackingUp = true;
    emit changed();
    try {
        const QString backup = CompanyMaintenance::createBackup(destination);
        userReport().success(QStringLiteral("Backup completed successfully: ") + backup);
    } catch (const std::exception& e) {
        qDebug().noquote() << QStringLiteral("Manual backup failed: ") + QString::fromUtf8(e.what());
        userReport().error(QStringLiteral("Backup failed: ") + AppUtils::errorText(e));
    }
    isBackingUp = false;
    emit changed();
}

// Returns nothing on success and the error text on failure. It neither tells the user nor reloads
// the form: both are left to the caller.
std::optional<QString> ConfigurationScreenState::_runFactoryReset()
{
    // Borrows the loading flag, which makes the screen select its busy page and keeps
    // hasUncommittedEdits false in the meantime.
    isLoading = true;
    emit changed();
    std::optional<QString> failure;
    try {
        CompanyMaintenance::factoryReset();
    } catch (const std::exception& e) {
        failure = AppUtils::errorText(e);
        qDebug().noquote() << QStringLiteral("Wipe pipeline trapped exception details: ") + *failure;
    }
    isLoading = false;
    emit changed();
    return failure;
}

// Reads the markup from the form, committed or not, and reports an unreadable or negative one.
// Zero passes and means selling at cost.
std::optional<double> ConfigurationScreenState::repricingMarkup()
{
    const std::optional<double> markup = NumberText::read(text(Text::Markup));
    if (!markup || *markup < 0) {
        userReport().error(QStringLiteral("Markup Per Cent should be a Positive Number"));
        return std::nullopt;
    }
    return markup;
}

QString ConfigurationScreenState::repricingQuestion(double markup)
{
    // The percent sign after the placeholder is plain text: a markup of 20 reads "a flat 20.0%
    // profit markup".
    return QStringLiteral("This utility will instantly recalculate and overwrite the Selling Price for EVERY "
                          "product in your database using a flat %1% profit markup over their recorded Weighted Average "
                          "Cost.\n\nAre you sure you want to proceed?")
        .arg(NumberText::real(markup));
}

// Expects a markup that repricingMarkup has accepted and the user has confirmed; it checks neither
// again.
void ConfigurationScreenState::_runBulkRepricing(double markup)
{
    // Shares isSaving with the commit, which returns at once while it is set, so the two cannot
    // overlap. It is cleared on both paths.
    isSaving = true;
    emit changed();
    try {
        const int changedCount = DatabaseHelper::instance().executeGlobalRetailPriceRecalculation(markup);
        userReport().success(QStringLiteral("Retail price updated for %1 products!").arg(changedCount));
    } catch (const std::exception& e) {
        qDebug().noquote() << QStringLiteral("Bulk re-pricing failed: ") + QString::fromUtf8(e.what());
        userReport().error(QStringLiteral("Error while bulk updating of Retail Price: ") + AppUtils::errorText(e));
    }
    isSaving = false;
    emit changed();
}
