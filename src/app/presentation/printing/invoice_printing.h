#pragma once

#include <QByteArray>
#include <QString>
#include <functional>

class UserReport;

// What PRINT does with a finished invoice PDF, as the company's invoice print mode says. "DIRECT" sends the pages
// to the printer set in the configuration (the profile's pos_printer_name) without a dialog; when no printer of
// that name is installed here, or it fails, the user is told why and the preview opens instead. Every other mode
// ("PREVIEW") opens the preview, from which the user prints or saves.
namespace InvoicePrinting {

enum class Outcome { printedDirectly, previewed };

// The printing of the pages on the named printer; throws AppException with the reason when it cannot print.
// Tests replace it; the default prints through the shared print path on the installed printer of that name and
// throws when there is none.
using DirectPrint = std::function<void(const QByteArray& pdf, const QString& printerName, const QString& jobName)>;
void setDirectPrint(DirectPrint print);

// `preview` opens the preview of the bytes under the file name (the caller pushes its page).
Outcome print(const QByteArray& pdf, const QString& fileName, UserReport& report,
              const std::function<void(const QByteArray& pdf, const QString& fileName)>& preview);

} // namespace InvoicePrinting
