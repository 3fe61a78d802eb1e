#include "presentation/billing_screen.h"

#include "presentation/invoice_desk_actions.h"

// SAVE of a non-empty cart: the save workflow of the desk's actions.
void BillingScreen::_verifyAndExecuteSaleTransactionSecurityLoop()
{
    _actions->_verifyAndExecuteSaleTransactionSecurityLoop();
}
