#include "pos_counter_fixture.h"

#include "support/pdf_text.h"

#include "core/app_exception.h"
#include "presentation/framework/app_navigator.h"
#include "presentation/framework/desktop_toast.h"
#include "presentation/framework/leave_guard.h"
#include "presentation/framework/scan_burst_guard.h"
#include "presentation/printing/receipt_print_choice.h"

#include <QComboBox>
#include <QDialog>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QCursor>
#include <QSpinBox>
#include <QStackedWidget>
#include <QVBoxLayout>
#include <QTemporaryDir>
#include <QTextLayout>

#include <algorithm>

namespace {

// The receipts of the counter go to stand-in printers: "Thermal" (the default) and "Office" are installed; each job
// is recorded with the invoice number its receipt shows.
class PosCounterReceiptTest : public PosCounterScreenTest {
protected:
    struct Printed {
        QString invoice; // the number the receipt's PDF shows
        QString printer;
        QString pdfFile;
        int copies;
    };
    void SetUp() override
    {
        PosCounterScreenTest::SetUp();
        ReceiptOutput::setPrinters([this] { return installed; });
        ReceiptOutput::setPrint([this](const QByteArray& pdf, const ReceiptJob& job) {
            if (!failure.isEmpty())
                throw AppException(failure);
            const QString text = pdfPageTexts(pdf).join('\n');
            const qsizetype at = text.indexOf(QStringLiteral("INV/"));
            printed.append({at < 0 ? QString() : text.mid(at, 14), job.printer, job.pdfFile, job.copies});
        });
        addScannable("GEAR", 50, 50, 18, "8901000000011");
        addScannable("BELT", 50, 20, 5, "8901000000028");
    }
    void TearDown() override
    {
        ReceiptOutput::setPrinters(nullptr);
        ReceiptOutput::setPrint(nullptr);
        PosCounterScreenTest::TearDown();
    }
    // A scan into whatever holds the keyboard, then F2: the sale is stored and its receipt goes to print.
    void sell(FastPosBillingScreen* screen, const char* code)
    {
        scanInto(screen->window(), now, code);
        now += 500;
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_F2);
    }
    static QStringList basket(FastPosBillingScreen* screen)
    {
        QStringList names;
        for (const DocumentLine& line : screen->state().lines())
            names << QStringLiteral("%1 x%2").arg(line.name).arg(line.quantity);
        return names;
    }
    static QStringList toasts()
    {
        QStringList texts;
        for (const ToastView* toast : DesktopToast::shown())
            texts << toast->message();
        return texts;
    }

    QStringList installed{"Thermal", "Office"};
    QString failure;
    QList<Printed> printed;
    qint64 now = 1000;
};

