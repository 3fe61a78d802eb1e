/*
 * Builds one desk for returns that serves both sales and purchases: lookOf() turns the side into
 * texts, colours and switches, and the rest of the code reads those. Three columns lead from an
 * account to one of its documents to the note, with the totals and actions below. What the user
 * does goes to the desk state, whose changed signal brings refresh(), and that copies the state
 * back into the widgets; an edit made in a widget alone would be overwritten. The account data is
 * loaded once the screen is first shown, not while it is built.
 */
#include "presentation/documents/return_desk_screen.h"
#include "presentation/framework/key_focus.h"
#include "presentation/widgets/elided_label.h"
#include "presentation/widgets/field_message.h"
#include "presentation/widgets/text_limit.h"

#include "core/number_text.h"
#include "presentation/framework/app_navigator.h"
#include "presentation/widgets/icons.h"
#include "presentation/documents/return_desk_widgets.h"
#include "presentation/framework/screen_parts.h"
#include "presentation/framework/leave_guard.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QStackedWidget>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// lineColumns is the number of columns and sizes the table, so a new column goes before it and
// needs a header text at the same position.
enum LineColumn { itemColumn, rateColumn, quantityColumn, valueColumn, lineColumns };
using namespace ReturnDesk;

QString plainNumber(double value)
{
    // Uses at most six significant digits and no trailing zeros: 18 gives "18" and 12.5 gives
    // "12.5".
    return QString::number(value);
}

// The layout of a column of the desk: its parts stacked without margins.
QVBoxLayout* stacked(QWidget* column)
{
    auto* layout = new QVBoxLayout(column);
    layout->setContentsMargins(0, 0, 0, 0);
    return layout;
}

// A list to pick a row from (accounts, documents), drawn by `tile`: no frame and no selection of its own (the tile
// marks the row picked), a row picked by Enter or a click.
void makePickList(QListWidget* list, QAbstractItemDelegate* tile, const std::function<void(const QVariantMap&)>& pick)
{
    // A view does not take ownership of its delegate, so `tile` must be owned elsewhere and live
    // as long as the list uses it.
    list->setItemDelegate(tile);
    list->setFrameShape(QFrame::NoFrame);
    list->setUniformItemSizes(true);
    list->setSelectionMode(QAbstractItemView::NoSelection);
    // Each item carries its whole row map, so `pick` gets the row itself and does not depend on
    // the item's position in a list that may have been filtered or extended since.
    const auto picked = [pick](QListWidgetItem* item) { pick(item->data(rowRole).toMap()); };
    QObject::connect(list, &QListWidget::itemActivated, list, picked);
    QObject::connect(list, &QListWidget::itemClicked, list, picked);
}

} // namespace

