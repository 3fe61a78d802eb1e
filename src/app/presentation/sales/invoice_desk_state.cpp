#include "presentation/sales/invoice_desk_state.h"

#include "data/database_helper.h"
#include "data/sql.h"
#include "domain/number_text.h"
#include "domain/tax_accounting_engine.h"
#include "presentation/sales/sales_invoice_history.h"
#include "presentation/sales/sales_invoice_save_workflow.h"

#include <QDebug>
#include <QStringMatcher>
#include <QTimer>
#include <algorithm>
#include <cmath>
#include <exception>
#include <utility>

namespace {

const QString kWalkInName = QStringLiteral("Walk-In / Cash in Hand Client");
const QString kCash = QStringLiteral("CASH");
const QString kUpi = QStringLiteral("UPI");
const QString kCredit = QStringLiteral("CREDIT");
constexpr double kTolerance = 1e-9;

// Typed text read as a real number; nothing when it is not one (infinities and NaN included).
std::optional<double> parseReal(const QString& text)
{
    bool ok = false;
    const double value = text.trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(value))
        return std::nullopt;
    return value;
}

std::optional<int> parseWhole(const QString& text)
{
    bool ok = false;
    const int value = text.trimmed().toInt(&ok);
    return ok ? std::optional<int>(value) : std::nullopt;
}

QString text(const QVariant& value, const QString& fallback = {})
{
    return value.isNull() ? fallback : value.toString();
}

bool isCashOrBank(const std::optional<int>& code)
{
    return !code || *code == InvoiceDeskState::cashAccountCode || *code == InvoiceDeskState::bankAccountCode;
}

// Search key of a catalogue row: its four searched texts, lower-cased, joined by a character that is never typed
// (so a search text never matches across two of them).
const QChar kKeySeparator(0x1F);
QString searchKey(const QVariantMap& product)
{
    return QStringList{text(product.value(QStringLiteral("name"))), text(product.value(QStringLiteral("barcode"))),
                       text(product.value(QStringLiteral("item_code"))),
                       text(product.value(QStringLiteral("unit")), QStringLiteral("PCS"))}
        .join(kKeySeparator)
        .toLower();
}

} // namespace

InvoiceDeskState::InvoiceDeskState(bool spareParts, QObject* parent)
    : QObject(parent), _spareParts(spareParts)
{
}

InvoiceDeskState::~InvoiceDeskState() = default;

QString InvoiceDeskState::money(double amount) const
{
    return NumberText::money(_currencySymbol, amount, _decimalPlaces);
}

QString InvoiceDeskState::stockMoment() const
{
    return SalesInvoiceSaveWorkflow::storedVoucherDate(_voucherDate.date(), QTime::currentTime());
}

// ---- Loading ------------------------------------------------------------------------------------------------

void InvoiceDeskState::_loadBillingScreenData()
{
    _isLoading = true;
    emit changed();
    QList<QVariantMap> products, accounts, cashAndBank;
    std::optional<QVariantMap> profile;
    DatabaseHelper& helper = DatabaseHelper::instance();
    try {
        if (!_spareParts)
            products = helper.getAllProducts();
        accounts = helper.getAllChartOfAccounts();
        cashAndBank = helper.getCashAndBankAccounts();
        profile = helper.getCompanyProfile();
        _voucherNumber = helper.getNextVoucherNumberPlaceholder(QStringLiteral("SALES_INVOICE"));
    } catch (const std::exception& error) {
        // The desk stays on its progress indicator; the way out is the Dashboard button.
        qWarning().noquote() << "Invoice desk load failed:" << error.what();
        return;
    }

    takeLoadedCatalogue(products);
    _customerAccounts.clear();
    for (const QVariantMap& account : accounts)
        if (account.value(QStringLiteral("account_type")).toString() == QLatin1String("CUSTOMER"))
            _customerAccounts.append(account);

    _upiAccountName = QStringLiteral("Default Bank / UPI Settlement Account");
    for (const QVariantMap& account : cashAndBank) {
        if (account.value(QStringLiteral("code")).toInt() == bankAccountCode) {
            const QString name = text(account.value(QStringLiteral("name")));
            _upiAccountName = name.isEmpty() ? QStringLiteral("Bank / UPI Account") : name;
            break;
        }
    }

    _selectedPartyCode = cashAccountCode;
    _selectedCustomerName = kWalkInName;
    _paymentMode = kCash;
    if (profile) {
        _isTaxEnabled = profile->value(QStringLiteral("tax_enabled"), 0).toInt() == 1;
        _currencySymbol = text(profile->value(QStringLiteral("currency_symbol")), QStringLiteral("₹"));
        const QVariant decimals = profile->value(QStringLiteral("decimal_places"));
        _decimalPlaces = decimals.isNull() ? 2 : std::clamp(decimals.toInt(), 0, 6);
        _taxRegime = text(profile->value(QStringLiteral("tax_regime")), QStringLiteral("INDIAN_GST"));
    }
    _isLoading = false;
    emit changed();
}

