/*
 * Prints job vouchers to PDF and reads the text back from the pages, without a printer. The
 * fixture replaces the service's hand-over step with one that stores the page texts and the job
 * name. The tests start from labour(), change what they need, run executePrintJobWorkflow and look
 * at the stored pages or, where printing is refused or fails, at the toast. The hand-over is set
 * through a static call, so it is installed before each test and emptied after it.
 */
#include "support/console_capture.h"
#include "support/pdf_text.h"
#include "support/trading_company.h"
#include "support/widget_helpers.h"

#include "data/company_file/sql.h"
#include "core/app_exception.h"
#include "presentation/framework/desktop_toast.h"
#include "presentation/printing/job_voucher_print_service.h"

#include <QRegularExpression>

namespace {

class JobVoucherPrintTest : public TradingCompanyTest {
protected:
    void SetUp() override
    {
        TradingCompanyTest::SetUp();
        JobVoucherPrintService::setPrintHandOver([this](const QByteArray& pdf, const QString& jobName) {
            printed = pdfPageTexts(pdf);
            this->jobName = jobName;
        });
    }
    void TearDown() override
    {
        // The function installed in SetUp holds `this`, which is gone after the test.
        JobVoucherPrintService::setPrintHandOver({});
        TradingCompanyTest::TearDown();
    }
    // A customer code of 0 gives a voucher without an account.
    static JobVoucherModel labour(qint64 customerCode)
    {
        JobVoucherModel voucher;
        voucher.voucherNumber = "LAB/26-27/0007";
        voucher.type = JobVoucherType::labourCharge;
        voucher.jobNumber = "JC-101";
        voucher.jobTitle = "Pump overhaul";
        voucher.customerCode = customerCode;
        // The service has to replace these with the account's details or a dash; the first test
        // looks for PENDING to show that none of them reached the page.
        voucher.address = voucher.taxNumber = voucher.phone = "PENDING";
        voucher.date = QDateTime(QDate(2026, 3, 5), QTime(10, 0));
        // Amounts are given, not worked out here: 1.5 × 250 = 375 and 2 × 300 = 600, together the
        // 975 below.
        voucher.lines = {{"LABOUR", "Fitter", "HRS", 1.5, 250, 375}, {"LABOUR", "Welder", "HRS", 2, 300, 600}};
        voucher.totalAmount = 975;
        return voucher;
    }
    QString text() const { return printed.join('\n'); }