// F2 opens no window: the receipt's print choice comes up inside the counter, names its sale and leaves the keyboard
// in the scan field, so the next customer's scan lands whole in the next basket and its Return prints nothing. A
// second sale brings a second choice under the first, which does not move; each prints its own sale when its Print
// is clicked, the newer one first.
TEST_F(PosCounterReceiptTest, EachSaleGetsItsOwnPrintChoiceInsideTheCounter)
{
    ShownWindow shown;
    auto* screen = showCounter(shown);
    QCoreApplication::processEvents();
    screen->scanGuard()->setClock([this] { return now; });
    const QList<QWidget*> windowsBefore = QApplication::topLevelWidgets();

    sell(screen, "8901000000011");
    ASSERT_EQ(screen->receiptChoices().size(), 1);
    ReceiptPrintChoice* first = screen->receiptChoices().at(0);
    EXPECT_FALSE(first->isWindow());
    EXPECT_TRUE(first->isVisible());
    EXPECT_TRUE(first->findChild<QLabel*>()->text().contains("INV/26-27/0001"));
    EXPECT_EQ(first->printerBox()->currentText(), "Thermal");
    EXPECT_TRUE(screen->scanField()->hasFocus());
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    for (QWidget* window : QApplication::topLevelWidgets())
        EXPECT_TRUE(windowsBefore.contains(window) || !window->isVisible() || qobject_cast<ToastView*>(window))
            << window->metaObject()->className();

    QCoreApplication::processEvents(); // laid out
    QApplication::setActiveWindow(screen->window()); // the offscreen platform activates every window shown, toasts too
    const QPoint firstPrintAt = first->printButton()->mapTo(screen, QPoint());
    scanInto(screen->window(), now, "8901000000028"); // the next customer, at once
    EXPECT_EQ(basket(screen), QStringList{"BELT x1"});
    EXPECT_TRUE(printed.isEmpty());
    EXPECT_TRUE(screen->scanField()->text().isEmpty());
    now += 500;
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F2);
    ASSERT_EQ(screen->receiptChoices().size(), 2);
    ReceiptPrintChoice* second = screen->receiptChoices().at(1);
    QCoreApplication::processEvents();
    EXPECT_EQ(first->printButton()->mapTo(screen, QPoint()), firstPrintAt) << "an open choice never moves";
    EXPECT_GT(second->mapTo(screen, QPoint()).y(), first->mapTo(screen, QPoint()).y()) << "the new one goes below";
    EXPECT_TRUE(second->findChild<QLabel*>()->text().contains("INV/26-27/0002"));
    EXPECT_TRUE(screen->scanField()->hasFocus());

    second->printerBox()->setCurrentText("Office");
    second->copiesBox()->setValue(2);
    QTest::mouseClick(second->printButton(), Qt::LeftButton);
    QTest::mouseClick(first->printButton(), Qt::LeftButton);
    ASSERT_EQ(printed.size(), 2);
    EXPECT_EQ(printed.at(0).invoice, "INV/26-27/0002");
    EXPECT_EQ(printed.at(0).printer, "Office");
    EXPECT_EQ(printed.at(0).copies, 2);
    EXPECT_EQ(printed.at(1).invoice, "INV/26-27/0001");
    EXPECT_EQ(printed.at(1).printer, "Thermal");
    EXPECT_EQ(printed.at(1).copies, 1);
    EXPECT_TRUE(screen->receiptChoices().isEmpty());
    EXPECT_TRUE(screen->scanField()->hasFocus());
}

