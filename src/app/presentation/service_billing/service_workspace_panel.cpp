/*
 * Builds the shared right-hand side of the service screens: the table of lines, the totals and the
 * row of action buttons, laid out by the kind of the document. A ServiceDocumentState holds the
 * data; the model and the panel keep only a reference to it and read it again when its changed
 * signal names the parts that moved. Input goes the other way: typed text, discount choices and
 * clicks on lines call the state's setters, while the buttons and cards emit signals for the
 * owner. The state must therefore exist before the panel is constructed.
 */
#include "presentation/service_billing/service_workspace_panel.h"
#include "presentation/framework/key_focus.h"
#include "presentation/widgets/text_limit.h"

#include "core/money.h"
#include "core/number_text.h"
#include "presentation/service_billing/service_document_state.h"
#include "presentation/widgets/affixed_field.h"
#include "presentation/widgets/elided_label.h"
#include "presentation/widgets/icons.h"
#include "presentation/framework/screen_parts.h"

#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QStackedWidget>
#include <QTableView>
#include <QToolTip>
#include <QVBoxLayout>

namespace {

bool isQuotation(const ServiceDocumentState& state)
{
    return state.kind() == ServiceDocumentKind::Quotation;
}

// Compares at the document's decimal places instead of with a bare `value > 0`, so the choice
// between a discount figure and a dash is made at the precision of the document's money.
bool above(double value, const ServiceDocumentState& state)
{
    return Money::compare(value, 0, state.decimalPlaces()) > 0;
}

QFrame* divider(QWidget* parent)
{
    auto* line = new QFrame(parent);
    line->setFrameShape(QFrame::HLine);
    line->setStyleSheet(QStringLiteral("color: #cbd5e1;"));
    return line;
}

// The returned layout has no parent until the caller passes it to addLayout, which takes ownership
// of it. The stretch in the middle pushes the value to the right edge. refreshTotals takes apart
// rows of exactly this shape, so a deeper nesting here would need a deeper clean-up there.
QHBoxLayout* captionAndValue(QLabel* caption, QLabel* value)
{
    auto* row = new QHBoxLayout;
    row->addWidget(caption);
    row->addStretch(1);
    row->addWidget(value);
    return row;
}

// Stands in the job card of the labour header while the state's job card text is empty; it has the
// same wording as ServiceJobScreenState::jobPrompt, which is a separate constant to be changed
// along with it.
const QString kNoJobCard = QStringLiteral("Select Target Job Card Reference...");

} // namespace

// ---- Totals rows --------------------------------------------------------------------------------------------

QList<ServiceTotalsRow> serviceTotalsRows(const ServiceDocumentState& state)
{
    // Labour has no discount or tax rows; refreshTotals also returns before it would ask for them,
    // because the labour layout creates no box to put them in.
    if (state.kind() == ServiceDocumentKind::Labour)
        return {};
    const bool quotation = isQuotation(state);
    const ServiceTotals totals = state.totals();
    QList<ServiceTotalsRow> rows;
    rows.append({quotation ? QStringLiteral("Sub-Total Estimate Value:") : QStringLiteral("Sub-Total Service Value:"),
                 state.money(totals.subtotal)});
    // A fixed set of rows for the company's regime and the document's tax flag (a dash or a zero where a figure
    // is absent), so that the first line or the first digit of a discount does not move the fields above them.
    const bool discounted = above(totals.discount, state);
    // The percentage appears in the caption only when the discount is of type PERCENT and its
    // amount is above zero: 10 percent gives "Discount (10.00%):" with "- " before the amount. A
    // percentage that comes to nothing reads "Discount:" with a dash. The last value of the row is
    // what makes refreshTotals paint it red.
    rows.append({discounted && state.discountType() == QLatin1String("PERCENT")
                     ? QStringLiteral("Discount (%1%):").arg(NumberText::fixed(totals.discountPercent, 2))
                     : QStringLiteral("Discount:"),
                 discounted ? QStringLiteral("- ") + state.money(totals.discount) : QStringLiteral("—"), discounted});
    rows.append({quotation ? QStringLiteral("Taxable Estimate Value:") : QStringLiteral("Taxable Service Value:"),
                 state.money(totals.taxableAmount)});
    // Without the tax flag the list ends at three rows. With it, INDIAN_GST adds three more and
    // any other regime adds one, so a document shows 3, 6 or 4 rows.
    if (!state.taxFlagInForce())
        return rows;
    // Without the company's rate there is no tax figure to show: a dash, never a tax of 0.
    const bool unknown = state.taxUnknown();
    const auto tax = [&](double value) { return unknown ? QStringLiteral("—") : state.money(value); };
    if (state.taxRegime() == QLatin1String("INDIAN_GST")) {
        const std::pair<const char*, double> parts[] = {{"CGST:", totals.cgst}, {"SGST:", totals.sgst}, {"IGST:", totals.igst}};
        for (const auto& [caption, value] : parts)
            rows.append({QString::fromLatin1(caption), tax(value)});
    } else {
        // The rate is left out of the caption when it is unknown, since there is no figure to
        // name, and on quotations, which show the bare "VAT:" even when the rate is known.
        rows.append({quotation || unknown ? QStringLiteral("VAT:") : QStringLiteral("VAT (%1%):").arg(NumberText::real(state.taxRate())),
                     tax(totals.vat)});
    }
    return rows;
}

