/*
 * Puts a date range and a search field over a lookup list and closes with the row picked in it. It
 * works in two modes, told apart by whether _pages.read is set. With a search callback, typing
 * narrows the loaded rows in place, and a new read waits for Enter or the Search button. With
 * pages, a pause in typing or a new date also reads the list again. Both modes meet in
 * _performSearch, which fills the list or, on failure, empties it and shows the reason.
 */
#include "presentation/framework/lookup/voucher_lookup_window.h"

#include "presentation/framework/app_utils.h"
#include "presentation/framework/desktop/desktop_window_manager.h"
#include "presentation/widgets/field_message.h"

#include <QCalendarWidget>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// Inside a dialog a push button is auto-default and would react to Enter; with that off, Enter in
// the search field only runs the search connected to it.
QPushButton* plainButton(const QString& text)
{
    auto* button = new QPushButton(text);
    button->setAutoDefault(false);
    button->setDefault(false);
    return button;
}

QFrame* divider()
{
    auto* line = new QFrame;
    line->setFixedHeight(1);
    line->setStyleSheet(QStringLiteral("background: #d6d9de;"));
    return line;
}

} // namespace

// The range starts as the first of the current month up to now. The timer is created here for both
// modes, but only the paged constructor connects it to typing.
VoucherLookupWindow::VoucherLookupWindow(QList<QVariantMap> initialRows, QList<LookupColumn> columns,
                                         LookupSearch search, const QString& emptyText, QWidget* parent)
    : QWidget(parent), _search(std::move(search)),
      _fromDate(QDateTime(QDate(QDate::currentDate().year(), QDate::currentDate().month(), 1), QTime(0, 0))),
      _toDate(QDateTime::currentDateTime()), _fromButton(plainButton(QString())), _toButton(plainButton(QString())),
      _searchField(new QLineEdit), _searchButton(plainButton(QStringLiteral("Search"))),
      _lookup(new LookupWindow(std::move(initialRows), std::move(columns), emptyText)), _footer(new QLabel),
      _message(new FieldMessage(nullptr, 2)), _typingPause(new QTimer(this))
{
    _searchField->setPlaceholderText(QStringLiteral("Search..."));
    _searchField->addAction(style()->standardIcon(QStyle::SP_FileDialogContentsView), QLineEdit::LeadingPosition);
    _searchField->setClearButtonEnabled(true);
    // Lets eventFilter see the arrow keys before the line edit handles them.
    _searchField->installEventFilter(this);

    auto* filterBar = new QHBoxLayout;
    filterBar->setContentsMargins(12, 8, 12, 8);
    filterBar->addWidget(new QLabel(QStringLiteral("From")));
    filterBar->addWidget(_fromButton);
    filterBar->addWidget(new QLabel(QStringLiteral("To")));
    filterBar->addWidget(_toButton);
    filterBar->addWidget(_searchField, 1);
    filterBar->addWidget(_searchButton);

    _footer->setFixedHeight(30);
    _footer->setContentsMargins(12, 0, 12, 0);
    _footer->setStyleSheet(QStringLiteral("background: #f1f3f6; color: #4b5563;"));
    // Two lines of room are kept under the footer while no message shows, so the list does not shrink when one comes.
    _message->setContentsMargins(12, 8, 12, 8);
    _message->setStyleSheet(QStringLiteral("background: #d32f2f; color: white;"));

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addLayout(filterBar);
    column->addWidget(divider());
    column->addWidget(_lookup, 1);
    column->addWidget(_footer);
    column->addWidget(_message);

    connect(_fromButton, &QPushButton::clicked, this, &VoucherLookupWindow::_pickFromDate);
    connect(_toButton, &QPushButton::clicked, this, &VoucherLookupWindow::_pickToDate);
    connect(_searchButton, &QPushButton::clicked, this, &VoucherLookupWindow::_performSearch);
    connect(_searchField, &QLineEdit::returnPressed, this, &VoucherLookupWindow::_performSearch);
    connect(_searchField, &QLineEdit::textChanged, _lookup, &LookupWindow::setFilterText);
    connect(_lookup, &LookupWindow::shownCountChanged, this, [this](int count) {
        _footer->setText(QStringLiteral("Showing %1 record(s)").arg(count));
    });
    // Receivers get the row before the window is asked to close, and the same row is passed on as
    // the result of closing.
    connect(_lookup, &LookupWindow::picked, this, [this](const QVariantMap& row) {
        emit picked(row);
        DesktopWindowManager::close(this, row);
    });
    // The list announced its first count inside its own constructor, before the connection above
    // existed, so the footer is filled by hand once.
    _footer->setText(QStringLiteral("Showing %1 record(s)").arg(_lookup->recordCount()));
    updateDateButtons();
    setFocusProxy(_searchField);
}

