/*
 * Builds the desk screen and ties its widgets to a CommercialDeskState, which it owns. The state's
 * kind() decides the variant: which shelf, which header fields, which captions, and whether there
 * is an alternates panel. User input goes from the widgets to the state, and the state's changed
 * signal brings it back through refresh(), so handlers here leave the redrawing to that path. All
 * widgets must exist before the Tab order is set and refresh() first runs, and the first data load
 * waits until the screen is shown.
 */
#include "presentation/quotations/commercial_desk_screen.h"
#include "presentation/framework/key_focus.h"
#include "presentation/widgets/text_limit.h"
#include "presentation/widgets/clamped_text_delegate.h"

#include "core/number_text.h"
#include "presentation/documents/catalogue_list_model.h"
#include "presentation/documents/document_totals_panel.h"
#include "presentation/quotations/commercial_cart_model.h"
#include "presentation/quotations/commercial_desk_look.h"
#include "presentation/shell/screen_registry.h"
#include "presentation/widgets/icons.h"
#include "presentation/widgets/row_table.h"
#include "presentation/framework/screen_parts.h"
#include "presentation/framework/leave_guard.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QStandardItemModel>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>

// The desk screen's layout: its panels and fields, the Tab order, and the four desks. Redrawing from the state is in
// commercial_desk_redraw.cpp, the actions of its buttons and keys in commercial_desk_actions.cpp.

QUARVO_REGISTER_SCREEN(QuotationScreen);
QUARVO_REGISTER_SCREEN(QuotationScreenAuto);
QUARVO_REGISTER_SCREEN(DeliveryOrderGeneralScreen);
QUARVO_REGISTER_SCREEN(DeliveryOrderScreen);

using CommercialDeskLook::unitText;

namespace {

// A frame named `name`: its style's rules for "#<name>" stay off the widgets inside it.
QFrame* namedFrame(QWidget* parent, const QString& name, const QString& style)
{
    auto* frame = new QFrame(parent);
    frame->setObjectName(name);
    frame->setStyleSheet(style);
    return frame;
}

// A white card with a rounded border; `inside` styles the widgets it holds.
QFrame* whiteCard(QWidget* parent, const QString& name, const QString& inside = {})
{
    return namedFrame(parent, name,
                      QLatin1Char('#') + name + QStringLiteral(" { background: white; border: 1px solid #e2e8f0; border-radius: 6px; }") + inside);
}

// A panel of the left column: a header bar with its icon and title over the panel's content.
QFrame* panel(QWidget* parent, char16_t icon, QLabel*& title, QVBoxLayout*& content)
{
    QFrame* frame = whiteCard(parent, QStringLiteral("deskPanel"));
    // content is handed back with the header bar already in it, so whatever a caller adds ends up
    // underneath.
    content = new QVBoxLayout(frame);
    content->setContentsMargins(8, 8, 8, 8);
    auto* header = new QHBoxLayout;
    auto* mark = new QLabel(Icons::html(icon, 18, QColor(0x03, 0x69, 0xa1)), frame);
    // The caller makes the label without a parent; from here the frame owns it and deletes it.
    title->setParent(frame);
    title->setStyleSheet(QStringLiteral("font-weight: bold; color: #0f172a;"));
    header->addWidget(mark);
    header->addWidget(title, 1);
    content->addLayout(header);
    return frame;
}

// Serves as page 0 of the stacks. Word wrap matters because the alternates panel also shows error
// texts here, which can be longer than the panel is wide.
QLabel* centredText(const QString& message, QWidget* parent, const QString& style = QStringLiteral("color: #64748b;"))
{
    auto* label = new QLabel(message, parent);
    label->setAlignment(Qt::AlignCenter);
    label->setWordWrap(true);
    label->setStyleSheet(style);
    return label;
}

// Returns the view and, through model, the model it owns, so the two go away together.
QListView* rowList(QWidget* parent, QStandardItemModel*& model)
{
    auto* list = new QListView(parent);
    model = new QStandardItemModel(list);
    list->setModel(model);
    // Standard items are editable by default, and a double click would open an editor in a row
    // that is meant to be picked.
    list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    list->setSpacing(1);
    list->setStyleSheet(QStringLiteral("QListView::item { border-bottom: 1px solid #e2e8f0; padding: 4px; }"));
    return list;
}

} // namespace

