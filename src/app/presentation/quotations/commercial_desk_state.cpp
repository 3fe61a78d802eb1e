/*
 * Loads a document desk's accounts, company settings, number and products, then turns the user's
 * picks and typed figures into cart lines. NEW runs the reset first and the load second, and both
 * end by notifying listeners of Everything. Two kinds of shelf share the search text: ordinary
 * desks filter a catalogue held in memory, while spare-parts desks query the database after a
 * short pause in typing. A capture is checked by the same rules whether the dialog is asking or
 * the line is about to be stored. Changes are announced through notify, and the constructor's own
 * listener uses those announcements to decide when a reopened document's stored totals no longer
 * apply.
 */
#include "presentation/quotations/commercial_desk_state.h"

#include "core/number_text.h"
#include "core/stored_text.h"
#include "data/company_file/database_helper.h"
#include "data/company_file/like_search.h"
#include "data/company_file/sql.h"
#include "presentation/framework/app_utils.h"
#include "presentation/framework/quantity_refusal.h"

#include <QDebug>
#include <QTimer>

// The desk apart from saving, reopening and printing: loading and NEW, the product shelf, the customer, the header
// fields these documents add, line capture and the cart's redraw.

namespace {

// A new cart line of a captured product, its quantity and rate still to be set.
DocumentLine newLine(const CommercialDeskState::CaptureProduct& product)
{
    DocumentLine line;
    line.productId = product.id;
    line.name = product.name;
    line.taxPercent = product.taxPercent;
    line.unit = product.unit;
    return line;
}

} // namespace

CommercialDeskState::CommercialDeskState(const CommercialDeskKind& kind, QObject* parent)
    : DocumentDeskCore(kind.voucherType, true, parent), _kind(kind),
      _validUntil(QDateTime::currentDateTime().addDays(30))
{
    if (!_kind.referenceDateByDefault)
        clearReferenceDate();
    // The timer exists on spare-parts desks only, so code that touches _searchDebounce must first
    // know that _kind.spareParts is set.
    if (_kind.spareParts) {
        _searchDebounce = new QTimer(this);
        _searchDebounce->setSingleShot(true);
        _searchDebounce->setInterval(searchDebounceMs);
        connect(_searchDebounce, &QTimer::timeout, this, &CommercialDeskState::runSearchQuery);
    }
    // A reopened document's stored figures last until its lines or its discount change.
    connect(this, &DocumentDeskCore::changed, this, [this](Changes what) {
        // Everything is excluded because it announces a whole load or reset, not an edit to the
        // lines or the discount. _redrawing is excluded because redrawCart announces Lines without
        // having changed any.
        if ((what & (Lines | Discount)) && what != Everything && !_redrawing && storedTotals())
            setStoredTotals(std::nullopt);
    });
}

// ---- Loading and NEW ----------------------------------------------------------------------------------------

bool CommercialDeskState::_loadMasterAndHistoryData()
{
    // The reads go into locals first, so an exception halfway through cannot leave new accounts
    // beside an old catalogue. The members are assigned only after the last read has succeeded.
    ProductCatalogue::Shared products;
    QList<QVariantMap> accounts;
    std::optional<QVariantMap> profile;
    QString number;
    try {
        DatabaseHelper& helper = DatabaseHelper::instance();
        if (!_kind.spareParts)
            products = ProductCatalogue::load(helper.database());
        accounts = helper.getAllChartOfAccounts();
        profile = helper.getCompanyProfile();
        // Without a readable financial year the desk opens with what it read, no number and SAVE refused.
        number = readOpeningNumber();
    } catch (const std::exception& error) {
        // Nothing read is kept: no customer and no product to pick, no number, and SAVE refused until a load
        // succeeds.
        const QString reason = AppUtils::errorText(error);
        qWarning().noquote() << QStringLiteral("❌ Failure initializing quotation states: ") + reason;
        _loadFailed = true;
        _customers.clear();
        setVoucherNumber(QString());
        // An empty catalogue is stored, not a null pointer, because the search dereferences
        // _catalogue here and again on each later keystroke.
        _catalogue = std::make_shared<const ProductCatalogue>();
        _search.apply(*_catalogue, QString());
        if (_kind.spareParts) {
            _searchDebounce->stop();
            _searchResults.clear();
        }
        setLoading(false);
        notify(Everything);
        userReport().error(_kind.loadFailed + QStringLiteral("\n") + reason);
        return false;
    }
    _loadFailed = false;
    setVoucherNumber(number);
    applyCompanySettings(profile);
    _customers.clear();
    // The match is exact, including case, and accounts of other types never reach the customer
    // list that customerAccount searches.
    for (const QVariantMap& account : accounts)
        if (textOr(account, "account_type") == QLatin1String("CUSTOMER"))
            _customers.append(account);
    if (_kind.spareParts) {
        clearPartsShelf(); // no search for a text the load has emptied
    } else {
        _catalogue = std::move(products);
        _search.apply(*_catalogue, QString()); // the whole catalogue, whatever was typed meanwhile
    }
    if (!_kind.isQuotation)
        setSaved(false);
    setLoading(false);
    notify(Everything);
    // A refused financial year is reported, yet the load still counts as successful and returns
    // true.
    if (!yearRefusal().isEmpty())
        userReport().error(yearRefusal());
    return true;
}

