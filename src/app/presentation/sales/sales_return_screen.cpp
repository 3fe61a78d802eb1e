#include "presentation/sales/sales_return_screen.h"

#include "data/database_helper.h"
#include "core/document_file_name.h"
#include "core/number_text.h"
#include "services/trading_print_services.h"
#include "model/sales_return_model.h"
#include "presentation/documents/document_history.h"
#include "presentation/framework/app_navigator.h"
#include "presentation/framework/app_utils.h"
#include "presentation/printing/pdf_preview_screen.h"
#include "presentation/shell/screen_registry.h"
#include "presentation/widgets/icons.h"
#include "presentation/widgets/return_desk_widgets.h"
#include "presentation/widgets/screen_parts.h"

#include <QDebug>
#include <QHBoxLayout>
#include <QFrame>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QStackedWidget>
#include <QStyle>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>

QUARVO_REGISTER_SCREEN(SalesReturnScreen);

namespace {

enum LineColumn { itemColumn, rateColumn, quantityColumn, creditColumn, lineColumns };
using namespace ReturnDesk;

// A quantity as the line shows it: whole units without decimals, a fraction as it is (2, 2.5).
QString quantityText(double qty)
{
    return QString::number(qty, 'g', 12);
}

} // namespace

SalesReturnScreen::SalesReturnScreen(QWidget* parent)
    : QWidget(parent), _messages([this](ToastType type, const QString& text) { _messageBar->showMessage(type, text); }),
      _toasts(this)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    layout->addWidget(titleBar(QStringLiteral("SALES RETURN / CREDIT NOTE"), this, [this] { AppNavigator::pop(this); }));

    _body = new QStackedWidget(this);
    _body->addWidget(busyPage(_body));

    auto* columns = new QWidget(_body);
    auto* columnsLayout = new QHBoxLayout(columns);

    // Column 1: accounts.
    auto* accountColumn = new QWidget(columns);
    auto* accountLayout = new QVBoxLayout(accountColumn);
    accountLayout->setContentsMargins(0, 0, 0, 0);
    accountLayout->addWidget(caption(QStringLiteral("1. SELECT ACCOUNT ENTITY"), accountColumn));
    _accountSearch = new QLineEdit(accountColumn);
    _accountSearch->setPlaceholderText(QStringLiteral("Search ledger, cash or bank names..."));
    connect(_accountSearch, &QLineEdit::textChanged, &_state, &SalesReturnScreenState::setAccountSearchText);
    accountLayout->addWidget(_accountSearch);
    _accounts = new QListWidget(accountColumn);
    _accounts->setItemDelegate(new AccountTile(&SalesReturnScreenState::_getAccountBadgeColor, QColor("#0d9488"),
                                               QColor("#ccfbf1"), _accounts));
    _accounts->setFrameShape(QFrame::NoFrame);
    _accounts->setUniformItemSizes(true);
    _accounts->setSelectionMode(QAbstractItemView::NoSelection);
    _accounts->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    connect(_accounts, &QListWidget::itemActivated, this, [this](QListWidgetItem* item) {
        _state._handleAccountSelection(item->data(rowRole).toMap());
    });
    connect(_accounts, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) {
        _state._handleAccountSelection(item->data(rowRole).toMap());
    });
    accountLayout->addWidget(_accounts);
    columnsLayout->addWidget(accountColumn, 3);

    // Column 2: the account's outward documents.
    auto* invoiceColumn = new QWidget(columns);
    auto* invoiceLayout = new QVBoxLayout(invoiceColumn);
    invoiceLayout->setContentsMargins(0, 0, 0, 0);
    invoiceLayout->addWidget(caption(QStringLiteral("2. SELECT REF INVOICE"), invoiceColumn));
    _invoiceStack = new QStackedWidget(invoiceColumn);
    _invoiceHint = new QLabel(_invoiceStack);
    _invoiceHint->setAlignment(Qt::AlignCenter);
    _invoiceHint->setWordWrap(true);
    _invoiceHint->setStyleSheet(QStringLiteral("color: #64748b;"));
    _invoiceStack->addWidget(_invoiceHint);
    _invoices = new QListWidget(_invoiceStack);
    _invoices->setItemDelegate(new DocumentCard([this](double amount) { return _state.money(amount); },
                                                QStringLiteral("SRN-XXXX"), _invoices));
    _invoices->setFrameShape(QFrame::NoFrame);
    _invoices->setUniformItemSizes(true);
    _invoices->setSelectionMode(QAbstractItemView::NoSelection);
    const auto pickInvoice = [this](QListWidgetItem* item) { _state._handleInvoiceSelectionAndPopulate(item->data(rowRole).toMap()); };
    connect(_invoices, &QListWidget::itemActivated, this, pickInvoice);
    connect(_invoices, &QListWidget::itemClicked, this, pickInvoice);
    _invoiceStack->addWidget(_invoices);
    ReturnDesk::whenScrolledToEnd(_invoices, [this] {
        if (_state._loadMoreInvoices())
            ReturnDesk::addDocuments(_invoices, _state.filteredInvoices(), _invoices->count(), selectedInvoiceId());
    });
    invoiceLayout->addWidget(_invoiceStack);
    columnsLayout->addWidget(invoiceColumn, 3);

    // Column 3: the credit note.
    auto* noteColumn = new QWidget(columns);
    auto* noteLayout = new QVBoxLayout(noteColumn);
    noteLayout->setContentsMargins(0, 0, 0, 0);
    auto* boxes = new QHBoxLayout;
    _number = new QLabel(noteColumn);
    _date = new QLabel(noteColumn);
    boxes->addWidget(box(QStringLiteral("CREDIT NOTE NO:"), _number, noteColumn));
    auto* dateBox = box(QStringLiteral("VOUCHER DATE"), _date, noteColumn);
    auto* calendar = new QLabel(Icons::text(Icons::dateRange), dateBox);
    calendar->setStyleSheet(Icons::style(18) + QStringLiteral("color: #64748b;"));
    static_cast<QVBoxLayout*>(dateBox->layout())->addWidget(calendar, 0, Qt::AlignRight);
    boxes->addWidget(dateBox);
    noteLayout->addLayout(boxes);
    auto* partyBar = new QFrame(noteColumn);
    partyBar->setStyleSheet(QStringLiteral("QFrame { background: #ecfdf5; border-radius: 6px; } QLabel { font-weight: bold; }"));
    auto* partyLayout = new QHBoxLayout(partyBar);
    _customer = new QLabel(partyBar);
    _mode = new QLabel(partyBar);
    partyLayout->addWidget(_customer, 1);
    partyLayout->addWidget(_mode);
    noteLayout->addWidget(partyBar);

    _lineStack = new QStackedWidget(noteColumn);
    auto* noLines = new QLabel(QStringLiteral("Select a specific reference invoice header\nto unpack returnable line items."), _lineStack);
    noLines->setAlignment(Qt::AlignCenter);
    noLines->setStyleSheet(QStringLiteral("color: #64748b;"));
    _lineStack->addWidget(noLines);
    _lines = new QTableWidget(0, lineColumns, _lineStack);
    _lines->setHorizontalHeaderLabels({QStringLiteral("ITEM PARTICULARS DESCRIPTION"), QStringLiteral("RATE"),
                                       QStringLiteral("RETURN QTY"), QStringLiteral("CREDIT")});
    _lines->horizontalHeader()->setStyleSheet(QStringLiteral("QHeaderView::section { background: #1e293b; color: white; "
                                                             "font-weight: bold; padding: 6px; border: none; }"));
    _lines->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    _lines->horizontalHeader()->setSectionResizeMode(itemColumn, QHeaderView::Stretch);
    _lines->setColumnWidth(rateColumn, 120);
    _lines->setColumnWidth(quantityColumn, 150);
    _lines->setColumnWidth(creditColumn, 120);
    _lines->verticalHeader()->hide();
    _lines->verticalHeader()->setDefaultSectionSize(46);
    _lines->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed);
    _lines->setSelectionBehavior(QAbstractItemView::SelectRows);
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

    _reason = new QLineEdit(noteColumn);
    _reason->setPlaceholderText(QStringLiteral("Notes on the reason for the return..."));
    connect(_reason, &QLineEdit::textEdited, &_state, &SalesReturnScreenState::setReason);
    noteLayout->addWidget(_reason);
    columnsLayout->addWidget(noteColumn, 6);
    _body->addWidget(columns);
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
    figure(QStringLiteral("TOTAL CREDIT NOTE VALUE"), _total, &_totalCaption);
    footerLayout->addStretch();
    _new = new QPushButton(QStringLiteral("NEW RETURN"), footer);
    _open = new QPushButton(QStringLiteral("OPEN"), footer);
    _print = new QPushButton(Icons::icon(Icons::print, QColor("#334155")), QStringLiteral("PRINT"), footer);
    _post = new QPushButton(QStringLiteral("POST CREDIT NOTE"), footer);
    _post->setStyleSheet(QStringLiteral("QPushButton { background: #dc2626; color: white; font-weight: bold; padding: 8px 16px; }"
                                        "QPushButton:disabled { background: #fca5a5; }"));
    for (QPushButton* button : {_new, _open, _print, _post})
        footerLayout->addWidget(button);
    connect(_new, &QPushButton::clicked, &_state, &SalesReturnScreenState::_resetSalesReturnScreen);
    connect(_open, &QPushButton::clicked, this, &SalesReturnScreen::_openHistoricalCreditNoteLookup);
    connect(_print, &QPushButton::clicked, this, &SalesReturnScreen::printCreditNote);
    connect(_post, &QPushButton::clicked, &_state, &SalesReturnScreenState::_commitSalesReturnToLedger);
    layout->addWidget(footer);

    _messageBar = new MessageBar(this);
    layout->addWidget(_messageBar);

    setTabOrder(_accountSearch, _accounts);
    setTabOrder(_accounts, _invoices);
    setTabOrder(_invoices, _lines);
    setTabOrder(_lines, _reason);
    setTabOrder(_reason, _new);
    setTabOrder(_new, _open);
    setTabOrder(_open, _print);
    setTabOrder(_print, _post);

    _state.setUserReport(&_messages);
    _state.setToastReport(&_toasts);
    connect(&_state, &DocumentDeskCore::changed, this, &SalesReturnScreen::refresh);
    refresh(DocumentDeskCore::Everything);
}

