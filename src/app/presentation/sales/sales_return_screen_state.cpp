#include "presentation/sales/sales_return_screen_state.h"

#include "data/database_helper.h"
#include "data/db_inventory.h"
#include "presentation/framework/app_utils.h"
#include "core/number_text.h"
#include "model/sales_return_model.h"

#include <QDebug>

namespace {

const QString kSalesReturn = QStringLiteral("SALES_RETURN");

QString upperTrimmed(const QVariant& value)
{
    return value.toString().trimmed().toUpper();
}

bool isCustomerKind(const QString& kind)
{
    return kind == QLatin1String("CUSTOMER") || kind == QLatin1String("SUNDRY_DEBTORS");
}

QString textOr(const QVariant& value, const QString& fallback)
{
    return value.isNull() || value.toString().isEmpty() ? fallback : value.toString();
}

} // namespace

SalesReturnScreenState::SalesReturnScreenState(QObject* parent) : DocumentDeskCore(kSalesReturn, true, parent)
{
    setVoucherNumber(QStringLiteral("SRN-PENDING"));
}

// ---- Load, accounts, invoices ----------------------------------------------------------------------------------

void SalesReturnScreenState::_loadCoreReturnDirectoryData()
{
    setLoading(true);
    try {
        DatabaseHelper& helper = DatabaseHelper::instance();
        const QList<QVariantMap> accounts = helper.getAllChartOfAccounts();
        const std::optional<QVariantMap> profile = helper.getCompanyProfile();
        setVoucherNumber(readNumberPreview());
        // Tax counts as on unless the profile turns it off.
        QVariantMap settings = profile.value_or(QVariantMap());
        if (settings.value(QStringLiteral("tax_enabled")).isNull())
            settings.insert(QStringLiteral("tax_enabled"), 1);
        applyCompanySettings(settings);
        _companyTaxEnabled = isTaxEnabled();
        _allAccounts.clear();
        for (const QVariantMap& account : accounts) {
            const QString kind = upperTrimmed(account.value(QStringLiteral("account_type")));
            if (isCustomerKind(kind) || kind == QLatin1String("CASH") || kind == QLatin1String("BANK"))
                _allAccounts << account;
        }
        _performAccountFiltering();
    } catch (const std::exception& error) {
        // Nothing read is kept: no account to pick, so no return can be posted on what did not load.
        const QString reason = AppUtils::errorText(error);
        qWarning().noquote() << QStringLiteral("Return Bootstrap Exception: ") + reason;
        _allAccounts.clear();
        _performAccountFiltering();
        setLoading(false);
        userReport().error(QStringLiteral("Unable to load the sales return screen.\n") + reason);
        return;
    }
    setLoading(false);
}

void SalesReturnScreenState::setAccountSearchText(const QString& text)
{
    if (isReadOnly())
        return;
    _accountSearchCtrl = text;
    _performAccountFiltering();
}

void SalesReturnScreenState::_performAccountFiltering()
{
    const QString query = _accountSearchCtrl.trimmed().toLower();
    _filteredAccounts.clear();
    for (const QVariantMap& account : _allAccounts)
        if (query.isEmpty() || account.value(QStringLiteral("name")).toString().toLower().contains(query)
            || account.value(QStringLiteral("code")).toString().contains(query))
            _filteredAccounts << account;
    notify(Party);
}

void SalesReturnScreenState::_handleAccountSelection(const QVariantMap& account)
{
    if (isReadOnly())
        return;
    _selectedAccount = account;
    _selectedInvoice.reset();
    _sale.reset();
    _returnItems.clear();
    const QString kind = upperTrimmed(account.value(QStringLiteral("account_type")));
    const int code = account.value(QStringLiteral("code")).toInt();
    if (isCustomerKind(kind)) {
        _paymentMode = QStringLiteral("CREDIT");
    } else {
        _paymentMode = QStringLiteral("CASH");
        _refundAccountCode = code;
    }
    try {
        _invoices.reset([code](const HistoryPage& page) {
            return DatabaseHelper::instance().getSalesInvoicesForReturns(code, page);
        });
    } catch (const std::exception& error) {
        const QString reason = AppUtils::errorText(error);
        qWarning().noquote() << QStringLiteral("Error fetching invoices for returns: ") + reason;
        _invoices.clear();
        userReport().error(QStringLiteral("Unable to load the invoices of this account.\n") + reason);
    }
    setParty(code, account.value(QStringLiteral("name")).toString(), account.value(QStringLiteral("state_region")).toString());
    notify(Lines | Totals);
}