ReturnDeskScreen::Look ReturnDeskScreen::lookOf(ReturnSide side)
{
    const bool sales = side == ReturnSide::Sales;
    // Each text and colour of the credit note desk first, the debit note desk's after it.
    const auto pick = [sales](const char* credit, const char* debit) { return QString::fromUtf8(sales ? credit : debit); };
    Look look;
    look.title = pick("SALES RETURN / CREDIT NOTE", "PURCHASE RETURN / DEBIT NOTE");
    look.accent = QColor(pick("#0d9488", "#5b21b6"));
    look.accentFill = QColor(pick("#ccfbf1", "#f3e8ff"));
    look.partyFill = QColor(pick("#ecfdf5", "#f3e8ff"));
    look.otherBadge = QColor(pick("#0d9488", "#7c3aed"));
    look.postColour = QColor(pick("#dc2626", "#5b21b6"));
    look.postDisabled = QColor(pick("#fca5a5", "#c4b5fd"));
    look.documentPlaceholder = pick("SRN-XXXX", "PRN-XXXX");
    look.numberCaption = pick("CREDIT NOTE NO:", "DEBIT NOTE NO (AUTO)");
    look.monospaceNumber = !sales;
    look.partyPrefix = pick("CUSTOMER: ", "ENTITY: ");
    look.noLines = pick("Select a specific reference invoice header\nto unpack returnable line items.",
                        "Select a specific reference purchase invoice header\nto unpack returnable stock item definitions.");
    look.noDocuments = pick("No historical sales invoices found matching this profile reference.",
                            "No historical purchase invoices found matching this profile reference.");
    look.rateHeader = pick("RATE", "COST RATE");
    look.valueHeader = pick("CREDIT", "SUBTOTAL");
    look.selectsRows = sales;
    // A function chosen once per side, so that syncLines() can write the tax rate without asking
    // which side it is on.
    look.percentText = sales ? &plainNumber : &NumberText::real;
    look.narrationPlaceholder = pick("Notes on the reason for the return...", "Enter internal compliance reason notes...");
    look.totalCaption = pick("TOTAL CREDIT NOTE VALUE", "TOTAL DEBIT NOTE VALUE");
    look.postText = pick("POST CREDIT NOTE", "AUTHORIZE DEBIT NOTE");
    look.history.voucherType = pick("SALES_RETURN", "PURCHASE_RETURN");
    look.history.title = pick("Historical Sales Credit Notes", "Historical Purchase Returns (Debit Notes)");
    look.history.emptyMessage = pick("No historical sales return entries discovered.", "No historical purchase return entries discovered.");
    look.history.numberCaption = pick("Credit Note No", "Debit Note No");
    look.history.referenceCaption = pick("Ref Invoice", "Ref Purchase Bill");
    look.history.partyCaption = pick("Customer Name", "Supplier Name");
    // Set for sales alone; on the purchase side both fields keep the defaults of their type.
    if (sales) {
        look.history.noPartyName = QStringLiteral("Walk-In Customer");
        look.history.moneyAccountIsNoParty = true;
    }
    look.history.totalCaption = QStringLiteral("Total Returned");
    return look;
}

// _look is computed from _desk, and members are initialised in the order the class declares them,
// so _desk has to be declared before _look. The reporter in _messages looks up _messageBar when a
// message arrives, which lets it be created before the bar.
ReturnDeskScreen::ReturnDeskScreen(std::unique_ptr<ReturnDeskState> desk, QWidget* parent)
    : QWidget(parent), _desk(std::move(desk)), _look(lookOf(_desk->side())),
      _messages([this](ToastType type, const QString& text) { _messageBar->showMessage(type, text); })
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    LeaveGuard::watch(this, [this] { return _desk->unsavedEntries(); });
    layout->addWidget(titleBar(_look.title, this, [this] { AppNavigator::pop(this); }));

    _body = new QStackedWidget(this);
    // The busy page must be added first: refresh() selects page 0 while the desk is loading and
    // page 1, the columns, otherwise.
    _body->addWidget(busyPage(_body));
    auto* columns = new QWidget(_body);
    auto* columnsLayout = new QHBoxLayout(columns);
    columnsLayout->addWidget(accountColumn(columns), 3);
    columnsLayout->addWidget(documentColumn(columns), 3);
    columnsLayout->addWidget(noteColumn(columns), 6);
    _body->addWidget(columns);
    layout->addWidget(_body, 1);

    layout->addWidget(footer());
    _messageBar = new MessageBar(this);
    layout->addWidget(_messageBar);

    // Each call places its second widget right after its first, so the calls form a chain and have
    // to stay in this order. They also need the widgets to exist, hence their place after the
    // columns and the footer.
    setTabOrder(_accountSearch, _accounts);
    setTabOrder(_accounts, _invoices);
    setTabOrder(_invoices, _lines);
    setTabOrder(_lines, _narration);
    setTabOrder(_narration, _new);
    setTabOrder(_new, _open);
    setTabOrder(_open, _print);
    setTabOrder(_print, _post);

    // Handed over after the message bar is made, since a report before that would reach a bar that
    // does not exist yet.
    _desk->setUserReport(&_messages);
    connect(_desk.get(), &DocumentDeskCore::changed, this, &ReturnDeskScreen::refresh);
    // The signal tells of later changes, so the first filling of all the widgets is asked for
    // here.
    refresh(DocumentDeskCore::Everything);
}

// Defined here and not in the class, because destroying a unique_ptr needs the complete type of
// what it owns, and this is where that type has to be known.
ReturnDeskScreen::~ReturnDeskScreen() = default;

