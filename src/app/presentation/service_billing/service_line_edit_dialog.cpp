/*
 * Edits one service line on a copy and writes it back only after confirmation. editServiceLine()
 * is the way in: it builds the dialog from the listed line, gives it the document's bound, runs it
 * and replaces the line with what line() returns. While the user types, refreshTotal() shows the
 * product of the figures, and confirm() decides whether the dialog may close. Both take their
 * verdict from figures(), so the total shown and the button's refusal follow the same reading.
 */
#include "presentation/service_billing/service_line_edit_dialog.h"

#include "core/company_currency.h"
#include "core/number_text.h"
#include "presentation/framework/key_focus.h"
#include "presentation/framework/leave_guard.h"
#include "presentation/framework/user_report.h"
#include "presentation/widgets/field_message.h"
#include "presentation/framework/screen_parts.h"
#include "presentation/widgets/figure_field.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// A plain text box of fixed height: with a line spacing of 16, three lines give 16 * 3 + 14 = 62
// pixels. Tab moves on to the next field instead of being typed into the text.
QPlainTextEdit* textField(int lines, const QString& text, QWidget* parent)
{
    auto* edit = new QPlainTextEdit(text, parent);
    edit->setTabChangesFocus(true);
    edit->setFixedHeight(QFontMetrics(edit->font()).lineSpacing() * lines + 14);
    return edit;
}

} // namespace

ServiceLineEditDialog::ServiceLineEditDialog(QWidget* parent, const ServiceLine& line, const CompanyCurrency& currency,
                                             UserReport* report)
    : QDialog(parent), _original(line), _currency(currency), _report(report)
{
    setWindowTitle(QStringLiteral("Edit Service Invoice Line"));
    setModal(true);
    setFixedWidth(560);
    auto* layout = new QVBoxLayout(this);
    auto* heading = new QLabel(windowTitle(), this);
    heading->setStyleSheet(QStringLiteral("font-weight: bold; font-size: 15px; color: #0f172a;"));
    layout->addWidget(heading);

    _costHead = new QComboBox(this);
    _costHead->addItems(ServiceDocumentState::costHeads());
    // The box is not editable, so this can only select an entry that addItems() has already put
    // in. A line without a cost head is offered as GENERAL.
    _costHead->setCurrentText(line.costHead.isEmpty() ? QStringLiteral("GENERAL") : line.costHead);
    layout->addWidget(captioned(QStringLiteral("Cost Category"), _costHead, this));
    _description = textField(3, line.description, this);
    layout->addWidget(captioned(QStringLiteral("Description"), _description, this));

    auto* figures = new QHBoxLayout;
    _quantity = new QLineEdit(NumberText::quantity(line.quantity), this);
    FigureField::mark(_quantity);
    _quantityMessage = new FieldMessage(this);
    _quantityMessage->setObjectName(QStringLiteral("quantityMessage"));
    _rateMessage = new FieldMessage(this);
    _rateMessage->setObjectName(QStringLiteral("priceMessage"));
    auto* quantityCell = captioned(QStringLiteral("Qty / Hours"), _quantity, this);
    // The message joins the caption's own layout, so a refusal appears directly under the field it
    // concerns.
    quantityCell->layout()->addWidget(_quantityMessage);
    figures->addWidget(quantityCell, 1);
    auto* rateBox = new QWidget(this);
    auto* rateRow = new QHBoxLayout(rateBox);
    rateRow->setContentsMargins(0, 0, 0, 0);
    rateRow->addWidget(new QLabel(_currency.symbol + QLatin1Char(' '), rateBox));
    _rate = new QLineEdit(_currency.costFigure(line.rate), rateBox);
    FigureField::mark(_rate);
    rateRow->addWidget(_rate, 1);
    auto* rateCell = captioned(QStringLiteral("Rate"), rateBox, this);
    rateCell->layout()->addWidget(_rateMessage);
    figures->addWidget(rateCell, 1);
    layout->addLayout(figures);
    _quantityMessage->clearsWhenEdited(_quantity);
    _rateMessage->clearsWhenEdited(_rate);
    _remarks = textField(2, line.remarks, this);
    layout->addWidget(captioned(QStringLiteral("Remarks"), _remarks, this));

    _total = new QLabel(this);
    _total->setAlignment(Qt::AlignRight);
    _total->setStyleSheet(QStringLiteral("font-weight: bold; font-size: 14px;"));
    layout->addWidget(_total);

    auto* buttons = new QDialogButtonBox(this);
    QPushButton* cancel = buttons->addButton(QStringLiteral("CANCEL"), QDialogButtonBox::RejectRole);
    QPushButton* update = buttons->addButton(QStringLiteral("UPDATE LINE"), QDialogButtonBox::AcceptRole);
    update->setDefault(true);
    // Tab from the last field goes to UPDATE LINE first; CANCEL comes after it.
    KeyFocus::leaving(cancel);
    setTabOrder(_remarks, update);
    setTabOrder(update, cancel);
    // reject() is virtual, so CANCEL runs this class's override and its question about unsaved
    // input, although the base class is named here.
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(buttons, &QDialogButtonBox::accepted, this, &ServiceLineEditDialog::confirm);
    layout->addWidget(buttons);

    connect(_quantity, &QLineEdit::textChanged, this, &ServiceLineEditDialog::refreshTotal);
    connect(_rate, &QLineEdit::textChanged, this, &ServiceLineEditDialog::refreshTotal);
    // The fields were filled before the connections were made, so the opening total needs a call
    // of its own.
    refreshTotal();
    // The watched texts are those of the five fields line() reads. A field added to the dialog
    // belongs in this list too, or a change to it goes unnoticed on leaving.
    LeaveGuard::watchTyped(this, [this] {
        return QStringList{_costHead->currentText(), _description->toPlainText(), _quantity->text(), _rate->text(),
                           _remarks->toPlainText()};
    });
}

