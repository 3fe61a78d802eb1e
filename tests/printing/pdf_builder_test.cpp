/*
 * These tests build small PDFs from blocks, render them to bytes and read the text of the pages
 * back, so they check what a reader would see and not the layout objects. A shared helper makes a
 * document with a header, a footer and a table of a chosen length. The main concern is paging:
 * where rows break, which page gets which band, and whether the printed page count is right when
 * the footer itself changes that count.
 */
#include "data/documents_out/pdf_builder.h"
#include "support/pdf_text.h"

#include <gtest/gtest.h>

namespace {

// The number of rows sets the length of the body, and lastPageBand makes the footer much taller on
// the last page. The bands are callbacks that receive the page number and count, so both must be
// settled before the final text is drawn.
pdf::Document pagedDocument(int rows, bool lastPageBand)
{
    pdf::Document doc(pdf::PageFormat::a4({32, 20, 32, 24}), pdf::theme(pdf::FontSet::NotoSans));
    doc.setHeader([](const pdf::PageInfo&) { return pdf::text(QStringLiteral("HEAD"), {16, true}); });
    doc.setFooter([lastPageBand](const pdf::PageInfo& page) {
        QList<pdf::BlockPtr> parts;
        // This makes the layout circular: the footer's height depends on which page is last, and
        // which page is last depends on the room the footer leaves.
        if (lastPageBand && page.isLast())
            parts << pdf::gap(300) << pdf::text(QStringLiteral("SIGNATURES"));
        parts << pdf::row({pdf::flex(pdf::text(QStringLiteral("Left"))),
                           pdf::flex(pdf::text(QStringLiteral("Page %1 of %2").arg(page.number).arg(page.count), {},
                                               Qt::AlignRight))});
        return pdf::column(parts);
    });
    pdf::Table t;
    t.columns = {{30, 0}, {0, 1}, {80, 0}};
    t.header = pdf::TableRow{{pdf::text("#"), pdf::text("ITEM"), pdf::text("AMOUNT", {}, Qt::AlignRight)}};
    for (int i = 1; i <= rows; ++i)
        t.rows << pdf::TableRow{{pdf::text(QString::number(i)), pdf::text(QStringLiteral("Row %1").arg(i)),
                                 pdf::text(QStringLiteral("%1.00").arg(i), {}, Qt::AlignRight)}};
    doc.add(pdf::text(QStringLiteral("PARTY")));
    doc.add(pdf::gap(20));
    doc.add(pdf::table(t));
    doc.add(pdf::gap(15));
    doc.add(pdf::text(QStringLiteral("TOTALS")));
    return doc;
}

// Which page (0-based) holds a text, or -1.
int pageOf(const QStringList& pages, const QString& text)
{
    // The first match wins and the match is by substring, so "Row 1" would also be found in "Row
    // 10". Use it for texts that are not part of another.
    for (int i = 0; i < pages.size(); ++i)
        if (pages[i].contains(text))
            return i;
    return -1;
}

} // namespace

TEST(PdfBuilder, ShortBodyIsOnePageWithItsBands)
{
    const QStringList pages = pdfPageTexts(pagedDocument(3, false).render());
    ASSERT_EQ(pages.size(), 1);
    for (const char* t : {"HEAD", "PARTY", "Row 3", "TOTALS", "Page 1 of 1"})
        EXPECT_TRUE(pages[0].contains(QLatin1String(t))) << t;
}

TEST(PdfBuilder, TableFlowsOverPagesBetweenWholeRowsWithBandsOnEveryPage)
{
    const QStringList pages = pdfPageTexts(pagedDocument(80, false).render());
    // With fewer than two pages the loops below would say nothing about page breaks, so the test
    // stops here.
    ASSERT_GE(pages.size(), 2);
    const int n = pages.size();
    for (int i = 0; i < n; ++i) {
        EXPECT_TRUE(pages[i].contains("HEAD"));
        EXPECT_TRUE(pages[i].contains(QStringLiteral("Page %1 of %2").arg(i + 1).arg(n)));
    }
    EXPECT_EQ(pageOf(pages, "PARTY"), 0);
    EXPECT_EQ(pageOf(pages, "TOTALS"), n - 1);
    // The caption row is printed once; every row exactly once.
    EXPECT_EQ(pages.join('\n').count("ITEM"), 1);
    // The word boundaries keep "Row 1" from being counted inside "Row 10" to "Row 19". A count of
    // 1 rules out both a lost row and one repeated at a page break.
    for (int i = 1; i <= 80; ++i)
        EXPECT_EQ(pages.join('\n').count(QRegularExpression(QStringLiteral("\\bRow %1\\b").arg(i))), 1) << i;
}

TEST(PdfBuilder, PageCountAccountsForALastPageBand)
{
    // Rows that just fit one page with the plain footer; the taller last-page footer pushes the totals over.
    int rows = 20; // well below a page
    // The loop ends at the largest count that still fits one page. Measuring it, instead of fixing
    // a number, keeps the test valid when fonts or spacing change.
    while (pdfPageTexts(pagedDocument(rows + 1, false).render()).size() == 1)
        ++rows;
    const QStringList pages = pdfPageTexts(pagedDocument(rows, true).render());
    ASSERT_EQ(pages.size(), 2);
    EXPECT_TRUE(pages[0].contains("Page 1 of 2"));
    EXPECT_TRUE(pages[1].contains("Page 2 of 2"));
    EXPECT_EQ(pageOf(pages, "SIGNATURES"), 1);
}

TEST(PdfBuilder, RepeatedCaptionRowAndArabicText)
{
    pdf::Document doc(pdf::PageFormat::a4({32, 32, 32, 32}), pdf::theme(pdf::FontSet::Tajawal));
    pdf::Table t;
    t.columns = {{0, 1}};
    // With this switch on, the caption row has to come back on each page the table reaches; the
    // tests above show it printed once without it.
    t.style.repeatHeader = true;
    t.header = pdf::TableRow{{pdf::text(QStringLiteral("AMOUNT\nالمبلغ"))}};
    for (int i = 0; i < 120; ++i)
        t.rows << pdf::TableRow{{pdf::text(QStringLiteral("line %1").arg(i))}};
    doc.add(pdf::table(t));
    const QStringList pages = pdfPageTexts(doc.render());
    ASSERT_GE(pages.size(), 2);
    for (const QString& page : pages) {
        EXPECT_TRUE(page.contains("AMOUNT"));
        EXPECT_TRUE(page.contains(QStringLiteral("المبلغ"))) << page.left(80).toStdString();
    }
}

TEST(PdfBuilder, SinglePageKeepsEverythingOnOnePage)
{
    pdf::Document doc(pdf::PageFormat::a4({32, 32, 32, 32}), pdf::theme(pdf::FontSet::NotoSans));
    doc.setSinglePage(true);
    doc.add(pdf::text("TOP"));
    // The hundred lines below overfill the page, so no spare height is left for this gap to take.
    // BOTTOM must still land on the single page; nothing is claimed about the overflow lines.
    doc.add(pdf::flexGap());
    doc.add(pdf::text("BOTTOM"));
    for (int i = 0; i < 100; ++i)
        doc.add(pdf::text(QStringLiteral("overflow %1").arg(i)));
    const QStringList pages = pdfPageTexts(doc.render());
    ASSERT_EQ(pages.size(), 1);
    EXPECT_TRUE(pages[0].contains("TOP"));
    EXPECT_TRUE(pages[0].contains("BOTTOM"));
}
