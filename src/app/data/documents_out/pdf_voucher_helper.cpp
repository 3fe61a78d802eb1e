/*
 * Turns one voucher and its configuration into PDF bytes by assembling layout blocks and rendering
 * them once at the end. generateVoucherPdf picks the page from the voucher type: receipts and
 * payments go through the party body and the bill blocks, every other type through the debit and
 * credit grid. The free functions read loosely typed map values and decide what an absent date,
 * sign or amount means. They are shared by both pages, so a change to one of them shows in both.
 * An unreadable voucher date or a refused amount throws while the blocks are built, before
 * anything is rendered.
 */
#include "data/documents_out/pdf_voucher_helper.h"

#include "core/app_date.h"
#include "core/app_exception.h"
#include "core/company_currency.h"
#include "core/number_text.h"
#include "core/stored_figure.h"
#include "model/voucher_configuration_model.h"

namespace {

using pdf::style;

// Three line weights keep the page readable: kFrame for boxes and the band's rule, kThin for
// grids, kHairline for rules that must stay in the background.
const QColor kGrey(97, 97, 97);
const QColor kShade(238, 238, 238);
const pdf::Line kFrame{1, Qt::black};
const pdf::Line kThin{0.5, Qt::black};
const pdf::Line kHairline{0.3, kGrey};

// Width of the voucher box, and the gap between it and a receipt's or payment's body.
constexpr qreal kInfoBoxWidth = 175;
// The receipt row and the bill blocks below it both use these two figures, which is what keeps the
// bill tables level with the body's right edge.
constexpr qreal kInfoBoxGap = 20;

// A key missing from a map gives an invalid variant and a database NULL a null one; both count as
// absent. An empty text is neither, so callers that care test for it separately.
bool isAbsent(const QVariant& value)
{
    return !value.isValid() || value.isNull();
}

QString trimmed(const QVariant& value)
{
    return isAbsent(value) ? QString() : value.toString().trimmed();
}

// The configuration's optional texts come through here, so an unset text and one of blanks only
// both end up empty and fall back in the same way.
QString trimmed(const std::optional<QString>& value)
{
    return value ? value->trimmed() : QString();
}

// The first of the keys that is present, as text; empty when none is.
QString firstText(const QVariantMap& map, std::initializer_list<const char*> keys)
{
    // Presence decides, not content: with "voucher_number" stored as an empty text and
    // "voucher_no" as "12", the result is empty and the second key is not tried.
    for (const char* key : keys) {
        const QVariant value = map.value(QLatin1String(key));
        if (!isAbsent(value))
            return value.toString();
    }
    return {};
}

// A line's or allocation's sign: 1 is a debit, anything else a credit. An absent or unreadable sign counts
// as `fallback`.
int signOf(const QVariantMap& row, int fallback = 1)
{
    // Goes through text, so a number and its written form read alike: 1 and " 1 " both give 1. A
    // text such as "Dr" fails toInt and yields the fallback.
    bool ok = false;
    const int sign = row.value(QStringLiteral("account_sign")).toString().trimmed().toInt(&ok);
    return ok ? sign : fallback;
}

// A line's, bill's or job allocation's stored amount; one that cannot be read refuses the print naming the row, so
// that no amount or total is printed as 0.
double amountOf(const QVariantMap& row)
{
    QString where;
    // The kind of row is told by which key it has, even if that key's value is null. The bill test
    // comes first, so a row with both keys is reported as a bill.
    if (row.contains(QStringLiteral("bill_no")))
        where = QStringLiteral("Bill %1 of the voucher").arg(trimmed(row.value(QStringLiteral("bill_no"))));
    else if (row.contains(QStringLiteral("job_head")))
        where = QStringLiteral("The job allocation to %1").arg(trimmed(row.value(QStringLiteral("job_no"))));
    else
        where = QStringLiteral("The voucher's line of account %1").arg(trimmed(row.value(QStringLiteral("account_code"))));
    return StoredFigure::required(row.value(QStringLiteral("amount")), where, QStringLiteral("amount"));
}

// Uses signOf's default, so a row without a readable sign is shown as "Dr".
QString drCr(const QVariantMap& row)
{
    return signOf(row) == 1 ? QStringLiteral("Dr") : QStringLiteral("Cr");
}

// A missing or non-list value converts to an empty list, so callers can ask for allocations
// without checking the key first. An element that is not a map becomes an empty one.
QList<QVariantMap> maps(const QVariant& list)
{
    QList<QVariantMap> rows;
    for (const QVariant& row : list.toList())
        rows << row.toMap();
    return rows;
}

// The type tests below compare with upper-case literals, so "receipt" and "Receipt" must be raised
// to "RECEIPT" before they can match.
QString upperKind(const QVariantMap& header)
{
    return header.value(QStringLiteral("voucher_type")).toString().toUpper();
}

// Together with isPayment this chooses both the page layout and the default title, so a type added
// here changes both.
bool isReceipt(const QString& kind)
{
    return kind == QLatin1String("RECEIPT") || kind == QLatin1String("CASH_RECEIPT");
}

bool isPayment(const QString& kind)
{
    return kind == QLatin1String("PAYMENT") || kind == QLatin1String("CASH_PAYMENT");
}

// Used only when the configuration has no print title. A type without a case of its own, such as
// "CONTRA", gets the plain "Voucher".
QString defaultTitle(const QString& kind)
{
    if (isReceipt(kind))
        return QStringLiteral("Receipt Voucher");
    if (isPayment(kind))
        return QStringLiteral("Payment Voucher");
    if (kind == QLatin1String("JOURNAL") || kind == QLatin1String("JOURNAL_ENTRY"))
        return QStringLiteral("Journal Voucher");
    if (kind == QLatin1String("EXPENSE") || kind == QLatin1String("EXPENSES"))
        return QStringLiteral("Expense Voucher");
    return QStringLiteral("Voucher");
}

// A stored date as dd/MM/yyyy; a missing one fails like any text that is not a date.
QString requiredDate(const QString& stored)
{
    // A text of blanks only is caught here as well, so it is reported as a missing date and not as
    // a malformed one.
    if (stored.trimmed().isEmpty())
        throw AppException(QStringLiteral("The voucher has no date."));
    return AppDate::format(stored.trimmed());
}

// A bill's date as dd/MM/yyyy, blank when empty; a text that is not a date prints as it is stored, so one
// odd bill never stops the whole voucher from printing.
QString billDate(const QVariant& stored)
{
    const QString text = trimmed(stored);
    if (text.isEmpty())
        return {};
    try {
        // Only AppException is turned into plain text; any other exception still stops the print.
        // The voucher date and the instrument date have no such fallback.
        return AppDate::format(text);
    } catch (const AppException&) {
        return text;
    }
}

// A framed table with rules between its cells and a shaded caption row that repeats on a new page.
pdf::Table gridTable(QList<pdf::TableColumn> columns)
{
    // Callers get their own copy and adjust it: the payment details clear the header fill, and the
    // job allocations swap the thin rules for hairlines.
    pdf::Table table;
    table.columns = std::move(columns);
    table.style.cellPadding = {5, 5, 5, 5};
    table.style.frame = kThin;
    table.style.columnRule = kThin;
    table.style.rowRule = kThin;
    table.style.headerRule = kThin;
    table.style.headerFill = kShade;
    table.style.repeatHeader = true;
    return table;
}

// Columns divide the width by weight: share(1.2) beside share(1.8) gives 1.2 / 3.0 = 40 % and 60
// %.
pdf::TableColumn share(qreal flex)
{
    return {0, flex};
}

} // namespace

