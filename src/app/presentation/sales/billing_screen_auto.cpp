/*
 * A sales desk with search results over a table of alternates on one side and the invoice pane on
 * the other. The state holds the data: user actions call into it, and its changed signal comes
 * back to refresh, which redraws the parts named by the flags. With the keyboard, Enter leads from
 * the search to the results, from a result to its alternates, and from an alternate to the line
 * dialog; a complete code skips straight to the dialog. Scans take that short path too, through
 * takeScanHeldByDialog and takeCode. When the dialog ends, the focus returns to the search.
 */
#include "presentation/sales/billing_screen_auto.h"

#include "core/number_text.h"
#include "core/stored_text.h"
#include "presentation/documents/catalogue_list_model.h"
#include "presentation/sales/invoice_desk_actions.h"
#include "presentation/sales/invoice_desk_frame.h"
#include "presentation/framework/key_focus.h"
#include "presentation/shell/screen_registry.h"
#include "presentation/sales/invoice_desk_pane.h"
#include "presentation/sales/invoice_line_dialogs.h"
#include "presentation/framework/app_utils.h"
#include "presentation/framework/leave_guard.h"
#include "presentation/framework/scan_burst_guard.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QStackedWidget>
#include <QTableView>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>

QUARVO_REGISTER_SCREEN(BillingScreenAuto);

namespace {

// A search result as the catalogue list shows it.
CatalogueProduct listed(const QVariantMap& row)
{
    // The id is what refresh later uses to find the row again; a row without one gets 0.
    CatalogueProduct product(row.value(QStringLiteral("id")).toLongLong(), textOr(row, "name"), textOr(row, "item_code"),
                             textOr(row, "barcode"), textOr(row, "unit"));
    product.binLocation = textOr(row, "bin_location");
    product.sellingPrice = NumberText::stored(row.value(QStringLiteral("selling_price")));
    product.stockQuantity = NumberText::lenient(row.value(QStringLiteral("stock_quantity")));
    return product;
}

QLabel* heading(const QString& caption, QWidget* parent)
{
    auto* label = new QLabel(caption, parent);
    label->setStyleSheet(QStringLiteral("font-weight: bold; color: #37474f;"));
    return label;
}

} // namespace

