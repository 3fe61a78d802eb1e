/*
 * Holds a purchase bill from entry to posting, and fills the same desk from a purchase order or a
 * stored bill. Supplier and payment mode move together: a linked supplier means CREDIT, none means
 * CASH or UPI, and the paying account follows from the mode when the bill is saved. Saving checks,
 * posts, then locks the bill and tells which selling prices changed. An imported order's id is
 * kept until the bill is posted, another bill is opened or NEW clears it, so that it goes only
 * with the bill made from that order.
 */
#include "presentation/purchasing/purchase_screen_state.h"

#include "core/stored_text.h"
#include "data/company_file/database_helper.h"
#include "data/postings/db_inventory.h"
#include "data/postings/posting.h"
#include "presentation/framework/app_utils.h"
#include "presentation/framework/balance_refusal.h"
#include "core/money.h"
#include "core/number_text.h"

#include <QDebug>

namespace {

// These texts are more than labels: they are posted with the bill, compared with the stored mode
// on reopening and matched by the screen's buttons, so another spelling would no longer fit bills
// already stored.
const QString kCash = QStringLiteral("CASH");
const QString kUpi = QStringLiteral("UPI");
const QString kCredit = QStringLiteral("CREDIT");
// The price changes a success message names one by one; the rest are counted.
constexpr int kPriceChangesNamed = 3;

// The names and selling prices of the bill's products, by id.
QHash<qint64, QVariantMap> sellingPrices(const QList<QVariantMap>& lines)
{
    // A product on two lines puts its id in twice; the result is keyed by id and holds one row for
    // it.
    QList<qint64> ids;
    for (const QVariantMap& line : lines)
        ids << line.value(QStringLiteral("id")).toLongLong();
    return Posting::productRows(DatabaseHelper::instance().database(), ids, QStringLiteral("name, selling_price"));
}

} // namespace

PurchaseScreenState::PurchaseScreenState(QObject* parent)
    : PurchaseDeskState(QStringLiteral("PURCHASE_BILL"), false, parent)
{
}

// ---- Loading and catalogue ----------------------------------------------------------------------------------

bool PurchaseScreenState::_loadPurchaseScreenDependencies()
{
    // The first function reads the accounts that UPI payment relies on, and the second is its
    // counterpart that drops them, so that accounts of an earlier read need not linger.
    return loadDeskReporting(
        QStringLiteral("purchase entry"),
        [this] { _cashAndBankAccounts = DatabaseHelper::instance().getCashAndBankAccounts(); },
        [this] { _cashAndBankAccounts.clear(); });
}

// ---- Lines ----------------------------------------------------------------------------------------------------

bool PurchaseScreenState::_addItemToPurchaseCart(const CatalogueProduct& product, const QString& quantityText,
                                                 const QString& costText)
{
    // The two captions match the field labels the screen gives its add-item dialog; change them
    // together.
    return putProductLine(product, quantityText, costText, QStringLiteral("Incoming Quantity (Units)"),
                          QStringLiteral("Incoming Cost Rate Per Unit"), defaultTaxPercent);
}

// ---- Supplier, payment ----------------------------------------------------------------------------------------

void PurchaseScreenState::linkSupplier(const QVariantMap& account)
{
    // The party is set first, and a refusal leaves the card text and the payment mode as they
    // were, so the three do not drift apart.
    if (!setParty(account.value(QStringLiteral("code")).toInt(), textOr(account, "name"), textOr(account, "state_region")))
        return;
    _supplierCardText = QStringLiteral("%1 [%2]").arg(textOr(account, "name"), textOr(account, "account_type"));
    _paymentMode = kCredit;
    // Totals are announced too, because the supplier's state takes part in how the tax is split.
    notify(Party | Totals);
}

void PurchaseScreenState::resetToCashPurchase()
{
    // The reverse of linkSupplier(): no party code and no state, which opens CASH and UPI again
    // and closes CREDIT.
    if (!setParty(std::nullopt, QString(), QString()))
        return;
    _supplierCardText = QStringLiteral("CASH PURCHASE");
    _paymentMode = kCash;
    notify(Party | Totals);
}

bool PurchaseScreenState::paymentModeChoosable(const QString& mode) const
{
    if (isReadOnly())
        return false;
    // A linked supplier leaves CREDIT as the one choice; without one, CASH and UPI are open and
    // CREDIT is refused, since there is nobody to owe the amount to.
    return selectedPartyCode() ? mode == kCredit : (mode == kCash || mode == kUpi);
}

