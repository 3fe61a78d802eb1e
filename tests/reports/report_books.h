#pragma once

#include "support/app_fixture.h"

#include <QList>
#include <QString>
#include <QVariant>

// A company whose books the report tests write directly: accounts, journals through the posting kernel, and
// stock documents as stored rows. Its profile row holds a name, no state and the schema's other defaults (₹, 2
// decimals).
class ReportBooksTest : public CompanyTest {
public:
    struct JournalLine {
        int account;
        double amount;
        int sign;
    };

protected:
    void SetUp() override;
    void addAccount(int code, const QString& name, const QString& header, const QString& type);
    // A journal of the lines under that number and stored date text; returns the header id.
    qint64 journal(const QString& number, const QString& date, const QList<JournalLine>& lines);
    // A stock document row; a null number is stored as null. Returns its id.
    qint64 document(const QString& type, const QString& direction, const QString& date, double total,
                    const QVariant& number, const QVariantMap& more = {});
    qint64 product(const QString& name);
    void item(qint64 documentId, qint64 productId, const QString& name, double quantity, int multiplier);
};
