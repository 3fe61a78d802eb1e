/*
 * Tests the help and release history views against a test server whose answers are set per case.
 * In most tests a canned response is registered first, then a view is built and waited on until it
 * leaves its loading page, and its page, message or labels are compared with what the JSON should
 * give. Labels and buttons are found by object name, so renaming one in the views breaks these
 * checks. Console output is captured where a failure must also be logged.
 */
#include "update_fixture.h"

#include "main.h"
#include "services/update_manager.h"
#include "services/web_request.h"
#include "presentation/shell/help_centre_view.h"
#include "support/console_capture.h"

#include <QLabel>
#include <QPushButton>
#include <QToolButton>

namespace {

class HelpCentre : public UpdateTest {
protected:
    // Register the server's answer or any override before calling this, since the view is already
    // loading when it is returned.
    template <typename View>
    std::unique_ptr<View> loaded()
    {
        auto view = std::make_unique<View>();
        // EXPECT rather than ASSERT, because a fatal assertion can't be used in a function that
        // returns a value. On a time-out the view comes back still on its loading page, and the
        // caller's own checks then run against that.
        EXPECT_TRUE(QTest::qWaitFor([&] { return view->page() != HelpDocumentView::Page::Loading; }, 5000));
        return view;
    }
    static QStringList texts(QWidget* root, const QString& name)
    {
        QStringList found;
        for (auto* label : root->findChildren<QLabel*>(name))
            found << label->text();
        return found;
    }
};

TEST_F(HelpCentre, OnlyObjectsOfTheArrayBecomeTopics)
{
    EXPECT_FALSE(HelpDocuments::objectsOf(R"({"title": "x"})").has_value());
    EXPECT_FALSE(HelpDocuments::objectsOf("not json").has_value());
    // Six elements go in and two come out: text, numbers, null and nested arrays are dropped
    // without failing the document. Only a top level that is not an array, or text that is not
    // JSON, gives no value.
    const auto items = HelpDocuments::objectsOf(R"(["text", 4, {"title": "One"}, null, [1], {"title": 7}])");
    ASSERT_TRUE(items.has_value());
    ASSERT_EQ(items->size(), 2);
    // Index 1 counts the kept objects, not the source array, where this one stands at index 5. A
    // numeric title is read as text.
    EXPECT_EQ(WebRequest::jsonText(items->at(1).value("title")), "7");
}

TEST_F(HelpCentre, TopicCardsAndTheTopicView)
{
    // The first two elements are skipped, so cards[0] is the topic without title or category and
    // takes both fallbacks, while cards[1] shows its category in capitals.
    server.answer("/updates/help.json", 200,
                  R"(["skip", 3, {"description": "How to bill", "tips": "not a list"},
                      {"title": "Reports", "category": "finance", "tips": ["Press F5", 2], "tutorial_url": "https://video.example/r"}])");
    auto view = loaded<HelpCentreView>();
    ASSERT_EQ(view->page(), HelpDocumentView::Page::Content);
    const auto cards = view->findChildren<QFrame*>("helpTopicCard");
    ASSERT_EQ(cards.size(), 2);
    EXPECT_EQ(texts(cards[0], "topicTitle"), QStringList{"Help Topic"});
    EXPECT_EQ(texts(cards[0], "categoryChip"), QStringList{"GENERAL"});
    EXPECT_EQ(texts(cards[1], "categoryChip"), QStringList{"FINANCE"});

    // Without a title the view reads "Help"; tips that are not a list and no tutorial show nothing.
    QWidget* plain = view->_showHelpTopic({{"description", "How to bill"}, {"tips", "not a list"}});
    EXPECT_TRUE(texts(plain, "").contains("Help"));
    EXPECT_EQ(plain->findChild<QFrame*>("tipsBox"), nullptr);
    EXPECT_EQ(plain->findChild<QPushButton*>("watchTutorial"), nullptr);

    QWidget* full = view->_showHelpTopic({{"title", "Reports"}, {"tips", QVariantList{"Press F5", 2}}, {"tutorial_url", "https://video.example/r"}});
    ASSERT_NE(full->findChild<QFrame*>("tipsBox"), nullptr);
    // The number 2 in the tips still makes a line of its own, hence two bullets.
    EXPECT_EQ(full->findChild<QFrame*>("tipsBox")->findChildren<QLabel*>("bulletLine").size(), 2);
    QList<QUrl> opened;
    // The opener is shared by reference, so a copy is kept and put back at the end. The
    // replacement captures the local list and must not outlive this test. Only EXPECT checks stand
    // in between, so a failed one doesn't skip the restore.
    auto previous = HelpCentreView::urlOpener();
    HelpCentreView::urlOpener() = [&](const QUrl& url) { opened << url; return true; };
    full->findChild<QPushButton*>("watchTutorial")->click();
    EXPECT_EQ(opened, QList<QUrl>{QUrl("https://video.example/r")});
    // Only https addresses are handed to the system.
    ConsoleCapture console;
    for (const char* address : {"http://video.example/r", "file:///C:/Windows/system32/calc.exe", "javascript:alert(1)", "not a url"})
        HelpCentreView::_openTutorial(QString::fromLatin1(address));
    // Still the one address from the click above; each of the four refused ones adds a log line
    // instead.
    EXPECT_EQ(opened.size(), 1);
    EXPECT_EQ(console.lines().filter("Tutorial Launch Error: ").size(), 4);
    HelpCentreView::urlOpener() = previous;
}