BillingScreenAuto::BillingScreenAuto(QWidget* parent) : QWidget(parent)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(InvoiceDeskFrame::topBar(this));
    _body = InvoiceDeskFrame::body(this);
    // The guard is given a function, so each call reads the state as it then is.
    LeaveGuard::watch(this, [this] { return _state.unsavedEntries(); });

    auto* form = new QWidget(_body);
    auto* formLayout = new QHBoxLayout(form);
    formLayout->setContentsMargins(0, 0, 0, 0);
    const InvoiceDeskFrame::CataloguePane pane = InvoiceDeskFrame::cataloguePane(_state, form, 3);
    QWidget* catalogue = pane.pane;
    QVBoxLayout* catalogueLayout = pane.layout;
    _badge = pane.badge;
    _search = pane.search;
    // The search, the results and the alternates all send their keys through eventFilter first,
    // which tells them apart by the watched pointer.
    _search->installEventFilter(this);
    KeyFocus::setScanField(this, _search);
    _resultsStack = pane.stack;
    _resultsModel = pane.model;
    _results = pane.table;
    _results->installEventFilter(this);
    // A row picked with the mouse shows its alternates; the keyboard goes back to the search for the next scan.
    connect(_results, &QTableView::clicked, this, [this](const QModelIndex& index) {
        pickResult(index.row());
        focusSearch();
    });

    catalogueLayout->addWidget(heading(QStringLiteral("Linked Alternate Group Matches:"), catalogue));
    _alternatesStack = new QStackedWidget(catalogue);
    auto* hint = new QLabel(QStringLiteral("Select a primary product above to see variants"), _alternatesStack);
    hint->setAlignment(Qt::AlignCenter);
    hint->setStyleSheet(QStringLiteral("color: #90a4ae;"));
    _alternates = new QTableWidget(0, 3, _alternatesStack);
    _alternates->setHorizontalHeaderLabels({QStringLiteral("ITEM"), QStringLiteral("PRICE"), QStringLiteral("STOCK")});
    _alternates->setSelectionBehavior(QAbstractItemView::SelectRows);
    _alternates->setSelectionMode(QAbstractItemView::SingleSelection);
    _alternates->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // With this on, Tab would step from cell to cell; off, it leaves the table along the tab order
    // set below.
    _alternates->setTabKeyNavigation(false);
    _alternates->setShowGrid(false);
    _alternates->verticalHeader()->hide();
    // The item cell holds two lines of text, the name above the code and location, so the rows
    // need this height.
    _alternates->verticalHeader()->setDefaultSectionSize(40);
    _alternates->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    // Must follow the call for the whole header, which sets the mode of every column and would
    // undo this one.
    _alternates->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    _alternates->installEventFilter(this);
    // value() gives an empty map for a row outside the list, and the dialog method ignores an
    // empty map, so no range check is needed here.
    connect(_alternates, &QTableWidget::cellClicked, this,
            [this](int row) { _showQuantityAndPriceCaptureDialog(_state.alternateGroupItems().value(row)); });
    // The order of these two pages matters: refreshAlternates picks the hint by index 0 and the
    // table by index 1.
    _alternatesStack->addWidget(hint);
    _alternatesStack->addWidget(_alternates);
    catalogueLayout->addWidget(_alternatesStack, 2);

    _pane = new InvoiceDeskPane(_state, form);
    formLayout->addWidget(catalogue, 2);
    formLayout->addWidget(_pane, 5);
    _body->addWidget(form);
    layout->addWidget(_body, 1);
    // Each call places its second widget right after its first, so the three calls follow the
    // chain: search, results, alternates, then the invoice pane.
    setTabOrder(_search, _results);
    setTabOrder(_results, _alternates);
    setTabOrder(_alternates, _pane->firstField());

    _actions = new InvoiceDeskActions(_state, this);
    InvoiceDeskFrame::connectActions(_pane, _actions);
    connect(_pane, &InvoiceDeskPane::saveRequested, _actions, &InvoiceDeskActions::_verifyAndExecuteSaleTransactionSecurityLoop);
    connect(_pane, &InvoiceDeskPane::dialogFinished, this, &BillingScreenAuto::focusSearch);
    connect(_actions, &InvoiceDeskActions::completedSaleClosed, this, &BillingScreenAuto::readyForNextScan);
    connect(&_state, &InvoiceDeskState::changed, this, &BillingScreenAuto::refresh);
    // The first drawing comes after all the widgets exist, because refresh uses the body, the
    // results, the alternates and the pane without checking them.
    refresh(DocumentDeskCore::Everything);
    // A scan typed while a dialog is open is not typed into the dialog's fields; one typed into the search is taken by
    // its code alone, at once, never joined to what the search held.
    auto* scans = new ScanBurstGuard(this, ScanBurstGuard::Delivery::AtOnce, [this](const QString& code) { takeScanHeldByDialog(code); });
    scans->takeScansFrom(_search);
}

// Runs for scans made into the search as well as for those typed over a dialog. The order counts:
// a completed sale is closed first, then an open line is dealt with, and the code is looked up
// only once the invoice can take a line. A step that fails ends the scan there.
void BillingScreenAuto::takeScanHeldByDialog(const QString& code)
{
    // Over SALE COMPLETED the scan presses nothing: the dialog closes and the scan goes to the next invoice.
    InvoiceDeskFrame::closeCompletedSale(_actions);
    // The open line is taken as it stands (as ADD TO CART TRAY takes it); the scan is then the next line.
    if (!QuantityAndPriceDialog::makeRoomForScan(this, _dialog, code))
        return;
    // The call comes first, so isLoading is read after anything that starting the next invoice has
    // changed.
    if (!InvoiceDeskFrame::startNextInvoiceIfStored(_state) || _state.isLoading()) {
        AppUtils::toastError(this, QStringLiteral("Scan \"%1\" not taken: this invoice takes no new lines.").arg(code));
        return;
    }
    takeCode(code);
}