// Labour breaks out of the switch to the return below it, which also gives a caption for a value
// outside the listed kinds.
QString serviceGrandTotalCaption(const ServiceDocumentState& state)
{
    switch (state.kind()) {
    case ServiceDocumentKind::Quotation: return QStringLiteral("QUOTATION ESTIMATE TOTAL");
    case ServiceDocumentKind::DeliveryOrder: return QStringLiteral("NET TOTAL SERVICE DELIVERY ORDER");
    case ServiceDocumentKind::Invoice: return QStringLiteral("NET TOTAL SERVICE INVOICE");
    case ServiceDocumentKind::Labour: break;
    }
    return QStringLiteral("NET PAYABLE CHARGES");
}

// ---- Lines model --------------------------------------------------------------------------------------------

ServiceLinesModel::ServiceLinesModel(ServiceDocumentState& state, QObject* parent) : QAbstractTableModel(parent), _state(state)
{
    // The model keeps no copy of the lines, so a change of Lines resets it and the view asks for
    // the row count and the cells again. Desk and Status leave the rows as they are but can alter
    // the editing highlight and the grey of the icons, so a repaint of the existing cells is
    // enough. The row count test keeps an empty list from building an index for row -1.
    connect(&_state, &ServiceDocumentState::changed, this, [this](ServiceDocumentState::Changes what) {
        if (what & ServiceDocumentState::Lines) {
            beginResetModel();
            endResetModel();
        } else if ((what & (ServiceDocumentState::Desk | ServiceDocumentState::Status)) && rowCount() > 0) {
            emit dataChanged(index(0, 0), index(rowCount() - 1, ColumnCount - 1));
        }
    });
    // A screen holds its state as a member, gone before the screen's widgets are hidden and deleted: the list
    // empties then, so the table never reads a state that no longer exists.
    connect(&_state, &QObject::destroyed, this, [this] {
        // destroyed is emitted from the QObject destructor, when the ServiceDocumentState part of
        // the object is already gone. The handler therefore only sets the flag and does not call
        // the state; the reset makes the view see zero rows.
        beginResetModel();
        _stateGone = true;
        endResetModel();
    });
}

// The flag is tested before the lines are read, and that order matters once the state is
// destroyed. A valid parent has no children because this is a flat table.
int ServiceLinesModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() || _stateGone ? 0 : int(_state.lines().size());
}

int ServiceLinesModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

// One answer serves three places: the panel hides the edit column by it, and data() gives no edit
// icon or tooltip without it.
bool ServiceLinesModel::hasEditAction() const
{
    return _state.kind() != ServiceDocumentKind::Labour;
}

