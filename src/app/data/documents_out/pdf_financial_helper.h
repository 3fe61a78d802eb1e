#pragma once

#include "data/reads/party_ledger.h"
#include "data/documents_out/pdf_builder.h"
#include "data/reads/report_rows.h"
#include "data/reads/tax_return_figures.h"
#include "data/reads/financial_statements.h"

#include <QByteArray>
#include <QColor>
#include <QDate>
#include <QList>
#include <QString>
#include <QVariantMap>
#include <optional>

// The financial report PDFs, each laid in the report frame (PdfReportLayout), and the table cells, amounts and
// rows the report builders share. The builders read nothing from the database and compute no figure: they
// print the rows and totals they are given. Static operations only.
class PdfFinancialHelper {
public:
    PdfFinancialHelper() = delete;

    // The statements in the company's currency symbol (the figure alone when blank) and decimals (2 when absent); an
    // account whose balance is 0 is left out. Throw AppException when a font or the document fails.
    static QByteArray generateTrialBalancePdf(const QVariantMap& company, const QList<StatementRow>& rows,
                                              double totalDebit, double totalCredit);
    static QByteArray generateProfitAndLossPdf(const QVariantMap& company, const QList<StatementRow>& incomeRows,
                                               const QList<StatementRow>& expenseRows, double totalIncome,
                                               double totalCostOfSales, double grossResult,
                                               double totalOperatingExpenses, double netResult);
    static QByteArray generateBalanceSheetPdf(const QVariantMap& company, const QList<StatementRow>& assetRows,
                                              const QList<StatementRow>& liabilityRows,
                                              const QList<StatementRow>& equityRows, double netResult,
                                              double totalAssets, double totalFinancing);

    // "OUTSTANDING STATEMENT" (A4 portrait): the party block (`party` is its chart_of_accounts row, or just its
    // name and type), the four ageing amounts, the open bills with their running balance and the net position. Throws
    // AppException for an account type other than "CUSTOMER" or "SUPPLIER": the type sets the side of the balance.
    static QByteArray generateOutstandingStatementPdf(const QString& partyCode, const QString& accountType,
                                                      const BillAgeing::Buckets& ageing, const QVariantMap& company,
                                                      const QList<OutstandingRow>& rows, const QVariantMap& party,
                                                      double netBalance);
    // One ageing amount of the statement: the label over the amount.
    static pdf::BlockPtr _buildPdfAgingCell(const QString& label, const QString& symbol, int decimals, double amount);
    // "CUSTOMER AGEING REPORT" or "SUPPLIER AGEING REPORT" (A4 landscape): every party with its buckets and
    // total, then the totals of all of them.
    static QByteArray generateGlobalAgingReportPdf(const QVariantMap& company, const QString& accountType,
                                                   const QList<PartyLedger::PartyAgeing>& rows,
                                                   const BillAgeing::Buckets& totals);

    // "Daily Sales Report" (A4 portrait): the period and count, the split by payment mode, the sales, the credit
    // notes and the net sales, the documents in the order given (a credit note's amount taken away, in parentheses)
    // and the net sales line, as given (nothing is recomputed).
    struct DailySalesTotals {
        double cash = 0;
        double bank = 0;
        double credit = 0;
        double other = 0;
        double grand = 0;       // net sales: the four groups together
        double sales = 0;       // the sales documents alone
        double creditNotes = 0; // the credit notes, a positive amount
    };
    static QByteArray generateDailySalesReportPdf(const QVariantMap& company, int documentCount, const QDate& from,
                                                  const QDate& to, const QList<SalesDocumentRow>& rows,
                                                  const DailySalesTotals& totals);
    // A stored document date as dd-MM-yyyy; a text that is no ISO date or date-time up to its first "T"; empty
    // for none.
    static QString _rowDate(const QString& stored);
    // A row's payment mode as shown and printed: trimmed and upper-cased, "CASH" when it has none.
    static QString _mode(const SalesReportRow& row);

    // An account's statement: the account and period, the balance brought forward, the lines in the order given,
    // the debit and credit totals and the closing balance, as given (nothing is worked out again). A balance stands
    // under Debit when above 0 and under Credit when below; amounts are never in parentheses. Throws AppException
    // when a font or the document fails.
    static QByteArray generateGeneralLedgerPdf(int accountCode, const QString& accountName, const QVariantMap& company,
                                               const QDate& periodStart, const QList<LedgerPosting>& postings,
                                               const QDate& periodEnd, double closingBalance, double openingBalance,
                                               double creditTotal, double debitTotal);

    // ---- Shared by the report builders ----
    struct CellOptions {
        Qt::Alignment alignment = Qt::AlignVCenter | Qt::AlignLeft;
        std::optional<qreal> fontSize; // default: 8 pt for a header cell, 6 pt for any other
        bool isBold = false;
        bool isHeader = false;         // white bold text for a row on a dark background
        QColor textColor = Qt::black;
    };
    // The text of one table cell (the table gives it 6 pt inner margin left and right, 5 pt top and bottom).
    static pdf::BlockPtr _cell(const QString& text, const CellOptions& options);
    static pdf::BlockPtr _cell(const QString& text) { return _cell(text, CellOptions{}); }
    // "<symbol> <|amount| with the decimals>", in parentheses when the amount is below 0: "₹ (1250.50)".
    static QString _fmtAmount(const QString& symbol, int decimals, double amount);

    // The four-column statement table (Code, Financial Particulars, Sub Total, Amount) and its rows.
    static pdf::BlockPtr statementTable(const pdf::TableRow& header, const QList<pdf::TableRow>& rows);
    static pdf::TableRow _buildHeaderRow();
    static pdf::TableRow _buildSectionRow(const QString& title);
    static pdf::TableRow _buildAccountRow(const QString& label, const QString& amountText, const QString& codeText);
    static pdf::TableRow _buildTotalRow(const QString& amountText, const QString& label);
    static pdf::TableRow _buildHighlightRow(const QString& amountText, const QColor& background, const QString& label);

    static const QColor red;   // #D32F2F
    static const QColor green; // #388E3C

private:
    static pdf::TableRow _buildTrialBalanceHeaderRow();
    static pdf::TableRow _buildTrialBalanceAccountRow(const QString& codeText, const QString& name,
                                                      const QString& debitText, const QString& creditText);
    static pdf::TableRow _buildTrialBalanceTotalRow(const QString& debitTotalText, const QString& creditTotalText);
};
