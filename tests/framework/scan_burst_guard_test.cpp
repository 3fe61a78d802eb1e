#include "support/widget_helpers.h"

#include "presentation/framework/scan_burst_guard.h"

#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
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
        QDialog dialog(s.screen);
        auto* field = new QLineEdit(&dialog);
        auto* ok = new QPushButton("OK", &dialog);
        auto* layout = new QVBoxLayout(&dialog);
        layout->addWidget(field);
        layout->addWidget(ok);
        ok->setDefault(true);
        int pressed = 0;
        QObject::connect(ok, &QPushButton::clicked, [&pressed] { ++pressed; });
        dialog.show();
        field->setFocus();

        s.type(field, c.text, c.gapMs, c.returnGapMs);
        EXPECT_EQ(s.codes, c.scan ? QStringList{c.text} : QStringList{});
        EXPECT_EQ(field->text(), c.scan ? QString() : c.text);
        EXPECT_EQ(pressed, c.scan ? 0 : 1);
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

} // namespace
