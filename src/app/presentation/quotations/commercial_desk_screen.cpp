#include "presentation/quotations/commercial_desk_screen.h"
#include "presentation/widgets/button_text.h"

#include "presentation/framework/app_utils.h"
#include "core/number_text.h"
#include "presentation/documents/catalogue_list_model.h"
#include "presentation/documents/document_history.h"
#include "presentation/documents/document_totals_panel.h"
#include "presentation/framework/app_navigator.h"
#include "presentation/framework/desktop/desktop_window_manager.h"
#include "presentation/framework/lookup/voucher_lookup_window.h"
#include "presentation/printing/pdf_preview_screen.h"
#include "presentation/quotations/item_capture_dialog.h"
#include "presentation/shell/screen_registry.h"
#include "presentation/widgets/account_pick_dialog.h"
#include "presentation/widgets/date_picker_dialog.h"
#include "presentation/widgets/icons.h"
#include "presentation/widgets/screen_parts.h"

#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QComboBox>
#include <QLineEdit>
#include <QListView>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QSignalBlocker>
#include <QStackedWidget>
#include <QStandardItemModel>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>
#include <cmath>

QUARVO_REGISTER_SCREEN(QuotationScreen);
QUARVO_REGISTER_SCREEN(QuotationScreenAuto);
QUARVO_REGISTER_SCREEN(DeliveryOrderGeneralScreen);
QUARVO_REGISTER_SCREEN(DeliveryOrderScreen);

namespace {

const QDate firstDay(2020, 1, 1);
const QDate lastDay(2040, 1, 1);
const QColor inStock(0x2e, 0x7d, 0x32);
const QColor noStock(0xc6, 0x28, 0x28);

QString text(const QVariantMap& row, const char* key)
{
    return row.value(QLatin1String(key)).toString();
}

// Stock as the shelves show it: the nearest whole number, halves away from zero.
QString stockText(double stock)
{
    return QString::number(std::llround(stock));
}

QString unitText(const QString& unit)
{
    return unit.isEmpty() ? QStringLiteral("PCS") : unit;
}

QString dayText(const QDateTime& moment)
{
    return QLocale(QLocale::English).toString(moment.date(), QStringLiteral("dd-MMM-yyyy"));
}

// A panel of the left column: a header bar with its icon and title over the panel's content.
QFrame* panel(QWidget* parent, char16_t icon, QLabel*& title, QVBoxLayout*& content)
{
    auto* frame = new QFrame(parent);
    frame->setObjectName(QStringLiteral("deskPanel"));
    frame->setStyleSheet(QStringLiteral("#deskPanel { background: white; border: 1px solid #e2e8f0; border-radius: 6px; }"));
    content = new QVBoxLayout(frame);
    content->setContentsMargins(8, 8, 8, 8);
    auto* header = new QHBoxLayout;
    auto* mark = new QLabel(Icons::html(icon, 18, QColor(0x03, 0x69, 0xa1)), frame);
    title->setParent(frame);
    title->setStyleSheet(QStringLiteral("font-weight: bold; color: #0f172a;"));
    header->addWidget(mark);
    header->addWidget(title, 1);
    content->addLayout(header);
    return frame;
}

QLabel* centredText(const QString& message, QWidget* parent, const QString& style = QStringLiteral("color: #64748b;"))
{
    auto* label = new QLabel(message, parent);
    label->setAlignment(Qt::AlignCenter);
    label->setWordWrap(true);
    label->setStyleSheet(style);
    return label;
}

QListView* rowList(QWidget* parent, QStandardItemModel*& model)
{
    auto* list = new QListView(parent);
    model = new QStandardItemModel(list);
    list->setModel(model);
    list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    list->setSpacing(1);
    list->setStyleSheet(QStringLiteral("QListView::item { border-bottom: 1px solid #e2e8f0; padding: 4px; }"));
    return list;
}

// A product as a two-line row of a spare-parts list: the name, then the detail; the stock's colour.
QStandardItem* partItem(const QString& name, const QString& detail, double stock, const QString& price)
{
    auto* item = new QStandardItem(name + QLatin1Char('\n') + detail + QStringLiteral("    ") + price);
    item->setForeground(stock > 0 ? inStock : noStock);
    return item;
}

} // namespace

// ---- Cart ---------------------------------------------------------------------------------------------------

CommercialCartModel::CommercialCartModel(const CommercialDeskState& state, std::function<QString(double)> money, QObject* parent)
    : QAbstractTableModel(parent), _state(state), _money(std::move(money))
{
}

int CommercialCartModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : _state.lines().size();
}

int CommercialCartModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : columnCount_;
}

