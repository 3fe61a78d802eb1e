/*
 * Runs the product form and list: it loads the units, products and company settings, keeps the
 * form as one text per field, and checks and saves it as a new or changed product. A save passes
 * through refuseWithoutSettings, validate and readDraft to ProductMasterService, then empties the
 * form and reloads the list. _editingId names the product that an update writes to, and
 * _loadedFields holds the texts that typed changes are measured against. A bulk import runs in a
 * ProductImportTask whose signals come back here, and _busy turns away a save or import started
 * while it is set.
 */
#include "presentation/masters/inventory_screen_state.h"

#include "core/app_exception.h"
#include "data/company_file/database_helper.h"
#include "data/reads/product_master_store.h"
#include "data/postings/db_inventory.h"
#include "presentation/framework/app_utils.h"
#include "services/product_import_posting.h"
#include "services/product_master_service.h"
#include "core/company_currency.h"
#include "core/figure_bound.h"
#include "core/number_text.h"
#include "core/tax_regime.h"

#include <QDebug>
#include <QLocale>
#include <cmath>

namespace {

// validate stores this text as the error and setField compares against it to clear that error, so
// both must keep using the same constant.
const QString required = QStringLiteral("Required");

// A typed price, cost or stock: a number (a whole one for stock) of 0 or more that the postings take (no more
// decimals than a price is shown with, nothing beyond the company's figures); a blank field is 0. The refusal is
// short, under the field that shows the figure.
std::optional<double> readAmount(const QString& text, QString& error, bool whole, int decimals)
{
    // The second argument is what a blank field reads as. The checks then run in order: readable
    // number, sign, and last the bounds of the books, so the first failure decides the message.
    std::optional<double> value = NumberText::read(text, 0.0);
    // Whole figures must also pass readWhole. When that refuses the text, the value is dropped and
    // the next check gives the whole-number message.
    if (whole && value && !NumberText::readWhole(text, 0))
        value.reset();
    if (!value) {
        error = whole ? QStringLiteral("Enter a whole number") : QStringLiteral("Enter a valid number");
        return std::nullopt;
    }
    if (*value < 0) {
        error = QStringLiteral("Must not be negative");
        return std::nullopt;
    }
    // Stock is held to the bounds of a quantity, prices and costs to those of a rate; the same
    // kind gives the decimals named in the message below.
    const FigureBound::Kind kind = whole ? FigureBound::Kind::quantity : FigureBound::Kind::rate;
    switch (FigureBound::typedFault(*value, kind, decimals)) {
    case FigureBound::Fault::none:
        return value;
    case FigureBound::Fault::finer:
        error = QStringLiteral("Use at most %1 decimals").arg(FigureBound::decimals(kind, decimals));
        break;
    default:
        error = QStringLiteral("More than the books can hold");
        break;
    }
    return std::nullopt;
}

// A typed tax percent: a number from 0 to 100, as the product import takes it; a blank field takes the preset rate.
// The refusal names what was typed.
QString taxPercentRefusal(const QString& text)
{
    const std::optional<double> value = NumberText::read(text, 0.0);
    // The finite check has to come first: NaN compares false with both limits and would pass as
    // accepted, and infinity would be reported as merely above 100.
    if (!value || !std::isfinite(*value))
        return QStringLiteral("Enter a valid number");
    const QString typed = QLatin1Char('"') + text.trimmed() + QLatin1Char('"');
    if (*value < 0)
        return typed + QStringLiteral(" is below the smallest accepted, 0 %");
    // Both ends are accepted: 0 and 100 pass, while 100.5 is refused with the typed text quoted in
    // the message.
    if (*value > 100)
        return typed + QStringLiteral(" is above the largest accepted, 100 %");
    return {};
}

const QString kUnreadPrice = QStringLiteral("The stored price could not be read.");
const QString kUnreadCost = QStringLiteral("The stored cost could not be read.");

} // namespace

