#include "presentation/quotations/commercial_desk_state.h"

#include "core/app_date.h"
#include "core/app_exception.h"
#include "data/database_helper.h"
#include "data/like_search.h"
#include "data/sql.h"
#include "presentation/framework/app_utils.h"
#include "core/document_file_name.h"
#include "core/number_text.h"
#include "core/tax_accounting_engine.h"
#include "services/trading_print_services.h"

#include <QDebug>
#include <QScopeGuard>
#include <QTimer>

namespace {

CommercialDeskKind quotationKind(bool spareParts)
{
    CommercialDeskKind kind;
    kind.voucherType = QStringLiteral("QUOTATION");
    kind.isQuotation = true;
    kind.spareParts = spareParts;
    kind.customerPrompt = QStringLiteral("Click to Link Customer Account...");
    kind.rateCaption = QStringLiteral("Quotation Unit Rate");
    if (spareParts)
        kind.amountDecimals = 2;
    kind.rejectionInDialog = true;
    kind.rejection = QStringLiteral("Please enter valid positive values.");
    kind.noCustomer = QStringLiteral("Please link a customer account code first.");
    kind.emptyDocument = QStringLiteral("Cannot issue an empty quotation document.");
    kind.savedMessage = QStringLiteral("Quotation saved successfully.");
    kind.updatedMessage = QStringLiteral("Quotation updated successfully.");
    kind.saveFailed = QStringLiteral("Unable to save Quotation.");
    kind.notFound = QStringLiteral("Quotation to update was not found.");
    kind.ready = QStringLiteral("Ready to create a new quotation.");
    kind.loadFailed = QStringLiteral("Unable to load the quotation desk.");
    kind.historyTitle = QStringLiteral("Historical Quotations");
    kind.numberCaption = QStringLiteral("Quotation No");
    kind.noHistory = QStringLiteral("No historical quotations found.");
    kind.printGuard = QStringLiteral("Please open or save a quotation before printing.");
    kind.printFailed = QStringLiteral("Unable to print the quotation.");
    kind.notStored = QStringLiteral("The quotation is no longer stored.");
    kind.filePrefix = QStringLiteral("Quotation_");
    kind.newKeepsContacts = spareParts;
    kind.referenceDateByDefault = true;
    return kind;
}

CommercialDeskKind deliveryOrderKind(bool spareParts)
{
    CommercialDeskKind kind;
    kind.voucherType = QStringLiteral("DELIVERY_ORDER");
    kind.isQuotation = false;
    kind.spareParts = spareParts;
    kind.customerPrompt = QStringLiteral("Click to Choose Customer");
    kind.rateCaption = QStringLiteral("Delivery Order Unit Rate");
    kind.rejectionInDialog = false;
    kind.rejection = QStringLiteral("Please enter a positive value to Qty and Rate");
    kind.noCustomer = QStringLiteral("Please Select the Customer");
    kind.emptyType = ToastType::info;
    kind.emptyDocument = QStringLiteral("Delivery Order Can not be Empty");
    kind.savedMessage = QStringLiteral("Delivery Order saved successfully.");
    kind.updatedMessage = QStringLiteral("Delivery Order updated successfully.");
    kind.saveFailed = QStringLiteral("Unable to save Delivery Order.");
    kind.notFound = QStringLiteral("Delivery Order to update was not found.");
    kind.ready = QStringLiteral("Ready to create a new Delivery Order.");
    kind.loadFailed = QStringLiteral("Unable to load the Delivery Order desk.");
    kind.historyTitle = QStringLiteral("Historical Delivery Orders");
    kind.numberCaption = QStringLiteral("Delivery Order No");
    kind.noHistory = QStringLiteral("No historical Delivery Orders found.");
    kind.printGuard = QStringLiteral("Please open or save a Delivery Order before printing.");
    kind.printFailed = QStringLiteral("Unable to print the Delivery Order.");
    kind.notStored = QStringLiteral("The Delivery Order is no longer stored.");
    kind.filePrefix = QStringLiteral("DeliveryOrder_");
    kind.newKeepsContacts = false;
    kind.referenceDateByDefault = false;
    return kind;
}

QString text(const QVariantMap& row, const char* key)
{
    return row.value(QLatin1String(key)).toString();
}

// A typed field as stored: trimmed, empty text (never NULL) when blank.
QString stored(const QString& typed)
{
    const QString trimmed = typed.trimmed();
    return trimmed.isEmpty() ? QStringLiteral("") : trimmed;
}

QString isoDay(const QDateTime& moment)
{
    return moment.date().toString(Qt::ISODate);
}

// A stored date or date-time; invalid when missing or not a date.
QDateTime storedMoment(const QVariant& value)
{
    try {
        return AppDate::parse(value).startOfDay();
    } catch (const std::exception&) {
        return {};
    }
}

// A stored amount or percentage as the discount fields show it (10 as "10.0").
QString storedNumberText(const QVariant& value)
{
    return NumberText::real(NumberText::lenient(value));
}

// A stored line as the desk holds it. The quantity keeps its fraction, so that an update stores what was saved.
DocumentLine storedLine(const QVariantMap& row)
{
    DocumentLine line;
    line.productId = row.value(QStringLiteral("product_id")).toLongLong();
    line.name = text(row, "item_name");
    line.quantity = NumberText::lenient(row.value(QStringLiteral("quantity")));
    line.price = NumberText::lenient(row.value(QStringLiteral("rate")));
    line.taxPercent = NumberText::lenient(row.value(QStringLiteral("tax_rate")));
    const QString unit = text(row, "product_unit");
    line.unit = unit.isEmpty() ? QStringLiteral("PCS") : unit;
    line.discountShare = NumberText::lenient(row.value(QStringLiteral("discount_amount")));
    return line;
}

} // namespace

