/*
 * Keeps the entries of one service document and works out its totals. Texts typed on the desk are
 * read by readLine, become a line in commitDeskLine, and the lines' sum then goes through the tax
 * engine. Totals stored with a reopened document take the place of calculated ones, wholly or in
 * part depending on the kind, until an edit of a quotation or delivery order drops them. Setters
 * change their field first and then notify with flags naming the affected areas, so that views can
 * redraw selectively. The company profile supplies the decimals, tax rate and tax place used
 * throughout, and a snapshot of the entries tells whether there is unsaved work.
 */
#include "presentation/service_billing/service_document_state.h"

#include "presentation/framework/leave_guard.h"
#include "presentation/framework/quantity_refusal.h"

#include "core/app_exception.h"
#include "data/postings/db_job.h"
#include "core/money.h"
#include "core/number_text.h"
#include "core/stored_figure.h"
#include "core/tax_accounting_engine.h"

#include <algorithm>
#include <cmath>

namespace {

const QString kGeneral = QStringLiteral("GENERAL");
const QString kLabour = QStringLiteral("LABOUR");

QString text(const QVariant& value)
{
    return value.isNull() ? QString() : value.toString();
}

} // namespace

QString serviceDocumentNamed(ServiceDocumentKind kind, const QString& number)
{
    switch (kind) {
    case ServiceDocumentKind::Quotation:
        return QStringLiteral("Service Quotation ") + number;
    case ServiceDocumentKind::DeliveryOrder:
        return QStringLiteral("Service Delivery Order ") + number;
    case ServiceDocumentKind::Invoice:
        return QStringLiteral("Service Invoice ") + number;
    // Labour leaves the switch and takes the return below, which also gives the function a result
    // for a value outside the listed kinds.
    case ServiceDocumentKind::Labour:
        break;
    }
    return QStringLiteral("Labour Charges ") + number;
}

// ---- ServiceLine and ServiceTotals ------------------------------------------------------------------------------

QVariantMap ServiceLine::toRow() const
{
    return {{QStringLiteral("cost_head"), costHead}, {QStringLiteral("description"), description},
            {QStringLiteral("quantity"), quantity},  {QStringLiteral("rate"), rate},
            {QStringLiteral("amount"), amount},      {QStringLiteral("remarks"), remarks}};
}

// Place counts from 1 and, with the description and the document's name, identifies the line for
// the figure reader. The description must therefore be read before the figures. The amount is
// taken as stored and not worked out again from quantity and rate.
ServiceLine ServiceLine::fromRow(const QVariantMap& row, int place, const QString& document)
{
    ServiceLine line;
    line.costHead = text(row.value(QStringLiteral("cost_head")));
    line.description = text(row.value(QStringLiteral("description")));
    const StoredFigure::Row figure(row, StoredFigure::line(place, line.description, document));
    line.quantity = figure("quantity", QStringLiteral("quantity"));
    line.rate = figure("rate", QStringLiteral("rate"));
    line.amount = figure("amount", QStringLiteral("amount"));
    line.remarks = text(row.value(QStringLiteral("remarks")));
    return line;
}

QList<ServiceLine> ServiceLine::fromRows(const QList<QVariantMap>& rows, const QString& document)
{
    QList<ServiceLine> lines;
    lines.reserve(rows.size());
    for (int i = 0; i < rows.size(); ++i)
        lines.append(fromRow(rows.at(i), i + 1, document));
    return lines;
}

QList<QVariantMap> ServiceLine::rows(const QList<ServiceLine>& lines)
{
    QList<QVariantMap> rows;
    rows.reserve(lines.size());
    for (const ServiceLine& line : lines)
        rows.append(line.toRow());
    return rows;
}

