/*
 * Sets a counter sale out as a narrow PDF receipt, from the letterhead through items and totals to
 * the closing line. The blocks are added in reading order to one document whose height follows
 * from them, so everything must be added before render. Small local helpers give the centred
 * lines, the dashed rules and the rows with an amount at the right. Totals and tax are printed as
 * the receipt carries them; only the line totals are worked out here.
 */
#include "data/documents_out/pdf_pos_receipt.h"

#include "data/documents_out/pdf_builder.h"
#include "core/number_text.h"

namespace {

using namespace pdf;

BlockPtr centred(const QString& content, const TextStyle& textStyle)
{
    return text(content, textStyle, Qt::AlignHCenter);
}

BlockPtr dashedRule()
{
    return rule({0.5, Qt::black, 3});
}

// A caption at the left edge and its amount at the right edge.
BlockPtr amountRow(const QString& caption, const TextStyle& captionStyle, const QString& amount, const TextStyle& amountStyle)
{
    return row({flex(text(caption, captionStyle)), natural(text(amount, amountStyle, Qt::AlignRight))}, 4, Qt::AlignVCenter);
}

} // namespace

QByteArray PdfPosReceipt::generateReceiptPdf(const PosReceipt& receipt)
{
    // Gives the summary amounts the receipt's symbol and decimals. The item totals use
    // NumberText::fixed instead and so carry no symbol.
    const auto money = [&receipt](double value) { return NumberText::money(receipt.currencySymbol, value, receipt.decimals); };
    const QString companyName = receipt.companyName.isEmpty() ? QStringLiteral("QUARVO ENTERPRISE") : receipt.companyName;

    // The height given here only fills the format; the next line lets the content decide it.
    // Margins of 6 on both sides leave 226.77 - 12 = 214.77 points for the text.
    Document document({QSizeF(pageWidth, pageWidth), QMarginsF(6, 6, 6, 6)}, theme(FontSet::Cairo));
    document.setHeightFromContent(true);
    document.setTitle(QStringLiteral("Document"));
    document.add(centred(companyName.toUpper(), style(11, true)));
    if (!receipt.phone.isEmpty())
        document.add(centred(QStringLiteral("Phone: ") + receipt.phone, style(7)));
    if (!receipt.taxNumber.isEmpty())
        document.add(centred(receipt.taxLabel + QStringLiteral(": ") + receipt.taxNumber, style(7)));
    document.add(gap(4));
    document.add(centred(QStringLiteral("POS TAX INVOICE"), style(9, true)));
    document.add(centred(QStringLiteral("No: ") + receipt.voucherNumber, style(8)));
    document.add(centred(QStringLiteral("Date: ") + receipt.printedAt.toString(QStringLiteral("yyyy-MM-dd HH:mm")), style(7)));
    document.add(dashedRule());

    // The items: one row per line of the basket, under their head.
    Table items;
    // Shares of 4, 1 and 2 out of 7: the name gets about 123 points, the quantity 31 and the total
    // 61.
    items.columns = {{0, 4}, {0, 1}, {0, 2}};
    const TextStyle head = style(7, true);
    items.header = TableRow{{text(QStringLiteral("ITEM"), head), text(QStringLiteral("QTY"), head, Qt::AlignHCenter),
                             text(QStringLiteral("TOTAL"), head, Qt::AlignRight)}};
    // Each total is price times quantity: 3 pieces at 2.5 print 7.50 with two decimals.
    for (const PosReceipt::Line& line : receipt.lines)
        items.rows.append(TableRow{{text(line.name, style(7), Qt::AlignLeft, 2),
                                    text(NumberText::quantity(line.qty), style(7), Qt::AlignHCenter),
                                    text(NumberText::fixed(line.price * line.qty, receipt.decimals), style(7), Qt::AlignRight)}});
    items.style.cellPadding = QMarginsF(0, 2, 0, 2);
    items.style.verticalAlign = Qt::AlignTop;
    items.style.headerRule = {0.5, Qt::black, 3};
    items.style.bottomRule = {0.5, Qt::black, 3};
    items.style.repeatHeader = true;
    document.add(table(items));

    document.add(amountRow(QStringLiteral("Subtotal:"), style(7), money(receipt.subtotal), style(7)));
    if (receipt.taxEnabled) {
        const TaxBreakdownResult& split = receipt.taxSplit;
        // The order here is the order on paper. Components at zero are skipped, so CGST and SGST
        // of 9 each print two rows, and a sale with only VAT prints one.
        const std::pair<const char*, double> components[] = {
            {"CGST:", split.cgst}, {"SGST:", split.sgst}, {"IGST:", split.igst}, {"VAT:", split.vat}};
        for (const auto& [caption, amount] : components)
            if (amount > 0)
                document.add(amountRow(QString::fromLatin1(caption), style(7), money(amount), style(7)));
    }
    document.add(gap(2));
    document.add(amountRow(QStringLiteral("GRAND TOTAL:"), style(8, true), money(receipt.grandTotal), style(9, true)));
    document.add(gap(4));
    document.add(centred(QStringLiteral("Payment Mode: ") + receipt.paymentMode, style(7)));
    document.add(dashedRule());
    document.add(gap(4));
    document.add(centred(QStringLiteral("Thank You! Visit Again."), style(7, true)));
    return document.render();
}