QVariant CommercialCartModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= _state.lines().size())
        return {};
    const DocumentLine& line = _state.lines().at(index.row());
    if (role == Qt::DisplayRole) {
        switch (index.column()) {
        case itemColumn:
            return line.name + QStringLiteral("\nTax Break: ") + NumberText::real(line.taxPercent) + QLatin1Char('%');
        case qtyColumn:
            return QVariant(line.quantity).toString() + QLatin1Char(' ') + unitText(line.unit);
        case priceColumn:
            return _money(line.price);
        case totalColumn:
            return _money(line.gross());
        default:
            return {};
        }
    }
    if (role == Qt::DecorationRole && index.column() == removeColumn)
        return Icons::icon(Icons::removeCircle, noStock);
    if (role == Qt::ToolTipRole && index.column() == removeColumn)
        return QStringLiteral("Remove");
    if (role == Qt::TextAlignmentRole) {
        if (index.column() == qtyColumn)
            return int(Qt::AlignCenter);
        if (index.column() == priceColumn || index.column() == totalColumn)
            return int(Qt::AlignRight | Qt::AlignVCenter);
    }
    if (role == Qt::ForegroundRole && index.column() == totalColumn)
        return QColor(0x15, 0x65, 0xc0);
    if (role == Qt::FontRole && index.column() != priceColumn) {
        QFont font;
        font.setBold(true);
        return font;
    }
    return {};
}

QVariant CommercialCartModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return {};
    static const QStringList captions{QStringLiteral("ITEM DESCRIPTION"), QStringLiteral("QTY"), QStringLiteral("PRICE"),
                                      QStringLiteral("TOTAL"), QString()};
    return captions.value(section);
}

void CommercialCartModel::reload()
{
    beginResetModel();
    endResetModel();
}

// ---- Screen -------------------------------------------------------------------------------------------------

CommercialDeskScreen::CommercialDeskScreen(std::unique_ptr<CommercialDeskState> state, QWidget* parent)
    : QWidget(parent), _state(std::move(state))
{
    _state->setUserReport(&_report);
    const CommercialDeskKind& kind = _state->kind();
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(dashboardTitleBar(this, kind.isQuotation ? QStringLiteral("QUOTATION DESK") : QStringLiteral("DELIVERY ORDER")));

    _body = new QStackedWidget(this);
    _body->addWidget(busyPage(_body));
    auto* content = new QWidget(_body);
    auto* columns = new QHBoxLayout(content);
    columns->setContentsMargins(0, 0, 0, 0);
    columns->setSpacing(6);
    auto* left = new QWidget(content);
    auto* leftLayout = new QVBoxLayout(left);
    leftLayout->setContentsMargins(0, 0, 0, 0);
    leftLayout->setSpacing(6);
    leftLayout->addWidget(buildCatalogue(), 1);
    if (kind.spareParts)
        leftLayout->addWidget(buildAlternates(), 1);
    columns->addWidget(left, kind.spareParts ? 4 : 3);

    auto* right = new QWidget(content);
    auto* rightLayout = new QVBoxLayout(right);
    rightLayout->setContentsMargins(0, 0, 0, 0);
    auto* scroll = new QScrollArea(right);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto* scrolled = new QWidget(scroll);
    auto* scrolledLayout = new QVBoxLayout(scrolled);
    scrolledLayout->setContentsMargins(0, 0, 0, 0);
    scrolledLayout->setSpacing(8);
    scrolledLayout->addWidget(buildHeaderCard());
    scrolledLayout->addWidget(buildCart());
    scrolledLayout->addStretch();
    scroll->setWidget(scrolled);
    rightLayout->addWidget(scroll, 1);
    rightLayout->addWidget(buildFoot());
    columns->addWidget(right, 7);
    _body->addWidget(content);
    layout->addWidget(_body, 1);

    // Tab follows the page: the catalogue, then the header card, the cart and the foot.
    QList<QWidget*> order{_search, kind.spareParts ? static_cast<QWidget*>(_parts) : _catalogue};
    if (kind.spareParts)
        order << _alternates;
    order << headerFields() << _cartView << _totals->discountTypeBox() << _totals->discountField() << _new << _open
          << _print << _save;
    for (int i = 1; i < order.size(); ++i)
        setTabOrder(order[i - 1], order[i]);

    connect(_state.get(), &DocumentDeskCore::changed, this, &CommercialDeskScreen::refresh);
    refresh(DocumentDeskCore::Everything);
}

QString CommercialDeskScreen::money(double amount) const
{
    return NumberText::money(_state->currencySymbol(), amount, _state->kind().amountDecimals.value_or(_state->decimalPlaces()));
}

