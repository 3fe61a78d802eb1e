#include "presentation/widgets/date_picker_dialog.h"

#include <QAbstractItemView>
#include <QCalendarWidget>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// The picker as the keyboard uses it: arrows move the day, Enter takes it, Escape takes nothing.
TEST(DatePickerDialogTest, EnterTakesTheSelectedDayAndEscapeNothing)
{
    for (const bool enter : {true, false}) {
        DatePickerDialog dialog(nullptr, QStringLiteral("VOUCHER DATE"), QDate(2026, 5, 10), QDate(2000, 1, 1),
                                QDate(2100, 1, 1));
        dialog.show();
        auto* days = dialog.findChild<QCalendarWidget*>()->findChild<QAbstractItemView*>();
        ASSERT_NE(days, nullptr);
        QTest::keyClick(days, Qt::Key_Right);
        QTest::keyClick(days, enter ? Qt::Key_Return : Qt::Key_Escape);
        EXPECT_EQ(dialog.result(), enter ? QDialog::Accepted : QDialog::Rejected);
        EXPECT_EQ(dialog.selectedDate(), QDate(2026, 5, 11));
    }
}

} // namespace
