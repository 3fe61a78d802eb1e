#pragma once

#include "services/product_import.h"
#include "services/product_import_posting.h"

#include <QDateTime>
#include <QObject>

#include <atomic>
#include <exception>
#include <functional>

class QThread;

// A product import run off the window's thread: the reading and checking of a file, then, once the user has seen
// the preview, its posting, each on a thread of its own with a connection of its own to the company file. What it
// reports arrives as signals on the thread that made the task; the work never touches the window's connection.
class ProductImportTask : public QObject {
    Q_OBJECT
public:
    enum class Stage { Reading, Posting };

    // `companyFile`: the open company's database file.
    explicit ProductImportTask(const QString& companyFile, QObject* parent = nullptr);
    // Stops what runs and waits for it (a posting rolls back).
    ~ProductImportTask() override;

    // Reads and checks the file; `checked` or `failed` follows. False, doing nothing, while work runs.
    bool read(const QString& path, bool hasHeaderRow);
    // Posts the records read last (every row or none, dated `now`); `posted` or `failed` follows. False, doing
    // nothing, while work runs or before a read has been checked. `posted` comes once the posting is on disk; the
    // task runs on a moment after it, copying the company file's log into the file.
    bool post(const QDateTime& now);
    // Asks the running work to stop: a read ends, a posting rolls back, and `failed` follows with cancelled() true.
    // Work that has committed by then is not undone.
    void cancel();

    // Deletes the task once its work has ended (at once when none runs), without waiting for it here.
    void deleteWhenDone();

    bool running() const { return _thread != nullptr; }
    bool cancelled() const { return _stop.load(); }
    // The records and totals of the last checked read (empty before).
    const ProductImport::ValidatedImport& checkedImport() const { return _checked; }

signals:
    // Rows read (Reading) or products posted (Posting) so far; `total` is the rows to post, 0 while reading.
    void progress(ProductImportTask::Stage stage, qint64 rows, qint64 total);
    void checked();
    void posted(qint64 products);
    void failed(const QString& message);

private:
    void start(std::function<void()> work, std::function<void()> done);
    void report(Stage stage, qint64 rows, qint64 total);

    QString _companyFile;
    QThread* _thread = nullptr;
    std::atomic<bool> _stop{false};
    bool _deleteWhenDone = false;
    std::exception_ptr _failure;
    ProductImport::ValidatedImport _checked;
};