QWidget* CommercialDeskScreen::buildCatalogue()
{
    const bool spareParts = _state->kind().spareParts;
    QLabel* title = new QLabel(QStringLiteral("Item Catalogue"));
    QVBoxLayout* content = nullptr;
    QFrame* frame = panel(this, Icons::inventory2, title, content);
    _search = new QLineEdit(frame);
    _search->setPlaceholderText(QStringLiteral("Filter products dynamically..."));
    _search->addAction(Icons::icon(Icons::search, QColor(0x64, 0x74, 0x8b)), QLineEdit::LeadingPosition);
    _search->setStyleSheet(spareParts ? QStringLiteral("QLineEdit { background: #f8fafc; border: 1px solid #cbd5e1; "
                                                       "border-radius: 4px; min-height: 30px; }"
                                                       "QLineEdit:focus { border-color: #0369a1; }")
                                      : QStringLiteral("QLineEdit { background: #f1f5f9; border: 1px solid transparent; "
                                                       "border-radius: 4px; padding: 5px; }"
                                                       "QLineEdit:focus { border-color: #0369a1; }"));
    content->addWidget(_search);
    connect(_search, &QLineEdit::textChanged, this, [this](const QString& typed) {
        _textAtCursor = typed;
        _state->setSearchText(typed);
    });
    // A move of the cursor without a change of the text runs the search again, as every change of the field does.
    connect(_search, &QLineEdit::cursorPositionChanged, this, [this] {
        if (_search->text() == _textAtCursor)
            _state->_filterProducts();
    });

    _shelfStack = new QStackedWidget(frame);
    _shelfStack->addWidget(centredText(QStringLiteral("No items found on catalog."), _shelfStack));
    if (spareParts) {
        _parts = rowList(_shelfStack, _partsModel);
        connect(_parts, &QListView::clicked, this, [this](const QModelIndex& index) { pickShelfRow(index.row()); });
        connect(_parts, &QListView::activated, this, [this](const QModelIndex& index) { pickShelfRow(index.row()); });
        _shelfStack->addWidget(_parts);
    } else {
        _catalogueModel = new CatalogueListModel(
            QStringLiteral("ITEM"),
            [](const CatalogueProduct& product) {
                const QString code = product.itemCode.isEmpty() ? QStringLiteral("N/A") : product.itemCode;
                return QStringLiteral("%1   Stock : %2   Unit: %3   Tax: %4%")
                    .arg(code, stockText(product.stockQuantity), unitText(product.unit),
                         NumberText::real(product.taxPercent.value_or(0)));
            },
            {{QStringLiteral("PRICE"), [this](const CatalogueProduct& product) { return _state->money(product.sellingPrice); }}},
            {}, this);
        _catalogue = new QTableView(_shelfStack);
        _catalogue->setModel(_catalogueModel);
        _catalogue->setSelectionBehavior(QAbstractItemView::SelectRows);
        _catalogue->setSelectionMode(QAbstractItemView::SingleSelection);
        _catalogue->setEditTriggers(QAbstractItemView::NoEditTriggers);
        _catalogue->setTabKeyNavigation(false);
        _catalogue->setShowGrid(false);
        _catalogue->verticalHeader()->hide();
        _catalogue->verticalHeader()->setDefaultSectionSize(40);
        _catalogue->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
        _catalogue->horizontalHeader()->setSectionResizeMode(1, QHeaderView::ResizeToContents);
        const auto take = [this](const QModelIndex& index) { openProduct(_catalogueModel->productRow(index.row())); };
        connect(_catalogue, &QTableView::clicked, this, take);
        connect(_catalogue, &QTableView::activated, this, take);
        _shelfStack->addWidget(_catalogue);
    }
    content->addWidget(_shelfStack, 1);
    return frame;
}

QWidget* CommercialDeskScreen::buildAlternates()
{
    _alternatesTitle = new QLabel;
    QVBoxLayout* content = nullptr;
    QFrame* frame = panel(this, Icons::swapHoriz, _alternatesTitle, content);
    _alternatesStack = new QStackedWidget(frame);
    _alternatesText = centredText(QString(), _alternatesStack);
    _alternatesStack->addWidget(_alternatesText);
    _alternates = rowList(_alternatesStack, _alternatesModel);
    connect(_alternates, &QListView::clicked, this, [this](const QModelIndex& index) { pickAlternate(index.row()); });
    connect(_alternates, &QListView::activated, this, [this](const QModelIndex& index) { pickAlternate(index.row()); });
    _alternatesStack->addWidget(_alternates);
    content->addWidget(_alternatesStack, 1);
    return frame;
}

