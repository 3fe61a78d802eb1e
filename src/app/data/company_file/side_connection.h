#pragma once

#include <QSqlDatabase>
#include <QString>

// A connection of its own to a database file (a company file, a registry, a backup's copy of them), beside the open
// company's; closed and removed when it goes out of scope. Throws AppException when the file cannot be opened.
class SideConnection {
public:
    SideConnection(const QString& path, bool readOnly);
    ~SideConnection();
    SideConnection(const SideConnection&) = delete;
    SideConnection& operator=(const SideConnection&) = delete;

    QSqlDatabase db() const;

private:
    QString _name;
};
