/*
 * Recomputes balances, stock and journal totals from the rows of a company file and reports each
 * disagreement as a line of text. booksAreSound joins the findings of the three checks into one
 * test result. Separately, snapshot and unchangedSince compare the whole file before and after an
 * action, and expectRefused uses them to show that a refused posting left nothing behind. The
 * opening stock must be remembered before the postings under test, because the stock check
 * measures from it.
 */
#include "support/books_checker.h"

#include "core/app_exception.h"
#include "core/money.h"
#include "data/company_file/database_helper.h"
#include "data/company_file/sql.h"

#include <QCryptographicHash>
#include <algorithm>
#include <cmath>

namespace {

// Applies to stock quantities, which are compared as doubles; money is compared in whole units
// instead.
constexpr double kTolerance = 0.0005;

QString amount(double value)
{
    return QString::number(value, 'f', 6);
}

// Sums of amounts are taken in whole thousandths (or the company's minor units where it keeps more decimals), as
// SQL integers: exact at any size, where sums of doubles near the largest amounts a company holds are off by more than
// a minor unit. A journal of two-decimal amounts is off by whole hundredths, so a few thousandths of a double's noise
// in the largest figures are let through, no more.
struct Units {
    int decimals;  // of the sums
    qint64 slack;  // the thousandths let through where the company keeps fewer decimals
};
Units unitsOf(const QSqlDatabase& db)
{
    const int company = DatabaseHelper::companyDecimals(db);
    // At least three decimals are used, so a company with two gets sums in thousandths and one
    // with four keeps its four.
    const int decimals = std::max(company, 3);
    // The slack is one less than half a minor unit. With two decimals it is 10 / 2 - 1 = 4
    // thousandths, so a difference of 0.01, which is 10 thousandths, is still caught. With three
    // or more decimals it is 0 and the sums must agree exactly.
    return {decimals, company < decimals ? Money::detail::kWholeTens[decimals - company] / 2 - 1 : 0};
}
QString signedUnits(const Units& units)
{
    // Each line is rounded to whole units before it is summed, so 12.34 at three decimals enters
    // as 12340. The query that takes this fragment must name voucher_lines as l.
    return QStringLiteral("CAST(ROUND(l.amount * %1) AS INTEGER) * l.account_sign").arg(Money::detail::kWholeTens[units.decimals]);
}

} // namespace

BooksChecker::BooksChecker(QSqlDatabase db) : _db(std::move(db))
{
    rememberOpeningStock();
}

void BooksChecker::rememberOpeningStock()
{
    // Opening stock is worked out backwards: with 12 in stock and movements of +10 and -3, it is
    // 12 - 7 = 5.
    const auto products = sql::rows(_db, QStringLiteral(
        "SELECT p.id, p.stock_quantity - COALESCE((SELECT SUM(i.quantity * i.stock_multiplier) FROM inventory_voucher_items i "
        "WHERE i.product_id = p.id), 0) AS opening FROM products p"));
    for (const auto& p : products) {
        const qint64 id = p.value("id").toLongLong();
        // A product already known keeps its first figure. Working it out again after postings
        // would absorb their errors into the opening stock and hide them.
        if (!_openingStock.contains(id))
            _openingStock.insert(id, p.value("opening").toDouble());
    }
}

void BooksChecker::assumeNoOpeningStock()
{
    // With the table empty, each lookup in stockProblems yields 0, and the flag stops it from
    // reporting products as not remembered. A later rememberOpeningStock would fill the table
    // again, and those figures would then count.
    _openingStock.clear();
    _noOpeningStock = true;
}

