/*
 * Lays out one trading document, with its items, party, totals and optional bank details, as an A4
 * PDF and returns the bytes. deriveValues runs first and settles the texts, the tax regime, the
 * layout flags and the totals in one PrintedTradingValues. The block builders then read that
 * result, so the header, party row, item table, totals and footer agree on whether there is tax
 * and which layout applies. Only the item table goes back to the raw items, for the figures of its
 * rows. No state is kept between calls; a figure or text that is refused throws before the
 * document is started.
 */
#include "data/documents_out/pdf_invoice_helper.h"

#include "core/app_date.h"
#include "core/app_exception.h"
#include "core/app_paths.h"
#include "core/company_currency.h"
#include "core/company_tax_place.h"
#include "core/money.h"
#include "core/number_text.h"
#include "core/stored_figure.h"
#include "core/regional_states.h"
#include "core/tax_regime.h"
#include "model/voucher_configuration_model.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QImageReader>
#include <QUrl>

namespace {

using pdf::style;

// Also the fill of the item table's header row, where _paddedCell prints white text, so it has to
// stay dark.
const QColor kInk(15, 23, 42);
const QColor kSlate(71, 85, 105);
const QColor kNeutralGrey(97, 97, 97);
const QColor kLightGrey(224, 224, 224);
const QColor kStripe(241, 245, 249);
const QColor kBankFill(250, 250, 250);
const QColor kBankTitle(55, 71, 79);

// True for a key the map does not hold and for a null value. An empty text is present, so callers
// that must treat "" as nothing use isBlank instead.
bool isAbsent(const QVariant& value)
{
    return !value.isValid() || value.isNull();
}

// A figure of a printed line: as stored, or refused naming the line ("Line 2 (BOLT) of INV/26-27/0001: the stored
// rate "abc" cannot be read."), never printed as 0. A figure the record does not carry at all is `whenMissing`.
double lineFigure(const QVariantMap& item, const char* key, const char* what, int place, const QString& document,
                  std::optional<double> whenMissing = std::nullopt)
{
    // The default stands in only when the key is missing from the item. A key that is there goes
    // through StoredFigure::required whatever it holds, so a damaged figure is not quietly
    // replaced by the default.
    const QString field = QLatin1String(key);
    if (whenMissing && !item.contains(field))
        return *whenMissing;
    return StoredFigure::required(item.value(field), StoredFigure::line(place, item.value(QStringLiteral("name")).toString(), document),
                                  QLatin1String(what));
}

// Wider than isAbsent: a text of spaces alone counts as blank too.
bool isBlank(const QVariant& value)
{
    return isAbsent(value) || value.toString().trimmed().isEmpty();
}

// A company value that must be text when it is present.
QString companyText(const QVariantMap& company, const char* key, const QString& fallback)
{
    // The fallback covers an absent value only; an empty text is returned as it is, untrimmed. A
    // value of another type, such as a phone held as a number, throws instead of being converted.
    const QVariant value = company.value(QLatin1String(key));
    if (isAbsent(value))
        return fallback;
    if (value.typeId() != QMetaType::QString)
        throw AppException(QStringLiteral("Company value %1 is not text.").arg(QLatin1String(key)));
    return value.toString();
}

// The first of the values that is not blank, trimmed and upper-cased.
QString firstState(const QVariantList& candidates, const QString& fallback)
{
    // The order of the list is the order of preference. With {"", " kerala "} the first is passed
    // over and the result is "KERALA"; with nothing but blanks the fallback comes back unchanged.
    for (const QVariant& value : candidates) {
        if (!isBlank(value))
            return value.toString().trimmed().toUpper();
    }
    return fallback;
}

// The answer becomes vatLayout, which picks the font, the two-language captions and the single VAT
// row of the totals. A further regime of that kind has to be added here to get them.
bool isVatRegime(const QString& regime)
{
    return regime == QLatin1String("UAE_VAT") || regime == QLatin1String("OMAN_VAT");
}

// No value and a value of spaces both give an empty text, so callers need one isEmpty() test.
QString trimmedOrEmpty(const std::optional<QString>& text)
{
    return text ? text->trimmed() : QString();
}

} // namespace

