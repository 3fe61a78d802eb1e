/*
 * Turns ledger rows and totals worked out by the caller into three PDF statements: trial balance,
 * profit and loss, and balance sheet. Each generate method builds its table rows from top to
 * bottom with the row builders, then hands them with a header row to statement(), which puts the
 * table into the report layout and returns the bytes. Row builders take amounts as finished text,
 * formatted by an Amounts object made from the company profile. Nothing is summed here, so a
 * printed total agrees with its lines only if the caller's figures do.
 */
#include "data/pdf_financial_helper.h"

#include "data/pdf_report_layout.h"
#include "domain/money.h"
#include "domain/number_text.h"

#include <cmath>

const QColor PdfFinancialHelper::red(0xD3, 0x2F, 0x2F);
const QColor PdfFinancialHelper::green(0x38, 0x8E, 0x3C);

namespace {

using L = PdfReportLayout;

const Qt::Alignment kRight = Qt::AlignVCenter | Qt::AlignRight;

// The currency symbol and decimals of the profile.
struct Amounts {
    QString symbol;
    int decimals;
    explicit Amounts(const QVariantMap& company)
    {
        // A missing key gives a null QVariant and so selects the default. A value that is present
        // is used as it stands, and toInt() turns text that is not a number into 0 decimals.
        const QVariant s = company.value(QStringLiteral("currency_symbol"));
        const QVariant d = company.value(QStringLiteral("decimal_places"));
        symbol = s.isNull() ? QStringLiteral("₹") : s.toString();
        decimals = d.isNull() ? Money::defaultDecimals : d.toInt();
    }
    QString operator()(double amount) const { return PdfFinancialHelper::_fmtAmount(symbol, decimals, amount); }
};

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

// Shared by the total rows of both table shapes, so they look the same. The cells come by value so
// that they can be moved into the row.
pdf::TableRow totalLook(QList<pdf::BlockPtr> cells)
{
    return {std::move(cells), L::paleBlue, {0.8, L::dark}, {0.8, L::dark}};
}

// An account line of a statement, or nothing for a balance of 0.
void addAccount(QList<pdf::TableRow>& rows, const StatementRow& row, const Amounts& amount)
{
    // Leaving a line out changes no total, because totals come from the caller and are not added
    // up from these rows.
    if (row.balance != 0)
        rows << PdfFinancialHelper::_buildAccountRow(row.name, amount(row.balance), QStringLiteral("#%1").arg(row.code));
}

QByteArray statement(const QVariantMap& company, const QString& title, const pdf::TableRow& headerRow,
                     const QList<pdf::TableRow>& rows)
{
    return PdfReportLayout::buildReport({PdfFinancialHelper::statementTable(headerRow, rows)}, company, title);
}

} // namespace

// Header cells are always bold and white, whatever isBold and textColor say, so they need a dark
// row background to be readable.
pdf::BlockPtr PdfFinancialHelper::_cell(const QString& text, const CellOptions& options)
{
    // An explicit fontSize wins even for a header cell; without one the size is 8 for headers and
    // 6 for the rest.
    const qreal size = options.fontSize ? *options.fontSize : options.isHeader ? 8 : 6;
    const QColor color = options.isHeader ? QColor(Qt::white) : options.textColor;
    return pdf::text(text, {size, options.isHeader || options.isBold, color}, options.alignment);
}

// Negative amounts are shown in parentheses instead of with a minus sign: -5 with 2 decimals gives
// the symbol, a space and (5.00). The digits come from the absolute value, and the sign is tested
// on the amount in minor units at the same number of decimals.
QString PdfFinancialHelper::_fmtAmount(const QString& symbol, int decimals, double amount)
{
    const QString digits = NumberText::fixed(std::fabs(amount), decimals);
    return symbol + QLatin1Char(' ') + (Money::minor(amount, decimals) < 0 ? QLatin1Char('(') + digits + QLatin1Char(')') : digits);
}

