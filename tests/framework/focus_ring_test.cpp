/*
 * Gives the keyboard to a line field, a button and an editable combo box in turn and checks that
 * one ring surrounds whichever has it, then gives it to the page and checks that nothing is
 * marked.
 */
#include "presentation/framework/app_style.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

// The ring follows the keyboard to each kind of control, encloses it, and marks no page that holds the keyboard.
TEST(FocusRing, MarksTheControlThatHasTheKeyboardAndNoPage)
{
    QWidget window;
    window.resize(400, 300);
    auto* page = new QWidget(&window);
    // The page must accept the keyboard, or the last step would prove nothing about pages.
    page->setFocusPolicy(Qt::StrongFocus);
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(20, 20, 20, 20);
    auto* field = new QLineEdit;
    auto* button = new QPushButton(QStringLiteral("Save"));
    auto* box = new QComboBox;
    box->setEditable(true);
    layout->addWidget(field);
    layout->addWidget(button);
    layout->addWidget(box);
    page->resize(400, 300);
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    FocusRing::install();

    for (QWidget* control : std::initializer_list<QWidget*>{field, button, box}) {
        control->setFocus();
        QCoreApplication::processEvents();
        ASSERT_EQ(FocusRing::target(), control); // an editable drop-down is marked as a whole
        const auto* ring = window.findChild<FocusRing*>();
        ASSERT_NE(ring, nullptr);
        // The page sits at the window's origin, so both rectangles share coordinates; contains()
        // also accepts an equal rectangle, hence the width check.
        EXPECT_TRUE(ring->geometry().contains(control->geometry())) << control->metaObject()->className();
        EXPECT_GT(ring->geometry().width(), control->width());
    }
    page->setFocus();
    QCoreApplication::processEvents();
    EXPECT_EQ(FocusRing::target(), nullptr);
}
