/*
 * Lets the user find stock items, put quantities of them in a tray, link a job card and post the
 * tray as a material issue. The widgets hold no data of their own: user actions call the state
 * object, its changed() signal runs refresh(), and refresh() redraws everything from the state. An
 * item reaches the tray through the quantity dialog, opened from the alternates list, from a code
 * typed in full, or from a scan. Focus is steered back to the search after most steps so that the
 * next scan lands there. The state is loaded on the first show, not in the constructor.
 */
#include "presentation/jobs/material_issue_screen.h"
#include "presentation/framework/key_focus.h"
#include "presentation/widgets/field_message.h"

#include "core/number_text.h"
#include "presentation/framework/app_navigator.h"
#include "presentation/jobs/job_card_pick_dialog.h"
#include "presentation/shell/screen_registry.h"
#include "presentation/widgets/date_picker_dialog.h"
#include "presentation/widgets/elided_button.h"
#include "presentation/widgets/field_message.h"
#include "presentation/widgets/icons.h"
#include "presentation/framework/screen_parts.h"
#include "presentation/framework/leave_guard.h"
#include "presentation/framework/scan_burst_guard.h"
#include "presentation/framework/window_sheet.h"
#include "presentation/widgets/figure_field.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QKeyEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QStackedWidget>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

QString quantity(const QVariant& value)
{
    return NumberText::quantity(NumberText::lenient(value));
}

// Green from 10 on hand, orange below, red at none.
QColor stockColour(const QVariantMap& product)
{
    // Ten counts as green and 9.5 as orange; a negative balance falls through to red along with
    // zero.
    const double stock = NumberText::lenient(product.value(QStringLiteral("stock_quantity")));
    return stock >= 10 ? QColor(0x16, 0xa3, 0x4a) : stock > 0 ? QColor(0xea, 0x58, 0x0c) : QColor(0xdc, 0x26, 0x26);
}

QLabel* caption(const QString& text)
{
    auto* label = new QLabel(text);
    label->setStyleSheet(QStringLiteral("font-weight: bold; color: #475569; font-size: 11px;"));
    return label;
}

// Builds a read-only table with no rows, in which one whole row is selected at a time. The first
// column takes the spare width and the others shrink to their contents, so the longest text
// belongs in column 0.
QTableWidget* plainTable(const QStringList& titles)
{
    auto* table = new QTableWidget(0, titles.size());
    table->setHorizontalHeaderLabels(titles);
    table->verticalHeader()->hide();
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    table->setSelectionMode(QAbstractItemView::SingleSelection);
    table->setShowGrid(false);
    table->setStyleSheet(QStringLiteral("QTableWidget::item { border-bottom: 1px solid #e2e8f0; }"));
    table->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    for (int column = 1; column < titles.size(); ++column)
        table->horizontalHeader()->setSectionResizeMode(column, QHeaderView::ResizeToContents);
    return table;
}

} // namespace

