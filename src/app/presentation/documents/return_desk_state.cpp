/*
 * Carries a return from the choice of an account to a stored note, for the sales and the purchase
 * side alike; the side decides the words, the account kinds and the queries. Accounts are filtered
 * by the search text, a picked account brings its documents, a picked document brings lines capped
 * at what may still go back, and the quantities on them feed one refund calculation. A reopened
 * note takes another path: _returnable is empty, so the money figures come from the saved values.
 * Entry methods refuse while the desk is read-only and announce their changes through notify.
 */
#include "presentation/documents/return_desk_state.h"

#include "core/money.h"
#include "core/number_text.h"
#include "core/stored_figure.h"
#include "data/company_file/database_helper.h"
#include "data/postings/db_inventory.h"
#include "presentation/framework/app_utils.h"
#include "presentation/framework/leave_guard.h"
#include "presentation/framework/quantity_refusal.h"

#include <QDebug>
#include <algorithm>
#include <cmath>

namespace {

using SalesReturnRefund::kQuantityTolerance;

// Account kinds are compared through this, so a stored " bank " still matches BANK. A missing
// value becomes an empty text and matches no kind.
QString upperTrimmed(const QVariant& value)
{
    return value.toString().trimmed().toUpper();
}

// The words of a side, the credit note's first.
QString sideText(ReturnSide side, const char* sales, const char* purchase)
{
    return QString::fromUtf8(side == ReturnSide::Sales ? sales : purchase);
}

// How money moves through an account that holds it: "BANK" for a bank account, "CASH" for the cash.
QString moneyModeOf(const QVariantMap& account)
{
    // Every kind other than BANK counts as cash here, so callers rule out party accounts with
    // isPartyKind first.
    return upperTrimmed(account.value(QStringLiteral("account_type"))) == QLatin1String("BANK") ? QStringLiteral("BANK")
                                                                                                 : QStringLiteral("CASH");
}

} // namespace

// The voucher type is chosen from the parameter, not from _side, because the base is built before
// _side has a value.
ReturnDeskState::ReturnDeskState(ReturnSide side, QObject* parent)
    : DocumentDeskCore(sideText(side, "SALES_RETURN", "PURCHASE_RETURN"), true, parent), _side(side)
{
}

// On the sales side a cash or bank account is no customer, so a return paid from it shows the
// walk-in wording in place of the account's name. On the purchase side the account's own name is
// used even for cash or bank.
QString ReturnDeskState::partyName() const
{
    const QVariantMap account = _selectedAccount.value_or(QVariantMap());
    if (isSalesSide() && _selectedAccount && !isPartyKind(upperTrimmed(account.value(QStringLiteral("account_type")))))
        return QStringLiteral("Walk-In Customer");
    return filledTextOr(account.value(QStringLiteral("name")), sideText(_side, "Walk-In Customer", "Vendor Supplier"));
}

// Expects a kind that is already trimmed and in upper case. The other side's parties are no
// parties here: a SUPPLIER gives false on the sales side, which also keeps it out of the account
// list.
bool ReturnDeskState::isPartyKind(const QString& kind) const
{
    return isSalesSide() ? kind == QLatin1String("CUSTOMER") || kind == QLatin1String("SUNDRY_DEBTORS")
                         : kind == QLatin1String("SUPPLIER") || kind == QLatin1String("SUNDRY_CREDITORS");
}

// ---- Load, accounts, documents ------------------------------------------------------------------------------------

