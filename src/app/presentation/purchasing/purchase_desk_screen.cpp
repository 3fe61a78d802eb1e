/*
 * Builds and runs the entry screen of a purchase document: a searchable product list on the left,
 * the document's lines, totals and actions on the right. Input goes to the PurchaseDeskState,
 * whose changed signal comes back through refresh() with flags telling which widgets to read
 * again, so the state stays the one source of the figures. buildDesk() has to run before the
 * screen is shown or refreshed, since it sets _desk and _frame and creates the widgets; the first
 * showing then starts load(). A product clicked, chosen with Enter or scanned goes through
 * openProduct() and its item dialog. _dialog remembers the dialog last opened, and the focus
 * returns to the search afterwards so that the next scan lands there.
 */
#include "presentation/purchasing/purchase_desk_screen.h"
#include "presentation/widgets/clamped_text_delegate.h"

#include "core/app_date.h"
#include "core/document_file_name.h"
#include "core/number_text.h"
#include "presentation/framework/app_navigator.h"
#include "presentation/framework/key_focus.h"
#include "presentation/framework/scan_burst_guard.h"
#include "presentation/framework/window_sheet.h"
#include "presentation/printing/pdf_preview_screen.h"
#include "presentation/widgets/date_picker_dialog.h"
#include "presentation/widgets/icons.h"
#include "presentation/widgets/row_table.h"
#include "presentation/framework/screen_parts.h"
#include "presentation/framework/leave_guard.h"

#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QHideEvent>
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

namespace {

constexpr char16_t kAddIcon = 0xe145; // "add" of the icon font
const QColor kRed(0xc6, 0x28, 0x28);
const QColor kOrange(0xef, 0x6c, 0x00);
const QColor kGreen(0x2e, 0x7d, 0x32);

// Catalogue and cart are both made here, so their rows start from the same default height.
QTableView* tableView(QAbstractItemModel* model, QWidget* parent)
{
    QTableView* view = rowTable(model, parent);
    view->verticalHeader()->setDefaultSectionSize(40);
    return view;
}

// Stands in for a table without rows. Both stacks add it before their table, as page 0, which is
// the page refreshDesk() selects when the row count is zero.
QLabel* placeholder(const QString& text, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setAlignment(Qt::AlignCenter);
    label->setStyleSheet(QStringLiteral("color: #90a4ae;"));
    return label;
}

} // namespace

namespace PurchaseDeskLook {

// The bounds are tested in order: zero or negative stock is red, anything above 0 up to and
// including 5 is orange, the rest green. So 0 is red, 0.5 and 5 are orange, 5.5 is green.
QColor stockColour(double stock)
{
    return stock <= 0 ? kRed : stock <= 5 ? kOrange : kGreen;
}

// A unit made only of spaces counts as empty and reads PCS; any other is shown in upper case, "kg"
// as "KG".
QString unitText(const QString& unit)
{
    return unit.trimmed().isEmpty() ? QStringLiteral("PCS") : unit.toUpper();
}

} // namespace PurchaseDeskLook

// ---- Cart model -----------------------------------------------------------------------------------------------

PurchaseCartModel::PurchaseCartModel(const PurchaseDeskState& state, QObject* parent)
    : QAbstractTableModel(parent), _state(state)
{
}

// A flat table has no child rows, hence zero for a valid parent. The count is read from the
// state's current lines; no copy is kept here.
int PurchaseCartModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(_state.lines().size());
}

int PurchaseCartModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : columnCount_;
}

// Answers from the state on every call, so the cells hold nothing that could go stale. An invalid
// index, or a row past the current end, gives an empty value instead of reaching beyond the lines;
// so does any role or column not handled below.
QVariant PurchaseCartModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    const DocumentLine& line = _state.lines().at(index.row());
    if (role == Qt::DisplayRole) {
        switch (index.column()) {
        case itemColumn:
            // Name and tax note share one cell on two lines. The percentage is the line's own and
            // appears only while the document applies tax.
            return line.name + QLatin1Char('\n')
                   + (_state.taxApplies() ? QStringLiteral("Tax: %1%").arg(NumberText::real(line.taxPercent))
                                          : QStringLiteral("Tax not applicable"));
        case qtyColumn:
            return NumberText::quantity(line.quantity);
        case rateColumn:
            return _state.currency().cost(line.cost);
        case totalColumn:
            // Plain cost times quantity with no tax added: a cost of 12.5 and a quantity of 4 give
            // 50.
            return _state.money(line.cost * line.quantity);
        }
    }
    // The minus and plus cells carry an icon and no text. They work as buttons only because
    // cartWidget() handles clicks on these two columns.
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

