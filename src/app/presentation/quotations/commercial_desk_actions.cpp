/*
 * Turns clicks, row picks, dialogs and keys of a desk screen into calls on its state, which holds
 * the document. Each handler checks what it can on the spot, then lets the user choose in a dialog
 * or window whose callback hands the result to the state. The customer dialog and the import
 * window return before a choice is made, so their callbacks carry what they need with them. A
 * delivery order's import needs a linked customer first, since the quotations offered are that
 * customer's.
 */
#include "presentation/quotations/commercial_desk_screen.h"

#include "core/stored_text.h"
#include "presentation/documents/document_history.h"
#include "presentation/framework/app_navigator.h"
#include "presentation/framework/app_utils.h"
#include "presentation/framework/desktop/desktop_window_manager.h"
#include "presentation/framework/lookup/voucher_lookup_window.h"
#include "presentation/printing/pdf_preview_screen.h"
#include "presentation/quotations/item_capture_dialog.h"
#include "presentation/widgets/account_pick_dialog.h"
#include "presentation/widgets/date_picker_dialog.h"

#include <QKeyEvent>
#include <QTableView>

// What the desk screen's buttons, rows and keys do: take a product, link the customer, OPEN, IMPORT QUOTE, PRINT,
// the date pickers and Delete on the cart.

namespace {

// The earliest day given to the document date and reference date pickers; the validity picker
// starts at the document date instead.
const QDate firstDay(2020, 1, 1);
const QDate lastDay(2040, 1, 1);

} // namespace

// Shows the capture dialog for a product unless the document is read-only. The findChild check
// keeps a second dialog from opening while one is still a child of this screen, for instance after
// a quick double click.
void CommercialDeskScreen::openProduct(const QVariantMap& product)
{
    if (product.isEmpty() || _state->isReadOnly() || findChild<ItemCaptureDialog*>())
        return;
    _showItemCaptureDialog(this, *_state, product);
}

// Only selects the product; unlike pickAlternate it does not open the capture dialog.
void CommercialDeskScreen::pickShelfRow(int row)
{
    const QList<QVariantMap>& rows = _state->searchResults();
    if (row < 0 || row >= rows.size())
        return;
    // A copy, so that filling in the code leaves the state's search results as they were read.
    QVariantMap product = rows.at(row);
    if (textOr(product, "item_code").isEmpty())
        product.insert(QStringLiteral("item_code"), QStringLiteral("N/A")); // as the row shows it
    _state->selectShelfProduct(product);
}

void CommercialDeskScreen::pickAlternate(int row)
{
    if (row < 0 || row >= _alternateRows.size())
        return;
    // Copied before the selection, because selecting a product may refill the list of alternates
    // that the row points into.
    const QVariantMap product = _alternateRows.at(row);
    _state->selectShelfProduct(product);
    openProduct(product);
}

AccountPickDialog* CommercialDeskScreen::_showCustomerSelectionModal()
{
    // The filter callback captures this list by value, so typing searches the customers as they
    // were when the dialog opened.
    const QList<QVariantMap> customers = _state->customers();
    auto* dialog = new AccountPickDialog(
        this, {QStringLiteral("Link Customer Account"), QStringLiteral("Type account name or ledger code..."),
               QStringLiteral("No records match your query."), QStringLiteral("CANCEL"),
               [customers](const QString& typed) { return accountsByNameOrCode(customers, typed); },
               [](const QVariantMap& account) {
                   const QString name = textOr(account, "name");
                   return (name.isEmpty() ? QStringLiteral("Unnamed Account") : name) + QStringLiteral("\nLedger Code: ") +
                          textOr(account, "code");
               },
               [this](const QVariantMap& account) { _state->linkCustomer(account); }});
    dialog->resize(440, 430);
    dialog->open();
    return dialog;
}

void CommercialDeskScreen::openHistory()
{
    DocumentHistory::open(this, _state->historyOptions(), _state->currencySymbol(), _state->decimalPlaces(), _report,
                          [this](qint64 id) { _state->reopenDocument(id); });
}