// Works in a fixed order: reporting and the leave guard, the two columns, the Tab chain, then the
// first redraw. The build functions fill the member pointers that the later steps use.
CommercialDeskScreen::CommercialDeskScreen(std::unique_ptr<CommercialDeskState> state, QWidget* parent)
    : QWidget(parent), _state(std::move(state))
{
    // The state receives the address of _report, a member of this screen, so it must not report
    // through it once the screen is gone.
    _state->setUserReport(&_report);
    // The state is asked afresh each time, so the guard goes by what is unsaved at that moment,
    // not by what was unsaved when the screen was built.
    LeaveGuard::watch(this, [this] { return _state->unsavedEntries(); });
    const CommercialDeskKind& kind = _state->kind();
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(dashboardTitleBar(this, kind.isQuotation ? QStringLiteral("QUOTATION DESK") : QStringLiteral("DELIVERY ORDER")));

    _body = new QStackedWidget(this);
    // Added first, the busy page is index 0, and the content added at the end is index 1.
    // refresh() switches by these numbers, so the order of the two addWidget calls must stay.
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
    // The right column has a stretch of 7, so the left one gets about 4/11 of the width (36%) with
    // the alternates panel and 3/10 (30%) without it.
    columns->addWidget(left, kind.spareParts ? 4 : 3);

    auto* right = new QWidget(content);
    auto* rightLayout = new QVBoxLayout(right);
    rightLayout->setContentsMargins(0, 0, 0, 0);
    // Only the header card and the cart scroll. The foot is added outside this area, so the totals
    // and buttons stay in view however long the cart grows.
    auto* scroll = new QScrollArea(right);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto* scrolled = new QWidget(scroll);
    auto* scrolledLayout = new QVBoxLayout(scrolled);
    scrolledLayout->setContentsMargins(0, 0, 0, 0);
    scrolledLayout->setSpacing(8);
    scrolledLayout->addWidget(buildHeaderCard());
    scrolledLayout->addWidget(buildCart());
    // Takes up the spare height, so a short cart stays right below the header card instead of
    // being spread out.
    scrolledLayout->addStretch();
    scroll->setWidget(scrolled);
    rightLayout->addWidget(scroll, 1);
    rightLayout->addWidget(buildFoot());
    columns->addWidget(right, 7);
    _body->addWidget(content);
    layout->addWidget(_body, 1);

    // Tab follows the page: the catalogue, then the header card, the cart and the foot.
    QList<QWidget*> order{_search, kind.spareParts ? static_cast<QWidget*>(_parts) : _catalogue};
    // Goes in right behind the shelf list, as the panel stands below it. The other desks leave it
    // out because _alternates is not built there.
    if (kind.spareParts)
        order << _alternates;
    order << headerFields() << _cartView << _totals->discountTypeBox() << _totals->discountField() << _new << _open
          << _print << _save;
    // Each call puts one widget directly after the one before it, so the pairs have to be set from
    // first to last for the chain to hold.
    for (int i = 1; i < order.size(); ++i)
        setTabOrder(order[i - 1], order[i]);

    // Connected only now because refresh() uses widgets from all the panels. The direct call after
    // it draws the state as it already stands, for which no signal will come.
    connect(_state.get(), &DocumentDeskCore::changed, this, &CommercialDeskScreen::refresh);
    refresh(DocumentDeskCore::Everything);
}

QString CommercialDeskScreen::money(double amount) const
{
    return _state->money(amount);
}

