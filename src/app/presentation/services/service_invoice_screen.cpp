/*
 * Puts together the service invoice screen over a state object that holds the values and does the
 * saving, printing and importing. Typed text goes into the state or its document, and refresh()
 * brings the state back into the header. The state asks its questions, about a credit limit or
 * which delivery orders to take, through callbacks the constructor installs, so the dialogs stay
 * on this side. Those callbacks are set before the frame is built, and the import button is
 * connected after it, once the header has created it.
 */
#include "presentation/services/service_invoice_screen.h"

#include "presentation/sales/sales_invoice_save_dialogs.h"
#include "presentation/services/delivery_order_selection_dialog.h"
#include "presentation/services/service_document_layout.h"
#include "presentation/services/service_history.h"
#include "presentation/services/service_job_card_picker.h"
#include "presentation/services/service_workspace_panel.h"
#include "presentation/shell/screen_registry.h"
#include "presentation/widgets/icons.h"
#include "presentation/widgets/return_desk_widgets.h"
#include "presentation/widgets/screen_parts.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

ServiceInvoiceScreen::ServiceInvoiceScreen(QWidget* parent) : ServiceScreenFrame(QStringLiteral("SERVICE INVOICE"), parent)
{
    // The currency is read from the document when the question comes up, not when the callback is
    // installed, so the amounts follow the document as it is then. The dialog's answer goes
    // straight back to the state.
    _state.setCreditLimitPrompt([this](const CreditLimitCheckResult& check) {
        const ServiceDocumentState& document = _state.document();
        return CreditLimitWarningDialog::_showCreditLimitWarningDialog(
            this, check, CompanyCurrency{document.currencySymbol(), document.decimalPlaces()});
    });
    // Gives the state a way to ask which of the orders it found should be taken; the chosen ones
    // are returned to it and nothing is kept here.
    _state.setDeliveryOrderPicker([this](const QString& job, const QString& customer, const QList<QVariantMap>& orders) {
        return DeliveryOrderSelectionDialog::pick(this, job, customer, orders, _state.document().decimalPlaces());
    });
    // The actions are save, print, new, open and refresh in that order. The header is built while
    // the arguments are evaluated, which is what sets _import for the connection below.
    buildFrame(_state, _buildDocumentHeader(),
               {[this] { _state._commitServiceVoucherTransaction(); },
                [this] { _state._handlePrintInvoice(_state.document().savedId()); }, [this] { _state.startNew(); },
                [this] { _openHistoricalServiceInvoiceLookup(); }, [this] { refresh(); }},
               [this] { _state._bootstrapServiceChargesEngine(); });
    connect(_import, &QPushButton::clicked, this, [this] { _state._showServiceDeliveryOrderImportDialog(); });
}

QWidget* ServiceInvoiceScreen::_buildDocumentHeader()
{
    auto* header = new QWidget;
    auto* layout = new QVBoxLayout(header);
    layout->setContentsMargins(0, 0, 0, 0);

    auto* cards = new QHBoxLayout;
    auto* date = static_cast<QPushButton*>(serviceInfoCard(header, Icons::dateRange, QStringLiteral("Posting Date"), _dateValue, true));
    connect(date, &QPushButton::clicked, this, &ServiceScreenFrame::pickPostingDate);
    cards->addWidget(date, 2);
    cards->addWidget(serviceInfoCard(header, Icons::receipt, QStringLiteral("Voucher No"), _numberValue, false), 2);
    // The cast relies on the final true, which makes this card a QPushButton. The voucher number
    // card above passes false and is therefore used as a plain widget.
    auto* job = static_cast<QPushButton*>(serviceInfoCard(header, Icons::engineering, QStringLiteral("Target Job Card"), _jobValue, true));
    connect(job, &QPushButton::clicked, this, &ServiceInvoiceScreen::_openJobCardSearchSelectionModal);
    cards->addWidget(job, 4);
    _import = new QPushButton(Icons::icon(Icons::input, QColor(Qt::white), 18), QStringLiteral("IMPORT DELIVERY ORDER"), header);
    _import->setStyleSheet(primaryButtonStyle());
    _import->setMinimumHeight(56);
    cards->addWidget(_import);
    layout->addLayout(cards);

    auto* fields = new QHBoxLayout;
    _customer = new QLineEdit(header);
    // Read only because the name comes from the state; there is no connection that would carry a
    // change back.
    _customer->setReadOnly(true);
    _customer->setStyleSheet(QStringLiteral("background: #f1f5f9;"));
    _refNumber = new QLineEdit(header);
    // Connected to textEdited rather than textChanged, so the setText in refresh() does not come
    // back as an edit by the user.
    connect(_refNumber, &QLineEdit::textEdited, &_state, &ServiceScreenState::setRefDocNumber);
    _refDate = servicePickedDateField(header, QStringLiteral("dd/MM/yyyy"), [this] { _selectRefDocDate(); });
    _narration = new QLineEdit(header);
    connect(_narration, &QLineEdit::textEdited, &_state.document(), &ServiceDocumentState::setNarration);
    // Each field is wrapped with its caption, and equal stretches of 1 give the four a quarter of
    // the row each.
    fields->addWidget(captioned(QStringLiteral("Customer"), _customer, header), 1);
    fields->addWidget(captioned(QStringLiteral("Ref. Doc No."), _refNumber, header), 1);
    fields->addWidget(captioned(QStringLiteral("Ref. Doc Date"), _refDate, header), 1);
    fields->addWidget(captioned(QStringLiteral("Narration"), _narration, header), 1);
    layout->addLayout(fields);
    return header;
}