// The dialog works directly on the screen's state, so a line it adds goes to the tray on screen,
// and the state must outlive it. The quantity starts at 1, which lets a single piece be added
// without typing.
IssueQuantityDialog::IssueQuantityDialog(MaterialIssueScreenState& state, const QVariantMap& product, QWidget* parent)
    : QDialog(parent), _state(state), _product(product), _quantity(new QLineEdit(QStringLiteral("1"), this)),
      _error(new FieldMessage(this))
{
    setWindowTitle(QStringLiteral("Issue Item: ") + product.value(QStringLiteral("name")).toString());
    auto* layout = new QVBoxLayout(this);
    auto* title = new QLabel(windowTitle());
    title->setStyleSheet(QStringLiteral("font-weight: bold; font-size: 15px;"));
    layout->addWidget(title);
    layout->addWidget(new QLabel(QStringLiteral("Available Balance Stock: %1 %2")
                                     .arg(quantity(product.value(QStringLiteral("stock_quantity"))), MaterialIssueScreenState::unitOf(product))));
    layout->addWidget(captioned(QStringLiteral("Quantity to Issue"), _quantity, this));
    FigureField::mark(_quantity);
    // With the 1 selected, the first digit typed replaces it; otherwise typing 5 could give 15.
    _quantity->selectAll();
    _error->setObjectName(QStringLiteral("quantityMessage"));
    _error->clearsWhenEdited(_quantity);
    layout->addWidget(_error);
    auto* buttons = new QDialogButtonBox(this);
    QPushButton* cancel = buttons->addButton(QStringLiteral("CANCEL"), QDialogButtonBox::RejectRole);
    QPushButton* add = buttons->addButton(QStringLiteral("ADD TO TRAY"), QDialogButtonBox::AcceptRole);
    // As the default button it is also what Enter in the quantity field presses.
    add->setDefault(true);
    // Tab from the quantity goes to ADD TO TRAY first; CANCEL comes after it.
    KeyFocus::leaving(cancel);
    setTabOrder(_quantity, add);
    setTabOrder(add, cancel);
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(buttons, &QDialogButtonBox::accepted, this, &IssueQuantityDialog::addToTray);
    _quantity->setFocus();
    LeaveGuard::watchFields(this, {_quantity});
}

// CANCEL and the dialog's own Escape handling both end here. When the guard answers no, nothing is
// closed and the typed quantity stays.
void IssueQuantityDialog::reject()
{
    if (LeaveGuard::mayDrop(this))
        QDialog::reject();
}

// The state checks the typed text and answers with a message, where an empty one means the line
// was added. On refusal the dialog stays open with the message shown and the text selected for
// retyping. takeScan() calls this too and tells the outcome by whether the dialog is still
// visible, so success must close it.
void IssueQuantityDialog::addToTray()
{
    const QString message = _state.addToTray(_product, _quantity->text());
    _error->showMessage(message);
    if (message.isEmpty()) {
        accept();
        return;
    }
    _quantity->setFocus();
    _quantity->selectAll();
}

// The order matters: the two panels must be built before the scan guard, the event filter, the tab
// order and refresh() use the widgets they create. The busy page is added first and the panels
// second, because refresh() switches between them by index 0 and 1.
MaterialIssueScreen::MaterialIssueScreen(QWidget* parent) : QWidget(parent)
{
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(dashboardTitleBar(this, QStringLiteral("MATERIAL ISSUE")));
    _body = new QStackedWidget;
    _body->addWidget(busyPage(_body));
    auto* panels = new QWidget;
    auto* row = new QHBoxLayout(panels);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(buildCatalogue(), 1);
    row->addWidget(buildIssuePanel(), 1);
    _body->addWidget(panels);
    layout->addWidget(_body, 1);
    _state.setUserReport(&_report);
    connect(&_state, &MaterialIssueScreenState::changed, this, &MaterialIssueScreen::refresh);
    addScreenKey(this, QKeySequence(Qt::Key_Escape), [this] { AppNavigator::close(this); });
    LeaveGuard::watch(this, [this] { return _state.unsavedEntries(); });
    // A scan typed into the search or over the item dialog is taken by its code alone.
    auto* scans = new ScanBurstGuard(this, ScanBurstGuard::Delivery::AtOnce, [this](const QString& code) { takeScan(code); });
    scans->takeScansFrom(_search);
    // Lets eventFilter() see Escape and Enter before the search field handles them.
    _search->installEventFilter(this);
    setTabOrder(_search, _results);
    setTabOrder(_results, _alternates);
    setTabOrder(_alternates, _date);
    // Sets texts, button states and the empty-list hints once by hand, as no changed() has been
    // emitted yet.
    refresh();
}

