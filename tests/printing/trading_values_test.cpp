/*
 * Checks how PdfInvoiceHelper::deriveValues turns item lines, company, header and party maps into
 * the figures and texts of a printed trading document, without a database or a PDF. A header with
 * no stored tax split has its taxes worked out from the lines, which the table of cases covers; a
 * header with a stored split has it printed as stored. Further tests cover the defaults for
 * missing fields, the inputs refused with AppException, and the encoding of the UPI payment text.
 */
#include "core/app_exception.h"
#include "data/documents_out/pdf_invoice_helper.h"
#include "model/voucher_configuration_model.h"

#include <gtest/gtest.h>

namespace {

// The spaces around the print title are deliberate: an untaxed document has to come out as exactly
// INVOICE, while a taxed one takes the tax variation instead.
VoucherConfigurationModel configuration()
{
    VoucherConfigurationModel c;
    c.voucherType = QStringLiteral("SALES_INVOICE");
    c.printTitle = QStringLiteral(" INVOICE ");
    c.taxVariation = QStringLiteral("TAX INVOICE");
    c.printHeader = true;
    return c;
}

QVariantMap line(double price, double qty, double percent, double discount = 0)
{
    return {{"name", "Item"}, {"price", price}, {"qty", qty}, {"tax_percent", percent}, {"discount_amount", discount}};
}

// One row of the table: inputs first, then the expected results. Rows are filled by position, so a
// member added or moved here has to be added or moved in every row as well.
struct Case {
    const char* what;
    QString regime;
    QVariant companyState;
    QVariant headerPlace;
    QVariant partyPlace;
    QList<QVariantMap> items;
    double headerDiscount;
    // expected
    QString place;
    // Can be true only under GST. The UAE row has a company in Dubai and a place of Abu Dhabi and
    // still expects false.
    bool interState;
    // Gross is price × quantity before any discount, taxable is gross less the header discount but
    // never below 0, and net is taxable plus tax. Line discounts lower only the tax; they do not
    // change gross or taxable.
    double gross, tax, taxable, net, cgst, sgst, igst, vat;
    QString title;
};

} // namespace