// Builds one of two shelves. Spare-parts desks get a plain list filled by refreshShelf, the others
// a table on a CatalogueListModel. refreshShelf tells them apart by whether _catalogueModel is
// set, so it must be set on the table desks only.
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
    // Names the search as the field to which the KeyFocus steps on this screen send the focus
    // back.
    KeyFocus::setScanField(this, _search);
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
    // The message has to be page 0 and the list or table page 1, since refreshShelf picks the page
    // by whether there are rows.
    _shelfStack->addWidget(centredText(QStringLiteral("No items found on catalog."), _shelfStack));
    if (spareParts) {
        _parts = rowList(_shelfStack, _partsModel);
        connect(_parts, &QListView::clicked, this, [this](const QModelIndex& index) { pickShelfRow(index.row()); });
        // activated also comes from the Enter key, so a row can be taken without the mouse.
        connect(_parts, &QListView::activated, this, [this](const QModelIndex& index) { pickShelfRow(index.row()); });
        _shelfStack->addWidget(_parts);
    } else {
        _catalogueModel = new CatalogueListModel(
            QStringLiteral("ITEM"),
            [](const CatalogueProduct& product) {
                const QString code = product.itemCode.isEmpty() ? QStringLiteral("N/A") : product.itemCode;
                // The arg() call with several values fills all four places in one pass, so an item
                // code that contains "%2" is not mistaken for a place. The percent sign after %4
                // is printed as it is.
                return QStringLiteral("%1   Stock : %2   Unit: %3   Tax: %4%")
                    .arg(code, NumberText::quantity(product.stockQuantity), unitText(product.unit),
                         NumberText::real(product.taxPercent.value_or(0)));
            },
            {{QStringLiteral("PRICE"), [this](const CatalogueProduct& product) { return _state->rate(product.sellingPrice); }}},
            {}, this);
        // The item column takes the width that PRICE leaves. Its text is held to one line, where
        // the cart passes allLines instead.
        _catalogue = rowTable(_catalogueModel, _shelfStack);
        _catalogue->verticalHeader()->setDefaultSectionSize(40);
        _catalogue->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
        _catalogue->horizontalHeader()->setSectionResizeMode(1, QHeaderView::ResizeToContents);
        clampColumnText(_catalogue, 0, 1);
        // The clicked row is first turned into a product row by the model, so the view's row
        // number is not used as the product's position.
        const auto take = [this](const QModelIndex& index) { openProduct(_catalogueModel->productRow(index.row())); };
        connect(_catalogue, &QTableView::clicked, this, take);
        connect(_catalogue, &QTableView::activated, this, take);
        _shelfStack->addWidget(_catalogue);
    }
    content->addWidget(_shelfStack, 1);
    return frame;
}

// Builds the panel empty: refreshAlternates writes the title, the message and the rows. The
// message is page 0 and the list page 1, and a pick passes on just the row number, which therefore
// has to match _alternateRows.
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

// Quotations get _validity and a one-line narration, delivery orders _import and a text box. The
// members of the other kind are not created here, so code that serves both kinds has to test them
// before use, as refreshHeader and headerFields do.
QWidget* CommercialDeskScreen::buildHeaderCard()
{
    const bool quotation = _state->kind().isQuotation;
    QFrame* card = whiteCard(this, QStringLiteral("headerCard"),
                             QStringLiteral("QPushButton { text-align: left; padding: 6px; }"
                                            "QLineEdit, QPlainTextEdit { padding: 4px; }"));
    auto* layout = new QVBoxLayout(card);
    auto* title = new QLabel(quotation ? QStringLiteral("Quotation Header Parameters")
                                       : QStringLiteral("Delivery Order Header Parameters"), card);
    title->setStyleSheet(QStringLiteral("font-weight: bold; font-size: 14px; color: #0f172a;"));
    layout->addWidget(title);

    auto* first = new QHBoxLayout;
    _customer = new QPushButton(Icons::icon(Icons::person, QColor(0x03, 0x69, 0xa1)), QString(), card);
    connect(_customer, &QPushButton::clicked, this, [this] { _showCustomerSelectionModal(); });
    KeyFocus::step(_customer, this); // picked or not, the next scan goes to the search, never to this button
    first->addWidget(captioned(QStringLiteral("Customer Account"), _customer, card), 2);
    _number = new QLineEdit(card);
    // The number is never typed: refreshHeader writes it from the state, which takes the final one
    // from the save.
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
        KeyFocus::step(_import, this);
        // The blank caption gives the button the same build as its captioned neighbours, so it
        // lines up with their fields.
        first->addWidget(captioned(QStringLiteral(" "), _import, card), 1);
    }
    layout->addLayout(first);

    auto* second = new QHBoxLayout;
    _referenceNumber = new QLineEdit(card);
    // textEdited fires for the user's typing but not for setText, so the values refreshHeader
    // writes do not come back as input. The other line edits of this card rely on the same thing.
    connect(_referenceNumber, &QLineEdit::textEdited, _state.get(), &DocumentDeskCore::setReferenceNumber);
    second->addWidget(captioned(QStringLiteral("Ref Document Number"), _referenceNumber, card), 1);
    _referenceDate = new QPushButton(Icons::icon(Icons::event, QColor(0x47, 0x55, 0x69)), QString(), card);
    connect(_referenceDate, &QPushButton::clicked, this, &CommercialDeskScreen::pickReferenceDate);
    second->addWidget(captioned(QStringLiteral("Ref Document Date"), _referenceDate, card), 1);
    _contactPerson = new QLineEdit(card);
    connect(_contactPerson, &QLineEdit::textEdited, _state.get(), &CommercialDeskState::setContactPerson);
    second->addWidget(captioned(QStringLiteral("Contact Person"), _contactPerson, card), 1);
    _contactNumber = new QLineEdit(card);
    // This only suggests a keypad to on-screen keyboards; letters from a normal keyboard are still
    // accepted.
    _contactNumber->setInputMethodHints(Qt::ImhDialableCharactersOnly);
    connect(_contactNumber, &QLineEdit::textEdited, _state.get(), &CommercialDeskState::setContactNumber);
    second->addWidget(captioned(QStringLiteral("Contact Number"), _contactNumber, card), 1);
    layout->addLayout(second);

    if (quotation) {
        _narrationLine = new QLineEdit(card);
        TextLimit::apply(_narrationLine, TextLimit::narration);
        connect(_narrationLine, &QLineEdit::textEdited, _state.get(), &DocumentDeskCore::setNarration);
        layout->addWidget(captioned(QStringLiteral("Quotation Terms and Narration"), _narrationLine, card));
    } else {
        _narrationText = new QPlainTextEdit(card);
        TextLimit::apply(_narrationText, TextLimit::narration);
        // Without this, Tab would put a tab character into the text and the Tab order would end
        // here.
        _narrationText->setTabChangesFocus(true);
        // Room for two lines of text plus 16 pixels: with a line spacing of 17 the box is 50
        // pixels high.
        _narrationText->setFixedHeight(_narrationText->fontMetrics().lineSpacing() * 2 + 16);
        // QPlainTextEdit has no textEdited signal, and setPlainText raises textChanged too. The
        // comparison keeps a redraw from being reported to the state as typing.
        connect(_narrationText, &QPlainTextEdit::textChanged, this, [this] {
            if (_narrationText->toPlainText() != _state->narration())
                _state->setNarration(_narrationText->toPlainText());
        });
        layout->addWidget(captioned(QStringLiteral("Document Reference Notes / Terms & Conditions"), _narrationText, card));
    }
    return card;
}

