/*
 * Turns ledger figures that the caller has already worked out into PDF reports: trial balance,
 * profit and loss, balance sheet, party outstanding, ageing, daily sales and general ledger. A
 * generate method formats amounts in the company's currency, gathers cells into table rows, and
 * hands the finished blocks to PdfReportLayout::buildReport, whose bytes it returns. Totals and
 * closing figures are printed as passed in and are not checked against the rows. Signed balances
 * are above 0 for debit and below 0 for credit; a report turns that sign to suit its section,
 * brackets it, or words it as a side. No state is kept between calls.
 */
#include "data/documents_out/pdf_financial_helper.h"

#include "data/documents_out/pdf_report_layout.h"
#include "core/app_exception.h"
#include "core/company_currency.h"
#include "core/money.h"
#include "core/number_text.h"
#include "core/tax_regime.h"

#include <QDateTime>
#include <cmath>

// Backgrounds for the highlight rows of the profit and loss statement, under white text. The net
// line of the outstanding statement colours its text with a darker pair of its own, kNetGreen and
// kNetRed.
const QColor PdfFinancialHelper::red(0xD3, 0x2F, 0x2F);
const QColor PdfFinancialHelper::green(0x38, 0x8E, 0x3C);

namespace {

using L = PdfReportLayout;

// Shared by money cells and their column headings, so a figure lines up under its heading.
const Qt::Alignment kRight = Qt::AlignVCenter | Qt::AlignRight;

// The currency of the profile.
struct Amounts {
    // Read directly where the bracketed form does not fit: the outstanding statement passes symbol
    // and decimals on separately, and the general ledger formats its amounts without brackets.
    CompanyCurrency currency;
    // Reads the profile once, so a report builds one Amounts at its start and then uses it like a
    // function. Being explicit, it keeps a bare company map from turning into a formatter
    // unnoticed.
    explicit Amounts(const QVariantMap& company) : currency(CompanyCurrency::fromProfile(company)) {}
    // A figure below 0 comes out in brackets, so a caller must turn the sign first wherever the
    // minus only marks the credit side.
    QString operator()(double amount) const { return currency.bracketed(amount); }
};

// This helper and the ones below are free functions, so _cell, CellOptions and the builders they
// call must stay accessible from outside the class.
pdf::BlockPtr bold(const QString& text, Qt::Alignment alignment = Qt::AlignVCenter | Qt::AlignLeft)
{
    PdfFinancialHelper::CellOptions options;
    options.isBold = true;
    options.alignment = alignment;
    return PdfFinancialHelper::_cell(text, options);
}

pdf::BlockPtr header(const QString& text, Qt::Alignment alignment = Qt::AlignVCenter | Qt::AlignLeft)
{
    PdfFinancialHelper::CellOptions options;
    options.isHeader = true;
    options.alignment = alignment;
    return PdfFinancialHelper::_cell(text, options);
}

pdf::BlockPtr right(const QString& text)
{
    PdfFinancialHelper::CellOptions options;
    options.alignment = kRight;
    return PdfFinancialHelper::_cell(text, options);
}

// The cells are taken by value and moved on, so a caller can pass a braced list or two lists
// joined with + without a further copy.
pdf::TableRow totalLook(QList<pdf::BlockPtr> cells)
{
    return {std::move(cells), L::paleBlue, {0.8, L::dark}, {0.8, L::dark}};
}

// The nature of a statement's section: a debit section (assets, expenses) shows a debit as a plain figure, a
// credit section (revenue, liabilities, equity, a profit) a credit; a figure against its section's nature (a
// loss, a liability in debit) is bracketed.
enum class Nature { debit, credit };

// Revenue held as -1000 in a credit section becomes 1000 and prints plain; a liability that stands
// 50 in debit becomes -50 and prints in brackets. Debit sections keep the sign they have. This is
// unrelated to pdf::natural, the layout call used in the boxes further down.
double natural(Nature nature, double balance)
{
    return nature == Nature::credit ? -balance : balance;
}

// An account line of a statement, or nothing for a balance of 0.
void addAccount(QList<pdf::TableRow>& rows, const StatementRow& row, const Amounts& amount, Nature nature)
{
    // Skipping a line never changes the section's total, because that total is passed in and not
    // summed from the printed rows.
    if (row.balance != 0)
        rows << PdfFinancialHelper::_buildAccountRow(row.name, amount(natural(nature, row.balance)),
                                                     QStringLiteral("#%1").arg(row.code));
}

// The date a report's figures stand at: "As at 15-12-2026" (today's books).
QString asAtToday()
{
    // The day comes from the system clock when the PDF is built, not from the caller, so the
    // figures passed in must be those of the current books.
    return QStringLiteral("As at ") + QDate::currentDate().toString(QStringLiteral("dd-MM-yyyy"));
}

// The line under a report's heading that says what its figures cover.
pdf::BlockPtr periodLine(const QString& text)
{
    return pdf::text(text, {9, true, L::dark});
}

// Common ending of the trial balance, the profit and loss statement and the balance sheet. The
// header row is a parameter because the trial balance heads its last two columns with debit and
// credit, the other two with sub total and amount.
QByteArray statement(const QVariantMap& company, const QString& title, const QString& period,
                     const pdf::TableRow& headerRow, const QList<pdf::TableRow>& rows)
{
    return PdfReportLayout::buildReport({periodLine(period), pdf::gap(6), PdfFinancialHelper::statementTable(headerRow, rows)},
                                        company, title);
}

} // namespace

