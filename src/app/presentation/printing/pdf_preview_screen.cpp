/*
 * Shows one PDF held in memory with zoom, save and print, and holds the page printing that other
 * print paths share. Zoom runs in a circle: a button takes its target from _state and sets the
 * viewer, the viewer reports the new factor, and state and controls follow that report. savePdf()
 * and printPdf() have the same shape: raise a flag, run a dialog, do the work, show a failure,
 * lower the flag. printPdfPages() needs no screen and either copies the PDF to a file or paints
 * page pictures on the printer.
 */
#include "presentation/widgets/icons.h"
#include "presentation/framework/key_focus.h"
#include "presentation/printing/pdf_preview_screen.h"
#include "presentation/printing/pdf_printing.h"

#include "core/app_exception.h"
#include "presentation/framework/app_utils.h"
#include "presentation/framework/app_navigator.h"

#include <QDebug>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPdfDocument>
#include <QPdfView>
#include <QPointer>
#include <QPrintDialog>
#include <QPrinter>
#include <QSaveFile>
#include <QShortcut>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

QString PdfPreviewState::zoomLabel() const
{
    return QString::number(qRound(_zoomLevel * 100)) + QLatin1Char('%');
}

// From 2.9 a full step would give 3.15, so the result is held at 3.0; zoomOutTarget() likewise
// turns 1.1 into 1.0, not 0.85.
double PdfPreviewState::zoomInTarget() const
{
    return std::clamp(_zoomLevel + zoomStep, minZoom, maxZoom);
}

double PdfPreviewState::zoomOutTarget() const
{
    return std::clamp(_zoomLevel - zoomStep, minZoom, maxZoom);
}

namespace {

QToolButton* titleButton(QWidget* parent, char16_t icon, const QString& tooltip)
{
    auto* button = new QToolButton(parent);
    button->setText(Icons::text(icon));
    button->setToolTip(tooltip);
    button->setAutoRaise(true);
    button->setFixedSize(40, 40);
    button->setCursor(Qt::PointingHandCursor);
    return button;
}

} // namespace

PdfPreviewScreen::PdfPreviewScreen(const QByteArray& bytes, const QString& fileName, QWidget* parent)
    : QWidget(parent), _bytes(bytes), _fileName(fileName)
{
    _saveDialog = [](QWidget* owner, const QString& suggested) {
        return QFileDialog::getSaveFileName(owner, QStringLiteral("Save PDF"), suggested,
                                            QStringLiteral("PDF Files (*.pdf)"));
    };
    _printDialog = [](QWidget* owner, QPrinter& printer) {
        QPrintDialog dialog(&printer, owner);
        return dialog.exec() == QDialog::Accepted;
    };

    // The data goes in before open(), because QBuffer ignores setData() while it is open. The
    // buffer is a member because the document reads from it after load() returns.
    _buffer.setData(_bytes);
    _buffer.open(QIODevice::ReadOnly);
    _document = new QPdfDocument(this);
    _document->load(&_buffer);

    auto* bar = new QWidget(this);
    bar->setObjectName(QStringLiteral("pdfPreviewBar"));
    bar->setFixedHeight(56);
    bar->setAttribute(Qt::WA_StyledBackground);
    // The object name in the selectors keeps these rules on the bar and its children; %1 takes the
    // text from Icons::style(24).
    bar->setStyleSheet(QStringLiteral("#pdfPreviewBar { background: #1e293b; }"
                                      "#pdfPreviewBar QLabel { color: white; font-size: 16px; }"
                                      "#pdfPreviewBar QToolButton { color: white; %1 }"
                                      "#pdfPreviewBar QToolButton:disabled { color: rgba(255,255,255,80); }")
                           .arg(Icons::style(24)));
    auto* back = titleButton(bar, Icons::arrowBack, QStringLiteral("Back"));
    KeyFocus::leaving(back);
    _zoomOut = titleButton(bar, Icons::zoomOut, QStringLiteral("Zoom Out"));
    _zoomLabel = new QLabel(bar);
    _zoomLabel->setMinimumWidth(56);
    _zoomLabel->setAlignment(Qt::AlignCenter);
    _zoomIn = titleButton(bar, Icons::zoomIn, QStringLiteral("Zoom In"));
    _reset = titleButton(bar, Icons::refresh, QStringLiteral("Reset Zoom (100%)"));
    _save = titleButton(bar, Icons::save, QStringLiteral("Save PDF"));
    _print = titleButton(bar, Icons::print, QStringLiteral("Print PDF"));
    auto* closeButton = titleButton(bar, Icons::close, QStringLiteral("Close Preview"));

    auto* barLayout = new QHBoxLayout(bar);
    barLayout->setContentsMargins(8, 0, 8, 0);
    barLayout->addWidget(back);
    barLayout->addStretch();
    for (QWidget* w : std::initializer_list<QWidget*>{_zoomOut, _zoomLabel, _zoomIn, _reset, _save, _print, closeButton})
        barLayout->addWidget(w);

    _view = new QPdfView(this);
    _view->setDocument(_document);
    _view->setPageMode(QPdfView::PageMode::MultiPage);
    // The zoom factor counts only in Custom mode; the fit modes work out their own scale.
    _view->setZoomMode(QPdfView::ZoomMode::Custom);
    _view->setZoomFactor(1.0);
    _view->setStyleSheet(QStringLiteral("background: white;"));

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(bar);
    layout->addWidget(_view, 1);

    connect(back, &QToolButton::clicked, this, &PdfPreviewScreen::close);
    connect(closeButton, &QToolButton::clicked, this, &PdfPreviewScreen::close);
    connect(_zoomOut, &QToolButton::clicked, this, &PdfPreviewScreen::zoomOut);
    connect(_zoomIn, &QToolButton::clicked, this, &PdfPreviewScreen::zoomIn);
    connect(_reset, &QToolButton::clicked, this, &PdfPreviewScreen::resetZoom);
    connect(_save, &QToolButton::clicked, this, &PdfPreviewScreen::savePdf);
    connect(_print, &QToolButton::clicked, this, &PdfPreviewScreen::printPdf);
    // The one place where a changed zoom reaches _state, so buttons, shortcuts and the viewer's
    // own changes end in the same update.
    connect(_view, &QPdfView::zoomFactorChanged, this, &PdfPreviewScreen::onZoomReported);
    new QShortcut(QKeySequence(Qt::Key_Escape), this, this, &PdfPreviewScreen::close);
    new QShortcut(QKeySequence::ZoomIn, this, this, &PdfPreviewScreen::zoomIn);
    new QShortcut(QKeySequence::ZoomOut, this, this, &PdfPreviewScreen::zoomOut);
    new QShortcut(QKeySequence::Save, this, this, &PdfPreviewScreen::savePdf);
    new QShortcut(QKeySequence::Print, this, this, &PdfPreviewScreen::printPdf);
    refreshControls();
}

