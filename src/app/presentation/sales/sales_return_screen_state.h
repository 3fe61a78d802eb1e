#pragma once

#include "presentation/documents/return_desk_state.h"

#include <optional>

struct SalesReturnVoucher;

// The state of the sales return screen: a credit note against a saved sales invoice, for a customer (credited) or
// a cash or bank account (refunded from it). The return desk holds the accounts, the invoices, the lines with their
// caps and the totals; this adds the posting, with the refund checked against what the account holds, and the
// print record. Messages go to the screen's message bar (the user report); the refund-balance refusal (an error that
// stays) goes to the toast report.
class SalesReturnScreenState : public ReturnDeskState {
    Q_OBJECT
public:
    explicit SalesReturnScreenState(QObject* parent = nullptr);

    // Where the refund-balance refusal is shown (the shared toasts); none: it goes to the message bar.
    void setToastReport(UserReport* report) { _toastReport = report; }
    // The reason field.
    bool setReason(const QString& text) { return setNarration(text); }
    // NEW RETURN.
    void _resetSalesReturnScreen() { startNewReturn(); }
    // POST CREDIT NOTE.
    void _commitSalesReturnToLedger();
    bool canPost() const { return !isSaved() && !isLoading() && selectedInvoice() && !returnLines().isEmpty(); }
    // Shows the stored credit note with that id, locked, and says so; false when there is none.
    bool _loadHistoricalCreditNoteToWorkspace(qint64 voucherId) { return reopenNote(voucherId); }
    // The print record of the credit note on screen (stored figures); none before it is saved.
    std::optional<SalesReturnVoucher> printRecord() const;

    bool canPostNote() const override { return canPost(); }
    void postNote() override { _commitSalesReturnToLedger(); }
    bool reopenNote(qint64 voucherId) override;

private:
    UserReport* _toastReport = nullptr;
};