// The size is picked in order: an explicit fontSize wins, even for a header; failing that, a
// header gets 8 and a body cell 6. A header is bold and white whatever isBold and textColor say,
// so its row needs a dark background to be readable.
pdf::BlockPtr PdfFinancialHelper::_cell(const QString& text, const CellOptions& options)
{
    const qreal size = options.fontSize ? *options.fontSize : options.isHeader ? 8 : 6;
    const QColor color = options.isHeader ? QColor(Qt::white) : options.textColor;
    return pdf::text(text, {size, options.isHeader || options.isBold, color}, options.alignment);
}

// Works from loose currency parts where Amounts needs a company map, and ends in the same
// bracketed form. _buildPdfAgingCell relies on it.
QString PdfFinancialHelper::_fmtAmount(const QString& symbol, int decimals, double amount)
{
    return CompanyCurrency{symbol, decimals, true}.bracketed(amount);
}

// The table has four columns, so a row given to it needs four cells: code, text and two for
// figures. The row builders below keep to that count by filling unused places with empty cells; a
// new builder must do the same.
pdf::BlockPtr PdfFinancialHelper::statementTable(const pdf::TableRow& headerRow, const QList<pdf::TableRow>& rows)
{
    pdf::Table table;
    table.columns = {{55, 0}, {0, 1}, {95, 0}, {95, 0}};
    table.header = headerRow;
    table.rows = rows;
    table.style.cellPadding = QMarginsF(6, 5, 6, 5);
    table.style.rowRule = {0.35, L::ruleGrey};
    // The general ledger switches this off too, while the outstanding, ageing and daily sales
    // tables leave it at its default.
    table.style.repeatHeader = false;
    return pdf::table(std::move(table));
}

pdf::TableRow PdfFinancialHelper::_buildHeaderRow()
{
    return {{header(QStringLiteral("Code")), header(QStringLiteral("Financial Particulars")),
             header(QStringLiteral("Sub Total"), kRight), header(QStringLiteral("Amount"), kRight)},
            L::dark};
}

// The empty cells hold the title in the wide second column and let the tint cover the full row.
pdf::TableRow PdfFinancialHelper::_buildSectionRow(const QString& title)
{
    return {{bold(QString()), bold(title), _cell(QString()), _cell(QString())}, L::paleSlate};
}

// An account's figure goes in the third column, Sub Total, and the fourth stays empty, so the
// Amount column is left to section totals and results. The label comes first, then the amount,
// then the code; as all three are strings, a swapped pair would still compile.
pdf::TableRow PdfFinancialHelper::_buildAccountRow(const QString& label, const QString& amountText, const QString& codeText)
{
    return {{_cell(codeText), _cell(label), right(amountText), _cell(QString())}, Qt::transparent, {}, {0.4, L::ruleGrey}};
}

// The amount comes before the label here, the reverse of _buildAccountRow, and the compiler cannot
// notice a mix-up between the two strings. The figure lands in the fourth column, to the right of
// the account lines it closes.
pdf::TableRow PdfFinancialHelper::_buildTotalRow(const QString& amountText, const QString& label)
{
    return totalLook({bold(QString()), bold(label), _cell(QString()), bold(amountText, kRight)});
}

// The options for the figure are copied from those for the label and differ in alignment alone, so
// both keep the same weight and colour. The background must be dark enough for white text.
pdf::TableRow PdfFinancialHelper::_buildHighlightRow(const QString& amountText, const QColor& background, const QString& label)
{
    CellOptions white;
    white.isBold = true;
    white.textColor = Qt::white;
    CellOptions whiteRight = white;
    whiteRight.alignment = kRight;
    return {{_cell(QString()), _cell(label, white), _cell(QString()), _cell(amountText, whiteRight)}, background};
}

pdf::TableRow PdfFinancialHelper::_buildTrialBalanceHeaderRow()
{
    return {{header(QStringLiteral("Code")), header(QStringLiteral("Account Description")),
             header(QStringLiteral("Debit (Dr)"), kRight), header(QStringLiteral("Credit (Cr)"), kRight)},
            L::dark};
}

// Both figure columns are in use here, unlike in _buildAccountRow, so the caller passes a text for
// the side without a figure as well; generateTrialBalancePdf passes a dash.
pdf::TableRow PdfFinancialHelper::_buildTrialBalanceAccountRow(const QString& codeText, const QString& name,
                                                               const QString& debitText, const QString& creditText)
{
    return {{_cell(codeText), _cell(name), right(debitText), right(creditText)}, Qt::transparent, {}, {0.4, L::ruleGrey}};
}

// Debit total first, then credit, in the order of the columns. Both arrive as formatted text.
pdf::TableRow PdfFinancialHelper::_buildTrialBalanceTotalRow(const QString& debitTotalText, const QString& creditTotalText)
{
    return totalLook({bold(QString()), bold(QStringLiteral("CONSOLIDATED TRIAL BALANCE TOTALS")),
                      bold(debitTotalText, kRight), bold(creditTotalText, kRight)});
}

