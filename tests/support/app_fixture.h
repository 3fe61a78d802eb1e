#pragma once

#include <QSqlDatabase>
#include <QString>
#include <QTemporaryDir>
#include <gtest/gtest.h>

// Gives each test its own application-support folder and closes every database afterwards.
class AppFolderTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    QString supportFolder() const { return _dir.path(); }
    // Full path of a company file in the Companies folder.
    QString companyFilePath(const QString& fileName) const;

private:
    QTemporaryDir _dir;
};

// An opened, new company ("test.db", company id 1).
class CompanyTest : public AppFolderTest {
protected:
    void SetUp() override;
    QSqlDatabase db();
    // Saves a company profile (no opening balances) with the given financial year, so documents can be numbered.
    void saveProfile(const QString& fyStart = QStringLiteral("2026-04-01"), const QString& fyEnd = QStringLiteral("2027-03-31"));
};