QStringList BooksChecker::accountProblems() const
{
    QStringList problems;
    const Units units = unitsOf(_db);
    // An account without journal lines gets a sum of 0 and so must have a balance of 0.
    const auto accounts = sql::rows(_db, QStringLiteral(
        "SELECT a.code, COALESCE(a.current_balance, 0) AS balance, "
        "COALESCE((SELECT SUM(%1) FROM voucher_lines l WHERE l.account_code = a.code), 0) AS lines "
        "FROM chart_of_accounts a ORDER BY a.code").arg(signedUnits(units)));
    for (const auto& a : accounts) {
        const double balance = a.value("balance").toDouble();
        const qint64 lines = a.value("lines").toLongLong();
        // A running balance may have grown past the 15 digits Money reads a figure by: it is scaled as it stands.
        if (std::llabs(std::llround(balance * double(Money::detail::kWholeTens[units.decimals])) - lines) > units.slack)
            problems << QStringLiteral("account %1: current_balance %2, its journal lines sum to %3")
                            .arg(a.value("code").toString(), amount(balance), amount(Money::fromMinor(lines, units.decimals)));
    }
    // The query above starts from the accounts, so a line that names a missing account would not
    // show up in it.
    const auto orphans = sql::rows(_db, QStringLiteral(
        "SELECT l.id, l.account_code FROM voucher_lines l WHERE NOT EXISTS "
        "(SELECT 1 FROM chart_of_accounts a WHERE a.code = l.account_code)"));
    for (const auto& o : orphans)
        problems << QStringLiteral("journal line %1 names account %2, which does not exist")
                        .arg(o.value("id").toString(), o.value("account_code").toString());
    return problems;
}

QStringList BooksChecker::stockProblems() const
{
    QStringList problems;
    const auto products = sql::rows(_db, QStringLiteral(
        "SELECT p.id, p.stock_quantity, COALESCE((SELECT SUM(i.quantity * i.stock_multiplier) FROM inventory_voucher_items i "
        "WHERE i.product_id = p.id), 0) AS movements FROM products p ORDER BY p.id"));
    for (const auto& p : products) {
        const qint64 id = p.value("id").toLongLong();
        // Without a remembered figure there is nothing to measure from, so the product is reported
        // and not silently taken as starting at 0.
        if (!_noOpeningStock && !_openingStock.contains(id)) {
            problems << QStringLiteral("product %1 was added after its opening stock was remembered").arg(id);
            continue;
        }
        const double expected = _openingStock.value(id) + p.value("movements").toDouble();
        const double stored = p.value("stock_quantity").toDouble();
        if (std::fabs(stored - expected) > kTolerance)
            problems << QStringLiteral("product %1: stock_quantity %2, opening stock plus movements %3")
                            .arg(id).arg(amount(stored), amount(expected));
    }
    // Item rows of a missing product belong to no row of the query above and have to be looked for
    // separately.
    const auto orphans = sql::rows(_db, QStringLiteral(
        "SELECT i.id, i.product_id FROM inventory_voucher_items i WHERE NOT EXISTS (SELECT 1 FROM products p WHERE p.id = i.product_id)"));
    for (const auto& o : orphans)
        problems << QStringLiteral("item row %1 names product %2, which does not exist")
                        .arg(o.value("id").toString(), o.value("product_id").toString());
    return problems;
}

QStringList BooksChecker::journalProblems(const QStringList& unbalancedVoucherTypes) const
{
    QStringList problems;
    const Units units = unitsOf(_db);
    // The LEFT JOIN keeps headers that have no lines; their net is 0 and they pass as balanced.
    const auto headers = sql::rows(_db, QStringLiteral(
        "SELECT h.id, h.voucher_type, h.voucher_number, COALESCE(SUM(%1), 0) AS net "
        "FROM voucher_headers h LEFT JOIN voucher_lines l ON l.header_id = h.id GROUP BY h.id ORDER BY h.id").arg(signedUnits(units)));
    for (const auto& h : headers) {
        const QString type = h.value("voucher_type").toString();
        const qint64 net = h.value("net").toLongLong();
        // Lines of 100.00 and -99.99 leave 100000 - 99990 = 10 thousandths, which is above the
        // slack of 4 and is reported. The types named by the caller skip only this comparison;
        // their lines still count in the account check.
        if (!unbalancedVoucherTypes.contains(type) && std::llabs(net) > units.slack)
            problems << QStringLiteral("journal %1 (%2 %3): debits exceed credits by %4")
                            .arg(h.value("id").toString(), type, h.value("voucher_number").toString(),
                                 amount(Money::fromMinor(net, units.decimals)));
    }
    const auto orphans = sql::rows(_db, QStringLiteral(
        "SELECT l.id FROM voucher_lines l WHERE NOT EXISTS (SELECT 1 FROM voucher_headers h WHERE h.id = l.header_id)"));
    for (const auto& o : orphans)
        problems << QStringLiteral("journal line %1 has no header").arg(o.value("id").toString());
    return problems;
}