// The order of this list is the Tab order through the card. The fourth place holds whichever of
// _validity and _import the desk has.
QList<QWidget*> CommercialDeskScreen::headerFields() const
{
    QList<QWidget*> fields{_customer, _number, _documentDate, _validity ? _validity : _import, _referenceNumber,
                           _referenceDate, _contactPerson, _contactNumber};
    // The cast gives both branches a common type, as a QLineEdit pointer and a QPlainTextEdit
    // pointer do not convert to each other.
    fields << (_narrationLine ? static_cast<QWidget*>(_narrationLine) : _narrationText);
    return fields;
}

// Message first, table second: refreshCart shows page 1 as soon as there is a line.
QWidget* CommercialDeskScreen::buildCart()
{
    _cartStack = new QStackedWidget(this);
    _cartStack->addWidget(centredText(_state->kind().isQuotation
                                          ? QStringLiteral("Quotation cart empty. Click items on the left side to compile.")
                                          : QStringLiteral("Delivery Order cart is empty. Click items on the left side to compile."),
                                      _cartStack, QStringLiteral("color: #94a3b8; font-style: italic; padding: 24px;")));
    _cartModel = new CommercialCartModel(*_state, this);
    _cartView = rowTable(_cartModel, _cartStack);
    // The table never scrolls itself. refreshCart makes it as high as its rows and the surrounding
    // scroll area moves it, so a height set too small would cut lines off with no way to reach
    // them.
    _cartView->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    _cartView->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // refreshCart multiplies this row height by the number of lines to size the table.
    _cartView->verticalHeader()->setDefaultSectionSize(44);
    QHeaderView* header = _cartView->horizontalHeader();
    // Sets the mode of all columns at once, so it must come before the remove column's own mode,
    // which it would otherwise overwrite. Fixed then keeps that column at 40 pixels while the rest
    // share the width.
    header->setSectionResizeMode(QHeaderView::Stretch);
    header->setSectionResizeMode(CommercialCartModel::removeColumn, QHeaderView::Fixed);
    header->resizeSection(CommercialCartModel::removeColumn, 40);
    clampColumnText(_cartView, CommercialCartModel::itemColumn, ClampedTextDelegate::allLines); // the name whole
    _cartView->installEventFilter(this);
    // A click acts only in the remove column. refreshHeader hides that column on a read-only
    // document, so its lines cannot be removed this way.
    connect(_cartView, &QTableView::clicked, this, [this](const QModelIndex& index) {
        if (index.column() == CommercialCartModel::removeColumn)
            _state->removeLine(index.row());
    });
    _cartStack->addWidget(_cartView);
    return _cartStack;
}

