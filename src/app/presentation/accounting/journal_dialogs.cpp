#include "presentation/accounting/journal_dialogs.h"

#include "core/money.h"
#include "core/number_text.h"
#include "presentation/accounting/allocation_grid.h"
#include "presentation/printing/voucher_preview.h"
#include "presentation/widgets/icons.h"

#include <QAbstractTableModel>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QStandardItemModel>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>
#include <cmath>

namespace {

// Icons of the icon font that only these dialogs draw.
constexpr char16_t kAddIcon = 0xe145;

const QColor kGreen(0x16, 0xa3, 0x4a);
const QColor kRed(0xdc, 0x26, 0x26);
const QColor kGrey(0x64, 0x74, 0x8b);

// A dialog's title strip: an icon, the title (and a line under it), and a close button.
QHBoxLayout* titleStrip(QDialog* dialog, char16_t icon, const QString& title, const QString& subtitle = {})
{
    auto* strip = new QHBoxLayout;
    auto* glyph = new QLabel(Icons::text(icon), dialog);
    glyph->setStyleSheet(Icons::style(24));
    strip->addWidget(glyph);
    auto* texts = new QVBoxLayout;
    auto* heading = new QLabel(title, dialog);
    heading->setStyleSheet(QStringLiteral("font-weight: bold; font-size: 15px; color: #0f172a;"));
    texts->addWidget(heading);
    if (!subtitle.isEmpty()) {
        auto* under = new QLabel(subtitle, dialog);
        under->setStyleSheet(QStringLiteral("color: #64748b;"));
        texts->addWidget(under);
    }
    strip->addLayout(texts, 1);
    auto* close = new QToolButton(dialog);
    close->setText(Icons::text(Icons::close));
    close->setStyleSheet(Icons::style(20));
    close->setToolTip(QStringLiteral("Close"));
    close->setAutoRaise(true);
    QObject::connect(close, &QToolButton::clicked, dialog, &QDialog::reject);
    strip->addWidget(close);
    return strip;
}

QString sideWord(int sign)
{
    return sign == 1 ? QStringLiteral("DEBIT") : QStringLiteral("CREDIT");
}

QString colour(const QColor& c)
{
    return QStringLiteral("color: %1; font-weight: bold;").arg(c.name());
}

QComboBox* sideBox(QWidget* parent, int side)
{
    auto* box = new QComboBox(parent);
    box->addItem(QStringLiteral("Dr"), 1);
    box->addItem(QStringLiteral("Cr"), -1);
    box->setCurrentIndex(side == 1 ? 0 : 1);
    return box;
}

// The bill table of the bill popup: the open bills, then the new bills.
class BillRowsModel : public QAbstractTableModel {
public:
    enum Column { Number, BillNo, BillDate, Outstanding, Allocation, Side, Remove, ColumnCount };

    explicit BillRowsModel(JournalBillAllocation& popup, QObject* parent) : QAbstractTableModel(parent), _popup(popup) {}
    void reset()
    {
        beginResetModel();
        endResetModel();
    }
    bool isNew(int row) const { return row >= _popup.openRows.size(); }
    int newIndex(int row) const { return row - int(_popup.openRows.size()); }

