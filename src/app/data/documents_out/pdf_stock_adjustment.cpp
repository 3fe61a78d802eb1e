/*
 * Lays out a stock adjustment voucher on A4 and returns the PDF as bytes. build() adds its blocks
 * from top to bottom, so the order of the document.add() calls is the order on paper: head, reason
 * beside voucher data, lines, notes beside the net value, signatures. The helpers in the unnamed
 * namespace fix the fonts and greys for one kind of text each. The figures arrive finished and are
 * only formatted here: the net value is printed as given and not added up from the lines, so the
 * caller must keep the two in step.
 */
#include "data/documents_out/pdf_stock_adjustment.h"

#include "core/company_currency.h"
#include "core/money.h"
#include "core/number_text.h"
#include "core/stored_text.h"
#include "data/documents_out/pdf_builder.h"

#include <cmath>

namespace {

using pdf::style;

const QColor kInk(15, 23, 42);
const QColor kGrey(100, 116, 139);
const QColor kLight(226, 232, 240);
const QColor kShade(241, 245, 249);
// These two colour the direction in the lines as well as the net value, so a reader meets the same
// code in both places.
const QColor kGain(21, 128, 61);
const QColor kLoss(185, 28, 28);

// White text, readable only on the dark headerFill that build() sets for the table.
pdf::BlockPtr header(const QString& text, Qt::Alignment align = Qt::AlignLeft)
{
    return pdf::text(text, style(8.5, true, Qt::white), align);
}

pdf::BlockPtr cell(const QString& text, Qt::Alignment align = Qt::AlignLeft, bool bold = false, const QColor& colour = Qt::black)
{
    return pdf::text(text, style(9, bold, colour), align);
}

// Both texts keep their natural width and the pair is pushed right as a whole, so stacked rows
// line up at the end of their values, not at their captions.
pdf::BlockPtr metaRow(const QString& caption, const QString& value)
{
    return pdf::align(pdf::row({pdf::natural(pdf::text(caption, style(9, false, kGrey))),
                                pdf::natural(pdf::text(value, style(9, true)))},
                               6),
                      Qt::AlignRight);
}

// An unset text and one of blanks both come back empty, so callers need a single isEmpty() test
// for "nothing to print".
QString trimmed(const std::optional<QString>& text)
{
    return text ? text->trimmed() : QString();
}

} // namespace

