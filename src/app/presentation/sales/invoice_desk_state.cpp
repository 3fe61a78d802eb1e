/*
 * Holds the invoice being made at a sales desk and checks every line before it enters the cart;
 * the two forms at the end differ in how they search and reread products. A load fills the
 * catalogue, the customers, the next number and the company settings, then links the walk-in
 * customer. A line goes in two steps: checkNewLine or checkLineUpdate judges the typed text
 * without changing anything, and _commitItemToCartTray or applyLineUpdate then stores the figures
 * it is given without judging them again. Party and settlement are changed as a pair, and the base
 * class keeps the document and notifies the views.
 */
#include "presentation/sales/invoice_desk_state.h"

#include "core/app_exception.h"
#include "data/postings/commercial_documents.h"
#include "data/company_file/database_helper.h"
#include "data/company_file/sql.h"
#include "core/number_text.h"
#include "core/stored_figure.h"
#include "core/product_code.h"
#include "core/stored_text.h"
#include "presentation/framework/app_utils.h"
#include "presentation/framework/quantity_refusal.h"
#include "presentation/sales/sales_invoice_history.h"
#include "presentation/sales/sales_invoice_save_workflow.h"

#include <QDebug>
#include <QHash>
#include <QTimer>
#include <algorithm>
#include <cmath>
#include <exception>
#include <limits>
#include <utility>

namespace {

const QString kWalkInName = QStringLiteral("Walk-In / Cash in Hand Client");
// The settlement modes are compared by exact text, so a chip has to pass one of these spellings to
// be choosable.
const QString kCash = QStringLiteral("CASH");
const QString kUpi = QStringLiteral("UPI");
const QString kCredit = QStringLiteral("CREDIT");
// Absolute slack for comparing quantities and prices held as doubles: 0.1 + 0.2 comes out a hair
// above 0.3 and must not count as more than a stock of 0.3.
constexpr double kTolerance = 1e-9;

// A typed quantity: a whole number that an int holds (blank text gives `whenBlank`), else nothing.
std::optional<int> parseWhole(const QString& text, std::optional<qint64> whenBlank = std::nullopt)
{
    const std::optional<qint64> value = NumberText::readWhole(text, whenBlank);
    // Both limits are tested on the 64-bit value, before it is narrowed to int. A negative number
    // that fits passes here; the callers refuse it with their own test for zero or less.
    if (!value || double(*value) >= largestQuantity || *value < std::numeric_limits<int>::min())
        return std::nullopt;
    return int(*value);
}

const QString kUnreadablePrice = QStringLiteral("Please enter a valid selling price.");
const QString kPriceNotAboveZero = QStringLiteral("Selling price must be above 0.");

// A missing party code counts as cash: with no customer linked, CASH and UPI can be chosen, while
// CREDIT and the delivery-order import are refused.
bool isCashOrBank(const std::optional<int>& code)
{
    return !code || *code == InvoiceDeskState::cashAccountCode || *code == InvoiceDeskState::bankAccountCode;
}

// The stored tax (the four components) and grand total of an inventory_vouchers row.
DocumentDeskCore::StoredTotals storedTotalsOf(const QVariantMap& header)
{
    const auto figure = [&header](const char* key) { return NumberText::lenient(header.value(QLatin1String(key))); };
    // The tax shown for a stored invoice is the sum of its components: 9 central, 9 state, 0
    // integrated and 0 VAT give 18.
    return {figure("cgst_total") + figure("sgst_total") + figure("igst_total") + figure("vat_total"), figure("total_amount")};
}

// The refusal of a product whose tax rate is not stored or cannot be read.
QString unreadableTaxRate(const QVariantMap& product)
{
    return QStringLiteral("The tax rate of %1 could not be read: set it in the product master first.")
        .arg(product.value(QStringLiteral("name")).toString());
}

} // namespace

InvoiceDeskState::InvoiceDeskState(bool spareParts, QObject* parent)
    : DocumentDeskCore(QStringLiteral("SALES_INVOICE"), true, parent), _spareParts(spareParts)
{
    // The party has a label but no account code until the load links the walk-in customer;
    // isCashOrBank treats that missing code as cash.
    setParty(std::nullopt, QStringLiteral("Select a Customer Account Link..."));
    // No number until the load reads the next one.
}

InvoiceDeskState::~InvoiceDeskState() = default;

// Judges the product's stored selling price, read the same way as in checkNewLine, where it stands
// in for a blank price field.
QString InvoiceDeskState::pickRefusal(const QVariantMap& product) const
{
    return ProductCode::finerPriceRefusal(product.value(QStringLiteral("name")).toString(), QStringLiteral("selling price"),
                                          NumberText::stored(product.value(QStringLiteral("selling_price"))), currency());
}

