/*
 * Decides whether a newer version is on offer, then downloads, checks and installs its package.
 * The check fetches a JSON manifest, compares its version with the running one part by part, and
 * hands the result to a callback. A download is one object owned by the caller's context and
 * driven by the signals of its network reply: headers open the file, chunks fill it, and the end
 * of the body leads to verification and then to the patch engine. Two flags, one for an open file
 * and one for a reported failure, tell each step whether it may still act.
 */
#include "services/update_manager.h"

#include "core/app_exception.h"
#include "core/app_version.h"
#include "services/patch_updater_helper.h"
#include "services/service_endpoints.h"
#include "services/web_request.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QNetworkReply>
#include <QPointer>
#include <QTemporaryDir>
#include <QTimer>
#include <QUrlQuery>

namespace {

// The check must not hold start-up for long; the download may be slow, but not silent for long.
constexpr int kCheckTimeLimitMs = 8000;
// Limits the silence between pieces of data, not the whole download, so a slow transfer may run
// far longer than this.
constexpr int kDownloadIdleLimitMs = 30000;
constexpr int kHandOverPauseMs = 800;

// Splits "2.2.10" into 2, 2 and 10, so that parts compare as numbers and not as text. An empty
// version is one empty part and throws, as does "2..1".
QList<qint64> versionParts(const QString& version)
{
    QList<qint64> parts;
    for (const QString& part : version.split(QLatin1Char('.'))) {
        bool ok = false;
        const qint64 number = part.toLongLong(&ok, 10);
        // The digit test is needed because toLongLong also accepts a sign or surrounding spaces,
        // as in "+2". A number too large for qint64 leaves ok false and throws too.
        if (!ok || part.isEmpty() || !std::all_of(part.begin(), part.end(), [](QChar c) { return c.isDigit(); }))
            throw AppException(QStringLiteral("FormatException: Invalid version part \"%1\" in \"%2\"").arg(part, version));
        parts << number;
    }
    return parts;
}

// A failure's description as the download window shows it: its kind and message, less every "Exception:".
QString described(const QString& kind, const QString& message)
{
    // Kind "Http" with message "No answer" is joined as "HttpException: No answer" and shown as
    // "Http No answer".
    QString text = kind + QStringLiteral("Exception: ") + message;
    return text.remove(QStringLiteral("Exception:"));
}

// One download: the private folder and file it writes, and the callbacks it reports to.
class PackageDownload : public QObject {
public:
    // The context becomes the Qt parent, so destroying it destroys this download and its reply,
    // and no callback can follow.
    PackageDownload(QObject* context, UpdateManager::DownloadCallbacks callbacks, const PackageIntegrity& integrity)
        : QObject(context), _callbacks(std::move(callbacks)), _integrity(integrity),
          _folder(QDir(QDir::tempPath()).filePath(QStringLiteral("quarvo-update-XXXXXX")))
    {
        // Otherwise QTemporaryDir would delete the package as soon as this object is destroyed.
        _folder.setAutoRemove(false);
    }

    void start(const QString& packageUrl)
    {
        if (!_folder.isValid())
            return fail(described(QStringLiteral("FileSystem"), QStringLiteral("Cannot create a temporary folder: %1").arg(_folder.errorString())));
        _file.setFileName(_folder.filePath(QString::fromLatin1(UpdateManager::kPackageFileName)));
        const QUrl url(packageUrl);
        // Checked before the request is made, so a refused address is never contacted.
        if (!ServiceEndpoints::isPermitted(url))
            return fail(described(QStringLiteral("Http"), QStringLiteral("The update package address is not a secure (https) address.")));
        QNetworkRequest request(url);
        request.setRawHeader("Cache-Control", "no-cache, no-store, must-revalidate");
        request.setRawHeader("Pragma", "no-cache");
        // Redirects are followed, but not from https down to http.
        request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
        request.setTransferTimeout(ServiceEndpoints::timeLimit(kDownloadIdleLimitMs));
        _reply = WebRequest::network().get(request);
        // Moves the reply from the network manager to this object, so that both end together.
        _reply->setParent(this);
        connect(_reply, &QNetworkReply::metaDataChanged, this, &PackageDownload::headersArrived);
        connect(_reply, &QNetworkReply::readyRead, this, &PackageDownload::chunkArrived);
        connect(_reply, &QNetworkReply::finished, this, &PackageDownload::bodyEnded);
    }