// Builds the left half: the search, its results and the alternates of the picked result. Each list
// shares its place with a hint label, and refresh() shows one or the other. The path through it is
// search, then a result, then an alternate; picking a result only lists its alternates, and it is
// the alternate that opens the quantity dialog.
QWidget* MaterialIssueScreen::buildCatalogue()
{
    auto* panel = new QWidget;
    auto* layout = new QVBoxLayout(panel);
    auto* heading = new QHBoxLayout;
    auto* title = new QLabel(QStringLiteral("PRODUCT CATALOG"));
    title->setStyleSheet(QStringLiteral("font-weight: bold; font-size: 14px;"));
    heading->addWidget(title);
    _badge = new QLabel;
    _badge->setStyleSheet(QStringLiteral("background: #e0e7ff; color: #3730a3; border-radius: 8px; padding: 1px 8px; font-weight: bold;"));
    heading->addWidget(_badge);
    heading->addStretch();
    layout->addLayout(heading);
    _search = new QLineEdit;
    _search->setPlaceholderText(QStringLiteral("Search stock items or SKU references..."));
    _search->setClearButtonEnabled(true);
    KeyFocus::setScanField(this, _search);
    layout->addWidget(_search);
    _results = plainTable({QStringLiteral("ITEM NAME"), QStringLiteral("RATE"), QStringLiteral("ON HAND")});
    layout->addWidget(_results, 3);
    _noResults = new QLabel(Icons::html(Icons::search, 32, QColor(0x94, 0xa3, 0xb8)) +
                            QStringLiteral("<br>Search keywords to populate stock inventory."));
    _noResults->setAlignment(Qt::AlignCenter);
    _noResults->setStyleSheet(QStringLiteral("color: #64748b;"));
    layout->addWidget(_noResults, 3);
    layout->addWidget(caption(QStringLiteral("Linked Alternate Group Matches:")));
    _alternates = new QListWidget;
    _alternates->setStyleSheet(QStringLiteral("QListWidget::item { border-bottom: 1px solid #e2e8f0; padding: 4px; }"));
    layout->addWidget(_alternates, 2);
    _noAlternates = new QLabel(QStringLiteral("Select a primary stock component above to display variants."));
    _noAlternates->setAlignment(Qt::AlignCenter);
    _noAlternates->setStyleSheet(QStringLiteral("color: #64748b;"));
    layout->addWidget(_noAlternates, 2);

    // Every change of the field, a move of its cursor included, searches again.
    connect(_search, &QLineEdit::textChanged, &_state, &MaterialIssueScreenState::_filterProductCatalogStream);
    connect(_search, &QLineEdit::cursorPositionChanged, this, [this] { _state._filterProductCatalogStream(_search->text()); });
    // Enter gets this far only if eventFilter() did not take the text as a product code; the
    // keyboard then moves on to the results.
    connect(_search, &QLineEdit::returnPressed, this, [this] { _results->setFocus(); });
    // A row picked with the mouse shows its alternates; the keyboard goes back to the search for the next scan, its
    // caret where it was (a move of it would search again and drop the alternates).
    connect(_results, &QTableWidget::cellClicked, this, [this](int row) {
        _state._resolveAlternativeItems(_state.searchResults().value(row));
        _search->setFocus(Qt::OtherFocusReason);
    });
    // Activating a row, as with Enter, moves the focus on to the alternates, unlike a mouse click,
    // so the keyboard path continues there to the quantity dialog.
    connect(_results, &QTableWidget::activated, this, [this](const QModelIndex& index) {
        _state._resolveAlternativeItems(_state.searchResults().value(index.row()));
        _alternates->setFocus();
    });
    // The list row doubles as the index into alternateGroup(), which holds because refresh() fills
    // the list in that order without skipping a product.
    connect(_alternates, &QListWidget::itemActivated, this, [this](QListWidgetItem* item) {
        _showQuantityCaptureDialog(_state.alternateGroup().value(_alternates->row(item)));
    });
    // A single click counts as activation. Where the platform also activates on a click or double
    // click, the second request finds the quantity dialog already visible and is dropped.
    connect(_alternates, &QListWidget::itemClicked, _alternates, &QListWidget::itemActivated);
    return panel;
}