// Joins the invoice's day with the clock's time of day, through the save workflow's own function,
// so that the stock check uses a moment built as the save builds it. The clock is read at each
// call, so the result is not fixed for an invoice.
QString InvoiceDeskState::stockMoment() const
{
    return SalesInvoiceSaveWorkflow::storedVoucherDate(voucherDate().date(), QTime::currentTime());
}

// Rereads the stock of the products in the cart. A failure is logged and returned as text instead
// of thrown, because the save it follows has already been done; the views are told of a new
// catalogue only on success.
std::optional<QString> InvoiceDeskState::refreshStockOfLines()
{
    // Lines with a product id of zero or below have no product to reread.
    std::vector<qint64> ids;
    for (const DocumentLine& line : lines())
        if (line.productId > 0)
            ids.push_back(line.productId);
    try {
        rereadStock(ids);
    } catch (const std::exception& error) {
        qWarning().noquote() << "Stock refresh after the save failed:" << error.what();
        return QString::fromUtf8(error.what());
    }
    notify(Catalogue);
    return std::nullopt;
}

// ---- Loading ------------------------------------------------------------------------------------------------

void InvoiceDeskState::_loadBillingScreenData()
{
    // Every exit below must call setLoading(false), or the desk would stay in its loading state.
    setLoading(true);
    ProductCatalogue::Shared products;
    QList<QVariantMap> accounts, cashAndBank;
    std::optional<QVariantMap> profile;
    QString number;
    DatabaseHelper& helper = DatabaseHelper::instance();
    try {
        // The reads go into local variables first. The desk takes them over only after the last
        // one succeeded, so a failure halfway cannot leave new products beside old customers.
        products = ProductCatalogue::load(helper.database());
        accounts = helper.getAllChartOfAccounts();
        cashAndBank = helper.getCashAndBankAccounts();
        profile = helper.getCompanyProfile();
        // Without a readable financial year the desk opens with what it read, no number and SAVE refused.
        number = readOpeningNumber();
    } catch (const std::exception& error) {
        // Nothing read is kept: no product or customer to pick, no number, and SAVE refused, until NEW loads the
        // desk again.
        const QString reason = AppUtils::errorText(error);
        qWarning().noquote() << "Invoice desk load failed:" << reason;
        _loadFailed = true;
        takeLoadedCatalogue(std::make_shared<const ProductCatalogue>());
        _customerAccounts.clear();
        setVoucherNumber(QString());
        // Loading ends before the views are notified and the error is reported, so both find the
        // desk out of its loading state.
        setLoading(false);
        notify(Catalogue | Party);
        userReport().error(QStringLiteral("Unable to load the invoice desk.\n") + reason);
        return;
    }

    _loadFailed = false;
    takeLoadedCatalogue(std::move(products));
    _customerAccounts.clear();
    for (const QVariantMap& account : accounts)
        if (account.value(QStringLiteral("account_type")).toString() == QLatin1String("CUSTOMER"))
            _customerAccounts.append(account);

    // This name stands when no account has the bank code. An account that has the code but a blank
    // name gives the second default instead, and the first match ends the search.
    _upiAccountName = QStringLiteral("Default Bank / UPI Settlement Account");
    for (const QVariantMap& account : cashAndBank) {
        if (account.value(QStringLiteral("code")).toInt() == bankAccountCode) {
            const QString name = textOr(account.value(QStringLiteral("name")));
            _upiAccountName = name.isEmpty() ? QStringLiteral("Bank / UPI Account") : name;
            break;
        }
    }

    setVoucherNumber(number);
    // Replaces whatever party label was there, including the one NEW sets just before it calls the
    // load.
    linkParty(cashAccountCode, kWalkInName, kCash);
    applyCompanySettings(profile);
    markClean(); // the walk-in customer is the fresh desk's, not an entry
    setLoading(false);
    notify(Catalogue);
    if (!yearRefusal().isEmpty())
        userReport().error(yearRefusal());
}

// Keeps the text as typed; the form's own filter trims and lowercases it, and decides whether to
// search at once or after a pause.
void InvoiceDeskState::setSearchText(const QString& text)
{
    _searchCtrl = text;
    _filterProductCatalogStream();
}

// Starts a new invoice. What this class keeps itself (imported orders, reopened header, search
// text) is cleared beside the base class's document, since clearing only one of them would carry
// traces of the old invoice into the new one.
void InvoiceDeskState::_handleManualClearAndNewSession()
{
    _importedDeliveryOrderIds.clear();
    _historicalHeader.reset();
    _searchCtrl.clear(); // the catalogue lists every product again, so its search box is emptied too
    clearDocument();
    // This label lasts only until the load below links the walk-in customer; it remains on show
    // when the load fails.
    linkParty(cashAccountCode, QStringLiteral("CASH CUSTOMER / Click here to Select Credit Customers"), kCash);
    _loadBillingScreenData();
}

// ---- Lines --------------------------------------------------------------------------------------------------

