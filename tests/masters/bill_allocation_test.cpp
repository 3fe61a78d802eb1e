/*
 * Checks how an amount is split over numbered, dated bills until nothing remains.
 * BillAllocationState holds the rules: add() takes the typed fields, normalises and checks them,
 * then either appends an entry or leaves an error or a result that says why not.
 * BillAllocationDialog puts that state on screen, works on its own list, and hands the bills to a
 * callback only when the split is confirmed. The dialog tests run on the party form's fixture and
 * cover cancelling, the Enter key, picking a date and where a refusal appears.
 */
#include "party_fixture.h"

#include "presentation/masters/bill_allocation_dialog.h"
#include "presentation/framework/desktop_toast.h"
#include "presentation/widgets/date_picker_dialog.h"
#include "presentation/widgets/elided_label.h"
#include "support/widget_helpers.h"

#include <QCalendarWidget>

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>

namespace {

using Result = BillAllocationState::AddResult;

TEST(BillAllocation, AmountsAreSplitUntilNothingRemains)
{
    BillAllocationState split(1000, {}, QDate(2026, 12, 14));
    EXPECT_TRUE(split.showsEntryRow());
    EXPECT_FALSE(split.canConfirm());

    // Both fields are checked in one call, so the user sees both errors at once, not one after the
    // other.
    split.add(); // both fields empty
    EXPECT_EQ(split.billNoError, "Required");
    EXPECT_EQ(split.amountError, "Invalid");
    for (const char* amount : {"0", "-5", "abc"}) {
        // The number is filled in again so that only the amount can be the cause of the refusal.
        split.billNoField = "x";
        split.amountField = amount;
        EXPECT_EQ(split.add(), Result::Invalid) << amount;
        EXPECT_EQ(split.amountError, "Invalid") << amount;
    }

    split.billNoField = "  inv-7 ";
    split.amountField = "600";
    ASSERT_EQ(split.add(), Result::Added);
    // The number is trimmed and put in capitals, the date is the one given to the constructor,
    // stored as ISO text, and the amount is a number, not the typed string.
    EXPECT_EQ(split.entries.last(), (QVariantMap{{"bill_no", "INV-7"}, {"bill_date", "2026-12-14"}, {"amount", 600.0}}));
    EXPECT_TRUE(split.billNoField.isEmpty());
    EXPECT_TRUE(split.amountField.isEmpty());
    EXPECT_TRUE(split.billNoError.isEmpty());

    split.billNoField = " inv-7"; // each opening bill has its own number
    split.amountField = "100";
    // The comparison uses the cleaned number, so " inv-7" meets the stored INV-7. The 100 would
    // have fitted in the 400 left, so only the number stands in the way.
    EXPECT_EQ(split.add(), Result::Invalid);
    EXPECT_EQ(split.billNoError, "Bill INV-7 is already in the list");
    EXPECT_EQ(split.entries.size(), 1);
    split.billNoField = "INV-8";
    split.amountField = "400.02";
    // 1000 - 600 leaves 400.00, and 400.02 is above it. This has its own result, apart from
    // Invalid, because the amount is well formed and only too large.
    EXPECT_EQ(split.add(), Result::ExceedsRemaining);
    EXPECT_EQ(split.entries.size(), 1);
    EXPECT_EQ(split.amountField, "400.02"); // the fields keep their text
    split.amountField = "400.004"; // a bill of 400.00 in a company of 2 decimals
    // The date applies to bills added from now on; INV-7 keeps the one it was stored with.
    split.setBillDate(QDate(2026, 3, 31));
    ASSERT_EQ(split.add(), Result::Added);
    EXPECT_EQ(split.entries.last().value("bill_date").toString(), "2026-03-31");
    EXPECT_EQ(split.entries.last().value("amount").toDouble(), 400.0);
    EXPECT_EQ(split.remaining(), 0.0);
    EXPECT_FALSE(split.showsEntryRow());
    EXPECT_TRUE(split.canConfirm());

    // Takes INV-7 away, so 600 remains again: the entry row comes back and the split can no longer
    // be confirmed.
    split.remove(0);
    EXPECT_TRUE(split.showsEntryRow());
    EXPECT_FALSE(split.canConfirm());
}

// The split is counted in the company's minor units, and each bill is taken in its decimals: an Omani 40.008 is
// more than the RO 40.000 that remains, and an Indian 39.995 is a bill of ₹ 40.00, which leaves nothing.
TEST(BillAllocation, TheSplitIsCountedInTheCompanysDecimals)
{
    // 60 of 100 is already allocated in these cases, so 40 is left for the second bill. The amount
    // is rounded first and compared afterwards: with 2 decimals 40.005 becomes 40.01 and is
    // refused, while with 3 decimals 40.0004 becomes 40.000 and fits. 0.004 rounds to 0.00 and is
    // as invalid as a typed zero.
    const struct {
        const char* company;
        int decimals;
        const char* second;
        Result added;
        double stored;   // the second bill as kept (when added)
        double remains;  // what remains after it
        bool done;
    } cases[] = {
        {"Oman, 40.008", 3, "40.008", Result::ExceedsRemaining, 0, 40.0, false},
        {"Oman, 40.0004", 3, "40.0004", Result::Added, 40.0, 0, true},
        {"Oman, 39.999", 3, "39.999", Result::Added, 39.999, 0.001, false},
        {"India, 39.995", 2, "39.995", Result::Added, 40.0, 0, true},
        {"India, 40.005", 2, "40.005", Result::ExceedsRemaining, 0, 40.0, false},
        {"India, 39.994", 2, "39.994", Result::Added, 39.99, 0.01, false},
        {"India, 0.004", 2, "0.004", Result::Invalid, 0, 40.0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.company);
        BillAllocationState split(100, {}, QDate(2026, 12, 14), c.decimals);
        split.billNoField = "B-1";
        split.amountField = "60";
        ASSERT_EQ(split.add(), Result::Added);
        split.billNoField = "B-2";
        split.amountField = c.second;
        EXPECT_EQ(split.add(), c.added);
        // After a refusal the last entry is still B-1 with 60, so there is no stored second amount
        // to compare.
        if (c.added == Result::Added) {
            EXPECT_EQ(split.entries.last().value("amount").toDouble(), c.stored);
        }
        // Compared exactly, without a tolerance. Subtracting doubles would not do here: 40 -
        // 39.999 is not quite 0.001, whereas counting 40000 - 39999 thousandths leaves exactly
        // one.
        EXPECT_EQ(split.remaining(), c.remains);
        EXPECT_EQ(split.canConfirm(), c.done);
        EXPECT_EQ(split.showsEntryRow(), !c.done);
    }
}

TEST(BillAllocation, BillDatesStayWithinThePickableRange)
{
    BillAllocationState split(10, {}, QDate(2026, 6, 1));
    // Neither date is taken: one lies before the range, the other a day past its end. The setter
    // ignores such a date and keeps the one it had.
    split.setBillDate(QDate(2019, 12, 31));
    split.setBillDate(QDate(2035, 1, 2));
    EXPECT_EQ(split.billDate, QDate(2026, 6, 1));
    // The last day of the range itself is allowed.
    split.setBillDate(QDate(2035, 1, 1));
    EXPECT_EQ(split.billDate, QDate(2035, 1, 1));
    // The constructor, unlike the setter, has no earlier date to keep, so a start date past the
    // end is pulled back to the last allowed day.
    EXPECT_EQ(BillAllocationState(10, {}, QDate(2040, 1, 1)).billDate, QDate(2035, 1, 1));
    EXPECT_EQ(BillAllocationState::displayDate(QDate(2026, 12, 4)), "04-Dec-2026");
}

using AllocationDialog = PartyMasterTest;

TEST_F(AllocationDialog, OnlyAConfirmedSplitReplacesTheFormsBills)
{
    // One bill of 300 out of 1000, so the dialogs below open with 700 still to split.
    const QList<QVariantMap> confirmed = {PartyMasterTest::bill("OLD", "2026-01-01", 300)};
    QList<QVariantMap> handedBack;
    int confirmations = 0;
    {
        BillAllocationDialog dialog(nullptr, 1000, confirmed, "₹", 2, [&](const QList<QVariantMap>& bills) {
            handedBack = bills;
            ++confirmations;
        });
        EXPECT_EQ(dialog.remainingLabel()->text(), "Remaining : ₹ 700.00");
        EXPECT_FALSE(dialog.confirmButton()->isEnabled());
        // The fields are set on the state directly; addEntry then adds the bill and brings the
        // dialog's label and buttons up to date.
        dialog.state().billNoField = "b-2";
        dialog.state().amountField = "700";
        dialog.addEntry();
        EXPECT_TRUE(dialog.confirmButton()->isEnabled());
        EXPECT_FALSE(dialog.entryRow()->isEnabled()); // in its place, off: nothing moves
        // Cancel over a bill added asks first; KEEP EDITING, what Enter answers, keeps the dialog and its bills.
        dialog.show();
        EXPECT_EQ(answering([&] { dialog.reject(); }), "The typed details not saved will be lost.");
        EXPECT_TRUE(dialog.isVisible());
        // OLD and the new B-2 are both still there after the user chose to go on editing.
        EXPECT_EQ(dialog.state().entries.size(), 2);
        EXPECT_EQ(answering([&] { dialog.reject(); }, "DISCARD"), "The typed details not saved will be lost.");
        EXPECT_FALSE(dialog.isVisible());
        EXPECT_EQ(dialog.result(), QDialog::Rejected);
    }
    // Neither the added bill nor the discarded dialog has reached the callback.
    EXPECT_EQ(confirmations, 0);

    BillAllocationDialog dialog(nullptr, 1000, confirmed, "₹", 2, [&](const QList<QVariantMap>& bills) {
        handedBack = bills;
        ++confirmations;
    });
    // The bill added in the discarded dialog has left no trace in this one.
    EXPECT_EQ(dialog.state().entries, confirmed); // re-opening starts from the confirmed list
    dialog.state().billNoField = "b-2";
    dialog.state().amountField = "700";
    dialog.addEntry();
    dialog.confirm();
    EXPECT_EQ(confirmations, 1);
    // The callback receives the complete list, the earlier bill and the new one, so the form can
    // replace its bills instead of merging them.
    ASSERT_EQ(handedBack.size(), 2);
    EXPECT_EQ(handedBack.last().value("bill_no").toString(), "B-2");
}

// The dialog says what remains in the company's form, and confirms only a split that leaves nothing in its decimals.
TEST_F(AllocationDialog, RemainingIsShownAndConfirmedInTheCompanysDecimals)
{
    // The first bill takes 60, which leaves 40. The refused 40.008 leaves the label at RO 40.000,
    // 39.992 leaves 0.008, and 39.995 in 2 decimals counts as 40.00 and finishes the split. A
    // remainder of 0.01 is enough to keep the confirm button off.
    const struct {
        const char* symbol;
        int decimals;
        const char* second;
        const char* remaining;
        bool confirms;
    } cases[] = {
        {"RO", 3, "40.008", "Remaining : RO 40.000", false}, // refused: more than remains
        {"RO", 3, "39.992", "Remaining : RO 0.008", false},
        {"₹", 2, "39.995", "Remaining : ₹ 0.00", true},
        {"₹", 2, "39.994", "Remaining : ₹ 0.01", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.second);
        BillAllocationDialog dialog(nullptr, 100, {PartyMasterTest::bill("B-1", "2026-01-01", 60)}, QString::fromUtf8(c.symbol),
                                    c.decimals, {});
        dialog.state().billNoField = "B-2";
        dialog.state().amountField = c.second;
        dialog.addEntry();
        EXPECT_EQ(dialog.remainingLabel()->text(), QString::fromUtf8(c.remaining));
        EXPECT_EQ(dialog.confirmButton()->isEnabled(), c.confirms);
    }
}

// Enter on the list of a finished split never presses Cancel: the bills typed are not thrown away.
TEST_F(AllocationDialog, EnterOnTheListDropsNoBill)
{
    BillAllocationDialog dialog(nullptr, 1000, {PartyMasterTest::bill("OLD", "2026-01-01", 300)}, "₹", 2, {});
    dialog.state().billNoField = "b-2";
    dialog.state().amountField = "700";
    dialog.addEntry();
    bool rejected = false;
    // Listens for the signal, because a cancel could come from a button press as well as from a
    // direct call to reject.
    QObject::connect(&dialog, &QDialog::rejected, [&rejected] { rejected = true; });
    dialog.show();
    auto* list = dialog.findChild<QTableView*>();
    ASSERT_NE(list, nullptr);
    list->setFocus();
    // A key the list does not use travels up to the dialog, and a QDialog answers Enter by
    // clicking its default button. With the split finished, that must not be the one that cancels.
    QTest::keyClick(list, Qt::Key_Return);
    EXPECT_FALSE(rejected);
    EXPECT_EQ(dialog.state().entries.size(), 2);
}

TEST_F(AllocationDialog, BillDateIsPickedWithTheSharedDatePicker)
{
    BillAllocationDialog dialog(nullptr, 1000, {}, "₹", 2, {});
    dialog.state().setBillDate(QDate(2026, 12, 14));
    // The cancelled pick has to come first: it must leave 14 December in place, which could no
    // longer be seen once 31 March had been accepted.
    for (const bool accept : {false, true}) {
        dialog.billDateButton()->click();
        auto* picker = dialog.findChild<DatePickerDialog*>();
        ASSERT_NE(picker, nullptr);
        picker->findChild<QCalendarWidget*>()->setSelectedDate(QDate(2026, 3, 31));
        accept ? picker->accept() : picker->reject();
        // The picker is a child of the dialog and would otherwise still be found by findChild in
        // the next round, in place of the new one.
        delete picker;
        EXPECT_EQ(dialog.state().billDate, accept ? QDate(2026, 3, 31) : QDate(2026, 12, 14));
    }
    dialog.state().billNoField = "B-1";
    dialog.state().amountField = "10";
    dialog.addEntry();
    EXPECT_EQ(dialog.state().entries.last().value("bill_date").toString(), "2026-03-31");
    // Adding the bill does not reset the date: the button still shows the picked day, ready for
    // the next bill.
    EXPECT_EQ(dialog.billDateButton()->text(), "31-Mar-2026");
}

// A refusal is told inside the dialog, under the field refused, and moves no field of the row: the amount above
// what remains, and a bill number already listed (a refusal wider than its column).
TEST_F(AllocationDialog, ARefusalIsToldUnderItsFieldInsideTheDialog)
{
    ShownWindow shown;
    BillAllocationDialog dialog(&shown.window, 1000, {PartyMasterTest::bill("INV-2026-000781", "2026-01-01", 300)}, "₹", 2, {});
    dialog.show();
    // Lets the layout settle first, as the positions taken below are the measure for the rest of
    // the test.
    QCoreApplication::processEvents();
    const QList<QWidget*> row{dialog.billNoEdit(), dialog.billDateButton(), dialog.amountEdit(), dialog.addButton()};
    // Gives position and size of the four widgets in the dialog's coordinates, so a field that is
    // moved or resized by a message shows up as a difference.
    const auto places = [&dialog, &row] {
        QList<QRect> at;
        for (const QWidget* w : row)
            at << QRect(w->mapTo(&dialog, QPoint(0, 0)), w->size());
        return at;
    };
    const QList<QRect> before = places();
    // The refusals the dialog shows: every label of it with a text, as a person reads it (whole, on one line).
    const auto refusalUnder = [&dialog](const QString& text) -> const QLabel* {
        for (const QLabel* label : dialog.findChildren<QLabel*>()) {
            const auto* elided = dynamic_cast<const ElidedLabel*>(label);
            const QString whole = elided ? elided->fullText() : label->text();
            if (label->isVisible() && whole == text)
                return label;
        }
        return nullptr;
    };

    QTest::keyClicks(dialog.billNoEdit(), "b-9");
    // 1000 - 300 leaves 700.00, so this is the smallest amount that is too much in 2 decimals.
    QTest::keyClicks(dialog.amountEdit(), "700.01");
    QTest::keyClick(dialog.amountEdit(), Qt::Key_Return);
    EXPECT_TRUE(DesktopToast::shown().isEmpty()) << "no toast outside the dialog";
    const QLabel* refusal = refusalUnder("Amount exceeds remaining balance: ₹ 700.00 left to split.");
    ASSERT_NE(refusal, nullptr);
    const QRect amount = before.at(2);
    const QRect under(refusal->mapTo(&dialog, QPoint(0, 0)), refusal->size());
    // The message must begin at the lower edge of the amount field or at most 12 pixels below it,
    // and line up with its left side within 4 pixels, so it is clearly that field's message.
    EXPECT_GE(under.top(), amount.bottom());
    EXPECT_LE(under.top(), amount.bottom() + 12);
    EXPECT_LT(std::abs(under.left() - amount.left()), 4);
    // Without an active window, as on some test platforms, no widget can have the focus, so the
    // check only counts when there is one.
    EXPECT_TRUE(dialog.amountEdit()->hasFocus() || !QApplication::activeWindow()) << "the amount refused takes the keys";
    EXPECT_EQ(places(), before);

    dialog.amountEdit()->clear();
    dialog.billNoEdit()->clear();
    // Typed in small letters, the number still counts as the listed one. The amount of 5 would
    // fit, so the refusal belongs to the number alone.
    QTest::keyClicks(dialog.billNoEdit(), "inv-2026-000781");
    QTest::keyClicks(dialog.amountEdit(), "5");
    QTest::keyClick(dialog.amountEdit(), Qt::Key_Return);
    EXPECT_NE(refusalUnder("Bill INV-2026-000781 is already in the list"), nullptr);
    EXPECT_EQ(places(), before);
    // The message about the earlier amount must be gone, or two refusals would stand in the row
    // together.
    EXPECT_EQ(refusalUnder("Amount exceeds remaining balance: ₹ 700.00 left to split."), nullptr);

    // Editing the refused number takes its refusal away at once.
    QTest::keyClick(dialog.billNoEdit(), Qt::Key_Backspace);
    EXPECT_EQ(refusalUnder("Bill INV-2026-000781 is already in the list"), nullptr);
    // The row stays in place when a message goes away, just as it did when one appeared.
    EXPECT_EQ(places(), before);
}

} // namespace
