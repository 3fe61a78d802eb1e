/*
 * Offers a finished POS receipt for printing on an installed printer or saving as a PDF, inside a
 * panel rather than a dialog. The widget turns its fields into a ReceiptJob with job(), and
 * print() passes that with the PDF bytes to ReceiptOutput::print(), which calls a replaceable
 * function. The default one sets up a QPrinter and ends in printPdfPages(). An empty printer name
 * stands for the PDF file throughout. A failure leaves the panel open for another try, while
 * success or cancel goes through finish(), which emits done() once.
 */
#include "presentation/printing/receipt_print_choice.h"

#include "core/app_exception.h"
#include "data/documents_out/pdf_pos_receipt.h"
#include "presentation/framework/app_utils.h"
#include "presentation/framework/user_report.h"
#include "presentation/printing/pdf_printing.h"

#include <QBuffer>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPageLayout>
#include <QPageSize>
#include <QPdfDocument>
#include <QPointer>
#include <QPrinter>
#include <QPrinterInfo>
#include <QPushButton>
#include <QSpinBox>
#include <QStandardPaths>
#include <QVBoxLayout>

namespace ReceiptOutput {
namespace {

QStringList installedPrinters()
{
    QStringList names = QPrinterInfo::availablePrinterNames();
    const QString preferred = QPrinterInfo::defaultPrinterName();
    // Moves the default to the front: A, B, C with default B becomes B, A, C. A default that is
    // missing from the list is not added.
    if (names.removeAll(preferred) > 0)
        names.prepend(preferred);
    return names;
}

// The receipt's own paper: 80 mm wide and as long as the sale, read from its first page.
QPageSize receiptPage(const QByteArray& pdf)
{
    // A square of the receipt's width stands in when the PDF cannot be read or has no page.
    QSizeF page(PdfPosReceipt::pageWidth, PdfPosReceipt::pageWidth);
    QBuffer buffer;
    buffer.setData(pdf);
    buffer.open(QIODevice::ReadOnly);
    QPdfDocument document;
    document.load(&buffer);
    if (document.status() == QPdfDocument::Status::Ready && document.pageCount() > 0)
        page = document.pagePointSize(0);
    // ExactMatch keeps the measured length; otherwise Qt could take a standard size close to it.
    return QPageSize(page, QPageSize::Point, QStringLiteral("80 mm roll"), QPageSize::ExactMatch);
}

void printReceipt(const QByteArray& pdf, const ReceiptJob& job)
{
    std::unique_ptr<QPrinter> printer;
    if (job.printer.isEmpty()) {
        if (job.pdfFile.trimmed().isEmpty())
            throw AppException(QStringLiteral("No file is named for the PDF."));
        // Creates the folders on the way. If that fails, printPdfPages() cannot open the file and
        // throws, so the failure still reaches the user.
        QDir().mkpath(QFileInfo(job.pdfFile).absolutePath());
        printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
        // With this format and a file name set, printPdfPages() writes the PDF's own bytes, so the
        // page setup below does not change the file. Set explicitly, the format also holds for a
        // name without the .pdf ending.
        printer->setOutputFormat(QPrinter::PdfFormat);
        printer->setOutputFileName(job.pdfFile);
    } else {
        const QPrinterInfo info = QPrinterInfo::printerInfo(job.printer);
        if (info.isNull())
            throw AppException(QStringLiteral("The printer \"%1\" cannot be found on this computer.").arg(job.printer));
        printer = std::make_unique<QPrinter>(info, QPrinter::HighResolution);
        printer->setCopyCount(job.copies);
    }
    printer->setDocName(QStringLiteral("Document"));
    printer->setPageSize(receiptPage(pdf));
    printer->setPageMargins(QMarginsF(0, 0, 0, 0), QPageLayout::Point);
    // printPdfPages() takes its area from the printer's width and height; with full page these
    // cover the whole paper, so a receipt is not shrunk to fit inside margins.
    printer->setFullPage(true);
    printPdfPages(pdf, *printer);
}

Printers& printersSource()
{
    static Printers source = installedPrinters;
    return source;
}

Print& printing()
{
    static Print print = printReceipt;
    return print;
}

} // namespace

void setPrinters(Printers printers)
{
    // An empty function restores the default.
    printersSource() = printers ? std::move(printers) : Printers(installedPrinters);
}

void setPrint(Print print)
{
    printing() = print ? std::move(print) : Print(printReceipt);
}

QStringList printers()
{
    return printersSource()();
}

void print(const QByteArray& pdf, const ReceiptJob& job)
{
    printing()(pdf, job);
}

} // namespace ReceiptOutput