// Works from the profile to the header, then the lines, then the totals, and each stage uses the
// one before. The decimals must be known before an amount is rounded, the document number before a
// figure can be refused by name, and the tax total before hasTax, which in turn selects the title.
PrintedTradingValues PdfInvoiceHelper::deriveValues(const QList<QVariantMap>& items, const QVariantMap& company,
                                                    const QVariantMap& header, const QVariantMap& party,
                                                    const VoucherConfigurationModel& configuration)
{
    PrintedTradingValues v;
    // The company's currency, regime and state as every posting reads them: no made-up symbol, and no document
    // printed under a regime or from a state nobody read.
    const CompanyCurrency currency = CompanyCurrency::fromProfile(company);
    // Kept whole beside its symbol and decimals because the item table prints rates through its
    // costFigure.
    v.currency = currency;
    v.currencySymbol = currency.symbol;
    v.decimals = currency.decimals;
    const CompanyTaxPlace place = CompanyTaxPlace::fromProfile(company);
    v.taxRegime = place.regime;
    v.vatLayout = isVatRegime(v.taxRegime);
    v.companyName = companyText(company, "company_name", QStringLiteral("QUARVO ENTERPRISE"));
    v.companyAddress = companyText(company, "address", QStringLiteral("Quarvo Solutions Inc."));
    v.companyPhone = companyText(company, "phone", QStringLiteral("N/A"));
    v.companyTaxNumber = companyText(company, "gstin", QStringLiteral("NOT APPLICABLE"));

    const QVariant number = header.value(QStringLiteral("voucher_number"));
    // Set before any figure is read, since the refusals of line and header figures name the
    // document by this text. It is never empty: "N/A" stands in for a missing number.
    v.documentNumber = isAbsent(number) || number.toString().isEmpty() ? QStringLiteral("N/A") : number.toString();
    const QVariant date = header.value(QStringLiteral("voucher_date"));
    // A header without a date prints the current one.
    v.documentDate = AppDate::format(isAbsent(date) ? QVariant(QDateTime::currentDateTime()) : date);
    const QVariant mode = header.value(QStringLiteral("payment_mode"));
    v.paymentMode = (isAbsent(mode) ? QStringLiteral("CASH") : mode.toString()).toUpper();
    const QVariant delivery = header.value(QStringLiteral("expected_delivery"));
    if (!isBlank(delivery))
        v.expectedDelivery = AppDate::format(delivery);

    // A blank place of supply counts as none: the document is then supplied in the company's own state, as the
    // posting decides it.
    v.companyState = place.state;
    // The header's own place of supply wins over the party's, and the company's state is the last
    // resort.
    v.placeOfSupply = firstState({header.value(QStringLiteral("placeOfSupply")), party.value(QStringLiteral("placeOfSupply"))},
                                 v.companyState);
    // A first answer from the two states. When the header carries a stored split with tax in it,
    // that split replaces this answer further down.
    v.interState = TaxAccountingEngine::isInterState(v.taxRegime, v.companyState, v.placeOfSupply);
    // Three conditions together: no VAT layout, an Indian regime and the header's flag. The result
    // switches on the HSN column, the place of supply line and the reference to the original
    // invoice.
    v.gstSupplyDetails = !v.vatLayout && TaxRegime::isIndia(v.taxRegime)
                         && header.value(QStringLiteral("gst_supply_details")).toBool();
    const QString stateCode = RegionalStates::gstStateCode(v.placeOfSupply);
    // With a known code the text reads like "KERALA (32)"; without one the state stands alone.
    v.placeOfSupplyText = stateCode.isEmpty() ? v.placeOfSupply : v.placeOfSupply + QStringLiteral(" (") + stateCode + QLatin1Char(')');
    const QString returned = header.value(QStringLiteral("original_invoice_ref")).toString().trimmed();
    // "N/A" is a placeholder for no reference, so it prints no line, the same as an empty text.
    if (v.gstSupplyDetails && !returned.isEmpty() && returned != QLatin1String("N/A")) {
        const QVariant day = header.value(QStringLiteral("original_invoice_date"));
        v.againstInvoice = QStringLiteral("Against Invoice: ") + returned;
        if (!isBlank(day))
            v.againstInvoice += QStringLiteral(" dated ") + AppDate::format(day);
    }

    // Amounts in the currency's minor units, as the posting stores them: a line's amount rounded, its tax as
    // stored ("tax_amount") or rounded from its amount less its discount share.
    const int d = v.decimals;
    // Follows the answer drawn from the states and is used only for lines that carry no tax_amount
    // of their own.
    const TaxCharge charge = TaxAccountingEngine::chargeOf(v.interState, v.taxRegime);
    // Sums are kept as whole minor units, so adding many lines cannot build up floating-point
    // error. With 2 decimals, 3 at 12.50 adds 3750; a header discount of 2.50 leaves 3500, and a
    // stored line tax of 6.30 adds 630, so the net payable is 4130 units, or 41.30.
    qint64 grossUnits = 0;
    qint64 taxUnits = 0;
    // Counts from 1 because the number is shown to the reader when a line's figure is refused.
    for (int place = 1; place <= items.size(); ++place) {
        const QVariantMap& item = items.at(place - 1);
        const QVariant name = item.value(QStringLiteral("name"));
        if (!isAbsent(name) && name.typeId() != QMetaType::QString)
            throw AppException(QStringLiteral("Item name is not text."));
        // Rate and quantity have no default, so a line without them is not taken as 0. The tax
        // rate and discount below may be missing and then count as 0.
        const double price = lineFigure(item, "price", "rate", place, v.documentNumber);
        const double qty = lineFigure(item, "qty", "quantity", place, v.documentNumber);
        const double percent = lineFigure(item, "tax_percent", "tax rate", place, v.documentNumber, 0.0);
        const double lineDiscount = lineFigure(item, "discount_amount", "discount", place, v.documentNumber, 0.0);
        // Rounded line by line before it is added, so the gross is the sum of rounded amounts and
        // not one rounding of the total.
        const double lineGross = Money::round(price * qty, d);
        grossUnits += Money::minor(lineGross, d);
        // The line's discount serves only to find its tax; the gross above stays undiscounted. A
        // discount larger than the line gives 0, so the tax base does not turn negative.
        const double lineNet = std::max(0.0, lineGross - lineDiscount);
        // The presence of the key decides, not its value: a stored tax of 0 is kept and is not
        // worked out again from the percentage.
        const double lineTax = item.contains(QStringLiteral("tax_amount")) ? lineFigure(item, "tax_amount", "tax", place, v.documentNumber)
                                                                          : TaxAccountingEngine::lineTax(lineNet, percent, charge, d);
        taxUnits += Money::minor(lineTax, d);
    }
    v.gross = Money::fromMinor(grossUnits, d);
    // A header figure that cannot be read refuses the print naming the document, as a line's does.
    const auto headerFigure = [&header, &v, d](const char* key, const char* what) {
        return Money::round(StoredFigure::required(header.value(QLatin1String(key)), v.documentNumber, QLatin1String(what)), d);
    };
    // This header figure is the one taken off the gross and printed. The lines' own discounts are
    // not added up into it, so the two must describe the same discount for tax and taxable value
    // to match.
    v.discount = header.contains(QStringLiteral("discount_amount")) ? headerFigure("discount_amount", "discount") : 0.0;
    // cgst_total alone tells whether the header carries a split. Once it is there the other three
    // are read as well, with no default of 0 given here.
    const bool storedSplit = header.contains(QStringLiteral("cgst_total"));
    if (storedSplit) {
        // A stored document prints the tax split it was posted with.
        v.split = {headerFigure("cgst_total", "CGST total"), headerFigure("sgst_total", "SGST total"),
                   headerFigure("igst_total", "IGST total"), headerFigure("vat_total", "VAT total")};
        // Replaces the sum of the line taxes, so the printed total equals the four stored parts to
        // the last minor unit.
        taxUnits = Money::minor(v.split.cgst, d) + Money::minor(v.split.sgst, d) + Money::minor(v.split.igst, d)
                 + Money::minor(v.split.vat, d);
        // The stored split outranks the comparison of states: tax posted as CGST and SGST still
        // prints as those two rows if a state has since changed. With no tax in the split there is
        // nothing to go by, and the answer from the states stays.
        if (taxUnits > 0)
            v.interState = v.split.igst > 0;
    }
    v.tax = Money::fromMinor(taxUnits, d);
    // Held at 0 when the discount exceeds the gross: 10.00 less 12.00 gives 0.00, and the net
    // payable is then the tax alone.
    v.taxableValue = Money::fromMinor(std::max<qint64>(0, grossUnits - Money::minor(v.discount, d)), d);
    v.netPayable = Money::fromMinor(Money::minor(v.taxableValue, d) + taxUnits, d);
    v.hasTax = taxUnits > 0;
    // Splits the summed tax once rather than line by line, and only when no stored split was read,
    // which would otherwise be overwritten.
    if (!storedSplit)
        v.split = TaxAccountingEngine::computeBreakdown(v.interState, v.taxRegime, v.tax, d);

    // Depends on hasTax, so it has to follow the tax total.
    v.title = configuration.titleFor(v.hasTax);
    const QString label = trimmedOrEmpty(configuration.partyLabel);
    v.partyCaption = label.isEmpty() ? QStringLiteral("PARTY DETAILS") : label;
    return v;
}

