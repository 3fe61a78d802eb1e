#include "pos_counter_fixture.h"

#include "data/company_file/sql.h"
#include "presentation/framework/leave_guard.h"
#include "presentation/framework/desktop_toast.h"
#include "presentation/framework/scan_burst_guard.h"

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QMessageBox>
#include <QVBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QTimer>
#include <QPushButton>
#include <QTableView>
#include <QTest>

namespace {

// The counter by keyboard: a scanner's Enter adds, F7 takes off, F4 returns to the field, F2 completes and prints.
TEST_F(PosCounterScreenTest, KeyboardSale)
{
    addScannable("GEAR", 10, 50, 18, "8901");
    addProduct("BELT", 10, 4, 20, 5);
    ShownWindow shown;
    auto* screen = new FastPosBillingScreen(&shown.window);
    shown.window.resize(1280, 720);
    screen->resize(1280, 720);
    screen->show();
    int printed = 0;
    screen->state().setReceiptPrinter([&printed](const QByteArray&, const QString&) { ++printed; });
    const auto label = [screen](const QString& prefix) {
        for (auto* l : screen->findChildren<QLabel*>())
            if (l->text().startsWith(prefix))
                return l;
        return static_cast<QLabel*>(nullptr);
    };
    ASSERT_TRUE(label("Sequence No: ")); // no number until the load
    QCoreApplication::processEvents(); // the load after the first show
    ASSERT_TRUE(label("Sequence No: INV/26-27/0001"));
    QLineEdit* scan = screen->scanField();
    EXPECT_TRUE(scan->hasFocus());
    EXPECT_GT(screen->basketView()->parentWidget()->height(), 200);

    for (int i = 0; i < 3; ++i) {
        QTest::keyClicks(scan, " 8901");
        QTest::keyClick(scan, Qt::Key_Return);
    }
    EXPECT_TRUE(scan->text().isEmpty());
    QTest::keyClicks(scan, "belt");
    QTest::keyClick(scan, Qt::Key_Return);
    EXPECT_EQ(scan->text(), ""); // not found, cleared all the same
    QTest::keyClicks(scan, "00114"); // what is left of a cut scan
    QTest::keyClick(scan, Qt::Key_Escape);
    EXPECT_EQ(scan->text(), "");
    EXPECT_TRUE(scan->hasFocus());
    auto* model = screen->basketView()->model();
    ASSERT_EQ(model->rowCount(), 1);
    EXPECT_EQ(model->index(0, 0).data().toString(), "GEAR");
    EXPECT_EQ(model->index(0, 1).data().toString(), "₹ 50.00"); // the company's decimals, as the totals
    EXPECT_EQ(model->index(0, 2).data().toString(), "3 PCS");
    EXPECT_EQ(model->index(0, 3).data().toString(), "₹ 150.00");
    EXPECT_TRUE(label("₹ 177.00")); // grand total with 18 % tax

    // UPI by its button, F4 back to the scan field, F2 completes.
    for (auto* b : screen->findChildren<QPushButton*>())
        if (b->text() == "UPI / BANK")
            b->click();
    EXPECT_EQ(screen->state().paymentMode(), "UPI");
    QTest::keyClick(scan, Qt::Key_F4);
    EXPECT_TRUE(scan->hasFocus());
    EXPECT_EQ(tabStops(screen), QList<QWidget*>{scan}); // the buttons are worked by their keys
    QTest::keyClick(scan, Qt::Key_F2);
    EXPECT_EQ(printed, 1);
    EXPECT_EQ(model->rowCount(), 0);
    ASSERT_TRUE(label("Sequence No: INV/26-27/0002"));
    EXPECT_TRUE(scan->hasFocus());
    EXPECT_EQ(sql::scalar(db(), "SELECT payment_mode FROM inventory_vouchers").toString(), "UPI");

    QTest::keyClick(scan, Qt::Key_Return); // blank: nothing
    QTest::keyClicks(scan, "8901");
    QTest::keyClick(scan, Qt::Key_Return);
    ASSERT_EQ(model->rowCount(), 1);
    QTest::keyClick(scan, Qt::Key_F7);
    EXPECT_EQ(model->rowCount(), 0);
}

// A price held with three decimals reads as held in the basket; the line's amount keeps the company's decimals:
// "₹ 99.995 × 2 = ₹ 199.99".
TEST_F(PosCounterScreenTest, APriceHeldWithMoreDecimalsReadsAsHeldAndTheLineAddsUp)
{
    addScannable("SEAL KIT", 10, 99.995, 0, "8902");
    ShownWindow shown;
    FastPosBillingScreen* screen = showCounter(shown);
    QCoreApplication::processEvents(); // the load after the first show
    for (int i = 0; i < 2; ++i) {
        QTest::keyClicks(screen->scanField(), "8902");
        QTest::keyClick(screen->scanField(), Qt::Key_Return);
    }
    const QAbstractItemModel* basket = screen->basketView()->model();
    ASSERT_EQ(basket->rowCount(), 1);
    EXPECT_EQ(basket->index(0, 1).data().toString(), "₹ 99.995");
    EXPECT_EQ(basket->index(0, 2).data().toString(), "2 PCS");
    EXPECT_EQ(basket->index(0, 3).data().toString(), "₹ 199.99");
}

// After each sale and its printer dialog, closed by Escape, the keys work again at once: focus is back on the
// scan field, so F2 completes the next sale without a click.
// While the receipt of a completed sale is being printed (its printer's dialog coming up), the counter already
// takes the next customer's scan: it is not dropped and it lands in the next basket.
TEST_F(PosCounterScreenTest, AScanTypedWhileTheReceiptPrintsStartsTheNextSale)
{
    addScannable("GEAR", 10, 50, 18, "8901");
    ShownWindow shown;
    auto* screen = showCounter(shown);
    QCoreApplication::processEvents(); // the load after the first show
    QLineEdit* scan = screen->scanField();
    bool liveWhilePrinting = false;
    screen->state().setReceiptPrinter([&](const QByteArray&, const QString&) {
        liveWhilePrinting = scan->isEnabled() && !screen->state().isLoading();
        QTest::keyClicks(scan, "8901");
        QTest::keyClick(scan, Qt::Key_Return);
    });
    QTest::keyClicks(scan, "8901");
    QTest::keyClick(scan, Qt::Key_Return);
    QTest::keyClick(scan, Qt::Key_F2);
    EXPECT_TRUE(liveWhilePrinting);
    ASSERT_EQ(screen->state().lines().size(), 1);
    EXPECT_EQ(screen->state().lines().first().quantity, 1);
    EXPECT_EQ(sql::scalar(db(), "SELECT COUNT(*) FROM inventory_vouchers").toInt(), 1);
}

TEST_F(PosCounterScreenTest, TheKeysWorkAgainAfterEverySaleAndItsDialog)
{
    addScannable("GEAR", 10, 50, 18, "8901");
    ShownWindow shown;
    auto* screen = showCounter(shown);
    int printed = 0;
    screen->state().setReceiptPrinter([&](const QByteArray&, const QString&) {
        ++printed;
        QDialog dialog(screen);
        auto* field = new QLineEdit(&dialog);
        field->setFocus();
        QTimer::singleShot(0, &dialog, [&dialog] { QTest::keyClick(&dialog, Qt::Key_Escape); });
        dialog.exec();
    });
    QCoreApplication::processEvents();
    QLineEdit* scan = screen->scanField();
    for (int sale = 1; sale <= 3; ++sale) {
        QTest::keyClicks(QApplication::focusWidget(), "8901");
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        ASSERT_EQ(screen->basketView()->model()->rowCount(), 1) << "sale " << sale;
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_F2);
        QCoreApplication::processEvents();
        EXPECT_EQ(printed, sale);
        EXPECT_TRUE(scan->hasFocus()) << "sale " << sale;
    }
    EXPECT_EQ(sql::scalar(db(), "SELECT COUNT(*) FROM inventory_vouchers").toInt(), 3);
}

