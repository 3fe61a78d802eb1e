#include "presentation/purchasing/purchase_screen.h"

#include "data/app_date.h"
#include "domain/document_file_name.h"
#include "domain/number_text.h"
#include "domain/trading_print_services.h"
#include "presentation/framework/app_navigator.h"
#include "presentation/printing/pdf_preview_screen.h"
#include "presentation/purchasing/purchase_dialogs.h"
#include "presentation/shell/screen_registry.h"
#include "presentation/widgets/date_picker_dialog.h"
#include "presentation/widgets/icons.h"

#include <QCheckBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QStackedWidget>
#include <QStyle>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>

QUARVO_REGISTER_SCREEN(PurchaseScreen);

namespace {

constexpr char16_t kAddIcon = 0xe145; // "add" of the icon font
const QColor kRed(0xc6, 0x28, 0x28);
const QColor kOrange(0xef, 0x6c, 0x00);
const QColor kGreen(0x2e, 0x7d, 0x32);

QColor stockColour(double stock)
{
    return stock <= 0 ? kRed : stock <= 5 ? kOrange : kGreen;
}

PurchaseDialogTexts billDialogTexts()
{
    return {QStringLiteral("Incoming Quantity (Units)"), QStringLiteral("Incoming Cost Rate Per Unit"),
            QStringLiteral("CONFIRM ARRAYS BATCH"), QStringLiteral("Link Account Profile Head"),
            QStringLiteral("No matching accounts profiles found."), QStringLiteral("RESET TO IMMEDIATE SPOT CASH BUY")};
}

QString unitText(const QString& unit)
{
    return unit.trimmed().isEmpty() ? QStringLiteral("PCS") : unit.toUpper();
}

QTableView* tableView(QAbstractItemModel* model, QWidget* parent)
{
    auto* view = new QTableView(parent);
    view->setModel(model);
    view->setSelectionBehavior(QAbstractItemView::SelectRows);
    view->setSelectionMode(QAbstractItemView::SingleSelection);
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view->setTabKeyNavigation(false);
    view->setShowGrid(false);
    view->verticalHeader()->hide();
    view->verticalHeader()->setDefaultSectionSize(40);
    return view;
}

QLabel* placeholder(const QString& text, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setAlignment(Qt::AlignCenter);
    label->setStyleSheet(QStringLiteral("color: #90a4ae;"));
    return label;
}

} // namespace

// ---- Cart model -----------------------------------------------------------------------------------------------

PurchaseCartModel::PurchaseCartModel(const PurchaseDeskState& state, QObject* parent)
    : QAbstractTableModel(parent), _state(state)
{
}

int PurchaseCartModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(_state.lines().size());
}

int PurchaseCartModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : columnCount_;
}

QVariant PurchaseCartModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    const DocumentLine& line = _state.lines().at(index.row());
    if (role == Qt::DisplayRole) {
        switch (index.column()) {
        case itemColumn:
            return line.name + QLatin1Char('\n')
                   + (_state.taxApplies() ? QStringLiteral("Tax: %1%").arg(NumberText::real(line.taxPercent))
                                          : QStringLiteral("Tax not applicable"));
        case qtyColumn:
            return PurchaseScreenState::formatQuantity(line.quantity);
        case rateColumn:
            return _state.money(line.cost);
        case totalColumn:
            return _state.money(line.cost * line.quantity);
        }
    }
    if (role == Qt::DecorationRole && index.column() == minusColumn)
        return Icons::icon(Icons::remove, kRed, 18);
    if (role == Qt::DecorationRole && index.column() == plusColumn)
        return Icons::icon(kAddIcon, kGreen, 18);
    if (role == Qt::ToolTipRole && index.column() == minusColumn)
        return QStringLiteral("One less (-)");
    if (role == Qt::ToolTipRole && index.column() == plusColumn)
        return QStringLiteral("One more (+)");
    if (role == Qt::ForegroundRole && index.column() == itemColumn && !_state.taxApplies())
        return kOrange;
    if (role == Qt::TextAlignmentRole)
        return int(index.column() == itemColumn ? Qt::AlignLeft | Qt::AlignVCenter
                   : index.column() == qtyColumn ? Qt::AlignCenter
                                                 : Qt::AlignRight | Qt::AlignVCenter);
    return {};
}

