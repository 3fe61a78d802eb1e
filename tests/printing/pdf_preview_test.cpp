/*
 * These tests cover the preview of a finished PDF: its zoom state, and saving and printing from
 * the screen. The zoom rules are tested on the plain state object first, then through the real
 * viewer. Saving and printing replace the dialogs with callbacks, so no window waits for an
 * answer, and each case checks the result as well as the busy flag, which must drop however the
 * action ends.
 */
#include "support/pdf_text.h"
#include "data/documents_out/pdf_builder.h"
#include "presentation/printing/pdf_preview_screen.h"

#include <QDir>
#include <QFile>
#include <QPdfView>
#include <QPrinter>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

QByteArray twoPagePdf()
{
    pdf::Document doc(pdf::PageFormat::a4({32, 32, 32, 32}), pdf::theme(pdf::FontSet::NotoSans));
    doc.add(pdf::text("first"));
    // A blank block 900 points high is taller than an A4 page, which is about 842 points, so the
    // document gets its second page without needing any more text.
    doc.add(pdf::sized(pdf::column({}), std::nullopt, 900));
    return doc.render();
}

} // namespace

TEST(PdfPreviewState, ZoomLabelAndButtons)
{
    PdfPreviewState s;
    EXPECT_EQ(s.zoomLabel(), "100%");
    EXPECT_FALSE(s.canZoomOut());
    EXPECT_FALSE(s.canResetZoom());
    EXPECT_TRUE(s.canZoomIn());
    // 1.125 is 112.5 percent, and the half rounds up to 113.
    s.setZoomLevel(1.125);
    EXPECT_EQ(s.zoomLabel(), "113%");
    s.setZoomLevel(2.9); // set by a gesture
    // A step is 0.25, so 2.9 would go to 3.15; the target stops at the maximum of 3.0.
    EXPECT_DOUBLE_EQ(s.zoomInTarget(), 3.0);
    s.setZoomLevel(3.0);
    EXPECT_FALSE(s.canZoomIn());
    EXPECT_DOUBLE_EQ(s.zoomOutTarget(), 2.75);
    s.setZoomLevel(1.1);
    // One step down from 1.1 would be 0.85, below the minimum, so the target is 1.0.
    EXPECT_DOUBLE_EQ(s.zoomOutTarget(), 1.0);
}

TEST(PdfPreviewScreen, ShowsTheBytesAndZoomsThroughTheViewer)
{
    PdfPreviewScreen screen(twoPagePdf(), "Doc_1.pdf");
    EXPECT_EQ(screen.pageCount(), 2);
    screen.zoomIn();
    EXPECT_DOUBLE_EQ(screen.view()->zoomFactor(), 1.25);
    EXPECT_EQ(screen.state().zoomLabel(), "125%");
    // The factor is changed on the viewer itself, behind the screen's back. The next step must
    // start from 2.9; a remembered 1.25 would lead to 1.5 instead of 3.0.
    screen.view()->setZoomFactor(2.9);
    screen.zoomIn();
    EXPECT_DOUBLE_EQ(screen.view()->zoomFactor(), 3.0);
    screen.resetZoom();
    EXPECT_DOUBLE_EQ(screen.state().zoomLevel(), 1.0);
}

TEST(PdfPreviewScreen, SavesTheBytesUnderTheChosenNameAndRecoversFromAFailedWrite)
{
    QTemporaryDir dir;
    const QByteArray bytes = twoPagePdf();
    PdfPreviewScreen screen(bytes, "SalesInvoice_INV_1.pdf");
    QStringList suggested;
    int reentered = 0;
    // The folder does not exist, so the file cannot be opened for writing. The dialog callback
    // holds this variable by reference, and the later assignments change what it answers.
    QString answer = dir.filePath("missing-folder/out.pdf");
    screen.setSaveDialog([&](QWidget*, const QString& name) {
        suggested << name;
        // Counted after this call has added its own name, so only a second dialog opened from
        // inside this one could raise the difference above zero.
        const int before = suggested.size();
        screen.savePdf(); // pressed again while the dialog is open: nothing happens
        reentered += suggested.size() - before;
        return answer;
    });
    screen.savePdf();
    // If the flag stayed set after a failed write, the next savePdf would be ignored like the
    // nested one, and the second save below could not succeed.
    EXPECT_FALSE(screen.state().saving);
    EXPECT_FALSE(QFile::exists(answer));
    answer = dir.filePath("out.pdf");
    screen.savePdf();
    QFile saved(answer);
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    EXPECT_EQ(saved.readAll(), bytes);
    EXPECT_EQ(suggested, QStringList({"SalesInvoice_INV_1.pdf", "SalesInvoice_INV_1.pdf"}));
    EXPECT_EQ(reentered, 0);

    // An empty path stands for a cancelled dialog.
    answer.clear(); // cancelled
    screen.savePdf();
    EXPECT_FALSE(screen.state().saving);
}

TEST(PdfPreviewScreen, PrintsEveryPageUnderTheFileNameAsJobName)
{
    QTemporaryDir dir;
    const QByteArray pdf = twoPagePdf();
    PdfPreviewScreen screen(pdf, "SalesInvoice_INV_1.pdf");
    QString jobName;
    screen.setPrintDialog([&](QWidget*, QPrinter& printer) {
        // The job name must already be on the printer when the dialog opens, so it is read here
        // and not after printing. The callback then turns the printer into one that writes a PDF
        // file.
        jobName = printer.docName();
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setResolution(72);
        printer.setOutputFileName(dir.filePath("printed.pdf"));
        return true;
    });
    screen.printPdf();
    EXPECT_EQ(jobName, "SalesInvoice_INV_1.pdf");
    EXPECT_FALSE(screen.state().printing);
    // A PDF printer gets the document's own PDF, text and all, not pictures of its pages.
    QFile printed(dir.filePath("printed.pdf"));
    ASSERT_TRUE(printed.open(QIODevice::ReadOnly));
    const QByteArray written = printed.readAll();
    // Equal bytes prove that the document was passed through as it is; drawing its pages again
    // would give a different file.
    EXPECT_EQ(written, pdf);
    EXPECT_TRUE(pdfPageTexts(written).value(0).contains("first"));

    screen.setPrintDialog([](QWidget*, QPrinter&) { return false; }); // cancelled
    screen.printPdf();
    EXPECT_FALSE(screen.state().printing);
}