std::optional<QString> InvoiceDeskState::priceRefusal(double quantity, double price, double taxPercent, int replacing) const
{
    // The price is tested alone first, then the whole line with its quantity and tax. The argument
    // replacing is the index of the cart line whose place the new figures take, and is negative
    // when the line is an additional one.
    if (std::optional<QString> refused = figureRefusal(price, FigureBound::Kind::rate, currency(), QStringLiteral("Selling price")))
        return refused;
    return lineBoundRefusal(quantity, price, taxPercent, replacing, isTaxEnabled());
}

// Checks in order the quantity, the price, the tax rate, the size of the resulting line, the stock
// on the invoice date and the cost, and stops at the first refusal. The quantity returned is the
// amount to add, not the total of the merged line, which is what _commitItemToCartTray expects.
InvoiceDeskState::LineCheck InvoiceDeskState::checkNewLine(const QVariantMap& product, const QString& quantityText,
                                                           const QString& priceText, const QString& referenceText) const
{
    LineCheck check;
    // Text that does not read as a whole number becomes 0 and falls to the test below; the refusal
    // is given the raw text, not this 0.
    check.quantity = parseWhole(quantityText).value_or(0);
    // A blank price takes the product's; a price that does not read is refused, never replaced.
    const std::optional<double> price =
        NumberText::read(priceText, NumberText::stored(product.value(QStringLiteral("selling_price"))));
    check.price = price.value_or(0);
    check.reference = referenceText.trimmed();
    if (check.quantity <= 0) {
        check.field = LineCheck::quantityField;
        check.message = quantityRefusal(quantityText, QStringLiteral("Please enter a valid quantity greater than 0"));
        return check;
    }
    // Two cases share this branch: a price that could not be read has no value, while one of zero
    // or less has a value and gets the other message.
    if (!price || *price <= 0) {
        check.field = LineCheck::priceField;
        check.message = price ? kPriceNotAboveZero : kUnreadablePrice;
        return check;
    }
    // The line as it will stand: added to the product's line when the cart has one, at the new price.
    const qint64 productId = product.value(QStringLiteral("id")).toLongLong();
    const int existing = lineOfProduct(productId);
    // The product's tax rate as stored: one that is not stored or cannot be read refuses the product, never 18 % or 0 %.
    const std::optional<double> taxPercent = NumberText::stored(product.value(QStringLiteral("tax_percent")));
    // No field is named here, because nothing typed for the line can change a rate stored with the
    // product.
    if (!taxPercent) {
        check.error = true;
        check.message = unreadableTaxRate(product);
        return check;
    }
    // With 3 in the cart and 2 more typed at 50, the limits are tested for 5 at 50, with the old
    // line of 3 named as the one being replaced.
    if (const std::optional<QString> refused =
            priceRefusal(check.quantity + (existing >= 0 ? lines()[existing].quantity : 0), *price, *taxPercent, existing)) {
        check.field = LineCheck::priceField;
        check.message = *refused;
        return check;
    }

    // The stock is read for the invoice's own date, not for today, so that a backdated invoice
    // cannot sell goods that came in later. A failed read refuses the line instead of counting as
    // zero or as enough.
    double balance = 0;
    try {
        balance = DatabaseHelper::instance().getHistoricalStockCumulative(productId, stockMoment());
    } catch (const std::exception& error) {
        qWarning().noquote() << "Stock as of the invoice date could not be read:" << error.what();
        check.error = true;
        check.message = QStringLiteral("The stock of this product on the invoice date could not be read, so the line "
                                       "was not added.\n")
                        + AppUtils::errorText(error);
        return check;
    }

    // Set only from here on, so the refusals above return without it. The caller hands it to the
    // commit, which either adds to that line or makes a new one.
    check.index = lineOfProduct(productId);
    const double inCart = check.index >= 0 ? lines()[check.index].quantity : 0;
    const double total = inCart + check.quantity;
    // The whole line is compared, not just the addition: 4 in the cart and 3 typed against a
    // balance of 6 make 7, which is refused, while 2 typed make exactly 6 and pass.
    if (total > balance + kTolerance) {
        const QDate day = voucherDate().date();
        check.error = true;
        check.field = LineCheck::quantityField;
        // A sale dated before today is refused as backdated; one of today simply finds too little in stock.
        const QString heading = day < QDate::currentDate() ? QStringLiteral("BACKDATED STOCK VIOLATION!")
                                                           : QStringLiteral("INSUFFICIENT STOCK");
        // The live stock comes from the product row handed in, whereas the available stock is the
        // balance just read for the invoice date, so the two figures can differ.
        check.message = QStringLiteral("%1\n• Current live stock is: %2\n• Available stock on "
                                       "%3-%4-%5 was only: %6\nYou cannot sell %7 units on this date.")
                            .arg(heading)
                            .arg(NumberText::quantity(NumberText::lenient(product.value(QStringLiteral("stock_quantity")))))
                            .arg(day.day())
                            .arg(day.month())
                            .arg(day.year())
                            .arg(NumberText::quantity(balance), NumberText::quantity(total));
        return check;
    }

    check.cost = NumberText::lenient(product.value(QStringLiteral("purchase_price")));
    // Selling at cost is accepted. With a cost of 100, a price of 100 passes and one of 95 needs
    // authorisation; that is an outcome of its own and carries no message.
    check.outcome = check.price >= check.cost - kTolerance ? LineCheck::accepted : LineCheck::needsLossAuthorisation;
    return check;
}

