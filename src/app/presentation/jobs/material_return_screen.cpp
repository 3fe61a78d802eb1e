/*
 * Builds the screen on which items of an earlier material issue are returned, and keeps its
 * widgets in step with a state object. Input goes from the fields and buttons into _state; its
 * changed() signal brings the result back through refresh(), which writes figures, messages and
 * enabled states. The line table is built anew only when its line count or posted mark changes, so
 * typing is not disturbed. The first show event starts the loading. Two lookups, for source issues
 * and for earlier returns, hand their choice to _state.
 */
#include "presentation/jobs/material_return_screen.h"
#include "presentation/framework/key_focus.h"
#include "presentation/widgets/text_limit.h"

#include "core/number_text.h"
#include "presentation/documents/document_history.h"
#include "presentation/framework/app_navigator.h"
#include "presentation/framework/desktop/desktop_window_manager.h"
#include "presentation/framework/lookup/voucher_lookup_window.h"
#include "presentation/shell/screen_registry.h"
#include "presentation/widgets/field_message.h"
#include "presentation/widgets/icons.h"
#include "presentation/framework/screen_parts.h"
#include "presentation/framework/leave_guard.h"
#include "presentation/widgets/figure_field.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QStackedWidget>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// The label has no parent yet; callers pass it to captioned() together with their panel. The style
// text has to end in a semicolon, since _buildRightWorkspacePanel() appends another property to it
// for the number.
QLabel* boxLabel()
{
    auto* label = new QLabel;
    label->setStyleSheet(QStringLiteral("background: #f1f5f9; border: 1px solid #cbd5e1; border-radius: 4px; padding: 6px; font-weight: bold;"));
    return label;
}

} // namespace

// The widgets must exist before the closing refresh(), which writes to them without a null test;
// the two panel builders supply most of them. The report is attached to _state before showEvent()
// starts the loading, so that a failure there can be told.
MaterialReturnScreen::MaterialReturnScreen(QWidget* parent) : QWidget(parent)
{
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(dashboardTitleBar(this, QStringLiteral("MATERIAL RETURN")));
    _body = new QStackedWidget;
    // Page 0 is the busy page and page 1 the working area. refresh() picks them by these numbers,
    // so the order of the two addWidget() calls on _body matters.
    _body->addWidget(busyPage(_body));
    auto* regions = new QWidget;
    auto* row = new QHBoxLayout(regions);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(_buildLeftSourceLinkerPanel(), 1);
    row->addWidget(_buildRightWorkspacePanel(), 2);
    _body->addWidget(regions);
    layout->addWidget(_body, 1);

    auto* footer = new QHBoxLayout;
    auto* totals = new QVBoxLayout;
    auto* totalCaption = new QLabel(QStringLiteral("RETURNED ITEMS VALUATION TOTAL"));
    totalCaption->setStyleSheet(QStringLiteral("color: #475569; font-size: 11px; font-weight: bold;"));
    totals->addWidget(totalCaption);
    _total = new QLabel;
    _total->setStyleSheet(QStringLiteral("font-size: 18px; font-weight: bold;"));
    totals->addWidget(_total);
    footer->addLayout(totals);
    footer->addStretch();
    auto* fresh = new QPushButton(QStringLiteral("NEW RETURN"));
    KeyFocus::leaving(fresh);
    auto* open = new QPushButton(QStringLiteral("OPEN"));
    open->setIcon(Icons::icon(Icons::history, QColor(0x33, 0x41, 0x55)));
    _print = new QPushButton(QStringLiteral("PRINT"));
    _print->setIcon(Icons::icon(Icons::print, QColor(0x33, 0x41, 0x55)));
    _post = new QPushButton(QStringLiteral("POST RETURN"));
    _post->setStyleSheet(primaryButtonStyle());
    for (QPushButton* button : {fresh, open, _print, _post})
        footer->addWidget(button);
    layout->addLayout(footer);

    // The reset drops what was entered, so it waits for LeaveGuard::mayDrop(); when that declines,
    // nothing changes.
    connect(fresh, &QPushButton::clicked, this, [this] {
        if (LeaveGuard::mayDrop(this))
            _state._resetMaterialReturnScreen();
    });
    connect(open, &QPushButton::clicked, this, &MaterialReturnScreen::_openHistoricalMaterialReturnLookup);
    connect(_print, &QPushButton::clicked, this, [this] { _state._executePrintReturnOperation(this); });
    connect(_post, &QPushButton::clicked, &_state, &MaterialReturnScreenState::_commitMaterialReturnTransaction);
    connect(&_state, &MaterialReturnScreenState::changed, this, &MaterialReturnScreen::refresh);
    _state.setUserReport(&_report);
    addScreenKey(this, QKeySequence(Qt::Key_Escape), [this] { AppNavigator::close(this); });
    // The guard is given a function and not a text, so it can ask for the entries as they stand at
    // the time.
    LeaveGuard::watch(this, [this] { return _state.unsavedEntries(); });
    refresh();
}

