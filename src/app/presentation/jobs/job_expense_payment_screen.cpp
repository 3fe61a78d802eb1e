/*
 * Shows the job expense screen: earlier vouchers on the left, and on the right a form that either
 * takes a new entry or displays a saved one read-only. The widgets hold no data of their own. What
 * the user types or picks goes to the state object, whose changed() signal makes refresh() repaint
 * everything from it. Because of that loop, refresh() must not disturb a field being typed in or
 * send its own writes back. The first load waits until the screen is shown.
 */
#include "presentation/jobs/job_expense_payment_screen.h"
#include "presentation/framework/key_focus.h"
#include "presentation/widgets/elided_button.h"
#include "presentation/widgets/field_message.h"
#include "presentation/widgets/text_limit.h"

#include "core/number_text.h"
#include "presentation/accounting/expenses_payment_dialogs.h"
#include "presentation/framework/app_navigator.h"
#include "presentation/jobs/job_card_pick_dialog.h"
#include "presentation/shell/screen_registry.h"
#include "presentation/widgets/date_picker_dialog.h"
#include "presentation/widgets/icons.h"
#include "presentation/framework/screen_parts.h"
#include "presentation/framework/leave_guard.h"
#include "presentation/widgets/figure_field.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {

QPushButton* pickerBox()
{
    auto* button = new QPushButton;
    button->setStyleSheet(QStringLiteral("QPushButton { text-align: left; padding: 7px 10px; }"));
    return button;
}

} // namespace

// Builds both panes before connecting changed() and calling refresh(), which uses their widgets
// without null checks.
JobExpensesPaymentScreen::JobExpensesPaymentScreen(QWidget* parent) : QWidget(parent)
{
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(dashboardTitleBar(this, QStringLiteral("JOB EXPENSE")));
    _body = new QStackedWidget;
    // The busy page has to be added first: refresh() selects pages by index, 0 for this one and 1
    // for the working area.
    _body->addWidget(busyPage(_body));
    auto* regions = new QWidget;
    auto* row = new QHBoxLayout(regions);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(buildHistory(), 5);
    auto* formArea = new QHBoxLayout;
    // The form takes the width up to its limit of 540 pixels, and the stretches on both sides keep
    // it centred in a wider window.
    formArea->addStretch();
    QWidget* form = buildForm();
    form->setMaximumWidth(540);
    formArea->addWidget(form, 100);
    formArea->addStretch();
    row->addLayout(formArea, 7);
    _body->addWidget(regions);
    layout->addWidget(_body, 1);
    _state.setUserReport(&_report);
    connect(&_state, &JobExpensesPaymentScreenState::changed, this, &JobExpensesPaymentScreen::refresh);
    addScreenKey(this, QKeySequence(Qt::Key_Escape), [this] { AppNavigator::close(this); });
    // The guard gets a callback, not a value, so the entries are looked up at the moment it asks.
    LeaveGuard::watch(this, [this] { return _state.unsavedEntries(); });
    // Nothing has raised changed() yet, so the first painting is done by hand.
    refresh();
}