QVariant PurchaseCartModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return {};
    return QStringList{QStringLiteral("ITEM NAME"), QString(), QStringLiteral("QTY"), QString(), QStringLiteral("RATE"),
                       QStringLiteral("TOTAL")}
        .value(section);
}

void PurchaseCartModel::reload()
{
    beginResetModel();
    endResetModel();
}

// ---- Screen ---------------------------------------------------------------------------------------------------

PurchaseScreen::PurchaseScreen(QWidget* parent) : QWidget(parent)
{
    _state.setUserReport(&_report);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    auto* bar = new QWidget(this);
    bar->setObjectName(QStringLiteral("topBar"));
    bar->setStyleSheet(QStringLiteral("#topBar { background: #eceff1; border-bottom: 1px solid #cfd8dc; }"));
    auto* barLayout = new QHBoxLayout(bar);
    auto* back = new QPushButton(style()->standardIcon(QStyle::SP_ArrowBack), QStringLiteral("Dashboard"), bar);
    back->setFocusPolicy(Qt::NoFocus);
    back->setFlat(true);
    connect(back, &QPushButton::clicked, this, [this] { AppNavigator::pop(this); });
    barLayout->addWidget(back);
    barLayout->addWidget(new QLabel(QStringLiteral("Dashboard  ›  <b>PURCHASE ENTRY</b>"), bar));
    barLayout->addStretch();
    _taxBox = new QWidget(bar);
    auto* taxLayout = new QHBoxLayout(_taxBox);
    taxLayout->setContentsMargins(0, 0, 0, 0);
    _taxSwitch = new QCheckBox(QStringLiteral("Tax"), _taxBox);
    _taxWord = new QLabel(_taxBox);
    taxLayout->addWidget(_taxSwitch);
    taxLayout->addWidget(_taxWord);
    connect(_taxSwitch, &QCheckBox::toggled, this, [this](bool on) {
        if (!_state.setTaxApplies(on))
            refresh(DocumentDeskCore::Header);
    });
    barLayout->addWidget(_taxBox);
    layout->addWidget(bar);

    _body = new QStackedWidget(this);
    auto* loading = new QWidget(_body);
    auto* loadingLayout = new QVBoxLayout(loading);
    auto* progress = new QProgressBar(loading);
    progress->setRange(0, 0);
    progress->setMaximumWidth(240);
    loadingLayout->addWidget(progress, 0, Qt::AlignCenter);
    _body->addWidget(loading);
    auto* form = new QWidget(_body);
    auto* formLayout = new QHBoxLayout(form);
    formLayout->setContentsMargins(0, 0, 0, 0);
    formLayout->addWidget(buildCataloguePane(), 2);
    formLayout->addWidget(buildBillPanel(), 3);
    _body->addWidget(form);
    layout->addWidget(_body, 1);

    setTabOrder(_search, _catalogue);
    setTabOrder(_catalogue, _voucherDate);
    setTabOrder(_voucherDate, _supplierBill);
    setTabOrder(_supplierBill, _billDate);
    setTabOrder(_billDate, _supplierCard);
    setTabOrder(_supplierCard, _cartView);
    QWidget* previous = _cartView;
    for (QPushButton* button : std::as_const(_modes)) {
        setTabOrder(previous, button);
        previous = button;
    }
    setTabOrder(previous, _print);
    setTabOrder(_print, _save);

    connect(&_state, &DocumentDeskCore::changed, this, &PurchaseScreen::refresh);
    refresh(DocumentDeskCore::Everything);
}