InventoryScreenState::InventoryScreenState(QObject* parent) : QObject(parent)
{
    // Figures in the default format, two decimals and no symbol, until _loadTaxConfiguration
    // writes them again. The tax field stays blank until then, because the preset depends on the
    // regime.
    _fields[SellingPrice] = currency().figure(0);
    _fields[CostRate] = currency().figure(0);
    _fields[StockQty] = QStringLiteral("0");
    // Taking the baseline here makes the untouched form count as having no unsaved entries.
    _loadedFields = _fields;
}

void InventoryScreenState::start()
{
    _loadUnits();
    _refreshActiveInventoryRecords();
    _loadTaxConfiguration();
}

QStringList InventoryScreenState::unitChoices() const
{
    QStringList choices = _unitCodes;
    if (!choices.contains(_selectedUnit))
        choices << _selectedUnit;
    return choices;
}

void InventoryScreenState::setSelectedUnit(const QString& unit)
{
    // Setting the same unit again emits nothing, so a listener that writes the unit back while
    // handling unitsChanged does not start another round.
    if (unit == _selectedUnit)
        return;
    _selectedUnit = unit;
    emit unitsChanged();
}

QString InventoryScreenState::fieldError(Field field) const
{
    // The edited product's cost is shown, never typed: blank, and why, when it could not be read.
    if (field == CostRate && _editingId && _fields[CostRate].isEmpty())
        return kUnreadCost;
    return _errors.value(field);
}

void InventoryScreenState::setField(Field field, const QString& text)
{
    _fields[field] = text;
    // Only the "Required" message goes away while typing. Other refusals, such as a bad number,
    // stay until the next validate, a reset or the loading of a product clears them.
    if (!text.trimmed().isEmpty() && _errors.value(field) == required)
        _errors.remove(field); // filled in: "Required" no longer holds
}

void InventoryScreenState::setSearchText(const QString& text)
{
    _searchText = text;
    _handleLiveSearchFiltering();
}

double InventoryScreenState::presetTaxRate() const
{
    // With tax switched off the preset is 0 whatever the regime; a regime not named below also
    // gives 0.
    if (!_taxEnabled)
        return 0.0;
    if (_taxRegime == QLatin1String("INDIAN_GST"))
        return 18.0;
    if (_taxRegime == QLatin1String("UAE_VAT") || _taxRegime == QLatin1String("OMAN_VAT"))
        return 5.0;
    return 0.0;
}

bool InventoryScreenState::asksHsnCode() const
{
    return !TaxRegime::isUae(_taxRegime) && !TaxRegime::isOman(_taxRegime);
}

QString InventoryScreenState::presetTaxText() const
{
    // One decimal is always written, so a preset of 18 shows as "18.0" and one of 5 as "5.0".
    return QString::number(presetTaxRate(), 'f', 1);
}

void InventoryScreenState::_loadTaxConfiguration()
{
    try {
        const auto profile = DatabaseHelper::instance().getCompanyProfile();
        // A successful read lifts an earlier failure, which lets refuseWithoutSettings pass again
        // provided the units were read too.
        _settingsFailed = false;
        if (profile) {
            const auto text = [&](const char* key, const QString& fallback) {
                const QVariant value = profile->value(QString::fromLatin1(key));
                // The fallback replaces only a null value; an empty text in the profile is kept as
                // it is.
                return value.isNull() ? fallback : value.toString();
            };
            _taxEnabled = profile->value(QStringLiteral("tax_enabled")).toInt() == 1;
            _taxRegime = text("tax_regime", QStringLiteral("NONE"));
            const CompanyCurrency currency = CompanyCurrency::fromProfile(*profile);
            _currencySymbol = currency.symbol;
            _decimalPlaces = currency.decimals;
            _currencyRead = currency.read;
        }
    } catch (const std::exception& e) {
        // No currency, decimals or tax regime are made up: the form offers nothing to save until they are read.
        const QString reason = AppUtils::errorText(e);
        qWarning().noquote() << "Company settings could not be read:" << reason;
        _settingsFailed = true;
        emit formChanged();
        userReport().error(QStringLiteral("Unable to read the company's currency, decimals and tax regime, so no product "
                                          "can be saved.\n")
                           + reason);
        return;
    }
    // Written again now that the company's currency and regime are known. The baseline is moved
    // with them, otherwise these presets would count as typed changes. The failure path returns
    // before this point and leaves the fields alone.
    _fields[SellingPrice] = currency().figure(0);
    _fields[CostRate] = currency().figure(0);
    _fields[TaxPercent] = presetTaxText();
    _loadedFields = _fields;
    _products.setMoneyFormat(currency());
    emit formChanged();
}

