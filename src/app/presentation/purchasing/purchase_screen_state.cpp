#include "presentation/purchasing/purchase_screen_state.h"

#include "data/database_helper.h"
#include "data/db_inventory.h"
#include "data/sql.h"
#include "core/number_text.h"

#include <QDebug>
#include <QScopeGuard>

namespace {

const QString kCash = QStringLiteral("CASH");
const QString kUpi = QStringLiteral("UPI");
const QString kCredit = QStringLiteral("CREDIT");

QString value(const QVariantMap& row, const char* key)
{
    return row.value(QLatin1String(key)).toString();
}

} // namespace

PurchaseScreenState::PurchaseScreenState(QObject* parent)
    : PurchaseDeskState(QStringLiteral("PURCHASE_BILL"), false, parent)
{
}

// ---- Loading and catalogue ----------------------------------------------------------------------------------

bool PurchaseScreenState::_loadPurchaseScreenDependencies()
{
    setLoading(true);
    try {
        loadDesk();
        _cashAndBankAccounts = DatabaseHelper::instance().getCashAndBankAccounts();
    } catch (const std::exception& error) {
        _cashAndBankAccounts.clear();
        failLoad(QStringLiteral("purchase entry"), error);
        return false;
    }
    clearLoadFailure();
    setLoading(false);
    notify(Everything);
    return true;
}

// ---- Lines ----------------------------------------------------------------------------------------------------

bool PurchaseScreenState::_addItemToPurchaseCart(const CatalogueProduct& product, const QString& quantityText,
                                                 const QString& costText)
{
    return putProductLine(product, quantityText, costText, QStringLiteral("Incoming Quantity (Units)"),
                          QStringLiteral("Incoming Cost Rate Per Unit"), defaultTaxPercent);
}

// ---- Supplier, payment ----------------------------------------------------------------------------------------

void PurchaseScreenState::linkSupplier(const QVariantMap& account)
{
    if (!setParty(account.value(QStringLiteral("code")).toInt(), value(account, "name"), value(account, "state_region")))
        return;
    _supplierCardText = QStringLiteral("%1 [%2]").arg(value(account, "name"), value(account, "account_type"));
    _paymentMode = kCredit;
    notify(Party | Totals);
}

void PurchaseScreenState::resetToCashPurchase()
{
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
    return selectedPartyCode() ? mode == kCredit : (mode == kCash || mode == kUpi);
}

void PurchaseScreenState::choosePaymentMode(const QString& mode)
{
    if (!paymentModeChoosable(mode))
        return;
    _paymentMode = mode;
    if (mode == kUpi) {
        const std::optional<QVariantMap> bank = firstBankAccount();
        const QString name = bank ? value(*bank, "name") : QString();
        _supplierCardText = !bank ? QStringLiteral("Default Bank Ledger")
                                  : name.isEmpty() ? QStringLiteral("Linked Bank Account") : name;
    } else if (mode == kCash) {
        _supplierCardText = QStringLiteral("CASH PURCHASE");
    }
    notify(Party);
}