// Titles are found by position, so their order has to match the column numbers used in data().
// value() gives an empty string for a section past the end.
QVariant PurchaseCartModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return {};
    return QStringList{QStringLiteral("ITEM NAME"), QString(), QStringLiteral("QTY"), QString(), QStringLiteral("RATE"),
                       QStringLiteral("TOTAL")}
        .value(section);
}

// A full reset instead of row inserts and removals, because the lines have already changed in the
// state when this runs. It also drops the view's current cell, which refreshDesk() therefore notes
// beforehand and sets again.
void PurchaseCartModel::reload()
{
    beginResetModel();
    endResetModel();
}

// ---- Screen ---------------------------------------------------------------------------------------------------

QWidget* PurchaseDeskScreen::buildPanel(PurchaseDeskState& state, std::function<void()> startNew,
                                        const QList<DeskAction>& actions, QList<QWidget*>& tabStops)
{
    // Stacks the panel from top to bottom and collects tabStops in the same order for buildDesk()
    // to chain. _frame has to be filled in already, since names, captions and colours are taken
    // from it.
    auto* panel = new QFrame(this);
    panel->setObjectName(_frame.panelName);
    // The rule is tied to the panel's object name, so the background and border do not spread to
    // the widgets inside it.
    panel->setStyleSheet(QStringLiteral("#%1 { background: #fafafa; border-left: 1px solid #cfd8dc; }").arg(_frame.panelName));
    auto* layout = new QVBoxLayout(panel);

    auto* numberRow = new QHBoxLayout;
    numberRow->addWidget(new QLabel(_frame.numberCaption, panel));
    _voucherNumber = new QLabel(panel);
    _voucherNumber->setStyleSheet(QStringLiteral("font-weight: bold; color: %1;").arg(_frame.accent));
    _voucherNumber->setTextInteractionFlags(Qt::TextSelectableByMouse);
    numberRow->addWidget(_voucherNumber, 1);
    _voucherDate = new QPushButton(panel);
    if (_frame.dateIcon)
        _voucherDate->setIcon(Icons::icon(_frame.dateIcon, QColor(0x37, 0x47, 0x4f)));
    connect(_voucherDate, &QPushButton::clicked, this, &PurchaseDeskScreen::pickVoucherDate);
    numberRow->addWidget(_voucherDate);
    layout->addLayout(numberRow);
    // addHeaderRows() gets the layout at this point so that its rows come below the number and
    // above the supplier card, and its widgets follow the date button in the tab order.
    tabStops << _voucherDate << addHeaderRows(panel, layout);

    _supplierCard = new QPushButton(panel);
    _supplierCard->setMinimumHeight(44);
    _supplierCard->setIconSize(QSize(22, 22));
    layout->addWidget(_supplierCard);
    tabStops << _supplierCard;

    layout->addWidget(cartWidget(state, panel), 1);
    // cartWidget() has just created _cartView, so this line cannot move above that call.
    tabStops << _cartView;
    layout->addWidget(totalsWidget(panel));
    tabStops << addFooterRows(panel, layout);
    layout->addWidget(actionRow(panel, std::move(startNew), actions));
    // Collected from the finished row, so a button added in actionRow() joins the tab order
    // without being named here.
    for (QPushButton* button : _actions->findChildren<QPushButton*>())
        tabStops << button;
    return panel;
}

// Adds no footer rows: the empty list lets the tab order run straight from the cart to the action
// buttons.
QList<QWidget*> PurchaseDeskScreen::addFooterRows(QWidget*, QVBoxLayout*)
{
    return {};
}

