#pragma once

#include "data/reads/db_finance.h"
#include "presentation/accounting/journal_screen_state_base.h"
#include "presentation/framework/leave_guard.h"

#include <QDate>
#include <QList>
#include <optional>

// State of the year-end closing screen: the closing date and narration, the nominal balances retrieved for that
// date, the profit or loss they make, the post, and the stored closing journals with their slips and deletion.
class ClosingVoucherScreenState : public JournalScreenStateBase {
    Q_OBJECT
public:
    using ClosingLine = FinanceQueries::ClosingLine;
    using PastClosing = FinanceQueries::PastClosing;

    explicit ClosingVoucherScreenState(QObject* parent = nullptr);

    QDate closingDate() const { return _closingDate; }
    QString dateText() const { return _dateText; }
    QString numberText() const { return _numberText; }
    QString narration() const { return _narration; }
    // The narration changed since the screen opened or last posted (see LeaveGuard::entries).
    QString unsavedEntries() const { return LeaveGuard::entries(0, _narration != _postedNarration); }
    const QList<ClosingLine>& closingLines() const { return _closingLines; }
    const QList<PastClosing>& pastClosings() const { return _pastClosings; }
    // Credit balances less debit balances of the lines: above or at 0 a profit, below a loss.
    double netProfit() const { return _netProfit; }
    // "NET PROFIT: ... (CREDIT)" or "NET LOSS: ... (DEBIT)".
    QString resultText() const;

    // Opening: today as the closing date, then the load.
    void initState();
    // The company's currency and decimals, the stored closing journals and the next CLOSING_JV number. A failed
    // load shows none of them, reads no balances and leaves POST off until a load succeeds.
    void _loadClosingCoreDependencies();
    bool loadFailed() const { return _loadFailed; }
    // A new closing date reads the balances of the new day, so a journal is never dated one day with the balances of
    // another. A post and a deletion read them again too: the table always shows what the books hold.
    void setClosingDate(const QDate& date);
    // Why nothing can be closed on the closing date: it lies on or before the latest closing journal's date.
    std::optional<QString> closedDateRefusal() const;
    // The warning for a closing date that is not the last day of the company's financial year; empty when it is.
    QString yearEndWarning() const;
    void setNarration(const QString& text);
    // "RETRIEVE JOURNAL": the nominal balances as of the closing date.
    void _retrieveJournalData();
    // "POST CLOSING JV" once confirmed; false when nothing was posted. Refused with a message when the date is
    // closed, nothing is left to close, or the books no longer hold the balances shown (the table is then read
    // again).
    bool _postClosingJournalVoucher();
    // The confirmation text of the post, after the year-end warning when there is one.
    QString postConfirmation() const;

    // A stored journal's slip lines, and its deletion; false when nothing was deleted.
    QList<FinanceQueries::ClosingSlipLine> slipLines(qint64 headerId);
    bool deleteClosing(qint64 headerId);

signals:
    void changed();

private:
    // The nominal balances as of the closing date as closing lines, and their profit; nothing (said) on a failure.
    std::optional<QList<ClosingLine>> readBalances(double* netProfit);
    void refreshPreview();

    bool _loadFailed = false;
    QDate _yearStart; // the first day of the company's financial year (invalid when unknown)
    QDate _closingDate = QDate::currentDate();
    QString _dateText;
    QString _numberText;
    QString _narration = QStringLiteral("Year-end closing journal entry transferring nominal accounts to Retained Earnings.");
    QString _postedNarration = _narration; // what the narration was at the screen's opening or last post
    QList<ClosingLine> _closingLines;
    QList<PastClosing> _pastClosings;
    double _netProfit = 0;
};