// Builds the right half: voucher header, job link, tray, totals and the action buttons. The
// widgets kept as members are filled or enabled by refresh(); the other buttons keep the look
// given here.
QWidget* MaterialIssueScreen::buildIssuePanel()
{
    auto* panel = new QWidget;
    // The selector names this one panel, so the background is not applied to the widgets inside it
    // as well.
    panel->setStyleSheet(QStringLiteral("QWidget#issuePanel { background: #f8fafc; }"));
    panel->setObjectName(QStringLiteral("issuePanel"));
    auto* layout = new QVBoxLayout(panel);
    auto* header = new QHBoxLayout;
    _date = new QPushButton;
    header->addWidget(captioned(QStringLiteral("Issue Date"), _date, panel));
    header->addStretch();
    _number = new QLabel;
    _number->setStyleSheet(QStringLiteral("font-family: monospace; font-weight: bold; font-size: 14px;"));
    header->addWidget(captioned(QStringLiteral("Voucher Serial #"), _number, panel));
    auto* history = new QToolButton;
    history->setIcon(Icons::icon(Icons::history, QColor(0x33, 0x41, 0x55)));
    history->setToolTip(QStringLiteral("Historical Material Dispatches"));
    header->addWidget(history, 0, Qt::AlignBottom);
    layout->addLayout(header);
    _job = new ElidedButton;
    _job->setIcon(Icons::icon(Icons::engineering, QColor(0xb4, 0x53, 0x09)));
    _job->setStyleSheet(QStringLiteral("QPushButton { text-align: left; padding: 8px; }"));
    layout->addWidget(_job);
    // The untitled third column holds the Remove button that refresh() puts on each line of an
    // issue not yet posted.
    _tray = plainTable({QStringLiteral("COMPONENTS ALLOCATED"), QStringLiteral("QTY TO DISPATCH"), QString()});
    layout->addWidget(_tray, 1);
    _emptyTray = new QLabel(QStringLiteral("Dispatch tray empty. Map inventory parts."));
    _emptyTray->setAlignment(Qt::AlignCenter);
    _emptyTray->setStyleSheet(QStringLiteral("color: #64748b;"));
    layout->addWidget(_emptyTray, 1);
    _totals = new QLabel;
    _totals->setStyleSheet(QStringLiteral("font-weight: bold;"));
    layout->addWidget(_totals);
    auto* buttons = new QHBoxLayout;
    auto* fresh = new QPushButton(QStringLiteral("NEW ISSUE"));
    KeyFocus::leaving(fresh);
    auto* print = new QPushButton(QStringLiteral("PRINT ISSUE"));
    print->setIcon(Icons::icon(Icons::print, QColor(0x33, 0x41, 0x55)));
    _post = new QPushButton(QStringLiteral("POST DISPATCH"));
    _post->setStyleSheet(primaryButtonStyle());
    buttons->addWidget(fresh);
    buttons->addStretch();
    buttons->addWidget(print);
    buttons->addWidget(_post);
    layout->addLayout(buttons);

    connect(_date, &QPushButton::clicked, this, &MaterialIssueScreen::pickIssueDate);
    connect(history, &QToolButton::clicked, this, &MaterialIssueScreen::_openHistoricalIssuesLookupModal);
    connect(_job, &QPushButton::clicked, this, &MaterialIssueScreen::_openSearchableJobLookupModal);
    connect(fresh, &QPushButton::clicked, this, [this] {
        // Starting anew drops the tray, so the leave guard is asked first; a no leaves the current
        // issue as it is.
        if (!LeaveGuard::mayDrop(this))
            return;
        _state.startNew();
        focusSearch();
    });
    connect(print, &QPushButton::clicked, this, [this] { _state._triggerVoucherPrintWorkflow(this); });
    connect(_post, &QPushButton::clicked, this, [this] {
        _state._commitMaterialIssueTransaction();
        focusSearch(); // posted or refused, the next scan goes to the search
    });
    return panel;
}