// Puts the new-document button and the caller's actions on the left, print and save on the right.
// It sets _print and _save, which refreshDesk() styles and enables, so it has to run before the
// first refresh.
QWidget* PurchaseDeskScreen::actionRow(QWidget* panel, std::function<void()> startNew, const QList<DeskAction>& actions)
{
    _actions = new QWidget(panel);
    _actions->setObjectName(_frame.actionsName);
    auto* buttons = new QHBoxLayout(_actions);
    buttons->setContentsMargins(0, 0, 0, 0);
    // startNew is moved into the click handler, which lives on after this call returns.
    buttons->addWidget(newDocumentButton(Icons::icon(Icons::description, QColor(0x37, 0x47, 0x4f)), _actions,
                                         [this, startNew = std::move(startNew)] {
                                             startNew();
                                             focusSearch();
                                         }));
    for (const DeskAction& action : actions) {
        auto* button = new QPushButton(Icons::icon(action.icon, QColor(0x37, 0x47, 0x4f)), action.text, _actions);
        // The connection keeps its own copy of action.run, so the list may go away after this
        // call. With the screen as context, the click stops working once the screen is destroyed.
        connect(button, &QPushButton::clicked, this, action.run);
        KeyFocus::step(button, this); // IMPORT PO, OPEN: imported, opened or refused, the next scan goes to the search
        buttons->addWidget(button);
    }
    buttons->addStretch();
    // Stays enabled while the document is unsaved; refreshDesk() only gives it a paler colour
    // then.
    _print = new QPushButton(Icons::icon(Icons::print, Qt::white), QStringLiteral("PRINT"), _actions);
    connect(_print, &QPushButton::clicked, this, [this] { print(); });
    _save = new QPushButton(Icons::icon(Icons::save, Qt::white), _frame.saveCaption, _actions);
    _save->setStyleSheet(QStringLiteral("QPushButton { background: %1; color: white; padding: 6px 18px; }"
                                        "QPushButton:disabled { background: #b0bec5; }")
                             .arg(_frame.saveColour));
    connect(_save, &QPushButton::clicked, this, [this] {
        save();
        focusSearch(); // saved or refused, the next scan goes to the search
    });
    buttons->addWidget(_print);
    buttons->addWidget(_save);
    return _actions;
}

QWidget* PurchaseDeskScreen::cartWidget(PurchaseDeskState& state, QWidget* panel)
{
    _cartStack = new QStackedWidget(panel);
    // The model reads the same state that the clicks and keys of the cart change.
    _cartModel = new PurchaseCartModel(state, this);
    _cartView = tableView(_cartModel, _cartStack);
    auto* header = _cartView->horizontalHeader();
    header->setSectionResizeMode(PurchaseCartModel::itemColumn, QHeaderView::Stretch);
    clampColumnText(_cartView, PurchaseCartModel::itemColumn, ClampedTextDelegate::allLines); // the name whole
    for (const int column : {int(PurchaseCartModel::minusColumn), int(PurchaseCartModel::plusColumn)}) {
        header->setSectionResizeMode(column, QHeaderView::Fixed);
        header->resizeSection(column, 32);
    }
    // The cost and the total as wide as their texts: a currency stays on the line of its figure.
    for (const int column : {int(PurchaseCartModel::rateColumn), int(PurchaseCartModel::totalColumn)})
        header->setSectionResizeMode(column, QHeaderView::ResizeToContents);
    // Brings the minus, plus, equals and Delete keys of the table to eventFilter().
    _cartView->installEventFilter(this);
    // The click only changes the state; the new figures come back through its changed signal and a
    // reload of the model. The handler holds the state by reference, so the state has to live as
    // long as these clicks can arrive.
    connect(_cartView, &QTableView::clicked, this, [this, &state](const QModelIndex& index) {
        if (index.column() == PurchaseCartModel::minusColumn)
            state.decreaseQuantity(index.row());
        else if (index.column() == PurchaseCartModel::plusColumn)
            state.increaseQuantity(index.row());
    });
    _cartStack->addWidget(placeholder(_frame.emptyCart, _cartStack));
    _cartStack->addWidget(_cartView);
    return _cartStack;
}

// Makes one caption and amount pair for each caption of the frame. refreshDesk() fills them by
// position with subtotal, CGST, SGST, IGST and VAT, so the frame has to supply at least five
// captions in that order.
QWidget* PurchaseDeskScreen::totalsWidget(QWidget* panel)
{
    const QStringList& captions = _frame.totalCaptions;
    auto* totals = new QWidget(panel);
    auto* grid = new QGridLayout(totals);
    grid->setContentsMargins(0, 0, 0, 0);
    for (int i = 0; i < captions.size(); ++i) {
        auto* caption = new QLabel(captions[i], totals);
        auto* amount = new QLabel(totals);
        amount->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        grid->addWidget(caption, i, 0);
        grid->addWidget(amount, i, 1);
        _totalRows.append(qMakePair(caption, amount));
    }
    _grandCaption = new QLabel(_frame.grandCaption, totals);
    _grandCaption->setStyleSheet(QStringLiteral("font-weight: bold;"));
    _grandTotal = new QLabel(totals);
    _grandTotal->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    _grandTotal->setStyleSheet(QStringLiteral("font-weight: bold; font-size: 18px; color: #c2410c;"));
    // The grand total takes the row after the last caption: with five captions in rows 0 to 4 it
    // lies in row 5.
    grid->addWidget(_grandCaption, int(captions.size()), 0);
    grid->addWidget(_grandTotal, int(captions.size()), 1);
    return totals;
}