VoucherLookupWindow::VoucherLookupWindow(LookupPages pages, QList<LookupColumn> columns, const QString& emptyText,
                                         QWidget* parent)
    : VoucherLookupWindow({}, std::move(columns), {}, emptyText, parent)
{
    // Has to be set before _performSearch runs below: the delegated constructor was given an empty
    // search function, and calling that would throw.
    _pages = std::move(pages);
    // Only a loaded page could be narrowed in place: typing searches the whole list instead.
    disconnect(_searchField, &QLineEdit::textChanged, _lookup, &LookupWindow::setFilterText);
    _typingPause->setSingleShot(true);
    _typingPause->setInterval(300);
    connect(_typingPause, &QTimer::timeout, this, &VoucherLookupWindow::_performSearch);
    // start() begins the interval again on each change, so a quickly typed word leads to one
    // search, 300 ms after its last letter.
    connect(_searchField, &QLineEdit::textChanged, _typingPause, qOverload<>(&QTimer::start));
    if (_pages.span) {
        try {
            const auto [first, last] = _pages.span();
            // An invalid first day means an empty list, and the range of the current month stays.
            if (first.isValid()) {
                _fromDate = QDateTime(first, QTime(0, 0));
                // The To day is never earlier than today, but a list that already holds later days
                // keeps them in range.
                _toDate = QDateTime(qMax(last, QDate::currentDate()), QTime(0, 0));
                updateDateButtons();
            }
        } catch (const std::exception&) {
            // The search below reads the same list and reports why it cannot.
        }
    }
    _performSearch();
}

void VoucherLookupWindow::_performSearch()
{
    _searching = true;
    _searchButton->setEnabled(false);
    // A search started by Enter or the button also covers the text just typed, so the waiting one
    // is dropped.
    _typingPause->stop();
    // The search callback is the caller's code and may lead to this window being deleted before it
    // returns; members are touched afterwards only while self is still set.
    QPointer<VoucherLookupWindow> self(this);
    try {
        const QString text = _searchField->text().trimmed();
        if (_pages.read) {
            // The pages are copied because the next search needs them again. Only the days of the
            // range are passed on, not the times.
            _lookup->setPages(_pages, LookupFilter{text, _fromDate.date(), _toDate.date()});
        } else {
            QList<QVariantMap> rows = _search(_fromDate, _toDate, text);
            if (!self)
                return;
            // This also clears the as-you-type filter, so the rows found are shown in full until
            // the text changes again.
            _lookup->setRows(std::move(rows));
        }
        _message->showMessage(QString());
    } catch (const std::exception& e) {
        if (!self)
            return;
        // In paged mode this takes the list out of paging as well; _pages is kept here, so the
        // next search can start it again.
        _lookup->setRows({}); // the results of an earlier search never stand for this one
        _message->showMessage(QStringLiteral("Search failed.\n") + AppUtils::errorText(e));
    }
    _searching = false;
    _searchButton->setEnabled(true);
}

void VoucherLookupWindow::_pickFromDate()
{
    pickDate(_fromButton, true);
}