void InvoiceDeskState::setSearchText(const QString& text)
{
    _searchCtrl = text;
    _filterProductCatalogStream();
}

void InvoiceDeskState::_handleManualClearAndNewSession()
{
    _cartItems.clear();
    _importedDeliveryOrderIds.clear();
    _historicalHeader.reset();
    _selectedPartyCode = cashAccountCode;
    _selectedCustomerName = QStringLiteral("CASH CUSTOMER / Click here to Select Credit Customers");
    _paymentMode = kCash;
    _isSavedInvoice = false;
    _voucherDate = QDateTime::currentDateTime();
    _refDocDate = _voucherDate;
    _discountAmountCtrl.clear();
    _discountPercentCtrl.clear();
    _narrationCtrl.clear();
    _refDocNumberCtrl.clear();
    _discountType = QStringLiteral("NONE");
    emit changed();
    _loadBillingScreenData();
}

// ---- Lines --------------------------------------------------------------------------------------------------

InvoiceDeskState::LineCheck InvoiceDeskState::checkNewLine(const QVariantMap& product, const QString& quantityText,
                                                           const QString& priceText, const QString& referenceText) const
{
    LineCheck check;
    check.quantity = parseWhole(quantityText).value_or(0);
    check.price = parseReal(priceText).value_or(NumberText::lenient(product.value(QStringLiteral("selling_price"))));
    check.reference = referenceText.trimmed();
    if (check.quantity <= 0) {
        check.message = QStringLiteral("Please enter a valid quantity greater than 0");
        return check;
    }

    const qint64 productId = product.value(QStringLiteral("id")).toLongLong();
    double balance = 0;
    try {
        balance = DatabaseHelper::instance().getHistoricalStockCumulative(productId, stockMoment());
    } catch (const std::exception& error) {
        qWarning().noquote() << "Stock as of the invoice date could not be read:" << error.what();
        return check; // refused without a message
    }

    double inCart = 0;
    for (int i = 0; i < _cartItems.size(); ++i) {
        if (_cartItems[i].value(QStringLiteral("id")).toLongLong() == productId) {
            check.index = i;
            inCart = NumberText::lenient(_cartItems[i].value(QStringLiteral("qty")));
            break;
        }
    }
    const double total = inCart + check.quantity;
    if (total > balance + kTolerance) {
        const QDate day = _voucherDate.date();
        check.error = true;
        check.message = QStringLiteral("BACKDATED STOCK VIOLATION!\n• Current live stock is: %1\n• Available stock on "
                                       "%2-%3-%4 was only: %5\nYou cannot sell %6 units on this date.")
                            .arg(NumberText::real(NumberText::lenient(product.value(QStringLiteral("stock_quantity")))))
                            .arg(day.day())
                            .arg(day.month())
                            .arg(day.year())
                            .arg(NumberText::real(balance), NumberText::real(total));
        return check;
    }

    check.cost = NumberText::lenient(product.value(QStringLiteral("purchase_price")));
    // A negative price could be authorised as a loss but never saved: refuse it here, as an edited line does.
    if (check.price < 0) {
        check.message = QStringLiteral("Selling price cannot be negative.");
        return check;
    }
    check.outcome = check.price >= check.cost - kTolerance ? LineCheck::accepted : LineCheck::needsLossAuthorisation;
    return check;
}

