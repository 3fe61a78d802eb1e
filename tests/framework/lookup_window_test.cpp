/*
 * Drives the voucher lookup window in its two modes. Given a list of rows and a search function,
 * it narrows the rows in memory while the user types and calls the search on Enter. Given
 * LookupPages, it counts the matches, reads them page by page as the model is asked for more, and
 * sends text and date range with every search. The fakes record what the window asked for, so the
 * tests can tell a search from a narrowing in place and count how often each ran.
 */
#include "support/widget_helpers.h"

#include "core/app_exception.h"
#include "presentation/framework/desktop/desktop_window.h"
#include "presentation/framework/desktop/desktop_window_manager.h"
#include "presentation/framework/lookup/voucher_lookup_window.h"

#include <QLineEdit>
#include <QPointer>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

const QList<LookupColumn> kColumns = {
    {"Invoice No", "voucher_number", 2, LookupColumnType::text, Qt::AlignLeft, true, true},
    {"Customer Name", "party_name", 4, LookupColumnType::text, Qt::AlignLeft},
    {"Total Amount", "total_amount", 2, LookupColumnType::currency, Qt::AlignRight},
};

QVariantMap invoice(int id, const QString& number, const QString& party, double total)
{
    // No entry of kColumns shows "id" or "notes": the tests use them to show that a hidden value
    // is not searched and that a picked row still comes back with every key.
    return {{"id", id}, {"voucher_number", number}, {"party_name", party}, {"total_amount", total}, {"notes", "hidden"}};
}

// Two parties contain "arun" in different case and only one amount reads 1250.00, so each filter
// below has one known count.
const QList<QVariantMap> kRows = {
    invoice(1, "SI/0001/25-26", "Arun Traders", 1250),
    invoice(2, "SI/0002/25-26", "Bright Stores", 99.5),
    invoice(3, "SI/0003/25-26", "arun & sons", 10),
};

struct SearchCall {
    QDateTime from, to;
    QString text;
};

} // namespace

