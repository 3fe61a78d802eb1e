/*
 * Writes the rows that report tests read back. Journals go through the posting kernel as one
 * header with its lines; accounts, products and stock documents are inserted straight into their
 * tables. The ids returned by document() and product() tie an item to both, so those two come
 * before item().
 */
#include "report_books.h"

#include "data/postings/posting.h"
#include "data/company_file/sql.h"

void ReportBooksTest::SetUp()
{
    CompanyTest::SetUp();
    // The state is stored as NULL, so a test about place of supply has to set one first.
    sql::exec(db(), QStringLiteral("INSERT INTO company_profile (company_name, phone, state_region) VALUES ('TEST TRADERS', '1', NULL)"));
}

void ReportBooksTest::addAccount(int code, const QString& name, const QString& header, const QString& type)
{
    sql::insert(db(), QStringLiteral("chart_of_accounts"),
                {{"code", code}, {"name", name}, {"parent_header", header}, {"account_type", type}});
}

qint64 ReportBooksTest::journal(const QString& number, const QString& date, const QList<JournalLine>& lines)
{
    return Posting::run([&](Transaction& txn) {
        const qint64 header = Posting::insertJournalHeader(txn, number, date, QStringLiteral("JOURNAL_ENTRY"), number);
        // Amounts and signs are posted as given, so the caller supplies both sides of the entry.
        for (const JournalLine& line : lines)
            Posting::postJournalLine(txn, header, line.account, line.amount, line.sign);
        return header;
    });
}

qint64 ReportBooksTest::document(const QString& type, const QString& direction, const QString& date, double total,
                                 const QVariant& number, const QVariantMap& more)
{
    QVariantMap row{{"voucher_type", type},     {"voucher_direction", direction}, {"voucher_date", date},
                    {"total_amount", total},    {"payment_mode", "CASH"},         {"tax_regime", "INDIAN_GST"},
                    {"voucher_number", number}};
    // Keys in more replace the defaults of the same name, so a test can override any column.
    row.insert(more);
    return sql::insert(db(), QStringLiteral("inventory_vouchers"), row);
}

qint64 ReportBooksTest::product(const QString& name)
{
    return sql::insert(db(), QStringLiteral("products"), {{"name", name}, {"purchase_price", 7.5}, {"selling_price", 10.0}, {"stock_quantity", 0.0}});
}

void ReportBooksTest::item(qint64 documentId, qint64 productId, const QString& name, double quantity, int multiplier)
{
    // Quantity stays positive; the multiplier gives the direction, so 5 with -1 takes five out.
    sql::insert(db(), QStringLiteral("inventory_voucher_items"),
                {{"voucher_id", documentId}, {"product_id", productId}, {"item_name", name}, {"quantity", quantity},
                 {"rate", 10.0}, {"stock_multiplier", multiplier}, {"cost_rate", 7.5}});
}
