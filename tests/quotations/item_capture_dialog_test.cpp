// The item capture dialog offscreen: typing, the running line total, refusals and the line it adds.
#include "quotations/commercial_desk_fixture.h"
#include "support/widget_helpers.h"

#include "presentation/quotations/item_capture_dialog.h"
#include "presentation/widgets/field_message.h"

#include <QLabel>
#include <QPushButton>
#include <QTest>

namespace {

using CaptureDialog = CommercialDeskTest;

// The quote starts with no lines, so the list stays empty through each refusal and ends with
// exactly the one line that was accepted.
TEST_F(CaptureDialog, TypedFractionAddsTheLineAndARefusalKeepsTheDialogOpen)
{
    ShownWindow shown;
    QuotationScreenState quote;
    open(quote);
    auto* dialog = new ItemCaptureDialog(&shown.window, quote, product(gear));
    // Closing now destroys the dialog, so the QPointer taken further down can tell a dialog that
    // closed from one that was merely hidden.
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->show();
    EXPECT_EQ(dialog->quantityField()->text(), "1");
    EXPECT_EQ(dialog->rateField()->text(), "100.00");
    EXPECT_EQ(dialog->lineTotal()->text(), "₹ 100.00");
    EXPECT_EQ(dialog->width(), 410);

    // What is typed stays as typed, a sign too, and what is no quantity is refused under the field.
    for (const char* typed : {"-2", "2,5x"}) {
        // The field already holds 1; without clearing it the typed keys would join that text and
        // the comparison below would fail.
        dialog->quantityField()->clear();
        QTest::keyClicks(dialog->quantityField(), typed);
        EXPECT_EQ(dialog->quantityField()->text(), typed);
        dialog->addButton()->click();
        EXPECT_TRUE(dialog->isVisible()) << typed;
        EXPECT_EQ(dialog->quantityMessage()->fullText(), "Please enter valid positive values.") << typed;
    }
    EXPECT_TRUE(quote.lines().isEmpty());
    dialog->quantityField()->clear();
    QTest::keyClicks(dialog->quantityField(), "2.5");
    // 2.5 at the untouched rate of 100.00 makes 250.00, and the total follows the keys without the
    // add button.
    EXPECT_EQ(dialog->lineTotal()->text(), "₹ 250.00");
    QTest::keyClick(dialog->quantityField(), Qt::Key_Return); // Enter adds nothing
    EXPECT_TRUE(quote.lines().isEmpty());

    dialog->rateField()->setText("0");
    dialog->addButton()->click();
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(dialog->priceMessage()->fullText(), "Please enter valid positive values.");
    // The quantity 2.5 is valid by now, so its earlier refusal has to be gone and only the rate is
    // blamed.
    EXPECT_TRUE(dialog->quantityMessage()->fullText().isEmpty());
    EXPECT_TRUE(quote.lines().isEmpty());

    QPointer<ItemCaptureDialog> alive(dialog);
    dialog->rateField()->setText("96");
    dialog->addButton()->click();
    // Qt deletes such a widget through a posted event, and no event loop runs here to deliver it.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(alive);
    ASSERT_EQ(quote.lines().size(), 1);
    EXPECT_DOUBLE_EQ(quote.lines()[0].quantity, 2.5);
    EXPECT_DOUBLE_EQ(quote.lines()[0].price, 96);
}

} // namespace