    int rowCount(const QModelIndex& parent = {}) const override
    {
        return parent.isValid() ? 0 : int(_popup.openRows.size() + _popup.newRows.size());
    }
    int columnCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : ColumnCount; }

    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        static const char* const captions[] = {"#", "BILL NO.", "BILL DATE", "OUTSTANDING", "ALLOCATION", "DR / CR", ""};
        if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section >= ColumnCount)
            return {};
        return QString::fromLatin1(captions[section]);
    }

    Qt::ItemFlags flags(const QModelIndex& index) const override
    {
        if (!index.isValid())
            return Qt::NoItemFlags;
        Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
        if (index.column() == Allocation || index.column() == Side || (isNew(index.row()) && index.column() == BillNo))
            flags |= Qt::ItemIsEditable;
        return flags;
    }

    QVariant data(const QModelIndex& index, int role) const override
    {
        if (!index.isValid() || index.row() >= rowCount())
            return {};
        const int row = index.row();
        const int column = index.column();
        const bool fresh = isNew(row);
        const QString symbol = _popup.currencySymbol();
        const int d = _popup.decimals();
        QString billNo, billDate, amount;
        int side = 1;
        double balance = 0;
        if (fresh) {
            const JournalBillAllocation::NewRow& r = _popup.newRows.at(newIndex(row));
            billNo = r.billNo;
            billDate = r.billDate;
            amount = r.amountText;
            side = r.side;
        } else {
            const JournalBillAllocation::OpenRow& r = _popup.openRows.at(row);
            billNo = r.bill.billNo;
            billDate = r.bill.billDate;
            amount = r.amountText;
            side = r.side;
            balance = r.bill.balance;
        }
        switch (role) {
        case Qt::EditRole:
            return column == BillNo ? QVariant(billNo) : column == Allocation ? QVariant(amount) : column == Side ? QVariant(side) : QVariant();
        case Qt::DisplayRole:
            switch (column) {
            case Number: return fresh ? QString() : QString::number(row + 1);
            case BillNo: return billNo;
            case BillDate: return shownDate(billDate);
            case Outstanding:
                return fresh ? NumberText::money(symbol, 0, d)
                             : QStringLiteral("%1 %2").arg(NumberText::money(symbol, std::fabs(balance), d),
                                                           balance >= 0 ? QStringLiteral("Dr") : QStringLiteral("Cr"));
            case Allocation: return amount;
            case Side: return side == 1 ? QStringLiteral("Dr") : QStringLiteral("Cr");
            case Remove: return fresh ? Icons::text(Icons::del) : QString();
            }
            return {};
        case Qt::DecorationRole:
            return column == Number && fresh ? Icons::icon(kAddIcon, kGreen) : QVariant();
        case SideEditRole:
            return column == Side;
        case PlaceholderRole:
            return column == BillNo ? QStringLiteral("New bill no.") : QStringLiteral("0.00");
        case Qt::ToolTipRole:
            return column == Remove && fresh ? QStringLiteral("Remove new bill") : QVariant();
        case Qt::FontRole: {
            if (column == Remove)
                return Icons::font(18);
            QFont font;
            font.setBold(column == BillNo && !fresh);
            return font;
        }
        case Qt::ForegroundRole:
            if (column == Outstanding)
                return fresh ? kGrey : balance >= 0 ? kGreen : kRed;
            if (column == Side)
                return side == 1 ? kGreen : kRed;
            if (column == Remove)
                return kRed;
            if (column == BillNo && fresh && billNo.isEmpty())
                return kGrey;
            return {};
        case Qt::BackgroundRole:
            if (flags(index) & Qt::ItemIsEditable)
                return QColor(0xf8, 0xfa, 0xfc);
            return fresh ? QColor(0xf0, 0xfd, 0xf4) : QVariant();
        case Qt::TextAlignmentRole:
            if (column == Outstanding || column == Allocation)
                return QVariant::fromValue(Qt::AlignRight | Qt::AlignVCenter);
            if (column == Side || column == Remove || column == Number)
                return QVariant::fromValue(Qt::AlignCenter);
            return QVariant::fromValue(Qt::AlignLeft | Qt::AlignVCenter);
        }
        return {};
    }

    bool setData(const QModelIndex& index, const QVariant& value, int role) override
    {
        if (role != Qt::EditRole || !(flags(index) & Qt::ItemIsEditable))
            return false;
        const int row = index.row();
        if (isNew(row)) {
            JournalBillAllocation::NewRow& r = _popup.newRows[newIndex(row)];
            if (index.column() == BillNo)
                r.billNo = value.toString();
            else if (index.column() == Allocation)
                r.amountText = value.toString();
            else
                r.side = value.toInt();
        } else {
            JournalBillAllocation::OpenRow& r = _popup.openRows[row];
            if (index.column() == Allocation)
                r.amountText = value.toString();
            else
                r.side = value.toInt();
        }
        emit dataChanged(this->index(row, 0), this->index(row, ColumnCount - 1));
        return true;
    }

