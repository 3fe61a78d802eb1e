#pragma once

#include <QSqlDatabase>
#include <QString>
#include <QStringList>

// The file format of a company database and the rows a new company starts with.
namespace CompanySchema {

// CREATE TABLE statement of one table of the current format (empty for an unknown name).
QString createTable(const QString& table);
// CREATE INDEX statements of the current format.
QStringList createIndexes();
// Indexes of the lookups by date, document and product, made at every open when missing (CREATE INDEX IF NOT
// EXISTS), so files of any version have them.
QStringList lookupIndexes();

// Footer note as stored: every line preceded by the indent and followed by a line break, then the indent.
QString footerNote(const QStringList& lines, const QString& indent);

struct SequenceSeed {
    const char* voucherType;
    const char* prefix;
    QStringList footerLines;
};
// The 22 document types with their prefixes and footer lines, in seeding order.
const QList<SequenceSeed>& sequenceSeeds();

// Seed inserts, each into a table that exists; `footerIndent` is the white space around footer lines.
void seedCurrencies(const QSqlDatabase& db);
// `uaeRegionCode`: the region code of the United Arab Emirates row (a re-seed after a wipe writes "AE-DXB").
void seedRegions(const QSqlDatabase& db, const QString& uaeRegionCode = QStringLiteral("AE"));
void seedTaxComponents(const QSqlDatabase& db);
void seedAccounts(const QSqlDatabase& db);
void seedUnits(const QSqlDatabase& db);
void seedVoucherSequences(const QSqlDatabase& db, const QString& footerIndent);

} // namespace CompanySchema
