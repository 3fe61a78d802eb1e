#include "presentation/purchasing/purchase_order_screen_state.h"

#include "data/database_helper.h"
#include "data/db_inventory.h"
#include "data/sql.h"

#include <QDebug>
#include <QScopeGuard>

namespace {

const QString kNoSupplier = QStringLiteral("Select Supplier for Purchase Order");

QString value(const QVariantMap& row, const char* key)
{
    return row.value(QLatin1String(key)).toString();
}

} // namespace

PurchaseOrderScreenState::PurchaseOrderScreenState(QObject* parent)
    : PurchaseDeskState(QStringLiteral("PURCHASE_ORDER"), true, parent), _supplierLabel(kNoSupplier)
{
}

bool PurchaseOrderScreenState::_loadPurchaseOrderDependencies()
{
    setLoading(true);
    try {
        loadDesk();
    } catch (const std::exception& error) {
        failLoad(QStringLiteral("purchase order entry"), error);
        return false;
    }
    clearLoadFailure();
    setLoading(false);
    notify(Everything);
    return true;
}

bool PurchaseOrderScreenState::_addItemToOrderCart(const CatalogueProduct& product, const QString& quantityText,
                                                   const QString& rateText)
{
    return putProductLine(product, quantityText, rateText, QStringLiteral("Ordered Quantity (Units)"),
                          QStringLiteral("Estimated Rate Per Unit"), 0.0);
}

void PurchaseOrderScreenState::chooseSupplier(const QVariantMap& account)
{
    if (!setParty(account.value(QStringLiteral("code")).toInt(), value(account, "name"), value(account, "state_region")))
        return;
    _supplierLabel = value(account, "name") + QStringLiteral(" [Supplier]");
    notify(Party | Totals);
}

void PurchaseOrderScreenState::clearSupplier()
{
    if (!setParty(std::nullopt, QString(), QString()))
        return;
    _supplierLabel = kNoSupplier;
    notify(Party | Totals);
}

bool PurchaseOrderScreenState::setExpectedDelivery(const QDate& day)
{
    if (isReadOnly() || !day.isValid())
        return false;
    _expectedDelivery = day.startOfDay();
    notify(Header);
    return true;
}

bool PurchaseOrderScreenState::_submitPurchaseOrder()
{
    if (!canSave())
        return false;
    if (lines().isEmpty()) {
        userReport().error(QStringLiteral("Cannot process an empty order cart."));
        return false;
    }
    if (!selectedPartyCode()) {
        userReport().warning(QStringLiteral("Please select a supplier for the purchase order."));
        return false;
    }
    _saving = true;
    notify(Status);
    const auto finished = qScopeGuard([this] {
        _saving = false;
        notify(Status);
    });
    try {
        const PurchaseTotals totals = purchaseFigures();
        QList<QVariantMap> cart;
        for (const DocumentLine& line : lines())
            cart.append({{QStringLiteral("id"), line.productId}, {QStringLiteral("name"), line.name},
                         {QStringLiteral("qty"), line.quantity}, {QStringLiteral("cost"), line.cost},
                         {QStringLiteral("tax_percent"), line.taxPercent}});
        const qint64 orderId = InventoryQueries::executeDocumentVoucher(
            !taxApplies(), cart, *selectedPartyCode(), taxRegime(), voucherDate().date().toString(Qt::ISODate),
            totals.tax.cgst, totals.tax.igst, totals.tax.sgst, totals.grandTotal, totals.tax.vat,
            _expectedDelivery.date().toString(Qt::ISODate));
        // The number the order was stored under (another order saved since the preview moves it on).
        const QString number = sql::scalar(DatabaseHelper::instance().database(),
                                           QStringLiteral("SELECT voucher_number FROM document_vouchers WHERE id = ?"), {orderId})
                                   .toString();
        setVoucherNumber(number);
        setSaved(true);
        userReport().success(QStringLiteral("Purchase Order posted successfully saved!"));
        return true;
    } catch (const std::exception& error) {
        qWarning().noquote() << QStringLiteral("PO Submission Exception: ") + QString::fromUtf8(error.what());
        userReport().error(QStringLiteral("Failed to save purchase order."));
        return false;
    }
}

