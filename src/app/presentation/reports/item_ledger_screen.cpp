/*
 * Shows the stock movements of one product beside a searchable product list, drawing everything
 * from ItemLedgerScreenState and holding no ledger data of its own. Typing, picking a row and
 * refreshing call the state; its changed signal leads to refresh(), which rewrites the list, cards
 * and stack pages, while linesChanged makes the table model read its lines again. The panels have
 * to be built before the signals are connected and the first load runs, because that load emits
 * both signals before it returns. Page numbers of the three stacks are shared between the
 * builders, refresh() and movementView().
 */
#include "presentation/reports/item_ledger_screen.h"

#include "core/number_text.h"
#include "presentation/framework/app_navigator.h"
#include "presentation/reports/report_list.h"
#include "presentation/reports/statement_lines_model.h"
#include "presentation/shell/screen_registry.h"
#include "presentation/widgets/elided_label.h"
#include "presentation/widgets/icons.h"
#include "presentation/framework/screen_parts.h"

#include <QFont>
#include <QFrame>
#include <QHeaderView>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

QUARVO_REGISTER_SCREEN(ItemLedgerScreen);

const QColor ItemLedgerLinesModel::green(0x2E, 0x7D, 0x32);
const QColor ItemLedgerLinesModel::red(0xC6, 0x28, 0x28);
const QColor ItemLedgerLinesModel::teal(0x0F, 0x76, 0x6E);

namespace {

// The order must match the headings in headerData(), the count in columnCount() and the width
// shares in buildMovementPanel(). Number columns stay at the end, since alignment is decided by
// "column >= RateColumn".
enum Column { DateColumn, VoucherColumn, TypeColumn, ParticularsColumn, RateColumn, CostColumn, DeltaColumn, RunningColumn };

QString orNotApplicable(const QString& text)
{
    return text.isEmpty() ? QStringLiteral("N/A") : text;
}

} // namespace

// Keeps a reference, not a copy, so each call reads the lines the state holds at that moment.
ItemLedgerLinesModel::ItemLedgerLinesModel(const ItemLedgerScreenState& state, QObject* parent)
    : QAbstractTableModel(parent), _state(state)
{
}

// The state has already replaced its lines when linesChanged arrives, so the empty reset only
// tells the views to forget their indexes and ask for rows and cells again.
void ItemLedgerLinesModel::reload()
{
    beginResetModel();
    endResetModel();
}

int ItemLedgerLinesModel::rowCount(const QModelIndex& parent) const
{
    // A table has no child rows, so a valid parent answers 0, here and in columnCount().
    return parent.isValid() ? 0 : int(_state.ledgerLines().size());
}

int ItemLedgerLinesModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : 8;
}

QVariant ItemLedgerLinesModel::data(const QModelIndex& index, int role) const
{
    // An index past the current lines gives an empty value instead of reading outside the list.
    if (!index.isValid() || index.row() >= _state.ledgerLines().size())
        return {};
    const ItemLedgerLine& line = _state.ledgerLines()[index.row()];
    const int column = index.column();
    switch (role) {
    case Qt::DisplayRole:
        switch (column) {
        // Keeps the part before the "T": "2024-04-01T10:30:00" shows as "2024-04-01", and a text
        // without a "T" shows whole.
        case DateColumn: return line.date.section(QLatin1Char('T'), 0, 0);
        case VoucherColumn: return line.voucherNo;
        case TypeColumn: return line.type;
        case ParticularsColumn: return line.particulars;
        // Zero or a negative rate shows as "-", so a line without a rate does not look like one
        // priced at nothing; the cost below follows the same rule.
        case RateColumn: return line.rate > 0 ? _state.currency().cost(line.rate) : QStringLiteral("-");
        case CostColumn: return line.cost > 0 ? _state.currency().cost(line.cost) : QStringLiteral("-");
        // Only a delta above zero gets a plus put in front; the rest is written as
        // NumberText::quantity() gives it.
        case DeltaColumn: return (line.delta > 0 ? QStringLiteral("+") : QString()) + NumberText::quantity(line.delta);
        default: return NumberText::quantity(line.runningStock);
        }
    case Qt::ForegroundRole:
        if (column == CostColumn)
            return teal;
        // A delta of zero falls on the red side, the same "above zero" split the state uses to
        // tell INWARD from OUTWARD.
        if (column == DeltaColumn)
            return line.delta > 0 ? green : red;
        return {};
    case Qt::FontRole:
        if (column == RunningColumn) {
            QFont font;
            font.setBold(true);
            return font;
        }
        return {};
    case Qt::TextAlignmentRole:
        return int(Qt::AlignVCenter | (column >= RateColumn ? Qt::AlignRight : Qt::AlignLeft));
    default:
        return {};
    }
}

