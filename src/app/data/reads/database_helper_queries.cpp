// Product list, return sources and the saved-document searches of DatabaseHelper.
#include "data/company_file/database_helper.h"
#include "data/reads/history_pages.h"

#include "data/company_file/like_search.h"
#include "data/company_file/sql.h"

namespace {

// The three saved-document searches share their conditions and order; they differ in the table and
// in what they join.
struct HistorySearch {
    QString columns;        // SELECT ... (the document row is aliased v, its party a)
    QString table;          // the documents' table
    QString from;           // FROM the table v JOIN ...
    bool searchesJobNumber; // the job number (alias j) is searched along with number and party
};

const HistorySearch& inventoryHistory()
{
    static const HistorySearch search{
        QStringLiteral("SELECT v.*, a.name AS party_name, a.account_type AS party_account_type, "
                       "p.voucher_number AS reference_invoice_number "),
        QStringLiteral("inventory_vouchers"),
        QStringLiteral("FROM inventory_vouchers v "
                       "LEFT JOIN chart_of_accounts a ON a.code = v.party_code "
                       "LEFT JOIN inventory_vouchers p ON p.id = v.parent_voucher_id"),
        false};
    return search;
}

const HistorySearch& documentHistory()
{
    static const HistorySearch search{
        QStringLiteral("SELECT v.*, a.name AS party_name, p.voucher_number AS parent_voucher_number "),
        QStringLiteral("document_vouchers"),
        QStringLiteral("FROM document_vouchers v "
                       "LEFT JOIN chart_of_accounts a ON a.code = v.party_code "
                       "LEFT JOIN document_vouchers p ON p.id = v.parent_voucher_id"),
        false};
    return search;
}

const HistorySearch& jobHistory()
{
    static const HistorySearch search{
        QStringLiteral("SELECT v.*, j.job_no AS job_no, j.job_title AS job_title, a.name AS party_name "),
        QStringLiteral("inventory_vouchers"),
        QStringLiteral("FROM inventory_vouchers v "
                       "LEFT JOIN job_card j ON j.id = v.job_id "
                       "LEFT JOIN chart_of_accounts a ON a.code = v.party_code"),
        true};
    return search;
}

const HistorySearch& searchOf(const HistoryQuery& query, bool jobs)
{
    return query.documents ? documentHistory() : jobs ? jobHistory() : inventoryHistory();
}

// The WHERE clause of a search of one voucher type, its period (days, both included; an invalid end leaves that end
// open) and its text, with its binds appended to `binds`. A day compares as text with the stored date (a day alone
// or a day and a time), so that the (type, date) index serves the period.
QString historyConditions(const HistorySearch& search, const QString& voucherType, const QDate& from, const QDate& to,
                          const QString& searchText, QVariantList& binds)
{
    QString where = QStringLiteral(" WHERE v.voucher_type = ?");
    binds << voucherType;
    if (from.isValid()) {
        where += QStringLiteral(" AND v.voucher_date >= ?");
        binds << from.toString(Qt::ISODate);
    }
    if (to.isValid()) {
        where += QStringLiteral(" AND v.voucher_date < ?");
        binds << to.addDays(1).toString(Qt::ISODate);
    }
    const QString text = searchText.trimmed().toUpper();
    if (!text.isEmpty()) {
        const QString pattern = sql::containsPattern(text);
        where += QStringLiteral(" AND (UPPER(v.voucher_number) LIKE ? ESCAPE '\\' OR UPPER(COALESCE(a.name, '')) LIKE ? ESCAPE '\\'");
        binds << pattern << pattern;
        if (search.searchesJobNumber) {
            where += QStringLiteral(" OR UPPER(COALESCE(j.job_no, '')) LIKE ? ESCAPE '\\'");
            binds << pattern;
        }
        where += QLatin1Char(')');
    }
    return where;
}

QList<QVariantMap> runHistorySearch(const HistorySearch& search, const QString& voucherType, const QDateTime& fromDate,
                                    const QDateTime& toDate, const QString& searchText)
{
    QVariantList binds;
    const QString statement = search.columns + search.from
                              + historyConditions(search, voucherType, fromDate.date(), toDate.date(), searchText, binds)
                              + QStringLiteral(" ORDER BY v.voucher_date DESC, v.id DESC");
    return sql::rows(DatabaseHelper::instance().database(), statement, binds);
}

// Rows after `after` in the order newest first: an earlier day, or the same day and a smaller id. The first term
// lets the (type, date) index start at that day.
QString afterCondition(const QVariantMap& after, const QString& alias, QVariantList& binds)
{
    if (after.isEmpty())
        return QString();
    const QVariant day = after.value(QStringLiteral("voucher_date"));
    binds << day << day << after.value(QStringLiteral("id"));
    return QStringLiteral(" AND %1.voucher_date <= ? AND (%1.voucher_date < ? OR %1.id < ?)").arg(alias);
}

QString openOnlyCondition(bool openOnly)
{
    return openOnly ? QStringLiteral(" AND COALESCE(v.posted, 0) <> 1") : QString();
}

} // namespace

QList<QVariantMap> DatabaseHelper::getAllProducts()
{
    return sql::rows(database(), QStringLiteral("SELECT * FROM products ORDER BY name ASC"));
}

