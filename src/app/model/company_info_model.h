#pragma once

#include <QDateTime>
#include <QString>
#include <QVariantMap>
#include <optional>

// One company of the registry.
struct CompanyInfo {
    std::optional<qint64> id;
    QString companyUuid;
    QString companyName;
    QString databaseFile;
    std::optional<QDateTime> createdAt;
    std::optional<QDateTime> lastOpened;
    bool isDefault = false;
    bool isActive = true;
    QString setupStatus = QStringLiteral("PENDING");

    static CompanyInfo fromMap(const QVariantMap& row);
    QVariantMap toMap() const;

    // How long ago the company was last opened, for display ("Never", "Today", "Yesterday", "<n> days ago", dd-MM-yyyy).
    QString lastOpenedText(const QDateTime& now = QDateTime::currentDateTime()) const;
    // The file name after the last "/".
    QString databaseName() const;
    QString toString() const;
};