QWidget* PurchaseScreen::buildCataloguePane()
{
    auto* pane = new QWidget(this);
    auto* layout = new QVBoxLayout(pane);
    auto* title = new QHBoxLayout;
    auto* heading = new QLabel(QStringLiteral("PRODUCT CATALOG"), pane);
    heading->setStyleSheet(QStringLiteral("font-weight: bold;"));
    _badge = new QLabel(pane);
    _badge->setStyleSheet(QStringLiteral("background: #c2410c; color: white; border-radius: 8px; padding: 1px 8px;"));
    title->addWidget(heading);
    title->addWidget(_badge);
    title->addStretch();
    layout->addLayout(title);
    _search = new QLineEdit(pane);
    _search->setPlaceholderText(QStringLiteral("Search Item Name, Code and Barcode"));
    _search->addAction(Icons::icon(Icons::search, QColor(0x60, 0x7d, 0x8b)), QLineEdit::LeadingPosition);
    _search->installEventFilter(this);
    connect(_search, &QLineEdit::textChanged, &_state, &PurchaseScreenState::setSearchText);
    layout->addWidget(_search);
    _catalogueStack = new QStackedWidget(pane);
    _catalogueModel = new CatalogueListModel(
        QStringLiteral("ITEM"), [](const CatalogueProduct& product) { return product.itemCode; },
        {{QStringLiteral("COST"), [this](const CatalogueProduct& product) { return _state.money(product.purchasePrice); }},
         {QStringLiteral("STOCK"),
          [](const CatalogueProduct& product) {
              return PurchaseScreenState::formatQuantity(product.stockQuantity) + QLatin1Char(' ') + unitText(product.unit);
          },
          true}},
        stockColour, this);
    _catalogue = tableView(_catalogueModel, _catalogueStack);
    _catalogue->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    _catalogue->installEventFilter(this);
    connect(_catalogue, &QTableView::clicked, this, [this](const QModelIndex& index) {
        if (const auto product = _catalogueModel->product(index.row()))
            _addItemToPurchaseCart(*product);
    });
    _catalogueStack->addWidget(placeholder(QStringLiteral("No products found."), _catalogueStack));
    _catalogueStack->addWidget(_catalogue);
    layout->addWidget(_catalogueStack, 1);
    return pane;
}

