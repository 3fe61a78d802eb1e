/*
 * Filters a product list held in memory into a four-column table and hands back the one product
 * chosen. Typing rebuilds `_shown` and the table model together, so a table row number is also a
 * place in `_shown`. A scanned code goes round the filter and is looked up in the full `_products`
 * list. Both ways end in take(), which either refuses the product over its price and keeps the
 * dialog open, or stores it in `_picked` and closes.
 */
#include "presentation/service_billing/import_parts_dialog.h"

#include "core/number_text.h"
#include "core/product_code.h"
#include "presentation/framework/app_utils.h"
#include "presentation/framework/scan_burst_guard.h"

#include <QDialogButtonBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QStandardItemModel>
#include <QTableView>
#include <QVBoxLayout>

namespace {

// A key the map does not hold gives an invalid QVariant, which counts as null, so a missing field
// and a NULL one both read as empty text.
QString textOf(const QVariant& value)
{
    return value.isNull() ? QString() : value.toString();
}

} // namespace

// Both sides are lowered and the query may stand anywhere in the text: " ab1 " finds the item code
// "XAB12". The barcode is not looked at here, only in withCode().
QList<QVariantMap> ImportPartsDialog::matching(const QList<QVariantMap>& products, const QString& query)
{
    const QString wanted = query.trimmed().toLower();
    if (wanted.isEmpty())
        return products;
    QList<QVariantMap> found;
    for (const QVariantMap& product : products)
        if (textOf(product.value(QStringLiteral("item_code"))).toLower().contains(wanted)
            || textOf(product.value(QStringLiteral("name"))).toLower().contains(wanted))
            found.append(product);
    return found;
}

// Builds an index over the given list at every call. The rows in the result are places in that
// same list, so a caller must read them back from the list it passed: takeScan() from `_products`,
// refill() from `_shown`.
ProductCodeIndex::Match ImportPartsDialog::withCode(const QList<QVariantMap>& products, const QString& code)
{
    const ProductCodeIndex index(int(products.size()), [&products](int row) {
        return std::pair{textOf(products.at(row).value(QStringLiteral("item_code"))),
                         textOf(products.at(row).value(QStringLiteral("barcode")))};
    });
    return index.find(code);
}

// `row` must be a valid place in `_shown`, as it is not checked here. refill() relies on the order
// of the result: cost first, selling price second.
QStringList ImportPartsDialog::prices(int row) const
{
    const QVariantMap& product = _shown.at(row);
    return {_currency.cost(NumberText::stored(product.value(QStringLiteral("purchase_price")))),
            _currency.cost(NumberText::stored(product.value(QStringLiteral("selling_price"))))};
}

// The search is connected and filled last, because refill() needs the model, the table and both
// pages of `_body` to exist.
ImportPartsDialog::ImportPartsDialog(QWidget* parent, QList<QVariantMap> products, const CompanyCurrency& currency)
    : SearchPickDialog(parent, QStringLiteral("Import Parts"), QStringLiteral("Search item code or product name...")),
      _products(std::move(products)), _currency(currency)
{
    resize(850, 560);
    _body = new QStackedWidget(this);
    _model = new QStandardItemModel(0, 4, this);
    _model->setHorizontalHeaderLabels({QStringLiteral("ITEM CODE"), QStringLiteral("PRODUCT NAME"), QStringLiteral("COST PRICE"),
                                       QStringLiteral("SELLING PRICE")});
    _table = new QTableView(_body);
    _table->setModel(_model);
    _table->setSelectionBehavior(QAbstractItemView::SelectRows);
    _table->setSelectionMode(QAbstractItemView::SingleSelection);
    _table->verticalHeader()->hide();
    _table->setShowGrid(false);
    _table->setStyleSheet(QStringLiteral("QTableView { border: 1px solid #e2e8f0; } "
                                         "QTableView::item { border-bottom: 1px solid #e2e8f0; padding: 4px; }"));
    QHeaderView* header = _table->horizontalHeader();
    header->setSectionResizeMode(1, QHeaderView::Stretch);
    header->resizeSection(0, 130);
    header->resizeSection(2, 120);
    header->resizeSection(3, 120);
    header->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    // The header is left-aligned by default; the two price titles are set right to stand over
    // their right-aligned figures.
    _model->horizontalHeaderItem(2)->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    _model->horizontalHeaderItem(3)->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    setPickView(_table);
    _body->addWidget(_table);
    auto* empty = new QLabel(QStringLiteral("No products found."), _body);
    empty->setAlignment(Qt::AlignCenter);
    empty->setStyleSheet(QStringLiteral("color: #64748b;"));
    // Added second, so it is page 1 and the table page 0. refill() switches between them by these
    // numbers.
    _body->addWidget(empty);
    _layout->addWidget(_body, 1);

    auto* buttons = new QDialogButtonBox(this);
    QPushButton* cancel = buttons->addButton(QStringLiteral("CANCEL"), QDialogButtonBox::RejectRole);
    // A push button in a QDialog is an auto-default button unless told otherwise, and Enter could
    // then press CANCEL instead of picking the current row.
    cancel->setAutoDefault(false);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    _layout->addWidget(buttons);

    // textChanged also fires when code changes the text, so the clear() in takeScan() brings the
    // whole list back without a call of its own.
    connect(_search, &QLineEdit::textChanged, this, &ImportPartsDialog::refill);
    refill();
    // A scan typed into the search is taken by its code alone, never joined to what the search held.
    auto* scans = new ScanBurstGuard(this, ScanBurstGuard::Delivery::AtOnce, [this](const QString& code) { takeScan(code); });
    scans->takeScansAt(_search);
}

