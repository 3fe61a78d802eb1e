// The invoice print modes do what they say: "DIRECT" prints on the printer set in the configuration without a
// dialog, or says that printer cannot be found and opens the preview; "PREVIEW" opens the preview.
#include "support/app_fixture.h"

#include "core/app_exception.h"
#include "data/company_file/sql.h"
#include "presentation/framework/user_report.h"
#include "presentation/printing/invoice_printing.h"
#include "presentation/framework/app_navigator.h"
#include "presentation/framework/desktop_toast.h"
#include "support/widget_helpers.h"

#include <QLabel>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {

// Runs the print function against a company database and records what it did: the preview callback
// adds to `previews`, the report to `reports`. A test replaces the direct printing step through
// setDirectPrint, or leaves it alone to get the real printer lookup.
class InvoicePrintModeTest : public CompanyTest {
protected:
    void SetUp() override
    {
        CompanyTest::SetUp();
        // print() stores its settings with an UPDATE, which changes nothing without a profile row.
        saveProfile();
    }
    void TearDown() override
    {
        // The function set through this static call outlives the test, while the lambdas given to
        // it may hold references to a test's local variables. It is emptied so that a later test
        // cannot call them.
        InvoicePrinting::setDirectPrint({});
        CompanyTest::TearDown();
    }
    InvoicePrinting::Outcome print(const QString& mode, const QVariant& printer)
    {
        sql::exec(db(), "UPDATE company_profile SET invoice_print_mode = ?, pos_printer_name = ?", {mode, printer});
        // Emptied on each call, so the lists show the outcome of one print only.
        previews.clear();
        reports.clear();
        return InvoicePrinting::print("%PDF-bytes", "SalesInvoice_INV_26-27_0001.pdf", report,
                                      [this](const QByteArray&, const QString& fileName) { previews << fileName; });
    }

    QStringList previews;
    QStringList reports;
    // The type goes into the text as a prefix, so one comparison checks both the severity and the
    // wording.
    FunctionReport report{[this](ToastType type, const QString& text) {
        reports << (type == ToastType::warning   ? "warning: "
                    : type == ToastType::error   ? "error: "
                    : type == ToastType::success ? "success: "
                                                 : "other: ")
                       + text;
    }};
};

TEST_F(InvoicePrintModeTest, DirectModeWithoutItsPrinterSaysSoAndFallsBackToThePreview)
{
    // No printer of that name is installed on a test machine: the real lookup finds none.
    EXPECT_EQ(print("DIRECT", "Quarvo Test Printer That Is Not Installed"), InvoicePrinting::Outcome::previewed);
    EXPECT_EQ(previews, QStringList{"SalesInvoice_INV_26-27_0001.pdf"});
    EXPECT_EQ(reports, QStringList{"error: The printer \"Quarvo Test Printer That Is Not Installed\" set for direct printing "
                                   "cannot be found on this computer. The invoice opens in the preview."});

    // A name of spaces only counts as no printer, which has its own message.
    EXPECT_EQ(print("DIRECT", "   "), InvoicePrinting::Outcome::previewed);
    EXPECT_EQ(reports, QStringList{"error: No printer is set for direct printing; the invoice opens in the preview."});
    EXPECT_EQ(previews.size(), 1);

    // Settings that cannot be read: told (an error, which stays until seen), and the preview opens.
    sql::exec(db(), "UPDATE company_profile SET invoice_print_mode = 'DIRECT'");
    // Renaming the table makes reading the settings fail. The print() helper cannot be used here,
    // since its own UPDATE would fail first, so the lists are cleared by hand.
    sql::exec(db(), "ALTER TABLE company_profile RENAME TO gone");
    previews.clear();
    reports.clear();
    EXPECT_EQ(InvoicePrinting::print("%PDF-bytes", "SalesInvoice_INV_26-27_0001.pdf", report,
                                     [this](const QByteArray&, const QString& fileName) { previews << fileName; }),
              InvoicePrinting::Outcome::previewed);
    // Renamed back before the ASSERT below, which could end the test early and leave the table
    // missing for the teardown.
    sql::exec(db(), "ALTER TABLE gone RENAME TO company_profile");
    EXPECT_EQ(previews.size(), 1);
    ASSERT_EQ(reports.size(), 1);
    // The wording inside the brackets is left open, except that it has to name the table.
    EXPECT_TRUE(reports[0].startsWith("error: The print settings could not be read (")) << reports[0].toStdString();
    EXPECT_TRUE(reports[0].contains("company_profile")) << reports[0].toStdString();
}