// Creates the list and the "nothing recorded" label side by side in the same layout; refresh()
// shows one of the two.
QWidget* JobExpensesPaymentScreen::buildHistory()
{
    auto* pane = new QWidget;
    pane->setObjectName(QStringLiteral("historyPane"));
    pane->setStyleSheet(QStringLiteral("#historyPane { background: white; border: 1px solid #e2e8f0; border-radius: 6px; }"));
    auto* layout = new QVBoxLayout(pane);
    auto* recordNew = new QPushButton(QStringLiteral("RECORD NEW EXPENSE"));
    KeyFocus::leaving(recordNew);
    recordNew->setIcon(Icons::icon(Icons::add, Qt::white));
    recordNew->setStyleSheet(primaryButtonStyle());
    layout->addWidget(recordNew);
    auto* caption = new QLabel(QStringLiteral("HISTORICAL EXPENSE ENTRIES"));
    caption->setStyleSheet(QStringLiteral("color: #64748b; font-size: 11px; font-weight: bold; letter-spacing: 1px;"));
    layout->addWidget(caption);
    _history = new QListWidget;
    _history->setStyleSheet(QStringLiteral("QListWidget { border: none; } QListWidget::item { border-bottom: 1px solid #e2e8f0; }"
                                           "QListWidget::item:selected { background: #dbeafe; }"));
    layout->addWidget(_history, 1);
    _historyEmpty = new QLabel(QStringLiteral("No cash expense payments recorded yet."));
    _historyEmpty->setAlignment(Qt::AlignCenter);
    _historyEmpty->setStyleSheet(QStringLiteral("color: #64748b;"));
    layout->addWidget(_historyEmpty, 1);
    connect(recordNew, &QPushButton::clicked, this, [this] {
        // A new entry empties the form, so the guard gets its say first, and a refusal leaves
        // everything as it was.
        if (LeaveGuard::mayDrop(this))
            _state._activateNewVoucherCreationWorkspace();
    });
    connect(_history, &QListWidget::itemActivated, this, [this](QListWidgetItem* item) {
        // The list is filled in the order of history(), so the row number doubles as the index
        // there. It is taken before the state is called because a refresh deletes the list's
        // items.
        const int row = _history->row(item);
        if (row >= 0 && row < _state.history().size())
            _state._drillDownToVoucherDetailsView(_state.history().at(row));
    });
    // Passes a click on as an activation, so that one handler serves both the mouse and the Enter
    // key.
    connect(_history, &QListWidget::itemClicked, _history, &QListWidget::itemActivated);
    return pane;
}

