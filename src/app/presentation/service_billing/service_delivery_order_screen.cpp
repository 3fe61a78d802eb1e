/*
 * Ties the widgets of the delivery order form to its state object. What the user types goes to the
 * state through setters, and refresh() writes the state back into the header, the fields and the
 * import button. The job card, quotation and history dialogs are opened from here, but what they
 * pick is applied by the state.
 */
#include "presentation/service_billing/service_delivery_order_screen.h"
#include "presentation/widgets/text_limit.h"

#include "presentation/framework/key_focus.h"
#include "presentation/service_billing/service_job_card_picker.h"
#include "presentation/service_billing/service_quotation_import_dialog.h"
#include "presentation/shell/screen_registry.h"
#include "presentation/widgets/icons.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

// `_state` is created by its member initializer before this body runs. The header is built as an
// argument, so `_header`, `_import` and the fields are set before buildFrame() starts and can be
// used by the refresh callback.
ServiceDeliveryOrderScreen::ServiceDeliveryOrderScreen(QWidget* parent)
    : ServiceScreenFrame(QStringLiteral("SERVICE DELIVERY ORDER"), parent)
{
    buildFrame(_state, _buildDocumentHeader(), [this] { _openHistoricalServiceDeliveryOrderLookup(); }, [this] { refresh(); });
}

QWidget* ServiceDeliveryOrderScreen::_buildDocumentHeader()
{
    _header = new ServiceScreenHeader(*this, {QStringLiteral("Posting Date"), QStringLiteral("Voucher No"), Icons::engineering,
                                              QStringLiteral("Target Job Card")},
                                      [this] { _openJobCardSearchSelectionModal(); });
    _import = _header->addImportButton(QStringLiteral("IMPORT QUOTATION"));
    connect(_import, &QPushButton::clicked, this, &ServiceDeliveryOrderScreen::_showServiceQuotationImportDialog);
    // The import button is off after an import: the keyboard goes on in the form, never to "← Dashboard".
    KeyFocus::step(_import, this);
    _header->addReferences(
        _state, [this](const QString& typed) { _state.setContactPerson(typed); },
        [this](const QString& typed) { _state.setContactNumber(typed); });

    QHBoxLayout* party = _header->addRow();
    _customer = _header->field(QStringLiteral("Customer"));
    // The customer comes with the job card and cannot be typed; without focus, the Tab key passes
    // over the field too.
    _customer->setReadOnly(true);
    _customer->setFocusPolicy(Qt::NoFocus);
    _customer->setStyleSheet(QStringLiteral("background: #f1f5f9;"));
    _narration = _header->field(QStringLiteral("Narration"));
    TextLimit::apply(_narration, TextLimit::narration);
    // textEdited fires for the user's typing only, not for setText(), so a text shown from the
    // state is not sent back to it as an edit.
    connect(_narration, &QLineEdit::textEdited, &_state.document(), &ServiceDocumentState::setNarration);
    party->addWidget(_customer, 1);
    party->addWidget(_narration, 1);
    return _header;
}

// Reads from the state and changes only widgets. A new field needs a line here, or it keeps its
// old text when another document is loaded.
void ServiceDeliveryOrderScreen::refresh()
{
    _header->showDocument(_state, _state.document().jobCardText());
    _import->setEnabled(_state.canImportQuotation());
    _header->showReferences(_state, _state.contactPerson(), _state.contactNumber());
    ServiceScreenHeader::showTexts({{_customer, _state.customerName()}, {_narration, _state.document().narration()}});
}

// A picker closed without a choice leaves the present job as it is.
void ServiceDeliveryOrderScreen::_openJobCardSearchSelectionModal()
{
    if (const auto job = ServiceJobCardPickDialog::pick(this, _state.jobList(), _state.customers()))
        _state.selectJob(*job);
}

ServiceQuotationImportDialog* ServiceDeliveryOrderScreen::_showServiceQuotationImportDialog()
{
    // None means the state has already told the user why, so nothing more is reported here.
    const auto quotations = _state.beginQuotationImport();
    if (!quotations)
        return nullptr;
    auto* dialog = new ServiceQuotationImportDialog(_state, *quotations, this);
    // open() returns at once and the dialog deletes itself on closing, so the returned pointer is
    // good only while it is open and the caller must not delete it.
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->open();
    return dialog;
}

void ServiceDeliveryOrderScreen::_openHistoricalServiceDeliveryOrderLookup()
{
    // The list gives back only an id; the state then reads the whole order itself.
    openServiceHistory(this, _state,
                       {.failurePrefix = QStringLiteral("Error fetching historical Service Delivery Orders: "),
                        .none = QStringLiteral("No historical service delivery orders found."),
                        .title = QStringLiteral("Historical Service Delivery Orders"), .number = QStringLiteral("DO No"),
                        .date = QStringLiteral("DO Date"), .customer = QStringLiteral("Customer Name"), .amount = QStringLiteral("Total Amount"),
                        .conversionStatus = true},
                       [this](qint64 id) { _state._loadHistoricalServiceDeliveryOrder(id); });
}

QUARVO_REGISTER_SCREEN(ServiceDeliveryOrderScreen);