// The payee name and note are encoded as UTF-8 so that their characters cannot break up the query:
// "A & B" becomes "A%20%26%20B", where a bare "&" would start a new parameter. The amount is
// expected as a figure without currency symbol, as _buildBankBox passes it.
QByteArray PdfInvoiceHelper::upiPaymentUri(const QString& upiId, const QString& payeeName, const QString& amount,
                                           const QString& note)
{
    // Percent-encoding of a URI component: letters, digits and - _ . ! ~ * ' ( ) stay as they are.
    const QByteArray keep("!~*'()");
    return "upi://pay?pa=" + upiId.toUtf8() + "&pn=" + QUrl::toPercentEncoding(payeeName, keep) +
           "&am=" + amount.toUtf8() + "&tn=" + QUrl::toPercentEncoding(note, keep);
}

// The blocks are added in reading order, from party to items to totals, while the header and
// footer are callbacks the document uses for its pages. Exceptions from deriveValues pass through
// to the caller.
QByteArray PdfInvoiceHelper::generateAndPrintA4Invoice(const std::optional<QVariantMap>& bank,
                                                       const QList<QVariantMap>& items, const QVariantMap& company,
                                                       const QVariantMap& header, const QVariantMap& party,
                                                       const VoucherConfigurationModel& configuration)
{
    // Comes first so that a refused figure stops the print before any layout is done.
    const PrintedTradingValues values = deriveValues(items, company, header, party, configuration);
    // The VAT layout prints Arabic captions beside the English ones and needs a font that has both
    // scripts.
    pdf::Document document(pdf::PageFormat::a4({32, 20, 32, 24}),
                           pdf::theme(values.vatLayout ? pdf::FontSet::Tajawal : pdf::FontSet::NotoSans));
    // Trimming removes the leading space left when the configuration gives an empty title.
    document.setTitle((values.title + QLatin1Char(' ') + values.documentNumber).trimmed());
    // Built once and handed out again for each page, as nothing in it depends on the page. The
    // footer is built anew per page because it shows the page number and signs only the last page.
    const pdf::BlockPtr pageHeader = _buildDocumentHeader(values, _readLogo(company, configuration), configuration);
    document.setHeader([pageHeader](const pdf::PageInfo&) { return pageHeader; });
    document.setFooter([values, configuration](const pdf::PageInfo& page) {
        return _buildPageFooter(values, configuration, page);
    });
    document.add(_buildPartyRow(values, party, configuration));
    document.add(pdf::gap(20));
    document.add(_buildItemTable(values, items));
    document.add(pdf::gap(15));
    document.add(_buildBottomRow(values, bank, configuration));
    document.add(pdf::gap(25));
    return document.render();
}

