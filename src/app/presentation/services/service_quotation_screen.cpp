/*
 * Shows a service quotation and passes the user's actions to its state object, which holds the
 * data. Header edits go into the state through signals and callbacks, and refresh() copies the
 * state back into the widgets, so no value is kept here alone. The frame gets the screen's
 * actions, refresh() and the first load as callbacks when it is built. Choosing a customer or an
 * old quotation happens in a dialog whose callback calls the state.
 */
#include "presentation/services/service_quotation_screen.h"

#include "presentation/framework/app_utils.h"
#include "presentation/services/service_document_layout.h"
#include "presentation/services/service_history.h"
#include "presentation/services/service_workspace_panel.h"
#include "presentation/shell/screen_registry.h"
#include "presentation/widgets/account_pick_dialog.h"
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

namespace {

// A missing key and a database NULL both come out as an empty string, so callers need only test
// isEmpty().
QString text(const QVariantMap& row, const char* key)
{
    const QVariant value = row.value(QLatin1String(key));
    return value.isNull() ? QString() : value.toString();
}

} // namespace

ServiceQuotationScreen::ServiceQuotationScreen(QWidget* parent) : ServiceScreenFrame(QStringLiteral("SERVICE QUOTATION"), parent)
{
    // _buildDocumentHeader() runs while the arguments are being made, so the labels and edits
    // exist before buildFrame() starts. This order matters because refresh() uses those pointers
    // without a null check. The lambdas read _state when they run, not when the frame is built.
    buildFrame(_state, _buildDocumentHeader(),
               {[this] { _state._commitServiceQuotationTransaction(); },
                [this] { _state._handlePrintQuotation(_state.document().savedId()); }, [this] { _state.startNew(); },
                [this] { _openHistoricalServiceQuotationLookup(); }, [this] { refresh(); }},
               [this] { _state._bootstrapServiceQuotationEngine(); });
}

QWidget* ServiceQuotationScreen::_buildDocumentHeader()
{
    // Made without a parent; the constructor hands the finished header to buildFrame().
    auto* header = new QWidget;
    auto* layout = new QVBoxLayout(header);
    layout->setContentsMargins(0, 0, 0, 0);

    auto* cards = new QHBoxLayout;
    // static_cast checks nothing at run time, so it relies on serviceInfoCard() returning a
    // QPushButton when its last argument is true. The number card passes false and is added as a
    // plain widget. Change that argument and the cast together.
    auto* date = static_cast<QPushButton*>(serviceInfoCard(header, Icons::dateRange, QStringLiteral("Quotation Date"), _dateValue, true));
    connect(date, &QPushButton::clicked, this, &ServiceScreenFrame::pickPostingDate);
    cards->addWidget(date, 2);
    cards->addWidget(serviceInfoCard(header, Icons::receipt, QStringLiteral("Quotation No"), _numberValue, false), 2);
    auto* customer = static_cast<QPushButton*>(
        serviceInfoCard(header, Icons::person, QStringLiteral("Target Customer Account"), _customerValue, true));
    connect(customer, &QPushButton::clicked, this, &ServiceQuotationScreen::_openCustomerSearchSelectionModal);
    // The stretch factors 2, 2 and 4 give the customer card about half of the row.
    cards->addWidget(customer, 4);
    layout->addLayout(cards);

    const auto field = [header](const QString& hint) {
        auto* edit = new QLineEdit(header);
        edit->setPlaceholderText(hint);
        return edit;
    };
    auto* references = new QHBoxLayout;
    _refNumber = field(QStringLiteral("Ref. Doc No."));
    // textEdited fires only for the user's typing, not for setText(). That keeps refresh() from
    // sending its own values back into the state, which textChanged would do.
    connect(_refNumber, &QLineEdit::textEdited, &_state, &ServiceScreenState::setRefDocNumber);
    // The date has no textEdited connection: it enters the state through the picker callback, and
    // refresh() then writes its text here.
    _refDate = servicePickedDateField(header, QStringLiteral("Ref. Doc Date"), [this] { _selectRefDocDate(); });
    _contactPerson = field(QStringLiteral("Contact Person"));
    connect(_contactPerson, &QLineEdit::textEdited, &_state, &ServiceQuotationScreenState::setContactPerson);
    _contactNumber = field(QStringLiteral("Contact Number"));
    // A hint only shapes an on-screen keyboard. It filters nothing, so letters can still arrive
    // from a hardware keyboard and are stored as typed.
    _contactNumber->setInputMethodHints(Qt::ImhDialableCharactersOnly);
    connect(_contactNumber, &QLineEdit::textEdited, &_state, &ServiceQuotationScreenState::setContactNumber);
    for (QLineEdit* edit : {_refNumber, _refDate, _contactPerson, _contactNumber})
        references->addWidget(edit, 1);
    layout->addLayout(references);

    auto* terms = new QHBoxLayout;
    _validity = field(QStringLiteral("Validity Days"));
    _validity->setFixedWidth(140);
    _validity->setInputMethodHints(Qt::ImhDigitsOnly);
    // The raw text goes into the state and is turned into a number only at save, where text that
    // cannot be read counts as 0 days.
    connect(_validity, &QLineEdit::textEdited, &_state, &ServiceQuotationScreenState::setValidityText);
    auto* days = new QLabel(QStringLiteral("days"), header);
    days->setStyleSheet(QStringLiteral("color: #64748b;"));
    _notes = field(QStringLiteral("Quotation Terms, Notes..."));
    // The notes are the document's narration, so they go straight to the document and not through
    // a setter of the screen state.
    connect(_notes, &QLineEdit::textEdited, &_state.document(), &ServiceDocumentState::setNarration);
    terms->addWidget(_validity);
    terms->addWidget(days);
    terms->addWidget(_notes, 1);
    layout->addLayout(terms);
    return header;
}

