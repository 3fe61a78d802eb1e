/*
 * Lets the user enter and edit products beside a searchable product list, and import products from
 * a file. The screen's data lives in _state: typing, unit choices and searches are passed to it,
 * and its signals bring the widgets up to date through syncForm, syncUnits, syncBusy and syncList.
 * These functions only read the state, so they may run at any time once the form and the list are
 * built. Loading another product or cancelling an edit first asks LeaveGuard whether unsaved
 * entries may be dropped. An import runs in the state as well, while this screen supplies its
 * dialogs.
 */
#include "presentation/masters/inventory_screen.h"
#include "presentation/framework/key_focus.h"

#include "presentation/shell/screen_registry.h"

#include "presentation/masters/bulk_import_guide.h"
#include "presentation/masters/bulk_product_import_preview.h"
#include "presentation/framework/app_navigator.h"
#include "presentation/widgets/field_message.h"
#include "presentation/framework/screen_parts.h"
#include "presentation/widgets/text_limit.h"
#include "presentation/framework/leave_guard.h"
#include "presentation/widgets/figure_field.h"

#include <QAction>
#include <QComboBox>
#include <QDialog>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMessageBox>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QStyle>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>

using Field = InventoryScreenState::Field;

namespace {

// The two looks of the save button, picked in syncBusy: dark for a new product, orange while one
// is being edited. Disabled, both turn the same grey.
const char* const darkButton = "QPushButton { background: #0f172a; color: white; font-weight: bold; padding: 10px; }"
                               "QPushButton:disabled { background: #94a3b8; }";
const char* const orangeButton = "QPushButton { background: #ea580c; color: white; font-weight: bold; padding: 10px; }"
                                 "QPushButton:disabled { background: #94a3b8; }";

// The alternate-item lookup: every product as it was when the dialog opened, filtered like the list.
class AlternateItemLookupDialog : public QDialog {
public:
    // Page 0 of _area is the list and page 1 the "No matching items found." text. The page is
    // chosen after every search and once here, for a catalogue that is empty from the start.
    AlternateItemLookupDialog(const ProductCatalogue::Shared& products, QWidget* parent)
        : QDialog(parent), _model(ProductListModel::Layout::Lookup, this)
    {
        setWindowTitle(QStringLiteral("LINK ALTERNATE PRODUCT REFERENCE"));
        _model.setProducts(products);
        auto* layout = new QVBoxLayout(this);
        auto* title = new QLabel(windowTitle(), this);
        title->setStyleSheet(QStringLiteral("font-weight: bold;"));
        layout->addWidget(title);
        auto* search = new QLineEdit(this);
        search->setPlaceholderText(QStringLiteral("Search matching master SKU, barcode, or product name..."));
        layout->addWidget(search);
        _area = new QStackedWidget(this);
        _area->setFixedSize(520, 400);
        _list = new QListView(_area);
        _list->setModel(&_model);
        _list->setUniformItemSizes(true);
        _list->setEditTriggers(QAbstractItemView::NoEditTriggers);
        _area->addWidget(_list);
        auto* empty = new QLabel(QStringLiteral("No matching items found."), _area);
        empty->setAlignment(Qt::AlignCenter);
        _area->addWidget(empty);
        layout->addWidget(_area);
        auto* close = new QPushButton(QStringLiteral("CLOSE WITHOUT LINKING"), this);
        layout->addWidget(close);

        connect(search, &QLineEdit::textChanged, this, [this](const QString& text) {
            _model.applySearch(text);
            _area->setCurrentIndex(_model.shownCount() == 0 ? 1 : 0);
        });
        // The click serves the mouse and activated the Enter key; both end in choose().
        connect(_list, &QListView::clicked, this, &AlternateItemLookupDialog::choose);
        connect(_list, &QListView::activated, this, &AlternateItemLookupDialog::choose);
        connect(close, &QPushButton::clicked, this, &QDialog::reject);
        _area->setCurrentIndex(_model.shownCount() == 0 ? 1 : 0);
        search->setFocus();
    }
    std::optional<CatalogueProduct> chosen() const { return _chosen; }

private:
    // Stores the product itself rather than its row, so the choice no longer depends on the
    // model's filter when the caller reads it after the dialog has closed.
    void choose(const QModelIndex& index)
    {
        if (!index.isValid())
            return;
        _chosen = _model.shownRow(index.row());
        accept();
    }

