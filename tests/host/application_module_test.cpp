#include "platform/application_module.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace {

// The stand-in modules are built next to this test program.
std::filesystem::path besideTests(const char* name)
{
    return std::filesystem::path(QCoreApplication::applicationDirPath().toStdString()) / name;
}

TEST(ApplicationModule, LoadsTheModuleByItsFullPathAndCallsItsEntryWithTheArguments)
{
    const host::ApplicationStart start =
        host::startApplicationModule(besideTests("quarvo_standin_module.so"), {"--company", "\xd9\x85\xd8\xaa", ""});
    // Checked before the view, so that a failed load prints its reason.
    ASSERT_EQ(start.error, "");
    ASSERT_NE(start.view, nullptr);
    // The stand-in's "root view" names what its entry was called with; argv ends with a null.
    EXPECT_STREQ(reinterpret_cast<const char*>(start.view), "3:--company|\xd9\x85\xd8\xaa|");
}

TEST(ApplicationModule, ReportsWhyTheEntryCannotBeHad)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    QFile notALibrary(folder.filePath(QStringLiteral("app.so")));
    ASSERT_TRUE(notALibrary.open(QIODevice::WriteOnly));
    notALibrary.write("not a shared library");
    notALibrary.close();
    // The folder "missing" is never created, so this is a full path with nothing at its end.
    const std::filesystem::path missing = std::filesystem::path(folder.path().toStdString()) / "missing" / "app.so";

    // The error must begin with expectedStart and hold expectedPart anywhere; the wording between
    // them is left open.
    struct Case {
        const char* what;
        std::filesystem::path module;
        std::string expectedStart;
        std::string expectedPart;
    };
    const Case cases[] = {
        {"no module", missing, "Cannot load the application module " + missing.string() + ": ", "No such file"},
        {"not a module", notALibrary.fileName().toStdString(), "Cannot load the application module ", "app.so"},
        {"no entry", besideTests("quarvo_standin_without_entry.so"), "The application module ",
         "quarvo_standin_without_entry.so has no entry quarvo_app_main"},
        // A bare name would be looked up on the library search path, where the stand-in lies.
        {"not a full path", "quarvo_standin_module.so", "Cannot load the application module ", ": not a full path"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const host::ApplicationStart start = host::startApplicationModule(c.module, {"ignored"});
        EXPECT_EQ(start.view, nullptr);
        // A search with rfind from position 0 can match at the start alone, so this tests a prefix
        // without scanning the text.
        EXPECT_EQ(start.error.rfind(c.expectedStart, 0), 0u) << start.error;
        EXPECT_NE(start.error.find(c.expectedPart), std::string::npos) << start.error;
    }
}

} // namespace
