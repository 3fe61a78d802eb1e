/*
 * Prints a job voucher on A4 through a dialog after completing it from the company's database.
 * executePrintJobWorkflow() reads the company profile, then the customer's account, picks caption,
 * title and colour with kindOf(), and passes the result to the PDF helper together with the
 * hand-over function. Both reads come before the PDF is built, so a failed read ends the print
 * with a toast. The hand-over is one static function shared by the whole program, and a
 * replacement stays until the next setPrintHandOver().
 */
#include "presentation/printing/job_voucher_print_service.h"

#include "core/app_exception.h"
#include "data/company_file/database_helper.h"
#include "data/company_file/sql.h"
#include "presentation/framework/app_utils.h"
#include "presentation/printing/pdf_printing.h"

#include <QDebug>
#include <QApplication>
#include <QPageSize>
#include <QPrintDialog>
#include <QPrinter>

namespace {

void printThroughDialog(const QByteArray& pdf, const QString& jobName)
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(jobName);
    printer.setPageSize(QPageSize(QPageSize::A4));
    QPrintDialog dialog(&printer, QApplication::activeWindow());
    // Cancelling just returns, so the workflow treats it as a normal end and shows no error.
    if (dialog.exec() == QDialog::Accepted)
        printPdfPages(pdf, printer);
}

PdfJobVoucherHelper::PrintHandOver& handOver()
{
    static PdfJobVoucherHelper::PrintHandOver current = printThroughDialog;
    return current;
}

QString presentOr(const QVariant& value, const QString& fallback)
{
    // The fallback replaces an invalid or null value; an empty string is returned as it is.
    return value.isValid() && !value.isNull() ? value.toString() : fallback;
}

} // namespace

void JobVoucherPrintService::setPrintHandOver(PdfJobVoucherHelper::PrintHandOver print)
{
    // An empty function brings back the dialog.
    handOver() = print ? std::move(print) : PdfJobVoucherHelper::PrintHandOver(printThroughDialog);
}

JobVoucherPrintService::Kind JobVoucherPrintService::kindOf(JobVoucherType type)
{
    switch (type) {
    case JobVoucherType::materialIssue:
        return {QStringLiteral("Issued Qty"), QStringLiteral("MATERIAL ISSUE VOUCHER"), QColor(0x25, 0x63, 0xEB)};
    case JobVoucherType::materialReturn:
        return {QStringLiteral("Returned Qty"), QStringLiteral("MATERIAL RETURN LOG"), QColor(0xF9, 0x73, 0x16)};
    // Leaves the switch for the return below, which also serves a value outside the listed kinds.
    case JobVoucherType::labourCharge:
        break;
    }
    return {QStringLiteral("Hours Spent"), QStringLiteral("LABOUR CHARGES ENTRY"), QColor(0x0F, 0x17, 0x2A)};
}

void JobVoucherPrintService::executePrintJobWorkflow(QWidget* context, const JobVoucherModel& voucher)
{
    const QSqlDatabase db = DatabaseHelper::instance().database();
    // A voucher never goes on paper under a company or a customer nobody read: the print is refused with the reason.
    const auto refuse = [context](const QString& why) {
        qDebug().noquote() << QStringLiteral("Job voucher print refused: ") + why;
        AppUtils::toastError(context, QStringLiteral("The voucher was not printed: ") + why);
    };
    QVariantMap company;
    try {
        const auto profile = sql::row(db, QStringLiteral("SELECT * FROM company_profile LIMIT 1"));
        // Thrown into the catch below, so a missing profile is refused in the same way as a failed
        // read.
        if (!profile)
            throw AppException(QStringLiteral("the company has no profile."));
        company = *profile;
    } catch (const std::exception& error) {
        refuse(QStringLiteral("The company profile could not be read: ") + AppUtils::errorText(error));
        return;
    }

    // What the customer's account holds; a field it leaves blank prints as "—", never a made-up value.
    JobVoucherModel completed = voucher;
    // Cleared first so that the voucher's own values do not print when the account has no row or
    // leaves a field blank.
    completed.address = completed.taxNumber = completed.phone = QString();
    try {
        if (const auto account = sql::row(db, QStringLiteral("SELECT name, address, gstin, phone FROM chart_of_accounts WHERE code = ?"),
                                          {voucher.customerCode})) {
            const QString name = presentOr(account->value(QStringLiteral("name")), QString()).trimmed();
            // A blank account name keeps the label the voucher came with, unlike the three fields
            // cleared above.
            if (!name.isEmpty())
                completed.partyLabel = name;
            completed.address = presentOr(account->value(QStringLiteral("address")), QString()).trimmed();
            completed.taxNumber = presentOr(account->value(QStringLiteral("gstin")), QString()).trimmed();
            completed.phone = presentOr(account->value(QStringLiteral("phone")), QString()).trimmed();
        }
    } catch (const std::exception& error) {
        refuse(QStringLiteral("The customer's account could not be read: ") + AppUtils::errorText(error));
        return;
    }

    const Kind kind = kindOf(voucher.type);
    try {
        PdfJobVoucherHelper::generateAndShowVoucherPdf(kind.accent, company, kind.quantityCaption, kind.title, completed,
                                                       handOver());
    } catch (const std::exception& error) {
        AppUtils::toastError(context, QStringLiteral("Error in (Print Service) Generating data to send to Printer : ") +
                                          AppUtils::errorText(error));
    }
}