QVariant ServiceLinesModel::data(const QModelIndex& index, int role) const
{
    // An index made before the last change may point past the end of a list that has since become
    // shorter, for example row 3 when three lines are left; it gets an empty value instead of an
    // out-of-range read.
    if (!index.isValid() || index.row() >= _state.lines().size())
        return {};
    const ServiceLine& line = _state.lines().at(index.row());
    const bool invoice = _state.kind() == ServiceDocumentKind::Invoice;
    const bool editing = _state.editingIndex() == index.row();
    // Only the colour of the icons depends on this. The cells stay enabled in flags(), so a click
    // on a grey icon still arrives at ServiceWorkspacePanel::rowClicked.
    const bool actionsOff = _state.isDeskLocked();
    switch (role) {
    case Qt::DisplayRole:
        switch (index.column()) {
        case Head: return line.costHead;
        case Description: return line.description;
        case Quantity: return NumberText::quantity(line.quantity);
        case Rate: return _state.currency().costFigure(line.rate);
        case Amount: return _state.amountText(line.amount);
        default: return {};
        }
    case Qt::DecorationRole: {
        const QColor grey(0x94, 0xa3, 0xb8);
        if (index.column() == EditAction && hasEditAction())
            return Icons::icon(editing ? Icons::editNote : Icons::edit, actionsOff ? grey : QColor(0xb4, 0x53, 0x09), 18);
        if (index.column() == DeleteAction)
            return Icons::icon(Icons::del, actionsOff ? grey : QColor(0xdc, 0x26, 0x26), 18);
        return {};
    }
    case Qt::ToolTipRole:
        if (index.column() == EditAction && hasEditAction())
            return invoice ? QStringLiteral("Edit line") : QStringLiteral("Edit Item");
        if (index.column() == DeleteAction && invoice)
            return QStringLiteral("Delete line");
        // The cell cuts a long description at the right when it does not fit, so the tooltip
        // carries the text whole.
        if (index.column() == Description)
            return line.description;
        return {};
    case Qt::TextAlignmentRole:
        if (index.column() >= Quantity && index.column() <= Amount)
            return QVariant(Qt::AlignRight | Qt::AlignVCenter);
        return QVariant(Qt::AlignLeft | Qt::AlignVCenter);
    // An empty variant leaves the table's own background in place; only the line being edited is
    // tinted. The table itself has no selection, so this tint is what marks the row.
    case Qt::BackgroundRole:
        return editing ? QVariant(QColor(0xfe, 0xf3, 0xc7)) : QVariant();
    default:
        return {};
    }
}

QVariant ServiceLinesModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal)
        return {};
    // Alignment is answered before the check for a destroyed state because it depends on the
    // column alone; the titles below may ask the state for its kind.
    if (role == Qt::TextAlignmentRole)
        return QVariant((section >= Quantity && section <= Amount ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter);
    if (role != Qt::DisplayRole || _stateGone)
        return {};
    switch (section) {
    case Head: return QStringLiteral("Cat");
    case Description:
        return isQuotation(_state) ? QStringLiteral("Detailed Scope / Description") : QStringLiteral("Description Summary");
    case Quantity: return QStringLiteral("Qty/Hrs");
    case Rate: return QStringLiteral("Rate");
    case Amount: return QStringLiteral("Total");
    default: return QString();
    }
}

// No editable flag is given, so a cell never opens an editor of its own; lines are changed through
// the state instead.
Qt::ItemFlags ServiceLinesModel::flags(const QModelIndex& index) const
{
    return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::NoItemFlags;
}

// ---- Workspace panel ----------------------------------------------------------------------------------------

