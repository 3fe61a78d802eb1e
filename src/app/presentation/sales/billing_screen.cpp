#include "presentation/widgets/icons.h"
#include "presentation/sales/billing_screen.h"

#include "domain/number_text.h"
#include "presentation/framework/app_navigator.h"
#include "presentation/sales/invoice_desk_actions.h"
#include "presentation/shell/screen_registry.h"
#include "presentation/widgets/invoice_desk_pane.h"
#include "presentation/widgets/invoice_line_dialogs.h"

#include <QHBoxLayout>
#include <QStyle>
#include <algorithm>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QStackedWidget>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>

QUARVO_REGISTER_SCREEN(BillingScreen);

namespace {

enum CatalogueColumn { itemColumn, priceColumn, stockColumn };

QColor stockColour(double stock)
{
    if (stock <= 0)
        return QColor(0xc6, 0x28, 0x28);
    return stock < 10 ? QColor(0xef, 0x6c, 0x00) : QColor(0x2e, 0x7d, 0x32);
}

} // namespace

// ---- Screen -------------------------------------------------------------------------------------------------

BillingScreen::BillingScreen(QWidget* parent) : QWidget(parent)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    auto* bar = new QWidget(this);
    bar->setObjectName(QStringLiteral("topBar"));
    bar->setStyleSheet(QStringLiteral("#topBar { background: #eceff1; border-bottom: 1px solid #cfd8dc; }"));
    auto* barLayout = new QHBoxLayout(bar);
    auto* back = new QPushButton(style()->standardIcon(QStyle::SP_ArrowBack), QStringLiteral("Dashboard"), bar);
    back->setObjectName(QStringLiteral("back"));
    back->setFocusPolicy(Qt::NoFocus);
    back->setFlat(true);
    connect(back, &QPushButton::clicked, this, [this] { AppNavigator::pop(this); });
    barLayout->addWidget(back);
    barLayout->addWidget(new QLabel(QStringLiteral("Dashboard  ›  <b>SALES INVOICE</b>"), bar));
    barLayout->addStretch();
    layout->addWidget(bar);

    _body = new QStackedWidget(this);
    auto* progress = new QProgressBar(_body);
    progress->setRange(0, 0);
    progress->setMaximumWidth(240);
    auto* loading = new QWidget(_body);
    auto* loadingLayout = new QVBoxLayout(loading);
    loadingLayout->addWidget(progress, 0, Qt::AlignCenter);
    _body->addWidget(loading);

    auto* form = new QWidget(_body);
    auto* formLayout = new QHBoxLayout(form);
    formLayout->setContentsMargins(0, 0, 0, 0);
    auto* catalogue = new QWidget(form);
    auto* catalogueLayout = new QVBoxLayout(catalogue);
    auto* title = new QHBoxLayout;
    auto* heading = new QLabel(QStringLiteral("PRODUCT CATALOG"), catalogue);
    heading->setStyleSheet(QStringLiteral("font-weight: bold;"));
    _badge = new QLabel(catalogue);
    _badge->setStyleSheet(QStringLiteral("background: #1565c0; color: white; border-radius: 8px; padding: 1px 8px;"));
    title->addWidget(heading);
    title->addWidget(_badge);
    title->addStretch();
    catalogueLayout->addLayout(title);
    _search = new QLineEdit(catalogue);
    _search->setPlaceholderText(QStringLiteral("Search item, barcode or SKU..."));
    _search->addAction(style()->standardIcon(QStyle::SP_FileDialogContentsView), QLineEdit::LeadingPosition);
    _search->installEventFilter(this);
    catalogueLayout->addWidget(_search);
    connect(_search, &QLineEdit::textChanged, &_state, &InvoiceDeskState::setSearchText);
    // A move of the cursor without a change of the text runs the search again, as every change of the field does.
    connect(_search, &QLineEdit::cursorPositionChanged, this, [this] {
        if (_search->text() == _textAtCursor)
            _state.searchCursorMoved();
        _textAtCursor = _search->text();
    });

    _catalogueStack = new QStackedWidget(catalogue);
    _catalogueModel = new CatalogueListModel(
        QStringLiteral("ITEM"),
        [](const CatalogueProduct& product) {
            const QString bin = product.binLocation.trimmed();
            return bin.isEmpty() ? product.itemCode : product.itemCode + QStringLiteral("  @ ") + bin;
        },
        {{QStringLiteral("PRICE"), [this](const CatalogueProduct& product) { return _state.money(product.sellingPrice); }},
         {QStringLiteral("STOCK"),
          [](const CatalogueProduct& product) {
              return NumberText::real(product.stockQuantity) + QLatin1Char(' ')
                     + (product.unit.isNull() ? QStringLiteral("PCS") : product.unit);
          },
          true}},
        stockColour, this);
    _catalogue = new QTableView(_catalogueStack);
    _catalogue->setModel(_catalogueModel);
    _catalogue->setSelectionBehavior(QAbstractItemView::SelectRows);
    _catalogue->setSelectionMode(QAbstractItemView::SingleSelection);
    _catalogue->setEditTriggers(QAbstractItemView::NoEditTriggers);
    _catalogue->setTabKeyNavigation(false);
    _catalogue->verticalHeader()->hide();
    _catalogue->verticalHeader()->setDefaultSectionSize(40);
    _catalogue->setShowGrid(false);
    _catalogue->horizontalHeader()->setSectionResizeMode(itemColumn, QHeaderView::Stretch);
    _catalogue->horizontalHeader()->setSectionResizeMode(priceColumn, QHeaderView::Interactive);
    _catalogue->horizontalHeader()->setSectionResizeMode(stockColumn, QHeaderView::Interactive);
    _catalogue->installEventFilter(this);
    connect(_catalogue, &QTableView::clicked, this,
            [this](const QModelIndex& index) { _showQuantityAndPriceCaptureDialog(_catalogueModel->productRow(index.row())); });
    auto* none = new QLabel(Icons::html(Icons::searchOff, 40) + QStringLiteral("<br>No matching products"), _catalogueStack);
    none->setAlignment(Qt::AlignCenter);
    none->setStyleSheet(QStringLiteral("color: #90a4ae;"));
    _catalogueStack->addWidget(none);
    _catalogueStack->addWidget(_catalogue);
    catalogueLayout->addWidget(_catalogueStack, 1);

    _pane = new InvoiceDeskPane(_state, form);
    formLayout->addWidget(catalogue, 3);
    formLayout->addWidget(_pane, 5);
    _body->addWidget(form);
    layout->addWidget(_body, 1);
    setTabOrder(_search, _catalogue);
    setTabOrder(_catalogue, _pane->firstField());
    connect(_pane, &InvoiceDeskPane::dialogFinished, this, &BillingScreen::focusSearch);
    connect(_pane, &InvoiceDeskPane::saveRequested, this, &BillingScreen::_verifyAndExecuteSaleTransactionSecurityLoop);
    _actions = new InvoiceDeskActions(_state, this);
    connect(_pane, &InvoiceDeskPane::printRequested, _actions, &InvoiceDeskActions::printInvoice);
    connect(_pane, &InvoiceDeskPane::openRequested, _actions, &InvoiceDeskActions::_openHistoricalSalesInvoiceLookup);

    connect(&_state, &InvoiceDeskState::changed, this, &BillingScreen::refresh);
    refresh(DocumentDeskCore::Everything);
}

