/*
 * Drives the owner-view feature from its stored settings to the HTTP request it sends, against a
 * local server inside the test process. One fixture points the service at that server and turns
 * the asynchronous sync into a call that returns the message a user would read; a second adds the
 * settings screen on top. Tests write settings through the database helper or the screen, sync or
 * save, then compare the request, the message and the raw database row. The endpoint overrides are
 * static and shared, so the fixture sets its address before each test and isolates the endpoints
 * again afterwards. The last tests break the table or the key file under stored settings and check
 * that nothing is overwritten.
 */
#include "support/app_fixture.h"
#include "presentation/widgets/field_message.h"
#include "support/console_capture.h"
#include "support/local_http_server.h"
#include "support/network_isolation.h"
#include "support/widget_helpers.h"

#include "core/app_exception.h"
#include "core/app_paths.h"
#include "data/company_file/database_helper.h"
#include "data/secrets/secret_protection.h"
#include "data/company_file/sql.h"
#include "services/owner_view_snapshot_builder.h"
#include "services/owner_view_sync_service.h"
#include "presentation/shell/dashboard_screen.h"
#include "presentation/framework/leave_guard.h"
#include "presentation/shell/owner_view_config_screen.h"
#include "presentation/documents/return_desk_widgets.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QJsonDocument>
#include <QLineEdit>
#include <QPushButton>

namespace {

class OwnerViewTest : public CompanyTest {
protected:
    // The company is set up first, then the service address is pointed at this fixture's own
    // server, so a sync in any test below reaches only the local process unless that test changes
    // the address.
    void SetUp() override
    {
        CompanyTest::SetUp();
        ServiceEndpoints::setOwnerViewServerOverride(server.url());
    }
    // Tests here leave a time limit, a dead address or a no-service flag set when they end, and
    // the address from SetUp belongs to a server that dies with the fixture. Isolation therefore
    // comes before the company is torn down.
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
    // Reads the columns as they lie in the table, so secrets come back sealed, unlike
    // getOwnerViewConfig(). The result is dereferenced unchecked: a row must exist.
    QVariantMap storedRow() { return *sql::row(db(), "SELECT * FROM owner_view_config"); }
    // Needs at least one recorded request, as last() may not be called on an empty list. A body
    // that is not a JSON object comes back as an empty object.
    QJsonObject lastBody() { return QJsonDocument::fromJson(server.requests().last().body).object(); }

