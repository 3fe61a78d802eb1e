/*
 * Checks what the configuration screen relies on underneath: saving the profile together with its
 * settlement bank, replacing the logo file and resetting a company. Tests work on the fixture's
 * open company and call saveProfile() first where a profile row is needed, since saving and logo
 * replacement are refused without one. Each group pairs the normal path with failures, some forced
 * by SQL triggers that abort a write, and then checks that rows, files and registry status are as
 * they were.
 */
#include "setup_fixture.h"

#include "core/app_exception.h"
#include "data/company_file/company_logo.h"
#include "data/company_file/company_maintenance.h"
#include "data/company_file/database_helper.h"
#include "data/company_file/registry_database_helper.h"
#include "data/company_file/sql.h"

#include <QDir>
#include <QFile>
#include <QImage>

namespace {

DatabaseHelper& helper() { return DatabaseHelper::instance(); }

using ConfigurationStore = SetupWizardTest;

// Flattens the table into one string in order of id, so a single comparison covers the number of
// rows, their order, their details and the default mark. A null reads as an empty part, as in
// "1001|TILL||0".
QString bankRows(const QSqlDatabase& db)
{
    QStringList rows;
    for (const auto& r : sql::rows(db, "SELECT account_code, bank_name, upi_id, is_default FROM company_bank_accounts ORDER BY id"))
        rows << QStringList{r.value("account_code").toString(), r.value("bank_name").toString(), r.value("upi_id").toString(),
                            r.value("is_default").toString()}.join('|');
    return rows.join(", ");
}

// The default belongs to an account, not to a row: both rows of 1002 get the new details and the
// mark, and 1001 loses its own.
TEST_F(ConfigurationStore, CommitWritesProfileAndMakesTheSettlementBankTheOneDefault)
{
    saveProfile();
    sql::exec(db(), "INSERT INTO company_bank_accounts (account_code, bank_name, is_default) VALUES "
                    "('1002', 'OLD', 1), ('1002', 'OLD TOO', 0), ('1001', 'TILL', 1)");
    // The members are filled by position: account code, bank, branch, account number, IFSC,
    // holder, UPI id. The account number is text, so "0012" keeps its leading zeros.
    DatabaseHelper::SettlementBank bank{1002, "HDFC", "ANNA NAGAR", "0012", "HDFC0001", "RAVI", "shop@okhdfc"};
    helper().saveConfiguredProfile({{"company_name", "NEW NAME"}, {"default_bank_code", 1002}}, bank);
    EXPECT_EQ(helper().getCompanyProfile()->value("company_name"), "NEW NAME");
    EXPECT_EQ(helper().getCompanyProfile()->value("default_bank_code").toInt(), 1002);
    EXPECT_EQ(bankRows(db()), "1002|HDFC|shop@okhdfc|1, 1002|HDFC|shop@okhdfc|1, 1001|TILL||0");

    // An account without bank rows gets one new row; the others lose their default mark.
    bank.accountCode = 1003001;
    // Only the code and the bank name change. The other details carry over from above, which is
    // why the new SBI row shows the same UPI id.
    bank.bankName = "SBI";
    helper().saveConfiguredProfile({{"default_bank_code", 1003001}}, bank);
    EXPECT_EQ(bankRows(db()), "1002|HDFC|shop@okhdfc|0, 1002|HDFC|shop@okhdfc|0, 1001|TILL||0, 1003001|SBI|shop@okhdfc|1");
    // Reads the columns that bankRows() leaves out. The caller gives no created_at, so the save
    // has to fill it in.
    const auto added = sql::row(db(), "SELECT account_number, ifsc_code, account_holder_name, branch_name, created_at "
                                      "FROM company_bank_accounts WHERE account_code = '1003001'");
    EXPECT_EQ(added->value("account_number"), "0012");
    EXPECT_EQ(added->value("ifsc_code"), "HDFC0001");
    EXPECT_EQ(added->value("account_holder_name"), "RAVI");
    EXPECT_EQ(added->value("branch_name"), "ANNA NAGAR");
    EXPECT_FALSE(added->value("created_at").isNull());

    // Without a settlement account the bank rows stay as they are.
    helper().saveConfiguredProfile({{"default_bank_code", 0}}, std::nullopt);
    // The default mark stays on 1003001 even though the profile now names no account.
    EXPECT_EQ(bankRows(db()), "1002|HDFC|shop@okhdfc|0, 1002|HDFC|shop@okhdfc|0, 1001|TILL||0, 1003001|SBI|shop@okhdfc|1");
}

// A commit is all or nothing across the profile and the bank rows, whichever of the two is
// refused.
TEST_F(ConfigurationStore, FailedCommitWritesNothing)
{
    const DatabaseHelper::SettlementBank bank{1002, "HDFC", "", "", "", "", ""};
    // No profile row: refused, and no bank row is left behind.
    try {
        helper().saveConfiguredProfile({{"company_name", "X"}}, bank);
        FAIL() << "expected a refusal";
    } catch (const AppException& e) {
        EXPECT_EQ(e.message(), "Company profile not found.");
    }
    EXPECT_EQ(bankRows(db()), "");

    // A bank write that fails takes the profile change back with it.
    saveProfile();
    // This row carries the default mark, which a commit for 1002 would take away. Finding it still
    // set shows that this change is undone too.
    sql::exec(db(), "INSERT INTO company_bank_accounts (account_code, bank_name, is_default) VALUES ('1001', 'TILL', 1)");
    // The trigger fires on inserts alone. Account 1002 has no row yet, so the commit must insert
    // one and fails there.
    sql::exec(db(), "CREATE TRIGGER no_banks BEFORE INSERT ON company_bank_accounts BEGIN SELECT RAISE(ABORT, 'bank locked'); END");
    EXPECT_THROW(helper().saveConfiguredProfile({{"company_name", "CHANGED"}}, bank), AppException);
    EXPECT_EQ(helper().getCompanyProfile()->value("company_name"), "TEST TRADERS");
    EXPECT_EQ(bankRows(db()), "1001|TILL||1");
}

// Keeps the two sides of an upload apart: _pictures holds the files a user would pick, and
// logoFolder() is where company 1 stores its logo.
class CompanyLogoTest : public SetupWizardTest {
protected:
    // An image file of the given type outside the application-support folder.
    QString image(const QString& name, const char* format, QColor colour = Qt::red)
    {
        // Four pixels square is far below the size at which logos are scaled, so these pictures
        // are stored as they are.
        QImage picture(4, 4, QImage::Format_RGB32);
        picture.fill(colour);
        const QString path = _pictures.filePath(name);
        // The format is given explicitly instead of being taken from the name, which lets a test
        // write PNG data into a .tif file.
        EXPECT_TRUE(picture.save(path, format));
        return path;
    }
    QString logoFolder() const { return QDir(supportFolder()).filePath("company/1"); }
    // A folder that does not exist gives an empty list, so this also works before a first logo is
    // stored.
    QStringList logoFiles() const { return QDir(logoFolder()).entryList(QDir::Files, QDir::Name); }
    QString storedPath() { return helper().getCompanyProfile()->value("logo_path").toString(); }

