// What differs by tax regime: the currency texts, the names of the tax number and the bank code, the payment chip,
// and the checks of phone and tax numbers, over the three regimes side by side.
#include "configuration_fixture.h"

#include "core/app_exception.h"
#include "core/app_paths.h"
#include "core/company_currency.h"
#include "core/tax_regime.h"
#include "data/company_file/company_maintenance.h"
#include "data/company_file/sql.h"
#include "presentation/setup/setup_screen.h"

#include <QDir>

namespace {

struct RegimeCase {
    const char* regime;
    QVariantMap profile;   // the currency columns of its company profile
    const char* amount;    // 1234.5625 written as the company writes amounts
    const char* label;     // the tax number's name
    const char* heading;   // its heading in the VAT / GST returns
    const char* valid;     // a tax number of the regime's shape
    const char* bankCode;  // the caption of the bank's branch code
    const char* upiChip;   // the text of the "UPI" payment code
    const char* bank;      // the bank a new company is offered
};

const RegimeCase kRegimes[] = {
    {"INDIAN_GST", {{"currency_symbol", "₹"}, {"decimal_places", 2}}, "₹ 1234.56", "GSTIN", "GSTIN", "33AAAAA0000A1Z5",
     "IFSC Code", "UPI", "STATE BANK OF INDIA"},
    {"UAE_VAT", {{"currency_symbol", "AED"}, {"decimal_places", 2}}, "AED 1234.56", "TRN", "Tax Registration Number (TRN)",
     "100123456700003", "Bank / SWIFT Code", "BANK", ""},
    {"OMAN_VAT", {{"currency_symbol", "OMR"}, {"decimal_places", 3}}, "OMR 1234.563", "VATIN",
     "VAT Identification Number (VATIN)", "OM1100012345", "Bank / SWIFT Code", "BANK", ""},
};

TEST(RegimeTexts, EachRegimeWritesItsCurrencyLabelsAndExamples)
{
    for (const RegimeCase& c : kRegimes) {
        SCOPED_TRACE(c.regime);
        const QString regime = QString::fromLatin1(c.regime);
        const CompanyCurrency currency = CompanyCurrency::fromProfile(c.profile);
        EXPECT_EQ(currency.amount(1234.5625), QString::fromUtf8(c.amount));
        EXPECT_EQ(currency.amount(-0.0001), currency.symbol + (currency.decimals == 3 ? " 0.000" : " 0.00"));
        EXPECT_EQ(TaxRegime::taxNumberLabel(regime), c.label);
        EXPECT_EQ(TaxRegime::taxNumberHeading(regime), c.heading);
        EXPECT_EQ(TaxRegime::taxNumberExample(regime), c.valid);
        EXPECT_EQ(TaxRegime::bankCodeLabel(regime), c.bankCode);
        EXPECT_EQ(TaxRegime::paymentModeText("UPI", regime), c.upiChip);
        EXPECT_EQ(TaxRegime::paymentModeText("CASH", regime), "CASH");
        EXPECT_EQ(TaxRegime::defaultBankName(regime), c.bank);
        // The codes read trimmed and in any case.
        EXPECT_EQ(TaxRegime::taxNumberLabel(" " + regime.toLower() + " "), c.label);
        // The setup wizard's field and its example follow the regime too.
        EXPECT_EQ(SetupScreenState::fieldError(SetupScreenState::Field::TaxNumber, c.valid, regime), "");
        EXPECT_EQ(ConfigurationScreenState::taxNumberLabel(regime), c.label);
        EXPECT_EQ(ConfigurationScreenState::taxNumberHint(regime), QStringLiteral("e.g. ") + c.valid);
    }
    // No profile read writes no amount (none in a currency the company may not keep); a profile without a currency
    // symbol writes the figure alone; decimals that are no whole number count 2.
    EXPECT_EQ(CompanyCurrency::fromProfile({}).amount(5), "");
    EXPECT_EQ(CompanyCurrency::fromProfile({{"currency_symbol", " "}, {"decimal_places", "two"}}).amount(5), "5.00");
    EXPECT_EQ(CompanyCurrency::fromProfile({{"currency_symbol", "AED"}, {"decimal_places", "two"}}).amount(5), "AED 5.00");
}

TEST(RegimeTexts, TaxNumbersAreCheckedByTheShapeOfTheirRegime)
{
    const struct {
        const char* regime;
        const char* number;
        bool valid;
    } cases[] = {
        {"INDIAN_GST", "27ABCDE1234F1Z5", true},
        {"INDIAN_GST", "97ABCDE1234F2ZK", true},   // other territory
        {"INDIAN_GST", "39ABCDE1234F1Z5", false},  // no such state code
        {"INDIAN_GST", "00ABCDE1234F1Z5", false},
        {"INDIAN_GST", "33ABCDE1234F1Y5", false},  // the 14th character is always Z
        {"INDIAN_GST", "33ABCDE1234F1Z", false},   // 14 characters
        {"INDIAN_GST", "100123456700003", false},  // a TRN
        {"UAE_VAT", "100123456700003", true},
        {"UAE_VAT", "10012345670000A", false},     // letters are refused
        {"UAE_VAT", "10012345670000", false},
        {"UAE_VAT", "OM1100012345", false},
        {"OMAN_VAT", "OM1100012345", true},
        {"OMAN_VAT", "OM110001234", false},
        {"OMAN_VAT", "1100012345", false},
        {"OMAN_VAT", "100123456700003", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.regime) + " " + c.number);
        const QString problem = TaxRegime::taxNumberProblem(c.regime, c.number);
        EXPECT_EQ(problem.isEmpty(), c.valid) << problem.toStdString();
        // The wizard takes the number in any case and tells the regime's example.
        const QString wizard = SetupScreenState::fieldError(SetupScreenState::Field::TaxNumber, QString(c.number).toLower(), c.regime);
        EXPECT_EQ(wizard.isEmpty(), c.valid);
        if (!c.valid) {
            EXPECT_TRUE(wizard.contains(TaxRegime::taxNumberExample(c.regime))) << wizard.toStdString();
        }
    }
    EXPECT_EQ(TaxRegime::taxNumberProblem("UAE_VAT", "1001"), "Enter a valid TRN: 15 digits, e.g. 100123456700003.");
}

