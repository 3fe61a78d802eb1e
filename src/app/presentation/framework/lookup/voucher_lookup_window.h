#pragma once

#include "presentation/framework/lookup/lookup_window.h"

#include <QDateTime>
#include <functional>

class FieldMessage;
class QLineEdit;
class QPushButton;
class QTimer;

// The caller's search: rows for a date range and a search text (trimmed). May throw; the window then shows the error.
using LookupSearch = std::function<QList<QVariantMap>(const QDateTime& from, const QDateTime& to, const QString& text)>;

// The picker that document screens open through DesktopWindowManager::show: a From/To range, a search field (typing
// narrows the shown rows at once; Enter or "Search" runs the caller's search), the rows and a record count.
// A click on a row, or Enter on the current row, closes the desktop window with that row's full map.
class VoucherLookupWindow : public QWidget {
    Q_OBJECT
public:
    VoucherLookupWindow(QList<QVariantMap> initialRows, QList<LookupColumn> columns, LookupSearch search,
                        const QString& emptyText = QStringLiteral("No records found."), QWidget* parent = nullptr);
    // A window over a long list read a page at a time: its range opens on the days the list holds (from its first
    // day to today, or to its last day when that is later) and it shows the first page; a search runs the pages
    // with the range and the trimmed search text, typing searches after a short pause and a picked day at once, and
    // the footer counts every row the search finds.
    VoucherLookupWindow(LookupPages pages, QList<LookupColumn> columns,
                        const QString& emptyText = QStringLiteral("No records found."), QWidget* parent = nullptr);

    // Runs the caller's search with the range and the trimmed search text; its rows replace the shown ones.
    void _performSearch();
    // Opens the date picker for one end of the range; a picked day takes effect at 00:00.
    void _pickFromDate();
    void _pickToDate();
    // dd/MM/yyyy (year unpadded), as the date buttons show it.
    static QString _formatDate(const QDateTime& value);

    QDateTime fromDate() const { return _fromDate; }
    QDateTime toDate() const { return _toDate; }
    // Sets one end of the range to 00:00 of `day` (what a pick in the date picker does); a paged window searches.
    // A day that would put From after To is refused: the message says so and the range stays as it was.
    void setFromDay(const QDate& day);
    void setToDay(const QDate& day);
    bool searching() const { return _searching; }
    QLineEdit* searchField() const { return _searchField; }
    // The pause after typing before a paged window searches.
    QTimer* typingPause() const { return _typingPause; }
    LookupWindow* lookup() const { return _lookup; }
    QString footerText() const;
    // The bottom message bar's text ("" when hidden).
    QString messageText() const;

signals:
    void picked(const QVariantMap& row);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void pickDate(QPushButton* button, bool from);
    void updateDateButtons();
    void takeRange(const QDateTime& from, const QDateTime& to);

    LookupSearch _search;
    LookupPages _pages;
    QDateTime _fromDate;
    QDateTime _toDate;
    bool _searching = false;
    QPushButton* _fromButton;
    QPushButton* _toButton;
    QLineEdit* _searchField;
    QPushButton* _searchButton;
    LookupWindow* _lookup;
    QLabel* _footer;
    FieldMessage* _message;
    QTimer* _typingPause;
};