QWidget* MaterialReturnScreen::_buildLeftSourceLinkerPanel()
{
    auto* panel = new QWidget;
    panel->setObjectName(QStringLiteral("linker"));
    panel->setStyleSheet(QStringLiteral("QWidget#linker { background: #f8fafc; }"));
    auto* layout = new QVBoxLayout(panel);
    auto* heading = new QLabel(QStringLiteral("Source Document Linker"));
    heading->setStyleSheet(QStringLiteral("font-weight: bold; font-size: 15px;"));
    layout->addWidget(heading);
    auto* rule = new QLabel(QStringLiteral("Material returns must trace directly back to an authorized inventory dispatch sheet to "
                                           "preserve stock ledger balance rules."));
    rule->setWordWrap(true);
    rule->setStyleSheet(QStringLiteral("color: #475569;"));
    layout->addWidget(rule);
    _source = new QLineEdit;
    _source->setReadOnly(true);
    // A read-only field can still be clicked and tabbed into, so its focus is taken away as well.
    // Its text comes from refresh() alone.
    _source->setFocusPolicy(Qt::NoFocus);
    _source->setStyleSheet(QStringLiteral("font-family: monospace; font-weight: bold;"));
    layout->addWidget(captioned(QStringLiteral("Linked Source Issue Voucher"), _source, panel));
    _fetch = new QPushButton(QStringLiteral("FETCH ACTIVE ISSUES"));
    _fetch->setIcon(Icons::icon(Icons::manageSearch, QColor(0x08, 0x91, 0xb2)));
    layout->addWidget(_fetch);
    layout->addStretch();
    connect(_fetch, &QPushButton::clicked, this, &MaterialReturnScreen::_openHistoricalIssuesLookupModal);
    return panel;
}

