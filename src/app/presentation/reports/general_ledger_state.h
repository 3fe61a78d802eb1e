#pragma once

#include "data/reads/report_rows.h"
#include "presentation/framework/user_report.h"
#include "presentation/reports/ledger_lines_model.h"

#include <QByteArray>
#include <QDate>
#include <QList>
#include <QObject>
#include <QString>
#include <QVariantMap>
#include <optional>

// State of the general ledger: the chart of accounts and its search, the period, the statement held for one
// account (its summed figures, with its lines read in pages by `postings()`), the currency format, and the load
// and print operations. A statement always carries the account and period it was read for, so figures are never
// shown or printed under another account.
class GeneralLedgerScreenState : public QObject, public ReportsToUser {
    Q_OBJECT
public:
    // `today` is the end of the first period (the screen's creation day).
    explicit GeneralLedgerScreenState(const QDate& today = QDate::currentDate(), QObject* parent = nullptr);

    bool isLoading() const { return _isLoading; }
    bool isGenerating() const { return _isGenerating; }
    const QList<QVariantMap>& allAccounts() const { return _allAccounts; }
    const QList<QVariantMap>& shownAccounts() const { return _shownAccounts; }
    std::optional<int> selectedCode() const { return _selectedCode; }
    QDate periodStart() const { return _periodStart; }
    QDate periodEnd() const { return _periodEnd; }
    const std::optional<LedgerSummary>& statement() const { return _statement; }
    LedgerLinesModel* postings() { return &_postings; }
    QString currencySymbol() const { return _currencySymbol; }
    int decimalPlaces() const { return _decimalPlaces; }
    // Why the profile or the accounts could not be read at the last start; empty when they were.
    QString loadFailure() const { return _loadFailure; }

    // Reads the profile (currency symbol, decimals, and the period start from the financial year's start) and the
    // accounts; the search text typed so far is applied to them. A failure reports "Initialization Failure: <error>"
    // (an error, which stays until seen), holds no account and keeps the reason for the account pane.
    void _loadInitializationDependencies();
    // Shows the accounts whose name, code or group contains the text (trimmed, any case); all for an empty text.
    void _filterLeftPanelAccounts(const QString& text);
    // Selects the account and reads its statement for the held period. A failure reports "Failed compiling dynamic
    // data: <error>" and keeps the statement held before, selected again with its own account.
    void _fetchAndGenerateLedgerStatementReport(int code);
    // A picked date: the period start or end becomes that day, and the selected account's statement is read again.
    // A From after the To is refused with the reason and changes nothing.
    void setPeriodDate(bool start, const QDate& date);

    // "<symbol> <value with the decimals>".
    QString money(double amount) const;
    // Money of the magnitude with " Dr." for 0 and above, " Cr." below: "₹ 80.00 Cr.".
    QString _formatToAbsoluteAccountingBalance(double balance) const;

    struct PrintOut {
        QByteArray bytes;
        QString fileName;
    };
    // The PDF of the held statement with every line of its period, named "General_Ledger_<account name>.pdf"
    // (spaces and every character a file name cannot hold as "_"). Nothing after reporting "No transaction
    // records available to print." (no statement or no line in it), the failure of the statement's read, or "Print
    // Generation Error: <error>".
    std::optional<PrintOut> _printLedgerStatementDocument();

signals:
    void changed();

private:
    bool _isLoading = true;
    bool _isGenerating = false;
    QList<QVariantMap> _allAccounts;
    QList<QVariantMap> _shownAccounts;
    std::optional<int> _selectedCode;
    QDate _periodStart;
    QDate _periodEnd;
    std::optional<LedgerSummary> _statement;
    bool _pageFailed = false; // a page read failed; the statement goes once the event loop turns
    LedgerLinesModel _postings;
    QString _searchText;
    QString _loadFailure;
    QString _statementFailure; // why the statement last asked for could not be read; empty when it was
    QString _currencySymbol;
    int _decimalPlaces = 2;
};
