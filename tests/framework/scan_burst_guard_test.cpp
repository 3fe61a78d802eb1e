#include "support/widget_helpers.h"

#include "presentation/framework/desktop_toast.h"
#include "presentation/framework/scan_burst_guard.h"
#include "presentation/framework/window_scan_guard.h"

#include <QDialog>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QStackedWidget>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace {

// A scanning screen with the guard, its clock in the test's hands, and the codes the guard hands over.
struct GuardedScreen {
    ShownWindow shown;
    QWidget* screen = new QWidget(&shown.window);
    QLineEdit* own = new QLineEdit(screen); // a field of the screen's own window
    QStringList codes;
    qint64 now = 1000;
    ScanBurstGuard* guard = nullptr;

    GuardedScreen()
    {
        screen->show();
        guard = new ScanBurstGuard(screen, ScanBurstGuard::Delivery::AtOnce, [this](const QString& code) { codes << code; });
        guard->setClock([this] { return now; });
    }
    // The characters `gapMs` apart and Return `returnGapMs` after the last, typed into `field` as a scanner types
    // them: Shift pressed around the capitals and the signs that need it.
    void type(QWidget* field, const QString& text, int gapMs, int returnGapMs)
    {
        for (const QChar c : text) {
            now += gapMs;
            const bool shifted = c.isUpper() || QStringLiteral("!@#$%^&*()_+{}|:\"<>?~").contains(c);
            QTest::keyClick(field, c.toLatin1(), shifted ? Qt::ShiftModifier : Qt::NoModifier);
        }
        now += returnGapMs;
        QTest::keyClick(field, Qt::Key_Return);
        QCoreApplication::processEvents(); // the codes go over at the next turn of the event loop
    }
    // Each character of `text` typed `gaps[i]` after the one before it (the first after `gaps[0]`), no Return; the
    // character at `repeated` as the window system reports a key pressed again in the millisecond it was released.
    void typeAt(QWidget* field, const QString& text, const QList<int>& gaps, qsizetype repeated = -1)
    {
        for (qsizetype i = 0; i < text.size(); ++i) {
            now += gaps.value(i, gaps.constLast());
            const QChar c = text.at(i);
            if (i == repeated) {
                for (const QEvent::Type type : {QEvent::KeyPress, QEvent::KeyRelease}) {
                    QKeyEvent key(type, QKeySequence(QString(c))[0].key(), Qt::NoModifier, QString(c), true);
                    QApplication::sendEvent(field, &key);
                }
                continue;
            }
            QTest::keyClick(field, c.toLatin1(), c.isUpper() || c == QLatin1Char('-') ? Qt::ShiftModifier : Qt::NoModifier);
        }
    }
    void enterAfter(QWidget* field, int gapMs)
    {
        now += gapMs;
        QTest::keyClick(field, Qt::Key_Return);
        QCoreApplication::processEvents();
    }
};

// The same gap before each of `count` keys.
QList<int> every(int gapMs, int count)
{
    return QList<int>(count, gapMs);
}

// A dialog of the screen with a field, which has the keyboard, and an OK button that Return presses.
struct OkDialog : QDialog {
    QLineEdit* field = new QLineEdit(this);
    int pressed = 0;

    explicit OkDialog(QWidget* screen) : QDialog(screen)
    {
        auto* ok = new QPushButton("OK", this);
        auto* layout = new QVBoxLayout(this);
        layout->addWidget(field);
        layout->addWidget(ok);
        ok->setDefault(true);
        QObject::connect(ok, &QPushButton::clicked, [this] { ++pressed; });
        show();
        field->setFocus();
    }
};