ServiceWorkspacePanel::ServiceWorkspacePanel(ServiceDocumentState& state, QWidget* parent)
    : QWidget(parent), _state(state), _model(new ServiceLinesModel(state, this))
{
    const ServiceDocumentKind kind = state.kind();
    const bool labour = kind == ServiceDocumentKind::Labour;
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    if (labour)
        layout->addWidget(buildLabourHeader());

    // Page 0 is the table and page 1 the hint for an empty list. refreshTotals switches between
    // them by these numbers, so the two addWidget calls must keep their order.
    _linesStack = new QStackedWidget(this);
    _table = new QTableView(_linesStack);
    _table->setModel(_model);
    _table->setSelectionMode(QAbstractItemView::NoSelection);
    _table->setFocusPolicy(Qt::NoFocus);
    _table->verticalHeader()->hide();
    // Labour keeps its descriptions on one line and cuts them, while the other kinds wrap them
    // and, further down, let the row height follow the content. The two settings belong together:
    // wrapping without the taller rows would hide the further lines.
    _table->setWordWrap(!labour);
    _table->setTextElideMode(Qt::ElideRight);
    QHeaderView* header = _table->horizontalHeader();
    // The call without a section sets the mode of all sections, so it has to come before the one
    // that lets Description stretch. Both it and the widths below need the model to be set
    // already, since the header has no sections until then.
    header->setSectionResizeMode(QHeaderView::Fixed);
    header->setSectionResizeMode(ServiceLinesModel::Description, QHeaderView::Stretch);
    header->resizeSection(ServiceLinesModel::Head, 90);
    header->resizeSection(ServiceLinesModel::Quantity, 70);
    header->resizeSection(ServiceLinesModel::Rate, 100);
    header->resizeSection(ServiceLinesModel::Amount, 110);
    header->resizeSection(ServiceLinesModel::EditAction, 34);
    header->resizeSection(ServiceLinesModel::DeleteAction, 34);
    _table->setColumnHidden(ServiceLinesModel::EditAction, !_model->hasEditAction());
    if (!labour)
        _table->verticalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    connect(_table, &QTableView::clicked, this, &ServiceWorkspacePanel::rowClicked);
    _linesStack->addWidget(_table);
    _emptyText = new QLabel(isQuotation(state) ? QStringLiteral("Quotation items empty. Add scope items from the left entry desk.")
                                               : QStringLiteral("Service cart sheet empty. Map operations from the left entry desk."),
                            _linesStack);
    _emptyText->setAlignment(Qt::AlignCenter);
    _emptyText->setWordWrap(true);
    _emptyText->setStyleSheet(QStringLiteral("color: #64748b; border: 1px dashed #cbd5e1;"));
    _linesStack->addWidget(_emptyText);
    layout->addWidget(_linesStack, 1);

    auto* summary = new QWidget(this);
    summary->setObjectName(QStringLiteral("serviceSummary"));
    summary->setStyleSheet(QStringLiteral("#serviceSummary { background: #f8fafc; border: 1px solid #e2e8f0; border-radius: 6px; }"));
    auto* summaryLayout = new QVBoxLayout(summary);
    // The two layouts fill different members: the labour counts here, the discount box and the
    // totals rows in the other branch. The refresh methods must keep to the members of their own
    // kind, which is why they test the kind or the widget first.
    if (labour) {
        _loggedLines = new QLabel(summary);
        _billableHours = new QLabel(summary);
        summaryLayout->addLayout(captionAndValue(new QLabel(QStringLiteral("Total Logged Lines"), summary), _loggedLines));
        summaryLayout->addLayout(captionAndValue(new QLabel(QStringLiteral("Total Billable Qty/Hours"), summary), _billableHours));
        summaryLayout->addWidget(divider(summary));
    } else {
        auto* figures = new QHBoxLayout;
        figures->addWidget(buildDiscountBox(), 1, Qt::AlignTop);
        auto* totalsBox = new QWidget(summary);
        _totalsRows = new QVBoxLayout(totalsBox);
        _totalsRows->setContentsMargins(0, 0, 0, 0);
        figures->addWidget(totalsBox, 1);
        summaryLayout->addLayout(figures);
    }
    auto* grandCaption = new QLabel(serviceGrandTotalCaption(state), summary);
    grandCaption->setStyleSheet(QStringLiteral("font-weight: bold; color: #0f172a;"));
    _grandTotal = new QLabel(summary);
    _grandTotal->setStyleSheet(QStringLiteral("font-size: 22px; font-weight: bold; color: #0f172a;"));
    summaryLayout->addLayout(captionAndValue(grandCaption, _grandTotal));
    summaryLayout->addWidget(divider(summary));

    auto* buttons = new QHBoxLayout;
    _new = new QPushButton(Icons::icon(Icons::add, QColor(0x33, 0x41, 0x55), 18), QStringLiteral("NEW"), summary);
    KeyFocus::leaving(_new);
    connect(_new, &QPushButton::clicked, this, &ServiceWorkspacePanel::newRequested);
    buttons->addWidget(_new);
    if (!labour) {
        _open = new QPushButton(Icons::icon(Icons::history, QColor(0x33, 0x41, 0x55), 18), QStringLiteral("OPEN"), summary);
        connect(_open, &QPushButton::clicked, this, &ServiceWorkspacePanel::openRequested);
        buttons->addWidget(_open);
    }
    _print = new QPushButton(Icons::icon(Icons::print, QColor(0x33, 0x41, 0x55), 18), QStringLiteral("PRINT"), summary);
    connect(_print, &QPushButton::clicked, this, &ServiceWorkspacePanel::printRequested);
    buttons->addWidget(_print);
    buttons->addStretch(1);
    _save = new QPushButton(Icons::icon(Icons::save, Qt::white, 18), QString(), summary);
    _save->setStyleSheet(primaryButtonStyle());
    _save->setMinimumHeight(36);
    connect(_save, &QPushButton::clicked, this, &ServiceWorkspacePanel::saveRequested);
    buttons->addWidget(_save);
    _badge = new QLabel(QStringLiteral("LOCKED (POSTED)"), summary);
    _badge->setStyleSheet(QStringLiteral("background: #94a3b8; color: white; font-weight: bold; padding: 8px 14px; border-radius: 4px;"));
    _badge->hide();
    buttons->addWidget(_badge);
    summaryLayout->addLayout(buttons);
    layout->addWidget(summary);

    // Line changes touch only the totals, a discount change touches the totals and the discount
    // box, and Status refreshes all three. A new flag in the state has no effect on the panel
    // until it is added to one of these masks.
    connect(&_state, &ServiceDocumentState::changed, this, [this](ServiceDocumentState::Changes what) {
        if (what & (ServiceDocumentState::Lines | ServiceDocumentState::Totals | ServiceDocumentState::Discount
                    | ServiceDocumentState::Status))
            refreshTotals();
        if (what & (ServiceDocumentState::Discount | ServiceDocumentState::Status))
            refreshDiscount();
        if (what & ServiceDocumentState::Status)
            refreshStatus();
    });
    // The signal reports later changes only, so the first contents are filled in by hand. This has
    // to stay at the end, after the labels and buttons that the three methods write to have been
    // created.
    refreshTotals();
    refreshDiscount();
    refreshStatus();
}

