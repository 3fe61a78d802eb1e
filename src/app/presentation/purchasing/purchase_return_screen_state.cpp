#include "presentation/purchasing/purchase_return_screen_state.h"

#include "data/database_helper.h"
#include "data/db_inventory.h"
#include "presentation/framework/app_utils.h"
#include "core/number_text.h"
#include "model/purchase_return_model.h"

#include <QDebug>

namespace {

const QString kPurchaseReturn = QStringLiteral("PURCHASE_RETURN");
const QString kPendingNumber = QStringLiteral("PRN-PENDING");
// Quantities closer than this count as equal.
constexpr double kQuantityTolerance = 1e-9;

QString upperTrimmed(const QVariant& value)
{
    return value.toString().trimmed().toUpper();
}

bool isSupplierKind(const QString& kind)
{
    return kind == QLatin1String("SUPPLIER") || kind == QLatin1String("SUNDRY_CREDITORS");
}

QString textOr(const QVariant& value, const QString& fallback)
{
    return value.isNull() || value.toString().isEmpty() ? fallback : value.toString();
}

} // namespace

PurchaseReturnScreenState::PurchaseReturnScreenState(QObject* parent) : DocumentDeskCore(kPurchaseReturn, true, parent)
{
    setVoucherNumber(kPendingNumber);
}

// ---- Load, accounts, bills ---------------------------------------------------------------------------------------

void PurchaseReturnScreenState::_loadCoreReturnDirectoryData()
{
    setLoading(true);
    try {
        DatabaseHelper& helper = DatabaseHelper::instance();
        const QList<QVariantMap> accounts = helper.getAllChartOfAccounts();
        const std::optional<QVariantMap> profile = helper.getCompanyProfile();
        QString number = kPendingNumber;
        try {
            number = readNumberPreview();
        } catch (const std::exception& error) {
            qWarning().noquote() << QStringLiteral("Sequence lookup fallback handling: ") + AppUtils::errorText(error);
        }
        setVoucherNumber(number);
        // Tax counts as on unless the profile turns it off.
        QVariantMap settings = profile.value_or(QVariantMap());
        if (settings.value(QStringLiteral("tax_enabled")).isNull())
            settings.insert(QStringLiteral("tax_enabled"), 1);
        applyCompanySettings(settings);
        _companyTaxEnabled = isTaxEnabled();
        _eligibleAccounts.clear();
        for (const QVariantMap& account : accounts) {
            const QString kind = upperTrimmed(account.value(QStringLiteral("account_type")));
            if (isSupplierKind(kind) || kind == QLatin1String("CASH") || kind == QLatin1String("BANK"))
                _eligibleAccounts << account;
        }
        _performAccountFiltering();
    } catch (const std::exception& error) {
        qWarning().noquote() << QStringLiteral("Return Bootstrap Exception: ") + AppUtils::errorText(error);
    }
    setLoading(false);
}

void PurchaseReturnScreenState::setAccountSearchText(const QString& text)
{
    if (isReadOnly())
        return;
    _accountSearchText = text;
    _performAccountFiltering();
}

void PurchaseReturnScreenState::_performAccountFiltering()
{
    const QString query = _accountSearchText.trimmed().toLower();
    _filteredAccounts.clear();
    for (const QVariantMap& account : _eligibleAccounts)
        if (query.isEmpty() || account.value(QStringLiteral("name")).toString().toLower().contains(query)
            || account.value(QStringLiteral("code")).toString().contains(query))
            _filteredAccounts << account;
    notify(Party);
}

void PurchaseReturnScreenState::readBillsOf(const QVariantMap& account)
{
    // A supplier's credit bills, or the bills a cash or bank account paid at once.
    const int code = account.value(QStringLiteral("code")).toInt();
    try {
        _accountBills.reset([code](const HistoryPage& page) {
            return DatabaseHelper::instance().getPurchaseInvoicesForReturns(code, page);
        });
    } catch (const std::exception& error) {
        qWarning().noquote() << QStringLiteral("Error fetching bills for returns: ") + AppUtils::errorText(error);
    }
}

void PurchaseReturnScreenState::_handleAccountSelection(const QVariantMap& account)
{
    if (isReadOnly())
        return;
    _selectedAccount = account;
    _selectedBill.reset();
    _bill.reset();
    _returnLines.clear();
    const int code = account.value(QStringLiteral("code")).toInt();
    if (isSupplierKind(upperTrimmed(account.value(QStringLiteral("account_type"))))) {
        _paymentMode = QStringLiteral("CREDIT");
    } else {
        _paymentMode = QStringLiteral("CASH");
        _refundAccountCode = code;
    }
    readBillsOf(account);
    setParty(code, account.value(QStringLiteral("name")).toString(), account.value(QStringLiteral("state_region")).toString());
    notify(Lines | Totals | Status);
}