const CommercialDeskKind& CommercialDeskKind::quotation(bool spareParts)
{
    static const CommercialDeskKind general = quotationKind(false), parts = quotationKind(true);
    return spareParts ? parts : general;
}

const CommercialDeskKind& CommercialDeskKind::deliveryOrder(bool spareParts)
{
    static const CommercialDeskKind general = deliveryOrderKind(false), parts = deliveryOrderKind(true);
    return spareParts ? parts : general;
}

CommercialDeskState::CommercialDeskState(const CommercialDeskKind& kind, QObject* parent)
    : DocumentDeskCore(kind.voucherType, true, parent), _kind(kind),
      _validUntil(QDateTime::currentDateTime().addDays(30))
{
    if (!_kind.referenceDateByDefault)
        clearReferenceDate();
    if (_kind.spareParts) {
        _searchDebounce = new QTimer(this);
        _searchDebounce->setSingleShot(true);
        _searchDebounce->setInterval(searchDebounceMs);
        connect(_searchDebounce, &QTimer::timeout, this, &CommercialDeskState::runSearchQuery);
    }
    // A reopened document's stored figures last until its lines or its discount change.
    connect(this, &DocumentDeskCore::changed, this, [this](Changes what) {
        if ((what & (Lines | Discount)) && what != Everything && !_redrawing && storedTotals())
            setStoredTotals(std::nullopt);
    });
}

// ---- Loading and NEW ----------------------------------------------------------------------------------------

bool CommercialDeskState::_loadMasterAndHistoryData()
{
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
        number = readNumberPreview();
    } catch (const std::exception& error) {
        // Nothing read is kept: no customer and no product to pick, and SAVE refused until a load succeeds.
        const QString reason = AppUtils::errorText(error);
        qWarning().noquote() << QStringLiteral("❌ Failure initializing quotation states: ") + reason;
        _loadFailed = true;
        _customers.clear();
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
    if (profile && !text(*profile, "decimal_places").isEmpty())
        applyCompanySettings(*profile);
    _customers.clear();
    for (const QVariantMap& account : accounts)
        if (text(account, "account_type") == QLatin1String("CUSTOMER"))
            _customers.append(account);
    if (_kind.spareParts) {
        _searchDebounce->stop(); // no search for a text the load has emptied
        _searchResults.clear();
        _selectedItemCode.clear();
        _selectedItemName.clear();
        _searchText.clear();
    } else {
        _catalogue = std::move(products);
        _search.apply(*_catalogue, QString()); // the whole catalogue, whatever was typed meanwhile
    }
    if (!_kind.isQuotation)
        setSaved(false);
    setLoading(false);
    notify(Everything);
    return true;
}

