#pragma once

#include "data/db_finance.h"
#include "presentation/framework/user_report.h"
#include "presentation/reports/report_currency.h"

#include <QDate>
#include <QList>
#include <QObject>
#include <QString>

// State of the year-end closing screen: the closing date and narration, the nominal balances retrieved for that
// date, the profit or loss they make, the post, and the stored closing journals with their slips and deletion.
class ClosingVoucherScreenState : public QObject, public ReportsToUser {
    Q_OBJECT
public:
    using ClosingLine = FinanceQueries::ClosingLine;
    using PastClosing = FinanceQueries::PastClosing;

    explicit ClosingVoucherScreenState(QObject* parent = nullptr);

    bool isLoading() const { return _isLoading; }
    QDate closingDate() const { return _closingDate; }
    QString dateText() const { return _dateText; }
    QString numberText() const { return _numberText; }
    QString narration() const { return _narration; }
    const QList<ClosingLine>& closingLines() const { return _closingLines; }
    const QList<PastClosing>& pastClosings() const { return _pastClosings; }
    // Credit balances less debit balances of the lines: above or at 0 a profit, below a loss.
    double netProfit() const { return _netProfit; }
    QString currencySymbol() const { return _currency.symbol; }
    int decimalPlaces() const { return _currency.decimals; }
    // The symbol, a blank and the amount with the company's decimals.
    QString money(double amount) const;
    // "NET PROFIT: ... (CREDIT)" or "NET LOSS: ... (DEBIT)".
    QString resultText() const;

    // Opening: today as the closing date, then the load.
    void initState();
    // The company's currency and decimals, the stored closing journals and the next number.
    void _loadClosingCoreDependencies();
    void _generateNextJvNumber();
    // A new closing date drops the balances retrieved for the old one, so a journal is never dated one day with the
    // balances of another.
    void setClosingDate(const QDate& date);
    void setNarration(const QString& text);
    // "RETRIEVE JOURNAL": the nominal balances as of the closing date.
    void _retrieveJournalData();
    // "POST CLOSING JV" once confirmed; false when nothing was posted.
    bool _postClosingJournalVoucher();
    // The confirmation text of the post.
    QString postConfirmation() const;

    // A stored journal's slip lines, and its deletion; false when nothing was deleted.
    QList<FinanceQueries::ClosingSlipLine> slipLines(qint64 headerId);
    bool deleteClosing(qint64 headerId);

signals:
    void changed();

private:
    bool _isLoading = true;
    QDate _closingDate = QDate::currentDate();
    QString _dateText;
    QString _numberText;
    QString _narration = QStringLiteral("Year-end closing journal entry transferring nominal accounts to Retained Earnings.");
    QList<ClosingLine> _closingLines;
    QList<PastClosing> _pastClosings;
    double _netProfit = 0;
    ReportCurrency _currency;
};
