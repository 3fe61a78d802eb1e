#pragma once

#include "presentation/documents/return_desk_screen.h"
#include "presentation/purchasing/purchase_return_screen_state.h"

// The purchase return (debit note) screen: goods sent back to a supplier against a purchase bill, on the return
// desk frame; AUTHORIZE DEBIT NOTE posts it.
class PurchaseReturnScreen : public ReturnDeskScreen {
    Q_OBJECT
public:
    explicit PurchaseReturnScreen(QWidget* parent = nullptr);
    PurchaseReturnScreenState& state() { return static_cast<PurchaseReturnScreenState&>(desk()); }
    void printNote() override;
};