QWidget* CommercialDeskScreen::buildHeaderCard()
{
    const bool quotation = _state->kind().isQuotation;
    auto* card = new QFrame(this);
    card->setObjectName(QStringLiteral("headerCard"));
    card->setStyleSheet(QStringLiteral("#headerCard { background: white; border: 1px solid #e2e8f0; border-radius: 6px; }"
                                       "QPushButton { text-align: left; padding: 6px; }"
                                       "QLineEdit, QPlainTextEdit { padding: 4px; }"));
    auto* layout = new QVBoxLayout(card);
    auto* title = new QLabel(quotation ? QStringLiteral("Quotation Header Parameters")
                                       : QStringLiteral("Delivery Order Header Parameters"), card);
    title->setStyleSheet(QStringLiteral("font-weight: bold; font-size: 14px; color: #0f172a;"));
    layout->addWidget(title);

    auto* first = new QHBoxLayout;
    _customer = new QPushButton(Icons::icon(Icons::person, QColor(0x03, 0x69, 0xa1)), QString(), card);
    connect(_customer, &QPushButton::clicked, this, [this] { _showCustomerSelectionModal(); });
    first->addWidget(captioned(QStringLiteral("Customer Account"), _customer, card), 2);
    _number = new QLineEdit(card);
    _number->setReadOnly(true);
    first->addWidget(captioned(quotation ? QStringLiteral("Quotation No") : QStringLiteral("Delivery Order Number"), _number, card), 1);
    _documentDate = new QPushButton(Icons::icon(Icons::event, QColor(0x47, 0x55, 0x69)), QString(), card);
    connect(_documentDate, &QPushButton::clicked, this, &CommercialDeskScreen::pickDocumentDate);
    first->addWidget(captioned(quotation ? QStringLiteral("Quote Date") : QStringLiteral("Delivery Date"), _documentDate, card), 1);
    if (quotation) {
        _validity = new QPushButton(Icons::icon(Icons::timer, QColor(0x47, 0x55, 0x69)), QString(), card);
        connect(_validity, &QPushButton::clicked, this, &CommercialDeskScreen::pickValidity);
        first->addWidget(captioned(QStringLiteral("Valid Until"), _validity, card), 1);
    } else {
        _import = new QPushButton(Icons::icon(Icons::fileDownload, QColor(0x0d, 0x94, 0x88)), QStringLiteral("IMPORT QUOTE"), card);
        connect(_import, &QPushButton::clicked, this, &CommercialDeskScreen::_showQuotationImportDialog);
        first->addWidget(captioned(QStringLiteral(" "), _import, card), 1);
    }
    layout->addLayout(first);

    auto* second = new QHBoxLayout;
    _referenceNumber = new QLineEdit(card);
    connect(_referenceNumber, &QLineEdit::textEdited, _state.get(), &DocumentDeskCore::setReferenceNumber);
    second->addWidget(captioned(QStringLiteral("Ref Document Number"), _referenceNumber, card), 1);
    _referenceDate = new QPushButton(Icons::icon(Icons::event, QColor(0x47, 0x55, 0x69)), QString(), card);
    connect(_referenceDate, &QPushButton::clicked, this, &CommercialDeskScreen::pickReferenceDate);
    second->addWidget(captioned(QStringLiteral("Ref Document Date"), _referenceDate, card), 1);
    _contactPerson = new QLineEdit(card);
    connect(_contactPerson, &QLineEdit::textEdited, _state.get(), &CommercialDeskState::setContactPerson);
    second->addWidget(captioned(QStringLiteral("Contact Person"), _contactPerson, card), 1);
    _contactNumber = new QLineEdit(card);
    _contactNumber->setInputMethodHints(Qt::ImhDialableCharactersOnly);
    connect(_contactNumber, &QLineEdit::textEdited, _state.get(), &CommercialDeskState::setContactNumber);
    second->addWidget(captioned(QStringLiteral("Contact Number"), _contactNumber, card), 1);
    layout->addLayout(second);

    if (quotation) {
        _narrationLine = new QLineEdit(card);
        connect(_narrationLine, &QLineEdit::textEdited, _state.get(), &DocumentDeskCore::setNarration);
        layout->addWidget(captioned(QStringLiteral("Quotation Terms and Narration"), _narrationLine, card));
    } else {
        _narrationText = new QPlainTextEdit(card);
        _narrationText->setTabChangesFocus(true);
        _narrationText->setFixedHeight(_narrationText->fontMetrics().lineSpacing() * 2 + 16);
        connect(_narrationText, &QPlainTextEdit::textChanged, this, [this] {
            if (_narrationText->toPlainText() != _state->narration())
                _state->setNarration(_narrationText->toPlainText());
        });
        layout->addWidget(captioned(QStringLiteral("Document Reference Notes / Terms & Conditions"), _narrationText, card));
    }
    return card;
}