// Five sales left unprinted: each new choice is brought into sight, and neither the scroll bar coming nor a choice
// being answered moves another's Print or Cancel. The answered choice keeps its blank row while the pointer is on the
// list; once the pointer leaves, the rows close up.
TEST_F(PosCounterReceiptTest, OpenChoicesStayInSightAndInPlace)
{
    ShownWindow shown;
    auto* screen = showCounter(shown);
    QCoreApplication::processEvents();
    screen->scanGuard()->setClock([this] { return now; });
    const auto globalAt = [](QWidget* w) { return QRect(w->mapToGlobal(QPoint()), w->size()); };
    const auto inSight = [](ReceiptPrintChoice* choice) {
        auto* area = qobject_cast<QScrollArea*>(choice->parentWidget()->parentWidget()->parentWidget());
        const QRect seen(QPoint(), area->viewport()->size());
        return area && seen.contains(QRect(choice->mapTo(area->viewport(), QPoint()), choice->size()));
    };
    QRect firstPrint;
    for (int sale = 1; sale <= 5; ++sale) {
        SCOPED_TRACE(sale);
        QApplication::setActiveWindow(screen->window()); // the offscreen platform activates every window shown, toasts too
        sell(screen, "8901000000011");
        QCoreApplication::processEvents();
        ASSERT_EQ(screen->receiptChoices().size(), sale);
        EXPECT_TRUE(inSight(screen->receiptChoices().constLast())) << "the newest is in sight";
        if (sale == 1)
            firstPrint = globalAt(screen->receiptChoices().constFirst()->printButton());
        else
            EXPECT_EQ(globalAt(screen->receiptChoices().constFirst()->printButton()).x(), firstPrint.x())
                << "no choice shifts as the scroll bar comes";
    }

    QList<ReceiptPrintChoice*> choices = screen->receiptChoices();
    ReceiptPrintChoice* answered = choices.at(3);
    QList<QPointer<ReceiptPrintChoice>> others;
    QList<QRect> prints, cancels;
    for (ReceiptPrintChoice* choice : choices)
        if (choice != answered) {
            others << choice;
            prints << globalAt(choice->printButton());
            cancels << globalAt(choice->cancelButton());
        }
    const QRect answeredPrint = globalAt(answered->printButton());
    QCursor::setPos(answeredPrint.center());
    QTest::mouseClick(answered->printButton(), Qt::LeftButton);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
    ASSERT_EQ(printed.size(), 1);
    EXPECT_EQ(printed.at(0).invoice, "INV/26-27/0004");
    ASSERT_EQ(screen->receiptChoices().size(), 4);
    for (qsizetype i = 0; i < others.size(); ++i) {
        ASSERT_TRUE(others.at(i));
        EXPECT_EQ(globalAt(others.at(i)->printButton()), prints.at(i)) << i;
        EXPECT_EQ(globalAt(others.at(i)->cancelButton()), cancels.at(i)) << i;
    }
    // What the window shows there (the offscreen screen is narrower than the counter: QApplication::widgetAt finds
    // no screen at the list's right side).
    QWidget* there = screen->window()->childAt(screen->window()->mapFromGlobal(answeredPrint.center()));
    ASSERT_NE(there, nullptr);
    QTest::mouseClick(there, Qt::LeftButton, Qt::NoModifier, there->mapFromGlobal(answeredPrint.center()));
    EXPECT_EQ(printed.size(), 1) << "a second click where the answered Print was presses no other sale's Print";

    // The pointer leaves the list: the blank row goes and the choices under it close up.
    const QPointer<ReceiptPrintChoice> gone(answered);
    QCursor::setPos(screen->basketView()->mapToGlobal(screen->basketView()->rect().center()));
    QTest::mouseMove(screen->basketView()->viewport());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
    EXPECT_TRUE(gone.isNull());
    EXPECT_EQ(screen->receiptChoices().size(), 4);
    // The list shows its end, so the newest stays where it was and those above it come down: no blank row between the
    // choices that were above and under the answered one.
    const QRect above = globalAt(others.at(2)), under = globalAt(others.at(3));
    EXPECT_LE(under.top() - above.bottom(), 2 * screen->receiptChoices().constFirst()->parentWidget()->layout()->spacing())
        << "the blank row is gone";
    EXPECT_TRUE(inSight(others.constLast()));
}

// A sale completed while the pointer rests on the receipt choices moves none of them, though the list is longer than
// it shows: a click where a Print was prints that sale, never another's. The newest comes into sight as the pointer
// leaves the list.
TEST_F(PosCounterReceiptTest, ANewSaleMovesNoChoiceUnderThePointer)
{
    ShownWindow shown;
    auto* screen = showCounter(shown);
    QCoreApplication::processEvents();
    screen->scanGuard()->setClock([this] { return now; });
    const auto globalAt = [](QWidget* w) { return QRect(w->mapToGlobal(QPoint()), w->size()); };
    const auto areaOf = [](ReceiptPrintChoice* choice) {
        return qobject_cast<QScrollArea*>(choice->parentWidget()->parentWidget()->parentWidget());
    };
    const auto inSight = [&](ReceiptPrintChoice* choice) {
        QScrollArea* area = areaOf(choice);
        const QRect seen(QPoint(), area->viewport()->size());
        return seen.contains(QRect(choice->mapTo(area->viewport(), QPoint()), choice->size()));
    };
    for (int sale = 1; sale <= 6; ++sale) {
        QApplication::setActiveWindow(screen->window());
        sell(screen, "8901000000011");
        QCoreApplication::processEvents();
    }
    QList<ReceiptPrintChoice*> choices = screen->receiptChoices();
    ASSERT_EQ(choices.size(), 6);
    QScrollArea* area = areaOf(choices.constLast());
    ASSERT_GT(area->verticalScrollBar()->maximum(), 0) << "the list is longer than it shows";
    ASSERT_TRUE(inSight(choices.constLast()));

    // The pointer on the newest choice's Print; then the next sale.
    QCursor::setPos(globalAt(choices.constLast()->printButton()).center());
    QList<QRect> prints;
    for (ReceiptPrintChoice* choice : choices)
        prints << globalAt(choice->printButton());
    QApplication::setActiveWindow(screen->window());
    sell(screen, "8901000000028");
    QCoreApplication::processEvents();
    ASSERT_EQ(screen->receiptChoices().size(), 7);
    for (qsizetype i = 0; i < choices.size(); ++i)
        EXPECT_EQ(globalAt(choices.at(i)->printButton()), prints.at(i)) << "choice " << i << " moved under the pointer";
    ReceiptPrintChoice* newest = screen->receiptChoices().constLast();
    EXPECT_FALSE(inSight(newest)) << "the list scrolled under the pointer";

    // The pointer leaves the list: the newest comes into sight.
    QCursor::setPos(screen->basketView()->mapToGlobal(screen->basketView()->rect().center()));
    QTest::mouseMove(screen->basketView()->viewport());
    QCoreApplication::processEvents();
    EXPECT_TRUE(inSight(newest));
    EXPECT_TRUE(printed.isEmpty());
}