// Both table shapes share these four columns, so every row builder must supply exactly four cells,
// with blank ones where a column has nothing to show.
pdf::BlockPtr PdfFinancialHelper::statementTable(const pdf::TableRow& headerRow, const QList<pdf::TableRow>& rows)
{
    pdf::Table table;
    table.columns = {{55, 0}, {0, 1}, {95, 0}, {95, 0}};
    table.header = headerRow;
    table.rows = rows;
    table.style.cellPadding = QMarginsF(6, 5, 6, 5);
    table.style.rowRule = {0.35, L::ruleGrey};
    // The column headings are printed once, at the top of the table, and not again on later pages.
    table.style.repeatHeader = false;
    return pdf::table(std::move(table));
}

// The two money columns have different roles: account lines fill Sub Total, while total and
// highlight rows fill Amount.
pdf::TableRow PdfFinancialHelper::_buildHeaderRow()
{
    return {{header(QStringLiteral("Code")), header(QStringLiteral("Financial Particulars")),
             header(QStringLiteral("Sub Total"), kRight), header(QStringLiteral("Amount"), kRight)},
            L::dark};
}

pdf::TableRow PdfFinancialHelper::_buildSectionRow(const QString& title)
{
    return {{bold(QString()), bold(title), _cell(QString()), _cell(QString())}, L::paleSlate};
}

// The amount goes into the third cell and the fourth stays blank, which keeps single accounts
// apart from the totals in the last column.
pdf::TableRow PdfFinancialHelper::_buildAccountRow(const QString& label, const QString& amountText, const QString& codeText)
{
    return {{_cell(codeText), _cell(label), right(amountText), _cell(QString())}, Qt::transparent, {}, {0.4, L::ruleGrey}};
}

pdf::TableRow PdfFinancialHelper::_buildTotalRow(const QString& amountText, const QString& label)
{
    return totalLook({bold(QString()), bold(label), _cell(QString()), bold(amountText, kRight)});
}

// The text is white, so the background passed in has to be dark enough to carry it.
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

pdf::TableRow PdfFinancialHelper::_buildTrialBalanceAccountRow(const QString& codeText, const QString& name,
                                                               const QString& debitText, const QString& creditText)
{
    return {{_cell(codeText), _cell(name), right(debitText), right(creditText)}, Qt::transparent, {}, {0.4, L::ruleGrey}};
}

// Unlike _buildTotalRow, this fills both money columns, since debit and credit each have their own
// total.
pdf::TableRow PdfFinancialHelper::_buildTrialBalanceTotalRow(const QString& debitTotalText, const QString& creditTotalText)
{
    return totalLook({bold(QString()), bold(QStringLiteral("CONSOLIDATED TRIAL BALANCE TOTALS")),
                      bold(debitTotalText, kRight), bold(creditTotalText, kRight)});
}

// Prints one line per account with its debit and credit side by side. The two totals are printed
// as given; whether they match is not checked here.
QByteArray PdfFinancialHelper::generateTrialBalancePdf(const QVariantMap& company, const QList<StatementRow>& rows,
                                                       double totalDebit, double totalCredit)
{
    const Amounts amount(company);
    QList<pdf::TableRow> table{_buildSectionRow(QStringLiteral("GENERAL LEDGER TRIAL BALANCE MATRIX"))};
    for (const StatementRow& row : rows) {
        // An account with neither debit nor credit is left out; one with either is kept, and the
        // side that is not above 0 shows a dash.
        if (row.dr == 0 && row.cr == 0)
            continue;
        table << _buildTrialBalanceAccountRow(QStringLiteral("#%1").arg(row.code), row.name,
                                              row.dr > 0 ? amount(row.dr) : QStringLiteral("-"),
                                              row.cr > 0 ? amount(row.cr) : QStringLiteral("-"));
    }
    table << _buildTrialBalanceTotalRow(amount(totalDebit), amount(totalCredit));
    return statement(company, QStringLiteral("Trial Balance Statement"), _buildTrialBalanceHeaderRow(), table);
}