// A burst typed into a dialog of the screen is a scan whatever its characters (capitals and signs come with Shift
// pressed, which does not break it) and with a pause of up to 60 ms before its Return: its Return presses nothing in
// the dialog, its characters come out of the field, and the code goes to the screen. Slower keys are a person's.
TEST(ScanBurstGuard, TellsAScanFromAPersonWhateverItsCharacters)
{
    struct Case {
        const char* what;
        QString text;
        int gapMs;
        int returnGapMs;
        bool scan;
    };
    const QList<Case> cases = {
        {"digits", "8901000000011", 5, 5, true},
        {"capitals and a hyphen", "WB-24", 3, 5, true},
        {"capitals, hyphen and a digit", "BF-DOT4", 12, 12, true},
        {"signs typed with Shift", "A+B_C/9", 5, 5, true},
        {"Return 60 ms after the code", "8901", 5, 60, true},
        {"Return 61 ms after: a person's Enter", "8901", 5, 61, false},
        {"a person's typing", "12", 150, 150, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GuardedScreen s;
        OkDialog dialog(s.screen);
        QLineEdit* field = dialog.field;
        const int& pressed = dialog.pressed;

        s.type(field, c.text, c.gapMs, c.returnGapMs);
        EXPECT_EQ(s.codes, c.scan ? QStringList{c.text} : QStringList{});
        EXPECT_EQ(field->text(), c.scan ? QString() : c.text);
        EXPECT_EQ(pressed, c.scan ? 0 : 1);
    }
}

// The rule that tells a scanner from a person, as measured: a scanner sends its whole code at an even pace of 1 to 12 ms
// a key (it may pause up to 60 ms before its Return, and the machine may hold up a key of it now and then); a person's
// two keys are seldom under 50 ms apart, and never at a scanner's pace from first to last. So a quick quantity typed
// into a dialog stays the dialog's, and a code is taken whole, without what a person typed before it.
TEST(ScanBurstGuard, TellsAScanFromAPersonByItsPace)
{
    struct Case {
        const char* what;
        QString typedBefore; // typed by a person (300 ms a key) into the field first
        QString text;
        QList<int> gaps; // before each character of `text`
        int returnGapMs;
        QString scanned; // the code the screen gets; none: the keys were a person's
        qsizetype repeated = -1; // a key of `text` the window system reports as repeated
    };
    QList<int> uneven;
    for (int i = 0; i < 13; ++i)
        uneven << 1 + (i * 5) % 12; // 1 to 12 ms, no two alike in a row
    QList<int> heldUp = every(3, 13);
    heldUp[6] = 70; // the machine held up one key of the code
    QList<int> afterPerson = every(3, 13);
    afterPerson[0] = 400; // the person stopped typing a while before the scan
    const QList<Case> cases = {
        {"12 at 25 ms a key: a quantity", {}, "12", every(25, 2), 25, {}},
        {"12 at 40 ms a key: a quantity", {}, "12", every(40, 2), 40, {}},
        {"12 at 70 ms a key: a quantity", {}, "12", every(70, 2), 70, {}},
        {"13 digits at 1 ms a key, Return 60 ms later", {}, "8901000000011", every(1, 13), 60, "8901000000011"},
        {"13 digits at 12 ms a key, Return 60 ms later", {}, "8901000000011", every(12, 13), 60, "8901000000011"},
        {"13 digits at 1 to 12 ms a key, Return 60 ms later", {}, "8901000000011", uneven, 60, "8901000000011"},
        {"a part code of 4 at 2 ms a key", {}, "MC-1", every(2, 4), 2, "MC-1"},
        {"13 digits, one key held up 70 ms", {}, "8901000000028", heldUp, 5, "8901000000028"},
        {"13 digits after digits a person typed", "89060", "8906001000107", afterPerson, 5, "8906001000107"},
        {"13 digits, the second of 00 reported as repeated", {}, "8906001000211", every(1, 13), 2, "8906001000211", 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GuardedScreen s;
        OkDialog dialog(s.screen);
        QLineEdit* field = dialog.field;
        const int& pressed = dialog.pressed;

        s.typeAt(field, c.typedBefore, every(300, int(c.typedBefore.size())));
        s.typeAt(field, c.text, c.gaps, c.repeated);
        s.enterAfter(field, c.returnGapMs);
        const bool scan = !c.scanned.isEmpty();
        EXPECT_EQ(s.codes, scan ? QStringList{c.scanned} : QStringList{});
        EXPECT_EQ(field->text(), c.typedBefore + (scan ? QString() : c.text));
        EXPECT_EQ(pressed, scan ? 0 : 1);
    }
}

// Only the screen's own windows are watched, and the panels of its window handed to takeScansFrom: a modal window
// that another part of the program opened keeps what is typed into it, and so does the rest of the screen's window.
TEST(ScanBurstGuard, TakesScansOnlyFromTheScreensOwnDialogsAndPanels)
{
    GuardedScreen s;
    QDialog elsewhere; // opened by another part of the program, over everything
    auto* foreign = new QLineEdit(&elsewhere);
    elsewhere.setWindowModality(Qt::ApplicationModal);
    elsewhere.show();
    s.type(foreign, "8901000000011", 5, 5);
    EXPECT_EQ(foreign->text(), "8901000000011");
    EXPECT_TRUE(s.codes.isEmpty());
    elsewhere.hide();

    auto* panel = new QWidget(s.screen);
    auto* inPanel = new QLineEdit(panel);
    panel->show();
    s.guard->takeScansFrom(panel);
    inPanel->setText("2");
    s.type(inPanel, "WB-24", 5, 5);
    EXPECT_EQ(inPanel->text(), "2");
    EXPECT_EQ(s.codes, QStringList{"WB-24"});

    s.type(s.own, "8901", 5, 5);
    EXPECT_EQ(s.own->text(), "8901");
    EXPECT_EQ(s.codes, QStringList{"WB-24"});
}

// The window's guard, over two pages: a desk whose scan field takes scans and a page that takes none. A scanner's code
// typed while the keyboard rests on a button or a list presses nothing and leaves the list's row where it was: on the
// desk it goes to the scan field as a scan, on the other page it is refused once by name. A person's keys (Return,
// Space, an arrow that picks a row) work there as always.
TEST(WindowScanGuard, AScanOnAButtonOrListGoesToTheScanFieldOrIsRefusedAndAPersonsKeysWork)
{
    ShownWindow shown;
    auto* pages = new QStackedWidget(&shown.window);
    pages->resize(600, 400);
    pages->show();
    auto* guard = new WindowScanGuard(pages);
    qint64 now = 1000;
    guard->setClock([&now] { return now; });

    struct Page {
        QWidget* page = new QWidget;
        QLineEdit* field = new QLineEdit(page);
        QPushButton* button = new QPushButton("IMPORT", page);
        QListWidget* list = new QListWidget(page);
        int pressed = 0;
        int activated = 0;
        explicit Page(QStackedWidget* pages)
        {
            auto* layout = new QVBoxLayout(page);
            layout->addWidget(field);
            layout->addWidget(button);
            layout->addWidget(list);
            button->setAutoDefault(true); // Return presses it, as in a dialog
            list->addItems({"TABLE FAN 400MM", "TAPE", "TORCH"});
            list->setCurrentRow(0);
            QObject::connect(button, &QPushButton::clicked, [this] { ++pressed; });
            QObject::connect(list, &QListWidget::activated, [this] { ++activated; });
            pages->addWidget(page);
        }
    };
    Page desk(pages), plain(pages);
    QStringList codes;
    auto* deskGuard = new ScanBurstGuard(desk.page, ScanBurstGuard::Delivery::AtOnce, [&codes](const QString& code) { codes << code; });
    deskGuard->takeScansAt(desk.field);
    const auto refusals = [] {
        int count = 0;
        for (const ToastView* toast : DesktopToast::shown())
            count += toast->message() == WindowScanGuard::refusal("TAPE");
        return count;
    };
    const auto typeInto = [&now, &shown](QWidget* control, const QString& text, int gapMs) {
        for (const QChar c : text) {
            now += gapMs;
            QTest::keyClick(control, c.toLatin1(), c.isUpper() ? Qt::ShiftModifier : Qt::NoModifier);
        }
        now += gapMs;
        QTest::keyClick(control, Qt::Key_Return);
        QCoreApplication::processEvents();
        // (The offscreen platform makes every window shown the active one, a toast too, which a real window system
        // does not: the window takes the keyboard back.)
        shown.window.activateWindow();
        QCoreApplication::processEvents();
    };

    for (Page* page : {&desk, &plain}) {
        const bool takesScans = page == &desk;
        SCOPED_TRACE(takesScans ? "the desk" : "a page that takes no scans");
        pages->setCurrentWidget(page->page);
        for (QWidget* control : {static_cast<QWidget*>(page->button), static_cast<QWidget*>(page->list)}) {
            SCOPED_TRACE(control->metaObject()->className());
            codes.clear();
            for (ToastView* toast : DesktopToast::shown())
                delete toast;
            const int refusedBefore = refusals();
            control->setFocus();
            now += 1000;
            typeInto(control, "TAPE", 3);
            EXPECT_EQ(page->pressed + page->activated, 0);
            EXPECT_EQ(page->list->currentRow(), 0);
            EXPECT_EQ(codes, takesScans ? QStringList{"TAPE"} : QStringList{});
            EXPECT_EQ(refusals() - refusedBefore, takesScans ? 0 : 1);
            EXPECT_EQ(QApplication::focusWidget(), takesScans ? static_cast<QWidget*>(desk.field) : control);
            EXPECT_EQ(page->field->text(), QString());
        }
        // A person's keys.
        codes.clear();
        page->button->setFocus();
        now += 1000;
        QTest::keyClick(page->button, Qt::Key_Return);
        now += 300;
        QTest::keyClick(page->button, Qt::Key_Space);
        EXPECT_EQ(page->pressed, 2);
        page->list->setFocus();
        now += 1000;
        QTest::keyClick(page->list, Qt::Key_Down);
        now += 300;
        QTest::keyClick(page->list, Qt::Key_Return);
        EXPECT_EQ(page->list->currentRow(), 1);
        EXPECT_EQ(page->activated, 1);
        EXPECT_TRUE(codes.isEmpty());
    }
}

} // namespace
