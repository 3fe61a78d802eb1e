/*
 * Shows the fields on which one service line is composed and keeps them in step with a
 * ServiceDocumentState, which holds the values. What the user types or picks goes out through the
 * state's setters, and its changed signal comes back into refresh(), which rewrites the widgets
 * from the state. This loop stays quiet because refresh() does not echo its own writes to the
 * state as if they were typed. The panel keeps a reference to the state, so the state has to
 * outlive it.
 */
#include "presentation/service_billing/service_entry_desk_panel.h"

#include "presentation/widgets/figure_field.h"

#include "presentation/service_billing/decimal_text_input_formatter.h"
#include "presentation/service_billing/import_parts_dialog.h"
#include "presentation/service_billing/service_document_state.h"
#include "presentation/widgets/field_message.h"
#include "presentation/widgets/icons.h"
#include "presentation/framework/screen_parts.h"

#include <QComboBox>
#include <QEvent>
#include <QFontMetrics>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

QLabel* caption(const QString& text, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setStyleSheet(QStringLiteral("color: #475569; font-size: 11px; font-weight: 600;"));
    return label;
}

// A plain text field about `lines` lines high.
void fitLines(QPlainTextEdit* edit, int lines)
{
    const QFontMetrics metrics(edit->font());
    // The height is fixed from the font the field has at this moment; a line spacing of 15 and 4
    // lines give 15 × 4 + 14 = 74 pixels. A font set later does not change it.
    edit->setFixedHeight(metrics.lineSpacing() * lines + 14);
}

} // namespace