// Lays out the fields and connects them to the state. Texts, enabled states and the supplier
// part's visibility are left to refresh(), so that they are decided in one place.
QWidget* JobExpensesPaymentScreen::buildForm()
{
    auto* card = new QWidget;
    card->setObjectName(QStringLiteral("entryCard"));
    card->setStyleSheet(QStringLiteral("#entryCard { background: white; border: 1px solid #e2e8f0; border-radius: 6px; }"));
    auto* layout = new QVBoxLayout(card);
    auto* top = new QHBoxLayout;
    _heading = new QLabel;
    _heading->setStyleSheet(QStringLiteral("font-weight: bold; font-size: 15px; color: #0f172a;"));
    top->addWidget(_heading);
    top->addStretch();
    _tag = new QLabel;
    top->addWidget(_tag);
    layout->addLayout(top);
    _date = pickerBox();
    _date->setIcon(Icons::icon(Icons::dateRange, QColor(0x47, 0x55, 0x69)));
    layout->addWidget(captioned(QStringLiteral("Expense Date *"), _date, card));
    _job = new ElidedButton;
    _job->setStyleSheet(QStringLiteral("QPushButton { text-align: left; padding: 7px 10px; }"));
    layout->addWidget(captioned(QStringLiteral("Select Job : *"), _job, card));
    // A label and not a picker, as the state supplies the category and the user does not choose it
    // here.
    _category = new QLabel;
    _category->setStyleSheet(QStringLiteral("background: #f1f5f9; border: 1px solid #cbd5e1; border-radius: 4px; padding: 7px 10px;"));
    layout->addWidget(captioned(QStringLiteral("Expense Category : *"), _category, card));
    _payment = pickerBox();
    layout->addWidget(captioned(QStringLiteral("Payment From : *"), _payment, card));
    // Number and date share one container, so a single setVisible() shows or hides both together
    // with their captions.
    _supplierFields = new QWidget;
    auto* supplier = new QHBoxLayout(_supplierFields);
    supplier->setContentsMargins(0, 0, 0, 0);
    _invoiceNo = new QLineEdit;
    supplier->addWidget(captioned(QStringLiteral("Supplier Invoice No. : *"), _invoiceNo, _supplierFields));
    _invoiceDate = pickerBox();
    supplier->addWidget(captioned(QStringLiteral("Invoice Date : *"), _invoiceDate, _supplierFields));
    layout->addWidget(_supplierFields);
    auto* amountRow = new QWidget;
    auto* amountLayout = new QHBoxLayout(amountRow);
    amountLayout->setContentsMargins(0, 0, 0, 0);
    _amountSymbol = new QLabel;
    _amountSymbol->setStyleSheet(QStringLiteral("font-weight: bold; color: #475569;"));
    amountLayout->addWidget(_amountSymbol);
    _amount = new QLineEdit;
    FigureField::mark(_amount);
    amountLayout->addWidget(_amount, 1);
    layout->addWidget(captioned(QStringLiteral("Amount : *"), amountRow, card));
    _amountError = new FieldMessage;
    layout->addWidget(_amountError);
    _narration = new QPlainTextEdit;
    TextLimit::apply(_narration, TextLimit::narration);
    _narration->setPlaceholderText(QStringLiteral("e.g. Utility bill payment..."));
    // Tab moves on to the next field instead of putting a tab character into the text.
    _narration->setTabChangesFocus(true);
    // Room for two lines plus 16 pixels for frame and margins: a line spacing of 15 gives 46.
    _narration->setFixedHeight(_narration->fontMetrics().lineSpacing() * 2 + 16);
    QWidget* description = captioned(QStringLiteral("Expense Description :"), _narration, card);
    // With a fixed vertical policy the spare height goes to the stretch below and not to this box.
    description->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    layout->addWidget(description);
    layout->addStretch();
    _post = new QPushButton;
    _post->setStyleSheet(primaryButtonStyle());
    layout->addWidget(_post);

    connect(_date, &QPushButton::clicked, this, &JobExpensesPaymentScreen::_selectWorkspaceVoucherCalendarDate);
    connect(_job, &QPushButton::clicked, this, &JobExpensesPaymentScreen::_openJobCardSearchSelectionModal);
    connect(_payment, &QPushButton::clicked, this, &JobExpensesPaymentScreen::_openAccountSearchPopup);
    connect(_invoiceDate, &QPushButton::clicked, this, &JobExpensesPaymentScreen::pickInvoiceDate);
    // textEdited fires for typing only and not for setText(), so the values refresh() writes do
    // not come back as user input.
    connect(_invoiceNo, &QLineEdit::textEdited, &_state, &JobExpensesPaymentScreenState::setSupplierInvoiceNo);
    connect(_amount, &QLineEdit::textEdited, &_state, &JobExpensesPaymentScreenState::setAmountText);
    connect(_amount, &QLineEdit::returnPressed, this, &JobExpensesPaymentScreen::post);
    // A plain text edit has no such signal; textChanged also fires when the program sets the text,
    // which is why refresh() blocks signals around its write.
    connect(_narration, &QPlainTextEdit::textChanged, this, [this] { _state.setNarration(_narration->toPlainText()); });
    connect(_post, &QPushButton::clicked, this, &JobExpensesPaymentScreen::post);
    return card;
}

// Loads on the first showing only. A show event also comes when a hidden screen reappears, and
// another load then would be needless. The flag is set before the load, so a show event arriving
// during it does not start a second one.
void JobExpensesPaymentScreen::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (_started)
        return;
    _started = true;
    _state._bootstrapExpensesManagementEngine();
    _amount->setFocus();
}

// Serves both the button and Enter in the amount field. Enter works even while the button is
// disabled, so the button's state, set by refresh(), is tested here as the one condition for
// posting.
void JobExpensesPaymentScreen::post()
{
    if (_post->isEnabled())
        _state._commitExpenseTransactionToLedger();
}