// Every amount on the voucher passes through here, so symbol and decimals agree across lines,
// allocations and totals. With the symbol "₹" and two decimals, 1500 becomes "₹ 1500.00".
QString PdfVoucherHelper::_formatAmount(const QVariantMap& company, double value)
{
    // The company's currency; no symbol when the profile has none, never a made-up one.
    const CompanyCurrency currency = CompanyCurrency::fromProfile(company);
    return NumberText::money(currency.symbol, value, currency.decimals);
}

// Sets the repeating header and footer first, then adds the body from top to bottom, since blocks
// print in the order they are added. Exceptions from the builders are not caught, so a voucher
// that cannot be read yields no bytes at all.
QByteArray PdfVoucherHelper::generateVoucherPdf(const QVariantMap& company,
                                                const VoucherConfigurationModel& configuration,
                                                const std::optional<QVariantMap>& party, const QVariantMap& header,
                                                const QList<QVariantMap>& lines)
{
    const QString kind = upperKind(header);
    const QString configuredTitle = trimmed(configuration.printTitle);
    // A configured title of blanks only counts as none, so the title box is never left empty.
    const QString title = configuredTitle.isEmpty() ? defaultTitle(kind) : configuredTitle;

    pdf::Document document(pdf::PageFormat::a4({32, 32, 32, 32}), pdf::theme(pdf::FontSet::NotoSans));
    // The outer trim drops the joining blank when the header has no number: "Receipt Voucher "
    // becomes "Receipt Voucher".
    document.setTitle((title + QLatin1Char(' ') + firstText(header, {"voucher_number", "voucher_no", "id"})).trimmed());
    const pdf::BlockPtr band = _buildProfessionalHeader(company, configuration, title);
    // The band is built once and the same block is handed out for each page.
    document.setHeader([band](const pdf::PageInfo&) { return band; });

    // The signatories and the footer note sit at the foot of the last page.
    const pdf::BlockPtr signatories = pdf::row({pdf::flex(_signatoryBlock(configuration.leftSignatory)),
                                                pdf::flex(_signatoryBlock(configuration.centerSignatory)),
                                                pdf::flex(_signatoryBlock(configuration.rightSignatory))});
    // The signatories keep their three equal columns even when some are blank, so a lone right
    // signatory still stands on the right.
    QList<pdf::BlockPtr> foot{pdf::gap(10), signatories};
    const QString footerNote = trimmed(configuration.footerNote);
    if (!footerNote.isEmpty())
        foot << pdf::gap(15) << pdf::text(footerNote, style(9), Qt::AlignHCenter);
    const pdf::BlockPtr lastFooter = pdf::column(foot);
    // Pages before the last get a null block, meaning no footer. The choice is made per page
    // because the page count is not known while the blocks are being added.
    document.setFooter([lastFooter](const pdf::PageInfo& page) { return page.isLast() ? lastFooter : nullptr; });

    document.add(pdf::gap(18));
    const pdf::BlockPtr infoBox = _buildVoucherInfoBox(header);
    // Receipts and payments put the voucher box beside the body, in one row. The other types need
    // the full width for five columns, so there the box stands alone at the right, above the grid.
    if (isReceipt(kind) || isPayment(kind)) {
        document.add(pdf::row({pdf::flex(_buildReceiptPaymentBody(company, configuration, party, header, lines,
                                                                  isPayment(kind))),
                               pdf::fixed(infoBox, kInfoBoxWidth)},
                              kInfoBoxGap));
        // The bills are added as blocks of their own and not inside the row above, which lets a
        // long list run on to another page.
        for (const pdf::BlockPtr& block : _buildBillAllocationBlocks(company, lines))
            document.add(block);
    } else {
        document.add(pdf::align(pdf::sized(infoBox, kInfoBoxWidth), Qt::AlignRight));
        document.add(pdf::gap(15));
        for (const pdf::BlockPtr& block : _buildAccountingVoucherBody(company, lines))
            document.add(block);
    }

    // "remarks" is read only when "narration" is absent; a narration stored as empty text hides it
    // and leaves the section out.
    const QString narration = firstText(header, {"narration", "remarks"}).trimmed();
    if (!narration.isEmpty()) {
        document.add(pdf::gap(35));
        document.add(pdf::column({pdf::text(QStringLiteral("Narration"), style(10, true)),
                                  pdf::text(narration, style(10))}));
    }
    return document.render();
}