// Worked example for the discount row: (600 − 60) × 18% = 97.20 and (400 − 40) × 18% = 64.80 make
// a tax of 162. The header discount of 100, here the sum of both line discounts, takes the gross
// of 1000 to 900, and 900 + 162 = 1062.
TEST(PrintedTradingValues, DerivedFiguresByRegimePlaceOfSupplyDiscountsAndRates)
{
    // A null variant means that the key is left out of the map altogether, which is not the same
    // as storing a blank text.
    const QVariant none;
    // Worked example for the rounding row: 18% of 1957.5 is 352.35, but each half is 176.175 and
    // rounds up to 176.18. The tax is the sum of the rounded halves, 352.36, so the net is 2309.86
    // and the printed parts add up.
    const QList<Case> cases = {
        {"GST within the state (place compared trimmed, any case)", "INDIAN_GST", "TAMIL NADU", " tamil nadu ", none,
         {line(100, 2, 18), line(50, 1, 0)}, 0, "TAMIL NADU", false, 250, 36, 250, 286, 18, 18, 0, 0, "TAX INVOICE"},
        {"GST across states", "INDIAN_GST", "TAMIL NADU", "KERALA", none, {line(100, 2, 18)}, 0, "KERALA", true,
         200, 36, 200, 236, 0, 0, 36, 0, "TAX INVOICE"},
        {"party's place when the header has none", "INDIAN_GST", "KERALA", none, "kerala", {line(100, 1, 12)}, 0,
         "KERALA", false, 100, 12, 100, 112, 6, 6, 0, 0, "TAX INVOICE"},
        {"no place anywhere: the company's own state", "INDIAN_GST", "KARNATAKA", none, "  ", {line(100, 1, 5)}, 0,
         "KARNATAKA", false, 100, 5, 100, 105, 2.5, 2.5, 0, 0, "TAX INVOICE"},
        {"amounts in paise: CGST and SGST each at half the rate, rounded on their own (176.175 up)", "INDIAN_GST", none, none,
         none, {line(1957.5, 1, 18)}, 0, "TAMIL NADU", false, 1957.5, 352.36, 1957.5, 2309.86, 176.18, 176.18, 0, 0, "TAX INVOICE"},
        {"line discounts reduce the tax, header discount the taxable value", "INDIAN_GST", none, none, none,
         {line(600, 1, 18, 60), line(400, 1, 18, 40)}, 100, "TAMIL NADU", false, 1000, 162, 900, 1062, 81, 81, 0, 0,
         "TAX INVOICE"},
        {"line discount above the line's amount adds no tax", "INDIAN_GST", none, none, none,
         {line(100, 1, 18, 150), line(10, 1, 10)}, 0, "TAMIL NADU", false, 110, 1, 110, 111, 0.5, 0.5, 0, 0,
         "TAX INVOICE"},
        {"header discount above the gross: taxable 0, net = tax", "INDIAN_GST", none, none, none, {line(100, 1, 18)},
         150, "TAMIL NADU", false, 100, 18, 0, 18, 9, 9, 0, 0, "TAX INVOICE"},
        {"zero rates: no tax, the plain title", "INDIAN_GST", none, none, none, {line(100, 1, 0), line(5, 2, 0)}, 0,
         "TAMIL NADU", false, 110, 0, 110, 110, 0, 0, 0, 0, "INVOICE"},
        {"no lines", "INDIAN_GST", none, none, none, {}, 0, "TAMIL NADU", false, 0, 0, 0, 0, 0, 0, 0, 0, "INVOICE"},
        {"UAE VAT: one VAT amount whatever the place", "UAE_VAT", "DUBAI", "ABU DHABI", none, {line(200, 1, 5)}, 0,
         "ABU DHABI", false, 200, 10, 200, 210, 0, 0, 0, 10, "TAX INVOICE"},
        {"figures stored as text read as the figures they are", "OMAN_VAT", none, none, none,
         {{{"price", "50"}, {"qty", "2"}, {"tax_percent", "5"}, {"discount_amount", "0"}}}, 0, "", false,
         100, 5, 100, 105, 0, 0, 0, 5, "TAX INVOICE"},
    };
    for (const Case& c : cases) {
        // Adds the row's description to a failure message, since all rows share the same
        // assertions.
        SCOPED_TRACE(c.what);
        // A GST company of no state of the case's own is in Tamil Nadu; a VAT company may name none.
        QVariantMap company{{"tax_regime", c.regime}};
        if (!c.companyState.isNull())
            company.insert("state_region", c.companyState);
        else if (c.regime == "INDIAN_GST")
            company.insert("state_region", "TAMIL NADU");
        // The header holds no cgst_total, igst_total or other split key, which is what makes
        // deriveValues work the taxes out from the lines.
        QVariantMap header{{"voucher_number", "INV/26-27/0001"}, {"voucher_date", "2026-04-05T10:00:00.000"},
                           {"discount_amount", c.headerDiscount}};
        if (!c.headerPlace.isNull())
            header.insert("placeOfSupply", c.headerPlace);
        QVariantMap party;
        // The two-space place is blank but not null, so it does reach the map; deriveValues has to
        // treat it as no place and go on to the company's state.
        if (!c.partyPlace.isNull())
            party.insert("placeOfSupply", c.partyPlace);
        const PrintedTradingValues v = PdfInvoiceHelper::deriveValues(c.items, company, header, party, configuration());
        EXPECT_EQ(v.placeOfSupply, c.place);
        EXPECT_EQ(v.interState, c.interState);
        // The tolerance absorbs binary fractions only. It is far below a paisa, so a figure
        // rounded the wrong way still fails.
        EXPECT_NEAR(v.gross, c.gross, 1e-9);
        EXPECT_NEAR(v.tax, c.tax, 1e-9);
        EXPECT_NEAR(v.taxableValue, c.taxable, 1e-9);
        EXPECT_NEAR(v.netPayable, c.net, 1e-9);
        EXPECT_NEAR(v.split.cgst, c.cgst, 1e-9);
        EXPECT_NEAR(v.split.sgst, c.sgst, 1e-9);
        EXPECT_NEAR(v.split.igst, c.igst, 1e-9);
        EXPECT_NEAR(v.split.vat, c.vat, 1e-9);
        EXPECT_EQ(v.hasTax, c.tax > 0);
        EXPECT_EQ(v.title, c.title);
        EXPECT_EQ(v.vatLayout, c.regime != "INDIAN_GST");
    }
}

