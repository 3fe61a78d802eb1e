#include "presentation/setup/setup_screen.h"
#include "core/app_date.h"

#include "core/app_exception.h"
#include "core/company_currency.h"
#include "core/app_paths.h"
#include "data/company_file/company_file_facts.h"
#include "data/company_file/database_helper.h"
#include "data/company_file/registry_database_helper.h"
#include "core/number_text.h"
#include "core/regional_states.h"
#include "core/tax_regime.h"
#include "model/company_info_model.h"
#include "presentation/framework/state_change.h"
#include "presentation/framework/leave_guard.h"

#include <QDebug>
#include <QFile>
#include <QRegularExpression>
#include <cmath>

namespace {

const QString kIndianGst = QStringLiteral("INDIAN_GST");
const QString kUaeVat = QStringLiteral("UAE_VAT");
const QString kOmanVat = QStringLiteral("OMAN_VAT");
const QString kUsSalesTax = QStringLiteral("US_SALES_TAX");

bool matchesWhole(const QString& pattern, const QString& text)
{
    const QRegularExpression re(QRegularExpression::anchoredPattern(pattern));
    return re.match(text).hasMatch();
}

QString errorText(const std::exception& e)
{
    if (const auto* app = dynamic_cast<const AppException*>(&e))
        return app->message();
    return QString::fromStdString(e.what());
}

} // namespace

SetupScreenState::SetupScreenState(QString companyName, QString databaseFile, QObject* parent)
    : QObject(parent), companyName(std::move(companyName)), databaseFile(std::move(databaseFile))
{
    if (!this->companyName.trimmed().isEmpty())
        companyNameField = this->companyName;
    _openingFields = typedFields();
}

QStringList SetupScreenState::typedFields() const
{
    // Read as the commit reads them, so that what the wizard writes itself is no entry of the person: an opening
    // of 0 in the chosen currency's decimals ("0.00", "0.000") or blank, and the bank it offers for the region.
    const auto opening = [](const QString& text) {
        const std::optional<double> value = NumberText::read(text, 0.0);
        return value ? (*value == 0 ? QString() : QString::number(*value, 'g', 17)) : text;
    };
    const QString bank = bankNameField.trimmed();
    const QString offeredBank = TaxRegime::defaultBankName(QStringLiteral("INDIAN_GST"));
    return {companyNameField,      phoneField,
            emailField,            addressField,
            taxNumberField,        opening(cashOpeningField),
            bank == offeredBank ? QString() : bank, opening(bankOpeningField)};
}

QString SetupScreenState::unsavedEntries() const
{
    return LeaveGuard::entries(0, typedFields() != _openingFields);
}

void SetupScreenState::dropUnfinishedCompany()
{
    if (_completed)
        return;
    try {
        if (!RegistryDatabaseHelper::instance().removePendingCompany(databaseFile))
            return;
        if (DatabaseHelper::instance().selectedFileName() == databaseFile)
            DatabaseHelper::instance().closeCurrentDatabase();
        const QString file = CompanyFile::path(databaseFile);
        for (const QString& part : {QString(), QStringLiteral("-wal"), QStringLiteral("-shm"), QStringLiteral("-journal")})
            QFile::remove(file + part);
    } catch (const std::exception& e) {
        userReport().error(QStringLiteral("The company not set up could not be taken off the list: ") + errorText(e));
    }
}

const QStringList& SetupScreenState::industryTypes()
{
    static const QStringList types = {"GENERAL", "AUTOSPARES", "GROCERY", "ELECTRONICS"};
    return types;
}

// ---- Masters and the region cascade ----