// A scanner types the code's digits and Enter into whatever holds the focus. Whatever was clicked or tabbed to
// before, the scan adds its line and presses no button: the scan field owns the counter's keyboard.
TEST_F(PosCounterScreenTest, AScanAddsItsLineWhateverWasClickedOrTabbedBefore)
{
    addScannable("GEAR", 50, 50, 18, "8901");
    addScannable("BELT", 50, 20, 5, "8902");
    struct Case {
        const char* before; // how the focus was put somewhere else before the scan
        QString button;     // the button clicked, or tabbed to from the scan field
        int tabs;           // 0: clicked
    };
    const QList<Case> cases = {
        {"DELETE tabbed to", "DELETE [F7]", 1},
        {"CASH tabbed to", "CASH", 2},
        {"UPI / BANK tabbed to", "UPI / BANK", 3},
        {"COMPLETE & PRINT tabbed to", "COMPLETE & PRINT [F2]", 4},
        {"DELETE clicked", "DELETE [F7]", 0},
        {"CASH clicked", "CASH", 0},
        {"UPI / BANK clicked", "UPI / BANK", 0},
        {"the page itself", QString(), 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.before);
        ShownWindow shown;
        auto* screen = showCounter(shown);
        int printed = 0;
        screen->state().setReceiptPrinter([&printed](const QByteArray&, const QString&) { ++printed; });
        QCoreApplication::processEvents();
        QLineEdit* scan = screen->scanField();
        // Each key goes to whatever holds the focus as it comes.
        const auto scanCode = [](const char* code) {
            for (const char* digit = code; *digit; ++digit)
                QTest::keyClick(QApplication::focusWidget(), *digit);
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        };
        scanCode("8901");
        scanCode("8902");
        QPushButton* button = nullptr;
        for (auto* b : screen->findChildren<QPushButton*>())
            if (!c.button.isEmpty() && b->text().replace(QStringLiteral("&&"), QStringLiteral("&")) == c.button)
                button = b;
        ASSERT_TRUE(c.button.isEmpty() || button);
        if (c.button.isEmpty())
            screen->setFocus();
        else if (c.tabs == 0)
            QTest::mouseClick(button, Qt::LeftButton);
        for (int i = 0; i < c.tabs; ++i)
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        const int linesBefore = int(screen->state().lines().size());
        int pressed = 0;
        for (auto* b : screen->findChildren<QPushButton*>())
            QObject::connect(b, &QPushButton::clicked, screen, [&pressed] { ++pressed; });

        scanCode("8901");
        EXPECT_EQ(pressed, 0);
        EXPECT_EQ(printed, 0);
        ASSERT_EQ(screen->state().lines().size(), linesBefore);
        EXPECT_EQ(screen->state().lines().front().name, "GEAR");
        EXPECT_EQ(screen->state().lines().front().quantity, 2);
        EXPECT_TRUE(scan->hasFocus());
        EXPECT_TRUE(scan->text().isEmpty());
        EXPECT_EQ(sql::scalar(db(), "SELECT COUNT(*) FROM inventory_vouchers").toInt(), 0);
    }
}