bool BillingScreenAuto::takeCode(const QString& code, bool refuseUnknown)
{
    bool refused = false;
    const std::optional<QVariantMap> product = InvoiceDeskFrame::productByCode(this, _state, code, refuseUnknown, &refused);
    // The one case that leaves the search untouched. An ordinary search word such as "bolt",
    // entered with refuseUnknown false and not refused by the lookup, returns false here, and
    // eventFilter goes on to the results with the text still in place.
    if (!product && !refuseUnknown && !refused)
        return false;
    // The search shows the code whose line is open; a refused code leaves nothing behind to spoil the next scan.
    _search->setText(product ? code : QString());
    // Focus and selection are settled before the dialog opens, so nothing here reaches for the
    // focus once it is up.
    focusSearch();
    if (product)
        _showQuantityAndPriceCaptureDialog(*product);
    return true;
}

void BillingScreenAuto::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (_started)
        return;
    // The screen can be shown many times, but the data is loaded on the first showing only.
    _started = true;
    // Loading waits for the event loop, so the show event finishes first. With `this` as context
    // the call is dropped if the screen is destroyed before then.
    QTimer::singleShot(0, this, [this] {
        _state._loadBillingScreenData();
        focusSearch();
    });
}

// Several flags can arrive together, so each block tests its own bit instead of choosing one
// branch.
void BillingScreenAuto::refresh(DocumentDeskCore::Changes what)
{
    if (what & DocumentDeskCore::Status)
        _body->setCurrentIndex(_state.isLoading() ? 0 : 1);
    if (what & DocumentDeskCore::Catalogue) {
        InvoiceDeskFrame::showSearchText(_search, _state);
        std::vector<CatalogueProduct> products;
        for (const QVariantMap& row : _state.filteredProducts())
            products.push_back(listed(row));
        auto shown = std::make_shared<const ProductCatalogue>(std::move(products));
        // The list keeps the order of the results, whatever order the small catalogue holds them in.
        std::vector<int> rows;
        // Each entry is the catalogue position of one result. If the results are ids 7, 3 and the
        // catalogue holds them as 3, 7, the rows are 1, 0 and the list still shows 7 first. An id
        // that is not found falls back to position 0.
        for (const QVariantMap& row : _state.filteredProducts())
            rows.push_back(shown->indexOf(row.value(QStringLiteral("id")).toLongLong()).value_or(0));
        _shown = shown;
        // The highlight stays on the row the person was on (a click on a row shows its alternates and lists the
        // results again); new results start at their first row.
        const std::optional<CatalogueProduct> current = _resultsSearch == _state.searchText()
            ? _resultsModel->product(_results->currentIndex().row()) : std::nullopt;
        // Stored only after the comparison above; stored earlier, every new search would look like
        // the old one. The highlighted product is likewise read before sync changes the rows.
        _resultsSearch = _state.searchText();
        if (_resultsModel->sync(_shown, rows) && !rows.empty()) {
            int row = 0;
            // Without an earlier product the loop does not run and row stays 0. If product 42 was
            // highlighted and now stands at row 3, row becomes 3; if it is gone from the results,
            // the first row is taken.
            for (int r = 0; current && r < _resultsModel->rowCount(); ++r)
                if (const std::optional<CatalogueProduct> listed = _resultsModel->product(r); listed && listed->id == current->id) {
                    row = r;
                    break;
                }
            _results->setCurrentIndex(_resultsModel->index(row, 0));
        }
        _badge->setText(QString::number(rows.size()));
        _resultsStack->setCurrentIndex(rows.empty() ? 0 : 1);
        // The alternates have no flag of their own here, so they are redrawn whenever the results
        // are.
        refreshAlternates();
    }
    _pane->refresh(what);
}