QVariantMap ServiceTotals::toMap() const
{
    // The discount goes out under two keys, discount and discount_amount, with the same value; a
    // change to one has to be made to both.
    return {{QStringLiteral("subtotal"), subtotal},           {QStringLiteral("discount"), discount},
            {QStringLiteral("discount_amount"), discount},    {QStringLiteral("discount_percent"), discountPercent},
            {QStringLiteral("taxable_amount"), taxableAmount}, {QStringLiteral("total_tax"), totalTax},
            {QStringLiteral("cgst"), cgst},                   {QStringLiteral("sgst"), sgst},
            {QStringLiteral("igst"), igst},                   {QStringLiteral("vat"), vat},
            {QStringLiteral("grand_total"), grandTotal}};
}

// ---- ServiceDocumentState ---------------------------------------------------------------------------------------

const QStringList& ServiceDocumentState::costHeads()
{
    // These texts are compared literally elsewhere: billableHours counts LABOUR lines,
    // canImportParts looks for MATERIAL, and setCostHead refuses a head not in this list.
    static const QStringList heads = {kGeneral, QStringLiteral("MATERIAL"), kLabour, QStringLiteral("OVERHEAD")};
    return heads;
}

ServiceDocumentState::ServiceDocumentState(ServiceDocumentKind kind, QObject* parent)
    : QObject(parent), _kind(kind), _costHead(kind == ServiceDocumentKind::Labour ? kLabour : kGeneral)
{
    _quantityText = QStringLiteral("1");
    _rateText = blankRateText();
    if (kind == ServiceDocumentKind::Quotation)
        _discountAmountText = currency().figure(0);
    // The preview needs the texts set above, and the snapshot comes last so that a fresh document
    // has no unsaved entries.
    recomputePreview();
    markClean();
}

void ServiceDocumentState::applyCompanyProfile(const std::optional<QVariantMap>& profile)
{
    _companyTaxEnabled = profile && profile->value(QStringLiteral("tax_enabled")).toInt() == 1;
    // A missing rate stays empty instead of becoming 0, so that taxUnknown and companyTaxPlace can
    // tell it from a real rate of zero.
    const QVariant rate = profile ? profile->value(QStringLiteral("tax_rate")) : QVariant();
    _taxRate = rate.isNull() ? std::nullopt : NumberText::read(rate.toString());
    // The regime and state as the profile holds them; where the postings cannot read them, no save.
    _taxPlaceProblem = CompanyTaxPlace::problem(profile);
    const CompanyTaxPlace place = CompanyTaxPlace::asStored(profile);
    _taxRegime = place.regime;
    _companyState = place.state;
    // Both untouched checks have to run before the decimals change, because they compare with a
    // zero written in the old ones. A quotation's rate of 0.00 under 2 decimals then becomes 0.000
    // under 3, while a typed 5.00 is left alone.
    const bool blankRate = _rateText == blankRateText();
    // A quotation's untouched discount amount follows the company's decimals, as the rate does.
    const QString untouchedDiscount = currency().figure(0);
    const bool blankDiscount = _kind == ServiceDocumentKind::Quotation && _discountAmountText == untouchedDiscount;
    const CompanyCurrency currency = CompanyCurrency::of(profile);
    _currencySymbol = currency.symbol;
    _decimalPlaces = currency.decimals;
    _currencyRead = currency.read;
    if (blankRate)
        _rateText = blankRateText();
    if (blankDiscount)
        _discountAmountText = currency.figure(0);
    recomputePreview();
    notify(Everything);
}

// Gives the tax place or throws an AppException with a message for the user. An unreadable regime
// or state stops it even with tax off; a missing rate stops it only when tax is in force.
CompanyTaxPlace ServiceDocumentState::companyTaxPlace() const
{
    if (!_taxPlaceProblem.isEmpty())
        throw AppException(_taxPlaceProblem);
    if (taxFlagInForce() && !_taxRate)
        throw AppException(QStringLiteral("The company's tax rate could not be read: the company profile has none. In "
                                          "Configuration, turn \"Enable System Tax Calculations\" off and on again to take "
                                          "the regime's standard rate, then COMMIT."));
    return {_taxRegime, _companyState};
}

void ServiceDocumentState::setTaxRegime(const QString& regime)
{
    _taxRegime = regime;
    notify(Totals);
}