// Qt also sends show events when the screen comes back after being hidden. The flag keeps the
// bootstrap to the first one, so a tray in progress is not loaded over.
void MaterialIssueScreen::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (_started)
        return;
    _started = true;
    _state._bootstrapMaterialIssueEngine();
    _search->setFocus();
}

// Redraws the whole screen from the state and runs after every changed(). It must only read the
// state: a call from here that emits changed() would enter it again.
void MaterialIssueScreen::refresh()
{
    // Lines in the tray keep the panels up while the screen is busy.
    _body->setCurrentIndex(_state.isBusy() && _state.tray().isEmpty() ? 0 : 1);
    const bool posted = _state.isPosted();
    // Posting needs an idle state, a completed load and an issue not yet posted. Once posted, the
    // date, the job and the alternates are locked too, while searching the catalogue stays
    // possible.
    _post->setEnabled(!_state.isBusy() && !posted && !_state.loadFailed());
    _post->setText(posted ? QStringLiteral("POSTED") : QStringLiteral("POST DISPATCH"));
    _date->setEnabled(!posted);
    _job->setEnabled(!posted);
    _alternates->setEnabled(!posted);

    const QList<QVariantMap>& results = _state.searchResults();
    _badge->setText(QString::number(results.size()));
    // Rows beyond the new count are dropped with their items, and setItem() deletes the item it
    // replaces, so repeated refreshes do not pile up items.
    _results->setRowCount(int(results.size()));
    for (int row = 0; row < results.size(); ++row) {
        const QVariantMap& product = results.at(row);
        const QColor colour = stockColour(product);
        auto* name = new QTableWidgetItem(QStringLiteral("%1\n%2").arg(product.value(QStringLiteral("name")).toString(),
                                                                          product.value(QStringLiteral("item_code")).toString()));
        name->setData(Qt::DecorationRole, colour); // the stock signal
        _results->setItem(row, 0, name);
        _results->setItem(row, 1, new QTableWidgetItem(_state.currency().cost(NumberText::lenient(product.value(QStringLiteral("purchase_price"))))));
        auto* stock = new QTableWidgetItem(quantity(product.value(QStringLiteral("stock_quantity"))) + QLatin1Char(' ') + MaterialIssueScreenState::unitOf(product));
        stock->setForeground(colour);
        _results->setItem(row, 2, stock);
    }
    // The first column holds two lines, name above code, so the heights have to be fitted after
    // the texts are set.
    _results->resizeRowsToContents();
    _results->setVisible(!results.isEmpty());
    _noResults->setVisible(results.isEmpty());

    const QList<QVariantMap>& group = _state.alternateGroup();
    _alternates->clear();
    for (const QVariantMap& product : group) {
        // Stock here is only in or out, with no separate colour for low stock. An item without
        // stock turns red but stays in the list and can still be activated.
        const bool inStock = NumberText::lenient(product.value(QStringLiteral("stock_quantity"))) > 0;
        auto* item = new QListWidgetItem(QStringLiteral("%1\nSKU: %2    %3    Stk: %4 %5")
                                             .arg(product.value(QStringLiteral("name")).toString(),
                                                  product.value(QStringLiteral("item_code")).toString(),
                                                  _state.currency().cost(NumberText::lenient(product.value(QStringLiteral("purchase_price")))),
                                                  quantity(product.value(QStringLiteral("stock_quantity"))), MaterialIssueScreenState::unitOf(product)),
                                         _alternates);
        item->setForeground(inStock ? QColor(0x0f, 0x76, 0x6e) : QColor(0xdc, 0x26, 0x26));
    }
    _alternates->setVisible(!group.isEmpty());
    _noAlternates->setVisible(group.isEmpty());

    _date->setText(_state.issueDate().toString(QStringLiteral("dd-MM-yyyy")));
    _number->setText(_state.voucherNumber());
    _job->setText(_state.jobLabel());

    const QList<IssueLine>& tray = _state.tray();
    _tray->setRowCount(int(tray.size()));
    for (int row = 0; row < tray.size(); ++row) {
        const IssueLine& line = tray.at(row);
        _tray->setItem(row, 0, new QTableWidgetItem(line.name + QStringLiteral("\nSKU: ") + line.itemCode));
        _tray->setItem(row, 1, new QTableWidgetItem(NumberText::quantity(line.qty) + QLatin1Char(' ') + line.unit.toUpper()));
        // The table keeps a cell widget when its row is refilled, so the Remove button left from
        // before posting has to be taken out explicitly.
        if (posted) {
            _tray->removeCellWidget(row, 2);
            continue;
        }
        auto* remove = new QToolButton;
        remove->setIcon(Icons::icon(Icons::del, QColor(0xdc, 0x26, 0x26)));
        remove->setToolTip(QStringLiteral("Remove"));
        // The button remembers its row number, which is right only until the tray changes;
        // refresh() therefore makes new buttons each time. With three lines and row 1 removed, the
        // former row 2 is redrawn as row 1 and its new button removes row 1.
        connect(remove, &QToolButton::clicked, this, [this, row] { _state.removeLine(row); });
        _tray->setCellWidget(row, 2, remove);
    }
    _tray->resizeRowsToContents();
    _tray->setVisible(!tray.isEmpty());
    _emptyTray->setVisible(tray.isEmpty());
    _totals->setText(QStringLiteral("Total Items Types: %1        Total Qty Allocated: %2").arg(tray.size()).arg(_state.totalQuantityText()));
}