// Returns a null image when the logo is switched off, not set, outside the folder, not a file or
// unreadable. _buildDocumentHeader tests for that and prints the company text alone.
QImage PdfInvoiceHelper::_readLogo(const QVariantMap& company, const VoucherConfigurationModel& configuration)
{
    const QString relative = company.value(QStringLiteral("logo_path")).toString().trimmed();
    if (!configuration.printLogo || relative.isEmpty())
        return {};
    // The logo lives inside the application-support folder; a path that leads out of it is not read.
    const QString folder = QDir::cleanPath(AppPaths::applicationSupportFolder());
    // Cleaning resolves ".." before the comparison below: in a folder /data/app, "../x.png"
    // becomes /data/x.png and no longer begins with the folder.
    const QString path = QDir::cleanPath(QDir(folder).filePath(relative));
    // The added slash matters: without it a neighbouring folder such as /data/app2 would also
    // match /data/app.
    if (!path.startsWith(folder + QLatin1Char('/')) || !QFileInfo(path).isFile())
        return {};
    // A logo that cannot be read is left out rather than failing the document.
    QImageReader reader(path);
    // read() gives a null image on failure and does not throw.
    return reader.read();
}

// Placed by _buildDocumentHeader when the letterhead is printed and by _buildPartyRow when it is
// not, so it appears in one of the two.
pdf::BlockPtr PdfInvoiceHelper::_buildTitleBlock(const PrintedTradingValues& values)
{
    QList<pdf::BlockPtr> rows = {
        pdf::text(QStringLiteral("Doc No : ") + values.documentNumber, style(9, true), Qt::AlignRight),
        pdf::text(QStringLiteral("Date : ") + values.documentDate, style(9), Qt::AlignRight),
        pdf::text(QStringLiteral("Payment Mode : ") + values.paymentMode, style(9), Qt::AlignRight),
    };
    if (!values.expectedDelivery.isEmpty())
        rows << pdf::text(QStringLiteral("Expected Delivery : ") + values.expectedDelivery, style(9), Qt::AlignRight);
    const pdf::BlockPtr lines = pdf::column(rows);
    return pdf::column({
        pdf::align(pdf::text(values.title, style(18, true, kInk), Qt::AlignRight), Qt::AlignRight),
        pdf::gap(6),
        pdf::align(pdf::box(lines, {.padding = {6, 6, 6, 6}, .border = {1, kLightGrey}, .radius = 4}), Qt::AlignRight),
    });
}