void InventoryScreenState::_loadUnits()
{
    try {
        QStringList codes;
        QString marked;
        for (const sql::Row& unit : InventoryQueries::getActiveUnits()) {
            codes << unit.value(QStringLiteral("unit_code")).toString();
            // The first unit marked as default wins; later marks are ignored.
            if (marked.isEmpty() && unit.value(QStringLiteral("is_default")).toInt() == 1)
                marked = codes.last();
        }
        _unitCodes = codes;
        // Without a marked unit, PCS is taken if it is listed or if the list is empty, else the
        // first code. For example, BOX and KG with no mark give BOX, while BOX and PCS give PCS.
        _defaultUnit = !marked.isEmpty()                           ? marked
                     : _unitCodes.contains(QStringLiteral("PCS")) || _unitCodes.isEmpty() ? QStringLiteral("PCS")
                                                                  : _unitCodes.first();
        // An edited product keeps its own unit when the units are read again; only a form for a
        // new product moves to the default.
        if (!_editingId)
            _selectedUnit = _defaultUnit;
        _unitsFailed = false;
    } catch (const std::exception& e) {
        const QString reason = AppUtils::errorText(e);
        qWarning().noquote() << "Units could not be read:" << reason;
        // The codes and default from an earlier read stay in place, but this flag makes
        // loadFailed() true and so blocks saving.
        _unitsFailed = true;
        userReport().error(QStringLiteral("Unable to load the units, so no product can be saved.\n") + reason);
    }
    emit unitsChanged();
    emit formChanged();
}

void InventoryScreenState::_refreshActiveInventoryRecords()
{
    setBusy(true);
    try {
        _products.setProducts(ProductCatalogue::load(DatabaseHelper::instance().database()));
    } catch (const std::exception& e) {
        const QString reason = AppUtils::errorText(e);
        qWarning().noquote() << "Products could not be read:" << reason;
        // An empty catalogue replaces the list, so rows from an earlier read do not stay on show
        // after a failed one.
        _products.setProducts(std::make_shared<const ProductCatalogue>());
        userReport().error(QStringLiteral("Unable to load the products.\n") + reason);
    }
    setBusy(false);
}

void InventoryScreenState::_handleLiveSearchFiltering()
{
    _products.applySearch(_searchText);
}