QString ServiceDocumentState::blankRateText() const
{
    return _kind == ServiceDocumentKind::Quotation ? currency().figure(0) : QString();
}

QString ServiceDocumentState::money(double value) const
{
    return NumberText::money(_currencySymbol, value, _decimalPlaces);
}

QString ServiceDocumentState::amountText(double value) const
{
    return NumberText::fixed(value, _decimalPlaces);
}

// ---- Customer -----------------------------------------------------------------------------------------------

void ServiceDocumentState::setCustomers(const QList<QVariantMap>& customers)
{
    _customers = customers;
    notify(Totals);
}

void ServiceDocumentState::setCustomerCode(std::optional<int> code)
{
    _customerCode = code;
    notify(Totals | Status);
}

// Finds the region of the chosen customer in the loaded list. No customer, or a code not in the
// list, gives an empty text, which then goes into the inter-state decision. The totals can
// therefore change when the customer list arrives, and setCustomers notifies for them.
QString ServiceDocumentState::customerState() const
{
    if (!_customerCode)
        return {};
    for (const QVariantMap& customer : _customers)
        if (customer.value(QStringLiteral("code")).toInt() == *_customerCode)
            return customer.value(QStringLiteral("state_region")).toString();
    return {};
}

// ---- Lines --------------------------------------------------------------------------------------------------

void ServiceDocumentState::setLines(const QList<ServiceLine>& lines)
{
    _lines = lines;
    // An index kept from the old list could point at another line or past the end. Stored totals
    // are left in place here, so loading the lines of a reopened document does not lose them.
    _editingIndex.reset();
    notify(Lines | Desk | Totals);
}

// Tells the kinds whose stored totals give way to calculated ones once a line or the discount is
// edited. beginEdit also uses it to decide whether a line may be brought back to the desk.
bool ServiceDocumentState::dropsStoredTotalsOnEdit() const
{
    return _kind == ServiceDocumentKind::Quotation || _kind == ServiceDocumentKind::DeliveryOrder;
}

bool ServiceDocumentState::removeLine(int index)
{
    if (index < 0 || index >= _lines.size() || isDeskLocked())
        return false;
    if (_editingIndex && *_editingIndex == index) {
        _editingIndex.reset();
        resetDeskAfterAdd();
    } else if (_editingIndex && *_editingIndex > index) {
        _editingIndex = *_editingIndex - 1;
    }
    if (dropsStoredTotalsOnEdit())
        _storedTotals.reset();
    _lines.removeAt(index);
    notify(Lines | Desk | Totals);
    return true;
}

// Puts a finished line in place of another without passing through the desk. It does no checking
// of the figures, so the caller must have read them beforehand, and it changes nothing on a
// read-only or locked document.
bool ServiceDocumentState::replaceLine(int index, const ServiceLine& line)
{
    if (index < 0 || index >= _lines.size() || _readOnly || isDeskLocked())
        return false;
    _lines[index] = line;
    notify(Lines | Totals);
    return true;
}

// Adds the amounts unrounded; rounding to the company's decimals is left to the tax engine.
double ServiceDocumentState::subtotal() const
{
    double sum = 0;
    for (const ServiceLine& line : _lines)
        sum += line.amount;
    return sum;
}

// ---- Entry desk ---------------------------------------------------------------------------------------------

bool ServiceDocumentState::canImportParts() const
{
    return _kind != ServiceDocumentKind::Labour && _costHead == QLatin1String("MATERIAL");
}

bool ServiceDocumentState::isDeskLocked() const
{
    // A saved invoice, and a quotation a delivery order has taken over, stay as they were stored.
    return (_kind == ServiceDocumentKind::Invoice && _readOnly) || (_kind == ServiceDocumentKind::Quotation && _posted);
}