    ProductListModel _model;
    QStackedWidget* _area;
    QListView* _list;
    std::optional<CatalogueProduct> _chosen;
};

} // namespace

// The order matters: the widgets are built first because the sync functions use them, then the
// signals are connected, and only then is the state started, so that nothing it reports while
// starting is missed.
InventoryScreen::InventoryScreen(QWidget* parent) : QWidget(parent)
{
    auto* layout = new QVBoxLayout(this);
    auto* titleBar = new QHBoxLayout;
    auto* dashboard = new QPushButton(QStringLiteral("Dashboard"), this);
    KeyFocus::leaving(dashboard);
    titleBar->addWidget(dashboard);
    titleBar->addWidget(new QLabel(QStringLiteral("Dashboard › Products Entry"), this));
    titleBar->addStretch();
    auto* guide = new QPushButton(QStringLiteral("VIEW FILE SPECIFICATIONS Guide"), this);
    titleBar->addWidget(guide);
    connect(guide, &QPushButton::clicked, this, &InventoryScreen::showImportGuide);
    layout->addLayout(titleBar);
    connect(dashboard, &QPushButton::clicked, this, [this] { AppNavigator::pop(this); });
    // The guard calls this function for the current unsaved entries, so it sees them as they are
    // at that moment and not as they were when the screen opened.
    LeaveGuard::watch(this, [this] { return _state.unsavedEntries(); });

    auto* body = new QHBoxLayout;
    body->addWidget(buildForm());
    body->addWidget(buildList(), 1);
    layout->addLayout(body, 1);

    connect(&_state, &InventoryScreenState::formChanged, this, &InventoryScreen::syncForm);
    connect(&_state, &InventoryScreenState::unitsChanged, this, &InventoryScreen::syncUnits);
    connect(&_state, &InventoryScreenState::busyChanged, this, &InventoryScreen::syncBusy);
    connect(&_state, &InventoryScreenState::failure, this, &InventoryScreen::_showErrorDialog);
    _state.setUserReport(&_toasts);
    // The list and its "No inventory items found." text are swapped on the model's reset, so a
    // change in the number of rows shown must come with one for the right page to appear.
    connect(_state.products(), &QAbstractItemModel::modelReset, this, &InventoryScreen::syncList);

    _state.start();
    // Draws each part once from the state as it now stands, whether or not start() sent a signal
    // for it. Until this runs the heading and the save button have no text.
    syncForm();
    syncUnits();
    syncBusy();
    syncList();
}

// Puts the cursor in the product name on the first showing only; later showings leave the focus
// alone. The zero timer delays this until control is back in the event loop, after the show event
// has been handled.
void InventoryScreen::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (_started)
        return;
    _started = true;
    QTimer::singleShot(0, this, [this] { _edits[Field::ProductName]->setFocus(); });
}

QLabel* InventoryScreen::_buildSectionHeader(const QString& title)
{
    auto* label = new QLabel(title.toUpper(), this);
    label->setStyleSheet(QStringLiteral("color: #64748b; font-size: 11px; font-weight: bold; margin-top: 8px;"));
    return label;
}

// Builds label, input and message line for one field, and files the input and the message in
// _edits and _errors under the field's number. syncForm goes through all FieldCount slots of both
// arrays, so each field needs a cell built here before the first sync.
QWidget* InventoryScreen::_buildWorkspaceInputCell(Field field, const QString& label, const QString& hint, bool isNumeric)
{
    auto* cell = new QWidget(this);
    auto* layout = new QVBoxLayout(cell);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    layout->addWidget(new QLabel(label, cell));
    auto* edit = new QLineEdit(cell);
    edit->setPlaceholderText(hint);
    if (isNumeric) {
        FigureField::mark(edit);
        edit->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    }
    layout->addWidget(edit);
    // A figure's cell is half the form's width: its note (a price stored finer than prices are kept) takes two lines
    // to read whole there.
    auto* error = new FieldMessage(cell, isNumeric ? 2 : 1);
    layout->addWidget(error);
    // textEdited is sent for the user's typing but not for setText, so values written by syncForm
    // do not come back as entries. The message is read after setField, so it belongs to the new
    // text.
    connect(edit, &QLineEdit::textEdited, this, [this, field, error](const QString& text) {
        _state.setField(field, text);
        error->showMessage(_state.fieldError(field));
    });
    _edits[field] = edit;
    _errors[field] = error;
    return cell;
}