void SalesReturnScreenState::_handleInvoiceSelectionAndPopulate(const QVariantMap& invoice)
{
    if (isReadOnly())
        return;
    setLoading(true);
    try {
        SalesReturnRefund::ReturnableSale sale = InventoryQueries::getReturnableSale(invoice.value(QStringLiteral("id")).toLongLong());
        QList<ReturnLine> lines;
        for (const SalesReturnRefund::ReturnableProduct& product : sale.products) {
            if (product.left() <= SalesReturnRefund::kQuantityTolerance)
                continue;
            ReturnLine line;
            line.productId = product.productId;
            line.name = product.name;
            line.rate = product.rate;
            line.taxPercent = sale.taxEnabled ? product.taxPercent : 0;
            line.cap = product.left();
            lines << line;
        }
        _selectedInvoice = invoice;
        _sale = std::move(sale);
        _returnItems = lines;
        setNarration(QStringLiteral("Return Ref Inward: ") + invoice.value(QStringLiteral("voucher_number")).toString());
        notify(Lines | Totals | Status);
    } catch (const std::exception& error) {
        const QString reason = AppUtils::errorText(error);
        qWarning().noquote() << QStringLiteral("Error population line sets: ") + reason;
        setLoading(false);
        userReport().error(QStringLiteral("Unable to load the lines of this invoice.\n") + reason);
        return;
    }
    setLoading(false);
}

// ---- Quantities and totals --------------------------------------------------------------------------------------

double SalesReturnScreenState::leftFor(int index) const
{
    const ReturnLine& line = _returnItems.at(index);
    double others = 0;
    for (int i = 0; i < _returnItems.size(); ++i)
        if (i != index && _returnItems.at(i).productId == line.productId)
            others += _returnItems.at(i).qty;
    return std::max(0.0, line.cap.value_or(0) - others);
}

bool SalesReturnScreenState::increaseQuantity(int index)
{
    if (isReadOnly() || index < 0 || index >= _returnItems.size())
        return false;
    const double left = leftFor(index);
    ReturnLine& line = _returnItems[index];
    if (line.qty >= left - SalesReturnRefund::kQuantityTolerance)
        return false;
    line.qty = std::min(line.qty + 1, left);
    notify(Lines | Totals);
    return true;
}

bool SalesReturnScreenState::decreaseQuantity(int index)
{
    if (isReadOnly() || index < 0 || index >= _returnItems.size() || _returnItems.at(index).qty <= 0)
        return false;
    ReturnLine& line = _returnItems[index];
    line.qty = std::max(0.0, line.qty - 1);
    notify(Lines | Totals);
    return true;
}

bool SalesReturnScreenState::setQuantityText(int index, const QString& text)
{
    if (isReadOnly() || index < 0 || index >= _returnItems.size())
        return false;
    const double left = leftFor(index);
    const std::optional<double> qty = NumberText::read(text, 0.0);
    if (!qty || *qty < 0 || *qty > left + SalesReturnRefund::kQuantityTolerance) {
        userReport().warning(QStringLiteral("Return quantity must be a number from 0 to %1.").arg(QString::number(Money::round(left, 6), 'g', 12)));
        notify(Lines);
        return false;
    }
    _returnItems[index].qty = std::min(*qty, left);
    notify(Lines | Totals);
    return true;
}

QHash<qint64, double> SalesReturnScreenState::quantities() const
{
    QHash<qint64, double> result;
    for (const ReturnLine& line : _returnItems)
        result[line.productId] += line.qty;
    return result;
}

SalesReturnRefund::Refund SalesReturnScreenState::currentRefund() const
{
    return _sale ? SalesReturnRefund::refund(*_sale, quantities(), decimalPlaces()) : SalesReturnRefund::Refund{};
}