// Here the typed quantity is the line's new total, not an addition as in checkNewLine, and
// applyLineUpdate stores it as such.
InvoiceDeskState::LineCheck InvoiceDeskState::checkLineUpdate(int index, const QString& quantityText,
                                                              const QString& priceText, const QString& referenceText) const
{
    LineCheck check;
    check.index = index;
    // An index outside the cart returns the check as first set up, without a message.
    if (index < 0 || index >= lines().size())
        return check;
    const DocumentLine& line = lines()[index];
    const double oldQuantity = line.quantity;
    // A cleared field keeps the line's value, and so does the line's own quantity left as shown (an imported
    // line keeps its fraction); any other quantity is a whole number, and text that does not read is refused.
    const std::optional<double> typed = NumberText::read(quantityText, oldQuantity);
    // An imported line of 2.5 may stay at 2.5, whether its field is left alone or cleared.
    // Changing it to 3.5 gives 0 here and is refused below, while 3 is accepted as a whole number.
    check.quantity = typed && *typed == oldQuantity ? oldQuantity : parseWhole(quantityText).value_or(0);
    // A cleared price keeps the price of the line, not the product's present selling price.
    const std::optional<double> price = NumberText::read(priceText, line.price);
    check.price = price.value_or(0);
    check.reference = referenceText.trimmed();
    if (check.quantity <= 0) {
        check.field = LineCheck::quantityField;
        check.message = quantityRefusal(quantityText, QStringLiteral("Please enter a valid quantity greater than 0."));
        return check;
    }
    if (!price || *price <= 0) {
        check.field = LineCheck::priceField;
        check.message = price ? kPriceNotAboveZero : kUnreadablePrice;
        return check;
    }
    // Uses the tax rate the line already carries, so a rate changed in the product master since
    // then does not alter this line.
    if (const std::optional<QString> refused = priceRefusal(check.quantity, *price, line.taxPercent, index)) {
        check.field = LineCheck::priceField;
        check.message = *refused;
        return check;
    }

    // Where this record comes from depends on the form: one looks in its loaded catalogue, the
    // other queries the database, which is why the call can throw. Having no record is not an
    // error.
    std::optional<QVariantMap> record;
    try {
        record = productRecord(line.productId);
    } catch (const std::exception& error) {
        qWarning().noquote() << "Product of the cart line could not be read:" << error.what();
        check.error = true;
        check.message = QStringLiteral("The stock and cost of this product could not be read, so the line was not "
                                       "changed.\n")
                        + AppUtils::errorText(error);
        return check;
    }
    const QVariant storedCost = record ? record->value(QStringLiteral("purchase_price")) : QVariant();
    // When the product is gone or has no stored cost, the cost kept in the line decides whether
    // the price is a loss.
    check.cost = storedCost.isNull() ? line.cost : NumberText::lenient(storedCost);
    const QVariant stock = record ? record->value(QStringLiteral("stock_quantity")) : QVariant();

    const double increase = check.quantity - oldQuantity;
    if (increase > kTolerance && !stock.isNull() && increase > NumberText::lenient(stock) + kTolerance) {
        check.error = true;
        check.field = LineCheck::quantityField;
        check.message = QStringLiteral("Cannot adjust quantity.\nAdditional quantity requested: %1\nAvailable stock: %2")
                            .arg(NumberText::quantity(increase), NumberText::quantity(NumberText::lenient(stock)));
        return check;
    }
    check.outcome = check.price >= check.cost - kTolerance ? LineCheck::accepted : LineCheck::needsLossAuthorisation;
    return check;
}