QList<QWidget*> CommercialDeskScreen::headerFields() const
{
    QList<QWidget*> fields{_customer, _number, _documentDate, _validity ? _validity : _import, _referenceNumber,
                           _referenceDate, _contactPerson, _contactNumber};
    fields << (_narrationLine ? static_cast<QWidget*>(_narrationLine) : _narrationText);
    return fields;
}

QWidget* CommercialDeskScreen::buildCart()
{
    _cartStack = new QStackedWidget(this);
    _cartStack->addWidget(centredText(_state->kind().isQuotation
                                          ? QStringLiteral("Quotation cart empty. Click items on the left side to compile.")
                                          : QStringLiteral("Delivery Order cart is empty. Click items on the left side to compile."),
                                      _cartStack, QStringLiteral("color: #94a3b8; font-style: italic; padding: 24px;")));
    _cartModel = new CommercialCartModel(*_state, [this](double amount) { return money(amount); }, this);
    _cartView = new QTableView(_cartStack);
    _cartView->setModel(_cartModel);
    _cartView->setSelectionBehavior(QAbstractItemView::SelectRows);
    _cartView->setSelectionMode(QAbstractItemView::SingleSelection);
    _cartView->setEditTriggers(QAbstractItemView::NoEditTriggers);
    _cartView->setTabKeyNavigation(false);
    _cartView->setShowGrid(false);
    _cartView->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    _cartView->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    _cartView->verticalHeader()->hide();
    _cartView->verticalHeader()->setDefaultSectionSize(44);
    QHeaderView* header = _cartView->horizontalHeader();
    header->setSectionResizeMode(QHeaderView::Stretch);
    header->setSectionResizeMode(CommercialCartModel::removeColumn, QHeaderView::Fixed);
    header->resizeSection(CommercialCartModel::removeColumn, 40);
    _cartView->installEventFilter(this);
    connect(_cartView, &QTableView::clicked, this, [this](const QModelIndex& index) {
        if (index.column() == CommercialCartModel::removeColumn)
            _state->removeLine(index.row());
    });
    _cartStack->addWidget(_cartView);
    return _cartStack;
}

QWidget* CommercialDeskScreen::buildFoot()
{
    auto* foot = new QFrame(this);
    foot->setObjectName(QStringLiteral("deskFoot"));
    foot->setStyleSheet(QStringLiteral("#deskFoot { background: white; border-top: 1px solid #e2e8f0; }"));
    auto* layout = new QVBoxLayout(foot);
    _totals = new DocumentTotalsPanel(*_state, [this](double amount) { return money(amount); }, foot);
    layout->addWidget(_totals);
    auto* buttons = new QHBoxLayout;
    const QColor ink(0x0f, 0x17, 0x2a);
    _new = new QPushButton(Icons::icon(Icons::add, ink), QStringLiteral("New"), foot);
    _open = new QPushButton(Icons::icon(Icons::folderOpen, ink), QStringLiteral("Open"), foot);
    _print = new QPushButton(Icons::icon(Icons::print, ink), QStringLiteral("Print"), foot);
    _save = new QPushButton(foot);
    _save->setStyleSheet(QStringLiteral("QPushButton { background: #15803d; color: white; font-weight: bold; padding: 8px; "
                                        "border-radius: 4px; } QPushButton:disabled { background: #94a3b8; }"
                                        "QPushButton:focus { outline: 2px solid #f59e0b; }"));
    for (QPushButton* button : {_new, _open, _print}) {
        button->setAutoDefault(false);
        buttons->addWidget(button, 1);
    }
    _save->setAutoDefault(false);
    buttons->addWidget(_save, 2);
    layout->addLayout(buttons);
    connect(_new, &QPushButton::clicked, _state.get(), &CommercialDeskState::startNewDocument);
    connect(_open, &QPushButton::clicked, this, &CommercialDeskScreen::openHistory);
    connect(_print, &QPushButton::clicked, this, &CommercialDeskScreen::print);
    connect(_save, &QPushButton::clicked, _state.get(), &CommercialDeskState::saveDocument);
    return foot;
}

void CommercialDeskScreen::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (_started)
        return;
    _started = true;
    QTimer::singleShot(0, this, [this] { _state->_loadMasterAndHistoryData(); });
}

// ---- Redrawing ------------------------------------------------------------------------------------------------

