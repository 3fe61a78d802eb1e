#pragma once

#include "data/documents_out/pdf_builder.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QVariantMap>
#include <optional>

struct VoucherConfigurationModel;

// The A4 layout of a saved accounting voucher. Receipts and payments get a party-centred page (who paid or
// was paid, how, how much, and the bills the money settled); journals, expenses, contras and every other
// voucher type get a debit and credit grid of the lines with their job and bill allocations. A voucher
// longer than a page continues on further pages; the signatories and the footer note close the last page.
// Reads nothing from the database; the company logo is never printed. Static operations only.
class PdfVoucherHelper {
public:
    PdfVoucherHelper() = delete;

    // Builds the PDF. `lines` are voucher_lines rows with "account_name", "bill_allocations" (bill-wise
    // ledger rows) and "job_allocations" (job ledger rows with "job_no" and "job_title"). Throws AppException
    // when the voucher date is missing or is not a date, an instrument date is not a date, a font cannot be
    // loaded or the document cannot be written.
    static QByteArray generateVoucherPdf(const QVariantMap& company, const VoucherConfigurationModel& configuration,
                                         const std::optional<QVariantMap>& party, const QVariantMap& header,
                                         const QList<QVariantMap>& lines);

    // "<currency symbol> <value with the company's decimals>", no grouping; a minus sign follows the blank.
    static QString _formatAmount(const QVariantMap& company, double value);

private:
    static pdf::BlockPtr _buildProfessionalHeader(const QVariantMap& company,
                                                  const VoucherConfigurationModel& configuration, const QString& title);
    static pdf::BlockPtr _buildVoucherInfoBox(const QVariantMap& header);
    static pdf::BlockPtr _buildReceiptPaymentBody(const QVariantMap& company,
                                                  const VoucherConfigurationModel& configuration,
                                                  const std::optional<QVariantMap>& party, const QVariantMap& header,
                                                  const QList<QVariantMap>& lines, bool isPayment);
    static QList<pdf::BlockPtr> _buildBillAllocationBlocks(const QVariantMap& company, const QList<QVariantMap>& lines);
    static QList<pdf::BlockPtr> _buildAccountingVoucherBody(const QVariantMap& company, const QList<QVariantMap>& lines);
    static pdf::BlockPtr _signatoryBlock(const std::optional<QString>& signatory);
    static pdf::BlockPtr _infoRow(const QString& caption, const QString& value, bool valueBold);
    static pdf::BlockPtr _multiLineAddress(const QString& address);
    struct CellOptions {
        bool bold = false;
        bool alignRight = false;
        qreal fontSize = 8;
    };
    static pdf::BlockPtr _cell(const QString& text, const CellOptions& options);
    static pdf::BlockPtr _cell(const QString& text) { return _cell(text, CellOptions{}); }
};
