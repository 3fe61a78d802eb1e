/*
 * Builds the outer part of a screen in two steps, the title bar in the constructor and the panes
 * when the subclass calls layOutPanes, and puts a financial year check in front of posting. The
 * first show event runs the subclass's firstShown, then queues a year check for screens that post.
 * Each check reads the company profile afresh, and a refusal is told through the notice callback
 * or, without one, a message box.
 */
#include "presentation/accounting/voucher_screen_frame.h"

#include "core/app_date.h"
#include "core/financial_year.h"
#include "data/company_file/database_helper.h"
#include "presentation/framework/app_utils.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QStackedWidget>
#include <QVBoxLayout>

VoucherScreenFrame::VoucherScreenFrame(const QString& title, QWidget* parent) : QWidget(parent), _layout(new QVBoxLayout(this))
{
    _layout->addLayout(dashboardTitleBar(this, title));
}

void VoucherScreenFrame::layOutPanes(ReportsToUser& state, std::initializer_list<std::pair<QWidget*, int>> panes, bool busy)
{
    state.setUserReport(&_toasts);
    if (busy) {
        _body = busyOrPanes(this, panes);
        _layout->addWidget(_body, 1);
        return;
    }
    // _body stays null on this path, so code that switches between the busy page and the panes has
    // to check body() first.
    auto* columns = new QHBoxLayout;
    for (const auto& [pane, stretch] : panes)
        columns->addWidget(pane, stretch);
    _layout->addLayout(columns, 1);
}

namespace {

// Turns an exception from the profile read into a year that is not read and carries the error
// text, so callers test read() and need no try block.
FinancialYear companyYear()
{
    try {
        return FinancialYear::of(DatabaseHelper::instance().getCompanyProfile());
    } catch (const std::exception& error) {
        return FinancialYear::failed(AppUtils::errorText(error));
    }
}

} // namespace

void VoucherScreenFrame::tellYearNotRead(const FinancialYear& year)
{
    if (_tell)
        _tell(this, FinancialYear::refusalTitle(), year.refusal());
    else
        QMessageBox(QMessageBox::Warning, FinancialYear::refusalTitle(), year.refusal(), QMessageBox::Ok, this).exec();
}

FinancialYear VoucherScreenFrame::readFinancialYear()
{
    const FinancialYear year = companyYear();
    if (!year.read())
        tellYearNotRead(year);
    return year;
}

bool VoucherScreenFrame::financialYearRead()
{
    return readFinancialYear().read();
}

bool VoucherScreenFrame::dateAccepted(const QDate& date)
{
    const FinancialYear year = readFinancialYear();
    // readFinancialYear has already told the user why, so a bare false is enough.
    if (!year.read())
        return false;
    // An invalid date passes unasked, and so does the start day itself: with a year from 1 April,
    // 1 April goes through and 31 March brings the question.
    if (!date.isValid() || date >= year.start)
        return true;
    return _askDate(this, QStringLiteral("Date Before the Financial Year"),
                    QStringLiteral("%1 is before the start of the financial year (%2).\n\nThe voucher will be numbered and "
                                   "counted in the current year. Post it anyway?")
                        .arg(AppDate::format(date), AppDate::format(year.start)),
                    QStringLiteral("Yes"));
}

void VoucherScreenFrame::addPickerKey(const QKeySequence& keys, QWidget* field, std::function<void()> open)
{
    // The field is tested at each key press and not when the key is added, so the key follows the
    // field as it is enabled and disabled.
    addScreenKey(this, keys, [field, open = std::move(open)] {
        if (field->isEnabled())
            open();
    });
}

void VoucherScreenFrame::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (_opened)
        return;
    // A widget gets a show event each time it reappears. The flag is set before firstShown, so a
    // show event arriving during the load cannot start a second one.
    _opened = true;
    firstShown();
    // Once the screen stands, a profile without a readable year is told before anything is typed (a profile that
    // could not be read at all is the load's failure, told by the screen).
    if (postsVouchers())
        QMetaObject::invokeMethod(this, [this] {
            // Queued with the frame as context object, so the call is dropped if the frame is
            // destroyed before the event loop reaches it.
            if (const FinancialYear year = companyYear(); !year.read() && year.stored)
                tellYearNotRead(year);
        }, Qt::QueuedConnection);
}

QFrame* whitePane(const QString& objectName, QWidget* parent)
{
    auto* pane = new QFrame(parent);
    pane->setObjectName(objectName);
    // The #name selector holds the border to this frame; a rule without it would also reach the
    // child widgets.
    pane->setStyleSheet(QStringLiteral("#%1 { background: white; border: 1px solid #e2e8f0; border-radius: 6px; }").arg(objectName));
    return pane;
}

QLabel* boldHeading(const QString& text, int pixelSize, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setStyleSheet(QStringLiteral("font-weight: bold; font-size: %1px; color: #0f172a;").arg(pixelSize));
    return label;
}

void focusSelected(QLineEdit* field)
{
    field->setFocus();
    field->selectAll();
}