// Works from the dr and cr of a row, not from its balance, so no sign has to be turned: the column
// says the side. The two totals are printed side by side as given, and nothing here tests that
// they agree.
QByteArray PdfFinancialHelper::generateTrialBalancePdf(const QVariantMap& company, const QList<StatementRow>& rows,
                                                       double totalDebit, double totalCredit)
{
    const Amounts amount(company);
    QList<pdf::TableRow> table{_buildSectionRow(QStringLiteral("GENERAL LEDGER TRIAL BALANCE MATRIX"))};
    for (const StatementRow& row : rows) {
        // An account with nothing on either side gets no line. The sides are tested apart from
        // each other: dr 500 with cr 0 prints the amount under Debit and a dash under Credit, and
        // a row with both would show both.
        if (row.dr == 0 && row.cr == 0)
            continue;
        table << _buildTrialBalanceAccountRow(QStringLiteral("#%1").arg(row.code), row.name,
                                              row.dr > 0 ? amount(row.dr) : QStringLiteral("-"),
                                              row.cr > 0 ? amount(row.cr) : QStringLiteral("-"));
    }
    table << _buildTrialBalanceTotalRow(amount(totalDebit), amount(totalCredit));
    return statement(company, QStringLiteral("Trial Balance Statement"), asAtToday(), _buildTrialBalanceHeaderRow(), table);
}

// The figures arrive with debit above 0, so income and profits come in below 0 and costs above.
// Credit figures pass through natural() before printing, while cost totals go out as they are. The
// five doubles follow the order of the printed page, and a swapped pair would compile without a
// word.
QByteArray PdfFinancialHelper::generateProfitAndLossPdf(const QVariantMap& company, const QList<StatementRow>& incomeRows,
                                                        const QList<StatementRow>& expenseRows, double totalIncome,
                                                        double totalCostOfSales, double grossResult,
                                                        double totalOperatingExpenses, double netResult)
{
    const Amounts amount(company);
    QList<pdf::TableRow> table{_buildSectionRow(QStringLiteral("1. OPERATING REVENUE / INCOME"))};
    for (const StatementRow& row : incomeRows)
        addAccount(table, row, amount, Nature::credit);
    table << _buildTotalRow(amount(natural(Nature::credit, totalIncome)), QStringLiteral("TOTAL OPERATING REVENUE"));
    table << _buildSectionRow(QStringLiteral("2. COST OF GOODS SOLD (COGS)"));
    // The expense list is walked twice with opposite tests, here for cost of sales and below for
    // the rest. So a row with a balance lands in exactly one of the two sections, and the order of
    // the list is kept within each.
    for (const StatementRow& row : expenseRows)
        if (row.isCostOfSales())
            addAccount(table, row, amount, Nature::debit);
    table << _buildTotalRow(amount(totalCostOfSales), QStringLiteral("TOTAL COST OF GOODS SOLD"));
    // Example: income of -1000 and cost of sales of 600 leave a grossResult of -400, which prints
    // as 400 on green. A grossResult of 150 prints as a bracketed 150 on red, under the same
    // label.
    table << _buildHighlightRow(amount(natural(Nature::credit, grossResult)), grossResult >= 0 ? red : green,
                                QStringLiteral("GROSS PROFIT"));
    table << _buildSectionRow(QStringLiteral("3. OPERATING EXPENSES"));
    for (const StatementRow& row : expenseRows)
        if (!row.isCostOfSales())
            addAccount(table, row, amount, Nature::debit);
    table << _buildTotalRow(amount(totalOperatingExpenses), QStringLiteral("TOTAL OPERATING EXPENSES"));
    // A result above 0 is a net debit, meaning that expenses outweigh income. Colour and wording
    // both hang on this one flag and so cannot disagree. A netResult of 100 gives the loss label
    // with a bracketed 100 on red; -100 gives the profit label with a plain 100 on green.
    const bool loss = netResult >= 0;
    table << _buildHighlightRow(amount(natural(Nature::credit, netResult)), loss ? red : green,
                                loss ? QStringLiteral("NET LOSS FOR THE PERIOD") : QStringLiteral("NET PROFIT FOR THE PERIOD"));
    // Income and expense accounts hold what was posted since the last year-end closing.
    return statement(company, QStringLiteral("Profit & Loss Statement"),
                     QStringLiteral("For the period since the last year-end closing, up to ")
                         + QDate::currentDate().toString(QStringLiteral("dd-MM-yyyy")),
                     _buildHeaderRow(), table);
}

