/*
 * Shows a checked product import for confirmation, then the progress of the running import. The
 * preview dialog puts a table model over the caller's records, with three totals above it, and its
 * result is the user's yes or no. The progress dialog only displays what setProgress tells it and
 * sends out a request to cancel; it neither runs nor stops the import itself. Both dialogs depend
 * on their caller: the preview for records that stay in place, the progress for being hidden when
 * the import ends.
 */
#include "presentation/masters/bulk_product_import_preview.h"

#include "core/company_currency.h"
#include "core/number_text.h"

#include <QDialogButtonBox>
#include <QFontDatabase>
#include <QHeaderView>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace {

// In the order of the cases in data(), which puts the item code before the name, while the file
// has the name first. A column moved here must be moved there too.
const char* const kHeadings[] = {"ITEM CODE", "ITEM NAME", "HSN CODE", "BARCODE", "ALT CODE",
                                 "SELLING PRICE", "COST PRICE", "STOCK", "TAX %", "BIN"};
// Must equal the number of headings above, as headerData checks a section against it before
// reading the array.
constexpr int kColumns = 10;
constexpr int kLeftAligned = 5; // the five text columns

}

// Keeps a reference to the vector and sends no change signals, so the records must neither move
// nor change in number while a view shows them.
BulkProductImportPreviewModel::BulkProductImportPreviewModel(
    const std::vector<ProductImport::ProductRecord>& records, int decimals, QObject* parent)
    : QAbstractTableModel(parent), _records(records), _decimals(decimals)
{
}

// A valid parent means a cell is being asked for its children; a flat table has none, so the
// answer is 0. columnCount follows the same rule.
int BulkProductImportPreviewModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(_records.size());
}

int BulkProductImportPreviewModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : kColumns;
}

// Formats a cell each time the view asks for it, so nothing is prepared per record in advance.
// Prices follow the company's decimals, while the tax always has two: a rate of 28 shows as
// "28.00".
QVariant BulkProductImportPreviewModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid())
        return {};
    const ProductImport::ProductRecord& r = _records[size_t(index.row())];
    // Columns 0 to 4 go left and 5 to 9 right, which includes the bin although it is text.
    if (role == Qt::TextAlignmentRole)
        return int((index.column() < kLeftAligned ? Qt::AlignLeft : Qt::AlignRight) | Qt::AlignVCenter);
    // Only the item code is bold; in the other columns this role falls through to the empty answer
    // below.
    if (role == Qt::FontRole && index.column() == 0) {
        QFont bold;
        bold.setBold(true);
        return bold;
    }
    if (role != Qt::DisplayRole)
        return {};
    switch (index.column()) {
    case 0: return r.itemCode();
    case 1: return r.name();
    case 2: return r.hsnCode().toString();
    case 3: return r.barcode().toString();
    case 4: return r.alternateCode().toString();
    case 5: return CompanyCurrency{QString(), _decimals}.costFigure(r.sellingPrice);
    case 6: return CompanyCurrency{QString(), _decimals}.costFigure(r.purchasePrice);
    case 7: return NumberText::quantity(r.stockQuantity);
    case 8: return NumberText::fixed(r.taxPercent, 2);
    case 9: return r.binLocation().toString();
    }
    return {};
}

QVariant BulkProductImportPreviewModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 && section < kColumns)
        return QString::fromLatin1(kHeadings[section]);
    return {};
}