// Stores a checked line. With a valid index the quantity is added and the price replaces the old
// one for the whole line: 3 at 40 plus 2 at 50 become 5 at 50. The line's cost and tax rate stay
// as they were. Any other index makes a new line from the product.
void InvoiceDeskState::_commitItemToCartTray(const QVariantMap& product, int index, double quantity,
                                             const QString& reference, double price)
{
    if (index >= 0 && index < lines().size()) {
        DocumentLine line = lines()[index];
        line.quantity += quantity;
        line.price = price;
        // An empty reference keeps the one the line has; applyLineUpdate, in contrast, lets an
        // empty reference clear it.
        if (!reference.isEmpty())
            line.reference = reference;
        replaceLine(index, line);
        return;
    }
    const QVariant cost = product.value(QStringLiteral("purchase_price"));
    const QVariant tax = product.value(QStringLiteral("tax_percent"));
    DocumentLine line;
    line.productId = product.value(QStringLiteral("id")).toLongLong();
    line.name = textOr(product.value(QStringLiteral("name")));
    line.quantity = quantity;
    line.unit = textOr(product.value(QStringLiteral("unit")), QStringLiteral("PCS"));
    line.price = price;
    line.cost = cost.isNull() ? 0.0 : NumberText::lenient(cost);
    // An unreadable rate must stop the commit before addLine, so that no line enters the cart with
    // an invented tax rate; checkNewLine refuses such a product beforehand.
    line.taxPercent = StoredFigure::required(tax, QStringLiteral("Product ") + line.name, QStringLiteral("tax rate"));
    line.reference = reference;
    addLine(line);
}

// Overwrites quantity, price and reference with the values given and leaves the other fields of
// the line alone. It does no checks beyond the index, so checkLineUpdate has to come first.
void InvoiceDeskState::applyLineUpdate(int index, double quantity, double price, const QString& reference)
{
    if (index < 0 || index >= lines().size())
        return;
    DocumentLine line = lines()[index];
    line.quantity = quantity;
    line.price = price;
    line.reference = reference;
    replaceLine(index, line);
}

// ---- Header, customer, settlement ---------------------------------------------------------------------------

bool InvoiceDeskState::setInvoiceDate(const QDate& day)
{
    // A locked date is refused before the base class is asked, so the voucher date stays
    // untouched.
    return !invoiceDateLocked() && setVoucherDate(day);
}

// Changes party and settlement together, so that the chips and the linked account cannot drift
// apart. On a read-only desk it does nothing, which also covers the callers that do not test for
// it themselves.
void InvoiceDeskState::linkParty(int code, const QString& name, const QString& mode, const QString& state)
{
    if (isReadOnly())
        return;
    _paymentMode = mode; // before the party's notice, which redraws the chips too
    setParty(code, name, state);
}

// The cash account settles as CASH and every other account as CREDIT. The account's region goes
// along with the party.
void InvoiceDeskState::pickCustomer(const QVariantMap& account)
{
    const int code = account.value(QStringLiteral("code")).toInt();
    linkParty(code, textOr(account.value(QStringLiteral("name"))), code == cashAccountCode ? kCash : kCredit,
              account.value(QStringLiteral("state_region")).toString());
}

void InvoiceDeskState::assignCashAccount()
{
    linkParty(cashAccountCode, kWalkInName, kCash);
}

// The linked party decides which chips are open: a customer account allows only CREDIT, while
// cash, bank or no account allows only CASH and UPI. Leaving a credit customer therefore goes
// through a change of party, not through a chip. An unknown mode is refused.
bool InvoiceDeskState::settlementChoosable(const QString& mode) const
{
    if (mode == kCredit)
        return !isCashOrBank(selectedPartyCode());
    return (mode == kCash || mode == kUpi) && isCashOrBank(selectedPartyCode());
}

void InvoiceDeskState::chooseSettlement(const QString& mode)
{
    if (isReadOnly() || !settlementChoosable(mode) || mode == _paymentMode)
        return;
    // CASH and UPI each bring their own account, so choosing one also changes the party. CREDIT
    // keeps the party, whose code is present because settlementChoosable has just required a
    // customer account.
    if (mode == kCash)
        linkParty(cashAccountCode, kWalkInName, mode);
    else if (mode == kUpi)
        linkParty(bankAccountCode, _upiAccountName, mode);
    else
        linkParty(selectedPartyCode().value_or(cashAccountCode), selectedPartyName(), mode, partyState());
}

// Finds the text anywhere in the name, whatever its case, and keeps the order of the accounts. The
// text is not trimmed, so a typed space has to match too.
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

bool InvoiceDeskState::addImportedDeliveryOrder(qint64 id)
{
    if (isReadOnly())
        return false;
    _importedDeliveryOrderIds.append(id);
    return true;
}

// An imported order counts only while at least one of its lines is in the cart. With orders 7 and
// 9 imported and all lines of 7 removed, only 9 is returned.
QList<qint64> InvoiceDeskState::deliveryOrdersToMark() const
{
    QList<qint64> marked;
    for (const qint64 id : _importedDeliveryOrderIds)
        if (std::any_of(lines().cbegin(), lines().cend(), [id](const DocumentLine& line) { return line.sourceDocumentId == id; }))
            marked << id;
    return marked;
}

