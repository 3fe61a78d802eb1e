/*
 * Tests the accounts screen at two levels: the first two tests drive the state object directly,
 * and the last one builds the real screen and types into it. The state's messages arrive through a
 * FunctionReport and are sorted into two lists, while the stored result is read back from the
 * database with SQL. A save therefore has three visible outcomes to compare: the returned flag,
 * the message and the rows written.
 */
#include "support/books_checker.h"
#include "support/trading_company.h"

#include "data/company_file/sql.h"
#include "presentation/accounting/accounts_screen.h"
#include "presentation/framework/app_navigator.h"
#include "presentation/shell/screen_registry.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTest>

namespace {

class AccountsScreenTest : public TradingCompanyTest {
protected:
    void SetUp() override
    {
        // The base set-up comes first because the refresh below reads the account heads of the
        // company it prepares.
        TradingCompanyTest::SetUp();
        state.setUserReport(&report);
        state._refreshAccounts();
    }

    // Fills in the form and saves it, returning false when the save is refused. The asset sub-type
    // is not touched, so a test that needs a particular one sets it beforehand.
    bool create(const QString& parent, const QString& name, const QString& opening = QString())
    {
        state.setParentHeader(parent);
        state.setNameText(name);
        state.setOpeningText(opening);
        return state._saveAccountHead();
    }