// While the counter's window is not the active one its scan field does not count as focused, and lets its Return
// pass back to the page. A key sent to the page then reaches the scan field once: the scan is taken, an Enter on
// the empty field does nothing, and no key goes round in a loop.
TEST_F(PosCounterScreenTest, KeysOnThePageOfAWindowNotActiveReachTheScanFieldOnce)
{
    addScannable("GEAR", 50, 50, 18, "8901");
    ShownWindow shown;
    auto* screen = showCounter(shown);
    QCoreApplication::processEvents();
    QWidget elsewhere;
    elsewhere.show();
    const auto typeOnPage = [&](const QString& keys, Qt::Key end) {
        QApplication::setActiveWindow(&elsewhere);
        ASSERT_FALSE(screen->window()->isActiveWindow());
        for (const QChar key : keys)
            QTest::keyClick(screen, key.toLatin1());
        QTest::keyClick(screen, end);
        QCoreApplication::processEvents();
    };
    typeOnPage("8901", Qt::Key_Return);
    ASSERT_EQ(screen->state().lines().size(), 1);
    EXPECT_EQ(screen->state().lines().front().quantity, 1);
    typeOnPage("8901", Qt::Key_Enter);
    EXPECT_EQ(screen->state().lines().front().quantity, 2);
    typeOnPage(QString(), Qt::Key_Return);
    typeOnPage(QString(), Qt::Key_Enter);
    EXPECT_EQ(screen->state().lines().front().quantity, 2);
    EXPECT_TRUE(screen->scanField()->text().isEmpty());
}