// Runs for CANCEL, Escape and closing the window alike; if the user chooses to stay, the base
// class is not called and the dialog remains open. A confirmed line leaves through accept() and is
// not asked about.
void ServiceLineEditDialog::reject()
{
    if (LeaveGuard::mayDrop(this))
        QDialog::reject();
}

ServiceLine ServiceLineEditDialog::line() const
{
    // Starting from the original keeps the members that the dialog does not show; only those
    // assigned below change.
    ServiceLine corrected = _original;
    corrected.costHead = _costHead->currentText();
    corrected.description = _description->toPlainText().trimmed();
    corrected.quantity = NumberText::read(_quantity->text()).value_or(0);
    corrected.rate = NumberText::read(_rate->text()).value_or(0);
    // The amount is worked out again from the figures just read, so it cannot lag behind them: 2.5
    // hours at 40 give 100.
    corrected.amount = corrected.quantity * corrected.rate;
    corrected.remarks = _remarks->toPlainText().trimmed();
    return corrected;
}

ServiceDocumentState::LineFigures ServiceLineEditDialog::figures() const
{
    return ServiceDocumentState::readLine(_quantity->text(), _rate->text(), _currency, true, _bound);
}

void ServiceLineEditDialog::refreshTotal()
{
    // What UPDATE LINE writes, or a dash while it would be refused; no figure in a currency the desk has not read.
    if (!_currency.known()) {
        _total->clear();
        return;
    }
    const ServiceDocumentState::LineFigures typed = figures();
    _total->setText(QStringLiteral("Line Total: ")
                    + (typed.refusedField ? QStringLiteral("—") : _currency.amount(typed.quantity * typed.rate)));
}

// Closes the dialog only when the figures and then the description pass. A refusal leaves it open
// with everything typed still in place.
void ServiceLineEditDialog::confirm()
{
    using Field = ServiceDocumentState::LineFigures;
    const ServiceDocumentState::LineFigures typed = figures();
    // Both messages are set on every attempt, so the field that is not at fault loses any earlier
    // refusal.
    _quantityMessage->showMessage(typed.refusedField == Field::quantityField ? typed.refusal : QString());
    _rateMessage->showMessage(typed.refusedField == Field::rateField ? typed.refusal : QString());
    if (typed.refusedField) {
        QLineEdit* atFault = typed.refusedField == Field::quantityField ? _quantity : _rate;
        // The refused text is focused and selected, so the next keystroke replaces it.
        atFault->setFocus();
        atFault->selectAll();
        return;
    }
    // Text of nothing but spaces counts as blank, because line() would trim it to nothing.
    if (_description->toPlainText().trimmed().isEmpty()) {
        if (_report)
            _report->warning(QStringLiteral("Description is required."));
        return;
    }
    accept();
}

void ServiceLineEditDialog::editServiceLine(QWidget* parent, ServiceDocumentState& state, int index, UserReport* report)
{
    if (state.isReadOnly() || index < 0 || index >= state.lines().size())
        return;
    // exec() runs its own event loop, in which the state may be destroyed; the guarded pointer
    // then turns null, whereas the reference would dangle.
    QPointer<ServiceDocumentState> guard(&state);
    ServiceLineEditDialog dialog(parent, state.lines().at(index), state.currency(), report);
    // The bound must be in place before exec(), since confirm() judges the figures against it.
    dialog.setBound(state.lineBound(index));
    if (dialog.exec() != QDialog::Accepted || !guard || guard->isReadOnly())
        return;
    guard->replaceLine(index, dialog.line());
}
