/*
 * Turns a stored service quotation, delivery order or invoice into an A4 PDF. The type text is
 * resolved first and, together with whether tax was charged, steers the title, the accent colour,
 * the captions and which parts appear. The money figures are derived backwards from the stored
 * total, and the tax rate, which the document does not hold, is recovered by testing candidates
 * against the stored tax. Header and footer are registered as page callbacks, the body blocks are
 * added in reading order, and render comes last.
 */
#include "data/documents_out/pdf_service_invoice_helper.h"

#include "core/app_date.h"
#include "core/app_exception.h"
#include "core/company_currency.h"
#include "core/number_text.h"
#include "core/stored_text.h"
#include "core/tax_accounting_engine.h"
#include "model/service_invoice_model.h"
#include "model/voucher_configuration_model.h"

#include <algorithm>
#include <cstdlib>

namespace {

using pdf::style;

const QColor kSlate(71, 85, 105);
const QColor kLight(203, 213, 225);
const QColor kRed(0xD3, 0x2F, 0x2F);
// Accent of taxed invoices and delivery orders; kBlue serves quotations and untaxed documents.
const QColor kNavy(0x0F, 0x17, 0x2A);
const QColor kBlue(0x1E, 0x3A, 0x8A);

enum class Kind { quotation, deliveryOrder, invoice };

// The rate a stored document charged, which it does not store: the company's present rate when that gives the stored
// tax on the taxable value, else the rate the stored figures give (to two decimals) when that gives it; nothing when
// neither does. A line may round on its own, so each line may leave a minor unit.
std::optional<double> chargedRate(const ServiceInvoice& document, double taxable, double tax, std::optional<double> presentRate,
                                  int decimals)
{
    // The comparison is in minor units, so a leftover such as 0.004 at two decimals counts as no
    // tax.
    if (Money::minor(tax, decimals) <= 0)
        return 0.0;
    // No rate can explain a tax on a taxable value of nothing. Leaving here also keeps the
    // division further down from dividing by zero.
    if (Money::minor(taxable, decimals) <= 0)
        return std::nullopt;
    // CGST or SGST above zero marks a tax charged in two halves. Otherwise it is tested as a
    // single charge, and IGST and VAT take the same path.
    const bool halves = document.cgst > 0 || document.sgst > 0;
    const TaxCharge charge = TaxAccountingEngine::chargeOf(!halves, halves ? QStringLiteral("INDIAN_GST") : QStringLiteral("UAE_VAT"));
    // Three lines allow a difference of 6 minor units with two halves and 3 with a single charge.
    // A document without lines still gets the allowance of one line.
    const qint64 slack = std::max<qint64>(1, document.lines.size()) * (halves ? 2 : 1);
    const auto gives = [&](double rate) {
        return std::llabs(Money::minor(TaxAccountingEngine::lineTax(taxable, rate, charge, decimals), decimals)
                          - Money::minor(tax, decimals)) <= slack;
    };
    // With a taxable value of 1000, a stored tax of 180 and a present rate of 18, the rate gives
    // 180 and is returned. A stored tax of 50 misses by 130, so the next step tries 50 / 1000 *
    // 100 = 5.
    if (presentRate && gives(*presentRate))
        return presentRate;
    // Rounding to two decimals can lose the match on large sums. A tax of 1,234,567 on 10,000,000
    // figures as 12.35, which gives 1,235,000; that is 433 off, far beyond the slack of a short
    // document, so no rate is returned.
    const double figured = Money::round(tax / taxable * 100, 2);
    if (gives(figured))
        return figured;
    return std::nullopt;
}

} // namespace

// The label takes the spare width and the value just what it needs, so amounts of different length
// end on the same right edge.
pdf::BlockPtr ServiceInvoicePdfHelper::_buildSummaryRow(const QString& label, const QString& value, const QColor& color,
                                                        bool isBold)
{
    return pdf::row({pdf::flex(pdf::text(label, style(8.5, isBold, color))),
                     pdf::natural(pdf::text(value, style(9, isBold, color), Qt::AlignRight))},
                    6);
}