// With printHeader off, the company text, the logo and the title block all stay out of the header,
// and _buildPartyRow takes over the title block. The rule and gaps below are drawn in both cases.
pdf::BlockPtr PdfInvoiceHelper::_buildDocumentHeader(const PrintedTradingValues& values, const QImage& logo,
                                                     const VoucherConfigurationModel& configuration)
{
    pdf::BlockPtr top;
    if (configuration.printHeader) {
        QList<pdf::BlockPtr> company = {
            pdf::text(values.companyName.toUpper(), style(16, true, kInk)),
            pdf::gap(4),
            pdf::text(values.companyAddress, style(9)),
            pdf::text(QStringLiteral("Phone : ") + values.companyPhone, style(9)),
        };
        // A document without tax prints no tax number for the company; _buildPartyRow applies the
        // same condition to the party's.
        if (values.hasTax) {
            company << pdf::text(TaxRegime::taxNumberLabel(values.taxRegime) + QStringLiteral(" : ") + values.companyTaxNumber,
                                 style(9, true, kInk));
        }
        pdf::BlockPtr companyBlock = pdf::column(company);
        if (configuration.printLogo && !logo.isNull()) {
            // The logo takes a fixed width of 90 and the company text wraps in what is left.
            companyBlock = pdf::row({pdf::fixed(pdf::image(logo, {90, 85}, Qt::AlignLeft | Qt::AlignBottom), 90),
                                     pdf::flex(companyBlock)},
                                    2);
        }
        top = pdf::row({pdf::flex(companyBlock), pdf::natural(_buildTitleBlock(values))}, 10);
    } else {
        top = pdf::sized(pdf::column({}), std::nullopt, 85); // left free for pre-printed stationery
    }
    return pdf::column({top, pdf::gap(10), pdf::rule({1, kLightGrey}), pdf::gap(10)});
}

// The party's details, joined by the title block when the header does not print it. The optional
// lines are added only when they have something to say, so no empty captions appear.
pdf::BlockPtr PdfInvoiceHelper::_buildPartyRow(const PrintedTradingValues& values, const QVariantMap& party,
                                               const VoucherConfigurationModel& configuration)
{
    const QVariant name = party.value(QStringLiteral("name"));
    const QVariant address = party.value(QStringLiteral("address"));
    const QVariant phone = party.value(QStringLiteral("phone"));
    const QVariant taxNumber = party.value(QStringLiteral("gstin"));
    QList<pdf::BlockPtr> lines = {
        pdf::text(values.partyCaption, style(8, true, kSlate)),
        pdf::gap(2),
        pdf::text((isAbsent(name) ? QStringLiteral("Walk-in Transactions") : name.toString()).toUpper(), style(12, true, kInk)),
        pdf::text(isBlank(address) ? QStringLiteral("Address not Registered") : address.toString(), style(9, false, kSlate)),
    };
    // The contact line is dropped when blank, whereas a missing name or address gets a substitute
    // text.
    if (!isBlank(phone))
        lines << pdf::text(QStringLiteral("Contact: ") + phone.toString(), style(9, false, kSlate));
    if (values.hasTax && !isBlank(taxNumber)) {
        lines << pdf::text(QStringLiteral("Party ") + TaxRegime::taxNumberLabel(values.taxRegime) + QStringLiteral(": ") +
                               taxNumber.toString(),
                           style(9, true, kInk));
    }
    if (values.gstSupplyDetails)
        lines << pdf::text(QStringLiteral("Place of Supply: ") + values.placeOfSupplyText, style(9, true, kInk));
    if (!values.againstInvoice.isEmpty())
        lines << pdf::text(values.againstInvoice, style(9, true, kInk));
    // The shares 6 and 4 matter only when the title block is added: of 500 left after the gap of
    // 18, the party gets 300 and the title 200. Alone, the party cell has the full width.
    QList<pdf::Cell> cells = {pdf::flex(pdf::column(lines), 6)};
    if (!configuration.printHeader)
        cells << pdf::fixed(pdf::column({}), 18) << pdf::flex(_buildTitleBlock(values), 4);
    return pdf::row(cells);
}