// The model reads import.records in place, so the import must outlive the dialog. The three totals
// are turned into text once, here.
BulkProductImportPreview::BulkProductImportPreview(const ProductImport::ValidatedImport& import,
                                                   const QString& currencySymbol, int decimals, QWidget* parent)
    : QDialog(parent), _model(import.records, decimals)
{
    setWindowTitle(QStringLiteral("BULK IMPORT OF PRODUCTS"));
    setModal(true);
    setFixedWidth(1150);
    auto* layout = new QVBoxLayout(this);
    auto* intro = new QLabel(QStringLiteral("Quarvo has interpreted the file using the fixed 10-column positional "
                                            "format. Source header names are ignored."));
    intro->setWordWrap(true);
    layout->addWidget(intro);

    auto* tiles = new QHBoxLayout;
    const auto divider = [] {
        auto* line = new QFrame;
        line->setFrameShape(QFrame::VLine);
        line->setFrameShadow(QFrame::Plain);
        return line;
    };
    tiles->addWidget(buildModalSummaryStatTile(QStringLiteral("UNIQUE ITEMS"), QString::number(import.records.size())));
    tiles->addWidget(divider());
    tiles->addWidget(buildModalSummaryStatTile(QStringLiteral("TOTAL STOCK"), QString::number(import.totalStock)));
    tiles->addWidget(divider());
    tiles->addWidget(buildModalSummaryStatTile(
        QStringLiteral("STOCK VALUATION"), NumberText::money(currencySymbol, import.stockValuation, decimals),
        QColor(0x2e, 0x7d, 0x32)));
    layout->addLayout(tiles);

    auto* caption = new QLabel(QStringLiteral("QUARVO IMPORT PREVIEW"));
    QFont bold = caption->font();
    bold.setBold(true);
    caption->setFont(bold);
    layout->addWidget(caption);

    auto* table = new QTableView;
    table->setObjectName(QStringLiteral("previewTable"));
    // The view does not take ownership of the model, which is a member of the dialog.
    table->setModel(&_model);
    table->setFixedHeight(330);
    table->setTextElideMode(Qt::ElideRight);
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->verticalHeader()->hide();
    // Ten columns in 1110 pixels, the name one and a half times as wide as each other column.
    const int unit = 1100 * 2 / 21;
    for (int c = 0; c < kColumns; ++c)
        table->setColumnWidth(c, c == 1 ? unit * 3 / 2 : unit);
    layout->addWidget(table);

    layout->addWidget(new QLabel(QStringLiteral("1 Name • 2 Item Code • 3 HSN • 4 Barcode • 5 Alternate Code • "
                                                "6 Selling Price • 7 Cost Price • 8 Stock • 9 Tax • 10 Bin")));

    auto* buttons = new QDialogButtonBox;
    auto* abort = buttons->addButton(QStringLiteral("ABORT IMPORT"), QDialogButtonBox::RejectRole);
    // The doubled ampersand shows as a single one; alone it would mark the next character as a
    // keyboard shortcut.
    auto* confirm = buttons->addButton(QStringLiteral("CONFIRM && POST LEDGER"), QDialogButtonBox::AcceptRole);
    abort->setObjectName(QStringLiteral("abortImport"));
    confirm->setObjectName(QStringLiteral("confirmImport"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
}

// Blocks until the dialog closes. Escape and the window's close count as a refusal, since only the
// confirm button accepts.
bool BulkProductImportPreview::showBulkProductImportPreview(QWidget* parent, const ProductImport::ValidatedImport& import,
                                                            const QString& currencySymbol, int decimals)
{
    BulkProductImportPreview dialog(import, currencySymbol, decimals, parent);
    return dialog.exec() == QDialog::Accepted;
}

// The caption also becomes the object name of the value's label, so changing a caption changes the
// name the figure can be found by.
QWidget* BulkProductImportPreview::buildModalSummaryStatTile(const QString& caption, const QString& value,
                                                             const QColor& color)
{
    auto* tile = new QWidget;
    auto* layout = new QVBoxLayout(tile);
    layout->addWidget(new QLabel(caption));
    auto* figure = new QLabel(value);
    figure->setObjectName(caption);
    QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    font.setBold(true);
    font.setPointSizeF(font.pointSizeF() * 1.4);
    figure->setFont(font);
    // A colour left out arrives as an invalid QColor and is replaced by the dark #212121.
    figure->setStyleSheet(QStringLiteral("color: %1;").arg((color.isValid() ? color : QColor(0x21, 0x21, 0x21)).name()));
    layout->addWidget(figure);
    return tile;
}

BulkProductImportProgress::BulkProductImportProgress(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("IMPORTING PRODUCTS"));
    setWindowModality(Qt::WindowModal);
    setFixedWidth(460);
    auto* layout = new QVBoxLayout(this);
    _stage = new QLabel(this);
    QFont bold = _stage->font();
    bold.setBold(true);
    _stage->setFont(bold);
    layout->addWidget(_stage);
    _rows = new QLabel(this);
    _rows->setObjectName(QStringLiteral("importRows"));
    layout->addWidget(_rows);
    _bar = new QProgressBar(this);
    _bar->setTextVisible(false);
    layout->addWidget(_bar);
    auto* buttons = new QDialogButtonBox(this);
    _cancel = buttons->addButton(QStringLiteral("CANCEL IMPORT"), QDialogButtonBox::RejectRole);
    _cancel->setObjectName(QStringLiteral("cancelImport"));
    connect(buttons, &QDialogButtonBox::rejected, this, &BulkProductImportProgress::reject);
    layout->addWidget(buttons);
    // Must come after the labels and the bar have been created, because it writes to all three. It
    // gives the dialog a sensible text before the first report arrives.
    setProgress(ProductImportTask::Stage::Reading, 0, 0);
}

// Can be called any number of times; each call sets both texts and the bar's range anew, so the
// change from reading to posting needs no extra step. The total is used only in the posting stage.
void BulkProductImportProgress::setProgress(ProductImportTask::Stage stage, qint64 rows, qint64 total)
{
    if (stage == ProductImportTask::Stage::Reading) {
        _stage->setText(QStringLiteral("Reading and checking the file…"));
        _rows->setText(QStringLiteral("Rows read: %1").arg(rows));
        // A range from 0 to 0 makes the bar show activity without a percentage.
        _bar->setRange(0, 0); // how many rows the file holds is known only at its end
    } else {
        _stage->setText(QStringLiteral("Posting the products and their opening stock…"));
        _rows->setText(QStringLiteral("Rows posted: %1 of %2").arg(rows).arg(total));
        _bar->setRange(0, 1000);
        // Counts in thousandths, multiplying before dividing in 64 bits: 50 of 200 rows gives
        // 50000 / 200 = 250. A total of 0 leaves the bar empty instead of dividing by zero.
        _bar->setValue(total > 0 ? int(rows * 1000 / total) : 0);
    }
}

// Replaces QDialog's own reject and does not call it, so asking for the cancel never hides the
// dialog.
void BulkProductImportProgress::reject()
{
    // The import decides when it has stopped; until then the dialog stays and says so.
    if (!_cancel->isEnabled())
        return;
    // The disabled button doubles as the mark that a cancel was requested: a second Escape or
    // close finds it disabled and sends no second signal.
    _cancel->setEnabled(false);
    _cancel->setText(QStringLiteral("CANCELLING…"));
    emit cancelRequested();
}