// Assets are shown by their debit nature, liabilities and equity by their credit nature, so in
// ordinary books both totals read as plain figures. For the lines to add up to the second total,
// totalFinancing must already include netResult, which is printed as a line of its own and not
// added here.
QByteArray PdfFinancialHelper::generateBalanceSheetPdf(const QVariantMap& company, const QList<StatementRow>& assetRows,
                                                       const QList<StatementRow>& liabilityRows,
                                                       const QList<StatementRow>& equityRows, double netResult,
                                                       double totalAssets, double totalFinancing)
{
    const Amounts amount(company);
    QList<pdf::TableRow> table{_buildSectionRow(QStringLiteral("I. ASSETS DEPLOYED"))};
    for (const StatementRow& row : assetRows)
        addAccount(table, row, amount, Nature::debit);
    table << _buildTotalRow(amount(totalAssets), QStringLiteral("TOTAL ASSETS"));
    table << _buildSectionRow(QStringLiteral("II. LIABILITIES & CAPITAL SOURCES"));
    // Pointers let one loop run over both lists without copying them, liabilities first and equity
    // after. The result line that follows is built directly and not through addAccount, so it is
    // printed even when it is 0.
    for (const QList<StatementRow>* rows : {&liabilityRows, &equityRows})
        for (const StatementRow& row : *rows)
            addAccount(table, row, amount, Nature::credit);
    // The current year's result has no account of its own, so no code.
    table << _buildAccountRow(QStringLiteral("Current Retained Profit (Current Year P&L)"),
                              amount(natural(Nature::credit, netResult)), QString());
    // Comes in as a credit below 0 and is turned, so financing of -5000 reads 5000 and can be
    // compared by eye with total assets of 5000.
    table << _buildTotalRow(amount(natural(Nature::credit, totalFinancing)), QStringLiteral("TOTAL FINANCING (LIAB & EQUITY)"));
    return statement(company, QStringLiteral("Balance Sheet Statement"), asAtToday(), _buildHeaderRow(), table);
}

namespace {

const QColor kNetGreen(0x1B, 0x5E, 0x20);
const QColor kNetRed(0xB7, 0x1C, 0x1C);

// Counterpart of _cell for text outside the tables: size, colour and alignment have no defaults
// and must be given.
pdf::BlockPtr line(const QString& text, qreal size, bool isBold, const QColor& color, Qt::Alignment alignment)
{
    return pdf::text(text, {size, isBold, color}, alignment);
}

// "<amount> Dr" for 0 or above, "<amount> Cr" below 0: the side says the sign, so the amount has no brackets.
QString sided(const Amounts& amount, double value)
{
    // A value of -1250 reads as 1250 followed by Cr, and 1250 as the same figure followed by Dr.
    // fabs has to come before the formatting, or a credit would carry both brackets and its side.
    return amount(std::fabs(value)) + (value >= 0 ? QStringLiteral(" Dr") : QStringLiteral(" Cr"));
}

pdf::BlockPtr partyBlock(const QString& partyCode, const QString& accountType, const QVariantMap& party,
                         const QString& taxRegime)
{
    const Qt::Alignment left = Qt::AlignLeft;
    // A key that is absent from the map yields a null QVariant, which is how a missing name or
    // address is told apart from one stored as an empty text. A missing name prints as a walk-in
    // party, an empty one stays empty; for the address the two cases have different wordings.
    const QVariant name = party.value(QStringLiteral("name"));
    const QVariant address = party.value(QStringLiteral("address"));
    const QString phone = party.value(QStringLiteral("phone")).toString();
    const QString gstin = party.value(QStringLiteral("gstin")).toString();
    QList<pdf::BlockPtr> issuedTo{
        line(QStringLiteral("STATEMENT ISSUED TO:"), 7.5, true, L::slate, left),
        line((name.isNull() ? QStringLiteral("Walk-in Party") : name.toString()).toUpper(), 11, true, Qt::black, left),
        line(address.isNull()              ? QStringLiteral("Address not Registered")
             : address.toString().isEmpty() ? QStringLiteral("No Address Specified")
                                            : address.toString(),
             8.5, false, L::slate, left)};
    if (!phone.isEmpty())
        issuedTo << line(QStringLiteral("Phone: ") + phone, 8.5, false, L::slate, left);
    // The tax number is labelled according to the company's regime, not the party's, and the line
    // is left out when the party has no number.
    if (!gstin.isEmpty())
        issuedTo << line(TaxRegime::taxNumberLabel(taxRegime) + QStringLiteral(": ") + gstin, 8.5, true, Qt::black, left);
    // Within this function the local hides the cell helper right(), so that helper cannot be
    // called below this line.
    const Qt::Alignment right = Qt::AlignRight;
    const pdf::BlockPtr classification = pdf::column({
        line(QStringLiteral("ACCOUNT CLASSIFICATION"), 7.5, true, L::slate, right),
        line(QStringLiteral("Code: ") + partyCode, 9, true, Qt::black, right),
        line(QStringLiteral("Type: ") + accountType, 9, false, Qt::black, right),
    });
    return pdf::box(pdf::row({pdf::flex(pdf::column(issuedTo)), pdf::flex(classification)}, 10),
                    {QMarginsF(10, 10, 10, 10), L::paleSlate, {0.5, L::ruleGrey}});
}

} // namespace

// A small caption with the amount beneath it, both centred. The amount must come with its sign
// already turned to the party's side, since anything below 0 is bracketed.
pdf::BlockPtr PdfFinancialHelper::_buildPdfAgingCell(const QString& label, const QString& symbol, int decimals, double amount)
{
    return pdf::column({line(label, 7.5, false, L::slate, Qt::AlignHCenter), pdf::gap(2),
                        line(_fmtAmount(symbol, decimals, amount), 9.5, true, L::dark, Qt::AlignHCenter)});
}

