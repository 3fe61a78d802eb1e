#include "presentation/sales/billing_screen.h"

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
#include <QStyle>
#include <algorithm>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>

QUARVO_REGISTER_SCREEN(BillingScreen);

// ---- Screen -------------------------------------------------------------------------------------------------

BillingScreen::BillingScreen(QWidget* parent) : QWidget(parent)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    layout->addWidget(InvoiceDeskFrame::topBar(this));
    _body = InvoiceDeskFrame::body(this);
    LeaveGuard::watch(this, [this] { return _state.unsavedEntries(); });

    auto* form = new QWidget(_body);
    auto* formLayout = new QHBoxLayout(form);
    formLayout->setContentsMargins(0, 0, 0, 0);
    const InvoiceDeskFrame::CataloguePane catalogue = InvoiceDeskFrame::cataloguePane(_state, form, 1);
    _badge = catalogue.badge;
    _search = catalogue.search;
    _search->installEventFilter(this);
    KeyFocus::setScanField(this, _search);
    _catalogueStack = catalogue.stack;
    _catalogueModel = catalogue.model;
    _catalogue = catalogue.table;
    _catalogue->installEventFilter(this);
    connect(_catalogue, &QTableView::clicked, this,
            [this](const QModelIndex& index) { _showQuantityAndPriceCaptureDialog(_catalogueModel->productRow(index.row())); });

    _pane = new InvoiceDeskPane(_state, form);
    formLayout->addWidget(catalogue.pane, 3);
    formLayout->addWidget(_pane, 5);
    _body->addWidget(form);
    layout->addWidget(_body, 1);
    setTabOrder(_search, _catalogue);
    setTabOrder(_catalogue, _pane->firstField());
    connect(_pane, &InvoiceDeskPane::dialogFinished, this, &BillingScreen::focusSearch);
    connect(_pane, &InvoiceDeskPane::saveRequested, this, &BillingScreen::_verifyAndExecuteSaleTransactionSecurityLoop);
    _actions = new InvoiceDeskActions(_state, this);
    InvoiceDeskFrame::connectActions(_pane, _actions);
    connect(_actions, &InvoiceDeskActions::completedSaleClosed, this, &BillingScreen::readyForNextScan);

    connect(&_state, &InvoiceDeskState::changed, this, &BillingScreen::refresh);
    refresh(DocumentDeskCore::Everything);
    // A scan typed while a dialog is open is not typed into the dialog's fields; one typed into the search is taken by
    // its code alone, never joined to what the search held.
    auto* scans = new ScanBurstGuard(this, ScanBurstGuard::Delivery::AtOnce, [this](const QString& code) { takeScanHeldByDialog(code); });
    scans->takeScansFrom(_search);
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
        InvoiceDeskFrame::showSearchText(_search, _state); // NEW empties the search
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

void BillingScreen::readyForNextScan()
{
    _search->clear();
    focusSearch();
}

void BillingScreen::_showQuantityAndPriceCaptureDialog(const QVariantMap& product)
{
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

void BillingScreen::takeScanHeldByDialog(const QString& code)
{
    // Over SALE COMPLETED the scan presses nothing: the dialog closes and the scan goes to the next invoice.
    InvoiceDeskFrame::closeCompletedSale(_actions);
    // The open line is taken as it stands (as ADD TO CART TRAY takes it); the scan is then the next line.
    if (!QuantityAndPriceDialog::makeRoomForScan(this, _dialog, code))
        return;
    if (!InvoiceDeskFrame::startNextInvoiceIfStored(_state) || _state.isLoading()) {
        AppUtils::toastError(this, QStringLiteral("Scan \"%1\" not taken: this invoice takes no new lines.").arg(code));
        return;
    }
    takeCode(code);
}

bool BillingScreen::takeCode(const QString& code, bool refuseUnknown)
{
    bool refused = false;
    const std::optional<QVariantMap> product = InvoiceDeskFrame::productByCode(this, _state, code, refuseUnknown, &refused);
    if (!product && !refuseUnknown && !refused)
        return false;
    // The search shows the code whose line is open; a refused code leaves nothing behind to spoil the next scan.
    _search->setText(product ? code : QString());
    focusSearch();
    if (product)
        _showQuantityAndPriceCaptureDialog(*product);
    return true;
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
    if (watched == _search && key == Qt::Key_Escape && !_search->text().isEmpty()) {
        _search->clear();
        return true;
    }
    // A code typed in full names its product, whatever the list shows first; a text that lists nothing is refused.
    if (const QString typed = _search->text().trimmed();
        watched == _search && enter && !typed.isEmpty() && takeCode(typed, _catalogueModel->rowCount() == 0))
        return true;
    if ((watched == _search || watched == _catalogue) && enter) {
        const int row = std::max(_catalogue->currentIndex().row(), 0);
        _showQuantityAndPriceCaptureDialog(_catalogueModel->productRow(row));
        return true;
    }
    return QWidget::eventFilter(watched, event);
}