// Creates the form's widgets without their changing parts: the heading, the save button's text and
// look, and what is visible or read-only all come from syncForm and syncBusy.
QWidget* InventoryScreen::buildForm()
{
    auto* pane = new QFrame(this);
    pane->setObjectName(QStringLiteral("productForm"));
    pane->setFixedWidth(420);
    pane->setFrameShape(QFrame::StyledPanel);
    auto* layout = new QVBoxLayout(pane);

    auto* headingRow = new QHBoxLayout;
    _heading = new QLabel(pane);
    _heading->setStyleSheet(QStringLiteral("font-weight: bold; font-size: 14px;"));
    _cancelEdit = new QPushButton(QStringLiteral("CANCEL EDIT"), pane);
    headingRow->addWidget(_heading);
    headingRow->addStretch();
    headingRow->addWidget(_cancelEdit);
    layout->addLayout(headingRow);
    connect(_cancelEdit, &QPushButton::clicked, this, [this] {
        // Resets only if the guard agrees; otherwise the edit stays open with its entries.
        if (LeaveGuard::mayDrop(this))
            _state._clearAndResetFormState();
    });

    auto* fields = new QWidget(pane);
    auto* form = new QVBoxLayout(fields);
    form->setSpacing(2); // each field keeps a line of its own for its message below it
    // Two cells side by side. The cells are built in screen order, one statement each: the Tab order is the
    // order of creation, and the arguments of one call are built in no fixed order.
    const auto pair = [&](QWidget* left, QWidget* right) {
        auto* row = new QHBoxLayout;
        row->addWidget(left);
        row->addWidget(right);
        form->addLayout(row);
    };
    form->addWidget(_buildSectionHeader(QStringLiteral("General Details")));
    form->addWidget(_buildWorkspaceInputCell(Field::ProductName, QStringLiteral("Product Name *")));
    // Has to follow the cell above, which is what fills the _edits slot used here. The link action
    // added to the alternate code below depends on its cell in the same way.
    TextLimit::apply(_edits[Field::ProductName], TextLimit::name);
    QWidget* itemCode = _buildWorkspaceInputCell(Field::ItemCode, QStringLiteral("Item Code *"));
    // The whole cell is kept, not just its input, so that syncForm can hide label, input and
    // message together when no HSN code is asked for.
    _hsnCell = _buildWorkspaceInputCell(Field::HsnCode, QStringLiteral("HSN Code *"));
    pair(itemCode, _hsnCell);
    form->addWidget(_buildSectionHeader(QStringLiteral("Tracking & References")));
    form->addWidget(_buildWorkspaceInputCell(Field::Barcode, QStringLiteral("Barcode"), QStringLiteral("Defaults to Item Code if left empty")));
    form->addWidget(_buildWorkspaceInputCell(Field::AlternateCode, QStringLiteral("Alternate Code"),
                                             QStringLiteral("Click icon to select reference link")));
    QAction* link = _edits[Field::AlternateCode]->addAction(style()->standardIcon(QStyle::SP_FileLinkIcon), QLineEdit::TrailingPosition);
    link->setToolTip(QStringLiteral("Link an alternate product (Ctrl+L)"));
    link->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_L));
    // Limits Ctrl+L to the moments when the alternate code input has the focus; elsewhere on the
    // screen the keys do nothing here.
    link->setShortcutContext(Qt::WidgetShortcut);
    connect(link, &QAction::triggered, this, &InventoryScreen::_showAlternateItemLookupModal);
    form->addWidget(_buildWorkspaceInputCell(Field::BinLocation, QStringLiteral("Bin Location"), QStringLiteral("Location of the Item in storage")));
    form->addWidget(_buildSectionHeader(QStringLiteral("Pricing & Inventory Setup")));
    form->addWidget(new QLabel(QStringLiteral("Inventory Unit *"), fields));
    _unit = new QComboBox(fields);
    form->addWidget(_unit);
    // activated is sent only when the user picks an entry, so refilling the box in syncUnits does
    // not change the selected unit.
    connect(_unit, &QComboBox::activated, this, [this](int index) { _state.setSelectedUnit(_unit->itemText(index)); });
    QWidget* selling = _buildWorkspaceInputCell(Field::SellingPrice, QStringLiteral("Selling Price"), {}, true);
    pair(selling, _buildWorkspaceInputCell(Field::CostRate, QStringLiteral("Cost Rate"), {}, true));
    QWidget* stock = _buildWorkspaceInputCell(Field::StockQty, QStringLiteral("Stock Qty"), {}, true);
    pair(stock, _buildWorkspaceInputCell(Field::TaxPercent, QStringLiteral("Tax (%)"), {}, true));
    form->addStretch();

    auto* scroll = new QScrollArea(pane);
    scroll->setFocusPolicy(Qt::NoFocus); // Tab goes from the last field to the save button
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidget(fields);
    layout->addWidget(scroll, 1);

    // The button sits below the scroll area rather than in it, so it stays in view however far the
    // fields are scrolled.
    _save = new QPushButton(pane);
    layout->addWidget(_save);
    connect(_save, &QPushButton::clicked, this, &InventoryScreen::save);
    return pane;
}