void BillingScreen::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (_started)
        return;
    _started = true;
    QTimer::singleShot(0, this, [this] {
        _state._loadBillingScreenData();
        focusSearch();
    });
}

void BillingScreen::refresh(DocumentDeskCore::Changes what)
{
    if (what & DocumentDeskCore::Status)
        _body->setCurrentIndex(_state.isLoading() ? 0 : 1);
    if (what & DocumentDeskCore::Catalogue) {
        if (_search->text() != _state.searchText()) { // NEW empties the search
            const QSignalBlocker block(_search);
            _search->setText(_state.searchText());
            _textAtCursor = _search->text();
        }
        if (_catalogueModel->sync(_state.catalogue(), _state.listedProducts()) && _catalogueModel->rowCount() > 0)
            _catalogue->setCurrentIndex(_catalogueModel->index(0, 0));
        _badge->setText(QString::number(_catalogueModel->rowCount()));
        _catalogueStack->setCurrentIndex(_catalogueModel->rowCount() > 0 ? 1 : 0);
    }
    _pane->refresh(what); // the pane redraws only its own parts: nothing for the catalogue
}

void BillingScreen::focusSearch()
{
    _search->setFocus(Qt::OtherFocusReason);
    _search->selectAll();
}

void BillingScreen::_showQuantityAndPriceCaptureDialog(const QVariantMap& product)
{
    if (product.isEmpty() || _state.isReadOnly() || (_dialog && _dialog->isVisible()))
        return;
    auto* dialog = new QuantityAndPriceDialog(this, _state, product);
    _dialog = dialog;
    connect(dialog, &QDialog::finished, this, &BillingScreen::focusSearch);
    dialog->open();
}

bool BillingScreen::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::KeyPress)
        return QWidget::eventFilter(watched, event);
    const int key = static_cast<QKeyEvent*>(event)->key();
    const bool enter = key == Qt::Key_Return || key == Qt::Key_Enter;
    if (watched == _search && key == Qt::Key_Down && _catalogueModel->rowCount() > 0) {
        _catalogue->setFocus(Qt::OtherFocusReason);
        _catalogue->setCurrentIndex(_catalogueModel->index(0, 0));
        return true;
    }
    if ((watched == _search || watched == _catalogue) && enter) {
        const int row = std::max(_catalogue->currentIndex().row(), 0);
        _showQuantityAndPriceCaptureDialog(_catalogueModel->productRow(row));
        return true;
    }
    return QWidget::eventFilter(watched, event);
}
