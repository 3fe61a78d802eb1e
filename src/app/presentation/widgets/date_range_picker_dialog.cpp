/*
 * Lets two days be chosen side by side and holds back acceptance while they are in the wrong
 * order. Each selection change in either calendar sets whether OK is enabled, and acceptance
 * consults that state. Both days are read straight from the calendars.
 */
#include "presentation/widgets/date_range_picker_dialog.h"

#include <QCalendarWidget>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

DateRangePickerDialog::DateRangePickerDialog(QWidget* parent, const QString& title, const QDate& from, const QDate& to,
                                             const QDate& first, const QDate& last)
    : QDialog(parent), _from(new QCalendarWidget(this)), _to(new QCalendarWidget(this))
{
    setWindowTitle(title);
    setModal(true);
    auto* layout = new QVBoxLayout(this);
    auto* grid = new QGridLayout;
    int column = 0;
    for (auto [calendar, caption, day] : {std::tuple{_from, QStringLiteral("FROM"), from}, std::tuple{_to, QStringLiteral("TO"), to}}) {
        auto* label = new QLabel(caption, this);
        label->setStyleSheet(QStringLiteral("font-weight: bold; color: #475569;"));
        label->setBuddy(calendar);
        // The range goes in first, so that the day selected next is held to first..last.
        calendar->setDateRange(first, last);
        calendar->setSelectedDate(day);
        grid->addWidget(label, 0, column);
        grid->addWidget(calendar, 1, column);
        ++column;
    }
    layout->addLayout(grid);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("CANCEL"));
    _ok = buttons->button(QDialogButtonBox::Ok);
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, [this] {
        if (_ok->isEnabled())
            accept();
    });
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // Equal days pass, as a range of one day: 5 May to 5 May enables OK, 6 May to 5 May disables
    // it.
    const auto check = [this] { _ok->setEnabled(fromDate() <= toDate()); };
    connect(_from, &QCalendarWidget::selectionChanged, this, check);
    connect(_to, &QCalendarWidget::selectionChanged, this, check);
    // The starting days were selected before the connections existed, so the first state of OK is
    // worked out here.
    check();
    setTabOrder(_from, _to);
    _from->setFocus();
}

QDate DateRangePickerDialog::fromDate() const
{
    return _from->selectedDate();
}

QDate DateRangePickerDialog::toDate() const
{
    return _to->selectedDate();
}
