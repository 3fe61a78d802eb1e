#include "presentation/sales/fast_pos_billing_screen.h"
#include "presentation/widgets/clamped_text_delegate.h"
#include "core/tax_regime.h"

#include "core/number_text.h"
#include "presentation/framework/app_navigator.h"
#include "presentation/framework/app_utils.h"
#include "presentation/framework/desktop_toast.h"
#include "presentation/shell/screen_registry.h"
#include "presentation/widgets/icons.h"
#include "presentation/framework/leave_guard.h"
#include "presentation/framework/scan_burst_guard.h"
#include "presentation/printing/receipt_print_choice.h"

#include <QAbstractTableModel>
#include <QApplication>
#include <QCursor>
#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QShortcut>
#include <QStackedWidget>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>
#include <utility>

QUARVO_REGISTER_SCREEN(FastPosBillingScreen);

enum BasketColumn { itemColumn, priceColumn, quantityColumn, totalColumn, basketColumns };

// The basket as a table: name, price, quantity with unit, line total.
class BasketModel : public QAbstractTableModel {
public:
    BasketModel(const FastPosBillingScreenState& state, QObject* parent) : QAbstractTableModel(parent), _state(state) {}

    void reload()
    {
        beginResetModel();
        endResetModel();
    }
    int rowCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : int(_state.lines().size()); }
    int columnCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : basketColumns; }
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        if (orientation != Qt::Horizontal)
            return {};
        if (role == Qt::TextAlignmentRole)
            return alignment(section);
        if (role != Qt::DisplayRole)
            return {};
        static const QStringList captions = {QStringLiteral("ITEM DESCRIPTION"), QStringLiteral("PRICE"), QStringLiteral("QTY"),
                                             QStringLiteral("TOTAL")};
        return captions.value(section);
    }
    QVariant data(const QModelIndex& index, int role) const override
    {
        const DocumentLine& line = _state.lines().at(index.row());
        switch (role) {
        case Qt::DisplayRole:
            switch (index.column()) {
            case itemColumn: return line.name;
            case priceColumn: return _state.rate(line.price);
            case quantityColumn: return NumberText::quantity(line.quantity) + QLatin1Char(' ') + line.unit;
            default: return _state.money(line.gross());
            }
        case Qt::TextAlignmentRole:
            return alignment(index.column());
        case Qt::FontRole:
            if (index.column() == itemColumn || index.column() == totalColumn) {
                QFont bold;
                bold.setBold(true);
                return bold;
            }
            return {};
        default:
            return {};
        }
    }

private:
    static QVariant alignment(int column)
    {
        const Qt::Alignment horizontal = column == itemColumn ? Qt::AlignLeft : column == quantityColumn ? Qt::AlignHCenter : Qt::AlignRight;
        return QVariant::fromValue(horizontal | Qt::AlignVCenter);
    }

    const FastPosBillingScreenState& _state;
};

namespace {

// Icons of the bundled icon font that the shared list does not name.
constexpr char16_t kBackspace = 0xe14a, kScanner = 0xf206, kCart = 0xe8cc;

// The quantity and unit as a small badge.
class QuantityBadge : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QStyleOptionViewItem plain = option;
        initStyleOption(&plain, index);
        plain.text.clear();
        option.widget->style()->drawControl(QStyle::CE_ItemViewItem, &plain, painter, option.widget);
        const QString text = index.data().toString();
        QFont font = option.font;
        font.setBold(true);
        const int width = QFontMetrics(font).horizontalAdvance(text) + 16;
        const QRect badge(option.rect.center().x() - width / 2, option.rect.center().y() - 11, width, 22);
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        painter->setPen(Qt::NoPen);
        painter->setBrush(QColor("#e0f2fe"));
        painter->drawRoundedRect(badge, 11, 11);
        painter->setFont(font);
        painter->setPen(QColor("#075985"));
        painter->drawText(badge, Qt::AlignCenter, text);
        painter->restore();
    }
};

QLabel* label(const QString& text, const QString& style, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setStyleSheet(style);
    return label;
}

QPushButton* actionButton(char16_t icon, const QString& text, const QString& style, QWidget* parent)
{
    auto* button = new QPushButton(Icons::icon(icon, Qt::white, 20), text, parent);
    button->setMinimumHeight(44);
    button->setCursor(Qt::PointingHandCursor);
    button->setStyleSheet(style);
    return button;
}

} // namespace