TEST(RegimeTexts, PhoneNumbersTakeTheWaysPeopleWriteThem)
{
    const struct {
        const char* phone;
        bool valid;
    } cases[] = {
        {"+91 9988776655", true}, {"+971 4 123 4567", true}, {"+968 2412-3456", true}, {"(0471) 255-0123", true},
        {" 9988776655 ", true},   {"1234567", true},         {"123456", false},        {"+1234567890123456", false},
        {"++971 4 123 4567", false}, {"971+4123456", false},  {"04-123-ABCD", false},   {"+ ", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.phone);
        EXPECT_EQ(PhoneNumber::isValid(QString::fromLatin1(c.phone)), c.valid);
        EXPECT_EQ(SetupScreenState::fieldError(SetupScreenState::Field::Phone, c.phone).isEmpty(), c.valid);
    }
}

// A profile made by setup on Windows holds "C:\Quarvo_Backups": elsewhere it reads as the documents folder, and a
// backup never goes to a relative folder in whatever folder the program runs in.
TEST_F(ConfigurationTest, AWindowsBackupFolderReadsAsTheDefaultElsewhere)
{
    const QString documents = AppPaths::defaultBackupFolder();
    EXPECT_TRUE(documents.endsWith("/Quarvo_Backups"));
    EXPECT_TRUE(QDir::isAbsolutePath(documents));
    sql::exec(db(), "UPDATE company_profile SET backup_path = ?", {"C:\\Quarvo_Backups"});
    loaded();
#ifdef Q_OS_WIN
    EXPECT_EQ(state.text(Text::BackupFolder), "C:\\Quarvo_Backups");
#else
    EXPECT_EQ(state.text(Text::BackupFolder), documents);
    EXPECT_EQ(AppPaths::usableBackupFolder("d:/Backups"), documents);
    EXPECT_EQ(AppPaths::usableBackupFolder("/srv/backups"), "/srv/backups");
    const QString before = QDir::currentPath();
    QTemporaryDir work;
    QDir::setCurrent(work.path());
    EXPECT_THROW(CompanyMaintenance::createBackup("C:\\Quarvo_Backups"), AppException);
    EXPECT_TRUE(QDir(work.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries).isEmpty());
    QDir::setCurrent(before);
#endif
}

} // namespace