// The band has the company on the left and the boxed title on the right, sharing the width 3 to 2,
// with a rule below that closes it off from the body.
pdf::BlockPtr PdfVoucherHelper::_buildProfessionalHeader(const QVariantMap& company,
                                                         const VoucherConfigurationModel& configuration,
                                                         const QString& title)
{
    QList<pdf::BlockPtr> left;
    // With printHeader off the left column stays empty but keeps its share, so the title box does
    // not move, for instance on paper with a printed letterhead.
    if (configuration.printHeader) {
        const QString name = firstText(company, {"company_name", "name"});
        left << pdf::text((name.isEmpty() ? QStringLiteral("QUARVO ENTERPRISE") : name).toUpper(), style(19, true))
             << pdf::gap(4);
        const QString address = firstText(company, {"address"}).trimmed();
        const QString phone = firstText(company, {"phone"}).trimmed();
        const QString taxNumber = firstText(company, {"gstin"}).trimmed();
        // Each detail is added only when it has text, so an incomplete profile leaves neither
        // blank lines nor a caption without a value.
        if (!address.isEmpty())
            left << pdf::text(address, style(9));
        if (!phone.isEmpty())
            left << pdf::text(QStringLiteral("Phone: ") + phone, style(9));
        if (!taxNumber.isEmpty())
            left << pdf::text(QStringLiteral("Tax No: ") + taxNumber, style(9));
    }
    const pdf::BlockPtr titleBox = pdf::box(pdf::text(title.toUpper(), style(14, true), Qt::AlignHCenter),
                                            {{12, 6, 12, 6}, Qt::transparent, kFrame});
    return pdf::column({pdf::row({pdf::flex(pdf::column(left), 3),
                                  pdf::flex(pdf::align(titleBox, Qt::AlignRight | Qt::AlignTop), 2)}),
                        pdf::gap(10), pdf::rule(kFrame)});
}

