/*
 * Builds the header the service screens share and fills it from their state. The constructor lays
 * out the tiles, then the screen adds its rows, and the show methods write the state's values into
 * both. Edits travel the other way through connections made with the state or the screen as
 * context. openServiceHistory stands apart: it checks the stored documents, opens the history
 * dialog and passes the picked id back to the screen's loader.
 */
#include "presentation/service_billing/service_screen_header.h"

#include "presentation/framework/app_utils.h"
#include "presentation/framework/leave_guard.h"
#include "presentation/service_billing/service_document_layout.h"
#include "presentation/service_billing/service_history.h"
#include "presentation/service_billing/service_screen_state.h"
#include "presentation/service_billing/service_workspace_panel.h"
#include "presentation/widgets/icons.h"
#include "presentation/framework/screen_parts.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

ServiceScreenHeader::ServiceScreenHeader(ServiceScreenFrame& screen, const Tiles& captions, std::function<void()> pickTarget)
    : _screen(screen),
      _layout(new QVBoxLayout(this)),
      _tiles(new QHBoxLayout)
{
    _layout->setContentsMargins(0, 0, 0, 0);
    // The cast relies on serviceInfoCard giving a QPushButton when its last argument is true; the
    // number tile passes false and is not cast. The call also sets _dateValue, which showDocument
    // writes to later.
    auto* date = static_cast<QPushButton*>(serviceInfoCard(this, Icons::dateRange, captions.date, _dateValue, true));
    connect(date, &QPushButton::clicked, &screen, &ServiceScreenFrame::pickPostingDate);
    _tiles->addWidget(date, 2);
    _tiles->addWidget(serviceInfoCard(this, Icons::receipt, captions.number, _numberValue, false), 2);
    auto* target = static_cast<QPushButton*>(serviceInfoCard(this, captions.targetIcon, captions.target, _targetValue, true));
    // The screen is the context object, so the connection ends with it and the callback cannot run
    // on a destroyed screen.
    connect(target, &QPushButton::clicked, &screen, std::move(pickTarget));
    _tiles->addWidget(target, 4);
    _layout->addLayout(_tiles);
}

// Added without a stretch factor, so the three tiles share the remaining width. The button comes
// back unconnected; the caller decides what a click does.
QPushButton* ServiceScreenHeader::addImportButton(const QString& caption)
{
    auto* button = new QPushButton(Icons::icon(Icons::input, QColor(Qt::white), 18), caption, this);
    button->setStyleSheet(primaryButtonStyle());
    button->setMinimumHeight(56);
    _tiles->addWidget(button);
    return button;
}

// The edit is a child of the header but sits in no layout yet, so the caller has to add it to a
// row.
QLineEdit* ServiceScreenHeader::field(const QString& hint)
{
    auto* edit = new QLineEdit(this);
    edit->setPlaceholderText(hint);
    return edit;
}

QHBoxLayout* ServiceScreenHeader::addRow()
{
    auto* row = new QHBoxLayout;
    // addLayout takes ownership of the row, which is created without a parent.
    _layout->addLayout(row);
    return row;
}

// Must run before showReferences, since the four field pointers are null until then.
void ServiceScreenHeader::addReferences(ServiceScreenState& state, std::function<void(const QString&)> setContactPerson,
                                        std::function<void(const QString&)> setContactNumber)
{
    References& fields = _references;
    fields.number = field(QStringLiteral("Ref. Doc No."));
    connect(fields.number, &QLineEdit::textEdited, &state, &ServiceScreenState::setRefDocNumber);
    // The date is not typed into the state: the click opens the screen's picker, and the field
    // gets its text from showReferences.
    fields.date = servicePickedDateField(this, QStringLiteral("Ref. Doc Date"), [this] { _screen._selectRefDocDate(); });
    fields.contactPerson = field(QStringLiteral("Contact Person"));
    connect(fields.contactPerson, &QLineEdit::textEdited, &state, std::move(setContactPerson));
    fields.contactNumber = field(QStringLiteral("Contact Number"));
    fields.contactNumber->setInputMethodHints(Qt::ImhDialableCharactersOnly);
    connect(fields.contactNumber, &QLineEdit::textEdited, &state, std::move(setContactNumber));
    QHBoxLayout* row = addRow();
    for (QLineEdit* edit : {fields.number, fields.date, fields.contactPerson, fields.contactNumber})
        row->addWidget(edit, 1);
}

void ServiceScreenHeader::showReferences(const ServiceScreenState& state, const QString& contactPerson, const QString& contactNumber)
{
    showTexts({{_references.number, state.refDocNumber()},
               {_references.date, state.refDocDateText()},
               {_references.contactPerson, contactPerson},
               {_references.contactNumber, contactNumber}});
}

void ServiceScreenHeader::showDocument(const ServiceScreenState& state, const QString& target)
{
    // The English locale keeps the month names the same whatever the system language, such as
    // 05-Mar-2025.
    _dateValue->setFullText(QLocale(QLocale::English).toString(state.document().postingDate(), QStringLiteral("dd-MMM-yyyy")));
    _numberValue->setFullText(state.numberDisplay());
    _targetValue->setFullText(target);
}

void ServiceScreenHeader::showTexts(std::initializer_list<std::pair<QLineEdit*, QString>> fields)
{
    // A text set from the document is read from its start (a long name shows its beginning, not its tail).
    for (const auto& [edit, value] : fields) {
        if (edit->text() != value) {
            // Reached only when the text differs. setText leaves the cursor at the end, so it is
            // moved back to the start afterwards.
            edit->setText(value);
            edit->setCursorPosition(0);
        }
    }
}

// Every way out before the dialog opens leaves the desk as it is. The rows read here only tell a
// failure or an empty history; the dialog is given the voucher type, not these rows.
void openServiceHistory(QWidget* screen, const ServiceScreenState& state, const ServiceHistoryView& view,
                        std::function<void(qint64 id)> load)
{
    const std::optional<QList<QVariantMap>> rows = state.historyRows(view.failurePrefix);
    if (!rows)
        return; // the read's error is reported
    // With `none` left empty, an empty history still opens its dialog.
    if (rows->isEmpty() && !view.none.isEmpty()) {
        AppUtils::toastError(screen, view.none);
        return;
    }
    const ServiceDocumentState& document = state.document();
    QList<LookupColumn> columns{
        {view.number, QStringLiteral("voucher_number"), 2, LookupColumnType::text, Qt::AlignLeft, true, true},
        {view.date, QStringLiteral("voucher_date"), 2},
    };
    // Appended here so that the job stands between the date and the customer.
    if (!view.job.isEmpty())
        columns.append({view.job, QStringLiteral("job_no"), 2});
    columns.append({view.customer, QStringLiteral("party_name"), 4});
    columns.append({view.amount, QStringLiteral("total_amount"), 2, LookupColumnType::currency, Qt::AlignRight, false, false,
                    document.decimalPlaces()});
    // The pick comes after this function has returned, when the screen may already be gone;
    // QPointer then reads as null and the pick is ignored.
    QPointer<QWidget> alive(screen);
    ServiceHistory::open(screen, state.voucherType(), view.title, columns, document.currencySymbol(), document.decimalPlaces(),
                         [alive, load = std::move(load)](qint64 id) {
                             // The document picked takes the desk's place: entries not saved are asked about first.
                             if (alive && LeaveGuard::mayDrop(alive))
                                 load(id);
                         }, view.conversionStatus);
}
