#pragma once

#include <QSqlDatabase>
#include <QString>
#include <functional>

// Opens SQLite files at a schema version, as every database of the program is opened.
class SqliteStore {
public:
    // How long a write waits for another connection's write to end before it fails (the busy timeout).
    static constexpr int busyTimeoutMs = 5000;

    using CreateCallback = std::function<void(QSqlDatabase& db, int version)>;
    using UpgradeCallback = std::function<void(QSqlDatabase& db, int oldVersion, int newVersion)>;

    // Opens the file (made readable by its owner only) under the connection name in write-ahead-log mode with a
    // flush at every commit, with the busy timeout above, and, in one
    // transaction, creates the schema (user_version 0), upgrades it (below version), or leaves it alone (version
    // or above: a newer file keeps its version).
    // A failure rolls everything back, closes the connection and throws AppException.
    static QSqlDatabase open(const QString& path, const QString& connectionName, int version,
                             const CreateCallback& onCreate, const UpgradeCallback& onUpgrade);
    // Checkpoints the log into the file, closes the connection and removes it from Qt's list.
    static void close(const QString& connectionName);
};