QWidget* PurchaseScreen::buildBillPanel()
{
    auto* panel = new QFrame(this);
    panel->setObjectName(QStringLiteral("billPanel"));
    panel->setStyleSheet(QStringLiteral("#billPanel { background: #fafafa; border-left: 1px solid #cfd8dc; }"));
    auto* layout = new QVBoxLayout(panel);

    auto* numberRow = new QHBoxLayout;
    auto* numberCaption = new QLabel(QStringLiteral("Voucher NO:"), panel);
    _voucherNumber = new QLabel(panel);
    _voucherNumber->setStyleSheet(QStringLiteral("font-weight: bold; color: #c2410c;"));
    _voucherNumber->setTextInteractionFlags(Qt::TextSelectableByMouse);
    _voucherDate = new QPushButton(panel);
    connect(_voucherDate, &QPushButton::clicked, this, [this] { _selectDatePicker(true); });
    numberRow->addWidget(numberCaption);
    numberRow->addWidget(_voucherNumber, 1);
    numberRow->addWidget(_voucherDate);
    layout->addLayout(numberRow);

    auto* billRow = new QHBoxLayout;
    _supplierBill = new QLineEdit(panel);
    _supplierBill->setPlaceholderText(QStringLiteral("Supplier Bill No"));
    _supplierBill->setMaxLength(60);
    connect(_supplierBill, &QLineEdit::textEdited, &_state, &DocumentDeskCore::setReferenceNumber);
    _billDate = new QPushButton(panel);
    connect(_billDate, &QPushButton::clicked, this, [this] { _selectDatePicker(false); });
    billRow->addWidget(_supplierBill, 1);
    billRow->addWidget(_billDate);
    layout->addLayout(billRow);

    _supplierCard = new QPushButton(panel);
    _supplierCard->setMinimumHeight(44);
    _supplierCard->setIconSize(QSize(22, 22));
    connect(_supplierCard, &QPushButton::clicked, this, &PurchaseScreen::onSupplierCard);
    layout->addWidget(_supplierCard);

    _cartStack = new QStackedWidget(panel);
    _cartModel = new PurchaseCartModel(_state, this);
    _cartView = tableView(_cartModel, _cartStack);
    auto* header = _cartView->horizontalHeader();
    header->setSectionResizeMode(PurchaseCartModel::itemColumn, QHeaderView::Stretch);
    for (const int column : {int(PurchaseCartModel::minusColumn), int(PurchaseCartModel::plusColumn)}) {
        header->setSectionResizeMode(column, QHeaderView::Fixed);
        header->resizeSection(column, 32);
    }
    _cartView->installEventFilter(this);
    connect(_cartView, &QTableView::clicked, this, [this](const QModelIndex& index) {
        if (index.column() == PurchaseCartModel::minusColumn)
            _state.decreaseQuantity(index.row());
        else if (index.column() == PurchaseCartModel::plusColumn)
            _state.increaseQuantity(index.row());
    });
    _cartStack->addWidget(placeholder(QStringLiteral("Inward cart list empty."), _cartStack));
    _cartStack->addWidget(_cartView);
    layout->addWidget(_cartStack, 1);

    auto* totals = new QWidget(panel);
    auto* grid = new QGridLayout(totals);
    grid->setContentsMargins(0, 0, 0, 0);
    const QStringList captions{QStringLiteral("Sub-Total Inward Value:"), QStringLiteral("CGST (Inward Central Split):"),
                               QStringLiteral("SGST (Inward State Split):"), QStringLiteral("IGST (Inward Interstate Total):"),
                               QStringLiteral("UAE Purchase Input VAT (5%):")};
    for (int i = 0; i < captions.size(); ++i) {
        auto* caption = new QLabel(captions[i], totals);
        auto* amount = new QLabel(totals);
        amount->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        grid->addWidget(caption, i, 0);
        grid->addWidget(amount, i, 1);
        _totalRows.append(qMakePair(caption, amount));
    }
    layout->addWidget(totals);
    auto* grandRow = new QHBoxLayout;
    auto* grandCaption = new QLabel(QStringLiteral("GRAND TOTAL BILL VALUE:"), panel);
    grandCaption->setStyleSheet(QStringLiteral("font-weight: bold;"));
    _grandTotal = new QLabel(panel);
    _grandTotal->setStyleSheet(QStringLiteral("font-weight: bold; font-size: 18px; color: #c2410c;"));
    grandRow->addWidget(grandCaption);
    grandRow->addStretch();
    grandRow->addWidget(_grandTotal);
    layout->addLayout(grandRow);

    auto* modes = new QHBoxLayout;
    for (const QString mode : {QStringLiteral("CASH"), QStringLiteral("UPI"), QStringLiteral("CREDIT")}) {
        auto* button = new QPushButton(mode, panel);
        button->setCheckable(true);
        button->setProperty("mode", mode);
        button->setStyleSheet(QStringLiteral("QPushButton { border: 1px solid #b0bec5; border-radius: 12px; padding: 4px 14px; }"
                                             "QPushButton:checked { background: #c2410c; color: white; border-color: #c2410c; }"
                                             "QPushButton:disabled { color: #b0bec5; }"
                                             "QPushButton:focus { border: 2px solid #1565c0; }"));
        connect(button, &QPushButton::clicked, this, [this, mode] {
            _state.choosePaymentMode(mode);
            refresh(DocumentDeskCore::Party); // a choice that was refused keeps its look
        });
        modes->addWidget(button);
        _modes << button;
    }
    modes->addStretch();
    layout->addLayout(modes);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    _print = new QPushButton(Icons::icon(Icons::print, Qt::white), QStringLiteral("PRINT"), panel);
    connect(_print, &QPushButton::clicked, this, &PurchaseScreen::print);
    _save = new QPushButton(Icons::icon(Icons::save, Qt::white), QStringLiteral("SAVE"), panel);
    _save->setStyleSheet(QStringLiteral("QPushButton { background: #2e7d32; color: white; padding: 6px 18px; }"
                                        "QPushButton:disabled { background: #b0bec5; }"));
    connect(_save, &QPushButton::clicked, this, &PurchaseScreen::save);
    buttons->addWidget(_print);
    buttons->addWidget(_save);
    layout->addLayout(buttons);
    return panel;
}

QPushButton* PurchaseScreen::modeButton(const QString& mode) const
{
    for (QPushButton* button : _modes)
        if (button->property("mode").toString() == mode)
            return button;
    return nullptr;
}

void PurchaseScreen::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (_started)
        return;
    _started = true;
    QTimer::singleShot(0, this, [this] {
        _state._loadPurchaseScreenDependencies();
        _search->setFocus(Qt::OtherFocusReason);
    });
}