QList<QVariantMap> DatabaseHelper::getSalesInvoicesForReturns(int partyCode, const HistoryPage& page)
{
    // A purchase return is outward too, but its goods went back to a supplier: it is never returned against.
    QVariantList binds{partyCode};
    const QString statement = QStringLiteral("SELECT * FROM inventory_vouchers v WHERE v.party_code = ? "
                                             "AND v.voucher_direction = 'OUTWARD' AND v.voucher_type <> 'PURCHASE_RETURN'")
                              + afterCondition(page.after, QStringLiteral("v"), binds)
                              + QStringLiteral(" ORDER BY v.voucher_date DESC, v.id DESC LIMIT ?");
    binds << page.limit;
    return sql::rows(database(), statement, binds);
}

QList<QVariantMap> DatabaseHelper::getSaleItemsForInvoice(qint64 documentId)
{
    return sql::rows(database(), QStringLiteral("SELECT * FROM inventory_voucher_items WHERE voucher_id = ?"),
                     {documentId});
}

// Purchase bills (only PURCHASE_BILL: never opening stock or imports) a debit note against them goes back to the
// account: the supplier of a CREDIT bill with a supplier, else the cash or bank account that paid it (the account its
// journal credited); each row carries that account as "return_account_code".
QList<QVariantMap> DatabaseHelper::getPurchaseInvoicesForReturns(int accountCode, const HistoryPage& page)
{
    QVariantList binds;
    const QString after = afterCondition(page.after, QStringLiteral("v"), binds);
    binds << accountCode << page.limit;
    return sql::rows(database(),
                     QStringLiteral("SELECT * FROM (SELECT v.*, CASE WHEN v.payment_mode = 'CREDIT' AND v.party_code IS NOT NULL "
                                    "THEN v.party_code ELSE (SELECT l.account_code FROM voucher_headers h "
                                    "JOIN voucher_lines l ON l.header_id = h.id "
                                    "WHERE h.voucher_number = v.voucher_number AND l.account_sign = -1 "
                                    "ORDER BY l.id LIMIT 1) END AS return_account_code "
                                    "FROM inventory_vouchers v WHERE v.voucher_type = 'PURCHASE_BILL'")
                         + after
                         + QStringLiteral(") WHERE return_account_code = ? ORDER BY voucher_date DESC, id DESC LIMIT ?"),
                     binds);
}

QList<QVariantMap> DatabaseHelper::getDocumentVoucherHistory(const QString& voucherType, const QDateTime& fromDate,
                                                             const QDateTime& toDate, const QString& searchText)
{
    return runHistorySearch(documentHistory(), voucherType.trimmed(), fromDate, toDate, searchText);
}

QList<QVariantMap> DatabaseHelper::getInventoryVoucherHistory(const QString& voucherType, const QDateTime& fromDate,
                                                              const QDateTime& toDate, const QString& searchText)
{
    return runHistorySearch(inventoryHistory(), voucherType.trimmed(), fromDate, toDate, searchText);
}

QList<QVariantMap> DatabaseHelper::getVoucherHistory(const QString& voucherType, const QDateTime& fromDate,
                                                     const QDateTime& toDate, const QString& searchText)
{
    return runHistorySearch(jobHistory(), voucherType, fromDate, toDate, searchText);
}

QList<QVariantMap> DatabaseHelper::getHistoryPage(const HistoryQuery& query, const HistoryPage& page)
{
    return HistoryPages::read(query, {}, page);
}

int DatabaseHelper::countHistory(const HistoryQuery& query)
{
    return HistoryPages::count(query, {});
}

namespace HistoryPages {

QList<QVariantMap> read(const HistoryQuery& query, const Scope& scope, const HistoryPage& page)
{
    const HistorySearch& search = searchOf(query, scope.jobs);
    QVariantList binds;
    QString statement = search.columns + search.from
                        + historyConditions(search, query.voucherType.trimmed(), scope.from, scope.to, query.searchText, binds)
                        + openOnlyCondition(query.openOnly);
    statement += afterCondition(page.after, QStringLiteral("v"), binds); // its binds follow those of the conditions
    statement += QStringLiteral(" ORDER BY v.voucher_date DESC, v.id DESC LIMIT ?");
    binds << page.limit;
    return sql::rows(DatabaseHelper::instance().database(), statement, binds);
}

int count(const HistoryQuery& query, const Scope& scope)
{
    const HistorySearch& search = searchOf(query, scope.jobs);
    QVariantList binds;
    // Without a text nothing joined is looked at: the count walks the type's index alone.
    const QString from = query.searchText.trimmed().isEmpty() ? QStringLiteral("FROM %1 v").arg(search.table) : search.from;
    const QString statement = QStringLiteral("SELECT COUNT(*) ") + from
                              + historyConditions(search, query.voucherType.trimmed(), scope.from, scope.to, query.searchText, binds)
                              + openOnlyCondition(query.openOnly);
    return sql::scalar(DatabaseHelper::instance().database(), statement, binds).toInt();
}

std::pair<QDate, QDate> span(const HistoryQuery& query, bool jobs)
{
    const HistorySearch& search = searchOf(query, jobs);
    QVariantList binds;
    const QString statement = QStringLiteral("SELECT MIN(v.voucher_date) AS first_day, MAX(v.voucher_date) AS last_day "
                                             "FROM %1 v").arg(search.table)
                              + historyConditions(search, query.voucherType.trimmed(), {}, {}, {}, binds)
                              + openOnlyCondition(query.openOnly);
    const std::optional<QVariantMap> row = sql::row(DatabaseHelper::instance().database(), statement, binds);
    const auto day = [](const QVariant& value) { return QDate::fromString(value.toString().left(10), Qt::ISODate); };
    if (!row)
        return {};
    return {day(row->value(QStringLiteral("first_day"))), day(row->value(QStringLiteral("last_day")))};
}

} // namespace HistoryPages