void ImportPartsDialog::takeScan(const QString& code)
{
    // Searched in all products, so a filter left in the search cannot hide the scanned one.
    const ProductCodeIndex::Match match = withCode(_products, code);
    if (const std::optional<int> row = match.one()) {
        take(_products.at(*row));
        return;
    }
    // Reached when the code fits no product or several; neither picks anything.
    _search->clear();
    _search->setFocus();
    // The row given to this lambda is a place in `_products`, the list the match was made from.
    AppUtils::toastError(this, match.shared() ? match.refusal(code, [this](int row) {
        return textOf(_products.at(row).value(QStringLiteral("name")));
    })
                                              : QStringLiteral("Barcode not found: \"%1\"").arg(code));
}

// Shared end of a row pick and a scan. An empty refusal means the selling price can be taken;
// otherwise `_picked` stays unset and the user can choose another product.
void ImportPartsDialog::take(const QVariantMap& product)
{
    if (const QString refusal = ProductCode::finerPriceRefusal(textOf(product.value(QStringLiteral("name"))),
                                                               QStringLiteral("selling price"),
                                                               NumberText::stored(product.value(QStringLiteral("selling_price"))), _currency);
        !refusal.isEmpty()) {
        AppUtils::toastError(this, refusal);
        return;
    }
    _picked = product;
    accept();
}

void ImportPartsDialog::refill()
{
    // `_shown` is replaced first and the model filled from it in the same order, which keeps row
    // numbers equal in both. Sorting or filtering the table alone would make pick() take the wrong
    // product.
    _shown = matching(_products, _search->text());
    // Removing the rows keeps the column titles and their alignment; clear() on the model would
    // drop them too.
    _model->removeRows(0, _model->rowCount());
    for (int row = 0; row < _shown.size(); ++row) {
        const QVariantMap& product = _shown.at(row);
        const QStringList shownPrices = prices(row);
        auto* code = new QStandardItem(textOf(product.value(QStringLiteral("item_code"))));
        QFont bold = code->font();
        bold.setWeight(QFont::DemiBold);
        code->setFont(bold);
        auto* cost = new QStandardItem(shownPrices.at(0));
        auto* selling = new QStandardItem(shownPrices.at(1));
        cost->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        selling->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        // The model takes ownership of the items, and the next removeRows() deletes them.
        _model->appendRow({code, new QStandardItem(textOf(product.value(QStringLiteral("name")))), cost, selling});
    }
    _body->setCurrentIndex(_shown.isEmpty() ? 1 : 0);
    // Enter should take the exact code, not just the first hit. With "A10" and "A1" shown for the
    // text "A1", the match is row 1 and that row becomes current; with no match, or several, it is
    // row 0.
    if (!_shown.isEmpty())
        _table->setCurrentIndex(_model->index(withCode(_shown, _search->text()).one().value_or(0), 0));
}

// A row outside the list, such as -1 for no current row, is ignored.
void ImportPartsDialog::pick(int row)
{
    if (row < 0 || row >= _shown.size())
        return;
    take(_shown.at(row));
}

// The result of exec() is not needed: `_picked` is set only just before accept(), so a cancelled
// dialog returns an empty optional. The product is copied out before the dialog is destroyed.
std::optional<QVariantMap> ImportPartsDialog::pickPart(QWidget* parent, const QList<QVariantMap>& products,
                                                       const CompanyCurrency& currency)
{
    ImportPartsDialog dialog(parent, products, currency);
    dialog.exec();
    return dialog.picked();
}