void ReturnDeskState::_loadCoreReturnDirectoryData()
{
    setLoading(true);
    try {
        DatabaseHelper& helper = DatabaseHelper::instance();
        const QList<QVariantMap> accounts = helper.getAllChartOfAccounts();
        const std::optional<QVariantMap> profile = helper.getCompanyProfile();
        // Without a readable financial year the desk opens with what it read and no number; no note is posted.
        setVoucherNumber(readOpeningNumber());
        // Tax counts as on unless the profile turns it off.
        std::optional<QVariantMap> settings = profile;
        // A missing key and a stored null both read as null here, so either one turns into 1.
        // Without a profile there is nothing to fill in and the empty optional is passed on.
        if (settings && settings->value(QStringLiteral("tax_enabled")).isNull())
            settings->insert(QStringLiteral("tax_enabled"), 1);
        applyCompanySettings(settings);
        // Kept apart from the flags of the picked document and of the saved note; showsTax falls
        // back to this one when neither of those exists.
        _companyTaxEnabled = isTaxEnabled();
        _allAccounts.clear();
        for (const QVariantMap& account : accounts) {
            const QString kind = upperTrimmed(account.value(QStringLiteral("account_type")));
            // What passes here is the whole range for both the search and reopenNote's party
            // lookup. A note whose party is of another kind reopens without an account.
            if (isPartyKind(kind) || kind == QLatin1String("CASH") || kind == QLatin1String("BANK"))
                _allAccounts << account;
        }
        _performAccountFiltering();
    } catch (const std::exception& error) {
        const QString reason = AppUtils::errorText(error);
        qWarning().noquote() << QStringLiteral("Return Bootstrap Exception: ") + reason;
        // Nothing read is kept: no number, no account, document or line, so no return can be posted on what did
        // not load.
        setVoucherNumber(QString());
        _allAccounts.clear();
        clearPick();
        _performAccountFiltering();
        // Loading ends before the error is reported, as it does before the year refusal below, so
        // whatever reacts to the message finds a desk that is no longer busy.
        setLoading(false);
        userReport().error(sideText(_side, "Unable to load the sales return screen.\n", "Unable to load the purchase return screen.\n")
                           + reason);
        return;
    }
    setLoading(false);
    // An unreadable year is not a failed load: the accounts stay listed and the reason is told
    // afterwards.
    if (!yearRefusal().isEmpty())
        userReport().error(yearRefusal());
}

void ReturnDeskState::setAccountSearchText(const QString& text)
{
    // The account list of a locked note stays as it is. reopenNote sets the search text directly
    // rather than through this method.
    if (isReadOnly())
        return;
    _accountSearchText = text;
    _performAccountFiltering();
}

// Rebuilds the shown list from _allAccounts without reading the file again. A query of blanks
// counts as empty and keeps every account. Names match in any letter case, codes by any part: "10"
// finds both 1001 and 2010.
void ReturnDeskState::_performAccountFiltering()
{
    const QString query = _accountSearchText.trimmed().toLower();
    _filteredAccounts.clear();
    for (const QVariantMap& account : _allAccounts)
        if (query.isEmpty() || account.value(QStringLiteral("name")).toString().toLower().contains(query)
            || account.value(QStringLiteral("code")).toString().contains(query))
            _filteredAccounts << account;
    notify(Party);
}

// A failed read has already been reported when this returns false, so the caller need not report
// it again.
bool ReturnDeskState::_loadMoreInvoices()
{
    try {
        return _invoices.readMore();
    } catch (const std::exception& error) {
        userReport().error(sideText(_side, "Unable to read more invoices of this account.\n", "Unable to read more bills of this account.\n")
                           + AppUtils::errorText(error));
        return false;
    }
}

void ReturnDeskState::readInvoicesOf(int code)
{
    // A customer's sales documents; a supplier's credit bills, or the bills a cash or bank account paid at once.
    const ReturnSide side = _side;
    // A failure ends here: the list is emptied, the reason is reported and the method returns
    // normally. The callers therefore go on with the account picked and no documents to choose
    // from.
    try {
        // The reader captures the code and the side by value, so a page it is asked for does not
        // depend on what the desk has picked by then.
        _invoices.reset([code, side](const HistoryPage& page) {
            DatabaseHelper& helper = DatabaseHelper::instance();
            return side == ReturnSide::Sales ? helper.getSalesInvoicesForReturns(code, page)
                                             : helper.getPurchaseInvoicesForReturns(code, page);
        });
    } catch (const std::exception& error) {
        const QString reason = AppUtils::errorText(error);
        qWarning().noquote() << QStringLiteral("Error fetching invoices for returns: ") + reason;
        _invoices.clear();
        userReport().error(sideText(_side, "Unable to load the invoices of this account.\n", "Unable to load the bills of this account.\n")
                           + reason);
    }
}

