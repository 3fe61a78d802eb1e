/*
 * Turns the finished texts of three tax returns into landscape A4 PDFs. Each generator opens its
 * document through landscape(), which installs the page header and footer, then adds bands, tables
 * and gaps in reading order and ends with render(). The GSTR-1 tables go through listing(); the
 * other two generators build their tables in place, as they fill single rows and listing() has no
 * such option. Amounts are handled as text throughout: nothing is parsed, added up or checked, so
 * totals and nets must already agree with the rows. Texts are matched to columns purely by
 * position.
 */
#include "data/documents_out/pdf_tax_return_helper.h"

#include "data/documents_out/pdf_builder.h"
#include "data/documents_out/pdf_report_layout.h"

namespace PdfTaxReturnHelper {
namespace {

using L = PdfReportLayout;

const QColor kGrey(0x64, 0x74, 0x8B);
const QColor kRuleGrey(0xE2, 0xE8, 0xF0);
const QColor kPale(0xF8, 0xFA, 0xFC);
// Body cells hang from the top, so when a long name wraps, the other texts of the row stay level
// with its first line.
const Qt::Alignment kLeft = Qt::AlignTop | Qt::AlignLeft;
const Qt::Alignment kRight = Qt::AlignTop | Qt::AlignRight;

// A document of A4 landscape pages with the company's letterhead, the title and the period at the top and the
// footer line at the foot of every page.
pdf::Document landscape(const QMarginsF& margins, const QVariantMap& company, const QString& title,
                        const QString& periodCaption, const QString& footer, const QColor& footerColour)
{
    // The second argument turns the page on its side: 842 points wide, 794 of them usable with the
    // side margins of 24 the generators pass.
    pdf::Document document(pdf::PageFormat::a4(margins, true), pdf::theme(pdf::FontSet::NotoSans));
    document.setTitle(title);
    // Built once and returned for every page. The closing gap belongs to the band, so the content
    // keeps its distance from the header on later pages too.
    const pdf::BlockPtr band = pdf::column({L::letterhead(company, title), pdf::text(periodCaption, {9, true, L::slate}),
                                            pdf::gap(10)});
    document.setHeader([band](const pdf::PageInfo&) { return band; });
    // Both callbacks capture by value: they are needed while the pages are produced, after this
    // function has returned and its parameters are gone. The footer text takes the free width,
    // which pushes the page number to the right edge.
    document.setFooter([footer, footerColour](const pdf::PageInfo& page) {
        const pdf::TextStyle small{7, false, footerColour};
        return pdf::column({pdf::gap(6), pdf::row({pdf::flex(pdf::text(footer, small)),
                                                  pdf::natural(pdf::text(QStringLiteral("Page %1 of %2").arg(page.number).arg(page.count), small))})});
    });
    return document;
}

// A light band of equally wide cells, each a label above its value.
pdf::BlockPtr metricBand(const QList<Metric>& metrics, const pdf::TextStyle& label, const pdf::TextStyle& value)
{
    // Cells share the width equally however many there are: five in 794 points, less 20 of padding
    // and four gaps of 8, get about 148 each.
    QList<pdf::Cell> cells;
    for (const Metric& m : metrics)
        cells << pdf::flex(pdf::column({pdf::text(m.label, label), pdf::gap(3), pdf::text(m.value, value)}));
    return pdf::box(pdf::row(cells, 8), {{10, 8, 10, 8}, kPale, {0.5, L::ruleGrey}, 3});
}

pdf::BlockPtr cell(const QString& text, qreal size, bool bold, Qt::Alignment align, const QColor& colour = Qt::black)
{
    return pdf::text(text, {size, bold, colour}, align);
}

// A listing table: the headings (the first `textColumns` left, the rest right-aligned) on a dark band repeated on
// every page, one ruled line per row, every second one lightly filled.
pdf::BlockPtr listing(const QList<pdf::TableColumn>& columns, const QStringList& headings, const QList<QStringList>& rows,
                      int textColumns)
{
    pdf::Table table;
    table.columns = columns;
    pdf::TableRow heading;
    for (int i = 0; i < headings.size(); ++i)
        heading.cells << cell(headings[i], 7.5, true, Qt::AlignVCenter | (i < textColumns ? Qt::AlignHCenter : Qt::AlignRight), Qt::white);
    table.header = heading;
    // A row yields as many cells as it has texts, so each must bring one text per column, with an
    // empty string where there is nothing to show.
    for (const QStringList& row : rows) {
        pdf::TableRow line;
        // With textColumns 4, columns 0 to 3 are set left as text and those from 4 on right as
        // amounts, so that the figures line up by their last digit.
        for (int i = 0; i < row.size(); ++i)
            line.cells << cell(row[i], 7.2, false, i < textColumns ? kLeft : kRight);
        table.rows << line;
    }
    table.style.cellPadding = {4, 4, 4, 4};
    table.style.verticalAlign = Qt::AlignTop;
    table.style.headerFill = L::dark;
    table.style.stripeFill = kPale;
    const pdf::Line rule{0.5, kRuleGrey};
    // One thin line serves as frame and as every inner rule, which gives a uniform grid.
    table.style.headerRule = table.style.rowRule = table.style.bottomRule = table.style.frame = table.style.columnRule = rule;
    table.style.repeatHeader = true;
    return pdf::table(table);
}

// A light bar with pairs of a caption and an amount at its right.
pdf::BlockPtr totalsBar(const QList<Metric>& pairs, const QColor& lastColour)
{
    // An empty stretching cell comes first and takes up the spare width, which moves the pairs to
    // the right.
    QList<pdf::Cell> cells{pdf::flex(pdf::gap(0))};
    for (int i = 0; i < pairs.size(); ++i) {
        if (i > 0)
            cells << pdf::fixed(pdf::gap(0), 24);
        // The cells are joined without spacing; the distance between caption and amount comes from
        // the blank that ends each caption, as in "TOTAL GST: ". Only the last pair's amount gets
        // lastColour, so the figure to stand out must be passed last.
        cells << pdf::natural(cell(pairs[i].label, 9, true, Qt::AlignVCenter | Qt::AlignLeft, L::dark))
              << pdf::natural(cell(pairs[i].value, 10, true, Qt::AlignVCenter | Qt::AlignLeft,
                                   i == pairs.size() - 1 ? lastColour : L::dark));
    }
    return pdf::box(pdf::row(cells, 0, Qt::AlignVCenter), {{10, 8, 10, 8}, kPale, {0.5, L::ruleGrey}, 3});
}

} // namespace

// Prints the invoices with their totals, then the credit notes with theirs, then the net of both.
QByteArray generateGstr1Pdf(const Gstr1Report& report)
{
    pdf::Document document = landscape({24, 24, 24, 28}, report.company, QStringLiteral("GSTR-1 REPORT"),
                                        QStringLiteral("Filing Period: ") + report.periodText,
                                        QStringLiteral("Quarvo • GSTR-1"), kGrey);
    document.add(metricBand(report.metrics, {7, false, kGrey}, {10, true, L::dark}));
    document.add(pdf::gap(12));
    document.add(pdf::text(QStringLiteral("Invoice-wise Outward Supplies"), {11, true, L::dark}));
    document.add(pdf::gap(6));
    // The fixed columns take 365 points of the 794; the remaining 429 are shared 2.3 : 1.8 : 1.5,
    // which gives the party name about 176. The 4 at the end counts the text columns before the
    // first amount and has to change with the column list.
    document.add(listing({{65, 0}, {0, 2.3}, {0, 1.8}, {0, 1.5}, {65, 0}, {55, 0}, {55, 0}, {55, 0}, {70, 0}},
                         {QStringLiteral("Invoice No"), QStringLiteral("Party Name"), QStringLiteral("GSTIN Status"),
                          QStringLiteral("POS"), QStringLiteral("Taxable Amt"), QStringLiteral("CGST"), QStringLiteral("SGST"),
                          QStringLiteral("IGST"), QStringLiteral("Gross Total")},
                         report.rows, 4));
    document.add(pdf::gap(10));
    document.add(totalsBar({{QStringLiteral("TOTAL GST: "), report.totalGst}, {QStringLiteral("GROSS TOTAL: "), report.grossTotal}},
                           L::blue));

    document.add(pdf::gap(16));
    document.add(pdf::text(QStringLiteral("Credit Notes (Sales Returns)"), {11, true, L::dark}));
    document.add(pdf::gap(6));
    // An empty period gets a sentence in place of an empty table, and no credit note totals
    // either.
    if (report.creditNotes.isEmpty()) {
        document.add(pdf::text(QStringLiteral("No credit notes in this period."), {8, false, kGrey}));
    } else {
        // The original invoice is one more text column than in the invoice list, hence ten columns
        // and 5 text columns. Its 65 points come off the shared width.
        document.add(listing({{65, 0}, {65, 0}, {0, 2.3}, {0, 1.8}, {0, 1.5}, {65, 0}, {55, 0}, {55, 0}, {55, 0}, {70, 0}},
                             {QStringLiteral("Note No"), QStringLiteral("Original Inv"), QStringLiteral("Party Name"),
                              QStringLiteral("GSTIN Status"), QStringLiteral("POS"), QStringLiteral("Taxable Amt"),
                              QStringLiteral("CGST"), QStringLiteral("SGST"), QStringLiteral("IGST"), QStringLiteral("Note Value")},
                             report.creditNotes, 5));
        document.add(pdf::gap(10));
        document.add(totalsBar({{QStringLiteral("CREDIT NOTE GST: "), report.creditNoteGst},
                                {QStringLiteral("CREDIT NOTE VALUE: "), report.creditNoteValue}},
                               L::dark));
    }
    // Outside the condition above, so the net bar is printed without credit notes as well, and
    // netGst and netGross must be filled in that case too.
    document.add(pdf::gap(10));
    document.add(totalsBar({{QStringLiteral("NET GST: "), report.netGst}, {QStringLiteral("NET GROSS TOTAL: "), report.netGross}},
                           L::blue));
    return document.render();
}

QByteArray generateGstr3bPdf(const Gstr3bReport& report)
{
    pdf::Document document = landscape({24, 24, 24, 28}, report.company, QStringLiteral("GSTR-3B SUMMARY"),
                                        QStringLiteral("Filing Period: ") + report.periodText,
                                        QStringLiteral("Quarvo • GSTR-3B"), kGrey);
    // Puts the gap between tables only, so the first one starts right under the page header.
    bool first = true;
    for (const Gstr3bTable& figures : report.tables) {
        if (!first)
            document.add(pdf::gap(16));
        first = false;
        if (!figures.title.isEmpty()) {
            document.add(pdf::text(figures.title, {11, true, L::dark}));
            document.add(pdf::gap(6));
        }
        pdf::Table table;
        // The particulars' column has no fixed width and takes what the amounts leave: with three
        // amount columns of 110 points, 794 - 330 = 464.
        table.columns = {{0, 1}};
        // Starts at 1 because columns[0] is the heading of the particulars, whose column is
        // already there.
        for (int i = 1; i < figures.columns.size(); ++i)
            table.columns << pdf::TableColumn{figures.amountWidth, 0};
        pdf::TableRow heading;
        for (int i = 0; i < figures.columns.size(); ++i)
            heading.cells << cell(figures.columns[i], 8, true, Qt::AlignVCenter | (i == 0 ? Qt::AlignLeft : Qt::AlignRight),
                                  Qt::white);
        // The dark fill is set on the heading row itself, and the white heading texts depend on
        // it.
        heading.fill = L::dark;
        table.header = heading;
        for (const Gstr3bLine& line : figures.lines) {
            pdf::TableRow row;
            row.cells << cell(line.label, 8, line.emphasis, kLeft, L::dark);
            // Amounts fill the columns after the label from left to right, so a line needs one
            // fewer than the table has headings, and an empty text to leave a column blank.
            for (const QString& amount : line.amounts)
                row.cells << cell(amount, 8, line.emphasis, kRight, L::dark);
            if (line.emphasis)
                row.fill = QColor(0xE2, 0xE8, 0xF0);
            table.rows << row;
        }
        table.style.cellPadding = {6, 5, 6, 5};
        table.style.verticalAlign = Qt::AlignTop;
        const pdf::Line rule{0.5, kRuleGrey};
        table.style.headerRule = table.style.rowRule = table.style.bottomRule = table.style.frame = table.style.columnRule = rule;
        table.style.repeatHeader = true;
        document.add(pdf::table(table));
        if (!figures.note.isEmpty()) {
            document.add(pdf::gap(4));
            document.add(pdf::text(figures.note, {7, false, kGrey}));
        }
    }
    return document.render();
}

// Prints the metric band, one table that closes with its own totals row, and the framed summary.
QByteArray generateVatReportPdf(const VatReport& report)
{
    pdf::Document document = landscape({24, 24, 24, 24}, report.company, QStringLiteral("VAT REPORT"),
                                       QStringLiteral("Tax Period: ") + report.periodText,
                                       QStringLiteral("Quarvo VAT Compliance Report"), Qt::black);
    document.add(metricBand(report.metrics, {7, false, L::slate}, {9, true, L::dark}));
    document.add(pdf::gap(12));

    pdf::Table table;
    // The fixed columns add up to 370 points, leaving 424 for customer, tax number and place of
    // supply; the customer gets 2.3 of 5.6 shares, about 174.
    table.columns = {{70, 0}, {0, 2.3}, {0, 1.8}, {0, 1.5}, {80, 0}, {55, 0}, {80, 0}, {85, 0}};
    // The third heading comes from the report, since the name of the tax number is the caller's
    // choice. The order must match the texts in report.rows.
    const QStringList headings{QStringLiteral("Invoice No"), QStringLiteral("Customer Name"), report.taxNumberCaption,
                               QStringLiteral("Place of Supply"), QStringLiteral("Taxable"), QStringLiteral("VAT %"),
                               QStringLiteral("VAT Amount"), QStringLiteral("Gross Total")};
    pdf::TableRow heading;
    for (int i = 0; i < headings.size(); ++i)
        heading.cells << cell(headings[i], 7, true, Qt::AlignVCenter | (i < 4 ? Qt::AlignLeft : Qt::AlignRight), Qt::white);
    heading.fill = L::slate;
    table.header = heading;
    for (const QStringList& row : report.rows) {
        pdf::TableRow line;
        // The first four texts are set left and the rest right, the same split as in the headings;
        // both loops have to change together if a text column is added.
        for (int i = 0; i < row.size(); ++i)
            line.cells << cell(row[i], 7, false, i < 4 ? kLeft : kRight);
        table.rows << line;
    }
    pdf::TableRow totals;
    // The totals are an ordinary last row, so they stand exactly under their columns. The empty
    // cells hold the places of the columns without a total, among them VAT %, where a sum of rates
    // would mean nothing.
    totals.cells = {cell(QStringLiteral("TOTALS"), 7, true, kLeft), cell({}, 7, false, kLeft), cell({}, 7, false, kLeft),
                    cell({}, 7, false, kLeft), cell(report.totalTaxable, 7, true, kRight), cell({}, 7, false, kRight),
                    cell(report.totalVat, 7, true, kRight), cell(report.totalGross, 7, true, kRight)};
    totals.fill = QColor(0xE2, 0xE8, 0xF0);
    // Added after the loop and without a condition, so it follows the last document and also
    // appears when there are none.
    table.rows << totals;
    table.style.cellPadding = {4, 4, 4, 4};
    table.style.verticalAlign = Qt::AlignTop;
    const pdf::Line rule{0.5, L::ruleGrey};
    table.style.headerRule = table.style.rowRule = table.style.bottomRule = table.style.frame = table.style.columnRule = rule;
    table.style.repeatHeader = true;
    document.add(pdf::table(table));
    document.add(pdf::gap(16));

    QList<pdf::BlockPtr> box{pdf::text(QStringLiteral("VAT RETURN SUMMARY"), {10, true, L::dark}), pdf::gap(6)};
    // Each label takes the free width and pushes its value to the right edge of the box. The small
    // gap after each line also separates the last one from the frame.
    for (const Metric& line : report.summary)
        box << pdf::row({pdf::flex(cell(line.label, 8, false, Qt::AlignVCenter | Qt::AlignLeft)),
                         pdf::natural(cell(line.value, 8, true, Qt::AlignVCenter | Qt::AlignRight))})
            << pdf::gap(3);
    // A transparent fill leaves just the frame, unlike the filled metric band at the top.
    document.add(pdf::box(pdf::column(box), {{10, 8, 10, 8}, Qt::transparent, {0.8, L::ruleGrey}, 3}));
    return document.render();
}

} // namespace PdfTaxReturnHelper