namespace {

// Opens the picker of a picked date field.
class PickedDateFilter : public QObject {
public:
    PickedDateFilter(QObject* parent, std::function<void()> open) : QObject(parent), _open(std::move(open)) {}

protected:
    // Returning true consumes the event, so the line edit does not handle the click release or the
    // key as well. Other events, Tab among them, take the normal path, and the field can still be
    // left by keyboard.
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        const bool click = event->type() == QEvent::MouseButtonRelease;
        const bool key = event->type() == QEvent::KeyPress
                         && QList<int>{Qt::Key_Return, Qt::Key_Enter, Qt::Key_Space}.contains(static_cast<QKeyEvent*>(event)->key());
        if (!click && !key)
            return QObject::eventFilter(watched, event);
        _open();
        return true;
    }

private:
    std::function<void()> _open;
};

} // namespace

// The field is read-only, so its text comes from the code that runs the picker and not from
// typing. The filter is a child of the field and is deleted with it; whatever `open` captures must
// stay valid for as long as the field lives.
QLineEdit* servicePickedDateField(QWidget* parent, const QString& hint, std::function<void()> open)
{
    auto* field = new QLineEdit(parent);
    field->setReadOnly(true);
    field->setPlaceholderText(hint);
    field->installEventFilter(new PickedDateFilter(field, std::move(open)));
    return field;
}

namespace {

// Shows the whole text of a cut label as the tooltip of the card that holds it.
class WholeValueTip : public QObject {
public:
    // The card becomes the parent of the filter, so the filter needs no other owner. The label
    // must live as long as the card, which holds here because it is a child of it.
    WholeValueTip(QWidget* card, const ElidedLabel* value) : QObject(card), _value(value) { card->installEventFilter(this); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // Returning false lets the card handle the event as usual, so a value that fits brings up
        // no extra tip.
        if (event->type() != QEvent::ToolTip || !_value->isCut())
            return false;
        QToolTip::showText(static_cast<QHelpEvent*>(event)->globalPos(), _value->fullText(), static_cast<QWidget*>(watched));
        return true;
    }

private:
    const ElidedLabel* _value;
};

} // namespace

// `value` is an output: it is set to a new, empty label owned by the card, and the caller fills it
// later through setFullText. With `pressable` the returned widget is a QPushButton, and callers
// depend on that when they cast it to connect its clicked signal; otherwise it is a plain frame.
QWidget* serviceInfoCard(QWidget* parent, char16_t icon, const QString& caption, ElidedLabel*& value, bool pressable)
{
    // The two branches have different pointer types with no conversion between them, so one is
    // cast to QWidget* to give the expression a common type.
    QWidget* box = pressable ? static_cast<QWidget*>(new QPushButton(parent)) : new QFrame(parent);
    box->setObjectName(QStringLiteral("labourCard"));
    box->setStyleSheet(QStringLiteral("#labourCard { background: white; border: 1px solid #e2e8f0; border-radius: 6px; text-align: left; }"
                                      "#labourCard:focus { border: 2px solid #1d4ed8; }"));
    box->setMinimumHeight(56);
    auto* row = new QHBoxLayout(box);
    auto* glyph = new QLabel(Icons::text(icon), box);
    glyph->setStyleSheet(Icons::style(22) + QStringLiteral(" color: #1d4ed8;"));
    row->addWidget(glyph);
    auto* texts = new QVBoxLayout;
    auto* captionLabel = new QLabel(caption, box);
    captionLabel->setStyleSheet(QStringLiteral("color: #64748b; font-size: 11px;"));
    value = new ElidedLabel(QString(), box);
    value->setStyleSheet(QStringLiteral("font-weight: bold; color: #0f172a;"));
    texts->addWidget(captionLabel);
    texts->addWidget(value);
    row->addLayout(texts, 1);
    if (pressable) {
        auto* chevron = new QLabel(Icons::text(Icons::chevronRight), box);
        chevron->setStyleSheet(Icons::style(20) + QStringLiteral(" color: #64748b;"));
        row->addWidget(chevron);
        for (QLabel* label : std::initializer_list<QLabel*>{glyph, captionLabel, value, chevron})
            label->setAttribute(Qt::WA_TransparentForMouseEvents);
        // The mouse reaches the card, not its labels: the card tells a cut value whole on hover.
        new WholeValueTip(box, value);
    }
    return box;
}