void CommercialDeskState::_resetWorkspaceForm()
{
    const QDateTime referenceDate = refDocDate();
    clearDocument();
    _editingDocumentId.reset();
    _isEditingExisting = false;
    _saving = false;
    _importedQuotationId.reset();
    _historicalSnapshot.reset();
    setVoucherNumber(QString());
    _validUntil = voucherDate().addDays(30);
    if (_kind.newKeepsContacts) {
        if (referenceDate.isValid())
            setReferenceDate(referenceDate.date());
    } else {
        _contactPerson.clear();
        _contactNumber.clear();
        if (!_kind.referenceDateByDefault)
            clearReferenceDate();
    }
    if (_kind.spareParts) {
        if (!_kind.isQuotation) { // the spare-parts quotation desk keeps its shelf until the load empties it
            _searchText.clear();
            _searchDebounce->stop();
            _searchResults.clear();
            _selectedItemCode.clear();
            _selectedItemName.clear();
        }
    } else {
        _searchText.clear();
        _search.apply(*_catalogue, QString());
    }
    notify(Everything);
}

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

void CommercialDeskState::_filterProducts()
{
    if (!_kind.spareParts) {
        _search.apply(*_catalogue, _searchText.toLower());
        notify(Catalogue);
        return;
    }
    _searchDebounce->stop();
    const QString needle = _searchText.trimmed().toLower();
    _selectedItemCode.clear();
    _selectedItemName.clear();
    if (needle.size() >= searchMinimumLength) {
        _pendingSearch = needle;
        _searchDebounce->start();
    } else {
        _searchResults.clear();
    }
    notify(Catalogue);
}

void CommercialDeskState::runSearchQuery()
{
    const QString pattern = sql::containsPattern(_pendingSearch);
    try {
        _searchResults = sql::rows(DatabaseHelper::instance().database(),
                                   QStringLiteral("SELECT * FROM products WHERE item_code LIKE ? ESCAPE '\\' OR barcode LIKE ? ESCAPE '\\' "
                                                  "OR name LIKE ? ESCAPE '\\' LIMIT %1")
                                       .arg(searchRowLimit),
                                   {pattern, pattern, pattern});
    } catch (const std::exception& error) {
        qWarning().noquote() << "Product search failed:" << error.what();
        return; // the shelf keeps what it showed
    }
    notify(Catalogue);
}

void CommercialDeskState::selectShelfProduct(const QVariantMap& product)
{
    _selectedItemCode = text(product, "item_code");
    _selectedItemName = text(product, "name");
    notify(Catalogue);
}

QList<QVariantMap> CommercialDeskState::alternatesOf(const QString& itemCode)
{
    const QSqlDatabase db = DatabaseHelper::instance().database();
    const std::optional<QVariantMap> product =
        sql::row(db, QStringLiteral("SELECT alternate_code FROM products WHERE item_code = ?"), {itemCode});
    if (!product)
        return {};
    const QString group = text(*product, "alternate_code");
    if (group.trimmed().isEmpty())
        return sql::rows(db, QStringLiteral("SELECT * FROM products WHERE item_code = ?"), {itemCode});
    return sql::rows(db, QStringLiteral("SELECT * FROM products WHERE alternate_code = ?"), {group});
}

// ---- Customer -----------------------------------------------------------------------------------------------

