#pragma once

#include <QWidget>

// How to lay out a product import file: the ten columns in order with a code name and a sample value each,
// and the CSV template (header line and one sample line) that "Copy Structure Row" puts on the clipboard. The sample
// prices are written with the company's decimals.
class BulkImportGuide : public QWidget {
    Q_OBJECT
public:
    explicit BulkImportGuide(int decimals, QWidget* parent = nullptr);

    static QString csvTemplate(int decimals);
    // Puts the template on the clipboard and says so.
    void copyStructureRow();

private:
    static QWidget* _buildHeaderCell(const QString& caption);
    static QWidget* _buildCodeCell(const QString& codeName);
    static QWidget* _buildDataCell(const QString& sample);
};