void PurchaseDeskScreen::buildDesk(PurchaseDeskState& state, const PurchaseDeskFrame& frame, CatalogueListModel* catalogue,
                                   std::function<void()> startNew, const QList<DeskAction>& actions)
{
    // Both are set first because the builders below read _frame, and the handlers and
    // refreshDesk() read _desk. Only the state's address is kept, so the state has to outlive its
    // use by the screen.
    _desk = &state;
    _frame = frame;
    // The guard gets a question, not an answer: unsavedEntries() is read when the guard asks, so
    // later entries count.
    LeaveGuard::watch(this, [this] { return _desk->unsavedEntries(); });
    state.setUserReport(&_report);
    QList<QWidget*> panelStops;
    // Built before the form that will hold it. Its parent is the screen for now; formLayout moves
    // it under the form further down.
    QWidget* panel = buildPanel(state, std::move(startNew), actions, panelStops);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    auto* bar = new QWidget(this);
    bar->setObjectName(QStringLiteral("topBar"));
    bar->setStyleSheet(QStringLiteral("#topBar { background: #eceff1; border-bottom: 1px solid #cfd8dc; }"));
    auto* barLayout = new QHBoxLayout(bar);
    auto* back = new QPushButton(style()->standardIcon(QStyle::SP_ArrowBack), QStringLiteral("Dashboard"), bar);
    // Neither a click nor Tab moves the focus to this button, so the keyboard stays where it was.
    back->setFocusPolicy(Qt::NoFocus);
    back->setFlat(true);
    connect(back, &QPushButton::clicked, this, [this] { AppNavigator::pop(this); });
    barLayout->addWidget(back);
    barLayout->addWidget(new QLabel(QStringLiteral("Dashboard  ›  <b>%1</b>").arg(_frame.title), bar));
    barLayout->addStretch();
    _taxBox = new QWidget(bar);
    auto* taxLayout = new QHBoxLayout(_taxBox);
    taxLayout->setContentsMargins(0, 0, 0, 0);
    _taxSwitch = new QCheckBox(QStringLiteral("Tax"), _taxBox);
    _taxWord = new QLabel(_taxBox);
    taxLayout->addWidget(_taxSwitch);
    taxLayout->addWidget(_taxWord);
    // When the state refuses the change, the box shows a tick the state does not hold. Reading the
    // header again puts the box back, and the signal blocker in refreshDesk() keeps that from
    // calling this handler a second time.
    connect(_taxSwitch, &QCheckBox::toggled, this, [this](bool on) {
        if (!_desk->setTaxApplies(on))
            refreshDesk(DocumentDeskCore::Header);
    });
    barLayout->addWidget(_taxBox);
    layout->addWidget(bar);

    // Page 0 is the loading bar and page 1 the form; refreshDesk() selects them by these numbers,
    // so the order of the addWidget() calls matters.
    _body = new QStackedWidget(this);
    auto* loading = new QWidget(_body);
    auto* loadingLayout = new QVBoxLayout(loading);
    auto* progress = new QProgressBar(loading);
    // A range from 0 to 0 turns the bar into a busy indicator without a percentage.
    progress->setRange(0, 0);
    progress->setMaximumWidth(240);
    loadingLayout->addWidget(progress, 0, Qt::AlignCenter);
    _body->addWidget(loading);
    auto* form = new QWidget(_body);
    auto* formLayout = new QHBoxLayout(form);
    formLayout->setContentsMargins(0, 0, 0, 0);

    auto* pane = new QWidget(form);
    auto* paneLayout = new QVBoxLayout(pane);
    auto* heading = new QHBoxLayout;
    auto* caption = new QLabel(QStringLiteral("PRODUCT CATALOG"), pane);
    caption->setStyleSheet(QStringLiteral("font-weight: bold;"));
    _badge = new QLabel(pane);
    _badge->setStyleSheet(QStringLiteral("background: #c2410c; color: white; border-radius: 8px; padding: 1px 8px;"));
    heading->addWidget(caption);
    heading->addWidget(_badge);
    heading->addStretch();
    paneLayout->addLayout(heading);
    _search = new QLineEdit(pane);
    _search->setPlaceholderText(_frame.searchHint);
    _search->addAction(Icons::icon(Icons::search, QColor(0x60, 0x7d, 0x8b)), QLineEdit::LeadingPosition);
    // Lets eventFilter() act on Down, Escape and Enter before the field handles them itself.
    _search->installEventFilter(this);
    KeyFocus::setScanField(this, _search);
    // Typed text goes straight to the state; the narrowed list returns through refreshDesk() and
    // its Catalogue flag.
    connect(_search, &QLineEdit::textChanged, &state, &PurchaseDeskState::setSearchText);
    paneLayout->addWidget(_search);
    _catalogueStack = new QStackedWidget(pane);
    _catalogueModel = catalogue;
    // The screen becomes the model's owner and deletes it with itself, so the caller must not
    // delete it.
    _catalogueModel->setParent(this);
    _catalogue = tableView(_catalogueModel, _catalogueStack);
    _catalogue->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    clampColumnText(_catalogue, 0, 1);
    _catalogue->installEventFilter(this);
    // One click is enough to open the item dialog. product() may have nothing for a row, so its
    // result is tested first.
    connect(_catalogue, &QTableView::clicked, this, [this](const QModelIndex& index) {
        if (const auto product = _catalogueModel->product(index.row()))
            openProduct(*product);
    });
    _catalogueStack->addWidget(placeholder(QStringLiteral("No products found."), _catalogueStack));
    _catalogueStack->addWidget(_catalogue);
    paneLayout->addWidget(_catalogueStack, 1);

    // The stretch factors share the width 2 to 3: of 1000 pixels about 400 go to the catalogue and
    // 600 to the panel, as far as minimum sizes allow.
    formLayout->addWidget(pane, 2);
    formLayout->addWidget(panel, 3);
    _body->addWidget(form);
    layout->addWidget(_body, 1);
    // setTabOrder() links two widgets at a time, so each stop is tied to the one before it:
    // search, catalogue, then the panel's stops from the date button to the action buttons.
    QWidget* previous = _search;
    for (QWidget* stop : QList<QWidget*>{_catalogue} + panelStops) {
        setTabOrder(previous, stop);
        previous = stop;
    }

    connect(&state, &DocumentDeskCore::changed, this, &PurchaseDeskScreen::refresh);
    // The signal only covers changes from now on, so this first full pass fills the widgets from
    // what the state already holds. It needs all of them to exist and therefore comes after the
    // building.
    refresh(DocumentDeskCore::Everything);
    // A scan typed while a dialog of the desk is open is not typed into the dialog's fields; one typed into the search
    // is taken by its code alone, never joined to what the search held.
    auto* scans = new ScanBurstGuard(this, ScanBurstGuard::Delivery::AtOnce, [this](const QString& code) { takeScanHeldByDialog(code); });
    scans->takeScansFrom(_search);
}