// Column 1: the side's parties, cash and bank accounts.
QWidget* ReturnDeskScreen::accountColumn(QWidget* columns)
{
    auto* column = new QWidget(columns);
    QVBoxLayout* layout = stacked(column);
    layout->addWidget(caption(QStringLiteral("1. SELECT ACCOUNT ENTITY"), column));
    _accountSearch = new QLineEdit(column);
    _accountSearch->setPlaceholderText(QStringLiteral("Search ledger, cash or bank names..."));
    // textChanged also fires when code sets the text, unlike textEdited; refresh() therefore
    // blocks the signals of this field while it writes to it.
    connect(_accountSearch, &QLineEdit::textChanged, _desk.get(), &ReturnDeskState::setAccountSearchText);
    layout->addWidget(_accountSearch);
    _accounts = new QListWidget(column);
    const QColor otherBadge = _look.otherBadge;
    // The badge of a kind: blue for a bank, amber for cash, the side's own colour otherwise.
    const auto badge = [otherBadge](const QString& kind) {
        const QString upper = kind.trimmed().toUpper();
        // Part of the kind is enough, in upper or lower case: "Bank account" gives blue. The bank
        // test comes first, so a kind that names both bank and cash is blue as well.
        if (upper.contains(QLatin1String("BANK")))
            return QStringLiteral("#1e88e5");
        if (upper.contains(QLatin1String("CASH")))
            return QStringLiteral("#f59e0b");
        return otherBadge.name();
    };
    makePickList(_accounts, new AccountTile(badge, _look.accent, _look.accentFill, _accounts),
                 [this](const QVariantMap& account) { _desk->_handleAccountSelection(account); });
    _accounts->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    layout->addWidget(_accounts);
    return column;
}

// Column 2: the account's documents.
QWidget* ReturnDeskScreen::documentColumn(QWidget* columns)
{
    auto* column = new QWidget(columns);
    QVBoxLayout* layout = stacked(column);
    layout->addWidget(caption(QStringLiteral("2. SELECT REF INVOICE"), column));
    _invoiceStack = new QStackedWidget(column);
    _invoiceHint = new QLabel(_invoiceStack);
    _invoiceHint->setAlignment(Qt::AlignCenter);
    _invoiceHint->setWordWrap(true);
    _invoiceHint->setStyleSheet(QStringLiteral("color: #64748b;"));
    // Page 0 is the hint and page 1 the list; syncInvoices() chooses between them by these
    // numbers.
    _invoiceStack->addWidget(_invoiceHint);
    _invoices = new QListWidget(_invoiceStack);
    makePickList(_invoices,
                 new DocumentCard([this](double amount) { return _desk->money(amount); }, _look.documentPlaceholder, _invoices),
                 [this](const QVariantMap& invoice) { _desk->_handleInvoiceSelectionAndPopulate(invoice); });
    _invoiceStack->addWidget(_invoices);
    // A further page is appended from the number of items already shown, which leaves the earlier
    // items and the scroll position alone. This relies on filteredInvoices() keeping the rows
    // already shown first and in the same order; syncInvoices() starts again from 0 instead.
    whenScrolledToEnd(_invoices, [this] {
        if (_desk->_loadMoreInvoices())
            addDocuments(_invoices, _desk->filteredInvoices(), _invoices->count(), selectedInvoiceId());
    });
    layout->addWidget(_invoiceStack);
    return column;
}

