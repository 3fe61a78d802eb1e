#include "presentation/purchasing/purchase_return_screen.h"

#include "core/document_file_name.h"
#include "core/number_text.h"
#include "services/trading_print_services.h"
#include "model/purchase_return_model.h"
#include "presentation/documents/document_history.h"
#include "presentation/framework/app_navigator.h"
#include "presentation/printing/pdf_preview_screen.h"
#include "presentation/shell/screen_registry.h"
#include "presentation/widgets/icons.h"
#include "presentation/widgets/return_desk_widgets.h"
#include "presentation/widgets/screen_parts.h"

#include <QDebug>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QStackedWidget>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>

QUARVO_REGISTER_SCREEN(PurchaseReturnScreen);

namespace {

enum LineColumn { itemColumn, rateColumn, quantityColumn, valueColumn, lineColumns };
using namespace ReturnDesk;

// A quantity as the line shows it: whole units without decimals, a fraction as it is (2, 2.5).
QString quantityText(double qty)
{
    return QString::number(qty, 'g', 12);
}

} // namespace

PurchaseReturnScreen::PurchaseReturnScreen(QWidget* parent)
    : QWidget(parent), _messages([this](ToastType type, const QString& text) { _messageBar->showMessage(type, text); })
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(titleBar(QStringLiteral("PURCHASE RETURN / DEBIT NOTE"), this, [this] { AppNavigator::pop(this); }));

    _body = new QStackedWidget(this);
    _body->addWidget(busyPage(_body));
    auto* panes = new QWidget(_body);
    auto* panesLayout = new QHBoxLayout(panes);

    // Pane 1: suppliers, cash and bank accounts.
    auto* accountPane = new QWidget(panes);
    auto* accountLayout = new QVBoxLayout(accountPane);
    accountLayout->setContentsMargins(0, 0, 0, 0);
    accountLayout->addWidget(caption(QStringLiteral("1. SELECT ACCOUNT ENTITY"), accountPane));
    _accountSearch = new QLineEdit(accountPane);
    _accountSearch->setPlaceholderText(QStringLiteral("Search ledger, cash or bank names..."));
    connect(_accountSearch, &QLineEdit::textChanged, &_state, &PurchaseReturnScreenState::setAccountSearchText);
    accountLayout->addWidget(_accountSearch);
    _accounts = new QListWidget(accountPane);
    _accounts->setItemDelegate(new AccountTile(&PurchaseReturnScreenState::_getAccountBadgeColor, QColor("#5b21b6"),
                                               QColor("#f3e8ff"), _accounts));
    _accounts->setFrameShape(QFrame::NoFrame);
    _accounts->setUniformItemSizes(true);
    _accounts->setSelectionMode(QAbstractItemView::NoSelection);
    _accounts->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    const auto pickAccount = [this](QListWidgetItem* item) { _state._handleAccountSelection(item->data(rowRole).toMap()); };
    connect(_accounts, &QListWidget::itemActivated, this, pickAccount);
    connect(_accounts, &QListWidget::itemClicked, this, pickAccount);
    accountLayout->addWidget(_accounts);
    panesLayout->addWidget(accountPane, 3);

    // Pane 2: the account's purchase bills.
    auto* billPane = new QWidget(panes);
    auto* billLayout = new QVBoxLayout(billPane);
    billLayout->setContentsMargins(0, 0, 0, 0);
    billLayout->addWidget(caption(QStringLiteral("2. SELECT REF INVOICE"), billPane));
    _billStack = new QStackedWidget(billPane);
    _billHint = new QLabel(_billStack);
    _billHint->setAlignment(Qt::AlignCenter);
    _billHint->setWordWrap(true);
    _billHint->setStyleSheet(QStringLiteral("color: #64748b;"));
    _billStack->addWidget(_billHint);
    _bills = new QListWidget(_billStack);
    _bills->setItemDelegate(new DocumentCard([this](double amount) { return _state.money(amount); },
                                             QStringLiteral("PRN-XXXX"), _bills));
    _bills->setFrameShape(QFrame::NoFrame);
    _bills->setUniformItemSizes(true);
    _bills->setSelectionMode(QAbstractItemView::NoSelection);
    const auto pickBill = [this](QListWidgetItem* item) { _state._handleInvoiceSelectionAndPopulate(item->data(rowRole).toMap()); };
    connect(_bills, &QListWidget::itemActivated, this, pickBill);
    connect(_bills, &QListWidget::itemClicked, this, pickBill);
    _billStack->addWidget(_bills);
    ReturnDesk::whenScrolledToEnd(_bills, [this] {
        if (_state._loadMoreBills())
            ReturnDesk::addDocuments(_bills, _state.accountBills(), _bills->count(), selectedBillId());
    });
    billLayout->addWidget(_billStack);
    panesLayout->addWidget(billPane, 3);

    // Pane 3: the debit note.
    auto* notePane = new QWidget(panes);
    auto* noteLayout = new QVBoxLayout(notePane);
    noteLayout->setContentsMargins(0, 0, 0, 0);
    auto* boxes = new QHBoxLayout;
    _number = new QLabel(notePane);
    _date = new QLabel(notePane);
    boxes->addWidget(box(QStringLiteral("DEBIT NOTE NO (AUTO)"), _number, notePane));
    _number->setStyleSheet(_number->styleSheet() + QStringLiteral(" font-family: monospace;"));
    auto* dateBox = box(QStringLiteral("VOUCHER DATE"), _date, notePane);
    auto* calendar = new QLabel(Icons::text(Icons::dateRange), dateBox);
    calendar->setStyleSheet(Icons::style(18) + QStringLiteral("color: #64748b;"));
    static_cast<QVBoxLayout*>(dateBox->layout())->addWidget(calendar, 0, Qt::AlignRight);
    boxes->addWidget(dateBox);
    noteLayout->addLayout(boxes);
    auto* entityBar = new QFrame(notePane);
    entityBar->setStyleSheet(QStringLiteral("QFrame { background: #f3e8ff; border-radius: 6px; } QLabel { font-weight: bold; }"));
    auto* entityLayout = new QHBoxLayout(entityBar);
    _entity = new QLabel(entityBar);
    _mode = new QLabel(entityBar);
    entityLayout->addWidget(_entity, 1);
    entityLayout->addWidget(_mode);
    noteLayout->addWidget(entityBar);

    _lineStack = new QStackedWidget(notePane);
    auto* noLines = new QLabel(QStringLiteral("Select a specific reference purchase invoice header\nto unpack returnable stock item definitions."),
                               _lineStack);
    noLines->setAlignment(Qt::AlignCenter);
    noLines->setStyleSheet(QStringLiteral("color: #64748b;"));
    _lineStack->addWidget(noLines);
    _lines = new QTableWidget(0, lineColumns, _lineStack);
    _lines->setHorizontalHeaderLabels({QStringLiteral("ITEM PARTICULARS DESCRIPTION"), QStringLiteral("COST RATE"),
                                       QStringLiteral("RETURN QTY"), QStringLiteral("SUBTOTAL")});
    _lines->horizontalHeader()->setStyleSheet(QStringLiteral("QHeaderView::section { background: #1e293b; color: white; "
                                                             "font-weight: bold; padding: 6px; border: none; }"));
    _lines->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    _lines->horizontalHeader()->setSectionResizeMode(itemColumn, QHeaderView::Stretch);
    _lines->setColumnWidth(rateColumn, 120);
    _lines->setColumnWidth(quantityColumn, 150);
    _lines->setColumnWidth(valueColumn, 120);
    _lines->verticalHeader()->hide();
    _lines->verticalHeader()->setDefaultSectionSize(46);
    _lines->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed);
    _lines->setSelectionBehavior(QAbstractItemView::SelectItems);
    _lines->setSelectionMode(QAbstractItemView::SingleSelection);
    _lines->setTabKeyNavigation(false);
    _lines->setItemDelegateForColumn(quantityColumn, new QuantityCell([this](int row, bool up) { stepQuantity(row, up); }, _lines,
                                                                      [this](int row, const QString& text) {
                                                                          // Applied once the editor has closed.
                                                                          QTimer::singleShot(0, this, [this, row, text] {
                                                                              _state.setQuantityText(row, text);
                                                                          });
                                                                      }));
    _lines->installEventFilter(this);
    _lineStack->addWidget(_lines);
    noteLayout->addWidget(_lineStack, 1);

    _narration = new QLineEdit(notePane);
    _narration->setPlaceholderText(QStringLiteral("Enter internal compliance reason notes..."));
    connect(_narration, &QLineEdit::textEdited, &_state, &PurchaseReturnScreenState::setNarration);
    noteLayout->addWidget(_narration);
    panesLayout->addWidget(notePane, 6);
    _body->addWidget(panes);
    layout->addWidget(_body, 1);

    // Footer: totals and actions, shown while loading too.
    auto* footer = new QWidget(this);
    footer->setObjectName(QStringLiteral("footer"));
    footer->setStyleSheet(QStringLiteral("#footer { background: #f1f5f9; border-top: 1px solid #cbd5e1; }"));
    auto* footerLayout = new QHBoxLayout(footer);
    footerLayout->setSpacing(24);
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
    figure(QStringLiteral("TOTAL DEBIT NOTE VALUE"), _total, &_totalCaption);
    footerLayout->addStretch();
    _new = new QPushButton(QStringLiteral("NEW RETURN"), footer);
    _open = new QPushButton(QStringLiteral("OPEN"), footer);
    _print = new QPushButton(Icons::icon(Icons::print, QColor("#334155")), QStringLiteral("PRINT"), footer);
    _authorize = new QPushButton(QStringLiteral("AUTHORIZE DEBIT NOTE"), footer);
    _authorize->setStyleSheet(QStringLiteral("QPushButton { background: #5b21b6; color: white; font-weight: bold; padding: 8px 16px; }"
                                             "QPushButton:disabled { background: #c4b5fd; }"));
    for (QPushButton* button : {_new, _open, _print, _authorize})
        footerLayout->addWidget(button);
    connect(_new, &QPushButton::clicked, &_state, &PurchaseReturnScreenState::_resetPurchaseReturnScreen);
    connect(_open, &QPushButton::clicked, this, &PurchaseReturnScreen::_openHistoricalDebitNoteLookup);
    connect(_print, &QPushButton::clicked, this, &PurchaseReturnScreen::printDebitNote);
    connect(_authorize, &QPushButton::clicked, &_state, &PurchaseReturnScreenState::_commitPurchaseReturnToLedger);
    layout->addWidget(footer);

    _messageBar = new MessageBar(this);
    layout->addWidget(_messageBar);

    setTabOrder(_accountSearch, _accounts);
    setTabOrder(_accounts, _bills);
    setTabOrder(_bills, _lines);
    setTabOrder(_lines, _narration);
    setTabOrder(_narration, _new);
    setTabOrder(_new, _open);
    setTabOrder(_open, _print);
    setTabOrder(_print, _authorize);

    _state.setUserReport(&_messages);
    connect(&_state, &DocumentDeskCore::changed, this, &PurchaseReturnScreen::refresh);
    refresh(DocumentDeskCore::Everything);
}