// The common widgets are brought up to date first, so refreshPanel() can build on them.
void PurchaseDeskScreen::refresh(DocumentDeskCore::Changes what)
{
    refreshDesk(what);
    refreshPanel(what);
}

// Copies the state into the widgets, one block for each group of flags. The groups overlap on
// purpose: switching tax is a Header change, yet it alters the text of the cart lines and which
// totals are shown. Nothing here may write back to the state, hence the signal blockers.
void PurchaseDeskScreen::refreshDesk(DocumentDeskCore::Changes what)
{
    const PurchaseDeskState& state = *_desk;
    if (what & DocumentDeskCore::Status) {
        _body->setCurrentIndex(state.isLoading() ? 0 : 1);
        _save->setEnabled(state.canSave());
        _print->setStyleSheet(state.isSaved() ? QStringLiteral("QPushButton { background: #263238; color: white; padding: 6px 18px; }")
                                              : QStringLiteral("QPushButton { background: #90a4ae; color: white; padding: 6px 18px; }"));
    }
    // Status counts here as well, because the tax switch is locked once the document is saved.
    if (what & (DocumentDeskCore::Header | DocumentDeskCore::Status)) {
        _voucherNumber->setText(state.voucherNumber());
        _voucherDate->setText(_frame.dateCaption + QStringLiteral(": ") + AppDate::format(state.voucherDate()));
        _taxBox->setVisible(state.isTaxEnabled());
        {
            // Without the blocker setChecked() would emit toggled and hand the state its own value
            // as if the user had clicked.
            const QSignalBlocker block(_taxSwitch);
            _taxSwitch->setChecked(state.taxApplies());
        }
        _taxSwitch->setEnabled(!state.isSaved());
        _taxWord->setText(state.taxApplies() ? QStringLiteral("APPLICABLE") : QStringLiteral("NO TAX"));
        _taxWord->setStyleSheet(state.taxApplies() ? QStringLiteral("color: #2e7d32; font-weight: bold;")
                                                   : QStringLiteral("color: #ef6c00; font-weight: bold;"));
    }
    if (what & DocumentDeskCore::Catalogue) {
        // An equal text is left alone: setText() would move the cursor to the end while the user
        // is typing in the middle.
        if (_search->text() != state.searchText()) {
            const QSignalBlocker block(_search);
            _search->setText(state.searchText());
        }
        // The badge and the page choice below read the row count that sync() leaves, so it has to
        // come first.
        _catalogueModel->sync(state.catalogue(), state.listedProducts());
        _badge->setText(QString::number(_catalogueModel->rowCount()));
        _catalogueStack->setCurrentIndex(_catalogueModel->rowCount() > 0 ? 1 : 0);
    }
    if (what & (DocumentDeskCore::Lines | DocumentDeskCore::Header)) {
        // Noted before the reload, which clears the current cell. The row is then fitted to the
        // new length: with row 3 current and three lines left, row 2 is chosen; with no current
        // row, -1 becomes 0.
        const int row = _cartView->currentIndex().row();
        _cartModel->reload();
        // An empty cart is left out because std::clamp needs an upper bound no lower than the
        // lower one, and here it would be -1 against 0.
        if (_cartModel->rowCount() > 0)
            _cartView->setCurrentIndex(_cartModel->index(std::clamp(row, 0, _cartModel->rowCount() - 1), 0));
        _cartStack->setCurrentIndex(_cartModel->rowCount() > 0 ? 1 : 0);
    }
    if (what & (DocumentDeskCore::Totals | DocumentDeskCore::Header | DocumentDeskCore::Lines)) {
        const PurchaseTotals totals = state.purchaseFigures();
        // INDIAN_GST brings up the three GST rows, any other regime the VAT row; with tax off none
        // of the four is shown.
        const bool gst = state.taxRegime() == QLatin1String("INDIAN_GST");
        const bool on = state.taxApplies();
        // While tax applies every row of the regime stands (CGST, SGST and IGST, the unused ones at zero), so the
        // totals keep their height as lines come and go and as the supplier's state changes.
        const QList<std::pair<double, bool>> rows{{totals.subtotal, on || _frame.subtotalAlways},
                                                  {totals.tax.cgst, on && gst},
                                                  {totals.tax.sgst, on && gst},
                                                  {totals.tax.igst, on && gst},
                                                  {totals.tax.vat, on && !gst}};
        // Figures and label pairs are matched by position. Hidden rows get their text too, so they
        // are current when they appear.
        for (int i = 0; i < rows.size(); ++i) {
            _totalRows[i].second->setText(state.money(rows[i].first));
            _totalRows[i].first->setVisible(rows[i].second);
            _totalRows[i].second->setVisible(rows[i].second);
        }
        _grandTotal->setText(state.money(totals.grandTotal));
    }
}

