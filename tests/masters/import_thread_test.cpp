#include "support/app_fixture.h"
#include "support/books_checker.h"

#include "data/company_file/database_helper.h"
#include "data/company_file/sql.h"
#include "presentation/masters/inventory_screen_state.h"
#include "services/product_import_task.h"

#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>
#include <QTimer>

namespace {

using Stage = ProductImportTask::Stage;

constexpr int kRows = 50'000;
constexpr int kWait = 120'000; // the most a wait turns the event loop for; the import ends long before

class ImportThreadTest : public CompanyTest {
protected:
    void SetUp() override
    {
        CompanyTest::SetUp();
        _csv = supportFolder() + QStringLiteral("/products.csv");
        QFile csv(_csv);
        ASSERT_TRUE(csv.open(QIODevice::WriteOnly));
        QByteArray text = "name,code,hsn,barcode,alt,price,cost,stock,tax,bin\n";
        for (int i = 1; i <= kRows; ++i)
            text += QStringLiteral("Item %1,IT%1,8471,BC%1,,%2.50,%3,%4,18,\n").arg(i).arg(10 + i % 90).arg(5 + i % 60).arg(i % 25).toUtf8();
        csv.write(text);
    }
    int products() { return sql::scalar(db(), QStringLiteral("SELECT COUNT(*) FROM products")).toInt(); }

    QString _csv;
};

// The product screen's state as the screen starts it, with the toasts it shows collected.
struct ScreenState {
    InventoryScreenState state;
    QStringList toasts;
    FunctionReport report{[this](ToastType, const QString& message) { toasts << message; }};

