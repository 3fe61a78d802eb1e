#pragma once

#include "presentation/documents/return_desk_screen.h"
#include "presentation/sales/sales_return_screen_state.h"

// The sales return screen: a credit note against a saved sales invoice on the return desk frame, for a customer
// or a cash or bank account; POST CREDIT NOTE posts it. The refund-balance warning shows in the shared toasts.
class SalesReturnScreen : public ReturnDeskScreen {
    Q_OBJECT
public:
    explicit SalesReturnScreen(QWidget* parent = nullptr);
    SalesReturnScreenState& state() { return static_cast<SalesReturnScreenState&>(desk()); }
    void printNote() override;

private:
    ToastReport _toasts;
};