// The cashier may tab into a print choice. A scan typed there (capitals, a pause before its Return) presses
// nothing and changes nothing in it: the item goes into the basket. The cashier's own Enter prints; a refused print
// is told and leaves the choice for another try; Cancel closes it unprinted.
TEST_F(PosCounterReceiptTest, InsideTheChoiceAScanPrintsNothingAndAPersonsEnterPrints)
{
    addScannable("WIPER", 50, 30, 18, "WB-24");
    ShownWindow shown;
    auto* screen = showCounter(shown);
    QCoreApplication::processEvents();
    screen->scanGuard()->setClock([this] { return now; });
    QStringList errors;
    FunctionReport report([&errors](ToastType type, const QString& text) {
        if (type == ToastType::error)
            errors << text;
    });
    sell(screen, "8901000000011");
    ASSERT_EQ(screen->receiptChoices().size(), 1);
    ReceiptPrintChoice* choice = screen->receiptChoices().at(0);
    QTest::keyClick(screen->scanField(), Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), choice->printerBox());
    QTest::keyClick(choice->printerBox(), Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), choice->copiesBox());

    scanInto(screen->window(), now, "WB-24", 5, 60);
    QCoreApplication::processEvents(); // the guard hands the code over
    QApplication::setActiveWindow(screen->window()); // the offscreen platform activates every window shown, toasts too
    EXPECT_EQ(basket(screen), QStringList{"WIPER x1"});
    EXPECT_TRUE(printed.isEmpty());
    EXPECT_EQ(choice->copiesBox()->value(), 1);
    EXPECT_EQ(screen->receiptChoices().size(), 1);

    // The cashier's keys: a copy count and Enter, at a person's pace, with the printer refusing first.
    failure = "Printer offline";
    choice->copiesBox()->setFocus();
    now += 300;
    QTest::keyClick(choice->copiesBox(), Qt::Key_Up);
    now += 300;
    QTest::keyClick(choice->copiesBox(), Qt::Key_Return);
    EXPECT_TRUE(printed.isEmpty());
    EXPECT_EQ(screen->receiptChoices().size(), 1);
    EXPECT_TRUE(toasts().contains("POS Invoice INV/26-27/0001: the receipt was not printed: Printer offline"));
    failure.clear();
    now += 300;
    QTest::keyClick(choice->copiesBox(), Qt::Key_Return);
    ASSERT_EQ(printed.size(), 1);
    EXPECT_EQ(printed.at(0).copies, 2);
    EXPECT_TRUE(screen->scanField()->hasFocus());

    sell(screen, "8901000000028");
    ASSERT_EQ(screen->receiptChoices().size(), 1);
    QTest::mouseClick(screen->receiptChoices().at(0)->cancelButton(), Qt::LeftButton);
    EXPECT_TRUE(screen->receiptChoices().isEmpty());
    EXPECT_EQ(printed.size(), 1);
    EXPECT_TRUE(screen->scanField()->hasFocus());
    EXPECT_TRUE(toasts().contains("Receipt of POS Invoice INV/26-27/0002 not printed: its print choice was cancelled."))
        << toasts().join(" | ").toStdString();
}