// Drops the account together with everything read for it, since documents and lines mean nothing
// without it. The payment mode and the saved note's fields stay as they are, and no notice is sent
// from here.
void ReturnDeskState::clearPick()
{
    _selectedAccount.reset();
    _selectedInvoice.reset();
    _returnable.reset();
    _returnLines.clear();
    _quantityRefusal.clear();
    _invoices.clear();
}

// Takes a new account and discards the document, lines and refusal that belonged to the one
// before; otherwise a return could be entered for one party against another's document.
void ReturnDeskState::_handleAccountSelection(const QVariantMap& account)
{
    if (isReadOnly())
        return;
    _selectedAccount = account;
    _selectedInvoice.reset();
    _returnable.reset();
    _returnLines.clear();
    _quantityRefusal.clear();
    const int code = account.value(QStringLiteral("code")).toInt();
    // A return to a party settles on its account, so the mode is CREDIT. With cash or bank the
    // picked account itself pays or receives the refund, so its code is kept and the mode follows
    // its kind.
    if (isPartyKind(upperTrimmed(account.value(QStringLiteral("account_type"))))) {
        _paymentMode = QStringLiteral("CREDIT");
    } else {
        _paymentMode = moneyModeOf(account);
        _refundAccountCode = code;
    }
    // The documents are read before the notices go out, so a listener that refreshes finds the new
    // account's list and not the previous one.
    readInvoicesOf(code);
    setParty(code, account.value(QStringLiteral("name")).toString(), account.value(QStringLiteral("state_region")).toString());
    notify(Lines | Totals);
}

void ReturnDeskState::_handleInvoiceSelectionAndPopulate(const QVariantMap& invoice)
{
    if (isReadOnly())
        return;
    setLoading(true);
    try {
        const qint64 id = invoice.value(QStringLiteral("id")).toLongLong();
        SalesReturnRefund::ReturnableSale returnable =
            isSalesSide() ? InventoryQueries::getReturnableSale(id) : InventoryQueries::getReturnableBill(id);
        // Lines are gathered in a local list and the members are set once both the query and the
        // loop are through, so a failed read cannot leave a mix of two documents.
        QList<ReturnLine> lines;
        for (const SalesReturnRefund::ReturnableProduct& product : returnable.products) {
            // A product with nothing left gets no line. The tolerance also drops a remainder that
            // is mere floating-point residue, such as 0.1 + 0.2 - 0.3.
            if (product.left() <= kQuantityTolerance)
                continue;
            ReturnLine line;
            line.productId = product.productId;
            line.name = product.name;
            line.rate = product.rate;
            // The document's own tax flag decides, not the company's present setting, so a return
            // follows the tax state of what it returns.
            line.taxPercent = returnable.taxEnabled ? product.taxPercent : 0;
            // The cap belongs to the product, not to the line; leftFor takes off what other lines
            // of the same product hold.
            line.cap = product.left();
            lines << line;
        }
        _selectedInvoice = invoice;
        _returnable = std::move(returnable);
        _returnLines = lines;
        _quantityRefusal.clear();
        // Remembered as well as shown, so that unsavedEntries can tell this filled-in text from
        // one the user typed.
        _pickedNarration = QStringLiteral("Return Ref Inward: ") + invoice.value(QStringLiteral("voucher_number")).toString();
        setNarration(_pickedNarration);
        notify(Lines | Totals | Status);
    } catch (const std::exception& error) {
        const QString reason = AppUtils::errorText(error);
        qWarning().noquote() << QStringLiteral("Error population line sets: ") + reason;
        // The document picked before is no longer picked: no return is posted against it after this failed pick.
        _selectedInvoice.reset();
        _returnable.reset();
        _returnLines.clear();
        _quantityRefusal.clear();
        notify(Lines | Totals | Status);
        setLoading(false);
        userReport().error(sideText(_side, "Unable to load the lines of this invoice.\n", "Unable to load the lines of this bill.\n")
                           + reason);
        return;
    }
    setLoading(false);
}

