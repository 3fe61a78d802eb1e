#pragma once

#include "data/postings/multi_journals.h"
#include "presentation/accounting/journal_allocations.h"
#include "presentation/accounting/journal_screen_state_base.h"
#include "presentation/framework/leave_guard.h"

#include <QDateTime>
#include <QList>
#include <functional>
#include <memory>
#include <optional>

// State of the multi-line journal screen: the voucher being entered (lines of any accounts on either side, party
// lines allocated to bills, job lines spread over job cards), its checks and save, and the history of saved
// journals. Line amounts are kept in the company's minor units. A refused line is told under the field at fault
// (accountRefusal, amountRefusal); a refused save is reported as an error, which stays until it is seen.
class MultiJournalVoucherScreenState : public JournalScreenStateBase {
    Q_OBJECT
public:
    using Line = MultiJournals::Line;
    using Account = MultiJournals::Account;

    explicit MultiJournalVoucherScreenState(QObject* parent = nullptr);

    // The clock of "now" (tests set a fixed one); it gives the voucher date of a new state and of new bills.
    void setClock(std::function<QDateTime()> clock);

    bool saving() const { return _saving; }
    // The accounts or the number could not be read: nothing can be saved (saved journals that cannot be read are
    // only reported).
    bool loadFailed() const { return _loadFailed; }
    const QList<Account>& allAccounts() const { return _allAccounts; }
    const QList<Account>& shownAccounts() const { return _shownAccounts; }
    std::optional<int> selectedAccountCode() const { return _selectedAccountCode; }
    QString selectedAccountName() const { return _selectedAccountName; }
    int entrySide() const { return _entrySide; }
    QString amountText() const { return _amountText; }
    // "not a number" while the typed amount cannot be read as one (blank text is no problem here: ADD asks for an
    // amount greater than zero).
    std::optional<QString> amountProblem() const;
    // Why the last ADD was refused, said under the field at fault; each goes when its field changes (empty: none).
    QString accountRefusal() const { return _accountRefusal; }
    QString amountRefusal() const { return _amountRefusal; }
    QString voucherNarration() const { return _voucherNarration; }
    QString lineNarration() const { return _lineNarration; }
    const QList<Line>& journalLines() const { return _journalLines; }
    QDate voucherDate() const { return _voucherDate; }
    QString voucherNumberPreview() const { return _voucherNumberPreview; }

    // Opening: the load, without a pick or line.
    void open() { _loadDependencies(); }
    // The company's currency and decimals, every account, the history and the next number.
    void _loadDependencies();

    // The account picker: a fresh search over every account, narrowed by name or code (case ignored), and the pick.
    void resetAccountSearch();
    void _filterAccounts(const QString& text);
    void selectAccount(const Account& account);
    void setAmountText(const QString& text);
    void setEntrySide(int side);
    void setLineNarration(const QString& text);
    void setVoucherNarration(const QString& text);
    void setVoucherDate(const QDate& date);
    // ADD: a line of the picked account, the amount (in minor units) and the side. Returns whether it was added.
    bool _addJournalLine();
    void _removeJournalLine(int index);

    double _totalDebit() const;
    double _totalCredit() const;
    bool _isBalanced() const;
    // "PARTY", "JOB" or "NONE" for a line, from the account list of the last load.
    QString _getAllocationType(const Line& line) const;
    const Account* _findAccountByCode(const QString& code) const;
    bool _isPartyAccount(const Line& line) const { return _getAllocationType(line) == QLatin1String("PARTY"); }
    bool _isProjectAccount(const Line& line) const { return _getAllocationType(line) == QLatin1String("JOB"); }

    // The lines entered and the typed voucher or line narration that no save has posted yet (see
    // LeaveGuard::entries), else empty.
    QString unsavedEntries() const
    {
        if (_saving)
            return QString();
        return LeaveGuard::entries(_journalLines.size(), !_voucherNarration.trimmed().isEmpty() || !_lineNarration.trimmed().isEmpty());
    }

    // The first reason, in the order the save checks them, that keeps the voucher from being saved.
    std::optional<QString> saveProblem() const;
    // SAVE: the checks, then the posting of the lines as they stand. Returns the new voucher's id; from then on the
    // save runs (saving()) until _finishSave, which the screen calls once the printed voucher is closed.
    std::optional<qint64> _saveJournalVoucher();
    // Empties the entry (lines, voucher narration, amount, account; the date and side stay) and loads afresh.
    void _finishSave();

    // The popups of a line: their working state, or nothing (with the reason shown) when they cannot open.
    std::unique_ptr<JournalBillAllocation> _openBillAllocation(int index);
    std::unique_ptr<JournalJobAllocation> _openJobAllocation(int index);
    void setPartyAllocations(int index, const QList<MultiJournals::BillAllocation>& allocations);
    void setJobAllocations(int index, const QList<MultiJournals::JobAllocation>& allocations);

    // The history pane.
    bool historyLoading() const { return _historyLoading; }
    const QList<MultiJournals::HistoryRow>& allHistory() const { return _allHistory; }
    const QList<MultiJournals::HistoryRow>& shownHistory() const { return _shownHistory; }
    QString historySearch() const { return _historySearch; }
    void _loadHistoricalJournals();
    // Voucher number or narration containing the text (case ignored); blank shows all.
    void _filterHistoricalJournals(const QString& text);
    struct OpenedJournal {
        QVariantMap header;
        QList<QVariantMap> lines;
    };
    // A saved journal for its detail dialog, or nothing (with the reason shown).
    std::optional<OpenedJournal> _openHistoricalJournal(qint64 id);
    // The printed voucher's file name: "JournalVoucher_", the voucher number as a file name can hold it, ".pdf".
    static QString printFileName(const QString& voucherNumber);
    // The reprint's: the same for a stored header (its id when it has no number).
    static QString reprintFileName(const QVariantMap& header);
    // The number the last save posted under.
    QString lastPostedNumber() const { return _lastPostedNumber; }

signals:
    void formChanged();      // loading, saving, the entry panel, the header
    void linesChanged();     // lines added, removed or allocated
    void historyChanged();

private:
    qint64 sideMinor(int side) const;

    std::function<QDateTime()> _clock = [] { return QDateTime::currentDateTime(); };
    bool _saving = false;
    QList<Account> _allAccounts;
    QList<Account> _shownAccounts;
    std::optional<int> _selectedAccountCode;
    QString _selectedAccountName = QStringLiteral("Select Account...");
    int _entrySide = 1;
    QString _amountText = _currency.figure(0);
    QString _accountRefusal;
    QString _amountRefusal;
    QString _voucherNarration;
    QString _lineNarration;
    QList<Line> _journalLines;
    QDate _voucherDate;
    QString _voucherNumberPreview;
    bool _loadFailed = false;
    QString _lastPostedNumber;
    bool _historyLoading = false;
    QList<MultiJournals::HistoryRow> _allHistory;
    QList<MultiJournals::HistoryRow> _shownHistory;
    QString _historySearch;
};