void PurchaseOrderScreenState::newOrder()
{
    clearDocument();
    _supplierLabel = kNoSupplier;
    setTaxAppliesQuietly(false);
    notify(Everything);
    if (_loadPurchaseOrderDependencies())
        userReport().success(QStringLiteral("New purchase order session enabled."));
}

bool PurchaseOrderScreenState::_loadHistoricalPurchaseOrderToWorkspace(qint64 orderId)
{
    const bool wasLoading = isLoading();
    setLoading(true);
    const auto finished = qScopeGuard([this, wasLoading] { setLoading(wasLoading); });
    try {
        const std::optional<QVariantMap> order = InventoryQueries::getDocumentVoucher(orderId, QStringLiteral("PURCHASE_ORDER"));
        if (!order) {
            userReport().error(QStringLiteral("Purchase order record not found."));
            return false;
        }
        StoredDocument document;
        for (const QVariantMap& item : InventoryQueries::getDocumentVoucherItemsWithProducts(orderId))
            document.lines << storedLine(item);
        QString label = kNoSupplier;
        bool codeOk = false;
        const int partyCode = order->value(QStringLiteral("party_code")).toInt(&codeOk);
        if (codeOk && !order->value(QStringLiteral("party_code")).isNull()) {
            document.partyCode = partyCode;
            const std::optional<QVariantMap> account = sql::row(
                DatabaseHelper::instance().database(),
                QStringLiteral("SELECT name, state_region FROM chart_of_accounts WHERE code = ?"), {partyCode});
            if (account) {
                label = value(*account, "name") + QStringLiteral(" [Supplier]");
                document.partyName = value(*account, "name");
                document.partyState = value(*account, "state_region");
            }
        }
        document.voucherNumber = order->value(QStringLiteral("voucher_number")).isNull() ? voucherNumber()
                                                                                         : value(*order, "voucher_number");
        const QDate day = QDate::fromString(value(*order, "voucher_date").left(10), Qt::ISODate);
        document.voucherDate = day.isValid() ? day.startOfDay() : QDateTime::currentDateTime();
        document.refDocDate = document.voucherDate;
        document.taxEnabled = isTaxEnabled();
        document.discountType = QStringLiteral("NONE");
        const QDate delivery = QDate::fromString(value(*order, "valid_until").left(10), Qt::ISODate);

        setTaxAppliesQuietly(storedWhole(order->value(QStringLiteral("is_non_tax"))) == 0);
        _supplierLabel = label;
        if (delivery.isValid())
            _expectedDelivery = delivery.startOfDay();
        showStoredDocument(document);
        userReport().success(QStringLiteral("Purchase Order loaded successfully!"));
        return true;
    } catch (const std::exception& error) {
        qWarning().noquote() << QStringLiteral("Failed workspace mapping sequence trace: ") + QString::fromUtf8(error.what());
        userReport().error(QStringLiteral("Failed to map historical record to purchase order cart."));
        return false;
    }
}

PurchaseOrder PurchaseOrderScreenState::printRecord() const
{
    PurchaseOrder record;
    record.voucherNumber = voucherNumber();
    record.voucherDate = voucherDate();
    record.partyCode = selectedPartyCode().value_or(0);
    record.partyName = _supplierLabel;
    const QVariantMap supplier = supplierRow(selectedPartyCode()).value_or(QVariantMap());
    record.address = value(supplier, "address");
    record.phone = value(supplier, "phone");
    record.taxNumber = value(supplier, "gstin");
    record.email = value(supplier, "email");
    // The place of supply the totals used: the supplier's state, the company's own when it has none.
    const QString state = partyState().trimmed();
    record.state = (state.isEmpty() ? companyState() : state).toUpper();
    record.expectedDelivery = _expectedDelivery;
    for (const DocumentLine& line : lines()) {
        PurchaseOrderItem item;
        if (line.productId > 0)
            item.productId = line.productId;
        item.name = line.name;
        item.rate = line.cost;
        item.quantity = line.quantity;
        item.unit = line.unit.isEmpty() ? QStringLiteral("PCS") : line.unit;
        item.taxPercent = line.taxPercent;
        record.lines << item;
    }
    record.taxApplicable = taxApplies();
    return record;
}
