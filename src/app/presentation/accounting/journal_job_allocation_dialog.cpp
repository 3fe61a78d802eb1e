/*
 * Spreads the amount of one journal line over job cards in an editable grid. The shares live in
 * the referenced popup object: the fields write their row there as the user edits, and the totals
 * are read back from it. Adding or removing a share changes the popup first and then rebuilds the
 * whole grid, because the field handlers know their share by its index. Applying asks the popup
 * for the finished shares and closes the dialog once it gets them. The popup must outlive the
 * dialog, which registers a report object with it and withdraws that on destruction.
 */
#include "presentation/accounting/journal_job_allocation_dialog.h"

#include "core/number_text.h"
#include "presentation/accounting/journal_dialog_parts.h"
#include "presentation/framework/key_focus.h"
#include "presentation/framework/leave_guard.h"
#include "presentation/widgets/field_message.h"
#include "presentation/widgets/icons.h"
#include "presentation/widgets/figure_field.h"

#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QStandardItemModel>
#include <QToolButton>
#include <QVBoxLayout>

using namespace JournalDialogParts;

namespace {

// A Dr / Cr choice whose item data is the sign itself, 1 or -1, so that readers take currentData()
// and do not depend on the words. A side other than 1 is shown as Cr.
QComboBox* sideBox(QWidget* parent, int side)
{
    auto* box = new QComboBox(parent);
    box->addItem(QStringLiteral("Dr"), 1);
    box->addItem(QStringLiteral("Cr"), -1);
    box->setCurrentIndex(side == 1 ? 0 : 1);
    return box;
}

} // namespace