// The fixed caption width of 75 points makes the values of successive rows start at the same
// position.
pdf::BlockPtr ServiceInvoicePdfHelper::_pdfInfoRow(const QString& caption, const QString& value, const QColor& color)
{
    return pdf::row({pdf::fixed(pdf::text(caption, style(7.5, false, kSlate)), 75),
                     pdf::flex(pdf::text(value, style(8, true, color)))});
}

// The voucherType argument, not the configuration's own type, decides what is printed. Surrounding
// spaces and letter case do not matter; an unknown type throws before anything is laid out, with
// the text as it was passed in.
QByteArray ServiceInvoicePdfHelper::generatePdf(const ServiceInvoice& document, const QVariantMap& company,
                                                const QString& taxLabel, const VoucherConfigurationModel& configuration,
                                                const QString& voucherType)
{
    const QString type = voucherType.trimmed().toUpper();
    Kind kind;
    if (type == QLatin1String("SERVICE_QUOTATION"))
        kind = Kind::quotation;
    else if (type == QLatin1String("SERVICE_INVOICE"))
        kind = Kind::invoice;
    else if (type == QLatin1String("SERVICE_DELIVERY_ORDER"))
        kind = Kind::deliveryOrder;
    else
        throw AppException(QStringLiteral("Unsupported service document type: ") + voucherType);
    const bool quotation = kind == Kind::quotation;

    // The stored total includes the tax and is net of the discount, so the other figures come from
    // undoing both. A total of 1062 with 162 tax gives a taxable value of 900, and a discount of
    // 100 makes the gross 1000.
    const double totalTax = document.cgst + document.sgst + document.igst + document.vat;
    const bool hasTax = totalTax > 0;
    const double taxableValue = document.totalAmount - totalTax;
    const double grossSubtotal = taxableValue + document.discountAmount;
    // One filled field is enough to open the reference column. With all of them blank and no
    // positive validity, the party block has the row to itself.
    const bool hasReferences = !document.referenceDocumentNumber.trimmed().isEmpty() ||
                               !document.referenceDocumentDate.trimmed().isEmpty() ||
                               !document.contactPerson.trimmed().isEmpty() ||
                               !document.contactNumber.trimmed().isEmpty() || document.validityDays > 0;
    // The configuration is a const reference, so the type is set on a copy and the caller's object
    // stays as it was.
    VoucherConfigurationModel printed = configuration;
    printed.voucherType = type; // the document printed names the standard title
    const QString title = printed.titleFor(hasTax);
    const QString partyCaption = configuration.partyLabel.value_or(QStringLiteral("Customer Detail"));
    const CompanyCurrency currency = CompanyCurrency::fromProfile(company);
    const int decimals = currency.decimals;
    const QString symbol = currency.symbol; // none when the profile has none: no made-up currency
    // This may be empty. chargedRate then skips it as a candidate, and an untaxed quotation shows
    // the not-read mark in its tax column.
    const std::optional<double> presentRate = NumberText::stored(company.value(QStringLiteral("tax_rate")));
    const QString companyName = textOr(company, "company_name", QStringLiteral("QUARVO ENTERPRISE"));
    const QString regime = textOr(company, "tax_regime").trimmed().toUpper();
    // Decided by the company profile, not by the document's tax figures. It selects the font set,
    // the Arabic second line of the table captions and the VAT row of the summary.
    const bool gulf = regime == QLatin1String("UAE_VAT") || regime == QLatin1String("OMAN_VAT");
    const QColor accent = !quotation && hasTax ? kNavy : kBlue;
    const auto money = [&](double value) { return NumberText::money(symbol, value, decimals); };

    pdf::Document pdfDocument(pdf::PageFormat::a4({32, 28, 32, 42}),
                              pdf::theme(gulf ? pdf::FontSet::Tajawal : pdf::FontSet::NotoSans));
    pdfDocument.setTitle(title);

    // Page header.
    QList<pdf::BlockPtr> companyLines{
        pdf::text(companyName.toUpper(), style(14, true, accent)),
        pdf::text(textOr(company, "address", QStringLiteral("N/A")), style(7.5, false, kSlate)),
        pdf::text(QStringLiteral("Phone: ") + textOr(company, "phone", QStringLiteral("N/A")), style(7.5, false, kSlate))};
    // The company's tax number appears only when tax was charged; the party's number further down
    // only has to be filled in.
    if (hasTax)
        companyLines << pdf::text(taxLabel + QStringLiteral(": ") + textOr(company, "gstin", QStringLiteral("NOT APPLICABLE")),
                                  style(7.5, false, kSlate));
    QList<pdf::BlockPtr> titleLines{
        pdf::text(title, style(14, true, accent), Qt::AlignRight), pdf::gap(2),
        pdf::text(QStringLiteral("No: ") + document.voucherNumber, style(7.5), Qt::AlignRight),
        pdf::text(QStringLiteral("Date: ") + AppDate::format(document.voucherDate), style(7.5), Qt::AlignRight)};
    // Quotations carry no payment line. The upper-casing covers the caption as well, as in
    // "PAYMENT: CASH".
    if (!quotation)
        titleLines << pdf::text((QStringLiteral("Payment: ") + document.paymentMode).toUpper(), style(7.5), Qt::AlignRight);
    const pdf::BlockPtr header = pdf::column(
        {pdf::row({pdf::flex(pdf::column(companyLines)), pdf::natural(pdf::column(titleLines))}, 12), pdf::gap(8),
         pdf::rule({0.8, kLight}), pdf::gap(6)});
    // Nothing in the header depends on the page, so the block is built once and the same one is
    // returned each time.
    pdfDocument.setHeader([header](const pdf::PageInfo&) { return header; });

    // Page footer.
    pdfDocument.setFooter([=](const pdf::PageInfo& page) {
        QList<pdf::BlockPtr> parts{pdf::rule({0.8, kLight}), pdf::gap(7)};
        // The signature lines belong to the last page only, which makes its footer taller than
        // that of the pages before it.
        if (page.isLast()) {
            auto left = pdf::column({pdf::text(quotation ? QStringLiteral("Customer Acceptance")
                                                         : QStringLiteral("Customer Acknowledgment Signature"),
                                               style(7.5, false, kSlate)),
                                     pdf::gap(22), pdf::sized(pdf::rule({0.5, Qt::black}), 120)});
            auto right = pdf::column({pdf::align(pdf::text(QStringLiteral("For ") + companyName, style(7.5, true, accent)), Qt::AlignRight),
                                      pdf::gap(22), pdf::align(pdf::sized(pdf::rule({0.5, Qt::black}), 140), Qt::AlignRight),
                                      pdf::gap(2),
                                      pdf::align(pdf::text(QStringLiteral("Authorized Signatory"), style(7.5)), Qt::AlignRight)});
            parts << pdf::row({pdf::fixed(left, 160), pdf::flex(right)}, 0, Qt::AlignBottom) << pdf::gap(7);
        }
        parts << pdf::row({pdf::flex(pdf::text(QStringLiteral("Generated by Quarvo"), style(6.5, false, kSlate))),
                           pdf::natural(pdf::text(QStringLiteral("Page %1 of %2").arg(page.number).arg(page.count), style(6.5)))});
        return pdf::column(parts);
    });

    // Party and references.
    QString contact = QStringLiteral("Contact: ") + document.phone;
    // The comma comes with the email, so a party without one does not end in a stray separator.
    if (!document.email.trimmed().isEmpty())
        contact += QStringLiteral(", ") + document.email;
    QList<pdf::BlockPtr> partyLines{pdf::gap(4), pdf::text(partyCaption, style(8, true, kSlate)), pdf::gap(4),
                                    pdf::text(document.partyName.toUpper(), style(11, true, accent)),
                                    pdf::text(QStringLiteral("Account Code: %1").arg(document.partyCode), style(8, false, kSlate)),
                                    pdf::text(document.address, style(8, false, kSlate)),
                                    pdf::text(contact, style(8, false, kSlate))};
    if (!document.taxNumber.trimmed().isEmpty())
        partyLines << pdf::text(taxLabel + QStringLiteral(": ") + document.taxNumber, style(8, false, kSlate));
    // Shares of 4 and 2 give the party block two thirds of the width when references stand beside
    // it.
    QList<pdf::Cell> partyRow{pdf::flex(pdf::column(partyLines), 4)};
    if (hasReferences) {
        QList<pdf::BlockPtr> references{pdf::gap(4), pdf::text(QStringLiteral("REFERENCE DETAILS"), style(8, true, kSlate)),
                                        pdf::gap(4)};
        // Blank values are skipped, so no caption stands alone. The lambda appends to the
        // references list, so its calls must come before the list is made into a column.
        const auto add = [&](const QString& caption, const QString& value) {
            if (!value.trimmed().isEmpty())
                references << _pdfInfoRow(caption, value.trimmed(), accent);
        };
        add(QStringLiteral("Ref. Doc No."), document.referenceDocumentNumber);
        // The date is tested here as well because AppDate::format runs before add is entered; the
        // blank check inside add would come too late for it.
        if (!document.referenceDocumentDate.trimmed().isEmpty())
            add(QStringLiteral("Ref. Doc Date"), AppDate::format(document.referenceDocumentDate.trimmed()));
        add(QStringLiteral("Contact Person"), document.contactPerson);
        add(QStringLiteral("Contact No."), document.contactNumber);
        if (document.validityDays > 0)
            add(QStringLiteral("Validity"), QStringLiteral("%1 Days").arg(document.validityDays));
        partyRow << pdf::flex(pdf::column(references), 2);
    }
    pdfDocument.add(pdf::row(partyRow, 20));
    pdfDocument.add(pdf::gap(8));

    // Lines.
    const auto caption = [&](const QString& english, const QString& arabic, Qt::Alignment align) {
        // The "#" column passes an empty Arabic text and so keeps one line under every regime.
        return pdf::text(gulf && !arabic.isEmpty() ? english + QLatin1Char('\n') + arabic : english,
                         style(7.5, true, Qt::white), align);
    };
    pdf::Table table;
    // The fixed columns take 20 + 58 + 60 + 70 + 80 = 288 points. A4 leaves about 595 - 64 = 531
    // between the side margins, so the description gets about 243.
    table.columns = {{20, 0}, {0, 1}, {58, 0}, {60, 0}, {70, 0}, {80, 0}};
    table.header = pdf::TableRow{{caption(QStringLiteral("#"), {}, Qt::AlignHCenter),
                                  caption(QStringLiteral("SERVICE DESCRIPTION / REMARKS"), QStringLiteral("الوصف / الملاحظات"), Qt::AlignLeft),
                                  caption(QStringLiteral("RATE"), QStringLiteral("السعر"), Qt::AlignRight),
                                  caption(QStringLiteral("QTY"), QStringLiteral("الكمية"), Qt::AlignRight),
                                  caption(QStringLiteral("TAX %"), QStringLiteral("الضريبة %"), Qt::AlignRight),
                                  caption(QStringLiteral("AMOUNT"), QStringLiteral("المبلغ"), Qt::AlignRight)}};
    table.style.cellPadding = {4, 5, 4, 5};
    table.style.verticalAlign = Qt::AlignTop;
    table.style.headerFill = accent;
    table.style.rowRule = {0.4, kLight};
    table.style.bottomRule = {0.8, accent};
    table.style.repeatHeader = true;
    // The rate the document charged; "—" when its figures do not tell it.
    const std::optional<double> rate = hasTax ? chargedRate(document, taxableValue, totalTax, presentRate, decimals)
                                       : quotation ? presentRate
                                                   : std::optional(0.0);
    // The same rate stands in every row, since it comes from the document's totals and not from
    // the line. With no tax charged, a quotation shows the company's present rate, while an
    // invoice or delivery order shows zero.
    const QString taxColumn = rate ? NumberText::rate(*rate, 2) : CompanyCurrency::notRead();
    int position = 0;
    for (const ServiceInvoiceItem& line : document.lines) {
        // Remarks share the description cell after a line break, so they stay with their line.
        // They are optional and must be tested before they are read.
        QString description = line.description;
        if (line.remarks && !line.remarks->trimmed().isEmpty())
            description += QStringLiteral("\nRemarks: ") + *line.remarks;
        table.rows << pdf::TableRow{{pdf::text(QString::number(++position), style(8), Qt::AlignHCenter),
                                     pdf::text(description, style(8)),
                                     pdf::text(currency.costFigure(line.rate), style(8), Qt::AlignRight),
                                     pdf::text(NumberText::quantity(line.quantity), style(8), Qt::AlignRight),
                                     pdf::text(taxColumn, style(8), Qt::AlignRight),
                                     pdf::text(NumberText::fixed(line.amount, decimals), style(8), Qt::AlignRight)}};
    }
    pdfDocument.add(pdf::table(std::move(table)));
    pdfDocument.add(pdf::gap(14));

    // Narration, terms and summary.
    QList<pdf::BlockPtr> notes;
    if (!document.narration.trimmed().isEmpty())
        notes << pdf::text(quotation ? QStringLiteral("Quotation Notes:") : QStringLiteral("Narration / Remarks:"), style(8, true))
              << pdf::gap(3) << pdf::text(document.narration, style(7.5, false, kSlate)) << pdf::gap(10);
    // The terms heading is printed in any case; without a footer note only an empty text follows
    // it.
    notes << pdf::text(quotation ? QStringLiteral("QUOTATION TERMS:") : QStringLiteral("TERMS & CONDITIONS:"), style(8, true))
          << pdf::gap(3) << pdf::text(configuration.footerNote.value_or(QString()), style(7, false, kSlate));

    // The discount prints as a positive amount; its label and the red colour mark it as a
    // deduction.
    const bool discounted = document.discountAmount > 0;
    QList<pdf::BlockPtr> summary{_buildSummaryRow(quotation ? QStringLiteral("Quotation Subtotal") : QStringLiteral("Gross Subtotal"),
                                                  money(grossSubtotal))};
    if (discounted)
        summary << _buildSummaryRow(QStringLiteral("Discount"), money(document.discountAmount), kRed);
    // The value after discount is named "Taxable Value" when there is both a tax and a discount,
    // and "Net Value" when there is only one of them. With neither, the row would just repeat the
    // subtotal and is left out.
    if (hasTax)
        summary << _buildSummaryRow(discounted ? QStringLiteral("Taxable Value") : QStringLiteral("Net Value"), money(taxableValue));
    else if (discounted)
        summary << _buildSummaryRow(QStringLiteral("Net Value"), money(taxableValue));
    if (hasTax) {
        // The regime is asked before the figures: a Gulf company gets one VAT row. Otherwise an
        // IGST above zero gets a single row, and in the remaining case CGST and SGST are printed
        // together, even if one of them is zero.
        if (gulf) {
            summary << _buildSummaryRow(QStringLiteral("VAT"), money(document.vat));
        } else if (document.igst > 0) {
            summary << _buildSummaryRow(QStringLiteral("IGST"), money(document.igst));
        } else {
            summary << _buildSummaryRow(QStringLiteral("CGST"), money(document.cgst))
                    << _buildSummaryRow(QStringLiteral("SGST"), money(document.sgst));
        }
    }
    // The last row shows the stored total itself, not a sum of the rows above it.
    summary << pdf::gap(3) << pdf::rule({0.5, kLight}) << pdf::gap(3)
            << _buildSummaryRow(quotation ? QStringLiteral("Quotation Total") : QStringLiteral("Net Payable Total"),
                                money(document.totalAmount), accent, true);
    // Notes and summary take 245 + 200 = 445 of the 531 points. The empty flexible cell between
    // them holds the other 86 and pushes the summary to the right margin.
    pdfDocument.add(pdf::row({pdf::fixed(pdf::column(notes), 245), pdf::flex(pdf::gap(0)),
                              pdf::fixed(pdf::column(summary), 200)},
                             0, Qt::AlignTop));
    return pdfDocument.render();
}
