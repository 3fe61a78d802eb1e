/*
 * Shows how a product import file must be laid out: a table of columns, each a stack of caption,
 * code name and sample, above a text box with the same layout as CSV. The constructor builds
 * everything once, drawing the table from kColumns and the box from csvTemplate, and gives both
 * the same number of decimals for prices. No decimals are kept afterwards: copyStructureRow reads
 * the finished text back from the box, so the clipboard gets just what is on screen.
 */
#include "presentation/widgets/icons.h"
#include "presentation/masters/bulk_import_guide.h"

#include "core/number_text.h"
#include "presentation/framework/app_utils.h"

#include <QClipboard>
#include <QFontDatabase>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {

// The caption is read as UTF-8, the code name and the sample as Latin-1. The width is a minimum in
// pixels, which the constructor raises where a text needs more.
struct GuideColumn {
    const char* caption;
    const char* codeName;
    const char* sample; // a price's sample is written in the company's decimals
    int width;
};

// The order here is the order of the columns on screen, and the code names follow the header line
// in csvTemplate. The two are written out separately, so a column added, moved or renamed in one
// must be changed in the other too.
const GuideColumn kColumns[] = {
    {"Name *", "name", "Cement Bag 50kg", 185},
    {"Item Code *", "itemCode", "CMT-OPC-50", 105},
    {"HSN Code", "HSNCode", "25232900", 90},
    {"Barcode", "BarCode", "8901052001", 95},
    {"Alternate Code", "AlternateCode", "CMT-OPC-50", 115},
    {"Sale Price", "selling_price", "440", 80},
    {"Cost Price", "purchase_price", "380", 80},
    {"Stock", "opening_stock", "250", 75},
    {"TaxPercent", "taxpercent", "28.0", 80},
    {"Bin Location", "bin_location", "A-01-05", 130},
};

// The sample of a column as the guide shows it: the prices with the company's decimals ("440.000" where it keeps three).
QString sampleOf(const GuideColumn& column, int decimals)
{
    // Prices are recognised by their code name, so renaming either price column means changing the
    // test below as well. Every other sample is returned as written: "28.0" and "250" keep their
    // form whatever the decimals.
    const QString sample = QString::fromLatin1(column.sample);
    const QLatin1String code(column.codeName);
    if (code == QLatin1String("selling_price") || code == QLatin1String("purchase_price"))
        return NumberText::fixed(sample.toDouble(), decimals);
    return sample;
}

// The label has no parent here; it gets one when the constructor adds it to the grid's layout.
QLabel* cell(const QString& text, const QString& style)
{
    auto* label = new QLabel(text);
    label->setContentsMargins(10, 10, 10, 10);
    label->setWordWrap(true);
    label->setStyleSheet(style);
    return label;
}

QLabel* heading(const QString& text)
{
    auto* label = new QLabel(text);
    QFont font = label->font();
    font.setBold(true);
    label->setFont(font);
    return label;
}

}

