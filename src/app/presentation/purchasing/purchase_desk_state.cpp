/*
 * Loads, fills and totals the desk on which purchase documents are entered. A load reads the
 * products, accounts, company profile and number preview, builds one search key per product and
 * lists the matches. Typed entries are checked, turned into lines and handed to the core; totals
 * and posting rows are worked out from those lines on each call. The catalogue, the search keys
 * and the listed indices share one numbering, so whatever replaces the products must renew all
 * three or keep their order. Load and read failures are caught here, logged and told to the user.
 */
#include "presentation/purchasing/purchase_desk_state.h"

#include "core/app_exception.h"
#include "core/stored_text.h"
#include "data/company_file/database_helper.h"
#include "data/postings/db_inventory.h"
#include "data/company_file/sql.h"
#include "core/number_text.h"
#include "core/stored_figure.h"
#include "presentation/framework/app_utils.h"
#include "presentation/framework/quantity_refusal.h"

#include <QDebug>
#include <QScopeGuard>
#include <cmath>

int PurchaseDeskState::storedWhole(const QVariant& stored)
{
    return int(NumberText::lenient(stored));
}

DocumentLine PurchaseDeskState::storedLine(const QVariantMap& item, int place, const QString& document)
{
    DocumentLine line;
    line.productId = item.value(QStringLiteral("product_id")).toLongLong();
    QString name = textOr(item, "item_name");
    // The name is settled before the figures are read, because it goes into the text that names
    // the line when a figure is refused.
    if (name.isEmpty())
        name = textOr(item, "item_prod_name");
    line.name = name;
    line.unit = textOr(item, "item_prod_unit");
    const StoredFigure::Row figure(item, StoredFigure::line(place, name, document));
    line.quantity = figure("quantity", QStringLiteral("quantity"));
    line.cost = figure("rate", QStringLiteral("rate"));
    // A buying line has one figure per unit, so price repeats cost, as in putProductLine(); the
    // totals and posting rows here read cost.
    line.price = line.cost;
    line.taxPercent = figure("tax_rate", QStringLiteral("tax rate"));
    return line;
}

PurchaseDeskState::StoredDocument PurchaseDeskState::storedDocument(const QList<QVariantMap>& items, const QString& document) const
{
    StoredDocument stored;
    for (int i = 0; i < items.size(); ++i)
        stored.lines << storedLine(items.at(i), i + 1, document);
    stored.taxEnabled = isTaxEnabled();
    stored.discountType = QStringLiteral("NONE");
    return stored;
}

PurchaseDeskState::PurchaseDeskState(const QString& voucherType, bool searchItemCode, QObject* parent)
    : DocumentDeskCore(voucherType, true, parent), _searchItemCode(searchItemCode)
{
}

void PurchaseDeskState::loadDesk()
{
    // All reads land in locals first. A read that throws therefore leaves the catalogue, search
    // keys and suppliers of this class as they were, and the caller's failLoad() decides what
    // becomes of them.
    DatabaseHelper& helper = DatabaseHelper::instance();
    ProductCatalogue::Shared catalogue = ProductCatalogue::load(helper.database());
    const QList<QVariantMap> accounts = helper.getAllChartOfAccounts();
    const std::optional<QVariantMap> profile = helper.getCompanyProfile();
    // Without a readable financial year the desk opens with what it read, no number and SAVE refused.
    const QString preview = readOpeningNumber();

    _catalogue = std::move(catalogue);
    _searchKeys.clear();
    _searchKeys.reserve(size_t(_catalogue->size()));
    for (int i = 0; i < _catalogue->size(); ++i) {
        // The separator keeps a query from matching across two fields. Name "Tea 5" and barcode
        // "0123" joined directly would read "tea 50123" and be found by "501", which is in neither
        // field.
        QString key = _catalogue->text(i, ProductCatalogue::Name).toLower() + QChar(0x1f)
                      + _catalogue->text(i, ProductCatalogue::Barcode).toLower();
        if (_searchItemCode)
            key += QChar(0x1f) + _catalogue->text(i, ProductCatalogue::ItemCode).toLower();
        _searchKeys.push_back(key);
    }
    // Emptied before refilter(), so a fresh load lists every product whatever was searched before.
    // The keys must already be filled, since refilter() looks them up by catalogue index.
    _searchText.clear();
    refilter();
    _suppliers.clear();
    for (const QVariantMap& account : accounts)
        if (textOr(account, "account_type") == QLatin1String("SUPPLIER"))
            _suppliers << account;
    setVoucherNumber(preview);
    applyCompanySettings(profile);
    _taxApplies = isTaxEnabled();
}