void PurchaseScreen::refresh(DocumentDeskCore::Changes what)
{
    if (what & DocumentDeskCore::Status) {
        _body->setCurrentIndex(_state.isLoading() ? 0 : 1);
        _save->setEnabled(_state.canSave());
        _print->setStyleSheet(_state.isSaved() ? QStringLiteral("QPushButton { background: #263238; color: white; padding: 6px 18px; }")
                                               : QStringLiteral("QPushButton { background: #90a4ae; color: white; padding: 6px 18px; }"));
    }
    if (what & (DocumentDeskCore::Header | DocumentDeskCore::Status)) {
        _taxBox->setVisible(_state.isTaxEnabled());
        {
            const QSignalBlocker block(_taxSwitch);
            _taxSwitch->setChecked(_state.taxApplies());
        }
        _taxSwitch->setEnabled(!_state.isSaved());
        _taxWord->setText(_state.taxApplies() ? QStringLiteral("APPLICABLE") : QStringLiteral("NO TAX"));
        _taxWord->setStyleSheet(_state.taxApplies() ? QStringLiteral("color: #2e7d32; font-weight: bold;")
                                                    : QStringLiteral("color: #ef6c00; font-weight: bold;"));
        _voucherNumber->setText(_state.voucherNumber());
        _voucherDate->setText(QStringLiteral("Voucher Date: ") + AppDate::format(_state.voucherDate()));
        _billDate->setText(QStringLiteral("Bill Date: ") + AppDate::format(_state.refDocDate()));
        if (_supplierBill->text() != _state.refDocNumber())
            _supplierBill->setText(_state.refDocNumber());
        _supplierBill->setReadOnly(_state.isReadOnly());
    }
    if (what & DocumentDeskCore::Catalogue) {
        if (_search->text() != _state.searchText()) {
            const QSignalBlocker block(_search);
            _search->setText(_state.searchText());
        }
        _catalogueModel->sync(_state.catalogue(), _state.listedProducts());
        _badge->setText(QString::number(_catalogueModel->rowCount()));
        _catalogueStack->setCurrentIndex(_catalogueModel->rowCount() > 0 ? 1 : 0);
    }
    if (what & (DocumentDeskCore::Lines | DocumentDeskCore::Header)) {
        const int row = _cartView->currentIndex().row();
        _cartModel->reload();
        if (_cartModel->rowCount() > 0)
            _cartView->setCurrentIndex(_cartModel->index(std::clamp(row, 0, _cartModel->rowCount() - 1), 0));
        _cartStack->setCurrentIndex(_cartModel->rowCount() > 0 ? 1 : 0);
    }
    if (what & (DocumentDeskCore::Party | DocumentDeskCore::Status)) {
        const QString mode = _state.paymentMode();
        const char16_t icon = mode == QLatin1String("UPI")      ? Icons::accountBalance
                              : mode == QLatin1String("CREDIT") ? Icons::accountBalanceWallet
                                                                : Icons::person;
        _supplierCard->setIcon(Icons::icon(icon, QColor(0x37, 0x47, 0x4f)));
        _supplierCard->setText(QStringLiteral("  ") + _state.supplierCardText());
        _supplierCard->setStyleSheet(mode == QLatin1String("UPI")
                                         ? QStringLiteral("QPushButton { text-align: left; background: #f3e5f5; border: 1px solid #9c27b0; border-radius: 6px; }")
                                         : QStringLiteral("QPushButton { text-align: left; background: white; border: 1px solid #b0bec5; border-radius: 6px; }"));
        for (QPushButton* button : std::as_const(_modes)) {
            const QString buttonMode = button->property("mode").toString();
            button->setChecked(buttonMode == mode);
            button->setEnabled(_state.paymentModeChoosable(buttonMode) || buttonMode == mode);
        }
    }
    if (what & (DocumentDeskCore::Totals | DocumentDeskCore::Header))
        refreshTotals();
}

void PurchaseScreen::refreshTotals()
{
    const PurchaseTotals totals = _state._calculateInwardTaxBreakdownMetrics();
    const bool gst = _state.taxRegime() == QLatin1String("INDIAN_GST");
    const bool on = _state.taxApplies();
    const QList<std::pair<double, bool>> rows{{totals.subtotal, on},
                                              {totals.tax.cgst, on && gst && totals.tax.cgst > 0},
                                              {totals.tax.sgst, on && gst && totals.tax.sgst > 0},
                                              {totals.tax.igst, on && gst && totals.tax.igst > 0},
                                              {totals.tax.vat, on && !gst && totals.tax.vat > 0}};
    for (int i = 0; i < rows.size(); ++i) {
        _totalRows[i].second->setText(_state.money(rows[i].first));
        _totalRows[i].first->setVisible(rows[i].second);
        _totalRows[i].second->setVisible(rows[i].second);
    }
    _grandTotal->setText(_state.money(totals.grandTotal));
}

