#include "support/widget_helpers.h"

#include "presentation/framework/desktop_toast.h"
#include "presentation/framework/scan_burst_guard.h"
#include "presentation/service_billing/import_parts_dialog.h"

#include <QLineEdit>
#include <QTest>

// "Import Parts" takes a scanner's code as the product of that exact code (item code or barcode, any case): OF-TY01
// is the genuine filter, not OF-TY01A listed first. A part of two codes is refused naming it and leaves the search
// empty, the dialog open. A code typed in full at a person's pace is the current row, so Enter picks it; a part of a
// name typed and Enter picks the first row, as before.
TEST(ImportPartsScan, AScanPicksOnlyTheProductOfItsExactCode)
{
    const QList<QVariantMap> parts = {
        {{"item_code", "OF-TY01A"}, {"barcode", "8901000000011"}, {"name", "Oil filter aftermarket"}, {"selling_price", 21.6}},
        {{"item_code", "OF-TY01"}, {"barcode", "8901000000028"}, {"name", "Oil filter genuine"}, {"selling_price", 36.0}},
    };
    struct Case {
        const char* what;
        QString keys;
        int gapMs; // 3: a scanner; 300: a person
        QString picked; // the item code picked; none: the dialog stays open
    };
    const QList<Case> cases = {
        {"OF-TY01 scanned", "OF-TY01", 3, "OF-TY01"},
        {"its barcode scanned", "8901000000028", 3, "OF-TY01"},
        {"of-ty01 typed in full", "of-ty01", 300, "OF-TY01"},
        {"oil typed", "oil", 300, "OF-TY01A"},
        {"OF-TY scanned: a part of two codes", "OF-TY", 3, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ShownWindow shown;
        ImportPartsDialog dialog(&shown.window, parts, CompanyCurrency{"AED", 2});
        dialog.show();
        QApplication::setActiveWindow(&dialog);
        qint64 now = 1000;
        auto* guard = dialog.findChild<ScanBurstGuard*>();
        ASSERT_NE(guard, nullptr) << "no scan is told from a person's typing";
        guard->setClock([&now] { return now; });
        for (const QChar ch : c.keys) {
            now += c.gapMs;
            QTest::keyClick(dialog.searchField(), ch.toLatin1(), ch.isUpper() || ch == '-' ? Qt::ShiftModifier : Qt::NoModifier);
        }
        now += c.gapMs;
        QTest::keyClick(dialog.searchField(), Qt::Key_Return);
        QCoreApplication::processEvents();
        EXPECT_EQ(dialog.picked() ? dialog.picked()->value("item_code").toString() : QString(), c.picked);
        EXPECT_EQ(dialog.result(), c.picked.isEmpty() ? QDialog::Rejected : QDialog::Accepted);
        if (c.picked.isEmpty()) {
            EXPECT_TRUE(dialog.isVisible());
            EXPECT_EQ(dialog.searchField()->text(), "");
            ASSERT_NE(DesktopToast::current(), nullptr);
            EXPECT_EQ(DesktopToast::current()->message(), "Barcode not found: \"OF-TY\"");
        }
    }
}