// Turns the typed texts into figures or into the first refusal found, in the order quantity, rate,
// line total, document total. On a refusal the field and message are set and the figures are not
// filled in, so callers must test refusedField before using them.
ServiceDocumentState::LineFigures ServiceDocumentState::readLine(const QString& quantityText, const QString& rateText,
                                                                  const CompanyCurrency& currency, bool rateAboveZero,
                                                                  const DocumentBound& bound)
{
    LineFigures figures;
    const auto refuse = [&figures](LineFigures::Field field, const QString& message) {
        figures.refusedField = field;
        figures.refusal = message;
        return figures;
    };
    const QString quantityTyped = quantityText.trimmed();
    const std::optional<double> quantity = NumberText::read(quantityTyped);
    if (!quantity && !quantityTyped.isEmpty())
        return refuse(LineFigures::quantityField, QStringLiteral("Qty/Hours \"%1\" is not a number.").arg(quantityTyped));
    // An empty quantity gets past the check above and is refused here, so a blank asks for a
    // quantity above 0 while a text such as abc is called not a number.
    if (!quantity || *quantity <= 0)
        return refuse(LineFigures::quantityField, QStringLiteral("Enter a quantity above 0."));
    if (const std::optional<QString> refused = figureRefusal(*quantity, FigureBound::Kind::quantity, currency, QStringLiteral("Qty/Hours")))
        return refuse(LineFigures::quantityField, *refused);
    const QString rateTyped = rateText.trimmed();
    // A blank rate counts as 0 where a zero rate is allowed. With rateAboveZero it stays unread
    // and is refused below, as a typed 0 is.
    const std::optional<double> rate = NumberText::read(rateTyped, rateAboveZero ? std::nullopt : std::optional<double>(0.0));
    if (!rate && !rateTyped.isEmpty())
        return refuse(LineFigures::rateField, QStringLiteral("Rate \"%1\" is not a number.").arg(rateTyped));
    if (!rate || (rateAboveZero && *rate == 0))
        return refuse(LineFigures::rateField, QStringLiteral("Enter a rate above 0."));
    if (const std::optional<QString> refused = figureRefusal(*rate, FigureBound::Kind::rate, currency, QStringLiteral("Rate")))
        return refuse(LineFigures::rateField, *refused);
    // The line's total with the document's tax, and the grand total with it in the place of the line it replaces,
    // held as the posting holds them.
    if (const std::optional<QString> refused = lineTotalRefusal(*quantity, *rate, currency, bound.taxPercent))
        return refuse(LineFigures::rateField, *refused);
    // Only the difference the line makes is added to the grand total. With a total of 500, a
    // replaced line of 100 and a new one of 150, the check is made for 500 plus 50. A refusal of
    // either total is shown on the rate field.
    if (const std::optional<QString> refused = documentTotalRefusal(
            bound.grandTotal, taxedLineTotal(*quantity, *rate, currency, bound.taxPercent) - bound.replaced, currency))
        return refuse(LineFigures::rateField, *refused);
    figures.quantity = *quantity;
    figures.rate = *rate;
    return figures;
}

ServiceDocumentState::LineFigures ServiceDocumentState::readLine(const QString& quantityText, const QString& rateText,
                                                                  const CompanyCurrency& currency, bool rateAboveZero)
{
    return readLine(quantityText, rateText, currency, rateAboveZero, DocumentBound{});
}

// Collects what readLine needs to check a line against the whole document. The old line's share is
// worked out with the same tax percentage as the new one's, so that the two can be subtracted.
// Without an index, or with one out of range, the line counts as an addition.
ServiceDocumentState::DocumentBound ServiceDocumentState::lineBound(std::optional<int> replacing) const
{
    DocumentBound bound;
    bound.taxPercent = taxFlagInForce() ? taxRate() : 0;
    bound.grandTotal = totals().grandTotal;
    if (replacing && *replacing >= 0 && *replacing < _lines.size()) {
        const ServiceLine& old = _lines.at(*replacing);
        bound.replaced = taxedLineTotal(old.quantity, old.rate, currency(), bound.taxPercent);
    }
    return bound;
}

ServiceDocumentState::DocumentBound ServiceDocumentState::deskBound() const
{
    return lineBound(_editingIndex);
}