// Column 3: the note.
QWidget* ReturnDeskScreen::noteColumn(QWidget* columns)
{
    auto* column = new QWidget(columns);
    QVBoxLayout* layout = stacked(column);
    auto* boxes = new QHBoxLayout;
    _number = new QLabel(column);
    _date = new QLabel(column);
    boxes->addWidget(box(_look.numberCaption, _number, column));
    // Appended to the style the label already has, since setStyleSheet() replaces the whole text
    // and would drop whatever box() put there.
    if (_look.monospaceNumber)
        _number->setStyleSheet(_number->styleSheet() + QStringLiteral(" font-family: monospace;"));
    auto* dateBox = box(QStringLiteral("VOUCHER DATE"), _date, column);
    auto* calendar = new QLabel(Icons::text(Icons::dateRange), dateBox);
    calendar->setStyleSheet(Icons::style(18) + QStringLiteral("color: #64748b;"));
    // The cast is unchecked and holds as long as box() lays its frame out with a QVBoxLayout; a
    // change of layout there must be followed here.
    static_cast<QVBoxLayout*>(dateBox->layout())->addWidget(calendar, 0, Qt::AlignRight);
    boxes->addWidget(dateBox);
    layout->addLayout(boxes);
    auto* partyBar = new QFrame(column);
    partyBar->setStyleSheet(QStringLiteral("QFrame { background: %1; border-radius: 6px; } QLabel { font-weight: bold; }")
                                .arg(_look.partyFill.name()));
    auto* partyLayout = new QHBoxLayout(partyBar);
    _party = new ElidedLabel(QString(), partyBar); // a long name is cut to the bar (whole in its tooltip), never widening it
    _mode = new QLabel(partyBar);
    partyLayout->addWidget(_party, 1);
    partyLayout->addWidget(_mode);
    layout->addWidget(partyBar);

    _lineStack = new QStackedWidget(column);
    auto* noLines = new QLabel(_look.noLines, _lineStack);
    noLines->setAlignment(Qt::AlignCenter);
    noLines->setStyleSheet(QStringLiteral("color: #64748b;"));
    // Page 0 is this text and page 1 the table, the numbers syncLines() uses.
    _lineStack->addWidget(noLines);
    _lines = new QTableWidget(0, lineColumns, _lineStack);
    _lines->setHorizontalHeaderLabels({QStringLiteral("ITEM PARTICULARS DESCRIPTION"), _look.rateHeader,
                                       QStringLiteral("RETURN QTY"), _look.valueHeader});
    _lines->horizontalHeader()->setStyleSheet(QStringLiteral("QHeaderView::section { background: #1e293b; color: white; "
                                                             "font-weight: bold; padding: 6px; border: none; }"));
    // This call sets the mode of all columns, so it has to come before the one that lets the item
    // column stretch; the other way round the stretch would be lost.
    _lines->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    _lines->horizontalHeader()->setSectionResizeMode(itemColumn, QHeaderView::Stretch);
    _lines->setColumnWidth(rateColumn, 120);
    _lines->setColumnWidth(quantityColumn, 150);
    _lines->setColumnWidth(valueColumn, 120);
    _lines->verticalHeader()->hide();
    _lines->verticalHeader()->setDefaultSectionSize(46);
    // Typing on a cell starts the editor at once. The triggers cover the whole table, and it is
    // the item flags set in syncLines() that limit editing to the quantity column.
    _lines->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed);
    _lines->setSelectionBehavior(_look.selectsRows ? QAbstractItemView::SelectRows : QAbstractItemView::SelectItems);
    _lines->setSelectionMode(QAbstractItemView::SingleSelection);
    // Tab then leaves the table for the narration, as the constructor's tab order has it, instead
    // of walking from cell to cell.
    _lines->setTabKeyNavigation(false);
    _lines->setItemDelegateForColumn(quantityColumn, new QuantityCell([this](int row, bool up) { stepQuantity(row, up); }, _lines,
                                                                      [this](int row, const QString& text) {
                                                                          // Applied once the editor has closed.
                                                                          QTimer::singleShot(0, this, [this, row, text] {
                                                                              // The row and the text are captured by value,
                                                                              // because the delegate's call is over by the time
                                                                              // this runs. With the screen as the timer's context,
                                                                              // the pending call is dropped if the screen is
                                                                              // destroyed first.
                                                                              _desk->setQuantityText(row, text);
                                                                          });
                                                                      }));
    _lineStack->addWidget(_lines);
    layout->addWidget(_lineStack, 1);
    // A typed quantity that is refused: why, naming the product and what was typed.
    _quantityMessage = new FieldMessage(column);
    _quantityMessage->setObjectName(QStringLiteral("quantityRefusal"));
    layout->addWidget(_quantityMessage);

    _narration = new QLineEdit(column);
    TextLimit::apply(_narration, TextLimit::narration);
    _narration->setPlaceholderText(_look.narrationPlaceholder);
    // textEdited is sent for typing alone, so the setText() in refresh() does not come back to the
    // desk as a new entry.
    connect(_narration, &QLineEdit::textEdited, _desk.get(), &ReturnDeskState::setNarration);
    layout->addWidget(_narration);
    return column;
}

