#pragma once

#include "presentation/documents/return_desk_state.h"

#include <optional>

struct PurchaseReturnVoucher;

// The state of the purchase return (debit note) screen: goods sent back to a supplier against a purchase bill (a
// supplier's credit bills, or the bills a cash or bank account paid). The return desk holds the accounts, the bills,
// the lines with what is left of them to return and the totals; this adds the authorisation that posts the debit
// note and the print record. Messages go to the screen's message bar.
class PurchaseReturnScreenState : public ReturnDeskState {
    Q_OBJECT
public:
    explicit PurchaseReturnScreenState(QObject* parent = nullptr);

    // NEW RETURN.
    void _resetPurchaseReturnScreen() { startNewReturn(); }
    // AUTHORIZE DEBIT NOTE.
    void _commitPurchaseReturnToLedger();
    bool isCommitted() const { return isReadOnly(); }
    bool canAuthorize() const;
    // Shows the stored debit note with that id, locked; false when there is none.
    bool _loadHistoricalDebitNoteToWorkspace(qint64 voucherId) { return reopenNote(voucherId); }
    // The print record of the debit note on screen (its stored figures); none before it is posted.
    std::optional<PurchaseReturnVoucher> printRecord() const;

    bool canPostNote() const override { return canAuthorize(); }
    void postNote() override { _commitPurchaseReturnToLedger(); }
};