// Shows quantity times rate before tax and discount, so 3 at 25.5 gives 76.5. Texts that cannot be
// accepted leave the preview empty without marking a field, which keeps errors away until the line
// is committed.
void ServiceDocumentState::recomputePreview()
{
    const LineFigures figures = readLine(_quantityText, _rateText, currency(), false, deskBound());
    _linePreview = figures.refusedField ? std::nullopt : std::optional<double>(figures.quantity * figures.rate);
}

bool ServiceDocumentState::setCostHead(const QString& head)
{
    if (isDeskLocked() || _kind == ServiceDocumentKind::Labour || !costHeads().contains(head))
        return false;
    _costHead = head;
    notify(Desk);
    return true;
}

bool ServiceDocumentState::setDescriptionText(const QString& text)
{
    if (isDeskLocked())
        return false;
    _descriptionText = text;
    notify(Desk);
    return true;
}

bool ServiceDocumentState::setQuantityText(const QString& text)
{
    if (isDeskLocked())
        return false;
    _quantityText = text;
    // Typing clears only a refusal of the field being changed; one marked on the rate stays, and
    // setRateText does the same the other way round.
    if (_deskFigures.refusedField == LineFigures::quantityField)
        _deskFigures = {};
    recomputePreview();
    notify(Desk);
    return true;
}

bool ServiceDocumentState::setRateText(const QString& text)
{
    if (isDeskLocked())
        return false;
    _rateText = text;
    if (_deskFigures.refusedField == LineFigures::rateField)
        _deskFigures = {};
    recomputePreview();
    notify(Desk);
    return true;
}

bool ServiceDocumentState::setRemarksText(const QString& text)
{
    if (isDeskLocked())
        return false;
    _remarksText = text;
    notify(Desk);
    return true;
}

// Empties the desk for the next line but keeps the cost head, so several lines of one head can
// follow each other. It sends no notification; callers do so once their other changes are made.
// They must also clear the editing index first, as the preview is checked against the line that
// index names.
void ServiceDocumentState::resetDeskAfterAdd()
{
    _descriptionText.clear();
    _remarksText.clear();
    _rateText = currency().figure(0);
    _quantityText = QStringLiteral("1");
    _deskFigures = {};
    recomputePreview();
}

// Adds the desk's line or, while editing, puts it back in its place. A missing description is told
// through the report, refused figures are marked on their field, and in both cases lines, stored
// totals and desk texts stay as they were.
bool ServiceDocumentState::commitDeskLine()
{
    if (isDeskLocked())
        return false;
    const bool quotation = _kind == ServiceDocumentKind::Quotation;
    const QString description = _descriptionText.trimmed();
    if (description.isEmpty()) {
        userReport().error(quotation ? QStringLiteral("Please write a task description summary.")
                                       : QStringLiteral("Please write a quick task description summary."));
        return false;
    }
    const LineFigures figures = readLine(_quantityText, _rateText, currency(), false, deskBound());
    if (figures.refusedField) {
        _deskFigures = figures;
        notify(Desk);
        return false;
    }
    _deskFigures = {};
    ServiceLine line;
    line.costHead = _kind == ServiceDocumentKind::Labour ? kLabour : _costHead;
    line.description = description;
    line.quantity = figures.quantity;
    line.rate = figures.rate;
    // The amount is kept unrounded, as the preview shows it.
    line.amount = line.quantity * line.rate;
    line.remarks = _remarksText.trimmed();

    // Dropped only after all checks have passed, so a refused line does not cost a reopened
    // document its stored figures.
    if (dropsStoredTotalsOnEdit())
        _storedTotals.reset();
    // Remembered now because the index is cleared before the message is chosen.
    const bool updating = _editingIndex.has_value();
    if (updating) {
        _lines[*_editingIndex] = line;
        _editingIndex.reset();
    } else {
        _lines.append(line);
    }
    resetDeskAfterAdd();
    notify(Lines | Desk | Totals);
    if (updating)
        userReport().success(QStringLiteral("Line item successfully updated."));
    else
        userReport().success(quotation ? QStringLiteral("Line item successfully added to quotation workspace.")
                                       : QStringLiteral("Line item successfully pushed to active workspace tray."));
    return true;
}

