/*
 * Opens one update, help or Owner View window by name, filled with fixed sample data. A local
 * server inside the process supplies the help topics, the release history and the two download
 * cases, so no outside service is needed. showUpdateShowcase first checks the name, then sets the
 * ServiceEndpoints overrides, and only then schedules the opening, so the views are created with
 * the overrides in place.
 */
#include "update_showcase.h"

#include "support/local_http_server.h"

#include "services/service_endpoints.h"
#include "services/update_manager.h"
#include "presentation/shell/update_prompt_dialog.h"
#include "presentation/shell/dashboard_screen.h"
#include "presentation/shell/help_centre_view.h"
#include "presentation/shell/screen_registry.h"
#include "presentation/shell/update_download_modal.h"

#include <QCoreApplication>
#include <QFrame>
#include <QJsonDocument>
#include <QLabel>
#include <QProgressBar>
#include <QTimer>

namespace {

// The topics are uneven on purpose of display: the first has every field, the second has no tips
// or tutorial, and the third has nothing but a description, so the view is also seen with fields
// absent.
const char kHelp[] = R"([
 {"title": "Billing a cash sale", "category": "sales", "description": "Pick products into the cart, choose CASH and save. The invoice number is taken when the bill is saved, and the receipt can be printed at once from the completed-sale window.",
  "tips": ["F2 opens the product search", "Enter in the quantity field adds the line"], "tutorial_url": "https://video.example/billing"},
 {"title": "Receiving payment against bills", "category": "finance", "description": "Open CASH RECEIPT, pick the customer and allocate the amount to the bills it settles."},
 {"description": "Back up every evening from CONFIG."}])";

const char kReleases[] = R"([
 {"version": "2.2.1", "release_date": "2026-11-20", "title": "Faster reports", "changes": ["Ledgers open at once on years of data", "GST summaries match the returns"]},
 {"version": "2.2.0", "release_date": "2026-09-02", "title": "Job cards", "changes": ["Material issue and return against jobs", "Job cost ledger"]},
 {"version": "2.1.4", "release_date": "2026-06-15", "title": "Fixes", "changes": ["Receipt printing on 80 mm printers"]}])";

LocalHttpServer* showcaseServer()
{
    // Built on the first call and shared by later ones. It is never deleted, so its address stays
    // valid for windows that are still open.
    static LocalHttpServer* server = [] {
        auto* s = new LocalHttpServer;
        s->answer("/updates/help.json", 200, kHelp);
        s->answer("/updates/releasehistory.json", 200, kReleases);
        s->answer("/p/broken.zip", 404, "", "text/plain");
        // The request is accepted but not answered, which keeps the download window in its working
        // state.
        s->silent("/p/slow.zip");
        return s;
    }();
    return server;
}

} // namespace

bool showUpdateShowcase(const QString& which, QWidget* window)
{
    static const QStringList names = {"update", "download", "downloaderror", "help", "helptopic", "whatsnew", "ownerview",
                                      "helpnone", "whatsnewnone", "ownerviewnone"};
    // An unknown name returns before any override is touched.
    if (!names.contains(which))
        return false;
    ServiceEndpoints::setUpdateServerOverride(showcaseServer()->url());
    // "helpnone" and "whatsnewnone": the views in a build made without an update server address.
    ServiceEndpoints::setNoUpdateServerOverride(which.endsWith("none"));
    // "ownerviewnone" also ends in "none", so it sets both overrides. Both are written on each
    // call, true or false, so an earlier choice does not carry over to the next.
    ServiceEndpoints::setNoOwnerViewServerOverride(which == "ownerviewnone");
    // The delay gives the main window time to come up. The name is captured by value because the
    // caller's string may be gone by then; `window` is only a pointer and must outlive the delay.
    QTimer::singleShot(300, qApp, [which, window] {
        if (which == "update") {
            const UpdateInfo info = UpdateInfo::fromJson(QJsonDocument::fromJson(R"({"latest_version": "2.3.0", "patch_url": "https://vendor.example/p.zip",
                "title": "Quarvo 2.3", "announcement": "A faster, safer Quarvo is ready to install.", "changelog": "Takes about a minute; your data stays as it is.",
                "changes": ["Owner View on your phone", "Signed update packages", "Help centre"], "database_version": 9, "release_date": "2026-12-15"})").object());
            showUpdateNotificationPrompt(window, info, [] {});
        } else if (which == "download" || which == "downloaderror") {
            // The integrity value can stay empty, because neither address delivers a package that
            // would be checked.
            auto* modal = new UpdateDownloadModal(showcaseServer()->url(which == "download" ? "/p/slow.zip" : "/p/broken.zip").toString(), {}, window);
            modal->open();
            // The window refuses to close while it works, which would hold the showcase's quit: it goes just before.
            const int seconds = qEnvironmentVariableIntValue("QUARVO_SHOWCASE_SECONDS") ?: 10;
            // An unset or zero variable counts as 10 seconds, so the window is deleted after 10 *
            // 1000 - 400 = 9600 ms. With the window as context, the timer lapses if the window
            // goes earlier.
            QTimer::singleShot(seconds * 1000 - 400, modal, &QObject::deleteLater);
            if (which == "download") {
                // Shown as it looks part-way: the server never sends the package.
                auto* bar = modal->findChild<QProgressBar*>();
                // A range of 1000 steps allows tenths of a percent: 425 of 1000 is the 42.5%
                // written in the label below.
                bar->setRange(0, 1000);
                bar->setValue(425);
                // The labels are recognised by their exact initial texts. If the window's wording
                // changes, these comparisons must change too, or the old text stays on display.
                for (auto* label : modal->findChildren<QLabel*>()) {
                    if (label->text() == "Connecting to the update server...")
                        label->setText("Downloading patch binaries package payload...");
                    if (label->text() == "0.0% COMPLETED")
                        label->setText("42.5% COMPLETED");
                }
            }
        } else {
            // Comparing prefixes lets the "none" variants open the same screen as the plain name;
            // whatever remains is one of the help names.
            const QString id = which.startsWith("ownerview") ? "OwnerViewConfigScreen" : which.startsWith("whatsnew") ? "ReleaseHistoryView" : "HelpCentreView";
            const ScreenRegistry::Entry how = ScreenRegistry::entry(id);
            QWidget* screen = ScreenRegistry::create(id);
            if (which == "helptopic") {
                // Counted from the opening, not from the call, so the topic list is on display
                // before its first topic opens.
                QTimer::singleShot(700, qApp, [screen] {
                    if (auto* help = qobject_cast<HelpCentreView*>(screen))
                        help->_showHelpTopic(*HelpDocuments::objectsOf(kHelp)->begin());
                });
            }
            DashboardScreen::_showDesktopPopup(screen, how.width, how.height);
        }
    });
    // True says that the name is known; the window itself opens later, from the timer.
    return true;
}