QVariant ItemLedgerLinesModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal)
        return {};
    // Built once and shared by all calls. value() answers an empty text for a section outside the
    // list.
    static const QStringList headings{QStringLiteral("DATE"), QStringLiteral("VOUCHER NUMBER"), QStringLiteral("TYPE"),
                                      QStringLiteral("NARRATION EXPLANATORY PARTICULARS"), QStringLiteral("RATE"),
                                      QStringLiteral("COST RATE"), QStringLiteral("DELTA IMPACT"),
                                      QStringLiteral("RUNNING STOCK")};
    if (role == Qt::DisplayRole)
        return headings.value(section);
    if (role == Qt::TextAlignmentRole)
        return int(Qt::AlignVCenter | (section >= RateColumn ? Qt::AlignRight : Qt::AlignLeft));
    return {};
}

ItemLedgerScreen::ItemLedgerScreen(QWidget* parent) : QWidget(parent)
{
    // Set before anything loads, so that a failure of the first load already has somewhere to be
    // told.
    _state.setUserReport(&_report);
    QHBoxLayout* topLayout = nullptr;
    QVBoxLayout* layout = ReportPanels::page(
        this, QStringLiteral("ITEM LEDGER"),
        QStringLiteral("QPushButton { color: white; font-weight: bold; border: none; padding: 6px 12px; } "
                       "QPushButton:focus { border: 2px solid white; border-radius: 4px; }"),
        &topLayout);
    auto* refreshButton = new QPushButton(Icons::icon(Icons::refresh, Qt::white), QStringLiteral("REFRESH"), this);
    refreshButton->setStyleSheet(QStringLiteral("QPushButton { color: white; font-weight: bold; border: 1px solid #94a3b8; "
                                                "border-radius: 4px; padding: 6px 12px; } "
                                                "QPushButton:focus { border: 2px solid white; }"));
    topLayout->addWidget(refreshButton);
    connect(refreshButton, &QPushButton::clicked, &_state, &ItemLedgerScreenState::_loadMasterProductShelf);

    // Page 0 is the busy page and page 1 the panels; refresh() selects them by these numbers.
    _body = new QStackedWidget(this);
    _body->addWidget(busyPage(_body));
    auto* panels = new QWidget(_body);
    auto* panelsLayout = new QHBoxLayout(panels);
    panelsLayout->setContentsMargins(12, 12, 12, 12);
    panelsLayout->setSpacing(12);
    QWidget* productPanel = buildProductPanel();
    productPanel->setFixedWidth(360);
    panelsLayout->addWidget(productPanel);
    // The stretch of 1 gives this panel all the width the fixed 360 pixels of the product panel
    // leave.
    panelsLayout->addWidget(buildMovementPanel(), 1);
    _body->addWidget(panels);
    layout->addWidget(_body, 1);

    addScreenKey(this, QKeySequence(Qt::Key_F5), [this] { _state._loadMasterProductShelf(); });
    addScreenKey(this, QKeySequence(Qt::Key_Escape), [this] { AppNavigator::close(this); });

    connect(&_state, &ItemLedgerScreenState::changed, this, &ItemLedgerScreen::refresh);
    // _linesModel exists only once buildMovementPanel() has run, so this connection cannot move
    // above the panels.
    connect(&_state, &ItemLedgerScreenState::linesChanged, _linesModel, &ItemLedgerLinesModel::reload);
    // Brings the widgets in line with the state's starting values; the load after it then updates
    // them through the signals, and has finished when the constructor goes on.
    refresh();
    _state._loadMasterProductShelf();
    _search->setFocus();
}