// The report is kept by reference, so it must live as long as the choice.
ReceiptPrintChoice::ReceiptPrintChoice(const QString& voucherNumber, const QByteArray& pdf, UserReport& report, QWidget* parent)
    : QFrame(parent), _voucherNumber(voucherNumber), _pdf(pdf), _report(report)
{
    setObjectName(QStringLiteral("receiptChoice"));
    setStyleSheet(QStringLiteral("#receiptChoice { background: #fffbeb; border: 1px solid #f59e0b; border-radius: 6px; }"
                                 "#receiptChoice QLabel { color: #334155; }"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(12, 8, 12, 8);
    layout->setSpacing(6);
    auto* title = new QLabel(QStringLiteral("Print the receipt of POS Invoice %1").arg(voucherNumber), this);
    title->setStyleSheet(QStringLiteral("font-weight: bold; color: #92400e;"));
    title->setWordWrap(true);
    layout->addWidget(title);

    auto* fields = new QGridLayout;
    fields->setHorizontalSpacing(8);
    _printer = new QComboBox(this);
    for (const QString& name : ReceiptOutput::printers())
        _printer->addItem(name, name);
    // Its empty data marks the file target for job() and syncTarget(). Added last, it is
    // preselected only when no printer is listed.
    _printer->addItem(QStringLiteral("Save as PDF file"), QString());
    _copies = new QSpinBox(this);
    _copies->setRange(1, 99);
    _fileLabel = new QLabel(QStringLiteral("File"), this);
    _file = new QLineEdit(defaultPdfFile(voucherNumber), this);
    fields->addWidget(new QLabel(QStringLiteral("Printer"), this), 0, 0);
    fields->addWidget(_printer, 0, 1);
    fields->addWidget(new QLabel(QStringLiteral("Copies"), this), 1, 0);
    fields->addWidget(_copies, 1, 1);
    fields->addWidget(_fileLabel, 2, 0);
    fields->addWidget(_file, 2, 1);
    // The File row keeps its room while a printer is chosen: Print and Cancel never move under the pointer.
    for (QWidget* fileRow : {static_cast<QWidget*>(_fileLabel), static_cast<QWidget*>(_file)}) {
        QSizePolicy policy = fileRow->sizePolicy();
        policy.setRetainSizeWhenHidden(true);
        fileRow->setSizePolicy(policy);
    }
    fields->setColumnStretch(1, 1);
    layout->addLayout(fields);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    _cancel = new QPushButton(QStringLiteral("Cancel"), this);
    _print = new QPushButton(QStringLiteral("Print"), this);
    _print->setStyleSheet(QStringLiteral("QPushButton { background: #16a34a; color: white; font-weight: bold; padding: 4px 18px;"
                                         " border-radius: 4px; } QPushButton:focus { border: 2px solid #0f172a; }"));
    for (QPushButton* button : {_cancel, _print}) {
        button->setAutoDefault(true); // Enter on a button tabbed to presses that button
        buttons->addWidget(button);
    }
    layout->addLayout(buttons);

    // Nothing here takes the keyboard by itself: a click leaves it where it was (the scan field), and only Tab or a
    // click into a field brings it here.
    for (QWidget* button : {static_cast<QWidget*>(_print), static_cast<QWidget*>(_cancel), static_cast<QWidget*>(_printer)})
        button->setFocusPolicy(Qt::TabFocus);
    connect(_print, &QPushButton::clicked, this, &ReceiptPrintChoice::print);
    connect(_cancel, &QPushButton::clicked, this, &ReceiptPrintChoice::cancel);
    connect(_printer, &QComboBox::currentIndexChanged, this, &ReceiptPrintChoice::syncTarget);
    // The signal was connected after the list was filled, so the first state has to be set by
    // hand.
    syncTarget();
}

QString ReceiptPrintChoice::defaultPdfFile(const QString& voucherNumber)
{
    QString name = QStringLiteral("Receipt %1.pdf").arg(voucherNumber);
    // These characters cannot stand in file names on Windows: "A/7:2" gives "Receipt A-7-2.pdf".
    for (const QChar unsafe : QStringLiteral("/\\:*?\"<>|"))
        name.replace(unsafe, QLatin1Char('-'));
    return QDir(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation)).filePath(name);
}

QString ReceiptPrintChoice::receiptsOf(const QStringList& voucherNumbers)
{
    constexpr qsizetype named = 10;
    if (voucherNumbers.isEmpty())
        return {};
    if (voucherNumbers.size() == 1)
        return QStringLiteral("the receipt of POS Invoice %1").arg(voucherNumbers.constFirst());
    // Up to ten numbers are written out. From eleven on, nine are named and the rest counted:
    // twelve give nine numbers and "3 more", and the count is at least 2.
    QStringList shown = voucherNumbers.mid(0, voucherNumbers.size() > named ? named - 1 : voucherNumbers.size());
    const QString last = voucherNumbers.size() > named ? QStringLiteral("%1 more").arg(voucherNumbers.size() - shown.size())
                                                       : shown.takeLast();
    return QStringLiteral("the receipts of POS Invoice %1 and %2").arg(shown.join(QStringLiteral(", ")), last);
}

ReceiptJob ReceiptPrintChoice::job() const
{
    ReceiptJob job;
    job.printer = _printer->currentData().toString();
    if (job.printer.isEmpty()) {
        // A bare file name goes into the user's documents, never into the program's working folder.
        const QString typed = _file->text().trimmed();
        // An empty field stays empty, so that printReceipt() refuses it instead of getting a
        // folder as its file.
        job.pdfFile = typed.isEmpty() || !QFileInfo(typed).isRelative()
                          ? typed
                          : QDir(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation)).filePath(typed);
    }
    // Also filled for a file, where printReceipt() does not use it.
    job.copies = _copies->value();
    return job;
}