QString PurchaseScreen::totalsText() const
{
    QStringList rows;
    for (const auto& [caption, amount] : _totalRows)
        if (!caption->isHidden())
            rows << caption->text() + QLatin1Char(' ') + amount->text();
    rows << QStringLiteral("GRAND TOTAL BILL VALUE: ") + _grandTotal->text();
    return rows.join(QLatin1Char('\n'));
}

void PurchaseScreen::_addItemToPurchaseCart(const CatalogueProduct& product)
{
    if (_dialog && _dialog->isVisible())
        return;
    auto* dialog = new PurchaseItemDialog(this, billDialogTexts(), product,
                                          [this](const CatalogueProduct& item, const QString& quantity, const QString& cost) {
                                              return _state._addItemToPurchaseCart(item, quantity, cost);
                                          });
    connect(dialog, &QDialog::finished, dialog, &QObject::deleteLater);
    _dialog = dialog;
    connect(dialog, &QDialog::finished, this, [this] { _search->setFocus(Qt::OtherFocusReason); });
    dialog->open();
}

void PurchaseScreen::_openSearchablePartyDialog()
{
    if (_dialog && _dialog->isVisible())
        return;
    auto* dialog = new SupplierPickerDialog(
        this, _state, billDialogTexts(), [this](const QVariantMap& account) { _state.linkSupplier(account); },
        [this] { _state.resetToCashPurchase(); });
    connect(dialog, &QDialog::finished, dialog, &QObject::deleteLater);
    _dialog = dialog;
    dialog->open();
}

void PurchaseScreen::onSupplierCard()
{
    if (_state.paymentMode() == QLatin1String("UPI"))
        _report.success(QStringLiteral("UPI Transactions are linked to the Default Bank Account"));
    else
        _openSearchablePartyDialog();
}

void PurchaseScreen::_selectDatePicker(bool voucherDate)
{
    if (_dialog && _dialog->isVisible())
        return;
    const QDate current = (voucherDate ? _state.voucherDate() : _state.refDocDate()).date();
    auto* dialog = new DatePickerDialog(this, voucherDate ? QStringLiteral("Voucher Date") : QStringLiteral("Bill Date"),
                                        current, QDate(2000, 1, 1), QDate(2101, 1, 1));
    connect(dialog, &QDialog::finished, dialog, &QObject::deleteLater);
    _dialog = dialog;
    connect(dialog, &QDialog::accepted, this, [this, dialog, voucherDate] {
        if (voucherDate)
            _state.setVoucherDate(dialog->selectedDate());
        else
            _state.setReferenceDate(dialog->selectedDate());
    });
    dialog->open();
}

void PurchaseScreen::save()
{
    if (!_state.canSave())
        return;
    if (_state.lines().isEmpty())
        _state._showEmptyPurchaseCartWarning();
    else
        _state._submitWholesalePurchase();
}

void PurchaseScreen::print()
{
    if (!_state.isSaved()) {
        _report.success(QStringLiteral("Please Save the purchase bill before Print"));
        return;
    }
    const PurchaseInvoice record = _state.printRecord();
    const std::optional<QByteArray> bytes = PurchasePrintService().printPurchaseInvoice(record);
    if (bytes)
        AppNavigator::push(new PdfPreviewScreen(*bytes, documentFileName(QStringLiteral("PurchaseInvoice_"), record.voucherNumber)));
}

bool PurchaseScreen::eventFilter(QObject* watched, QEvent* event)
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
        if (const auto product = _catalogueModel->product(std::max(_catalogue->currentIndex().row(), 0)))
            _addItemToPurchaseCart(*product);
        return true;
    }
    if (watched == _cartView && _cartView->currentIndex().isValid()) {
        const int row = _cartView->currentIndex().row();
        if (key == Qt::Key_Minus) {
            _state.decreaseQuantity(row);
            return true;
        }
        if (key == Qt::Key_Plus || key == Qt::Key_Equal) {
            _state.increaseQuantity(row);
            return true;
        }
        if (key == Qt::Key_Delete) {
            _state.removeLine(row);
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}