void PurchaseReturnScreenState::_handleInvoiceSelectionAndPopulate(const QVariantMap& bill)
{
    if (isReadOnly())
        return;
    setLoading(true);
    try {
        SalesReturnRefund::ReturnableSale returnable = InventoryQueries::getReturnableBill(bill.value(QStringLiteral("id")).toLongLong());
        QList<PurchaseReturnLine> lines;
        for (const SalesReturnRefund::ReturnableProduct& product : returnable.products) {
            if (product.left() <= kQuantityTolerance)
                continue;
            PurchaseReturnLine line;
            line.productId = product.productId;
            line.name = product.name;
            line.purchasePrice = product.rate;
            line.taxPercent = returnable.taxEnabled ? product.taxPercent : 0;
            line.maxAllowedQty = product.left();
            lines << line;
        }
        _selectedBill = bill;
        _bill = std::move(returnable);
        _returnLines = lines;
        setNarration(QStringLiteral("Return Ref Inward: ") + bill.value(QStringLiteral("voucher_number")).toString());
        notify(Lines | Totals | Status);
    } catch (const std::exception& error) {
        qWarning().noquote() << QStringLiteral("Error population line sets: ") + AppUtils::errorText(error);
    }
    setLoading(false);
}

// ---- Quantities and totals --------------------------------------------------------------------------------------

bool PurchaseReturnScreenState::increaseQuantity(int index)
{
    if (isReadOnly() || index < 0 || index >= _returnLines.size())
        return false;
    PurchaseReturnLine& line = _returnLines[index];
    if (line.qty + 1 > line.maxAllowedQty + kQuantityTolerance)
        return false;
    line.qty += 1;
    notify(Lines | Totals | Status);
    return true;
}

bool PurchaseReturnScreenState::decreaseQuantity(int index)
{
    if (isReadOnly() || index < 0 || index >= _returnLines.size() || _returnLines.at(index).qty <= 0)
        return false;
    PurchaseReturnLine& line = _returnLines[index];
    line.qty = std::max(0.0, line.qty - 1);
    notify(Lines | Totals | Status);
    return true;
}

bool PurchaseReturnScreenState::setQuantityText(int index, const QString& text)
{
    if (isReadOnly() || index < 0 || index >= _returnLines.size())
        return false;
    PurchaseReturnLine& line = _returnLines[index];
    const std::optional<double> qty = NumberText::read(text, 0.0);
    if (!qty || *qty < 0 || *qty > line.maxAllowedQty + kQuantityTolerance) {
        userReport().warning(QStringLiteral("Return quantity must be a number from 0 to %1.").arg(line.maxAllowedQty));
        notify(Lines);
        return false;
    }
    line.qty = *qty;
    notify(Lines | Totals | Status);
    return true;
}

QHash<qint64, double> PurchaseReturnScreenState::quantities() const
{
    QHash<qint64, double> result;
    for (const PurchaseReturnLine& line : _returnLines)
        result[line.productId] += line.qty;
    return result;
}

SalesReturnRefund::Refund PurchaseReturnScreenState::currentRefund() const
{
    return _bill ? SalesReturnRefund::refund(*_bill, quantities(), decimalPlaces()) : SalesReturnRefund::Refund{};
}

QList<double> PurchaseReturnScreenState::lineValues() const
{
    QList<double> values;
    if (!_bill) {
        for (const PurchaseReturnLine& line : _returnLines)
            values << line.storedValue;
        return values;
    }
    const SalesReturnRefund::Refund refund = currentRefund();
    for (const PurchaseReturnLine& line : _returnLines) {
        double value = 0;
        for (const SalesReturnRefund::LineRefund& r : refund.lines)
            if (r.productId == line.productId)
                value = r.taxable;
        values << value;
    }
    return values;
}

double PurchaseReturnScreenState::_totalReturnAmount() const
{
    if (!_bill)
        return _savedNoteId ? Money::round(_savedTotal - _savedTax, decimalPlaces()) : 0.0;
    return currentRefund().netReturned;
}

double PurchaseReturnScreenState::_totalTaxAmount() const
{
    if (!_bill)
        return _savedNoteId ? _savedTax : 0.0;
    return currentRefund().tax;
}

double PurchaseReturnScreenState::_grandTotalWithTax() const
{
    if (!_bill)
        return _savedNoteId ? _savedTotal : 0.0;
    return currentRefund().total;
}

bool PurchaseReturnScreenState::showsTax() const
{
    if (_bill)
        return _bill->taxEnabled;
    if (_savedNoteId)
        return _savedTaxEnabled;
    return _companyTaxEnabled;
}