    QStringList printed;
    QString jobName;
};

TEST_F(JobVoucherPrintTest, LabourVoucherPrintsTheCompanyTheCustomerAccountAndTheLines)
{
    sql::insert(db(), "chart_of_accounts", {{"code", 100001}, {"name", "ACME"}, {"parent_header", "ASSETS"},
                                            {"account_type", "CUSTOMER"}, {"address", "  4 Mill Road  "},
                                            {"gstin", "33AAA"}, {"phone", "98401"}});
    JobVoucherPrintService().executePrintJobWorkflow(nullptr, labour(100001));

    ASSERT_EQ(printed.size(), 1);
    EXPECT_EQ(jobName, "Voucher_LAB_26-27_0007.pdf"); // a file name: no path separators
    for (const char* expected : {"TEST TRADERS", "LABOUR CHARGES ENTRY", "Hours Spent", "Address: 4 Mill Road",
                                 "GSTIN: 33AAA | Contact: 98401", "Code: 100001", "05-03-2026", "JC-101", "Pump overhaul",
                                 "1.5 HRS", "250.00", "375.00", "2 HRS", "975.00", "ACME"})
        EXPECT_TRUE(text().contains(expected)) << expected;
    EXPECT_FALSE(text().contains("PENDING"));
    EXPECT_FALSE(text().contains("PREVIEW"));
    // The pattern allows line breaks between caption and value, since text read back from a PDF
    // may put them on separate lines.
    EXPECT_TRUE(text().contains(QRegularExpression("NARRATION:\\s+—"))) << text().toStdString();
}

// What nobody stored prints as "—": no made-up "N/A" for a blank address, tax number, phone, name or narration.
TEST_F(JobVoucherPrintTest, AnAccountWithoutDetailsPrintsDashes)
{
    sql::insert(db(), "chart_of_accounts", {{"code", 100002}, {"name", "BLANK"}, {"parent_header", "ASSETS"},
                                            {"account_type", "CUSTOMER"}, {"address", "   "}});
    // Two ways to have no details: no account at all, and an account with a blank address and
    // neither GSTIN nor phone stored.
    for (qint64 code : {0, 100002}) {
        JobVoucherPrintService().executePrintJobWorkflow(nullptr, labour(code));
        EXPECT_TRUE(text().contains("Address: —")) << code;
        EXPECT_TRUE(text().contains("GSTIN: — | Contact: —")) << code;
    }
    // Without an account the party's name is not known either.
    EXPECT_TRUE(text().contains("BLANK"));
    // The loop ended with account 100002, and each hand-over replaces `printed`, so the voucher
    // without an account has to be printed again.
    JobVoucherPrintService().executePrintJobWorkflow(nullptr, labour(0));
    EXPECT_TRUE(text().contains(QRegularExpression("PARTY DETAILS:\\s+—"))) << text().toStdString();
    EXPECT_FALSE(text().contains("N/A")) << text().toStdString();
}

// A company or customer that cannot be read is never replaced by a built-in one: the print is refused, saying why.
TEST_F(JobVoucherPrintTest, AnUnreadProfileOrCustomerRefusesThePrint)
{
    ShownWindow shown;
    const struct {
        const char* fault;
        const char* reason;
    } cases[] = {
        {"DELETE FROM company_profile", "The company profile could not be read: the company has no profile."},
        {"ALTER TABLE company_profile RENAME TO company_profile_gone", "The company profile could not be read: "},
        {"ALTER TABLE chart_of_accounts RENAME TO chart_gone", "The customer's account could not be read: "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fault);
        // Each fault, a renamed table included, is undone through this savepoint, so the next case
        // starts with the tables intact.
        sql::exec(db(), "SAVEPOINT fault");
        sql::exec(db(), c.fault);
        // Only a hand-over writes `printed`, so it is emptied to show that none took place.
        printed.clear();
        JobVoucherPrintService().executePrintJobWorkflow(&shown.window, labour(100001));
        EXPECT_TRUE(printed.isEmpty());
        ASSERT_NE(DesktopToast::current(), nullptr);
        EXPECT_EQ(DesktopToast::current()->type(), ToastType::error);
        // Only the start is compared, since for the renamed tables the expected reason stops at
        // the colon and the cause follows it.
        EXPECT_TRUE(DesktopToast::current()->message().startsWith(QString("The voucher was not printed: ") + c.reason))
            << DesktopToast::current()->message().toStdString();
        sql::exec(db(), "ROLLBACK TO fault");
        // ROLLBACK TO undoes the fault but keeps the savepoint open; RELEASE ends it.
        sql::exec(db(), "RELEASE fault");
    }
}

TEST_F(JobVoucherPrintTest, KindDecidesTitleAndQuantityCaptionAndAPreviewIsMarked)
{
    JobVoucherModel voucher = labour(0);
    // The lines stay labour lines: title and quantity caption follow the type alone.
    voucher.type = JobVoucherType::materialReturn;
    voucher.preview = true;
    voucher.remarks = "Unused pipes back";
    JobVoucherPrintService().executePrintJobWorkflow(nullptr, voucher);
    for (const char* expected : {"MATERIAL RETURN LOG", "Returned Qty", "PREVIEW - NOT POSTED", "Unused pipes back"})
        EXPECT_TRUE(text().contains(expected)) << expected;
    EXPECT_EQ(JobVoucherPrintService::kindOf(JobVoucherType::materialIssue).title, "MATERIAL ISSUE VOUCHER");
    EXPECT_EQ(JobVoucherPrintService::kindOf(JobVoucherType::materialIssue).quantityCaption, "Issued Qty");
}

TEST_F(JobVoucherPrintTest, LongVoucherContinuesOnTheNextPageWithTheTotalAfterTheLastRow)
{
    JobVoucherModel voucher = labour(0);
    voucher.lines.clear();
    // Enough rows to run past the first page; 60 × 10 gives the total of 600.
    for (int i = 1; i <= 60; ++i)
        voucher.lines << JobVoucherLineItem{"LABOUR", QString("Task %1").arg(i), "HRS", 1, 10, 10};
    voucher.totalAmount = 600;
    JobVoucherPrintService().executePrintJobWorkflow(nullptr, voucher);
    // With a single page, first and last would be the same text and the checks on TOTAL VALUE
    // would contradict each other.
    ASSERT_GE(printed.size(), 2);
    EXPECT_TRUE(printed.last().contains("Task 60"));
    EXPECT_TRUE(printed.last().contains("TOTAL VALUE:"));
    EXPECT_TRUE(printed.last().contains("Authorized Store / Officer Sign"));
    EXPECT_FALSE(printed.first().contains("TOTAL VALUE:"));
}

TEST_F(JobVoucherPrintTest, HandOverFailureIsTracedAndShownAsAnErrorToast)
{
    // Takes the place of the fixture's hand-over, so the failure comes after the PDF has been
    // built.
    JobVoucherPrintService::setPrintHandOver([](const QByteArray&, const QString&) { throw AppException("printer offline"); });
    ShownWindow shown;
    ConsoleCapture console;
    // The exception stays inside the service: the caller sees no throw, and the failure shows in
    // the console line and the toast.
    EXPECT_NO_THROW(JobVoucherPrintService().executePrintJobWorkflow(&shown.window, labour(0)));
    EXPECT_TRUE(console.lines().contains("⛔ [Quarvo PRINT TRACE] PIPELINE EXCEPTION: printer offline"));
    ASSERT_NE(DesktopToast::current(), nullptr);
    EXPECT_EQ(DesktopToast::current()->type(), ToastType::error);
    EXPECT_EQ(DesktopToast::current()->message(),
              "Error in (Print Service) Generating data to send to Printer : printer offline");
}

} // namespace