// Called by the constructor for labour only, and sets the value labels and the narration field
// that refreshStatus writes to. The date and job cards merely emit a request; their text changes
// when the state reports a new Status.
QWidget* ServiceWorkspacePanel::buildLabourHeader()
{
    auto* header = new QWidget(this);
    auto* layout = new QVBoxLayout(header);
    layout->setContentsMargins(0, 0, 0, 0);

    auto* band = new QWidget(header);
    band->setObjectName(QStringLiteral("labourBand"));
    band->setStyleSheet(QStringLiteral("#labourBand { background: #0f172a; border-radius: 6px; }"));
    auto* bandLayout = new QHBoxLayout(band);
    auto* titles = new QVBoxLayout;
    auto* title = new QLabel(QStringLiteral("LABOUR WORKSPACE"), band);
    title->setStyleSheet(QStringLiteral("color: white; font-size: 16px; font-weight: bold;"));
    auto* subtitle = new QLabel(QStringLiteral("Review, verify and post labour charges"), band);
    subtitle->setStyleSheet(QStringLiteral("color: #cbd5e1;"));
    titles->addWidget(title);
    titles->addWidget(subtitle);
    bandLayout->addLayout(titles, 1);
    auto* ready = new QLabel(QStringLiteral("READY"), band);
    ready->setStyleSheet(QStringLiteral("background: #16a34a; color: white; font-weight: bold; padding: 4px 10px; border-radius: 4px;"));
    bandLayout->addWidget(ready);
    layout->addWidget(band);

    auto* cards = new QHBoxLayout;
    QWidget* date = serviceInfoCard(header, Icons::dateRange, QStringLiteral("Posting Date"), _dateValue, true);
    connect(static_cast<QPushButton*>(date), &QPushButton::clicked, this, &ServiceWorkspacePanel::postingDateRequested);
    cards->addWidget(date, 1);
    cards->addWidget(serviceInfoCard(header, Icons::receipt, QStringLiteral("Voucher No"), _numberValue, false), 1);
    QWidget* job = serviceInfoCard(header, Icons::engineering, QStringLiteral("Target Job Card"), _jobValue, true);
    connect(static_cast<QPushButton*>(job), &QPushButton::clicked, this, &ServiceWorkspacePanel::jobCardRequested);
    cards->addWidget(job, 1);
    layout->addLayout(cards);

    _narration = new QLineEdit(header);
    TextLimit::apply(_narration, TextLimit::narration);
    _narration->setPlaceholderText(QStringLiteral("Transaction narration (optional)"));
    // textEdited is sent for typing but not for setText, so when refreshStatus writes the state's
    // narration into the field the text is not sent back to the state.
    connect(_narration, &QLineEdit::textEdited, this, [this](const QString& text) { _state.setNarration(text); });
    layout->addWidget(_narration);
    return header;
}