void CommercialDeskScreen::refresh(DocumentDeskCore::Changes what)
{
    if (what & DocumentDeskCore::Status) {
        // While the desk loads, saves, reopens or imports, the body is a progress bar; the focus comes back after.
        const bool busy = _state->isLoading();
        if (busy && _body->currentIndex() == 1)
            _focusBeforeBusy = focusWidget();
        _body->setCurrentIndex(busy ? 0 : 1);
        if (!busy && _focusBeforeBusy) {
            QWidget* target = _focusBeforeBusy->isEnabled() ? _focusBeforeBusy.data() : _new;
            target->setFocus(Qt::OtherFocusReason);
            _focusBeforeBusy.clear();
        }
    }
    if (what & DocumentDeskCore::Catalogue)
        refreshShelf();
    if (_state->kind().spareParts && (what & (DocumentDeskCore::Catalogue | DocumentDeskCore::Lines)))
        refreshAlternates();
    if (what & (DocumentDeskCore::Header | DocumentDeskCore::Party | DocumentDeskCore::Status))
        refreshHeader();
    if (what & (DocumentDeskCore::Lines | DocumentDeskCore::Totals | DocumentDeskCore::Discount | DocumentDeskCore::Header |
                DocumentDeskCore::Status))
        refreshCart();
}

void CommercialDeskScreen::refreshShelf()
{
    if (_search->text() != _state->searchText()) { // NEW empties the search
        const QSignalBlocker block(_search);
        _search->setText(_state->searchText());
        _textAtCursor = _search->text();
    }
    if (_catalogueModel) {
        _catalogueModel->sync(_state->catalogue(), _state->listedProducts());
        _shelfStack->setCurrentIndex(_catalogueModel->rowCount() > 0 ? 1 : 0);
        return;
    }
    _partsModel->clear();
    for (const QVariantMap& product : _state->searchResults()) {
        const QString name = text(product, "name");
        const QString code = text(product, "item_code");
        const double stock = NumberText::lenient(product.value(QStringLiteral("stock_quantity")));
        QStandardItem* item = partItem(name.isEmpty() ? QStringLiteral("Unnamed Item") : name,
                                       QStringLiteral("ItemCode: %1  •  Stock: %2 %3")
                                           .arg(code.isEmpty() ? QStringLiteral("N/A") : code, stockText(stock),
                                                unitText(text(product, "unit"))),
                                       stock, _state->money(NumberText::lenient(product.value(QStringLiteral("selling_price")))));
        _partsModel->appendRow(item);
    }
    _shelfStack->setCurrentIndex(_partsModel->rowCount() > 0 ? 1 : 0);
}

void CommercialDeskScreen::refreshAlternates()
{
    const QString name = _state->selectedItemName();
    _alternatesTitle->setText(QStringLiteral("Alternate Items ") +
                              (name.isEmpty() ? QString() : QStringLiteral("(- %1)").arg(name)));
    _alternateRows.clear();
    _alternatesModel->clear();
    const QString code = _state->selectedItemCode();
    if (code.isEmpty()) {
        _alternatesText->setText(QStringLiteral("Select an item above to view available alternates"));
        _alternatesStack->setCurrentIndex(0);
        return;
    }
    try {
        _alternateRows = CommercialDeskState::alternatesOf(code);
    } catch (const std::exception& error) {
        _alternatesText->setText(QStringLiteral("Error: ") + AppUtils::errorText(error));
        _alternatesStack->setCurrentIndex(0);
        return;
    }
    if (_alternateRows.isEmpty()) {
        _alternatesText->setText(QStringLiteral("No alternate items configured."));
        _alternatesStack->setCurrentIndex(0);
        return;
    }
    for (const QVariantMap& product : std::as_const(_alternateRows)) {
        const bool active = text(product, "item_code") == code;
        const double stock = NumberText::lenient(product.value(QStringLiteral("stock_quantity")));
        QStandardItem* item = partItem(text(product, "name") + (active ? QStringLiteral("   [Active]") : QString()),
                                       QStringLiteral("Stock: %1 %2").arg(stockText(stock), unitText(text(product, "unit"))),
                                       stock, _state->money(NumberText::lenient(product.value(QStringLiteral("selling_price")))));
        if (active) {
            QFont font;
            font.setBold(true);
            item->setFont(font);
            item->setBackground(QColor(0xe0, 0xf2, 0xfe));
        }
        _alternatesModel->appendRow(item);
    }
    _alternatesStack->setCurrentIndex(1);
}