// ---- Quantities and totals --------------------------------------------------------------------------------------

double ReturnDeskState::leftFor(int index) const
{
    // The most this line may hold. With a cap of 10 and another line of the same product at 4, the
    // answer is 6. A line without a cap counts as 0, and the result does not go below 0. The index
    // must be valid; the callers check it.
    const ReturnLine& line = _returnLines.at(index);
    double others = 0;
    for (int i = 0; i < _returnLines.size(); ++i)
        if (i != index && _returnLines.at(i).productId == line.productId)
            others += _returnLines.at(i).qty;
    return std::max(0.0, line.cap.value_or(0) - others);
}

// Returns false when nothing changed, without a message. With 2.5 left and 2 on the line, a credit
// note goes to 2.5, while a debit note stays at 2 because 3 would exceed what is left.
bool ReturnDeskState::increaseQuantity(int index)
{
    if (isReadOnly() || index < 0 || index >= _returnLines.size())
        return false;
    const double left = leftFor(index);
    ReturnLine& line = _returnLines[index];
    // A credit note's last step takes what is left of a unit; a debit note steps by whole units only.
    const bool room = isSalesSide() ? line.qty < left - kQuantityTolerance : line.qty + 1 <= left + kQuantityTolerance;
    if (!room)
        return false;
    line.qty = isSalesSide() ? std::min(line.qty + 1, left) : line.qty + 1;
    _quantityRefusal.clear();
    notify(Lines | Totals);
    return true;
}

bool ReturnDeskState::decreaseQuantity(int index)
{
    // The bounds are tested before at() is reached, which needs a valid index. A line already at 0
    // reports no change.
    if (isReadOnly() || index < 0 || index >= _returnLines.size() || _returnLines.at(index).qty <= 0)
        return false;
    ReturnLine& line = _returnLines[index];
    // A part of a unit steps down to 0 and not below: 2.5 becomes 1.5, then 0.5, then 0.
    line.qty = std::max(0.0, line.qty - 1);
    _quantityRefusal.clear();
    notify(Lines | Totals);
    return true;
}

// Takes a typed quantity or refuses it whole. A refusal leaves the line's quantity alone, stores
// its reason in _quantityRefusal and notifies Lines so that the reason can be shown; the next
// accepted change clears it. With 6 left, 0 and 6 are accepted and 7 is refused.
bool ReturnDeskState::setQuantityText(int index, const QString& text)
{
    if (isReadOnly() || index < 0 || index >= _returnLines.size())
        return false;
    const double left = leftFor(index);
    const std::optional<double> qty = NumberText::read(text, 0.0);
    // The refusal names the line's product and what was typed: a figure as the company writes quantities, a text
    // that is no number as it stands.
    const QString product = _returnLines.at(index).name;
    if (!qty || *qty < 0 || *qty > left + kQuantityTolerance) {
        // A reading that is not finite is quoted as typed, like a text that is no number.
        const QString typed = qty && std::isfinite(*qty) ? NumberText::quantity(*qty) : QLatin1Char('"') + text.trimmed() + QLatin1Char('"');
        _quantityRefusal = QStringLiteral("Return quantity of %1 must be a number from 0 to %2; %3 was typed.")
                               .arg(product, NumberText::quantity(left), typed);
        notify(Lines);
        return false;
    }
    // Being within what is left is not enough: the figure must also pass the general bound for
    // quantities, which supplies its own refusal text.
    if (const std::optional<QString> refused = figureRefusal(*qty, FigureBound::Kind::quantity, currency(),
                                                             QStringLiteral("Return quantity of %1").arg(product))) {
        _quantityRefusal = *refused;
        notify(Lines);
        return false;
    }
    _quantityRefusal.clear();
    // The check above lets a value pass by the tolerance, so the stored one is cut back to exactly
    // what is left.
    _returnLines[index].qty = std::min(*qty, left);
    notify(Lines | Totals);
    return true;
}