// Footer: totals and actions, shown while loading too.
QWidget* ReturnDeskScreen::footer()
{
    auto* footer = new QWidget(this);
    footer->setObjectName(QStringLiteral("footer"));
    footer->setStyleSheet(QStringLiteral("#footer { background: #f1f5f9; border-top: 1px solid #cbd5e1; }"));
    auto* footerLayout = new QHBoxLayout(footer);
    footerLayout->setSpacing(24);
    // Adds one heading with its value below and stores the value label in the member passed by
    // reference. The heading is handed back just for the figures whose heading changes later:
    // syncFooter() hides the one for tax and rewords the one for the total.
    const auto figure = [&](const QString& title, QLabel*& value, QLabel** titleLabel = nullptr) {
        auto* column = new QVBoxLayout;
        QLabel* heading = caption(title, footer);
        column->addWidget(heading);
        value = new QLabel(footer);
        value->setStyleSheet(QStringLiteral("font-weight: bold; font-size: 16px;"));
        column->addWidget(value);
        footerLayout->addLayout(column);
        if (titleLabel)
            *titleLabel = heading;
    };
    figure(QStringLiteral("NET SUBTOTAL"), _subtotal);
    figure(QStringLiteral("EST. TAX POOL"), _tax, &_taxCaption);
    figure(_look.totalCaption, _total, &_totalCaption);
    footerLayout->addStretch();
    _new = new QPushButton(QStringLiteral("NEW RETURN"), footer);
    KeyFocus::leaving(_new);
    _open = new QPushButton(QStringLiteral("OPEN"), footer);
    _print = new QPushButton(Icons::icon(Icons::print, QColor("#334155")), QStringLiteral("PRINT"), footer);
    _post = new QPushButton(_look.postText, footer);
    _post->setStyleSheet(QStringLiteral("QPushButton { background: %1; color: white; font-weight: bold; padding: 8px 16px; }"
                                        "QPushButton:disabled { background: %2; }")
                             .arg(_look.postColour.name(), _look.postDisabled.name()));
    for (QPushButton* button : {_new, _open, _print, _post})
        footerLayout->addWidget(button);
    connect(_new, &QPushButton::clicked, this, [this] {
        // The guard is asked before anything is cleared; if it refuses, the note on the desk stays
        // as it is.
        if (LeaveGuard::mayDrop(this))
            _desk->startNewReturn();
    });
    connect(_open, &QPushButton::clicked, this, &ReturnDeskScreen::openStoredNotes);
    connect(_print, &QPushButton::clicked, this, [this] { printNote(); });
    connect(_post, &QPushButton::clicked, this, [this] {
        // The call's outcome is read from the desk afterwards: a desk that is read-only and can be
        // printed counts as posted. The enabled state of PRINT is up to date here only if the
        // desk's changed signal has already run refresh().
        _desk->postNote();
        // A posted note is printed next: the keyboard goes to PRINT, never to NEW RETURN beside the POST turned off.
        if (_desk->isReadOnly() && _print->isEnabled())
            _print->setFocus(Qt::OtherFocusReason);
        else
            KeyFocus::offLeaving(this);
    });
    return footer;
}

void ReturnDeskScreen::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // A show event comes again each time the screen is brought back, for example after another
    // page covered it; the flag keeps the load from running twice and replacing the work on the
    // desk.
    if (_started)
        return;
    _started = true;
    // Started from the event loop, so that the show event is finished before the load begins. The
    // search field gets the focus after the load call, and the whole call is dropped if the screen
    // is gone by then.
    QTimer::singleShot(0, this, [this] {
        _desk->_loadCoreReturnDirectoryData();
        _accountSearch->setFocus();
    });
}