void CommercialDeskState::linkCustomer(const QVariantMap& account)
{
    setParty(account.value(QStringLiteral("code")).toInt(), text(account, "name"), text(account, "state_region"));
    notify(Totals);
}

QString CommercialDeskState::customerLabel() const
{
    return selectedPartyCode() ? selectedPartyName() : _kind.customerPrompt;
}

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
    const QVariant name = product.value(QStringLiteral("name"));
    capture.name = name.isNull() ? QStringLiteral("Unnamed Item") : name.toString();
    capture.rate = NumberText::lenient(product.value(QStringLiteral("selling_price")));
    capture.taxPercent = NumberText::read(text(product, "tax_percent")).value_or(18);
    const QString unit = text(product, "unit");
    capture.unit = unit.isEmpty() ? QStringLiteral("PCS") : unit;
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

QString CommercialDeskState::lineTotalText(const QString& quantityText, const QString& rateText) const
{
    const double quantity = typedReal(quantityText).value_or(0);
    const double rate = typedReal(rateText).value_or(0);
    return NumberText::money(currencySymbol(), quantity * rate, _kind.amountDecimals.value_or(decimalPlaces()));
}

bool CommercialDeskState::_addCapturedLine(const QVariantMap& product, const QString& quantityText, const QString& rateText)
{
    const double quantity = typedReal(quantityText).value_or(0);
    const double rate = typedReal(rateText).value_or(0);
    if (!(quantity > 0) || !(rate > 0)) {
        if (!_kind.rejectionInDialog)
            userReport().info(_kind.rejection);
        return false;
    }
    const CaptureProduct capture = captureProduct(product);
    const int index = lineOfProduct(capture.id);
    if (index >= 0) {
        DocumentLine line = lines()[index];
        line.quantity = quantity;
        line.price = rate;
        return replaceLine(index, line);
    }
    DocumentLine line;
    line.productId = capture.id;
    line.name = capture.name;
    line.quantity = quantity;
    line.price = rate;
    line.taxPercent = capture.taxPercent;
    line.unit = capture.unit;
    return addLine(line);
}

double CommercialDeskState::_calculateDiscountAmount() const
{
    return discountOn(totals().value(QStringLiteral("subtotal")).toDouble());
}

void CommercialDeskState::redrawCart()
{
    _redrawing = true;
    notify(Lines | Totals);
    _redrawing = false;
}

DocumentDeskCore::StoredTotals CommercialDeskState::snapshotTotals(const QVariantMap& header) const
{
    StoredTotals stored;
    for (const char* component : {"cgst_total", "sgst_total", "igst_total", "vat_total"})
        stored.tax += NumberText::lenient(header.value(QLatin1String(component)));
    const QVariant total = header.value(QStringLiteral("total_amount"));
    if (total.isNull()) {
        double gross = 0;
        for (const DocumentLine& line : lines())
            gross += line.gross();
        stored.grandTotal = gross - NumberText::lenient(header.value(QStringLiteral("discount_amount"))) + stored.tax;
    } else {
        stored.grandTotal = NumberText::lenient(total);
    }
    return stored;
}

void CommercialDeskState::setHistoricalSnapshot(const QVariantMap& header)
{
    _historicalSnapshot = header;
    setStoredTotals(snapshotTotals(header));
}

// ---- Saving -------------------------------------------------------------------------------------------------

void CommercialDeskState::setEditingDocument(qint64 id, const QString& number)
{
    _editingDocumentId = id;
    _isEditingExisting = _kind.isQuotation;
    setVoucherNumber(number);
    setSaved(false);
}

void CommercialDeskState::setImportedQuotation(std::optional<qint64> id)
{
    _importedQuotationId = id;
    setSaved(false);
}

