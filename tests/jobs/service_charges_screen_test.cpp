/*
 * Exercises labour charges from the job card list through to a posted voucher and its printout.
 * Most tests drive the screen state alone: _bootstrapServiceChargesEngine fills the job list and
 * the number preview, selectJob and committed lines build the workspace, and
 * _commitServiceVoucherTransaction posts it. What the state tells the user is collected in the
 * fixture's reports, and printed PDFs are caught through the print service's hand-over. The
 * long-title and message bar tests build the real ServiceChargesScreen instead, with a state of
 * its own.
 */
#include "support/console_capture.h"
#include "support/pdf_text.h"
#include "support/trading_company.h"
#include "support/widget_helpers.h"

#include "data/company_file/sql.h"
#include "presentation/printing/job_voucher_print_service.h"
#include "presentation/jobs/job_card_pick_dialog.h"
#include "presentation/documents/return_desk_widgets.h"
#include "presentation/jobs/service_charges_screen.h"
#include "presentation/service_billing/service_document_layout.h"
#include "presentation/widgets/elided_label.h"

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QTimer>
#include <QToolTip>

namespace {

class ServiceChargesTest : public TradingCompanyTest {
protected:
    // The two cards are CLOSED and INVOICED on purpose: the tests expect both in the job list, so
    // a card's status does not keep it out.
    void SetUp() override
    {
        TradingCompanyTest::SetUp();
        addCustomer(100001, "ACME WORKS");
        sql::insert(db(), "job_card", {{"job_no", "JC-101"}, {"job_title", "PUMP OVERHAUL"}, {"job_date", "2026-05-01"},
                                       {"customer_code", 100001}, {"status", "CLOSED"}});
        sql::insert(db(), "job_card", {{"job_no", "JC-102"}, {"job_title", "Gate"}, {"job_date", "2026-05-02"},
                                       {"customer_code", 100001}, {"status", "INVOICED"}});
        // The state is given a pointer to the fixture's report, so this must come before a test
        // loads the screen, or a failure in that load would not reach reports.
        state.setUserReport(&report);
    }
    // Goes through the same text fields as the desk, so hours and rate are parsed from strings:
    // "1.5" and "250" become a line of 375. It does not need a job card selected, and the lines
    // add up until they are cleared or posted.
    void addLine(const char* description, const char* hours, const char* rate)
    {
        state.document().setDescriptionText(description);
        state.document().setQuantityText(hours);
        state.document().setRateText(rate);
        state.document().commitDeskLine();
    }
    // Searches the list the state has loaded, not the database, so it needs a bootstrap first. An
    // unknown number gives an empty map, which selectJob would then be handed.
    QVariantMap job(const QString& number) const
    {
        for (const QVariantMap& row : state.jobList())
            if (row.value("job_no") == number)
                return row;
        return {};
    }