    QTemporaryDir _pictures;
};

TEST_F(CompanyLogoTest, ReplacingTheLogoKeepsOneFilePerCompanyAcrossExtensions)
{
    saveProfile();
    // The picked name is dropped and just its extension kept, in small letters: shop.PNG becomes
    // company_logo.png.
    EXPECT_EQ(CompanyLogo::replace(1, image("shop.PNG", "PNG")), "company/1/company_logo.png");
    EXPECT_EQ(storedPath(), "company/1/company_logo.png");
    EXPECT_EQ(logoFiles(), QStringList({"company_logo.png"}));

    // The extension differs, so the new file does not overwrite the old one. The .png has to be
    // removed, or two logos would lie side by side.
    EXPECT_EQ(CompanyLogo::replace(1, image("shop.jpeg", "JPEG")), "company/1/company_logo.jpeg");
    EXPECT_EQ(logoFiles(), QStringList({"company_logo.jpeg"}));

    // The stored logo itself picked again stays in place.
    EXPECT_EQ(CompanyLogo::replace(1, QDir(logoFolder()).filePath("company_logo.jpeg")), "company/1/company_logo.jpeg");
    EXPECT_EQ(logoFiles(), QStringList({"company_logo.jpeg"}));
    // The file name alone would not show a file emptied by copying it onto itself, so the picture
    // is read back.
    EXPECT_FALSE(QImage(QDir(logoFolder()).filePath("company_logo.jpeg")).isNull());

    // Another company's logo folder is its own.
    QDir().mkpath(QDir(supportFolder()).filePath("company/2"));
    QFile other(QDir(supportFolder()).filePath("company/2/company_logo.png"));
    ASSERT_TRUE(other.open(QIODevice::WriteOnly));
    other.write("B's logo");
    other.close();
    // Company 2 holds a file with the same base name; removing old logos must stay within the
    // folder of company 1.
    CompanyLogo::replace(1, image("shop.bmp", "BMP", Qt::blue));
    EXPECT_EQ(logoFiles(), QStringList({"company_logo.bmp"}));
    ASSERT_TRUE(other.open(QIODevice::ReadOnly));
    EXPECT_EQ(other.readAll(), "B's logo");
}

TEST_F(CompanyLogoTest, RefusedPicksChangeNothing)
{
    saveProfile();
    // A logo is stored first, so that "unchanged" can be told from "nothing there".
    CompanyLogo::replace(1, image("shop.png", "PNG"));
    QFile text(_pictures.filePath("notes.png"));
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    text.write("not a picture");
    text.close();
    struct Case {
        QString file;
        const char* message;
    };
    // Each case fails for a different reason: real PNG data under a refused extension, an accepted
    // extension on plain text, and a file that was not created.
    for (const Case& c : {Case{image("shop.tif", "PNG"), "Only PNG, JPG, JPEG or BMP images"},
                          Case{_pictures.filePath("notes.png"), "not a readable image"},
                          Case{_pictures.filePath("gone.jpg"), "not found"}}) {
        try {
            CompanyLogo::replace(1, c.file);
            // ADD_FAILURE records the fault and goes on, so the remaining cases still run.
            ADD_FAILURE() << "accepted " << c.file.toStdString();
        } catch (const AppException& e) {
            EXPECT_TRUE(e.message().contains(c.message)) << e.message().toStdString();
        }
        EXPECT_EQ(storedPath(), "company/1/company_logo.png");
        EXPECT_EQ(logoFiles(), QStringList({"company_logo.png"}));
    }
}

TEST_F(CompanyLogoTest, ALargePictureIsStoredScaledDownAndASmallOneAsItIs)
{
    saveProfile();
    // The longer side is limited to 1024 and the proportions are kept: 4000 x 3000 shrinks by
    // 1024/4000 to 1024 x 768, and 1200 x 2400 to 512 x 1024. At exactly 1024 wide, the third
    // picture is left alone.
    const struct { int width; int height; const char* format; const char* name; QSize stored; } cases[] = {
        {4000, 3000, "PNG", "big.png", QSize(1024, 768)},
        {1200, 2400, "JPEG", "tall.jpg", QSize(512, 1024)},
        {1024, 600, "BMP", "fits.bmp", QSize(1024, 600)},
    };
    for (const auto& c : cases) {
        QImage picture(c.width, c.height, QImage::Format_RGB32);
        picture.fill(Qt::darkGreen);
        const QString path = _pictures.filePath(c.name);
        ASSERT_TRUE(picture.save(path, c.format));
        // replace() returns a path relative to the application-support folder, so it is joined to
        // that folder before the file is opened.
        const QString stored = QDir(supportFolder()).filePath(CompanyLogo::replace(1, path));
        const QImage kept(stored);
        EXPECT_EQ(kept.size(), c.stored) << c.name;
        // Equal dimensions would not reveal a picture that was encoded again, so the bytes are
        // compared where no scaling was due.
        if (c.stored == QSize(c.width, c.height)) {
            QFile original(path), copy(stored);
            ASSERT_TRUE(original.open(QIODevice::ReadOnly) && copy.open(QIODevice::ReadOnly));
            EXPECT_EQ(original.readAll(), copy.readAll()) << "a picture that fits is kept as it is";
        }
    }
}

// saveProfile() is left out on purpose: with no row to hold the path, the upload must fail and
// leave no file behind.
TEST_F(CompanyLogoTest, CompanyWithoutProfileKeepsItsFiles)
{
    EXPECT_THROW(CompanyLogo::replace(1, image("shop.png", "PNG")), AppException);
    EXPECT_TRUE(logoFiles().isEmpty());
}

using FactoryReset = SetupWizardTest;

TEST_F(FactoryReset, EmptiesTheCompanyAndSendsItToTheWizard)
{
    saveProfile();
    // The status is set to completed first, so that PENDING afterwards is a real change.
    RegistryDatabaseHelper::instance().markSetupCompleted("test.db");
    sql::exec(db(), "INSERT INTO products (name, purchase_price, selling_price, stock_quantity) VALUES ('A', 1, 2, 5)");
    CompanyMaintenance::factoryReset();
    EXPECT_FALSE(helper().getCompanyProfile());
    EXPECT_EQ(count("products"), 0);
    // Unlike products, this table is not empty after a reset: the numbering rows are there for the
    // next setup.
    EXPECT_EQ(count("voucher_sequences"), 22);
    EXPECT_EQ(setupStatus(), "PENDING");
}

TEST_F(FactoryReset, FailedWipeLeavesCompanyAndStatusAsTheyWere)
{
    saveProfile();
    RegistryDatabaseHelper::instance().markSetupCompleted("test.db");
    // The trigger blocks deletes only, so the product below can still be inserted, and the wipe
    // then fails when it reaches that row.
    sql::exec(db(), "CREATE TRIGGER keep_products BEFORE DELETE ON products BEGIN SELECT RAISE(ABORT, 'products are locked'); END");
    sql::exec(db(), "INSERT INTO products (name, purchase_price, selling_price, stock_quantity) VALUES ('A', 1, 2, 5)");
    EXPECT_THROW(CompanyMaintenance::factoryReset(), AppException);
    EXPECT_TRUE(helper().getCompanyProfile());
    EXPECT_EQ(count("products"), 1);
    // The registry status must not move to PENDING when the wipe fails, or an intact company would
    // be sent back to the wizard.
    EXPECT_EQ(setupStatus(), "COMPLETED");

    // A company the registry does not know is not wiped.
    helper().openCompanyDatabase(7, "test.db");
    EXPECT_THROW(CompanyMaintenance::factoryReset(), AppException);
    EXPECT_TRUE(helper().getCompanyProfile());
}

} // namespace
