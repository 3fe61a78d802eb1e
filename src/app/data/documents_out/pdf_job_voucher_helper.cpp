/*
 * Draws a job voucher as an A4 PDF and passes the finished bytes to a print callback.
 * buildVoucherPdf adds blocks to one pdf::Document from top to bottom, so the order of its add
 * calls is the order on paper, and render comes last. The small cell and row helpers only settle
 * style and alignment, and the accent colour ties badge, party heading, table and total together.
 * generateAndShowVoucherPdf wraps the build with tracing and the hand-over. Nothing is kept
 * between calls; the figures arrive ready in the voucher and are formatted here, not recalculated.
 */
#include "data/documents_out/pdf_job_voucher_helper.h"
#include "core/tax_regime.h"

#include "core/app_exception.h"
#include "core/company_currency.h"
#include "core/document_file_name.h"
#include "core/number_text.h"
#include "core/stored_text.h"

#include <QDebug>

namespace {

using pdf::style;

const QColor kGrey(100, 116, 139);
const QColor kSlate(30, 41, 59);
const QColor kLight(226, 232, 240);
const QColor kShade(241, 245, 249);
const QColor kPreviewRed(220, 38, 38);

// A stored field as printed: "—" where it is blank, never a made-up value.
QString shown(const QString& text)
{
    // Only the test trims: a text of three spaces gives the dash, while " A1 " is returned with
    // its spaces.
    return text.trimmed().isEmpty() ? QStringLiteral("—") : text;
}

} // namespace

void PdfJobVoucherHelper::_log(const QString& line)
{
    // Without noquote, qDebug would wrap the string in quotation marks and escape special
    // characters.
    qDebug().noquote() << line;
}

pdf::BlockPtr PdfJobVoucherHelper::_tableHeader(const QString& text)
{
    // White text can be read only on the accent fill the table style gives the header row, so the
    // two must change together.
    return pdf::text(text, style(9, true, Qt::white));
}

pdf::BlockPtr PdfJobVoucherHelper::_tableCell(const QString& text, const CellOptions& options)
{
    return pdf::text(text, style(9, options.bold), options.align);
}

pdf::BlockPtr PdfJobVoucherHelper::_metaRow(const QString& caption, const QString& value)
{
    // Both cells keep their natural width, 6 points apart, and the pair as a whole is pushed
    // right. The values of successive rows therefore end on one edge, while each caption starts
    // wherever its value leaves it.
    return pdf::align(pdf::row({pdf::natural(pdf::text(caption, style(9, false, kGrey))),
                                pdf::natural(pdf::text(value, style(9, true)))},
                               6),
                      Qt::AlignRight);
}