InvoiceDeskState::LineCheck InvoiceDeskState::checkLineUpdate(int index, const QString& quantityText,
                                                              const QString& priceText, const QString& referenceText) const
{
    LineCheck check;
    check.index = index;
    if (index < 0 || index >= _cartItems.size())
        return check;
    const QVariantMap& line = _cartItems[index];
    const int oldQuantity = static_cast<int>(NumberText::lenient(line.value(QStringLiteral("qty"))));
    check.quantity = parseWhole(quantityText).value_or(oldQuantity);
    check.price = parseReal(priceText).value_or(NumberText::lenient(line.value(QStringLiteral("price"))));
    check.reference = referenceText.trimmed();
    if (check.quantity <= 0) {
        check.message = QStringLiteral("Please enter a valid quantity greater than 0.");
        return check;
    }
    if (check.price < 0) {
        check.message = QStringLiteral("Selling price cannot be negative.");
        return check;
    }

    std::optional<QVariantMap> record;
    try {
        record = productRecord(line.value(QStringLiteral("id")).toLongLong());
    } catch (const std::exception& error) {
        qWarning().noquote() << "Product of the cart line could not be read:" << error.what();
    }
    const QVariant storedCost = record ? record->value(QStringLiteral("purchase_price")) : QVariant();
    check.cost = storedCost.isNull() ? NumberText::lenient(line.value(QStringLiteral("cost_rate"))) : NumberText::lenient(storedCost);
    const QVariant stock = record ? record->value(QStringLiteral("stock_quantity")) : QVariant();

    const int increase = check.quantity - oldQuantity;
    if (increase > 0 && !stock.isNull() && increase > NumberText::lenient(stock) + kTolerance) {
        check.error = true;
        check.message = QStringLiteral("Cannot adjust quantity.\nAdditional quantity requested: %1\nAvailable stock: %2")
                            .arg(increase)
                            .arg(NumberText::fixed(NumberText::lenient(stock), 0));
        return check;
    }
    check.outcome = check.price >= check.cost - kTolerance ? LineCheck::accepted : LineCheck::needsLossAuthorisation;
    return check;
}

void InvoiceDeskState::_commitItemToCartTray(const QVariantMap& product, int index, int quantity,
                                             const QString& reference, double price)
{
    if (_isSavedInvoice)
        return;
    if (index >= 0 && index < _cartItems.size()) {
        QVariantMap& line = _cartItems[index];
        line.insert(QStringLiteral("qty"), static_cast<int>(NumberText::lenient(line.value(QStringLiteral("qty")))) + quantity);
        line.insert(QStringLiteral("price"), price);
        if (!reference.isEmpty())
            line.insert(QStringLiteral("item_reference"), reference);
    } else {
        const QVariant cost = product.value(QStringLiteral("purchase_price"));
        const QVariant tax = product.value(QStringLiteral("tax_percent"));
        _cartItems.append({{QStringLiteral("id"), product.value(QStringLiteral("id")).toLongLong()},
                           {QStringLiteral("name"), text(product.value(QStringLiteral("name")))},
                           {QStringLiteral("qty"), quantity},
                           {QStringLiteral("unit"), text(product.value(QStringLiteral("unit")), QStringLiteral("PCS"))},
                           {QStringLiteral("price"), price},
                           {QStringLiteral("cost_rate"), cost.isNull() ? 0.0 : NumberText::lenient(cost)},
                           {QStringLiteral("tax_percent"), tax.isNull() ? 18.0 : NumberText::lenient(tax)},
                           {QStringLiteral("discount_amount"), 0.0},
                           {QStringLiteral("item_reference"), reference}});
    }
    emit changed();
}

void InvoiceDeskState::applyLineUpdate(int index, int quantity, double price, const QString& reference)
{
    if (_isSavedInvoice)
        return;
    if (index < 0 || index >= _cartItems.size())
        return;
    QVariantMap& line = _cartItems[index];
    line.insert(QStringLiteral("qty"), quantity);
    line.insert(QStringLiteral("price"), price);
    line.insert(QStringLiteral("item_reference"), reference);
    emit changed();
}

void InvoiceDeskState::removeLine(int index)
{
    if (_isSavedInvoice)
        return;
    if (index < 0 || index >= _cartItems.size())
        return;
    _cartItems.removeAt(index);
    emit changed();
}

// ---- Header, customer, settlement ---------------------------------------------------------------------------