// The report is a lambda that looks up _message when it is called, so it can be built here before
// the message widget exists. Nothing may report through it until that widget is made.
JournalJobAllocationDialog::JournalJobAllocationDialog(QWidget* parent, JournalJobAllocation& popup)
    : QDialog(parent), _popup(popup), _report([this](ToastType, const QString& message) { _message->showMessage(message); })
{
    const MultiJournals::Line& line = popup.line();
    QVBoxLayout* layout = titledDialog(this, {940, 520}, Icons::engineering, QStringLiteral("JOB COST DISTRIBUTION"));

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
    // The name is cut to 300 pixels with an ellipsis, so that a long one does not push the other
    // summary columns aside.
    account->setText(account->fontMetrics().elidedText(line.accountName, Qt::ElideRight, 300));
    account->setStyleSheet(QStringLiteral("font-weight: bold;"));
    captioned(QStringLiteral("JOURNAL ACCOUNT"), account, 3);
    auto* amount = new QLabel(popup.currency().amount(line.amount), summary);
    amount->setStyleSheet(QStringLiteral("font-weight: bold;"));
    captioned(QStringLiteral("LINE AMOUNT"), amount, 2);
    auto* side = new QLabel(sideWord(line.accountSign), summary);
    side->setStyleSheet(colour(line.accountSign == 1 ? kGreen : kRed));
    captioned(QStringLiteral("LINE SIDE"), side, 1);
    _status = new QLabel(summary);
    captioned(QStringLiteral("STATUS"), _status, 2);
    layout->addWidget(summary);

    // One model serves the job boxes of all rows. It belongs to the dialog and not to the rows
    // area, so it survives each rebuild of the grid and the job cards are read once.
    _jobs = new QStandardItemModel(this);
    for (const QVariantMap& card : popup.jobCards()) {
        auto* item = new QStandardItem(QStringLiteral("%1 - %2").arg(card.value(QStringLiteral("job_no")).toString(),
                                                                     card.value(QStringLiteral("job_title")).toString()));
        // The id travels with the item, so a row finds its job by id and the shown text can change
        // freely.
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
    // Enter is kept for applying the shares, so this button must not take it as an auto-default
    // one.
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

    // Why the shares were not applied, with its room kept; it goes once a share is changed.
    _message = new FieldMessage(this, 2);
    _message->setObjectName(QStringLiteral("allocationMessage"));
    layout->addWidget(_message);
    // Registered after the message widget is made, because a report writes straight into it.
    _popup.setUserReport(&_report);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    QPushButton* applyButton = addCancelAndAction(this, buttons, QStringLiteral("APPLY JOB ALLOCATION"));
    layout->addLayout(buttons);
    connect(add, &QPushButton::clicked, this, &JournalJobAllocationDialog::addRow);
    connect(applyButton, &QPushButton::clicked, this, &JournalJobAllocationDialog::apply);
    applyOnEnter(this, [this] { apply(); });
    // Both buttons must be known before the first rebuildRows(), which ends the tab order with
    // them.
    _add = add;
    _apply = applyButton;
    rebuildRows();
    // Describes the shares as text for the guard, one string a row. Job 7 on the credit side with
    // 5 typed gives "7|", the job head, "|-1|5|" and the narration; a row without a job starts
    // with the bar. The amount goes in as typed, so 5 and 5.0 count as different.
    LeaveGuard::watchTyped(this, [this] {
        QStringList typed;
        for (const JournalJobAllocation::Row& row : std::as_const(_popup.rows))
            typed << QStringList{row.jobId ? QString::number(*row.jobId) : QString(), row.jobHead, QString::number(row.side),
                                 row.amountText, row.narration}
                         .join(QLatin1Char('|'));
        return typed;
    });
}

// QDialog sends Escape and the window's close through here as well, so one question covers each
// way of cancelling. A successful apply() leaves through accept() and is not asked.
void JournalJobAllocationDialog::reject()
{
    if (LeaveGuard::mayDrop(this))
        QDialog::reject();
}

// Clears the grid and builds it again from the popup's rows. It has to run after every change in
// the number of rows, since the handlers below hold a fixed index.
void JournalJobAllocationDialog::rebuildRows()
{
    // The row being removed may be the sender of this call: its widgets go once control has left them.
    while (QLayoutItem* item = _grid->takeAt(0)) {
        if (QWidget* widget = item->widget()) {
            widget->hide();
            // Taken out of the area at once, so that the old fields are no longer among its
            // children while their deletion waits for the event loop.
            widget->setParent(nullptr);
            widget->deleteLater();
        }
        // takeAt() hands over the layout item, which does not own its widget, so the two are
        // disposed of separately.
        delete item;
    }
    // Five captions for six columns: the delete button in the last one goes without.
    static const char* const captions[] = {"JOB", "JOB HEAD", "NARRATION", "AMOUNT", "DR / CR"};
    for (int c = 0; c < 5; ++c) {
        auto* caption = new QLabel(QString::fromLatin1(captions[c]), _rowsArea);
        caption->setStyleSheet(QStringLiteral("color: #64748b; font-size: 11px; font-weight: bold;"));
        if (c == 3)
            caption->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        _grid->addWidget(caption, 0, c);
    }
    const QString symbol = _popup.currency().symbol;
    QWidget* first = nullptr;
    QWidget* previous = nullptr;
    for (int i = 0; i < _popup.rows.size(); ++i) {
        const JournalJobAllocation::Row& row = _popup.rows.at(i);
        // Grid row 0 holds the captions, so share 0 sits in row 1.
        const int r = i + 1;
        auto* job = new QComboBox(_rowsArea);
        job->setModel(_jobs);
        job->setPlaceholderText(QStringLiteral("Select job"));
        // A share without a job, or with one that is not among the cards, gets index -1 and shows
        // the placeholder.
        job->setCurrentIndex(row.jobId ? job->findData(*row.jobId, Qt::UserRole) : -1);
        job->setMinimumContentsLength(16);
        // The width follows the 16 characters set above and not the longest job title, which could
        // otherwise squeeze the other columns.
        job->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
        // The activated signal comes from the user's choice and not from setCurrentIndex(), so
        // filling the box does not write back. The captured index holds until the next rebuild.
        connect(job, &QComboBox::activated, this, [this, i, job](int index) {
            _popup.rows[i].jobId = job->itemData(index, Qt::UserRole).toLongLong();
            // The job has no part in the sums, so clearing the refusal is enough here.
            _message->showMessage(QString());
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
        FigureField::mark(amount);
        amount->setAlignment(Qt::AlignRight);
        amountRow->addWidget(symbolLabel);
        amountRow->addWidget(amount, 1);
        // The text is stored as typed and the field is not rewritten, so a half-typed figure such
        // as "12." stays as it is while the totals follow.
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
        // The shares after the removed one move up by one, so their handlers would point one row
        // too far. With three shares, removing share 1 turns share 2 into share 1, and the rebuild
        // gives it fresh handlers.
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
        // Tab goes along the row, then on to the next one; after the last row come the dialog's buttons.
        for (QWidget* next : std::initializer_list<QWidget*>{job, head, narration, amount, sideChoice, remove}) {
            // The previous widget is carried over from row to row, so the delete button of one
            // share leads to the job box of the next. The very first field has nothing before it
            // to link.
            if (previous)
                QWidget::setTabOrder(previous, next);
            previous = next;
        }
    }
    if (previous) {
        QWidget::setTabOrder(previous, _add);
        QWidget::setTabOrder(_add, _apply);
    }
    _grid->setRowStretch(int(_popup.rows.size()) + 1, 1);
    refreshTotals();
    // The field that had the focus may have just been removed, so it is put on the first share's
    // job box after each rebuild.
    if (first)
        first->setFocus();
}

// Reads the sums from the popup, so a change must be stored there before this is called, as the
// amount and side handlers do.
void JournalJobAllocationDialog::refreshTotals()
{
    // A share was typed, turned or added, or a row removed: what was refused is no longer what stands.
    if (_message)
        _message->showMessage(QString());
    // Every figure in the company's form: "Allocated: RO 12.000", "Difference: RO 0.500", "DIFFERENCE RO 0.500".
    const CompanyCurrency& currency = _popup.currency();
    // Asked once, so that the words, the figures and the colours below agree with each other.
    const bool balanced = _popup.balanced();
    _status->setText(balanced ? QStringLiteral("BALANCED") : QStringLiteral("DIFFERENCE %1").arg(currency.amount(_popup.difference())));
    _status->setStyleSheet(colour(balanced ? kGreen : kRed));
    _allocated->setText(QStringLiteral("Allocated: %1").arg(currency.amount(_popup.calculateAllocatedTotal())));
    // Once the popup calls the shares balanced, a plain zero is shown whatever difference()
    // returns.
    _difference->setText(QStringLiteral("Difference: %1").arg(currency.amount(balanced ? 0.0 : _popup.difference())));
    _difference->setStyleSheet(colour(balanced ? kGreen : kRed));
}

// The popup is merely referenced and can live on, while the report is a member that dies here;
// without this the popup would keep a pointer to it.
JournalJobAllocationDialog::~JournalJobAllocationDialog()
{
    _popup.setUserReport(nullptr);
}

void JournalJobAllocationDialog::addRow()
{
    _popup.addRow();
    rebuildRows();
}

// An empty answer means the popup refused, and the dialog stays open with the rows untouched.
// Otherwise the result is stored before accept(), so that a listener to the acceptance can already
// read result().
void JournalJobAllocationDialog::apply()
{
    if (const auto applied = _popup.apply()) {
        _result = *applied;
        accept();
    }
}