void PurchaseScreenState::choosePaymentMode(const QString& mode)
{
    if (!paymentModeChoosable(mode))
        return;
    _paymentMode = mode;
    if (mode == kUpi) {
        // Without a bank account the card reads "Default Bank Ledger", and with an unnamed one
        // "Linked Bank Account". UPI can be chosen in both cases; a missing account is refused
        // only on saving.
        const std::optional<QVariantMap> bank = firstBankAccount();
        const QString name = bank ? textOr(*bank, "name") : QString();
        _supplierCardText = !bank ? QStringLiteral("Default Bank Ledger")
                                  : name.isEmpty() ? QStringLiteral("Linked Bank Account") : name;
    } else if (mode == kCash) {
        _supplierCardText = QStringLiteral("CASH PURCHASE");
    }
    // The mode changes no figure of the bill, so the totals are not announced.
    notify(Party);
}

std::optional<QVariantMap> PurchaseScreenState::firstBankAccount() const
{
    // The first BANK row in the order read wins, and cash accounts are passed over. The card text
    // and the posting both ask here, so the account shown is the one that pays.
    for (const QVariantMap& account : _cashAndBankAccounts)
        if (textOr(account, "account_type") == QLatin1String("BANK"))
            return account;
    return std::nullopt;
}

// ---- Save and print -------------------------------------------------------------------------------------------

void PurchaseScreenState::_showEmptyPurchaseCartWarning()
{
    userReport().error(QStringLiteral("Can not process the empty cart..."));
}

std::optional<QString> PurchaseScreenState::_submitWholesalePurchase()
{
    if (!canSave())
        return std::nullopt;
    // The year, the cart and the supplier's number are checked before the save is marked as
    // running, and each refusal leaves the bill as typed.
    if (!yearRefusal().isEmpty()) {
        userReport().error(yearRefusal());
        return std::nullopt;
    }
    if (lines().isEmpty()) {
        _showEmptyPurchaseCartWarning();
        return std::nullopt;
    }
    if (refDocNumber().trimmed().isEmpty()) {
        userReport().error(QStringLiteral("Please provide Supplier Invoice Number to Continue"));
        return std::nullopt;
    }
    // Needs its name: a named object lives until the method is left, through each return below,
    // while an unnamed one would end on this line.
    const SaveRunning saving(*this);
    try {
        const PurchaseTotals totals = _calculateInwardTaxBreakdownMetrics();
        qDebug().noquote() << QStringLiteral("Absolute total purchase value: ") + QString::number(totals.subtotal);

        // Stays empty for CREDIT, which skips the balance check and posts the bill without a
        // paying account.
        std::optional<int> payingAccount;
        if (_paymentMode == kCash) {
            payingAccount = cashAccountCode;
        } else if (_paymentMode == kUpi) {
            const std::optional<QVariantMap> bank = firstBankAccount();
            bool whole = false;
            // toInt() gives 0 for text that is no number, so the flag decides and not the value.
            // It also stays false when there is no bank account, which brings both cases to the
            // same refusal.
            const int code = bank ? textOr(*bank, "code").toInt(&whole) : 0;
            if (!whole) {
                userReport().error(QStringLiteral("No valid Bank account is configured for UPI payment."));
                return std::nullopt;
            }
            payingAccount = code;
        }
        if (payingAccount) {
            // The balance is held against the grand total and not the subtotal, as the tax is paid
            // from the same account, and this happens before anything is posted.
            const QVariantMap check = DatabaseHelper::instance().validatePaymentAccountBalance(*payingAccount, totals.grandTotal);
            if (!check.value(QStringLiteral("isValid")).toBool()) {
                userReport().error(balanceRefusal(check, *payingAccount, totals.grandTotal, false, currency()));
                return std::nullopt;
            }
        }

        InventoryQueries::PurchaseBillPosting bill;
        bill.lines = postingLines();
        bill.paymentMode = _paymentMode;
        bill.payingAccountCode = payingAccount;
        bill.partyCode = selectedPartyCode();
        // Empty for a bill typed by hand; for an imported one it ties the posting to its purchase
        // order.
        bill.purchaseOrderId = _importedOrderId;
        // Only the day is posted, as ISO text (yyyy-MM-dd); the time of day held by the state is
        // dropped.
        bill.billDate = refDocDate().date().toString(Qt::ISODate);
        bill.supplierBillNumber = refDocNumber().trimmed();
        bill.taxApplies = taxApplies();
        bill.voucherDate = voucherDate().date().toString(Qt::ISODate);
        // Has to be read before the posting, which can set new selling prices; afterwards the old
        // ones could no longer be compared.
        const QHash<qint64, QVariantMap> pricesBefore = sellingPrices(bill.lines);
        // A throw here skips the steps below, so the bill is not marked as saved and keeps its
        // link to the imported order for another attempt.
        const QString number = InventoryQueries::executePurchaseAndAddStock(bill);

        // The number shown until now was a preview; the one returned by the posting replaces it on
        // screen and in print.
        _postedNumber = number;
        _importedOrderId.reset();
        setVoucherNumber(number);
        setSaved(true);
        userReport().success(QStringLiteral("Purchase %1 successfully posted.").arg(number) + repricingNote(pricesBefore));
        refreshStockOfLines();
        return number;
    } catch (const std::exception& error) {
        reportFailure(QStringLiteral("Purchase posting failure: "), error, QStringLiteral("Error in Posting the Purchase Voucher"));
        return std::nullopt;
    }
}