// The cart must be empty because the import replaces all lines instead of adding to them.
std::optional<QString> InvoiceDeskState::deliveryOrderImportRefusal() const
{
    if (isCashOrBank(selectedPartyCode()))
        return QStringLiteral("Please select a credit customer before importing Delivery Orders.");
    if (!lines().isEmpty())
        return QStringLiteral("Please clear the current invoice before importing Delivery Orders.");
    return std::nullopt;
}

// Builds one cart from all picked orders and returns their summed discount. It returns 0 also when
// the import is refused, so 0 alone does not tell that orders came in. An order that is
// unavailable, empty or unreadable throws while everything is still in local variables, and the
// desk keeps its state.
double InvoiceDeskState::importDeliveryOrders(const QList<QVariantMap>& picked)
{
    if (isReadOnly() || deliveryOrderImportRefusal())
        return 0;
    // The code is present here: a missing one counts as cash, and the refusal above has already
    // turned that away.
    const int party = *selectedPartyCode();
    const auto numberOf = [](const QVariantMap& order) {
        const QString number = textOr(order.value(QStringLiteral("voucher_number")));
        return number.isEmpty() ? order.value(QStringLiteral("id")).toString() : number;
    };
    QList<DocumentLine> cart;
    QList<qint64> ids;
    QStringList numbers;
    double discount = 0;
    for (const QVariantMap& pick : picked) {
        const qint64 id = pick.value(QStringLiteral("id")).toLongLong();
        // The order is read anew for this party, since it may have been billed after the list of
        // picks was made.
        const std::optional<QVariantMap> order = CommercialDocuments::unbilledDeliveryOrder(id, party);
        if (!order)
            throw AppException(QStringLiteral("Delivery Order %1 is already posted or no longer available.").arg(numberOf(pick)));
        const QString orderNamed = QStringLiteral("Delivery Order %1").arg(numberOf(*order));
        discount += StoredFigure::required(order->value(QStringLiteral("discount_amount")), orderNamed, QStringLiteral("discount"));
        ids << id;
        numbers << textOr(order->value(QStringLiteral("voucher_number")));
        const QList<QVariantMap> rows = CommercialDocuments::documentLinesWithProducts(id);
        if (rows.isEmpty())
            throw AppException(QStringLiteral("Delivery Order %1 contains no line items.").arg(numberOf(*order)));
        for (int i = 0; i < rows.size(); ++i) {
            const QVariantMap& row = rows.at(i);
            const auto value = [&row](const char* key) { return row.value(QLatin1String(key)); };
            DocumentLine line;
            line.productId = value("product_id").toLongLong();
            line.name = textOr(value("item_name"), textOr(value("product_name")));
            // A figure the order does not hold in a readable form is not taken as 0: nothing of the orders comes in.
            const StoredFigure::Row figure(row, StoredFigure::line(i + 1, line.name, orderNamed));
            line.quantity = figure("quantity", QStringLiteral("quantity"));
            line.unit = textOr(value("product_unit"));
            line.price = figure("rate", QStringLiteral("rate"));
            line.taxPercent = figure("tax_rate", QStringLiteral("tax rate"));
            // The cost recorded on the order's line goes first; the product's purchase price
            // serves only when the order holds none.
            line.cost = figure(value("cost_rate").isNull() ? "product_purchase_price" : "cost_rate", QStringLiteral("cost"));
            line.reference = textOr(value("item_reference"));
            line.discountShare = figure("discount_amount", QStringLiteral("discount"));
            // This link is what deliveryOrdersToMark searches for; without it the order would not
            // be marked.
            line.sourceDocumentId = id;
            cart << line;
        }
    }

    // The desk changes only from here on, after every order has been read completely.
    setLines(cart);
    _importedDeliveryOrderIds = ids;
    // The small threshold keeps rounding residue from counting as a discount. Orders with 50 and
    // 25.5 give an amount discount of 75.5, shown as 75.50 with two decimals.
    if (discount > 0.000001) {
        setDiscountType(QStringLiteral("AMOUNT"));
        setDiscountAmountText(NumberText::fixed(discount, decimalPlaces()));
    } else {
        setDiscountType(QStringLiteral("NONE"));
    }
    const QString note = QStringLiteral("Delivery Orders: ") + numbers.join(QStringLiteral(", "));
    const QString narrationText = narration().trimmed();
    // A narration already typed is kept in front: "Urgent" becomes "Urgent | Delivery Orders: 12,
    // 15".
    setNarration(narrationText.isEmpty() ? note : narrationText + QStringLiteral(" | ") + note);
    return discount;
}

// ---- Reopened invoices --------------------------------------------------------------------------------------

void InvoiceDeskState::setHistoricalHeader(const std::optional<QVariantMap>& header)
{
    if (isReadOnly())
        return;
    _historicalHeader = header;
    // The header and its stored totals are set or removed together, so totals of a former invoice
    // cannot outlive its header.
    setStoredTotals(header ? std::optional(storedTotalsOf(*header)) : std::nullopt);
}

