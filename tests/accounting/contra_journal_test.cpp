/*
 * Drives the journal voucher screen the way a user does: type an amount, pick a debit and a credit
 * account, save, and look at the print preview, the history table and the audit slip. The fixture
 * pushes the screen onto a navigator stack over the cash voucher company, and a helper picks
 * accounts by typing into the picker. One test follows a voucher from its refused attempts to its
 * printed slip, checking the stored header and both balances on the way. The other tests what the
 * picker finds and leaves out.
 */
#include "cash_voucher_fixture.h"
#include "presentation/widgets/field_message.h"

#include "data/company_file/sql.h"
#include "presentation/framework/desktop_toast.h"
#include "presentation/accounting/journal_voucher_screen.h"
#include "presentation/framework/app_navigator.h"
#include "presentation/printing/pdf_preview_screen.h"
#include "presentation/shell/screen_registry.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTableView>
#include <QTest>

namespace {

class ContraJournalTest : public CashVoucherTest {
protected:
    void SetUp() override
    {
        CashVoucherTest::SetUp();
        // The stack must be attached before the root page is set and the screen pushed onto it.
        stack.setGeometry(0, 0, 1280, 720);
        AppNavigator::attach(&stack);
        AppNavigator::setRoot(new QWidget);
        screen = qobject_cast<JournalVoucherScreen*>(ScreenRegistry::create(QStringLiteral("JournalVoucherScreen")));
        ASSERT_NE(screen, nullptr);
        AppNavigator::push(screen);
        stack.show();
        QCoreApplication::processEvents();
    }
    void TearDown() override
    {
        // Detached before the stack member is destroyed, so that the navigator is not left
        // pointing at it.
        AppNavigator::attach(nullptr);
        CashVoucherTest::TearDown();
    }
    // Picks the account of that code on the side through the picker, searching its name.
    void choose(bool debit, const QString& search)
    {
        auto* picker = qobject_cast<JournalSidePicker*>(screen->openAccountPicker(debit));
        // In a helper this assertion only leaves the helper: the test is marked as failed but
        // carries on.
        ASSERT_NE(picker, nullptr);
        QTest::keyClicks(picker->searchField(), search);
        // Return takes an account from the filtered list, so the search text must be narrow enough
        // to lead to the one wanted.
        QTest::keyClick(picker->searchField(), Qt::Key_Return);
    }
    QString toast() const { return DesktopToast::current() ? DesktopToast::current()->message() : QString(); }