// The refund is worked out by product, so lines sharing one are added up: 2 and 3 become 5. Lines
// at 0 stay in the result with a quantity of 0.
QHash<qint64, double> ReturnDeskState::quantities() const
{
    QHash<qint64, double> result;
    for (const ReturnLine& line : _returnLines)
        result[line.productId] += line.qty;
    return result;
}

// Worked out anew on each call and not kept, so the totals and line values follow the present
// quantities without any step to bring them up to date.
SalesReturnRefund::Refund ReturnDeskState::currentRefund() const
{
    return _returnable ? SalesReturnRefund::refund(*_returnable, quantities(), decimalPlaces()) : SalesReturnRefund::Refund{};
}

// One value for each line, in the order of _returnLines. A reopened note gives its stored values.
// Otherwise a product worth 100 on lines of 1 and 3 units shows 25 and 75.
QList<double> ReturnDeskState::lineValues() const
{
    QList<double> values;
    if (!_returnable) {
        for (const ReturnLine& line : _returnLines)
            values << line.storedValue;
        return values;
    }
    // The value of a product is its lines' together; a product on one line (the usual case) shows it there, a
    // product on several lines shares it out by the quantities.
    const SalesReturnRefund::Refund refund = currentRefund();
    const QHash<qint64, double> qty = quantities();
    for (const ReturnLine& line : _returnLines) {
        double productValue = 0;
        for (const SalesReturnRefund::LineRefund& r : refund.lines)
            if (r.productId == line.productId)
                productValue = r.taxable;
        const double total = qty.value(line.productId);
        // The test on the total avoids dividing by zero while no quantity of the product has been
        // entered.
        values << (total > 0 ? Money::round(productValue * line.qty / total, decimalPlaces()) : 0.0);
    }
    return values;
}

double ReturnDeskState::_totalReturnAmount() const
{
    // A stored note keeps its total and tax, so the net is their difference: 118 with 18 tax gives
    // 100. With neither a picked document nor a saved note the figure is 0.
    if (!_returnable)
        return _savedNoteId ? Money::round(_savedTotal - _savedTax, decimalPlaces()) : 0.0;
    return currentRefund().netReturned;
}

double ReturnDeskState::_totalTaxAmount() const
{
    if (!_returnable)
        return _savedNoteId ? _savedTax : 0.0;
    return currentRefund().tax;
}

double ReturnDeskState::_grandTotalWithTax() const
{
    if (!_returnable)
        return _savedNoteId ? _savedTotal : 0.0;
    return currentRefund().total;
}

bool ReturnDeskState::showsTax() const
{
    // The order matters: the picked document's flag wins, then the saved note's, and the company
    // setting counts only while there is neither.
    if (_returnable)
        return _returnable->taxEnabled;
    if (_savedNoteId)
        return _savedTaxEnabled;
    return _companyTaxEnabled;
}

// ---- Posting ------------------------------------------------------------------------------------------------------

bool ReturnDeskState::readyToPost()
{
    // These cases answer false silently, as there is nothing to post yet or the desk is busy or
    // locked. A picked document with all quantities at 0 is reported instead.
    if (isReadOnly() || isLoading() || !_selectedInvoice)
        return false;
    const bool anyQuantity =
        std::any_of(_returnLines.cbegin(), _returnLines.cend(), [](const ReturnLine& line) { return line.qty > 0; });
    if (!anyQuantity)
        userReport().error(QStringLiteral("Verification Error: Returns cart payload count must be greater than zero."));
    return anyQuantity;
}