void InventoryScreenState::_populateProductFieldsForEditing(const sql::Row& product)
{
    const auto text = [&](const char* key) { return product.value(QString::fromLatin1(key)).toString(); };
    const auto number = [&](const char* key, const QString& fallback) {
        const QVariant value = product.value(QString::fromLatin1(key));
        // The fallback stands in only for a null column; a stored 0 is shown as 0, not as the
        // preset.
        return value.isNull() ? fallback : NumberText::real(value.toDouble());
    };
    _editingId = product.value(QStringLiteral("id")).toLongLong();
    _fields[ProductName] = text("name");
    _fields[ItemCode] = text("item_code");
    _fields[HsnCode] = text("hsn_code");
    _fields[Barcode] = text("barcode");
    _fields[AlternateCode] = text("alternate_code");
    _fields[BinLocation] = text("bin_location");
    const CompanyCurrency currency = this->currency();
    // Prices as they are held: the company's decimals, more where the stored figure has them. A figure that cannot be
    // read shows blank and says so, never as 0.
    _loadedSellingPrice = NumberText::stored(product.value(QStringLiteral("selling_price")));
    const std::optional<double> cost = NumberText::stored(product.value(QStringLiteral("purchase_price")));
    // A price stored with more decimals than prices are kept (a file from before that rule) shows whole, and says so:
    // the field is what UPDATE stores.
    const bool finerPrice = _loadedSellingPrice
                            && FigureBound::typedFault(*_loadedSellingPrice, FigureBound::Kind::rate, currency.decimals, true)
                                   == FigureBound::Fault::finer;
    // Three outcomes: blank for an unreadable price, the shortest digits that read back as the
    // same double for one that is too fine, and the currency's cost format otherwise. Rounding the
    // second case here would change the stored price on an update that never touched it.
    _fields[SellingPrice] = !_loadedSellingPrice ? QString()
                            : finerPrice         ? QString::number(*_loadedSellingPrice, 'f', QLocale::FloatingPointShortest)
                                                 : currency.costFigure(*_loadedSellingPrice);
    _fields[CostRate] = cost ? currency.costFigure(*cost) : QString();
    const QVariant stock = product.value(QStringLiteral("stock_quantity"));
    _fields[StockQty] = stock.isNull() ? QStringLiteral("0") : NumberText::quantity(stock.toDouble());
    _fields[TaxPercent] = number("tax_percent", presetTaxText());
    // A unit the product still carries stays selected even when it has been retired since.
    const QString unit = text("unit").trimmed().toUpper();
    _selectedUnit = unit.isEmpty() ? QStringLiteral("PCS") : unit;
    // Taken after every field is filled, so the form starts without unsaved entries. validate also
    // compares the price with this copy to see whether an unreadable one was left as shown.
    _loadedFields = _fields;
    // Messages of the previous product go first; a price that is unreadable or too fine then gets
    // its message at once, before any save is tried.
    _errors.clear();
    if (!_loadedSellingPrice)
        _errors.insert(SellingPrice, kUnreadPrice);
    else if (finerPrice)
        _errors.insert(SellingPrice, QStringLiteral("Stored finer than prices are kept: use at most %1 decimals")
                                         .arg(FigureBound::decimals(FigureBound::Kind::rate, currency.decimals)));
    _products.setEditingId(_editingId);
    emit formChanged();
    emit unitsChanged();
}

void InventoryScreenState::editProduct(qint64 id)
{
    try {
        // An id that is no longer in the database gives no product, and the form then stays as it
        // was. A read that throws is passed on through the failure signal.
        if (const auto product = ProductMasterStore::productById(DatabaseHelper::instance().database(), id))
            _populateProductFieldsForEditing(*product);
    } catch (const std::exception& e) {
        reportFailure(AppUtils::errorText(e));
    }
}

void InventoryScreenState::linkAlternate(const CatalogueProduct& product)
{
    _fields[AlternateCode] = !product.itemCode.isEmpty() ? product.itemCode : product.barcode;
    emit formChanged();
}

void InventoryScreenState::_clearAndResetFormState()
{
    // Without an id the form stands for a new product again, and _processProductUpdateRoutine
    // refuses to run.
    _editingId.reset();
    _selectedUnit = _defaultUnit;
    for (Field f : {ProductName, ItemCode, HsnCode, Barcode, AlternateCode, BinLocation})
        _fields[f].clear();
    _fields[SellingPrice] = currency().figure(0);
    _fields[CostRate] = currency().figure(0);
    _fields[StockQty] = QStringLiteral("0");
    _fields[TaxPercent] = presetTaxText();
    // Has to follow the resets above: the emptied form becomes the new baseline, so
    // unsavedEntries() reports nothing after a save.
    _loadedFields = _fields;
    _errors.clear();
    _products.setEditingId(std::nullopt);
    emit formChanged();
    emit unitsChanged();
}

bool InventoryScreenState::validate(bool creating)
{
    // Each run starts from no errors and collects all of them instead of stopping at the first, so
    // every refused field shows its message together. A true result means the map stayed empty.
    _errors.clear();
    for (Field f : {ProductName, ItemCode, HsnCode})
        if (_fields[f].trimmed().isEmpty() && (f != HsnCode || asksHsnCode()))
            _errors.insert(f, required);
    QString error;
    // The price is stored as the field shows it (an edited product's shows its stored figure whole); a price never
    // read, left blank, is not written back.
    const bool unreadAsShown = !creating && !_loadedSellingPrice && _fields[SellingPrice] == _loadedFields[SellingPrice];
    if (unreadAsShown)
        _errors.insert(SellingPrice, kUnreadPrice);
    else if (!readAmount(_fields[SellingPrice], error, false, _decimalPlaces))
        _errors.insert(SellingPrice, error);
    if (const QString refusal = taxPercentRefusal(_fields[TaxPercent]); !refusal.isEmpty())
        _errors.insert(TaxPercent, refusal);
    // Cost and opening stock are checked only for a new product, matching readDraft, which leaves
    // them out of the draft for an update.
    if (creating) {
        if (!readAmount(_fields[CostRate], error, false, _decimalPlaces))
            _errors.insert(CostRate, error);
        if (!readAmount(_fields[StockQty], error, true, _decimalPlaces))
            _errors.insert(StockQty, error);
    }
    emit formChanged();
    return _errors.isEmpty();
}