    ScreenState()
    {
        state.start();
        state.setUserReport(&report);
    }
};

struct Report {
    Stage stage;
    qint64 rows;
    qint64 total;
    int ticks; // event loop turns counted when it arrived
};

// The window's event loop keeps turning while the file is read, checked and posted, and hears how far it is.
TEST_F(ImportThreadTest, ImportsOffTheWindowsThreadReportingProgress)
{
    ScreenState screen;
    InventoryScreenState& state = screen.state;
    const QStringList& toasts = screen.toasts;
    const int before = products();

    int ticks = 0;
    QTimer turns;
    turns.setInterval(0);
    QObject::connect(&turns, &QTimer::timeout, [&] { ++ticks; });
    turns.start();
    std::vector<Report> reports;
    QObject::connect(&state, &InventoryScreenState::importProgress, [&](Stage stage, qint64 rows, qint64 total) {
        EXPECT_TRUE(state.busy());
        reports.push_back({stage, rows, total, ticks});
    });
    QSignalSpy ended(&state, &InventoryScreenState::importEnded);
    size_t previewed = 0;
    ASSERT_TRUE(state._executeBulkProductImportRoutine(_csv, true, [&](const ProductImport::ValidatedImport& import) {
        previewed = import.records.size();
        EXPECT_FALSE(state.busy());
        return true;
    }));
    EXPECT_TRUE(state.busy());
    EXPECT_TRUE(state.importing());
    EXPECT_FALSE(state._executeBulkProductImportRoutine(_csv, true, [](const auto&) { return true; }));
    ASSERT_TRUE(ended.wait(kWait));

    EXPECT_TRUE(ended[0][0].toBool());
    EXPECT_EQ(previewed, size_t(kRows));
    EXPECT_EQ(products(), before + kRows);
    EXPECT_EQ(state.products()->shownCount(), before + kRows);
    EXPECT_EQ(toasts, QStringList{QStringLiteral("🎉 Bulk import completed: 50000 products integrated safely.")});
    EXPECT_FALSE(state.busy());
    EXPECT_FALSE(state.importing());

    // Rows read (the header row counted) and then products posted, each rising to its end.
    std::vector<Report> reading, posting;
    for (const Report& r : reports)
        (r.stage == Stage::Reading ? reading : posting).push_back(r);
    ASSERT_GE(reading.size(), size_t(kRows / ProductImport::progressStep));
    ASSERT_GE(posting.size(), size_t(kRows / ProductImport::progressStep));
    EXPECT_EQ(reading.back().rows, kRows + 1);
    EXPECT_EQ(posting.back().rows, kRows);
    EXPECT_EQ(posting.back().total, kRows);
    for (const auto* stage : {&reading, &posting})
        EXPECT_TRUE(std::is_sorted(stage->begin(), stage->end(), [](const Report& a, const Report& b) { return a.rows < b.rows; }));
    // The loop turned between the first and the last report of each stage: the work did not hold it.
    EXPECT_GT(reading.back().ticks, reading.front().ticks);
    EXPECT_GT(posting.back().ticks, posting.front().ticks);

    // The log the posting wrote is copied into the company file after the import is told done, off the window's
    // thread; the import's task goes once that is done.
    if (auto* task = state.findChild<ProductImportTask*>()) {
        QSignalSpy gone(task, &QObject::destroyed);
        ASSERT_TRUE(gone.wait(kWait));
    }
    const qint64 pages = sql::scalar(db(), QStringLiteral("PRAGMA page_count")).toLongLong()
                         * sql::scalar(db(), QStringLiteral("PRAGMA page_size")).toLongLong();
    EXPECT_GE(QFileInfo(db().databaseName()).size(), pages);
}

// A cancel while the file is read ends the import with nothing previewed and nothing written.
TEST_F(ImportThreadTest, CancelWhileReadingShowsNoPreviewAndImportsNothing)
{
    ScreenState screen;
    InventoryScreenState& state = screen.state;
    const QStringList& toasts = screen.toasts;
    QSignalSpy failures(&state, &InventoryScreenState::failure);
    QSignalSpy ended(&state, &InventoryScreenState::importEnded);
    const int before = products();

    ASSERT_TRUE(state._executeBulkProductImportRoutine(_csv, true, [](const auto&) {
        ADD_FAILURE() << "preview shown after a cancel";
        return true;
    }));
    state.cancelImport();
    ASSERT_TRUE(ended.wait(kWait));
    EXPECT_FALSE(ended[0][0].toBool());
    EXPECT_EQ(toasts, QStringList{QStringLiteral("The import was cancelled; nothing was imported.")});
    EXPECT_EQ(failures.size(), 0);
    EXPECT_EQ(products(), before);
    EXPECT_FALSE(state.busy());
}

// A cancel while the products are posted rolls the whole posting back: no product, voucher, line or balance of it.
TEST_F(ImportThreadTest, CancelWhilePostingLeavesNoProduct)
{
    const BooksChecker books(db());
    const BooksChecker::Snapshot before = books.snapshot();
    ProductImportTask task(DatabaseHelper::instance().database().databaseName());
    QSignalSpy checked(&task, &ProductImportTask::checked);
    QSignalSpy failed(&task, &ProductImportTask::failed);
    QSignalSpy posted(&task, &ProductImportTask::posted);
    ASSERT_TRUE(task.read(_csv, true));
    ASSERT_TRUE(checked.wait(kWait));
    ASSERT_EQ(task.checkedImport().records.size(), size_t(kRows));

    ASSERT_TRUE(task.post(QDateTime::currentDateTime()));
    task.cancel();
    ASSERT_TRUE(failed.wait(kWait));
    EXPECT_EQ(failed[0][0].toString(), "The import was cancelled; nothing was imported.");
    EXPECT_TRUE(task.cancelled());
    EXPECT_EQ(posted.size(), 0);
    EXPECT_TRUE(books.unchangedSince(before));
}

// A failure on the import's thread reaches the screen's failure report, and the screen is free again.
TEST_F(ImportThreadTest, AFailureOffTheWindowsThreadIsReportedAndClearsTheBusyState)
{
    QFile broken(supportFolder() + QStringLiteral("/broken.csv"));
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    broken.write("name,code\nCement,C1\nTile,\n");
    broken.close();
    ScreenState screen;
    InventoryScreenState& state = screen.state;
    const int before = products();
    QSignalSpy failures(&state, &InventoryScreenState::failure);
    QSignalSpy ended(&state, &InventoryScreenState::importEnded);
    ASSERT_TRUE(state._executeBulkProductImportRoutine(broken.fileName(), true, [](const auto&) { return true; }));
    ASSERT_TRUE(ended.wait(kWait));
    ASSERT_EQ(failures.size(), 1);
    EXPECT_EQ(failures[0][0].toString(), "PRODUCT IMPORT VALIDATION FAILED\n\nRow 3: Item Code is mandatory.");
    EXPECT_FALSE(state.busy());
    EXPECT_EQ(products(), before);
}

}
