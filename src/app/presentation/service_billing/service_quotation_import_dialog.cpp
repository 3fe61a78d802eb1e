/*
 * Lists service quotations and hands the chosen one to the delivery order screen's state. Each
 * quotation becomes one row, enabled only when it belongs to the selected customer and is not
 * posted yet; the others stay visible with the reason written under them. Activating an enabled
 * row calls pickQuotation() on the state, and the dialog closes with accept() only if that call
 * returns true. The state is held by reference and must outlive the dialog.
 */
#include "presentation/service_billing/service_quotation_import_dialog.h"

#include "core/number_text.h"
#include "core/stored_figure.h"
#include "presentation/service_billing/service_delivery_order_screen_state.h"
#include "presentation/widgets/icons.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Material "person_off".
constexpr char16_t kPersonOff = 0xe510;

// A missing key and a null value both give empty text, which the callers replace with their own
// wording.
QString text(const QVariantMap& row, const char* key)
{
    const QVariant value = row.value(QLatin1String(key));
    return value.isNull() ? QString() : value.toString();
}

QLabel* iconLabel(char16_t icon, const char* color, QWidget* parent)
{
    auto* label = new QLabel(Icons::text(icon), parent);
    label->setStyleSheet(Icons::style(22) + QStringLiteral(" color: %1;").arg(QLatin1String(color)));
    return label;
}

} // namespace

// Builds the texts under a quotation's number: customer first, then date and total, then any
// reasons it cannot be imported. A posted quotation of another customer gets both reasons. The
// result is plain text; the constructor escapes it for display.
QStringList ServiceQuotationImportDialog::rowLines(const QVariantMap& quotation, bool sameCustomer, const ServiceDocumentState& document)
{
    const QString customer = text(quotation, "party_name");
    QStringList lines{customer.isEmpty() ? QStringLiteral("Unknown Customer") : customer,
                      QStringLiteral("Date: %1   •   Total: %2")
                          .arg(text(quotation, "voucher_date"),
                               StoredFigure::shown(quotation.value(QStringLiteral("total_amount")),
                                                   [&document](double total) { return document.money(total); }))};
    if (ServiceDeliveryOrderScreenState::isPosted(quotation)) {
        const QString type = text(quotation, "posted_document_type").trimmed();
        const QString number = text(quotation, "posted_document_number").trimmed();
        // Type "Invoice" and number "SI-7" give "✓ Already posted to Invoice SI-7"; with both
        // blank the line ends in "another document".
        lines << QStringLiteral("✓ Already posted to ") + (type.isEmpty() ? QStringLiteral("another document") : type)
                     + (number.isEmpty() ? QString() : QLatin1Char(' ') + number);
    }
    if (!sameCustomer)
        lines << QStringLiteral("Customer does not match the selected Job Card.");
    return lines;
}

ServiceQuotationImportDialog::ServiceQuotationImportDialog(ServiceDeliveryOrderScreenState& state, QList<QVariantMap> quotations,
                                                           QWidget* parent)
    : QDialog(parent), _state(state), _quotations(std::move(quotations)), _list(new QListWidget(this))
{
    setWindowTitle(QStringLiteral("Import Service Quotation"));
    resize(760, 420);
    auto* layout = new QVBoxLayout(this);
    auto* titleRow = new QHBoxLayout;
    titleRow->addWidget(iconLabel(Icons::input, "#1d4ed8", this));
    auto* title = new QLabel(QStringLiteral("Import Service Quotation"), this);
    title->setStyleSheet(QStringLiteral("font-weight: bold; font-size: 16px; color: #0f172a;"));
    titleRow->addWidget(title, 1);
    layout->addLayout(titleRow);

    _list->setStyleSheet(QStringLiteral("QListWidget::item { border-bottom: 1px solid #e2e8f0; }"
                                        "QListWidget::item:selected { background: #dbeafe; }"));
    _list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    layout->addWidget(_list, 1);
    // Items are added in the order of _quotations and none is left out, so the row number serves
    // as the index when one is activated.
    for (const QVariantMap& quotation : _quotations) {
        const bool posted = ServiceDeliveryOrderScreenState::isPosted(quotation);
        const bool sameCustomer = _state.isSameCustomer(quotation);
        const bool importable = sameCustomer && !posted;
        auto* item = new QListWidgetItem(_list);
        // Without flags the item can be neither selected nor activated; disabling the row widget
        // below also greys out its labels.
        if (!importable)
            item->setFlags(Qt::NoItemFlags);
        auto* row = new QWidget;
        row->setEnabled(importable);
        auto* rowLayout = new QHBoxLayout(row);
        rowLayout->setContentsMargins(8, 4, 8, 4);
        // Posted is tested before the customer, so a posted quotation shows the check mark even
        // when it belongs to someone else.
        rowLayout->addWidget(posted         ? iconLabel(Icons::checkCircle, "#15803d", row)
                             : sameCustomer ? iconLabel(Icons::description, "#1d4ed8", row)
                                            : iconLabel(kPersonOff, "#94a3b8", row));
        const QString number = text(quotation, "voucher_number");
        QString html = QStringLiteral("<b%1>%2</b>")
                           .arg(posted ? QStringLiteral(" style=\"color: #64748b;\"") : QString(),
                                (number.isEmpty() ? QStringLiteral("Quotation") : number).toHtmlEscaped());
        // Rich text folds repeated spaces, so "white-space: pre" is needed to keep the wide gaps
        // around the bullet between date and total. Each line is escaped, because customer names
        // may contain markup characters.
        for (const QString& line : rowLines(quotation, sameCustomer, _state.document()))
            html += QStringLiteral("<br><span style=\"white-space: pre;%1\">%2</span>")
                        .arg(posted ? QStringLiteral(" color: #166534;") : QString(), line.toHtmlEscaped());
        rowLayout->addWidget(new QLabel(html, row), 1);
        rowLayout->addWidget(posted         ? iconLabel(Icons::lock, "#15803d", row)
                             : sameCustomer ? iconLabel(Icons::chevronRight, "#1d4ed8", row)
                                            : iconLabel(Icons::lock, "#94a3b8", row));
        // The labels let the mouse through, so that a click anywhere on the row reaches the list.
        for (QLabel* part : row->findChildren<QLabel*>())
            part->setAttribute(Qt::WA_TransparentForMouseEvents);
        // An item takes no height from its widget; without this hint the rows of several lines
        // would be cut off.
        item->setSizeHint(row->sizeHint());
        _list->setItemWidget(item, row);
    }
    connect(_list, &QListWidget::itemActivated, this, [this](QListWidgetItem* item) {
        const int row = _list->row(item);
        // The tests run from left to right, so pickQuotation() is reached only for a valid,
        // enabled row. When it returns false the dialog stays open and another quotation can be
        // chosen.
        if (row >= 0 && row < _quotations.size() && (item->flags() & Qt::ItemIsEnabled) && _state.pickQuotation(_quotations.at(row)))
            accept();
    });
    // A single click counts as an activation, so clicks and the keyboard share the handler above.
    connect(_list, &QListWidget::itemClicked, _list, &QListWidget::itemActivated);

    auto* buttons = new QDialogButtonBox(this);
    buttons->addButton(QStringLiteral("CLOSE"), QDialogButtonBox::RejectRole);
    // CLOSE ends the dialog without calling the state, so nothing is imported.
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
}