// Puts a reopened invoice on show. Header and settlement are assigned directly, since linkParty
// and setHistoricalHeader do nothing on a read-only desk, and before showStoredDocument, so that
// they are in place when it takes over the rest.
void InvoiceDeskState::showStoredInvoice(const SalesInvoiceHistory::ReopenedInvoice& invoice)
{
    _historicalHeader = invoice.header;
    _paymentMode = invoice.paymentMode;
    StoredDocument document;
    document.voucherNumber = invoice.voucherNumber;
    document.voucherDate = invoice.voucherDate;
    document.partyCode = invoice.partyCode;
    document.partyName = invoice.partyLabel;
    document.refDocNumber = invoice.refDocNumber;
    document.refDocDate = invoice.refDocDate;
    document.narration = invoice.narration;
    document.discountType = invoice.discountType;
    document.discountPercentText = invoice.discountPercentText;
    document.discountAmountText = invoice.discountAmountText;
    document.lines = DocumentLine::fromRows(invoice.cart);
    document.taxEnabled = invoice.taxEnabled;
    document.taxRegime = invoice.taxRegime;
    // The totals are those stored with the invoice, not a new calculation from its lines.
    document.totals = storedTotalsOf(invoice.header);
    showStoredDocument(document);
}

// ---- General form -------------------------------------------------------------------------------------------

BillingScreenState::BillingScreenState(QObject* parent) : InvoiceDeskState(false, parent) {}

void BillingScreenState::takeLoadedCatalogue(ProductCatalogue::Shared products)
{
    // A null pointer becomes an empty catalogue, because the methods below dereference _catalogue
    // without a test.
    _catalogue = products ? std::move(products) : std::make_shared<const ProductCatalogue>();
    // The earlier search result belongs to the old catalogue, so it is dropped before the empty
    // text is applied to the new one.
    _search.reset();
    _search.apply(*_catalogue, QString());
}

void BillingScreenState::rereadStock(const std::vector<qint64>& ids)
{
    // The same products in the same order: the search's result stays valid.
    _catalogue = _catalogue->withStockOf(DatabaseHelper::instance().database(), ids);
}

// Searches the loaded catalogue at each change of the text, without a timer or a query.
void BillingScreenState::_filterProductCatalogStream()
{
    _search.apply(*_catalogue, _searchCtrl.toLower().trimmed());
    notify(Catalogue);
}

// Answers from memory, so cost and stock are those of the last load or stock refresh.
std::optional<QVariantMap> BillingScreenState::productRecord(qint64 productId) const
{
    if (const std::optional<int> index = _catalogue->indexOf(productId))
        return _catalogue->row(*index);
    return std::nullopt;
}

// When no product is found, the reason, if there is one, is left in refusal by the catalogue.
std::optional<QVariantMap> BillingScreenState::productByCode(const QString& code, QString& refusal) const
{
    if (const std::optional<int> index = _catalogue->productOfCode(code, refusal))
        return _catalogue->row(*index);
    return std::nullopt;
}

// ---- Spare-parts form ---------------------------------------------------------------------------------------

BillingScreenAutoState::BillingScreenAutoState(QObject* parent) : InvoiceDeskState(true, parent)
{
    // The timer belongs to this object and fires once per start. Since each change of the text
    // stops it, the query runs only after typing has paused for the interval.
    _searchDebounce = new QTimer(this);
    _searchDebounce->setSingleShot(true);
    _searchDebounce->setInterval(searchDebounceMs);
    connect(_searchDebounce, &QTimer::timeout, this, &BillingScreenAutoState::runSearchQuery);
}

void BillingScreenAutoState::takeLoadedCatalogue(ProductCatalogue::Shared products)
{
    _catalogue = products ? std::move(products) : std::make_shared<const ProductCatalogue>();
    // This form lists nothing until a search is made, unlike the general form, which applies an
    // empty search straight away.
    _filteredProducts.clear();
}

void BillingScreenAutoState::rereadStock(const std::vector<qint64>& ids)
{
    _catalogue = _catalogue->withStockOf(DatabaseHelper::instance().database(), ids);
    // The rows on show are read afresh as a search reads them.
    QVariantList shown;
    for (const QList<QVariantMap>* rows : {&_filteredProducts, &_alternateGroupItems})
        for (const QVariantMap& row : *rows)
            shown << row.value(QStringLiteral("id"));
    // Without rows on show there is nothing to query, and the list of marks would be empty.
    if (shown.isEmpty())
        return;
    // One mark per id, less the last comma: three ids give "?,?,?".
    const QString marks = QStringLiteral("?,").repeated(int(shown.size())).chopped(1);
    QHash<qint64, QVariantMap> byId;
    for (const QVariantMap& row : sql::rows(DatabaseHelper::instance().database(),
                                            QStringLiteral("SELECT * FROM products WHERE id IN (%1)").arg(marks), shown))
        byId.insert(row.value(QStringLiteral("id")).toLongLong(), row);
    // Both lists are updated in place and keep their order; a row whose product is no longer found
    // stays as it was.
    for (QList<QVariantMap>* rows : {&_filteredProducts, &_alternateGroupItems})
        for (QVariantMap& row : *rows)
            if (const auto fresh = byId.constFind(row.value(QStringLiteral("id")).toLongLong()); fresh != byId.constEnd())
                row = *fresh;
}