ServiceEntryDeskPanel::ServiceEntryDeskPanel(ServiceDocumentState& state, QWidget* parent) : QWidget(parent), _state(state)
{
    const ServiceDocumentKind kind = state.kind();
    const bool labour = kind == ServiceDocumentKind::Labour;
    setObjectName(QStringLiteral("serviceEntryDesk"));
    // A QWidget subclass paints the background and border of its style sheet only with this
    // attribute. The sheet selects by object name, so the border does not repeat on the child
    // widgets.
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(QStringLiteral("#serviceEntryDesk { background: #f8fafc; border: 1px solid #e2e8f0; border-radius: 6px; }"));
    auto* layout = new QVBoxLayout(this);
    layout->setSpacing(8);

    if (labour) {
        auto* title = new QLabel(QStringLiteral("Labour Service Entry"), this);
        title->setStyleSheet(QStringLiteral("font-size: 15px; font-weight: bold; color: #0f172a;"));
        layout->addWidget(title);
        layout->addWidget(caption(QStringLiteral("Add labour charges to the workspace"), this));
        auto* line = new QFrame(this);
        line->setFrameShape(QFrame::HLine);
        layout->addWidget(line);
    }

    _banner = new QWidget(this);
    _banner->setStyleSheet(QStringLiteral("background: #fef3c7; border-radius: 4px;"));
    auto* bannerLayout = new QHBoxLayout(_banner);
    bannerLayout->setContentsMargins(8, 4, 8, 4);
    _bannerText = new QLabel(_banner);
    _bannerText->setStyleSheet(QStringLiteral("color: #92400e; font-weight: bold;"));
    bannerLayout->addWidget(_bannerText, 1);
    auto* cancel = new QPushButton(QStringLiteral("Cancel"), _banner);
    cancel->setFlat(true);
    cancel->setCursor(Qt::PointingHandCursor);
    cancel->setStyleSheet(QStringLiteral("color: #b45309; text-decoration: underline; border: none;"));
    // Only the state is told. The banner's visibility is set in refresh(), from editingIndex().
    connect(cancel, &QPushButton::clicked, this, [this] { _state.cancelEdit(); });
    bannerLayout->addWidget(cancel);
    layout->addWidget(_banner);
    // On the desks that take a listed line back for correction the banner's room is kept while it is hidden, so
    // the entry fields stay where they are when a line is opened.
    if (_state.kind() == ServiceDocumentKind::Quotation || _state.kind() == ServiceDocumentKind::DeliveryOrder) {
        QSizePolicy kept = _banner->sizePolicy();
        kept.setRetainSizeWhenHidden(true);
        _banner->setSizePolicy(kept);
    }

    auto* headRow = new QHBoxLayout;
    // The labour desk shows a fixed head and creates neither _costHead nor _importParts, which is
    // why refresh() tests both pointers before using them.
    if (labour) {
        auto* fixed = new QLineEdit(QStringLiteral("LABOUR SERVICES"), this);
        fixed->setReadOnly(true);
        fixed->setFocusPolicy(Qt::NoFocus);
        headRow->addWidget(captioned(QStringLiteral("Cost Category Group Head"), fixed, this), 1);
    } else {
        _costHead = new QComboBox(this);
        _costHead->addItems(ServiceDocumentState::costHeads());
        // activated fires for a choice made by the user and not for setCurrentText(), so refresh()
        // can select a head without calling the setter again.
        connect(_costHead, &QComboBox::activated, this, [this](int index) { _state.setCostHead(_costHead->itemText(index)); });
        headRow->addWidget(captioned(QStringLiteral("Cost Category Group Head"), _costHead, this), 1);
        _importParts = new QPushButton(Icons::icon(Icons::inventory2, QColor(0x1d, 0x4e, 0xd8), 18), QStringLiteral("Import Parts"), this);
        connect(_importParts, &QPushButton::clicked, this, &ServiceEntryDeskPanel::showImportPartsDialog);
        headRow->addWidget(_importParts, 0, Qt::AlignBottom);
    }
    layout->addLayout(headRow);

    _description = new QPlainTextEdit(this);
    // Tab moves on to the quantity instead of putting a tab character into the text; the tab order
    // set further down depends on it.
    _description->setTabChangesFocus(true);
    fitLines(_description, labour ? 2 : 4);
    // QPlainTextEdit has no textEdited signal, and textChanged also fires when code sets the text,
    // so refresh() has to block signals while it writes this field.
    connect(_description, &QPlainTextEdit::textChanged, this, [this] { _state.setDescriptionText(_description->toPlainText()); });
    layout->addWidget(captioned(kind == ServiceDocumentKind::Quotation ? QStringLiteral("Detailed Scope / Description...")
                                                                       : QStringLiteral("Job Description..."),
                                _description, this));

    auto* figures = new QHBoxLayout;
    _quantity = new QLineEdit(this);
    _quantity->setAlignment(Qt::AlignRight);
    FigureField::mark(_quantity);
    // textEdited reports typing but not setText(), so a value written by refresh() does not come
    // back as user input.
    connect(_quantity, &QLineEdit::textEdited, this, [this](const QString& text) { _state.setQuantityText(text); });
    figures->addWidget(captioned(QStringLiteral("Qty/Hours"), _quantity, this), 1);
    auto* rateBox = new QWidget(this);
    auto* rateLayout = new QHBoxLayout(rateBox);
    rateLayout->setContentsMargins(0, 0, 0, 0);
    rateLayout->setSpacing(4);
    _ratePrefix = new QLabel(rateBox);
    rateLayout->addWidget(_ratePrefix);
    _rate = new QLineEdit(rateBox);
    _rate->setAlignment(Qt::AlignRight);
    FigureField::mark(_rate); // its decimal rule (set below) still refuses an edit that breaks it
    connect(_rate, &QLineEdit::textEdited, this, [this](const QString& text) { _state.setRateText(text); });
    rateLayout->addWidget(_rate, 1);
    auto* rateCaptioned = captioned(QStringLiteral("Rate"), rateBox, this);
    figures->addWidget(rateCaptioned, 1);
    layout->addLayout(figures);
    // Under both figures, read whole: why ADD refused the one that has the keyboard (it names its field).
    _figureMessage = new FieldMessage(this, 2);
    layout->addWidget(_figureMessage);

    auto* totalBox = new QWidget(this);
    totalBox->setObjectName(QStringLiteral("lineTotalBox"));
    totalBox->setStyleSheet(QStringLiteral("#lineTotalBox { background: #e0f2fe; border-radius: 4px; }"));
    auto* totalLayout = new QVBoxLayout(totalBox);
    totalLayout->addWidget(caption(QStringLiteral("LINE TOTAL"), totalBox));
    _lineTotal = new QLabel(totalBox);
    _lineTotal->setStyleSheet(QStringLiteral("font-size: 18px; font-weight: bold; color: #0c4a6e;"));
    totalLayout->addWidget(_lineTotal);
    layout->addWidget(totalBox);

    _remarks = new QLineEdit(this);
    connect(_remarks, &QLineEdit::textEdited, this, [this](const QString& text) { _state.setRemarksText(text); });
    layout->addWidget(captioned(QStringLiteral("Remarks"), _remarks, this));

    _commit = new QPushButton(this);
    _commit->setMinimumHeight(38);
    // The line is committed first, because deskFigures() describes the outcome of that attempt. A
    // refusal without a field at fault, such as a blank description, goes to the description just
    // as a successful add does.
    connect(_commit, &QPushButton::clicked, this, [this] {
        if (!_state.commitDeskLine() && _state.deskFigures().refusedField) {
            // The figure at fault takes the keyboard, its refusal under it.
            QLineEdit* atFault = _state.deskFigures().refusedField == ServiceDocumentState::LineFigures::quantityField ? _quantity : _rate;
            atFault->setFocus(Qt::OtherFocusReason);
            atFault->selectAll();
            return;
        }
        focusDescription();
    });
    layout->addWidget(_commit);
    layout->addStretch(1);

    setTabOrder(_description, _quantity);
    setTabOrder(_quantity, _rate);
    setTabOrder(_rate, _remarks);
    setTabOrder(_remarks, _commit);

    // Desk | Status is 0x12. A change of Lines | Desk (0x03) shares 0x02 with it and refreshes,
    // while Totals alone (0x04) shares nothing and is ignored. Status is needed because the lock,
    // the currency symbol and the decimals are reported under it.
    connect(&_state, &ServiceDocumentState::changed, this, [this](ServiceDocumentState::Changes what) {
        if (what & (ServiceDocumentState::Desk | ServiceDocumentState::Status))
            refresh();
    });
    // The state may already hold values, and no signal announces them to a new panel.
    refresh();
}