void SalesReturnScreen::showEvent(QShowEvent* event)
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

bool SalesReturnScreen::eventFilter(QObject* watched, QEvent* event)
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

void SalesReturnScreen::stepQuantity(int row, bool up)
{
    if (up)
        _state.increaseQuantity(row);
    else
        _state.decreaseQuantity(row);
}

void SalesReturnScreen::refresh(DocumentDeskCore::Changes what)
{
    _body->setCurrentIndex(_state.isLoading() ? 0 : 1);
    const bool locked = _state.isReadOnly();
    if (what & (DocumentDeskCore::Party | DocumentDeskCore::Status))
        syncAccounts();
    if (what & (DocumentDeskCore::Party | DocumentDeskCore::Lines | DocumentDeskCore::Status))
        syncInvoices();
    if (what & (DocumentDeskCore::Lines | DocumentDeskCore::Totals | DocumentDeskCore::Status))
        syncLines();
    if (what & DocumentDeskCore::Header) {
        _number->setText(_state.voucherNumber());
        _date->setText(_state.voucherDate().toString(QStringLiteral("dd-MM-yyyy")));
        if (_reason->text() != _state.narration())
            _reason->setText(_state.narration());
    }
    if (_accountSearch->text() != _state.accountSearchText()) {
        const QSignalBlocker block(_accountSearch);
        _accountSearch->setText(_state.accountSearchText());
    }
    _customer->setText(QStringLiteral("CUSTOMER: ")
                       + (_state.selectedAccount() ? _state.selectedAccount()->value(QStringLiteral("name")).toString()
                                                   : QStringLiteral("None Selected")));
    _mode->setText(QStringLiteral("MODE: ") + _state.paymentMode());
    _accountSearch->setEnabled(!locked);
    _accounts->setEnabled(!locked);
    _invoices->setEnabled(!locked);
    _reason->setEnabled(!locked);
    syncFooter();
}