std::optional<QVariantMap> PurchaseScreenState::firstBankAccount() const
{
    for (const QVariantMap& account : _cashAndBankAccounts)
        if (value(account, "account_type") == QLatin1String("BANK"))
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
    if (lines().isEmpty()) {
        _showEmptyPurchaseCartWarning();
        return std::nullopt;
    }
    if (refDocNumber().trimmed().isEmpty()) {
        userReport().warning(QStringLiteral("Please provide Supplier Invoice Number to Continue"));
        return std::nullopt;
    }
    _saving = true;
    notify(Status);
    const auto finished = qScopeGuard([this] {
        _saving = false;
        notify(Status);
    });
    try {
        const PurchaseTotals totals = _calculateInwardTaxBreakdownMetrics();
        qDebug().noquote() << QStringLiteral("Absolute total purchase value: ") + QString::number(totals.subtotal);

        std::optional<int> payingAccount;
        if (_paymentMode == kCash) {
            payingAccount = cashAccountCode;
        } else if (_paymentMode == kUpi) {
            const std::optional<QVariantMap> bank = firstBankAccount();
            bool whole = false;
            const int code = bank ? value(*bank, "code").toInt(&whole) : 0;
            if (!whole) {
                userReport().error(QStringLiteral("No valid Bank account is configured for UPI payment."));
                return std::nullopt;
            }
            payingAccount = code;
        }
        if (payingAccount) {
            const QVariantMap check = DatabaseHelper::instance().validatePaymentAccountBalance(*payingAccount, totals.grandTotal);
            if (!check.value(QStringLiteral("isValid")).toBool()) {
                const QString name = check.value(QStringLiteral("accountName"), QStringLiteral("Selected Payment Account")).toString();
                userReport().warning(QStringLiteral("Insufficient balance in %1. Available: %2 | Required: %3")
                                         .arg(name, money(check.value(QStringLiteral("availableBalance"), 0.0).toDouble()),
                                              money(totals.grandTotal)));
                return std::nullopt;
            }
        }

        InventoryQueries::PurchaseBillPosting bill;
        for (const DocumentLine& line : lines())
            bill.lines.append({{QStringLiteral("id"), line.productId}, {QStringLiteral("name"), line.name},
                               {QStringLiteral("qty"), line.quantity}, {QStringLiteral("cost"), line.cost},
                               {QStringLiteral("tax_percent"), line.taxPercent}});
        bill.paymentMode = _paymentMode;
        bill.payingAccountCode = payingAccount;
        bill.partyCode = selectedPartyCode();
        bill.purchaseOrderId = _importedOrderId;
        bill.billDate = refDocDate().date().toString(Qt::ISODate);
        bill.supplierBillNumber = refDocNumber().trimmed();
        bill.taxApplies = taxApplies();
        bill.voucherDate = voucherDate().date().toString(Qt::ISODate);
        const QString number = InventoryQueries::executePurchaseAndAddStock(bill);

        _postedNumber = number;
        _importedOrderId.reset();
        setVoucherNumber(number);
        setSaved(true);
        userReport().success(QStringLiteral("Purchase %1 successfully posted.").arg(number));
        refreshStockOfLines();
        return number;
    } catch (const std::exception& error) {
        qWarning().noquote() << QStringLiteral("Purchase posting failure: ") + QString::fromUtf8(error.what());
        userReport().error(QStringLiteral("Error in Posting the Purchase Voucher"));
        return std::nullopt;
    }
}

PurchaseInvoice PurchaseScreenState::printRecord() const
{
    PurchaseInvoice record;
    record.voucherNumber = _postedNumber.isEmpty() ? voucherNumber() : _postedNumber;
    record.voucherDate = refDocDate();
    record.partyCode = selectedPartyCode().value_or(0);
    record.partyName = _supplierCardText;
    const QVariantMap supplier = supplierRow(selectedPartyCode()).value_or(QVariantMap());
    record.address = value(supplier, "address");
    record.phone = value(supplier, "phone");
    record.taxNumber = value(supplier, "gstin");
    // A bill without a supplier (or a supplier without a state) is supplied within the company's own state, as
    // its totals and its posting take it.
    const QString state = value(supplier, "state_region").trimmed();
    record.state = (state.isEmpty() ? companyState() : state).toUpper();
    record.paymentMode = _paymentMode;
    for (const DocumentLine& line : lines()) {
        PurchaseItem item;
        if (line.productId > 0)
            item.productId = line.productId;
        item.name = line.name.isEmpty() ? QStringLiteral("Item") : line.name;
        item.costRate = line.cost;
        item.quantity = line.quantity;
        item.unit = line.unit.isEmpty() ? QStringLiteral("PCS") : line.unit;
        item.taxPercent = line.taxPercent;
        record.lines << item;
    }
    record.taxApplicable = taxApplies();
    return record;
}