void CommercialDeskState::_resetWorkspaceForm()
{
    // Taken before clearDocument so that desks which keep their contacts can have the same
    // reference date put back further down.
    const QDateTime referenceDate = refDocDate();
    clearDocument();
    _editingDocumentId.reset();
    _isEditingExisting = false;
    _saving = false;
    _importedQuotationId.reset();
    _historicalSnapshot.reset();
    setVoucherNumber(QString());
    // Counted from the voucher date as it stands after clearDocument, so this line must stay below
    // that call. A voucher date of 1 March gives 31 March.
    _validUntil = voucherDate().addDays(30);
    _unreadValidUntil.clear();
    _unreadReferenceDate.clear();
    if (_kind.newKeepsContacts) {
        // If there was no valid reference date before the reset, none is put back.
        if (referenceDate.isValid())
            setReferenceDate(referenceDate.date());
    } else {
        _contactPerson.clear();
        _contactNumber.clear();
        if (!_kind.referenceDateByDefault)
            clearReferenceDate();
    }
    if (_kind.spareParts) {
        if (!_kind.isQuotation) // the spare-parts quotation desk keeps its shelf until the load empties it
            clearPartsShelf();
    } else {
        _searchText.clear();
        _search.apply(*_catalogue, QString());
    }
    notify(Everything);
}

// Clears the desk, then loads it again. The ready message appears only after a successful load,
// since a failed one has already shown its own error.
void CommercialDeskState::startNewDocument()
{
    _resetWorkspaceForm();
    if (_loadMasterAndHistoryData())
        userReport().info(_kind.ready);
}

// ---- Product shelf --------------------------------------------------------------------------------------------

void CommercialDeskState::setSearchText(const QString& text)
{
    _searchText = text;
    _filterProducts();
}

// Ordinary desks filter at once in memory. Spare-parts desks only schedule runSearchQuery, and
// each keystroke stops the timer first, so a burst of typing leads to one query for the last text.
void CommercialDeskState::_filterProducts()
{
    if (!_kind.spareParts) {
        _search.apply(*_catalogue, _searchText.toLower());
        notify(Catalogue);
        return;
    }
    _searchDebounce->stop();
    const QString needle = _searchText.trimmed().toLower();
    // The picked product belonged to the earlier text, so the selection is dropped on each change,
    // even when the new text is too short to search.
    _selectedItemCode.clear();
    _selectedItemName.clear();
    if (needle.size() >= searchMinimumLength) {
        // The trimmed, lower-case text is set aside for the timer. Until the query runs, the
        // earlier results stay on the shelf; a text below the minimum length empties them
        // immediately.
        _pendingSearch = needle;
        _searchDebounce->start();
    } else {
        _searchResults.clear();
    }
    notify(Catalogue);
}

// Call this on spare-parts desks only, as it uses the timer without a check. It does not notify,
// so the caller has to.
void CommercialDeskState::clearPartsShelf()
{
    _searchText.clear();
    _searchDebounce->stop();
    _searchResults.clear();
    _selectedItemCode.clear();
    _selectedItemName.clear();
}