QWidget* ItemLedgerScreen::buildProductPanel()
{
    auto* panel = new QFrame(this);
    panel->setObjectName(QStringLiteral("productPanel"));
    panel->setStyleSheet(QStringLiteral("#productPanel { background: white; border: 1px solid #e2e8f0; border-radius: 6px; }"));
    auto* layout = new QVBoxLayout(panel);
    _search = new QLineEdit(panel);
    _search->setPlaceholderText(QStringLiteral("Filter by catalog identity description, barcode, or SKU..."));
    _search->addAction(Icons::icon(Icons::search, QColor(0x64, 0x74, 0x8b)), QLineEdit::LeadingPosition);
    _search->setClearButtonEnabled(true);
    layout->addWidget(_search);
    auto* divider = new QFrame(panel);
    divider->setFrameShape(QFrame::HLine);
    divider->setStyleSheet(QStringLiteral("color: #e2e8f0;"));
    layout->addWidget(divider);
    _productModel = new ReportListModel(this);
    _products = new ReportListView(_productModel, panel);
    _products->followFrom(_search);
    layout->addWidget(_products, 1);
    // Each change of the text filters the catalogue already in memory; the list follows through
    // changed and refresh(), without another read of the database.
    connect(_search, &QLineEdit::textChanged, &_state, &ItemLedgerScreenState::_performSearchFiltering);
    connect(_products, &ReportListView::picked, this, &ItemLedgerScreen::pickProduct);
    // Enter in the search picks the product the list marks (its first, where none is marked): what is shown comes
    // from the filtered list, never a product the search left out.
    connect(_search, &QLineEdit::returnPressed, this, [this] {
        // With nothing shown, Enter does nothing.
        if (_productModel->rowCount() > 0)
            pickProduct(_products->currentIndex().isValid() ? _products->currentIndex().row() : 0);
    });
    return panel;
}

// Takes over a label the caller made and keeps a pointer to, so refresh() can change its text
// later. The "#metricCard" selector keeps the border and background off the labels inside, which a
// rule without a selector would also reach.
QWidget* ItemLedgerScreen::_buildWorkspaceMetricHeaderCard(const QString& label, QLabel* value, const QColor& colour)
{
    auto* card = new QFrame(this);
    card->setObjectName(QStringLiteral("metricCard"));
    card->setStyleSheet(QStringLiteral("#metricCard { background: #f8fafc; border: 1px solid #e2e8f0; border-radius: 6px; }"));
    auto* layout = new QVBoxLayout(card);
    auto* caption = new QLabel(label, card);
    caption->setStyleSheet(QStringLiteral("color: #64748b; font-size: 11px; font-weight: bold;"));
    layout->addWidget(caption);
    value->setParent(card);
    value->setStyleSheet(QStringLiteral("font-family: monospace; font-weight: bold; font-size: 15px; color: %1;").arg(colour.name()));
    layout->addWidget(value);
    return card;
}

// Nests two stacks. The outer one has the "select an item" note at 0 and the product at 1; the
// inner one has the table at 0, the busy page at 1 and the "no updates" note at 2. refresh() and
// movementView() rely on these positions, so a page added in between shifts them.
QWidget* ItemLedgerScreen::buildMovementPanel()
{
    auto* panel = new QFrame(this);
    panel->setObjectName(QStringLiteral("movementPanel"));
    panel->setStyleSheet(QStringLiteral("#movementPanel { background: white; border: 1px solid #e2e8f0; border-radius: 6px; }"));
    auto* layout = new QVBoxLayout(panel);
    _movementStack = new QStackedWidget(panel);
    _movementStack->addWidget(
        ReportPanels::note(QStringLiteral("Select an inventory item from the left catalog panel to analyze tracks."), _movementStack));

    auto* product = new QWidget(_movementStack);
    auto* productLayout = new QVBoxLayout(product);
    productLayout->setContentsMargins(0, 0, 0, 0);
    auto* head = new QHBoxLayout;
    auto* names = new QVBoxLayout;
    auto* caption = new QLabel(QStringLiteral("SELECTED PRODUCT VECTOR ENTITY"), product);
    caption->setStyleSheet(QStringLiteral("color: #64748b; font-size: 11px; font-weight: bold; letter-spacing: 1px;"));
    _productName = new ElidedLabel(QString(), product);
    _productName->setStyleSheet(QStringLiteral("font-size: 20px; font-weight: bold; color: #0f172a;"));
    names->addWidget(caption);
    names->addWidget(_productName);
    head->addLayout(names, 1);
    // Both labels start without a parent; the card each is passed to becomes its owner.
    _cost = new QLabel;
    _stock = new QLabel;
    head->addWidget(_buildWorkspaceMetricHeaderCard(QStringLiteral("COST PRICING"), _cost, QColor(0x0f, 0x17, 0x2a)));
    head->addWidget(_buildWorkspaceMetricHeaderCard(QStringLiteral("CURRENT SHELF BAL"), _stock, QColor(0xea, 0x58, 0x0c)));
    productLayout->addLayout(head);
    auto* logCaption = new QLabel(QStringLiteral("CHRONOLOGICAL TRANSACTION MOVEMENTS LOG"), product);
    logCaption->setStyleSheet(QStringLiteral("color: #475569; font-weight: bold; letter-spacing: 1px; margin-top: 8px;"));
    productLayout->addWidget(logCaption);

    _linesStack = new QStackedWidget(product);
    _linesModel = new ItemLedgerLinesModel(_state, this);
    // The headings, set small, take the width they need; TYPE's share is enough for "OUTWARD".
    _lines = new StatementTableView(_linesModel, {1.8, 2, 2, 3.2, 2, 2, 2, 2}, _linesStack);
    _lines->horizontalHeader()->setStyleSheet(QStringLiteral("QHeaderView::section { font-weight: bold; font-size: 11px; "
                                                             "color: white; background: #0f172a; border: none; padding: 6px 3px; }"));
    _lines->horizontalHeader()->setVisible(true);
    _linesStack->addWidget(_lines);
    _linesStack->addWidget(busyPage(_linesStack));
    _linesStack->addWidget(
        ReportPanels::note(QStringLiteral("No historical ledger updates recorded for this catalog record."), _linesStack));
    productLayout->addWidget(_linesStack, 1);
    _movementStack->addWidget(product);
    layout->addWidget(_movementStack);
    return panel;
}