namespace PdfStockAdjustment {

QString direction(double netValue, int decimals)
{
    // Compared at the currency's decimals because gains and losses summed as doubles can leave a
    // residue: 0.1 + 0.2 - 0.3 is about 0.00000000000000006, which a plain test against 0 would
    // call an inflow.
    const int sign = Money::compare(netValue, 0, decimals);
    return sign > 0 ? QStringLiteral("INFLOW") : sign < 0 ? QStringLiteral("OUTFLOW") : QString();
}

QByteArray build(const QVariantMap& company, const VoucherConfigurationModel& configuration, const StockAdjustmentPrint& voucher)
{
    // Decimals and symbol are read once from the profile and used for the lines and the net alike,
    // so the two cannot differ in precision.
    const CompanyCurrency currency = CompanyCurrency::fromProfile(company);
    const int decimals = currency.decimals;
    const QString symbol = currency.symbol; // none when the profile has none: no made-up currency
    // A configured title of blanks only counts as none and gives way to the default.
    const QString printTitle = trimmed(configuration.printTitle);
    const QString title = printTitle.isEmpty() ? QStringLiteral("STOCK ADJUSTMENT VOUCHER") : printTitle;

    // Margins run left, top, right, bottom, which leaves about 531 of A4's 595 points for the
    // content.
    pdf::Document document(pdf::PageFormat::a4({32, 28, 32, 28}), pdf::theme(pdf::FontSet::NotoSans));
    document.setTitle(title);

    // Without the company header the title is still printed, at the right edge in both cases.
    if (configuration.printHeader) {
        auto companyBlock = pdf::column(
            {pdf::text(textOr(company, "company_name", QString()).toUpper(), style(15, true, kInk)), pdf::gap(3),
             pdf::text(textOr(company, "address", QString()), style(8.5, false, kGrey)),
             pdf::text(QStringLiteral("Phone : ") + textOr(company, "phone", QStringLiteral("N/A")), style(8.5, false, kGrey))});
        document.add(pdf::row({pdf::flex(companyBlock), pdf::natural(pdf::text(title, style(16, true, kInk), Qt::AlignRight))}, 12));
    } else {
        document.add(pdf::align(pdf::text(title, style(16, true, kInk)), Qt::AlignRight));
    }
    document.add(pdf::gap(9));
    document.add(pdf::rule({1, kLight}));
    document.add(pdf::gap(9));

    // A missing reason shows as a dash, while a missing narration leaves its line blank.
    auto reason = pdf::column({pdf::text(QStringLiteral("REASON"), style(8, true, kGrey)), pdf::gap(2),
                               pdf::text(voucher.reason.isEmpty() ? QStringLiteral("-") : voucher.reason, style(11, true, kInk)),
                               pdf::gap(4),
                               pdf::text(voucher.narration.isEmpty() ? QString() : voucher.narration, style(9, false, kGrey))});
    auto meta = pdf::column({metaRow(QStringLiteral("Voucher No :"), voucher.voucherNumber),
                             metaRow(QStringLiteral("Date :"), voucher.voucherDate.toString(QStringLiteral("dd/MM/yyyy"))),
                             metaRow(QStringLiteral("Lines :"), QString::number(voucher.lines.size()))});
    document.add(pdf::row({pdf::flex(reason), pdf::flex(meta)}, 20));
    document.add(pdf::gap(16));

    pdf::Table table;
    // Width 0 with a weight makes a column share the free width. The weights add up to 116, so
    // ITEM gets 30/116 of 531 points, about 137. Weights, headings and row cells are matched by
    // position: a new column has to go into all three at the same place.
    for (qreal weight : {6, 30, 16, 14, 16, 16, 18})
        table.columns << pdf::TableColumn{0, weight};
    table.header = pdf::TableRow{{header(QStringLiteral("#")), header(QStringLiteral("ITEM")), header(QStringLiteral("CODE")),
                                  header(QStringLiteral("QTY"), Qt::AlignRight), header(QStringLiteral("DIRECTION")),
                                  header(QStringLiteral("RATE"), Qt::AlignRight), header(QStringLiteral("VALUE"), Qt::AlignRight)}};
    table.style.cellPadding = {5, 6, 5, 6};
    table.style.headerFill = kInk;
    table.style.rowRule = {0.5, kLight};
    table.style.bottomRule = {1, kInk};
    table.style.repeatHeader = true;
    int position = 0;
    for (const StockAdjustmentPrint::Line& line : voucher.lines) {
        // Only the sign of the multiplier counts; its size never scales quantity or value.
        const bool gain = line.multiplier > 0;
        // Quantity and value come unsigned, so the direction is added here as word, colour and
        // prefix: a loss worth 250 at two decimals reads "- 250.00".
        table.rows << pdf::TableRow{{cell(QString::number(++position)), cell(line.itemName, Qt::AlignLeft, true),
                                     cell(line.itemCode),
                                     cell(NumberText::quantity(line.quantity) + QLatin1Char(' ') + line.unit, Qt::AlignRight),
                                     cell(gain ? QStringLiteral("INFLOW") : QStringLiteral("OUTFLOW"), Qt::AlignLeft, true,
                                          gain ? kGain : kLoss),
                                     cell(CompanyCurrency{symbol, decimals}.costFigure(line.rate), Qt::AlignRight),
                                     cell((gain ? QStringLiteral("+ ") : QStringLiteral("- ")) + NumberText::fixed(line.value, decimals),
                                          Qt::AlignRight, true)}};
    }
    document.add(pdf::table(std::move(table)));
    document.add(pdf::gap(14));

    // Worked out once, so the word and the colour of the net value follow the same decision.
    const QString way = direction(voucher.netValue, decimals);
    // The sign is dropped because the word replaces it: -1250 prints as 1250 followed by OUTFLOW.
    // A net of 0 gets no word.
    const QString net = NumberText::money(symbol, std::fabs(voucher.netValue), decimals) + (way.isEmpty() ? QString() : QLatin1Char(' ') + way);
    auto total = pdf::box(pdf::row({pdf::flex(pdf::text(QStringLiteral("NET ADJUSTMENT VALUE"), style(10, true, kInk))),
                                    pdf::natural(pdf::text(net, style(11, true, way == QLatin1String("OUTFLOW") ? kLoss : kGain)))},
                                   8, Qt::AlignVCenter),
                          {{10, 8, 10, 8}, kShade, {}, 4});
    // With no footer note an empty block still takes its 6 of 11 shares, so the net box keeps its
    // width and its place at the right.
    const QString footer = trimmed(configuration.footerNote);
    auto terms = footer.isEmpty() ? pdf::gap(0)
                                  : pdf::column({pdf::text(QStringLiteral("NOTES:"), style(8.5, true)), pdf::gap(3),
                                                 pdf::text(footer, style(7.5, false, kGrey))});
    document.add(pdf::row({pdf::flex(terms, 6), pdf::flex(total, 5)}, 12));
    document.add(pdf::gap(50));

    QList<pdf::Cell> signatures;
    // An empty signatory keeps its cell, so a voucher with only the right one set still has that
    // signature at the right.
    for (const std::optional<QString>& name : {configuration.leftSignatory, configuration.centerSignatory, configuration.rightSignatory}) {
        const QString text = trimmed(name);
        signatures << pdf::flex(text.isEmpty() ? pdf::gap(0)
                                               : pdf::column({pdf::sized(pdf::rule({0.6, kGrey}), 140), pdf::gap(4),
                                                              pdf::text(text, style(8, false, kGrey))}));
    }
    document.add(pdf::row(signatures, 20));
    return document.render();
}

} // namespace PdfStockAdjustment