void SetupScreenState::_fetchLocalizationMastersFromDb()
{
    isLoadingMasters = true;
    try {
        DatabaseHelper& helper = DatabaseHelper::instance();
        currencyMasters = helper.getCurrencyMasterList();
        regionMasters = helper.getRegionMasterList();
        if (!regionMasters.isEmpty()) {
            QVariantMap chosen = regionMasters.first();
            for (const QVariantMap& row : regionMasters)
                if (row.value("tax_regime").toString() == kIndianGst) {
                    chosen = row;
                    break;
                }
            selectedRegionCode = chosen.value("region_code").toString();
        }
        if (!currencyMasters.isEmpty()) {
            const int before = currencyDecimals();
            selectedCurrencyCode = currencyMasters.first().value("currency_code").toString();
            for (const QVariantMap& row : currencyMasters)
                if (row.value("currency_code").toString() == QLatin1String("INR"))
                    selectedCurrencyCode = QStringLiteral("INR");
            _followCurrencyDecimals(before);
        }
    } catch (const std::exception& e) {
        // Told at once on the wizard's bar, not first at the commit.
        qDebug().noquote() << QStringLiteral("Failed to load setup parameter masters lookup: ") + errorText(e);
        currencyMasters.clear();
        regionMasters.clear();
        userReport().error(QStringLiteral("The tax regions and currencies could not be read: ") + errorText(e));
    }
    isLoadingMasters = false;
    emit changed();
    if (selectedRegionCode)
        _handleRegionCascadeUpdates(selectedRegionCode);
}

std::pair<QDate, QDate> SetupScreenState::proposedFinancialYear(const QString& regime, const QDate& today)
{
    if (regime == kUaeVat || regime == kOmanVat || regime == kUsSalesTax)
        return {QDate(today.year(), 1, 1), QDate(today.year(), 12, 31)};
    const int startYear = today.month() <= 3 ? today.year() - 1 : today.year();
    return {QDate(startYear, 4, 1), QDate(startYear + 1, 3, 31)};
}

void SetupScreenState::_handleRegionCascadeUpdates(const std::optional<QString>& regionCode)
{
    if (!regionCode)
        return;
    const std::optional<QVariantMap> row = findRow(regionMasters, "region_code", regionCode);
    const QString regime = row ? row->value("tax_regime").toString() : QString();

    selectedRegionCode = regionCode;
    taxComponents.clear();
    // The bank offered follows the regime until the user names another.
    const QString bank = bankNameField.trimmed();
    if (bank.isEmpty() || bank == TaxRegime::defaultBankName(QStringLiteral("INDIAN_GST")))
        bankNameField = TaxRegime::defaultBankName(regime);
    const int before = currencyDecimals();
    if (regime == kIndianGst) {
        selectedCurrencyCode = QStringLiteral("INR");
        stateField = QStringLiteral("TAMIL NADU");
    } else if (regime == kUaeVat) {
        selectedCurrencyCode = QStringLiteral("AED");
        stateField = QStringLiteral("DUBAI");
    } else if (regime == kOmanVat) {
        selectedCurrencyCode = QStringLiteral("OMR");
        stateField = QStringLiteral("MUSCAT");
    } else if (regime == kUsSalesTax) {
        selectedCurrencyCode = QStringLiteral("USD");
        stateField = QStringLiteral("DELAWARE");
    } else {
        // The region's own currency, or none (the commit then says so) rather than another country's.
        const QString code = row ? row->value("currency_code").toString().trimmed() : QString();
        selectedCurrencyCode = code.isEmpty() ? std::nullopt : std::optional<QString>(code);
        stateField.clear();
    }
    _followCurrencyDecimals(before);
    std::tie(fyStartDate, fyEndDate) = proposedFinancialYear(regime, today());
    emit changed();

    if (row)
        _readTaxComponents();
}

void SetupScreenState::_readTaxComponents()
{
    const std::optional<QVariantMap> row = selectedRegion();
    if (!row)
        return;
    try {
        taxComponents = DatabaseHelper::instance().getTaxComponentsByRegion(row->value("id").toLongLong());
    } catch (const std::exception& e) {
        qDebug().noquote() << QStringLiteral("Error fetching layout components: ") + errorText(e);
        taxComponents.clear();
        userReport().error(QStringLiteral("The tax components of the region could not be read: ") + errorText(e));
    }
    emit changed();
}

void SetupScreenState::setTaxEnabled(bool on)
{
    if (on) {
        taxEnabled = true;
        if (selectedRegionCode)
            _handleRegionCascadeUpdates(selectedRegionCode);
        else
            emit changed();
        return;
    }
    taxEnabled = false;
    taxNumberField.clear();
    taxComponents.clear();
    fieldErrors.remove(Field::TaxNumber);
    emit changed();
}

void SetupScreenState::selectCurrency(const QString& currencyCode)
{
    if (selectedCurrencyCode == currencyCode)
        return;
    const int before = currencyDecimals();
    selectedCurrencyCode = currencyCode;
    _followCurrencyDecimals(before);
    emit changed();
}