// With a receipt's printer list dropped down by a click, a scan goes into the basket at once (the list closes, its
// printer unchanged), also when its Return comes long after its digits: the code is entered in the scan field.
TEST_F(PosCounterReceiptTest, AScanIntoTheDroppedDownPrinterListGoesToTheBasket)
{
    ShownWindow shown;
    auto* screen = showCounter(shown);
    QCoreApplication::processEvents();
    screen->scanGuard()->setClock([this] { return now; });
    sell(screen, "8901000000011");
    ASSERT_EQ(screen->receiptChoices().size(), 1);
    QComboBox* printers = screen->receiptChoices().at(0)->printerBox();
    const struct {
        int returnGapMs;
        QStringList basket;
    } cases[] = {{5, {"BELT x1"}}, {600, {"BELT x2"}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.returnGapMs);
        printers->showPopup();
        QCoreApplication::processEvents();
        ASSERT_TRUE(printers->view()->isVisible());
        const auto keyboard = [screen] {
            QWidget* popup = QApplication::activePopupWidget();
            return popup ? (popup->focusWidget() ? popup->focusWidget() : popup) : screen->window()->focusWidget();
        };
        now += 1000;
        for (const char* digit = "8901000000028"; *digit; ++digit) {
            now += 5;
            QTest::keyClick(keyboard(), *digit);
        }
        now += c.returnGapMs;
        QTest::keyClick(keyboard(), Qt::Key_Return);
        QCoreApplication::processEvents();
        EXPECT_EQ(basket(screen), c.basket);
        EXPECT_FALSE(printers->view()->isVisible());
        EXPECT_EQ(printers->currentText(), "Thermal");
        EXPECT_TRUE(screen->scanField()->text().isEmpty());
        EXPECT_TRUE(printed.isEmpty());
    }
}

// Choosing "Save as PDF file" and a printer again leaves Print and Cancel where they are, and Escape in the File field
// cancels the receipt as Cancel does: told, not dropped in silence.
TEST_F(PosCounterReceiptTest, TheChoiceKeepsItsButtonsInPlaceAndEscapeCancelsAloud)
{
    ShownWindow shown;
    auto* screen = showCounter(shown);
    QCoreApplication::processEvents();
    screen->scanGuard()->setClock([this] { return now; });
    sell(screen, "8901000000011");
    ASSERT_EQ(screen->receiptChoices().size(), 1);
    ReceiptPrintChoice* choice = screen->receiptChoices().at(0);
    QCoreApplication::processEvents();
    const QPoint printAt = choice->printButton()->mapTo(screen, QPoint());
    const QPoint cancelAt = choice->cancelButton()->mapTo(screen, QPoint());
    for (const char* target : {"Save as PDF file", "Office", "Save as PDF file"}) {
        SCOPED_TRACE(target);
        choice->printerBox()->setCurrentText(target);
        QCoreApplication::processEvents();
        EXPECT_EQ(choice->printButton()->mapTo(screen, QPoint()), printAt);
        EXPECT_EQ(choice->cancelButton()->mapTo(screen, QPoint()), cancelAt);
    }
    ASSERT_TRUE(choice->fileField()->isVisible());

    const QPointer<ReceiptPrintChoice> open(choice);
    choice->fileField()->setFocus();
    QTest::keyClick(choice->fileField(), Qt::Key_Escape);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(open.isNull());
    EXPECT_TRUE(screen->receiptChoices().isEmpty());
    EXPECT_TRUE(printed.isEmpty());
    EXPECT_TRUE(toasts().contains("Receipt of POS Invoice INV/26-27/0001 not printed: its print choice was cancelled."))
        << toasts().join(" | ").toStdString();
}