bool InvoiceDeskState::setInvoiceDate(const QDate& day)
{
    if (invoiceDateLocked() || _isSavedInvoice)
        return false;
    if (day.isValid() && day != _voucherDate.date()) {
        _voucherDate = QDateTime(day, QTime(0, 0));
        emit changed();
    }
    return true;
}

void InvoiceDeskState::setReferenceDate(const QDate& day)
{
    if (_isSavedInvoice)
        return;
    if (!day.isValid())
        return;
    _refDocDate = QDateTime(day, QTime(0, 0));
    emit changed();
}

void InvoiceDeskState::setReferenceNumber(const QString& text)
{
    if (_isSavedInvoice)
        return;
    _refDocNumberCtrl = text;
}

void InvoiceDeskState::setNarration(const QString& text)
{
    if (_isSavedInvoice)
        return;
    _narrationCtrl = text;
}

void InvoiceDeskState::pickCustomer(const QVariantMap& account)
{
    if (_isSavedInvoice)
        return;
    const int code = account.value(QStringLiteral("code")).toInt();
    _selectedPartyCode = code;
    _selectedCustomerName = text(account.value(QStringLiteral("name")));
    _paymentMode = code == cashAccountCode ? kCash : kCredit;
    emit changed();
}

void InvoiceDeskState::assignCashAccount()
{
    if (_isSavedInvoice)
        return;
    _selectedPartyCode = cashAccountCode;
    _selectedCustomerName = kWalkInName;
    _paymentMode = kCash;
    emit changed();
}

bool InvoiceDeskState::settlementChoosable(const QString& mode) const
{
    if (mode == kCredit)
        return !isCashOrBank(_selectedPartyCode);
    return (mode == kCash || mode == kUpi) && isCashOrBank(_selectedPartyCode);
}

void InvoiceDeskState::chooseSettlement(const QString& mode)
{
    if (_isSavedInvoice)
        return;
    if (!settlementChoosable(mode) || mode == _paymentMode)
        return;
    if (mode == kCash) {
        _selectedPartyCode = cashAccountCode;
        _selectedCustomerName = kWalkInName;
    } else if (mode == kUpi) {
        _selectedPartyCode = bankAccountCode;
        _selectedCustomerName = _upiAccountName;
    }
    _paymentMode = mode;
    emit changed();
}

QList<QVariantMap> InvoiceDeskState::filterCustomers(const QList<QVariantMap>& accounts, const QString& text)
{
    if (text.isEmpty())
        return accounts;
    const QString needle = text.toLower();
    QList<QVariantMap> result;
    for (const QVariantMap& account : accounts)
        if (account.value(QStringLiteral("name")).toString().toLower().contains(needle))
            result.append(account);
    return result;
}

// ---- Discount and totals ------------------------------------------------------------------------------------

void InvoiceDeskState::setDiscountType(const QString& type)
{
    if (_isSavedInvoice)
        return;
    _discountType = type;
    if (type != QLatin1String("AMOUNT"))
        _discountAmountCtrl.clear();
    if (type != QLatin1String("PERCENT"))
        _discountPercentCtrl.clear();
    emit changed();
}

void InvoiceDeskState::setDiscountPercentText(const QString& text)
{
    if (_isSavedInvoice)
        return;
    _discountPercentCtrl = text;
    emit changed();
}

void InvoiceDeskState::setDiscountAmountText(const QString& text)
{
    if (_isSavedInvoice)
        return;
    _discountAmountCtrl = text;
    emit changed();
}

double InvoiceDeskState::_calculateDiscountAmount(double subtotal) const
{
    if (subtotal <= 0)
        return 0;
    const QString type = _discountType.toUpper();
    if (type == QLatin1String("PERCENT")) {
        const double percent = std::clamp(parseReal(_discountPercentCtrl).value_or(0), 0.0, 100.0);
        return std::clamp(percent / 100.0 * subtotal, 0.0, subtotal);
    }
    if (type == QLatin1String("AMOUNT"))
        return std::clamp(parseReal(_discountAmountCtrl).value_or(0), 0.0, subtotal);
    return 0;
}