bool PurchaseDeskState::loadDeskReporting(const QString& what, const std::function<void()>& more,
                                          const std::function<void()>& forget)
{
    setLoading(true);
    try {
        // Both steps share one try block: when `more` throws after loadDesk() has succeeded, the
        // products and suppliers just read are dropped as well, and the desk is never left half
        // loaded.
        loadDesk();
        if (more)
            more();
    } catch (const std::exception& error) {
        // Runs before failLoad(), whose notification makes listeners read the desk again; by then
        // nothing that `more` had read may remain.
        if (forget)
            forget();
        failLoad(what, error);
        return false;
    }
    _loadFailed = false;
    setLoading(false);
    notify(Everything);
    // Told after the desk is shown. A refused year does not make the load fail: the result is
    // still true and loadFailed() stays false.
    if (!yearRefusal().isEmpty())
        userReport().error(yearRefusal());
    return true;
}

void PurchaseDeskState::failLoad(const QString& what, const std::exception& error)
{
    const QString reason = AppUtils::errorText(error);
    qWarning().noquote() << what + QStringLiteral(": ") + reason;
    // Set before the loading ends and the listeners are told, so canSave() does not turn true in
    // between on an empty desk.
    _loadFailed = true;
    // An empty catalogue rather than a null pointer, because refilter() just below and later
    // searches dereference it without a check.
    _catalogue = std::make_shared<const ProductCatalogue>();
    _searchKeys.clear();
    _searchText.clear();
    refilter();
    _suppliers.clear();
    setVoucherNumber(QString());
    setLoading(false);
    notify(Everything);
    userReport().error(QStringLiteral("Unable to load the %1.\n").arg(what) + reason);
}

bool PurchaseDeskState::reportFailure(const QString& logPrefix, const std::exception& error, const QString& message)
{
    const QString reason = AppUtils::errorText(error);
    qWarning().noquote() << logPrefix + reason;
    userReport().error(message + QLatin1Char('\n') + reason);
    return false;
}

PurchaseDeskState::SaveRunning::SaveRunning(PurchaseDeskState& desk) : _desk(desk)
{
    // The flag changes before the notification, so a listener that asks canSave() gets the new
    // answer. The destructor keeps the same order, and it also runs when a save returns early or
    // throws.
    _desk._saving = true;
    _desk.notify(Status);
}

PurchaseDeskState::SaveRunning::~SaveRunning()
{
    _desk._saving = false;
    _desk.notify(Status);
}

bool PurchaseDeskState::readStored(const QString& logPrefix, const QString& failed, const std::function<bool()>& read)
{
    // The former state is put back instead of plain false: a read made in the middle of a load
    // must not end that load's waiting state. The guard does this on success, refusal and
    // exception alike.
    const bool wasLoading = isLoading();
    setLoading(true);
    const auto finished = qScopeGuard([this, wasLoading] { setLoading(wasLoading); });
    try {
        return read();
    } catch (const std::exception& error) {
        return reportFailure(logPrefix, error, failed);
    }
}

bool PurchaseDeskState::readStoredOrder(qint64 orderId, const QString& notFound, const QString& logPrefix,
                                        const QString& failed, const std::function<bool(const QVariantMap&)>& read)
{
    // Capturing by reference holds because readStored() runs the lambda before it returns; it must
    // not be kept for later.
    return readStored(logPrefix, failed, [&] {
        const std::optional<QVariantMap> order = InventoryQueries::getDocumentVoucher(orderId, QStringLiteral("PURCHASE_ORDER"));
        // A missing order is no exception, so only `notFound` is told and `failed` is not added to
        // it.
        if (!order) {
            userReport().error(notFound);
            return false;
        }
        return read(*order);
    });
}

bool PurchaseDeskState::showReopened(const StoredDocument& document, const QString& loaded)
{
    showStoredDocument(document);
    userReport().success(loaded);
    return true;
}

QList<QVariantMap> PurchaseDeskState::postingLines() const
{
    QList<QVariantMap> rows;
    for (const DocumentLine& line : lines())
        rows.append({{QStringLiteral("id"), line.productId}, {QStringLiteral("name"), line.name},
                     {QStringLiteral("qty"), line.quantity}, {QStringLiteral("cost"), line.cost},
                     {QStringLiteral("tax_percent"), line.taxPercent}});
    return rows;
}