// Runs as the frame's redraw action, also while the user is typing, which is why the two typed
// fields are compared before they are written. The customer and the reference date are written
// each time: nobody types there, so no cursor position can be lost.
void ServiceInvoiceScreen::refresh()
{
    const ServiceDocumentState& document = _state.document();
    _dateValue->setText(QLocale(QLocale::English).toString(document.postingDate(), QStringLiteral("dd-MMM-yyyy")));
    _numberValue->setText(_state.numberDisplay());
    _jobValue->setText(document.jobCardText());
    // The state alone decides whether an import is possible now; the button only mirrors the
    // answer and has to be set again on each redraw.
    _import->setEnabled(_state.canImportDeliveryOrders());
    _customer->setText(_state.customerName());
    if (_refNumber->text() != _state.refDocNumber())
        _refNumber->setText(_state.refDocNumber());
    _refDate->setText(_state.refDocDateText());
    // Text the user has just typed is already in the document, so this is skipped and the cursor
    // does not jump to the start in the middle of a word.
    if (_narration->text() != document.narration()) {
        _narration->setText(document.narration());
        _narration->home(false); // a narration set by an import or a reopening is read from its start
    }
}

void ServiceInvoiceScreen::_openJobCardSearchSelectionModal()
{
    // Cancelling the picker returns nothing, and the invoice keeps its job card.
    if (const auto job = ServiceJobCardPickDialog::pick(this, _state.jobList(), _state.customers()))
        _state.selectJob(*job);
}

void ServiceInvoiceScreen::_openHistoricalServiceInvoiceLookup()
{
    // Only a failed read, which gives no value, stops here; an empty history still goes on to the
    // window.
    const auto rows = _state.historyRows(QStringLiteral("Error fetching historical Service Invoices: "));
    if (!rows)
        return;
    // Keys must match those of the history rows, and cellText formats voucher_date and
    // total_amount by name. Widths are shares: of 12 in all the customer gets 4, a third, and each
    // other column 2.
    const QList<LookupColumn> columns{
        {QStringLiteral("Invoice No"), QStringLiteral("voucher_number"), 2, LookupColumnType::text, Qt::AlignLeft, true, true},
        {QStringLiteral("Invoice Date"), QStringLiteral("voucher_date"), 2},
        {QStringLiteral("Job No"), QStringLiteral("job_no"), 2},
        {QStringLiteral("Customer"), QStringLiteral("party_name"), 4},
        {QStringLiteral("Amount"), QStringLiteral("total_amount"), 2, LookupColumnType::currency, Qt::AlignRight, false, false,
         _state.document().decimalPlaces()},
    };
    // The pick comes back after this method has ended, so the callback holds a guarded pointer and
    // does nothing once the screen has been destroyed.
    QPointer<ServiceInvoiceScreen> self(this);
    ServiceHistory::open(this, _state.voucherType(), QStringLiteral("Historical Service Invoices"), columns,
                         _state.document().currencySymbol(), _state.document().decimalPlaces(), [self](qint64 id) {
                             if (self)
                                 self->_state._loadHistoricalServiceInvoice(id);
                         });
}

QUARVO_REGISTER_SCREEN(ServiceInvoiceScreen);