void PurchaseReturnScreen::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (_started)
        return;
    _started = true;
    QTimer::singleShot(0, this, [this] {
        _state._loadCoreReturnDirectoryData();
        _accountSearch->setFocus();
    });
}

bool PurchaseReturnScreen::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == _lines && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if ((key == Qt::Key_Plus || key == Qt::Key_Minus) && _lines->currentRow() >= 0) {
            stepQuantity(_lines->currentRow(), key == Qt::Key_Plus);
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void PurchaseReturnScreen::stepQuantity(int row, bool up)
{
    if (up)
        _state.increaseQuantity(row);
    else
        _state.decreaseQuantity(row);
}

void PurchaseReturnScreen::refresh(DocumentDeskCore::Changes what)
{
    _body->setCurrentIndex(_state.isLoading() ? 0 : 1);
    const bool locked = _state.isCommitted();
    if (what & (DocumentDeskCore::Party | DocumentDeskCore::Status))
        syncAccounts();
    if (what & (DocumentDeskCore::Party | DocumentDeskCore::Lines | DocumentDeskCore::Status))
        syncBills();
    if (what & (DocumentDeskCore::Lines | DocumentDeskCore::Totals | DocumentDeskCore::Status))
        syncLines();
    if (what & DocumentDeskCore::Header) {
        _number->setText(_state.voucherNumber());
        _date->setText(_state.voucherDate().toString(QStringLiteral("dd-MM-yyyy")));
        if (_narration->text() != _state.narration())
            _narration->setText(_state.narration());
    }
    if (_accountSearch->text() != _state.accountSearchText()) {
        const QSignalBlocker block(_accountSearch);
        _accountSearch->setText(_state.accountSearchText());
    }
    _entity->setText(QStringLiteral("ENTITY: ")
                     + (_state.selectedAccount() ? _state.selectedAccount()->value(QStringLiteral("name")).toString()
                                                 : QStringLiteral("None Selected")));
    _mode->setText(QStringLiteral("MODE: ") + _state.paymentMode());
    _accountSearch->setEnabled(!locked);
    _accounts->setEnabled(!locked);
    _bills->setEnabled(!locked);
    _narration->setEnabled(!locked);
    syncFooter();
}

void PurchaseReturnScreen::syncAccounts()
{
    const QString selected = _state.selectedAccount() ? _state.selectedAccount()->value(QStringLiteral("code")).toString() : QString();
    _accounts->clear();
    for (const QVariantMap& account : _state.filteredAccounts()) {
        auto* item = new QListWidgetItem(account.value(QStringLiteral("name")).toString(), _accounts);
        item->setData(rowRole, account);
        item->setData(selectedRole, !selected.isEmpty() && account.value(QStringLiteral("code")).toString() == selected);
    }
}

QString PurchaseReturnScreen::selectedBillId() const
{
    return _state.selectedBill() ? _state.selectedBill()->value(QStringLiteral("id")).toString() : QString();
}

void PurchaseReturnScreen::syncBills()
{
    if (!_state.selectedAccount()) {
        _billHint->setText(QStringLiteral("Please select an account entry first."));
        _billStack->setCurrentIndex(0);
        return;
    }
    if (_state.accountBills().isEmpty()) {
        _billHint->setText(QStringLiteral("No historical purchase invoices found matching this profile reference."));
        _billStack->setCurrentIndex(0);
        return;
    }
    _bills->clear();
    ReturnDesk::addDocuments(_bills, _state.accountBills(), 0, selectedBillId());
    _billStack->setCurrentIndex(1);
}

void PurchaseReturnScreen::syncLines()
{
    const QList<PurchaseReturnLine>& lines = _state.returnLines();
    _lineStack->setCurrentIndex(_state.selectedBill() || !lines.isEmpty() ? 1 : 0);
    const int current = _lines->currentRow();
    if (_lines->rowCount() != lines.size())
        _lines->setRowCount(int(lines.size()));
    const QList<double> values = _state.lineValues();
    const auto cell = [this](int row, int column, const QString& text, Qt::Alignment alignment) {
        QTableWidgetItem* item = _lines->item(row, column);
        if (!item) {
            item = new QTableWidgetItem;
            _lines->setItem(row, column, item);
        }
        item->setText(text);
        item->setTextAlignment(alignment | Qt::AlignVCenter);
        item->setFlags(column == quantityColumn ? Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable
                                                : Qt::ItemIsEnabled | Qt::ItemIsSelectable);
        return item;
    };
    QFont bold = _lines->font();
    bold.setBold(true);
    for (int row = 0; row < lines.size(); ++row) {
        const PurchaseReturnLine& line = lines.at(row);
        QTableWidgetItem* name = cell(row, itemColumn,
                                      line.name + QStringLiteral("\nCap: %1 | Tax: %2%").arg(quantityText(line.maxAllowedQty),
                                                                                             NumberText::real(line.taxPercent)),
                                      Qt::AlignLeft);
        name->setFont(bold);
        cell(row, rateColumn, _state.money(line.purchasePrice), Qt::AlignRight);
        cell(row, quantityColumn, quantityText(line.qty), Qt::AlignCenter)->setData(selectedRole, !_state.isCommitted());
        cell(row, valueColumn, _state.money(values.value(row)), Qt::AlignRight);
    }
    if (current >= 0 && current < lines.size())
        _lines->setCurrentCell(current, quantityColumn);
}

void PurchaseReturnScreen::syncFooter()
{
    _subtotal->setText(_state.money(_state._totalReturnAmount()));
    _tax->setText(_state.money(_state._totalTaxAmount()));
    _taxCaption->setVisible(_state.showsTax());
    _tax->setVisible(_state.showsTax());
    _totalCaption->setText(_state.showsTax() ? QStringLiteral("TOTAL DEBIT NOTE VALUE") : QStringLiteral("TOTAL RETURN VALUE"));
    _total->setText(_state.money(_state._grandTotalWithTax()));
    _print->setEnabled(_state.canPrint());
    _authorize->setEnabled(_state.canAuthorize());
}

QString PurchaseReturnScreen::messageText() const
{
    return _messageBar->shownText();
}

QTimer* PurchaseReturnScreen::messageTimer() const
{
    return _messageBar->timer();
}

void PurchaseReturnScreen::_openHistoricalDebitNoteLookup()
{
    DocumentHistoryOptions options;
    options.voucherType = QStringLiteral("PURCHASE_RETURN");
    options.title = QStringLiteral("Historical Purchase Returns (Debit Notes)");
    options.emptyMessage = QStringLiteral("No historical purchase return entries discovered.");
    options.numberCaption = QStringLiteral("Debit Note No");
    options.referenceCaption = QStringLiteral("Ref Purchase Bill");
    options.partyCaption = QStringLiteral("Supplier Name");
    options.totalCaption = QStringLiteral("Total Returned");
    QPointer<PurchaseReturnScreen> self(this);
    DocumentHistory::open(this, options, _state.currencySymbol(), _state.decimalPlaces(), _messages, [self](qint64 id) {
        if (self)
            self->_state._loadHistoricalDebitNoteToWorkspace(id);
    });
}

void PurchaseReturnScreen::printDebitNote()
{
    try {
        const std::optional<PurchaseReturnVoucher> record = _state.printRecord();
        if (!record)
            return;
        PurchaseReturnPrintService service;
        const std::optional<QByteArray> bytes = service.printPurchaseReturnVoucher(*record);
        if (!bytes) {
            _messages.error(QStringLiteral("Unable to print the debit note.\n") + service.failure());
            return;
        }
        AppNavigator::push(new PdfPreviewScreen(*bytes, documentFileName(QStringLiteral("PurchaseReturn_"), record->voucherNumber)));
    } catch (const std::exception& error) {
        qWarning().noquote() << QStringLiteral("Debit Note Print execution fault: ") + QString::fromUtf8(error.what());
        _messages.error(QStringLiteral("Unable to print the debit note.\n") + QString::fromUtf8(error.what()));
    }
}