// The caption has a fixed width so that the colons of rows stacked above each other line up.
pdf::BlockPtr PdfVoucherHelper::_infoRow(const QString& caption, const QString& value, bool valueBold)
{
    return pdf::row({pdf::fixed(pdf::text(caption, style(8, true, kGrey)), 65), pdf::natural(pdf::text(QStringLiteral(":"), style(8))),
                     pdf::flex(pdf::text(value, style(9, valueBold), Qt::AlignLeft, valueBold ? 1 : 0))},
                    5, Qt::AlignVCenter);
}

pdf::BlockPtr PdfVoucherHelper::_buildVoucherInfoBox(const QVariantMap& header)
{
    // The same keys in the same order as for the document's title, so the file and the printed box
    // carry the same number.
    const QString number = firstText(header, {"voucher_number", "voucher_no", "id"});
    // Both page layouts show this box, so this is where a voucher of any type without a valid date
    // is refused.
    const QString date = requiredDate(firstText(header, {"voucher_date", "date"}));
    return pdf::box(pdf::column({_infoRow(QStringLiteral("VOUCHER NO."), number, true), pdf::gap(5),
                                 pdf::rule(kHairline), pdf::gap(5), _infoRow(QStringLiteral("DATE"), date, false)}),
                    {{8, 7, 8, 7}, Qt::transparent, kFrame});
}

// Breaks an address at its commas, one piece per line, and drops empty pieces. "Unit 4,, Mill Road
// , Northtown" prints as "Unit 4,", "Mill Road," and "Northtown": each piece but the last gets its
// comma back.
pdf::BlockPtr PdfVoucherHelper::_multiLineAddress(const QString& address)
{
    QStringList pieces;
    for (const QString& piece : address.split(QLatin1Char(',')))
        if (!piece.trimmed().isEmpty())
            pieces << piece.trimmed();
    QList<pdf::BlockPtr> lines;
    for (qsizetype i = 0; i < pieces.size(); ++i)
        lines << pdf::text(i + 1 < pieces.size() ? pieces[i] + QLatin1Char(',') : pieces[i], style(9));
    return pdf::column(lines);
}

