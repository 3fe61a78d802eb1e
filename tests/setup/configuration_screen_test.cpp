#include "configuration_fixture.h"
#include "support/widget_helpers.h"

#include "data/database_helper.h"
#include "data/sql.h"
#include "presentation/framework/app_navigator.h"
#include "presentation/setup/configuration_screen.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTabBar>

namespace {

class ConfigurationScreenTest : public ConfigurationTest {
protected:
    void SetUp() override
    {
        ConfigurationTest::SetUp();
        stack.resize(1280, 720);
        AppNavigator::attach(&stack);
        AppNavigator::setRoot(new QLabel("dashboard"));
        screen = new ConfigurationScreen;
        screen->closeApplication = [this] { ++applicationClosed; };
        AppNavigator::push(screen);
        stack.show();
        QCoreApplication::processEvents(); // the load runs once the page is shown
    }
    void TearDown() override
    {
        AppNavigator::attach(nullptr);
        ConfigurationTest::TearDown();
    }
    QPushButton* button(const QString& text) const
    {
        for (QPushButton* b : screen->findChildren<QPushButton*>())
            if (b->text() == text)
                return b;
        ADD_FAILURE() << "no button " << text.toStdString();
        return nullptr;
    }
    // The line edit under a caption.
    QLineEdit* field(const QString& caption) const
    {
        for (QLabel* label : screen->findChildren<QLabel*>())
            if (label->text() == caption)
                if (auto* edit = qobject_cast<QLineEdit*>(label->buddy()))
                    return edit;
        ADD_FAILURE() << "no field " << caption.toStdString();
        return nullptr;
    }
    bool shownMessage(const QString& text) const
    {
        for (QLabel* label : screen->findChildren<QLabel*>())
            if (label->text() == text && label->isVisible())
                return true;
        return false;
    }

    QStackedWidget stack;
    ConfigurationScreen* screen = nullptr;
    int applicationClosed = 0;
};

TEST_F(ConfigurationScreenTest, EditsAreCommittedAndThePageCloses)
{
    ASSERT_TRUE(field("Company / Shop Name *")->isVisible()) << "the form shows once loaded";
    EXPECT_EQ(field("Company / Shop Name *")->text(), "TEST TRADERS");
    EXPECT_GT(field("Company / Shop Name *")->height(), 10);
    field("Company / Shop Name *")->clear();
    QTest::keyClicks(field("Company / Shop Name *"), "new name");
    QTest::keyClicks(field("Company UPI ID"), "x");
    button("COMMIT && UPDATE MASTER PROFILES")->click();
    EXPECT_EQ(AppNavigator::depth(), 1);
    EXPECT_EQ(profileValue("company_name"), "NEW NAME");
}

TEST_F(ConfigurationScreenTest, DiscardClosesWithoutWriting)
{
    QTest::keyClicks(field("Company Address"), "somewhere");
    button("DISCARD MODIFICATIONS")->click();
    EXPECT_EQ(AppNavigator::depth(), 1);
    EXPECT_TRUE(profileValue("address").toString().isEmpty());
}

TEST_F(ConfigurationScreenTest, TaxTabShowsTheRegistrationFieldOnlyWithTaxOnAndChecksIt)
{
    auto* tabs = screen->findChild<QTabBar*>("configurationTabs");
    tabs->setCurrentIndex(1);
    QCheckBox* taxSwitch = nullptr;
    for (QCheckBox* box : screen->findChildren<QCheckBox*>())
        if (box->text() == "Enable System Tax Calculations")
            taxSwitch = box;
    ASSERT_TRUE(taxSwitch);
    EXPECT_FALSE(shownMessage("GSTIN"));
    taxSwitch->click();
    ASSERT_TRUE(shownMessage("GSTIN"));
    EXPECT_EQ(field("GSTIN")->placeholderText(), "Enter GSTIN");
    button("COMMIT && UPDATE MASTER PROFILES")->click();
    EXPECT_TRUE(shownMessage("GSTIN is required when taxation is enabled"));
    EXPECT_EQ(AppNavigator::depth(), 2);
    QTest::keyClicks(field("GSTIN"), "33abcde");
    button("COMMIT && UPDATE MASTER PROFILES")->click();
    EXPECT_EQ(AppNavigator::depth(), 1);
    EXPECT_EQ(profileValue("gstin"), "33ABCDE");
    EXPECT_EQ(profileValue("tax_enabled").toInt(), 1);
    EXPECT_EQ(profileValue("tax_rate").toDouble(), 18.0);
}

TEST_F(ConfigurationScreenTest, CompanyTabKeyboardOrder)
{
    QStringList visited;
    QWidget* w = field("Company / Shop Name *");
    for (int i = 0; i < 16; ++i) {
        if (auto* edit = qobject_cast<QLineEdit*>(w))
            visited << (edit->placeholderText().isEmpty() ? edit->text() : edit->placeholderText());
        else if (auto* b = qobject_cast<QPushButton*>(w))
            visited << b->text();
        else
            visited << w->metaObject()->className();
        do
            w = w->nextInFocusChain();
        while (!(w->focusPolicy() & Qt::TabFocus) || !w->isVisible());
    }
    EXPECT_EQ(visited, QStringList({"TEST TRADERS", "9000000000", "", "", "QComboBox", "No logo selected...", "QComboBox", "", "",
                                    "", "", "", "e.g. shopname@okhdfcbank", "20.0", "Recalculate All Prices", "Update Logo"}));
}

TEST_F(ConfigurationScreenTest, FactoryResetNeedsTheKeywordThenEndsTheProgram)
{
    FactoryResetDialog dialog;
    QTest::keyClicks(dialog.keywordField(), "Reset");
    dialog.purgeButton()->click();
    EXPECT_EQ(dialog.result(), 0);
    EXPECT_EQ(dialog.mismatchLabel()->text(), "Verification keyword mismatch.");

    screen->showTab(ConfigurationScreenTest::Tab::Backups);
    QStringList seen;
    QTimer::singleShot(0, [&] {
        auto* guard = qobject_cast<FactoryResetDialog*>(QApplication::activeModalWidget());
        if (!guard)
            return;
        QTest::keyClicks(guard->keywordField(), " RESET ");
        // The next dialog (the outcome) is answered once it is up.
        QTimer::singleShot(0, [&] {
            QWidget* done = QApplication::activeModalWidget();
            for (QLabel* label : done->findChildren<QLabel*>())
                seen << label->text();
            for (QPushButton* b : done->findChildren<QPushButton*>())
                if (b->text() == "CLOSE APPLICATION")
                    b->click();
        });
        guard->purgeButton()->click();
    });
    button("WIPE SYSTEM DATA")->click();
    EXPECT_EQ(applicationClosed, 1);
    EXPECT_TRUE(seen.join("\n").contains("RESET COMPLETED SUCCESSFULLY")) << seen.join("\n").toStdString();
    EXPECT_EQ(setupStatus(), "PENDING");
    EXPECT_FALSE(DatabaseHelper::instance().getCompanyProfile());
}

} // namespace