QList<double> SalesReturnScreenState::lineCredits() const
{
    QList<double> credits;
    if (!_sale) {
        for (const ReturnLine& line : _returnItems)
            credits << line.storedCredit;
        return credits;
    }
    // The refund of a product is its lines' together; a product on one line (the usual case) shows it there, a
    // product on several lines shares it out by the quantities.
    const SalesReturnRefund::Refund refund = currentRefund();
    const QHash<qint64, double> qty = quantities();
    for (const ReturnLine& line : _returnItems) {
        double productCredit = 0;
        for (const SalesReturnRefund::LineRefund& r : refund.lines)
            if (r.productId == line.productId)
                productCredit = r.taxable;
        const double total = qty.value(line.productId);
        credits << (total > 0 ? Money::round(productCredit * line.qty / total, decimalPlaces()) : 0.0);
    }
    return credits;
}

double SalesReturnScreenState::_totalReturnAmount() const
{
    if (!_sale)
        return _savedNoteId ? Money::round(_savedTotal - _savedTax, decimalPlaces()) : 0.0;
    return currentRefund().netReturned;
}

double SalesReturnScreenState::_totalTaxAmount() const
{
    if (!_sale)
        return _savedNoteId ? _savedTax : 0.0;
    return currentRefund().tax;
}

double SalesReturnScreenState::_grandTotalWithTax() const
{
    if (!_sale)
        return _savedNoteId ? _savedTotal : 0.0;
    return currentRefund().total;
}

bool SalesReturnScreenState::showsTax() const
{
    if (_sale)
        return _sale->taxEnabled;
    if (_savedNoteId)
        return _savedTaxEnabled;
    return _companyTaxEnabled;
}

// ---- Commit ------------------------------------------------------------------------------------------------------

void SalesReturnScreenState::_commitSalesReturnToLedger()
{
    if (!canPost())
        return;
    bool anyQuantity = false;
    for (const ReturnLine& line : _returnItems)
        anyQuantity = anyQuantity || line.qty > 0;
    if (!anyQuantity) {
        userReport().warning(QStringLiteral("Verification Error: Returns cart payload count must be greater than zero."));
        return;
    }
    setLoading(true);
    try {
        setVoucherNumber(readNumberPreview());
        const double refundValue = _grandTotalWithTax();
        if (_paymentMode != QLatin1String("CREDIT")) {
            const QVariantMap check = DatabaseHelper::instance().validatePaymentAccountBalance(_refundAccountCode, refundValue);
            if (!check.value(QStringLiteral("isValid")).toBool()) {
                const QString message =
                    QStringLiteral("Insufficient balance in %1 for this refund. Available: %2 | Refund: %3")
                        .arg(textOr(check.value(QStringLiteral("accountName")), QStringLiteral("Selected Refund Account")),
                             money(NumberText::lenient(check.value(QStringLiteral("availableBalance")))), money(refundValue));
                (_toastReport ? *_toastReport : userReport()).warning(message);
                setLoading(false);
                return;
            }
        }
        InventoryQueries::SalesReturnPosting posting;
        posting.invoiceId = _selectedInvoice->value(QStringLiteral("id")).toLongLong();
        posting.paymentMode = _paymentMode;
        posting.narration = narration().trimmed();
        posting.quantities = quantities();
        posting.refundAccountCode = _refundAccountCode;
        if (_selectedAccount)
            posting.partyCode = _selectedAccount->value(QStringLiteral("code")).toInt();
        const QVariantMap result = InventoryQueries::executeSalesReturnAndAddStock(posting);
        _savedNoteId = result.value(QStringLiteral("inventory_voucher_id")).toLongLong();
        _savedTaxEnabled = _sale->taxEnabled;
        _savedTotal = result.value(QStringLiteral("total_amount")).toDouble();
        _savedTax = result.value(QStringLiteral("tax")).toDouble();
        setVoucherNumber(result.value(QStringLiteral("voucher_number")).toString());
        setSaved(true);
        userReport().success(QStringLiteral("Credit Note posted successfully! Actions unlocked below."));
    } catch (const std::exception& error) {
        userReport().error(QStringLiteral("Threshold Guard Failure: ") + AppUtils::errorText(error));
    }
    setLoading(false);
}

// ---- NEW RETURN ---------------------------------------------------------------------------------------------------