// The receipt printer of the configuration prints without asking when it is installed here; one that is not
// installed (named), or that fails (told), leaves the choice to the cashier.
TEST_F(PosCounterReceiptTest, TheConfiguredReceiptPrinterPrintsWithoutAsking)
{
    struct Case {
        const char* configured;
        const char* failure;
        bool direct;
        const char* error;
    };
    const Case cases[] = {
        {"Thermal", "", true, ""},
        {" Office ", "", true, ""},
        {"Epson TM-T88VI", "", false,
         "The receipt printer \"Epson TM-T88VI\" is not installed here: choose where the receipt of POS Invoice INV/26-27/0003 goes."},
        {"", "", false, ""},
        {"Thermal", "Paper out", false, "POS Invoice INV/26-27/0005: sale saved, receipt failed: Paper out"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.configured);
        sql::exec(db(), "UPDATE company_profile SET pos_printer_name = ?", {QString::fromUtf8(c.configured)});
        printed.clear();
        failure = c.failure;
        ShownWindow shown;
        auto* screen = showCounter(shown);
        QCoreApplication::processEvents();
        screen->scanGuard()->setClock([this] { return now; });
        sell(screen, "8901000000011");
        EXPECT_EQ(printed.size(), c.direct ? 1 : 0);
        if (c.direct) {
            EXPECT_EQ(printed.at(0).printer, QString::fromUtf8(c.configured).trimmed());
        }
        EXPECT_EQ(screen->receiptChoices().size(), c.direct ? 0 : 1);
        EXPECT_TRUE(screen->scanField()->hasFocus());
        if (*c.error) {
            EXPECT_TRUE(toasts().contains(c.error)) << toasts().join(" | ").toStdString();
        }
        const QString completed = QStringLiteral("POS Invoice %1 completed!").arg(screen->receiptChoices().isEmpty()
                                                                                      ? printed.at(0).invoice
                                                                                      : screen->receiptChoices().at(0)->voucherNumber());
        EXPECT_TRUE(toasts().contains(completed)) << "the sale is told whatever its receipt: " << toasts().join(" | ").toStdString();
    }
}

// Where no printer is installed the choice offers the PDF file alone (no copies), and Print writes the receipt's own
// bytes to the file named.
TEST_F(PosCounterReceiptTest, WithoutAPrinterTheReceiptIsSavedAsAPdfFile)
{
    installed.clear();
    ReceiptOutput::setPrint(nullptr); // the real printing
    QTemporaryDir folder;
    ShownWindow shown;
    auto* screen = showCounter(shown);
    QCoreApplication::processEvents();
    screen->scanGuard()->setClock([this] { return now; });
    sell(screen, "8901000000011");
    ASSERT_EQ(screen->receiptChoices().size(), 1);
    ReceiptPrintChoice* choice = screen->receiptChoices().at(0);
    EXPECT_EQ(choice->printerBox()->count(), 1);
    EXPECT_EQ(choice->printerBox()->currentText(), "Save as PDF file");
    EXPECT_FALSE(choice->copiesBox()->isEnabled());
    EXPECT_TRUE(choice->fileField()->isVisible());
    EXPECT_TRUE(choice->fileField()->text().endsWith("Receipt INV-26-27-0001.pdf"));
    const QString file = folder.filePath("receipts/first.pdf");
    choice->fileField()->setText(file);
    QTest::mouseClick(choice->printButton(), Qt::LeftButton);
    QFile written(file);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    EXPECT_TRUE(pdfPageTexts(written.readAll()).join('\n').contains("No: INV/26-27/0001"));
    EXPECT_TRUE(screen->receiptChoices().isEmpty());
}