// ---- Purchase order import, stored bills, NEW -----------------------------------------------------------------

QList<QVariantMap> PurchaseScreenState::openPurchaseOrders()
{
    QList<QVariantMap> open;
    for (const QVariantMap& row : DatabaseHelper::instance().getDocumentVoucherHistory(QStringLiteral("PURCHASE_ORDER")))
        if (storedWhole(row.value(QStringLiteral("posted"))) == 0)
            open << row;
    return open;
}

bool PurchaseScreenState::_loadPurchaseOrderForImport(qint64 orderId)
{
    const bool wasLoading = isLoading();
    setLoading(true);
    const auto finished = qScopeGuard([this, wasLoading] { setLoading(wasLoading); });
    try {
        const std::optional<QVariantMap> order = InventoryQueries::getDocumentVoucher(orderId, QStringLiteral("PURCHASE_ORDER"));
        if (!order) {
            userReport().error(QStringLiteral("Purchase Order record not found."));
            return false;
        }
        if (storedWhole(order->value(QStringLiteral("posted"))) == 1) {
            const QVariant type = order->value(QStringLiteral("posted_document_type"));
            const QString number = value(*order, "posted_document_number");
            userReport().warning(number.isEmpty()
                                     ? QStringLiteral("This Purchase Order has already been converted.")
                                     : QStringLiteral("This Purchase Order has already been converted to %1 %2.")
                                           .arg(type.isNull() ? QStringLiteral("PURCHASE_BILL") : type.toString(), number));
            return false;
        }
        const QList<QVariantMap> items = InventoryQueries::getDocumentVoucherItemsWithProducts(orderId);
        if (items.isEmpty()) {
            userReport().warning(QStringLiteral("The selected Purchase Order contains no items."));
            return false;
        }
        bool codeOk = false;
        const int partyCode = order->value(QStringLiteral("party_code")).toInt(&codeOk);
        if (!codeOk || order->value(QStringLiteral("party_code")).isNull()) {
            userReport().error(QStringLiteral("The selected Purchase Order has no valid supplier."));
            return false;
        }
        const std::optional<QVariantMap> account = sql::row(
            DatabaseHelper::instance().database(), QStringLiteral("SELECT * FROM chart_of_accounts WHERE code = ?"), {partyCode});
        if (!account) {
            userReport().error(QStringLiteral("Supplier linked to the Purchase Order was not found."));
            return false;
        }
        QList<DocumentLine> lines;
        for (const QVariantMap& item : items) {
            const DocumentLine line = storedLine(item);
            if (line.productId <= 0 || line.quantity <= 0) {
                qDebug().noquote() << QStringLiteral("Skipping purchase order line without a product or quantity: ") + line.name;
                continue;
            }
            lines << line;
        }
        if (lines.isEmpty()) {
            userReport().warning(QStringLiteral("No valid items were found in the selected Purchase Order."));
            return false;
        }
        QString preview = voucherNumber();
        try {
            preview = readNumberPreview();
        } catch (const std::exception& error) {
            qDebug().noquote() << QStringLiteral("Sequence preview failure: ") + QString::fromUtf8(error.what());
        }

        const QString name = account->value(QStringLiteral("name")).isNull() ? QStringLiteral("Supplier") : value(*account, "name");
        setSaved(false);
        _postedNumber.clear();
        setLines(lines);
        setParty(partyCode, name, value(*account, "state_region"));
        setTaxAppliesQuietly(storedWhole(order->value(QStringLiteral("is_non_tax"))) == 0);
        _supplierCardText = name + QStringLiteral(" [SUPPLIER]");
        _paymentMode = kCredit;
        const QDate today = QDate::currentDate();
        setVoucherDate(today);
        setReferenceDate(today);
        setReferenceNumber(QString());
        setVoucherNumber(preview);
        _importedOrderId = orderId;
        notify(Everything);
        userReport().success(QStringLiteral("Purchase Order %1 imported successfully.").arg(value(*order, "voucher_number")));
        qDebug().noquote() << QStringLiteral("Purchase order %1 imported into the purchase bill.").arg(orderId);
        return true;
    } catch (const std::exception& error) {
        qWarning().noquote() << QStringLiteral("Purchase order import failure: ") + QString::fromUtf8(error.what());
        userReport().error(QStringLiteral("Failed to import Purchase Order."));
        return false;
    }
}