bool CommercialDeskState::saveDocument()
{
    if (!canSave())
        return false;
    if (!selectedPartyCode()) {
        userReport().report(_kind.noCustomerType, _kind.noCustomer);
        return false;
    }
    if (lines().isEmpty()) {
        userReport().report(_kind.emptyType, _kind.emptyDocument);
        return false;
    }
    const bool update = _editingDocumentId && (_isEditingExisting || !_kind.isQuotation);
    _saving = true;
    setLoading(true);
    const auto finished = qScopeGuard([this] {
        _saving = false;
        setLoading(false);
    });
    try {
        const QVariantMap figures = engineTotals();
        const double tax = figures.value(QStringLiteral("tax")).toDouble();
        CommercialDocuments::Document document;
        Posting::VoucherRow& header = document.header;
        header.voucherType = _kind.voucherType;
        header.partyCode = *selectedPartyCode();
        header.voucherDate = isoDay(voucherDate());
        header.totalAmount = figures.value(QStringLiteral("grand_total")).toDouble();
        header.paymentMode = QStringLiteral("CREDIT");
        header.direction = QStringLiteral("OUTWARD");
        header.taxRegime = taxRegime();
        header.tax = TaxAccountingEngine::computeBreakdown(isInterState(), taxRegime(), tax, decimalPlaces());
        if (!_kind.isQuotation && _importedQuotationId)
            header.parentVoucherId = *_importedQuotationId;
        header.taxEnabledAtCreation = isTaxEnabled() ? 1 : 0;
        header.discountType = discountType();
        header.discountPercent = figures.value(QStringLiteral("discount_percent")).toDouble();
        header.discountAmount = figures.value(QStringLiteral("discount_amount")).toDouble();
        header.validUntil = isoDay(_validUntil);
        header.narration = stored(narration());
        header.refDocNumber = stored(refDocNumber());
        if (refDocDate().isValid())
            header.refDocDate = isoDay(refDocDate());
        header.contactPerson = stored(_contactPerson);
        header.contactNumber = stored(_contactNumber);

        const QVariantList shares = figures.value(QStringLiteral("lines")).toList();
        for (int i = 0; i < lines().size(); ++i) {
            const DocumentLine& line = lines()[i];
            const QVariantMap share = i < shares.size() ? shares[i].toMap() : QVariantMap();
            Posting::StockItem item;
            item.productId = line.productId;
            item.itemName = line.name;
            item.quantity = line.quantity;
            item.rate = line.price;
            item.stockMultiplier = 0;
            item.taxRate = line.taxPercent;
            item.taxAmount = share.value(QStringLiteral("tax_amount"), 0.0).toDouble();
            item.discountAmount = share.value(QStringLiteral("discount_amount"), 0.0).toDouble();
            document.items << item;
        }
        if (update)
            document.updateId = _editingDocumentId;
        else if (!_kind.isQuotation)
            document.importedQuotationId = _importedQuotationId;
        document.notFoundMessage = _kind.notFound;

        const CommercialDocuments::Saved saved = CommercialDocuments::save(document);
        if (!_editingDocumentId)
            _editingDocumentId = saved.id;
        setVoucherNumber(saved.number);
        setSaved(true);
        userReport().success(update ? _kind.updatedMessage : _kind.savedMessage);
        return true;
    } catch (const std::exception& error) {
        const QString message = QString::fromUtf8(error.what());
        qWarning().noquote() << QStringLiteral("❌ Save routine collapsed: ") + message;
        userReport().error(_kind.saveFailed + QStringLiteral("\nException: ") + message);
        return false;
    }
}

// ---- Reopening ----------------------------------------------------------------------------------------------

DocumentHistoryOptions CommercialDeskState::historyOptions() const
{
    DocumentHistoryOptions options;
    options.voucherType = _kind.voucherType;
    options.documentVouchers = true;
    options.title = _kind.historyTitle;
    options.emptyMessage = _kind.noHistory;
    options.emptyReport = ToastType::error;
    options.numberCaption = _kind.numberCaption;
    options.dateCaption = QStringLiteral("Date");
    options.partyCaption = QStringLiteral("Customer");
    options.conversionStatus = true;
    options.noPartyName = QStringLiteral("Customer");
    return options;
}