void ReturnDeskScreen::stepQuantity(int row, bool up)
{
    if (up)
        _desk->increaseQuantity(row);
    else
        _desk->decreaseQuantity(row);
}

// `what` is a set of flags, and several can come at once. The lists and the table are brought up
// to date just for the flags that concern them, as rebuilding a list loses its scroll position;
// the remaining fields are cheap and are written on each call.
void ReturnDeskScreen::refresh(DocumentDeskCore::Changes what)
{
    _body->setCurrentIndex(_desk->isLoading() ? 0 : 1);
    const bool locked = _desk->isReadOnly();
    if (what & (DocumentDeskCore::Party | DocumentDeskCore::Status))
        syncAccounts();
    if (what & (DocumentDeskCore::Party | DocumentDeskCore::Lines | DocumentDeskCore::Status))
        syncInvoices();
    if (what & (DocumentDeskCore::Lines | DocumentDeskCore::Totals | DocumentDeskCore::Status))
        syncLines();
    if (what & DocumentDeskCore::Header) {
        _number->setText(_desk->voucherNumber());
        _date->setText(_desk->voucherDate().toString(QStringLiteral("dd-MM-yyyy")));
        // Compared first because writing the same text would still move the cursor to the end, and
        // this can run while the user is typing the narration.
        if (_narration->text() != _desk->narration())
            _narration->setText(_desk->narration());
    }
    if (_accountSearch->text() != _desk->accountSearchText()) {
        // Without the block, textChanged would pass the text straight back to
        // setAccountSearchText() in the middle of a refresh.
        const QSignalBlocker block(_accountSearch);
        _accountSearch->setText(_desk->accountSearchText());
    }
    _party->setFullText(_look.partyPrefix + (_desk->selectedAccount() ? _desk->partyName() : QStringLiteral("None Selected")));
    _mode->setText(QStringLiteral("MODE: ") + _desk->paymentMode());
    // A read-only note turns off the inputs that would change it. The table stays enabled, so its
    // rows can still be scrolled and selected; syncLines() takes away the editing flag instead.
    _accountSearch->setEnabled(!locked);
    _accounts->setEnabled(!locked);
    _invoices->setEnabled(!locked);
    _narration->setEnabled(!locked);
    syncFooter();
}

void ReturnDeskScreen::syncAccounts()
{
    const QString selected = _desk->selectedAccount() ? _desk->selectedAccount()->value(QStringLiteral("code")).toString() : QString();
    _accounts->clear();
    for (const QVariantMap& account : _desk->filteredAccounts()) {
        auto* item = new QListWidgetItem(account.value(QStringLiteral("name")).toString(), _accounts);
        item->setData(rowRole, account);
        // Accounts are matched by code. The check for an empty code matters when nothing is
        // selected: otherwise each account without a code would equal the empty text and be
        // marked.
        item->setData(selectedRole, !selected.isEmpty() && account.value(QStringLiteral("code")).toString() == selected);
    }
}

QString ReturnDeskScreen::selectedInvoiceId() const
{
    return _desk->selectedInvoice() ? _desk->selectedInvoice()->value(QStringLiteral("id")).toString() : QString();
}

void ReturnDeskScreen::syncInvoices()
{
    // The missing account is tested before the empty list, so that the user is asked to choose one
    // instead of being told that there are no documents. In both cases the old items stay in the
    // hidden list until the next rebuild.
    if (!_desk->selectedAccount()) {
        _invoiceHint->setText(QStringLiteral("Please select an account entry first."));
        _invoiceStack->setCurrentIndex(0);
        return;
    }
    if (_desk->filteredInvoices().isEmpty()) {
        _invoiceHint->setText(_look.noDocuments);
        _invoiceStack->setCurrentIndex(0);
        return;
    }
    _invoices->clear();
    addDocuments(_invoices, _desk->filteredInvoices(), 0, selectedInvoiceId());
    _invoiceStack->setCurrentIndex(1);
}

