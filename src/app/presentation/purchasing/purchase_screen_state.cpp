#include "presentation/purchasing/purchase_screen_state.h"

#include "data/database_helper.h"
#include "data/db_inventory.h"
#include "domain/number_text.h"

#include <QDebug>
#include <QScopeGuard>
#include <cmath>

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
    : DocumentDeskCore(QStringLiteral("PURCHASE_BILL"), true, parent)
{
}

// ---- Loading and catalogue ----------------------------------------------------------------------------------

void PurchaseScreenState::_loadPurchaseScreenDependencies()
{
    setLoading(true);
    try {
        DatabaseHelper& helper = DatabaseHelper::instance();
        ProductCatalogue::Shared catalogue = ProductCatalogue::load(helper.database());
        const QList<QVariantMap> accounts = helper.getAllChartOfAccounts();
        QList<QVariantMap> cashAndBank = helper.getCashAndBankAccounts();
        const std::optional<QVariantMap> profile = helper.getCompanyProfile();
        QString preview = QStringLiteral("PUR/26-27/0001");
        try {
            preview = readNumberPreview();
        } catch (const std::exception& error) {
            qDebug().noquote() << QStringLiteral("Sequence preview query bypassed or missing method declaration: ")
                                      + QString::fromUtf8(error.what());
        }

        _catalogue = std::move(catalogue);
        _searchKeys.clear();
        _searchKeys.reserve(size_t(_catalogue->size()));
        _listed.clear();
        for (int i = 0; i < _catalogue->size(); ++i) {
            const CatalogueProduct& product = _catalogue->at(i);
            _searchKeys.push_back(product.name.toLower() + QChar(0x1f) + product.barcode.toLower());
            _listed.push_back(i);
        }
        _cashAndBankAccounts = std::move(cashAndBank);
        _suppliers.clear();
        for (const QVariantMap& account : accounts)
            if (value(account, "account_type") == QLatin1String("SUPPLIER"))
                _suppliers << account;
        setVoucherNumber(preview);
        if (profile) {
            applyCompanySettings(*profile);
            _taxApplies = isTaxEnabled();
        }
        setLoading(false);
        notify(Everything);
    } catch (const std::exception& error) {
        qWarning().noquote() << QStringLiteral("Purchase screen load failure: ") + QString::fromUtf8(error.what());
        userReport().error(QStringLiteral("Purchase entry could not be loaded: ") + QString::fromUtf8(error.what()));
    }
}

void PurchaseScreenState::setSearchText(const QString& text)
{
    _searchText = text;
    _onProductSearchFilterChanged();
}

void PurchaseScreenState::_onProductSearchFilterChanged()
{
    const QString query = _searchText.trimmed().toLower();
    _listed.clear();
    for (int i = 0; i < _catalogue->size(); ++i)
        if (query.isEmpty() || _searchKeys[size_t(i)].contains(query))
            _listed.push_back(i);
    notify(Catalogue);
}

QString PurchaseScreenState::formatQuantity(double quantity)
{
    if (quantity == std::trunc(quantity))
        return QString::number(qint64(quantity));
    return NumberText::fixed(quantity, 3);
}

// ---- Lines ----------------------------------------------------------------------------------------------------

bool PurchaseScreenState::_addItemToPurchaseCart(const CatalogueProduct& product, const QString& quantityText,
                                                 const QString& costText)
{
    if (isReadOnly())
        return true;
    const std::optional<double> quantity = NumberText::read(quantityText.trimmed());
    if (!quantity) {
        userReport().warning(QStringLiteral("Incoming Quantity (Units) must be a number."));
        return false;
    }
    const std::optional<double> cost = NumberText::read(costText.trimmed());
    if (!cost || *cost < 0) {
        userReport().warning(QStringLiteral("Incoming Cost Rate Per Unit must be a number of 0 or more."));
        return false;
    }
    if (*quantity <= 0)
        return true;
    DocumentLine line;
    line.productId = product.id;
    line.name = product.name;
    line.unit = product.unit.trimmed().isEmpty() ? QStringLiteral("PCS") : product.unit;
    line.quantity = *quantity;
    line.price = *cost;
    line.cost = *cost;
    line.taxPercent = product.taxPercent.value_or(defaultTaxPercent);
    const int at = lineOfProduct(product.id);
    if (at >= 0)
        replaceLine(at, line);
    else
        addLine(line);
    setSearchText(QString());
    return true;
}