void SalesReturnScreenState::_resetSalesReturnScreen()
{
    setSaved(false);
    _returnItems.clear();
    _selectedInvoice.reset();
    _selectedAccount.reset();
    _sale.reset();
    _savedNoteId.reset();
    _invoices.clear();
    _accountSearchCtrl.clear();
    clearDocument();
    _performAccountFiltering();
    notify(Everything);
    _loadCoreReturnDirectoryData();
}

// ---- Reopening and printing ------------------------------------------------------------------------------------------

bool SalesReturnScreenState::_loadHistoricalCreditNoteToWorkspace(qint64 voucherId)
{
    setLoading(true);
    bool shown = false;
    try {
        const std::optional<QVariantMap> note = InventoryQueries::getInventoryVoucher(voucherId);
        if (note && note->value(QStringLiteral("voucher_type")).toString() == kSalesReturn) {
            const QList<QVariantMap> items = InventoryQueries::getInventoryVoucherItemsWithProducts(voucherId);
            std::optional<QVariantMap> account;
            const QString party = note->value(QStringLiteral("party_code")).toString();
            for (const QVariantMap& candidate : _allAccounts)
                if (!party.isEmpty() && candidate.value(QStringLiteral("code")).toString() == party) {
                    account = candidate;
                    break;
                }
            QList<ReturnLine> lines;
            for (const QVariantMap& item : items) {
                ReturnLine line;
                line.productId = item.value(QStringLiteral("product_id")).toLongLong();
                line.name = textOr(item.value(QStringLiteral("item_name")),
                                   textOr(item.value(QStringLiteral("item_prod_name")), QStringLiteral("Product Item")));
                line.qty = NumberText::lenient(item.value(QStringLiteral("quantity")));
                line.rate = NumberText::lenient(item.value(QStringLiteral("rate")));
                line.unit = textOr(item.value(QStringLiteral("item_prod_unit")), QStringLiteral("PCS"));
                line.taxPercent = NumberText::lenient(item.value(QStringLiteral("tax_rate")));
                line.storedCredit = Money::round(Money::round(line.qty * line.rate, decimalPlaces())
                                                     - NumberText::lenient(item.value(QStringLiteral("discount_amount"))),
                                                 decimalPlaces());
                line.storedTax = NumberText::lenient(item.value(QStringLiteral("tax_amount")));
                lines << line;
            }
            // Reopening shows the note whatever was on screen: unlock first, then lock it again.
            setSaved(false);
            _sale.reset();
            _selectedAccount = account;
            _selectedInvoice = QVariantMap{{"id", note->value("id")},
                                           {"voucher_number", note->value("voucher_number")},
                                           {"voucher_date", note->value("voucher_date")},
                                           {"party_code", note->value("party_code")},
                                           {"payment_mode", textOr(note->value("payment_mode"), QStringLiteral("CASH"))},
                                           {"narration", note->value("narration").toString()},
                                           {"total_amount", note->value("total_amount")},
                                           {"reference_invoice_number", InventoryQueries::getInventoryVoucher(
                                                note->value("parent_voucher_id").toLongLong())
                                                .value_or(QVariantMap()).value("voucher_number")}};
            _paymentMode = textOr(note->value(QStringLiteral("payment_mode")), QStringLiteral("CASH"));
            _returnItems = lines;
            _savedNoteId = voucherId;
            const QVariant flag = note->value(QStringLiteral("tax_enabled_at_creation"));
            _savedTax = NumberText::lenient(note->value("cgst_total")) + NumberText::lenient(note->value("sgst_total"))
                      + NumberText::lenient(note->value("igst_total")) + NumberText::lenient(note->value("vat_total"));
            _savedTax = Money::round(_savedTax, decimalPlaces());
            _savedTaxEnabled = flag.isNull() ? _savedTax > 0 : flag.toInt() == 1;
            _savedTotal = NumberText::lenient(note->value(QStringLiteral("total_amount")));
            const QDateTime date = QDateTime::fromString(note->value(QStringLiteral("voucher_date")).toString(), Qt::ISODate);
            if (account) {
                _accountSearchCtrl = account->value(QStringLiteral("name")).toString();
                _performAccountFiltering();
                setParty(account->value(QStringLiteral("code")).toInt(), account->value(QStringLiteral("name")).toString(),
                         account->value(QStringLiteral("state_region")).toString());
                setNarration(note->value(QStringLiteral("narration")).toString());
            } else {
                setParty(std::nullopt, QString());
            }
            if (date.isValid())
                setVoucherDate(date.date());
            setVoucherNumber(textOr(note->value(QStringLiteral("voucher_number")), QStringLiteral("SRN-PENDING")));
            setSaved(true);
            notify(Everything);
            userReport().success(QStringLiteral("Credit Note ") + note->value(QStringLiteral("voucher_number")).toString()
                                 + QStringLiteral(" loaded successfully into cart view."));
            shown = true;
        }
    } catch (const std::exception& error) {
        qWarning().noquote() << QStringLiteral("Failed historical credit note workspace translation map sequence: ")
                                    + AppUtils::errorText(error);
        userReport().error(QStringLiteral("Failed to read and bind historical items row matrices."));
    }
    setLoading(false);
    return shown;
}