void SalesReturnScreen::syncAccounts()
{
    const QString selected = _state.selectedAccount() ? _state.selectedAccount()->value(QStringLiteral("code")).toString() : QString();
    _accounts->clear();
    for (const QVariantMap& account : _state.filteredAccounts()) {
        auto* item = new QListWidgetItem(account.value(QStringLiteral("name")).toString(), _accounts);
        item->setData(rowRole, account);
        item->setData(selectedRole, !selected.isEmpty() && account.value(QStringLiteral("code")).toString() == selected);
    }
}

QString SalesReturnScreen::selectedInvoiceId() const
{
    return _state.selectedInvoice() ? _state.selectedInvoice()->value(QStringLiteral("id")).toString() : QString();
}

void SalesReturnScreen::syncInvoices()
{
    if (!_state.selectedAccount()) {
        _invoiceHint->setText(QStringLiteral("Please select an account entry first."));
        _invoiceStack->setCurrentIndex(0);
        return;
    }
    if (_state.filteredInvoices().isEmpty()) {
        _invoiceHint->setText(QStringLiteral("No historical sales invoices found matching this profile reference."));
        _invoiceStack->setCurrentIndex(0);
        return;
    }
    _invoices->clear();
    ReturnDesk::addDocuments(_invoices, _state.filteredInvoices(), 0, selectedInvoiceId());
    _invoiceStack->setCurrentIndex(1);
}

