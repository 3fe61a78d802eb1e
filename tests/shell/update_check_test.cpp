/*
 * Follows an update offer from the version text to the start-up sequence. The first tests call the
 * version comparison and the manifest parser directly; both throw AppException on input they
 * cannot use. The UpdateCheck tests then send real requests to the fixture's local server, where
 * such an exception ends as a console line and no offer. The last test lets the server stay silent
 * and checks that the boot still moves on.
 */
#include "update_fixture.h"

#include "core/app_exception.h"
#include "services/update_manager.h"
#include "main.h"
#include "support/console_capture.h"

#include <QJsonDocument>
#include <QSignalSpy>

namespace {

TEST(VersionComparison, AgainstTheRunningVersion)
{
    const struct { const char* offered; bool newer; } cases[] = {
        {"2.2.1", false}, {"2.2.1.0", false}, {"2.2.0", false}, {"1.9.9", false}, {"2.2", false},
        {"2.2.10", true}, {"2.3", true}, {"10.0.0", true}, {"2.2.1.1", true}, {"2.02.2", true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(UpdateManager::_isRemoteVersionNewer(QString::fromLatin1(c.offered), QStringLiteral("2.2.1")), c.newer) << c.offered;
    // A malformed version throws and is not taken for an old one, which lets the update check log
    // it.
    for (const char* broken : {"2.3.0-beta", "", "1..2", "x", "2.-3", " 2.3"})
        EXPECT_THROW(UpdateManager::_isRemoteVersionNewer(QString::fromLatin1(broken), QStringLiteral("2.2.1")), AppException) << broken;
}

// Text that does not parse gives an empty object, not an error. A typo in a test manifest would
// therefore read as a manifest with no keys.
QJsonObject json(const char* text)
{
    return QJsonDocument::fromJson(QByteArray(text)).object();
}

TEST(ManifestParsing, SecondKeysAndDefaults)
{
    // The null under latest_version counts as absent, so version is used, and url stands in for
    // the missing patch_url.
    const UpdateInfo info = UpdateInfo::fromJson(json(R"({"version": "3.0", "url": "https://x/p.zip", "latest_version": null})"));
    EXPECT_EQ(info.version, "3.0");
    EXPECT_EQ(info.patchUrl, "https://x/p.zip");
    EXPECT_EQ(info.title, "Quarvo Update");
    EXPECT_EQ(info.announcement, "");
    EXPECT_TRUE(info.changes.isEmpty());
    EXPECT_EQ(info.databaseVersion, 0);
    EXPECT_FALSE(info.mandatory);
    EXPECT_TRUE(info.integrity.isEmpty());

    const UpdateInfo empty = UpdateInfo::fromJson(QJsonObject());
    EXPECT_EQ(empty.version, "1.0.0");
    EXPECT_EQ(empty.patchUrl, "");

    const UpdateInfo full = UpdateInfo::fromJson(json(
        R"({"latest_version": "2.3.0", "version": "9", "patch_url": "https://a/b.zip", "title": "Big", "announcement": "A",
            "changes": ["one", "two"], "changelog": "c", "update_type": "HOTFIX", "database_version": 10, "mandatory": true,
            "release_date": "2026-12-01", "package_sha256": " ABCD ", "package_signature": "c2ln"})"));
    // With both keys present, latest_version wins over version.
    EXPECT_EQ(full.version, "2.3.0");
    EXPECT_EQ(full.changes, QStringList({"one", "two"}));
    EXPECT_EQ(full.databaseVersion, 10);
    EXPECT_TRUE(full.mandatory);
    EXPECT_EQ(full.releaseDate, "2026-12-01");
    // The hash is trimmed and put in lower case, the form that toHex() produces.
    EXPECT_EQ(full.integrity.sha256, "abcd");
    EXPECT_EQ(full.integrity.signature, "c2ln");
}

TEST(ManifestParsing, ValuesOfTheWrongKindMakeItUnusable)
{
    // Nothing is converted: "true" is not a boolean, "9" is not a number and 1.5 is not a whole
    // one. A single wrong entry in changes spoils the manifest.
    for (const char* manifest : {R"({"version": 3})", R"({"changes": ["a", 2]})", R"({"changes": "a"})",
                                 R"({"mandatory": "true"})", R"({"update_type": 1})", R"({"database_version": "9"})",
                                 R"({"database_version": 1.5})", R"({"title": {}})"})
        EXPECT_THROW(UpdateInfo::fromJson(json(manifest)), AppException) << manifest;
}

class UpdateCheck : public UpdateTest {
protected:
    // Runs one update check and waits for its callback. An empty outer optional means that the
    // callback did not come in time; an empty inner one means that it came with nothing to offer.
    std::optional<std::optional<UpdateInfo>> check()
    {
        std::optional<std::optional<UpdateInfo>> result;
        UpdateManager::instance().checkForUpdates([&](std::optional<UpdateInfo> info) { result = info; });
        // Up to 500 rounds of 2 ms, about a second, ending early once the callback has run.
        for (int i = 0; i < 500 && !result; ++i)
            QTest::qWait(2);
        return result;
    }
};

TEST_F(UpdateCheck, OffersOnlyANewerVersionWithAPackage)
{
    server.answer("/updates/version.json", 200, R"({"latest_version": "2.3.0", "patch_url": "https://vendor.test/p.zip"})");
    auto result = check();
    ASSERT_TRUE(result.has_value());
    ASSERT_TRUE(result->has_value());
    EXPECT_EQ((*result)->version, "2.3.0");
    ASSERT_EQ(server.requests().size(), 1);
    EXPECT_EQ(server.requests()[0].method, "GET");
    EXPECT_TRUE(server.requests()[0].target.startsWith("/updates/version.json?t=")) << server.requests()[0].target.constData();

    // Answers that must lead to no offer. No package, the running version and an error status pass
    // quietly; a manifest that cannot be used leaves one console line. The 500 answer carries a
    // newer version, to show that its body is not used.
    const struct { int status; const char* body; bool logged; } nothing[] = {
        {200, R"({"latest_version": "2.3.0", "patch_url": ""})", false},
        {200, R"({"latest_version": "2.2.1", "patch_url": "https://vendor.test/p.zip"})", false},
        {500, R"({"latest_version": "9.0.0", "patch_url": "https://vendor.test/p.zip"})", false},
        {200, R"({"latest_version": "2.3.0-beta", "patch_url": "https://vendor.test/p.zip"})", true},
        {200, R"([1, 2])", true},
        {200, R"(not json)", true},
        {200, R"({"latest_version": "2.3.0", "patch_url": "https://vendor.test/p.zip", "mandatory": "yes"})", true},
    };
    for (const auto& c : nothing) {
        server.answer("/updates/version.json", c.status, c.body);
        // Created anew for each row, so a line logged by an earlier row is not counted.
        ConsoleCapture console;
        result = check();
        ASSERT_TRUE(result.has_value()) << c.body;
        EXPECT_FALSE(result->has_value()) << c.body;
        EXPECT_EQ(console.lines().filter("Background update check skipped: ").size(), c.logged ? 1 : 0) << c.body;
    }
}

// Plain http is accepted for the loopback host alone, and the whole host name is compared: one
// that merely begins with the loopback address is refused. The scheme counts too, so ftp to this
// machine is refused.
TEST(ServiceAddresses, OnlyHttpsOrThisMachine)
{
    EXPECT_TRUE(ServiceEndpoints::isPermitted(QUrl("https://updates.example.com/x")));
    EXPECT_TRUE(ServiceEndpoints::isPermitted(QUrl("http://127.0.0.1:8080/x")));
    EXPECT_TRUE(ServiceEndpoints::isPermitted(QUrl("http://[::1]:80/x")));
    EXPECT_FALSE(ServiceEndpoints::isPermitted(QUrl("http://updates.example.com/x")));
    EXPECT_FALSE(ServiceEndpoints::isPermitted(QUrl("http://127.0.0.1.example.com/x")));
    EXPECT_FALSE(ServiceEndpoints::isPermitted(QUrl("ftp://127.0.0.1/x")));
    EXPECT_FALSE(ServiceEndpoints::isPermitted(QUrl("file:///etc/passwd")));
    EXPECT_FALSE(ServiceEndpoints::isPermitted(QUrl()));
}

TEST_F(UpdateCheck, AServerThatNeverAnswersReleasesStartUp)
{
    server.silent("/updates/version.json");
    // Set before the router is built, since the check starts with the boot. The short limit lets
    // it give up well within the wait below.
    ServiceEndpoints::setTimeLimitOverride(30);
    ConsoleCapture console;
    AppBootRouter router;
    QSignalSpy steps(&router, &AppBootRouter::progressChanged);
    // The settings step follows the update check, so its arrival shows that the boot went on
    // without an answer.
    ASSERT_TRUE(steps.wait(5000));
    EXPECT_EQ(steps.at(0).at(0).toString(), "Loading application settings...");
    EXPECT_EQ(server.requests().size(), 1);
    EXPECT_EQ(console.lines().filter("Background update check skipped: The server did not answer in time.").size(), 1);
}

} // namespace
