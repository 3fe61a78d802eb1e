/*
 * Builds two dialogs over a CashVoucherScreenState: one finds and chooses the party, the other
 * shows a saved voucher as a slip with the bills it settled. In the picker each change of the
 * search text goes to the state, and the table is rebuilt from the state's filtered list; table
 * row and list position must stay equal, because the choice is made by row number. The slip is
 * filled once, in its constructor, and keeps its own copy of the voucher for printing. Receipt or
 * payment decides the captions, the party field and the instrument line.
 */
#include "presentation/accounting/cash_voucher_dialogs.h"

#include "core/company_currency.h"
#include "core/number_text.h"
#include "core/stored_figure.h"
#include "presentation/accounting/allocation_grid.h"
#include "presentation/accounting/cash_voucher_screen_state.h"
#include "presentation/printing/voucher_preview.h"
#include "presentation/widgets/icons.h"

#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QStackedLayout>
#include <QStandardItemModel>
#include <QStyle>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

QLabel* heading(const QString& text, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setStyleSheet(QStringLiteral("font-weight: bold; font-size: 15px; color: #0f172a;"));
    return label;
}

// Only null is replaced; an empty text passes through as empty. The voucher number and the
// narration are therefore tested with isEmpty() instead.
QString valueOr(const QVariant& value, const QString& missing)
{
    return value.isNull() ? missing : value.toString();
}

} // namespace

// The state is held by reference and has to live longer than the dialog.
PartyPickerDialog::PartyPickerDialog(QWidget* parent, CashVoucherScreenState& state)
    : SearchPickDialog(parent, state.partyDialogTitle(), QStringLiteral("Search by account name...")), _state(state)
{
    resize(560, 560);
    QVBoxLayout* layout = _layout;

    auto* area = new QWidget(this);
    // Stacks the table and the "no results" label in one place, showing one at a time. refill()
    // finds this layout again through the table's parent, so the table must stay a direct child of
    // this area.
    auto* stack = new QStackedLayout(area);
    _model = new QStandardItemModel(this);
    _list = new QTableView(area);
    _list->setModel(_model);
    _list->setSelectionBehavior(QAbstractItemView::SelectRows);
    _list->setSelectionMode(QAbstractItemView::SingleSelection);
    _list->setShowGrid(false);
    _list->verticalHeader()->hide();
    _list->horizontalHeader()->hide();
    setPickView(_list);
    _empty = new QLabel(QStringLiteral("No results found."), area);
    _empty->setAlignment(Qt::AlignCenter);
    _empty->setStyleSheet(QStringLiteral("color: #64748b;"));
    stack->addWidget(_list);
    stack->addWidget(_empty);
    layout->addWidget(area, 1);
    // The filter must reach the state before the rebuild, since refill() reads the state's list
    // and not the text.
    connect(_search, &QLineEdit::textChanged, this, [this](const QString& text) {
        _state.setPartySearch(text);
        refill();
    });
    // The search is kept in the state, so text from an earlier opening could still filter the
    // list. The field has not changed yet and sends no signal, hence the explicit refill.
    _state.setPartySearch(QString());
    refill();
}

void PartyPickerDialog::refill()
{
    // Removes the columns along with the rows, which is why the column widths are set again
    // further down.
    _model->clear();
    const bool receipt = _state.receipt();
    // Rows are appended in the order of this list and none is skipped; pick() depends on that.
    for (const QVariantMap& account : _state.filteredPartyAccounts()) {
        const QString type = account.value(QStringLiteral("account_type")).toString();
        // Only SUPPLIER gets the shop icon; any other type, or none, is drawn as a person.
        const bool supplier = type == QLatin1String("SUPPLIER");
        auto* name = new QStandardItem(Icons::icon(supplier ? Icons::storefront : Icons::person,
                                                   supplier ? QColor(0xea, 0x58, 0x0c) : QColor(0x47, 0x55, 0x69)),
                                       account.value(QStringLiteral("name")).toString());
        QFont bold = name->font();
        bold.setBold(true);
        name->setFont(bold);
        // An account without a type of its own shows the party type of the screen.
        auto* badge = new QStandardItem(type.isEmpty() ? _state.partyType() : type);
        badge->setForeground(QColor(0x64, 0x74, 0x8b));
        const std::optional<double> balance = NumberText::stored(account.value(QStringLiteral("current_balance")));
        const CompanyCurrency currency = _state.currency();
        // A customer's credit balance (an advance, a bill overpaid) reads as credit, not as a debt; one that cannot be
        // read as "—".
        const QString amount = !balance ? CompanyCurrency::notRead() : receipt ? currency.balance(*balance) : currency.bracketed(*balance);
        auto* current = new QStandardItem(QStringLiteral("CURR BAL  %1").arg(amount));
        current->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        // The optional has to be tested first: a balance that could not be read keeps the normal
        // colour. A balance of -250 is red, while 0 and 250 are not.
        if (balance && *balance < 0)
            current->setForeground(QColor(0xdc, 0x26, 0x26));
        // The model takes ownership of the three items and deletes them at the next clear().
        _model->appendRow({name, badge, current});
    }
    // With no match there are no columns, and section 0 must exist before its mode can be set. The
    // general mode comes first, because it applies to all sections and would undo the stretch of
    // the name column.
    if (_model->columnCount() > 0) {
        _list->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
        _list->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    }
    static_cast<QStackedLayout*>(_list->parentWidget()->layout())->setCurrentWidget(_model->rowCount() ? static_cast<QWidget*>(_list) : _empty);
    // The rebuild dropped the current row, so the first match is made current each time.
    if (_model->rowCount())
        _list->setCurrentIndex(_model->index(0, 0));
}

