/*
 * Drives the cash receipt and payment screens through key presses, clicks and their item models,
 * and checks what they show and what reaches the database. The fixture gives the navigator its own
 * window, and show() creates a screen through the registry and pushes it there. The main path
 * picks a party, fetches its bills, splits the amount over them and saves, which empties the form
 * and adds to the history. Tests about slips post their vouchers before opening the screen, so the
 * history holds them from the start. In bills and splits, 1 means Dr and -1 means Cr.
 */
#include "cash_voucher_fixture.h"
#include "support/widget_helpers.h"

#include "data/company_file/sql.h"
#include "presentation/framework/desktop_toast.h"
#include "presentation/accounting/allocation_grid.h"
#include "presentation/accounting/cash_voucher_dialogs.h"
#include "presentation/accounting/cash_voucher_screen.h"
#include "presentation/framework/app_navigator.h"
#include "presentation/printing/pdf_preview_screen.h"
#include "presentation/shell/screen_registry.h"
#include "presentation/widgets/field_message.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QStackedWidget>
#include <QTableView>
#include <QTest>
#include <gmock/gmock.h>

namespace {

// Hosts the screens in a real window, because focus and key handling are part of what is tested.
// GoogleTest builds a new fixture object per test, so no screen is carried over in the stack from
// one test to the next.
class CashVoucherScreenTest : public CashVoucherTest {
protected:
    void SetUp() override
    {
        CashVoucherTest::SetUp();
        stack.setGeometry(0, 0, 1280, 720);
        AppNavigator::attach(&stack);
        // A plain widget serves as the root, so the screen under test is pushed on top of
        // something, as it is in the application.
        AppNavigator::setRoot(new QWidget);
    }
    void TearDown() override
    {
        // The navigator is reached through static calls and outlives the fixture, while the stack
        // is destroyed with it. Detaching here keeps the navigator from holding a pointer to a
        // dead widget, and the order mirrors SetUp in reverse.
        AppNavigator::attach(nullptr);
        CashVoucherTest::TearDown();
    }
    // The registered screen, pushed and shown as the dashboard opens it.
    CashVoucherScreen* show(const char* id)
    {
        auto* screen = qobject_cast<CashVoucherScreen*>(ScreenRegistry::create(QString::fromLatin1(id)));
        AppNavigator::push(screen);
        stack.show();
        stack.activateWindow();
        // Qt gives keyboard focus only within an active window, so later setFocus() calls and
        // focus checks depend on this wait. The event pass after it lets pending layout and focus
        // events run before a test looks at the screen.
        EXPECT_TRUE(QTest::qWaitForWindowActive(&stack));
        QCoreApplication::processEvents();
        return screen;
    }
    QStackedWidget stack;
};

TEST_F(CashVoucherScreenTest, ReceiptIsEnteredAllocatedAndSavedFromTheKeyboard)
{
    // The bills total 180 against a receipt of 150, so the second one can be settled only in part.
    addBill(kCustomer, "INV-1", "2026-04-10", 100, 1);
    addBill(kCustomer, "INV-2", "2026-04-20", 80, 1);
    auto* screen = show("CashReceiptScreen");
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->body()->currentIndex(), 1);
    EXPECT_EQ(screen->historyBadge()->text(), "0");
    EXPECT_EQ(screen->gridMessage()->text(), "Click \"FETCH BILLS\" or \"+ ADD ROW\" to prepare the outstanding grid mapping.");
    // Fetching stays closed until a party is picked; the same button is checked as enabled after
    // the dialog has returned one.
    EXPECT_FALSE(screen->fetchButton()->isEnabled());
    EXPECT_FALSE(screen->saveButton()->isEnabled());
    EXPECT_EQ(screen->partyButton()->text(), "Select a Customer Account...");
    expectTabOrderFollowsScreen(screen);

    // F2 opens the party dialog; typing narrows it and Enter picks.
    screen->partyButton()->setFocus();
    QTest::keyClick(screen->partyButton(), Qt::Key_F2);
    auto* dialog = screen->findChild<PartyPickerDialog*>();
    ASSERT_NE(dialog, nullptr);
    QTest::keyClicks(dialog->searchField(), "zz");
    // No account matches "zz", so the empty text replaces the result. isVisibleTo() asks about the
    // text relative to its dialog, whatever the state of the windows above it.
    EXPECT_TRUE(dialog->emptyText()->isVisibleTo(dialog));
    // keyClicks() adds to the text already there, so without this the search would be for
    // "zzravi".
    dialog->searchField()->clear();
    QTest::keyClicks(dialog->searchField(), "ravi");
    QTest::keyClick(dialog->searchField(), Qt::Key_Return);
    EXPECT_EQ(screen->partyButton()->text(), "RAVI STORES");
    ASSERT_TRUE(screen->fetchButton()->isEnabled());