// Expects validate to have passed for the same `creating`: errors are thrown away here, and a
// figure that cannot be read would become 0.
ProductDraft InventoryScreenState::readDraft(bool creating) const
{
    ProductDraft draft;
    QString unused;
    draft.name = _fields[ProductName].trimmed().toUpper();
    draft.itemCode = _fields[ItemCode].trimmed();
    draft.hsnCode = _fields[HsnCode].trimmed();
    const QString barcode = _fields[Barcode].trimmed();
    // A blank barcode takes the item code, so a product with code A10 and no barcode is saved with
    // barcode A10.
    draft.barcode = barcode.isEmpty() ? draft.itemCode : barcode;
    const QString alternate = _fields[AlternateCode].trimmed();
    // A blank alternate code becomes a null QString, not merely an empty one.
    draft.alternateCode = alternate.isEmpty() ? QString() : alternate;
    draft.binLocation = _fields[BinLocation].trimmed();
    draft.sellingPrice = readAmount(_fields[SellingPrice], unused, false, _decimalPlaces).value_or(0.0);
    if (creating) {
        draft.cost = readAmount(_fields[CostRate], unused, false, _decimalPlaces).value_or(0.0);
        draft.stock = readAmount(_fields[StockQty], unused, true, _decimalPlaces).value_or(0.0);
    }
    // Here blank means the preset rate: under Indian GST with tax enabled an empty field is saved
    // as 18, whereas a typed 0 stays 0.
    draft.taxPercent = NumberText::read(_fields[TaxPercent], presetTaxRate()).value_or(presetTaxRate());
    draft.unit = _selectedUnit;
    return draft;
}

bool InventoryScreenState::refuseWithoutSettings()
{
    if (!loadFailed())
        return false;
    userReport().error(QStringLiteral("The company settings or units did not load, so nothing can be saved. Open the "
                                      "product master again."));
    return true;
}

bool InventoryScreenState::_processSingleProductCreationRoutine()
{
    // The order matters: a busy screen returns silently, missing settings are reported once, and
    // only then are the fields checked and marked.
    if (_busy || refuseWithoutSettings() || !validate(true))
        return false;
    const ProductDraft draft = readDraft(true);
    setBusy(true);
    bool saved = false;
    try {
        // The clock is read once, so the posting date and the millisecond stamp belong to the same
        // moment even around midnight.
        const QDateTime now = _clock();
        ProductMasterService::createProduct(DatabaseHelper::instance().database(), draft, now.date(), now.toMSecsSinceEpoch());
        // Set straight after the service returns, so the result tells whether the product was
        // stored. When createProduct throws, the lines below are skipped and the typed form stays
        // for another try.
        saved = true;
        _clearAndResetFormState();
        _refreshActiveInventoryRecords();
        userReport().info(QStringLiteral("Products and account entries posted Successfully!"));
    } catch (const std::exception& e) {
        reportFailure(AppUtils::errorText(e));
    }
    setBusy(false);
    return saved;
}

