/*
 * These tests print a till receipt and read it back both as text and as page sizes, because the
 * paper is a roll whose page length follows the content. They start from one sample sale and
 * change only what a case is about. Together they cover the full order of lines, the parts that
 * drop out when data is missing, the tax rows for the different splits, and a basket too long for
 * one page.
 */
#include "support/pdf_text.h"

#include "data/documents_out/pdf_pos_receipt.h"

#include <QBuffer>
#include <QPdfDocument>
#include <QRegularExpression>

namespace {

// The figures agree with one another: 2 × 50 + 3 × 12.35 = 137.05, the tax 9.93 + 9.92 = 19.85,
// and the total 156.90. The tax split is in the order CGST, SGST, IGST, VAT. The 59 seconds are
// there to show that the printed time is cut to 09:05, not rounded up.
PosReceipt sample()
{
    PosReceipt receipt;
    receipt.companyName = "Test Traders";
    receipt.phone = "9000000000";
    receipt.taxNumber = "33ABCDE1234F1Z5";
    receipt.voucherNumber = "INV/26-27/0042";
    receipt.printedAt = QDateTime(QDate(2026, 6, 1), QTime(9, 5, 59));
    receipt.lines = {{"GEAR", 2, 50}, {"BELT", 3, 12.35}};
    receipt.subtotal = 137.05;
    receipt.tax = 19.85;
    receipt.taxSplit = {9.93, 9.92, 0, 0};
    receipt.grandTotal = 156.9;
    receipt.taxEnabled = true;
    receipt.paymentMode = "UPI";
    receipt.currencySymbol = "₹"; // the company's, as the counter hands it over
    return receipt;
}

QList<QSizeF> pageSizes(const QByteArray& pdf)
{
    // The buffer is declared before the document so that it is destroyed after it; the document
    // reads from the buffer and does not own it.
    QBuffer buffer;
    buffer.setData(pdf);
    buffer.open(QIODevice::ReadOnly);
    QPdfDocument document;
    document.load(&buffer);
    QList<QSizeF> sizes;
    for (int i = 0; i < document.pageCount(); ++i)
        sizes << document.pagePointSize(i);
    return sizes;
}

// Blank lines are dropped and runs of spaces shrink to one, so comparisons depend on the words and
// their order, not on column gaps.
QStringList lines(const QString& text)
{
    QStringList out;
    for (const QString& line : text.split('\n'))
        if (!line.trimmed().isEmpty())
            out << line.simplified();
    return out;
}

TEST(PosReceiptTest, PrintsTheSaleTopToBottomOnAnEightyMillimetreRoll)
{
    const QByteArray pdf = PdfPosReceipt::generateReceiptPdf(sample());
    const QStringList pages = pdfPageTexts(pdf);
    ASSERT_EQ(pages.size(), 1);
    EXPECT_EQ(lines(pages.at(0)),
              QStringList({"TEST TRADERS", "Phone: 9000000000", "GSTIN: 33ABCDE1234F1Z5", "POS TAX INVOICE", "No: INV/26-27/0042",
                           "Date: 2026-06-01 09:05", "ITEM QTY TOTAL", "GEAR 2 100.00", "BELT 3 37.05", "Subtotal: ₹ 137.05",
                           "CGST: ₹ 9.93", "SGST: ₹ 9.92", "GRAND TOTAL: ₹ 156.90", "Payment Mode: UPI",
                           "Thank You! Visit Again."}));
    // 80 mm wide and as long as its content: a roll printer cuts after the last line, an ordinary printer prints
    // it at its real size.
    const QList<QSizeF> sizes = pageSizes(pdf);
    // 80 mm × 72 / 25.4 = 226.77 points. The tolerance of half a point allows for rounding of the
    // page size.
    EXPECT_NEAR(sizes.at(0).width(), 226.77, 0.5);
    EXPECT_GT(sizes.at(0).height(), 200);
    EXPECT_LT(sizes.at(0).height(), 360);
    // Each further line lengthens the page by its own height, no more.
    PosReceipt longer = sample();
    // Only the list grows. The totals keep their old values, so the added height comes from the
    // one item row and nothing else.
    longer.lines.append({"NUT", 1, 1});
    const double added = pageSizes(PdfPosReceipt::generateReceiptPdf(longer)).at(0).height() - sizes.at(0).height();
    EXPECT_GT(added, 5);
    EXPECT_LT(added, 25);
}

TEST(PosReceiptTest, LeavesOutWhatTheCompanyAndSaleDoNotHave)
{
    PosReceipt receipt = sample();
    receipt.companyName.clear();
    receipt.phone.clear();
    receipt.taxNumber.clear();
    receipt.decimals = 3;
    receipt.currencySymbol = "OMR";
    // 3 × 1.5 = 4.5, which prints as 4.500 with three decimals. The word PAPER ends the name, so
    // finding it later would mean the name was not cut.
    receipt.lines = {{"A NAME FAR TOO LONG FOR ITS CELL THAT GOES ON AND ON OVER THREE LINES AT LEAST ON THIS PAPER", 3, 1.5}};
    receipt.subtotal = receipt.grandTotal = 4.5;
    for (const bool taxEnabled : {false, true}) {
        receipt.taxEnabled = taxEnabled;
        receipt.tax = taxEnabled ? 0 : 0.81; // tax off, or a tax of 0: no tax row either way
        receipt.taxSplit = {0, 0, 0, taxEnabled ? 0 : 0.81};
        const QStringList text = lines(pdfPageTexts(PdfPosReceipt::generateReceiptPdf(receipt)).join('\n'));
        // A blank company name falls back to a fixed heading. The title comes straight after it,
        // which shows that the empty phone and tax number leave no line behind.
        EXPECT_EQ(text.at(0), "QUARVO ENTERPRISE");
        EXPECT_EQ(text.at(1), "POS TAX INVOICE");
        EXPECT_FALSE(text.join('|').contains("VAT:"));
        EXPECT_TRUE(text.contains("Subtotal: OMR 4.500"));
        EXPECT_TRUE(text.contains("GRAND TOTAL: OMR 4.500"));
        // The name takes two lines at most, the second ending with "…" where it is cut (two long names never print
        // as the same whole line); the quantity is whole and the total has the company's decimals.
        const QString items = text.join('|');
        // Joining with bars makes line ends visible: this matches only when the quantity and total
        // form a whole line of their own, beneath the wrapped name.
        EXPECT_TRUE(items.contains("|3 4.500|")) << items.toStdString();
        EXPECT_FALSE(items.contains("PAPER")) << items.toStdString();
        EXPECT_TRUE(items.contains(QStringLiteral("…|"))) << items.toStdString();
    }
}

TEST(PosReceiptTest, ATaxLinePerComponentAsTheBooksHoldIt)
{
    PosReceipt receipt = sample();
    const struct {
        TaxBreakdownResult split;
        QStringList rows;
    } cases[] = {{{0, 0, 19.85, 0}, {"IGST: ₹ 19.85"}}, {{0, 0, 0, 19.85}, {"VAT: ₹ 19.85"}}};
    for (const auto& c : cases) {
        receipt.taxSplit = c.split;
        QStringList taxRows;
        for (const QString& line : lines(pdfPageTexts(PdfPosReceipt::generateReceiptPdf(receipt)).join('\n')))
            if (line.contains("GST:") || line.startsWith("VAT:") || line.startsWith("Tax:"))
                taxRows << line;
        EXPECT_EQ(taxRows, c.rows);
    }
}

TEST(PosReceiptTest, ABasketLongerThanTheLongestPageContinuesOnTheNext)
{
    PosReceipt receipt = sample();
    receipt.lines.clear();
    for (int i = 1; i <= 2000; ++i)
        receipt.lines.append({QStringLiteral("ITEM %1").arg(i), 1, 1});
    const QByteArray pdf = PdfPosReceipt::generateReceiptPdf(receipt);
    const QStringList pages = pdfPageTexts(pdf);
    ASSERT_GE(pages.size(), 2);
    // 14400 points are 200 inches, the usual limit for a PDF page's side. The extra half point
    // allows for rounding.
    for (const QSizeF& size : pageSizes(pdf))
        EXPECT_LE(size.height(), 14400.5) << "no page longer than a reader shows";
    // Every line once, in order, the head repeated on each further page.
    QList<int> items;
    // The pattern includes the quantity and total, so the heading "ITEM QTY TOTAL" is not taken
    // for an item. It relies on the page text being simplified first, which puts single spaces
    // between the cells.
    static const QRegularExpression item(QStringLiteral("ITEM (\\d+) 1 1\\.00"));
    for (int p = 0; p < pages.size(); ++p) {
        const QString page = pages.at(p).simplified();
        if (p > 0) {
            EXPECT_TRUE(page.startsWith("ITEM QTY TOTAL")) << "page " << p + 1;
        }
        for (auto match = item.globalMatch(page); match.hasNext();)
            items << match.next().captured(1).toInt();
    }
    EXPECT_TRUE(pages.last().contains("Thank You! Visit Again."));
    // The count is settled before the order is compared. Together they rule out rows that are
    // lost, doubled or swapped at a page break.
    ASSERT_EQ(items.size(), 2000);
    for (int i = 0; i < items.size(); ++i)
        ASSERT_EQ(items[i], i + 1);
}

} // namespace
