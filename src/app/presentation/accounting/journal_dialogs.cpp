/*
 * Lets the user pick an account for a multi-line journal and look at a saved one. The picker holds
 * no accounts itself: typing narrows the list inside the shared screen state, the rows are rebuilt
 * from that list, and a picked row is looked up there by its position. The detail dialog takes its
 * journal by value, fills its labels and table in the constructor and keeps the journal for the id
 * and file name of a later print. The state must outlive the picker, while the detail dialog uses
 * it during construction only.
 */
#include "presentation/accounting/journal_dialogs.h"

#include "core/money.h"
#include "core/number_text.h"
#include "presentation/accounting/journal_dialog_parts.h"
#include "presentation/printing/voucher_preview.h"
#include "presentation/widgets/icons.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPointer>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTableView>
#include <QVBoxLayout>

using namespace JournalDialogParts;

JournalAccountPickerDialog::JournalAccountPickerDialog(QWidget* parent, MultiJournalVoucherScreenState& state)
    : SearchPickDialog(parent, QStringLiteral("Select Account"), QStringLiteral("Search Account")), _state(state)
{
    resize(540, 480);
    QVBoxLayout* layout = _layout;
    _model = new QStandardItemModel(this);
    _list = new QListView(this);
    _list->setModel(_model);
    // Each item is two lines of text, name and code, so the height of one serves for all and a
    // long list need not be measured item by item.
    _list->setUniformItemSizes(true);
    _list->setStyleSheet(QStringLiteral("QListView::item { border-bottom: 1px solid #e2e8f0; padding: 4px; }"));
    setPickView(_list);
    layout->addWidget(_list, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    auto* close = new QPushButton(QStringLiteral("Close"), this);
    // In a dialog an auto-default button can take Enter as its own press, and here Enter is meant
    // to pick an account.
    close->setAutoDefault(false);
    buttons->addWidget(close);
    layout->addLayout(buttons);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    connect(_search, &QLineEdit::textChanged, this, [this](const QString& text) {
        _state._filterAccounts(text);
        refill();
    });
    // The state lives longer than the dialog, so the search of an earlier picker is reset before
    // the first fill, while the search box is still empty.
    _state.resetAccountSearch();
    refill();
}

// Rebuilds the rows in the order of shownAccounts(). pick() depends on that: row 3 here must be
// entry 3 there, so the rows must not be sorted or filtered on their own.
void JournalAccountPickerDialog::refill()
{
    _model->clear();
    for (const MultiJournals::Account& account : _state.shownAccounts())
        _model->appendRow(new QStandardItem(QStringLiteral("%1\nCode: %2").arg(account.name).arg(account.code)));
    // The first match becomes current, so there is a row to pick without moving into the list. An
    // empty result leaves no current row.
    if (_model->rowCount())
        _list->setCurrentIndex(_model->index(0, 0));
}

// Ignores a row outside the shown accounts, such as -1 for no row. The account is handed to the
// state before accept(), so whoever listens for acceptance finds it already selected.
void JournalAccountPickerDialog::pick(int row)
{
    const QList<MultiJournals::Account>& shown = _state.shownAccounts();
    if (row < 0 || row >= shown.size())
        return;
    _state.selectAccount(shown.at(row));
    accept();
}

JournalDetailDialog::JournalDetailDialog(QWidget* parent, const MultiJournalVoucherScreenState& state,
                                         MultiJournalVoucherScreenState::OpenedJournal journal)
    : QDialog(parent), _journal(std::move(journal))
{
    QVBoxLayout* layout = titledDialog(this, {1000, 620}, Icons::receipt, QStringLiteral("JOURNAL VOUCHER DETAILS"));
    layout->setContentsMargins(24, 24, 24, 24);

    // Read from the member, because the parameter was moved into it and no longer holds the
    // journal.
    const QVariantMap& header = _journal.header;
    auto* info = new QHBoxLayout;
    const auto item = [&](const QString& label, const QString& value, int stretch) {
        auto* box = new QVBoxLayout;
        auto* caption = new QLabel(label.toUpper(), this);
        caption->setStyleSheet(QStringLiteral("color: #64748b; font-size: 11px;"));
        auto* text = new QLabel(value, this);
        text->setStyleSheet(QStringLiteral("font-weight: bold;"));
        text->setWordWrap(true);
        // Room for two lines of text: a line spacing of 16 pixels gives 36, and a longer narration
        // is cut off there.
        text->setMaximumHeight(2 * text->fontMetrics().lineSpacing() + 4);
        box->addWidget(caption);
        box->addWidget(text);
        box->addStretch();
        info->addLayout(box, stretch);
    };
    item(QStringLiteral("Voucher Number"), header.value(QStringLiteral("voucher_number")).toString(), 1);
    item(QStringLiteral("Voucher Date"), header.value(QStringLiteral("voucher_date")).toString(), 1);
    // A null or absent narration shows as a dash, while an empty but present one stays blank.
    const QVariant narration = header.value(QStringLiteral("narration"));
    item(QStringLiteral("Voucher Narration"), narration.isNull() ? QStringLiteral("-") : narration.toString(), 2);
    layout->addLayout(info);

    auto* model = new QStandardItemModel(0, 5, this);
    model->setHorizontalHeaderLabels({QStringLiteral("#"), QStringLiteral("Account"), QStringLiteral("Line Narration"),
                                      QStringLiteral("Debit"), QStringLiteral("Credit")});
    // The sums are kept as whole minor units, so that adding many lines gathers no binary
    // rounding: with two decimals, 0.10 and 0.20 add up as 10 + 20 = 30.
    qint64 debit = 0;
    qint64 credit = 0;
    const int d = state.decimalPlaces();
    for (int i = 0; i < _journal.lines.size(); ++i) {
        const QVariantMap& line = _journal.lines.at(i);
        const double amount = NumberText::lenient(line.value(QStringLiteral("amount")));
        bool ok = false;
        const int readSign = line.value(QStringLiteral("account_sign")).toString().toInt(&ok);
        // A sign that cannot be read as a whole number counts as 1, the debit side.
        const int sign = ok ? readSign : 1;
        (sign == 1 ? debit : credit) += Money::minor(amount, d);
        auto* account = new QStandardItem(QStringLiteral("%1\nCode: %2").arg(line.value(QStringLiteral("account_name")).toString(),
                                                                             line.value(QStringLiteral("account_code")).toString()));
        const QString text = line.value(QStringLiteral("narration")).toString().trimmed();
        auto* lineNarration = new QStandardItem(text.isEmpty() ? QStringLiteral("-") : text);
        if (text.isEmpty())
            lineNarration->setForeground(kGrey);
        // The cell of the other side still gets an empty item, so that each row fills all five
        // columns.
        auto* dr = new QStandardItem(sign == 1 ? state.money(amount) : QString());
        auto* cr = new QStandardItem(sign == -1 ? state.money(amount) : QString());
        dr->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        cr->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        model->appendRow({new QStandardItem(QString::number(i + 1)), account, lineNarration, dr, cr});
    }
    _table = new QTableView(this);
    _table->setModel(model);
    _table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    _table->setSelectionBehavior(QAbstractItemView::SelectRows);
    _table->verticalHeader()->hide();
    // The account cell holds two lines, so a row is two text heights and 12 pixels: 44 for a
    // height of 16.
    _table->verticalHeader()->setDefaultSectionSize(2 * fontMetrics().height() + 12);
    // This call sets the mode of all columns, so the exception for the number column has to follow
    // it. Both need the model in place, since the columns come from it.
    _table->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    _table->horizontalHeader()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    layout->addWidget(_table, 1);

    auto* footer = new QHBoxLayout;
    footer->addStretch();
    // The label is rich text, so the amounts are escaped in case a currency symbol holds a
    // character that HTML reads as markup.
    _totals = new QLabel(QStringLiteral("<span style='color:#16a34a'>TOTAL DEBIT: %1</span>&nbsp;&nbsp;&nbsp;&nbsp;"
                                        "<span style='color:#dc2626'>TOTAL CREDIT: %2</span>")
                             .arg(state.money(Money::fromMinor(debit, d)).toHtmlEscaped(),
                                  state.money(Money::fromMinor(credit, d)).toHtmlEscaped()),
                         this);
    _totals->setStyleSheet(QStringLiteral("font-weight: bold;"));
    footer->addWidget(_totals);
    layout->addLayout(footer);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    auto* close = new QPushButton(QStringLiteral("CLOSE"), this);
    auto* print = new QPushButton(Icons::icon(Icons::print, Qt::white), QStringLiteral("VIEW / PRINT"), this);
    print->setStyleSheet(darkButtonStyle());
    print->setDefault(true);
    buttons->addWidget(close);
    buttons->addWidget(print);
    layout->addLayout(buttons);
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    connect(print, &QPushButton::clicked, this, &JournalDetailDialog::print);
}

// The id and the file name both come from the header kept in the dialog, so printing needs neither
// the screen state nor the table.
void JournalDetailDialog::print()
{
    const qint64 id = _journal.header.value(QStringLiteral("id")).toLongLong();
    previewFromSlip(this, id, MultiJournalVoucherScreenState::reprintFileName(_journal.header));
}