// Gives one "caption amount" line for each row in use, the grand total last. isHidden() looks at
// the row's own setting, where isVisible() would also be false while the screen itself is not on
// display.
QString PurchaseDeskScreen::totalsText() const
{
    QStringList rows;
    for (const auto& [caption, amount] : _totalRows)
        if (!caption->isHidden())
            rows << caption->text() + QLatin1Char(' ') + amount->text();
    rows << _grandCaption->text() + QLatin1Char(' ') + _grandTotal->text();
    return rows.join(QLatin1Char('\n'));
}

void PurchaseDeskScreen::openDialog(QDialog* dialog)
{
    // Whatever was picked (a supplier, a date, a stored document) or not, the keyboard goes back to the search: no
    // button of the desk keeps it where a scan's Return would press it.
    connect(dialog, &QDialog::finished, this, &PurchaseDeskScreen::focusSearch);
    // Deleted later, not at once, because the dialog is still in the middle of emitting this
    // signal.
    connect(dialog, &QDialog::finished, dialog, &QObject::deleteLater);
    _dialog = dialog;
    // open() returns immediately, so whatever the user decides arrives through the dialog's
    // signals and callbacks.
    dialog->open();
}

void PurchaseDeskScreen::focusSearch()
{
    // What the search holds is selected: the next code typed or scanned replaces it, never runs on from it.
    _search->setFocus(Qt::OtherFocusReason);
    _search->selectAll();
}