void ReturnDeskState::keepPosted(const QVariantMap& result)
{
    _savedNoteId = result.value(QStringLiteral("inventory_voucher_id")).toLongLong();
    // Read from the picked document, so this has to run while _returnable is still set; without it
    // the saved note would count as untaxed.
    _savedTaxEnabled = _returnable && _returnable->taxEnabled;
    _savedTotal = result.value(QStringLiteral("total_amount")).toDouble();
    _savedTax = result.value(QStringLiteral("tax")).toDouble();
    setVoucherNumber(result.value(QStringLiteral("voucher_number")).toString());
}

// ---- NEW RETURN ---------------------------------------------------------------------------------------------------

void ReturnDeskState::startNewReturn()
{
    // The lock comes off before the fields are emptied, in the same order as in reopenNote.
    setSaved(false);
    _returnLines.clear();
    _quantityRefusal.clear();
    _selectedInvoice.reset();
    _selectedAccount.reset();
    _returnable.reset();
    // Without this the totals, the print record and the stored items would go on answering for the
    // previous note.
    _savedNoteId.reset();
    _invoices.clear();
    _accountSearchText.clear();
    _pickedNarration.clear();
    clearDocument();
    _performAccountFiltering();
    notify(Everything);
    // Runs last, on an emptied desk, to bring a fresh number, settings and accounts. It reports
    // its own failure.
    _loadCoreReturnDirectoryData();
}

QString ReturnDeskState::unsavedEntries() const
{
    if (isReadOnly())
        return QString();
    const auto lines = std::count_if(_returnLines.cbegin(), _returnLines.cend(), [](const ReturnLine& line) { return line.qty > 0; });
    const QString typed = narration().trimmed();
    // A narration equal to the one filled in by the document pick is not an entry. Picking a
    // document and changing nothing thus counts no lines and no typed text.
    return LeaveGuard::entries(lines, !typed.isEmpty() && typed != _pickedNarration);
}

// ---- Reopening and printing ------------------------------------------------------------------------------------------

QString ReturnDeskState::noteNamed(const QString& number) const
{
    return sideText(_side, "Credit Note ", "Debit Note ") + number;
}

// Reads the lines of a stored note as they were posted. Nothing is caught here: a refused figure
// passes up to reopenNote, which has not yet changed the desk at that point.
QList<ReturnLine> ReturnDeskState::storedLines(qint64 voucherId, const QString& note) const
{
    const int decimals = decimalPlaces();
    QList<ReturnLine> lines;
    const QList<QVariantMap> items = InventoryQueries::getInventoryVoucherItemsWithProducts(voucherId);
    for (int i = 0; i < items.size(); ++i) {
        const QVariantMap& item = items.at(i);
        ReturnLine line;
        line.productId = item.value(QStringLiteral("product_id")).toLongLong();
        line.name = filledTextOr(item.value(QStringLiteral("item_name")), textOr(item, "item_prod_name"));
        // A figure the note does not hold in a readable form refuses the reopening, naming the line.
        const StoredFigure::Row figure(item, StoredFigure::line(i + 1, line.name, note));
        line.qty = figure("quantity", QStringLiteral("quantity"));
        // A debit note's line carries its own quantity as its cap. A credit note's line has none,
        // which leftFor treats as 0.
        if (!isSalesSide())
            line.cap = line.qty;
        line.rate = figure("rate", QStringLiteral("rate"));
        line.unit = textOr(item, "item_prod_unit");
        line.taxPercent = figure("tax_rate", QStringLiteral("tax rate"));
        // The product of quantity and rate is rounded before the discount comes off: 3 at 10.50
        // gives 31.50, less 1.50 is 30.00.
        line.storedValue = Money::round(Money::round(line.qty * line.rate, decimals) - figure("discount_amount", QStringLiteral("discount")),
                                        decimals);
        line.storedTax = figure("tax_amount", QStringLiteral("tax"));
        lines << line;
    }
    return lines;
}