int SetupScreenState::currencyDecimals() const
{
    const std::optional<QVariantMap> row = selectedCurrency();
    return CompanyCurrency::fromProfile({{QStringLiteral("decimal_places"), row ? row->value("decimal_places") : QVariant()}}).decimals;
}

void SetupScreenState::_followCurrencyDecimals(int before)
{
    const QString untouched = NumberText::fixed(0, before);
    for (QString* opening : {&cashOpeningField, &bankOpeningField})
        if (*opening == untouched)
            *opening = NumberText::fixed(0, currencyDecimals());
}

void SetupScreenState::selectState(const QString& state)
{
    setAndNotify(*this, stateField, state);
}

void SetupScreenState::setFyStartDate(const QDate& date)
{
    if (!date.isValid())
        return;
    setAndNotify(*this, fyStartDate, date);
}

void SetupScreenState::setFyEndDate(const QDate& date)
{
    if (!date.isValid())
        return;
    setAndNotify(*this, fyEndDate, date);
}

void SetupScreenState::setField(Field field, const QString& text)
{
    switch (field) {
    case Field::CompanyName: companyNameField = text; break;
    case Field::Phone: phoneField = text; break;
    case Field::Email: emailField = text; break;
    case Field::Address: addressField = text; break;
    case Field::State: stateField = text; break;
    case Field::TaxNumber: taxNumberField = text; break;
    case Field::CashOpening: cashOpeningField = text; break;
    case Field::BankName: bankNameField = text; break;
    case Field::BankOpening: bankOpeningField = text; break;
    }
    // A message shown for the field goes as soon as the text passes (a new one waits for the next step check).
    if (fieldErrors.contains(field) && fieldError(field, text, selectedRegime()).isEmpty()) {
        fieldErrors.remove(field);
        emit changed();
    }
}

QString SetupScreenState::field(Field field) const
{
    switch (field) {
    case Field::CompanyName: return companyNameField;
    case Field::Phone: return phoneField;
    case Field::Email: return emailField;
    case Field::Address: return addressField;
    case Field::State: return stateField;
    case Field::TaxNumber: return taxNumberField;
    case Field::CashOpening: return cashOpeningField;
    case Field::BankName: return bankNameField;
    case Field::BankOpening: return bankOpeningField;
    }
    return {};
}

// ---- What step 2 shows for the selection ----

std::optional<QVariantMap> SetupScreenState::findRow(const QList<QVariantMap>& rows, const char* key,
                                                     const std::optional<QString>& value) const
{
    if (!value)
        return std::nullopt;
    for (const QVariantMap& row : rows)
        if (row.value(QLatin1String(key)).toString() == *value)
            return row;
    return std::nullopt;
}

std::optional<QVariantMap> SetupScreenState::selectedRegion() const
{
    return findRow(regionMasters, "region_code", selectedRegionCode);
}

std::optional<QVariantMap> SetupScreenState::selectedCurrency() const
{
    return findRow(currencyMasters, "currency_code", selectedCurrencyCode);
}

QString SetupScreenState::selectedRegime() const
{
    const auto row = selectedRegion();
    return row ? row->value("tax_regime").toString() : QString();
}

const QStringList& SetupScreenState::stateChoices() const
{
    static const QStringList none;
    const QString regime = selectedRegime();
    if (regime == kIndianGst || regime == kUaeVat || regime == kOmanVat)
        return RegionalStates::regionListFor(regime);
    return none;
}

QString SetupScreenState::stateChoiceShown() const
{
    const QStringList& choices = stateChoices();
    const QString typed = stateField.toUpper();
    if (choices.contains(typed))
        return typed;
    const QString regime = selectedRegime();
    if (regime == kUaeVat)
        return QStringLiteral("DUBAI");
    if (regime == kOmanVat)
        return QStringLiteral("MUSCAT");
    return choices.isEmpty() ? QString() : QStringLiteral("TAMIL NADU");
}

QString SetupScreenState::stateCaption() const
{
    const QString regime = selectedRegime();
    if (regime == kIndianGst)
        return QStringLiteral("STATE / UNION TERRITORY JURISDICTION *");
    if (regime == kUaeVat)
        return QStringLiteral("EMIRATE JURISDICTION *");
    if (regime == kOmanVat)
        return QStringLiteral("GOVERNORATE JURISDICTION *");
    return QStringLiteral("State / Province Jurisdiction Region *");
}