// The account type is compared exactly, case included, and the exception is thrown before any
// block is built, so no half-finished statement comes out. The message quotes the stored type, or
// says that it is not stored when it is blank.
QByteArray PdfFinancialHelper::generateOutstandingStatementPdf(const QString& partyCode, const QString& accountType,
                                                               const BillAgeing::Buckets& ageing,
                                                               const QVariantMap& company,
                                                               const QList<OutstandingRow>& rows,
                                                               const QVariantMap& party, double netBalance)
{
    // A supplier's bills stand in credit: what is owed reads positive, an advance in brackets. The side is the
    // party's own: a statement of a party stored as neither is not printed.
    if (accountType != QLatin1String("CUSTOMER") && accountType != QLatin1String("SUPPLIER"))
        throw AppException(QStringLiteral("the party's account type is %1, neither CUSTOMER nor SUPPLIER, so the side of its balance is not known.")
                               .arg(accountType.trimmed().isEmpty() ? QStringLiteral("not stored") : QLatin1Char('"') + accountType + QLatin1Char('"')));
    const Amounts amount(company);
    // Turns the ageing figures to the party's own side. A supplier bucket of -5000 becomes 5000
    // and prints plain, while an advance of 200 paid to that supplier becomes -200 and prints in
    // brackets. Customers keep their sign. The running and net balances do not use this factor, as
    // they carry Dr or Cr.
    const double nature = accountType == QLatin1String("SUPPLIER") ? -1 : 1;
    const auto agingCell = [&](const char* label, double value) {
        return pdf::flex(_buildPdfAgingCell(QString::fromUtf8(label), amount.currency.symbol, amount.currency.decimals, nature * value));
    };
    const pdf::BlockPtr ageingRow = pdf::box(
        pdf::row({agingCell("0 - 30 Days", ageing.age30()), agingCell("31 - 60 Days", ageing.age60()),
                  agingCell("61 - 90 Days", ageing.age90()), agingCell("Over 90 Days", ageing.ageAbove90())}),
        {QMarginsF(8, 8, 8, 8), Qt::transparent, {0.5, L::ruleGrey}});

    pdf::Table table;
    table.columns = {{65, 0}, {100, 0}, {100, 0}, {100, 0}, {0, 1}};
    table.header = pdf::TableRow{{header(QStringLiteral("Bill Date")), header(QStringLiteral("Bill Ref.")),
                                  header(QStringLiteral("Debit (+)"), kRight), header(QStringLiteral("Credit (-)"), kRight),
                                  header(QStringLiteral("Running Balance"), kRight)},
                                 L::dark};
    table.style.cellPadding = QMarginsF(6, 5, 6, 5);
    table.style.rowRule = {0.35, L::ruleGrey};
    CellOptions body;
    body.fontSize = 8;
    CellOptions bodyBold = body;
    bodyBold.isBold = true;
    CellOptions bodyRight = body;
    bodyRight.alignment = kRight;
    CellOptions bodyRightBold = bodyRight;
    bodyRightBold.isBold = true;
    // A column without an amount shows a dash, so a bill that has only a debit leaves no blank
    // under Credit.
    const auto dash = [&](double value) { return value > 0 ? amount(value) : QStringLiteral("-"); };
    // The running balance is taken from the row and not added up here, so the rows must arrive in
    // the order in which their balances were worked out.
    for (const OutstandingRow& row : rows)
        table.rows << pdf::TableRow{{_cell(row.billDate, body), _cell(row.billNo, bodyBold), _cell(dash(row.dr), bodyRight),
                                     _cell(dash(row.cr), bodyRight), _cell(sided(amount, row.balance), bodyRightBold)}};

    // Text and colour follow the sign of netBalance alone: 0 and above is Dr in green, below 0 is
    // Cr in red, whether the party is a customer or a supplier. What is owed to a supplier
    // therefore shows in red.
    const pdf::BlockPtr net = pdf::box(
        pdf::row({pdf::flex(line(QStringLiteral("NET STATEMENT OUTSTANDING POSITION:"), 9.5, true, L::dark, Qt::AlignLeft)),
                  pdf::natural(line(sided(amount, netBalance), 10.5, true, netBalance >= 0 ? kNetGreen : kNetRed,
                                    Qt::AlignRight))},
                 8, Qt::AlignVCenter),
        {QMarginsF(8, 8, 8, 8), L::paleSlate, {0.8, L::dark}});

    return PdfReportLayout::buildReport({periodLine(asAtToday()), pdf::gap(6),
                                         partyBlock(partyCode, accountType, party, company.value(QStringLiteral("tax_regime")).toString()),
                                         pdf::gap(12), ageingRow, pdf::gap(14),
                                         pdf::table(std::move(table)), pdf::gap(12), net},
                                        company, QStringLiteral("OUTSTANDING STATEMENT"));
}