// _buffer is a member and goes as soon as this body ends, while _document and _view are children
// deleted later by the base class.
PdfPreviewScreen::~PdfPreviewScreen()
{
    // The viewer lets go of the document before the document and its buffer go.
    _view->setDocument(nullptr);
}

int PdfPreviewScreen::pageCount() const
{
    return _document->pageCount();
}

// The new level is not stored here: the viewer reports it through zoomFactorChanged, and
// onZoomReported() then updates state and controls.
void PdfPreviewScreen::setViewerZoom(double level)
{
    if (!qFuzzyCompare(_view->zoomFactor(), level))
        _view->setZoomFactor(level);
}

void PdfPreviewScreen::onZoomReported(double level)
{
    _state.setZoomLevel(level);
    refreshControls();
}

void PdfPreviewScreen::zoomIn()
{
    if (_state.canZoomIn())
        setViewerZoom(_state.zoomInTarget());
}

void PdfPreviewScreen::zoomOut()
{
    if (_state.canZoomOut())
        setViewerZoom(_state.zoomOutTarget());
}

// For a reported level such as 0.8 zooming out is refused, while reset still works because it
// tests for a difference from 1.0.
void PdfPreviewScreen::resetZoom()
{
    if (_state.canResetZoom())
        setViewerZoom(PdfPreviewState::minZoom);
}

// The icons are text glyphs, so a running save or print is shown by swapping the text. Those two
// buttons stay enabled; savePdf() and printPdf() refuse a second call themselves.
void PdfPreviewScreen::refreshControls()
{
    _zoomLabel->setText(_state.zoomLabel());
    _zoomOut->setEnabled(_state.canZoomOut());
    _zoomIn->setEnabled(_state.canZoomIn());
    _reset->setEnabled(_state.canResetZoom());
    _save->setText(Icons::text(_state.saving ? Icons::hourglass : Icons::save));
    _save->setToolTip(_state.saving ? QStringLiteral("Saving...") : QStringLiteral("Save PDF"));
    _print->setText(Icons::text(_state.printing ? Icons::hourglass : Icons::print));
    _print->setToolTip(_state.printing ? QStringLiteral("Printing...") : QStringLiteral("Print PDF"));
}

void PdfPreviewScreen::close()
{
    // A page on top of the navigator must be popped there; otherwise it closes as a plain widget.
    if (AppNavigator::top() == this)
        AppNavigator::pop(this);
    else
        QWidget::close();
}