// Puts search, import button and product table together. The search text goes straight to the
// state, which owns the table's model, and the table shows what that model lets through.
QWidget* InventoryScreen::buildList()
{
    auto* pane = new QWidget(this);
    auto* layout = new QVBoxLayout(pane);
    layout->setContentsMargins(0, 0, 0, 0);
    _search = new QLineEdit(pane);
    _search->setPlaceholderText(QStringLiteral("Search active warehouse listings by description name, Item code, or barcode reference..."));
    _search->setClearButtonEnabled(true);
    _import = new QPushButton(QStringLiteral("CSV BULK IMPORT"), pane);
    auto* searchRow = new QHBoxLayout;
    searchRow->addWidget(_search, 1);
    searchRow->addWidget(_import);
    layout->addLayout(searchRow);
    connect(_import, &QPushButton::clicked, this, &InventoryScreen::_executeBulkCsvProductImportRoutine);
    connect(_search, &QLineEdit::textChanged, &_state, &InventoryScreenState::setSearchText);

    _listArea = new QStackedWidget(pane);
    _table = new QTableView(_listArea);
    // The model has to be set before the column modes and widths below, because the header has no
    // sections to apply them to until then.
    _table->setModel(_state.products());
    _table->setSelectionBehavior(QAbstractItemView::SelectRows);
    _table->setSelectionMode(QAbstractItemView::SingleSelection);
    _table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    _table->setWordWrap(false);
    _table->setTextElideMode(Qt::ElideRight);
    // Fixed row heights and column widths: the view never measures the rows, so 200,000 stay quick.
    _table->verticalHeader()->hide();
    _table->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    _table->verticalHeader()->setDefaultSectionSize(30);
    QHeaderView* header = _table->horizontalHeader();
    // This call sets the mode of all columns, so the stretching one has to be set after it; the
    // other way round it would become fixed too.
    header->setSectionResizeMode(QHeaderView::Fixed);
    header->setSectionResizeMode(ProductListModel::DescriptionColumn, QHeaderView::Stretch);
    // One width per column in the model's order, where 0 means that none is set. A column added to
    // ProductListModel needs an entry here, or the loop reads past the end.
    const int widths[] = {140, 0, 120, 120, 70, 90, 44};
    for (int column = 0; column < ProductListModel::ColumnCount; ++column)
        if (widths[column] > 0)
            _table->setColumnWidth(column, widths[column]);
    _listArea->addWidget(_table);
    auto* empty = new QLabel(QStringLiteral("No inventory items found."), _listArea);
    empty->setAlignment(Qt::AlignCenter);
    _listArea->addWidget(empty);
    layout->addWidget(_listArea, 1);

    // The product picked takes the form's place: entries not saved there are asked about first.
    const auto edit = [this](const QModelIndex& index) {
        if (index.isValid() && LeaveGuard::mayDrop(this))
            _state.editProduct(_state.products()->shownRow(index.row()).id);
    };
    // A single click loads a product only in the edit column; in the others it just selects the
    // line.
    connect(_table, &QTableView::clicked, this, [edit](const QModelIndex& index) {
        if (index.column() == ProductListModel::EditColumn)
            edit(index);
    });
    // Enter or a double click on a line loads it for editing.
    connect(_table, &QTableView::activated, this, edit);
    return pane;
}