// Copies a line to the desk while the line itself stays in the list. Stored totals are kept as
// well, so cancelEdit can give up the edit without having to restore anything.
bool ServiceDocumentState::beginEdit(int index)
{
    if (!dropsStoredTotalsOnEdit() || index < 0 || index >= _lines.size())
        return false;
    const ServiceLine& line = _lines.at(index);
    // Set before the preview is worked out, so that the bound takes this line's old total off
    // instead of counting the line twice.
    _editingIndex = index;
    _costHead = line.costHead.isEmpty() ? kGeneral : line.costHead;
    _descriptionText = line.description;
    _remarksText = line.remarks;
    _quantityText = NumberText::quantity(line.quantity);
    _rateText = currency().costFigure(line.rate);
    _deskFigures = {};
    recomputePreview();
    notify(Desk | Lines);
    return true;
}

// Leaves the edited line as it was and empties the desk. Unlike after an added line, the cost head
// returns to GENERAL, except on a labour document, whose head is fixed.
void ServiceDocumentState::cancelEdit()
{
    _editingIndex.reset();
    resetDeskAfterAdd();
    if (_kind != ServiceDocumentKind::Labour)
        _costHead = kGeneral;
    notify(Desk | Lines);
}

// Fills description and rate from a product, so code P10 with name Filter gives P10 - Filter at
// its selling price. Quantity and remarks stay, and nothing joins the lines until commitDeskLine.
void ServiceDocumentState::applyImportedPart(const QVariantMap& product)
{
    if (isDeskLocked())
        return;
    _descriptionText = text(product.value(QStringLiteral("item_code"))) + QStringLiteral(" - ")
                       + text(product.value(QStringLiteral("name")));
    _rateText = currency().costFigure(NumberText::stored(product.value(QStringLiteral("selling_price"))));
    recomputePreview();
    notify(Desk);
}

// An empty optional means the read failed and the user was told; an empty list means there are no
// products. Only an AppException is handled here, others pass to the caller.
std::optional<QList<QVariantMap>> ServiceDocumentState::loadImportParts()
{
    try {
        return JobQueries::getProductsForImportParts();
    } catch (const AppException& e) {
        userReport().error(QStringLiteral("Unable to load products.\n") + e.message());
        return std::nullopt;
    }
}

// ---- Discount -----------------------------------------------------------------------------------------------

bool ServiceDocumentState::setDiscountType(const QString& type)
{
    if (isDeskLocked())
        return false;
    _discountType = type;
    // The stored totals contain the old discount, so a quotation or delivery order is calculated
    // anew. An invoice keeps its stored ones.
    if (dropsStoredTotalsOnEdit())
        _storedTotals.reset();
    notify(Discount | Totals);
    return true;
}

bool ServiceDocumentState::setDiscountPercentText(const QString& text)
{
    if (isDeskLocked())
        return false;
    _discountPercentText = text;
    if (dropsStoredTotalsOnEdit())
        _storedTotals.reset();
    notify(Discount | Totals);
    return true;
}

bool ServiceDocumentState::setDiscountAmountText(const QString& text)
{
    if (isDeskLocked())
        return false;
    _discountAmountText = text;
    if (dropsStoredTotalsOnEdit())
        _storedTotals.reset();
    notify(Discount | Totals);
    return true;
}

// ---- Totals -------------------------------------------------------------------------------------------------

void ServiceDocumentState::setStoredTotals(const std::optional<ServiceTotals>& totals)
{
    _storedTotals = totals;
    notify(Totals);
}

void ServiceDocumentState::setDocumentTaxFlag(std::optional<bool> flag)
{
    _documentTaxFlag = flag;
    notify(Totals | Status);
}