// Fields passed through shown print a dash when blank. The customer code, voucher number, job
// number and job title go in as they are, so a blank one leaves its caption with nothing after it.
// Exceptions are not caught here; they reach the caller.
QByteArray PdfJobVoucherHelper::buildVoucherPdf(const QColor& accent, const QVariantMap& company,
                                                const QString& quantityCaption, const QString& title,
                                                const JobVoucherModel& voucher)
{
    pdf::Document document(pdf::PageFormat::a4({32, 32, 32, 32}), pdf::theme(pdf::FontSet::NotoSans));
    document.setTitle(title);
    const CompanyCurrency currency = CompanyCurrency::fromProfile(company);

    // Header: the company at the left, the title badge at the right.
    const QString companyName = textOr(company, "company_name", QStringLiteral("Quarvo SYSTEMS")).toUpper();
    // One label serves both tax numbers, the company's here and the party's further down, so both
    // follow the company's regime.
    const QString taxLabel = TaxRegime::taxNumberLabel(company.value(QStringLiteral("tax_regime")).toString());
    // The three values go in through a single arg call, which replaces the markers in one pass.
    // Chained calls would scan inserted text again, so a value that itself contains "%3" could be
    // altered.
    auto companyBlock = pdf::column(
        {pdf::text(companyName, style(14, true, accent)), pdf::gap(2),
         pdf::text(textOr(company, "address", QString()), style(8, false, kGrey)),
         pdf::text(QStringLiteral("%1: %2 | Mob: %3")
                       .arg(taxLabel, shown(textOr(company, "gstin", QString())), shown(textOr(company, "phone", QString()))),
                   style(8, false, kGrey))});
    // The badge starts as a list of one block and grows to three for a preview, so the notice must
    // be appended before the list becomes a column.
    QList<pdf::BlockPtr> badge{pdf::align(
        pdf::box(pdf::text(title, style(11, true, Qt::white)), {{10, 5, 10, 5}, accent, {}, 4}), Qt::AlignRight)};
    if (voucher.preview)
        badge << pdf::gap(4)
              << pdf::align(pdf::text(QStringLiteral("PREVIEW - NOT POSTED"), style(8, true, kPreviewRed)), Qt::AlignRight);
    document.add(pdf::row({pdf::flex(companyBlock), pdf::natural(pdf::column(badge))}, 12));
    // The 9.5 points above, the 1 point rule and the 9.5 below add up to 20 points between the
    // header and the party block.
    document.add(pdf::gap(9.5));
    document.add(pdf::rule({1, kLight}));
    document.add(pdf::gap(9.5));

    // Party and voucher blocks.
    auto party = pdf::column(
        {pdf::text(QStringLiteral("ISSUED TO / PARTY DETAILS:"), style(8, true, accent)), pdf::gap(4),
         pdf::text(shown(voucher.partyLabel), style(11, true, kSlate)),
         pdf::text(QStringLiteral("Code: %1").arg(voucher.customerCode), style(9)),
         pdf::text(QStringLiteral("Address: %1").arg(shown(voucher.address)), style(8, false, kGrey)),
         pdf::text(QStringLiteral("%1: %2 | Contact: %3").arg(taxLabel, shown(voucher.taxNumber), shown(voucher.phone)),
                   style(8, false, kGrey))});
    // Only the day of voucher.date is printed; its time is dropped.
    auto meta = pdf::column({_metaRow(QStringLiteral("Voucher Serial No:"), voucher.voucherNumber),
                             _metaRow(QStringLiteral("Posting Date:"), voucher.date.date().toString(QStringLiteral("dd-MM-yyyy"))),
                             _metaRow(QStringLiteral("Job Reference Link:"), voucher.jobNumber),
                             _metaRow(QStringLiteral("Job Cards Title:"), voucher.jobTitle)});
    document.add(pdf::row({pdf::flex(party), pdf::flex(meta)}, 20));
    document.add(pdf::gap(20));

    // Lines.
    pdf::Table table;
    // The widths are shares, not points. They add up to 140, so the description gets 40/140, about
    // 29 percent of the table, and the position 8/140, about 6 percent. There must be as many
    // weights as cells in the header and in each row.
    for (qreal weight : {8, 22, 40, 25, 20, 25})
        table.columns << pdf::TableColumn{0, weight};
    table.header = pdf::TableRow{{_tableHeader(QStringLiteral("#")), _tableHeader(QStringLiteral("Code / SKU")),
                                  _tableHeader(QStringLiteral("Description Summary")), _tableHeader(quantityCaption),
                                  _tableHeader(QStringLiteral("Rate")), _tableHeader(QStringLiteral("Total Amount"))}};
    table.style.cellPadding = {6, 6, 6, 6};
    table.style.headerFill = accent;
    table.style.rowRule = {0.5, kLight};
    table.style.bottomRule = {1, accent};
    table.style.repeatHeader = true;
    int position = 0;
    for (const JobVoucherLineItem& line : voucher.lines) {
        // The position is raised before use, so lines count from 1 in the voucher's order. The
        // rate and the line total go through different formatters, cost and amount.
        table.rows << pdf::TableRow{{_tableCell(QString::number(++position), {}), _tableCell(line.itemCode, {}),
                                     _tableCell(line.itemName, {Qt::AlignLeft, true}),
                                     _tableCell(NumberText::quantity(line.quantity) + QLatin1Char(' ') + line.unit, {}),
                                     _tableCell(currency.cost(line.rate), {Qt::AlignRight, false}),
                                     _tableCell(currency.amount(line.amount), {Qt::AlignRight, true})}};
    }
    // The table is moved into its block, so its rows and style must be complete before this line.
    document.add(pdf::table(std::move(table)));
    document.add(pdf::gap(16));

    // Narration and total.
    const QString remarks = shown(voucher.remarks);
    auto narration = pdf::column({pdf::text(QStringLiteral("DOCUMENTATION SYSTEM NARRATION:"), style(8, false, kGrey)),
                                  pdf::gap(2), pdf::text(remarks, style(9))});
    // The total is the voucher's own totalAmount, not a sum of the lines drawn above.
    auto total = pdf::box(pdf::row({pdf::flex(pdf::text(QStringLiteral("TOTAL VALUE:"), style(11, true, kSlate))),
                                    pdf::natural(pdf::text(currency.amount(voucher.totalAmount), style(12, true, accent)))},
                                   8, Qt::AlignVCenter),
                          {{10, 8, 10, 8}, kShade, {}, 4});
    document.add(pdf::row({pdf::flex(narration, 6), pdf::flex(total, 4)}, 12));
    document.add(pdf::gap(50));

    // Signature.
    auto signature = pdf::column({pdf::gap(20), pdf::align(pdf::sized(pdf::rule({0.5, Qt::black}), 90), Qt::AlignRight),
                                  pdf::align(pdf::text(QStringLiteral("Authorized Store / Officer Sign"), style(8)), Qt::AlignRight)});
    // The signature column is the taller cell; bottom alignment sets the small text at the left
    // level with the caption under the signature line.
    document.add(pdf::row({pdf::flex(pdf::text(QStringLiteral("Generated securely via Quarvo Workspace Engine."), style(7, false, kGrey))),
                           pdf::fixed(signature, 160)},
                          0, Qt::AlignBottom));
    return document.render();
}

// The bytes are complete before print is called, so a failed build never reaches it. An exception
// thrown by print itself lands in the same handler and is traced too.
void PdfJobVoucherHelper::generateAndShowVoucherPdf(const QColor& accent, const QVariantMap& company,
                                                    const QString& quantityCaption, const QString& title,
                                                    const JobVoucherModel& voucher, const PrintHandOver& print)
{
    _log(QStringLiteral("=== [Quarvo PRINT TRACE] 1. Starting Profiled PDF Generation Loop ==="));
    try {
        const QByteArray bytes = buildVoucherPdf(accent, company, quantityCaption, title, voucher);
        _log(QStringLiteral("=== [Quarvo PRINT TRACE] Compiled byte stream ==="));
        print(bytes, documentFileName(QStringLiteral("Voucher_"), voucher.voucherNumber));
    } catch (const std::exception& error) {
        // An AppException gives its text through message(); for other standard exceptions what()
        // is read as UTF-8.
        const QString message = dynamic_cast<const AppException*>(&error)
                                    ? static_cast<const AppException&>(error).message()
                                    : QString::fromUtf8(error.what());
        _log(QStringLiteral("⛔ [Quarvo PRINT TRACE] PIPELINE EXCEPTION: ") + message);
        // A bare throw passes on the same exception with its real type; "throw error" would cut it
        // down to std::exception.
        throw;
    }
}