// The chosen day comes back through a callback, so the screen is held by a guarded pointer and a
// day arriving after it is gone is ignored. The picker is given 1 January 2025 to 1 January 2035
// as its limits.
void MaterialIssueScreen::pickIssueDate()
{
    QPointer<MaterialIssueScreen> self(this);
    pickDate(this, _state.issueDate().date(), QDate(2025, 1, 1), QDate(2035, 1, 1), [self](const QDate& day) {
        if (self)
            self->_state.setIssueDate(day);
    });
}

void MaterialIssueScreen::_showQuantityCaptureDialog(const QVariantMap& product)
{
    // One quantity dialog at a time: a request made while one is visible is ignored, and the open
    // line keeps its product and typed quantity.
    if (_dialog && _dialog->isVisible())
        return;
    _dialog = new IssueQuantityDialog(_state, product, this);
    // The dialog deletes itself once closed, which is why takeScan() holds it through a guarded
    // pointer.
    _dialog->setAttribute(Qt::WA_DeleteOnClose);
    // Added or not, from the search or the alternates, the next scan goes to the search.
    connect(_dialog, &QDialog::finished, this, [this] { KeyFocus::afterStep(this); });
    // A sheet inside the window, never a window of its own: the keys a scanner types while it comes up reach it, and
    // so the burst guard, whole.
    openInWindow(_dialog, this);
}

// Selecting the old text lets the next typed text or code replace it. This can move the caret,
// which searches again, so the handler for a clicked result sets the focus alone and keeps its
// alternates.
void MaterialIssueScreen::focusSearch()
{
    _search->setFocus(Qt::OtherFocusReason);
    _search->selectAll();
}