// Prints income, cost of goods sold, gross result, operating expenses and net result, in that
// order. Results follow a debit-positive sign: below 0 is a profit, 0 or above is treated as a
// loss.
QByteArray PdfFinancialHelper::generateProfitAndLossPdf(const QVariantMap& company, const QList<StatementRow>& incomeRows,
                                                        const QList<StatementRow>& expenseRows, double totalIncome,
                                                        double totalCostOfSales, double grossResult,
                                                        double totalOperatingExpenses, double netResult)
{
    const Amounts amount(company);
    QList<pdf::TableRow> table{_buildSectionRow(QStringLiteral("1. OPERATING REVENUE / INCOME"))};
    for (const StatementRow& row : incomeRows)
        addAccount(table, row, amount);
    table << _buildTotalRow(amount(totalIncome), QStringLiteral("TOTAL OPERATING REVENUE"));
    table << _buildSectionRow(QStringLiteral("2. COST OF GOODS SOLD (COGS)"));
    // expenseRows is walked twice, here for cost of sales and further down for the remainder. The
    // two tests are opposites, so an expense account lands in exactly one section.
    for (const StatementRow& row : expenseRows)
        if (row.isCostOfSales())
            addAccount(table, row, amount);
    table << _buildTotalRow(amount(totalCostOfSales), QStringLiteral("TOTAL COST OF GOODS SOLD"));
    // Green stands for a result below 0: a grossResult of -400 with 2 decimals prints as (400.00)
    // on green, and 400 prints without parentheses on red.
    table << _buildHighlightRow(amount(grossResult), grossResult >= 0 ? red : green, QStringLiteral("GROSS PROFIT"));
    table << _buildSectionRow(QStringLiteral("3. OPERATING EXPENSES"));
    for (const StatementRow& row : expenseRows)
        if (!row.isCostOfSales())
            addAccount(table, row, amount);
    table << _buildTotalRow(amount(totalOperatingExpenses), QStringLiteral("TOTAL OPERATING EXPENSES"));
    // The same sign rule picks both colour and label, so a netResult of 250 gives a red NET LOSS
    // row and -250 a green NET PROFIT row.
    const bool loss = netResult >= 0;
    table << _buildHighlightRow(amount(netResult), loss ? red : green,
                                loss ? QStringLiteral("NET LOSS FOR THE PERIOD") : QStringLiteral("NET PROFIT FOR THE PERIOD"));
    return statement(company, QStringLiteral("Profit & Loss Statement"), _buildHeaderRow(), table);
}

// Assets come first with their total, then liabilities and equity under one heading with a joint
// total. For the sheet to balance on paper, totalFinancing has to include netResult already,
// because that is printed as a line above it.
QByteArray PdfFinancialHelper::generateBalanceSheetPdf(const QVariantMap& company, const QList<StatementRow>& assetRows,
                                                       const QList<StatementRow>& liabilityRows,
                                                       const QList<StatementRow>& equityRows, double netResult,
                                                       double totalAssets, double totalFinancing)
{
    const Amounts amount(company);
    QList<pdf::TableRow> table{_buildSectionRow(QStringLiteral("I. ASSETS DEPLOYED"))};
    for (const StatementRow& row : assetRows)
        addAccount(table, row, amount);
    table << _buildTotalRow(amount(totalAssets), QStringLiteral("TOTAL ASSETS"));
    table << _buildSectionRow(QStringLiteral("II. LIABILITIES & CAPITAL SOURCES"));
    // Looping over pointers avoids copying the two lists and keeps liabilities ahead of equity.
    for (const QList<StatementRow>* rows : {&liabilityRows, &equityRows})
        for (const StatementRow& row : *rows)
            addAccount(table, row, amount);
    // The year's result is passed in separately and belongs to no row in the lists, so it gets the
    // fixed code #0000. It bypasses addAccount and is therefore printed even when it is 0.
    table << _buildAccountRow(QStringLiteral("Current Retained Profit (Current Year P&L)"), amount(netResult),
                              QStringLiteral("#0000"));
    table << _buildTotalRow(amount(totalFinancing), QStringLiteral("TOTAL FINANCING (LIAB & EQUITY)"));
    return statement(company, QStringLiteral("Balance Sheet Statement"), _buildHeaderRow(), table);
}