bool PurchaseScreenState::_loadHistoricalPurchaseInvoiceToWorkspace(qint64 voucherId)
{
    const bool wasLoading = isLoading();
    setLoading(true);
    const auto finished = qScopeGuard([this, wasLoading] { setLoading(wasLoading); });
    try {
        const std::optional<QVariantMap> bill = InventoryQueries::getInventoryVoucher(voucherId);
        if (!bill || value(*bill, "voucher_type") != QLatin1String("PURCHASE_BILL")) {
            userReport().warning(QStringLiteral("Purchase voucher not found."));
            return false;
        }
        StoredDocument document;
        for (const QVariantMap& item : InventoryQueries::getInventoryVoucherItemsWithProducts(voucherId))
            document.lines << storedLine(item);
        QString cardText = QStringLiteral("CASH PURCHASE");
        bool codeOk = false;
        const int partyCode = bill->value(QStringLiteral("party_code")).toInt(&codeOk);
        if (codeOk && !bill->value(QStringLiteral("party_code")).isNull()) {
            document.partyCode = partyCode;
            const std::optional<QVariantMap> account = sql::row(
                DatabaseHelper::instance().database(), QStringLiteral("SELECT name, state_region FROM chart_of_accounts WHERE code = ?"),
                {partyCode});
            if (account && !value(*account, "name").isEmpty())
                cardText = value(*account, "name");
            document.partyName = cardText;
            document.partyState = account ? value(*account, "state_region") : QString();
        }
        document.voucherNumber = value(*bill, "voucher_number");
        const QDate voucherDay = QDate::fromString(value(*bill, "voucher_date").left(10), Qt::ISODate);
        document.voucherDate = voucherDay.isValid() ? voucherDay.startOfDay() : QDateTime::currentDateTime();
        const QDate billDay = QDate::fromString(value(*bill, "bill_date").left(10), Qt::ISODate);
        document.refDocDate = billDay.isValid() ? billDay.startOfDay() : document.voucherDate;
        document.refDocNumber = value(*bill, "bill_no");
        document.taxEnabled = isTaxEnabled();
        document.discountType = QStringLiteral("NONE");

        setTaxAppliesQuietly(storedWhole(bill->value(QStringLiteral("is_non_tax"))) == 0);
        _supplierCardText = cardText;
        _paymentMode = bill->value(QStringLiteral("payment_mode")).isNull() ? kCash : value(*bill, "payment_mode");
        _postedNumber = document.voucherNumber;
        _importedOrderId.reset();
        showStoredDocument(document);
        userReport().success(QStringLiteral("Inward transaction loaded successfully!"));
        return true;
    } catch (const std::exception& error) {
        qWarning().noquote() << QStringLiteral("Purchase bill reopen failure: ") + QString::fromUtf8(error.what());
        userReport().error(QStringLiteral("Failed to map historical record to purchase cart."));
        return false;
    }
}

void PurchaseScreenState::_handleManualClearAndNewPurchaseSession()
{
    const QDateTime billDate = refDocDate();
    clearDocument();
    setReferenceDate(billDate.date());
    _supplierCardText = QStringLiteral("CASH PURCHASE");
    _paymentMode = kCash;
    setTaxAppliesQuietly(false);
    _importedOrderId.reset();
    _postedNumber.clear();
    notify(Everything);
    if (_loadPurchaseScreenDependencies())
        userReport().success(QStringLiteral("New purchase entry enabled.."));
}
