#include "support/app_fixture.h"
#include "support/console_capture.h"
#include "support/local_http_server.h"
#include "support/network_isolation.h"

#include "data/database_helper.h"
#include "data/secret_protection.h"
#include "data/sql.h"
#include "services/owner_view_snapshot_builder.h"
#include "services/owner_view_sync_service.h"
#include "presentation/shell/owner_view_config_screen.h"
#include "presentation/widgets/return_desk_widgets.h"

#include <QCheckBox>
#include <QJsonDocument>
#include <QLineEdit>
#include <QPushButton>

namespace {

class OwnerViewTest : public CompanyTest {
protected:
    void SetUp() override
    {
        CompanyTest::SetUp();
        ServiceEndpoints::setOwnerViewServerOverride(server.url());
    }
    void TearDown() override
    {
        isolateFromVendorServices();
        CompanyTest::TearDown();
    }

    QString sync(const QString& company = "ACME", bool tax = true)
    {
        QObject context;
        std::optional<QString> message;
        OwnerViewSyncService::sync(company, tax, &context, [&](const OwnerViewSyncResult& r) { message = r.message; });
        EXPECT_TRUE(QTest::qWaitFor([&] { return message.has_value(); }, 5000));
        return message.value_or("<none>");
    }
    QVariantMap storedRow() { return *sql::row(db(), "SELECT * FROM owner_view_config"); }
    QJsonObject lastBody() { return QJsonDocument::fromJson(server.requests().last().body).object(); }