// True when tax applies but neither a company rate nor stored tax figures are there to show. The
// kinds listed match the stored branches of calculateServiceTaxBreakdownMetrics and have to change
// with them.
bool ServiceDocumentState::taxUnknown() const
{
    const bool storedTax = _storedTotals
                        && (_kind == ServiceDocumentKind::DeliveryOrder || _kind == ServiceDocumentKind::Invoice
                            || (_kind == ServiceDocumentKind::Quotation && _savedId));
    return taxFlagInForce() && !_taxRate && !storedTax;
}

// Chooses between stored and calculated totals. A delivery order shows its stored ones with the
// subtotal passed in, an invoice shows them untouched, and a saved quotation takes only tax and
// grand total from them. In every other case the tax engine's figures are used.
ServiceTotals ServiceDocumentState::calculateServiceTaxBreakdownMetrics(double subtotal, double taxRate) const
{
    if (_storedTotals && _kind == ServiceDocumentKind::DeliveryOrder) {
        ServiceTotals shown = *_storedTotals;
        shown.subtotal = subtotal;
        return shown;
    }
    if (_storedTotals && _kind == ServiceDocumentKind::Invoice)
        return *_storedTotals;

    // The document is taxed as one amount at one rate: the tax engine, given the subtotal as its single line, rounds
    // the subtotal, the discount and the tax to the company's minor units as it does for every trading document.
    const int d = _decimalPlaces;
    const bool taxed = taxFlagInForce();
    const bool interState = TaxAccountingEngine::isInterState(_taxRegime, _companyState, customerState());
    // Discount texts are read only here, and a blank or unreadable one counts as 0.
    const QVariantMap figures = TaxAccountingEngine::calculateTaxBreakdownMetrics(
        {{{QStringLiteral("price"), subtotal}, {QStringLiteral("qty"), 1.0}, {QStringLiteral("tax_percent"), taxRate}}},
        taxed, TaxAccountingEngine::chargeOf(interState, _taxRegime), _discountType, NumberText::read(_discountPercentText).value_or(0),
        NumberText::read(_discountAmountText).value_or(0), d);
    ServiceTotals totals;
    totals.subtotal = figures.value(QStringLiteral("subtotal")).toDouble();
    totals.discount = figures.value(QStringLiteral("discount")).toDouble();
    totals.discountPercent = figures.value(QStringLiteral("discount_percent")).toDouble();
    // A discount larger than the subtotal must not turn the taxable amount negative, as the grand
    // total is built on it.
    totals.taxableAmount = std::max(0.0, figures.value(QStringLiteral("taxable_amount")).toDouble());

    if (_storedTotals && _kind == ServiceDocumentKind::Quotation && _savedId) {
        totals.cgst = _storedTotals->cgst;
        totals.sgst = _storedTotals->sgst;
        totals.igst = _storedTotals->igst;
        totals.vat = _storedTotals->vat;
        totals.totalTax = totals.cgst + totals.sgst + totals.igst + totals.vat;
        totals.grandTotal = _storedTotals->grandTotal;
        return totals;
    }
    if (taxed) {
        totals.totalTax = figures.value(QStringLiteral("total_tax")).toDouble();
        // The total tax is split after rounding, so the parts are derived from the figure that is
        // shown and added to the grand total.
        const TaxBreakdownResult split = TaxAccountingEngine::computeBreakdown(interState, _taxRegime, totals.totalTax, d);
        totals.cgst = split.cgst;
        totals.sgst = split.sgst;
        totals.igst = split.igst;
        totals.vat = split.vat;
    }
    // Added in whole minor units to avoid binary fractions: with 2 decimals, 1000.00 and 180.00
    // become 100000 plus 18000, which gives 1180.00.
    totals.grandTotal = Money::fromMinor(Money::minor(totals.taxableAmount, d) + Money::minor(totals.totalTax, d), d);
    return totals;
}

// Sums the quantities of LABOUR lines only: 2 and 3.5 hours beside 4 pieces of MATERIAL give 5.5.
// A quantity that is not finite is skipped, since a single one would spoil the whole sum.
double ServiceDocumentState::billableHours() const
{
    double hours = 0;
    for (const ServiceLine& line : _lines)
        if (line.costHead == kLabour && std::isfinite(line.quantity))
            hours += line.quantity;
    return hours;
}