// Digits a person typed and left in the scan field do not join the next scan: the scan replaces them, its item goes
// into the basket and nothing is refused.
TEST_F(PosCounterScreenTest, DigitsLeftInTheScanFieldDoNotJoinAScan)
{
    addScannable("GEAR", 50, 50, 18, "8906001000107");
    ShownWindow shown;
    auto* screen = showCounter(shown);
    QCoreApplication::processEvents();
    qint64 now = 1000;
    screen->scanGuard()->setClock([&now] { return now; });
    for (const char digit : std::string("89060")) {
        now += 300;
        QTest::keyClick(screen->scanField(), digit);
    }
    now += 400;
    scanInto(screen->window(), now, "8906001000107", 3, 3);
    QCoreApplication::processEvents();
    ASSERT_EQ(screen->state().lines().size(), 1);
    EXPECT_EQ(screen->state().lines().front().name, "GEAR");
    EXPECT_EQ(screen->scanField()->text(), "");
    for (const ToastView* toast : DesktopToast::shown())
        EXPECT_FALSE(toast->message().startsWith("Barcode not found")) << toast->message().toStdString();
}

// A counter that did not load scans nothing: its scan field is off and says why.
TEST_F(PosCounterScreenTest, AFailedLoadTurnsTheScanFieldOffAndSaysWhy)
{
    sql::exec(db(), "DELETE FROM company_profile");
    ShownWindow shown;
    auto* screen = new FastPosBillingScreen(&shown.window);
    screen->show();
    QCoreApplication::processEvents();
    ASSERT_TRUE(screen->state().loadFailed());
    EXPECT_FALSE(screen->scanField()->isEnabled());
    EXPECT_EQ(screen->scanField()->placeholderText(), "Counter not loaded");
    // The reason is read whole, wrapped where the basket would be, not cut in the scan field.
    const QLabel* reason = nullptr;
    for (const QLabel* l : screen->findChildren<QLabel*>())
        if (l->text().contains("Counter not loaded: Company profile not found.") && l->isVisible())
            reason = l;
    ASSERT_NE(reason, nullptr);
    EXPECT_TRUE(reason->wordWrap());
    // No amount that was never read: the totals show a dash, and the Tax row keeps its place.
    int dashes = 0;
    bool taxRowShown = false;
    for (auto* l : screen->findChildren<QLabel*>()) {
        EXPECT_FALSE(l->text().contains("0.00")) << l->text().toStdString();
        taxRowShown = taxRowShown || (l->text() == "Tax Amount" && l->isVisible());
        dashes += l->text() == "—" ? 1 : 0;
    }
    EXPECT_TRUE(taxRowShown);
    EXPECT_EQ(dashes, 3); // Subtotal, Tax Amount, GRAND TOTAL
}