TEST_F(HelpCentre, FailuresAndEmptyDocuments)
{
    // The help flag picks both the address and the view. An array with no objects in it counts as
    // empty, not as an error, so [1, "a"] gives the same kind of message as []. A null logged text
    // means the console is not checked.
    const struct { int status; const char* body; bool help; const char* message; const char* logged; } cases[] = {
        {200, R"({"title": "x"})", true, "Unable to load help content.", "Help Content Error: Invalid help content format."},
        {404, "", true, "Unable to load help content.", "Help Content Error: Help server returned 404"},
        {200, "[]", true, "No help content is currently available.", nullptr},
        {200, "[1, \"a\"]", false, "No release history is currently available.", nullptr},
        {500, "", false, "Unable to load release history.", "Release History Error: Release history server returned 500"},
    };
    for (const auto& c : cases) {
        server.answer(c.help ? "/updates/help.json" : "/updates/releasehistory.json", c.status, c.body);
        // A fresh capture per case, started before the view loads, keeps one case's log lines from
        // satisfying the next.
        ConsoleCapture console;
        std::unique_ptr<HelpDocumentView> view;
        if (c.help)
            view = loaded<HelpCentreView>();
        else
            view = loaded<ReleaseHistoryView>();
        EXPECT_EQ(view->page(), HelpDocumentView::Page::Message) << c.body;
        EXPECT_EQ(view->message(), c.message);
        if (c.logged) {
            EXPECT_TRUE(console.lines().contains(c.logged)) << qPrintable(console.lines().join("|"));
        }
    }
    server.silent("/updates/help.json");
    // The limit has to run out well within the wait in loaded(), so that the view reports the
    // failure itself.
    ServiceEndpoints::setTimeLimitOverride(20);
    auto view = loaded<HelpCentreView>();
    EXPECT_EQ(view->message(), "Unable to load help content.");
}

TEST_F(HelpCentre, ReleasesInDocumentOrderTheFirstIsTheLatest)
{
    // Three of the four elements are objects, so "x" leaves no gap between sections. A missing
    // version leaves a bare "v", the number 2.1 reads "v2.1", and changes that are not a list give
    // no bullets.
    server.answer("/updates/releasehistory.json", 200,
                  R"([{"version": "2.2.1", "title": "Speed", "changes": ["Faster", "Smaller"]}, "x",
                      {"title": "Old"}, {"version": 2.1, "changes": "none"}])");
    auto view = loaded<ReleaseHistoryView>();
    ASSERT_EQ(view->page(), HelpDocumentView::Page::Content);
    const auto sections = view->findChildren<QFrame*>("releaseSection");
    ASSERT_EQ(sections.size(), 3);
    EXPECT_EQ(texts(sections[0], "versionBadge"), QStringList{"v2.2.1"});
    EXPECT_EQ(texts(sections[1], "versionBadge"), QStringList{"v"});
    EXPECT_EQ(texts(sections[2], "versionBadge"), QStringList{"v2.1"});
    EXPECT_EQ(sections[0]->findChildren<QLabel*>("latestBadge").size(), 1);
    EXPECT_EQ(sections[1]->findChildren<QLabel*>("latestBadge").size(), 0);
    EXPECT_EQ(sections[2]->findChildren<QLabel*>("latestBadge").size(), 0);
    EXPECT_EQ(sections[0]->findChildren<QLabel*>("bulletLine").size(), 2);
    EXPECT_EQ(sections[2]->findChildren<QLabel*>("bulletLine").size(), 0);
}

// A build made without an update server address says so: no request, no "try again later".
TEST_F(HelpCentre, WithoutAServerAddressTheViewsAndTheUpdateCheckSayThereIsNoService)
{
    // Set before any view exists, and left on for the update check and the router below.
    ServiceEndpoints::setNoUpdateServerOverride(true);
    ConsoleCapture console;
    const struct { bool help; const char* message; } cases[] = {
        {true, "This build has no help service."}, {false, "This build has no release history service."}};
    for (const auto& c : cases) {
        std::unique_ptr<HelpDocumentView> view;
        if (c.help)
            view = loaded<HelpCentreView>();
        else
            view = loaded<ReleaseHistoryView>();
        EXPECT_EQ(view->page(), HelpDocumentView::Page::Message);
        EXPECT_EQ(view->message(), c.message);
        EXPECT_TRUE(view->detail().contains("made without its address")) << view->detail().toStdString();
        EXPECT_FALSE(view->detail().contains("later"));
        // The window keeps its title and close button whatever its body shows.
        EXPECT_TRUE(texts(view.get(), "").contains(c.help ? "HELP" : "WHAT'S NEW"));
        auto* close = view->findChild<QToolButton*>("helpCloseButton");
        ASSERT_NE(close, nullptr);
        // isHidden() is used because loaded() never shows the view: isVisible() would be false for
        // a child of an unshown window even when the button itself was not hidden.
        EXPECT_FALSE(close->isHidden());
        bool closed = false;
        QObject::connect(view.get(), &HelpDocumentView::closeRequested, [&] { closed = true; });
        close->click();
        EXPECT_TRUE(closed);
    }

    bool answered = false;
    UpdateManager::instance().checkForUpdates([&](std::optional<UpdateInfo> info) {
        answered = true;
        EXPECT_FALSE(info);
    });
    // The callback may come later than the call, so the flag is waited for; without it, a callback
    // that never ran would leave its check on info unmade.
    ASSERT_TRUE(QTest::qWaitFor([&] { return answered; }, 2000));
    EXPECT_TRUE(console.lines().contains("Update check skipped: this build has no update server address."));
    // Covers both views and the update check together, as all of them ran before this point.
    EXPECT_TRUE(server.requests().isEmpty()) << "nothing was asked of any server";
    AppBootRouter router;
    EXPECT_EQ(router.statusMessage(), "This build has no update service: no update check is made.");
}

} // namespace