void ServiceEntryDeskPanel::refresh()
{
    const ServiceDocumentKind kind = _state.kind();
    const bool locked = _state.isDeskLocked();
    // setText() moves the cursor to the end, so a field that already shows the state's text is
    // left alone. Without the comparison, typing in the middle of a figure would throw the cursor
    // out of place.
    const auto setText = [](QLineEdit* field, const QString& text) {
        if (field->text() != text)
            field->setText(text);
    };
    if (_description->toPlainText() != _state.descriptionText()) {
        // Without the blocker, setPlainText() would emit textChanged and call the state's setter
        // from inside this refresh. The comparison before it also preserves the cursor and the
        // undo history while the user types.
        const QSignalBlocker quiet(_description);
        _description->setPlainText(_state.descriptionText());
    }
    setText(_quantity, _state.quantityText());
    setText(_rate, _state.rateText());
    setText(_remarks, _state.remarksText());
    if (_costHead)
        _costHead->setCurrentText(_state.costHead());
    if (_importParts)
        _importParts->setEnabled(_state.canImportParts() && !locked);

    // The rate rule follows the company's decimals once its profile is read.
    if (_state.rateFollowsDecimalRule() && _ruleDecimals != _state.decimalPlaces()) {
        // The number of decimals is remembered so that a new validator is made only when it
        // changes, not on each keystroke's refresh. QLineEdit does not take ownership of a
        // validator, hence _rate as its parent.
        _ruleDecimals = _state.decimalPlaces();
        _rate->setValidator(new DecimalTextInputFormatter(_ruleDecimals, _rate));
    }
    _ratePrefix->setText(kind == ServiceDocumentKind::Labour ? _state.currencySymbol() : _state.currencySymbol() + QLatin1Char(' '));
    const std::optional<double> preview = _state.linePreview();
    // No preview means ADD would refuse the figures, so a dash is shown rather than a zero that
    // could pass for a real total.
    _lineTotal->setText(preview ? _state.money(*preview) : QStringLiteral("—"));
    _figureMessage->showMessage(_state.deskFigures().refusal);

    // The editing index counts from 0 and the banner from 1, so index 0 reads "Editing Item #1".
    const bool editing = _state.editingIndex().has_value();
    _banner->setVisible(editing);
    if (editing)
        _bannerText->setText(QStringLiteral("Editing Item #%1").arg(*_state.editingIndex() + 1));
    const QString blue = QStringLiteral("QPushButton { background: #1d4ed8; color: white; font-weight: bold; border-radius: 4px; }"
                                        "QPushButton:focus { border: 2px solid #0f172a; }"
                                        "QPushButton:disabled { background: #94a3b8; }");
    const QString amber = QStringLiteral("QPushButton { background: #d97706; color: white; font-weight: bold; border-radius: 4px; }"
                                         "QPushButton:focus { border: 2px solid #0f172a; }");
    // Labour is tested first, so its button keeps one text whatever the editing index says.
    _commit->setText(kind == ServiceDocumentKind::Labour ? QStringLiteral("ADD LABOUR CHARGES")
                     : editing                           ? QStringLiteral("UPDATE LINE ITEM")
                                                         : QStringLiteral("ADD LINE ITEMS"));
    _commit->setStyleSheet(editing ? amber : blue);
    // The casts give the braced list one element type; with mixed pointer types the loop would not
    // compile.
    for (QWidget* field : {static_cast<QWidget*>(_description), static_cast<QWidget*>(_quantity),
                           static_cast<QWidget*>(_rate), static_cast<QWidget*>(_remarks)})
        field->setEnabled(!locked);
    if (_costHead)
        _costHead->setEnabled(!locked);
    _commit->setEnabled(!locked); // a locked document takes no line: its button says so
}

void ServiceEntryDeskPanel::focusDescription()
{
    // A locked desk has its description disabled, and a panel not yet on screen is not visible; in
    // both cases the focus stays where it is.
    if (_description->isEnabled() && _description->isVisible())
        _description->setFocus(Qt::OtherFocusReason);
}

void ServiceEntryDeskPanel::showImportPartsDialog()
{
    // This is the condition under which refresh() enables the button, tested before loading so
    // that no products are fetched for a desk that cannot take one.
    if (!_state.canImportParts() || _state.isDeskLocked())
        return;
    // Nothing returned means the load failed, which the state reports itself. An empty list is
    // still a result and opens the dialog.
    const std::optional<QList<QVariantMap>> products = _state.loadImportParts();
    if (!products)
        return;
    // When no part is picked the desk stays as it was. A picked one goes to the state rather than
    // into the fields, which take their text from there in refresh().
    if (const std::optional<QVariantMap> part = ImportPartsDialog::pickPart(this, *products, _state.currency()))
        _state.applyImportedPart(*part);
}