bool InventoryScreenState::_processProductUpdateRoutine()
{
    // The test of _editingId must precede its use below, as dereferencing an empty optional is
    // undefined.
    if (_busy || !_editingId || refuseWithoutSettings() || !validate(false))
        return false;
    const ProductDraft draft = readDraft(false);
    setBusy(true);
    bool updated = false;
    try {
        // The id has to be used before the form is reset, since _clearAndResetFormState empties
        // _editingId.
        ProductMasterService::updateProduct(DatabaseHelper::instance().database(), *_editingId, draft);
        updated = true;
        _clearAndResetFormState();
        _refreshActiveInventoryRecords();
        userReport().success(QStringLiteral("Product updated... Successfully"));
    } catch (const std::exception& e) {
        reportFailure(AppUtils::errorText(e));
    }
    setBusy(false);
    return updated;
}

bool InventoryScreenState::_executeBulkProductImportRoutine(
    const QString& path, bool hasHeaderRow, const std::function<bool(const ProductImport::ValidatedImport&)>& confirm)
{
    // Both are tested because _busy is lifted while the preview is being confirmed, when _import
    // is still set.
    if (_busy || _import)
        return false;
    QString companyFile;
    try {
        // The task gets the file's name, not this connection. Asking for the database may throw,
        // and at this point nothing has been created that would need undoing.
        companyFile = DatabaseHelper::instance().database().databaseName();
    } catch (const std::exception& e) {
        qWarning().noquote() << "PRODUCT BULK IMPORT ERROR: " + AppUtils::errorText(e);
        reportFailure(AppUtils::errorText(e));
        return false;
    }
    _import = new ProductImportTask(companyFile, this);
    _confirmImport = confirm;
    // Connected before read() starts the work, so that no signal from the task is missed.
    connect(_import, &ProductImportTask::progress, this, &InventoryScreenState::importProgress);
    connect(_import, &ProductImportTask::checked, this, &InventoryScreenState::importChecked);
    connect(_import, &ProductImportTask::posted, this, &InventoryScreenState::importPosted);
    connect(_import, &ProductImportTask::failed, this, &InventoryScreenState::importFailed);
    setBusy(true);
    _import->read(path, hasHeaderRow);
    // True means only that the import has started; its outcome comes with importEnded.
    return true;
}

void InventoryScreenState::cancelImport()
{
    if (_import)
        _import->cancel();
}

void InventoryScreenState::importChecked()
{
    // The screen is released while the user decides on the preview and taken again before posting.
    // A refusal there ends the import with nothing posted.
    setBusy(false);
    if (!_confirmImport(_import->checkedImport())) {
        endImport(false);
        return;
    }
    setBusy(true);
    // When post() returns false, the import is closed here as not imported.
    if (!_import->post(_clock()))
        endImport(false);
}

void InventoryScreenState::importPosted(qint64 products)
{
    // The list is reloaded before the end is announced, so a listener to importEnded(true) finds
    // the new products already in it.
    _refreshActiveInventoryRecords();
    userReport().info(QStringLiteral("🎉 Bulk import completed: %1 products integrated safely.").arg(products));
    endImport(true);
}

void InventoryScreenState::importFailed(const QString& message)
{
    // A cancel asked for by the user is reported as information; any other end is logged and sent
    // out as a failure. Both close the import as not imported.
    if (_import && _import->cancelled()) {
        userReport().info(message);
    } else {
        qWarning().noquote() << "PRODUCT BULK IMPORT ERROR: " + message;
        reportFailure(message);
    }
    endImport(false);
}

void InventoryScreenState::endImport(bool imported)
{
    if (_import) {
        _import->deleteWhenDone(); // it is telling this state the end: it goes once that, and its work, is done
        // Cleared before importEnded is emitted, so importing() is already false for its listeners
        // and one of them may start the next import.
        _import = nullptr;
    }
    _confirmImport = nullptr;
    setBusy(false);
    emit importEnded(imported);
}

void InventoryScreenState::reportFailure(const QString& message)
{
    QString text = message;
    // Works on a copy because remove() changes the string in place. "Exception: Disk full" goes
    // out as "Disk full".
    emit failure(text.remove(QStringLiteral("Exception:")).trimmed());
}

void InventoryScreenState::setBusy(bool busy)
{
    // A plain flag, not a counter: calls do not nest. The list reload inside a save already sets
    // it back to false, so the save's own last call then changes nothing and emits no second
    // signal.
    if (busy == _busy)
        return;
    _busy = busy;
    emit busyChanged(busy);
}