    QTest::mouseClick(screen->fetchButton(), Qt::LeftButton);
    ASSERT_EQ(screen->grid()->model()->rowCount(), 2);
    EXPECT_TRUE(screen->grid()->isVisible());
    // The reference cell shows the side on which the bill stands, Dr for an invoice, while the
    // type cell two lines down shows the opposite side, Cr, on which a receipt settles it.
    EXPECT_EQ(screen->grid()->model()->index(0, AllocationModel::Reference).data().toString(), "INV-1\nDr : ₹ 100.00");
    EXPECT_EQ(screen->grid()->model()->index(0, AllocationModel::Date).data().toString(), "10/04/2026");
    EXPECT_EQ(screen->grid()->model()->index(0, AllocationModel::Type).data().toString(), "Cr");

    // Selecting the text first makes the typed digits replace the initial "0.00" instead of
    // joining it.
    screen->amountEdit()->selectAll();
    QTest::keyClicks(screen->amountEdit(), "150");
    // Enter on the allocate-full column of each row fills the split.
    for (int row = 0; row < 2; ++row) {
        screen->grid()->setFocus();
        screen->grid()->setCurrentIndex(screen->grid()->model()->index(row, AllocationModel::Full));
        QTest::keyClick(screen->grid(), Qt::Key_Return);
    }
    // Row 0 takes its full 100, which leaves 50 of the 150, so row 1 gets 50.00 although 80 is
    // outstanding. The edit role gives the bare number, without the currency symbol of the display
    // role.
    EXPECT_EQ(screen->grid()->model()->index(1, AllocationModel::Allocate).data(Qt::EditRole).toString(), "50.00");
    EXPECT_EQ(screen->allocatedLabel()->text(), "TOTAL SPLIT ALLOCATED: <b>₹ 150.00</b>");
    EXPECT_EQ(screen->remainingLabel()->text(), "REMAINING UNALLOCATED: <b>₹ 0.00</b>");
    ASSERT_TRUE(screen->saveButton()->isEnabled());

    // The shortcut is sent to the screen itself, not to the button, so this covers the key binding
    // as well as the save.
    QTest::keyClick(screen, Qt::Key_S, Qt::ControlModifier);
    ASSERT_NE(DesktopToast::current(), nullptr);
    EXPECT_EQ(DesktopToast::current()->message(), "Receipt Voucher Saved Successfully!");
    // A successful save resets the form: no party, no visible grid and nothing to save, which also
    // keeps a second Ctrl+S from posting the same entry.
    EXPECT_FALSE(screen->saveButton()->isEnabled());
    EXPECT_EQ(screen->historyBadge()->text(), "1");
    EXPECT_EQ(screen->partyButton()->text(), "Select a Customer Account...");
    EXPECT_FALSE(screen->grid()->isVisible());
    EXPECT_EQ(sql::scalar(db(), "SELECT COUNT(*) FROM voucher_headers WHERE voucher_type = 'RECEIPT'").toInt(), 1);
}