    LocalHttpServer server;
};

TEST_F(OwnerViewTest, ChecksBeforeAnythingIsSent)
{
    DatabaseHelper& h = DatabaseHelper::instance();
    // No row has been saved yet, which has its own message, distinct from a row that is switched
    // off.
    EXPECT_EQ(sync(), "Owner View is not configured.");
    h.saveOwnerViewConfig("dev", false, "9000", "secret1");
    EXPECT_EQ(sync(), "Owner View is disabled.");
    // Each row spoils one field and leaves the others good, so the message shows which check
    // refused. Blanks count as missing: "  " as a mobile number and " " as a device are both
    // refused.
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
    // Plain SQL makes a state the checks must catch: marked as registered, yet with no token to
    // send.
    sql::exec(db(), "UPDATE owner_view_config SET registered = 1, device_token = NULL");
    EXPECT_EQ(sync(), "Owner View device token is missing. Please register again.");
    // Covers all the syncs above: each was refused before a request went out.
    EXPECT_TRUE(server.requests().isEmpty());
}

TEST_F(OwnerViewTest, FirstSyncRegistersThenCarriesTheToken)
{
    // The padding is deliberate. The device and mobile number arrive trimmed in the request, while
    // the password keeps its outer spaces, since they may be part of it.
    DatabaseHelper::instance().saveOwnerViewConfig(" dev-1 ", true, " 9876543210 ", " pass word ");
    server.answer("/owner/sync", 200, R"({"success": true, "device_token": " tok-1 ", "owner": {"last_sync": "2026-12-15T08:00:00Z"}})");
    ConsoleCapture console;
    EXPECT_EQ(sync("Acme Traders", true), "Owner View synchronized successfully.");
    // Asserted rather than expected, because the next line indexes the list.
    ASSERT_EQ(server.requests().size(), 1);
    const auto& request = server.requests()[0];
    EXPECT_EQ(request.method, "POST");
    EXPECT_EQ(request.headers.value("content-type"), "application/json");
    EXPECT_EQ(request.headers.value("accept"), "application/json");
    QJsonObject body = lastBody();
    // QJsonObject returns its keys sorted, so this compares the whole set. It also proves that a
    // first sync sends no device_token.
    EXPECT_EQ(body.keys(), QStringList({"company_name", "device_hash", "mobile_number", "password", "snapshot", "tax_enabled"}));
    EXPECT_EQ(body["device_hash"].toString(), "dev-1");
    EXPECT_EQ(body["mobile_number"].toString(), "9876543210");
    EXPECT_EQ(body["password"].toString(), " pass word ");
    EXPECT_EQ(body["company_name"].toString(), "Acme Traders");
    EXPECT_EQ(body["tax_enabled"], QJsonValue(true));
    // A missing key would read as undefined and differ from 0.0, so a company without sales must
    // still send a numeric zero for today.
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
    // Read through the helper the token is unsealed, and the spaces round " tok-1 " in the answer
    // are gone.
    EXPECT_EQ((*DatabaseHelper::instance().getOwnerViewConfig())["device_token"].toString(), "tok-1");

    // Later syncs carry the token; an answer without an owner stores the current time.
    server.answer("/owner/sync", 200, R"({"success": true, "message": "Synced at the service."})");
    EXPECT_EQ(sync(), "Synced at the service.");
    EXPECT_EQ(lastBody()["device_token"].toString(), "tok-1");
    // The exact time cannot be known, so the stored one may differ from the present by less than a
    // minute.
    const QDateTime stored = QDateTime::fromString(storedRow()["last_sync"].toString(), Qt::ISODateWithMs);
    EXPECT_LT(qAbs(stored.secsTo(QDateTime::currentDateTimeUtc())), 60);
}

TEST_F(OwnerViewTest, RefusalsAndFailuresStoreNothing)
{
    DatabaseHelper::instance().saveOwnerViewConfig("dev", true, "9000", "secret1");
    // Taken raw before the first attempt, so the comparison at the end covers every column, the
    // sealed password included.
    const QVariantMap before = storedRow();
    // Only the first answer carries a message of its own, and it is shown as sent. An empty body,
    // text that is not JSON, and "true" as a string instead of a JSON true all end in the general
    // failure message.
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
    // The short limit lets the unanswered request fail well within the five seconds that sync()
    // waits.
    ServiceEndpoints::setTimeLimitOverride(30);
    EXPECT_EQ(sync(), "Unable to synchronize Owner View: the server did not answer in time.");
    // Nothing normally listens on port 1 of the loopback address, so the connection itself fails,
    // which has a different message from a server that stays silent.
    ServiceEndpoints::setOwnerViewServerOverride(QUrl("http://127.0.0.1:1"));
    EXPECT_EQ(sync(), "Unable to connect to Owner View server.");
    EXPECT_EQ(storedRow(), before);
}

TEST(OwnerViewSnapshot, TimeOfBuilding)
{
    EXPECT_EQ(OwnerViewSnapshotBuilder::isoUtc(QDateTime(QDate(2026, 3, 7), QTime(10, 15, 30, 250), Qt::UTC)), "2026-03-07T10:15:30.250Z");
    // Midnight at four hours ahead of UTC (4 * 3600 = 14400 seconds) is 20:00 on the day before,
    // so the date changes too. The milliseconds are written even when they are zero.
    EXPECT_EQ(OwnerViewSnapshotBuilder::isoUtc(QDateTime(QDate(2026, 3, 7), QTime(0, 0), Qt::OffsetFromUTC, 4 * 3600)),
              "2026-03-06T20:00:00.000Z");
}

// Adds the settings screen to the sync fixture, with the data notice answered by the test instead
// of by a dialog.
class OwnerViewSettings : public OwnerViewTest {
protected:
    // Returns a screen whose load has ended, well or badly. Checking fields earlier would race
    // with the load, which could still fill them.
    std::unique_ptr<OwnerViewConfigScreen> open(bool agree = true)
    {
        auto screen = std::make_unique<OwnerViewConfigScreen>();
        // Installed before the screen is shown. The answer is captured by value because the
        // function runs long after open() has returned; the counter lives in the fixture and adds
        // up over all the screens of one test.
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
    // The device identity comes from the installation and is stored even by a save with nothing
    // typed.
    EXPECT_EQ(row["device_hash"].toString(), SecretProtection::installationIdentifier());
    EXPECT_EQ(screen->messageBar()->shownText(), "Owner View configuration saved successfully.");

    screen->enableSwitch()->click();
    EXPECT_EQ(notices, 1);
    EXPECT_TRUE(screen->state().enabled);
    QTest::keyClicks(screen->mobileField(), "  9876543210 ");
    // Six spaces are a valid password: they meet the six-character minimum and must be stored
    // untrimmed, whereas the mobile number loses its outer spaces.
    QTest::keyClicks(screen->passwordField(), "      ");
    screen->saveButton()->click();
    // Stores a token without a sync, so that the save after reopening can be seen to leave it and
    // the registered mark alone.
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

// Closing the window (Escape, its close icon, a click outside) with a typed mobile number asks first, and Enter keeps
// the number; nothing asks once it is saved.
TEST_F(OwnerViewSettings, ClosingWithATypedNumberAsksFirst)
{
    auto screen = open();
    // The expected value changes at each step (true, false, true), so a result left over from the
    // previous step cannot pass.
    bool mayLeave = false;
    EXPECT_EQ(answering([&] { mayLeave = LeaveGuard::mayLeave(screen.get()); }).toStdString(), "");
    EXPECT_TRUE(mayLeave);
    QTest::keyClicks(screen->mobileField(), "9876543210");
    EXPECT_EQ(answering([&] { mayLeave = LeaveGuard::mayLeave(screen.get()); }).toStdString(),
              "The typed details not saved will be lost.");
    EXPECT_FALSE(mayLeave);
    EXPECT_EQ(screen->mobileField()->text(), "9876543210");
    // Owner View is off here, so the number can be saved without a password, and the saved number
    // is then no longer an unsaved change.
    screen->saveButton()->click();
    EXPECT_EQ(answering([&] { mayLeave = LeaveGuard::mayLeave(screen.get()); }).toStdString(), "");
    EXPECT_TRUE(mayLeave);
}

TEST_F(OwnerViewSettings, ValidationOnlyWhileOn)
{
    auto refused = open(/*agree=*/false);
    // Declining the notice takes the switch back, in both the control and the state.
    refused->enableSwitch()->click();
    EXPECT_FALSE(refused->enableSwitch()->isChecked());
    EXPECT_FALSE(refused->state().enabled);

    auto screen = open();
    screen->enableSwitch()->click();
    // Blanks alone count as no number, and both fields report their errors in the same save.
    QTest::keyClicks(screen->mobileField(), "   ");
    screen->saveButton()->click();
    EXPECT_EQ(screen->mobileError()->fullText(), "Enter the owner mobile number");
    EXPECT_EQ(screen->passwordError()->fullText(), "Enter the Owner View password");
    // Five characters, one short of the minimum, so the error changes from missing to too short.
    QTest::keyClicks(screen->passwordField(), "12345");
    screen->saveButton()->click();
    EXPECT_EQ(screen->passwordError()->fullText(), "Password must contain at least 6 characters");
    // Neither refused save may leave a row behind.
    EXPECT_FALSE(DatabaseHelper::instance().getOwnerViewConfig().has_value());
    screen->eyeButton()->click();
    EXPECT_EQ(screen->passwordField()->echoMode(), QLineEdit::Normal);
}

// A build without the owner-view service says so, as the help centre does: on the settings screen, in the data
// notice, after SAVE and on SYNC, which sends nothing.
TEST_F(OwnerViewSettings, ABuildWithoutTheServiceSaysSoEverywhere)
{
    auto withService = open();
    // Asked relative to the screen, so the answer rests on the note's own hidden state and not on
    // whether the window is showing.
    EXPECT_FALSE(withService->serviceNote()->isVisibleTo(withService.get()));
    EXPECT_TRUE(OwnerViewConfigScreen::dataNoticeText(true).contains("synchronized to the Quarvo Owner View server"));

    // Set after the first screen was checked; a new screen is opened to show the other case.
    ServiceEndpoints::setNoOwnerViewServerOverride(true);
    auto screen = open();
    EXPECT_TRUE(screen->serviceNote()->isVisibleTo(screen.get()));
    EXPECT_TRUE(screen->serviceNote()->text().contains("This build has no Owner View service.")) << screen->serviceNote()->text().toStdString();
    const QString notice = OwnerViewConfigScreen::dataNoticeText(false);
    EXPECT_TRUE(notice.startsWith("This build has no Owner View service.")) << notice.toStdString();
    EXPECT_FALSE(notice.contains("will be securely synchronized")) << "no promise of a server the build does not have";
    screen->enableSwitch()->click();
    QTest::keyClicks(screen->mobileField(), "9876543210");
    QTest::keyClicks(screen->passwordField(), "secret pw");
    screen->saveButton()->click();
    EXPECT_EQ(screen->messageBar()->shownText(),
              "Owner View configuration saved. This build has no Owner View service. Nothing will be synchronized.");
    // The save itself goes through with Owner View on; only the message warns that nothing will be
    // sent.
    EXPECT_EQ(storedRow()["enabled"].toInt(), 1);
    // The settings are complete and SetUp's server is still running, so it is the missing service,
    // not a blank field or a dead address, that stops this sync.
    EXPECT_EQ(sync(), "This build has no Owner View service. Nothing was synchronized.");
    EXPECT_TRUE(server.requests().isEmpty());
}

// A failed load is told, and SAVE stays off: the blank form is never written over the stored settings.
TEST_F(OwnerViewSettings, AFailedLoadIsToldAndNothingCanBeSaved)
{
    DatabaseHelper::instance().saveOwnerViewConfig("device", true, "9876543210", "stored pw");
    const QVariantMap before = storedRow();
    // With the table renamed the load has nothing to read. The name is put back once the screen is
    // open, so a save tried later would find its table, and the unchanged row proves that the
    // screen held it back.
    sql::exec(db(), "ALTER TABLE owner_view_config RENAME TO owner_view_away");
    ConsoleCapture console;
    auto screen = open();
    sql::exec(db(), "ALTER TABLE owner_view_away RENAME TO owner_view_config");
    EXPECT_TRUE(screen->messageBar()->shownText().startsWith("The Owner View settings could not be loaded, so nothing can be saved here: "))
        << screen->messageBar()->shownText().toStdString();
    EXPECT_TRUE(screen->messageBar()->shownText().contains("owner_view_config"));
    EXPECT_FALSE(screen->saveButton()->isEnabled());
    // Calling the state directly goes round the disabled button, so the state must refuse by
    // itself.
    const OwnerViewConfigState::Outcome outcome = screen->state()._save(); // Enter in the password field
    EXPECT_TRUE(outcome.failed);
    EXPECT_EQ(storedRow(), before);
}

// A damaged key file (5 bytes) is told once, as the company opens, with what it means for the owner-view password;
// it is set aside, never replaced unseen, and nothing read makes a new key.
TEST_F(OwnerViewTest, ADamagedKeyFileIsToldOnceWhenTheCompanyOpens)
{
    DatabaseHelper::instance().saveOwnerViewConfig("device", true, "9876543210", "stored pw");
    const QDir support(AppPaths::applicationSupportFolder());
    const QString keyPath = support.filePath("secret.key");
    QFile key(keyPath);
    ASSERT_TRUE(key.open(QIODevice::WriteOnly | QIODevice::Truncate));
    key.write("12345");
    key.close();

    // Found by a read before the company's opening: refused, the file left as it is, no new key.
    for (int attempt = 0; attempt < 2; ++attempt)
        EXPECT_THROW(DatabaseHelper::instance().getOwnerViewConfig(), AppException);
    EXPECT_EQ(QFileInfo(keyPath).size(), 5);

    QList<std::pair<ToastType, QString>> told;
    // Collects the messages the dashboard would show, across both openings.
    FunctionReport report([&](ToastType type, const QString& message) { told.append({type, message}); });
    ConsoleCapture console;
    // Each opening gets a fresh dashboard state. The first finds the damaged file, tells and sets
    // it aside; the second finds no file and must stay quiet, so one message is expected in all.
    for (int opening = 0; opening < 2; ++opening) {
        DashboardScreenState dashboard;
        dashboard.setUserReport(&report);
        dashboard._loadOwnerViewConfig();
        EXPECT_TRUE(dashboard.ownerViewEnabled) << "the settings still read, without the password";
    }
    ASSERT_EQ(told.size(), 1);
    EXPECT_EQ(told[0].first, ToastType::error);
    EXPECT_TRUE(told[0].second.startsWith("The key file secret.key was damaged (5 bytes where a key has 32).")) << told[0].second.toStdString();
    EXPECT_TRUE(told[0].second.contains("owner-view password")) << told[0].second.toStdString();
    const QStringList aside = support.entryList({"secret.key.damaged-*"});
    ASSERT_EQ(aside.size(), 1);
    // Still five bytes, so the damaged content was kept under the new name.
    EXPECT_EQ(QFileInfo(support.filePath(aside.first())).size(), 5);
    EXPECT_FALSE(QFileInfo::exists(keyPath)) << "no key made by reading";
    // Once the file is set aside, reading no longer throws as it did above: the sealed password
    // cannot be opened and reads as empty.
    EXPECT_EQ((*DatabaseHelper::instance().getOwnerViewConfig())["password"].toString(), QString());
    EXPECT_FALSE(QFileInfo::exists(keyPath));
    // The device, the mobile number and the enabled mark survive, so the sync gets as far as the
    // password check and stops there.
    EXPECT_EQ(sync(), "Owner View password is not configured.");
}

} // namespace