QVariantMap InvoiceDeskState::_calculateCurrentInvoiceMetrics() const
{
    if (!_historicalHeader) {
        const double percent = std::clamp(parseReal(_discountPercentCtrl).value_or(0), 0.0, 100.0);
        const double amount = std::max(parseReal(_discountAmountCtrl).value_or(0), 0.0);
        return TaxAccountingEngine::calculateTaxBreakdownMetrics(_cartItems, _isTaxEnabled, _discountType, percent, amount);
    }
    const QVariantMap& header = *_historicalHeader;
    const double tax = NumberText::lenient(header.value(QStringLiteral("cgst_total"))) + NumberText::lenient(header.value(QStringLiteral("sgst_total")))
        + NumberText::lenient(header.value(QStringLiteral("igst_total"))) + NumberText::lenient(header.value(QStringLiteral("vat_total")));
    const double total = NumberText::lenient(header.value(QStringLiteral("total_amount")));
    double gross = 0;
    for (const QVariantMap& line : _cartItems)
        gross += NumberText::lenient(line.value(QStringLiteral("price"))) * NumberText::lenient(line.value(QStringLiteral("qty")));
    return {{QStringLiteral("subtotal"), total - tax + _calculateDiscountAmount(gross)},
            {QStringLiteral("tax"), tax},
            {QStringLiteral("grand_total"), total},
            {QStringLiteral("lines"), QVariantList()}};
}

void InvoiceDeskState::setLoading(bool loading)
{
    _isLoading = loading;
    emit changed();
}

void InvoiceDeskState::setSavedInvoice(bool saved)
{
    _isSavedInvoice = saved;
    emit changed();
}

void InvoiceDeskState::setVoucherNumber(const QString& number)
{
    _voucherNumber = number;
    emit changed();
}

void InvoiceDeskState::setHistoricalHeader(const std::optional<QVariantMap>& header)
{
    _historicalHeader = header;
    emit changed();
}

void InvoiceDeskState::showStoredInvoice(const SalesInvoiceHistory::ReopenedInvoice& invoice)
{
    _isSavedInvoice = true;
    _historicalHeader = invoice.header;
    _isTaxEnabled = invoice.taxEnabled;
    if (invoice.taxRegime)
        _taxRegime = *invoice.taxRegime;
    _voucherNumber = invoice.voucherNumber;
    _voucherDate = invoice.voucherDate;
    _selectedPartyCode = invoice.partyCode;
    _selectedCustomerName = invoice.partyLabel;
    _paymentMode = invoice.paymentMode;
    _refDocNumberCtrl = invoice.refDocNumber;
    _refDocDate = invoice.refDocDate;
    _narrationCtrl = invoice.narration;
    _discountType = invoice.discountType;
    _discountPercentCtrl.clear();
    _discountAmountCtrl = invoice.discountAmountText;
    _cartItems = invoice.cart;
    emit changed();
}

// ---- General form -------------------------------------------------------------------------------------------

BillingScreenState::BillingScreenState(QObject* parent) : InvoiceDeskState(false, parent) {}

void BillingScreenState::takeLoadedCatalogue(const QList<QVariantMap>& products)
{
    _allProducts = products;
    _filteredProducts = _allProducts;
    _searchKeys.clear();
    _keyStarts.clear();
    _keyStarts.reserve(products.size() + 1);
    for (const QVariantMap& product : products) {
        _keyStarts.append(_searchKeys.size());
        _searchKeys += searchKey(product);
        _searchKeys += kKeySeparator;
    }
    _keyStarts.append(_searchKeys.size());
    _lastMatches.clear();
    _lastSearch.clear();
}

QList<int> BillingScreenState::matchingRows(const QString& needle) const
{
    QList<int> rows;
    if (needle.contains(kKeySeparator))
        return rows;
    const QStringMatcher matcher(needle);
    const auto keyOf = [this](int row) {
        return QStringView(_searchKeys).mid(_keyStarts[row], _keyStarts[row + 1] - _keyStarts[row]);
    };
    // A text that extends the previous one can only keep rows the previous one kept.
    if (!_lastSearch.isEmpty() && needle.contains(_lastSearch)) {
        for (int row : _lastMatches)
            if (matcher.indexIn(keyOf(row)) >= 0)
                rows.append(row);
        return rows;
    }
    // One pass over all keys; after a hit the scan goes on at the next row.
    qsizetype at = matcher.indexIn(_searchKeys, 0);
    while (at >= 0) {
        const int row = int(std::upper_bound(_keyStarts.cbegin(), _keyStarts.cend(), at) - _keyStarts.cbegin()) - 1;
        rows.append(row);
        at = matcher.indexIn(_searchKeys, _keyStarts[row + 1]);
    }
    return rows;
}