TEST_F(CashVoucherScreenTest, SplitMessagesShowInTheGridAndEditsReachTheState)
{
    addBill(kCustomer, "INV-1", "2026-04-10", 100, 1);
    auto* screen = show("CashReceiptScreen");
    screen->state().chooseParty(screen->state().partyAccounts().first());
    screen->state()._fetchUnsettledInvoices();
    screen->state()._addNewBlankManualBillRow();
    auto* model = screen->grid()->model();
    EXPECT_EQ(model->index(1, AllocationModel::Reference).data().toString(), "Bill No *");
    // A fetched row keeps its bill number read-only, while the manual row below accepts one
    // through setData().
    EXPECT_FALSE(model->flags(model->index(0, AllocationModel::Reference)) & Qt::ItemIsEditable);
    EXPECT_TRUE(model->setData(model->index(1, AllocationModel::Reference), "ADV-1"));
    EXPECT_TRUE(model->setData(model->index(1, AllocationModel::Type), 1));
    EXPECT_EQ(screen->state().allocationRows()[1].manualBillNo, "ADV-1");
    EXPECT_EQ(screen->state().allocationRows()[1].side, 1);
    // The side goes back to Cr because a Dr split would raise the remaining amount of a receipt
    // instead of lowering it, and the save would stay closed.
    model->setData(model->index(1, AllocationModel::Type), -1);
    screen->amountEdit()->selectAll();
    QTest::keyClicks(screen->amountEdit(), "110");
    // 100.01 is one hundredth above the outstanding 100, and 9.99 brings the sum to exactly 110.
    // The remaining amount is therefore 0 and the save opens, so the excess is reported by the
    // click on save.
    model->setData(model->index(0, AllocationModel::Allocate), "100.01");
    model->setData(model->index(1, AllocationModel::Allocate), "9.99");
    ASSERT_TRUE(screen->saveButton()->isEnabled());
    QTest::mouseClick(screen->saveButton(), Qt::LeftButton);
    EXPECT_EQ(model->index(0, AllocationModel::Allocate).data().toString(), "₹ 100.01\nExceeds O/S");
    EXPECT_EQ(model->index(0, AllocationModel::Allocate).data(Qt::ToolTipRole).toString(), "Exceeds O/S");

    // Text that is not a number says so at once, without a currency symbol, in the grid and under the amount.
    model->setData(model->index(0, AllocationModel::Allocate), "2o000");
    EXPECT_EQ(model->index(0, AllocationModel::Allocate).data().toString(), "2o000\nNot a number");
    EXPECT_EQ(model->index(0, AllocationModel::Allocate).data(Qt::ToolTipRole).toString(), "Not a number");
    EXPECT_EQ(model->index(0, AllocationModel::Allocate).data(Qt::ForegroundRole).value<QColor>(), QColor(0xdc, 0x26, 0x26));
    EXPECT_EQ(screen->allocatedLabel()->text(), "TOTAL SPLIT ALLOCATED: <b>₹ 9.99</b>") << "it counts as nothing";
    auto* amountProblem = screen->findChild<FieldMessage*>("amountProblem");
    // A bad split marks its own cell and leaves the message under the amount field hidden.
    EXPECT_FALSE(amountProblem->isVisible());
    screen->amountEdit()->selectAll();
    QTest::keyClicks(screen->amountEdit(), "2o000");
    EXPECT_TRUE(amountProblem->isVisible());
    EXPECT_EQ(amountProblem->fullText(), "Not a number");
    EXPECT_FALSE(screen->saveButton()->isEnabled());
    screen->amountEdit()->selectAll();
    QTest::keyClicks(screen->amountEdit(), "20,000");
    EXPECT_FALSE(amountProblem->isVisible()) << "grouped digits read as a number";
    model->setData(model->index(0, AllocationModel::Allocate), "1,000.50");
    // The grouping comma is read and then dropped from the display. The value is far above the
    // outstanding 100, yet no message appears, because that rule is checked on saving and not
    // while editing.
    EXPECT_EQ(model->index(0, AllocationModel::Allocate).data().toString(), "₹ 1000.50");
}

// The amount's problem has its line kept under the field: when it comes and goes, FETCH BILLS and the grid under it
// stay where they are.
TEST_F(CashVoucherScreenTest, TheAmountsMessageMovesNothingBelowIt)
{
    auto* screen = show("CashReceiptScreen");
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->amountEdit()->text(), "0.00");
    // Positions are taken relative to the screen, so a shift of any container between it and the
    // widget shows up too.
    const auto at = [screen](QWidget* widget) { return QRect(widget->mapTo(screen, QPoint(0, 0)), widget->size()); };
    const QRect fetch = at(screen->fetchButton());
    auto* amountProblem = screen->findChild<FieldMessage*>("amountProblem");
    ASSERT_NE(amountProblem, nullptr);
    screen->amountEdit()->selectAll();
    QTest::keyClicks(screen->amountEdit(), "2o000");
    // Layout changes are carried out by posted events. Without this pass the positions could be
    // compared before a shift had taken place, and the test would prove nothing.
    QCoreApplication::processEvents();
    ASSERT_TRUE(amountProblem->isVisible());
    EXPECT_EQ(at(screen->fetchButton()), fetch);
    screen->amountEdit()->selectAll();
    QTest::keyClicks(screen->amountEdit(), "200");
    QCoreApplication::processEvents();
    EXPECT_FALSE(amountProblem->isVisible());
    EXPECT_EQ(at(screen->fetchButton()), fetch);
}