    QString packagePath() const { return _file.fileName(); }

private:
    // Runs on metaDataChanged and again at the head of each chunk; _started keeps it from
    // truncating the file a second time.
    void headersArrived()
    {
        if (_started || _failed)
            return;
        const QVariant status = _reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
        // No HTTP status has arrived yet, so a later signal has to decide.
        if (!status.isValid())
            return;
        if (status.toInt() != 200) {
            fail(described(QStringLiteral("Http"), QStringLiteral("Server returned invalid response state: Status %1").arg(status.toInt())));
            return;
        }
        // A missing length header gives 0, which turns off the progress fractions in chunkArrived.
        _expected = _reply->header(QNetworkRequest::ContentLengthHeader).toLongLong();
        if (!_file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
            fail(described(QStringLiteral("FileSystem"), QStringLiteral("Cannot open %1: %2").arg(_file.fileName(), _file.errorString())));
            return;
        }
        _started = true;
        _callbacks.status(QStringLiteral("Downloading patch binaries package payload..."));
    }

    void chunkArrived()
    {
        // Makes sure the status was checked and the file opened before any byte is taken from the
        // reply.
        headersArrived();
        if (!_started || _failed)
            return;
        const QByteArray chunk = _reply->readAll();
        // A short count or -1 means that the data did not fit or could not be written.
        if (_file.write(chunk) != chunk.size()) {
            fail(described(QStringLiteral("FileSystem"), QStringLiteral("Cannot write %1: %2").arg(_file.fileName(), _file.errorString())));
            return;
        }
        _received += chunk.size();
        // With 3,000 of 12,000 bytes received this reports 0.25. The cap holds the value at 1.0 if
        // more arrives than was announced.
        if (_expected > 0)
            _callbacks.progress(std::min(1.0, double(_received) / double(_expected)));
    }

    void bodyEnded()
    {
        if (_failed)
            return;
        if (_reply->error() != QNetworkReply::NoError) {
            // The transfer time limit can surface as either code. This class's own abort never
            // gets here, since fail() disconnects the reply first.
            const bool timedOut = _reply->error() == QNetworkReply::OperationCanceledError
                                  || _reply->error() == QNetworkReply::TimeoutError;
            fail(described(timedOut ? QStringLiteral("Timeout") : QStringLiteral("Socket"),
                           timedOut ? QStringLiteral("The update server stopped sending the package.") : _reply->errorString()));
            return;
        }
        // Takes what is still buffered in the reply, and opens the file for an answer that had no
        // body.
        chunkArrived();
        if (_failed)
            return;
        if (!_started) {
            fail(described(QStringLiteral("Http"), QStringLiteral("The update server sent no answer.")));
            return;
        }
        // Flushing first shows whether the buffered bytes were written. The file is closed before
        // verification opens it by name.
        const bool written = _file.flush();
        _file.close();
        if (!written) {
            fail(described(QStringLiteral("FileSystem"), QStringLiteral("Cannot write %1").arg(_file.fileName())));
            return;
        }
        // Completes the bar even when the server announced no length.
        _callbacks.progress(1.0);
        // An empty result means the package was accepted; any other text is the reason for
        // refusing it.
        const QString refused = PatchUpdateEngine::verifyPackage(_file.fileName(), _integrity, ServiceEndpoints::updateSigningKey());
        if (!refused.isEmpty()) {
            qDebug().noquote() << QStringLiteral("Update package refused: %1").arg(refused);
            fail(QStringLiteral("The downloaded update package failed its integrity check and was not installed.\nReason: %1.").arg(refused));
            return;
        }
        _callbacks.status(QStringLiteral("Verification complete! Transitioning execution thread control..."));
        // The pause returns to the event loop, so the last status can be painted. As a child of
        // this object the timer dies with it, so closing the context during the pause cancels the
        // installation.
        auto* handOver = new QTimer(this);
        handOver->setObjectName(QStringLiteral("updateHandOver"));
        handOver->setSingleShot(true);
        connect(handOver, &QTimer::timeout, this, [this] {
            QString reason;
            // Only a false return is reported, through completed and not error, because the
            // package had already passed its check.
            if (!PatchUpdateEngine::executeZipPatchSequence(_file.fileName(), &reason)) {
                QDir(_folder.path()).removeRecursively();
                _callbacks.completed(reason);
            }
        });
        handOver->start(kHandOverPauseMs);
    }

