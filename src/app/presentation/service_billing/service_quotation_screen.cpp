/*
 * Connects the quotation desk's widgets to its ServiceQuotationScreenState. Typing goes from the
 * fields into the state through textEdited, and refresh() copies the state back into the fields
 * and tiles. The customer dialog and the history lookup hand their pick to the state as well, so
 * no widget is written from a pick directly.
 */
#include "presentation/service_billing/service_quotation_screen.h"

#include "presentation/shell/screen_registry.h"
#include "presentation/widgets/account_pick_dialog.h"
#include "presentation/widgets/icons.h"
#include "presentation/documents/return_desk_widgets.h"
#include "presentation/widgets/figure_field.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>

namespace {

// A missing key and a database NULL both give an empty string.
QString text(const QVariantMap& row, const char* key)
{
    const QVariant value = row.value(QLatin1String(key));
    return value.isNull() ? QString() : value.toString();
}

} // namespace

ServiceQuotationScreen::ServiceQuotationScreen(QWidget* parent) : ServiceScreenFrame(QStringLiteral("SERVICE QUOTATION"), parent)
{
    // The header is built as an argument, so _header, _validity and _notes are set before
    // buildFrame starts and before the refresh callback can use them.
    buildFrame(_state, _buildDocumentHeader(), [this] { _openHistoricalServiceQuotationLookup(); }, [this] { refresh(); });
}

QWidget* ServiceQuotationScreen::_buildDocumentHeader()
{
    _header = new ServiceScreenHeader(*this, {QStringLiteral("Quotation Date"), QStringLiteral("Quotation No"), Icons::person,
                                              QStringLiteral("Target Customer Account")},
                                      [this] { _openCustomerSearchSelectionModal(); });
    // These setters store the text without emitting changed(), so typing a contact does not set
    // off a refresh.
    _header->addReferences(
        _state, [this](const QString& typed) { _state.setContactPerson(typed); },
        [this](const QString& typed) { _state.setContactNumber(typed); });

    QHBoxLayout* terms = _header->addRow();
    _validity = _header->field(QStringLiteral("Validity Days"));
    _validity->setFixedWidth(140);
    _validity->setInputMethodHints(Qt::ImhDigitsOnly);
    FigureField::mark(_validity);
    // textEdited fires for the user's typing but not for setText, so the values refresh() writes
    // are not sent back to the state. The text is kept as typed and read as a number only when the
    // quotation is saved.
    connect(_validity, &QLineEdit::textEdited, &_state, &ServiceQuotationScreenState::setValidityText);
    auto* days = new QLabel(QStringLiteral("days"), _header);
    days->setStyleSheet(QStringLiteral("color: #64748b;"));
    _notes = _header->field(QStringLiteral("Quotation Terms, Notes..."));
    connect(_notes, &QLineEdit::textEdited, &_state.document(), &ServiceDocumentState::setNarration);
    terms->addWidget(_validity);
    terms->addWidget(days);
    terms->addWidget(_notes, 1);
    return _header;
}

void ServiceQuotationScreen::refresh()
{
    _header->showDocument(_state, _state.customerText());
    _header->showReferences(_state, _state.contactPerson(), _state.contactNumber());
    // These two fields belong to this screen alone, so the shared header calls above do not cover
    // them.
    ServiceScreenHeader::showTexts({{_validity, _state.validityText()}, {_notes, _state.document().narration()}});
}

AccountPickDialog* ServiceQuotationScreen::_openCustomerSearchSelectionModal()
{
    // The search callback holds its own copy of the list, so a reload of the state while the
    // dialog is open does not change what is searched.
    const QList<QVariantMap> customers = _state.customers();
    auto* dialog = new AccountPickDialog(
        this, {QStringLiteral("Select Target Customer Account"), QStringLiteral("Search by Customer Name or Code..."),
               QStringLiteral("No matching Customer Accounts found."), QString(),
               [customers](const QString& typed) { return accountsByNameOrCode(customers, typed); },
               [](const QVariantMap& account) {
                   // An account without a state reads, for example, "Code: 1042 | State: N/A".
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
    // A non-empty `none` makes an empty history end in a message instead of a dialog. The result
    // of the load is dropped here because the state reports its own failures.
    openServiceHistory(this, _state,
                       {.failurePrefix = QStringLiteral("Error fetching historical Service Quotation list: "),
                        .none = QStringLiteral("No historical service quotations found."),
                        .title = QStringLiteral("Historical Service Quotations"), .number = QStringLiteral("Quotation No"),
                        .date = QStringLiteral("Quote Date"), .customer = QStringLiteral("Customer"), .amount = QStringLiteral("Amount"),
                        .conversionStatus = true},
                       [this](qint64 id) { _state._loadHistoricalServiceQuotation(id); });
}

QUARVO_REGISTER_SCREEN(ServiceQuotationScreen);