void BillingScreenState::_filterProductCatalogStream()
{
    const QString needle = _searchCtrl.toLower().trimmed();
    if (needle.isEmpty()) {
        _filteredProducts = _allProducts;
        _lastSearch.clear();
        _lastMatches.clear();
        emit changed();
        return;
    }
    QList<int> matches = matchingRows(needle);
    if (matches.size() == _allProducts.size()) {
        _filteredProducts = _allProducts; // every row matches: the catalogue itself, shared
    } else {
        _filteredProducts.clear();
        _filteredProducts.reserve(matches.size());
        for (int row : std::as_const(matches))
            _filteredProducts.append(_allProducts[row]);
    }
    _lastMatches = std::move(matches);
    _lastSearch = needle;
    emit changed();
}

std::optional<QVariantMap> BillingScreenState::productRecord(qint64 productId) const
{
    for (const QVariantMap& product : _allProducts)
        if (product.value(QStringLiteral("id")).toLongLong() == productId)
            return product;
    return std::nullopt;
}

// ---- Spare-parts form ---------------------------------------------------------------------------------------

BillingScreenAutoState::BillingScreenAutoState(QObject* parent) : InvoiceDeskState(true, parent)
{
    _searchDebounce = new QTimer(this);
    _searchDebounce->setSingleShot(true);
    _searchDebounce->setInterval(searchDebounceMs);
    connect(_searchDebounce, &QTimer::timeout, this, &BillingScreenAutoState::runSearchQuery);
}

void BillingScreenAutoState::takeLoadedCatalogue(const QList<QVariantMap>&)
{
    _allProducts.clear();
    _filteredProducts.clear();
}

void BillingScreenAutoState::_filterProductCatalogStream()
{
    _searchDebounce->stop();
    const QString needle = _searchCtrl.toLower().trimmed();
    _alternateGroupItems.clear();
    if (needle.size() >= searchMinimumLength) {
        _pendingSearch = needle;
        _searchDebounce->start();
    } else {
        _filteredProducts.clear();
    }
    emit changed();
}

void BillingScreenAutoState::runSearchQuery()
{
    const QString pattern = QLatin1Char('%') + _pendingSearch + QLatin1Char('%');
    try {
        _filteredProducts = sql::rows(DatabaseHelper::instance().database(),
                                      QStringLiteral("SELECT * FROM products WHERE name LIKE ? OR barcode LIKE ? "
                                                     "OR item_code LIKE ? OR unit LIKE ? LIMIT %1")
                                          .arg(searchRowLimit),
                                      {pattern, pattern, pattern, pattern});
    } catch (const std::exception& error) {
        qWarning().noquote() << "Product search failed:" << error.what();
        return; // the previous results stay
    }
    emit changed();
}

void BillingScreenAutoState::_resolveAlternativeItems(const QVariantMap& product)
{
    const QString group = text(product.value(QStringLiteral("alternate_code"))).trimmed();
    const QString pickedCode = text(product.value(QStringLiteral("item_code")));
    if (group.isEmpty()) {
        _alternateGroupItems = {product};
        emit changed();
        return;
    }
    try {
        _alternateGroupItems = sql::rows(DatabaseHelper::instance().database(),
                                         QStringLiteral("SELECT * FROM products WHERE alternate_code = ?"), {group});
        const bool pickedListed = std::any_of(_alternateGroupItems.cbegin(), _alternateGroupItems.cend(), [&](const QVariantMap& row) {
            return text(row.value(QStringLiteral("item_code"))) == pickedCode;
        });
        if (!pickedListed)
            _alternateGroupItems.prepend(product);
    } catch (const std::exception& error) {
        qDebug().noquote() << "❌ Failed to resolve alternative database items: " + QString::fromUtf8(error.what());
        _alternateGroupItems = {product};
    }
    emit changed();
}

std::optional<QVariantMap> BillingScreenAutoState::productRecord(qint64 productId) const
{
    return sql::row(DatabaseHelper::instance().database(),
                    QStringLiteral("SELECT id, name, purchase_price, stock_quantity FROM products WHERE id = ?"), {productId});
}