// Lists one party to a line with its buckets. Signs are left as they are for both account types,
// unlike in the outstanding statement: -5000 owed to a supplier prints in brackets here and plain
// there.
QByteArray PdfFinancialHelper::generateGlobalAgingReportPdf(const QVariantMap& company, const QString& accountType,
                                                            const QList<PartyLedger::PartyAgeing>& rows,
                                                            const BillAgeing::Buckets& totals)
{
    const Amounts amount(company);
    // Decides the wording alone: column heading, band and title. Any type other than CUSTOMER gets
    // the supplier texts, and the figures are the same either way.
    const bool customers = accountType == QLatin1String("CUSTOMER");
    // As the screen shows them: a credit bracketed, be it a customer's advance or what is owed to a supplier.
    const auto formatCell = [&](double value) { return value == 0 ? QStringLiteral("-") : amount(value); };
    // Gives the last five cells of a row, to be joined to its code and name to fill the seven
    // columns. The total comes from the buckets' own total() and is bold in party rows too;
    // allBold extends that to the four ages for the closing row.
    const auto amountCells = [&](const BillAgeing::Buckets& b, bool allBold) {
        return QList<pdf::BlockPtr>{allBold ? bold(formatCell(b.age30()), kRight) : right(formatCell(b.age30())),
                                    allBold ? bold(formatCell(b.age60()), kRight) : right(formatCell(b.age60())),
                                    allBold ? bold(formatCell(b.age90()), kRight) : right(formatCell(b.age90())),
                                    allBold ? bold(formatCell(b.ageAbove90()), kRight) : right(formatCell(b.ageAbove90())),
                                    bold(formatCell(b.total()), kRight)};
    };

    pdf::Table table;
    // The fixed widths alone come to 550, with the name column taking its share on top. This is
    // the one report here that passes its own page format to buildReport.
    table.columns = {{50, 0}, {0, 1}, {100, 0}, {100, 0}, {100, 0}, {100, 0}, {100, 0}};
    table.header = pdf::TableRow{{header(QStringLiteral("Code")),
                                  header(customers ? QStringLiteral("Customer Name") : QStringLiteral("Supplier Name")),
                                  header(QStringLiteral("0 - 30 Days"), kRight), header(QStringLiteral("31 - 60 Days"), kRight),
                                  header(QStringLiteral("61 - 90 Days"), kRight), header(QStringLiteral("Over 90 Days"), kRight),
                                  header(QStringLiteral("Total Balance"), kRight)},
                                 L::dark};
    table.style.cellPadding = QMarginsF(6, 5, 6, 5);
    table.style.rowRule = {0.35, L::ruleGrey};
    table.rows << pdf::TableRow{{_cell(QString()),
                                 bold(customers ? QStringLiteral("ACTIVE CUSTOMER PORTFOLIO") : QStringLiteral("ACTIVE SUPPLIER PORTFOLIO")),
                                 _cell(QString()), _cell(QString()), _cell(QString()), _cell(QString()), _cell(QString())},
                                L::paleSlate};
    // The list type is written out because + cannot join a bare braced list to the cells from
    // amountCells.
    for (const PartyLedger::PartyAgeing& party : rows)
        table.rows << pdf::TableRow{QList<pdf::BlockPtr>{_cell(QStringLiteral("#%1").arg(party.code)), _cell(party.name.toUpper())}
                                    + amountCells(party.buckets, false)};
    // Printed from the totals passed in, not summed over the parties above, so both must come from
    // the same set of parties.
    table.rows << totalLook(QList<pdf::BlockPtr>{bold(QString()), bold(QStringLiteral("SYSTEM GRAND TOTALS"))}
                            + amountCells(totals, true));
    return PdfReportLayout::buildReport({periodLine(asAtToday()), pdf::gap(6), pdf::table(std::move(table))}, company,
                                        customers ? QStringLiteral("CUSTOMER AGEING REPORT")
                                                  : QStringLiteral("SUPPLIER AGEING REPORT"),
                                        pdf::PageFormat::a4({}, true));
}

// Null gives an empty cell. A text that reads as an ISO date, or as an ISO date with a time,
// prints day first: 2026-03-05 becomes 05-03-2026.
QString PdfFinancialHelper::_rowDate(const QString& stored)
{
    if (stored.isNull())
        return {};
    QDate day = QDate::fromString(stored, Qt::ISODate);
    if (!day.isValid())
        day = QDateTime::fromString(stored, Qt::ISODateWithMs).date();
    if (day.isValid())
        return day.toString(QStringLiteral("dd-MM-yyyy"));
    // Text that neither format accepts is shown rather than dropped, cut at its first T so that a
    // time part does not fill the narrow date column.
    return stored.section(QLatin1Char('T'), 0, 0);
}

// A null mode counts as cash. Other text is trimmed and put in capitals, so a stored " upi "
// prints as UPI; a mode that is stored but blank stays blank.
QString PdfFinancialHelper::_mode(const SalesReportRow& row)
{
    return row.paymentMode.isNull() ? QStringLiteral("CASH") : row.paymentMode.trimmed().toUpper();
}