void CommercialDeskScreen::refreshHeader()
{
    CommercialDeskState& state = *_state;
    _customer->setText(buttonText(state.customerLabel()));
    _customer->setToolTip(state.customerLabel());
    if (_number->text() != state.voucherNumber())
        _number->setText(state.voucherNumber());
    _documentDate->setText(dayText(state.voucherDate()));
    if (_validity)
        _validity->setText(dayText(state.validUntil()));
    _referenceDate->setText(state.refDocDate().isValid() ? dayText(state.refDocDate()) : QStringLiteral("Select Date"));
    _referenceDate->setStyleSheet(state.refDocDate().isValid() ? QString() : QStringLiteral("color: #94a3b8;"));
    const auto sync = [](QLineEdit* field, const QString& value) {
        if (field->text() != value)
            field->setText(value);
    };
    sync(_referenceNumber, state.refDocNumber());
    sync(_contactPerson, state.contactPerson());
    sync(_contactNumber, state.contactNumber());
    if (_narrationLine)
        sync(_narrationLine, state.narration());
    else if (_narrationText->toPlainText() != state.narration())
        _narrationText->setPlainText(state.narration());

    // A saved document is read-only until NEW or OPEN: its fields take no typing and its pickers stay shut.
    const bool locked = state.isReadOnly();
    for (QPushButton* picker : {_customer, _documentDate, _referenceDate, _validity})
        if (picker)
            picker->setEnabled(!locked);
    for (QLineEdit* field : {_referenceNumber, _contactPerson, _contactNumber, _narrationLine})
        if (field)
            field->setReadOnly(locked);
    if (_narrationText)
        _narrationText->setReadOnly(locked);
    if (_totals) {
        _totals->discountTypeBox()->setEnabled(!locked);
        _totals->discountField()->setReadOnly(locked);
    }
    if (_cartView) // no remove mark on a line that cannot be removed
        _cartView->setColumnHidden(CommercialCartModel::removeColumn, locked);
}

void CommercialDeskScreen::refreshCart()
{
    CommercialDeskState& state = *_state;
    _cartModel->reload();
    const int lines = state.lines().size();
    _cartStack->setCurrentIndex(lines > 0 ? 1 : 0);
    // The cart grows with its lines; the right column scrolls.
    _cartView->setFixedHeight(_cartView->horizontalHeader()->height() + lines * _cartView->verticalHeader()->defaultSectionSize() + 4);
    _totals->refresh(state.totals());
    const bool quotation = state.kind().isQuotation;
    const bool overwrite = quotation && state.kind().spareParts ? state.isEditingExisting() : state.editingDocumentId().has_value();
    _totals->setGrandCaption(overwrite ? QStringLiteral("OVERWRITE TOTAL") : QStringLiteral("GRAND TOTAL"));
    const bool update = quotation ? state.isEditingExisting() : state.editingDocumentId().has_value();
    const QColor white(Qt::white);
    _save->setText(quotation ? (update ? QStringLiteral("UPDATE QUOTE") : QStringLiteral("SAVE QUOTE"))
                             : (update ? QStringLiteral("UPDATE DELIVERY ORDER") : QStringLiteral("SAVE DELIVERY ORDER")));
    _save->setIcon(Icons::icon(update ? Icons::save : Icons::check, white));
    _save->setEnabled(state.canSave());
}

// ---- Actions --------------------------------------------------------------------------------------------------

void CommercialDeskScreen::openProduct(const QVariantMap& product)
{
    if (product.isEmpty() || _state->isReadOnly() || findChild<ItemCaptureDialog*>())
        return;
    _showItemCaptureDialog(this, *_state, product);
}

void CommercialDeskScreen::pickShelfRow(int row)
{
    const QList<QVariantMap>& rows = _state->searchResults();
    if (row < 0 || row >= rows.size())
        return;
    QVariantMap product = rows.at(row);
    if (text(product, "item_code").isEmpty())
        product.insert(QStringLiteral("item_code"), QStringLiteral("N/A")); // as the row shows it
    _state->selectShelfProduct(product);
}

void CommercialDeskScreen::pickAlternate(int row)
{
    if (row < 0 || row >= _alternateRows.size())
        return;
    const QVariantMap product = _alternateRows.at(row);
    _state->selectShelfProduct(product);
    openProduct(product);
}

AccountPickDialog* CommercialDeskScreen::_showCustomerSelectionModal()
{
    const QList<QVariantMap> customers = _state->customers();
    auto* dialog = new AccountPickDialog(
        this, {QStringLiteral("Link Customer Account"), QStringLiteral("Type account name or ledger code..."),
               QStringLiteral("No records match your query."), QStringLiteral("CANCEL"),
               [customers](const QString& typed) { return accountsByNameOrCode(customers, typed); },
               [](const QVariantMap& account) {
                   const QString name = text(account, "name");
                   return (name.isEmpty() ? QStringLiteral("Unnamed Account") : name) + QStringLiteral("\nLedger Code: ") +
                          text(account, "code");
               },
               [this](const QVariantMap& account) { _state->linkCustomer(account); }});
    dialog->resize(440, 430);
    dialog->open();
    return dialog;
}