void SalesReturnScreen::syncLines()
{
    const QList<ReturnLine>& lines = _state.returnItems();
    _lineStack->setCurrentIndex(_state.selectedInvoice() ? 1 : 0);
    const int current = _lines->currentRow();
    if (_lines->rowCount() != lines.size())
        _lines->setRowCount(int(lines.size()));
    const QList<double> credits = _state.lineCredits();
    const auto cell = [this](int row, int column, const QString& text, Qt::Alignment alignment) {
        QTableWidgetItem* item = _lines->item(row, column);
        if (!item) {
            item = new QTableWidgetItem;
            _lines->setItem(row, column, item);
        }
        item->setText(text);
        item->setTextAlignment(alignment | Qt::AlignVCenter);
        const bool typed = column == quantityColumn && !_state.isReadOnly();
        item->setFlags(typed ? Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable
                             : Qt::ItemIsEnabled | Qt::ItemIsSelectable);
        return item;
    };
    for (int row = 0; row < lines.size(); ++row) {
        const ReturnLine& line = lines.at(row);
        QString second = QStringLiteral("Tax: ") + QString::number(line.taxPercent) + QLatin1Char('%');
        if (line.cap)
            second.prepend(QStringLiteral("Cap: %1 | ").arg(quantityText(*line.cap)));
        QTableWidgetItem* name = cell(row, itemColumn, line.name + QLatin1Char('\n') + second, Qt::AlignLeft);
        QFont bold = _lines->font();
        bold.setBold(true);
        name->setFont(bold);
        cell(row, rateColumn, _state.money(line.rate), Qt::AlignRight);
        cell(row, quantityColumn, quantityText(line.qty), Qt::AlignCenter)->setData(selectedRole, !_state.isReadOnly());
        cell(row, creditColumn, _state.money(credits.value(row)), Qt::AlignRight);
    }
    if (current >= 0 && current < lines.size())
        _lines->setCurrentCell(current, quantityColumn);
}

void SalesReturnScreen::syncFooter()
{
    _subtotal->setText(_state.money(_state._totalReturnAmount()));
    _tax->setText(_state.money(_state._totalTaxAmount()));
    _taxCaption->setVisible(_state.showsTax());
    _tax->setVisible(_state.showsTax());
    _totalCaption->setText(_state.showsTax() ? QStringLiteral("TOTAL CREDIT NOTE VALUE") : QStringLiteral("TOTAL RETURN VALUE"));
    _total->setText(_state.money(_state._grandTotalWithTax()));
    _print->setEnabled(_state.canPrint());
    _post->setEnabled(_state.canPost());
}

QString SalesReturnScreen::messageText() const
{
    return _messageBar->shownText();
}

QTimer* SalesReturnScreen::messageTimer() const
{
    return _messageBar->timer();
}

void SalesReturnScreen::_openHistoricalCreditNoteLookup()
{
    DocumentHistoryOptions options;
    options.voucherType = QStringLiteral("SALES_RETURN");
    options.title = QStringLiteral("Historical Sales Credit Notes");
    options.emptyMessage = QStringLiteral("No historical sales return entries discovered.");
    options.numberCaption = QStringLiteral("Credit Note No");
    options.referenceCaption = QStringLiteral("Ref Invoice");
    options.partyCaption = QStringLiteral("Customer Name");
    options.totalCaption = QStringLiteral("Total Returned");
    QPointer<SalesReturnScreen> self(this);
    DocumentHistory::open(this, options, _state.currencySymbol(), _state.decimalPlaces(), _messages, [self](qint64 id) {
        if (self)
            self->_state._loadHistoricalCreditNoteToWorkspace(id);
    });
}

void SalesReturnScreen::printCreditNote()
{
    const QString failed = QStringLiteral("Unable to print the credit note.\n");
    try {
        const std::optional<SalesReturnVoucher> record = _state.printRecord();
        if (!record) {
            _messages.error(failed + (_state.isSaved() ? QStringLiteral("The credit note is no longer stored.")
                                                       : QStringLiteral("Post or open a credit note first.")));
            return;
        }
        SalesReturnPrintService service;
        const std::optional<QByteArray> bytes = service.printSalesReturnVoucher(*record);
        if (!bytes) {
            _messages.error(failed + service.failure());
            return;
        }
        AppNavigator::push(new PdfPreviewScreen(*bytes, documentFileName(QStringLiteral("SalesReturn_"), record->voucherNumber)));
    } catch (const std::exception& error) {
        qWarning().noquote() << QStringLiteral("Print payload mapping fault: ") + QString::fromUtf8(error.what());
        _messages.error(failed + AppUtils::errorText(error));
    }
}