// Stacks the party box, the payment details and the total. The parameter isPayment hides the free
// function of the same name, so inside this method the name means the flag passed by the caller.
pdf::BlockPtr PdfVoucherHelper::_buildReceiptPaymentBody(const QVariantMap& company,
                                                         const VoucherConfigurationModel& configuration,
                                                         const std::optional<QVariantMap>& party,
                                                         const QVariantMap& header, const QList<QVariantMap>& lines,
                                                         bool isPayment)
{
    // The cash or bank debit of a receipt, the debits of a payment; a line without a readable sign counts
    // as a credit here.
    double total = 0;
    // Counting one side only avoids doubling the figure: a receipt with a bank debit of 500 and a
    // party credit of 500 totals 500. Amounts of the other lines are not read here, so they cannot
    // refuse the print at this point.
    for (const QVariantMap& line : lines)
        if (signOf(line, 0) == 1)
            total += amountOf(line);

    const QString label = trimmed(configuration.partyLabel);
    const QString caption = label.isEmpty() ? (isPayment ? QStringLiteral("PAID TO") : QStringLiteral("RECEIVED FROM"))
                                            : label.toUpper();
    // Without a party the row is an empty map: the fallback name prints, and address and phone are
    // left out.
    const QVariantMap partyRow = party.value_or(QVariantMap());
    const QString name = trimmed(partyRow.value(QStringLiteral("name")));
    QList<pdf::BlockPtr> partyParts{pdf::text(caption, style(8, true, kGrey)), pdf::gap(5),
                                    pdf::text((name.isEmpty() ? QStringLiteral("Walk-in Customer") : name).toUpper(),
                                              style(13, true))};
    const QString address = trimmed(partyRow.value(QStringLiteral("address")));
    if (!address.isEmpty())
        partyParts << _multiLineAddress(address);
    const QString phone = trimmed(partyRow.value(QStringLiteral("phone")));
    if (!phone.isEmpty())
        partyParts << pdf::text(QStringLiteral("Contact No: ") + phone, style(9));

    // Blank instrument fields print as "-", so the details table has the same four rows on every
    // receipt and payment.
    const auto orDash = [&header](const char* key) {
        const QString value = trimmed(header.value(QLatin1String(key)));
        return value.isEmpty() ? QStringLiteral("-") : value;
    };
    // An empty type is taken as a cash movement and prints as "CASH" further down.
    const QString instrumentType = trimmed(header.value(QStringLiteral("instrument_type")));
    const QString instrumentDate = trimmed(header.value(QStringLiteral("instrument_date")));
    pdf::Table details = gridTable({share(1.2), share(1.8)});
    // The captions of this table stand in its left column and it has no header row, so the shading
    // is cleared.
    details.style.headerFill = Qt::transparent;
    // Appends to the local table through a reference; all rows must be in before
    // pdf::table(details) is called at the end.
    const auto detail = [&details](const QString& caption, const QString& value) {
        details.rows << pdf::TableRow{{_cell(caption, {true, false, 8}), _cell(value)}};
    };
    detail(isPayment ? QStringLiteral("Paid From") : QStringLiteral("Received Into"),
           instrumentType.isEmpty() ? QStringLiteral("CASH") : instrumentType);
    detail(QStringLiteral("Instrument No."), orDash("instrument_no"));
    detail(QStringLiteral("Bank"), orDash("instrument_bank"));
    // An empty date gives "-", but a text that is not a date throws and stops the print, unlike a
    // bill's date.
    detail(QStringLiteral("Instrument Date"),
           instrumentDate.isEmpty() ? QStringLiteral("-") : AppDate::format(instrumentDate));

    // The amount takes its natural width and the label what remains, so a long total takes space
    // from the label.
    const pdf::BlockPtr totalBox =
        pdf::box(pdf::row({pdf::flex(pdf::text(isPayment ? QStringLiteral("TOTAL PAID") : QStringLiteral("TOTAL RECEIVED"),
                                               style(11, true))),
                           pdf::natural(pdf::text(_formatAmount(company, total), style(16, true), Qt::AlignRight))},
                          10, Qt::AlignVCenter),
                 {{10, 8, 10, 8}, kShade, kFrame});

    return pdf::column({pdf::box(pdf::column(partyParts), {{10, 8, 10, 8}, Qt::transparent, kFrame}), pdf::gap(12),
                        pdf::text(QStringLiteral("PAYMENT DETAILS"), style(9, true)), pdf::gap(5),
                        pdf::table(details), pdf::gap(14), totalBox});
}