// The print dialog after F2 appears a moment after the sale, when the cashier may already scan the next buyer's
// first item. The scan presses nothing in the dialog (its Return is not the dialog's Enter): the dialog waits for
// the cashier, and once it is answered the scanned item is the first line of the next sale. The cashier's own keys
// on the dialog work as before.
TEST_F(PosCounterScreenTest, AScanWhileThePrintDialogIsOpenPressesNothingAndStartsTheNextSale)
{
    addScannable("GEAR", 50, 50, 18, "8901000000011");
    addScannable("BELT", 50, 20, 5, "8901000000028");
    struct Case {
        const char* answer;
        bool printed;   // Print pressed by the cashier's Enter
        QString copies; // what the cashier typed into the dialog
    };
    const QList<Case> cases = {
        {"Escape", false, ""},
        {"a copy count typed at a person's pace, then Enter", true, "2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer);
        ShownWindow shown;
        auto* screen = showCounter(shown);
        QCoreApplication::processEvents();
        qint64 now = 1000;
        screen->scanGuard()->setClock([&now] { return now; });
        int printPressed = 0;
        bool openAfterScan = false;
        QString copiesTyped;
        // The stand-in of the printer's dialog: a printer drop-down with the focus, a copy count, Print (Enter) and
        // Cancel (Escape).
        screen->state().setReceiptPrinter([&](const QByteArray&, const QString&) {
            QDialog dialog(screen);
            auto* layout = new QVBoxLayout(&dialog);
            auto* printer = new QComboBox(&dialog);
            printer->addItems({"PDF", "Thermal"});
            auto* copies = new QLineEdit(&dialog);
            auto* print = new QPushButton("Print", &dialog);
            auto* cancel = new QPushButton("Cancel", &dialog);
            for (QWidget* w : std::initializer_list<QWidget*>{printer, copies, print, cancel})
                layout->addWidget(w);
            print->setDefault(true);
            QObject::connect(print, &QPushButton::clicked, &dialog, [&] {
                ++printPressed;
                dialog.accept();
            });
            QObject::connect(cancel, &QPushButton::clicked, &dialog, &QDialog::reject);
            printer->setFocus();
            QTimer::singleShot(0, &dialog, [&] {
                QApplication::setActiveWindow(&dialog);
                scanInto(&dialog, now, "8901000000028");
                // Still open, the drop-down showing what it showed before.
                openAfterScan = dialog.isVisible() && printer->currentText() == "PDF" && copies->text().isEmpty();
                if (!openAfterScan)
                    return;
                if (c.printed) {
                    copies->setFocus();
                    now += 250;
                    QTest::keyClick(copies, '2');
                    now += 250;
                    QTest::keyClick(copies, Qt::Key_Return);
                } else {
                    now += 250;
                    QTest::keyClick(printer, Qt::Key_Escape);
                }
            });
            dialog.exec();
            copiesTyped = copies->text();
        });
        QLineEdit* scan = screen->scanField();
        QTest::keyClicks(scan, "8901000000011");
        QTest::keyClick(scan, Qt::Key_Return);
        QTest::keyClick(scan, Qt::Key_F2);
        QCoreApplication::processEvents(); // the dialog is answered: the held scan goes in

        EXPECT_TRUE(openAfterScan);
        EXPECT_EQ(printPressed, c.printed ? 1 : 0);
        EXPECT_EQ(copiesTyped, c.copies);
        EXPECT_EQ(sql::scalar(db(), "SELECT group_concat(item_name) FROM inventory_voucher_items").toString(), "GEAR");
        ASSERT_EQ(screen->state().lines().size(), 1);
        EXPECT_EQ(screen->state().lines().front().name, "BELT");
        EXPECT_TRUE(screen->scanGuard()->pendingCodes().isEmpty());
        EXPECT_TRUE(scan->text().isEmpty());
        sql::exec(db(), "DELETE FROM inventory_voucher_items");
    }
}

// The back arrow pressed with lines in the basket asks "Unsaved Entries" (KEEP EDITING by Enter). A scan while it
// is open answers nothing; the cashier's Enter keeps the basket, and the scanned item joins it.
TEST_F(PosCounterScreenTest, AScanWhileTheLeaveQuestionIsOpenAnswersNothingAndJoinsTheBasket)
{
    addScannable("GEAR", 50, 50, 18, "8901000000011");
    addScannable("BELT", 50, 20, 5, "8901000000028");
    ShownWindow shown;
    auto* screen = showCounter(shown);
    QCoreApplication::processEvents();
    qint64 now = 1000;
    screen->scanGuard()->setClock([&now] { return now; });
    QTest::keyClicks(screen->scanField(), "8901000000011");
    QTest::keyClick(screen->scanField(), Qt::Key_Return);

    QString asked;
    bool openAfterScan = false;
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box)
            return;
        asked = readText(box->text());
        QApplication::setActiveWindow(box);
        scanInto(box, now, "8901000000028");
        openAfterScan = box->isVisible();
        now += 250;
        QTest::keyClick(box->focusWidget(), Qt::Key_Return); // the cashier's Enter
    });
    const bool left = LeaveGuard::mayLeave(screen);
    QCoreApplication::processEvents();

    EXPECT_EQ(asked, "1 line not saved will be lost.");
    EXPECT_TRUE(openAfterScan);
    EXPECT_FALSE(left); // kept by the cashier's Enter
    QStringList names;
    for (const DocumentLine& line : screen->state().lines())
        names << line.name;
    EXPECT_EQ(names, QStringList({"GEAR", "BELT"}));
    // A code that names no product is refused by name once the question is answered.
    QStringList errors;
    FunctionReport report([&errors](ToastType type, const QString& text) {
        if (type == ToastType::error)
            errors << text;
    });
    screen->state().setUserReport(&report);
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box)
            return;
        QApplication::setActiveWindow(box);
        scanInto(box, now, "4000000000000");
        now += 250;
        QTest::keyClick(box->focusWidget(), Qt::Key_Escape);
    });
    EXPECT_FALSE(LeaveGuard::mayLeave(screen));
    QCoreApplication::processEvents();
    EXPECT_EQ(errors, QStringList{"Barcode not found: \"4000000000000\""});
    EXPECT_EQ(screen->state().lines().size(), 2);
    screen->state().setUserReport(nullptr);
}

