#include "adjustment_fixture.h"
#include "presentation/documents/return_desk_widgets.h"

#include "presentation/shell/screen_registry.h"
#include "presentation/framework/scan_burst_guard.h"
#include "presentation/masters/stock_adjustment_screen.h"
#include "presentation/widgets/field_message.h"
#include "presentation/widgets/icons.h"
#include "support/widget_helpers.h"

#include <QComboBox>
#include <QLabel>
#include <QListView>
#include <QPushButton>
#include <QTest>

namespace {

using Col = AdjustmentLinesModel::Column;

class ScreenWidget : public StockAdjustmentTest {
protected:
    void SetUp() override
    {
        StockAdjustmentTest::SetUp();
        screen = new StockAdjustmentScreen(&main.window);
        screen->resize(1200, 760);
        screen->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(screen));
        // The tests type at a person's pace unless they scan.
        if (auto* guard = screen->findChild<ScanBurstGuard*>())
            guard->setClock([this] { return now += gapMs; });
    }
    // A scanner: the code's characters and Return 3 ms apart into what holds the keyboard, after a pause.
    void scan(const QString& code)
    {
        now += 500;
        gapMs = 0; // the clock moves only here
        for (const QChar c : code) {
            now += 3;
            QTest::keyClick(QApplication::focusWidget(), c.toLatin1(), c.isUpper() || c == '-' ? Qt::ShiftModifier : Qt::NoModifier);
        }
        now += 3;
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        gapMs = 200;
        QCoreApplication::processEvents();
    }
    QString cell(int row, Col column) const
    {
        return screen->linesModel()->index(row, screen->linesModel()->section(column)).data().toString();
    }
    // Opens the editor of a line's cell and returns it.
    QLineEdit* editCell(int row, Col column)
    {
        const QModelIndex index = screen->linesModel()->index(row, screen->linesModel()->section(column));
        screen->linesView()->setFocus();
        screen->linesView()->setCurrentIndex(index);
        return qobject_cast<QLineEdit*>(screen->linesView()->indexWidget(index));
    }
    QLineEdit* openEditor() const
    {
        const QModelIndex current = screen->linesView()->currentIndex();
        return qobject_cast<QLineEdit*>(screen->linesView()->indexWidget(current));
    }

    ShownWindow main;
    StockAdjustmentScreen* screen = nullptr;
    qint64 now = 1000;
    int gapMs = 200;
};

TEST_F(ScreenWidget, OpensFromItsLauncherTile)
{
    ASSERT_TRUE(ScreenRegistry::available("StockAdjustmentScreen"));
    std::unique_ptr<QWidget> opened(ScreenRegistry::create("StockAdjustmentScreen"));
    EXPECT_NE(qobject_cast<StockAdjustmentScreen*>(opened.get()), nullptr);
    EXPECT_FALSE(ScreenRegistry::entry("StockAdjustmentScreen").popup);
}