// Reopening and printing both read through this, so the same unreadable figure refuses either. The
// four taxes stay apart because the print record takes the split, while reopenNote adds them up.
ReturnDeskState::StoredNoteTotals ReturnDeskState::storedTotals(const QVariantMap& note) const
{
    const QString named = noteNamed(textOr(note, "voucher_number"));
    const auto figure = [&](const char* key, const char* what) {
        return StoredFigure::required(note.value(QLatin1String(key)), named, QLatin1String(what));
    };
    StoredNoteTotals totals;
    totals.tax = StoredInvoiceTax{figure("cgst_total", "CGST total"), figure("sgst_total", "SGST total"),
                                  figure("igst_total", "IGST total"), figure("vat_total", "VAT total")};
    totals.total = figure("total_amount", "total");
    totals.discount = figure("discount_amount", "discount");
    return totals;
}

// Returns true when the note is on screen. A note that is not found, or is of the other side's
// type, gives false without a message; a failure gives false after a report.
bool ReturnDeskState::reopenNote(qint64 voucherId)
{
    setLoading(true);
    bool shown = false;
    try {
        const std::optional<QVariantMap> note = InventoryQueries::getInventoryVoucher(voucherId);
        if (note && note->value(QStringLiteral("voucher_type")).toString() == voucherType()) {
            // Every stored figure is read before the desk takes any: one that cannot be read refuses the note whole.
            const QList<ReturnLine> lines = storedLines(voucherId, noteNamed(textOr(*note, "voucher_number")));
            const StoredNoteTotals totals = storedTotals(*note);
            std::optional<QVariantMap> account;
            const QString party = note->value(QStringLiteral("party_code")).toString();
            for (const QVariantMap& candidate : _allAccounts)
                if (!party.isEmpty() && candidate.value(QStringLiteral("code")).toString() == party) {
                    account = candidate;
                    break;
                }
            // Read ahead of the first change to the desk, like the lines and totals, so a failure
            // in this query leaves the screen as it was.
            const std::optional<QVariantMap> parent =
                InventoryQueries::getInventoryVoucher(note->value(QStringLiteral("parent_voucher_id")).toLongLong());

            // Reopening shows the note whatever was on screen: unlock first, then lock it again.
            setSaved(false);
            // Emptying this is what turns the totals, line values and tax flag over to the saved
            // figures set below.
            _returnable.reset();
            _selectedAccount = account;
            if (isSalesSide()) {
                // A credit note stands as its own document, with the number of the invoice it returns against.
                _selectedInvoice = QVariantMap{{"id", note->value("id")},
                                               {"voucher_number", note->value("voucher_number")},
                                               {"voucher_date", note->value("voucher_date")},
                                               {"party_code", note->value("party_code")},
                                               {"payment_mode", filledTextOr(note->value("payment_mode"), QStringLiteral("CASH"))},
                                               {"narration", note->value("narration").toString()},
                                               {"total_amount", note->value("total_amount")},
                                               {"reference_invoice_number", parent.value_or(QVariantMap()).value("voucher_number")},
                                               {"reference_invoice_date", parent.value_or(QVariantMap()).value("voucher_date")}};
            } else {
                // A debit note stands against its bill, listed again among the account's bills.
                _selectedInvoice = parent;
                if (account)
                    readInvoicesOf(account->value(QStringLiteral("code")).toInt());
            }
            // A refund shows the way its money went (notes of old say CASH for a refund from the bank).
            _paymentMode = account && !isPartyKind(upperTrimmed(account->value(QStringLiteral("account_type"))))
                               ? moneyModeOf(*account)
                               : filledTextOr(note->value(QStringLiteral("payment_mode")), QStringLiteral("CASH"));
            _returnLines = lines;
            _quantityRefusal.clear();
            _savedNoteId = voucherId;
            // Only one sum is kept for the desk: 9 CGST and 9 SGST with no IGST or VAT give 18.
            _savedTax = Money::round(totals.tax.cgst + totals.tax.sgst + totals.tax.igst + totals.tax.vat, decimalPlaces());
            const QVariant flag = note->value(QStringLiteral("tax_enabled_at_creation"));
            // Where the note holds no flag, it counts as taxed if its stored tax is above 0.
            _savedTaxEnabled = flag.isNull() ? _savedTax > 0 : flag.toInt() == 1;
            _savedTotal = totals.total;
            if (account) {
                // The search text becomes the account's name, so the list narrows to the note's
                // party and does not hide it behind an earlier search.
                _accountSearchText = account->value(QStringLiteral("name")).toString();
                _performAccountFiltering();
                setParty(account->value(QStringLiteral("code")).toInt(), account->value(QStringLiteral("name")).toString(),
                         account->value(QStringLiteral("state_region")).toString());
            } else {
                setParty(std::nullopt, QString());
            }
            setNarration(note->value(QStringLiteral("narration")).toString());
            const QDateTime date = QDateTime::fromString(note->value(QStringLiteral("voucher_date")).toString(), Qt::ISODate);
            // A stored date that cannot be parsed leaves the desk's present date standing.
            if (date.isValid())
                setVoucherDate(date.date());
            setVoucherNumber(note->value(QStringLiteral("voucher_number")).toString());
            // Locked after the fields are filled and before the closing notice, so listeners
            // refresh to a complete, read-only note.
            setSaved(true);
            notify(Everything);
            shown = true;
        }
    } catch (const std::exception& error) {
        const QString reason = AppUtils::errorText(error);
        qWarning().noquote() << QStringLiteral("Failed historical note workspace translation: ") + reason;
        userReport().error(sideText(_side, "Unable to open this credit note.\n", "Unable to open this debit note.\n") + reason);
    }
    setLoading(false);
    return shown;
}