TEST(PrintedTradingValues, AStoredDocumentPrintsItsStoredTaxes)
{
    // The lines carry their stored taxes and the header its stored split: nothing is worked out again, not even
    // the place of supply (a customer across the state line, stored as IGST).
    const QList<QVariantMap> items = {
        {{"price", 99.99}, {"qty", 3}, {"tax_percent", 18}, {"discount_amount", 22.5}, {"tax_amount", 49.94}},
        {{"price", 59.5}, {"qty", 1}, {"tax_percent", 12}, {"discount_amount", 4.46}, {"tax_amount", 6.6}},
    };
    // The stored IGST is the sum of the line taxes, 49.94 + 6.60 = 56.54, and the discount the sum
    // of the line discounts, 22.50 + 4.46 = 26.96. No place is given in the header or the party,
    // so a fresh calculation would use the company's own state and split the tax into CGST and
    // SGST.
    const QVariantMap header{{"discount_amount", 26.96}, {"cgst_total", 0.0}, {"sgst_total", 0.0}, {"igst_total", 56.54},
                             {"vat_total", 0.0}};
    const PrintedTradingValues v =
        PdfInvoiceHelper::deriveValues(items, {{"tax_regime", "INDIAN_GST"}, {"state_region", "TAMIL NADU"}}, header, {}, configuration());
    EXPECT_TRUE(v.interState);
    EXPECT_DOUBLE_EQ(v.tax, 56.54);
    EXPECT_DOUBLE_EQ(v.split.igst, 56.54);
    // 3 × 99.99 + 59.50 = 359.47; less 26.96 that is 332.51, and with the tax of 56.54 it is
    // 389.05.
    EXPECT_DOUBLE_EQ(v.gross, 359.47);
    EXPECT_DOUBLE_EQ(v.taxableValue, 332.51);
    EXPECT_DOUBLE_EQ(v.netPayable, 389.05);
}

TEST(PrintedTradingValues, HeaderDefaultsAndTexts)
{
    const QVariantMap company{{"tax_regime", "UAE_VAT"}};
    // An empty number prints as N/A, a date with a space before its time is still read, and the
    // payment mode is put in capitals. The header has no discount key at all, which is accepted,
    // unlike a key holding an unreadable value.
    const PrintedTradingValues v = PdfInvoiceHelper::deriveValues(
        {}, company, {{"voucher_number", ""}, {"voucher_date", "2026-04-05 14:30:00"}, {"payment_mode", "upi"}}, {},
        VoucherConfigurationModel{});
    EXPECT_EQ(v.documentNumber, "N/A");
    EXPECT_EQ(v.documentDate, "05/04/2026");
    EXPECT_EQ(v.paymentMode, "UPI");
    EXPECT_EQ(v.currencySymbol, QString()); // none in the profile: none printed, never a made-up one
    EXPECT_EQ(v.decimals, 2);
    EXPECT_EQ(v.companyName, "QUARVO ENTERPRISE");
    EXPECT_EQ(v.partyCaption, "PARTY DETAILS");
    EXPECT_EQ(v.title, "");

    // With no header fields the mode defaults to CASH and the date to today. Only a missing date
    // gets this default; one that is present but unreadable is refused in the next test.
    const PrintedTradingValues now = PdfInvoiceHelper::deriveValues({}, company, {}, {}, VoucherConfigurationModel{});
    EXPECT_EQ(now.paymentMode, "CASH");
    EXPECT_EQ(now.documentDate, QDate::currentDate().toString("dd/MM/yyyy"));
}