BulkImportGuide::BulkImportGuide(int decimals, QWidget* parent) : QWidget(parent)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(20, 20, 20, 20);
    auto* title = heading(Icons::html(Icons::tableChart, 22) + QStringLiteral("  DATA STRUCTURE FOR BULK PRODCUT IMPORT"));
    layout->addWidget(title);
    layout->addWidget(new QLabel(QStringLiteral("The CSV file provided for import should be in the following structure***")));
    auto* divider = new QFrame;
    divider->setFrameShape(QFrame::HLine);
    layout->addWidget(divider);

    layout->addWidget(heading(QStringLiteral("REQUIRED HORIZONTAL COLUMN ORDER")));
    auto* grid = new QWidget;
    // With one pixel of spacing and margin around white or coloured cells, this background shows
    // through as the grid lines.
    grid->setStyleSheet(QStringLiteral("background: #cfd8dc;"));
    auto* cells = new QGridLayout(grid);
    cells->setSpacing(1);
    cells->setContentsMargins(1, 1, 1, 1);
    int column = 0;
    for (const GuideColumn& c : kColumns) {
        QWidget* parts[] = {_buildHeaderCell(QString::fromUtf8(c.caption)), _buildCodeCell(QString::fromLatin1(c.codeName)),
                                  _buildDataCell(sampleOf(c, decimals))};
        // The column's set width, or more where its caption or sample needs it on one line (a code name may break).
        int width = c.width;
        // Only the caption and the sample are measured. A caption 84 pixels wide in a column set
        // to 80 gives 84 + 10 + 10 + 2 = 106. The cast holds because the cell builders return
        // labels made by cell().
        for (QWidget* part : {parts[0], parts[2]}) {
            auto* label = static_cast<QLabel*>(part);
            // Applies the style sheet now, so that the metrics below are those of the bold caption
            // font and not of the default one.
            label->ensurePolished();
            const QMargins margins = label->contentsMargins();
            width = qMax(width, label->fontMetrics().horizontalAdvance(label->text()) + margins.left() + margins.right() + 2);
        }
        for (int row = 0; row < 3; ++row) {
            parts[row]->setFixedWidth(width);
            cells->addWidget(parts[row], row, column);
        }
        ++column;
    }
    auto* scroll = new QScrollArea;
    // The grid is already filled at this point: a scroll area that does not resize its widget
    // gives it the size hint it has when it is set.
    scroll->setWidget(grid);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setFrameShape(QFrame::NoFrame);
    // With the vertical bar off, the area must be tall enough for all three rows; the 20 extra
    // pixels leave room for a horizontal bar.
    scroll->setMinimumHeight(grid->sizeHint().height() + 20);
    layout->addWidget(scroll);

    auto* templateLine = new QHBoxLayout;
    templateLine->addWidget(heading(QStringLiteral("CSV RAW HEADER TEMPLATE")));
    templateLine->addStretch();
    auto* copy = new QPushButton(QStringLiteral("Copy Structure Row"));
    copy->setIcon(Icons::icon(Icons::contentCopy, QColor(QStringLiteral("#1565c0")), 18));
    copy->setObjectName(QStringLiteral("copyStructureRow"));
    copy->setFlat(true);
    connect(copy, &QPushButton::clicked, this, &BulkImportGuide::copyStructureRow);
    templateLine->addWidget(copy);
    layout->addLayout(templateLine);

    auto* box = new QPlainTextEdit(csvTemplate(decimals));
    box->setObjectName(QStringLiteral("csvTemplate"));
    box->setReadOnly(true);
    box->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    box->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    box->setStyleSheet(QStringLiteral("background: #f1f3f4;"));
    box->setLineWrapMode(QPlainTextEdit::NoWrap);
    box->setFixedHeight(box->fontMetrics().lineSpacing() * 3 + 16);
    layout->addWidget(box);
    layout->addStretch();
}

// Both prices go into one arg() call, which fills %1 and %2 in a single pass. With two decimals
// the sample line holds 440.00 and 380.00.
QString BulkImportGuide::csvTemplate(int decimals)
{
    // The prices in the company's decimals, the stock whole, as the table above writes them.
    return QStringLiteral("name,itemCode,HSNCode,BarCode,AlternateCode,selling_price,purchase_price,opening_stock,"
                          "taxpercent,bin_location\n"
                          "Premium Cement (50kg),CMT-OPC-50,25232900,890105200112,CMT-OPC-50,%1,%2,250,28.0,A-01-05")
        .arg(NumberText::fixed(440, decimals), NumberText::fixed(380, decimals));
}

// Finds the box by the object name given in the constructor, so the two names must stay the same.
void BulkImportGuide::copyStructureRow()
{
    QGuiApplication::clipboard()->setText(findChild<QPlainTextEdit*>(QStringLiteral("csvTemplate"))->toPlainText());
    AppUtils::toastInfo(this, QStringLiteral("Horizontal CSV bulk import Structure copied to clipboard..."));
}

QWidget* BulkImportGuide::_buildHeaderCell(const QString& caption)
{
    return cell(caption, QStringLiteral("background: #263238; color: white; font-weight: bold;"));
}

QWidget* BulkImportGuide::_buildCodeCell(const QString& codeName)
{
    // A code name may break after an underscore (a zero-width space marks the place) to fit its fixed width.
    QLabel* code = cell(QString(codeName).replace(QLatin1Char('_'), QStringLiteral("_\u200b")),
                        QStringLiteral("background: #eceff1; color: #1565c0; font-weight: bold; font-family: monospace; "
                                       "font-size: 12px;"));
    // Narrower side margins than cell() sets, 4 pixels instead of 10, leave the code name 12 more
    // pixels of the column.
    code->setContentsMargins(4, 10, 4, 10);
    return code;
}

QWidget* BulkImportGuide::_buildDataCell(const QString& sample)
{
    return cell(sample, QStringLiteral("background: white;"));
}
