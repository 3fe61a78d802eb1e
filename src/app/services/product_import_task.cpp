#include "services/product_import_task.h"

#include "core/app_exception.h"
#include "data/company_file/side_connection.h"
#include "data/company_file/sql.h"
#include "data/company_file/transaction.h"

#include <QDebug>
#include <QThread>

#include <utility>

ProductImportTask::ProductImportTask(const QString& companyFile, QObject* parent)
    : QObject(parent), _companyFile(companyFile)
{
}

ProductImportTask::~ProductImportTask()
{
    if (_thread) {
        _stop = true;
        _thread->wait();
        delete _thread;
    }
}

bool ProductImportTask::read(const QString& path, bool hasHeaderRow)
{
    if (running())
        return false;
    _checked = {};
    start(
        [this, path, hasHeaderRow] {
            const SideConnection connection(_companyFile, true);
            ProductImport::Watch watch;
            watch.stop = &_stop;
            watch.rows = [this](qint64 rows) { report(Stage::Reading, rows, 0); };
            _checked = ProductImport::prepareImport(connection.db(), path, hasHeaderRow, watch);
            watch.check(); // a read stopped at its end shows no preview
        },
        [this] { emit checked(); });
    return true;
}

bool ProductImportTask::post(const QDateTime& now)
{
    if (running() || _checked.records.empty())
        return false;
    const qint64 total = qint64(_checked.records.size());
    start(
        [this, now, total] {
            const SideConnection connection(_companyFile, false);
            const QSqlDatabase db = connection.db();
            // The commit reaches the disk before the import is told done, as every commit on the window's connection.
            sql::exec(db, QStringLiteral("PRAGMA synchronous = FULL"));
            // The import is told done once its commit is in the log on disk; copying the log into the company file
            // follows here, where nobody waits for it (else the commit, or the window's next save, would).
            sql::scalar(db, QStringLiteral("PRAGMA wal_autocheckpoint = 0"));
            ProductImport::Watch watch;
            watch.stop = &_stop;
            watch.rows = [this, total](qint64 rows) { report(Stage::Posting, rows, total); };
            ProductImport::postImport(db, _checked, now, watch);
            QMetaObject::invokeMethod(
                this,
                [this, total] {
                    _checked = {};
                    emit posted(total);
                },
                Qt::QueuedConnection);
            try {
                sql::scalar(db, QStringLiteral("PRAGMA wal_checkpoint(PASSIVE)"));
            } catch (const std::exception& e) {
                // The posting stands; the log is copied in by the next connection that checkpoints.
                qWarning().noquote() << "Product import: the log was not copied into the company file:" << e.what();
            }
        },
        [] {});
    return true;
}

void ProductImportTask::deleteWhenDone()
{
    if (running())
        _deleteWhenDone = true;
    else
        deleteLater();
}

void ProductImportTask::cancel()
{
    if (running())
        _stop = true;
}

void ProductImportTask::report(Stage stage, qint64 rows, qint64 total)
{
    QMetaObject::invokeMethod(this, [this, stage, rows, total] { emit progress(stage, rows, total); }, Qt::QueuedConnection);
}

void ProductImportTask::start(std::function<void()> work, std::function<void()> done)
{
    _stop = false;
    _failure = nullptr;
    _thread = QThread::create([this, work = std::move(work)] {
        try {
            work();
        } catch (...) {
            _failure = std::current_exception();
        }
    });
    // Finished is told on this object's thread, after every progress the work reported.
    connect(_thread, &QThread::finished, this, [this, done = std::move(done)] {
        QThread* finished = std::exchange(_thread, nullptr);
        finished->wait();
        finished->deleteLater();
        if (_deleteWhenDone)
            deleteLater();
        if (!_failure) {
            done(); // work that ended, a posting that committed, stands even when a stop came too late for it
            return;
        }
        QString message = ProductImport::cancelledMessage();
        if (!_stop.load()) {
            try {
                std::rethrow_exception(_failure);
            } catch (const AppException& e) {
                message = e.message();
            } catch (const std::exception& e) {
                message = QString::fromUtf8(e.what());
            }
        }
        _failure = nullptr;
        emit failed(message);
    });
    _thread->start();
}