// Table row r always shows group item r. The click and Enter handlers use the row number to look
// the product up in the state, so sorting this table by itself would open the wrong product.
void BillingScreenAuto::refreshAlternates()
{
    const QList<QVariantMap>& group = _state.alternateGroupItems();
    _alternates->setRowCount(int(group.size()));
    for (int r = 0; r < group.size(); ++r) {
        const QVariantMap& product = group.at(r);
        const double stock = NumberText::lenient(product.value(QStringLiteral("stock_quantity")));
        auto* item = new QTableWidgetItem(textOr(product, "name") + QStringLiteral("\nItem Code: ") + textOr(product, "item_code")
                                          + QStringLiteral(", Location: ") + textOr(product, "bin_location"));
        auto* price = new QTableWidgetItem(_state.rate(NumberText::stored(product.value(QStringLiteral("selling_price")))));
        price->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        auto* badge = new QTableWidgetItem(QStringLiteral("Stk: ") + NumberText::quantity(stock) + QLatin1Char(' ')
                                           + textOr(product, "unit", QStringLiteral("PCS")));
        badge->setTextAlignment(Qt::AlignCenter);
        // Zero and negative stock look alike, red on a pale red ground. The items are made anew on
        // each call, so no colour is left over from the product a row showed before.
        badge->setForeground(stock > 0 ? QColor(0x00, 0x79, 0x6b) : QColor(0xc6, 0x28, 0x28));
        if (stock <= 0)
            badge->setBackground(QColor(0xff, 0xeb, 0xee));
        _alternates->setItem(r, 0, item);
        _alternates->setItem(r, 1, price);
        _alternates->setItem(r, 2, badge);
    }
    // Marks a first row, so that Enter in the table has a product to open.
    if (!group.isEmpty())
        _alternates->setCurrentCell(0, 0);
    _alternatesStack->setCurrentIndex(group.isEmpty() ? 0 : 1);
}

void BillingScreenAuto::pickResult(int row)
{
    // The view's row can index the state's results because refresh lists them in the same order.
    // With nothing selected the row is -1, which this check drops.
    if (row >= 0 && row < _state.filteredProducts().size())
        _state._resolveAlternativeItems(_state.filteredProducts().at(row));
}

void BillingScreenAuto::focusSearch()
{
    _search->setFocus(Qt::OtherFocusReason);
    // With the old text selected, the next typing replaces it.
    _search->selectAll();
}

void BillingScreenAuto::readyForNextScan()
{
    _search->clear();
    focusSearch();
}

void BillingScreenAuto::_showQuantityAndPriceCaptureDialog(const QVariantMap& product)
{
    // An empty map means a lookup found no row. A visible dialog means a line is already being
    // entered, so a second click or Enter opens no other.
    if (product.isEmpty() || (_dialog && _dialog->isVisible()))
        return;
    // After a line the search is empty for the next scan; after CANCEL it keeps what was searched.
    _dialog = InvoiceDeskFrame::openLineDialog(this, _state, product, [this](bool lineAdded) {
        if (lineAdded)
            readyForNextScan();
        else
            focusSearch();
    });
}

// The tests run in order, and the first that matches swallows the key. For a search word such as
// "bolt" that is no code, the first Enter moves to the top result, the second resolves its
// alternates, and the third opens the dialog of the alternate highlighted there.
bool BillingScreenAuto::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::KeyPress)
        return QWidget::eventFilter(watched, event);
    const int key = static_cast<QKeyEvent*>(event)->key();
    const bool enter = key == Qt::Key_Return || key == Qt::Key_Enter;
    // Escape is taken only while there is text to clear; in an empty search it passes on to the
    // default handling.
    if (watched == _search && key == Qt::Key_Escape && !_search->text().isEmpty()) {
        _search->clear();
        return true;
    }
    // A code typed in full opens its product at once, whatever the results show or before they come.
    if (const QString typed = _search->text().trimmed(); watched == _search && enter && !typed.isEmpty() && takeCode(typed, false))
        return true;
    // Enter gets here only when the search is blank or its text was not taken as a code; Down
    // comes without any lookup. With no results, both fall through to the default handling.
    if (watched == _search && (key == Qt::Key_Down || enter) && _resultsModel->rowCount() > 0) {
        _results->setFocus(Qt::OtherFocusReason);
        _results->setCurrentIndex(_resultsModel->index(0, 0));
        return true;
    }
    if (watched == _results && enter) {
        pickResult(_results->currentIndex().row());
        // The count is read right after the pick, so the focus moves on only if alternates are
        // listed by then; otherwise it stays in the results.
        if (_alternates->rowCount() > 0) {
            _alternates->setFocus(Qt::OtherFocusReason);
            _alternates->setCurrentCell(0, 0);
        }
        return true;
    }
    if (watched == _alternates && enter) {
        // With no current row the index is -1, value() gives an empty map and no dialog opens.
        _showQuantityAndPriceCaptureDialog(_state.alternateGroupItems().value(_alternates->currentRow()));
        return true;
    }
    return QWidget::eventFilter(watched, event);
}