QString PurchaseScreenState::repricingNote(const QHash<qint64, QVariantMap>& pricesBefore) const
{
    QHash<qint64, QVariantMap> pricesAfter;
    // The bill is already posted when this runs. A failed read therefore becomes part of the
    // success message; if it left this method, the caller would report the whole posting as
    // failed.
    try {
        pricesAfter = sellingPrices(postingLines());
    } catch (const std::exception& error) {
        return QStringLiteral(" The selling prices it set could not be read: ") + QString::fromUtf8(error.what());
    }
    QStringList changes;
    QList<qint64> seen;
    for (const QVariantMap& line : postingLines()) {
        const qint64 id = line.value(QStringLiteral("id")).toLongLong();
        // A product on several lines has one selling price, so its change is named and counted
        // once.
        if (seen.contains(id))
            continue;
        seen << id;
        const QVariant before = pricesBefore.value(id).value(QStringLiteral("selling_price"));
        const QVariant after = pricesAfter.value(id).value(QStringLiteral("selling_price"));
        // Products without a price now are passed over, and so are differences too small for the
        // desk's decimal places. A missing earlier price is compared as 0 and shown as "none".
        if (after.isNull() || Money::compare(before.toDouble(), after.toDouble(), decimalPlaces()) == 0)
            continue;
        changes << QStringLiteral("%1 %2 → %3").arg(pricesAfter.value(id).value(QStringLiteral("name")).toString(),
                                                     before.isNull() ? QStringLiteral("none") : money(before.toDouble()),
                                                     money(after.toDouble()));
    }
    if (changes.isEmpty())
        return QString();
    QString note = changes.size() == 1 ? QStringLiteral(" 1 selling price was set to the new cost plus the default markup: ")
                                       : QStringLiteral(" %1 selling prices were set to the new cost plus the default markup: ")
                                             .arg(changes.size());
    // With five changes the note says 5, names the first three and ends with "; and 2 more"; with
    // three or fewer, all are named.
    note += changes.mid(0, kPriceChangesNamed).join(QStringLiteral("; "));
    if (changes.size() > kPriceChangesNamed)
        note += QStringLiteral("; and %1 more").arg(changes.size() - kPriceChangesNamed);
    return note + QLatin1Char('.');
}

PurchaseInvoice PurchaseScreenState::printRecord() const
{
    PurchaseInvoice record;
    // The posted number comes first; the voucher number on screen is used only while nothing has
    // been posted or reopened.
    record.voucherNumber = _postedNumber.isEmpty() ? voucherNumber() : _postedNumber;
    record.voucherDate = refDocDate();
    const QVariantMap supplier = fillPrintedSupplier(record, _supplierCardText);
    // A bill without a supplier (or a supplier without a state) is supplied within the company's own state, as
    // its totals and its posting take it.
    record.state = printedState(textOr(supplier, "state_region"));
    record.paymentMode = _paymentMode;
    record.lines = printedLines(&PurchaseItem::costRate, QStringLiteral("Item"));
    record.taxApplicable = taxApplies();
    return record;
}

// ---- Purchase order import, stored bills, NEW -----------------------------------------------------------------