void PurchaseScreenState::decreaseQuantity(int index)
{
    if (index < 0 || index >= lines().size())
        return;
    DocumentLine line = lines().at(index);
    if (line.quantity > 1) {
        line.quantity -= 1;
        replaceLine(index, line);
    } else {
        removeLine(index);
    }
}

void PurchaseScreenState::increaseQuantity(int index)
{
    if (index < 0 || index >= lines().size())
        return;
    DocumentLine line = lines().at(index);
    line.quantity += 1;
    replaceLine(index, line);
}

// ---- Supplier, payment, tax switch ----------------------------------------------------------------------------

QList<QVariantMap> PurchaseScreenState::filterSuppliers(const QString& text) const
{
    const QString query = text.trimmed().toLower();
    if (query.isEmpty())
        return _suppliers;
    QList<QVariantMap> found;
    for (const QVariantMap& supplier : _suppliers)
        if (value(supplier, "name").toLower().contains(query) || value(supplier, "phone").contains(query)
            || value(supplier, "state_region").toLower().contains(query))
            found << supplier;
    return found;
}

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

bool PurchaseScreenState::setTaxApplies(bool applies)
{
    if (isSaved())
        return false;
    _taxApplies = applies;
    notify(Header | Lines | Totals);
    return true;
}

// ---- Totals ---------------------------------------------------------------------------------------------------

double PurchaseScreenState::_totalRawProductCostAmount() const
{
    double total = 0.0;
    for (const DocumentLine& line : lines())
        total += line.cost * line.quantity;
    return total;
}

PurchaseTotals PurchaseScreenState::_calculateInwardTaxBreakdownMetrics() const
{
    QList<PurchaseLineFigures> figures;
    for (const DocumentLine& line : lines())
        figures.append({line.cost, line.quantity, line.taxPercent});
    return purchaseTotals(figures, _taxApplies, isInterState(), taxRegime(), decimalPlaces());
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
        bill.taxApplies = _taxApplies;
        bill.voucherDate = voucherDate().date().toString(Qt::ISODate);
        const QString number = InventoryQueries::executePurchaseAndAddStock(bill);

        _postedNumber = number;
        _importedOrderId.reset();
        setVoucherNumber(number);
        setSaved(true);
        userReport().success(QStringLiteral("Purchase %1 successfully posted.").arg(number));
        return number;
    } catch (const std::exception& error) {
        qWarning().noquote() << QStringLiteral("Purchase posting failure: ") + QString::fromUtf8(error.what());
        userReport().error(QStringLiteral("Error in Posting the Purchase Voucher"));
        return std::nullopt;
    }
}

std::optional<QVariantMap> PurchaseScreenState::linkedSupplierRow() const
{
    const std::optional<int> code = selectedPartyCode();
    if (code)
        for (const QVariantMap& supplier : _suppliers)
            if (supplier.value(QStringLiteral("code")).toInt() == *code)
                return supplier;
    return std::nullopt;
}

PurchaseInvoice PurchaseScreenState::printRecord() const
{
    PurchaseInvoice record;
    record.voucherNumber = _postedNumber.isEmpty() ? voucherNumber() : _postedNumber;
    record.voucherDate = refDocDate();
    record.partyCode = selectedPartyCode().value_or(0);
    record.partyName = _supplierCardText;
    const QVariantMap supplier = linkedSupplierRow().value_or(QVariantMap());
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
    record.taxApplicable = _taxApplies;
    return record;
}