FastPosBillingScreen::FastPosBillingScreen(QWidget* parent) : QWidget(parent), _toasts(this)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    setObjectName(QStringLiteral("posCounter"));
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(QStringLiteral("#posCounter { background: #f1f5f9; }"));
    LeaveGuard::set(this, [this] { return mayDropWork(); });

    // Title bar, shown while loading too.
    auto* bar = new QWidget(this);
    bar->setObjectName(QStringLiteral("titleBar"));
    bar->setAttribute(Qt::WA_StyledBackground);
    bar->setStyleSheet(QStringLiteral("#titleBar { background: #0f172a; } #titleBar QLabel { color: #e2e8f0; }"
                                      "#titleBar QPushButton { border: none; padding: 6px; }"));
    auto* barLayout = new QHBoxLayout(bar);
    barLayout->setContentsMargins(8, 6, 16, 6);
    auto* back = new QPushButton(Icons::icon(Icons::arrowBack, QColor("#e2e8f0")), QString(), bar);
    back->setFocusPolicy(Qt::NoFocus);
    back->setToolTip(QStringLiteral("Back"));
    connect(back, &QPushButton::clicked, this, [this] { AppNavigator::pop(this); });
    barLayout->addWidget(back);
    auto* posIcon = label(Icons::text(Icons::pointOfSale), Icons::style(22) + QStringLiteral("color: #4ade80;"), bar);
    barLayout->addWidget(posIcon);
    barLayout->addWidget(label(QStringLiteral("PRO TOUCH POS COUNTER"), QStringLiteral("font-weight: bold; font-size: 16px;"), bar));
    barLayout->addStretch();
    _sequence = label(QString(), QStringLiteral("font-weight: bold; font-size: 14px; color: #facc15;"), bar);
    barLayout->addWidget(_sequence);
    layout->addWidget(bar);

    _body = new QStackedWidget(this);
    auto* loading = new QWidget(_body);
    auto* progress = new QProgressBar(loading);
    progress->setRange(0, 0);
    progress->setMaximumWidth(240);
    (new QVBoxLayout(loading))->addWidget(progress, 0, Qt::AlignCenter);
    _body->addWidget(loading);

    auto* panels = new QWidget(_body);
    auto* panelsLayout = new QHBoxLayout(panels);
    panelsLayout->setContentsMargins(16, 16, 16, 16);
    panelsLayout->setSpacing(16);

    // Left: scan row and basket.
    auto* left = new QWidget(panels);
    auto* leftLayout = new QVBoxLayout(left);
    leftLayout->setContentsMargins(0, 0, 0, 0);
    auto* scanRow = new QHBoxLayout;
    _scan = new QLineEdit(left);
    _scan->addAction(Icons::icon(kScanner, QColor("#475569")), QLineEdit::LeadingPosition);
    _scan->setMinimumHeight(44);
    _scan->setStyleSheet(QStringLiteral("QLineEdit { font-size: 16px; padding: 4px 8px; border: 2px solid #cbd5e1; "
                                        "border-radius: 6px; background: white; } QLineEdit:focus { border-color: #16a34a; }"));
    connect(_scan, &QLineEdit::returnPressed, this, [this] { _state._handleBarcodeSubmitted(_scan->text()); });
    scanRow->addWidget(_scan, 1);
    auto* remove = actionButton(kBackspace, QStringLiteral("DELETE [F7]"),
                                QStringLiteral("QPushButton { background: #dc2626; color: white; font-weight: bold; border-radius: 6px;"
                                               " padding: 0 14px; } QPushButton:focus { border: 2px solid #0f172a; }"), left);
    connect(remove, &QPushButton::clicked, &_state, &FastPosBillingScreenState::_removeLastEnteredItem);
    scanRow->addWidget(remove);
    leftLayout->addLayout(scanRow);

    _basketStack = new QStackedWidget(left);
    _basketStack->setStyleSheet(QStringLiteral("QStackedWidget { background: white; border: 1px solid #e2e8f0; border-radius: 6px; }"));
    auto* empty = new QLabel(_basketStack);
    empty->setAlignment(Qt::AlignCenter);
    empty->setWordWrap(true);
    empty->setMargin(16);
    _basketNote = empty;
    _basketStack->addWidget(empty);
    _basketModel = new BasketModel(_state, this);
    _basket = new QTableView(_basketStack);
    _basket->setModel(_basketModel);
    _basket->setItemDelegateForColumn(quantityColumn, new QuantityBadge(_basket));
    _basket->horizontalHeader()->setStyleSheet(QStringLiteral("QHeaderView::section { background: #1e293b; color: white; "
                                                              "font-weight: bold; padding: 6px; border: none; }"));
    _basket->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    _basket->horizontalHeader()->setSectionResizeMode(itemColumn, QHeaderView::Stretch);
    _basket->verticalHeader()->hide();
    _basket->verticalHeader()->setDefaultSectionSize(48);
    clampColumnText(_basket, itemColumn, ClampedTextDelegate::allLines); // the name whole
    _basket->setWordWrap(true);
    _basket->setTextElideMode(Qt::ElideRight);
    _basket->setShowGrid(false);
    _basket->setStyleSheet(QStringLiteral("QTableView { border: none; } QTableView::item { border-bottom: 1px solid #e2e8f0; padding: 4px; }"));
    _basket->setEditTriggers(QAbstractItemView::NoEditTriggers);
    _basket->setSelectionMode(QAbstractItemView::NoSelection);
    _basket->setFocusPolicy(Qt::NoFocus);
    _basket->viewport()->installEventFilter(this);
    _basketStack->addWidget(_basket);
    leftLayout->addWidget(_basketStack, 1);
    panelsLayout->addWidget(left, 6);

    // Right: payment mode, totals, complete.
    auto* right = new QFrame(panels);
    right->setObjectName(QStringLiteral("settlement"));
    right->setStyleSheet(QStringLiteral("#settlement { background: white; border: 1px solid #e2e8f0; border-radius: 6px; }"));
    auto* rightLayout = new QVBoxLayout(right);
    rightLayout->setContentsMargins(16, 16, 16, 16);
    rightLayout->setSpacing(12);
    rightLayout->addWidget(label(QStringLiteral("SETTLEMENT MODE"), QStringLiteral("color: #64748b; font-weight: bold;"), right));
    auto* modes = new QHBoxLayout;
    _cash = new QPushButton(QStringLiteral("CASH"), right);
    _upi = new QPushButton(QStringLiteral("UPI / BANK"), right);
    for (QPushButton* mode : {_cash, _upi}) {
        mode->setMinimumHeight(44);
        mode->setCursor(Qt::PointingHandCursor);
        modes->addWidget(mode);
    }
    connect(_cash, &QPushButton::clicked, this, [this] { _state.setPaymentMode(QStringLiteral("CASH")); });
    connect(_upi, &QPushButton::clicked, this, [this] { _state.setPaymentMode(QStringLiteral("UPI")); });
    rightLayout->addLayout(modes);

    auto* totals = new QFrame(right);
    totals->setObjectName(QStringLiteral("totals"));
    totals->setStyleSheet(QStringLiteral("#totals { background: #f8fafc; border: 1px solid #e2e8f0; border-radius: 6px; }"));
    auto* totalsLayout = new QVBoxLayout(totals);
    const auto amountRow = [totals](const QString& caption, QLabel*& value, const QString& valueStyle) {
        auto* row = new QWidget(totals);
        auto* rowLayout = new QHBoxLayout(row);
        rowLayout->setContentsMargins(0, 0, 0, 0);
        rowLayout->addWidget(label(caption, QStringLiteral("color: #334155; font-size: 14px;"), row));
        rowLayout->addStretch();
        value = label(QString(), valueStyle, row);
        rowLayout->addWidget(value);
        return row;
    };
    totalsLayout->addWidget(amountRow(QStringLiteral("Subtotal"), _subtotal, QStringLiteral("font-size: 14px;")));
    _taxRow = amountRow(QStringLiteral("Tax Amount"), _tax, QStringLiteral("font-size: 14px;"));
    totalsLayout->addWidget(_taxRow);
    auto* rule = new QFrame(totals);
    rule->setFrameShape(QFrame::HLine);
    rule->setStyleSheet(QStringLiteral("color: #cbd5e1;"));
    totalsLayout->addWidget(rule);
    totalsLayout->addWidget(amountRow(QStringLiteral("GRAND TOTAL"), _grandTotal,
                                      QStringLiteral("font-size: 26px; font-weight: bold; color: #15803d;")));
    rightLayout->addWidget(totals);
    DesktopToast::keepInSight(totals); // the amounts the cashier reads out: no message lies over them
    // The print choices of the receipts not printed yet, one under the other.
    auto* receiptsArea = new QScrollArea(right);
    _receiptsArea = receiptsArea;
    receiptsArea->setFrameShape(QFrame::NoFrame);
    receiptsArea->setWidgetResizable(true);
    receiptsArea->setFocusPolicy(Qt::NoFocus);
    receiptsArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    receiptsArea->setStyleSheet(QStringLiteral("QScrollArea, #receipts { background: transparent; }"));
    _receipts = new QWidget(receiptsArea);
    _receipts->setObjectName(QStringLiteral("receipts"));
    auto* receiptsLayout = new QVBoxLayout(_receipts);
    receiptsLayout->addStretch();
    receiptsArea->setWidget(_receipts);
    rightLayout->addWidget(receiptsArea, 1);
    // The list keeps the scroll bar's room while the bar is hidden: no Print or Cancel moves when it comes or goes.
    receiptsArea->verticalScrollBar()->installEventFilter(this);
    syncReceiptsMargin();
    // Answered choices keep their rows, blank, while the pointer is on the list; they close up as it leaves.
    receiptsArea->installEventFilter(this);
    // The newest choice, the last of the list, is in sight however many are open: the list shows its end whenever
    // its length changes. With the pointer on the list nothing under it moves, a new sale included: the end comes
    // into sight as the pointer leaves.
    connect(receiptsArea->verticalScrollBar(), &QScrollBar::rangeChanged, this, [this](int, int end) {
        if (receiptChoices().isEmpty())
            return;
        _endWaits = pointerOnReceipts();
        if (!_endWaits)
            _receiptsArea->verticalScrollBar()->setValue(end);
    });
    auto* complete = actionButton(Icons::print, QStringLiteral("COMPLETE && PRINT [F2]"),
                                  QStringLiteral("QPushButton { background: #16a34a; color: white; font-weight: bold; font-size: 16px;"
                                                 " border-radius: 6px; } QPushButton:focus { border: 2px solid #0f172a; }"
                                                 " QPushButton:disabled { background: #94a3b8; color: #e2e8f0; }"), right);
    complete->setMinimumHeight(56);
    _complete = complete;
    // A code left in the scan field is part of the sale: taken first, or the sale waits with the refusal naming it.
    connect(complete, &QPushButton::clicked, this, [this] { _state.completeWithScanText(_scan->text()); });
    rightLayout->addWidget(complete);
    panelsLayout->addWidget(right, 4);
    _body->addWidget(panels);
    layout->addWidget(_body, 1);

    // The scan field owns the keyboard: a scanner types into whatever holds the focus, so no button takes it (their
    // F-keys serve the keyboard) and a click on one hands the keys back to the scan field.
    for (QPushButton* button : {remove, _cash, _upi, complete}) {
        button->setFocusPolicy(Qt::NoFocus);
        connect(button, &QPushButton::clicked, this, &FastPosBillingScreen::focusScanField);
    }

    const auto shortcut = [this](Qt::Key key, auto action) {
        auto* s = new QShortcut(QKeySequence(key), this);
        s->setContext(Qt::WidgetWithChildrenShortcut);
        connect(s, &QShortcut::activated, &_state, action);
    };
    auto* completeKey = new QShortcut(QKeySequence(Qt::Key_F2), this);
    completeKey->setContext(Qt::WidgetWithChildrenShortcut);
    connect(completeKey, &QShortcut::activated, this, [this] { _state.completeWithScanText(_scan->text()); });
    shortcut(Qt::Key_F7, &FastPosBillingScreenState::_removeLastEnteredItem);
    shortcut(Qt::Key_F4, &FastPosBillingScreenState::_requestFocus);

    _state.setUserReport(&_toasts);
    _state.setReceiptPrinter([this](const QByteArray& pdf, const QString& number) { printReceipt(pdf, number); });
    connect(&_state, &DocumentDeskCore::changed, this, &FastPosBillingScreen::refresh);
    connect(&_state, &FastPosBillingScreenState::scanCleared, _scan, &QLineEdit::clear);
    connect(&_state, &FastPosBillingScreenState::focusRequested, this, &FastPosBillingScreen::focusScanField);
    // A scan typed while a dialog of the counter is in front (the leave question, a message) presses nothing there:
    // its code waits until the dialog is answered and then goes into the basket (the next sale's, after a sale).
    _scanGuard = new ScanBurstGuard(this, ScanBurstGuard::Delivery::WhenDialogsClose,
                                    [this](const QString& code) { takeScanHeldByDialog(code); });
    // So is a scan typed while the cashier is in a receipt's print choice: its Return never presses Print. A scan
    // typed into the scan field is taken by its code alone: digits a person left there do not join it.
    _scanGuard->takeScansFrom(_receipts);
    _scanGuard->takeScansAt(_scan);
    _scan->installEventFilter(this);
    // Back from any dialog (a question, a message), the counter's keys work at once: the scan field takes the
    // focus when the window is active again, unless the cashier is in another of the counter's controls.
    installEventFilter(this);
    refresh(DocumentDeskCore::Everything);
}

