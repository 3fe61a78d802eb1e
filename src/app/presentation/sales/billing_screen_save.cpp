#include "presentation/sales/billing_screen.h"

#include "presentation/sales/invoice_desk_actions.h"

// SAVE of a non-empty cart: the save workflow of the desk's actions.
void BillingScreen::_verifyAndExecuteSaleTransactionSecurityLoop()
{
    _actions->_verifyAndExecuteSaleTransactionSecurityLoop();
}