// Copies are greyed out for a file, since printReceipt() sets a copy count on a printer alone.
void ReceiptPrintChoice::syncTarget()
{
    const bool toFile = _printer->currentData().toString().isEmpty();
    _copies->setEnabled(!toFile);
    _fileLabel->setVisible(toFile);
    _file->setVisible(toFile);
}

void ReceiptPrintChoice::print()
{
    if (_finished)
        return;
    // Read once, so that the message names the same printer or file that was printed to.
    const ReceiptJob target = job();
    try {
        ReceiptOutput::print(_pdf, target);
    } catch (const std::exception& error) {
        // Returns without finish(), so the choice stays open and another printer or file can be
        // tried.
        _report.error(QStringLiteral("POS Invoice %1: the receipt was not printed: %2").arg(_voucherNumber, AppUtils::errorText(error)));
        return;
    }
    _report.success(target.printer.isEmpty()
                        ? QStringLiteral("Receipt of POS Invoice %1 saved as %2").arg(_voucherNumber, QDir::toNativeSeparators(target.pdfFile))
                        : QStringLiteral("Receipt of POS Invoice %1 sent to the printer \"%2\".").arg(_voucherNumber, target.printer));
    finish(true);
}

void ReceiptPrintChoice::cancel()
{
    if (_finished)
        return;
    _report.info(QStringLiteral("Receipt of POS Invoice %1 not printed: its print choice was cancelled.").arg(_voucherNumber));
    finish(false);
}

void ReceiptPrintChoice::finish(bool printed)
{
    if (_finished)
        return;
    // Set before done() is emitted, so a listener that calls print() or cancel() again gets no
    // second result.
    _finished = true;
    // Hidden, the choice keeps its room in the list until its holder lets it go: the choices under it stay put.
    QSizePolicy policy = sizePolicy();
    policy.setRetainSizeWhenHidden(true);
    setSizePolicy(policy);
    hide();
    emit done(printed);
}

// Reached when the focused child lets the key through, as the File field does with Enter; a
// focused button takes Enter itself.
void ReceiptPrintChoice::keyPressEvent(QKeyEvent* event)
{
    // A person's keys in the choice (a scanner's burst never reaches it: its screen's guard takes it).
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        print();
        return;
    }
    if (event->key() == Qt::Key_Escape) {
        cancel();
        return;
    }
    QFrame::keyPressEvent(event);
}