bool CommercialDeskState::_readSavedTaxEnabled(const QVariantMap& header)
{
    const QVariant flag = header.value(QStringLiteral("tax_enabled_at_creation"));
    if (!flag.isNull() && flag.isValid()) {
        const QString written = flag.toString().trimmed();
        if (flag.typeId() == QMetaType::QString)
            return written == QLatin1String("1") || written.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0;
        return qint64(flag.toDouble()) == 1;
    }
    double tax = 0;
    for (const char* component : {"cgst_total", "sgst_total", "igst_total", "vat_total"})
        tax += NumberText::lenient(header.value(QLatin1String(component)));
    return tax > 0;
}

DocumentDeskCore::StoredDocument CommercialDeskState::storedDocument(const QVariantMap& row, const QList<QVariantMap>& rows) const
{
    StoredDocument document;
    document.voucherNumber = text(row, "voucher_number");
    const QDateTime now = QDateTime::currentDateTime();
    const QDateTime date = storedMoment(row.value(QStringLiteral("voucher_date")));
    document.voucherDate = date.isValid() ? date : now;
    const QVariant party = row.value(QStringLiteral("party_code"));
    if (!party.isNull())
        document.partyCode = party.toInt();
    const QString name = text(row, "party_name");
    document.partyName = name.isEmpty() ? QStringLiteral("Linked Customer Account") : name;
    // The customer's state splits the tax of the next save as it split this one.
    if (const std::optional<QVariantMap> account = customerAccount(document.partyCode))
        document.partyState = text(*account, "state_region");
    document.refDocNumber = text(row, "ref_doc_number");
    const QDateTime reference = storedMoment(row.value(QStringLiteral("ref_doc_date")));
    document.refDocDate = reference.isValid() ? reference : (_kind.isQuotation ? now : QDateTime());
    document.narration = text(row, "narration");
    const QString discountType = text(row, "discount_type");
    document.discountType = discountType.isEmpty() ? QStringLiteral("NONE") : discountType;
    document.discountAmountText = storedNumberText(row.value(QStringLiteral("discount_amount")));
    for (const QVariantMap& line : std::as_const(rows))
        document.lines << storedLine(line);
    document.taxEnabled = _readSavedTaxEnabled(row);
    if (!row.value(QStringLiteral("tax_regime")).isNull())
        document.taxRegime = text(row, "tax_regime");
    return document;
}

bool CommercialDeskState::reopenDocument(qint64 id)
{
    setLoading(true);
    const auto finished = qScopeGuard([this] { setLoading(false); });
    std::optional<QVariantMap> header;
    QList<QVariantMap> rows;
    try {
        header = CommercialDocuments::header(id, _kind.voucherType);
        if (!header)
            throw AppException(_kind.notFound);
        rows = CommercialDocuments::lines(id);
    } catch (const std::exception& error) {
        qWarning().noquote() << QStringLiteral("❌ Loading edit target collapsed: ") + AppUtils::errorText(error);
        return false;
    }
    const QVariantMap& row = *header;
    const StoredDocument document = storedDocument(row, rows);
    const QDateTime now = QDateTime::currentDateTime();

    _editingDocumentId = id;
    _isEditingExisting = _kind.isQuotation;
    _saving = false;
    const QDateTime validUntil = storedMoment(row.value(QStringLiteral("valid_until")));
    _validUntil = validUntil.isValid() ? validUntil : now;
    _contactPerson = text(row, "contact_person");
    _contactNumber = text(row, "contact_number");
    if (!_kind.isQuotation) {
        const QVariant parent = row.value(QStringLiteral("parent_voucher_id"));
        _importedQuotationId = parent.isNull() ? std::nullopt : std::optional<qint64>(parent.toLongLong());
    }
    showStoredDocument(document);
    setSaved(false); // OPEN is for editing: the next save rewrites the document
    setDiscountPercentText(storedNumberText(row.value(QStringLiteral("discount_percent"))));
    setHistoricalSnapshot(row);
    return true;
}

