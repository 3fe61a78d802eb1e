#include "support/trading_company.h"
#include "support/widget_helpers.h"

#include "data/company_file/sql.h"
#include "presentation/framework/desktop_toast.h"
#include "presentation/framework/scan_burst_guard.h"
#include "presentation/jobs/material_issue_screen.h"

#include <QLineEdit>
#include <QTableWidget>
#include <QTest>

namespace {

// Material Issue as a storekeeper with a scanner works it: each key to what holds the keyboard as it comes, on the
// guard's clock.
class MaterialIssueScanTest : public TradingCompanyTest {
protected:
    void SetUp() override
    {
        TradingCompanyTest::SetUp();
        for (const auto& [name, code] : {std::pair("OIL FILTER AFTERMARKET", "OF-TY01A"), std::pair("OIL FILTER GENUINE", "OF-TY01"),
                                         std::pair("ENGINE OIL 5W30", "EO-5W30")})
            sql::exec(db(), "UPDATE products SET item_code = ? WHERE id = ?", {code, addProduct(name, 10, 20, 36)});
        screen = new MaterialIssueScreen(&shown.window);
        screen->resize(1200, 760);
        screen->show();
        shown.window.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&shown.window));
        QCoreApplication::processEvents();
        auto* guard = screen->findChild<ScanBurstGuard*>();
        ASSERT_NE(guard, nullptr) << "no scan is told from a person's typing";
        guard->setClock([this] { return now; });
    }
    void keys(const QString& text, int gapMs, bool enter)
    {
        now += 500;
        for (const QChar c : text) {
            now += gapMs;
            QTest::keyClick(QApplication::focusWidget(), c.toLatin1(), c.isUpper() || c == '-' ? Qt::ShiftModifier : Qt::NoModifier);
        }
        now += gapMs;
        if (enter)
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QCoreApplication::processEvents();
    }
    void scan(const QString& code) { keys(code, 3, true); }
    // The "Issue Item" dialog up in the screen's window.
    IssueQuantityDialog* dialog()
    {
        for (IssueQuantityDialog* open : shown.window.findChildren<IssueQuantityDialog*>())
            if (open->isVisible())
                return open;
        return nullptr;
    }
    QStringList tray()
    {
        QStringList lines;
        for (const IssueLine& line : screen->state().tray())
            lines << line.name + " × " + QString::number(line.qty);
        return lines;
    }

    ShownWindow shown;
    MaterialIssueScreen* screen = nullptr;
    qint64 now = 1000;
};

} // namespace

// A scan names a product by its exact code only and opens its "Issue Item" dialog as a sheet in the window; a scan
// over that dialog neither replaces "Quantity to Issue" nor presses ADD TO TRAY: the open line goes into the tray as
// it stands and the code is the next line. A part of a code is refused naming it, the search left empty; Escape
// empties the search and leaves the screen open.
TEST_F(MaterialIssueScanTest, AScanOverTheIssueItemDialogIsTheNextLine)
{
    ASSERT_EQ(QApplication::focusWidget(), screen->searchField());
    keys("filter", 300, false); // a person's search, left
    scan("OF-TY01");
    ASSERT_NE(dialog(), nullptr);
    EXPECT_FALSE(dialog()->isWindow());
    EXPECT_EQ(dialog()->windowTitle(), "Issue Item: OIL FILTER GENUINE");
    EXPECT_EQ(QApplication::focusWidget(), dialog()->quantityField());

    scan("eo-5w30");
    EXPECT_EQ(tray(), QStringList{"OIL FILTER GENUINE × 1"});
    ASSERT_NE(dialog(), nullptr);
    EXPECT_EQ(dialog()->windowTitle(), "Issue Item: ENGINE OIL 5W30");
    EXPECT_EQ(dialog()->quantityField()->text(), "1");
    keys("2", 300, true);
    EXPECT_EQ(dialog(), nullptr);
    EXPECT_EQ(tray(), (QStringList{"OIL FILTER GENUINE × 1", "ENGINE OIL 5W30 × 2"}));
    EXPECT_EQ(QApplication::focusWidget(), screen->searchField());

    scan("OF-TY");
    EXPECT_EQ(dialog(), nullptr);
    EXPECT_EQ(screen->searchField()->text(), "");
    ASSERT_NE(DesktopToast::current(), nullptr);
    EXPECT_EQ(DesktopToast::current()->message(), "Barcode not found: \"OF-TY\"");

    keys("oil", 300, false);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    EXPECT_EQ(screen->searchField()->text(), "");
    EXPECT_TRUE(screen->isVisible());
}