void PartyPickerDialog::pick(int row)
{
    const QList<QVariantMap>& listed = _state.filteredPartyAccounts();
    // Rejects a row number that matches no listed account, such as -1 when the list is empty.
    if (row < 0 || row >= listed.size())
        return;
    // The choice is stored before the dialog closes, so code that runs after acceptance already
    // finds the new party in the state.
    _state.chooseParty(listed.at(row));
    accept();
}

// Everything shown is read here once; later changes in the state do not alter an open slip.
VoucherDetailDialog::VoucherDetailDialog(QWidget* parent, const CashVoucherScreenState& state, const QVariantMap& voucher)
    : QDialog(parent), _voucher(voucher), _receipt(state.receipt())
{
    setModal(true);
    const QString title = _receipt ? QStringLiteral("RECEIPT VOUCHER DETAILED SLIP") : QStringLiteral("PAYMENT VOUCHER DETAILED SLIP");
    setWindowTitle(title);
    resize(620, 600);
    auto* layout = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    top->addWidget(heading(title, this));
    top->addStretch();
    auto* close = new QToolButton(this);
    close->setText(Icons::text(Icons::close));
    close->setStyleSheet(Icons::style(20));
    close->setToolTip(QStringLiteral("Close"));
    close->setAutoRaise(true);
    connect(close, &QToolButton::clicked, this, &QDialog::accept);
    top->addWidget(close);
    layout->addLayout(top);

    // An absent key yields an invalid value, which counts as null, so valueOr() handles a missing
    // column and a stored null alike.
    const auto text = [&](const char* key) { return voucher.value(QString::fromLatin1(key)); };
    const QString party = _receipt ? QStringLiteral("customer_name") : QStringLiteral("supplier_name");
    // A voucher without a number is named by its id: id 42 reads "#42".
    const QString number = text("voucher_number").toString().isEmpty() ? QStringLiteral("#%1").arg(text("id").toString())
                                                                         : text("voucher_number").toString();
    const QString narration = text("narration").toString().isEmpty() ? QStringLiteral("--") : text("narration").toString();
    const QString instrumentDate = shownDate(text("instrument_date"));
    QList<std::pair<QString, QString>> rows;
    rows << std::pair(QStringLiteral("Voucher Number:"), number)
         << std::pair(QStringLiteral("Posting Date:"), shownDate(text("voucher_date")))
         << std::pair(_receipt ? QStringLiteral("Received From:") : QStringLiteral("Paid To:"), valueOr(voucher.value(party), QStringLiteral("N/A")))
         << std::pair(_receipt ? QStringLiteral("Received To:") : QStringLiteral("Payment Through:"), valueOr(text("asset_name"), QStringLiteral("N/A")));
    if (_receipt) {
        // Only what the receipt holds of its instrument; a receipt without one (in cash) has no instrument line.
        QStringList held;
        // Blank values are left out together with their caption, so the joined line has no empty
        // parts. Type "Cheque" and number "101" without bank or date give "Cheque, No: 101".
        const auto hold = [&held](const QString& value, const QString& caption = QString()) {
            if (!value.trimmed().isEmpty())
                held << caption + value.trimmed();
        };
        hold(text("instrument_bank").toString());
        hold(text("instrument_type").toString());
        hold(text("instrument_no").toString(), QStringLiteral("No: "));
        hold(instrumentDate, QStringLiteral("Date: "));
        if (!held.isEmpty())
            rows << std::pair(QStringLiteral("Instrument:"), held.join(QStringLiteral(", ")));
    } else
        rows << std::pair(QStringLiteral("Instrument Details:"),
                          QStringLiteral("%1 | No: %2 | Date: %3")
                              .arg(valueOr(text("instrument_type"), "-"), valueOr(text("instrument_no"), "-"), instrumentDate));
    rows << std::pair(QStringLiteral("Narration:"), narration);
    auto* grid = new QGridLayout;
    grid->setColumnMinimumWidth(0, _receipt ? 120 : 140);
    for (int i = 0; i < rows.size(); ++i) {
        auto* label = new QLabel(rows[i].first, this);
        label->setStyleSheet(QStringLiteral("color: #64748b;"));
        label->setFixedWidth(_receipt ? 120 : 140);
        auto* value = new QLabel(rows[i].second, this);
        value->setStyleSheet(QStringLiteral("font-weight: bold;"));
        value->setWordWrap(true);
        grid->addWidget(label, i, 0);
        grid->addWidget(new QLabel(QStringLiteral(": "), this), i, 1);
        grid->addWidget(value, i, 2);
        // The same line is also kept as plain text, caption and value parted by a space, for
        // example "Voucher Number: #42".
        _lines << rows[i].first + QLatin1Char(' ') + rows[i].second;
    }
    grid->setColumnStretch(2, 1);
    layout->addLayout(grid);

    auto* total = new QFrame(this);
    total->setStyleSheet(QStringLiteral("QFrame { background: #f0fdf4; border: 1px solid #bbf7d0; border-radius: 6px; }"
                                        "QLabel { border: none; }"));
    auto* totalRow = new QHBoxLayout(total);
    totalRow->addWidget(new QLabel(_receipt ? QStringLiteral("TOTAL RECEIPT AMOUNT") : QStringLiteral("TOTAL PAYMENT AMOUNT"), total));
    totalRow->addStretch();
    // The total is read from "total_received" for payments as well as receipts; only the caption
    // beside it differs.
    auto* amount = new QLabel(StoredFigure::money(state.currencySymbol(), text("total_received"), state.decimalPlaces()), total);
    amount->setStyleSheet(QStringLiteral("font-weight: bold; font-size: 16px; color: #15803d;"));
    totalRow->addWidget(amount);
    layout->addWidget(total);

    layout->addWidget(heading(QStringLiteral("ITEMIZED BILL BREAKDOWN SETTLEMENT:"), this));
    // The bills are not part of the voucher map, so they are fetched from the state by the
    // voucher's id.
    const QList<QVariantMap> settled = state.settledBills(text("id").toLongLong());
    auto* model = new QStandardItemModel(0, 4, this);
    model->setHorizontalHeaderLabels({QStringLiteral("Bill Reference"), QStringLiteral("Bill Date"), QStringLiteral("Type"), QStringLiteral("Amount")});
    for (const QVariantMap& bill : settled) {
        // Only a sign of 1 counts as debit; any other value, a missing one included, shows as Cr.
        const bool debit = bill.value(QStringLiteral("account_sign")).toInt() == 1;
        auto* type = new QStandardItem(debit ? QStringLiteral("Dr") : QStringLiteral("Cr"));
        type->setForeground(debit ? QColor(0x16, 0xa3, 0x4a) : QColor(0xdc, 0x26, 0x26));
        auto* value = new QStandardItem(
            StoredFigure::money(state.currencySymbol(), bill.value(QStringLiteral("amount")), state.decimalPlaces()));
        value->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        // The items have to follow the order of the header labels set above: reference, date,
        // type, amount.
        model->appendRow({new QStandardItem(bill.value(QStringLiteral("bill_no")).toString()),
                          new QStandardItem(shownDate(bill.value(QStringLiteral("bill_date")))), type, value});
    }
    _bills = new QTableView(this);
    _bills->setModel(model);
    // Items of a standard model are editable by default, so without this a double click would open
    // an editor on a saved voucher's figures.
    _bills->setEditTriggers(QAbstractItemView::NoEditTriggers);
    _bills->verticalHeader()->hide();
    // Set after the model, because section 0 exists only once the model has supplied its columns.
    _bills->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    _bills->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    _bills->setMaximumHeight(180);
    _noBills = new QLabel(QStringLiteral("On-Account Disbursement (No bills linked)"), this);
    _noBills->setAlignment(Qt::AlignCenter);
    _noBills->setStyleSheet(QStringLiteral("color: #64748b; padding: 16px;"));
    // The two conditions are opposites, so exactly one of table and note is visible. The table is
    // hidden rather than shown with headers alone.
    _bills->setVisible(!settled.isEmpty());
    _noBills->setVisible(settled.isEmpty());
    layout->addWidget(_bills);
    layout->addWidget(_noBills);
    layout->addStretch();

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    auto* print = new QPushButton(Icons::icon(Icons::print, QColor(0x0f, 0x17, 0x2a)), QStringLiteral("PRINT SLIP"), this);
    auto* done = new QPushButton(QStringLiteral("DONE"), this);
    // Makes Enter close the slip instead of printing it, as long as the focus is not on another
    // button.
    done->setDefault(true);
    buttons->addWidget(print);
    buttons->addWidget(done);
    layout->addLayout(buttons);
    connect(print, &QPushButton::clicked, this, &VoucherDetailDialog::print);
    connect(done, &QPushButton::clicked, this, &QDialog::accept);
}

// Passes on the id rather than the values on the slip. The file name uses the id too, so a voucher
// without a number still gets a distinct one: receipt 42 becomes "Receipt_Voucher_42.pdf".
void VoucherDetailDialog::print()
{
    const qint64 id = _voucher.value(QStringLiteral("id")).toLongLong();
    const QString fileName = QStringLiteral("%1_Voucher_%2.pdf").arg(_receipt ? QStringLiteral("Receipt") : QStringLiteral("Payment")).arg(id);
    previewFromSlip(this, id, fileName);
}