// Gives each voucher line that has bills its own heading, account name and table. When no line has
// bills the list is empty and the page ends after the body.
QList<pdf::BlockPtr> PdfVoucherHelper::_buildBillAllocationBlocks(const QVariantMap& company,
                                                                  const QList<QVariantMap>& lines)
{
    // The blocks keep to the width of the body beside the voucher box, and a long list of bills continues
    // on the next page.
    const auto inBody = [](const pdf::BlockPtr& block) { return pdf::inset(block, 0, kInfoBoxWidth + kInfoBoxGap); };
    QList<pdf::BlockPtr> blocks;
    for (const QVariantMap& line : lines) {
        const QList<QVariantMap> bills = maps(line.value(QStringLiteral("bill_allocations")));
        if (bills.isEmpty())
            continue;
        // The heading is repeated for each line, so bills settled through different accounts stay
        // in separate, labelled tables.
        blocks << pdf::gap(10) << inBody(pdf::text(QStringLiteral("BILL ALLOCATION DETAILS"), style(8, true)))
               << pdf::gap(4);
        const QString account = trimmed(line.value(QStringLiteral("account_name")));
        if (!account.isEmpty())
            blocks << inBody(pdf::text(account, style(7)));
        pdf::Table table = gridTable({share(2.0), share(1.5), share(1.0), share(1.5)});
        const CellOptions caption{true, false, 6.5};
        const CellOptions captionRight{true, true, 6.5};
        // The captions are set as the table's header and not as an ordinary row, because that is
        // the row repeatHeader shows again after a page break.
        table.header = pdf::TableRow{{_cell(QStringLiteral("BILL NO."), caption), _cell(QStringLiteral("BILL DATE"), caption),
                                      _cell(QStringLiteral("Dr/Cr"), captionRight),
                                      _cell(QStringLiteral("AMOUNT"), captionRight)}};
        const CellOptions body{false, false, 6.5};
        const CellOptions bodyRight{false, true, 6.5};
        // An unreadable bill amount throws from amountOf and stops the whole voucher, while an odd
        // bill date is printed as stored.
        for (const QVariantMap& bill : bills)
            table.rows << pdf::TableRow{{_cell(trimmed(bill.value(QStringLiteral("bill_no"))), body),
                                         _cell(billDate(bill.value(QStringLiteral("bill_date"))), body),
                                         _cell(drCr(bill), bodyRight),
                                         _cell(_formatAmount(company, amountOf(bill)), bodyRight)}};
        blocks << inBody(pdf::table(table));
    }
    return blocks;
}