// Prints a period band, a split by means of payment, the list of documents and the net figure once
// more at the foot. The split, the net and the document count come from the arguments, not from
// the rows, so the caller must take them from the same period.
QByteArray PdfFinancialHelper::generateDailySalesReportPdf(const QVariantMap& company, int documentCount, const QDate& from,
                                                           const QDate& to, const QList<SalesDocumentRow>& rows,
                                                           const DailySalesTotals& totals)
{
    const Amounts amount(company);
    const QString dayFormat = QStringLiteral("dd-MM-yyyy");
    // A single day is printed once; a longer period shows both ends.
    const QString period = from == to ? from.toString(dayFormat)
                                      : from.toString(dayFormat) + QStringLiteral("  To  ") + to.toString(dayFormat);
    const auto caption = [](const QString& text, qreal size, Qt::Alignment alignment) {
        return line(text, size, true, Qt::black, alignment);
    };
    const pdf::BlockPtr band = pdf::box(
        pdf::row({pdf::flex(pdf::column({caption(QStringLiteral("REPORT PERIOD"), 7, Qt::AlignLeft),
                                         caption(period, 10, Qt::AlignLeft)})),
                  pdf::flex(pdf::column({caption(QStringLiteral("DOCUMENTS"), 7, Qt::AlignRight),
                                         caption(QString::number(documentCount), 11, Qt::AlignRight)}))}),
        {QMarginsF(10, 8, 10, 8), L::paleSlate, {0.5, L::ruleGrey}});

    pdf::Table split;
    split.columns = {{0, 1}, {0, 1}, {0, 1}, {0, 1}};
    split.style.cellPadding = QMarginsF(6, 5, 6, 5);
    split.style.frame = {0.5, L::ruleGrey};
    split.style.columnRule = {0.5, L::ruleGrey};
    split.style.rowRule = {0.5, L::ruleGrey};
    // Two label and figure pairs share a row, which is why this table has four equal columns and
    // no header.
    split.rows << pdf::TableRow{{bold(QStringLiteral("Cash")), right(amount(totals.cash)), bold(QStringLiteral("Bank / UPI")),
                                 right(amount(totals.bank))}};
    split.rows << pdf::TableRow{{bold(QStringLiteral("Credit")), right(amount(totals.credit)), bold(QStringLiteral("Other")),
                                 right(amount(totals.other))}};
    // The sign of the credit notes is turned for print: a creditNotes of 200 shows as a bracketed
    // 200, marking it as a deduction from total sales.
    split.rows << pdf::TableRow{{bold(QStringLiteral("TOTAL SALES")), right(amount(totals.sales)),
                                 bold(QStringLiteral("Credit Notes")), right(amount(-totals.creditNotes))}};
    split.rows << pdf::TableRow{{bold(QStringLiteral("NET SALES")), bold(amount(totals.grand), kRight),
                                 bold(QStringLiteral("Documents")), bold(QString::number(documentCount), kRight)},
                                L::paleBlue,
                                {0.8, L::dark}};

    pdf::Table documents;
    documents.columns = {{58, 0}, {72, 0}, {0, 2.3}, {62, 0}, {78, 0}};
    documents.header = pdf::TableRow{{header(QStringLiteral("Date")), header(QStringLiteral("Document")),
                                      header(QStringLiteral("Customer")), header(QStringLiteral("Payment")),
                                      header(QStringLiteral("Amount"), kRight)},
                                     L::dark};
    documents.style.cellPadding = QMarginsF(6, 5, 6, 5);
    documents.style.rowRule = {0.35, L::ruleGrey};
    // Missing values are replaced on null alone: a dash for the number, a walk-in customer for the
    // name. A credit note is marked after the name, and its amount comes from signedAmount(), so
    // the sign is settled in the row and not here.
    for (const SalesDocumentRow& row : rows)
        documents.rows << pdf::TableRow{{_cell(_rowDate(row.voucherDate)),
                                         _cell(row.voucherNumber.isNull() ? QStringLiteral("—") : row.voucherNumber),
                                         _cell((row.partyName.isNull() ? QStringLiteral("Walk-in Customer") : row.partyName.toString())
                                               + (row.isCreditNote() ? QStringLiteral(" (Credit Note)") : QString())),
                                         _cell(_mode(row)), right(amount(row.signedAmount()))},
                                        Qt::transparent,
                                        {},
                                        {0.4, L::ruleGrey}};

    const pdf::BlockPtr total = pdf::box(
        pdf::row({pdf::flex(line(QStringLiteral("NET SALES"), 9.5, true, Qt::black, Qt::AlignLeft)),
                  pdf::natural(line(amount(totals.grand), 11, true, Qt::black, Qt::AlignRight))},
                 8, Qt::AlignVCenter),
        {QMarginsF(8, 6, 8, 6), L::paleSlate, {}});
    // Both tables are moved into the report and must not be used after this. The two dark rules
    // stand directly above and below the total box, which has no border of its own.
    return PdfReportLayout::buildReport(
        {band, pdf::gap(10), pdf::table(std::move(split)), pdf::gap(14),
         line(QStringLiteral("SALES DOCUMENTS"), 9.5, true, Qt::black, Qt::AlignLeft), pdf::gap(5),
         pdf::table(std::move(documents)), pdf::gap(10), pdf::rule({0.8, L::dark}), total, pdf::rule({0.8, L::dark})},
        company, QStringLiteral("Daily Sales Report"));
}

