#include "support/widget_helpers.h"

#include "presentation/framework/key_focus.h"
#include "presentation/framework/screen_parts.h"

#include <QCheckBox>
#include <QDialog>
#include <QPointer>

#include <QHBoxLayout>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QShortcut>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>
#include <memory>

namespace {

// Answers the next message box with Enter; the caption of its default button is noted in what is returned.
std::shared_ptr<QString> enterOnNextBox()
{
    auto caption = std::make_shared<QString>(QStringLiteral("(no box)"));
    QTimer::singleShot(0, [caption] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box)
            return;
        *caption = box->defaultButton() ? box->defaultButton()->text() : QStringLiteral("(none)");
        QTest::keyClick(box, Qt::Key_Return);
    });
    return caption;
}

} // namespace

// Enter on a push or tool button that has the focus presses it as Space does, ahead of a screen's own Enter key;
// Enter in a field stays the field's and the screen's.
TEST(ButtonKeys, EnterPressesTheFocusedButton)
{
    ShownWindow shown;
    auto* layout = new QHBoxLayout(&shown.window);
    auto* field = new QLineEdit(&shown.window);
    auto* save = new QPushButton("SAVE", &shown.window);
    auto* add = new QToolButton(&shown.window);
    for (QWidget* w : {static_cast<QWidget*>(field), static_cast<QWidget*>(save), static_cast<QWidget*>(add)})
        layout->addWidget(w);
    int screenKey = 0;
    auto* enter = new QShortcut(QKeySequence(Qt::Key_Return), &shown.window);
    enter->setContext(Qt::WidgetWithChildrenShortcut);
    QObject::connect(enter, &QShortcut::activated, [&] { ++screenKey; });
    QMap<QString, int> clicks;
    QObject::connect(save, &QPushButton::clicked, [&] { ++clicks["save"]; });
    QObject::connect(add, &QToolButton::clicked, [&] { ++clicks["add"]; });
    shown.window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&shown.window));

    save->setFocus();
    QTest::keyClick(save, Qt::Key_Return);
    add->setFocus();
    QTest::keyClick(add, Qt::Key_Enter, Qt::KeypadModifier);
    EXPECT_EQ(clicks, (QMap<QString, int>{{"save", 1}, {"add", 1}}));
    EXPECT_EQ(screenKey, 0) << "the focused button takes Enter before the screen's key";

    field->setFocus();
    QTest::keyClick(field, Qt::Key_Return);
    EXPECT_EQ(screenKey, 1) << "Enter in a field is the screen's";
    EXPECT_EQ(clicks.value("save"), 1);
}

// A question whose yes destroys something answers Enter with its safe answer.
TEST(Questions, TheSafeAnswerIsTheDefault)
{
    ShownWindow shown;
    struct Case {
        QString yes, no;
    };
    const Case cases[] = {{"DISCARD CHANGES", ""}, {"Delete", "Cancel"}, {"Yes", "No"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.yes.toStdString());
        const std::shared_ptr<QString> caption = enterOnNextBox();
        const bool yes = c.no.isEmpty() ? askYesOrNo(&shown.window, "Question", "Go on?", c.yes)
                                        : askYesOr(&shown.window, "Question", "Go on?", c.yes, c.no);
        EXPECT_FALSE(yes);
        EXPECT_EQ(*caption, c.no.isEmpty() ? QString("CANCEL") : c.no);
    }
}

// A button turned off while busy with its action (a save that is then refused) lets Qt pass the keyboard to the next
// control: never left on a check box Space would switch, nor on a leaving button. It goes back to the button when that
// is on again, else to the first field.
TEST(ButtonKeys, ABusyButtonTakesTheKeyboardBackFromACheckBoxOrALeavingButton)
{
    struct Case {
        const char* next;   // the control after SAVE in the Tab order
        bool saveComesBack; // SAVE is on again after its action
        const char* rests;  // where the keyboard rests afterwards
    };
    const Case cases[] = {{"tax", true, "save"}, {"tax", false, "field"}, {"back", true, "save"}, {"back", false, "field"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.next) + (c.saveComesBack ? ", SAVE on again" : ", SAVE stays off"));
        ShownWindow shown;
        auto* layout = new QHBoxLayout(&shown.window);
        auto* field = new QLineEdit(&shown.window);
        auto* save = new QPushButton("SAVE", &shown.window);
        auto* tax = new QCheckBox("Tax", &shown.window);
        auto* back = new QPushButton("Dashboard", &shown.window);
        KeyFocus::leaving(back);
        const QMap<QString, QWidget*> named{{"field", field}, {"save", save}, {"tax", tax}, {"back", back}};
        layout->addWidget(field);
        layout->addWidget(save);
        layout->addWidget(named.value(c.next));
        QWidget::setTabOrder(field, save);
        QWidget::setTabOrder(save, named.value(c.next));
        (named.value(c.next) == tax ? static_cast<QWidget*>(back) : tax)->hide();
        QObject::connect(save, &QPushButton::clicked, [&] {
            save->setEnabled(false); // busy
            save->setEnabled(c.saveComesBack);
        });
        shown.window.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&shown.window));
        save->setFocus(Qt::TabFocusReason);
        QTest::keyClick(save, Qt::Key_Return);
        QCoreApplication::processEvents();
        EXPECT_EQ(QApplication::focusWidget(), named.value(c.rests))
            << (QApplication::focusWidget() ? QApplication::focusWidget()->metaObject()->className() : "nothing");
    }
}

// A dialog open over the window keeps the keyboard: when the window behind it is brought to the front (a click on
// it), the dialog takes the keyboard back, and Escape closes it.
TEST(ButtonKeys, AnOpenDialogKeepsTheKeyboardWhenTheWindowBehindIsClicked)
{
    ShownWindow shown;
    shown.window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&shown.window));
    auto* dialog = new QDialog(&shown.window);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    auto* layout = new QHBoxLayout(dialog);
    auto* field = new QLineEdit(dialog);
    layout->addWidget(field);
    const QPointer<QDialog> open(dialog);
    dialog->open();
    ASSERT_TRUE(QTest::qWaitForWindowActive(dialog));

    shown.window.activateWindow(); // what the window manager does on a click on the window behind
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    EXPECT_EQ(QApplication::activeWindow(), dialog);
    ASSERT_NE(QApplication::focusWidget(), nullptr);
    EXPECT_EQ(QApplication::focusWidget()->window(), dialog);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    QCoreApplication::processEvents();
    EXPECT_TRUE(open.isNull() || !open->isVisible()) << "Escape did not close the dialog";
}