TEST_F(ScreenWidget, TheItemCellIsWorkedWithTheKeyboard)
{
    auto* search = qobject_cast<ItemSearchCell*>(editCell(0, Col::Item));
    ASSERT_NE(search, nullptr);
    QTest::keyClicks(search, "b");
    EXPECT_EQ(search->dropdown(), nullptr); // one character does not search
    QTest::keyClicks(search, "o");
    ASSERT_NE(search->dropdown(), nullptr);
    EXPECT_EQ(search->dropdown()->model()->rowCount(), 1);
    EXPECT_EQ(search->dropdown()->width(), 340);
    QTest::keyClick(search, Qt::Key_Escape); // closes the list only
    EXPECT_EQ(search->dropdown(), nullptr);
    QTest::keyClicks(search, "l");
    ASSERT_NE(search->dropdown(), nullptr);
    EXPECT_FALSE(screen->state().lines()[0].productId); // typing alone changes nothing

    QTest::keyClick(search, Qt::Key_Down);
    QTest::keyClick(search, Qt::Key_Return);
    ASSERT_EQ(screen->state().lines()[0].productId, bolt);
    EXPECT_EQ(cell(0, Col::Item), "BOLT");
    EXPECT_EQ(cell(0, Col::SystemQty), "10");
    EXPECT_EQ(cell(0, Col::PhysicalCount), "10");
    EXPECT_EQ(cell(0, Col::Variance), "0");
    EXPECT_EQ(cell(0, Col::Direction), "—");
    EXPECT_EQ(cell(0, Col::NetValue), "—");

    // The pick moves on to the count; typing sets it at once, Tab goes on to the rate.
    QCoreApplication::processEvents();
    EXPECT_EQ(screen->linesModel()->columnAt(screen->linesView()->currentIndex().column()), Col::PhysicalCount);
    QLineEdit* count = openEditor();
    ASSERT_NE(count, nullptr);
    QTest::keyClick(count, Qt::Key_A, Qt::ControlModifier);
    // A sign typed stays as typed and is refused under the lines; the count stays the figure before it.
    QTest::keyClicks(count, "13-");
    EXPECT_EQ(count->text(), "13-");
    EXPECT_EQ(screen->state().lineRefusal().toStdString(), "Line 1 (BOLT): the physical count \"13-\" is refused: type a figure of 0 or more.");
    QTest::keyClick(count, Qt::Key_Backspace);
    EXPECT_EQ(screen->state().lineRefusal().toStdString(), "");
    EXPECT_DOUBLE_EQ(screen->state().lines()[0].physicalQty, 13);
    EXPECT_EQ(cell(0, Col::Variance), "+3");
    EXPECT_EQ(cell(0, Col::Direction), "INFLOW");
    EXPECT_EQ(cell(0, Col::NetValue), "₹ 45.00");
    QTest::keyClick(count, Qt::Key_Tab);
    QCoreApplication::processEvents();
    EXPECT_EQ(screen->linesModel()->columnAt(screen->linesView()->currentIndex().column()), Col::Rate);
    EXPECT_EQ(screen->footerLines()->text(), "Active Line Counts: 1");
    EXPECT_EQ(screen->footerTotal()->text(), "Cumulative Reconciliation Balance: ₹ 45.00 INFLOW");

    // Enter without a chosen entry closes the list and leaves the line as it was.
    auto* second = qobject_cast<ItemSearchCell*>(editCell(0, Col::Item));
    ASSERT_NE(second, nullptr);
    QTest::keyClick(second, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(second, "wa");
    ASSERT_NE(second->dropdown(), nullptr);
    QTest::keyClick(second, Qt::Key_Return);
    QCoreApplication::processEvents();
    EXPECT_EQ(screen->state().lines()[0].productId, bolt);
    EXPECT_DOUBLE_EQ(screen->state().lines()[0].physicalQty, 13);

    // Ctrl+Insert appends a line and opens its item cell.
    QTest::keyClick(screen->linesView(), Qt::Key_Insert, Qt::ControlModifier);
    ASSERT_EQ(screen->state().lines().size(), 2);
    EXPECT_EQ(screen->linesView()->currentIndex().row(), 1);
    EXPECT_NE(qobject_cast<ItemSearchCell*>(openEditor()), nullptr);
}

// A scanner's code typed into the lines names a product by its exact code only (NUT is B-1, BOLT B-10 and 890001):
// typed into an empty line's item cell it becomes that line's product, its count cell open; typed into a count it is
// no count but the next line; a product counted already takes the keyboard to its count; a part of a code is refused
// naming it and leaves the item cell empty.
TEST_F(ScreenWidget, AScanNamesTheProductOfALineByItsExactCode)
{
    sql::exec(db(), "UPDATE products SET item_code = 'B-10' WHERE id = ?", {bolt});
    sql::exec(db(), "UPDATE products SET item_code = 'B-1' WHERE id = ?", {nut});
    screen->state()._load();
    ASSERT_NE(screen->findChild<ScanBurstGuard*>(), nullptr) << "no scan is told from a person's typing";
    const auto current = [this] {
        const QModelIndex at = screen->linesView()->currentIndex();
        return std::pair(at.row(), screen->linesModel()->columnAt(at.column()));
    };
    ASSERT_NE(editCell(0, Col::Item), nullptr);
    scan("B-1");
    ASSERT_EQ(screen->state().lines().size(), 1);
    EXPECT_EQ(screen->state().lines()[0].productId, nut);
    EXPECT_EQ(cell(0, Col::Item), "NUT");
    EXPECT_EQ(current(), std::pair(0, Col::PhysicalCount));
    ASSERT_NE(openEditor(), nullptr);
    EXPECT_EQ(QApplication::focusWidget(), openEditor());

    scan("890001"); // into NUT's count
    ASSERT_EQ(screen->state().lines().size(), 2);
    EXPECT_DOUBLE_EQ(screen->state().lines()[0].physicalQty, 4);
    EXPECT_EQ(screen->state().lines()[1].productId, bolt);
    EXPECT_EQ(current(), std::pair(1, Col::PhysicalCount));

    scan("b-1");
    EXPECT_EQ(screen->state().lines().size(), 2);
    EXPECT_EQ(current(), std::pair(0, Col::PhysicalCount));

    QTest::keyClick(screen->linesView(), Qt::Key_Insert, Qt::ControlModifier);
    QTest::keyClicks(QApplication::focusWidget(), "wa");
    scan("B-");
    ASSERT_EQ(screen->state().lines().size(), 3);
    EXPECT_FALSE(screen->state().lines()[2].productId);
    EXPECT_EQ(openEditor() ? openEditor()->text() : QString("(closed)"), "");
    EXPECT_EQ(screen->messageBar()->shownText(), "Barcode not found: \"B-\"");
}

TEST_F(ScreenWidget, LinesShowTheirCountsRatesAndSavedDifferences)
{
    StockAdjustmentScreenState& state = screen->state();
    sql::exec(db(), "UPDATE products SET purchase_price = 0 WHERE id = ?", {washer});
    state.pickProduct(0, productRow(washer));
    EXPECT_EQ(cell(0, Col::Rate), "");
    state.setPhysicalCount(0, "");
    EXPECT_EQ(cell(0, Col::PhysicalCount), "0");
    EXPECT_EQ(cell(0, Col::Variance), "-6");
    EXPECT_EQ(cell(0, Col::NetValue), "₹ 0.00");
    state._addBlankLine();
    state.pickProduct(1, productRow(nut));
    state.setPhysicalCount(1, "9");
    EXPECT_EQ(cell(1, Col::Variance), "+5");
    EXPECT_EQ(cell(1, Col::Direction), "INFLOW");
    EXPECT_EQ(screen->linesModel()->index(1, screen->linesModel()->section(Col::Variance)).data(Qt::ForegroundRole).value<QBrush>().color(),
              QColor(0x16, 0xa3, 0x4a));
    EXPECT_EQ(cell(1, Col::Remove), Icons::text(Icons::close));

    // Removing the only line leaves a blank one.
    state._removeLine(1);
    state._removeLine(0);
    ASSERT_EQ(screen->linesModel()->rowCount(), 1);
    EXPECT_EQ(cell(0, Col::SystemQty), "—");

    // Saved, then opened from the history: the loss reads -3 with no count column and no remove button.
    state.setReason("Other");
    state.pickProduct(0, productRow(bolt));
    state.setPhysicalCount(0, "7");
    QTest::mouseClick(screen->saveButton(), Qt::LeftButton);
    EXPECT_EQ(screen->messageBar()->text(), "ADJ/26-27/0001 saved — 1 line(s) posted");
    EXPECT_FALSE(screen->saveButton()->isEnabled());
    EXPECT_EQ(screen->footerBadge()->text(), "POSTED LOG");
    EXPECT_EQ(screen->shownHistoryNumbers(), QStringList{"ADJ/26-27/0001"});
    const QModelIndex tile = screen->historyView()->model()->index(0, 0);
    QTest::mouseClick(screen->historyView()->viewport(), Qt::LeftButton, {}, screen->historyView()->visualRect(tile).center());
    ASSERT_TRUE(state.viewMode());
    EXPECT_EQ(screen->linesModel()->section(Col::PhysicalCount), -1);
    EXPECT_EQ(screen->linesModel()->headerData(2, Qt::Horizontal).toString(), "Adjusted Qty");
    EXPECT_EQ(cell(0, Col::SystemQty), "-3");
    EXPECT_EQ(cell(0, Col::Variance), "-3");
    EXPECT_EQ(cell(0, Col::Direction), "OUTFLOW");
    EXPECT_EQ(cell(0, Col::NetValue), "₹ 45.00");
    EXPECT_EQ(cell(0, Col::Remove), "");
    EXPECT_EQ(screen->footerBadge()->text(), "POSTED LOG");
    EXPECT_EQ(screen->narrationEdit()->text(), "[Other]");
}

TEST_F(ScreenWidget, SaveStaysClosedFromSaveUntilNew)
{
    StockAdjustmentScreenState& state = screen->state();
    EXPECT_EQ(screen->numberLabel()->text(), "ADJ/26-27/0001");
    EXPECT_EQ(screen->footerBadge()->text(), "UNCOMMITTED");
    // Nothing is stored yet, so there is no voucher to print.
    QTest::mouseClick(screen->printButton(), Qt::LeftButton);
    EXPECT_EQ(screen->messageBar()->text(), "Save the adjustment first: a voucher is printed once it is posted");
    EXPECT_TRUE(screen->messageBar()->property("isError").toBool());
    // The screen's message bar keeps an error past its time until the person acts.
    fireTimer(screen->messageTimer());
    EXPECT_FALSE(screen->messageBar()->isHidden());
    QTest::keyClick(screen, Qt::Key_Shift);
    EXPECT_TRUE(screen->messageBar()->isHidden());

    state.setReason("Damaged goods");
    state.pickProduct(0, productRow(nut));
    state.setPhysicalCount(0, "1");
    QTest::mouseDClick(screen->saveButton(), Qt::LeftButton);
    QTest::mouseClick(screen->saveButton(), Qt::LeftButton);
    QTest::keyClick(screen, Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(value("SELECT COUNT(*) FROM inventory_vouchers").toInt(), 1);
    EXPECT_TRUE(books->booksAreSound());

    QTest::mouseClick(screen->newButton(), Qt::LeftButton);
    EXPECT_TRUE(screen->saveButton()->isEnabled());
    EXPECT_EQ(screen->numberLabel()->text(), "ADJ/26-27/0002");
    EXPECT_EQ(screen->reasonBox()->currentIndex(), -1);
    EXPECT_EQ(screen->dateEdit()->text(), QDate::currentDate().toString("dd/MM/yyyy"));
    EXPECT_EQ(screen->footerBadge()->text(), "UNCOMMITTED");
}

} // namespace

namespace {

// A rate typed into a line is kept as prices are kept and values the units found at something: one finer, or
// positive and below the smallest unit, is refused, the line keeps its rate, and why is said under the lines (the
// screen keeping its size) until a rate is taken.
TEST_F(ScreenWidget, ARateFinerThanPricesOrBelowTheSmallestUnitIsRefusedUnderTheLines)
{
    StockAdjustmentScreenState& state = screen->state();
    state.pickProduct(0, productRow(bolt));
    state.setPhysicalCount(0, "17");
    const QSize size = screen->size();
    const struct {
        const char* typed;
        bool taken;
        double rate;
        const char* said;
    } cases[] = {
        {"99.9996", false, 15, "Line 1 (BOLT): the valuation rate ₹ 99.9996 has more than 3 decimals."},
        {"0.0000001", false, 15, "Line 1 (BOLT): the valuation rate ₹ 0.0000001 has more than 3 decimals."},
        {"0.004", false, 15, "Line 1 (BOLT): the valuation rate ₹ 0.004 is below the smallest unit, ₹ 0.01."},
        {"99.995", true, 99.995, ""},
        {"0.01", true, 0.01, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        const QModelIndex rate = screen->linesModel()->index(0, screen->linesModel()->section(Col::Rate));
        EXPECT_EQ(screen->linesModel()->setData(rate, QString::fromLatin1(c.typed), Qt::EditRole), c.taken);
        EXPECT_DOUBLE_EQ(state.lines()[0].costRate, c.rate);
        EXPECT_EQ(screen->lineMessage()->fullText(), QString::fromUtf8(c.said));
        EXPECT_EQ(screen->size(), size);
    }
}

} // namespace
