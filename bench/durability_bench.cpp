#include "durability_bench.h"
#include "bench_company.h"

#include "core/app_exception.h"
#include "data/company_file/database_helper.h"
#include "data/company_file/sql.h"
#include "core/app_paths.h"
#include "support/books_checker.h"

#include <QCoreApplication>
#include <QDir>
#include <QProcess>
#include <QRandomGenerator>
#include <QSet>
#include <QTemporaryDir>
#include <cstdio>

namespace {

const QString kFileName = QStringLiteral("durable.db");

// What is wrong with the open company file after a kill: books out of balance, a reported invoice missing, an
// invoice without all its lines or its journal, a journal without its invoice. Empty when the file is whole.
QStringList faults(const QSet<QString>& reported)
{
    QSqlDatabase db = DatabaseHelper::instance().database();
    QStringList found;
    BooksChecker checker(db);
    checker.assumeNoOpeningStock(); // the opening stock entered by the import's voucher
    if (const auto sound = checker.booksAreSound(); !sound)
        found << QString::fromStdString(sound.message());
    QSet<QString> stored;
    for (const auto& row : sql::rows(db, QStringLiteral("SELECT voucher_number FROM inventory_vouchers WHERE voucher_type = 'SALES_INVOICE'")))
        stored.insert(row.value("voucher_number").toString());
    for (const QString& number : reported)
        if (!stored.contains(number))
            found << QStringLiteral("invoice %1 was reported committed but is not in the file").arg(number);
    const auto partial = sql::rows(db, QStringLiteral(
        "SELECT v.voucher_number FROM inventory_vouchers v WHERE v.voucher_type = 'SALES_INVOICE' AND ("
        " (SELECT COUNT(*) FROM inventory_voucher_items i WHERE i.voucher_id = v.id) <> ?"
        " OR NOT EXISTS (SELECT 1 FROM voucher_headers h JOIN voucher_lines l ON l.header_id = h.id"
        "  WHERE h.voucher_type = 'SALES_INVOICE' AND h.voucher_number = v.voucher_number))"
        " UNION SELECT h.voucher_number FROM voucher_headers h WHERE h.voucher_type = 'SALES_INVOICE' AND NOT EXISTS"
        " (SELECT 1 FROM inventory_vouchers v WHERE v.voucher_type = 'SALES_INVOICE' AND v.voucher_number = h.voucher_number)"),
        {BenchCompany::linesPerInvoice});
    for (const auto& row : partial)
        found << QStringLiteral("invoice %1 is partial").arg(row.value("voucher_number").toString());
    return found;
}

// Starts the child, lets it post for a random short time after its first commit and kills it. Adds the numbers
// it reported to `reported`; returns an error text, empty when the child was killed while posting.
QString killPostingChild(const QString& folder, QSet<QString>& reported)
{
    QProcess child;
    child.setProcessChannelMode(QProcess::SeparateChannels);
    child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--posting-child=") + folder});
    if (!child.waitForStarted(30000))
        return QStringLiteral("the posting child did not start: %1").arg(child.errorString());
    bool posting = child.waitForReadyRead(30000);
    if (posting)
        posting = !child.waitForFinished(QRandomGenerator::global()->bounded(1, 400));
    child.kill();
    child.waitForFinished(30000);
    const QByteArray output = child.readAllStandardOutput();
    // Only whole lines: a number is printed after its commit, so a line the kill cut short is not counted.
    for (const QByteArray& line : output.left(output.lastIndexOf('\n') + 1).split('\n'))
        if (!line.isEmpty())
            reported.insert(QString::fromUtf8(line));
    if (!posting)
        return QStringLiteral("the posting child ended before it was killed: %1").arg(QString::fromLocal8Bit(child.readAllStandardError()));
    return {};
}

} // namespace

int runPostingChild(const QString& folder)
{
    AppPaths::setApplicationSupportOverride(folder);
    try {
        DatabaseHelper::instance().openCompanyDatabase(0, kFileName);
        const QList<BenchCompany::Invoice> invoices = BenchCompany::makeInvoices(1000);
        // Bounded, so that a child nobody kills still ends.
        for (int round = 0; round < 100; ++round)
            for (const BenchCompany::Invoice& invoice : invoices) {
                std::printf("%s\n", qPrintable(BenchCompany::post(invoice)));
                std::fflush(stdout);
            }
    } catch (const AppException& e) {
        std::fprintf(stderr, "%s\n", qPrintable(e.message()));
        return 1;
    }
    return 0;
}

int runDurabilityRounds(int rounds)
{
    QTemporaryDir folder;
    QSet<QString> reported;
    QStringList found;
    try {
        BenchCompany::create(folder.path(), kFileName);
        for (int round = 0; round < rounds && found.isEmpty(); ++round) {
            if (const QString error = killPostingChild(folder.path(), reported); !error.isEmpty())
                found << error;
            // The child was killed with the company open: the lock it left is taken over.
            const CompanyFileLock::Status left =
                CompanyFileLock::status(QDir(folder.path()).filePath(QStringLiteral("Companies/") + kFileName));
            DatabaseHelper::instance().openCompanyDatabase(
                0, kFileName, left.state == CompanyFileLock::State::LeftOpen ? std::optional(left.holder) : std::nullopt);
            found << faults(reported);
            DatabaseHelper::instance().closeCurrentDatabase();
        }
    } catch (const AppException& e) {
        found << e.message();
    }
    DatabaseHelper::instance().closeCurrentDatabase();
    AppPaths::setApplicationSupportOverride(QString());
    if (!found.isEmpty()) {
        std::printf("durability: FAILED after %lld invoices committed\n%s\n", qlonglong(reported.size()), qPrintable(found.join('\n')));
        return 1;
    }
    std::printf("durability: %d kills, %lld invoices committed, none lost, books whole\n", rounds, qlonglong(reported.size()));
    return 0;
}