// ---- Quotation import ---------------------------------------------------------------------------------------

QList<QVariantMap> CommercialDeskState::quotationsToImport(const std::optional<CommercialDocuments::QuotationSearch>& search) const
{
    if (!selectedPartyCode())
        return {};
    return CommercialDocuments::openQuotations(*selectedPartyCode(), search);
}

bool CommercialDeskState::_importQuotationToDeliveryOrder(qint64 quotationId)
{
    if (!selectedPartyCode()) {
        userReport().info(QStringLiteral("Please select the customer before importing a quotation."));
        return false;
    }
    setLoading(true);
    const auto finished = qScopeGuard([this] { setLoading(false); });
    CommercialDocuments::QuotationForImport quotation;
    try {
        quotation = CommercialDocuments::quotationForImport(quotationId, *selectedPartyCode());
    } catch (const std::exception& error) {
        const QString message = AppUtils::errorText(error);
        qWarning().noquote() << QStringLiteral("❌ Quotation import failed: ") + message;
        userReport().error(QStringLiteral("Unable to import quotation.\n") + message);
        return false;
    }
    const QVariantMap& row = quotation.header;
    const QDateTime now = QDateTime::currentDateTime();
    _editingDocumentId.reset();
    _isEditingExisting = false;
    _historicalSnapshot.reset();
    _importedQuotationId = quotationId;
    _validUntil = now.addDays(30);
    _contactPerson = text(row, "contact_person");
    _contactNumber = text(row, "contact_number");

    StoredDocument document; // shown as a new, unsaved delivery order
    document.voucherDate = now;
    document.partyCode = selectedPartyCode();
    const QString name = text(row, "party_name");
    document.partyName = name.isEmpty() ? selectedPartyName() : name;
    document.partyState = partyState();
    document.refDocNumber = text(row, "voucher_number");
    document.refDocDate = storedMoment(row.value(QStringLiteral("voucher_date")));
    document.narration = text(row, "narration");
    const QString discountType = text(row, "discount_type");
    document.discountType = discountType.isEmpty() ? QStringLiteral("NONE") : discountType;
    document.discountAmountText = storedNumberText(row.value(QStringLiteral("discount_amount")));
    for (const QVariantMap& line : std::as_const(quotation.lines))
        document.lines << storedLine(line);
    document.taxEnabled = isTaxEnabled(); // the desk's tax choice, not the quotation's
    document.taxRegime = taxRegime();
    showStoredDocument(document);
    setSaved(false);
    setDiscountPercentText(storedNumberText(row.value(QStringLiteral("discount_percent"))));
    setStoredTotals(std::nullopt); // the order's figures are worked out afresh from the copied lines
    try {
        setVoucherNumber(readNumberPreview());
    } catch (const std::exception& error) {
        setVoucherNumber(QString());
        userReport().error(QStringLiteral("Unable to import quotation.\n") + AppUtils::errorText(error));
        return false;
    }
    userReport().info(QStringLiteral("Quotation ") + text(row, "voucher_number") +
                      QStringLiteral(" imported. Review and save the Delivery Order."));
    return true;
}

// ---- Printing -----------------------------------------------------------------------------------------------