QString SetupScreenState::taxLabel() const
{
    const auto row = selectedRegion();
    const QString label = row ? row->value("tax_label").toString() : QString();
    return label.isEmpty() ? QStringLiteral("Tax") : label;
}

QString SetupScreenState::taxNumberHint() const
{
    const QString example = TaxRegime::taxNumberExample(selectedRegime());
    return example.isEmpty() ? QString() : QStringLiteral("e.g. ") + example;
}

std::optional<double> SetupScreenState::standardRate() const
{
    const auto row = selectedRegion();
    if (!row || row->value("standard_rate").isNull())
        return std::nullopt;
    return row->value("standard_rate").toDouble();
}

QString SetupScreenState::currencySymbol() const
{
    const auto row = selectedCurrency();
    return row ? row->value("symbol").toString().trimmed() : QString();
}

QString SetupScreenState::formatRate(double rate)
{
    QString text = QString::number(rate, 'g', 15);
    if (!text.contains(QLatin1Char('.')) && !text.contains(QLatin1Char('e')))
        text += QStringLiteral(".0");
    return text;
}

// ---- Validation and steps ----

QString SetupScreenState::fieldError(Field field, const QString& text, const QString& regime)
{
    const QString trimmed = text.trimmed();
    switch (field) {
    case Field::CompanyName:
        return trimmed.isEmpty() ? QStringLiteral("Company identity required.") : QString();
    case Field::Phone:
        if (trimmed.isEmpty())
            return QStringLiteral("Contact number required.");
        return PhoneNumber::isValid(trimmed) ? QString() : QStringLiteral("Enter a valid phone number.");
    case Field::Email:
        if (trimmed.isEmpty() || matchesWhole(QStringLiteral("[A-Za-z0-9._%+-]+@[A-Za-z0-9.-]+\\.[A-Za-z]{2,}"), trimmed))
            return QString();
        return QStringLiteral("Enter a valid email address.");
    case Field::Address:
        return trimmed.isEmpty() ? QStringLiteral("Physical location data required.") : QString();
    case Field::State:
        return trimmed.isEmpty() ? QStringLiteral("Required.") : QString();
    case Field::TaxNumber:
        return trimmed.isEmpty() ? QStringLiteral("Mandatory registration identifier required.")
                                 : TaxRegime::taxNumberProblem(regime, trimmed.toUpper());
    case Field::CashOpening:
    case Field::BankOpening: {
        const std::optional<double> amount = NumberText::read(trimmed);
        if (!amount)
            return QStringLiteral("Provide a valid decimal entry.");
        // A negative opening would leave the opening journal without its balancing line.
        return *amount < 0 ? QStringLiteral("Opening balance cannot be negative.") : QString();
    }
    case Field::BankName:
        return QString();
    }
    return QString();
}

QList<SetupScreenState::Field> SetupScreenState::fieldsOfStep(int step) const
{
    switch (step) {
    case 1:
        return {Field::CompanyName, Field::Phone, Field::Email, Field::Address};
    case 2: {
        QList<Field> fields;
        if (stateChoices().isEmpty())
            fields << Field::State;
        if (taxEnabled)
            fields << Field::TaxNumber;
        return fields;
    }
    case 3:
        return {Field::CashOpening, Field::BankName, Field::BankOpening};
    default:
        return {};
    }
}

bool SetupScreenState::validateStep(int step)
{
    bool ok = true;
    fieldErrors.clear();
    for (Field f : fieldsOfStep(step)) {
        const QString message = fieldError(f, field(f), selectedRegime());
        if (!message.isEmpty()) {
            fieldErrors.insert(f, message);
            ok = false;
        }
    }
    emit changed();
    return ok;
}

void SetupScreenState::primaryAction()
{
    if (isCommitting || isLoadingMasters || _completed)
        return;
    if (!validateStep(currentStep))
        return;
    if (currentStep < 3) {
        ++currentStep;
        emit changed();
        return;
    }
    _commitSetupWizardData();
}