// Takes a scanned code through three gates: an open quantity dialog, another modal dialog, then a
// state that accepts no lines. A scan stopped at one of them is reported with its code and not
// kept for later. Scanning A and then B, with A's quantity left at 1, adds one A to the tray and
// opens the dialog for B.
void MaterialIssueScreen::takeScan(const QString& code)
{
    // The open line is taken as it stands (as ADD TO TRAY takes it); the scan is then the next line. A line that
    // cannot be taken keeps its dialog, which says why under its field.
    if (const QPointer<IssueQuantityDialog> open = _dialog; open && open->isVisible()) {
        open->addToTray();
        // Checked afresh because addToTray() closes the dialog on success; still visible means the
        // line was refused.
        if (open && open->isVisible()) {
            _report.error(QStringLiteral("Scan \"%1\" not taken: finish the open line first.").arg(code));
            return;
        }
    }
    // The screen's own window may itself be modal, and that must not block its scans; only a
    // different modal window does.
    if (QWidget* modal = QApplication::activeModalWidget(); modal && modal != window()) {
        _report.error(QStringLiteral("Scan \"%1\" not taken: answer the open dialog first.").arg(code));
        return;
    }
    if (_state.isBusy() || _state.isPosted() || _state.loadFailed()) {
        _report.error(QStringLiteral("Scan \"%1\" not taken: this issue takes no new lines.").arg(code));
        return;
    }
    // A scan is meant as a code and nothing else, so an unknown one is to be refused here instead
    // of being left as search text.
    takeCode(code, true);
}

// Returns whether the code was dealt with, not whether a product was found. A known code opens the
// quantity dialog and gives true. A refused one clears the search and also gives true. Only an
// unknown code with refuseUnknown off gives false, and then the search text is untouched, so Enter
// can go on to the results.
bool MaterialIssueScreen::takeCode(const QString& code, bool refuseUnknown)
{
    bool refused = false;
    // The product is held by value, since clearing the search below runs the catalogue filter
    // again and may change the results.
    const std::optional<QVariantMap> product = _state.productByCode(code, refuseUnknown, &refused);
    if (!product && !refuseUnknown && !refused)
        return false;
    // What the search held goes: the scan replaces it, and a refused code leaves nothing behind.
    _search->clear();
    focusSearch();
    if (product)
        _showQuantityCaptureDialog(*product);
    return true;
}

// Handles two keys of the search field ahead of the field itself; every other event, and those of
// other widgets, pass on unchanged.
bool MaterialIssueScreen::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != _search || (event->type() != QEvent::KeyPress && event->type() != QEvent::ShortcutOverride))
        return QWidget::eventFilter(watched, event);
    // The cast holds because key presses and shortcut overrides, the only types let through above,
    // are both QKeyEvent.
    const int key = static_cast<QKeyEvent*>(event)->key();
    // Escape empties the search (the screen's Escape, which closes it, is for an empty search).
    if (key == Qt::Key_Escape && !_search->text().isEmpty()) {
        // Accepting the ShortcutOverride makes Qt deliver Escape as an ordinary key press instead
        // of firing the screen's shortcut. The text is cleared on that key press; clearing it
        // already at the override would leave the search empty when the press arrives, and this
        // branch would no longer catch it.
        event->accept();
        if (event->type() == QEvent::KeyPress)
            _search->clear();
        return true;
    }
    // A code typed in full opens its product at once, whatever the results show or before they come.
    if (event->type() == QEvent::KeyPress && (key == Qt::Key_Return || key == Qt::Key_Enter) && !_search->text().trimmed().isEmpty()
        && takeCode(_search->text().trimmed(), false))
        return true;
    return QWidget::eventFilter(watched, event);
}

// Fills in the shared job card picker through callbacks: the state does the filtering and takes
// the chosen card. exec() blocks until the dialog is closed, so the callbacks run while this
// screen's state is in use here.
void MaterialIssueScreen::_openSearchableJobLookupModal()
{
    JobCardPickOptions options;
    options.title = QStringLiteral("Link Active Job Card Reference");
    options.placeholder = QStringLiteral("Filter by Job Card No, Title, or Scope...");
    options.emptyText = QStringLiteral("No active allocation tickets open.");
    options.detail = [](const QVariantMap& job) {
        return QStringLiteral("Scope: %1 | Status: %2")
            .arg(job.value(QStringLiteral("job_title")).toString(), job.value(QStringLiteral("status")).toString());
    };
    options.filter = [this](const QString& text) { return _state.filterJobs(text); };
    options.pick = [this](const QVariantMap& job) { _state.selectJob(job); };
    options.closeButton = true;
    JobCardPickDialog dialog(options, this, QSize(480, 400));
    dialog.exec();
    _search->setFocus(Qt::OtherFocusReason); // picked or not, the next scan goes to the search
}