QWidget* MaterialReturnScreen::_buildRightWorkspacePanel()
{
    auto* panel = new QWidget;
    auto* layout = new QVBoxLayout(panel);
    auto* top = new QHBoxLayout;
    _number = boxLabel();
    _number->setStyleSheet(_number->styleSheet() + QStringLiteral("font-family: monospace;"));
    _date = boxLabel();
    top->addWidget(captioned(QStringLiteral("RETURN SERIAL # (AUTO)"), _number, panel));
    top->addWidget(captioned(QStringLiteral("RETURN DATE STAMP"), _date, panel));
    layout->addLayout(top);
    _job = boxLabel();
    // A minimum of 1 pixel lets the label shrink below the width of its text; otherwise a long job
    // title would set the least width of the panel. refresh() shortens the text to fit.
    _job->setMinimumWidth(1);
    layout->addWidget(captioned(QStringLiteral("Job Reference"), _job, panel));
    // The column numbers are used across the class: rebuildLines() fills 0 to 5, and refresh()
    // reaches for 2 (quantity field), 4 (value) and 5 (remove button). Moving a column means
    // changing both methods and the header settings below.
    _table = new QTableWidget(0, 6);
    _table->setHorizontalHeaderLabels({QStringLiteral("Item SKU"), QStringLiteral("Description Summary"), QStringLiteral("Return Qty"),
                                       QStringLiteral("Returnable Max"), QStringLiteral("Value Ext"), QString()});
    _table->verticalHeader()->hide();
    // This locks the plain cells only; the quantity is a line edit set as a cell widget and stays
    // editable.
    _table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    _table->setSelectionMode(QAbstractItemView::NoSelection);
    _table->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    // Has to follow the call without a column number, which sets the mode of all columns and would
    // undo the stretch.
    _table->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
    // The header items exist only once setHorizontalHeaderLabels() has made them; before that
    // horizontalHeaderItem() returns null.
    _table->horizontalHeaderItem(3)->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    _table->horizontalHeaderItem(4)->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    layout->addWidget(_table, 1);
    _empty = new QLabel(QStringLiteral("Workspace desk empty. Bind an active Issue tracking voucher on the left menu."));
    _empty->setAlignment(Qt::AlignCenter);
    _empty->setWordWrap(true);
    _empty->setStyleSheet(QStringLiteral("color: #64748b;"));
    // Table and hint share the same space with equal stretch; refresh() shows one of them,
    // depending on whether there are lines.
    layout->addWidget(_empty, 1);
    // A quantity typed above what is left of the issue is taken at that and said here, its room kept.
    _clampMessage = new FieldMessage(panel);
    _clampMessage->setObjectName(QStringLiteral("clampMessage"));
    layout->addWidget(_clampMessage);
    _narration = new QPlainTextEdit;
    TextLimit::apply(_narration, TextLimit::narration);
    _narration->setPlaceholderText(QStringLiteral("Type internal shipment rejection reason parameters or transaction remarks..."));
    // Tab moves on to the next field instead of being typed into the remark.
    _narration->setTabChangesFocus(true);
    // Room for two lines of text and 16 pixels more: a line spacing of 17 gives a height of 50.
    _narration->setFixedHeight(_narration->fontMetrics().lineSpacing() * 2 + 16);
    layout->addWidget(captioned(QStringLiteral("OVERALL RETURN WORKFLOW NARRATION LOG"), _narration, panel));
    // textChanged also fires when code sets the text, which is why refresh() blocks this field's
    // signals while it writes.
    connect(_narration, &QPlainTextEdit::textChanged, this, [this] { _state.setNarration(_narration->toPlainText()); });
    return panel;
}

// A show event comes again whenever the screen is shown again; the flag lets only the first one
// load. It is set before the load, so a show event arriving during it returns at once.
void MaterialReturnScreen::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (_started)
        return;
    _started = true;
    _state._bootstrapReturnEngine();
    _fetch->setFocus();
}

// Makes the cells and their connections; amounts, frames and enabled states are left to refresh(),
// which calls this and then runs over the same rows. The table owns the items and cell widgets
// given to it, so nothing is deleted here.
void MaterialReturnScreen::rebuildLines()
{
    const QList<MaterialReturnLine>& lines = _state.lines();
    _table->setRowCount(int(lines.size()));
    for (int row = 0; row < lines.size(); ++row) {
        const MaterialReturnLine& line = lines.at(row);
        _table->setItem(row, 0, new QTableWidgetItem(line.itemCode));
        _table->setItem(row, 1, new QTableWidgetItem(line.name));
        // Its textEdited signal comes from a person's typing only, so a figure written by
        // setText() does not return to the state as input. The handlers keep the row number of
        // this build; a removed line changes the row count, and the rebuild that follows gives
        // fresh numbers.
        auto* quantity = new QLineEdit(NumberText::quantity(line.quantity));
        quantity->setAlignment(Qt::AlignCenter);
        FigureField::mark(quantity);
        // Kept as typed, a sign or a letter too: what is no figure of 0 or more is refused under the lines.
        connect(quantity, &QLineEdit::textEdited, this, [this, row](const QString& text) { _state.setQuantityText(row, text); });
        // The bound test covers a field that finishes after its line has gone. A refused text is
        // left for correction, an accepted one gives way to the figure held: with 5 returnable, a
        // typed 8 becomes 5 on leaving the field.
        connect(quantity, &QLineEdit::editingFinished, this, [this, row, quantity] {
            if (row < _state.lines().size() && _state.lines().at(row).refusedText.isEmpty())
                quantity->setText(NumberText::quantity(_state.lines().at(row).quantity)); // the clamped figure
        });
        _table->setCellWidget(row, 2, quantity);
        auto* max = new QTableWidgetItem(NumberText::quantity(line.maxAllowed) + QLatin1Char(' ') + line.unit);
        max->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        _table->setItem(row, 3, max);
        // Left blank here: refresh() writes the amount, so it can follow a typed quantity without
        // a rebuild.
        auto* value = new QTableWidgetItem;
        value->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        _table->setItem(row, 4, value);
        auto* remove = new QToolButton;
        remove->setIcon(Icons::icon(Icons::del, QColor(0xdc, 0x26, 0x26)));
        remove->setToolTip(QStringLiteral("Remove"));
        connect(remove, &QToolButton::clicked, this, [this, row] { _state.removeLine(row); });
        _table->setCellWidget(row, 5, remove);
    }
}

