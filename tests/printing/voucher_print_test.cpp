/*
 * Checks finance voucher printing, from rows in the voucher and ledger tables to the text read
 * back from the PDF, and the preview that shows it. Rows have to be written in order: header()
 * gives the id that line() needs, and line() gives the id that bill() and the job ledger entry
 * refer to. Printing by id returns an empty optional when it fails and writes the reason to the
 * console, so the failure test reads captured console lines instead of catching exceptions. The
 * last test goes through AppNavigator, whose shared state it sets up and clears itself.
 */
#include "data/company_file/sql.h"
#include "services/voucher_print_service.h"
#include "support/pdf_text.h"
#include "support/app_fixture.h"
#include "support/console_capture.h"
#include "support/widget_helpers.h"

#include "presentation/framework/desktop_toast.h"
#include "presentation/framework/app_navigator.h"
#include "presentation/printing/pdf_preview_screen.h"
#include "presentation/printing/voucher_preview.h"

#include <QStackedWidget>

namespace {

class VoucherPrintTest : public CompanyTest {
protected:
    void SetUp() override
    {
        CompanyTest::SetUp();
        sql::insert(db(), "company_profile",
                    {{"company_name", "Asha Traders"}, {"phone", "98400"}, {"address", "1 Main Road"},
                     {"gstin", "33ABCDE1234F1Z5"}, {"currency_symbol", "₹"}, {"decimal_places", 2}});
        // The address has a doubled comma and a stray space on purpose; the receipt test expects
        // the empty part dropped and the rest joined as 12 Bazaar St, Town, TN.
        sql::insert(db(), "chart_of_accounts",
                    {{"code", 100001}, {"name", "RAVI STORES"}, {"parent_header", "ASSETS"},
                     {"account_type", "SUNDRY_DEBTORS"}, {"phone", "94440"}, {"address", "12 Bazaar St,, Town , TN"}});
    }
    // Changes the configuration row of one type. The map keys go into the SQL text as column
    // names, because a placeholder can only stand for a value, so they must be real columns and
    // the map must not be empty. The type is a configuration type such as CASH_RECEIPT, not the
    // voucher's own type; for a type without a row nothing is changed.
    void configure(const QString& type, const QVariantMap& values)
    {
        QStringList sets;
        QVariantList binds;
        for (auto it = values.begin(); it != values.end(); ++it) {
            sets << it.key() + " = ?";
            binds << it.value();
        }
        // Bound last because its placeholder, in the WHERE clause, comes after those of the SET
        // list.
        binds << type;
        sql::exec(db(), "UPDATE voucher_sequences SET " + sets.join(", ") + " WHERE voucher_type = ?", binds);
    }
    qint64 header(const QString& type, const QString& number, const QVariantMap& extra = {})
    {
        QVariantMap row{{"voucher_number", number}, {"voucher_date", "2026-04-05"}, {"voucher_type", type}};
        row.insert(extra);
        return sql::insert(db(), "voucher_headers", row);
    }
    // The amount stays positive and the sign carries the side: in the receipts below the cash
    // account takes 1 and the party -1, in the payment the other way round. The party link is
    // separate from the account and is null unless given.
    qint64 line(qint64 headerId, int account, double amount, int sign, const QVariant& party = {},
                const QString& narration = {})
    {
        return sql::insert(db(), "voucher_lines",
                           {{"header_id", headerId}, {"account_code", account}, {"amount", amount},
                            {"account_sign", sign}, {"party_link_code", party}, {"narration", narration}});
    }
    // Ties a bill to a voucher line through voucher_line_id, always for party 100001. The date is
    // stored as the text given, which lets tests use forms that are not dates.
    void bill(qint64 lineId, const QString& number, const QString& date, double amount, int sign)
    {
        sql::insert(db(), "party_outstanding_ledger",
                    {{"party_code", 100001}, {"bill_no", number}, {"bill_date", date}, {"amount", amount},
                     {"account_sign", sign}, {"voucher_line_id", lineId}});
    }
    // A failed print becomes an empty string, so checks for expected text fail with a message
    // instead of reading an empty optional.
    static QString text(const std::optional<QByteArray>& pdf) { return pdf ? pdfPageTexts(*pdf).join('\n') : QString(); }
};

TEST(VoucherConfigurationType, FollowsTheVoucherType)
{
    // The type is matched trimmed and in any case, and both spellings of journal and of expense
    // lead to one configuration. INCOME keeps its own name.
    const QList<std::pair<QString, QString>> cases{{"RECEIPT", "CASH_RECEIPT"}, {" payment ", "CASH_PAYMENT"},
                                                   {"JOURNAL", "JOURNAL_ENTRY"}, {"JOURNAL_ENTRY", "JOURNAL_ENTRY"},
                                                   {"EXPENSE", "EXPENSES"}, {"EXPENSES", "EXPENSES"},
                                                   {"INCOME", "INCOME"}};
    for (const auto& [type, configuration] : cases)
        EXPECT_EQ(VoucherPrintService::configurationType(type), configuration) << type.toStdString();
}

TEST_F(VoucherPrintTest, FailuresGiveNothingAndOneConsoleLine)
{
    // Has to exist before the first print call, since the checks read the last line it captured.
    ConsoleCapture console;
    EXPECT_FALSE(VoucherPrintService::generateVoucherPdfById(999));
    EXPECT_EQ(console.lines().last(), "Finance voucher PDF generation error: Voucher not found");

    // INCOME maps to itself and has no configuration row in this company, so the voucher is found
    // and the print stops at the configuration.
    EXPECT_FALSE(VoucherPrintService::generateVoucherPdfById(header("INCOME", "INC/1")));
    EXPECT_EQ(console.lines().last(), "Finance voucher PDF generation error: Voucher configuration missing for INCOME");

    // Receipts do have a configuration, so this voucher gets past both earlier refusals and fails
    // on its empty date. Only the start of the message is checked.
    const qint64 undated = header("RECEIPT", "REC/1", {{"voucher_date", ""}});
    EXPECT_FALSE(VoucherPrintService::generateVoucherPdfById(undated));
    EXPECT_TRUE(console.lines().last().startsWith("Finance voucher PDF generation error: "));
}

TEST_F(VoucherPrintTest, ReceiptShowsThePartyHowMuchAndTheBillsSettled)
{
    configure("CASH_RECEIPT", {{"print_header", 0}});
    const qint64 id = header("RECEIPT", "REC/26-27/0001", {{"narration", "Part payment"}});
    line(id, 1001, 125, 1);
    // The party link is blank instead of null or a code; the line must still print its bill.
    // Together the two party lines, 100 + 25, match the 125 received.
    const qint64 blank = line(id, 100001, 100, -1, "  ");
    const qint64 second = line(id, 100001, 25, -1, 100001);
    bill(blank, "INV/0004", "2026-03-01", 100, -1);
    bill(second, "OPENING", "31-03-2026", 25, -1); // not a date: printed as it is stored

    const QString pdf = text(VoucherPrintService::generateVoucherPdfById(id));
    for (const char* expected : {"RECEIPT VOUCHER", "REC/26-27/0001", "05/04/2026", "RECEIVED FROM", "RAVI STORES",
                                 "12 Bazaar St, Town, TN", "Contact No: 94440", "Received Into", "CASH",
                                 "TOTAL RECEIVED", "₹ 125.00", "BILL ALLOCATION DETAILS", "01/03/2026", "31-03-2026",
                                 "Narration", "Part payment"})
        EXPECT_TRUE(pdf.contains(QString::fromUtf8(expected))) << expected << "\n" << pdf.toStdString();
    // One block for each of the two party lines that has a bill.
    EXPECT_EQ(pdf.count("BILL ALLOCATION DETAILS"), 2);
    EXPECT_FALSE(pdf.contains("ASHA TRADERS")); // no company block with the print header off
}

TEST_F(VoucherPrintTest, PaymentTakesTheConfiguredTitleLabelHeaderAndSignatories)
{
    // The title and the party label print trimmed and in capitals, as CASH OUT and SUPPLIER.
    configure("CASH_PAYMENT", {{"print_title", "  Cash Out  "}, {"party_label", "supplier"}, {"print_header", 1},
                               {"left_signatory", "Prepared By"}, {"right_signatory", " "}, {"footer_note", "Thank you"}});
    const qint64 id = header("PAYMENT", "PAY/1", {{"instrument_type", "BANK"}, {"instrument_no", "000123"},
                                                  {"instrument_date", "2026-04-07"}});
    line(id, 100001, 80, 1, 100001);
    line(id, 1002, 80, -1);

    const QString pdf = text(VoucherPrintService::generateVoucherPdfById(id));
    for (const char* expected : {"ASHA TRADERS", "Phone: 98400", "Tax No: 33ABCDE1234F1Z5", "CASH OUT", "SUPPLIER",
                                 "Paid From", "BANK", "000123", "07/04/2026", "TOTAL PAID", "₹ 80.00", "Prepared By",
                                 "Thank you"})
        EXPECT_TRUE(pdf.contains(QString::fromUtf8(expected))) << expected << "\n" << pdf.toStdString();
    // The configured label replaces the standard caption; it is not printed next to it.
    EXPECT_FALSE(pdf.contains("PAID TO"));
    // A dash under the caption would mean that the stored instrument number was not picked up.
    EXPECT_FALSE(pdf.contains("Instrument No.\n-"));
}

TEST_F(VoucherPrintTest, JournalGridShowsDebitsCreditsAllocationsAndTotals)
{
    // Three decimals turn 12.5 into OMR 12.500, which shows that the currency and the decimals are
    // read from the profile and not fixed.
    sql::exec(db(), "UPDATE company_profile SET currency_symbol = 'OMR', decimal_places = 3");
    // The job number and title on the print come from this row, which the job ledger entry below
    // reaches through job_id 7.
    sql::insert(db(), "job_card", {{"id", 7}, {"job_no", "JOB/0007"}, {"job_title", "Pump overhaul"},
                                   {"job_date", "2026-04-01"}, {"customer_code", 100001}});
    const qint64 id = header("JOURNAL", "JRN/1");
    const qint64 expense = line(id, 5002, 12.5, 1, {}, "Site visit");
    // The voucher is left unbalanced, 12.5 against 500, so the two totals differ. That is why OMR
    // 500.000 is expected exactly twice: on this line and in the total of its side.
    line(id, 100001, 500, -1, 100001);
    line(id, 1001, 0, 1);
    // Linked to the voucher and to the expense line as well, so that the allocation can be shown
    // with the line it belongs to. The head is stored in lower case and prints as OVERHEAD.
    sql::insert(db(), "job_ledger", {{"job_id", 7}, {"posting_date", "2026-04-05"}, {"voucher_type", "JOURNAL"},
                                     {"voucher_id", id}, {"voucher_line_id", expense}, {"job_head", "overhead"},
                                     {"amount", 12.5}, {"account_sign", 1}});
    bill(expense, "B-9", "not a date", 12.5, 1);
    bill(expense, "B-10", "2026-12-15T18:05:04.000", 2.5, 1); // a bill stored with its invoice's date-time

    const QString pdf = text(VoucherPrintService::generateVoucherPdfById(id));
    for (const char* expected : {"JOURNAL VOUCHER", "Line Narration", "Site visit", "Project Expenses", "OMR 12.500",
                                 "OMR 500.000", "JOB ALLOCATION", "JOB/0007", "Pump overhaul", "OVERHEAD",
                                 "BILL ALLOCATION", "not a date", "15/12/2026", "TOTAL"})
        EXPECT_TRUE(pdf.contains(QString::fromUtf8(expected))) << expected << "\n" << pdf.toStdString();
    // The bill's date-time has to be reduced to 15/12/2026, with no trace of the stored form,
    // while the text that is no date prints unchanged.
    EXPECT_FALSE(pdf.contains("2026-12-15")) << pdf.toStdString();
    // A zero line shows no amount; the totals row shows both sums.
    EXPECT_EQ(pdf.count("OMR 500.000"), 2);
    EXPECT_FALSE(pdf.contains("OMR 0.000"));
}

// The largest amounts the figures hold keep their currency on their own line, in the lines and in the totals.
TEST_F(VoucherPrintTest, JournalAmountsKeepTheirCurrencyBesideThemAt13Digits)
{
    const qint64 id = header("JOURNAL", "JRN/3");
    line(id, 5002, 9999999999999.99, 1, {}, "Reclassification");
    line(id, 100001, 9999999999999.99, -1, 100001);
    const QString pdf = text(VoucherPrintService::generateVoucherPdfById(id));
    // Four matches are the two lines and the two totals. If the symbol wrapped away from its
    // figure, a line break would replace the space and the count would drop. A double still holds
    // two exact decimals at this size.
    EXPECT_EQ(pdf.count("₹ 9999999999999.99"), 4) << pdf.toStdString();
}

TEST_F(VoucherPrintTest, LongVoucherContinuesAndKeepsItsClosingParts)
{
    configure("JOURNAL_ENTRY", {{"left_signatory", "Accountant"}, {"footer_note", "Internal document"}});
    const qint64 id = header("JOURNAL_ENTRY", "JRN/2", {{"narration", "Year-end reclassification"}});
    db().transaction(); // one commit for the 80 lines
    for (int i = 0; i < 40; ++i) {
        // Each pass adds the same amount to both sides, so the voucher balances however many rows
        // there are.
        line(id, 1001, 10 + i, 1, {}, QStringLiteral("Row %1").arg(i));
        line(id, 1002, 10 + i, -1, {}, QStringLiteral("Row %1 contra").arg(i));
    }
    db().commit();
    const std::optional<QByteArray> pdf = VoucherPrintService::generateVoucherPdfById(id);
    ASSERT_TRUE(pdf);
    const QStringList pages = pdfPageTexts(*pdf);
    // Without a second page the checks on the first and the last page would look at the same one.
    ASSERT_GT(pages.size(), 1);
    const QString all = pages.join('\n');
    // Searching for the contra text keeps the match exact: Row 1 alone would also be found inside
    // Row 10, but Row 1 contra is not.
    for (int i = 0; i < 40; ++i)
        EXPECT_TRUE(all.contains(QStringLiteral("Row %1 contra").arg(i))) << i;
    EXPECT_TRUE(pages.last().contains("Year-end reclassification"));
    EXPECT_TRUE(pages.last().contains("Accountant"));
    EXPECT_TRUE(pages.last().contains("Internal document"));
    // The signatories close the voucher, so they must not be repeated on the pages before the
    // last.
    EXPECT_FALSE(pages.first().contains("Accountant"));
    // Counting over all pages also shows that the totals are printed once and not carried on to
    // every page.
    EXPECT_EQ(all.count("₹ 1180.00"), 2); // 10 + … + 49 on each side
}

TEST_F(VoucherPrintTest, PreviewOpensThePrintOrSaysItCouldNot)
{
    ShownWindow shown;
    // Declared after the window that is its parent, so it is destroyed first and removes itself
    // from the window, which then does not delete it a second time.
    QStackedWidget stack(&shown.window);
    AppNavigator::attach(&stack);
    // Gives the navigator a depth of 1, the level that the failed preview below must leave
    // unchanged.
    AppNavigator::setRoot(new QWidget);

    EXPECT_FALSE(previewVoucher(&shown.window, 404, "Receipt_Voucher_404.pdf"));
    // Stops the test when no toast was raised, because the next lines read through the pointer.
    ASSERT_NE(DesktopToast::current(), nullptr);
    EXPECT_EQ(DesktopToast::current()->type(), ToastType::error);
    // The toast carries the reason, Voucher not found, and not just the general sentence, so the
    // user learns why there is no preview.
    EXPECT_EQ(DesktopToast::current()->message(), "Unable to generate the voucher print document: Voucher not found");
    EXPECT_EQ(AppNavigator::depth(), 1);

    const qint64 id = header("RECEIPT", "REC/2");
    // One cash line without a party is enough for a receipt to print; the preview does not need a
    // balanced voucher.
    line(id, 1001, 10, 1);
    EXPECT_TRUE(previewVoucher(&shown.window, id, QStringLiteral("Receipt_Voucher_%1.pdf").arg(id)));
    EXPECT_NE(qobject_cast<PdfPreviewScreen*>(AppNavigator::top()), nullptr);
    // The navigator is reached through static calls and outlives this test, so it has to let go of
    // the local stack before that is destroyed, or later tests would reach a dead widget.
    AppNavigator::attach(nullptr);
}

} // namespace