// Leaving the counter, or closing the main window, with receipts not printed asks first and names them (with the
// basket when it holds lines). KEEP EDITING, the default, keeps the counter with every choice open; DISCARD lets it
// go, and what the question named is not told again: only a scan held under the question is.
TEST_F(PosCounterReceiptTest, LeavingTheCounterAsksBeforeReceiptsNotPrintedGo)
{
    QStackedWidget stack;
    stack.resize(1280, 720);
    AppNavigator::attach(&stack);
    AppNavigator::setRoot(new QWidget);
    auto* screen = new FastPosBillingScreen;
    AppNavigator::push(screen);
    stack.show();
    QCoreApplication::processEvents();
    screen->scanGuard()->setClock([this] { return now; });
    sell(screen, "8901000000011");
    sell(screen, "8901000000011");
    ASSERT_EQ(screen->receiptChoices().size(), 2);

    const QString receipts = "The receipts of POS Invoice INV/26-27/0001 and INV/26-27/0002 not printed will be lost.";
    EXPECT_EQ(answering([screen] { AppNavigator::pop(screen); }), receipts) << "the back arrow";
    EXPECT_EQ(AppNavigator::depth(), 2);
    bool mayQuit = true;
    EXPECT_EQ(answering([&mayQuit] { mayQuit = LeaveGuard::mayQuit(); }), receipts) << "the main window's close";
    EXPECT_FALSE(mayQuit);
    EXPECT_EQ(screen->receiptChoices().size(), 2);
    EXPECT_EQ(answering([&mayQuit] { mayQuit = LeaveGuard::mayQuit(); }, "DISCARD"), receipts);
    EXPECT_TRUE(mayQuit) << "the window may close";
    EXPECT_TRUE(printed.isEmpty());

    scanInto(screen->window(), now, "8901000000011"); // one line in the basket
    QString asked;
    QTimer::singleShot(0, [this, &asked] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box)
            return;
        asked = readText(box->text());
        QApplication::setActiveWindow(box);
        scanInto(box, now, "8901000000028");
        for (QAbstractButton* button : box->buttons())
            if (button->text() == "DISCARD")
                button->click();
    });
    AppNavigator::pop(screen);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
    EXPECT_EQ(asked, "1 line not saved and the receipts of POS Invoice INV/26-27/0001 and INV/26-27/0002 not printed will be lost.");
    EXPECT_EQ(AppNavigator::depth(), 1);
    const QStringList told = toasts();
    EXPECT_TRUE(told.contains("Scan \"8901000000028\" was not taken: the counter was left.")) << told.join(" | ").toStdString();
    for (const QString& toast : told)
        EXPECT_FALSE(toast.contains("were not printed")) << toast.toStdString();
    EXPECT_TRUE(printed.isEmpty());
    AppNavigator::attach(nullptr);
}

// The leave question never breaks a voucher number across its lines ("INV/" at the end of one line and "26-27/0005"
// on the next): laid out as the question's label lays it, at its own width and at any narrower one.
TEST_F(PosCounterReceiptTest, TheLeaveQuestionKeepsEachVoucherNumberWhole)
{
    QStackedWidget stack;
    stack.resize(1280, 720);
    AppNavigator::attach(&stack);
    AppNavigator::setRoot(new QWidget);
    auto* screen = new FastPosBillingScreen;
    AppNavigator::push(screen);
    stack.show();
    QCoreApplication::processEvents();
    screen->scanGuard()->setClock([this] { return now; });
    for (int sale = 0; sale < 5; ++sale)
        sell(screen, "8901000000011");
    ASSERT_EQ(screen->receiptChoices().size(), 5);

    QString shown;
    QFont font;
    int width = 0;
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box)
            return;
        if (auto* label = box->findChild<QLabel*>("qt_msgbox_label")) {
            shown = label->text();
            font = label->font();
            width = label->contentsRect().width();
        }
        QTest::keyClick(box, Qt::Key_Escape);
    });
    AppNavigator::pop(screen);
    ASSERT_TRUE(shown.contains("0005")) << shown.toStdString();
    EXPECT_EQ(readText(shown), "The receipts of POS Invoice INV/26-27/0001, INV/26-27/0002, INV/26-27/0003, INV/26-27/0004 "
                               "and INV/26-27/0005 not printed will be lost.");
    const QStringList numbers = {"INV/26-27/0001", "INV/26-27/0002", "INV/26-27/0003", "INV/26-27/0004", "INV/26-27/0005"};
    QList<int> widths{width};
    for (int w = 120; w <= 600; w += 3)
        widths << w;
    for (const int w : widths) {
        QTextLayout layout(shown, font);
        QTextOption option;
        option.setWrapMode(QTextOption::WordWrap);
        layout.setTextOption(option);
        layout.beginLayout();
        QStringList lines;
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            line.setLineWidth(w);
            lines << readText(shown.mid(line.textStart(), line.textLength()));
        }
        layout.endLayout();
        for (const QString& number : numbers)
            EXPECT_TRUE(std::any_of(lines.cbegin(), lines.cend(), [&](const QString& l) { return l.contains(number); }))
                << number.toStdString() << " broken at " << w << " px: " << lines.join(" | ").toStdString();
    }
    EXPECT_EQ(screen->receiptChoices().size(), 5) << "kept";
    AppNavigator::attach(nullptr);
}