// Sets the text only; the padding comes from the table's cellPadding. Figures are passed with
// alignRight so that they line up under their captions.
pdf::BlockPtr PdfInvoiceHelper::_paddedCell(const QString& text, bool alignRight, bool isHeader)
{
    return pdf::text(text, isHeader ? style(8, true, Qt::white) : style(9), alignRight ? Qt::AlignRight : Qt::AlignLeft);
}

// Columns, header cells and row cells are three separate lists that must keep the same order and
// count. The HSN and tax columns are optional, so each of their conditions is tested again for the
// rows exactly as for the header.
pdf::BlockPtr PdfInvoiceHelper::_buildItemTable(const PrintedTradingValues& values, const QList<QVariantMap>& items)
{
    const bool vat = values.vatLayout;
    auto caption = [vat](const char* english, const QString& arabic) {
        return vat ? QLatin1String(english) + QLatin1Char('\n') + arabic : QString::fromLatin1(english);
    };
    pdf::Table table;
    // A pair is a fixed width and a share of the rest. The description alone has a share, so it
    // gives way as columns are added: the others take 230 at the least and 350 with HSN and tax.
    table.columns = {{30, 0}, {0, 1}, {60, 0}, {60, 0}};
    pdf::TableRow header{{_paddedCell(QStringLiteral("#"), false, true),
                          _paddedCell(caption("ITEM DESCRIPTION", QStringLiteral("الوصف")), false, true)}};
    if (values.gstSupplyDetails) {
        // Index 2 puts the column right after the description, matching the point at which the HSN
        // cell joins the header and each row.
        table.columns.insert(2, pdf::TableColumn{60, 0});
        header.cells << _paddedCell(QStringLiteral("HSN"), false, true);
    }
    header.cells << _paddedCell(caption("RATE", QStringLiteral("السعر")), true, true)
                 << _paddedCell(caption("QTY", QStringLiteral("الكمية")), true, true);
    if (values.hasTax) {
        table.columns << pdf::TableColumn{60, 0};
        header.cells << _paddedCell(vat ? QStringLiteral("VAT %\nضريبة %") : QStringLiteral("TAX %"), true, true);
    }
    table.columns << pdf::TableColumn{80, 0};
    header.cells << _paddedCell(caption("AMOUNT", QStringLiteral("المبلغ")), true, true);
    table.header = header;

    int position = 0;
    for (const QVariantMap& item : items) {
        // The figures were read, or refused, as the values were derived (deriveValues).
        const double price = lineFigure(item, "price", "rate", position + 1, values.documentNumber);
        const double qty = lineFigure(item, "qty", "quantity", position + 1, values.documentNumber);
        const QVariant name = item.value(QStringLiteral("name"));
        const QVariant unit = item.value(QStringLiteral("unit"));
        pdf::TableRow row{{
            _paddedCell(QString::number(++position)),
            _paddedCell(isAbsent(name) ? QString() : name.toString()),
        }};
        if (values.gstSupplyDetails) {
            const QVariant hsn = item.value(QStringLiteral("hsn_code"));
            row.cells << _paddedCell(isBlank(hsn) ? QStringLiteral("-") : hsn.toString().trimmed());
        }
        row.cells << _paddedCell(values.currency.costFigure(price), true) // a rate with the decimals it is held with
                  << _paddedCell(NumberText::quantity(qty) + QLatin1Char(' ') + (isAbsent(unit) ? QString() : unit.toString()),
                                 true);
        if (values.hasTax)
            row.cells << _paddedCell(NumberText::percent(lineFigure(item, "tax_percent", "tax rate", position, values.documentNumber, 0.0)), true);
        // The amount before any discount, in keeping with the Gross Subtotal; the discount is
        // shown once, in the totals.
        row.cells << _paddedCell(NumberText::fixed(price * qty, values.decimals), true);
        table.rows << row;
    }
    table.style.cellPadding = {4, 6, 4, 6};
    table.style.verticalAlign = Qt::AlignVCenter;
    table.style.headerFill = kInk;
    table.style.stripeFill = kStripe;
    table.style.rowRule = {0.5, kLightGrey};
    table.style.bottomRule = {1, kInk};
    return pdf::table(table);
}