void PdfPreviewScreen::savePdf()
{
    // The dialog runs its own event loop, so a shortcut can call this again while the first save
    // is still open.
    if (_state.saving)
        return;
    _state.saving = true;
    refreshControls();
    // The page can also be deleted while the dialog is open, so self is tested before a member is
    // touched again.
    QPointer<PdfPreviewScreen> self(this);
    QString failure;
    bool saved = false;
    try {
        const QString path = _saveDialog(this, _fileName);
        if (!self)
            return; // the page closed meanwhile: the outcome is dropped
        // An empty path means cancelled: no file, no toast.
        if (!path.isEmpty()) {
            // QSaveFile writes to a temporary file and replaces the target on commit(), so a
            // failed write leaves an existing file as it was.
            QSaveFile file(path);
            if (!file.open(QIODevice::WriteOnly) || file.write(_bytes) != _bytes.size() || !file.commit())
                throw AppException(file.errorString());
            saved = true;
        }
    } catch (const std::exception& error) {
        if (!self)
            return;
        failure = QString::fromUtf8(error.what());
    }
    if (saved)
        AppUtils::toastSuccess(this, QStringLiteral("PDF Saved successfully!"));
    if (!failure.isEmpty()) {
        qDebug().noquote() << QStringLiteral("❌ PDF save failed: ") + failure;
        AppUtils::toastError(this, QStringLiteral("Unable to Save PDF: ") + failure);
    }
    // Success, cancel and a caught failure all meet here, so the button works again.
    _state.saving = false;
    refreshControls();
}

void PdfPreviewScreen::printPdf()
{
    if (_state.printing)
        return;
    _state.printing = true;
    refreshControls();
    QPointer<PdfPreviewScreen> self(this);
    QString failure;
    try {
        QPrinter printer(QPrinter::HighResolution);
        printer.setDocName(_fileName);
        const bool accepted = _printDialog(this, printer);
        if (!self)
            return;
        if (accepted)
            printTo(printer);
    } catch (const std::exception& error) {
        if (!self)
            return;
        failure = QString::fromUtf8(error.what());
    }
    if (!failure.isEmpty()) {
        qDebug().noquote() << QStringLiteral("❌ PDF print failed: ") + failure;
        AppUtils::toastError(this, QStringLiteral("Unable to Print PDF : ") + failure);
    }
    _state.printing = false;
    refreshControls();
}

void PdfPreviewScreen::printTo(QPrinter& printer)
{
    printPdfPages(_bytes, printer);
}

void printPdfPages(const QByteArray& pdf, QPrinter& printer)
{
    // "Print to file" as PDF: the document's own PDF, with its text and fonts, not pictures of its pages.
    if (printer.outputFormat() == QPrinter::PdfFormat && !printer.outputFileName().isEmpty()) {
        // This branch copies the bytes without loading them, so the signature is what is checked
        // here.
        if (!pdf.startsWith("%PDF"))
            throw AppException(QStringLiteral("The document could not be read."));
        QSaveFile file(printer.outputFileName());
        if (!file.open(QIODevice::WriteOnly) || file.write(pdf) != pdf.size() || !file.commit())
            throw AppException(QStringLiteral("The PDF could not be written to %1: %2").arg(printer.outputFileName(), file.errorString()));
        return;
    }
    // Declared before the document, so it is destroyed after it.
    QBuffer buffer;
    buffer.setData(pdf);
    buffer.open(QIODevice::ReadOnly);
    QPdfDocument document;
    document.load(&buffer);
    if (document.status() != QPdfDocument::Status::Ready)
        throw AppException(QStringLiteral("The document could not be read."));
    QPainter painter;
    if (!painter.begin(&printer))
        throw AppException(QStringLiteral("The printer could not be started."));
    // Caps the size of the page pictures: A4 (595 × 842 points) becomes 2479 × 3508 pixels at 300
    // dpi, about 35 MB. At 1200 dpi it would be sixteen times that.
    const int dpi = std::min(printer.resolution(), 300);
    const QRectF area(0, 0, printer.width(), printer.height());
    const qreal devicePerPoint = printer.resolution() / 72.0;
    for (int i = 0; i < document.pageCount(); ++i) {
        // begin() has already opened the first page, so a new one is asked for from the second on.
        if (i > 0 && !printer.newPage())
            throw AppException(QStringLiteral("The printer refused a new page."));
        const QSize pixels = (document.pagePointSize(i) * dpi / 72.0).toSize();
        // Starts white because the rendered page can have a transparent background.
        QImage page(pixels, QImage::Format_ARGB32_Premultiplied);
        page.fill(Qt::white);
        QPainter onPage(&page);
        onPage.drawImage(0, 0, document.render(i, pixels));
        onPage.end();
        // At its real size; shrunk only when the printer's page is smaller.
        QSizeF fitted = document.pagePointSize(i) * devicePerPoint;
        // On a 600 dpi printer A4 is about 4958 × 7017 units. With an area 6800 high both sides
        // shrink by the same factor, to about 4805 × 6800, and the page sits at the top left.
        if (fitted.width() > area.width() || fitted.height() > area.height())
            fitted = fitted.scaled(area.size(), Qt::KeepAspectRatio);
        painter.drawImage(QRectF(area.topLeft(), fitted), page);
    }
    if (!painter.end())
        throw AppException(QStringLiteral("The printer could not finish the document."));
}