void FastPosBillingScreen::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (_started)
        return;
    _started = true;
    QTimer::singleShot(0, this, [this] { _state._loadPosData(); });
}

void FastPosBillingScreen::focusScanField()
{
    if (!isVisible() || !_scan->isVisible())
        return;
    if (QWidget* top = window(); top && !top->isActiveWindow() && !QApplication::activeModalWidget())
        top->activateWindow();
    _scan->setFocus(Qt::OtherFocusReason);
}

void FastPosBillingScreen::takeScanHeldByDialog(const QString& code)
{
    if (_state.loadFailed() || !_scan->isEnabled()) {
        _toasts.error(QStringLiteral("Scan \"%1\" not taken: the counter did not load.").arg(code));
        return;
    }
    _state._handleBarcodeSubmitted(code); // "Barcode not found" names the code
}

bool FastPosBillingScreen::eventFilter(QObject* watched, QEvent* event)
{
    // Escape empties the scan field (what a cut scan left there never spoils the next code).
    if (watched == _scan && event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
        _scan->clear();
        return true;
    }
    if (_receiptsArea && watched == _receiptsArea->verticalScrollBar()
        && (event->type() == QEvent::Show || event->type() == QEvent::Hide))
        syncReceiptsMargin();
    if (_receiptsArea && watched == _receiptsArea && event->type() == QEvent::Leave) {
        closeUpReceipts();
        if (std::exchange(_endWaits, false))
            _receiptsArea->verticalScrollBar()->setValue(_receiptsArea->verticalScrollBar()->maximum());
    }
    if (watched == this && event->type() == QEvent::WindowActivate) {
        QTimer::singleShot(0, this, [this] {
            const QWidget* focus = QApplication::focusWidget();
            if (!_state.isLoading() && (!focus || !isAncestorOf(focus)))
                focusScanField();
        });
        return false;
    }
    // PRICE and TOTAL take a fifth of the basket's width each, QTY three twentieths; the item takes the rest.
    if (watched == _basket->viewport() && event->type() == QEvent::Resize) {
        const int width = _basket->viewport()->width();
        _basket->setColumnWidth(priceColumn, width / 5);
        _basket->setColumnWidth(quantityColumn, width * 3 / 20);
        _basket->setColumnWidth(totalColumn, width / 5);
    }
    return QWidget::eventFilter(watched, event);
}

