/*
 * Chooses between direct printing and the preview for an invoice PDF. print() reads the mode and
 * printer name from the company profile, then calls the replaceable function held by
 * directPrint(). Problems it catches are reported to the user and fall through to one preview call
 * at the end, so a failed direct print still leaves the invoice on screen. Success returns before
 * that call.
 */
#include "presentation/printing/invoice_printing.h"

#include "core/app_exception.h"
#include "core/stored_text.h"
#include "data/company_file/database_helper.h"
#include "presentation/framework/user_report.h"
#include "presentation/printing/pdf_printing.h"

#include <QPrinter>
#include <QPrinterInfo>

namespace InvoicePrinting {
namespace {

void printOnInstalledPrinter(const QByteArray& pdf, const QString& printerName, const QString& jobName)
{
    // The lookup comes before the printer is built, so an unknown name becomes a message that
    // print() shows ahead of the preview.
    const QPrinterInfo info = QPrinterInfo::printerInfo(printerName);
    if (info.isNull())
        throw AppException(QStringLiteral("The printer \"%1\" set for direct printing cannot be found on this computer.")
                               .arg(printerName));
    QPrinter printer(info, QPrinter::HighResolution);
    printer.setDocName(jobName);
    printPdfPages(pdf, printer);
}

QString reasonOf(const std::exception& error)
{
    const auto* own = dynamic_cast<const AppException*>(&error);
    return own ? own->message() : QString::fromUtf8(error.what());
}

DirectPrint& directPrint()
{
    static DirectPrint print = printOnInstalledPrinter;
    return print;
}

} // namespace

void setDirectPrint(DirectPrint print)
{
    // An empty function restores the default printing.
    directPrint() = print ? std::move(print) : DirectPrint(printOnInstalledPrinter);
}

Outcome print(const QByteArray& pdf, const QString& fileName, UserReport& report,
              const std::function<void(const QByteArray&, const QString&)>& preview)
{
    QString mode = QStringLiteral("PREVIEW");
    QString printer;
    // When getCompanyProfile() throws or yields nothing, the starting values PREVIEW and an empty
    // printer name stay in force.
    try {
        if (const auto profile = DatabaseHelper::instance().getCompanyProfile()) {
            mode = filledTextOr(profile->value(QStringLiteral("invoice_print_mode")), mode).trimmed().toUpper();
            printer = textOr(*profile, "pos_printer_name").trimmed();
        }
    } catch (const std::exception& error) {
        report.failure(QStringLiteral("The print settings could not be read (%1); the invoice opens in the preview.")
                           .arg(reasonOf(error)));
    }
    // Trimming and upper-casing above let a stored " direct " match here.
    if (mode == QLatin1String("DIRECT")) {
        if (printer.isEmpty()) {
            report.failure(QStringLiteral("No printer is set for direct printing; the invoice opens in the preview."));
        } else {
            try {
                directPrint()(pdf, printer, fileName);
                report.success(QStringLiteral("Invoice sent to the printer \"%1\".").arg(printer));
                return Outcome::printedDirectly;
            } catch (const std::exception& error) {
                report.failure(reasonOf(error) + QStringLiteral(" The invoice opens in the preview."));
            }
        }
    }
    preview(pdf, fileName);
    return Outcome::previewed;
}

} // namespace InvoicePrinting