void CommercialDeskScreen::openHistory()
{
    DocumentHistory::open(this, _state->historyOptions(), _state->currencySymbol(), _state->decimalPlaces(), _report,
                          [this](qint64 id) { _state->reopenDocument(id); });
}

void CommercialDeskScreen::_showQuotationImportDialog()
{
    if (!_state->selectedPartyCode()) {
        _report.info(QStringLiteral("Please select the customer before importing a quotation."));
        return;
    }
    QList<QVariantMap> rows;
    try {
        rows = _state->quotationsToImport();
    } catch (const std::exception& error) {
        _report.error(QStringLiteral("Unable to load quotations.\n") + AppUtils::errorText(error));
        return;
    }
    if (rows.isEmpty()) {
        _report.info(QStringLiteral("No unposted quotations are available for this customer."));
        return;
    }
    const QList<LookupColumn> columns{
        {QStringLiteral("Quotation No"), QStringLiteral("voucher_number"), 2, LookupColumnType::text, Qt::AlignLeft},
        {QStringLiteral("Date"), QStringLiteral("voucher_date"), 2, LookupColumnType::date, Qt::AlignLeft},
        {QStringLiteral("Customer"), QStringLiteral("party_name"), 4, LookupColumnType::text, Qt::AlignLeft},
        {QStringLiteral("Amount"), QStringLiteral("total_amount"), 2, LookupColumnType::currency, Qt::AlignRight, false, false,
         _state->decimalPlaces()}};
    QPointer<CommercialDeskScreen> self(this);
    auto* window = new VoucherLookupWindow(rows, columns, [self](const QDateTime& from, const QDateTime& to, const QString& typed) {
        if (!self)
            return QList<QVariantMap>();
        return self->_state->quotationsToImport(CommercialDocuments::QuotationSearch{from.date(), to.date(), typed});
    });
    DesktopWindowManager::show(this, QStringLiteral("Import Quotation to Delivery Order"), window, 1000, 600,
                               [self](const QVariant& result) {
                                   if (self && result.isValid())
                                       self->_state->_importQuotationToDeliveryOrder(
                                           result.toMap().value(QStringLiteral("id")).toLongLong());
                               });
}

void CommercialDeskScreen::print()
{
    const std::optional<QByteArray> pdf = _state->printDocument();
    if (pdf)
        AppNavigator::push(new PdfPreviewScreen(*pdf, _state->printFileName()));
}

void CommercialDeskScreen::pickDocumentDate()
{
    const bool quotation = _state->kind().isQuotation;
    pickDate(this, _state->voucherDate().date(), firstDay, QDate::currentDate(), [this, quotation](const QDate& day) {
        _state->setVoucherDate(day);
        if (quotation)
            _state->setValidUntil(day.addDays(30));
    });
}

void CommercialDeskScreen::pickValidity()
{
    pickDate(this, _state->validUntil().date(), _state->voucherDate().date(), lastDay,
             [this](const QDate& day) { _state->setValidUntil(day); });
}

void CommercialDeskScreen::pickReferenceDate()
{
    const QDateTime shown = _state->refDocDate().isValid() ? _state->refDocDate() : _state->voucherDate();
    pickDate(this, shown.date(), firstDay, lastDay, [this](const QDate& day) { _state->setReferenceDate(day); });
}

QString CommercialDeskScreen::alternatesMessage() const
{
    return _alternatesStack && _alternatesStack->currentIndex() == 0 ? _alternatesText->text() : QString();
}

bool CommercialDeskScreen::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == _cartView && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if ((key == Qt::Key_Delete || key == Qt::Key_Backspace) && _cartView->currentIndex().isValid()) {
            _state->removeLine(_cartView->currentIndex().row());
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

// ---- The four desks -------------------------------------------------------------------------------------------

QuotationScreen::QuotationScreen(QWidget* parent)
    : CommercialDeskScreen(std::make_unique<QuotationScreenState>(), parent)
{
}

QuotationScreenAuto::QuotationScreenAuto(QWidget* parent)
    : CommercialDeskScreen(std::make_unique<QuotationScreenAutoState>(), parent)
{
}

DeliveryOrderGeneralScreen::DeliveryOrderGeneralScreen(QWidget* parent)
    : CommercialDeskScreen(std::make_unique<DeliveryOrderGeneralScreenState>(), parent)
{
}

DeliveryOrderScreen::DeliveryOrderScreen(QWidget* parent)
    : CommercialDeskScreen(std::make_unique<DeliveryOrderScreenState>(), parent)
{
}