TEST_F(InvoicePrintModeTest, DirectModePrintsOnTheConfiguredPrinterWithoutThePreview)
{
    QStringList printed;
    InvoicePrinting::setDirectPrint([&](const QByteArray& pdf, const QString& printer, const QString& job) {
        printed << QString::fromLatin1(pdf) + " on " + printer + " as " + job;
    });
    // The mode is matched in any case and the printer name is trimmed; the PDF's file name becomes
    // the job name.
    EXPECT_EQ(print("direct", " Counter Printer "), InvoicePrinting::Outcome::printedDirectly);
    EXPECT_EQ(printed, QStringList{"%PDF-bytes on Counter Printer as SalesInvoice_INV_26-27_0001.pdf"});
    EXPECT_TRUE(previews.isEmpty());
    EXPECT_EQ(reports, QStringList{"success: Invoice sent to the printer \"Counter Printer\"."});

    // A printer that fails on the way: told why, and the preview opens.
    InvoicePrinting::setDirectPrint([](const QByteArray&, const QString&, const QString&) {
        throw AppException("The printer could not be started.");
    });
    EXPECT_EQ(print("DIRECT", "Counter Printer"), InvoicePrinting::Outcome::previewed);
    EXPECT_EQ(reports, QStringList{"error: The printer could not be started. The invoice opens in the preview."});
    EXPECT_EQ(previews.size(), 1);
}

TEST_F(InvoicePrintModeTest, PreviewModeAndNoModeOpenThePreview)
{
    QStringList printed;
    InvoicePrinting::setDirectPrint([&](const QByteArray&, const QString& printer, const QString&) { printed << printer; });
    // The second mode is an invalid QVariant, whose toString() is a null string: no mode is set.
    for (const QVariant& mode : {QVariant("PREVIEW"), QVariant()}) {
        EXPECT_EQ(print(mode.toString(), "Counter Printer"), InvoicePrinting::Outcome::previewed);
        EXPECT_EQ(previews.size(), 1);
        EXPECT_TRUE(reports.isEmpty());
    }
    EXPECT_TRUE(printed.isEmpty());
}

} // namespace

// In the main window, the reason the printer was not used is still listed once the preview page has opened over the
// desk that printed.
TEST_F(InvoicePrintModeTest, TheReasonStaysListedOverThePreviewPage)
{
    ShownWindow shown;
    auto* pages = new QStackedWidget;
    auto* layout = new QVBoxLayout(&shown.window);
    layout->addWidget(pages, 1);
    // The strip sits beside the page stack and not inside a page, so pushing the preview does not
    // hide it with the desk.
    layout->addWidget(new ToastStrip);
    AppNavigator::attach(pages);
    auto* desk = new QLabel(QStringLiteral("SALES INVOICE"));
    AppNavigator::setRoot(desk);
    QCoreApplication::processEvents();

    sql::exec(db(), "UPDATE company_profile SET invoice_print_mode = 'DIRECT', pos_printer_name = ''");
    ToastReport toasts(desk);
    QTest::keyClick(&shown.window, Qt::Key_P); // the person's PRINT
    InvoicePrinting::print("%PDF-bytes", "SalesInvoice_INV_26-27_0001.pdf", toasts, [](const QByteArray&, const QString&) {
        AppNavigator::push(new QLabel(QStringLiteral("PDF PREVIEW")));
    });
    // Carries out pending deleteLater calls, which processEvents alone may leave waiting; a toast
    // dropped with the page change would then be missing from the list below.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
    EXPECT_EQ(AppNavigator::depth(), 2);
    QStringList listed;
    for (const ToastView* toast : DesktopToast::shown())
        listed << toast->message();
    EXPECT_EQ(listed, QStringList{"No printer is set for direct printing; the invoice opens in the preview."});

    // Toasts and navigator are reached through static calls and are not tied to this test, so the
    // toasts are deleted and the page stack is detached while the window that owns it still
    // exists.
    for (ToastView* toast : DesktopToast::shown())
        delete toast;
    AppNavigator::attach(nullptr);
}