void ReturnDeskScreen::syncLines()
{
    const QList<ReturnLine>& lines = _desk->returnLines();
    // The table shows as soon as there is a document or at least one line, so a chosen document
    // without lines gives an empty table, and lines without a chosen document are shown too.
    _lineStack->setCurrentIndex(_desk->selectedInvoice() || !lines.isEmpty() ? 1 : 0);
    // Taken before the row count changes, because removing rows can move the current cell. It is
    // restored at the end if the row still exists: row 4 is not restored when three lines are
    // left.
    const int current = _lines->currentRow();
    if (_lines->rowCount() != lines.size())
        _lines->setRowCount(int(lines.size()));
    const QList<double> values = _desk->lineValues();
    const bool typed = !_desk->isReadOnly();
    const auto cell = [this, typed](int row, int column, const QString& text, Qt::Alignment alignment) {
        // Items are reused when present, so a refresh after one changed quantity rewrites the
        // texts without rebuilding the table. A new item belongs to the table once setItem() has
        // taken it.
        QTableWidgetItem* item = _lines->item(row, column);
        if (!item) {
            item = new QTableWidgetItem;
            _lines->setItem(row, column, item);
        }
        item->setText(text);
        item->setTextAlignment(alignment | Qt::AlignVCenter);
        // Just the quantity can be edited, and that only while the note is not read-only; the
        // flags are set again on each sync, so posting a note locks its cells.
        item->setFlags(column == quantityColumn && typed ? Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable
                                                         : Qt::ItemIsEnabled | Qt::ItemIsSelectable);
        return item;
    };
    QFont bold = _lines->font();
    bold.setBold(true);
    for (int row = 0; row < lines.size(); ++row) {
        const ReturnLine& line = lines.at(row);
        QString second = QStringLiteral("Tax: ") + _look.percentText(line.taxPercent) + QLatin1Char('%');
        // A line with a cap gets it in front of the tax, as "Cap: ... | Tax: ..."; one without
        // shows the tax alone.
        if (line.cap)
            second.prepend(QStringLiteral("Cap: %1 | ").arg(NumberText::quantity(*line.cap)));
        cell(row, itemColumn, line.name + QLatin1Char('\n') + second, Qt::AlignLeft)->setFont(bold);
        cell(row, rateColumn, _desk->rate(line.rate), Qt::AlignRight);
        // On this column selectedRole carries whether the quantity may still be changed, not
        // whether the row is selected.
        cell(row, quantityColumn, NumberText::quantity(line.qty), Qt::AlignCenter)->setData(selectedRole, typed);
        // value(row) gives 0 if the desk has fewer values than lines, where at() would be out of
        // range.
        cell(row, valueColumn, _desk->money(values.value(row)), Qt::AlignRight);
    }
    if (current >= 0 && current < lines.size())
        _lines->setCurrentCell(current, quantityColumn);
    _quantityMessage->showMessage(_desk->quantityRefusal());
}

void ReturnDeskScreen::syncFooter()
{
    _subtotal->setText(_desk->money(_desk->_totalReturnAmount()));
    _tax->setText(_desk->money(_desk->_totalTaxAmount()));
    // The heading and the figure are hidden together; the total below then takes a caption that is
    // the same on both sides.
    _taxCaption->setVisible(_desk->showsTax());
    _tax->setVisible(_desk->showsTax());
    _totalCaption->setText(_desk->showsTax() ? _look.totalCaption : QStringLiteral("TOTAL RETURN VALUE"));
    _total->setText(_desk->money(_desk->_grandTotalWithTax()));
    _print->setEnabled(_desk->canPrint());
    _post->setEnabled(_desk->canPostNote());
}

QString ReturnDeskScreen::messageText() const
{
    return _messageBar->shownText();
}

QTimer* ReturnDeskScreen::messageTimer() const
{
    return _messageBar->timer();
}

void ReturnDeskScreen::openStoredNotes()
{
    // The history keeps this callback and may call it when the screen is already gone. The
    // QPointer turns null at that moment, so the choice is ignored instead of reaching a destroyed
    // desk.
    QPointer<ReturnDeskScreen> self(this);
    DocumentHistory::open(this, _look.history, _desk->currencySymbol(), _desk->decimalPlaces(), _messages, [self](qint64 id) {
        if (self)
            self->_desk->reopenNote(id);
    });
}