// Runs on every changed() signal, so its own writing must not count as input: quantity fields are
// set by setText(), which sends no textEdited, and the remark is set with its signals blocked.
void MaterialReturnScreen::refresh()
{
    _body->setCurrentIndex(_state.isBusy() ? 0 : 1);
    const bool posted = _state.isPosted();
    const QList<MaterialReturnLine>& lines = _state.lines();
    // A typed quantity changes one line's figures only: rebuilding would take the focus from its field.
    const int signature = int(lines.size()) * 2 + (posted ? 1 : 0);
    // The factor 2 leaves the lowest bit for the posted mark: 3 lines give 6 while open and 7 once
    // posted, so posting alone also leads to a rebuild. The row count is compared too, in case the
    // table does not match the remembered number.
    if (signature != _shownLines || _table->rowCount() != lines.size()) {
        rebuildLines();
        _shownLines = signature;
    }
    for (int row = 0; row < lines.size(); ++row) {
        if (auto* value = _table->item(row, 4))
            value->setText(_state.currency().amount(lines.at(row).amount));
        if (auto* field = qobject_cast<QLineEdit*>(_table->cellWidget(row, 2))) {
            field->setEnabled(!posted);
            const bool refused = !lines.at(row).refusedText.isEmpty();
            // The frame marks a row whose figure was cut to the maximum as well as one whose text
            // was refused; a posted return takes no input and shows none.
            field->setStyleSheet(posted ? QString() : FieldMessage::fieldFrame(_state.clampedRow() == row || refused));
            // The figure taken, unless the person is typing in the field or what was typed is refused.
            if (!field->hasFocus() && !refused && NumberText::read(field->text()) != lines.at(row).quantity)
                field->setText(NumberText::quantity(lines.at(row).quantity));
        }
        if (QWidget* remove = _table->cellWidget(row, 5))
            remove->setEnabled(!posted);
    }
    _table->setVisible(!lines.isEmpty());
    _empty->setVisible(lines.isEmpty());
    // Both texts share one message line, and a refusal goes before the notice of a cut quantity,
    // as the refused text still has to be corrected.
    const QString refused = _state.quantityRefusal();
    _clampMessage->showMessage(refused.isEmpty() ? _state.clampNotice() : refused);
    _source->setText(_state.sourceIssueNumber());
    _fetch->setEnabled(!posted);
    _number->setText(_state.returnNumber());
    _date->setText(_state.returnDate().toString(QStringLiteral("dd-MM-yyyy")));
    // The label can still be narrow before it has been laid out, so at least 200 pixels are
    // assumed: a width of 500 gives 484, one of 150 gives 200 and not 134. The tooltip holds the
    // full text.
    _job->setText(fontMetrics().elidedText(_state.jobLabel(), Qt::ElideRight, std::max(200, _job->width() - 16)));
    _job->setToolTip(_state.jobLabel());
    // While someone types, the two texts agree and nothing is written; setPlainText() on each
    // change would throw the cursor back to the start.
    if (_narration->toPlainText() != _state.narration()) {
        // Without the blocker, setPlainText() would send textChanged and call setNarration() from
        // inside the refresh.
        const QSignalBlocker block(_narration);
        _narration->setPlainText(_state.narration());
    }
    _narration->setReadOnly(posted);
    _narration->setEnabled(!posted);
    _narration->setStyleSheet(posted ? QStringLiteral("background: #e2e8f0;") : QString());
    _total->setText(_state.currency().amount(_state.total()));
    _print->setEnabled(_state.canPrint());
    _post->setEnabled(_state.canPost());
}