// Builds the grid as a run of one-row tables, so that a line's job and bill tables can stand
// directly below it. All these rows use the same column weights; with different ones the cells
// would no longer line up.
QList<pdf::BlockPtr> PdfVoucherHelper::_buildAccountingVoucherBody(const QVariantMap& company,
                                                                   const QList<QVariantMap>& lines)
{
    // Debit and credit are wide enough for the largest amount the company's figures hold, its currency on the line of
    // its figure ("₹ 9999999999999.99" in the totals' bold).
    const QList<pdf::TableColumn> columns{share(1.0), share(2.0), share(2.7), share(1.9), share(1.9)};
    const CellOptions bold{true, false, 8};
    const CellOptions boldRight{true, true, 8};
    const CellOptions right{false, true, 8};
    // A line passes 0 for the side it does not post to, and that cell stays blank instead of
    // showing a zero amount.
    const auto amountCell = [&company, &right](double value) {
        return _cell(value > 0 ? _formatAmount(company, value) : QString(), right);
    };
    // Each call gives gridTable its own copy of the shared columns, so one row's table cannot
    // disturb the next.
    const auto oneRow = [&columns](QList<pdf::BlockPtr> cells, const QColor& fill = Qt::transparent) {
        pdf::Table table = gridTable(columns);
        table.rows << pdf::TableRow{std::move(cells), fill};
        return pdf::table(table);
    };

    // buildMainHeader
    QList<pdf::BlockPtr> blocks{oneRow({_cell(QStringLiteral("Code"), bold), _cell(QStringLiteral("Account"), bold),
                                        _cell(QStringLiteral("Line Narration"), bold),
                                        _cell(QStringLiteral("Debit"), boldRight),
                                        _cell(QStringLiteral("Credit"), boldRight)},
                                       kShade)};
    // The two sums are kept apart and printed as they come; nothing here compares them or requires
    // them to be equal.
    double debitTotal = 0;
    double creditTotal = 0;
    for (const QVariantMap& line : lines) {
        // buildVoucherLine
        const QString accountCode = trimmed(line.value(QStringLiteral("account_code")));
        const QString name = trimmed(line.value(QStringLiteral("account_name")));
        // The code stands in for the name only when the name is absent; a name stored as empty
        // text prints as an empty cell.
        const QString accountName = isAbsent(line.value(QStringLiteral("account_name"))) ? accountCode : name;
        const QString lineNarration = trimmed(line.value(QStringLiteral("narration")));
        // A line without a readable sign counts as a debit here, whereas the receipt and payment
        // total leaves such a line out.
        const bool isDebit = signOf(line) == 1;
        // The amount goes to exactly one side: sign -1 with amount 750 gives debit 0 and credit
        // 750, so only the credit cell and the credit total change.
        const double debit = isDebit ? amountOf(line) : 0;
        const double credit = isDebit ? 0 : amountOf(line);
        debitTotal += debit;
        creditTotal += credit;
        blocks << oneRow({_cell(accountCode), _cell(accountName), _cell(lineNarration), amountCell(debit),
                          amountCell(credit)});

        // buildJobAllocationTable
        const QList<QVariantMap> jobs = maps(line.value(QStringLiteral("job_allocations")));
        if (!jobs.isEmpty()) {
            pdf::Table table = gridTable({share(2.6), share(1.1), share(2.4), share(0.7), share(1.2)});
            // Hairlines set the job table apart from the thin-ruled voucher line it belongs to.
            table.style.frame = kHairline;
            table.style.columnRule = kHairline;
            table.style.rowRule = kHairline;
            table.style.headerRule = kHairline;
            // The empty cells fill the heading row up to the table's five columns, so its shading
            // can span the full width.
            table.rows << pdf::TableRow{{_cell(QStringLiteral("JOB ALLOCATION"), {true, false, 7.5}), _cell({}),
                                         _cell({}), _cell({}), _cell({})},
                                        kShade};
            const CellOptions caption{true, false, 6.5};
            const CellOptions captionRight{true, true, 6.5};
            table.rows << pdf::TableRow{{_cell(QStringLiteral("JOB NO. / JOB NAME"), caption),
                                         _cell(QStringLiteral("HEAD"), caption),
                                         _cell(QStringLiteral("NARRATION"), caption),
                                         _cell(QStringLiteral("Dr/Cr"), captionRight),
                                         _cell(QStringLiteral("AMOUNT"), captionRight)},
                                        kShade};
            const CellOptions body{false, false, 6.2};
            const CellOptions bodyRight{false, true, 6.2};
            for (const QVariantMap& job : jobs) {
                // Number and title are stacked in one cell, each only if it has text; with
                // neither, the cell is an empty column.
                QList<pdf::BlockPtr> jobName;
                const QString jobNo = trimmed(job.value(QStringLiteral("job_no")));
                const QString jobTitle = trimmed(job.value(QStringLiteral("job_title")));
                if (!jobNo.isEmpty())
                    jobName << pdf::text(jobNo, style(6.5, true));
                if (!jobTitle.isEmpty())
                    jobName << pdf::text(jobTitle, style(6));
                // Job amounts are shown but not added to debitTotal or creditTotal, because the
                // line's own amount is already in there. The bill amounts below are treated the
                // same way.
                table.rows << pdf::TableRow{{pdf::column(jobName),
                                             _cell(trimmed(job.value(QStringLiteral("job_head"))).toUpper(), body),
                                             _cell(trimmed(job.value(QStringLiteral("narration"))), body),
                                             _cell(drCr(job), bodyRight),
                                             _cell(_formatAmount(company, amountOf(job)), bodyRight)}};
            }
            blocks << pdf::inset(pdf::table(table), 8, 0, 430);
        }

        // buildBillAllocationTable
        const QList<QVariantMap> bills = maps(line.value(QStringLiteral("bill_allocations")));
        if (!bills.isEmpty()) {
            // Unlike the bill table of receipts and payments, this one has room for a narration
            // column and keeps its captions in ordinary shaded rows.
            pdf::Table table = gridTable({share(2.0), share(1.6), share(2.6), share(1.0), share(1.6)});
            table.rows << pdf::TableRow{{_cell(QStringLiteral("BILL ALLOCATION"), {true, false, 9}), _cell({}), _cell({}),
                                         _cell({}), _cell({})},
                                        kShade};
            table.rows << pdf::TableRow{{_cell(QStringLiteral("Bill No."), bold), _cell(QStringLiteral("Bill Date"), bold),
                                         _cell(QStringLiteral("Narration"), bold),
                                         _cell(QStringLiteral("Dr/Cr"), boldRight),
                                         _cell(QStringLiteral("Amount"), boldRight)},
                                        kShade};
            for (const QVariantMap& bill : bills)
                table.rows << pdf::TableRow{{_cell(trimmed(bill.value(QStringLiteral("bill_no")))),
                                             _cell(billDate(bill.value(QStringLiteral("bill_date")))),
                                             _cell(trimmed(bill.value(QStringLiteral("narration")))),
                                             _cell(drCr(bill), right),
                                             _cell(_formatAmount(company, amountOf(bill)), right)}};
            blocks << pdf::inset(pdf::table(table), 10, 10);
        }
    }

    // The totals are formatted directly and not through amountCell, so a side with nothing posted
    // prints a zero amount instead of a blank.
    blocks << oneRow({_cell({}), _cell(QStringLiteral("TOTAL"), bold), _cell({}),
                      _cell(_formatAmount(company, debitTotal), boldRight),
                      _cell(_formatAmount(company, creditTotal), boldRight)},
                     kShade);
    return blocks;
}

// The first gap leaves room to sign above the line. A blank signatory returns an empty column, not
// null, because the caller places all three in its row.
pdf::BlockPtr PdfVoucherHelper::_signatoryBlock(const std::optional<QString>& signatory)
{
    const QString text = trimmed(signatory);
    if (text.isEmpty())
        return pdf::column({});
    return pdf::column({pdf::gap(35), pdf::align(pdf::sized(pdf::rule(kThin), 120), Qt::AlignHCenter), pdf::gap(5),
                        pdf::text(text, style(9), Qt::AlignHCenter)});
}

// Table text goes through here, apart from the stacked job names, so font size, weight and
// alignment are set in one place.
pdf::BlockPtr PdfVoucherHelper::_cell(const QString& text, const CellOptions& options)
{
    return pdf::text(text, style(options.fontSize, options.bold), options.alignRight ? Qt::AlignRight : Qt::AlignLeft);
}
