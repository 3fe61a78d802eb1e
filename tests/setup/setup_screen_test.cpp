/*
 * Drives the real setup window with mouse and keyboard, from the first step to the stored result.
 * One test walks all three steps, goes back once and finishes, then reads the opening balance and
 * the setup status from the database. The other forces the final commit to fail and follows the
 * error bar until it goes. Widgets are found by object name, so renaming one in the screen breaks
 * these tests.
 */
#include "setup_fixture.h"
#include "presentation/widgets/field_message.h"
#include "support/widget_helpers.h"

#include "data/company_file/sql.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace {

class SetupScreenWidgetTest : public SetupWizardTest {
protected:
    void TearDown() override
    {
        // The action is set on the class and outlives the screen. The one set below refers to a
        // local variable of its test, so it has to be cleared before another test can trigger it.
        SetupScreen::setAfterSetupAction({});
        SetupWizardTest::TearDown();
    }
    template <typename T> static T* child(QWidget& screen, const char* name)
    {
        // A missing widget is recorded with EXPECT because ASSERT returns without a value and does
        // not compile in a function that returns a pointer.
        T* widget = screen.findChild<T*>(QLatin1String(name));
        EXPECT_NE(widget, nullptr) << name;
        return widget;
    }
};

TEST_F(SetupScreenWidgetTest, ThreeStepsByKeyboardThenTheAfterSetupPage)
{
    bool left = false;
    SetupScreen::setAfterSetupAction([&left] { left = true; });
    SetupScreen screen(QStringLiteral("Test Traders"), QStringLiteral("test.db"));
    screen.resize(1000, 700);
    screen.show();
    // Lets the pending show and layout events run, so that the places measured below are final.
    QCoreApplication::processEvents();
    auto* name = child<QLineEdit>(screen, "companyNameField");
    auto* primary = child<QPushButton>(screen, "primaryStep");
    EXPECT_EQ(name->text(), "Test Traders");
    EXPECT_EQ(primary->text(), "CONTINUE STEP");

    // Validation happens on the button only, and shows under the field, moving no field.
    const auto placeOf = [&screen](const char* field) {
        auto* edit = child<QLineEdit>(screen, field);
        return QRect(edit->mapTo(&screen, QPoint(0, 0)), edit->size());
    };
    // Taken before the refused click and compared after it: a message that pushed the fields down
    // would change these rectangles.
    const QRect phonePlace = placeOf("phoneField"), addressPlace = placeOf("addressField");
    QTest::mouseClick(primary, Qt::LeftButton);
    QCoreApplication::processEvents();
    EXPECT_EQ(placeOf("phoneField"), phonePlace);
    EXPECT_EQ(placeOf("addressField"), addressPlace);
    auto* phoneError = child<FieldMessage>(screen, "phoneFieldError");
    EXPECT_TRUE(phoneError->isVisible());
    EXPECT_EQ(phoneError->fullText(), "Contact number required.");
    EXPECT_EQ(screen.state().currentStep, 1);

    // Four digits are below the seven a phone number needs. The eight typed next complete
    // +919988776655.
    QTest::keyClicks(child<QLineEdit>(screen, "phoneField"), "+9199");
    EXPECT_TRUE(phoneError->isVisible()); // a number still too short keeps its message ...
    QTest::keyClicks(child<QLineEdit>(screen, "phoneField"), "88776655");
    EXPECT_FALSE(phoneError->isVisible()); // ... which goes as soon as the number passes
    QTest::keyClicks(child<QLineEdit>(screen, "addressField"), "12 Main Road");
    QTest::keyClick(child<QLineEdit>(screen, "addressField"), Qt::Key_Return);
    EXPECT_EQ(screen.state().currentStep, 2);
    EXPECT_FALSE(phoneError->isVisible());
    QTest::mouseClick(primary, Qt::LeftButton);
    EXPECT_EQ(screen.state().currentStep, 3);
    EXPECT_EQ(primary->text(), "FINALIZE && DEPLOY"); // drawn as one "&", not as a shortcut mark

    // Entering an amount selects its text, so typing replaces the "0.00".
    auto* cash = child<QLineEdit>(screen, "cashOpeningField");
    cash->setFocus();
    QCoreApplication::processEvents();
    EXPECT_EQ(cash->selectedText(), "0.00");
    QTest::keyClicks(cash, "1500");
    EXPECT_EQ(screen.state().cashOpeningField, "1500");

    // One step back and forward again must keep the typed amount, which the last click then posts
    // as the balance of account 1001.
    QTest::mouseClick(child<QPushButton>(screen, "backStep"), Qt::LeftButton);
    EXPECT_EQ(screen.state().currentStep, 2);
    QTest::mouseClick(primary, Qt::LeftButton);
    EXPECT_EQ(cash->text(), "1500");
    QTest::mouseClick(primary, Qt::LeftButton);
    EXPECT_TRUE(left);
    EXPECT_NEAR(sql::scalar(db(), "SELECT current_balance FROM chart_of_accounts WHERE code = 1001").toDouble(), 1500.0, 1e-9);
    EXPECT_EQ(setupStatus(), "COMPLETED");
}

TEST_F(SetupScreenWidgetTest, FailedCommitShowsTheErrorBarAndStaysOnStepThree)
{
    SetupScreen screen(QStringLiteral("Test Traders"), QStringLiteral("test.db"));
    screen.show();
    // Fills the state directly and jumps to step 3, so the currency is the only thing left for the
    // commit to refuse.
    SetupScreenState& state = screen.state();
    state.phoneField = QStringLiteral("9988776655");
    state.addressField = QStringLiteral("Main Road");
    state.currentStep = 3;
    state.selectCurrency(QStringLiteral("XYZ"));
    QTest::mouseClick(child<QPushButton>(screen, "primaryStep"), Qt::LeftButton);
    EXPECT_TRUE(screen.errorBarVisible());
    EXPECT_EQ(screen.errorBarText(), "System Setup Error: The currency XYZ is not in the currency list.");
    EXPECT_EQ(state.currentStep, 3);
    EXPECT_TRUE(child<QPushButton>(screen, "primaryStep")->isVisible());

    // The error stays past its time until the person acts after it, as on the desks.
    QTimer& timer = screen.errorBarTimer();
    ASSERT_TRUE(timer.isActive());
    QTest::keyClick(&screen, Qt::Key_Shift); // while it is being read
    // Fires the timer at once instead of waiting. The key pressed before this does not count as
    // having read the message; only the next one after the timer hides the bar.
    fireTimer(&timer);
    QCoreApplication::processEvents();
    EXPECT_TRUE(screen.errorBarVisible()) << "hidden by its timer before the person acted";
    QTest::keyClick(&screen, Qt::Key_Shift);
    QCoreApplication::processEvents();
    EXPECT_FALSE(screen.errorBarVisible());
}

} // namespace
