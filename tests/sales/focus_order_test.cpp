/*
 * Checks keyboard movement on the shown invoice desk: Tab follows the order on the screen, and
 * Enter in the reference field leads to the narration.
 */
#include "desk_fixture.h"
#include "support/widget_helpers.h"

#include "presentation/sales/billing_screen.h"
#include "presentation/sales/invoice_desk_pane.h"

#include <QPushButton>
#include <QTest>

namespace {

using DeskFocusOrderTest = DeskTest;

TEST_F(DeskFocusOrderTest, InvoiceTabsInScreenOrderAndEnterInReferenceGoesToNarration)
{
    BillingScreen screen;
    screen.resize(1280, 720);
    screen.show();
    // Lets the first showing and its layout finish before positions are compared.
    QCoreApplication::processEvents();
    auto* pane = screen.findChild<InvoiceDeskPane*>();
    ASSERT_NE(pane, nullptr);
    expectTabOrderFollowsScreen(pane);

    // Enter in "Reference No." moves on to "Narration", the next field one types in.
    QList<QLineEdit*> edits;
    // Taken in tab order, so the first two line edits are the reference and the narration.
    for (QWidget* w : tabStops(pane))
        if (auto* edit = qobject_cast<QLineEdit*>(w))
            edits << edit;
    ASSERT_GE(edits.size(), 2);
    edits[0]->setFocus();
    QTest::keyClicks(edits[0], "PO-7");
    QTest::keyClick(edits[0], Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), edits[1]);
    QTest::keyClicks(QApplication::focusWidget(), "urgent");
    EXPECT_EQ(screen.state().refDocNumber(), "PO-7");
    EXPECT_EQ(edits[1]->text(), "urgent");
}

} // namespace