// The dialog does not touch the document itself: its first callback hands the product and the
// typed texts to addTypedLine() and returns whether the line was taken, the second supplies the
// state's reason for a refusal.
void PurchaseDeskScreen::openProduct(const CatalogueProduct& product)
{
    // One dialog at a time: a further click or Enter while one is up does nothing.
    if (dialogOpen())
        return;
    auto* dialog = new PurchaseItemDialog(this, _frame.dialogs, product, _desk->currency(),
                                          [this](const CatalogueProduct& item, const QString& quantity, const QString& cost) {
                                              return addTypedLine(item, quantity, cost);
                                          },
                                          [this] { return _desk->lastLineProblem(); });
    connect(dialog, &QDialog::finished, this, &PurchaseDeskScreen::focusSearch);
    connect(dialog, &QDialog::finished, dialog, &QObject::deleteLater);
    // The sheet lives in the window, not in the desk, and calls the desk: it goes with the desk at once.
    connect(this, &QObject::destroyed, dialog, [dialog] { delete dialog; });
    // Recorded before the sheet opens, so that takeScanHeldByDialog() and hideEvent() can find it.
    _dialog = dialog;
    // A sheet inside the desk's window, never a window of its own: the keys a scanner types while it comes up reach
    // it, and so the burst guard, whole.
    openInWindow(dialog, this);
}

// The checks run in order: an item line still open, another modal dialog, a document that takes no
// lines. Only a scan that passes all three goes on to takeCode(); the others are told to the user,
// not dropped silently.
void PurchaseDeskScreen::takeScanHeldByDialog(const QString& code)
{
    // The open line is taken as it stands (as its confirming button takes it); the scan is then the next line. A
    // line that cannot be taken keeps its dialog, which says why and that the code was not taken.
    if (auto* item = qobject_cast<PurchaseItemDialog*>(_dialog.data()); item && item->isVisible() && !item->takeLineForScan(code))
        return;
    // The desk's own window does not count as an obstacle, in case it is modal itself.
    if (QWidget* modal = QApplication::activeModalWidget(); modal && modal != window()) {
        _report.error(QStringLiteral("Scan \"%1\" not taken: answer the open dialog first.").arg(code));
        return;
    }
    if (_desk->isReadOnly() || _desk->isLoading() || _desk->loadFailed()) {
        _report.error(QStringLiteral("Scan \"%1\" not taken: this document takes no new lines.").arg(code));
        return;
    }
    takeCode(code);
}

void PurchaseDeskScreen::takeCode(const QString& code)
{
    // The product whose code it is, whatever the list shows first; a refused code leaves nothing behind to spoil the
    // next scan.
    QString shared; // the refusal of a code several products carry: none of them is taken
    const std::optional<int> product = _desk->catalogue()->productOfCode(code, shared);
    // textChanged carries this to the state, so the list follows: a known code becomes the search
    // text, an unknown one empties the search.
    _search->setText(product ? code : QString());
    focusSearch();
    if (!product) {
        _report.error(!shared.isEmpty() ? shared : QStringLiteral("Barcode not found: \"%1\"").arg(code));
        return;
    }
    // The number is a position in the whole catalogue, not a row of the narrowed list, so it is
    // looked up there and not in _catalogueModel.
    openProduct(_desk->catalogue()->at(*product));
}

void PurchaseDeskScreen::openSupplierPicker(std::function<void(const QVariantMap&)> pick, std::function<void()> reset)
{
    // Tested before the dialog is created, so none is made only to be thrown away.
    if (dialogOpen())
        return;
    openDialog(new SupplierPickerDialog(this, *_desk, _frame.dialogs, std::move(pick), std::move(reset)));
}

void PurchaseDeskScreen::pickVoucherDate()
{
    openDatePicker(_frame.dateCaption, _desk->voucherDate(), [this](const QDate& day) { _desk->setVoucherDate(day); });
}

// apply is called only when the dialog is accepted; a cancelled one leaves the date as it was.
void PurchaseDeskScreen::openDatePicker(const QString& title, const QDateTime& current,
                                        std::function<void(const QDate&)> apply)
{
    if (dialogOpen())
        return;
    auto* dialog = new DatePickerDialog(this, title, current.date(), QDate(2000, 1, 1), QDate(2101, 1, 1));
    // The dialog can still be read here, since openDialog() has it deleted only when control is
    // back in the event loop.
    connect(dialog, &QDialog::accepted, this, [dialog, apply = std::move(apply)] { apply(dialog->selectedDate()); });
    openDialog(dialog);
}

// printing is called only for a saved document. A result without a PDF is reported as the caller's
// text followed by the failure; otherwise the preview opens with a file name made from the prefix
// and the document's number.
void PurchaseDeskScreen::printSaved(const QString& unsaved, const QString& failed, const QString& filePrefix,
                                    const std::function<Printed()>& printing)
{
    if (!_desk->isSaved()) {
        _report.success(unsaved);
        return;
    }
    const Printed printed = printing();
    if (!printed.pdf) {
        _report.error(failed + printed.failure);
        return;
    }
    AppNavigator::push(new PdfPreviewScreen(*printed.pdf, documentFileName(filePrefix, printed.number)));
}

