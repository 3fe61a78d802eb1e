/*
 * Renders general ledger statements from values written in the tests and reads the page text back
 * from the PDF bytes. One test passes no postings and varies the opening, closing and total
 * figures; the other passes 122 postings so that the statement runs over several pages. Expected
 * strings list neighbouring cells in reading order, debit before credit, with "-" for a side that
 * holds nothing.
 */
#include "data/documents_out/pdf_financial_helper.h"
#include "support/app_fixture.h"
#include "support/pdf_text.h"

#include <QRegularExpression>

namespace {

class LedgerPdfTest : public AppFolderTest {};

// Sign 1 prints the amount in the debit column and -1 in the credit column. An empty number prints
// as "--" and an empty narration as "General Allocation Entry."
LedgerPosting posting(const QString& number, const QString& date, double amount, int sign, const QString& narration = {})
{
    LedgerPosting p;
    p.voucherNumber = number;
    p.voucherDate = date;
    p.narration = narration;
    p.amount = amount;
    p.accountSign = sign;
    return p;
}

// The page text with runs of blanks and line breaks as one space.
QString flat(const QByteArray& pdf)
{
    return pdfPageTexts(pdf).join(' ').replace(QRegularExpression(QStringLiteral("\\s+")), QStringLiteral(" "));
}

TEST_F(LedgerPdfTest, BalancesStandOnTheirSideAndTotalsAreAlwaysAmounts)
{
    const struct {
        const char* name;
        QVariantMap company;
        // Balances are signed: above zero is debit, below is credit. They print as passed: the
        // first case closes at -500 although both totals are 0.
        double opening, closing, debit, credit;
        const char* openingCells;
        const char* closingCells;
        const char* totals;
    } cases[] = {
        {"nothing brought forward", {{"currency_symbol", "₹"}}, 0, -500, 0, 0, "- -", "- ₹ 500.00", "₹ 0.00 ₹ 0.00"},
        {"debit", {{"currency_symbol", "₹"}}, 1000, 1000, 0, 0, "₹ 1000.00 -", "₹ 1000.00 -", "₹ 0.00 ₹ 0.00"},
        {"credit", {{"currency_symbol", "₹"}}, -250.5, 0, 250.5, 0, "- ₹ 250.50", "- -", "₹ 250.50 ₹ 0.00"},
        {"three decimals", {{"currency_symbol", "OMR"}, {"decimal_places", 3}}, 12, 12, 0, 1.5, "OMR 12.000 -",
         "OMR 12.000 -", "OMR 0.000 OMR 1.500"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The call takes closing before opening and credit before debit, the reverse of the
        // struct's order. All four are doubles, so a swap would still compile.
        const QString text = flat(PdfFinancialHelper::generateGeneralLedgerPdf(
            1001, "CASH ACCOUNT", c.company, QDate(2026, 4, 1), {}, QDate(2026, 6, 30), c.closing, c.opening, c.credit,
            c.debit));
        EXPECT_TRUE(text.contains("ACCOUNT PROFILE: CASH ACCOUNT"));
        EXPECT_TRUE(text.contains("Account Code: 1001 | Statement Period: 01-04-2026 to 30-06-2026"));
        EXPECT_TRUE(text.contains("GENERAL LEDGER STATEMENT"));
        EXPECT_TRUE(text.contains(QStringLiteral("Opening Balance As of 01-04-2026 ") + QString::fromUtf8(c.openingCells))) << text.toStdString();
        EXPECT_TRUE(text.contains(QStringLiteral("TOTALS Debits and Credits ") + QString::fromUtf8(c.totals)));
        EXPECT_TRUE(text.contains(QStringLiteral("Statement Closing Balance: ") + QString::fromUtf8(c.closingCells)));
        EXPECT_FALSE(text.contains(QRegularExpression(QStringLiteral("\\(\\d")))) << "never in parentheses";
    }
}

TEST_F(LedgerPdfTest, LinesPrintTheirStoredDayAndFlowOverPages)
{
    QList<LedgerPosting> lines{posting("JV/1", "2026-04-05T10:15:00.000", 100, 1, "Opening cash"),
                               posting(QString(), "2026-04-06", 40.25, -1)};
    // With these the debits are 100 + 120 = 220, and 220 - 40.25 gives the closing 179.75 passed
    // below.
    for (int i = 0; i < 120; ++i)
        lines << posting(QStringLiteral("RC/%1").arg(i), "2026-04-07", 1, 1, "Counter receipt");
    const QStringList pages = pdfPageTexts(PdfFinancialHelper::generateGeneralLedgerPdf(
        1001, "CASH", {{"currency_symbol", "₹"}}, QDate(2026, 4, 1), lines, QDate(2026, 4, 30), 179.75, 0, 40.25, 220));
    ASSERT_GE(pages.size(), 2);
    const QString text = pages.join(' ').replace(QRegularExpression(QStringLiteral("\\s+")), QStringLiteral(" "));
    EXPECT_TRUE(text.contains("2026-04-05 JV/1 Opening cash ₹ 100.00 -"));
    EXPECT_TRUE(text.contains("2026-04-06 -- General Allocation Entry. - ₹ 40.25"));
    // The first posting is stored with a time; only its day may reach the page.
    EXPECT_FALSE(text.contains("10:15"));
    EXPECT_TRUE(pages.last().contains("RC/119"));
    EXPECT_TRUE(pages.last().contains("Statement Closing Balance:"));
    EXPECT_EQ(text.count("Particulars / Narration"), 1) << "the heading row stands once";
}

} // namespace
