#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

// Prints a saved accounting voucher (receipt, payment, expense, contra, journal) from its voucher_headers id:
// reads the header, its lines with their account names and their bill-wise and job allocations, the party,
// the company profile and the print configuration of the voucher's type, and returns the A4 PDF. Only reads.
class VoucherPrintService {
public:
    VoucherPrintService() = delete;

    // The PDF, or nothing when anything fails; the failure is written as one line to the debug console
    // ("Finance voucher PDF generation error: <error>") and its reason into `failure` when one is given. Never throws.
    static std::optional<QByteArray> generateVoucherPdfById(qint64 voucherId, QString* failure = nullptr);

    // The print configuration a voucher type reads: RECEIPT → CASH_RECEIPT, PAYMENT → CASH_PAYMENT,
    // JOURNAL → JOURNAL_ENTRY, EXPENSE and EXPENSES → EXPENSES, any other type itself (trimmed, upper case).
    static QString configurationType(const QString& voucherType);
};
