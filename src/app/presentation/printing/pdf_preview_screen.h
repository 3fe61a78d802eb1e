#pragma once

#include <QBuffer>
#include <QByteArray>
#include <QString>
#include <QWidget>
#include <functional>

class QPdfDocument;
class QPdfView;
class QPrinter;
class QLabel;
class QToolButton;

// The zoom, save and print state of the PDF preview, without widgets.
class PdfPreviewState {
public:
    static constexpr double minZoom = 1.0;
    static constexpr double maxZoom = 3.0;
    static constexpr double zoomStep = 0.25;

    double zoomLevel() const { return _zoomLevel; }
    // The viewer reported a zoom change (from the buttons or its own gestures).
    void setZoomLevel(double level) { _zoomLevel = level; }
    // "100%", "125%", "113%" for 1.125: the level × 100 rounded, a half away from zero.
    QString zoomLabel() const;
    bool canZoomOut() const { return _zoomLevel > minZoom; }
    bool canZoomIn() const { return _zoomLevel < maxZoom; }
    bool canResetZoom() const { return _zoomLevel != minZoom; }
    // The level a button sets: the current level ± one step held within 1.0 to 3.0, or 1.0.
    double zoomInTarget() const;
    double zoomOutTarget() const;

    bool saving = false;
    bool printing = false;

private:
    double _zoomLevel = 1.0;
};

// One finished PDF held in memory, shown full-window with zoom, "Save PDF" and "Print PDF". The caller forms
// the file name, used as the suggested save name and as the print job name. Opened with AppNavigator::push;
// closing returns to the caller unchanged.
class PdfPreviewScreen : public QWidget {
    Q_OBJECT
public:
    // The save dialog: returns the chosen path, empty when cancelled.
    using SaveDialog = std::function<QString(QWidget* parent, const QString& suggestedName)>;
    // The print dialog: configures the printer; true when the user chose to print.
    using PrintDialog = std::function<bool(QWidget* parent, QPrinter& printer)>;

    PdfPreviewScreen(const QByteArray& bytes, const QString& fileName, QWidget* parent = nullptr);
    ~PdfPreviewScreen() override;

    const PdfPreviewState& state() const { return _state; }
    QPdfView* view() const { return _view; }
    int pageCount() const;

    // Tests and platforms replace the operating system's dialogs here.
    void setSaveDialog(SaveDialog dialog) { _saveDialog = std::move(dialog); }
    void setPrintDialog(PrintDialog dialog) { _printDialog = std::move(dialog); }

    void zoomIn();
    void zoomOut();
    void resetZoom();
    void savePdf();
    void printPdf();
    void close();

private:
    void setViewerZoom(double level);
    void onZoomReported(double level);
    void refreshControls();
    void printTo(QPrinter& printer);

    QByteArray _bytes;
    QString _fileName;
    QBuffer _buffer;
    QPdfDocument* _document = nullptr;
    QPdfView* _view = nullptr;
    PdfPreviewState _state;
    SaveDialog _saveDialog;
    PrintDialog _printDialog;
    QToolButton* _zoomOut = nullptr;
    QToolButton* _zoomIn = nullptr;
    QToolButton* _reset = nullptr;
    QToolButton* _save = nullptr;
    QToolButton* _print = nullptr;
    QLabel* _zoomLabel = nullptr;
};