bool PurchaseReturnScreenState::canAuthorize() const
{
    if (isReadOnly() || isLoading() || !_selectedBill)
        return false;
    return std::any_of(_returnLines.cbegin(), _returnLines.cend(), [](const PurchaseReturnLine& line) { return line.qty > 0; });
}

// ---- Authorisation ------------------------------------------------------------------------------------------------

void PurchaseReturnScreenState::_commitPurchaseReturnToLedger()
{
    if (isReadOnly() || isLoading() || !_selectedBill)
        return;
    if (!canAuthorize()) {
        userReport().warning(QStringLiteral("Verification Error: Returns cart payload count must be greater than zero."));
        return;
    }
    setLoading(true);
    try {
        InventoryQueries::PurchaseReturnPosting posting;
        posting.billId = _selectedBill->value(QStringLiteral("id")).toLongLong();
        posting.paymentMode = _paymentMode;
        posting.narration = narration().trimmed();
        posting.quantities = quantities();
        posting.refundAccountCode = _refundAccountCode;
        if (_selectedAccount)
            posting.partyCode = _selectedAccount->value(QStringLiteral("code")).toInt();
        const QVariantMap result = InventoryQueries::executePurchaseReturnAndSubtractStock(posting);
        _savedNoteId = result.value(QStringLiteral("inventory_voucher_id")).toLongLong();
        _savedTaxEnabled = _bill->taxEnabled;
        _savedTotal = result.value(QStringLiteral("total_amount")).toDouble();
        _savedTax = result.value(QStringLiteral("tax")).toDouble();
        setVoucherNumber(result.value(QStringLiteral("voucher_number")).toString());
        userReport().success(QStringLiteral("Debit Note authorized and logged safely to ledger!"));
        setNarration(QStringLiteral("Doc: ") + voucherNumber() + QStringLiteral(" | Ref Inward: ")
                     + _selectedBill->value(QStringLiteral("voucher_number")).toString());
        setSaved(true);
    } catch (const std::exception& error) {
        userReport().error(QStringLiteral("Threshold Guard Failure: ") + AppUtils::errorText(error));
    }
    setLoading(false);
}

// ---- NEW RETURN ---------------------------------------------------------------------------------------------------

void PurchaseReturnScreenState::_resetPurchaseReturnScreen()
{
    setSaved(false);
    _returnLines.clear();
    _selectedBill.reset();
    _selectedAccount.reset();
    _bill.reset();
    _savedNoteId.reset();
    _accountBills.clear();
    _accountSearchText.clear();
    clearDocument();
    _performAccountFiltering();
    notify(Everything);
    _loadCoreReturnDirectoryData();
}

// ---- Reload and printing ------------------------------------------------------------------------------------------