    AccountsScreenState state;
    QStringList errors;
    QStringList successes;
    // Every toast that is not a success lands in errors, so an unexpected warning would also show
    // up in the comparison of that list.
    FunctionReport report{[this](ToastType type, const QString& message) {
        (type == ToastType::success ? successes : errors) << message;
    }};
};

TEST_F(AccountsScreenTest, HeadsAreCreatedInTheirRangesWithTheTypeOfTheirHeader)
{
    BooksChecker books(db());
    ASSERT_TRUE(create("INCOME", "Commission"));
    EXPECT_EQ(successes.value(0), "Initialized \"Commission\" under G/L Code #4100!");
    // This row is written past the state. It raises the highest income code to 4107, so the next
    // head must get 4108.
    sql::insert(db(), "chart_of_accounts", {{"code", 4107}, {"name", "Rent received"}, {"parent_header", "INCOME"}, {"account_type", "REVENUE"}});
    ASSERT_TRUE(create("INCOME", "Interest", "900")); // only an asset head takes an opening
    const auto interest = sql::row(db(), "SELECT * FROM chart_of_accounts WHERE name = 'Interest'").value();
    EXPECT_EQ(interest["code"].toInt(), 4108);
    EXPECT_EQ(interest["account_type"].toString(), "REVENUE");
    EXPECT_EQ(interest["opening_balance"].toDouble(), 0);

    const struct {
        const char* parent;
        const char* subType;
        const char* type;
    } cases[] = {{"ASSETS", "CASH ACCOUNT", "CASH"}, {"ASSETS", "OTHER ASSETS", "INVENTORY"}, {"EQUITY", "", "EQUITY"},
                 {"EXPENSES", "", "GENERAL_EXPENSE"}, {"LIABILITIES", "", "PAYABLE"}};
    // The sub-type matters under ASSETS, where CASH ACCOUNT gives CASH and OTHER ASSETS gives
    // INVENTORY. The other headers yield their type with the sub-type empty.
    for (const auto& c : cases) {
        state.setParentHeader(c.parent);
        state.setAssetSubType(c.subType);
        EXPECT_EQ(state.accountType(), c.type) << c.parent << c.subType;
    }

    state.setParentHeader("ASSETS");
    state.setAssetSubType("BANK ACCOUNT");
    // The opening is typed with a thousands separator and must be read as 5000.
    ASSERT_TRUE(create("ASSETS", "Axis Current", "5,000"));
    EXPECT_EQ(sql::scalar(db(), "SELECT current_balance FROM chart_of_accounts WHERE code = 1100").toDouble(), 5000);
    EXPECT_EQ(sql::scalar(db(), "SELECT COUNT(*) FROM voucher_headers WHERE voucher_number = 'OPJV-1100'").toInt(), 1);
    EXPECT_TRUE(books.booksAreSound());
    // The fixed heads 4001 and 4002 plus 4100, 4107 and 4108; the head inserted by SQL is listed
    // too.
    ASSERT_EQ(state.headsOf("INCOME").size(), 5);
}

TEST_F(AccountsScreenTest, RefusalsWriteNothing)
{
    BooksChecker books(db());
    // A blank name is reported at the name field and not as a toast, which is why the five
    // refusals here leave only four errors.
    EXPECT_FALSE(create("INCOME", "   "));
    EXPECT_EQ(state.nameError(), "Account Name Required");
    EXPECT_FALSE(create("EXPENSES", " payroll adjustment "));
    EXPECT_FALSE(create("ASSETS", "Float", "-10"));
    EXPECT_FALSE(create("ASSETS", "Float", "ten"));
    // Leaves no asset code free for the next create. The snapshot follows it, so this row is not
    // taken for a change.
    sql::insert(db(), "chart_of_accounts", {{"code", 1999}, {"name", "Last"}, {"parent_header", "ASSETS"}, {"account_type", "BANK"}});
    const auto full = books.snapshot();
    EXPECT_FALSE(create("ASSETS", "Float", "10"));
    EXPECT_EQ(errors, QStringList({"An account with this name already exists.", "Opening balance cannot be negative.",
                                   "Enter the opening balance as a number.",
                                   "Account not created.\nNo account code is left in the range 1100 to 1999."}));
    EXPECT_TRUE(books.unchangedSince(full));
    EXPECT_TRUE(successes.isEmpty());
}

TEST_F(AccountsScreenTest, TheScreenListsGroupsAndRenamesAHeadKeepingItsTypeForTheNext)
{
    QStackedWidget stack;
    stack.setGeometry(0, 0, 1280, 720);
    AppNavigator::attach(&stack);
    AppNavigator::setRoot(new QWidget);
    auto* screen = qobject_cast<AccountsScreen*>(ScreenRegistry::create("AccountsScreen"));
    // The cast gives null if the registry returns no such screen, and everything below
    // dereferences it.
    ASSERT_NE(screen, nullptr);
    AppNavigator::push(screen);
    stack.show();
    QCoreApplication::processEvents();

    const QStringList rows = screen->shownRows();
    EXPECT_EQ(rows.value(0), "ASSETS · 7 Account Heads");
    EXPECT_TRUE(rows.contains("CASH-IN-HAND #1001 ₹ 5000.00"));
    EXPECT_TRUE(rows.indexOf("EQUITY · 2 Account Heads") < rows.indexOf("EXPENSES · 4 Account Heads"));
    EXPECT_TRUE(screen->openingRow()->isVisibleTo(screen));
    EXPECT_EQ(screen->saveButton()->text(), "CREATE ACCOUNT");

    const int equity = rows.indexOf("EQUITY · 2 Account Heads");
    // A group's heads follow its heading row, so one past the heading is the first equity head.
    screen->editRow(equity + 1);
    EXPECT_EQ(screen->headingText()->text(), "EDIT ACCOUNT HEAD");
    EXPECT_FALSE(screen->categoryBox()->isEnabled());
    EXPECT_FALSE(screen->openingRow()->isVisibleTo(screen));
    EXPECT_EQ(screen->saveButton()->text(), "UPDATE ACCOUNT");
    // Kept now because saving ends the edit, while the code is still needed for the queries below.
    const int code = *screen->state().editingCode();
    // With the old name selected, the typed text replaces it instead of being added to it.
    screen->nameField()->selectAll();
    QTest::keyClicks(screen->nameField(), "Proprietor Capital");
    QTest::keyClick(screen->nameField(), Qt::Key_Return);
    EXPECT_EQ(sql::scalar(db(), "SELECT name FROM chart_of_accounts WHERE code = ?", {code}).toString(), "Proprietor Capital");
    EXPECT_EQ(screen->saveButton()->text(), "CREATE ACCOUNT");
    EXPECT_EQ(screen->categoryBox()->currentText(), "EQUITY");
    QTest::keyClicks(screen->nameField(), "Partner Two");
    QTest::keyClick(screen->nameField(), Qt::Key_Return);
    // The category stayed on EQUITY after the update, so the new head gets 3100 and must have the
    // same type as the renamed one.
    EXPECT_EQ(sql::scalar(db(), "SELECT account_type FROM chart_of_accounts WHERE code = 3100").toString(),
              sql::scalar(db(), "SELECT account_type FROM chart_of_accounts WHERE code = ?", {code}).toString());
    // Detaches the navigator before the local stack is destroyed at the end of the test.
    AppNavigator::attach(nullptr);
}

} // namespace