void VoucherLookupWindow::_pickToDate()
{
    pickDate(_toButton, false);
}

void VoucherLookupWindow::pickDate(QPushButton* button, bool from)
{
    // The popup deletes itself when closed, so each click on a date button builds a new calendar
    // set to the current value of its end.
    auto* calendar = new QCalendarWidget(this);
    calendar->setWindowFlags(Qt::Popup);
    calendar->setAttribute(Qt::WA_DeleteOnClose);
    calendar->setDateRange(QDate(2000, 1, 1), QDate(2100, 1, 1));
    calendar->setSelectedDate((from ? _fromDate : _toDate).date());
    calendar->setGridVisible(true);
    QPointer<VoucherLookupWindow> self(this);
    // Enter or a double click arrives as activated and a single click as clicked; both take the
    // day and close the popup.
    connect(calendar, &QCalendarWidget::activated, calendar, [self, calendar, from](const QDate& day) {
        if (self)
            from ? self->setFromDay(day) : self->setToDay(day);
        calendar->close();
    });
    connect(calendar, &QCalendarWidget::clicked, calendar, [self, calendar, from](const QDate& day) {
        if (self)
            from ? self->setFromDay(day) : self->setToDay(day);
        calendar->close();
    });
    calendar->adjustSize();
    calendar->move(button->mapToGlobal(QPoint(0, button->height())));
    calendar->show();
    calendar->setFocus();
}

void VoucherLookupWindow::setFromDay(const QDate& day)
{
    // A chosen day is stored as its midnight, for the To end as well, whereas the To value set at
    // the start carries the time of day. A search callback receives these date-times unchanged.
    takeRange(QDateTime(day, QTime(0, 0)), _toDate);
}

void VoucherLookupWindow::setToDay(const QDate& day)
{
    takeRange(_fromDate, QDateTime(day, QTime(0, 0)));
}

void VoucherLookupWindow::takeRange(const QDateTime& from, const QDateTime& to)
{
    // Only days are compared, so From and To on the same day are accepted whatever their times. A
    // refused range leaves the stored dates, the buttons and the list untouched, and the message
    // names both the refused and the kept range.
    if (from.date() > to.date()) {
        _message->showMessage(QStringLiteral("The From date (%1) cannot be after the To date (%2). The range stays %3 to %4.")
                                  .arg(_formatDate(from), _formatDate(to), _formatDate(_fromDate), _formatDate(_toDate)));
        return;
    }
    _message->showMessage(QString());
    _fromDate = from;
    _toDate = to;
    updateDateButtons();
    // Without pages the new range takes effect at the next search, so the rows on show still
    // belong to the old one.
    if (_pages.read)
        _performSearch();
}

void VoucherLookupWindow::updateDateButtons()
{
    _fromButton->setText(_formatDate(_fromDate));
    _toButton->setText(_formatDate(_toDate));
}

QString VoucherLookupWindow::_formatDate(const QDateTime& value)
{
    const QDate d = value.date();
    // Buttons and messages write 5 March 2024 as 05/03/2024, with slashes where the list cells use
    // dashes.
    return QStringLiteral("%1/%2/%3").arg(d.day(), 2, 10, QLatin1Char('0')).arg(d.month(), 2, 10, QLatin1Char('0')).arg(d.year());
}

QString VoucherLookupWindow::footerText() const
{
    return _footer->text();
}

QString VoucherLookupWindow::messageText() const
{
    return _message->isHidden() ? QString() : _message->fullText();
}

// Down (or Page Down) in the search field moves into the list, where Enter picks the current row.
bool VoucherLookupWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == _searchField && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        // With no rows on show the key stays with the search field, because the table is then
        // hidden behind the empty text.
        if ((key == Qt::Key_Down || key == Qt::Key_PageDown) && _lookup->shownCount() > 0) {
            _lookup->table()->setFocus();
            // The key is used up by the move: the first row is already current, and passing the
            // key on would do more than change the focus.
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}