std::optional<SalesReturnVoucher> SalesReturnScreenState::printRecord() const
{
    if (!_savedNoteId)
        return std::nullopt;
    const std::optional<QVariantMap> note = InventoryQueries::getInventoryVoucher(*_savedNoteId);
    if (!note)
        return std::nullopt;
    SalesReturnVoucher record;
    record.voucherNumber = textOr(voucherNumber(), QStringLiteral("SRN-TEMP"));
    const QVariant reference = _selectedInvoice ? _selectedInvoice->value(QStringLiteral("reference_invoice_number"),
                                                                          _selectedInvoice->value(QStringLiteral("voucher_number")))
                                                : QVariant();
    record.originalInvoiceNumber = textOr(reference, QStringLiteral("N/A"));
    record.voucherDate = voucherDate();
    const QVariantMap account = _selectedAccount.value_or(QVariantMap());
    if (_selectedAccount)
        record.partyCode = account.value(QStringLiteral("code")).toLongLong();
    record.partyName = textOr(account.value(QStringLiteral("name")), QStringLiteral("Walk-In Customer"));
    record.address = textOr(account.value(QStringLiteral("address")), QStringLiteral("N/A"));
    record.phone = textOr(account.value(QStringLiteral("phone")), QStringLiteral("N/A"));
    record.taxNumber = textOr(account.value(QStringLiteral("gstin")), QStringLiteral("N/A"));
    record.state = textOr(account.value(QStringLiteral("state_region")), QStringLiteral("TAMIL NADU"));
    record.paymentMode = _paymentMode;
    record.taxEnabled = showsTax();
    // The credit note prints what was posted: each line's discount share and tax, the stored split.
    for (const QVariantMap& item : InventoryQueries::getInventoryVoucherItemsWithProducts(*_savedNoteId)) {
        SalesReturnItem line;
        line.productId = item.value(QStringLiteral("product_id")).toLongLong();
        line.name = textOr(item.value(QStringLiteral("item_name")), QStringLiteral("Item"));
        line.rate = NumberText::lenient(item.value(QStringLiteral("rate")));
        line.quantity = int(NumberText::lenient(item.value(QStringLiteral("quantity"))));
        line.unit = textOr(item.value(QStringLiteral("item_prod_unit")), QStringLiteral("Pcs"));
        line.taxPercent = NumberText::lenient(item.value(QStringLiteral("tax_rate")));
        line.discountAmount = NumberText::lenient(item.value(QStringLiteral("discount_amount")));
        line.taxAmount = NumberText::lenient(item.value(QStringLiteral("tax_amount")));
        if (line.quantity > 0)
            record.lines << line;
    }
    record.discountAmount = NumberText::lenient(note->value(QStringLiteral("discount_amount")));
    record.storedTax = StoredInvoiceTax{NumberText::lenient(note->value("cgst_total")), NumberText::lenient(note->value("sgst_total")),
                                        NumberText::lenient(note->value("igst_total")), NumberText::lenient(note->value("vat_total"))};
    return record;
}

QString SalesReturnScreenState::_getAccountBadgeColor(const QString& accountType)
{
    const QString kind = accountType.toUpper();
    if (kind.contains(QLatin1String("BANK")))
        return QStringLiteral("#1e88e5");
    if (kind.contains(QLatin1String("CASH")))
        return QStringLiteral("#f59e0b");
    return QStringLiteral("#0d9488");
}