void MaterialReturnScreen::_openHistoricalIssuesLookupModal()
{
    // The button is disabled for a posted return; this holds the same rule for a call that comes
    // another way.
    if (_state.isPosted())
        return;
    // No value and an empty list are different outcomes: the first has already been reported, the
    // second gets its message below. In both cases no window opens.
    const std::optional<QList<QVariantMap>> rows = _state.issueRows();
    if (!rows)
        return; // told why
    if (rows->isEmpty()) {
        _report.error(QStringLiteral("No Active Material Issue records available to Load"));
        return;
    }
    const QList<LookupColumn> columns{
        {QStringLiteral("Issue Slip No"), QStringLiteral("voucher_number"), 2, LookupColumnType::text, Qt::AlignLeft, true, true},
        {QStringLiteral("Job Allocated"), QStringLiteral("job_no"), 2, LookupColumnType::text, Qt::AlignLeft, false, true},
        {QStringLiteral("Description Context"), QStringLiteral("job_title"), 4, LookupColumnType::text, Qt::AlignLeft},
        {QStringLiteral("Date Dispatched"), QStringLiteral("voucher_date"), 2, LookupColumnType::date, Qt::AlignLeft}};
    // Reads the rows again for the window's filter. An invalid date means no bound on that side,
    // and a failed read becomes an empty list.
    auto* window = new VoucherLookupWindow(*rows, columns, [this](const QDateTime& from, const QDateTime& to, const QString& text) {
        return _state.issueRows(from.isValid() ? std::optional(from.date()) : std::nullopt,
                                to.isValid() ? std::optional(to.date()) : std::nullopt, text)
            .value_or(QList<QVariantMap>());
    });
    // The screen may be gone when the choice comes back; the QPointer is null then and the choice
    // is dropped. An invalid result links nothing.
    QPointer<MaterialReturnScreen> self(this);
    DesktopWindowManager::show(this, QStringLiteral("Select Source Material Issue Dispatch Sheet"), window, 950, 550,
                               [self](const QVariant& result) {
                                   if (self && result.isValid())
                                       self->_state.linkIssue(result.toMap());
                               });
}

// Unlike the lookup of source issues, this one also opens while a posted return is shown, so one
// earlier return can follow another.
void MaterialReturnScreen::_openHistoricalMaterialReturnLookup()
{
    DocumentHistoryOptions options;
    options.voucherType = QStringLiteral("MATERIAL_RETURN");
    options.title = QStringLiteral("Historical Material Return");
    options.emptyMessage = QStringLiteral("No material return records exist yet.");
    options.numberCaption = QStringLiteral("Return Slip No");
    options.referenceCaption = QStringLiteral("Source Issue Ref");
    options.partyCaption = QStringLiteral("Job Allocation Context");
    options.totalCaption = QStringLiteral("Valuation Total");
    options.noPartyName = QStringLiteral("Job Card Context");
    QPointer<MaterialReturnScreen> self(this);
    // Only the id of the chosen return comes back; _state loads the rest from it, provided the
    // screen still exists.
    DocumentHistory::open(this, options, _state.currency().symbol, _state.currency().decimals, _report, [self](qint64 id) {
        if (self)
            self->_state._loadHistoricalReturnToWorkspace(id);
    });
}

QUARVO_REGISTER_SCREEN(MaterialReturnScreen);