QWidget* ServiceWorkspacePanel::buildDiscountBox()
{
    auto* box = new QWidget(this);
    auto* row = new QHBoxLayout(box);
    row->setContentsMargins(0, 0, 0, 0);
    _discountType = new QComboBox(box);
    // The second argument is the code exchanged with the state, and refreshDiscount finds the
    // entry by it. The visible label may be reworded freely, but the code must match what the
    // state and the comparisons in this panel use.
    _discountType->addItem(QStringLiteral("No Discount"), QStringLiteral("NONE"));
    _discountType->addItem(QStringLiteral("Percentage"), QStringLiteral("PERCENT"));
    _discountType->addItem(QStringLiteral("Amount"), QStringLiteral("AMOUNT"));
    // activated reports a choice by the user only. With currentIndexChanged, the setCurrentIndex
    // in refreshDiscount would call the setter again.
    connect(_discountType, &QComboBox::activated, this,
            [this](int index) { _state.setDiscountType(_discountType->itemData(index).toString()); });
    row->addWidget(captioned(QStringLiteral("Discount Type"), _discountType, box), 1);

    // The currency before an amount and "%" after a percentage keep their room: switching the discount type never
    // moves or resizes the field.
    auto* valueBox = new AffixedField(QString(), QStringLiteral("%"), box);
    _discountPrefix = valueBox->prefixLabel();
    _discountValue = valueBox->edit();
    _discountSuffix = valueBox->suffixLabel();
    // One field serves two texts kept apart in the state: typing 5 under PERCENT sets the
    // percentage text, and under any other type the amount text. refreshDiscount picks the text to
    // show by the same rule, so both places must be changed together.
    connect(_discountValue, &QLineEdit::textEdited, this, [this](const QString& text) {
        if (_state.discountType() == QLatin1String("PERCENT"))
            _state.setDiscountPercentText(text);
        else
            _state.setDiscountAmountText(text);
    });
    auto* valueCaptioned = new QWidget(box);
    auto* valueColumn = new QVBoxLayout(valueCaptioned);
    valueColumn->setContentsMargins(0, 0, 0, 0);
    valueColumn->setSpacing(2);
    _discountCaption = new QLabel(valueCaptioned);
    _discountCaption->setBuddy(_discountValue);
    valueColumn->addWidget(_discountCaption);
    valueColumn->addWidget(valueBox);
    row->addWidget(valueCaptioned, 1);
    return box;
}

// The delete column is tested first because it acts alike for all kinds. After that an invoice
// reacts only to its edit icon and leaves the editing to the owner through a signal, while on a
// quotation or delivery order a click in any other column starts the edit in the state. On labour
// such a click does nothing.
void ServiceWorkspacePanel::rowClicked(const QModelIndex& index)
{
    if (!index.isValid())
        return;
    const ServiceDocumentKind kind = _state.kind();
    const int row = index.row();
    if (index.column() == ServiceLinesModel::DeleteAction) {
        _state.removeLine(row);
        return;
    }
    if (kind == ServiceDocumentKind::Invoice) {
        if (index.column() == ServiceLinesModel::EditAction && !_state.isReadOnly() && !_state.isDeskLocked())
            emit editLineRequested(row);
        return;
    }
    if (kind == ServiceDocumentKind::Quotation || kind == ServiceDocumentKind::DeliveryOrder)
        _state.beginEdit(row);
}

void ServiceWorkspacePanel::refreshTotals()
{
    _linesStack->setCurrentIndex(_state.lines().isEmpty() ? 1 : 0);
    if (_state.kind() == ServiceDocumentKind::Labour) {
        _loggedLines->setText(QString::number(_state.lines().size()));
        _billableHours->setText(QStringLiteral("%1 Hrs").arg(NumberText::quantity(_state.billableHours())));
        _grandTotal->setText(_state.money(_state.subtotal()));
        return;
    }
    // The rows are few: rebuilt whole.
    while (QLayoutItem* item = _totalsRows->takeAt(0)) {
        if (QLayout* inner = item->layout()) {
            while (QLayoutItem* child = inner->takeAt(0)) {
                delete child->widget();
                delete child;
            }
        }
        delete item->widget();
        delete item;
    }
    QWidget* owner = _totalsRows->parentWidget();
    for (const ServiceTotalsRow& row : serviceTotalsRows(_state)) {
        auto* caption = new QLabel(row.caption, owner);
        auto* amount = new QLabel(row.amount, owner);
        if (row.negative) {
            caption->setStyleSheet(QStringLiteral("color: #dc2626;"));
            amount->setStyleSheet(QStringLiteral("color: #dc2626;"));
        }
        _totalsRows->addLayout(captionAndValue(caption, amount));
    }
    // A quotation without tax ends its rows with the taxable value and gets no line under it; the
    // other kinds have the divider in every case.
    if (!isQuotation(_state) || _state.taxFlagInForce())
        _totalsRows->addWidget(divider(owner));
    // A total without its tax would look like a final figure, so an unknown rate shows a dash and
    // the tooltip gives the reason. The empty string in the other case clears a tooltip left from
    // before.
    _grandTotal->setText(_state.taxUnknown() ? QStringLiteral("—") : _state.money(_state.totals().grandTotal));
    _grandTotal->setToolTip(_state.taxUnknown() ? QStringLiteral("The company's tax rate could not be read") : QString());
}