// Copies the whole state into the header. It can run at any time after the header is built and
// changes nothing in the state.
void ServiceQuotationScreen::refresh()
{
    const ServiceDocumentState& document = _state.document();
    // The English locale is fixed so that the month name does not follow the system language: 5
    // March 2026 reads 05-Mar-2026.
    _dateValue->setText(QLocale(QLocale::English).toString(document.postingDate(), QStringLiteral("dd-MMM-yyyy")));
    _numberValue->setText(_state.numberDisplay());
    _customerValue->setText(_state.customerText());
    const std::pair<QLineEdit*, QString> fields[] = {{_refNumber, _state.refDocNumber()},
                                                     {_refDate, _state.refDocDateText()},
                                                     {_contactPerson, _state.contactPerson()},
                                                     {_contactNumber, _state.contactNumber()},
                                                     {_validity, _state.validityText()},
                                                     {_notes, document.narration()}};
    // A field is written only when its text differs. setText() moves the cursor to the end and
    // clears the undo history, so writing unconditionally would disturb a user typing in the
    // middle of a field.
    for (const auto& [edit, value] : fields)
        if (edit->text() != value)
            edit->setText(value);
}

// open() does not wait, so the caller gets the dialog while it is still showing. The choice
// arrives later through the last callback, which passes the account to selectCustomer().
AccountPickDialog* ServiceQuotationScreen::_openCustomerSearchSelectionModal()
{
    // A copy, which the search lambda keeps, so a reload that replaces the state's customer list
    // cannot pull the rows from under the open dialog.
    const QList<QVariantMap> customers = _state.customers();
    auto* dialog = new AccountPickDialog(
        this, {QStringLiteral("Select Target Customer Account"), QStringLiteral("Search by Customer Name or Code..."),
               QStringLiteral("No matching Customer Accounts found."), QString(),
               [customers](const QString& typed) { return accountsByNameOrCode(customers, typed); },
               [](const QVariantMap& account) {
                   // For code 1204 without a region, the line under the name reads "Code: 1204 |
                   // State: N/A".
                   const QString state = text(account, "state_region");
                   return text(account, "name") + QStringLiteral("\nCode: ") + text(account, "code") + QStringLiteral(" | State: ")
                          + (state.isEmpty() ? QStringLiteral("N/A") : state);
               },
               [this](const QVariantMap& account) { _state.selectCustomer(account); }});
    dialog->resize(500, 450);
    dialog->open();
    return dialog;
}

void ServiceQuotationScreen::_openHistoricalServiceQuotationLookup()
{
    // This read only decides whether there is anything to open: no value means the read failed, an
    // empty list means nothing is stored. The list window is given the voucher type and not these
    // rows.
    const std::optional<QList<QVariantMap>> stored = _state.historyRows(QStringLiteral("Error fetching historical Service Quotation list: "));
    if (!stored)
        return; // the read's error is reported
    const QList<QVariantMap>& rows = *stored;
    if (rows.isEmpty()) {
        AppUtils::toastError(this, QStringLiteral("No historical service quotations found."));
        return;
    }
    const QList<LookupColumn> columns{
        {QStringLiteral("Quotation No"), QStringLiteral("voucher_number"), 2, LookupColumnType::text, Qt::AlignLeft, true, true},
        {QStringLiteral("Quote Date"), QStringLiteral("voucher_date"), 2},
        {QStringLiteral("Customer"), QStringLiteral("party_name"), 4},
        {QStringLiteral("Amount"), QStringLiteral("total_amount"), 2, LookupColumnType::currency, Qt::AlignRight, false, false,
         _state.document().decimalPlaces()},
    };
    // The callback may run after the screen is gone. QPointer turns null when the screen is
    // destroyed, so the test in the lambda stops a call into a deleted object, which a captured
    // this would allow.
    QPointer<ServiceQuotationScreen> self(this);
    ServiceHistory::open(this, _state.voucherType(), QStringLiteral("Historical Service Quotations"), columns,
                         _state.document().currencySymbol(), _state.document().decimalPlaces(), [self](qint64 id) {
                             if (self)
                                 self->_state._loadHistoricalServiceQuotation(id);
                         }, true);
}

QUARVO_REGISTER_SCREEN(ServiceQuotationScreen);