void CommercialDeskState::runSearchQuery()
{
    // One pattern is bound three times, for code, barcode and name. The ESCAPE clause in the query
    // makes a backslash the escape character within it.
    const QString pattern = sql::containsPattern(_pendingSearch);
    try {
        _searchResults = sql::rows(DatabaseHelper::instance().database(),
                                   QStringLiteral("SELECT * FROM products WHERE item_code LIKE ? ESCAPE '\\' OR barcode LIKE ? ESCAPE '\\' "
                                                  "OR name LIKE ? ESCAPE '\\' LIMIT %1")
                                       .arg(searchRowLimit),
                                   {pattern, pattern, pattern});
    } catch (const std::exception& error) {
        // The results of an earlier search never stand for this one.
        const QString reason = AppUtils::errorText(error);
        qWarning().noquote() << "Product search failed:" << reason;
        _searchResults.clear();
        userReport().error(QStringLiteral("Unable to search the products.\n") + reason);
    }
    notify(Catalogue);
}

void CommercialDeskState::selectShelfProduct(const QVariantMap& product)
{
    _selectedItemCode = textOr(product, "item_code");
    _selectedItemName = textOr(product, "name");
    notify(Catalogue);
}

// Looks up the product's group code, then returns the products sharing it, the product itself
// included. With a blank group it returns just that product, and an unknown item code gives an
// empty list. Exceptions are not caught here, so the caller must be ready for them.
QList<QVariantMap> CommercialDeskState::alternatesOf(const QString& itemCode)
{
    const QSqlDatabase db = DatabaseHelper::instance().database();
    const std::optional<QVariantMap> product =
        sql::row(db, QStringLiteral("SELECT alternate_code FROM products WHERE item_code = ?"), {itemCode});
    if (!product)
        return {};
    const QString group = textOr(*product, "alternate_code");
    // Trimming serves only to detect a blank group; the query below compares the code as stored.
    if (group.trimmed().isEmpty())
        return sql::rows(db, QStringLiteral("SELECT * FROM products WHERE item_code = ?"), {itemCode});
    return sql::rows(db, QStringLiteral("SELECT * FROM products WHERE alternate_code = ?"), {group});
}

// ---- Customer -----------------------------------------------------------------------------------------------

void CommercialDeskState::linkCustomer(const QVariantMap& account)
{
    setParty(account.value(QStringLiteral("code")).toInt(), textOr(account, "name"), textOr(account, "state_region"));
    notify(Totals);
}

QString CommercialDeskState::customerLabel() const
{
    return selectedPartyCode() ? selectedPartyName() : _kind.customerPrompt;
}

// Gives nothing when no code is passed or the code is not among the loaded customers, which is
// always the case after a failed load.
std::optional<QVariantMap> CommercialDeskState::customerAccount(std::optional<int> code) const
{
    if (code)
        for (const QVariantMap& account : _customers)
            if (account.value(QStringLiteral("code")).toLongLong() == *code)
                return account;
    return std::nullopt;
}

// ---- Header fields ------------------------------------------------------------------------------------------

void CommercialDeskState::setValidUntil(const QDate& day)
{
    if (!day.isValid() || isReadOnly())
        return;
    // The time of day is dropped: a picked day is held as its first moment.
    _validUntil = day.startOfDay();
    notify(Header);
}

void CommercialDeskState::setContactPerson(const QString& text)
{
    if (isReadOnly())
        return;
    _contactPerson = text;
    notify(Header);
}

void CommercialDeskState::setContactNumber(const QString& text)
{
    if (isReadOnly())
        return;
    _contactNumber = text;
    notify(Header);
}

// ---- Line capture -------------------------------------------------------------------------------------------

CommercialDeskState::CaptureProduct CommercialDeskState::captureProduct(const QVariantMap& product)
{
    CaptureProduct capture;
    capture.id = product.value(QStringLiteral("id")).toLongLong();
    capture.name = textOr(product, "name", QStringLiteral("Unnamed Item"));
    capture.rate = NumberText::stored(product.value(QStringLiteral("selling_price")));
    // The 18 stands in only when no number can be read from the product. A stored rate of 0 stays
    // 0.
    capture.taxPercent = NumberText::read(textOr(product, "tax_percent")).value_or(18);
    capture.unit = filledTextOr(product.value(QStringLiteral("unit")), QStringLiteral("PCS"));
    return capture;
}