// Repaints every widget from the state and can run at any time, including between two keystrokes.
void JobExpensesPaymentScreen::refresh()
{
    const JobExpensesPaymentScreenState& s = _state;
    // The busy page appears only while there are no rows yet; a later reload keeps the list and
    // the form in view.
    _body->setCurrentIndex(s.isBusy() && s.history().isEmpty() ? 0 : 1);
    const bool entry = s.entryMode();
    _heading->setText(entry ? QStringLiteral("📝 POST JOB EXPENSE") : QStringLiteral("🔍 VIEW VOUCHER ACCOUNT TRACE"));
    _heading->setText(Icons::messageHtml(_heading->text(), 16));
    _tag->setText(entry ? (s.previewNumber().isEmpty() ? QString() : QStringLiteral("PREVIEW: ") + s.previewNumber())
                        : QStringLiteral("SAVED: ") + s.shownVoucher().value_or(QVariantMap()).value(QStringLiteral("voucher_number")).toString());
    _tag->setStyleSheet(QStringLiteral("font-family: monospace; font-size: 11px; font-weight: bold; padding: 2px 8px; border-radius: 8px; ") +
                        (entry ? QStringLiteral("background: #e0e7ff; color: #3730a3;") : QStringLiteral("background: #ccfbf1; color: #0f766e;")));
    _date->setText(s.expenseDate().isValid() ? s.expenseDate().toString(QStringLiteral("dd-MM-yyyy")) : QStringLiteral("—"));
    _date->setEnabled(entry);
    _job->setText(s.jobLabel().isEmpty() ? QStringLiteral("Select Job...") : s.jobLabel());
    _job->setEnabled(entry);
    _category->setText(s.expenseAccountName());
    _payment->setText(s.paymentCaption());
    _payment->setEnabled(entry);
    _supplierFields->setVisible(s.supplierPayment());
    // Written only when different: setText() moves the cursor to the end, which would throw it out
    // of place for someone typing in the middle. The amount below is treated the same way.
    if (_invoiceNo->text() != s.supplierInvoiceNo())
        _invoiceNo->setText(s.supplierInvoiceNo());
    _invoiceNo->setReadOnly(!entry);
    _invoiceDate->setText(s.supplierInvoiceDate() ? s.supplierInvoiceDate()->toString(QStringLiteral("dd-MMM-yyyy")) : QStringLiteral("Select Date"));
    _invoiceDate->setEnabled(entry);
    _amountSymbol->setText(s.currencySymbol());
    if (_amount->text() != s.amountText())
        _amount->setText(s.amountText());
    _amount->setReadOnly(!entry);
    _amountError->showMessage(s.amountError());
    if (_narration->toPlainText() != s.narration()) {
        // Without the blocker, setPlainText() would raise textChanged and call the state's setter
        // in the middle of this repaint.
        const QSignalBlocker block(_narration);
        _narration->setPlainText(s.narration());
    }
    _narration->setReadOnly(!entry);
    // The doubled ampersand shows as a single one; on a button a lone one marks the shortcut
    // letter.
    _post->setText(entry ? QStringLiteral("POST JOB EXPENSE") : QStringLiteral("EXPENSE ENTRY VERIFIED && LOCKED"));
    _post->setIcon(entry ? QIcon() : Icons::icon(Icons::lock, Qt::white));
    // This also governs the Enter key, through post(). A failed load keeps posting off.
    _post->setEnabled(entry && !s.isBusy() && !s.loadFailed());

    // The list is rebuilt from scratch each time, which also drops the old selection; it is
    // restored below by voucher id.
    _history->clear();
    const QList<QVariantMap>& rows = s.history();
    // With no saved voucher on display, -1 stands for "none".
    const qint64 shownId = s.shownVoucher() ? s.shownVoucher()->value(QStringLiteral("id")).toLongLong() : -1;
    for (const QVariantMap& row : rows) {
        auto* item = new QListWidgetItem(_history);
        const QVariant number = row.value(QStringLiteral("voucher_number"));
        const QVariant narration = row.value(QStringLiteral("narration"));
        // The label renders rich text, so each value is escaped; a narration such as "pipes <2
        // inch" would otherwise be taken for a tag. All four values go into one arg() call, so a
        // "%1" typed by a user is not replaced in turn. Of the date only the part before the "T"
        // is shown: "2025-03-07T09:30:00" gives 2025-03-07.
        auto* label = new QLabel(
            QStringLiteral("<table width=\"100%\"><tr><td><b>%1</b></td><td align=\"right\"><b>%2</b></td></tr>"
                           "<tr><td style=\"color:#475569\">%3</td><td align=\"right\" style=\"color:#64748b\">%4</td></tr></table>")
                .arg((number.isNull() ? QStringLiteral("EXP-XXXX") : number.toString()).toHtmlEscaped(),
                     NumberText::money(s.currencySymbol(), NumberText::lenient(row.value(QStringLiteral("total_amount"))), s.decimalPlaces()).toHtmlEscaped(),
                     (narration.isNull() ? QStringLiteral("Overhead charge.") : narration.toString()).toHtmlEscaped(),
                     row.value(QStringLiteral("voucher_date")).toString().section(QLatin1Char('T'), 0, 0).toHtmlEscaped()));
        label->setContentsMargins(6, 4, 6, 4);
        // Lets clicks fall through to the list; otherwise the label would take them and the row
        // would not open.
        label->setAttribute(Qt::WA_TransparentForMouseEvents);
        // The item has no text of its own to size itself by, so its height comes from the label,
        // with 8 pixels added.
        item->setSizeHint(label->sizeHint() + QSize(0, 8));
        _history->setItemWidget(item, label);
        if (row.value(QStringLiteral("id")).toLongLong() == shownId)
            item->setSelected(true);
    }
    _history->setVisible(!rows.isEmpty());
    _historyEmpty->setVisible(rows.isEmpty());
}