TEST(PrintedTradingValues, UnreadableInputsFailTheDocument)
{
    const VoucherConfigurationModel c;
    const QVariantMap company{{"tax_regime", "OMAN_VAT"}};
    EXPECT_THROW(PdfInvoiceHelper::deriveValues({}, company, {{"voucher_date", "tomorrow"}}, {}, c), AppException);
    EXPECT_THROW(PdfInvoiceHelper::deriveValues({{{"name", 42}}}, company, {}, {}, c), AppException);
    // A stored line figure that is no number is refused, never printed as 0.
    EXPECT_THROW(PdfInvoiceHelper::deriveValues({{{"price", "50"}, {"qty", "2"}, {"discount_amount", "x"}}}, company, {}, {}, c), AppException);
    // A stored header discount or tax split that cannot be read is refused naming the document, never printed as 0.
    for (const char* key : {"discount_amount", "cgst_total", "vat_total"})
        for (const QVariant& value : {QVariant(), QVariant(QString("")), QVariant(QString("abc")), QVariant(QString("12,5")),
                                      QVariant(QString("1e400"))}) {
            // All the other figures are present and readable, so the single key replaced below is
            // the only possible cause of the refusal.
            QVariantMap header{{"voucher_number", "INV/26-27/0009"}, {"discount_amount", 0.0}, {"cgst_total", 0.0},
                               {"sgst_total", 0.0}, {"igst_total", 0.0}, {"vat_total", 0.0}};
            header.insert(key, value);
            try {
                PdfInvoiceHelper::deriveValues({}, company, header, {}, c);
                // Reached only if deriveValues returned normally, so it records which key and
                // value slipped through and lets the loop go on.
                ADD_FAILURE() << key << " " << value.toString().toStdString() << " printed";
            } catch (const AppException& error) {
                EXPECT_TRUE(error.message().startsWith("INV/26-27/0009: the stored ")) << error.message().toStdString();
            }
        }
    // A company of no regime, or under GST of no state, prints nothing under a regime or from a state nobody read.
    EXPECT_THROW(PdfInvoiceHelper::deriveValues({}, {}, {}, {}, c), AppException);
    EXPECT_THROW(PdfInvoiceHelper::deriveValues({}, {{"tax_regime", "INDIAN_GST"}}, {}, {}, c), AppException);
    // Decimals stored as text read as every screen reads them.
    EXPECT_EQ(PdfInvoiceHelper::deriveValues({}, {{"tax_regime", "OMAN_VAT"}, {"decimal_places", "3"}}, {}, {}, c).decimals, 3);
    // Unlike a money figure, an unreadable number of decimals does not stop the document: it falls
    // back to 2, the same as when the key is missing.
    EXPECT_EQ(PdfInvoiceHelper::deriveValues({}, {{"tax_regime", "OMAN_VAT"}, {"decimal_places", "two"}}, {}, {}, c).decimals, 2);
}

TEST(PrintedTradingValues, UpiPaymentTextEncodesPayeeAndNote)
{
    // The ampersand in the payee name has to be encoded or it would start a new parameter. The
    // accented letter becomes its two UTF-8 bytes, and the slashes of the note are encoded, while
    // the @ of the payment address stays as it is.
    EXPECT_EQ(PdfInvoiceHelper::upiPaymentUri("shop@bank", QStringLiteral("A & B (Ré)"), "1062.00", "INV/26-27/0001"),
              QByteArray("upi://pay?pa=shop@bank&pn=A%20%26%20B%20(R%C3%A9)&am=1062.00&tn=INV%2F26-27%2F0001"));
    // The marks - _ . ! ~ * ' and the round brackets above pass through unencoded, as they do in
    // JavaScript's encodeURIComponent.
    EXPECT_EQ(PdfInvoiceHelper::upiPaymentUri("x@y", "a-b_c.d!e~f*g'h", "0.00", "N/A"),
              QByteArray("upi://pay?pa=x@y&pn=a-b_c.d!e~f*g'h&am=0.00&tn=N%2FA"));
}