QString CommercialDeskState::quantityCaption(const QString& unit) const
{
    return QStringLiteral("Quantity to Add (") + unit + QStringLiteral(") *");
}

QString CommercialDeskState::rateCaption() const
{
    return _kind.rateCaption + QStringLiteral(" (") + currencySymbol() + QStringLiteral(") *");
}

// Quantity times rate, before tax and discount: "3" and "250" show 750. Text that cannot be read
// counts as 0, so the total can be shown while the user is still typing.
QString CommercialDeskState::lineTotalText(const QString& quantityText, const QString& rateText) const
{
    const double quantity = typedReal(quantityText).value_or(0);
    const double rate = typedReal(rateText).value_or(0);
    return money(quantity * rate);
}

// Returns the first refusal found, or nothing when the line may be stored. The flag in the result
// is true when the quantity field is at fault and false for the rate field.
std::optional<CommercialDeskState::CaptureRefusal> CommercialDeskState::captureRefusal(const QString& quantityText,
                                                                                      const QString& rateText,
                                                                                      const QVariantMap& product) const
{
    const double quantity = typedReal(quantityText).value_or(0);
    const double rate = typedReal(rateText).value_or(0);
    // Written as a negated comparison so that NaN is refused along with zero, negative and
    // unreadable input.
    if (!(quantity > 0))
        return CaptureRefusal{true, kind().rejection};
    if (!(rate > 0))
        return CaptureRefusal{false, kind().rejection};
    if (std::optional<QString> refused = figureRefusal(quantity, FigureBound::Kind::quantity, currency(), QStringLiteral("Quantity")))
        return CaptureRefusal{true, *refused};
    if (std::optional<QString> refused = figureRefusal(rate, FigureBound::Kind::rate, currency(), QStringLiteral("Rate")))
        return CaptureRefusal{false, *refused};
    // The line as it will stand, in the place of the product's line when the cart has one.
    const CaptureProduct capture = captureProduct(product);
    const int index = product.isEmpty() ? -1 : lineOfProduct(capture.id);
    // A line already in the cart keeps its own tax percent, just as _addCapturedLine does. If the
    // cart line has 5 and the product now says 18, the bound is tested with 5.
    const double taxPercent = index >= 0 ? lines()[index].taxPercent : capture.taxPercent;
    if (std::optional<QString> refused = lineBoundRefusal(quantity, rate, taxPercent, index, isTaxEnabled()))
        return CaptureRefusal{false, *refused};
    return std::nullopt;
}

// Stores the captured product, one cart line per product found by its id. Capturing it again
// replaces quantity and rate instead of adding to them: a line of 2 captured again with 3 becomes
// 3, not 5. False means the capture was refused or the cart did not take the line.
bool CommercialDeskState::_addCapturedLine(const QVariantMap& product, const QString& quantityText, const QString& rateText)
{
    if (captureRefusal(quantityText, rateText, product))
        return false; // the capture dialog says why under the field at fault
    const double quantity = typedReal(quantityText).value_or(0);
    const double rate = typedReal(rateText).value_or(0);
    const CaptureProduct capture = captureProduct(product);
    const int index = lineOfProduct(capture.id);
    // Starting from a copy of the existing line keeps its name, unit and tax percent; only a new
    // line takes them from the product.
    DocumentLine line = index >= 0 ? lines()[index] : newLine(capture);
    line.quantity = quantity;
    line.price = rate;
    return index >= 0 ? replaceLine(index, line) : addLine(line);
}

double CommercialDeskState::_calculateDiscountAmount() const
{
    return discountOn(totals().value(QStringLiteral("subtotal")).toDouble());
}

// Has listeners draw the lines and totals again although no figure changed. The flag must be set
// around notify, or the constructor's listener would take this for an edit and discard a reopened
// document's stored totals.
void CommercialDeskState::redrawCart()
{
    _redrawing = true;
    notify(Lines | Totals);
    _redrawing = false;
}