void SetupScreenState::backStep()
{
    if (isCommitting || currentStep <= 1)
        return;
    --currentStep;
    fieldErrors.clear();
    emit changed();
}

// ---- The commit ----

QVariantMap SetupScreenState::buildProfileMap(const QDateTime& now) const
{
    const std::optional<QVariantMap> region = selectedRegion();
    if (!region)
        throw AppException(QStringLiteral("No tax region is selected, or the region list could not be read."));
    const std::optional<QVariantMap> currency = selectedCurrency();
    if (!currency)
        throw AppException(QStringLiteral("The currency %1 is not in the currency list.")
                               .arg(selectedCurrencyCode.value_or(QStringLiteral("(none)"))));
    if (!fyStartDate.isValid() || !fyEndDate.isValid())
        throw AppException(QStringLiteral("The financial year start and end dates must be set."));

    // Nothing the company's books are written in is made up: a master row that lacks it stops the commit.
    const QString code = currency->value("currency_code").toString().trimmed();
    const QString symbol = currency->value("symbol").toString().trimmed();
    const QVariant decimals = currency->value("decimal_places");
    const QString incomplete = QStringLiteral("The currency master row %1 is incomplete: it has no %2.");
    if (symbol.isEmpty())
        throw AppException(incomplete.arg(code, QStringLiteral("symbol")));
    if (decimals.isNull() || decimals.toString().trimmed().isEmpty())
        throw AppException(incomplete.arg(code, QStringLiteral("decimal places")));
    const std::optional<double> rate = standardRate();
    if (taxEnabled && !rate)
        throw AppException(QStringLiteral("The tax region master row %1 is incomplete: it has no standard rate.")
                               .arg(region->value("region_code").toString()));
    return {
        {"company_name", companyNameField.trimmed().toUpper()},
        {"phone", phoneField.trimmed()},
        {"address", addressField.trimmed()},
        {"email", emailField.trimmed()},
        {"currency_code", code},
        {"currency_symbol", symbol},
        {"decimal_places", decimals.toInt()},
        {"fy_start_date", fyStartDate.toString(Qt::ISODate)},
        {"fy_end_date", fyEndDate.toString(Qt::ISODate)},
        {"region_id", region->value("id")},
        {"state_region", stateField.trimmed().toUpper()},
        {"tax_enabled", taxEnabled ? 1 : 0},
        {"gstin", taxEnabled ? QVariant(taxNumberField.trimmed().toUpper()) : QVariant()},
        {"tax_regime", region->value("tax_regime")},
        {"tax_rate", taxEnabled ? *rate : 0.0},
        {"default_markup_percent", 20.0},
        {"auto_backup_on_close", 1},
        {"backup_path", AppPaths::defaultBackupFolder()},
        {"installation_date", isoDateTimeText(now)},
        {"industry_type", industryType},
        // The bank entered here is the company's default settlement bank until the configuration screen changes it.
        {"default_bank_code", DatabaseHelper::setupBankAccount},
    };
}

bool SetupScreenState::_commitSetupWizardData()
{
    if (isCommitting || _completed)
        return false;
    if (!validateStep(3))
        return false;
    isCommitting = true;
    emit changed();
    bool ok = false;
    try {
        const QDateTime now = QDateTime::currentDateTime();
        const double cashOpening = NumberText::read(cashOpeningField).value_or(0.0);
        const double bankOpening = NumberText::read(bankOpeningField).value_or(0.0);
        const QVariantMap profile = buildProfileMap(now);
        DatabaseHelper::instance().saveCompanyProfile(bankNameField.trimmed(), profile, bankOpening, cashOpening);
        RegistryDatabaseHelper::instance().markSetupCompleted(databaseFile);
        // A name changed in the wizard reaches the company list too.
        const QString typed = companyNameField.trimmed();
        if (!typed.isEmpty() && typed.toUpper() != companyName.trimmed().toUpper()
            && DatabaseHelper::instance().selectedFileName() == databaseFile)
            RegistryDatabaseHelper::instance().renameCompany(DatabaseHelper::instance().openCompanyId(), typed);
        ok = true;
    } catch (const std::exception& e) {
        userReport().error(QStringLiteral("System Setup Error: ") + errorText(e));
    }
    isCommitting = false;
    _completed = ok;
    emit changed();
    if (ok)
        emit setupCompleted();
    return ok;
}