template <typename Record>
void CommercialDeskState::fillRecord(Record& record, const StoredDocument& document, double discountPercent,
                                     double discountAmount) const
{
    record.voucherNumber = document.voucherNumber;
    record.voucherDate = document.voucherDate;
    record.partyCode = document.partyCode.value_or(0);
    record.customerName = document.partyCode ? document.partyName : _kind.customerPrompt;
    const std::optional<QVariantMap> account = customerAccount(document.partyCode);
    const auto contact = [&](const char* key, const QString& none) {
        const QString value = account ? text(*account, key) : QString();
        return value.isEmpty() ? none : value;
    };
    record.address = contact("address", QStringLiteral("Address not specified"));
    record.phone = contact("phone", QStringLiteral("N/A"));
    record.taxNumber = contact("gstin", QStringLiteral("N/A"));
    record.email = contact("email", QStringLiteral("N/A"));
    record.narration = document.narration;
    record.taxRegime = document.taxRegime.value_or(taxRegime());
    record.taxEnabled = document.taxEnabled;
    record.discountType = document.discountType;
    record.discountPercent = discountPercent;
    record.discountAmount = discountAmount;
    record.referenceDocumentNumber = document.refDocNumber;
    record.placeOfSupply = document.partyState;
    for (const DocumentLine& line : document.lines) {
        typename decltype(record.lines)::value_type item;
        if (line.productId != 0)
            item.productId = line.productId;
        item.name = line.name;
        item.rate = line.price;
        item.quantity = line.quantity;
        item.unit = line.unit.isEmpty() ? QStringLiteral("PCS") : line.unit;
        item.taxPercent = line.taxPercent;
        item.discountAmount = line.discountShare;
        record.lines << item;
    }
}

DocumentDeskCore::StoredDocument CommercialDeskState::deskDocument() const
{
    StoredDocument document;
    document.voucherNumber = voucherNumber();
    document.voucherDate = voucherDate();
    document.partyCode = selectedPartyCode();
    document.partyName = customerLabel();
    document.partyState = partyState();
    document.refDocNumber = refDocNumber();
    document.narration = narration();
    document.discountType = discountType();
    document.lines = lines();
    document.taxEnabled = isTaxEnabled();
    document.taxRegime = taxRegime();
    return document;
}

CommercialQuotation CommercialDeskState::quotationRecord() const
{
    CommercialQuotation record;
    fillRecord(record, deskDocument(), NumberText::read(discountPercentText().trimmed()).value_or(0), _calculateDiscountAmount());
    record.validUntil = _validUntil;
    return record;
}

DeliveryOrder CommercialDeskState::deliveryOrderRecord() const
{
    DeliveryOrder record;
    fillRecord(record, deskDocument(), NumberText::read(discountPercentText().trimmed()).value_or(0), _calculateDiscountAmount());
    return record;
}

QString CommercialDeskState::printFileName() const
{
    return documentFileName(_kind.filePrefix, voucherNumber());
}

std::optional<QByteArray> CommercialDeskState::printDocument()
{
    if (!_editingDocumentId) {
        userReport().warning(_kind.printGuard);
        return std::nullopt;
    }
    // What is stored is printed, read again: edits made since the save or the reopen are not on the paper.
    const QString failed = _kind.printFailed + QStringLiteral("\n");
    std::optional<QVariantMap> header;
    QList<QVariantMap> rows;
    try {
        header = CommercialDocuments::header(*_editingDocumentId, _kind.voucherType);
        if (!header)
            throw AppException(_kind.notStored);
        rows = CommercialDocuments::lines(*_editingDocumentId);
    } catch (const std::exception& error) {
        userReport().error(failed + AppUtils::errorText(error));
        return std::nullopt;
    }
    const StoredDocument stored = storedDocument(*header, rows);
    const double percent = NumberText::lenient(header->value(QStringLiteral("discount_percent")));
    const double amount = NumberText::lenient(header->value(QStringLiteral("discount_amount")));
    std::optional<QByteArray> pdf;
    QString failure;
    if (_kind.isQuotation) {
        CommercialQuotation record;
        fillRecord(record, stored, percent, amount);
        const QDateTime validUntil = storedMoment(header->value(QStringLiteral("valid_until")));
        record.validUntil = validUntil.isValid() ? validUntil : stored.voucherDate.addDays(30);
        QuotationPrintService service;
        pdf = service.printCommercialQuotation(record);
        failure = service.failure();
    } else {
        DeliveryOrder record;
        fillRecord(record, stored, percent, amount);
        DeliveryOrderPrintService service;
        pdf = service.printCommercialDeliveryOrder(record);
        failure = service.failure();
    }
    if (!pdf)
        userReport().error(failed + failure);
    return pdf;
}