// A code typed into the scan field without its Return is part of the sale F2 completes: it never stays behind for the
// next customer's first Return.
TEST_F(PosCounterScreenTest, F2SellsTheCodeLeftInTheScanField)
{
    addScannable("GEAR", 10, 50, 0, "8901");
    addScannable("BELT", 10, 20, 0, "8902");
    ShownWindow shown;
    FastPosBillingScreen* screen = showCounter(shown);
    QCoreApplication::processEvents();
    screen->state().setReceiptPrinter([](const QByteArray&, const QString&) {});
    qint64 now = 1000;
    screen->scanGuard()->setClock([&now] { return now; });
    QLineEdit* scan = screen->scanField();
    const auto typeByHand = [&](const char* text) { // a person's pace, no Return
        for (const char* c = text; *c; ++c) {
            now += 300;
            QTest::keyClick(scan, *c);
        }
        now += 400;
    };
    scanInto(screen->window(), now, "8901", 3, 3);
    typeByHand("8902");
    QTest::keyClick(scan, Qt::Key_F2);
    EXPECT_EQ(sql::scalar(db(), "SELECT COUNT(*) FROM inventory_voucher_items").toInt(), 2);
    EXPECT_EQ(sql::scalar(db(), "SELECT total_amount FROM inventory_vouchers").toDouble(), 70.0);
    EXPECT_EQ(scan->text(), "");
    // A text that names no product completes nothing: the basket stays and the text is named.
    now += 1000;
    scanInto(screen->window(), now, "8901", 3, 3);
    typeByHand("89o2");
    QTest::keyClick(scan, Qt::Key_F2);
    EXPECT_EQ(sql::scalar(db(), "SELECT COUNT(*) FROM inventory_vouchers").toInt(), 1);
    EXPECT_EQ(screen->state().lines().size(), 1);
    EXPECT_EQ(scan->text(), "");
    QStringList told;
    for (const ToastView* toast : DesktopToast::shown())
        told << toast->message();
    EXPECT_TRUE(told.contains("Sale not completed: \"89o2\" in the scan field was not taken. Barcode not found: \"89o2\""))
        << told.join(" | ").toStdString();
}

} // namespace