// Writes the whole form from the state: texts, messages, read-only fields and heading. It runs on
// each formChanged and may be repeated without harm.
void InventoryScreen::syncForm()
{
    const bool editing = _state.editingId().has_value();
    for (int f = 0; f < InventoryScreenState::FieldCount; ++f) {
        const auto field = static_cast<Field>(f);
        // Text that already matches is left alone, because setText would move the cursor to the
        // end and clear the undo history while the user is typing.
        if (_edits[f]->text() != _state.field(field))
            _edits[f]->setText(_state.field(field));
        _errors[f]->showMessage(_state.fieldError(field));
    }
    // Cost and stock can be typed only for a new product. While one is edited they are greyed and
    // read-only, yet their text can still be selected and copied.
    for (Field f : {Field::CostRate, Field::StockQty}) {
        _edits[f]->setReadOnly(editing);
        _edits[f]->setStyleSheet(editing ? QStringLiteral("background: #e2e8f0; color: #64748b;") : QString());
    }
    _hsnCell->setVisible(_state.asksHsnCode());
    _heading->setText(editing ? QStringLiteral("EDIT ITEM SPECIFICATION") : QStringLiteral("NEW ITEM SPECIFICATION"));
    _cancelEdit->setVisible(editing);
    // The save button's text and colour depend on whether a product is being edited, so a change
    // of the form has to refresh them as well.
    syncBusy();
}

// Refills the box from the state, with its signals blocked while it is emptied and filled. A
// selected unit that is not among the choices makes findText return -1, which leaves the box
// without a selection.
void InventoryScreen::syncUnits()
{
    const QSignalBlocker blocker(_unit);
    _unit->clear();
    _unit->addItems(_state.unitChoices());
    _unit->setCurrentIndex(_unit->findText(_state.selectedUnit()));
}

// Saving, the unit and the import are locked while the state is busy; searching stays possible. A
// failed load locks only the save button, and keeps it locked when the state is idle.
void InventoryScreen::syncBusy()
{
    const bool busy = _state.busy();
    const bool editing = _state.editingId().has_value();
    _save->setEnabled(!busy && !_state.loadFailed());
    // Busy comes before editing: an update in progress reads "PROCESSING ENGINE..." on the orange
    // button and goes back to "UPDATE PRODUCT" if the edit is still open afterwards.
    _save->setText(busy ? QStringLiteral("PROCESSING ENGINE...") : editing ? QStringLiteral("UPDATE PRODUCT") : QStringLiteral("SAVE PRODUCT"));
    _save->setStyleSheet(QString::fromLatin1(editing ? orangeButton : darkButton));
    _unit->setEnabled(!busy);
    _import->setEnabled(!busy);
}

void InventoryScreen::syncList()
{
    _listArea->setCurrentIndex(_state.products()->shownCount() == 0 ? 1 : 0);
}

// An id being edited decides between update and creation. If the routine returns false, the focus
// stays where it is, so the user can go on correcting.
void InventoryScreen::save()
{
    const bool saved = _state.editingId() ? _state._processProductUpdateRoutine() : _state._processSingleProductCreationRoutine();
    // The next product is typed from its name, as the form opened.
    if (saved)
        _edits[Field::ProductName]->setFocus(Qt::OtherFocusReason);
}

// Closing the dialog without a choice leaves the alternate code as it was. The dialog gets the
// whole catalogue, not just the rows the main list shows under its current search.
void InventoryScreen::_showAlternateItemLookupModal()
{
    AlternateItemLookupDialog dialog(_state.products()->products(), this);
    if (dialog.exec() == QDialog::Accepted && dialog.chosen())
        _state.linkAlternate(*dialog.chosen());
}