// Presets what the supplier documents have in common, the party caption; the caller gives the
// rest, and options not set here keep their defaults.
DocumentHistoryOptions PurchaseDeskScreen::supplierHistory(const QString& voucherType, const QString& title,
                                                           const QString& emptyMessage, ToastType emptyReport,
                                                           const QString& numberCaption, const QString& noPartyName)
{
    DocumentHistoryOptions options;
    options.voucherType = voucherType;
    options.title = title;
    options.emptyMessage = emptyMessage;
    options.emptyReport = emptyReport;
    options.numberCaption = numberCaption;
    options.partyCaption = QStringLiteral("Supplier Name");
    options.noPartyName = noPartyName;
    return options;
}

void PurchaseDeskScreen::openHistory(const DocumentHistoryOptions& options, std::function<void(qint64)> picked)
{
    // A document may be picked after the screen has gone. The guarded pointer then makes the pick
    // do nothing, since picked may reach into the screen.
    QPointer<PurchaseDeskScreen> self(this);
    DocumentHistory::open(this, options, _desk->currencySymbol(), _desk->decimalPlaces(), _report,
                          [self, picked = std::move(picked)](qint64 id) {
                              if (self)
                                  picked(id);
                          });
}

void PurchaseDeskScreen::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // A screen is shown again whenever it comes back to the front, for example after a preview
    // closes; only the first showing may start the loading.
    if (_started)
        return;
    _started = true;
    // The zero timer lets the showing finish before load() runs. With the screen as its context,
    // the call is dropped if the screen is deleted first.
    QTimer::singleShot(0, this, [this] {
        load();
        focusSearch();
    });
}

void PurchaseDeskScreen::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    // The item dialog is a sheet in the window: it goes with the desk, never stays over what the window shows next.
    if (auto* item = qobject_cast<PurchaseItemDialog*>(_dialog.data()); item && item->isVisible() && !event->spontaneous())
        item->reject();
}

// Sees the keys of the search, the catalogue and the cart before those widgets do. Returning true
// swallows a key; what no branch takes goes on to the base class. The order counts: a complete
// code has to be recognised before Enter falls back to the current row.
bool PurchaseDeskScreen::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::KeyPress)
        return QWidget::eventFilter(watched, event);
    const int key = static_cast<QKeyEvent*>(event)->key();
    const bool enter = key == Qt::Key_Return || key == Qt::Key_Enter;
    // Down steps from the search into the first row; with nothing listed the key keeps its usual
    // effect.
    if (watched == _search && key == Qt::Key_Down && _catalogueModel->rowCount() > 0) {
        _catalogue->setFocus(Qt::OtherFocusReason);
        _catalogue->setCurrentIndex(_catalogueModel->index(0, 0));
        return true;
    }
    // Escape empties the search first; only on an empty search is it passed on.
    if (watched == _search && key == Qt::Key_Escape && !_search->text().isEmpty()) {
        _search->clear();
        return true;
    }
    // A code typed in full names its product, whatever the list shows first; a text that lists nothing is refused.
    if (const QString typed = _search->text().trimmed(); watched == _search && enter && !typed.isEmpty()
                                                         && (_catalogueModel->rowCount() == 0 || !_desk->catalogue()->productsWithCode(typed).none())) {
        // A text that lists products without being the full code of one does not come here; Enter
        // then opens the current row below.
        takeCode(typed);
        return true;
    }
    if ((watched == _search || watched == _catalogue) && enter) {
        // Without a current row the index is -1, which max() raises to 0, so Enter straight after
        // typing opens the first product listed.
        if (const auto product = _catalogueModel->product(std::max(_catalogue->currentIndex().row(), 0)))
            openProduct(*product);
        // Swallowed even when no product was found, so that Enter sets off nothing else on the
        // screen.
        return true;
    }
    if (watched == _cartView && _cartView->currentIndex().isValid()) {
        // Taken before the change, because the reload that follows a change resets the current
        // cell.
        const int row = _cartView->currentIndex().row();
        if (key == Qt::Key_Minus) {
            _desk->decreaseQuantity(row);
            return true;
        }
        // The equals key counts as plus, since on many keyboards the two share a key and plus
        // needs Shift.
        if (key == Qt::Key_Plus || key == Qt::Key_Equal) {
            _desk->increaseQuantity(row);
            return true;
        }
        // Removes the whole line whatever its quantity, unlike minus, which goes through
        // decreaseQuantity().
        if (key == Qt::Key_Delete) {
            _desk->removeLine(row);
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}
