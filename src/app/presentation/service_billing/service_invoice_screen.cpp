/*
 * Lays out the service invoice form and ties it to ServiceInvoiceScreenState. Typing goes into the
 * state through its setters, and refresh(), handed to buildFrame(), copies the state back into the
 * widgets. The credit warning and the delivery order picker are given to the state as callbacks,
 * so that it can ask the user in the middle of its work without knowing any widget. The job card
 * and history lookups run the other way: they are opened here and only their result reaches the
 * state.
 */
#include "presentation/service_billing/service_invoice_screen.h"
#include "presentation/widgets/text_limit.h"

#include "presentation/framework/key_focus.h"
#include "presentation/sales/sales_invoice_save_dialogs.h"
#include "presentation/service_billing/delivery_order_selection_dialog.h"
#include "presentation/service_billing/service_job_card_picker.h"
#include "presentation/service_billing/service_workspace_panel.h"
#include "presentation/shell/screen_registry.h"
#include "presentation/widgets/icons.h"
#include "presentation/framework/screen_parts.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

ServiceInvoiceScreen::ServiceInvoiceScreen(QWidget* parent) : ServiceScreenFrame(QStringLiteral("SERVICE INVOICE"), parent)
{
    // Asked during posting when the projected balance passes the customer's limit. True lets the
    // posting go on; false ends it with nothing written.
    _state.setCreditLimitPrompt([this](const CreditLimitCheckResult& check) {
        return CreditLimitWarningDialog::_showCreditLimitWarningDialog(this, check, _state.document().currency());
    });
    _state.setDeliveryOrderPicker([this](const QString& job, const QString& customer, const QList<QVariantMap>& orders) {
        return DeliveryOrderSelectionDialog::pick(this, job, customer, orders, _state.document().currency());
    });
    // The header is built as an argument of this call, so _import already exists when its click is
    // connected below.
    buildFrame(_state, _buildDocumentHeader(), [this] { _openHistoricalServiceInvoiceLookup(); }, [this] { refresh(); });
    connect(_import, &QPushButton::clicked, this, [this] {
        _state._showServiceDeliveryOrderImportDialog();
        // The import button is off after an import: the keyboard goes on in the form, never to "← Dashboard".
        KeyFocus::offLeaving(this);
    });
}

// Creates the widgets that refresh() uses without a null check, so it has to run before the first
// refresh.
QWidget* ServiceInvoiceScreen::_buildDocumentHeader()
{
    _header = new ServiceScreenHeader(*this, {QStringLiteral("Posting Date"), QStringLiteral("Voucher No"), Icons::engineering,
                                              QStringLiteral("Target Job Card")},
                                      [this] { _openJobCardSearchSelectionModal(); });
    _import = _header->addImportButton(QStringLiteral("IMPORT DELIVERY ORDER"));

    QHBoxLayout* fields = _header->addRow();
    _customer = new QLineEdit(_header);
    _customer->setReadOnly(true);
    _customer->setStyleSheet(QStringLiteral("background: #f1f5f9;"));
    _refNumber = new QLineEdit(_header);
    // textEdited is sent for typing only, not for setText(), so the values refresh() writes do not
    // come back as edits.
    connect(_refNumber, &QLineEdit::textEdited, &_state, &ServiceScreenState::setRefDocNumber);
    _refDate = servicePickedDateField(_header, QStringLiteral("dd/MM/yyyy"), [this] { _selectRefDocDate(); });
    _narration = new QLineEdit(_header);
    TextLimit::apply(_narration, TextLimit::narration);
    connect(_narration, &QLineEdit::textEdited, &_state.document(), &ServiceDocumentState::setNarration);
    fields->addWidget(captioned(QStringLiteral("Customer"), _customer, _header), 1);
    fields->addWidget(captioned(QStringLiteral("Ref. Doc No."), _refNumber, _header), 1);
    fields->addWidget(captioned(QStringLiteral("Ref. Doc Date"), _refDate, _header), 1);
    fields->addWidget(captioned(QStringLiteral("Narration"), _narration, _header), 1);
    return _header;
}

void ServiceInvoiceScreen::refresh()
{
    const ServiceDocumentState& document = _state.document();
    _header->showDocument(_state, document.jobCardText());
    _import->setEnabled(_state.canImportDeliveryOrders());
    ServiceScreenHeader::showTexts({{_customer, _state.customerName()}, {_refNumber, _state.refDocNumber()}});
    _refDate->setText(_state.refDocDateText());
    // setText() moves the cursor to the end, so it is called only when the text differs; otherwise
    // a refresh during typing in the middle of the narration would throw the cursor out of place.
    if (_narration->text() != document.narration()) {
        _narration->setText(document.narration());
        _narration->home(false); // a narration set by an import or a reopening is read from its start
    }
}

void ServiceInvoiceScreen::_openJobCardSearchSelectionModal()
{
    // A dialog closed without a choice gives an empty result and leaves the current job as it is.
    if (const auto job = ServiceJobCardPickDialog::pick(this, _state.jobList(), _state.customers()))
        _state.selectJob(*job);
}

void ServiceInvoiceScreen::_openHistoricalServiceInvoiceLookup()
{
    openServiceHistory(this, _state,
                       {.failurePrefix = QStringLiteral("Error fetching historical Service Invoices: "),
                        .title = QStringLiteral("Historical Service Invoices"), .number = QStringLiteral("Invoice No"),
                        .date = QStringLiteral("Invoice Date"), .job = QStringLiteral("Job No"), .customer = QStringLiteral("Customer"),
                        .amount = QStringLiteral("Amount")},
                       [this](qint64 id) { _state._loadHistoricalServiceInvoice(id); });
}

QUARVO_REGISTER_SCREEN(ServiceInvoiceScreen);