    // Reports the failure once and removes what was downloaded.
    void fail(const QString& message)
    {
        // One fault can be noticed by several steps; only the first is reported.
        if (_failed)
            return;
        _failed = true;
        // Null when the failure came before the request was sent.
        if (_reply) {
            // Stopped once the current signal has been handled; nothing more of it reaches this download.
            _reply->disconnect(this);
            QTimer::singleShot(0, _reply, &QNetworkReply::abort);
        }
        // Windows does not delete a file that is still open.
        _file.close();
        QDir(_folder.path()).removeRecursively();
        _callbacks.error(message);
    }

    UpdateManager::DownloadCallbacks _callbacks;
    PackageIntegrity _integrity;
    QTemporaryDir _folder;
    QFile _file;
    QNetworkReply* _reply = nullptr;
    // 0 while the size is unknown.
    qint64 _expected = 0;
    qint64 _received = 0;
    bool _started = false;
    bool _failed = false;
};

} // namespace

UpdateManager& UpdateManager::instance()
{
    static UpdateManager manager;
    return manager;
}

// Pads the shorter version with zeros, then lets the first differing part decide. For "2.3"
// against "2.2.9" the parts are 2,3,0 and 2,2,9, and 3 > 2 makes the offer newer. Equal versions
// are not newer.
bool UpdateManager::_isRemoteVersionNewer(const QString& offered, const QString& running)
{
    QList<qint64> remote = versionParts(offered);
    QList<qint64> local = versionParts(running);
    while (remote.size() < local.size())
        remote << 0;
    while (local.size() < remote.size())
        local << 0;
    for (int i = 0; i < remote.size(); ++i)
        if (remote[i] != local[i])
            return remote[i] > local[i];
    return false;
}

void UpdateManager::checkForUpdates(CheckCallback done)
{
    if (!ServiceEndpoints::hasUpdateServer()) {
        qDebug().noquote() << QStringLiteral("Update check skipped: this build has no update server address.");
        // Deferred so that the callback runs after this method has returned, as it does when the
        // server is asked.
        QTimer::singleShot(0, QCoreApplication::instance(), [done] { done(std::nullopt); });
        return;
    }
    QUrl url = ServiceEndpoints::resolve(ServiceEndpoints::updateServer(), QStringLiteral("/updates/version.json"));
    // An empty address stays empty so that WebRequest can refuse it as not configured; adding a
    // query would make it non-empty.
    if (!url.isEmpty()) {
        QUrlQuery query;
        // The changing time makes each address unique, so a cached manifest is not returned.
        query.addQueryItem(QStringLiteral("t"), QString::number(QDateTime::currentMSecsSinceEpoch()));
        url.setQuery(query);
    }
    WebRequest::get(url, ServiceEndpoints::timeLimit(kCheckTimeLimitMs), QCoreApplication::instance(), [done](const WebAnswer& answer) {
        auto skipped = [&done](const QString& error) {
            qDebug().noquote() << QStringLiteral("Background update check skipped: %1").arg(error);
            done(std::nullopt);
        };
        if (!answer.answered())
            return skipped(answer.error);
        // Any other status counts as no update and writes no log line.
        if (answer.status != 200)
            return done(std::nullopt);
        QJsonParseError parseError;
        const QJsonDocument document = QJsonDocument::fromJson(answer.body, &parseError);
        // Valid JSON such as a list has no parse error, hence the second text.
        if (!document.isObject())
            return skipped(parseError.error != QJsonParseError::NoError ? parseError.errorString()
                                                                       : QStringLiteral("The manifest is not a JSON object."));
        try {
            const UpdateInfo info = UpdateInfo::fromJson(document.object());
            // A newer version without a package address is not offered, as there would be nothing
            // to download.
            if (_isRemoteVersionNewer(info.version, appVersion()) && !info.patchUrl.isEmpty())
                return done(info);
            done(std::nullopt);
        } catch (const AppException& e) {
            skipped(e.message());
        }
    });
}

// The download object belongs to `context` and stays until that is destroyed. A refused address
// reaches callbacks.error before this call returns.
void UpdateManager::initializeStreamingDownloadPipeline(QObject* context, const QString& packageUrl,
                                                        const PackageIntegrity& integrity, DownloadCallbacks callbacks)
{
    auto* download = new PackageDownload(context, std::move(callbacks), integrity);
    download->start(packageUrl);
}