// The receipt slip's instrument line names only what the receipt holds of its instrument, and a receipt that holds
// none has no instrument line.
TEST_F(CashVoucherScreenTest, TheReceiptSlipShowsOnlyTheInstrumentItHolds)
{
    CashVouchers::post(voucher(CashVouchers::Kind::Receipt, 100, {{"", "2026-05-03", 100, -1}}));
    auto cash = voucher(CashVouchers::Kind::Receipt, 40, {{"", "2026-05-04", 40, -1}});
    cash.accountCode = kCash;
    CashVouchers::post(cash);
    // The same cash voucher is posted a second time, and its id is kept so that the update below
    // can strip the instrument from that one alone.
    const auto bare = CashVouchers::post(cash);
    // Both forms of absence are covered: NULL for the type and date, an empty string for the
    // number and bank.
    sql::exec(db(), "UPDATE voucher_headers SET instrument_type = NULL, instrument_no = '', instrument_bank = '', "
                    "instrument_date = NULL WHERE id = ?", {bare.headerId});
    auto* screen = show("CashReceiptScreen");
    ASSERT_EQ(screen->historyBadge()->text(), "3");
    const auto instrument = [screen](int row) {
        auto* slip = qobject_cast<VoucherDetailDialog*>(screen->openVoucherDetails(row));
        const QStringList lines = slip ? slip->detailLines() : QStringList();
        if (slip)
            slip->close();
        // The matching lines are joined, so a slip that wrongly had two instrument lines would
        // give a longer string and fail the comparison.
        return lines.filter("Instrument").join(" / ");
    };
    std::vector<std::string> seen;
    for (int row = 0; row < 3; ++row)
        seen.push_back(instrument(row).toStdString());
    // The comparison ignores order, so it does not depend on how the history sorts the three
    // receipts.
    EXPECT_THAT(seen, ::testing::UnorderedElementsAre("Instrument: HDFC, CHEQUE, No: 77, Date: 02/05/2026", "Instrument: CASH", ""));
}

TEST_F(CashVoucherScreenTest, PaymentHistoryOpensTheSlipAndPrintsIt)
{
    addBill(kSupplier, "P-9", "2026-04-01", 400, -1);
    CashVouchers::post(voucher(CashVouchers::Kind::Payment, 250, {{"P-9", "2026-04-01", 250, 1}}));
    // The bill number is left empty, so the payment is on account. Its slip then shows a reference
    // built from the voucher number and the line, ADVANCE-PAY/26-27/0002-1.
    auto onAccount = voucher(CashVouchers::Kind::Payment, 5, {{"", "2026-05-03", 5, 1}});
    onAccount.accountCode = kCash;
    onAccount.narration.clear();
    const auto cash = CashVouchers::post(onAccount);

    auto* screen = show("CashPaymentScreen");
    EXPECT_EQ(screen->historyBadge()->text(), "2");
    EXPECT_TRUE(screen->instrumentTypeBox()->currentText().isEmpty()); // the first account, cash
    EXPECT_FALSE(screen->instrumentNoEdit()->isEnabled());
    EXPECT_FALSE(screen->instrumentBankEdit()->isVisibleTo(screen));
    expectTabOrderFollowsScreen(screen);

    // The history lists the latest voucher first: row 1 is the bank payment posted first, row 0
    // the cash payment posted after it.
    auto* slip = qobject_cast<VoucherDetailDialog*>(screen->openVoucherDetails(1));
    ASSERT_NE(slip, nullptr);
    EXPECT_EQ(slip->detailLines(),
              QStringList({"Voucher Number: PAY/26-27/0001", "Posting Date: 03/05/2026", "Paid To: METRO SUPPLY",
                           "Payment Through: TEST BANK", "Instrument Details: CHEQUE | No: 77 | Date: 02/05/2026",
                           "Narration: May settlement"}));
    ASSERT_EQ(slip->bills()->model()->rowCount(), 1);
    EXPECT_EQ(slip->bills()->model()->index(0, 2).data().toString(), "Dr");
    EXPECT_EQ(slip->bills()->model()->index(0, 3).data().toString(), "₹ 250.00");
    slip->close();

    slip = qobject_cast<VoucherDetailDialog*>(screen->openVoucherDetails(0));
    // Unlike the receipt slip, the payment slip keeps its labels when the number and date are
    // empty.
    EXPECT_EQ(slip->detailLines().at(4), "Instrument Details: CASH | No:  | Date: ");
    EXPECT_EQ(slip->detailLines().at(5), "Narration: --");
    EXPECT_EQ(slip->bills()->model()->index(0, 0).data().toString(), QStringLiteral("ADVANCE-PAY/26-27/0002-1"));
    slip->print();
    auto* preview = qobject_cast<PdfPreviewScreen*>(AppNavigator::top());
    ASSERT_NE(preview, nullptr);
    QString suggested;
    // The callback takes the place of the file dialog, so no window waits for input, and it
    // records the name that was offered.
    preview->setSaveDialog([&](QWidget*, const QString& name) {
        suggested = name;
        return QString();
    });
    preview->savePdf();
    // The file name carries the database id of the voucher, not its printed number.
    EXPECT_EQ(suggested, QStringLiteral("Payment_Voucher_%1.pdf").arg(cash.headerId));
    // The slip hides while the preview is on top and returns once the preview is popped.
    EXPECT_FALSE(slip->isVisible());
    AppNavigator::pop();
    EXPECT_TRUE(slip->isVisible());
}

} // namespace