// Bank details on the left at three parts, the payment code on the right at one. The caption of
// the bank code follows the tax regime, though the value is read from ifsc_code throughout.
pdf::BlockPtr PdfInvoiceHelper::_buildBankBox(const PrintedTradingValues& values, const QVariantMap& bank)
{
    // The fixed caption width of 90 puts the colons under one another. A missing value prints "-",
    // while an empty one leaves the space after the colon empty.
    auto line = [&bank](const QString& caption, const char* key, bool boldValue) {
        const QVariant value = bank.value(QLatin1String(key));
        return pdf::row({pdf::fixed(pdf::text(caption, style(8)), 90),
                         pdf::flex(pdf::text(QStringLiteral(": ") + (isAbsent(value) ? QStringLiteral("-") : value.toString()),
                                             style(8, boldValue)))});
    };
    const pdf::BlockPtr details = pdf::column({
        line(QStringLiteral("A/C Holder"), "account_holder_name", true), pdf::gap(3),
        line(QStringLiteral("Bank Name"), "bank_name", false), pdf::gap(3),
        line(QStringLiteral("Account No"), "account_number", true), pdf::gap(3),
        line(TaxRegime::bankCodeLabel(values.taxRegime), "ifsc_code", true),
    });
    QList<pdf::BlockPtr> payment;
    // The UPI payment code is Indian; elsewhere the box holds the bank details alone.
    const QVariant upi = TaxRegime::isIndia(values.taxRegime) ? bank.value(QStringLiteral("upi_id")) : QVariant();
    if (!isAbsent(upi) && !upi.toString().isEmpty()) {
        // Carries the net payable as printed in the totals, so the scanned amount and the paper
        // agree, with the document number as the note.
        const QByteArray uri = upiPaymentUri(upi.toString(), values.companyName,
                                             NumberText::fixed(values.netPayable, values.decimals), values.documentNumber);
        payment << pdf::align(pdf::qrCode(uri, 60), Qt::AlignHCenter) << pdf::gap(4);
    }
    if (TaxRegime::isIndia(values.taxRegime))
        payment << pdf::text(QStringLiteral("SCAN & PAY"), style(6.5, true, kNeutralGrey), Qt::AlignHCenter);
    const pdf::BlockPtr content = pdf::column({
        pdf::text(QStringLiteral("BANK REMITTANCE DETAILS"), style(8.5, true, kBankTitle)),
        pdf::gap(8),
        pdf::row({pdf::flex(details, 3), pdf::flex(pdf::column(payment), 1)}, 12),
    });
    // The width is fixed so that the box does not spread over the whole left part of the bottom
    // row.
    return pdf::sized(pdf::box(content, {.padding = {10, 10, 10, 10}, .fill = kBankFill, .border = {0.7, kLightGrey}, .radius = 4}), 300);
}

// The value keeps its natural width and the label takes the rest, so the figures end at the same
// right edge in all the rows.
pdf::BlockPtr PdfInvoiceHelper::_buildSummaryRow(const QString& label, const QString& value, bool isBold,
                                                 const QColor& color)
{
    return pdf::box(pdf::row({pdf::flex(pdf::text(label, style(9, isBold, color))),
                              pdf::natural(pdf::text(value, style(10, isBold, color), Qt::AlignRight))},
                             4, Qt::AlignVCenter),
                    {.padding = {0, 2, 0, 2}});
}