QList<QVariantMap> ReturnDeskState::storedItems() const
{
    return _savedNoteId ? InventoryQueries::getInventoryVoucherItemsWithProducts(*_savedNoteId) : QList<QVariantMap>();
}

// Fills the record from the stored note and the account on the desk; false means that no note is
// saved or that it is no longer found. The party code is left untouched when no account is picked.
bool ReturnDeskState::fillPrintRecord(ReturnNoteRecord& record) const
{
    if (!_savedNoteId)
        return false;
    const std::optional<QVariantMap> note = InventoryQueries::getInventoryVoucher(*_savedNoteId);
    if (!note)
        return false;
    record.voucherNumber = filledTextOr(voucherNumber(), textOr(*note, "voucher_number")); // the stored note's own
    record.voucherDate = voucherDate();
    const QVariantMap account = _selectedAccount.value_or(QVariantMap());
    if (_selectedAccount)
        record.partyCode = account.value(QStringLiteral("code")).toLongLong();
    record.partyName = partyName();
    record.address = filledTextOr(account.value(QStringLiteral("address")), QStringLiteral("N/A"));
    record.phone = filledTextOr(account.value(QStringLiteral("phone")), QStringLiteral("N/A"));
    record.taxNumber = filledTextOr(account.value(QStringLiteral("gstin")), QStringLiteral("N/A"));
    // The party's state; blank when it has none (the print then names the company's own), never a guessed one.
    record.state = textOr(account.value(QStringLiteral("state_region"))).trimmed();
    record.paymentMode = _paymentMode;
    record.taxEnabled = showsTax();
    // A stored note prints what was posted: the lines' discount shares and taxes, the stored split.
    // A figure that cannot be read refuses the print, naming it.
    const StoredNoteTotals totals = storedTotals(*note);
    record.discountAmount = totals.discount;
    record.storedTax = totals.tax;
    return true;
}