    // Built together with the fixture, before SetUp has added any job card, which is why the tests
    // using it load it explicitly.
    ServiceChargesScreenState state;
    QList<std::pair<ToastType, QString>> reports;
    FunctionReport report{[this](ToastType type, const QString& message) { reports << std::pair{type, message}; }};
};

TEST_F(ServiceChargesTest, LoadTakesEveryJobCardAndThePreviewOrOnFailureNothing)
{
    EXPECT_EQ(state.document().numberPreview(), ""); // no number is made up before the load
    state._bootstrapServiceChargesEngine();
    ASSERT_EQ(state.jobList().size(), 2);
    // JC-102 comes first although JC-101 was inserted before it: the card with the later date and
    // higher number heads the list.
    EXPECT_EQ(state.jobList().first().value("job_no"), "JC-102");
    EXPECT_EQ(state.document().numberPreview(), "LAB/26-27/0001");
    EXPECT_EQ(state.document().rateText(), "0.00");
    // The filter ignores case and looks at both title and number: "pump" finds PUMP OVERHAUL,
    // while "jc-1" finds JC-101 and JC-102.
    EXPECT_EQ(state.filterJobs("pump").size(), 1);
    EXPECT_EQ(state.filterJobs("jc-1").size(), 2);
    EXPECT_TRUE(state.filterJobs("nothing").isEmpty());

    // A failed load after a good one keeps nothing of the earlier one and refuses to post.
    sql::exec(db(), "DELETE FROM voucher_sequences WHERE voucher_type = 'LABOUR'");
    // Must exist before the second load, since it can only catch what is written while it is
    // alive.
    ConsoleCapture console;
    state._bootstrapServiceChargesEngine();
    EXPECT_TRUE(state.jobList().isEmpty());
    EXPECT_FALSE(state.isBusy());
    EXPECT_EQ(state.document().numberPreview(), "");
    EXPECT_TRUE(state.document().loadFailed());
    // Exactly one report also shows that the good load before it told the user nothing.
    ASSERT_EQ(reports.size(), 1);
    EXPECT_EQ(reports[0], std::pair(ToastType::error, QString("Unable to load the labour charges screen.\n"
                                                              "Voucher sequence not configured for LABOUR")));
    ASSERT_FALSE(console.lines().isEmpty());
    EXPECT_TRUE(console.lines().last().startsWith("System Engine Bootstrap Error: "));
    addLine("Fitter", "1", "100");
    // No job card is selected here either, yet the message is the one about the failed load, so
    // that check comes before the job card check.
    EXPECT_FALSE(state._commitServiceVoucherTransaction());
    EXPECT_EQ(reports.last().second, "The labour charges screen did not load, so nothing can be posted. Press NEW to load it again.");
}

TEST_F(ServiceChargesTest, PostingNeedsAJobCardAndLinesThenKeepsTheJobForTheNextVoucher)
{
    state._bootstrapServiceChargesEngine();
    const QString refusal = "Verification Interruption: Bind a Job Card Reference and ensure line elements are mapped.";
    // The two refusals come from opposite halves of the rule: first a line without a job card,
    // then, with the lines emptied, a job card without a line. Both give the same message.
    addLine("Fitter", "1.5", "250");
    EXPECT_FALSE(state._commitServiceVoucherTransaction());
    state.document().setLines({});
    state.selectJob(job("JC-101"));
    EXPECT_FALSE(state._commitServiceVoucherTransaction());
    ASSERT_EQ(reports.size(), 2);
    EXPECT_EQ(reports[0], std::pair(ToastType::error, refusal));
    EXPECT_EQ(reports[1], std::pair(ToastType::error, refusal));

    addLine("Fitter", "1.5", "250");
    state.document().setNarration("Night shift");
    EXPECT_TRUE(state._commitServiceVoucherTransaction());
    EXPECT_EQ(reports.last(), std::pair(ToastType::success, QString("Labour Voucher LAB/26-27/0001 successfully written to ledgers!")));
    // A successful post empties the lines and the narration but leaves the job card selected, and
    // the preview moves on from 0001 to 0002.
    EXPECT_TRUE(state.document().lines().isEmpty());
    EXPECT_TRUE(state.document().narration().isEmpty());
    EXPECT_EQ(state.selectedJobNumber(), "JC-101");
    EXPECT_EQ(state.document().numberPreview(), "LAB/26-27/0002");
    // 1.5 hours at 250 reach the job's ledger as 375.
    EXPECT_EQ(sql::scalar(db(), "SELECT amount FROM job_ledger WHERE job_head = 'LABOUR'").toDouble(), 375);

    addLine("Welder", "2", "300");
    // The state still holds the card it selected earlier, so the refusal has to come from looking
    // the card up again while posting.
    sql::exec(db(), "DELETE FROM job_card WHERE job_no = 'JC-101'");
    EXPECT_FALSE(state._commitServiceVoucherTransaction());
    EXPECT_EQ(reports.last(), std::pair(ToastType::error, QString("Transaction Interruption: Target Job Card "
                                                                  "'JC-101' could not be found in records.")));
    // A failed post leaves the typed line in the workspace, so the user can choose another card
    // without entering it again.
    EXPECT_EQ(state.document().lines().size(), 1);
}

TEST_F(ServiceChargesTest, PrintIsAPreviewJobVoucherOfTheWorkspace)
{
    state._bootstrapServiceChargesEngine();
    addLine("Fitter", "1.5", "250");
    JobVoucherModel pending = state.printModel().value();
    EXPECT_EQ(pending.jobNumber, "PENDING");
    EXPECT_EQ(pending.jobTitle, ServiceChargesScreenState::jobPrompt);
    EXPECT_EQ(pending.customerCode, 0);

    state.selectJob(job("JC-101"));
    addLine("Welder", "2", "300");
    const JobVoucherModel voucher = state.printModel().value();
    EXPECT_EQ(voucher.voucherNumber, "LAB/26-27/0001");
    EXPECT_EQ(voucher.type, JobVoucherType::labourCharge);
    EXPECT_EQ(voucher.jobTitle, "PUMP OVERHAUL");
    EXPECT_EQ(voucher.customerCode, 100001);
    EXPECT_EQ(voucher.address, "PENDING");
    EXPECT_TRUE(voucher.preview);
    // The Fitter line added before the job card was selected is still there, so the total is 375 +
    // 600 = 975.
    ASSERT_EQ(voucher.lines.size(), 2);
    EXPECT_EQ(voucher.lines[0].unit, "HRS");
    EXPECT_EQ(voucher.lines[0].amount, 375);
    EXPECT_EQ(voucher.totalAmount, 975);

    QString jobName;
    QString text;
    // The hand-over is set on the service, not on an object of this test, and its lambda refers to
    // local variables. It is therefore cleared right after printing, before jobName and text go
    // out of scope.
    JobVoucherPrintService::setPrintHandOver([&](const QByteArray& pdf, const QString& name) {
        jobName = name;
        text = pdfPageTexts(pdf).join('\n');
    });
    state._executePrintLogMapping(nullptr);
    JobVoucherPrintService::setPrintHandOver({});
    // The slashes of LAB/26-27/0001 become underscores, as they cannot stand in a file name; the
    // hyphen stays.
    EXPECT_EQ(jobName, "Voucher_LAB_26-27_0001.pdf");
    EXPECT_TRUE(text.contains("PREVIEW - NOT POSTED"));
    EXPECT_TRUE(text.contains("ACME")) << text.toStdString(); // the customer's name heads the party block
    EXPECT_FALSE(text.contains("Account Profile Details"));
}

// PRINT after POST prints the voucher just posted, under the number it was stored with, as posted; new lines are
// printed as a preview again, and NEW leaves nothing to print.
TEST_F(ServiceChargesTest, PrintAfterPostPrintsTheVoucherJustPosted)
{
    state._bootstrapServiceChargesEngine();
    state.selectJob(job("JC-101"));
    addLine("Fitter", "1.5", "250");
    addLine("Welder", "2", "300");
    ASSERT_TRUE(state._commitServiceVoucherTransaction());
    // With the workspace empty, whatever prints next can only come from what was kept of the
    // posted voucher.
    ASSERT_TRUE(state.document().lines().isEmpty());

    QStringList printed;
    JobVoucherPrintService::setPrintHandOver([&](const QByteArray& pdf, const QString& name) {
        // The name goes first with a line break after it, so startsWith checks the complete file
        // name and contains searches the page text.
        printed << name + "\n" + pdfPageTexts(pdf).join('\n');
    });
    state._executePrintLogMapping(nullptr);
    ASSERT_EQ(printed.size(), 1);
    EXPECT_TRUE(printed[0].startsWith("Voucher_LAB_26-27_0001.pdf\n")) << printed[0].toStdString();
    EXPECT_FALSE(printed[0].contains("PREVIEW - NOT POSTED"));
    EXPECT_TRUE(printed[0].contains("Welder")) << printed[0].toStdString();
    EXPECT_TRUE(printed[0].contains("Labour charges applied to Job Card Reference: JC-101")) << printed[0].toStdString();
    const JobVoucherModel posted = state.printModel().value();
    EXPECT_EQ(posted.totalAmount, 975);
    EXPECT_EQ(posted.jobNumber, "JC-101");

    // One new line is enough to turn the model from the posted voucher 0001 back to a preview, now
    // under the next number, 0002.
    addLine("Painter", "1", "80");
    EXPECT_TRUE(state.printModel().value().preview);
    EXPECT_EQ(state.printModel().value().voucherNumber, "LAB/26-27/0002");

    state.startNew();
    // Drops the earlier success message so that the single report counted below is the refusal to
    // print.
    reports.clear();
    state._executePrintLogMapping(nullptr);
    JobVoucherPrintService::setPrintHandOver({});
    // Still the one printout from before: the refused print handed nothing over.
    EXPECT_EQ(printed.size(), 1);
    ASSERT_EQ(reports.size(), 1);
    EXPECT_EQ(reports[0].first, ToastType::error);
}

TEST_F(ServiceChargesTest, PickerFiltersIgnoringCaseAndPicksARow)
{
    state._bootstrapServiceChargesEngine();
    JobCardPickDialog dialog(ServiceChargesScreen::jobPickOptions(state), nullptr);
    EXPECT_EQ(dialog.list()->count(), 2);
    dialog.searchField()->setText("zzz");
    // The dialog is never shown, so isVisible would be false for its children in any case;
    // isHidden tells whether the widget itself was hidden.
    EXPECT_TRUE(dialog.list()->isHidden());
    EXPECT_FALSE(dialog.emptyText()->isHidden());
    dialog.searchField()->setText("gate");
    ASSERT_EQ(dialog.list()->count(), 1);
    // Stands for Enter or a double click on the row. The pick options were made from this state,
    // so the choice arrives there without the dialog returning anything.
    emit dialog.list()->itemActivated(dialog.list()->item(0));
    EXPECT_EQ(state.selectedJobNumber(), "JC-102");
    EXPECT_EQ(state.document().jobCardText(), "JC-102 | Gate");
}

// A job card's long title is cut with "…" at the end of the header's card, whole in its tooltip, never mid-word at the
// edge.
TEST_F(ServiceChargesTest, ALongJobTitleIsCutWithAMarkAndWholeInItsTooltip)
{
    const QString title = "COMPLETE ENGINE OVERHAUL AND GEARBOX REBUILD OF THE GENERATOR SET AFTER 60K SERVICE HOURS";
    sql::insert(db(), "job_card", {{"job_no", "JC-103"}, {"job_title", title}, {"job_date", "2026-05-03"},
                                   {"customer_code", 100001}, {"status", "OPEN"}});
    ShownWindow shown;
    // The window is the parent and deletes the screen, so the test must not.
    auto* screen = new ServiceChargesScreen(&shown.window);
    screen->resize(1200, 800);
    screen->show();
    // The job list is read only after the pending events have run, once the shown screen has had
    // its turn to load and lay itself out.
    QCoreApplication::processEvents();
    for (const QVariantMap& row : screen->state().jobList())
        if (row.value("job_no") == "JC-103")
            screen->state().selectJob(row);
    QCoreApplication::processEvents();
    const QString whole = screen->state().document().jobCardText();
    // The state keeps the whole title; only the label on screen is cut. This also fails if the
    // loop above found no JC-103.
    ASSERT_TRUE(whole.endsWith(title));
    const ElidedLabel* shownTitle = nullptr;
    for (const QLabel* label : screen->findChildren<QLabel*>()) // (the label has no meta-object of its own)
        if (auto* elided = dynamic_cast<const ElidedLabel*>(label); elided && elided->fullText() == whole)
            shownTitle = elided;
    ASSERT_NE(shownTitle, nullptr);
    EXPECT_NE(shownTitle->text(), whole) << "too long for the card";
    EXPECT_TRUE(shownTitle->text().endsWith(QChar(0x2026))) << shownTitle->text().toStdString();
    EXPECT_EQ(shownTitle->toolTip(), whole);
    // Measured in the label's own font: the cut text with its mark has to fit the label, or the
    // mark would itself be clipped.
    EXPECT_LE(shownTitle->fontMetrics().horizontalAdvance(shownTitle->text()), shownTitle->contentsRect().width());

    // Hovering the title shows it whole: the tooltip event goes where the mouse is taken, the card the title is on.
    const QPoint at = shownTitle->mapTo(&shown.window, shownTitle->rect().center());
    // childAt passes over widgets that let the mouse through, so this finds the widget a real
    // hover would reach. Sending the event straight to the label would not prove that.
    QWidget* hovered = shown.window.childAt(at);
    ASSERT_NE(hovered, nullptr);
    // The tooltip is shared by the whole application, so an earlier one is put away first;
    // otherwise isVisible could be true without this event.
    QToolTip::hideText();
    QHelpEvent hover(QEvent::ToolTip, hovered->mapFrom(&shown.window, at), shown.window.mapToGlobal(at));
    QApplication::sendEvent(hovered, &hover);
    EXPECT_TRUE(QToolTip::isVisible());
    EXPECT_EQ(QToolTip::text(), whole);
    QToolTip::hideText();
}

} // namespace

