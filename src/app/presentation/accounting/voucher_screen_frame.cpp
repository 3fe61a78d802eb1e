#include "presentation/accounting/voucher_screen_frame.h"

#include "core/app_date.h"
#include "data/database_helper.h"
#include "presentation/framework/app_utils.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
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
    auto* columns = new QHBoxLayout;
    for (const auto& [pane, stretch] : panes)
        columns->addWidget(pane, stretch);
    _layout->addLayout(columns, 1);
}

bool VoucherScreenFrame::dateAccepted(const QDate& date)
{
    QDate yearStart;
    QString unread; // why the year's start is not known
    try {
        const std::optional<QVariantMap> profile = DatabaseHelper::instance().getCompanyProfile();
        const QVariant start = profile ? profile->value(QStringLiteral("fy_start_date")) : QVariant();
        if (!profile)
            unread = QStringLiteral("the company profile is missing.");
        else if (start.isNull() || start.toString().trimmed().isEmpty())
            unread = QStringLiteral("the company profile holds no start of the financial year.");
        else if (yearStart = AppDate::parse(start); !yearStart.isValid())
            unread = QStringLiteral("the start of the financial year \"%1\" is not a date.").arg(start.toString());
    } catch (const std::exception& error) {
        unread = AppUtils::errorText(error);
    }
    if (!unread.isEmpty()) {
        // The date cannot be checked: the person decides, knowing why.
        return _askDate(this, QStringLiteral("Financial Year Not Read"),
                        QStringLiteral("The financial year could not be read: %1\n\nWhether %2 falls before its start cannot be "
                                       "checked. Post it anyway?")
                            .arg(unread, AppDate::format(date)),
                        QStringLiteral("Yes"));
    }
    if (!date.isValid() || date >= yearStart)
        return true;
    return _askDate(this, QStringLiteral("Date Before the Financial Year"),
                    QStringLiteral("%1 is before the start of the financial year (%2).\n\nThe voucher will be numbered and "
                                   "counted in the current year. Post it anyway?")
                        .arg(AppDate::format(date), AppDate::format(yearStart)),
                    QStringLiteral("Yes"));
}

void VoucherScreenFrame::addPickerKey(const QKeySequence& keys, QWidget* field, std::function<void()> open)
{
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
    _opened = true;
    firstShown();
}

QFrame* whitePane(const QString& objectName, QWidget* parent)
{
    auto* pane = new QFrame(parent);
    pane->setObjectName(objectName);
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