QWidget* CommercialDeskScreen::buildFoot()
{
    QFrame* foot = namedFrame(this, QStringLiteral("deskFoot"),
                              QStringLiteral("#deskFoot { background: white; border-top: 1px solid #e2e8f0; }"));
    auto* layout = new QVBoxLayout(foot);
    // The panel reads the state directly and writes amounts through money(), so they take the same
    // form as elsewhere on the desk.
    _totals = new DocumentTotalsPanel(*_state, [this](double amount) { return money(amount); }, foot);
    layout->addWidget(_totals);
    auto* buttons = new QHBoxLayout;
    const QColor ink(0x0f, 0x17, 0x2a);
    _new = new QPushButton(Icons::icon(Icons::add, ink), QStringLiteral("New"), foot);
    KeyFocus::leaving(_new);
    _open = new QPushButton(Icons::icon(Icons::folderOpen, ink), QStringLiteral("Open"), foot);
    _print = new QPushButton(Icons::icon(Icons::print, ink), QStringLiteral("Print"), foot);
    // Created without text or icon: refreshCart sets both, as they depend on whether the save will
    // be an update.
    _save = new QPushButton(foot);
    _save->setStyleSheet(QStringLiteral("QPushButton { background: #15803d; color: white; font-weight: bold; padding: 8px; "
                                        "border-radius: 4px; } QPushButton:disabled { background: #94a3b8; }"
                                        "QPushButton:focus { outline: 2px solid #f59e0b; }"));
    for (QPushButton* button : {_new, _open, _print}) {
        // An auto-default button in a dialog can be pressed by Enter while the focus is in another
        // field; switched off, none of these buttons starts that way.
        button->setAutoDefault(false);
        buttons->addWidget(button, 1);
    }
    _save->setAutoDefault(false);
    // With a stretch of 2 against three times 1, the save button gets about two fifths of the row.
    buttons->addWidget(_save, 2);
    layout->addLayout(buttons);
    // The guard is asked first, and a no leaves the desk as it is; only then does the state start
    // an empty document.
    connect(_new, &QPushButton::clicked, this, [this] {
        if (LeaveGuard::mayDrop(this))
            _state->startNewDocument();
    });
    connect(_open, &QPushButton::clicked, this, &CommercialDeskScreen::openHistory);
    connect(_print, &QPushButton::clicked, this, &CommercialDeskScreen::print);
    // The returned bool is dropped here; the user learns the outcome from the messages
    // saveDocument reports.
    connect(_save, &QPushButton::clicked, _state.get(), &CommercialDeskState::saveDocument);
    // Opened, saved or refused, the next scan goes to the search.
    for (QPushButton* button : {_open, _save})
        KeyFocus::step(button, this);
    return foot;
}

// Loads the desk's data on the first show only, so hiding the screen and coming back does not load
// again.
void CommercialDeskScreen::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (_started)
        return;
    // Set before the timer is started, so a second show before it fires cannot queue a second
    // load.
    _started = true;
    // A zero timer lets the show event finish before the load begins. With this as its context,
    // the call is dropped if the screen is destroyed first.
    QTimer::singleShot(0, this, [this] { _state->_loadMasterAndHistoryData(); });
}

// ---- The four desks -------------------------------------------------------------------------------------------

QuotationScreen::QuotationScreen(QWidget* parent)
    : CommercialDeskScreen(std::make_unique<QuotationScreenState>(), parent)
{
}

// Like the other three desks, it adds nothing to the base but its own state class, whose kind()
// gives the desk its shape.
QuotationScreenAuto::QuotationScreenAuto(QWidget* parent)
    : CommercialDeskScreen(std::make_unique<QuotationScreenAutoState>(), parent)
{
}

DeliveryOrderGeneralScreen::DeliveryOrderGeneralScreen(QWidget* parent)
    : CommercialDeskScreen(std::make_unique<DeliveryOrderGeneralScreenState>(), parent)
{
}

// The state passes into the base class, which owns it and reads kind() while building the panels,
// so the kind must be settled once the state is constructed.
DeliveryOrderScreen::DeliveryOrderScreen(QWidget* parent)
    : CommercialDeskScreen(std::make_unique<DeliveryOrderScreenState>(), parent)
{
}