// ---- Status and header texts --------------------------------------------------------------------------------

void ServiceDocumentState::setSaved(std::optional<qint64> id, const QString& number)
{
    _savedId = id;
    _savedNumber = number;
    // The entries present at this moment become the clean state, so a caller loading a document
    // should set lines, customer, discount and narration before calling this.
    markClean();
    notify(Status);
}

void ServiceDocumentState::setReadOnly(bool readOnly)
{
    _readOnly = readOnly;
    notify(Status | Desk | Lines | Discount);
}

void ServiceDocumentState::setPosted(bool posted)
{
    _posted = posted;
    notify(Status);
}

void ServiceDocumentState::setLoadFailed(bool failed)
{
    _loadFailed = failed;
    notify(Status);
}

void ServiceDocumentState::setPrinting(bool printing)
{
    _printing = printing;
    notify(Status);
}

void ServiceDocumentState::setPostingDate(const QDate& day)
{
    // An invalid date keeps the current one, yet the notification still goes out. Emptying the
    // date takes clearPostingDate.
    if (day.isValid())
        _postingDate = day;
    notify(Status);
}

void ServiceDocumentState::clearPostingDate()
{
    _postingDate = QDate();
    notify(Status);
}

void ServiceDocumentState::setNumberPreview(const QString& number)
{
    _numberPreview = number;
    notify(Status);
}

void ServiceDocumentState::setJobCardText(const QString& text)
{
    _jobCardText = text;
    notify(Status);
}

void ServiceDocumentState::setNarration(const QString& text)
{
    _narration = text;
    notify(Status);
}

// Empties the document for a new entry but leaves the desk texts and a valid date alone. A
// quotation's discount goes back to 0 percent; other kinds keep their discount type and lose only
// its values.
void ServiceDocumentState::newDocument()
{
    _lines.clear();
    _editingIndex.reset();
    _storedTotals.reset();
    _documentTaxFlag.reset();
    _customerCode.reset();
    _savedId.reset();
    _savedNumber.clear();
    _readOnly = false;
    _posted = false;
    _narration.clear();
    // Fills in today only where the date had been cleared.
    if (!_postingDate.isValid())
        _postingDate = QDate::currentDate();
    _jobCardText = QStringLiteral("Select Target Job Card Reference...");
    if (_kind == ServiceDocumentKind::Quotation) {
        _discountType = QStringLiteral("PERCENT");
        _discountPercentText = QStringLiteral("0");
        _discountAmountText = currency().figure(0);
    } else {
        _discountPercentText.clear();
        _discountAmountText.clear();
    }
    markClean();
    notify(Everything);
}

namespace {

// A figure field of the desk holds what a person typed: a text that reads as another figure than the one the desk
// shows untouched (a blank reads as that one), or as no figure at all.
bool typedFigure(const QString& text, double untouched)
{
    // Against an untouched 1, the texts 1.0 and blank do not count as typed, while 2 and abc do.
    const std::optional<double> figure = NumberText::read(text.trimmed(), untouched);
    return !figure || *figure != untouched;
}

} // namespace

ServiceDocumentState::Entries ServiceDocumentState::entriesNow() const
{
    // Any field of the desk counts: a rate typed with no description yet is work as much as a description is.
    const bool deskTyped = !_descriptionText.trimmed().isEmpty() || !_remarksText.trimmed().isEmpty()
                           || typedFigure(_quantityText, 1) || typedFigure(_rateText, 0);
    return {_lines, _customerCode, _narration, LeaveGuard::discount(_discountType, _discountPercentText, _discountAmountText),
            deskTyped};
}

void ServiceDocumentState::markClean()
{
    _clean = entriesNow();
    // Text still on the desk is in no line, so it is never taken as clean: it counts as unsaved
    // work even straight after a save or NEW.
    _clean.deskTyped = false;
}

QString ServiceDocumentState::unsavedEntries() const
{
    return LeaveGuard::changes(entriesNow(), _clean);
}