// A long enough text waits for the timer, and the earlier results stay on show meanwhile. A
// shorter one cancels the waiting search and empties the list at once. The alternates go in both
// cases, as they belong to a product picked before.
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
    notify(Catalogue);
}

void BillingScreenAutoState::runSearchQuery()
{
    // The loaded catalogue's search keys find the products (a scan of the table for a rare text would take a
    // hundred times longer); their rows are read afresh, so each search shows the stored figures of the moment.
    QVariantList ids;
    for (const int index : _catalogue->search(_pendingSearch, ProductCatalogue::Fields::NameCodesAndUnit, searchRowLimit))
        ids << _catalogue->id(index);
    try {
        // The query promises no order for its rows, so they are collected by id and then listed in
        // the order the catalogue's search gave. An id whose row is gone is left out.
        QHash<qint64, QVariantMap> byId;
        if (!ids.isEmpty()) {
            const QString marks = QStringLiteral("?,").repeated(int(ids.size())).chopped(1);
            for (const QVariantMap& row : sql::rows(DatabaseHelper::instance().database(),
                                                    QStringLiteral("SELECT * FROM products WHERE id IN (%1)").arg(marks), ids))
                byId.insert(row.value(QStringLiteral("id")).toLongLong(), row);
        }
        _filteredProducts.clear();
        for (const QVariant& id : std::as_const(ids))
            if (const auto row = byId.constFind(id.toLongLong()); row != byId.constEnd())
                _filteredProducts.append(*row);
    } catch (const std::exception& error) {
        // The results of an earlier search never stand for this one.
        const QString reason = AppUtils::errorText(error);
        qWarning().noquote() << "Product search failed:" << reason;
        _filteredProducts.clear();
        userReport().error(QStringLiteral("Unable to search the products.\n") + reason);
    }
    notify(Catalogue);
}

// Lists the products that share the picked one's alternate code. Without such a code, or when the
// query fails, the list holds the picked product alone, so it is not left empty.
void BillingScreenAutoState::_resolveAlternativeItems(const QVariantMap& product)
{
    const QString group = textOr(product.value(QStringLiteral("alternate_code"))).trimmed();
    const QString pickedCode = textOr(product.value(QStringLiteral("item_code")));
    if (group.isEmpty()) {
        _alternateGroupItems = {product};
        notify(Catalogue);
        return;
    }
    try {
        _alternateGroupItems = sql::rows(DatabaseHelper::instance().database(),
                                         QStringLiteral("SELECT * FROM products WHERE alternate_code = ?"), {group});
        // When no row found carries the picked product's item code, the picked product is put in
        // front of the others.
        const bool pickedListed = std::any_of(_alternateGroupItems.cbegin(), _alternateGroupItems.cend(), [&](const QVariantMap& row) {
            return textOr(row.value(QStringLiteral("item_code"))) == pickedCode;
        });
        if (!pickedListed)
            _alternateGroupItems.prepend(product);
    } catch (const std::exception& error) {
        const QString reason = AppUtils::errorText(error);
        qDebug().noquote() << "❌ Failed to resolve alternative database items: " + reason;
        _alternateGroupItems = {product};
        userReport().error(QStringLiteral("The alternates of this product could not be read.\n") + reason);
    }
    notify(Catalogue);
}

// The code is looked up in the loaded catalogue, but the row comes from the database, so price and
// stock are current. A product deleted since the load gives no row, even though its code was
// found.
std::optional<QVariantMap> BillingScreenAutoState::productByCode(const QString& code, QString& refusal) const
{
    const std::optional<int> index = _catalogue->productOfCode(code, refusal);
    if (!index)
        return std::nullopt;
    return sql::row(DatabaseHelper::instance().database(), QStringLiteral("SELECT * FROM products WHERE id = ?"),
                    {_catalogue->id(*index)});
}

// Queries the database at each call and reads just a few columns, among them the cost and stock
// that checkLineUpdate needs. It is not a full product row and cannot serve to make a new line,
// which needs the tax rate and unit too.
std::optional<QVariantMap> BillingScreenAutoState::productRecord(qint64 productId) const
{
    return sql::row(DatabaseHelper::instance().database(),
                    QStringLiteral("SELECT id, name, purchase_price, stock_quantity FROM products WHERE id = ?"), {productId});
}