// Runs the dialog to its end before returning. The search and the choice reach the state through
// the two callbacks, so the result of exec() is not needed.
void JobExpensesPaymentScreen::_openJobCardSearchSelectionModal()
{
    if (!_state.entryMode())
        return;
    JobCardPickDialog dialog(targetJobCardPickOptions([this](const QString& text) { return _state.filterJobs(text); },
                                                      [this](const QVariantMap& job) { _state.chooseJob(job); }),
                             this);
    dialog.exec();
}

// Opens the picker without waiting and returns it, or null when a saved voucher is on display. The
// dialog deletes itself on closing, so the returned pointer must not be used after that.
QWidget* JobExpensesPaymentScreen::_openAccountSearchPopup()
{
    if (!_state.entryMode())
        return nullptr;
    auto* picker = new ExpenseAccountPickerDialog(this, QStringLiteral("Select Cash / Bank / Supplier"), _state.accounts(), true);
    picker->setAttribute(Qt::WA_DeleteOnClose);
    // The picker can still be read here, because deletion on close is deferred to the event loop.
    connect(picker, &QDialog::accepted, this, [this, picker] { _state.choosePaymentAccount(picker->picked()); });
    picker->open();
    return picker;
}

void JobExpensesPaymentScreen::_selectWorkspaceVoucherCalendarDate()
{
    if (!_state.entryMode())
        return;
    // The guarded pointer turns null if the screen is destroyed before a day is picked, and the
    // callback then does nothing.
    QPointer<JobExpensesPaymentScreen> self(this);
    pickDate(this, _state.expenseDate().date(), QDate(2024, 1, 1), QDate(2035, 1, 1), [self](const QDate& day) {
        if (self)
            self->_state.setExpenseDate(day);
    });
}

void JobExpensesPaymentScreen::pickInvoiceDate()
{
    QPointer<JobExpensesPaymentScreen> self(this);
    // Starts at today when no invoice date is set. The range, 2020 to 2050, is wider than that of
    // the expense date, so an older invoice can be entered against a current expense.
    pickDate(this, _state.supplierInvoiceDate().value_or(QDate::currentDate()), QDate(2020, 1, 1), QDate(2050, 1, 1),
             [self](const QDate& day) {
                 if (self)
                     self->_state.setSupplierInvoiceDate(day);
             });
}

QUARVO_REGISTER_SCREEN(JobExpensesPaymentScreen);