// Takes an import from the choice of file to the start: path, question about the header row,
// progress dialog, then the state's routine. The routine calls back with the checked records, and
// the answer given there decides whether they are posted.
void InventoryScreen::_executeBulkCsvProductImportRoutine()
{
    const QString path = QFileDialog::getOpenFileName(this, QStringLiteral("Select product file"), {},
                                                      QStringLiteral("Product files (*.xlsx *.csv)"));
    if (path.isEmpty())
        return;
    bool hasHeaderRow = false;
    // A path that does not exist skips the question and goes on to the import routine with
    // hasHeaderRow false.
    if (QFileInfo::exists(path)) {
        QMessageBox ask(this);
        ask.setWindowTitle(QStringLiteral("IMPORT PRODUCT FILE"));
        ask.setText(QStringLiteral("Does the selected file contain a header row as its first row?\n\n"
                                   "Quarvo ignores source header names and always maps by column number."));
        QAbstractButton* noHeader = ask.addButton(QStringLiteral("NO — FIRST ROW IS DATA"), QMessageBox::NoRole);
        QAbstractButton* header = ask.addButton(QStringLiteral("YES — HAS HEADER"), QMessageBox::YesRole);
        ask.exec();
        if (ask.clickedButton() != noHeader && ask.clickedButton() != header)
            return;
        hasHeaderRow = ask.clickedButton() == header;
    }
    // The import runs off the window's thread; its progress shows over the screen until it ends.
    auto* progress = new BulkProductImportProgress(this);
    // Connected before the routine starts, so that no report is lost. Each import gets a dialog of
    // its own, and these connections disappear with it, so an earlier dialog never reacts to a
    // later import.
    connect(&_state, &InventoryScreenState::importProgress, progress, &BulkProductImportProgress::setProgress);
    connect(progress, &BulkProductImportProgress::cancelRequested, &_state, &InventoryScreenState::cancelImport);
    connect(&_state, &InventoryScreenState::importEnded, progress, [progress] {
        progress->hide();
        // Deleted later rather than at once, as the signal may arrive while the dialog's own code
        // is still running.
        progress->deleteLater();
    });
    // The callback opens windows, so it has to be called on the window's thread. It hides the
    // progress while the preview is up and shows it again only after a yes; after a refusal it
    // stays hidden until importEnded removes it.
    const bool started = _state._executeBulkProductImportRoutine(
        path, hasHeaderRow, [this, progress](const ProductImport::ValidatedImport& import) {
            progress->hide();
            const bool confirmed = BulkProductImportPreview::showBulkProductImportPreview(
                this, import, _state.currencySymbol(), _state.decimalPlaces());
            if (confirmed)
                progress->open();
            return confirmed;
        });
    if (started)
        progress->open();
    else
        delete progress;
}

// Builds the guide afresh on each opening, so its sample prices use the decimals the state has at
// that time.
void InventoryScreen::showImportGuide()
{
    QDialog dialog(this);
    dialog.setWindowTitle(QStringLiteral("VIEW FILE SPECIFICATIONS Guide"));
    dialog.resize(1080, 640);
    auto* layout = new QVBoxLayout(&dialog);
    auto* scroll = new QScrollArea(&dialog);
    scroll->setWidgetResizable(true);
    // The guide is fitted to the dialog's width and scrolls only up and down here; its wide column
    // table has a horizontal scroll area of its own.
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setWidget(new BulkImportGuide(_state.decimalPlaces(), scroll));
    layout->addWidget(scroll, 1);
    auto* close = new QPushButton(QStringLiteral("CLOSE GUIDE"), &dialog);
    layout->addWidget(close);
    connect(close, &QPushButton::clicked, &dialog, &QDialog::accept);
    dialog.exec();
}

// Called through the state's failure signal. exec() waits for the user, so code that sends the
// signal on this thread continues only after the message is acknowledged.
void InventoryScreen::_showErrorDialog(const QString& message)
{
    QMessageBox box(this);
    box.setIcon(QMessageBox::Critical);
    box.setWindowTitle(QStringLiteral("TRANSACTION FAULT"));
    box.setText(QStringLiteral("<b>TRANSACTION FAULT</b>"));
    box.setInformativeText(message);
    box.addButton(QStringLiteral("ACKNOWLEDGE"), QMessageBox::AcceptRole);
    fitTitle(box);
    box.exec();
}

QUARVO_REGISTER_SCREEN(InventoryScreen);