QList<QVariantMap> PurchaseScreenState::openPurchaseOrders()
{
    QList<QVariantMap> open;
    // A posted mark of 0 is an order not yet converted; the import refuses one marked 1.
    for (const QVariantMap& row : DatabaseHelper::instance().getDocumentVoucherHistory(QStringLiteral("PURCHASE_ORDER")))
        if (storedWhole(row.value(QStringLiteral("posted"))) == 0)
            open << row;
    return open;
}

bool PurchaseScreenState::_loadPurchaseOrderForImport(qint64 orderId)
{
    // Runs on the order row that readStoredOrder() passes in. Each refusal returns false before
    // the desk is changed, so the bill on screen stays as it was; the changes begin only once the
    // lines, the supplier and the number preview have been dealt with.
    const auto import = [this, orderId](const QVariantMap& order) {
        if (storedWhole(order.value(QStringLiteral("posted"))) == 1) {
            // The message names the converting document when its number is stored; a number
            // without a type is taken to be a PURCHASE_BILL.
            const QVariant type = order.value(QStringLiteral("posted_document_type"));
            const QString number = textOr(order, "posted_document_number");
            userReport().error(number.isEmpty()
                                     ? QStringLiteral("This Purchase Order has already been converted.")
                                     : QStringLiteral("This Purchase Order has already been converted to %1 %2.")
                                           .arg(type.isNull() ? QStringLiteral("PURCHASE_BILL") : type.toString(), number));
            return false;
        }
        const QList<QVariantMap> items = InventoryQueries::getDocumentVoucherItemsWithProducts(orderId);
        if (items.isEmpty()) {
            userReport().error(QStringLiteral("The selected Purchase Order contains no items."));
            return false;
        }
        const std::optional<int> partyCode = storedPartyCode(order);
        if (!partyCode) {
            userReport().error(QStringLiteral("The selected Purchase Order has no valid supplier."));
            return false;
        }
        const std::optional<QVariantMap> account = accountRow(*partyCode);
        if (!account) {
            userReport().error(QStringLiteral("Supplier linked to the Purchase Order was not found."));
            return false;
        }
        QList<DocumentLine> lines;
        QStringList dropped;
        // A figure the order does not hold in a readable form refuses the import, naming the line: none comes in at 0.
        const QString orderNamed = QStringLiteral("Purchase Order ") + textOr(order, "voucher_number");
        for (int i = 0; i < items.size(); ++i) {
            const DocumentLine line = storedLine(items.at(i), i + 1, orderNamed);
            // Such a line is left out and remembered by name, while the others still come in: an
            // order of four lines with one at quantity 0 brings in three, and the closing message
            // names the fourth.
            if (line.productId <= 0 || line.quantity <= 0) {
                qDebug().noquote() << QStringLiteral("Skipping purchase order line without a product or quantity: ") + line.name;
                dropped << line.name;
                continue;
            }
            lines << line;
        }
        if (lines.isEmpty()) {
            userReport().error(QStringLiteral("No valid items were found in the selected Purchase Order."));
            return false;
        }
        // The number shown before (perhaps a saved bill's) never stands for the new bill: none when it cannot be read.
        QString preview;
        QString previewFailure;
        // Has its own catch so that a failing preview does not stop the import; the number then
        // stays empty and the reason is reported once the order is on screen.
        try {
            preview = readNumberPreview();
        } catch (const std::exception& error) {
            previewFailure = AppUtils::errorText(error);
            qDebug().noquote() << QStringLiteral("Sequence preview failure: ") + previewFailure;
        }

        const QString storedName = textOr(*account, "name");
        const QString name = storedName.trimmed().isEmpty() ? QStringLiteral("—") : storedName;
        // The mark left by a saved or reopened bill is taken off first, so the order lands in a
        // bill that can be edited and saved.
        setSaved(false);
        _postedNumber.clear();
        setLines(lines);
        setParty(*partyCode, name, textOr(*account, "state_region"));
        // The stored flag says the reverse: is_non_tax 0 means that tax applies.
        setTaxAppliesQuietly(storedWhole(order.value(QStringLiteral("is_non_tax"))) == 0);
        _supplierCardText = name + QStringLiteral(" [SUPPLIER]");
        // Has to be CREDIT because a supplier is now set; paymentModeChoosable() allows no other
        // mode with one.
        _paymentMode = kCredit;
        const QDate today = QDate::currentDate();
        setVoucherDate(today);
        setReferenceDate(today);
        // The order knows nothing of the supplier's own bill number. Clearing it keeps an earlier
        // bill's number out, and saving is refused until one is typed.
        setReferenceNumber(QString());
        setVoucherNumber(preview);
        // Kept for the posting, which passes it on as purchaseOrderId.
        _importedOrderId = orderId;
        notify(Everything);
        if (!previewFailure.isEmpty())
            userReport().error(QStringLiteral("The next purchase bill number could not be read.\n") + previewFailure);
        const QString orderNumber = textOr(order, "voucher_number");
        if (dropped.isEmpty())
            userReport().success(QStringLiteral("Purchase Order %1 imported successfully.").arg(orderNumber));
        else // lines left behind: the notice stays until the person has seen which
            userReport().error(QStringLiteral("Purchase Order %1 imported without %2 of its lines (no product or no "
                                              "quantity): %3")
                                   .arg(orderNumber)
                                   .arg(dropped.size())
                                   .arg(dropped.join(QStringLiteral(", "))));
        qDebug().noquote() << QStringLiteral("Purchase order %1 imported into the purchase bill.").arg(orderId);
        return true;
    };
    return readStoredOrder(orderId, QStringLiteral("Purchase Order record not found."),
                           QStringLiteral("Purchase order import failure: "), QStringLiteral("Failed to import Purchase Order."),
                           import);
}