void PurchaseDeskState::setSearchText(const QString& text)
{
    _searchText = text;
    refilter();
    notify(Catalogue);
}

void PurchaseDeskState::refilter()
{
    // The query is trimmed and lowered to match the lower-case keys, and may stand anywhere in a
    // field. A query of blanks counts as empty and lists everything, without touching the keys.
    const QString query = _searchText.trimmed().toLower();
    _listed.clear();
    for (int i = 0; i < _catalogue->size(); ++i)
        if (query.isEmpty() || _searchKeys[size_t(i)].contains(query))
            _listed.push_back(i);
}

std::optional<QString> PurchaseDeskState::lineProblem(const QString& quantityText, const QString& costText,
                                                      const QString& quantityCaption, const QString& costCaption,
                                                      const CompanyCurrency& currency)
{
    // The checks run from the plainest fault to the most particular, and the first one found is
    // the answer. Both figures must have passed on their own before their product is tested.
    const std::optional<double> quantity = NumberText::read(quantityText.trimmed());
    if (!quantity)
        return quantityCaption + QStringLiteral(" must be a number.");
    if (*quantity <= 0)
        return quantityCaption + QStringLiteral(" must be more than 0.");
    // Comes before the general figure check so that a barcode landing in the quantity field gets
    // the wording meant for it.
    if (*quantity >= largestQuantity)
        return quantityRefusal(quantityText, quantityCaption + QStringLiteral(" must be more than 0."));
    if (std::optional<QString> refused = figureRefusal(*quantity, FigureBound::Kind::quantity, currency, quantityCaption))
        return refused;
    const std::optional<double> cost = NumberText::read(costText.trimmed());
    if (!cost)
        return costCaption + QStringLiteral(" must be a number.");
    if (*cost <= 0)
        return costCaption + QStringLiteral(" must be more than 0.");
    if (std::optional<QString> refused = figureRefusal(*cost, FigureBound::Kind::rate, currency, costCaption))
        return refused;
    // Named by the cost's caption: the cost is the figure to change.
    if (const std::optional<QString> refused = lineTotalRefusal(*quantity, *cost, currency))
        return costCaption + QStringLiteral(": ") + *refused;
    return std::nullopt;
}

void PurchaseDeskState::refreshStockOfLines()
{
    std::vector<qint64> ids;
    // Lines without a catalogue product have no stock to read and are left out.
    for (const DocumentLine& line : lines())
        if (line.productId > 0)
            ids.push_back(line.productId);
    try {
        // The same products in the same order: the search keys and the listed indices stay valid.
        _catalogue = _catalogue->withStockOf(DatabaseHelper::instance().database(), ids);
    } catch (const std::exception& error) {
        // The assignment above did not happen when the read threw, so the catalogue keeps its
        // earlier stock figures and stays usable.
        qWarning().noquote() << "Stock refresh after the save failed:" << error.what();
        userReport().error(QStringLiteral("The document is saved, but the stock shown could not be refreshed: ")
                           + AppUtils::errorText(error));
        return;
    }
    notify(Catalogue);
}

bool PurchaseDeskState::putProductLine(const CatalogueProduct& product, const QString& quantityText,
                                       const QString& costText, const QString& quantityCaption,
                                       const QString& costCaption, double defaultTaxPercent)
{
    // Nothing is changed, yet true is returned, so the caller has no refusal to show.
    // lastLineProblem() keeps what the previous call left there.
    if (isReadOnly())
        return true;
    // The item sheet tells the refusal under the field at fault (lineProblem): told once, never as a toast too.
    _lineProblem = lineProblem(quantityText, costText, quantityCaption, costCaption, currency());
    if (_lineProblem)
        return false;
    // Reads the same trimmed texts that lineProblem() has just accepted, which is why both values
    // can be dereferenced below without a test.
    const std::optional<double> quantity = NumberText::read(quantityText.trimmed());
    const std::optional<double> cost = NumberText::read(costText.trimmed());
    // The line as it will stand, in the place of the product's line when there is one: its total with its tax, and
    // the bill's grand total with it, held as the posting holds them.
    if (const std::optional<QString> refused =
            lineBoundRefusal(*quantity, *cost, product.taxPercent.value_or(defaultTaxPercent), lineOfProduct(product.id), _taxApplies)) {
        _lineProblem = costCaption + QStringLiteral(": ") + *refused;
        return false;
    }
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
    // Only an accepted line empties the search; after a refusal the list stays as the user had
    // filtered it.
    setSearchText(QString());
    return true;
}

