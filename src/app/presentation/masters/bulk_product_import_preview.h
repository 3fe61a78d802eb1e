#pragma once

#include "services/product_import.h"
#include "services/product_import_task.h"

#include <QAbstractTableModel>
#include <QColor>
#include <QDialog>

class QLabel;
class QProgressBar;
class QPushButton;

// The rows of a validated import as the preview table shows them; the records are read where they are (they must
// outlive the model), never copied.
class BulkProductImportPreviewModel : public QAbstractTableModel {
    Q_OBJECT
public:
    BulkProductImportPreviewModel(const std::vector<ProductImport::ProductRecord>& records, int decimals,
                                  QObject* parent = nullptr);
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    const std::vector<ProductImport::ProductRecord>& _records;
    int _decimals;
};

// "BULK IMPORT OF PRODUCTS": the three totals and every record as it will be stored; accepted with
// "CONFIRM & POST LEDGER", rejected with "ABORT IMPORT" (a click beside it does not close it).
class BulkProductImportPreview : public QDialog {
    Q_OBJECT
public:
    BulkProductImportPreview(const ProductImport::ValidatedImport& import, const QString& currencySymbol, int decimals,
                             QWidget* parent = nullptr);

    // Shows the preview modally; true when the user confirms.
    static bool showBulkProductImportPreview(QWidget* parent, const ProductImport::ValidatedImport& import,
                                             const QString& currencySymbol, int decimals);
    // One figure: the caption over the value in a bold fixed-width font, dark unless a colour is given.
    static QWidget* buildModalSummaryStatTile(const QString& caption, const QString& value, const QColor& color = {});

private:
    BulkProductImportPreviewModel _model;
};

// "IMPORTING PRODUCTS": what a running import is doing (reading and checking the file, posting), the rows read or
// posted, and "CANCEL IMPORT". Escape and the window's close ask for the cancel too; the dialog stays until the
// import has ended.
class BulkProductImportProgress : public QDialog {
    Q_OBJECT
public:
    explicit BulkProductImportProgress(QWidget* parent = nullptr);

    void setProgress(ProductImportTask::Stage stage, qint64 rows, qint64 total);
    void reject() override;

signals:
    void cancelRequested();

private:
    QLabel* _stage;
    QLabel* _rows;
    QProgressBar* _bar;
    QPushButton* _cancel;
};