void ItemLedgerScreen::refresh()
{
    _body->setCurrentIndex(_state.isLoading() ? 0 : 1);
    // Copied by value into the row callback below. Without a selection it equals no product id, so
    // no row is marked.
    const std::optional<qint64> selected =
        _state.selectedProduct() ? std::optional<qint64>(_state.selectedProduct()->id) : std::nullopt;
    // shownProducts() holds positions in the catalogue, not products: with {4, 9} shown, row 1 is
    // the product at position 9.
    _productModel->show(int(_state.shownProducts().size()), [this, selected](int row) {
        const CatalogueProduct& product = _state.products().at(_state.shownProducts()[size_t(row)]);
        return ReportListModel::Entry{product.name,
                                      QStringLiteral("Item Code: %1 | Bin: %2")
                                          .arg(orNotApplicable(product.itemCode), orNotApplicable(product.binLocation)),
                                      QStringLiteral("Qty: ") + NumberText::quantity(product.stockQuantity),
                                      selected == product.id};
    });
    const std::optional<CatalogueProduct>& product = _state.selectedProduct();
    _movementStack->setCurrentIndex(product ? 1 : 0);
    // The labels keep their last texts here, out of sight behind the note page.
    if (!product)
        return;
    _productName->setFullText(product->name);
    _cost->setText(_state.currency().cost(product->purchasePrice));
    _stock->setText(NumberText::quantity(product->stockQuantity) + QStringLiteral(" Units"));
    // Loading is tested before emptiness because the state clears its lines before it reads new
    // ones; the other way round, a running read would count as a product without movements.
    _linesStack->setCurrentIndex(_state.isLedgerLoading() ? 1 : _state.ledgerLines().isEmpty() ? 2 : 0);
}

// The row counts within the filtered list and is translated to a catalogue position before the
// load. A row outside the list is ignored.
void ItemLedgerScreen::pickProduct(int row)
{
    const std::vector<int>& shown = _state.shownProducts();
    if (row >= 0 && size_t(row) < shown.size())
        _state._loadHistoricalMovementLedgerForProduct(_state.products().at(shown[size_t(row)]));
}

// Reads the labels themselves, so it tells what the cards hold rather than what the state would
// give.
QString ItemLedgerScreen::metricTexts() const
{
    return _cost->text() + QLatin1Char('|') + _stock->text();
}

QString ItemLedgerScreen::movementView() const
{
    // The outer stack decides first: without a product the inner stack still has the page of an
    // earlier one, which means nothing then.
    if (_movementStack->currentIndex() == 0)
        return QStringLiteral("none");
    switch (_linesStack->currentIndex()) {
    case 1: return QStringLiteral("busy");
    case 2: return QStringLiteral("empty");
    default: return QStringLiteral("lines");
    }
}
