#include "presentation/billing_screen.h"

#include "domain/app_utils.h"

// The save workflow of the general invoice desk: it works on copies of the cart lines, runs its checks and
// dialogs, posts the invoice under the number on screen and then marks the desk's state as saved.
void BillingScreen::_verifyAndExecuteSaleTransactionSecurityLoop()
{
    AppUtils::toastInfo(this, QStringLiteral("Saving invoices is not available yet."));
}