private:
    JournalBillAllocation& _popup;
};

} // namespace

JournalAccountPickerDialog::JournalAccountPickerDialog(QWidget* parent, MultiJournalVoucherScreenState& state)
    : SearchPickDialog(parent, QStringLiteral("Select Account"), QStringLiteral("Search Account")), _state(state)
{
    resize(540, 480);
    QVBoxLayout* layout = _layout;
    _model = new QStandardItemModel(this);
    _list = new QListView(this);
    _list->setModel(_model);
    _list->setUniformItemSizes(true);
    _list->setStyleSheet(QStringLiteral("QListView::item { border-bottom: 1px solid #e2e8f0; padding: 4px; }"));
    setPickView(_list);
    layout->addWidget(_list, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    auto* close = new QPushButton(QStringLiteral("Close"), this);
    close->setAutoDefault(false);
    buttons->addWidget(close);
    layout->addLayout(buttons);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    connect(_search, &QLineEdit::textChanged, this, [this](const QString& text) {
        _state._filterAccounts(text);
        refill();
    });
    _state.resetAccountSearch();
    refill();
}

void JournalAccountPickerDialog::refill()
{
    _model->clear();
    for (const MultiJournals::Account& account : _state.shownAccounts())
        _model->appendRow(new QStandardItem(QStringLiteral("%1\nCode: %2").arg(account.name).arg(account.code)));
    if (_model->rowCount())
        _list->setCurrentIndex(_model->index(0, 0));
}

void JournalAccountPickerDialog::pick(int row)
{
    const QList<MultiJournals::Account>& shown = _state.shownAccounts();
    if (row < 0 || row >= shown.size())
        return;
    _state.selectAccount(shown.at(row));
    accept();
}

JournalBillAllocationDialog::JournalBillAllocationDialog(QWidget* parent, JournalBillAllocation& popup)
    : QDialog(parent), _popup(popup)
{
    setModal(true);
    setWindowTitle(QStringLiteral("Party Outstanding Bills"));
    resize(880, 520);
    const MultiJournals::Line& line = popup.line();
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(titleStrip(this, Icons::receipt, QStringLiteral("Party Outstanding Bills"),
                                 QStringLiteral("%1 (Code: %2)").arg(line.accountName).arg(line.accountCode)));

    auto* lineBar = new QHBoxLayout;
    lineBar->addWidget(new QLabel(QStringLiteral("Journal Line:"), this));
    auto* side = new QLabel(sideWord(line.accountSign), this);
    side->setStyleSheet(colour(line.accountSign == 1 ? kGreen : kRed));
    lineBar->addWidget(side);
    auto* amount = new QLabel(NumberText::money(popup.currencySymbol(), line.amount, popup.decimals()), this);
    amount->setStyleSheet(QStringLiteral("font-weight: bold;"));
    lineBar->addWidget(amount);
    lineBar->addStretch();
    auto* addBill = new QPushButton(Icons::icon(kAddIcon, QColor(0x0f, 0x17, 0x2a)), QStringLiteral("ADD NEW BILL"), this);
    addBill->setAutoDefault(false);
    lineBar->addWidget(addBill);
    layout->addLayout(lineBar);

    auto* model = new BillRowsModel(popup, this);
    _table = new QTableView(this);
    _table->setModel(model);
    _table->setItemDelegate(new AllocationDelegate(_table));
    _table->setEditTriggers(QAbstractItemView::SelectedClicked | QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed);
    _table->setSelectionMode(QAbstractItemView::SingleSelection);
    _table->setTabKeyNavigation(true);
    _table->verticalHeader()->hide();
    _table->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    _table->horizontalHeader()->setSectionResizeMode(BillRowsModel::Number, QHeaderView::Fixed);
    _table->horizontalHeader()->setSectionResizeMode(BillRowsModel::Side, QHeaderView::Fixed);
    _table->horizontalHeader()->setSectionResizeMode(BillRowsModel::Remove, QHeaderView::Fixed);
    _table->setColumnWidth(BillRowsModel::Number, 44);
    _table->setColumnWidth(BillRowsModel::Side, 80);
    _table->setColumnWidth(BillRowsModel::Remove, 44);
    layout->addWidget(_table, 1);
    connect(_table, &QTableView::clicked, this, [this, model](const QModelIndex& index) {
        if (index.column() == BillRowsModel::Remove && model->isNew(index.row())) {
            _popup.removeNewBillRow(model->newIndex(index.row()));
            model->reset();
        }
    });

    auto* footer = new QHBoxLayout;
    _footer = new QLabel(popup.openBillCount(), this);
    _footer->setStyleSheet(QStringLiteral("color: #64748b;"));
    footer->addWidget(_footer);
    footer->addStretch();
    auto* cancel = new QPushButton(QStringLiteral("CANCEL"), this);
    cancel->setAutoDefault(false);
    auto* applyButton = new QPushButton(QStringLiteral("APPLY ALLOCATION"), this);
    applyButton->setAutoDefault(false);
    applyButton->setStyleSheet(QStringLiteral("QPushButton { background: #0f172a; color: white; font-weight: bold; padding: 6px 14px; }"));
    footer->addWidget(cancel);
    footer->addWidget(applyButton);
    layout->addLayout(footer);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(applyButton, &QPushButton::clicked, this, &JournalBillAllocationDialog::apply);
    connect(addBill, &QPushButton::clicked, this, &JournalBillAllocationDialog::addNewBill);
    _table->setFocus();
    if (model->rowCount())
        _table->setCurrentIndex(model->index(0, BillRowsModel::Allocation));
}

void JournalBillAllocationDialog::addNewBill()
{
    _popup.addNewBillRow();
    auto* model = static_cast<BillRowsModel*>(_table->model());
    model->reset();
    _table->setCurrentIndex(model->index(model->rowCount() - 1, BillRowsModel::BillNo));
    _table->setFocus();
}

void JournalBillAllocationDialog::apply()
{
    if (const auto applied = _popup.apply()) {
        _result = *applied;
        accept();
    }
}

JournalJobAllocationDialog::JournalJobAllocationDialog(QWidget* parent, JournalJobAllocation& popup)
    : QDialog(parent), _popup(popup)
{
    setModal(true);
    setWindowTitle(QStringLiteral("JOB COST DISTRIBUTION"));
    resize(940, 520);
    const MultiJournals::Line& line = popup.line();
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(titleStrip(this, Icons::engineering, QStringLiteral("JOB COST DISTRIBUTION")));

    auto* summary = new QFrame(this);
    summary->setObjectName(QStringLiteral("jobSummary"));
    summary->setStyleSheet(QStringLiteral("#jobSummary { background: #f8fafc; border: 1px solid #e2e8f0; border-radius: 6px; }"));
    auto* summaryRow = new QHBoxLayout(summary);
    const auto captioned = [&](const QString& caption, QLabel* value, int stretch) {
        auto* box = new QVBoxLayout;
        auto* label = new QLabel(caption, summary);
        label->setStyleSheet(QStringLiteral("color: #64748b; font-size: 11px; font-weight: bold;"));
        box->addWidget(label);
        box->addWidget(value);
        summaryRow->addLayout(box, stretch);
    };
    auto* account = new QLabel(summary);
    account->setText(account->fontMetrics().elidedText(line.accountName, Qt::ElideRight, 300));
    account->setStyleSheet(QStringLiteral("font-weight: bold;"));
    captioned(QStringLiteral("JOURNAL ACCOUNT"), account, 3);
    auto* amount = new QLabel(NumberText::money(popup.currencySymbol(), line.amount, popup.decimals()), summary);
    amount->setStyleSheet(QStringLiteral("font-weight: bold;"));
    captioned(QStringLiteral("LINE AMOUNT"), amount, 2);
    auto* side = new QLabel(sideWord(line.accountSign), summary);
    side->setStyleSheet(colour(line.accountSign == 1 ? kGreen : kRed));
    captioned(QStringLiteral("LINE SIDE"), side, 1);
    _status = new QLabel(summary);
    captioned(QStringLiteral("STATUS"), _status, 2);
    layout->addWidget(summary);

    _jobs = new QStandardItemModel(this);
    for (const QVariantMap& card : popup.jobCards()) {
        auto* item = new QStandardItem(QStringLiteral("%1 - %2").arg(card.value(QStringLiteral("job_no")).toString(),
                                                                     card.value(QStringLiteral("job_title")).toString()));
        item->setData(card.value(QStringLiteral("id")).toLongLong(), Qt::UserRole);
        _jobs->appendRow(item);
    }
    auto* scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    _rowsArea = new QWidget(scroll);
    _grid = new QGridLayout(_rowsArea);
    _grid->setColumnStretch(0, 3);
    _grid->setColumnStretch(1, 2);
    _grid->setColumnStretch(2, 3);
    _grid->setColumnStretch(3, 2);
    scroll->setWidget(_rowsArea);
    layout->addWidget(scroll, 1);

    auto* totals = new QHBoxLayout;
    auto* add = new QPushButton(Icons::icon(kAddIcon, QColor(0x0f, 0x17, 0x2a)), QStringLiteral("ADD ALLOCATION"), this);
    add->setAutoDefault(false);
    totals->addWidget(add);
    totals->addStretch();
    _allocated = new QLabel(this);
    _allocated->setStyleSheet(QStringLiteral("font-weight: bold;"));
    _difference = new QLabel(this);
    totals->addWidget(_allocated);
    totals->addSpacing(24);
    totals->addWidget(_difference);
    layout->addLayout(totals);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    auto* cancel = new QPushButton(QStringLiteral("CANCEL"), this);
    cancel->setAutoDefault(false);
    auto* applyButton = new QPushButton(QStringLiteral("APPLY JOB ALLOCATION"), this);
    applyButton->setAutoDefault(false);
    applyButton->setStyleSheet(QStringLiteral("QPushButton { background: #0f172a; color: white; font-weight: bold; padding: 6px 14px; }"));
    buttons->addWidget(cancel);
    buttons->addWidget(applyButton);
    layout->addLayout(buttons);
    connect(add, &QPushButton::clicked, this, &JournalJobAllocationDialog::addRow);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(applyButton, &QPushButton::clicked, this, &JournalJobAllocationDialog::apply);
    rebuildRows();
}

void JournalJobAllocationDialog::rebuildRows()
{
    // The row being removed may be the sender of this call: its widgets go once control has left them.
    while (QLayoutItem* item = _grid->takeAt(0)) {
        if (QWidget* widget = item->widget()) {
            widget->hide();
            widget->setParent(nullptr);
            widget->deleteLater();
        }
        delete item;
    }
    static const char* const captions[] = {"JOB", "JOB HEAD", "NARRATION", "AMOUNT", "DR / CR"};
    for (int c = 0; c < 5; ++c) {
        auto* caption = new QLabel(QString::fromLatin1(captions[c]), _rowsArea);
        caption->setStyleSheet(QStringLiteral("color: #64748b; font-size: 11px; font-weight: bold;"));
        if (c == 3)
            caption->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        _grid->addWidget(caption, 0, c);
    }
    const QString symbol = _popup.currencySymbol();
    QWidget* first = nullptr;
    for (int i = 0; i < _popup.rows.size(); ++i) {
        const JournalJobAllocation::Row& row = _popup.rows.at(i);
        const int r = i + 1;
        auto* job = new QComboBox(_rowsArea);
        job->setModel(_jobs);
        job->setPlaceholderText(QStringLiteral("Select job"));
        job->setCurrentIndex(row.jobId ? job->findData(*row.jobId, Qt::UserRole) : -1);
        job->setMinimumContentsLength(16);
        job->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
        connect(job, &QComboBox::activated, this, [this, i, job](int index) {
            _popup.rows[i].jobId = job->itemData(index, Qt::UserRole).toLongLong();
        });
        auto* head = new QComboBox(_rowsArea);
        head->addItems(MultiJournals::jobHeads());
        head->setCurrentText(row.jobHead);
        connect(head, &QComboBox::activated, this, [this, i, head](int) { _popup.rows[i].jobHead = head->currentText(); });
        auto* narration = new QLineEdit(row.narration, _rowsArea);
        narration->setPlaceholderText(QStringLiteral("Narration"));
        connect(narration, &QLineEdit::textEdited, this, [this, i](const QString& text) { _popup.rows[i].narration = text; });
        auto* amountCell = new QWidget(_rowsArea);
        auto* amountRow = new QHBoxLayout(amountCell);
        amountRow->setContentsMargins(0, 0, 0, 0);
        auto* symbolLabel = new QLabel(symbol, amountCell);
        symbolLabel->setStyleSheet(QStringLiteral("color: #64748b;"));
        auto* amount = new QLineEdit(row.amountText, amountCell);
        amount->setAlignment(Qt::AlignRight);
        amount->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
        amountRow->addWidget(symbolLabel);
        amountRow->addWidget(amount, 1);
        connect(amount, &QLineEdit::textEdited, this, [this, i](const QString& text) {
            _popup.rows[i].amountText = text;
            refreshTotals();
        });
        auto* sideChoice = sideBox(_rowsArea, row.side);
        connect(sideChoice, &QComboBox::activated, this, [this, i, sideChoice](int) {
            _popup.rows[i].side = sideChoice->currentData().toInt();
            refreshTotals();
        });
        auto* remove = new QToolButton(_rowsArea);
        remove->setText(Icons::text(Icons::del));
        remove->setToolTip(QStringLiteral("Delete allocation"));
        remove->setAutoRaise(true);
        remove->setEnabled(_popup.canRemoveRows());
        remove->setStyleSheet(Icons::style(18) + QStringLiteral(" color: %1;").arg((_popup.canRemoveRows() ? kRed : QColor(0x94, 0xa3, 0xb8)).name()));
        connect(remove, &QToolButton::clicked, this, [this, i] {
            _popup.removeRow(i);
            rebuildRows();
        });
        _grid->addWidget(job, r, 0);
        _grid->addWidget(head, r, 1);
        _grid->addWidget(narration, r, 2);
        _grid->addWidget(amountCell, r, 3);
        _grid->addWidget(sideChoice, r, 4);
        _grid->addWidget(remove, r, 5);
        if (!first)
            first = job;
    }
    _grid->setRowStretch(int(_popup.rows.size()) + 1, 1);
    refreshTotals();
    if (first)
        first->setFocus();
}

void JournalJobAllocationDialog::refreshTotals()
{
    const QString symbol = _popup.currencySymbol();
    const int d = _popup.decimals();
    const bool balanced = _popup.balanced();
    const QString difference = NumberText::fixed(_popup.difference(), d);
    _status->setText(balanced ? QStringLiteral("BALANCED") : QStringLiteral("DIFFERENCE %1").arg(difference));
    _status->setStyleSheet(colour(balanced ? kGreen : kRed));
    _allocated->setText(QStringLiteral("Allocated: %1").arg(NumberText::money(symbol, _popup.calculateAllocatedTotal(), d)));
    _difference->setText(balanced ? QStringLiteral("Difference: 0.00") : QStringLiteral("Difference: %1").arg(difference));
    _difference->setStyleSheet(colour(balanced ? kGreen : kRed));
}

void JournalJobAllocationDialog::addRow()
{
    _popup.addRow();
    rebuildRows();
}

void JournalJobAllocationDialog::apply()
{
    if (const auto applied = _popup.apply()) {
        _result = *applied;
        accept();
    }
}

JournalDetailDialog::JournalDetailDialog(QWidget* parent, const MultiJournalVoucherScreenState& state,
                                         MultiJournalVoucherScreenState::OpenedJournal journal)
    : QDialog(parent), _journal(std::move(journal))
{
    setModal(true);
    setWindowTitle(QStringLiteral("JOURNAL VOUCHER DETAILS"));
    resize(1000, 620);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 24, 24, 24);
    layout->addLayout(titleStrip(this, Icons::receipt, QStringLiteral("JOURNAL VOUCHER DETAILS")));

    const QVariantMap& header = _journal.header;
    auto* info = new QHBoxLayout;
    const auto item = [&](const QString& label, const QString& value, int stretch) {
        auto* box = new QVBoxLayout;
        auto* caption = new QLabel(label.toUpper(), this);
        caption->setStyleSheet(QStringLiteral("color: #64748b; font-size: 11px;"));
        auto* text = new QLabel(value, this);
        text->setStyleSheet(QStringLiteral("font-weight: bold;"));
        text->setWordWrap(true);
        text->setMaximumHeight(2 * text->fontMetrics().lineSpacing() + 4);
        box->addWidget(caption);
        box->addWidget(text);
        box->addStretch();
        info->addLayout(box, stretch);
    };
    item(QStringLiteral("Voucher Number"), header.value(QStringLiteral("voucher_number")).toString(), 1);
    item(QStringLiteral("Voucher Date"), header.value(QStringLiteral("voucher_date")).toString(), 1);
    const QVariant narration = header.value(QStringLiteral("narration"));
    item(QStringLiteral("Voucher Narration"), narration.isNull() ? QStringLiteral("-") : narration.toString(), 2);
    layout->addLayout(info);

    auto* model = new QStandardItemModel(0, 5, this);
    model->setHorizontalHeaderLabels({QStringLiteral("#"), QStringLiteral("Account"), QStringLiteral("Line Narration"),
                                      QStringLiteral("Debit"), QStringLiteral("Credit")});
    qint64 debit = 0;
    qint64 credit = 0;
    const int d = state.decimalPlaces();
    for (int i = 0; i < _journal.lines.size(); ++i) {
        const QVariantMap& line = _journal.lines.at(i);
        const double amount = NumberText::lenient(line.value(QStringLiteral("amount")));
        bool ok = false;
        const int readSign = line.value(QStringLiteral("account_sign")).toString().toInt(&ok);
        const int sign = ok ? readSign : 1;
        (sign == 1 ? debit : credit) += Money::minor(amount, d);
        auto* account = new QStandardItem(QStringLiteral("%1\nCode: %2").arg(line.value(QStringLiteral("account_name")).toString(),
                                                                             line.value(QStringLiteral("account_code")).toString()));
        const QString text = line.value(QStringLiteral("narration")).toString().trimmed();
        auto* lineNarration = new QStandardItem(text.isEmpty() ? QStringLiteral("-") : text);
        if (text.isEmpty())
            lineNarration->setForeground(kGrey);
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
    _table->verticalHeader()->setDefaultSectionSize(2 * fontMetrics().height() + 12);
    _table->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    _table->horizontalHeader()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    layout->addWidget(_table, 1);

    auto* footer = new QHBoxLayout;
    footer->addStretch();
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
    print->setStyleSheet(QStringLiteral("QPushButton { background: #0f172a; color: white; font-weight: bold; padding: 6px 14px; }"));
    print->setDefault(true);
    buttons->addWidget(close);
    buttons->addWidget(print);
    layout->addLayout(buttons);
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    connect(print, &QPushButton::clicked, this, &JournalDetailDialog::print);
}

void JournalDetailDialog::print()
{
    const qint64 id = _journal.header.value(QStringLiteral("id")).toLongLong();
    // The preview is a page of the main window: the dialog steps aside while it is shown and comes back after.
    QPointer<JournalDetailDialog> self(this);
    hide();
    if (!previewVoucher(parentWidget(), id, MultiJournalVoucherScreenState::reprintFileName(_journal.header), [self] {
            if (self)
                self->show();
        }))
        show();
}