::testing::AssertionResult BooksChecker::booksAreSound(const QStringList& unbalancedVoucherTypes) const
{
    // All three checks run even when the first finds something, so one failure lists everything
    // that disagrees.
    const QStringList problems = accountProblems() + stockProblems() + journalProblems(unbalancedVoucherTypes);
    if (problems.isEmpty())
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "the books do not agree:\n  " << problems.join("\n  ").toStdString();
}

BooksChecker::Snapshot BooksChecker::snapshot() const
{
    Snapshot result;
    const auto tables = sql::rows(_db, QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY name"));
    for (const auto& t : tables) {
        const QString table = t.value("name").toString();
        QCryptographicHash digest(QCryptographicHash::Sha1);
        // Ordering by rowid makes two readings of an unchanged table give the same digest. It also
        // requires that each table has a rowid.
        const auto rows = sql::rows(_db, QStringLiteral("SELECT * FROM \"%1\" ORDER BY rowid").arg(table));
        for (const auto& row : rows) {
            for (auto it = row.cbegin(); it != row.cend(); ++it) {
                digest.addData(it.key().toUtf8());
                // NULL gets a mark of its own, as its text would otherwise be the same as that of
                // an empty string. The \x02 after each value and the \x03 after each row keep
                // neighbours apart, so text moved from one value to the next changes the digest.
                digest.addData(it.value().isNull() ? QByteArray("\x01null") : it.value().toString().toUtf8());
                digest.addData(QByteArray("\x02", 1));
            }
            digest.addData(QByteArray("\x03", 1));
        }
        result.insert(table, {int(rows.size()), digest.result()});
    }
    return result;
}

::testing::AssertionResult BooksChecker::unchangedSince(const Snapshot& before) const
{
    const Snapshot now = snapshot();
    QStringList changes;
    for (auto it = now.cbegin(); it != now.cend(); ++it) {
        // A table that is new since the snapshot yields 0 rows and an empty digest here. Even if
        // it has no rows it is reported, because the digest of no data is not an empty array.
        const auto was = before.value(it.key());
        if (was.first != it.value().first)
            changes << QStringLiteral("%1: %2 rows before, %3 now").arg(it.key()).arg(was.first).arg(it.value().first);
        else if (was.second != it.value().second)
            changes << QStringLiteral("%1: rows changed").arg(it.key());
    }
    // The loop above walks the present tables only, so dropped ones are found from the other side.
    for (auto it = before.cbegin(); it != before.cend(); ++it)
        if (!now.contains(it.key()))
            changes << QStringLiteral("%1: table removed").arg(it.key());
    if (changes.isEmpty())
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "the company file changed:\n  " << changes.join("\n  ").toStdString();
}

void expectRefused(const BooksChecker& books, const std::function<void()>& action, const QString& message)
{
    const auto before = books.snapshot();
    try {
        action();
        // Reached only if the action returned normally. The failure does not end the function, so
        // the comparison below still tells what was changed. Exceptions of other types are not
        // caught here and pass on to the caller.
        ADD_FAILURE() << "not refused: " << message.toStdString();
    } catch (const AppException& e) {
        EXPECT_EQ(e.message(), message);
    }
    EXPECT_TRUE(books.unchangedSince(before)) << message.toStdString();
}

QStringList rowsAsText(const QList<QVariantMap>& rows, const QStringList& columns)
{
    QStringList text;
    for (const QVariantMap& row : rows) {
        QStringList values;
        // A column that the row lacks also reads as null, so a misspelt name gives "-" and no
        // error. A row with id 1 and a null name becomes "1 -".
        for (const QString& column : columns)
            values << (row.value(column).isNull() ? QStringLiteral("-") : row.value(column).toString());
        text << values.join(QLatin1Char(' '));
    }
    return text;
}
