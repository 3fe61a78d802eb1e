#pragma once

#include "core/number_text.h"
#include "data/postings/multi_journals.h"
#include "presentation/accounting/journal_screen_state_base.h"
#include "presentation/framework/leave_guard.h"

#include <QDate>
#include <QList>
#include <optional>

// State of the contra journal: one account credited (where the funds come from), one debited (where they go) and
// one amount, posted as a journal of two lines; the history of saved journals with their slips. Every message
// goes out as an info toast.
class JournalVoucherScreenState : public JournalScreenStateBase {
    Q_OBJECT
public:
    // An account either side can take (allocation type NONE), with its running balance.
    struct Account {
        int code = 0;
        QString name;
        QString accountType;
        QString parentHeader;
        double currentBalance = 0;
    };
    struct Side {
        std::optional<int> code;
        QString label;
    };

    explicit JournalVoucherScreenState(QObject* parent = nullptr);

    QString voucherNumber() const { return _voucherNumber; }
    // The last load failed: nothing it would have read is shown, and SAVE stays off until a load succeeds.
    bool loadFailed() const { return _loadFailed; }
    QDate voucherDate() const { return _voucherDate; }
    const Side& debit() const { return _debit; }
    const Side& credit() const { return _credit; }
    QString amountText() const { return _amountText; }
    QString narration() const { return _narration; }
    const QList<Account>& accounts() const { return _accounts; }
    const QList<Account>& filteredAccounts() const { return _filtered; }
    // Journals with a debit line, newest first; the total is the sum of the debit lines.
    const QList<MultiJournals::HistoryRow>& history() const { return _history; }

    // The number, the accounts with their balances and the history.
    void _loadJournalCoreDependencies();
    // The picker's search: name, account type or parent group containing the text (case ignored).
    void resetSearch();
    void filterAccounts(const QString& text);
    void chooseAccount(bool debitSide, const Account& account);
    void setAmountText(const QString& text);
    void setNarration(const QString& text);
    void setVoucherDate(const QDate& date);
    // The accounts chosen and the typed amount and narration while not saved (see LeaveGuard::entries).
    QString unsavedEntries() const
    {
        const bool typed = _debit.code || _credit.code || !_narration.trimmed().isEmpty()
                           || NumberText::read(_amountText, 0.0) != 0.0;
        return LeaveGuard::entries(0, typed);
    }
    // The amount field's message: "Required", "Invalid" or empty.
    QString amountMessage() const;
    // The checks and the post; the new voucher's id, or nothing when it was refused or failed.
    std::optional<qint64> _submitJournalVoucherTransaction();
    // After the saved voucher's print: a new form and a fresh load.
    void finishSave();

    // The number the last save posted under.
    QString lastPostedNumber() const { return _lastPostedNumber; }
    // The printed voucher's file name: "Journal_Voucher_" and the voucher number (its id when it has none).
    static QString printFileName(const QString& voucherNumber, qint64 headerId);

signals:
    void changed();

private:
    void resetForm();

    QString _voucherNumber;
    QString _lastPostedNumber;
    bool _loadFailed = false;
    QDate _voucherDate = QDate::currentDate();
    Side _debit;
    Side _credit;
    QString _amountText = _currency.figure(0);
    QString _narration;
    QList<Account> _accounts;
    QList<Account> _filtered;
    QList<MultiJournals::HistoryRow> _history;
};
