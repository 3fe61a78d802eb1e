// Product list, return sources and the saved-document searches of DatabaseHelper.
#include "data/database_helper.h"

#include "data/sql.h"

namespace {

// The three saved-document searches share their conditions and order; they differ in the table and
// in what they join.
struct HistorySearch {
    QString select;         // SELECT ... FROM ... JOIN ... (the document row is aliased v, its party a)
    bool searchesJobNumber; // the job number (alias j) is searched along with number and party
};

QList<QVariantMap> runHistorySearch(const HistorySearch& search, const QString& voucherType, const QDateTime& fromDate,
                                    const QDateTime& toDate, const QString& searchText)
{
    QString statement = search.select + QStringLiteral(" WHERE v.voucher_type = ?");
    QVariantList binds{voucherType};
    if (fromDate.isValid()) {
        statement += QStringLiteral(" AND date(v.voucher_date) >= ?");
        binds << fromDate.toString(Qt::ISODate).left(10);
    }
    if (toDate.isValid()) {
        statement += QStringLiteral(" AND date(v.voucher_date) <= ?");
        binds << toDate.toString(Qt::ISODate).left(10);
    }
    const QString text = searchText.trimmed().toUpper();
    if (!text.isEmpty()) {
        const QString pattern = QLatin1Char('%') + text + QLatin1Char('%');
        statement += QStringLiteral(" AND (UPPER(v.voucher_number) LIKE ? OR UPPER(COALESCE(a.name, '')) LIKE ?");
        binds << pattern << pattern;
        if (search.searchesJobNumber) {
            statement += QStringLiteral(" OR UPPER(COALESCE(j.job_no, '')) LIKE ?");
            binds << pattern;
        }
        statement += QLatin1Char(')');
    }
    statement += QStringLiteral(" ORDER BY v.voucher_date DESC, v.id DESC");
    return sql::rows(DatabaseHelper::instance().database(), statement, binds);
}

} // namespace

QList<QVariantMap> DatabaseHelper::getAllProducts()
{
    return sql::rows(database(), QStringLiteral("SELECT * FROM products ORDER BY name ASC"));
}

QList<QVariantMap> DatabaseHelper::getSalesInvoicesForReturns()
{
    // A purchase return is outward too, but its goods went back to a supplier: it is never returned against.
    return sql::rows(database(), QStringLiteral("SELECT * FROM inventory_vouchers WHERE voucher_direction = 'OUTWARD' "
                                                "AND voucher_type <> 'PURCHASE_RETURN' ORDER BY voucher_date DESC"));
}

QList<QVariantMap> DatabaseHelper::getSaleItemsForInvoice(qint64 documentId)
{
    return sql::rows(database(), QStringLiteral("SELECT * FROM inventory_voucher_items WHERE voucher_id = ?"),
                     {documentId});
}

// Purchase bills (only PURCHASE_BILL: never opening stock or imports), newest first, each with "return_account_code":
// the account a debit note against it goes back to, the supplier of a CREDIT bill with a supplier, else the cash or
// bank account that paid it (the account its journal credited).
QList<QVariantMap> DatabaseHelper::getPurchaseInvoicesForReturns()
{
    return sql::rows(database(),
                     QStringLiteral("SELECT v.*, CASE WHEN v.payment_mode = 'CREDIT' AND v.party_code IS NOT NULL "
                                    "THEN v.party_code ELSE (SELECT l.account_code FROM voucher_headers h "
                                    "JOIN voucher_lines l ON l.header_id = h.id "
                                    "WHERE h.voucher_number = v.voucher_number AND l.account_sign = -1 "
                                    "ORDER BY l.id LIMIT 1) END AS return_account_code "
                                    "FROM inventory_vouchers v WHERE v.voucher_type = 'PURCHASE_BILL' "
                                    "ORDER BY v.voucher_date DESC, v.id DESC"));
}

QList<QVariantMap> DatabaseHelper::getDocumentVoucherHistory(const QString& voucherType, const QDateTime& fromDate,
                                                             const QDateTime& toDate, const QString& searchText)
{
    static const HistorySearch search{
        QStringLiteral("SELECT v.*, a.name AS party_name, p.voucher_number AS parent_voucher_number "
                       "FROM document_vouchers v "
                       "LEFT JOIN chart_of_accounts a ON a.code = v.party_code "
                       "LEFT JOIN document_vouchers p ON p.id = v.parent_voucher_id"),
        false};
    return runHistorySearch(search, voucherType.trimmed(), fromDate, toDate, searchText);
}

QList<QVariantMap> DatabaseHelper::getInventoryVoucherHistory(const QString& voucherType, const QDateTime& fromDate,
                                                              const QDateTime& toDate, const QString& searchText)
{
    static const HistorySearch search{
        QStringLiteral("SELECT v.*, a.name AS party_name, p.voucher_number AS reference_invoice_number "
                       "FROM inventory_vouchers v "
                       "LEFT JOIN chart_of_accounts a ON a.code = v.party_code "
                       "LEFT JOIN inventory_vouchers p ON p.id = v.parent_voucher_id"),
        false};
    return runHistorySearch(search, voucherType.trimmed(), fromDate, toDate, searchText);
}

QList<QVariantMap> DatabaseHelper::getVoucherHistory(const QString& voucherType, const QDateTime& fromDate,
                                                     const QDateTime& toDate, const QString& searchText)
{
    static const HistorySearch search{
        QStringLiteral("SELECT v.*, j.job_no AS job_no, j.job_title AS job_title, a.name AS party_name "
                       "FROM inventory_vouchers v "
                       "LEFT JOIN job_card j ON j.id = v.job_id "
                       "LEFT JOIN chart_of_accounts a ON a.code = v.party_code"),
        true};
    return runHistorySearch(search, voucherType, fromDate, toDate, searchText);
}
