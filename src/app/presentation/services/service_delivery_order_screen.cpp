/*
 * Puts together the delivery order screen: a header of cards and fields over a state object that
 * holds the values. Typing goes from a field into the state or its document, and refresh() copies
 * the state back into the widgets, so the state is the one source of what is shown. Button presses
 * are passed on to the state, with dialogs opened here where a job card, a quotation or a stored
 * order has to be chosen first. The header has to exist before the first refresh(), which uses its
 * widget pointers without checking them.
 */
#include "presentation/services/service_delivery_order_screen.h"

#include "presentation/framework/app_utils.h"
#include "presentation/services/service_history.h"
#include "presentation/services/service_job_card_picker.h"
#include "presentation/services/service_quotation_import_dialog.h"
#include "presentation/services/service_workspace_panel.h"
#include "presentation/shell/screen_registry.h"
#include "presentation/widgets/icons.h"
#include "presentation/widgets/screen_parts.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

ServiceDeliveryOrderScreen::ServiceDeliveryOrderScreen(QWidget* parent)
    : ServiceScreenFrame(QStringLiteral("SERVICE DELIVERY ORDER"), parent)
{
    // The header is an argument, so its widgets exist before buildFrame's own code runs. The
    // braces hold save, print, new, open and refresh in that order; they share one signature, so
    // the compiler would not notice two of them swapped. Each lambda reads the state when it is
    // called, so PRINT uses the id saved at that moment, not the one at construction.
    buildFrame(_state, _buildDocumentHeader(),
               {[this] { _state._commitServiceVoucherTransaction(); },
                [this] { _state._handlePrintInvoice(_state.document().savedId()); }, [this] { _state.startNew(); },
                [this] { _openHistoricalServiceDeliveryOrderLookup(); }, [this] { refresh(); }},
               [this] { _state._bootstrapServiceChargesEngine(); });
}

QWidget* ServiceDeliveryOrderScreen::_buildDocumentHeader()
{
    auto* header = new QWidget;
    auto* layout = new QVBoxLayout(header);
    layout->setContentsMargins(0, 0, 0, 0);

    auto* cards = new QHBoxLayout;
    // The cast holds only because the last argument is true, which makes the card a QPushButton;
    // with false it would be undefined behaviour. The call also sets _dateValue, the label
    // refresh() writes to.
    auto* date = static_cast<QPushButton*>(serviceInfoCard(header, Icons::dateRange, QStringLiteral("Posting Date"), _dateValue, true));
    connect(date, &QPushButton::clicked, this, &ServiceScreenFrame::pickPostingDate);
    cards->addWidget(date, 2);
    cards->addWidget(serviceInfoCard(header, Icons::receipt, QStringLiteral("Voucher No"), _numberValue, false), 2);
    auto* job = static_cast<QPushButton*>(serviceInfoCard(header, Icons::engineering, QStringLiteral("Target Job Card"), _jobValue, true));
    connect(job, &QPushButton::clicked, this, &ServiceDeliveryOrderScreen::_openJobCardSearchSelectionModal);
    // Stretches of 2, 2 and 4 give the job card half of the width the cards share. The import
    // button is added without a stretch and stays near its natural width.
    cards->addWidget(job, 4);
    _import = new QPushButton(Icons::icon(Icons::input, QColor(Qt::white), 18), QStringLiteral("IMPORT QUOTATION"), header);
    _import->setStyleSheet(primaryButtonStyle());
    _import->setMinimumHeight(56);
    connect(_import, &QPushButton::clicked, this, &ServiceDeliveryOrderScreen::_showServiceQuotationImportDialog);
    cards->addWidget(_import);
    layout->addLayout(cards);

    const auto field = [header](const QString& hint) {
        auto* edit = new QLineEdit(header);
        edit->setPlaceholderText(hint);
        return edit;
    };
    auto* references = new QHBoxLayout;
    _refNumber = field(QStringLiteral("Ref. Doc No."));
    // textEdited fires for the user's typing but not for setText, so refresh() can fill the field
    // without calling the setter again. With textChanged each redraw would write back into the
    // state.
    connect(_refNumber, &QLineEdit::textEdited, &_state, &ServiceScreenState::setRefDocNumber);
    // This field is never typed into, so it has no textEdited connection: the date reaches the
    // state through _selectRefDocDate and comes back as text in refresh().
    _refDate = servicePickedDateField(header, QStringLiteral("Ref. Doc Date"), [this] { _selectRefDocDate(); });
    _contactPerson = field(QStringLiteral("Contact Person"));
    connect(_contactPerson, &QLineEdit::textEdited, &_state, &ServiceDeliveryOrderScreenState::setContactPerson);
    _contactNumber = field(QStringLiteral("Contact Number"));
    // A hint for on-screen keyboards only; it does not filter what a hardware keyboard types, so
    // the state can still receive other characters.
    _contactNumber->setInputMethodHints(Qt::ImhDialableCharactersOnly);
    connect(_contactNumber, &QLineEdit::textEdited, &_state, &ServiceDeliveryOrderScreenState::setContactNumber);
    for (QLineEdit* edit : {_refNumber, _refDate, _contactPerson, _contactNumber})
        references->addWidget(edit, 1);
    layout->addLayout(references);

    auto* party = new QHBoxLayout;
    _customer = field(QStringLiteral("Customer"));
    // The customer is shown from the state and has no connection back to it. Without focus the
    // field is also skipped by Tab.
    _customer->setReadOnly(true);
    _customer->setFocusPolicy(Qt::NoFocus);
    _customer->setStyleSheet(QStringLiteral("background: #f1f5f9;"));
    _narration = field(QStringLiteral("Narration"));
    // The narration belongs to the document, not to the screen's state, so the connection is bound
    // to the document object that exists now.
    connect(_narration, &QLineEdit::textEdited, &_state.document(), &ServiceDocumentState::setNarration);
    party->addWidget(_customer, 1);
    party->addWidget(_narration, 1);
    layout->addLayout(party);
    return header;
}

