#include "support/widget_helpers.h"

#include "presentation/framework/scan_burst_guard.h"
#include "presentation/framework/window_sheet.h"

#include <QDialog>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QShortcut>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace {

// A dialog as the program builds them: a field given the focus while it is built, OK (the default) and Cancel,
// deleted when it closes.
struct Sheet {
    QPointer<QDialog> dialog;
    QLineEdit* field;
    QLineEdit* second;
    QPushButton* ok;
    QPushButton* cancel;
    int result = -1;

    explicit Sheet(QWidget* screen)
    {
        dialog = new QDialog(screen);
        dialog->setModal(true);
        dialog->setAttribute(Qt::WA_DeleteOnClose);
        auto* layout = new QVBoxLayout(dialog);
        field = new QLineEdit(dialog);
        second = new QLineEdit(dialog);
        ok = new QPushButton("OK", dialog);
        cancel = new QPushButton("Cancel", dialog);
        for (QWidget* w : {static_cast<QWidget*>(field), static_cast<QWidget*>(second), static_cast<QWidget*>(ok),
                           static_cast<QWidget*>(cancel)})
            layout->addWidget(w);
        ok->setDefault(true);
        QObject::connect(ok, &QPushButton::clicked, dialog, &QDialog::accept);
        QObject::connect(cancel, &QPushButton::clicked, dialog, &QDialog::reject);
        QObject::connect(dialog, &QDialog::finished, [this](int r) { result = r; });
        second->setFocus(); // the dialog's own choice of first field
    }
};

// A screen inside a shown window: a field that has the focus and a button behind the sheet.
struct Screen {
    ShownWindow shown;
    QWidget* screen = new QWidget(&shown.window);
    QLineEdit* search = new QLineEdit(screen);
    QPushButton* behind = new QPushButton("Behind", screen);
    int behindClicks = 0;

    Screen()
    {
        auto* layout = new QVBoxLayout(screen);
        layout->addWidget(search);
        layout->addWidget(behind);
        screen->setGeometry(shown.window.rect());
        screen->show();
        QObject::connect(behind, &QPushButton::clicked, [this] { ++behindClicks; });
        QApplication::setActiveWindow(&shown.window);
        search->setFocus();
    }
    QWidget* backdrop() const { return shown.window.findChild<QWidget*>("windowSheetBackdrop"); }
};

// The dialog is a child widget of the screen's window, centred over a backdrop that covers the window and takes its
// clicks, with the focus in its first field at once; Tab stays inside it and the window's shortcuts do not fire. Enter,
// Escape and the buttons answer it as before; then the backdrop goes, the dialog (WA_DeleteOnClose) is deleted and
// the focus is back where it was.
TEST(WindowSheet, ShowsADialogInsideTheWindowAndAnswersItAsBefore)
{
    enum class Answer { Enter, Escape, Cancel };
    struct Case {
        const char* what;
        Answer answer;
        int result;
    };
    const QList<Case> cases = {
        {"Enter presses the default button", Answer::Enter, QDialog::Accepted},
        {"Escape rejects", Answer::Escape, QDialog::Rejected},
        {"a button's click", Answer::Cancel, QDialog::Rejected},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Screen s;
        int shortcuts = 0;
        auto* save = new QShortcut(QKeySequence(Qt::Key_F2), s.screen);
        QObject::connect(save, &QShortcut::activated, [&shortcuts] { ++shortcuts; });
        Sheet sheet(s.screen);

        openInWindow(sheet.dialog, s.screen);
        ASSERT_FALSE(sheet.dialog->isWindow());
        EXPECT_EQ(sheet.dialog->parentWidget(), &s.shown.window);
        EXPECT_TRUE(sheet.dialog->isVisible());
        EXPECT_EQ(s.shown.window.focusWidget(), sheet.second); // at once, not after the window system answers
        ASSERT_NE(s.backdrop(), nullptr);
        EXPECT_EQ(s.backdrop()->geometry(), s.shown.window.rect());
        EXPECT_EQ(sheet.dialog->geometry().center(), s.shown.window.rect().center());

        // Clicks on the window go to the backdrop, not to what lies under it.
        QTest::mouseClick(s.shown.window.windowHandle(), Qt::LeftButton, {}, s.behind->mapTo(&s.shown.window, s.behind->rect().center()));
        EXPECT_EQ(s.behindClicks, 0);
        // Tab goes round inside the sheet; the window's shortcut does not fire.
        for (int i = 0; i < 4; ++i)
            QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : s.shown.window.focusWidget(), Qt::Key_Tab);
        EXPECT_EQ(s.shown.window.focusWidget(), sheet.second);
        QTest::keyClick(sheet.second, Qt::Key_F2);
        EXPECT_EQ(shortcuts, 0);
        // The window resized: the sheet stays centred, the backdrop covers it.
        s.shown.window.resize(1000, 700);
        EXPECT_EQ(sheet.dialog->geometry().center(), s.shown.window.rect().center());
        EXPECT_EQ(s.backdrop()->geometry(), s.shown.window.rect());

        switch (c.answer) {
        case Answer::Enter:
            QTest::keyClick(sheet.second, Qt::Key_Return);
            break;
        case Answer::Escape:
            QTest::keyClick(sheet.second, Qt::Key_Escape);
            break;
        case Answer::Cancel:
            sheet.cancel->click();
            break;
        }
        EXPECT_EQ(sheet.result, c.result);
        EXPECT_EQ(s.shown.window.focusWidget(), s.search);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(sheet.dialog.isNull());
        EXPECT_EQ(s.backdrop(), nullptr);
        // The window works again.
        s.behind->click();
        EXPECT_EQ(s.behindClicks, 1);
        QTest::keyClick(s.search, Qt::Key_F2);
        EXPECT_EQ(shortcuts, 1);
    }
}