    QStackedWidget stack;
    JournalVoucherScreen* screen = nullptr;
};

TEST_F(ContraJournalTest, FundsMoveBetweenTwoAccountsAndThePrintNamesTheVoucherId)
{
    BooksChecker books(db());
    EXPECT_EQ(screen->body()->currentIndex(), 1);
    EXPECT_EQ(screen->numberField()->text(), "JRN/26-27/0001");
    EXPECT_EQ(screen->debitButton()->text(), "Select Debit Account (Dr)...");
    EXPECT_EQ(screen->amountField()->text(), "0.00");

    // The amount is checked first, then the two sides.
    for (const auto& [typed, message] : std::vector<std::pair<QString, QString>>{
             {"", "Required"}, {"0", "Invalid"}, {"0.001", "Invalid"}, {"-5", "Invalid"}, {"abc", "Invalid"}, {"2,500.50", ""}}) {
        // Each amount replaces the one before and is saved with no accounts chosen. 0.001 is less
        // than one paisa and so invalid, while the comma in "2,500.50" is accepted. That last
        // amount passes and the save stops at the missing accounts, which gives the toast below.
        screen->amountField()->selectAll();
        QTest::keyClick(screen->amountField(), Qt::Key_Backspace);
        QTest::keyClicks(screen->amountField(), typed);
        screen->save();
        EXPECT_EQ(screen->amountMessage()->fullText(), message) << typed.toStdString();
    }
    EXPECT_EQ(toast(), "Please select both Debit and Credit accounts to balance the journal entry.");
    choose(true, "bank");
    // The same account on both sides, to bring up the second refusal. Picking cash afterwards
    // replaces the credit side.
    choose(false, "bank");
    screen->save();
    EXPECT_EQ(toast(), "Debit and Credit sides cannot map to the identical chart account code.");
    choose(false, "cash");
    EXPECT_EQ(screen->creditButton()->text(), "Cash-in-Hand");
    // Counted after the refused attempts, so that the check below sees exactly one new header.
    const int headersBefore = sql::scalar(db(), "SELECT COUNT(*) FROM voucher_headers").toInt();

    // A journal saved elsewhere since the preview: this one still takes the next free number.
    sql::exec(db(), "UPDATE voucher_sequences SET last_counter = last_counter + 1 WHERE voucher_type = 'JOURNAL_ENTRY'");
    // Return in the narration field saves. The screen showed 0001, but the counter has moved on by
    // one, so the voucher gets 0002: the number is taken at the save and not from the preview. No
    // narration was typed, and the standard text is stored.
    QTest::keyClick(screen->narrationField(), Qt::Key_Return);
    auto* preview = qobject_cast<PdfPreviewScreen*>(AppNavigator::top());
    ASSERT_NE(preview, nullptr);
    const auto header = sql::row(db(), "SELECT * FROM voucher_headers WHERE voucher_type = 'JOURNAL_ENTRY' ORDER BY id DESC LIMIT 1").value();
    EXPECT_EQ(toast(), "Journal entry JRN/26-27/0002 generated and saved cleanly!");
    EXPECT_EQ(sql::scalar(db(), "SELECT COUNT(*) FROM voucher_headers").toInt(), headersBefore + 1);
    EXPECT_EQ(header["voucher_number"].toString(), "JRN/26-27/0002");
    EXPECT_EQ(header["narration"].toString(), "General internal ledger adjustment entry.");
    // The debit raises the bank and the credit lowers cash by the same 2,500.50.
    EXPECT_EQ(balance(kBank), 20000 + 2500.50);
    EXPECT_EQ(balance(kCash), 5000 - 2500.50);
    EXPECT_TRUE(books.booksAreSound());
    QString suggested;
    // Stands in for the file dialog: it keeps the suggested name and returns an empty path, as if
    // no file had been chosen.
    preview->setSaveDialog([&](QWidget*, const QString& name) {
        suggested = name;
        return QString();
    });
    preview->savePdf();
    // The slashes of the voucher number become underscores, since they cannot stand in a file
    // name.
    EXPECT_EQ(suggested, "Journal_Voucher_JRN_26-27_0002.pdf");

    AppNavigator::pop();
    // Back on the screen the form is empty again and shows the number after the one just used.
    EXPECT_EQ(screen->numberField()->text(), "JRN/26-27/0003");
    EXPECT_EQ(screen->debitButton()->text(), "Select Debit Account (Dr)...");
    EXPECT_EQ(screen->amountField()->text(), "0.00");
    ASSERT_EQ(screen->historyTable()->model()->rowCount(), 1);
    EXPECT_EQ(screen->historyTable()->model()->index(0, 0).data().toString(), "General internal ledger adjustment entry.\nJRN/26-27/0002");
    EXPECT_EQ(screen->historyTable()->model()->index(0, 1).data().toString(), "₹ 2500.50\nAmount");

    auto* slip = qobject_cast<JournalAuditSlip*>(screen->openAuditSlip(0));
    ASSERT_NE(slip, nullptr);
    EXPECT_EQ(slip->lines(), (QStringList{"Voucher Number JRN/26-27/0002", "Posting Date " + QDate::currentDate().toString(Qt::ISODate),
                                          "Narration General internal ledger adjustment entry.", "DR TEST BANK ₹ 2500.50",
                                          "CR Cash-in-Hand ₹ 2500.50", "Balanced Double Entry Transaction    ₹ 2500.50"}));
    // PRINT VOUCHER: the slip steps aside so that the preview is in front and answers; it comes back after.
    slip->print();
    ASSERT_NE(qobject_cast<PdfPreviewScreen*>(AppNavigator::top()), nullptr);
    // Hidden and not closed: the same slip object is expected to be visible again once the preview
    // is popped.
    EXPECT_FALSE(slip->isVisible());
    AppNavigator::pop();
    EXPECT_EQ(AppNavigator::top(), screen);
    EXPECT_TRUE(slip->isVisible());
}

TEST_F(ContraJournalTest, PickerFindsByNameTypeOrGroupAndListsOnlyUnallocatedAccounts)
{
    auto* picker = qobject_cast<JournalSidePicker*>(screen->openAccountPicker(true));
    ASSERT_NE(picker, nullptr);
    // Reads the list afresh at each call, so it can be used again after each change of the search
    // text.
    const auto names = [picker] {
        QStringList shown;
        for (int row = 0; row < picker->list()->model()->rowCount(); ++row)
            shown << picker->list()->model()->index(row, 0).data().toString();
        return shown;
    };
    EXPECT_FALSE(names().contains("Project Expenses")); // a job account is not on offer
    // Spaces around the search and its letter case must make no difference.
    QTest::keyClicks(picker->searchField(), "  BANK ");
    // A row may match by its account type alone, so an account without "bank" in its name is
    // accepted if its stored type is BANK.
    for (const QString& name : names())
        EXPECT_TRUE(name.contains("Bank", Qt::CaseInsensitive)
                    || sql::scalar(db(), "SELECT account_type FROM chart_of_accounts WHERE name = ?", {name}).toString() == "BANK")
            << name.toStdString();
    // Needed beside the loop, which would also pass on an empty list.
    EXPECT_TRUE(names().contains("TEST BANK"));
    picker->searchField()->clear();
    // A search that matches nothing empties the list instead of falling back to all accounts.
    QTest::keyClicks(picker->searchField(), "zzz");
    EXPECT_EQ(picker->list()->model()->rowCount(), 0);
}

} // namespace
