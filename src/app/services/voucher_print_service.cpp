/*
 * Gathers everything a saved voucher's PDF needs and passes it to the PDF helper. The header comes
 * first, because its type selects the print configuration; the company profile, the lines with
 * their allocations and the party follow. Missing required records are thrown as exceptions, so
 * they take the same way out as failed reads: one log line, an optional reason and an empty
 * result.
 */
#include "services/voucher_print_service.h"

#include "core/app_exception.h"
#include "data/company_file/database_helper.h"
#include "data/documents_out/pdf_voucher_helper.h"
#include "data/company_file/sql.h"
#include "model/voucher_configuration_model.h"

#include <QDebug>

// Spaces and case do not matter: " receipt " becomes CASH_RECEIPT.
QString VoucherPrintService::configurationType(const QString& voucherType)
{
    const QString type = voucherType.trimmed().toUpper();
    if (type == QLatin1String("RECEIPT"))
        return QStringLiteral("CASH_RECEIPT");
    if (type == QLatin1String("PAYMENT"))
        return QStringLiteral("CASH_PAYMENT");
    if (type == QLatin1String("JOURNAL"))
        return QStringLiteral("JOURNAL_ENTRY");
    if (type == QLatin1String("EXPENSE") || type == QLatin1String("EXPENSES"))
        return QStringLiteral("EXPENSES");
    // CONTRA, for one, is looked up under its own name. An unknown type also passes through, and
    // fails later if no configuration exists for it.
    return type;
}

// `failure` is written only on failure; after a success it keeps what the caller had in it.
std::optional<QByteArray> VoucherPrintService::generateVoucherPdfById(qint64 voucherId, QString* failure)
{
    try {
        DatabaseHelper& helper = DatabaseHelper::instance();
        const QSqlDatabase db = helper.database();
        const std::optional<QVariantMap> header =
            sql::row(db, QStringLiteral("SELECT * FROM voucher_headers WHERE id = ? LIMIT 1"), {voucherId});
        if (!header)
            throw AppException(QStringLiteral("Voucher not found"));
        const QString voucherType = header->value(QStringLiteral("voucher_type")).toString().trimmed().toUpper();
        const QString configType = configurationType(voucherType);
        qDebug().noquote() << QStringLiteral("Finance voucher PDF generation: voucherType=%1, configurationType=%2")
                                  .arg(voucherType, configType);

        // The configuration and the company are required, and both are checked before the lines
        // are read.
        const std::optional<VoucherConfigurationModel> configuration = helper.getVoucherConfiguration(configType);
        if (!configuration)
            throw AppException(QStringLiteral("Voucher configuration missing for ") + configType);
        const std::optional<QVariantMap> company = helper.getCompanyProfile();
        if (!company)
            throw AppException(QStringLiteral("Company profile missing"));

        // The left join keeps a line whose account code has no match, with a null account_name.
        // The order by id also settles which line counts as first when the party is chosen.
        QList<QVariantMap> lines = sql::rows(
            db,
            QStringLiteral("SELECT l.*, a.name AS account_name FROM voucher_lines l "
                           "LEFT JOIN chart_of_accounts a ON a.code = l.account_code WHERE l.header_id = ? ORDER BY l.id"),
            {voucherId});
        // May stay empty: a voucher without a linked party is still printed.
        std::optional<QVariantMap> party;
        bool partyLooked = false;
        // Taken by reference because the allocations are added to the line itself. Each line with
        // an id costs two queries, so three lines take six.
        for (QVariantMap& line : lines) {
            const QVariant lineId = line.value(QStringLiteral("id"));
            QVariantList bills;
            QVariantList jobs;
            if (!lineId.isNull()) {
                for (const QVariantMap& bill :
                     sql::rows(db, QStringLiteral("SELECT * FROM party_outstanding_ledger WHERE voucher_line_id = ? ORDER BY id"),
                               {lineId}))
                    bills << bill;
                // The left join keeps an allocation whose job card is gone, with null job_no and
                // job_title.
                for (const QVariantMap& job : sql::rows(
                         db,
                         QStringLiteral("SELECT l.id, l.job_id, l.voucher_line_id, l.posting_date, l.voucher_type, "
                                        "l.voucher_id, l.job_head, l.narration, l.amount, l.account_sign, c.job_no, "
                                        "c.job_title FROM job_ledger l LEFT JOIN job_card c ON c.id = l.job_id "
                                        "WHERE l.voucher_line_id = ? ORDER BY l.id"),
                         {lineId}))
                    jobs << job;
            }
            // Both keys are set even when the lists are empty, so each line passed on has the same
            // shape.
            line.insert(QStringLiteral("bill_allocations"), bills);
            line.insert(QStringLiteral("job_allocations"), jobs);

            // The party is the account of the first line that links one (the customer credited on a receipt,
            // the supplier debited on a payment).
            const QVariant link = line.value(QStringLiteral("party_link_code"));
            if (!partyLooked && !link.isNull() && !link.toString().trimmed().isEmpty()) {
                // Set before the lookup, so an unknown code is not replaced by a later one. With
                // link codes "", "C01" and "S02" on three lines, only C01 is looked up, and the
                // party stays empty if that account does not exist.
                partyLooked = true;
                party = sql::row(db, QStringLiteral("SELECT * FROM chart_of_accounts WHERE code = ? LIMIT 1"),
                                 {link.toString().trimmed()});
            }
        }
        // Still inside the try block, so an exception while drawing the PDF is reported like a
        // failed read.
        return PdfVoucherHelper::generateVoucherPdf(*company, *configuration, party, *header, lines);
    } catch (const std::exception& error) {
        const QString reason = QString::fromUtf8(error.what());
        qDebug().noquote() << QStringLiteral("Finance voucher PDF generation error: ") + reason;
        if (failure)
            *failure = reason;
    }
    return std::nullopt;
}