// The question names every receipt up to ten; past that, the first nine and how many more.
TEST(ReceiptPrintChoiceNames, TheReceiptsAreNamedAsAQuestionNamesThem)
{
    QStringList numbers;
    for (int i = 1; i <= 12; ++i)
        numbers << QStringLiteral("INV/%1").arg(i);
    const std::pair<int, const char*> cases[] = {
        {1, "the receipt of POS Invoice INV/1"},
        {2, "the receipts of POS Invoice INV/1 and INV/2"},
        {3, "the receipts of POS Invoice INV/1, INV/2 and INV/3"},
        {10, "the receipts of POS Invoice INV/1, INV/2, INV/3, INV/4, INV/5, INV/6, INV/7, INV/8, INV/9 and INV/10"},
        {12, "the receipts of POS Invoice INV/1, INV/2, INV/3, INV/4, INV/5, INV/6, INV/7, INV/8, INV/9 and 3 more"},
    };
    for (const auto& [count, expected] : cases)
        EXPECT_EQ(ReceiptPrintChoice::receiptsOf(numbers.mid(0, count)), QString::fromUtf8(expected)) << count;
}

} // namespace

namespace {

// The counter as the main window holds it: a page over the toast strip.
struct CounterWindow {
    QWidget window;
    QStackedWidget* pages = new QStackedWidget;
    FastPosBillingScreen* counter = new FastPosBillingScreen;
    CounterWindow()
    {
        auto* layout = new QVBoxLayout(&window);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(0);
        layout->addWidget(pages, 1);
        layout->addWidget(new ToastStrip);
        AppNavigator::attach(pages);
        AppNavigator::setRoot(counter);
        window.resize(1280, 720);
        window.show();
        QCoreApplication::processEvents();
    }
    ~CounterWindow()
    {
        for (ToastView* toast : DesktopToast::shown())
            delete toast;
        AppNavigator::attach(nullptr);
    }
};

} // namespace

// A receipt that failed on the configured printer is still listed after the next sale is completed, however long the
// cashier took over it.
TEST_F(PosCounterReceiptTest, AFailedReceiptIsStillListedAfterTheNextSale)
{
    sql::exec(db(), "UPDATE company_profile SET pos_printer_name = 'Thermal'");
    CounterWindow main;
    main.counter->scanGuard()->setClock([this] { return now; });
    failure = "Paper out";
    sell(main.counter, "8901000000011");
    const QString failed = "POS Invoice INV/26-27/0001: sale saved, receipt failed: Paper out";
    ASSERT_TRUE(toasts().contains(failed)) << toasts().join(" | ").toStdString();
    for (ToastView* toast : DesktopToast::shown())
        fireTimer(toast->lifetime());

    failure.clear();
    sell(main.counter, "8901000000028");
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
    EXPECT_EQ(printed.size(), 1);
    EXPECT_TRUE(toasts().contains(failed)) << toasts().join(" | ").toStdString();
}