// Prints what deriveValues settled and adds nothing up. Without tax the rows shrink to the gross,
// a discount if there is one, and the net payable.
pdf::BlockPtr PdfInvoiceHelper::_buildTotals(const PrintedTradingValues& values)
{
    // The company's symbol when it has one; a profile without one prints the figures alone.
    const auto money = [&values](double value) { return NumberText::money(values.currencySymbol, value, values.decimals); };
    QList<pdf::BlockPtr> rows = {_buildSummaryRow(QStringLiteral("Gross Subtotal"), money(values.gross))};
    if (values.discount > 0)
        rows << _buildSummaryRow(QStringLiteral("Discount"), QStringLiteral("- ") + money(values.discount));
    if (values.hasTax) {
        rows << _buildSummaryRow(QStringLiteral("Taxable Value"), money(values.taxableValue));
        // The VAT layout is tested first, so interState has no say there. Otherwise an inter-state
        // supply shows the whole tax as IGST, and a supply within the state shows it as CGST and
        // SGST.
        if (values.vatLayout) {
            rows << _buildSummaryRow(QStringLiteral("VAT"), money(values.split.vat));
        } else if (values.interState) {
            rows << _buildSummaryRow(QStringLiteral("IGST"), money(values.tax));
        } else {
            rows << _buildSummaryRow(QStringLiteral("CGST"), money(values.split.cgst));
            rows << _buildSummaryRow(QStringLiteral("SGST"), money(values.split.sgst));
        }
    }
    rows << pdf::rule({0.5, kLightGrey});
    rows << _buildSummaryRow(QStringLiteral("Net Payable Total"), money(values.netPayable), true, kInk);
    return pdf::column(rows);
}

// Terms and bank box on the left, totals at a fixed 200 on the right. The left column may hold no
// more than a gap; the totals keep their place either way.
pdf::BlockPtr PdfInvoiceHelper::_buildBottomRow(const PrintedTradingValues& values,
                                                const std::optional<QVariantMap>& bank,
                                                const VoucherConfigurationModel& configuration)
{
    QList<pdf::BlockPtr> left;
    const QString note = trimmedOrEmpty(configuration.footerNote);
    if (!note.isEmpty()) {
        left << pdf::text(QStringLiteral("TERMS & CONDITIONS:"), style(9, true)) << pdf::gap(4)
             << pdf::text(note, style(7, false, kNeutralGrey));
    }
    left << pdf::gap(12);
    if (bank && !bank->isEmpty())
        left << _buildBankBox(values, *bank);
    return pdf::row({pdf::flex(pdf::column(left)), pdf::fixed(_buildTotals(values), 200)});
}

// Called for each page once the page count is known, since it prints "Page 1 of 3" and has to
// recognise the last page.
pdf::BlockPtr PdfInvoiceHelper::_buildPageFooter(const PrintedTradingValues& values,
                                                 const VoucherConfigurationModel& configuration,
                                                 const pdf::PageInfo& page)
{
    QList<pdf::BlockPtr> parts = {pdf::gap(8), pdf::rule({0.5, kLightGrey}), pdf::gap(4)};
    if (page.isLast()) {
        const pdf::Line signLine{0.6, kSlate};
        // A blank name gives an empty column and not a missing one, so the other signatories keep
        // their thirds of the row.
        auto signatory = [&](const std::optional<QString>& name, Qt::Alignment align) -> pdf::BlockPtr {
            const QString text = trimmedOrEmpty(name);
            if (text.isEmpty())
                return pdf::column({});
            QList<pdf::BlockPtr> column;
            if (align == Qt::AlignRight) {
                // Only the right-hand signatory signs under the company's name. That line takes up
                // height of its own, so 23 is left for the signature here against 35 for the
                // others.
                column << pdf::text(QStringLiteral("For ") + values.companyName, style(8, true, kInk), Qt::AlignRight)
                       << pdf::gap(23);
            } else {
                column << pdf::gap(35);
            }
            // The name can be dereferenced below because an absent one has already returned as
            // empty text.
            column << pdf::align(pdf::sized(pdf::rule(signLine), 140), align) << pdf::gap(4)
                   << pdf::text(name->trimmed(), style(8, false, kSlate), align);
            return pdf::column(column);
        };
        parts << pdf::row({pdf::flex(signatory(configuration.leftSignatory, Qt::AlignLeft)),
                           pdf::flex(signatory(configuration.centerSignatory, Qt::AlignHCenter)),
                           pdf::flex(signatory(configuration.rightSignatory, Qt::AlignRight))},
                          20)
              << pdf::gap(12);
    }
    const pdf::TextStyle small = style(7.5, false, kSlate);
    parts << pdf::row({pdf::flex(pdf::text(QStringLiteral("Generated By Quarvo"), small)),
                       pdf::flex(pdf::text(QStringLiteral("Page %1 of %2").arg(page.number).arg(page.count), small,
                                           Qt::AlignRight))});
    return pdf::column(parts);
}