// Where the screen has a burst guard, a scan typed into the sheet (or into a window the sheet opened) goes to the
// screen and presses nothing there; once the sheet is gone, the screen's own field takes what is typed as before.
TEST(WindowSheet, AScanTypedIntoTheSheetGoesToTheScreen)
{
    Screen s;
    QStringList codes;
    qint64 now = 1000;
    auto* guard = new ScanBurstGuard(s.screen, ScanBurstGuard::Delivery::AtOnce, [&codes](const QString& code) { codes << code; });
    guard->setClock([&now] { return now; });
    const auto scan = [&now](QWidget* field, const QString& text) {
        for (const QChar c : text) {
            now += 4;
            QTest::keyClick(field, c.toLatin1(), c.isUpper() || c == '_' ? Qt::ShiftModifier : Qt::NoModifier);
        }
        now += 4;
        QTest::keyClick(field, Qt::Key_Return);
        QCoreApplication::processEvents();
    };

    Sheet sheet(s.screen);
    openInWindow(sheet.dialog, s.screen);
    sheet.second->setText("1");
    scan(sheet.second, "WB-24");
    EXPECT_EQ(codes, QStringList{"WB-24"});
    EXPECT_EQ(sheet.second->text(), "1");
    EXPECT_EQ(sheet.result, -1); // Return pressed nothing

    auto* question = new QDialog(sheet.dialog); // a window the sheet opened
    auto* answer = new QLineEdit(question);
    question->show();
    scan(answer, "8901000000028");
    EXPECT_EQ(codes, (QStringList{"WB-24", "8901000000028"}));
    EXPECT_EQ(answer->text(), "");
    question->hide();

    sheet.dialog->reject();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_TRUE(sheet.dialog.isNull());
    auto* later = new QLineEdit(&s.shown.window); // a widget of the window made after the sheet went
    later->show();
    scan(later, "8901");
    EXPECT_EQ(later->text(), "8901");
    EXPECT_EQ(codes.size(), 2);
}

} // namespace

namespace {

// The sheet goes with its screen, as a dialog window of the screen would: another page in the screen's place hides
// it (no sheet over that page), and the screen's deletion deletes it.
TEST(WindowSheet, GoesWithItsScreen)
{
    Screen s;
    Sheet sheet(s.screen);
    openInWindow(sheet.dialog, s.screen);
    s.screen->hide();
    EXPECT_FALSE(sheet.dialog->isVisible());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(s.backdrop(), nullptr);
    s.screen->show();
    openInWindow(sheet.dialog, s.screen);
    EXPECT_TRUE(sheet.dialog->isVisible());
    delete s.screen;
    s.screen = nullptr;
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(sheet.dialog.isNull());
    EXPECT_EQ(s.backdrop(), nullptr);
}

} // namespace