// Copies the state into the header; it is handed to the frame as the redraw action, so it must
// stay cheap and must not change the state.
void ServiceDeliveryOrderScreen::refresh()
{
    const ServiceDocumentState& document = _state.document();
    // The fixed English locale keeps the month name the same on every machine: 5 March 2024 shows
    // as 05-Mar-2024.
    _dateValue->setText(QLocale(QLocale::English).toString(document.postingDate(), QStringLiteral("dd-MMM-yyyy")));
    _numberValue->setText(_state.numberDisplay());
    _jobValue->setText(document.jobCardText());
    _import->setEnabled(_state.canImportQuotation());
    const std::pair<QLineEdit*, QString> fields[] = {{_refNumber, _state.refDocNumber()},
                                                     {_refDate, _state.refDocDateText()},
                                                     {_contactPerson, _state.contactPerson()},
                                                     {_contactNumber, _state.contactNumber()},
                                                     {_customer, _state.customerName()},
                                                     {_narration, document.narration()}};
    // setText moves the cursor to the end and clears the undo history, so only a field that
    // differs is written. When the user inserts a 7 in the middle of 1204, the state already holds
    // the new text by the time of the redraw, and the cursor stays where it was.
    for (const auto& [edit, value] : fields)
        if (edit->text() != value)
            edit->setText(value);
}

void ServiceDeliveryOrderScreen::_openJobCardSearchSelectionModal()
{
    // A dialog closed without a choice gives an empty result, and the job card already selected is
    // kept.
    if (const auto job = ServiceJobCardPickDialog::pick(this, _state.jobList(), _state.customers()))
        _state.selectJob(*job);
}

// Returns the open dialog, or null when the state does not start an import. The dialog deletes
// itself on closing, so a caller must not keep the pointer beyond that.
ServiceQuotationImportDialog* ServiceDeliveryOrderScreen::_showServiceQuotationImportDialog()
{
    const auto quotations = _state.beginQuotationImport();
    if (!quotations)
        return nullptr;
    auto* dialog = new ServiceQuotationImportDialog(_state, *quotations, this);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    QPointer<ServiceDeliveryOrderScreen> self(this);
    // Every import that was begun has to be ended in the state. finished comes for accepting and
    // for cancelling alike, so both ways out reach endQuotationImport.
    connect(dialog, &QDialog::finished, this, [self] {
        if (self)
            self->_state.endQuotationImport();
    });
    // open() shows the dialog and returns at once, unlike exec(), so the code after the import
    // belongs in the finished handler and not below this line.
    dialog->open();
    return dialog;
}

void ServiceDeliveryOrderScreen::_openHistoricalServiceDeliveryOrderLookup()
{
    // No value means the read failed, while an empty list means there are no stored orders; the
    // two are told apart because only the second needs a message from here.
    const std::optional<QList<QVariantMap>> stored = _state.historyRows(QStringLiteral("Error fetching historical Service Delivery Orders: "));
    if (!stored)
        return; // the read's error is reported
    const QList<QVariantMap>& rows = *stored;
    if (rows.isEmpty()) {
        AppUtils::toastError(this, QStringLiteral("No historical service delivery orders found."));
        return;
    }
    // The second entry of each column is the key looked up in the row.
    // ServiceHistoryTile::cellText gives voucher_date and total_amount their own format by that
    // key, so renaming one here would show the raw value or nothing.
    const QList<LookupColumn> columns{
        {QStringLiteral("DO No"), QStringLiteral("voucher_number"), 2, LookupColumnType::text, Qt::AlignLeft, true, true},
        {QStringLiteral("DO Date"), QStringLiteral("voucher_date"), 2},
        {QStringLiteral("Customer Name"), QStringLiteral("party_name"), 4},
        {QStringLiteral("Total Amount"), QStringLiteral("total_amount"), 2, LookupColumnType::currency, Qt::AlignRight, false, false,
         _state.document().decimalPlaces()},
    };
    // The history window stays open after this method returns, so a pick can arrive when the
    // screen is already gone; the guarded pointer then turns it into nothing.
    QPointer<ServiceDeliveryOrderScreen> self(this);
    ServiceHistory::open(this, _state.voucherType(), QStringLiteral("Historical Service Delivery Orders"), columns,
                         _state.document().currencySymbol(), _state.document().decimalPlaces(), [self](qint64 id) {
                             if (self)
                                 self->_state._loadHistoricalServiceDeliveryOrder(id);
                         }, true);
}

QUARVO_REGISTER_SCREEN(ServiceDeliveryOrderScreen);