namespace {

// Posted after lines were added (each confirmed briefly in the bar), the voucher's confirmation stays in the bar for
// the bar's usual time, not a line's brief one.
TEST_F(ServiceChargesTest, APostingIsConfirmedInTheBarForItsUsualTime)
{
    ShownWindow shown;
    auto* screen = new ServiceChargesScreen(&shown.window);
    screen->resize(1200, 800);
    screen->show();
    QCoreApplication::processEvents();
    ServiceChargesScreenState& desk = screen->state();
    for (const QVariantMap& row : desk.jobList())
        if (row.value("job_no") == "JC-101")
            desk.selectJob(row);
    desk.document().setDescriptionText("Fitter");
    desk.document().setQuantityText("1.5");
    desk.document().setRateText("250");
    desk.document().commitDeskLine();
    MessageBar* bar = screen->desk()->messageBar();
    // Makes sure the line's short message is really in the bar, so that the posting has a running
    // brief time to replace.
    ASSERT_TRUE(bar->shownText().startsWith("Line item successfully")) << bar->shownText().toStdString();

    ASSERT_TRUE(desk._commitServiceVoucherTransaction());
    QCoreApplication::processEvents();
    EXPECT_EQ(bar->shownText(), "Labour Voucher LAB/26-27/0001 successfully written to ledgers!");
    // The text alone would not be enough: the new message could appear and still vanish after the
    // shorter time left from the line.
    EXPECT_EQ(bar->timer()->interval(), MessageBar::defaultMilliseconds);
}

} // namespace