bool PurchaseReturnScreenState::_loadHistoricalDebitNoteToWorkspace(qint64 voucherId)
{
    setLoading(true);
    bool shown = false;
    try {
        const std::optional<QVariantMap> note = InventoryQueries::getInventoryVoucher(voucherId);
        if (note && note->value(QStringLiteral("voucher_type")).toString() == kPurchaseReturn) {
            const int decimals = decimalPlaces();
            QList<PurchaseReturnLine> lines;
            for (const QVariantMap& item : InventoryQueries::getInventoryVoucherItemsWithProducts(voucherId)) {
                PurchaseReturnLine line;
                line.productId = item.value(QStringLiteral("product_id")).toLongLong();
                line.name = textOr(item.value(QStringLiteral("item_name")),
                                   textOr(item.value(QStringLiteral("item_prod_name")), QStringLiteral("Product Item")));
                line.qty = NumberText::lenient(item.value(QStringLiteral("quantity")));
                line.maxAllowedQty = line.qty;
                line.purchasePrice = NumberText::lenient(item.value(QStringLiteral("rate")));
                line.unit = textOr(item.value(QStringLiteral("item_prod_unit")), QStringLiteral("PCS"));
                line.taxPercent = NumberText::lenient(item.value(QStringLiteral("tax_rate")));
                line.storedValue = Money::round(Money::round(line.qty * line.purchasePrice, decimals)
                                                    - NumberText::lenient(item.value(QStringLiteral("discount_amount"))),
                                                decimals);
                line.storedTax = NumberText::lenient(item.value(QStringLiteral("tax_amount")));
                lines << line;
            }
            std::optional<QVariantMap> account;
            const QString party = note->value(QStringLiteral("party_code")).toString();
            for (const QVariantMap& candidate : _eligibleAccounts)
                if (!party.isEmpty() && candidate.value(QStringLiteral("code")).toString() == party) {
                    account = candidate;
                    break;
                }
            const std::optional<QVariantMap> bill =
                InventoryQueries::getInventoryVoucher(note->value(QStringLiteral("parent_voucher_id")).toLongLong());

            // A reload shows the note whatever was on screen: unlock first, then lock it again.
            setSaved(false);
            _bill.reset();
            _selectedAccount = account;
            _selectedBill = bill;
            if (account)
                readBillsOf(*account);
            _paymentMode = textOr(note->value(QStringLiteral("payment_mode")), QStringLiteral("CASH"));
            _returnLines = lines;
            _savedNoteId = voucherId;
            _savedTax = Money::round(NumberText::lenient(note->value(QStringLiteral("cgst_total")))
                                         + NumberText::lenient(note->value(QStringLiteral("sgst_total")))
                                         + NumberText::lenient(note->value(QStringLiteral("igst_total")))
                                         + NumberText::lenient(note->value(QStringLiteral("vat_total"))),
                                     decimals);
            const QVariant flag = note->value(QStringLiteral("tax_enabled_at_creation"));
            _savedTaxEnabled = flag.isNull() ? _savedTax > 0 : flag.toInt() == 1;
            _savedTotal = NumberText::lenient(note->value(QStringLiteral("total_amount")));
            if (account) {
                _accountSearchText = account->value(QStringLiteral("name")).toString();
                _performAccountFiltering();
                setParty(account->value(QStringLiteral("code")).toInt(), account->value(QStringLiteral("name")).toString(),
                         account->value(QStringLiteral("state_region")).toString());
            } else {
                setParty(std::nullopt, QString());
            }
            setNarration(note->value(QStringLiteral("narration")).toString());
            const QDateTime date = QDateTime::fromString(note->value(QStringLiteral("voucher_date")).toString(), Qt::ISODate);
            setVoucherDate(date.isValid() ? date.date() : QDate::currentDate());
            setVoucherNumber(textOr(note->value(QStringLiteral("voucher_number")), kPendingNumber));
            setSaved(true);
            notify(Everything);
            shown = true;
        }
    } catch (const std::exception& error) {
        qWarning().noquote() << QStringLiteral("Failed workspace mapping sequence: ") + AppUtils::errorText(error);
    }
    setLoading(false);
    return shown;
}

std::optional<PurchaseReturnVoucher> PurchaseReturnScreenState::printRecord() const
{
    if (!_savedNoteId)
        return std::nullopt;
    const std::optional<QVariantMap> note = InventoryQueries::getInventoryVoucher(*_savedNoteId);
    if (!note)
        return std::nullopt;
    PurchaseReturnVoucher record;
    record.voucherNumber = textOr(voucherNumber(), QStringLiteral("PRN-TEMP"));
    record.originalBillNumber = textOr(_selectedBill.value_or(QVariantMap()).value(QStringLiteral("voucher_number")),
                                       QStringLiteral("N/A"));
    record.voucherDate = voucherDate();
    const QVariantMap account = _selectedAccount.value_or(QVariantMap());
    if (_selectedAccount)
        record.partyCode = account.value(QStringLiteral("code")).toLongLong();
    record.partyName = textOr(account.value(QStringLiteral("name")), QStringLiteral("Vendor Supplier"));
    record.address = textOr(account.value(QStringLiteral("address")), QStringLiteral("N/A"));
    record.phone = textOr(account.value(QStringLiteral("phone")), QStringLiteral("N/A"));
    record.taxNumber = textOr(account.value(QStringLiteral("gstin")), QStringLiteral("N/A"));
    record.state = textOr(account.value(QStringLiteral("state_region")), QStringLiteral("TAMIL NADU"));
    record.paymentMode = _paymentMode;
    record.taxEnabled = showsTax();
    // The debit note prints what was posted: each line's quantity, rate and tax, the stored split.
    for (const QVariantMap& item : InventoryQueries::getInventoryVoucherItemsWithProducts(*_savedNoteId)) {
        PurchaseReturnItem line;
        line.productId = item.value(QStringLiteral("product_id")).toLongLong();
        line.name = textOr(item.value(QStringLiteral("item_name")), QStringLiteral("Item"));
        line.rate = NumberText::lenient(item.value(QStringLiteral("rate")));
        line.quantity = NumberText::lenient(item.value(QStringLiteral("quantity")));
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

QString PurchaseReturnScreenState::_getAccountBadgeColor(const QString& accountType)
{
    const QString kind = accountType.trimmed().toUpper();
    if (kind.contains(QLatin1String("BANK")))
        return QStringLiteral("#1e88e5");
    if (kind.contains(QLatin1String("CASH")))
        return QStringLiteral("#f59e0b");
    return QStringLiteral("#7c3aed");
}