void PurchaseDeskState::decreaseQuantity(int index)
{
    if (index < 0 || index >= lines().size())
        return;
    DocumentLine line = lines().at(index);
    // Quantities may be fractions: 2.5 goes to 1.5, then to 0.5, and the next step removes the
    // line. The quantity therefore never reaches 0 or below here.
    if (line.quantity > 1) {
        line.quantity -= 1;
        replaceLine(index, line);
    } else {
        removeLine(index);
    }
}

void PurchaseDeskState::increaseQuantity(int index)
{
    if (index < 0 || index >= lines().size())
        return;
    DocumentLine line = lines().at(index);
    line.quantity += 1;
    replaceLine(index, line);
}

QList<QVariantMap> PurchaseDeskState::filterSuppliers(const QString& text) const
{
    const QString query = text.trimmed().toLower();
    if (query.isEmpty())
        return _suppliers;
    QList<QVariantMap> found;
    for (const QVariantMap& supplier : _suppliers)
        if (textOr(supplier, "name").toLower().contains(query) || textOr(supplier, "phone").contains(query)
            || textOr(supplier, "state_region").toLower().contains(query))
            found << supplier;
    return found;
}

std::optional<QVariantMap> PurchaseDeskState::supplierRow(std::optional<int> code) const
{
    // Without a code there is no match, rather than a search for code 0.
    if (code)
        for (const QVariantMap& supplier : _suppliers)
            if (supplier.value(QStringLiteral("code")).toInt() == *code)
                return supplier;
    return std::nullopt;
}

std::optional<int> PurchaseDeskState::storedPartyCode(const QVariantMap& document)
{
    const QVariant stored = document.value(QStringLiteral("party_code"));
    bool whole = false;
    const int code = stored.toInt(&whole);
    // The null test is needed besides `whole`: a null variant that carries an integer type
    // converts to 0 and reports success, which would pass for party 0.
    if (!whole || stored.isNull())
        return std::nullopt;
    return code;
}

std::optional<QVariantMap> PurchaseDeskState::accountRow(int code)
{
    // Asks the database rather than the loaded list, so it also finds accounts that are not
    // suppliers, which supplierRow() cannot.
    return sql::row(DatabaseHelper::instance().database(), QStringLiteral("SELECT * FROM chart_of_accounts WHERE code = ?"),
                    {code});
}

QDateTime PurchaseDeskState::storedDay(const QVariantMap& row, const char* key)
{
    // Ten characters hold year, month and day; a time of day stored after them is ignored.
    const QDate day = QDate::fromString(textOr(row, key).left(10), Qt::ISODate);
    return day.isValid() ? day.startOfDay() : QDateTime();
}

QDateTime PurchaseDeskState::requiredDay(const QVariantMap& row, const char* key, const QString& document, const QString& what)
{
    const QDateTime day = storedDay(row, key);
    // The refusal quotes the raw stored value, not the day, since an invalid day has nothing left
    // to show.
    if (!day.isValid())
        throw AppException(StoredFigure::refusal(row.value(QLatin1String(key)), document, what));
    return day;
}

QString PurchaseDeskState::shownDay(const QDateTime& day)
{
    return day.isValid() ? day.date().toString(QStringLiteral("dd/MM/yyyy")) : QStringLiteral("—");
}

QString PurchaseDeskState::printedState(const QString& state) const
{
    const QString given = state.trimmed();
    return (given.isEmpty() ? companyState() : given).toUpper();
}

bool PurchaseDeskState::setTaxApplies(bool applies)
{
    if (isSaved())
        return false;
    _taxApplies = applies;
    // The tax switch alters no line, but the figures derived from the lines change, so lines and
    // totals are both announced. setTaxAppliesQuietly() sets the same flag without this.
    notify(Header | Lines | Totals);
    return true;
}

double PurchaseDeskState::rawCostAmount() const
{
    // Neither tax nor rounding enters: 2 at 10.50 and 1.5 at 4 give 21 + 6 = 27.
    double total = 0.0;
    for (const DocumentLine& line : lines())
        total += line.cost * line.quantity;
    return total;
}

PurchaseTotals PurchaseDeskState::purchaseFigures() const
{
    // Built anew on each call, so a change of lines, tax switch or place of supply shows in the
    // next result with no cached total to reset.
    QList<PurchaseLineFigures> figures;
    for (const DocumentLine& line : lines())
        figures.append({line.cost, line.quantity, line.taxPercent});
    return purchaseTotals(figures, _taxApplies, isInterState(), taxRegime(), decimalPlaces());
}