    LocalHttpServer server;
};

TEST_F(OwnerViewTest, ChecksBeforeAnythingIsSent)
{
    DatabaseHelper& h = DatabaseHelper::instance();
    EXPECT_EQ(sync(), "Owner View is not configured.");
    h.saveOwnerViewConfig("dev", false, "9000", "secret1");
    EXPECT_EQ(sync(), "Owner View is disabled.");
    const struct { const char* device; const char* mobile; const char* password; const char* message; } cases[] = {
        {"dev", "  ", "secret1", "Owner mobile number is not configured."},
        {"dev", "9000", "", "Owner View password is not configured."},
        {" ", "9000", "secret1", "Owner View device identity is not configured."},
    };
    for (const auto& c : cases) {
        h.updateOwnerViewConfig(c.device, true, c.mobile, c.password);
        EXPECT_EQ(sync(), c.message);
    }
    h.updateOwnerViewConfig("dev", true, "9000", "secret1");
    sql::exec(db(), "UPDATE owner_view_config SET registered = 1, device_token = NULL");
    EXPECT_EQ(sync(), "Owner View device token is missing. Please register again.");
    EXPECT_TRUE(server.requests().isEmpty());
}

TEST_F(OwnerViewTest, FirstSyncRegistersThenCarriesTheToken)
{
    DatabaseHelper::instance().saveOwnerViewConfig(" dev-1 ", true, " 9876543210 ", " pass word ");
    server.answer("/owner/sync", 200, R"({"success": true, "device_token": " tok-1 ", "owner": {"last_sync": "2026-12-15T08:00:00Z"}})");
    ConsoleCapture console;
    EXPECT_EQ(sync("Acme Traders", true), "Owner View synchronized successfully.");
    ASSERT_EQ(server.requests().size(), 1);
    const auto& request = server.requests()[0];
    EXPECT_EQ(request.method, "POST");
    EXPECT_EQ(request.headers.value("content-type"), "application/json");
    EXPECT_EQ(request.headers.value("accept"), "application/json");
    QJsonObject body = lastBody();
    EXPECT_EQ(body.keys(), QStringList({"company_name", "device_hash", "mobile_number", "password", "snapshot", "tax_enabled"}));
    EXPECT_EQ(body["device_hash"].toString(), "dev-1");
    EXPECT_EQ(body["mobile_number"].toString(), "9876543210");
    EXPECT_EQ(body["password"].toString(), " pass word ");
    EXPECT_EQ(body["company_name"].toString(), "Acme Traders");
    EXPECT_EQ(body["tax_enabled"], QJsonValue(true));
    const QJsonObject snapshot = body["snapshot"].toObject();
    EXPECT_EQ(snapshot["schema_version"].toInt(), 1);
    EXPECT_EQ(snapshot["sales"].toObject()["today"], QJsonValue(0.0));
    EXPECT_TRUE(snapshot["generated_at"].toString().endsWith("Z"));
    // The credentials never reach the log.
    EXPECT_TRUE(console.lines().filter("pass word").isEmpty());
    EXPECT_EQ(console.lines().filter("Owner View sync started. Registered: false").size(), 1);

    QVariantMap row = storedRow();
    EXPECT_EQ(row["registered"].toInt(), 1);
    EXPECT_EQ(row["last_sync"].toString(), "2026-12-15T08:00:00Z");
    EXPECT_NE(row["device_token"].toString(), "tok-1"); // sealed at rest
    EXPECT_EQ((*DatabaseHelper::instance().getOwnerViewConfig())["device_token"].toString(), "tok-1");

    // Later syncs carry the token; an answer without an owner stores the current time.
    server.answer("/owner/sync", 200, R"({"success": true, "message": "Synced at the service."})");
    EXPECT_EQ(sync(), "Synced at the service.");
    EXPECT_EQ(lastBody()["device_token"].toString(), "tok-1");
    const QDateTime stored = QDateTime::fromString(storedRow()["last_sync"].toString(), Qt::ISODateWithMs);
    EXPECT_LT(qAbs(stored.secsTo(QDateTime::currentDateTimeUtc())), 60);
}

TEST_F(OwnerViewTest, RefusalsAndFailuresStoreNothing)
{
    DatabaseHelper::instance().saveOwnerViewConfig("dev", true, "9000", "secret1");
    const QVariantMap before = storedRow();
    const struct { int status; const char* body; const char* message; } cases[] = {
        {200, R"({"success": false, "message": "Wrong password."})", "Wrong password."},
        {500, "", "Owner View synchronization failed."},
        {200, "not json", "Owner View synchronization failed."},
        {201, R"({"success": "true"})", "Owner View synchronization failed."},
    };
    for (const auto& c : cases) {
        server.answer("/owner/sync", c.status, c.body);
        EXPECT_EQ(sync(), c.message) << c.body;
    }
    server.silent("/owner/sync");
    ServiceEndpoints::setTimeLimitOverride(30);
    EXPECT_EQ(sync(), "Unable to synchronize Owner View.");
    ServiceEndpoints::setOwnerViewServerOverride(QUrl("http://127.0.0.1:1"));
    EXPECT_EQ(sync(), "Unable to connect to Owner View server.");
    EXPECT_EQ(storedRow(), before);
}

TEST(OwnerViewSnapshot, TimeOfBuilding)
{
    EXPECT_EQ(OwnerViewSnapshotBuilder::isoUtc(QDateTime(QDate(2026, 3, 7), QTime(10, 15, 30, 250), Qt::UTC)), "2026-03-07T10:15:30.250Z");
    EXPECT_EQ(OwnerViewSnapshotBuilder::isoUtc(QDateTime(QDate(2026, 3, 7), QTime(0, 0), Qt::OffsetFromUTC, 4 * 3600)),
              "2026-03-06T20:00:00.000Z");
}

class OwnerViewSettings : public OwnerViewTest {
protected:
    std::unique_ptr<OwnerViewConfigScreen> open(bool agree = true)
    {
        auto screen = std::make_unique<OwnerViewConfigScreen>();
        screen->dataNotice = [this, agree](QWidget*) {
            ++notices;
            return agree;
        };
        screen->show();
        EXPECT_TRUE(QTest::qWaitFor([&] { return !screen->state().loading; }, 2000));
        return screen;
    }
    int notices = 0;
};

TEST_F(OwnerViewSettings, SaveCreatesThenChangesTheRowAndKeepsTheRegistration)
{
    auto screen = open();
    EXPECT_FALSE(screen->enableSwitch()->isChecked());
    EXPECT_TRUE(screen->mobileField()->text().isEmpty());
    screen->saveButton()->click(); // nothing typed, Owner View off
    QVariantMap row = storedRow();
    EXPECT_EQ(row["enabled"].toInt(), 0);
    EXPECT_EQ(row["device_hash"].toString(), SecretProtection::installationIdentifier());
    EXPECT_EQ(screen->messageBar()->shownText(), "Owner View configuration saved successfully.");

    screen->enableSwitch()->click();
    EXPECT_EQ(notices, 1);
    EXPECT_TRUE(screen->state().enabled);
    QTest::keyClicks(screen->mobileField(), "  9876543210 ");
    QTest::keyClicks(screen->passwordField(), "      ");
    screen->saveButton()->click();
    DatabaseHelper::instance().updateOwnerViewDeviceToken("tok");
    row = *DatabaseHelper::instance().getOwnerViewConfig();
    EXPECT_EQ(row["enabled"].toInt(), 1);
    EXPECT_EQ(row["mobile_number"].toString(), "9876543210");
    EXPECT_EQ(row["password"].toString(), "      ");

    // Reopened: the password is never filled back; saving with the field empty keeps it, and the token survives.
    screen = open();
    EXPECT_TRUE(screen->enableSwitch()->isChecked());
    EXPECT_EQ(screen->mobileField()->text(), "9876543210");
    EXPECT_TRUE(screen->passwordField()->text().isEmpty());
    EXPECT_EQ(screen->passwordField()->echoMode(), QLineEdit::Password);
    screen->enableSwitch()->click(); // off, at once
    EXPECT_FALSE(screen->state().enabled);
    screen->saveButton()->click();
    row = *DatabaseHelper::instance().getOwnerViewConfig();
    EXPECT_EQ(row["enabled"].toInt(), 0);
    EXPECT_EQ(row["mobile_number"].toString(), "9876543210");
    EXPECT_EQ(row["password"].toString(), "      ");
    EXPECT_EQ(row["device_token"].toString(), "tok");
    EXPECT_EQ(row["registered"].toInt(), 1);
}

TEST_F(OwnerViewSettings, ValidationOnlyWhileOn)
{
    auto refused = open(/*agree=*/false);
    refused->enableSwitch()->click();
    EXPECT_FALSE(refused->enableSwitch()->isChecked());
    EXPECT_FALSE(refused->state().enabled);

    auto screen = open();
    screen->enableSwitch()->click();
    QTest::keyClicks(screen->mobileField(), "   ");
    screen->saveButton()->click();
    EXPECT_EQ(screen->mobileError()->text(), "Enter the owner mobile number");
    EXPECT_EQ(screen->passwordError()->text(), "Enter the Owner View password");
    QTest::keyClicks(screen->passwordField(), "12345");
    screen->saveButton()->click();
    EXPECT_EQ(screen->passwordError()->text(), "Password must contain at least 6 characters");
    EXPECT_FALSE(DatabaseHelper::instance().getOwnerViewConfig().has_value());
    screen->eyeButton()->click();
    EXPECT_EQ(screen->passwordField()->echoMode(), QLineEdit::Normal);
}

} // namespace