// Lists earlier issues and loads the picked one back into the state, whose refresh then shows it.
// The history is read before the dialog is built, and the screen is checked to be still there
// after that read and again after the dialog.
void MaterialIssueScreen::_openHistoricalIssuesLookupModal()
{
    QPointer<MaterialIssueScreen> self(this);
    const QList<QVariantMap> rows = _state.issueHistory();
    if (!self)
        return;
    QDialog dialog(this);
    dialog.setWindowTitle(QStringLiteral("Historical Material Dispatches"));
    dialog.resize(600, 400);
    auto* layout = new QVBoxLayout(&dialog);
    auto* header = new QHBoxLayout;
    auto* title = new QLabel(dialog.windowTitle());
    title->setStyleSheet(QStringLiteral("font-weight: bold; font-size: 15px;"));
    header->addWidget(title);
    header->addStretch();
    auto* close = new QToolButton;
    close->setIcon(Icons::icon(Icons::close, QColor(0x33, 0x41, 0x55)));
    connect(close, &QToolButton::clicked, &dialog, &QDialog::reject);
    header->addWidget(close);
    layout->addLayout(header);
    auto* list = new QListWidget;
    list->setStyleSheet(QStringLiteral("QListWidget::item { border-bottom: 1px solid #e2e8f0; padding: 4px; }"));
    for (const QVariantMap& row : rows) {
        auto* item = new QListWidgetItem(list);
        // The label renders rich text, so the stored values are escaped: a job number such as A<1
        // appears as written instead of being read as a tag.
        auto* label = new QLabel(QStringLiteral("<span style=\"font-family: monospace; font-weight: bold;\">%1</span><br>"
                                                "<span style=\"color: #475569;\">%2</span>")
                                     .arg(row.value(QStringLiteral("voucher_number")).toString().toHtmlEscaped(),
                                          QStringLiteral("Job: %1 | Valuation: %2")
                                              .arg(row.value(QStringLiteral("job_no")).toString(),
                                                   _state.currency().amount(NumberText::lenient(row.value(QStringLiteral("total_amount")))))
                                              .toHtmlEscaped()));
        label->setContentsMargins(6, 4, 6, 4);
        // The label covers its list row and would swallow the click; letting the mouse through is
        // what makes the row selectable.
        label->setAttribute(Qt::WA_TransparentForMouseEvents);
        // The item itself has no text to measure, so its height is taken from the label plus 8
        // pixels.
        item->setSizeHint(label->sizeHint() + QSize(0, 8));
        list->setItemWidget(item, label);
    }
    layout->addWidget(list, 1);
    auto* empty = new QLabel(QStringLiteral("No previous material issues found."));
    empty->setAlignment(Qt::AlignCenter);
    layout->addWidget(empty, 1);
    list->setVisible(!rows.isEmpty());
    empty->setVisible(rows.isEmpty());
    if (!rows.isEmpty())
        list->setCurrentRow(0);
    // Stays -1 when the dialog is closed without a choice. The list is filled in the order of
    // rows, so the picked row number finds the same issue there.
    int picked = -1;
    connect(list, &QListWidget::itemActivated, &dialog, [&](QListWidgetItem* item) {
        picked = list->row(item);
        dialog.accept();
    });
    connect(list, &QListWidget::itemClicked, list, &QListWidget::itemActivated);
    if (dialog.exec() == QDialog::Accepted && self && picked >= 0)
        _state.reloadIssue(rows.value(picked));
    if (self)
        _search->setFocus(Qt::OtherFocusReason);
}

QUARVO_REGISTER_SCREEN(MaterialIssueScreen);