bool PurchaseScreenState::_loadHistoricalPurchaseInvoiceToWorkspace(qint64 voucherId)
{
    const auto read = [this, voucherId] {
        const std::optional<QVariantMap> bill = InventoryQueries::getInventoryVoucher(voucherId);
        // The id alone does not tell the kind of voucher, so one of another type is reported as
        // not found and does not fill the purchase desk.
        if (!bill || textOr(*bill, "voucher_type") != QLatin1String("PURCHASE_BILL")) {
            userReport().error(QStringLiteral("Purchase voucher not found."));
            return false;
        }
        StoredDocument document = storedDocument(InventoryQueries::getInventoryVoucherItemsWithProducts(voucherId),
                                                 QStringLiteral("Purchase Bill ") + textOr(*bill, "voucher_number"));
        // Stays on the card when the stored bill has no supplier.
        QString cardText = QStringLiteral("CASH PURCHASE");
        if (const std::optional<int> partyCode = storedPartyCode(*bill)) {
            document.partyCode = *partyCode;
            const std::optional<QVariantMap> account = accountRow(*partyCode);
            if (account && !textOr(*account, "name").isEmpty())
                cardText = textOr(*account, "name");
            document.partyName = cardText;
            document.partyState = account ? textOr(*account, "state_region") : QString();
        }
        document.voucherNumber = textOr(*bill, "voucher_number");
        document.voucherDate = requiredDay(*bill, "voucher_date", QStringLiteral("Purchase Bill ") + textOr(*bill, "voucher_number"),
                                           QStringLiteral("date"));
        document.refDocDate = storedDay(*bill, "bill_date"); // only shown: "—" when it names no day
        document.refDocNumber = textOr(*bill, "bill_no");

        setTaxAppliesQuietly(storedWhole(bill->value(QStringLiteral("is_non_tax"))) == 0);
        _supplierCardText = cardText;
        // A bill stored without a payment mode is shown as CASH.
        _paymentMode = bill->value(QStringLiteral("payment_mode")).isNull() ? kCash : textOr(*bill, "payment_mode");
        // Printing a reopened bill then uses its stored number.
        _postedNumber = document.voucherNumber;
        // An order imported earlier but not yet billed is let go here; its id must not follow into
        // a later posting.
        _importedOrderId.reset();
        return showReopened(document, QStringLiteral("Inward transaction loaded successfully!"));
    };
    return readStored(QStringLiteral("Purchase bill reopen failure: "),
                      QStringLiteral("Failed to map historical record to purchase cart."), read);
}

void PurchaseScreenState::_handleManualClearAndNewPurchaseSession()
{
    // Read before clearDocument() and put back after it, so the bill date is carried over into the
    // new entry.
    const QDateTime billDate = refDocDate();
    clearDocument();
    setReferenceDate(billDate.date());
    _supplierCardText = QStringLiteral("CASH PURCHASE");
    _paymentMode = kCash;
    setTaxAppliesQuietly(false);
    _importedOrderId.reset();
    _postedNumber.clear();
    // Announced before the reload, so the emptied bill is shown even when the reading fails; the
    // success message then stays away.
    notify(Everything);
    if (_loadPurchaseScreenDependencies())
        userReport().success(QStringLiteral("New purchase entry enabled.."));
}