void FastPosBillingScreen::keyPressEvent(QKeyEvent* event)
{
    // A key that reached the page (the page or a control of it held the focus and let it pass) belongs to the scan:
    // it goes to the scan field, so that a scanner's digits and Enter are never lost or taken for a button. The scan
    // field lets its Return pass on to the page (and, in a window that is not active, does not count as focused): a
    // key that comes back while it is being handed over has been dealt with, and goes no further.
    if (_handingKeyToScan) {
        event->accept();
        return;
    }
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    if ((enter || !event->text().isEmpty()) && _scan->isVisible() && _scan->isEnabled() && !_scan->hasFocus()) {
        _scan->setFocus(Qt::OtherFocusReason);
        _handingKeyToScan = true;
        QCoreApplication::sendEvent(_scan, event);
        _handingKeyToScan = false;
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

bool FastPosBillingScreen::mayDropWork()
{
    QStringList lost;
    if (const QString basket = _state.unsavedEntries(); !basket.isEmpty())
        lost << basket + QStringLiteral(" not saved");
    QStringList unprinted;
    for (const ReceiptPrintChoice* choice : receiptChoices())
        unprinted << choice->voucherNumber();
    if (!unprinted.isEmpty())
        lost << ReceiptPrintChoice::receiptsOf(unprinted) + QStringLiteral(" not printed");
    if (lost.isEmpty() || !LeaveGuard::askToLose(this, lost.join(QStringLiteral(" and "))))
        return lost.isEmpty();
    _unprintedAgreed = unprinted; // asked and answered: not told again when the counter goes
    return true;
}

void FastPosBillingScreen::refresh(DocumentDeskCore::Changes what)
{
    if (what & (DocumentDeskCore::Header | DocumentDeskCore::Status))
        _sequence->setText(QStringLiteral("Sequence No: ") + _state.voucherNumber());
    if (what & DocumentDeskCore::Status) {
        _body->setCurrentIndex(_state.isLoading() ? 0 : 1);
        _complete->setEnabled(!_state.loadFailed());
        // A counter that did not load scans nothing: its field is off and says why.
        _scan->setEnabled(!_state.loadFailed());
        syncTotals();
        _scan->setPlaceholderText(_state.loadFailed() ? QStringLiteral("Counter not loaded")
                                                      : QStringLiteral("Scan Barcode or Type Item Code..."));
        // The reason is read whole where the basket would be, wrapped over the lines it takes.
        _basketNote->setText(_state.loadFailed()
                                 ? QStringLiteral("<span style='color:#b91c1c;'>Counter not loaded: %1</span>")
                                       .arg(_state.loadFailure().toHtmlEscaped().replace(QLatin1Char('\n'), QStringLiteral("<br>")))
                                 : Icons::html(kCart, 56, QColor("#cbd5e1"))
                                       + QStringLiteral("<br><span style='color:#64748b;'>Basket is empty. Scan items to populate.</span>"));
    }
    if (what & (DocumentDeskCore::Lines | DocumentDeskCore::Header)) {
        _basketModel->reload();
        _basketStack->setCurrentIndex(_state.lines().isEmpty() ? 0 : 1);
        if (!_state.lines().isEmpty())
            _basket->scrollToBottom();
    }
    if (what & (DocumentDeskCore::Lines | DocumentDeskCore::Totals | DocumentDeskCore::Header))
        syncTotals();
    if (what & DocumentDeskCore::Party)
        syncPaymentMode();
}

void FastPosBillingScreen::syncTotals()
{
    // A counter that did not load shows no amount it did not read; the Tax row keeps its place.
    if (_state.loadFailed()) {
        for (QLabel* amount : {_subtotal, _tax, _grandTotal})
            amount->setText(QStringLiteral("—"));
        _taxRow->setVisible(true);
        return;
    }
    const QVariantMap totals = _state.totals();
    _subtotal->setText(_state.money(totals.value(QStringLiteral("subtotal")).toDouble()));
    _tax->setText(_state.money(totals.value(QStringLiteral("tax")).toDouble()));
    _taxRow->setVisible(_state.isTaxEnabled());
    _grandTotal->setText(_state.money(totals.value(QStringLiteral("grand_total")).toDouble()));
}

void FastPosBillingScreen::syncPaymentMode()
{
    const QString chosen = QStringLiteral("QPushButton { background: #16a34a; color: white; font-weight: bold; border-radius: 6px; }"
                                          "QPushButton:focus { border: 2px solid #0f172a; }");
    const QString other = QStringLiteral("QPushButton { background: #e2e8f0; color: #1e293b; font-weight: bold; border-radius: 6px; }"
                                         "QPushButton:focus { border: 2px solid #0f172a; }");
    const bool cash = _state.paymentMode() == QLatin1String("CASH");
    _cash->setStyleSheet(cash ? chosen : other);
    _upi->setStyleSheet(cash ? other : chosen);
    // A bank settlement is offered as UPI only in India; the stored code stays "UPI".
    _upi->setText(TaxRegime::isIndia(_state.taxRegime()) ? QStringLiteral("UPI / BANK") : QStringLiteral("BANK"));
}

void FastPosBillingScreen::printReceipt(const QByteArray& pdf, const QString& number)
{
    // The receipt printer the configuration names prints without asking, when it is installed here.
    const QString configured = _state.companyProfile().value(QStringLiteral("pos_printer_name")).toString().trimmed();
    if (!configured.isEmpty() && ReceiptOutput::printers().contains(configured)) {
        try {
            ReceiptOutput::print(pdf, {configured, QString(), 1});
            return;
        } catch (const std::exception& error) {
            _toasts.error(QStringLiteral("POS Invoice %1: sale saved, receipt failed: %2").arg(number, AppUtils::errorText(error)));
        }
    } else if (!configured.isEmpty()) {
        _toasts.error(QStringLiteral("The receipt printer \"%1\" is not installed here: choose where the receipt of POS Invoice %2 goes.")
                          .arg(configured, number));
    }
    // The error took the place of the sale's "completed!": told again, it shows beside the error, which stays.
    if (!configured.isEmpty())
        _toasts.success(QStringLiteral("POS Invoice ") + number + QStringLiteral(" completed!"));
    openReceiptChoice(pdf, number);
}

void FastPosBillingScreen::openReceiptChoice(const QByteArray& pdf, const QString& number)
{
    // Shown in the counter's own window: the keyboard stays in the scan field, the next sale's scans go on, and
    // each choice prints its own sale whenever it is answered.
    auto* choice = new ReceiptPrintChoice(number, pdf, _toasts, _receipts);
    DesktopToast::keepInSight(choice); // no message lies over a choice's frame
    // The newest under those open (above the closing stretch): an open choice never moves when a sale is made.
    auto* receiptsLayout = static_cast<QVBoxLayout*>(_receipts->layout());
    receiptsLayout->insertWidget(receiptsLayout->count() - 1, choice);
    connect(choice, &ReceiptPrintChoice::done, this, [this] {
        // Answered with the pointer on the list, the choice keeps its row until the pointer leaves, so that a second
        // click where it was presses nothing of another sale.
        if (!pointerOnReceipts())
            closeUpReceipts();
        focusScanField();
    });
    choice->show();
}

void FastPosBillingScreen::syncReceiptsMargin()
{
    const QScrollBar* bar = _receiptsArea->verticalScrollBar();
    _receipts->layout()->setContentsMargins(0, 0, bar->isVisibleTo(_receiptsArea) ? 0 : bar->sizeHint().width(), 0);
}

bool FastPosBillingScreen::pointerOnReceipts() const
{
    return _receiptsArea->isVisible() && _receiptsArea->rect().contains(_receiptsArea->mapFromGlobal(QCursor::pos()));
}

void FastPosBillingScreen::closeUpReceipts()
{
    for (ReceiptPrintChoice* choice : _receipts->findChildren<ReceiptPrintChoice*>(Qt::FindDirectChildrenOnly))
        if (choice->isHidden()) {
            QSizePolicy policy = choice->sizePolicy();
            policy.setRetainSizeWhenHidden(false);
            choice->setSizePolicy(policy);
            choice->deleteLater(); // it may be the one whose button is being pressed
        }
}

QList<ReceiptPrintChoice*> FastPosBillingScreen::receiptChoices() const
{
    QList<ReceiptPrintChoice*> open;
    for (ReceiptPrintChoice* choice : _receipts->findChildren<ReceiptPrintChoice*>(Qt::FindDirectChildrenOnly))
        if (!choice->isHidden())
            open << choice;
    return open;
}

FastPosBillingScreen::~FastPosBillingScreen()
{
    // Left with scans not taken, or receipts not printed that leaving did not ask about: the cashier is told which,
    // over the window the counter was in, once the counter is gone (nothing is told when that window goes too).
    QStringList notices;
    QStringList unprinted;
    for (const ReceiptPrintChoice* choice : receiptChoices())
        if (!_unprintedAgreed.contains(choice->voucherNumber()))
            unprinted << choice->voucherNumber();
    if (unprinted.size() == 1)
        notices << QStringLiteral("The receipt of POS Invoice %1 was not printed: the counter was left.").arg(unprinted.constFirst());
    else if (unprinted.size() > 1)
        notices << QStringLiteral("The receipts of POS Invoices %1 and %2 were not printed: the counter was left.")
                       .arg(unprinted.mid(0, unprinted.size() - 1).join(QStringLiteral(", ")), unprinted.constLast());
    for (const QString& code : _scanGuard->pendingCodes())
        notices << QStringLiteral("Scan \"%1\" was not taken: the counter was left.").arg(code);
    QWidget* mainWindow = window();
    if (notices.isEmpty() || !mainWindow || mainWindow == this)
        return;
    const QPointer<QWidget> over(mainWindow);
    QTimer::singleShot(0, mainWindow, [over, notices] {
        for (const QString& notice : notices)
            DesktopToast::show(over, notice, ToastType::error);
    });
}