void ServiceWorkspacePanel::refreshDiscount()
{
    // The labour layout has no discount box, so there is nothing to update.
    if (!_discountType)
        return;
    const QString type = _state.discountType();
    const int index = _discountType->findData(type);
    // findData gives -1 for a type that is not in the list, and the box then shows its first
    // entry, "No Discount".
    _discountType->setCurrentIndex(index < 0 ? 0 : index);
    const bool percent = type == QLatin1String("PERCENT");
    _discountCaption->setText(percent ? QStringLiteral("Discount %") : QStringLiteral("Discount Amount"));
    _discountPrefix->setText(_state.currencySymbol() + QLatin1Char(' '));
    _discountPrefix->setVisible(type == QLatin1String("AMOUNT"));
    _discountSuffix->setVisible(percent);
    const QString text = percent ? _state.discountPercentText() : _state.discountAmountText();
    // setText moves the cursor to the end, so it is called only when the text differs. Typing 2
    // between the digits of "15" makes "125" in both the field and the state; they match, and the
    // cursor stays where the user is typing.
    if (_discountValue->text() != text)
        _discountValue->setText(text);
    const bool locked = _state.isDeskLocked();
    _discountType->setEnabled(!locked);
    _discountValue->setEnabled(!locked);
}

void ServiceWorkspacePanel::refreshStatus()
{
    const ServiceDocumentKind kind = _state.kind();
    if (kind == ServiceDocumentKind::Labour) {
        // The English locale is given explicitly so that the month does not follow the language of
        // the system: 5 March 2024 reads "05-Mar-2024" everywhere.
        _dateValue->setFullText(QLocale(QLocale::English).toString(_state.postingDate(), QStringLiteral("dd-MMM-yyyy")));
        _numberValue->setFullText(_state.numberPreview());
        _jobValue->setFullText(_state.jobCardText().isEmpty() ? kNoJobCard : _state.jobCardText());
        // Written only when different, for the same reason as the discount text: an unneeded
        // setText would throw the cursor to the end during typing.
        if (_narration->text() != _state.narration())
            _narration->setText(_state.narration());
        _save->setText(QStringLiteral("POST CHARGES"));
        _save->setEnabled(!_state.loadFailed());
        return;
    }
    const bool saved = !_state.savedNumber().isEmpty();
    // A quotation or delivery order can be printed once it has a saved number; an invoice must be
    // read-only as well. The number decides about printing, whereas the wording of the save button
    // below depends on the saved id.
    const bool printable = kind == ServiceDocumentKind::Invoice ? _state.isReadOnly() && saved : saved;
    _print->setEnabled(printable && !_state.isPrinting());
    _print->setText(_state.isPrinting() ? QStringLiteral("LOADING...") : QStringLiteral("PRINT"));
    _print->setIcon(_state.isPrinting() ? Icons::icon(Icons::hourglass, QColor(0x64, 0x74, 0x8b), 18)
                                        : Icons::icon(Icons::print, QColor(0x33, 0x41, 0x55), 18));
    const bool stored = _state.savedId().has_value();
    switch (kind) {
    case ServiceDocumentKind::Quotation:
        _save->setText(stored ? QStringLiteral("UPDATE QUOTATION") : QStringLiteral("SAVE QUOTATION"));
        break;
    case ServiceDocumentKind::DeliveryOrder:
        _save->setText(stored ? QStringLiteral("UPDATE DELIVERY ORDER") : QStringLiteral("SAVE DELIVERY ORDER"));
        break;
    default:
        _save->setText(QStringLiteral("SAVE SERVICE INVOICE"));
        break;
    }
    // The save button and the badge take turns: a posted quotation or delivery order hides the
    // button and shows the badge. An invoice never gets the badge; when read-only it keeps its
    // save button, disabled by the last line.
    const bool locked = (kind == ServiceDocumentKind::DeliveryOrder || kind == ServiceDocumentKind::Quotation) && _state.isPosted();
    _save->setVisible(!locked);
    _badge->setVisible(locked);
    // A failed load blocks saving for every kind, labour included through its own branch above,
    // and the button comes back with the next Status change after a load that succeeds.
    _save->setEnabled(!(kind == ServiceDocumentKind::Invoice && _state.isReadOnly()) && !_state.loadFailed());
}