TEST(LookupWindow, FormatsCellsByColumnKind)
{
    // An amount gets two decimals and is rounded, so 99.456 shows as 99.46. A date is accepted as
    // text, as text with a time or as a QDateTime; text that is no date stays as it is. A null
    // shows as an empty cell even in a currency column, not as 0.00.
    const struct {
        QVariant value;
        LookupColumnType type;
        QString shown;
    } cases[] = {
        {1250, LookupColumnType::currency, "1250.00"},
        {99.456, LookupColumnType::currency, "99.46"},
        {"2025-03-07", LookupColumnType::date, "07-03-2025"},
        {"2025-03-07T16:05:00.000", LookupColumnType::date, "07-03-2025"},
        {QDateTime(QDate(2025, 3, 7), QTime(9, 0)), LookupColumnType::date, "07-03-2025"},
        {"n/a", LookupColumnType::date, "n/a"},
        {QVariant(), LookupColumnType::currency, ""},
        {QVariant(QMetaType::fromType<QString>()), LookupColumnType::text, ""},
        {42, LookupColumnType::text, "42"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(LookupWindow::_formatValue(c.value, c.type), c.shown) << c.value.toString().toStdString();
    // The range is written with slashes, while date cells use dashes.
    EXPECT_EQ(VoucherLookupWindow::_formatDate(QDateTime(QDate(2025, 3, 7), QTime(16, 5))), "07/03/2025");
}

TEST(LookupWindow, SearchGetsTheRangeAndTrimmedTextAndReplacesTheRows)
{
    std::vector<SearchCall> calls;
    bool fail = false;
    VoucherLookupWindow window({}, kColumns, [&](const QDateTime& from, const QDateTime& to, const QString& text) {
        // The call is noted before the failure is raised, so a failed search is recorded too.
        calls.push_back({from, to, text});
        if (fail)
            throw AppException("disk is gone");
        return kRows;
    });
    EXPECT_TRUE(window.lookup()->showsEmptyText());
    EXPECT_EQ(window.lookup()->emptyText(), "No records found.");
    EXPECT_EQ(window.footerText(), "Showing 0 record(s)");
    const QDate today = QDate::currentDate();
    // With a plain search function the range opens on the first of the current month at midnight
    // and ends today.
    EXPECT_EQ(window.fromDate(), QDateTime(QDate(today.year(), today.month(), 1), QTime(0, 0)));
    EXPECT_EQ(window.toDate().date(), today);

    window.setFromDay(QDate(2025, 3, 1));
    window.setToDay(QDate(2025, 3, 15));
    window.searchField()->setText("  arun ");
    QTest::keyClick(window.searchField(), Qt::Key_Return);
    ASSERT_EQ(calls.size(), 1u);
    // The end of the range is passed as midnight at the start of the chosen day: a document of 15
    // March at 16:05 lies after this value, and the search has to allow for that.
    EXPECT_EQ(calls[0].to, QDateTime(QDate(2025, 3, 15), QTime(0, 0)));
    EXPECT_EQ(calls[0].text, "arun");
    EXPECT_EQ(window.lookup()->shownCount(), 3); // the search decides what matches; the window keeps all it returned
    EXPECT_EQ(window.footerText(), "Showing 3 record(s)");
    EXPECT_FALSE(window.searching());

    fail = true;
    window._performSearch();
    EXPECT_EQ(window.messageText(), "Search failed.\ndisk is gone");
    EXPECT_EQ(window.lookup()->shownCount(), 0); // the earlier search's rows never stand for this one
    EXPECT_FALSE(window.searching());
}

TEST(LookupWindow, TypingNarrowsTheShownRowsAtOnce)
{
    // The search returns no rows, so a count above zero after typing shows that the rows were
    // narrowed in memory and no search replaced them.
    VoucherLookupWindow window(kRows, kColumns, [](auto, auto, auto) { return QList<QVariantMap>(); });
    window.searchField()->setText("ARUN");
    EXPECT_EQ(window.lookup()->shownCount(), 2);
    EXPECT_EQ(window.footerText(), "Showing 2 record(s)");
    // The row stores the number 1250, which has no ".00"; the match is found only because the
    // filter compares the formatted cell text.
    window.searchField()->setText("1250.00"); // the shown text of an amount
    ASSERT_EQ(window.lookup()->shownCount(), 1);
    EXPECT_EQ(window.lookup()->shownRow(0).value("id"), 1);
    window.searchField()->setText("hidden"); // only shown columns count
    EXPECT_TRUE(window.lookup()->showsEmptyText());
    window.searchField()->clear();
    EXPECT_EQ(window.lookup()->shownCount(), 3);
}

TEST(LookupWindow, KeyboardAndClickPickTheWholeRowInsideADesktopWindow)
{
    ShownWindow shown;
    for (const bool byKeyboard : {true, false}) {
        auto* lookup = new VoucherLookupWindow(kRows, kColumns, [](auto, auto, auto) { return QList<QVariantMap>(); });
        QVariant result;
        int calls = 0;
        QPointer<DesktopWindow> window = DesktopWindowManager::show(&shown.window, "Historical Sales Invoices", lookup,
                                                                    900, 550, [&](const QVariant& value) {
                                                                        result = value;
                                                                        ++calls;
                                                                    });
        QTableView* table = lookup->lookup()->table();
        if (byKeyboard) {
            // All three voucher numbers begin with "SI/000", so the filter keeps every row and the
            // order of kRows.
            lookup->searchField()->setText("SI/000");
            QTest::keyClick(lookup->searchField(), Qt::Key_Down); // into the list, on the first row
            // The first Down landed on row 0, this one moves to row 1, and Return picks it. The
            // mouse branch clicks row 1 as well, so both ways must give kRows[1].
            QTest::keyClick(table, Qt::Key_Down);
            QTest::keyClick(table, Qt::Key_Return);
        } else {
            table->resize(800, 400);
            const QRect cell = table->visualRect(table->model()->index(1, 1));
            // One click on any cell is enough to pick; the cell is in the party column, yet the
            // whole row is returned.
            QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, cell.center());
        }
        // Exactly one call: a pick that closed the window and reported again on closing would give
        // two.
        EXPECT_EQ(calls, 1);
        EXPECT_EQ(result.toMap(), kRows[1]); // every key, not only the shown columns
    }
}

TEST(LookupWindow, StaysUsableWithAHundredThousandRows)
{
    QList<QVariantMap> rows;
    rows.reserve(100000);
    for (int i = 0; i < 100000; ++i)
        rows << QVariantMap{{"id", i}, {"voucher_number", QStringLiteral("SI/%1").arg(i, 6, 10, QLatin1Char('0'))}};
    VoucherLookupWindow window(rows, kColumns, [](auto, auto, auto) { return QList<QVariantMap>(); });
    EXPECT_EQ(window.footerText(), "Showing 100000 record(s)");
    // Numbers are padded to six digits, so "si/09999" matches SI/099990 to SI/099999, ten rows
    // with id 99999 last. SI/009999 does not match, because the slash ties the text to the first
    // digit.
    window.searchField()->setText("si/09999");
    EXPECT_EQ(window.lookup()->shownCount(), 10);
    EXPECT_EQ(window.lookup()->shownRow(9).value("id"), 99999);
}

// A long list read a page at a time: 450 rows newest first, of which every ninth belongs to "Arun Traders".
class PagedLookupWindow : public ::testing::Test {
protected:
    PagedLookupWindow()
    {
        // Ids run downwards, and the page reader below depends on that order. 450 / 9 gives 50
        // rows for "Arun Traders", the last of them id 9. The amount equals the id.
        for (int id = 450; id >= 1; --id)
            stored << invoice(id, QStringLiteral("SI/%1").arg(id, 4, 10, QLatin1Char('0')),
                              id % 9 ? QStringLiteral("Walk-In") : QStringLiteral("Arun Traders"), id);
    }

    QList<QVariantMap> found(const QString& text) const
    {
        // An empty text is contained in every string, so a search without text finds all 450 rows.
        QList<QVariantMap> rows;
        for (const QVariantMap& row : stored)
            if (row["voucher_number"].toString().contains(text, Qt::CaseInsensitive)
                || row["party_name"].toString().contains(text, Qt::CaseInsensitive))
                rows << row;
        return rows;
    }

    LookupPages pages()
    {
        // The first function counts the matches, the second reads one page after a given row, and
        // the third is left empty. Both capture the fixture, which therefore has to outlive any
        // window using them.
        return {[this](const LookupFilter& filter) {
                    if (fail)
                        throw AppException("disk is gone");
                    ++counts;
                    return int(found(filter.text).size());
                },
                [this](const LookupFilter& filter, const QVariantMap& after, int limit) {
                    // The first page is asked for with an empty `after`, so failPage lets a search
                    // open normally and breaks only the reading that follows.
                    if (failPage && !after.isEmpty())
                        throw AppException("disk is gone");
                    texts << filter.text;
                    filters << filter;
                    const QList<QVariantMap> rows = found(filter.text);
                    int from = 0;
                    // `after` is the last row already read. Skipping every id from the top down to
                    // it starts the page just behind it: after id 251 the next page begins at id
                    // 250. This works only on rows sorted by descending id.
                    while (!after.isEmpty() && from < rows.size() && rows[from]["id"].toInt() >= after["id"].toInt())
                        ++from;
                    return rows.mid(from, limit);
                },
                {}};
    }

    QList<QVariantMap> stored;
    QStringList texts;
    QList<LookupFilter> filters;
    int counts = 0;
    bool fail = false;
    bool failPage = false; // a further page cannot be read
};

TEST_F(PagedLookupWindow, OpensOnTheFirstPageAndReadsTheNextOnesAsTheListScrolls)
{
    VoucherLookupWindow window(pages(), kColumns);
    EXPECT_EQ(window.lookup()->shownCount(), LookupTableModel::kPage);
    EXPECT_EQ(window.footerText(), "Showing 450 record(s)"); // every row there is, not the rows read
    QAbstractItemModel* model = window.lookup()->table()->model();
    // canFetchMore and fetchMore are what a Qt view calls when it is scrolled to its end, so the
    // loop stands for scrolling to the bottom.
    while (model->canFetchMore({}))
        model->fetchMore({});
    ASSERT_EQ(window.lookup()->shownCount(), 450);
    for (int i = 0; i < 450; ++i)
        ASSERT_EQ(window.lookup()->shownRow(i)["id"], 450 - i) << i; // no row skipped or read twice
    // 450 rows in pages of 200 take three reads of 200, 200 and 50. A fourth entry would mean the
    // model asked again after it had everything.
    EXPECT_EQ(texts, QStringList({"", "", ""}));
}

// A further page that cannot be read ends the list where it is and says so under it, with what was read of what
// the search found and why; the list does not pass for the whole result.
TEST_F(PagedLookupWindow, AFurtherPageThatCannotBeReadIsToldUnderTheList)
{
    VoucherLookupWindow window(pages(), kColumns);
    EXPECT_EQ(window.lookup()->pageNote(), "");
    failPage = true;
    // The same model pointer is used again after the new search below, so a search has to refill
    // the model and not replace it.
    QAbstractItemModel* model = window.lookup()->table()->model();
    ASSERT_TRUE(model->canFetchMore({}));
    model->fetchMore({});
    // After a failed read the model offers no more rows, so a view at the end of the list does not
    // repeat the failing read.
    EXPECT_FALSE(model->canFetchMore({}));
    EXPECT_EQ(window.lookup()->shownCount(), LookupTableModel::kPage);
    EXPECT_EQ(window.lookup()->pageNote(), "Only 200 of 450 read: disk is gone");
    EXPECT_EQ(window.footerText(), "Showing 450 record(s)");

    failPage = false;
    window._performSearch(); // a new search reads again from the first page
    EXPECT_EQ(window.lookup()->pageNote(), "");
    EXPECT_TRUE(model->canFetchMore({}));
}

TEST_F(PagedLookupWindow, TypingSearchesEveryPageAfterAPauseAndEnterAtOnce)
{
    VoucherLookupWindow window(pages(), kColumns);
    window.searchField()->setText(" arun");
    EXPECT_EQ(window.lookup()->shownCount(), LookupTableModel::kPage); // nothing narrowed in place meanwhile
    ASSERT_TRUE(window.typingPause()->isActive());
    // Emits the timer's signal by hand, which runs the delayed search without waiting for the
    // pause to pass.
    QMetaObject::invokeMethod(window.typingPause(), "timeout");
    // The footer gives the count of matches over all 450 rows, and the leading space typed before
    // "arun" is trimmed away before the search.
    EXPECT_EQ(window.footerText(), "Showing 50 record(s)");
    EXPECT_EQ(window.lookup()->shownRow(49)["id"], 9); // an old document the first page never held
    EXPECT_EQ(texts.last(), "arun");

    window.searchField()->setText("SI/0001");
    QTest::keyClick(window.searchField(), Qt::Key_Return);
    EXPECT_FALSE(window.typingPause()->isActive());
    EXPECT_EQ(window.footerText(), "Showing 1 record(s)");
    // One count for opening, one for the pause and one for Enter. Enter has to stop the running
    // pause, or the same text would be searched a second time.
    EXPECT_EQ(counts, 3);

    fail = true;
    window._performSearch();
    EXPECT_EQ(window.messageText(), "Search failed.\ndisk is gone");
    EXPECT_EQ(window.lookup()->shownCount(), 0); // the earlier search's rows never stand for this one
    EXPECT_EQ(window.footerText(), "Showing 0 record(s)");
}

// The range opens on the days the list holds, every search carries it, and a picked day searches at once.
TEST_F(PagedLookupWindow, TheRangeOpensOnTheListsDaysAndEverySearchCarriesIt)
{
    LookupPages list = pages();
    const QDate today = QDate::currentDate();
    const QDate later = today.addDays(40); // a document dated ahead of today
    struct Case { QDate first, last, from, to; };
    // From is the list's first day. To is the later of its last day and today: a list ending in
    // June 2024 opens up to today, one with a document 40 days ahead opens up to that day.
    const QList<Case> cases = {
        {QDate(2021, 4, 2), QDate(2024, 6, 30), QDate(2021, 4, 2), today},
        {QDate(2021, 4, 2), later, QDate(2021, 4, 2), later},
    };
    for (const Case& c : cases) {
        list.span = [c] { return std::pair(c.first, c.last); };
        // The recorded filters are shared by all windows of the test, so clearing them lets the
        // next check show that opening runs exactly one search, already with the range.
        filters.clear();
        VoucherLookupWindow window(list, kColumns);
        ASSERT_EQ(filters.size(), 1);
        EXPECT_EQ(filters[0].from, c.from);
        EXPECT_EQ(filters[0].to, c.to);
        EXPECT_EQ(window.fromDate().date(), c.from);
        EXPECT_EQ(window.footerText(), "Showing 450 record(s)");
    }

    // `list` still has the span of the last case, so this window opens with a range wide enough
    // for the days chosen below.
    VoucherLookupWindow window(list, kColumns);
    window.setFromDay(QDate(2023, 1, 1));
    EXPECT_EQ(filters.last().from, QDate(2023, 1, 1));
    window.searchField()->setText("arun");
    QMetaObject::invokeMethod(window.typingPause(), "timeout");
    EXPECT_EQ(filters.last().text, "arun");
    EXPECT_EQ(filters.last().from, QDate(2023, 1, 1));
    window.setToDay(QDate(2023, 3, 31));
    EXPECT_EQ(filters.last().to, QDate(2023, 3, 31));
    EXPECT_EQ(filters.last().text, "arun");

    // A From after the To (or a To before the From) is refused with the reason: no search, the range as it was.
    const int searches = int(filters.size());
    // Each pair holds one valid date, the end being changed. 1 April 2023 is after the To of 31
    // March, and 31 December 2022 is before the From of 1 January. The message names the refused
    // date against the end that stands, then the range that is kept.
    for (const auto& [from, to] : {std::pair(QDate(2023, 4, 1), QDate()), std::pair(QDate(), QDate(2022, 12, 31))}) {
        from.isValid() ? window.setFromDay(from) : window.setToDay(to);
        EXPECT_EQ(window.messageText(), "The From date (" + (from.isValid() ? QString("01/04/2023") : QString("01/01/2023"))
                                            + ") cannot be after the To date ("
                                            + (to.isValid() ? QString("31/12/2022") : QString("31/03/2023"))
                                            + "). The range stays 01/01/2023 to 31/03/2023.");
        EXPECT_EQ(window.fromDate().date(), QDate(2023, 1, 1));
        EXPECT_EQ(window.toDate().date(), QDate(2023, 3, 31));
        EXPECT_EQ(int(filters.size()), searches);
    }
    // From may equal To. The accepted day also clears the refusal message and searches at once.
    window.setFromDay(QDate(2023, 3, 31)); // one day is a range
    EXPECT_EQ(window.messageText(), "");
    EXPECT_EQ(filters.last().from, QDate(2023, 3, 31));

    // A list that holds nothing keeps the month's range.
    list.span = [] { return std::pair(QDate(), QDate()); };
    // A pair of null dates means there are no days to open on, so the range falls back to the
    // first of the current month.
    VoucherLookupWindow empty(list, kColumns);
    EXPECT_EQ(empty.fromDate().date(), QDate(today.year(), today.month(), 1));
}