void CommercialDeskScreen::_showQuotationImportDialog()
{
    if (!_state->selectedPartyCode()) {
        _report.error(QStringLiteral("Please select the customer before importing a quotation."));
        return;
    }
    // This first read decides whether the window opens at all: a failure or an empty list is
    // reported and ends here.
    QList<QVariantMap> rows;
    try {
        rows = _state->quotationsToImport();
    } catch (const std::exception& error) {
        _report.error(QStringLiteral("Unable to load quotations.\n") + AppUtils::errorText(error));
        return;
    }
    if (rows.isEmpty()) {
        _report.error(QStringLiteral("No unposted quotations are available for this customer."));
        return;
    }
    const QList<LookupColumn> columns{
        {QStringLiteral("Quotation No"), QStringLiteral("voucher_number"), 2, LookupColumnType::text, Qt::AlignLeft},
        {QStringLiteral("Date"), QStringLiteral("voucher_date"), 2, LookupColumnType::date, Qt::AlignLeft},
        {QStringLiteral("Customer"), QStringLiteral("party_name"), 4, LookupColumnType::text, Qt::AlignLeft},
        {QStringLiteral("Amount"), QStringLiteral("total_amount"), 2, LookupColumnType::currency, Qt::AlignRight, false, false,
         _state->decimalPlaces()}};
    // The window's callbacks can run after this screen is gone. The QPointer then reads as null,
    // so a search returns no rows and a chosen quotation is dropped.
    QPointer<CommercialDeskScreen> self(this);
    auto* window = new VoucherLookupWindow(rows, columns, [self](const QDateTime& from, const QDateTime& to, const QString& typed) {
        if (!self)
            return QList<QVariantMap>();
        return self->_state->quotationsToImport(CommercialDocuments::QuotationSearch{from.date(), to.date(), typed});
    });
    DesktopWindowManager::show(this, QStringLiteral("Import Quotation to Delivery Order"), window, 1000, 600,
                               [self](const QVariant& result) {
                                   // An invalid result means that nothing was chosen, and nothing
                                   // is imported.
                                   if (self && result.isValid())
                                       self->_state->_importQuotationToDeliveryOrder(
                                           result.toMap().value(QStringLiteral("id")).toLongLong());
                               });
}

void CommercialDeskScreen::print()
{
    // Without a PDF there is nothing to show, and printDocument has already reported the reason.
    const std::optional<QByteArray> pdf = _state->printDocument();
    if (pdf)
        AppNavigator::push(new PdfPreviewScreen(*pdf, _state->printFileName()));
}

void CommercialDeskScreen::pickDocumentDate()
{
    const bool quotation = _state->kind().isQuotation;
    // The range ends today, so a document cannot be dated ahead. For a quotation the new date also
    // resets the validity to 30 days later, replacing one picked before: 10 March gives 9 April.
    pickDate(this, _state->voucherDate().date(), firstDay, QDate::currentDate(), [this, quotation](const QDate& day) {
        _state->setVoucherDate(day);
        if (quotation)
            _state->setValidUntil(day.addDays(30));
    });
}

void CommercialDeskScreen::pickValidity()
{
    // Without a validity yet, the picker starts 30 days after the document date. That date is also
    // the lower limit, so a quotation cannot expire before it is issued.
    const QDate shown = _state->validUntil().isValid() ? _state->validUntil().date() : _state->voucherDate().date().addDays(30);
    pickDate(this, shown, _state->voucherDate().date(), lastDay,
             [this](const QDate& day) { _state->setValidUntil(day); });
}

void CommercialDeskScreen::pickReferenceDate()
{
    // The document date is only the picker's starting point when there is no reference date; the
    // state changes once a day is picked.
    const QDateTime shown = _state->refDocDate().isValid() ? _state->refDocDate() : _state->voucherDate();
    pickDate(this, shown.date(), firstDay, lastDay, [this](const QDate& day) { _state->setReferenceDate(day); });
}

bool CommercialDeskScreen::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == _cartView && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        // Returning true consumes the key. With no current row, or for another key or widget, the
        // event goes on to the base class.
        if ((key == Qt::Key_Delete || key == Qt::Key_Backspace) && _cartView->currentIndex().isValid()) {
            _state->removeLine(_cartView->currentIndex().row());
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}