// Mind the order of the arguments: the closing balance comes before the opening one, and the
// credit total before the debit total. All four are doubles, so a call in the natural order would
// compile and print the figures in each other's place. The rows run from opening balance through
// postings and totals to closing balance.
QByteArray PdfFinancialHelper::generateGeneralLedgerPdf(int accountCode, const QString& accountName,
                                                        const QVariantMap& company, const QDate& periodStart,
                                                        const QList<LedgerPosting>& postings, const QDate& periodEnd,
                                                        double closingBalance, double openingBalance,
                                                        double creditTotal, double debitTotal)
{
    const Amounts format(company);
    // Here the column says the side, so amounts are formatted without brackets, and a credit
    // balance has its sign turned before it gets here.
    const auto amount = [&format](double value) { return NumberText::money(format.currency.symbol, value, format.currency.decimals); };
    const auto dash = QStringLiteral("-");
    // A balance under Debit when above 0, under Credit when below; "-" in both for 0.
    const auto balanceCells = [&](double balance, const CellOptions& look) -> QList<pdf::BlockPtr> {
        // The side is chosen on whole minor units and not on the raw double, so a remainder that
        // comes to 0 units shows a dash in both columns. A balance of -250 gives a dash under
        // Debit and 250 under Credit.
        const qint64 units = Money::minor(balance, format.currency.decimals);
        return {_cell(units > 0 ? amount(balance) : dash, look), _cell(units < 0 ? amount(-balance) : dash, look)};
    };
    const auto day = [](const QDate& date) { return date.toString(QStringLiteral("dd-MM-yyyy")); };

    // The code fills %1 by itself; the two dates are then passed in one arg call, which fills %2
    // and %3 together.
    const pdf::BlockPtr account = pdf::box(
        pdf::column({pdf::text(QStringLiteral("ACCOUNT PROFILE: ") + accountName, {10, true, L::dark}), pdf::gap(2),
                     pdf::text(QStringLiteral("Account Code: %1 | Statement Period: %2 to %3")
                                   .arg(accountCode).arg(day(periodStart), day(periodEnd)),
                               {8.5, false, L::slate})}),
        {QMarginsF(8, 8, 8, 8), L::paleSlate, {0.5, L::ruleGrey}, 4});

    CellOptions boldRight;
    boldRight.isBold = true;
    boldRight.alignment = kRight;
    CellOptions small;
    // The same size that _cell gives body text by default, set here so that these rows and the
    // options copied from them keep it if that default changes.
    small.fontSize = 6;
    QList<pdf::TableRow> rows;
    rows << pdf::TableRow{QList<pdf::BlockPtr>{_cell(QString()), _cell(QString()),
                                               _cell(QStringLiteral("Opening Balance As of ") + day(periodStart), small)}
                              + balanceCells(openingBalance, boldRight),
                          L::paleSlate};
    for (const LedgerPosting& posting : postings) {
        // A sign of 1 puts the amount under Debit, any other value under Credit; the opposite
        // column gets a dash. The amount itself is printed as stored, without looking at its sign.
        const bool debit = posting.accountSign == 1;
        rows << pdf::TableRow{{_cell(posting.voucherDate.section(QLatin1Char('T'), 0, 0)),
                               _cell(posting.voucherNumber.isEmpty() ? QStringLiteral("--") : posting.voucherNumber),
                               _cell(posting.narration.isEmpty() ? QStringLiteral("General Allocation Entry.") : posting.narration),
                               right(debit ? amount(posting.amount) : dash), right(debit ? dash : amount(posting.amount))},
                              Qt::transparent, {}, {0.4, L::ruleGrey}};
    }
    // The totals are given in column order, debit then credit, the reverse of the order in the
    // argument list.
    rows << totalLook({_cell(QString()), _cell(QString()), _cell(QStringLiteral("TOTALS Debits and Credits")),
                       right(amount(debitTotal)), right(amount(creditTotal))});
    CellOptions boldSmall = small;
    boldSmall.isBold = true;
    CellOptions boldSmallRight = boldSmall;
    boldSmallRight.alignment = kRight;
    rows << totalLook(QList<pdf::BlockPtr>{bold(QString()), bold(QString()),
                                           _cell(QStringLiteral("Statement Closing Balance:"), boldSmall)}
                      + balanceCells(closingBalance, boldSmallRight));

    pdf::Table table;
    table.columns = {{65, 0}, {75, 0}, {0, 2.5}, {75, 0}, {75, 0}};
    table.header = pdf::TableRow{{header(QStringLiteral("Date")), header(QStringLiteral("Voucher No.")),
                                  header(QStringLiteral("Particulars / Narration")),
                                  header(QStringLiteral("Debit (Dr)"), kRight), header(QStringLiteral("Credit (Cr)"), kRight)},
                                 L::dark};
    table.rows = rows;
    table.style.cellPadding = QMarginsF(6, 5, 6, 5);
    table.style.rowRule = {0.35, L::ruleGrey};
    table.style.repeatHeader = false;
    return PdfReportLayout::buildReport({account, pdf::gap(10), pdf::table(std::move(table))}, company,
                                        QStringLiteral("General Ledger Statement"));
}
