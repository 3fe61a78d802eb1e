/*
 * Tests the path of an update from offer to hand-over. The first tests call the engine directly:
 * verifyPackage on packages zipped in memory and written to disk, and applyScript on fixed paths,
 * whose text is compared but not run. The UpdateDownload tests then run the real download window
 * against a local server, so a package goes through request, check and hand-over as the event loop
 * turns. Server answers must be set before the window opens, and state is read either at once or
 * after until() has let events run. The last test covers the prompt that leads to that window.
 */
#include "update_fixture.h"

#include "services/patch_updater_helper.h"
#include "services/update_manager.h"
#include "presentation/shell/update_download_modal.h"
#include "presentation/shell/update_prompt_dialog.h"

#include <QPushButton>
#include <QTimer>

namespace {

using UpdatePackage = UpdateTest;

TEST_F(UpdatePackage, OnlyTheSignedPackageOfTheManifestPasses)
{
    const QByteArray package = zipOf({{"quarvo.exe", "new host"}, {"data/app.so", "new module"}});
    const PackageIntegrity integrity = integrityOf(package);
    const QByteArray key = ServiceEndpoints::updateSigningKey();
    EXPECT_EQ(PatchUpdateEngine::verifyPackage(writeFile("good.zip", package), integrity, key), "");

    // One flipped bit in the middle keeps the size the same, so a check of length alone would not
    // notice it.
    QByteArray tampered = package;
    tampered[tampered.size() / 2] = char(tampered[tampered.size() / 2] ^ 1);
    // Only the digest is replaced by that of the tampered bytes; the rest still belongs to the
    // genuine package. This case therefore passes the digest comparison and has to be refused by
    // the check that uses the key.
    PackageIntegrity otherDigest = integrity;
    otherDigest.sha256 = QString::fromLatin1(QCryptographicHash::hash(tampered, QCryptographicHash::Sha256).toHex());
    // Each row spoils one thing about the accepted package above. The rows with an empty integrity
    // value and an empty key matter most: a missing value must lead to refusal and not to a
    // skipped check.
    const struct { const char* name; QByteArray bytes; PackageIntegrity integrity; QByteArray key; } refused[] = {
        {"tampered", tampered, integrity, key},
        {"tampered, digest to match", tampered, otherDigest, key},
        {"truncated", package.left(package.size() - 10), integrity, key},
        {"no integrity value", package, {}, key},
        {"other key", package, integrity, QByteArray(32, 'k')},
        {"no key built in", package, integrity, QByteArray()},
    };
    for (const auto& c : refused)
        EXPECT_NE(PatchUpdateEngine::verifyPackage(writeFile("p.zip", c.bytes), c.integrity, c.key), "") << c.name;
}

TEST_F(UpdatePackage, EntriesThatWouldLandOutsideTheProgramFolderAreRefused)
{
    // The names cover climbing out at once, climbing out after first entering a folder, absolute
    // paths with either slash, a drive letter, backslashes as separators, and a colon after a file
    // name, which on Windows names a stream of that file.
    for (const char* entry : {"../quarvo.exe", "data/../../evil.dll", "/etc/profile", "\\Windows\\evil.dll",
                              "C:/Windows/evil.dll", "data\\..\\..\\evil.dll", "data/app.so:stream"}) {
        // Digest and key are right for each of these packages, so the entry's name is the only
        // thing left to refuse.
        const QByteArray package = zipOf({{"quarvo.exe", "host"}, {entry, "x"}});
        const QString why = PatchUpdateEngine::verifyPackage(writeFile("p.zip", package), integrityOf(package),
                                                             ServiceEndpoints::updateSigningKey());
        // The reason is compared as well, because a refusal for another cause would not prove that
        // the path check works.
        EXPECT_TRUE(why.contains("outside the program folder")) << entry << " " << qPrintable(why);
    }
    // Two dots inside a file name are not a parent folder. A check that merely searched names for
    // ".." would wrongly refuse this one.
    const QByteArray nested = zipOf({{"data/assets/fonts/a..b.ttf", "ok"}});
    EXPECT_EQ(PatchUpdateEngine::verifyPackage(writeFile("n.zip", nested), integrityOf(nested), ServiceEndpoints::updateSigningKey()), "");
}

TEST(ApplyScript, EndsOnlyThisProcessAndReadsPathsLiterally)
{
    // The paths carry apostrophes and blanks on purpose, and forward slashes as Qt writes them;
    // the script must contain them with backslashes.
    PatchUpdateEngine::ScriptPaths paths;
    paths.package = "C:/Users/O'Brien/AppData/Local/Temp/quarvo-update-Ab12/quarvo_patch_package.zip";
    paths.programFolder = "C:/Program Files/Shop's Quarvo";
    paths.executable = "C:/Program Files/Shop's Quarvo/quarvo.exe";
    paths.systemFolder = "C:/Windows/System32";
    paths.processId = 4242;
    const QString script = PatchUpdateEngine::applyScript(paths);
    // Two kinds of quoting meet here. Inside a VBScript string a doubled quote stands for one
    // quote, which keeps a path with blanks together; inside PowerShell's single quotes an
    // apostrophe is doubled, so O'Brien becomes O''Brien. The closing 0 hides the window and True
    // waits for the expansion to end before the script goes on.
    EXPECT_TRUE(script.contains(R"(WshShell.Run """C:\Windows\System32\WindowsPowerShell\v1.0\powershell.exe"" -NoProfile -NonInteractive )"
                                R"(-Command ""Expand-Archive -LiteralPath 'C:\Users\O''Brien\AppData\Local\Temp\quarvo-update-Ab12\quarvo_patch_package.zip' )"
                                R"(-DestinationPath 'C:\Program Files\Shop''s Quarvo' -Force""", 0, True)"))
        << qPrintable(script);
    EXPECT_TRUE(script.contains(R"(WHERE ProcessId = 4242)"));
    EXPECT_TRUE(script.contains(R"(WshShell.Run """C:\Windows\System32\taskkill.exe"" /F /PID 4242", 0, True)"));
    // /IM would end processes by image name, and with them other running copies of the program;
    // /PID ends just the one given.
    EXPECT_FALSE(script.contains("/IM"));
    // In a plain VBScript string the apostrophe has no special meaning, so here it must stay
    // single, unlike in the PowerShell command.
    EXPECT_TRUE(script.contains(R"(If fso.FileExists("C:\Users\O'Brien\AppData\Local\Temp\quarvo-update-Ab12\quarvo_patch_package.zip") Then)"));
    EXPECT_TRUE(script.contains(R"(fso.DeleteFolder "C:\Users\O'Brien\AppData\Local\Temp\quarvo-update-Ab12", True)"));
    // The restart is the last statement, and its False means that the script does not wait for the
    // started program.
    EXPECT_TRUE(script.endsWith("WshShell.Run \"\"\"C:\\Program Files\\Shop's Quarvo\\quarvo.exe\"\"\", 1, False\r\n"));
    // The wait, the expansion, the clean-up and the restart come in this order.
    EXPECT_LT(script.indexOf("WScript.Sleep 1500"), script.indexOf("Expand-Archive"));
    EXPECT_LT(script.indexOf("Expand-Archive"), script.indexOf("fso.DeleteFile"));
    // The needle includes the arguments of Run, so it finds the command that starts the program
    // and not another mention of its path.
    EXPECT_LT(script.indexOf("fso.DeleteFile"), script.indexOf("quarvo.exe\"\"\", 1, False"));
}

class UpdateDownload : public UpdateTest {
protected:
    std::unique_ptr<UpdateDownloadModal> open(const PackageIntegrity& integrity, const QString& path = "/p/package.zip")
    {
        auto modal = std::make_unique<UpdateDownloadModal>(server.url(path).toString(), integrity);
        modal->show();
        return modal;
    }
    // Runs the event loop until the window's state satisfies `done`.
    static bool until(const std::function<bool()>& done)
    {
        // At most 1000 rounds of 2 ms each, so a state that never comes fails the test after some
        // seconds instead of hanging it. The condition is evaluated once more on return, so it
        // must bear repeated calls.
        for (int i = 0; i < 1000 && !done(); ++i)
            QTest::qWait(2);
        return done();
    }
};

TEST_F(UpdateDownload, StatusOtherThan200ShowsTheErrorView)
{
    server.answer("/p/package.zip", 404, "gone", "text/plain");
    auto modal = open({"aa", "bb"});
    // No event has been processed since the window opened, so the answer cannot have arrived and
    // the first state can be read reliably.
    EXPECT_EQ(modal->state().status, "Connecting to the update server...");
    EXPECT_EQ(modal->percentText(), "0.0% COMPLETED");
    modal->reject(); // cannot be closed while it works
    EXPECT_TRUE(modal->isVisible());
    ASSERT_TRUE(until([&] { return modal->state().error; }));
    EXPECT_EQ(modal->state().errorText, "Http Server returned invalid response state: Status 404");
    EXPECT_TRUE(modal->closeButton()->isVisible());
    EXPECT_TRUE(leftInTemp().isEmpty()) << qPrintable(leftInTemp().join(","));
    modal->closeButton()->click();
    EXPECT_FALSE(modal->isVisible());
}

TEST_F(UpdateDownload, APackageThatFailsItsCheckIsDeletedAndNotInstalled)
{
    const QByteArray package = zipOf({{"quarvo.exe", "host"}});
    PackageIntegrity integrity = integrityOf(package);
    QByteArray tampered = package;
    // The length is unchanged, so the transfer itself succeeds and the fault shows only when the
    // digest is compared.
    tampered[10] = char(tampered[10] ^ 1);
    server.answer("/p/package.zip", 200, tampered, "application/zip");
    auto modal = open(integrity);
    ASSERT_TRUE(until([&] { return modal->state().error; }));
    // The window says which check failed, not only the log.
    EXPECT_EQ(modal->state().errorText, "The downloaded update package failed its integrity check and was not installed.\n"
                                        "Reason: the package's SHA-256 is not the manifest's.");
    // Full progress together with the error shows that the body was received to its end before it
    // was refused.
    EXPECT_DOUBLE_EQ(modal->state().progress, 1.0);
    EXPECT_TRUE(leftInTemp().isEmpty()) << qPrintable(leftInTemp().join(","));
    ASSERT_EQ(server.requests().size(), 1);
    EXPECT_EQ(server.requests()[0].headers.value("cache-control"), "no-cache, no-store, must-revalidate");
    EXPECT_EQ(server.requests()[0].headers.value("pragma"), "no-cache");
}

TEST_F(UpdateDownload, AVerifiedPackageIsHandedToTheInstaller)
{
    const QByteArray package = zipOf({{"quarvo.exe", QByteArray(200000, 'h')}});
    // Without Content-Length the client learns the end of the body from the closing of the
    // connection.
    server.answer("/p/package.zip", 200, package, "application/zip", /*withLength=*/false);
    QList<double> seen;
    auto modal = open(integrityOf(package));
    ASSERT_TRUE(until([&] {
        // Progress is recorded in every round before the status is looked at, so values from the
        // whole download are collected.
        seen << modal->state().progress;
        return modal->state().status.startsWith("Verification complete!");
    }));
    // Without a length the bar stays indeterminate until the body has ended.
    for (double p : seen)
        EXPECT_TRUE(p == 0.0 || p == 1.0) << p;
    EXPECT_EQ(modal->percentText(), "100.0% COMPLETED");
    EXPECT_EQ(modal->state().status, "Verification complete! Transitioning execution thread control...");
    const QStringList folders = leftInTemp();
    // This time the folder must still be there, since the installer needs the package after the
    // check.
    ASSERT_EQ(folders.size(), 1);
    EXPECT_TRUE(folders[0].startsWith("quarvo-update-"));
    EXPECT_TRUE(QFile::exists(QDir(temp.path()).filePath(folders[0] + "/quarvo_patch_package.zip")));
    // The pause before the hand-over, driven; here the installer cannot run, and the window says so.
    auto timers = modal->findChildren<QTimer*>("updateHandOver");
    ASSERT_EQ(timers.size(), 1);
    // Starting the timer again with 0 replaces its interval, so the test does not sit through the
    // pause.
    timers[0]->start(0);
    ASSERT_TRUE(until([&] { return modal->state().error; }));
    EXPECT_EQ(modal->state().errorText, "The update could not be installed. Quarvo goes on with its current version.\n"
                                        "Updates are applied on Windows only.");
    EXPECT_TRUE(leftInTemp().isEmpty()) << qPrintable(leftInTemp().join(","));
}

TEST_F(UpdateDownload, PromptOffersPostponeUnlessMandatory)
{
    // The address points to the local machine and no answer is needed: the test looks only at
    // which windows open.
    UpdateInfo info = UpdateInfo::fromJson(QJsonDocument::fromJson(
        R"({"version": "2.3.0", "url": "http://127.0.0.1:1/p.zip", "changes": ["Faster reports"], "mandatory": true})").object());
    QWidget window;
    window.show();
    bool closed = false;
    showUpdateNotificationPrompt(&window, info, [&] { closed = true; });
    auto* prompt = window.findChild<UpdatePromptDialog*>();
    ASSERT_NE(prompt, nullptr);
    EXPECT_EQ(prompt->postponeButton(), nullptr);
    // A mandatory update must not be dismissed by Escape either, which reaches a dialog as
    // reject().
    prompt->reject();
    EXPECT_TRUE(prompt->isVisible());
    EXPECT_FALSE(closed);
    prompt->updateButton()->click();
    EXPECT_TRUE(closed);
    auto* download = window.findChild<UpdateDownloadModal*>();
    ASSERT_NE(download, nullptr);
    EXPECT_TRUE(download->isVisible());

    info.mandatory = false;
    closed = false;
    showUpdateNotificationPrompt(&window, info, [&] { closed = true; });
    // The first prompt may still be among the window's children, so the newest one is taken from
    // the end of the list.
    prompt = window.findChildren<UpdatePromptDialog*>().last();
    ASSERT_NE(prompt->postponeButton(), nullptr);
    // Qt shows a doubled ampersand as one; a single one would mark a keyboard shortcut.
    EXPECT_EQ(prompt->postponeButton()->text(), "REJECT && POSTPONE");
    prompt->postponeButton()->click();
    EXPECT_TRUE(closed);
    // The one download window is that of the mandatory round; postponing has not opened a second.
    EXPECT_EQ(window.findChildren<UpdateDownloadModal*>().size(), 1);
}

} // namespace
