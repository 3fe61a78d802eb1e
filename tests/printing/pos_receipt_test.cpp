#include "support/pdf_text.h"

#include "data/pdf_pos_receipt.h"

#include <QBuffer>
#include <QPdfDocument>

namespace {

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
    receipt.grandTotal = 156.9;
    receipt.taxEnabled = true;
    receipt.paymentMode = "UPI";
    return receipt;
}

QList<QSizeF> pageSizes(const QByteArray& pdf)
{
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
                           "Tax: ₹ 19.85", "GRAND TOTAL: ₹ 156.90", "Payment Mode: UPI", "Thank You! Visit Again."}));
    const QList<QSizeF> sizes = pageSizes(pdf);
    EXPECT_NEAR(sizes.at(0).width(), 226.77, 0.5);
    EXPECT_NEAR(sizes.at(0).height(), 5669.29, 0.5);
}

TEST(PosReceiptTest, LeavesOutWhatTheCompanyAndSaleDoNotHave)
{
    PosReceipt receipt = sample();
    receipt.companyName.clear();
    receipt.phone.clear();
    receipt.taxNumber.clear();
    receipt.decimals = 3;
    receipt.currencySymbol = "OMR";
    receipt.lines = {{"A NAME FAR TOO LONG FOR ITS CELL THAT GOES ON AND ON OVER THREE LINES AT LEAST ON THIS PAPER", 3, 1.5}};
    receipt.subtotal = receipt.grandTotal = 4.5;
    for (const bool taxEnabled : {false, true}) {
        receipt.taxEnabled = taxEnabled;
        receipt.tax = taxEnabled ? 0 : 0.81; // tax off, or a tax of 0: no "Tax:" row either way
        const QStringList text = lines(pdfPageTexts(PdfPosReceipt::generateReceiptPdf(receipt)).join('\n'));
        EXPECT_EQ(text.at(0), "QUARVO ENTERPRISE");
        EXPECT_EQ(text.at(1), "POS TAX INVOICE");
        EXPECT_FALSE(text.join('|').contains("Tax:"));
        EXPECT_TRUE(text.contains("Subtotal: OMR 4.500"));
        EXPECT_TRUE(text.contains("GRAND TOTAL: OMR 4.500"));
        // The name takes two lines at most; the quantity is whole and the total has the company's decimals.
        const QString items = text.join('|');
        EXPECT_TRUE(items.contains("|3 4.500|")) << items.toStdString();
        EXPECT_FALSE(items.contains("PAPER")) << items.toStdString();
    }
}

TEST(PosReceiptTest, ALongBasketContinuesOnTheNextPage)
{
    PosReceipt receipt = sample();
    receipt.lines.clear();
    for (int i = 1; i <= 500; ++i)
        receipt.lines.append({QStringLiteral("ITEM %1").arg(i), 1, 1});
    const QStringList pages = pdfPageTexts(PdfPosReceipt::generateReceiptPdf(receipt));
    ASSERT_EQ(pages.size(), 2);
    const QStringList first = lines(pages.at(0));
    const QStringList second = lines(pages.at(1));
    EXPECT_EQ(second.at(0), "ITEM QTY TOTAL");
    EXPECT_TRUE(second.contains("ITEM 500 1 1.00"));
    EXPECT_TRUE(second.contains("Thank You! Visit Again."));
    // Every line once, in order, over the two pages.
    QStringList items;
    for (const QString& line : first + second)
        if (line.startsWith("ITEM ") && line != "ITEM QTY TOTAL")
            items << line.section(' ', 0, 1);
    ASSERT_EQ(items.size(), 500);
    EXPECT_EQ(items.first(), "ITEM 1");
    EXPECT_EQ(items.last(), "ITEM 500");
}

} // namespace
