/*
 * Holds the data and rules behind a stock count form: the lines being counted, the saved vouchers,
 * the product catalogue, and the texts shown for number, date and net value. Starting or clearing
 * the form reads number, history, products and currency, then adds a blank line; picking a product
 * fills that line, and typed counts and rates change it only after passing their checks. Saving
 * turns the lines whose count differs from the stock into rows for one posting, then reads history
 * and products again. Opening a saved voucher reuses the same line list, but there the system
 * quantity carries the posted difference, so the value calculations branch on view mode. Changes
 * reach the views through signals, and failures through a reported message.
 */
#include "presentation/masters/stock_adjustment_screen_state.h"

#include "core/company_currency.h"

#include "core/app_date.h"
#include "data/company_file/database_helper.h"
#include "data/postings/db_inventory.h"
#include "presentation/framework/app_utils.h"
#include "core/document_file_name.h"
#include "core/money.h"
#include "core/number_text.h"
#include "services/stock_adjustment_print_service.h"
#include "presentation/framework/quantity_refusal.h"

#include <QDebug>
#include <QHash>
#include <QRegularExpression>

namespace {

const QString kStockAdjustment = QStringLiteral("STOCK_ADJUSTMENT");
// Serves twice: it is the first entry offered in the reasons list, and the fallback when an opened
// voucher's saved reason is not in that list.
const QString kDefaultReason = QStringLiteral("Physical count correction");
constexpr int kMaxMatches = 8;

// Quantities are binary fractions, so 0.1 + 0.2 and 0.3 are not equal bit for bit; a gap below
// 1e-9 counts as no change. Saving and the variance display share this test, so a line shown as
// unchanged is also one that is not posted.
bool sameQuantity(double a, double b)
{
    return std::fabs(a - b) < 1e-9;
}

// The dd/MM/yyyy form of a stored date, or the text itself when it is not a date.
QString displayDate(const QString& date)
{
    try {
        return AppDate::format(date);
    } catch (const std::exception&) {
        return date;
    }
}

} // namespace

// An opened voucher's reason is matched against these exact texts. Rewording or dropping an entry
// makes vouchers saved under the old text open with the default reason instead.
const QStringList& StockAdjustmentScreenState::reasons()
{
    static const QStringList list = {kDefaultReason,       QStringLiteral("Damaged goods"),       QStringLiteral("Expired stock"),
                                     QStringLiteral("Theft / shrinkage"), QStringLiteral("Opening stock entry"),
                                     QStringLiteral("Supplier return"),   QStringLiteral("Other")};
    return list;
}

// Text shorter than two characters matches nothing, so a single keystroke does not list products.
// The search yields row indexes into the catalogue; each is turned into its own map here, so the
// result stays usable after a reload replaces the catalogue.
QList<QVariantMap> StockAdjustmentScreenState::matchProducts(const ProductCatalogue& products, const QString& text)
{
    QList<QVariantMap> matches;
    if (text.size() < 2)
        return matches;
    for (const int index : products.search(text.toLower(), ProductCatalogue::Fields::NameAndCodes, kMaxMatches))
        matches.append(products.row(index));
    return matches;
}

// Strips the bracketed reason and the spaces after it: "[Damaged goods] wet boxes" becomes "wet
// boxes". The match is anchored at the start and stops at the first closing bracket, so brackets
// later in the text stay.
QString StockAdjustmentScreenState::cleanedNarration(const QString& narration)
{
    static const QRegularExpression leadingReason(QStringLiteral("^\\[.*?\\]\\s*"));
    QString cleaned = narration;
    return cleaned.remove(leadingReason);
}

StockAdjustmentScreenState::StockAdjustmentScreenState(QObject* parent) : QObject(parent) {}

// Emits no signal, unlike setReason, so a view that refreshes on formChanged is not told of this
// change.
void StockAdjustmentScreenState::setNarration(const QString& text)
{
    _narration = text;
}

void StockAdjustmentScreenState::setReason(const QString& reason)
{
    _reason = reason;
    emit formChanged();
}

// Keeps two forms of the day in step: the ISO text that is posted and the text shown in the field.
// For 5 March 2024 the stored form is "2024-03-05". An invalid date changes nothing.
void StockAdjustmentScreenState::pickDate(const QDate& day)
{
    if (!day.isValid())
        return;
    _workingDate = day.toString(Qt::ISODate);
    _dateFieldText = AppDate::format(day);
    emit formChanged();
}

// Reads the working date, not the field's text, so a voucher opened from the history does not move
// the picker. A working date that cannot be parsed gives today by the clock.
QDate StockAdjustmentScreenState::pickerDate() const
{
    try {
        return AppDate::parse(_workingDate);
    } catch (const std::exception&) {
        return _clock().date();
    }
}

// The working date must be set before _load, which derives the date field's text from it. The
// blank line comes last, so there is a line to type into even when loading failed.
void StockAdjustmentScreenState::_initScreen()
{
    _workingDate = _clock().toString(Qt::ISODateWithMs);
    _load();
    _addBlankLine();
}

void StockAdjustmentScreenState::_load()
{
    // Announced before the reads start, so that a view can show the loading state; the second
    // historyChanged below follows once the flag is off again.
    _historyLoading = true;
    emit historyChanged();
    try {
        DatabaseHelper& helper = DatabaseHelper::instance();
        // Everything is read into locals first and moved into the members only when the last read
        // has succeeded. A throw halfway therefore cannot leave a new number beside an old
        // catalogue.
        QString number = helper.getNextVoucherNumberPlaceholder(kStockAdjustment);
        QList<QVariantMap> history = InventoryQueries::getStockAdjustmentVouchers();
        ProductCatalogue::Shared products = ProductCatalogue::load(helper.database());
        const std::optional<QVariantMap> profile = helper.getCompanyProfile();
        const CompanyCurrency currency = CompanyCurrency::of(profile);
        _voucherNumber = std::move(number);
        _history = std::move(history);
        _products = std::move(products);
        _currencySymbol = currency.symbol;
        _decimalPlaces = currency.decimals;
        _loadFailed = false;
    } catch (const std::exception& e) {
        // Nothing read is kept: no number, history, product or currency, and SAVE off until a load succeeds.
        _loadFailed = true;
        _voucherNumber.clear();
        _history.clear();
        // An empty catalogue rather than a null pointer, so code that reads products after a
        // failed load finds no matches instead of having nothing to dereference.
        _products = std::make_shared<const ProductCatalogue>();
        _currencySymbol.clear();
        _toast(QStringLiteral("Unable to load the stock adjustment screen.\n") + AppUtils::errorText(e), true);
    }
    _historyLoading = false;
    _dateFieldText = displayDate(_workingDate);
    emit historyChanged();
    emit formChanged();
}

// The items are read before any member is touched, so a voucher that cannot be read leaves the
// current form as it was. The working date is left alone too: only the shown date text takes the
// voucher's date.
void StockAdjustmentScreenState::_loadVoucher(qint64 voucherId, const QString& voucherNumber, const QString& voucherDate,
                                              const QString& narration)
{
    QList<QVariantMap> items;
    try {
        items = InventoryQueries::getStockAdjustmentItems(voucherId);
    } catch (const std::exception& e) {
        _toast(QStringLiteral("Could not open ") + voucherNumber + QStringLiteral(": ") + AppUtils::errorText(e), true);
        return;
    }
    _viewedVoucherId = voucherId;
    _voucherNumber = voucherNumber;
    _dateFieldText = displayDate(voucherDate);
    _narration = narration;
    // The reason was saved only as the narration's "[<reason>] " prefix.
    static const QRegularExpression prefix(QStringLiteral("^\\[(.*?)\\]"));
    // For "[Expired stock] shelf 4" this captures "Expired stock". Without a prefix the capture is
    // empty, which is not in the list, so the default reason is shown.
    const QString saved = prefix.match(narration).captured(1);
    _reason = reasons().contains(saved) ? saved : kDefaultReason;
    _lineRefusal.clear();
    _lines.clear();
    for (const QVariantMap& item : items) {
        AdjustmentLine line;
        // A line saved without a product id is still listed by its name, but its product stays
        // unset and activeLineCount passes over it.
        const QVariant productId = item.value(QStringLiteral("product_id"));
        if (!productId.isNull())
            line.productId = productId.toLongLong();
        line.itemName = item.value(QStringLiteral("item_name")).toString();
        line.itemCode = item.value(QStringLiteral("item_code")).toString();
        line.costRate = item.value(QStringLiteral("cost_rate")).toDouble();
        line.averageCost = line.costRate;
        // On this path systemQty holds the signed posted difference, not a stock level: 5 adjusted
        // with a multiplier of -1 gives -5. variance and _totalValue rely on this in view mode and
        // do not subtract it from a count.
        line.systemQty = item.value(QStringLiteral("adjusted_qty")).toDouble() * item.value(QStringLiteral("stock_multiplier")).toDouble();
        line.searchText = line.itemName;
        _lines.append(line);
    }
    if (_lines.isEmpty())
        _lines.append(AdjustmentLine());
    emit linesReset();
    emit formChanged();
    emit historyChanged(); // the highlighted tile
}

// Entered lines are dropped without a question. The viewed and posted ids are both cleared, so
// printing is refused until another voucher is saved or opened. Lines are emptied before _load, so
// the signals it emits do not find the previous voucher's lines, and _addBlankLine then makes the
// first line.
void StockAdjustmentScreenState::_doNew()
{
    _viewedVoucherId.reset();
    _posted = false;
    _postedVoucherId.reset();
    _postedNumber.clear();
    _reason.clear();
    _narration.clear();
    _workingDate = _clock().date().toString(Qt::ISODate); // shown as every other date; stored as yyyy-MM-dd
    _lineRefusal.clear();
    _lines.clear();
    _load();
    _addBlankLine();
}

// The checks run from cheap to specific, and each reports its own message and returns before the
// saving state is set. Past them, both the failure path and the normal end must call
// setSaving(false), or the form stays in its saving state.
void StockAdjustmentScreenState::_doSave()
{
    if (!canSave())
        return;
    if (_reason.isEmpty()) {
        _toast(QStringLiteral("Select a reason before saving"), true);
        return;
    }
    // These pointers refer into _lines, so the list must not be added to, removed from or replaced
    // until the rows below are built. A line with a product but no known stock counts as changed,
    // whatever its count.
    QList<const AdjustmentLine*> changed;
    for (const AdjustmentLine& line : std::as_const(_lines))
        if (line.productId && (!line.systemQty || !sameQuantity(line.physicalQty, *line.systemQty)))
            changed.append(&line);
    if (changed.isEmpty()) {
        _toast(QStringLiteral("Add at least one item with a physical qty change"), true);
        return;
    }
    // Looks at unchanged lines too, not just those to be posted. With a stock of 10 counted as 8
    // on one line and 7 on another, the rows would carry two differences, each measured from the
    // same 10.
    if (const QString repeated = repeatedProductMessage(); !repeated.isEmpty()) {
        _toast(repeated, true);
        return;
    }

    setSaving(true);
    QString number;
    int posted = 0;
    try {
        QList<QVariantMap> rows;
        for (const AdjustmentLine* line : changed) {
            // Unknown stock is taken as 0. The multiplier carries the direction: with 10 in stock,
            // a count of 7 gives -1 and a count of 12 gives 1.
            const double system = line->systemQty.value_or(0);
            rows.append(QVariantMap{{QStringLiteral("product_id"), *line->productId},
                         {QStringLiteral("item_name"), line->itemName},
                         {QStringLiteral("item_code"), line->itemCode},
                         {QStringLiteral("physical_qty"), line->physicalQty},
                         {QStringLiteral("system_qty"), system},
                         {QStringLiteral("adjusted_qty"), line->adjustedQty()},
                         {QStringLiteral("stock_multiplier"), line->physicalQty >= system ? 1 : -1},
                         {QStringLiteral("cost_rate"), line->costRate}});
        }
        number = InventoryQueries::executeStockAdjustment(rows, _narration.trimmed(), _reason, _workingDate);
        posted = int(rows.size());
    } catch (const std::exception& e) {
        _toast(QStringLiteral("Save failed: ") + AppUtils::errorText(e), true);
        setSaving(false);
        return;
    }
    // The voucher is stored: what follows only reads the screen's lists again, and a failure there says so.
    _posted = true;
    _postedNumber = number;
    _toast(QStringLiteral("%1 saved — %2 line(s) posted").arg(number).arg(posted));
    // One message for what could not be read again, and no list kept that the save has made stale.
    try {
        _history = InventoryQueries::getStockAdjustmentVouchers();
        // The posting hands back only the voucher number, so its id is looked up in the fresh
        // history. printableVoucherId needs that id to print what was just saved.
        for (const QVariantMap& row : std::as_const(_history))
            if (row.value(QStringLiteral("voucher_number")).toString() == number)
                _postedVoucherId = row.value(QStringLiteral("id")).toLongLong();
        _products = ProductCatalogue::load(DatabaseHelper::instance().database());
    } catch (const std::exception& e) {
        _history.clear();
        _products = std::make_shared<const ProductCatalogue>();
        _loadFailed = true;
        _toast(QStringLiteral("%1 is saved, but the history and products could not be read again: ").arg(number) + AppUtils::errorText(e), true);
    }
    emit historyChanged();
    setSaving(false);
}

void StockAdjustmentScreenState::_toast(const QString& message, bool isError)
{
    if (isError)
        userReport().error(message);
    else
        userReport().success(message);
}

// Each line is converted to whole minor units before summing, so the total equals the sum of the
// line values instead of drifting with fractions. With two decimals, 2 found at 10.00 and 3
// missing at 5.00 give 2000 - 1500 = 500 units, or 5.00.
double StockAdjustmentScreenState::_totalValue() const
{
    // Gains less losses, each line's value in the company's minor units, as the posting books them.
    qint64 net = 0;
    for (const AdjustmentLine& line : _lines) {
        const double difference = viewMode() ? line.systemQty.value_or(0) : line.physicalQty - line.systemQty.value_or(0);
        const qint64 units = Money::minor(std::fabs(difference) * line.valuationRate(), _decimalPlaces);
        net += difference < 0 ? -units : units;
    }
    return Money::fromMinor(net, _decimalPlaces);
}

// The amount is shown without a sign, because the direction word after it tells gain from loss;
// when there is no such word, only the amount is returned.
QString StockAdjustmentScreenState::netValueText() const
{
    if (_currencySymbol.isEmpty())
        return {}; // no amount in a currency that was not read
    const double net = _totalValue();
    const QString direction = PdfStockAdjustment::direction(net, _decimalPlaces);
    return NumberText::money(_currencySymbol, std::fabs(net), _decimalPlaces)
        + (direction.isEmpty() ? QString() : QLatin1Char(' ') + direction);
}

// A voucher opened from the history takes precedence over the one last saved. _printVoucher picks
// the number for the file name by the same rule; change both together, or the file would be named
// after the wrong voucher.
std::optional<qint64> StockAdjustmentScreenState::printableVoucherId() const
{
    return _viewedVoucherId ? _viewedVoucherId : _postedVoucherId;
}

std::optional<StockAdjustmentScreenState::PrintedVoucher> StockAdjustmentScreenState::_printVoucher()
{
    const std::optional<qint64> id = printableVoucherId();
    if (!id) {
        _toast(QStringLiteral("Save the adjustment first: a voucher is printed once it is posted"), true);
        return std::nullopt;
    }
    try {
        const QByteArray pdf = StockAdjustmentPrintService::print(*id);
        const QString number = _viewedVoucherId ? _voucherNumber : _postedNumber;
        return PrintedVoucher{pdf, documentFileName(QStringLiteral("StockAdjustment_"), number)};
    } catch (const std::exception& e) {
        _toast(QStringLiteral("Print failed: ") + AppUtils::errorText(e), true);
        return std::nullopt;
    }
}

void StockAdjustmentScreenState::_addBlankLine()
{
    _lines.append(AdjustmentLine());
    emit linesReset();
    emit formChanged();
}

// The list is never left empty: removing the last remaining line puts a blank one in its place. An
// index out of range is ignored.
void StockAdjustmentScreenState::_removeLine(int index)
{
    if (index < 0 || index >= _lines.size())
        return;
    _lines.removeAt(index);
    if (_lines.isEmpty())
        _lines.append(AdjustmentLine());
    emit linesReset();
    emit formChanged();
}

// The count starts at the system quantity, so a product with 12 in stock shows 12 counted and no
// variance, and is not posted until the count is changed. A product already on another line is
// accepted here; repeatedProductMessage catches it at saving.
void StockAdjustmentScreenState::pickProduct(int index, const QVariantMap& product)
{
    if (index < 0 || index >= _lines.size())
        return;
    AdjustmentLine& line = _lines[index];
    line.productId = product.value(QStringLiteral("id")).toLongLong();
    line.itemName = product.value(QStringLiteral("name")).toString();
    line.itemCode = product.value(QStringLiteral("item_code")).toString();
    line.systemQty = product.value(QStringLiteral("stock_quantity")).toDouble();
    line.costRate = product.value(QStringLiteral("purchase_price")).toDouble();
    // Keeps the catalogue's cost apart from the rate: setCostRate later overwrites costRate alone.
    line.averageCost = line.costRate;
    line.physicalQty = *line.systemQty;
    line.searchText = line.itemName;
    emit lineChanged(index);
    emit formChanged();
}

void StockAdjustmentScreenState::setSearchText(int index, const QString& text)
{
    if (index >= 0 && index < _lines.size())
        _lines[index].searchText = text;
}

namespace {
// Digits and points only: a sign, a letter or a grouping is no count or rate typed in a cell.
bool digitsAndStops(const QString& text)
{
    static const QRegularExpression pattern(QStringLiteral("^[0-9.]*$"));
    return pattern.match(text.trimmed()).hasMatch();
}
} // namespace

// Returns false when nothing was stored. View mode, a bad index or a line without a product is
// turned away silently, whereas a rejected figure also leaves a message under the lines.
bool StockAdjustmentScreenState::setPhysicalCount(int index, const QString& text)
{
    if (viewMode() || index < 0 || index >= _lines.size() || !_lines[index].productId)
        return false;
    // An emptied cell counts 0; a weighed item is counted with its fraction (2.5). What is no such figure ("-2", "1O",
    // "1.2.3") is refused, named under the lines, and the count stays; so is a count finer or larger than the
    // postings hold.
    const QString line = QStringLiteral("Line %1 (%2): ").arg(index + 1).arg(_lines[index].itemName);
    if (!digitsAndStops(text) || !NumberText::read(text, 0.0)) {
        setLineRefusal(line + QStringLiteral("the physical count \"%1\" is refused: type a figure of 0 or more.").arg(text.trimmed()));
        return false;
    }
    const double count = NumberText::read(text, 0.0).value_or(0);
    if (const std::optional<QString> refused = figureRefusal(count, FigureBound::Kind::quantity, {}, QStringLiteral("the physical count"))) {
        setLineRefusal(line + *refused);
        return false;
    }
    // An accepted figure clears the refusal, even one raised by another line or by a rate, since
    // the form holds a single refusal text.
    setLineRefusal(QString());
    _lines[index].physicalQty = count;
    emit lineChanged(index);
    emit formChanged();
    return true;
}

// A line that is a loss takes no typed rate and returns false without a message.
bool StockAdjustmentScreenState::setCostRate(int index, const QString& text)
{
    if (index < 0 || index >= _lines.size() || !_lines[index].productId || _lines[index].isLoss())
        return false;
    // An emptied cell counts 0; what is no figure of 0 or more ("-1", "1.2.3") is refused, named under the lines, and
    // the rate stays. A rate is kept as prices are kept (the company's decimals, at least three) and values the units
    // found at something: one finer, or positive yet below the company's smallest unit, is refused, and the lines say
    // why under them.
    const std::optional<double> rate = NumberText::read(text, 0.0);
    if (!digitsAndStops(text) || !rate) {
        setLineRefusal(QStringLiteral("Line %1 (%2): the valuation rate \"%3\" is refused: type a figure of 0 or more.")
                           .arg(index + 1)
                           .arg(_lines[index].itemName, text.trimmed()));
        return false;
    }
    const FigureBound::Fault fault = FigureBound::valuingRateFault(*rate, _decimalPlaces);
    if (fault != FigureBound::Fault::none) {
        const CompanyCurrency currency{_currencySymbol, _decimalPlaces, true};
        setLineRefusal(QStringLiteral("Line %1 (%2): %3")
                           .arg(index + 1)
                           .arg(_lines[index].itemName, FigureBound::refusal(fault, FigureBound::Kind::rate, *rate, currency,
                                                                             QStringLiteral("the valuation rate"))));
        return false;
    }
    setLineRefusal(QString());
    _lines[index].costRate = *rate;
    emit lineChanged(index);
    emit formChanged();
    return true;
}

// The index must be in range, as it is not checked here. An empty result means that the stock is
// unknown, which differs from 0, meaning unchanged. In view mode the stored figure is already the
// difference and is returned as it is.
std::optional<double> StockAdjustmentScreenState::variance(int index) const
{
    const AdjustmentLine& line = _lines.at(index);
    if (viewMode() || !line.systemQty)
        return line.systemQty;
    // Within the posting's tolerance the line is unchanged and shows as such.
    if (sameQuantity(line.physicalQty, *line.systemQty))
        return 0.0;
    return line.physicalQty - *line.systemQty;
}

int StockAdjustmentScreenState::activeLineCount() const
{
    int count = 0;
    for (const AdjustmentLine& line : _lines)
        count += line.productId ? 1 : 0;
    return count;
}

// Emits only when the text changes, so clearing an already empty refusal does not refresh the form
// a second time.
void StockAdjustmentScreenState::setLineRefusal(const QString& refusal)
{
    if (refusal == _lineRefusal)
        return;
    _lineRefusal = refusal;
    emit formChanged();
}

void StockAdjustmentScreenState::setSaving(bool saving)
{
    _saving = saving;
    emit formChanged();
}

QString StockAdjustmentScreenState::repeatedProductMessage() const
{
    QHash<qint64, int> firstLine;
    for (int i = 0; i < _lines.size(); ++i) {
        const AdjustmentLine& line = _lines.at(i);
        if (!line.productId)
            continue;
        if (firstLine.contains(*line.productId))
            return QStringLiteral("%1 is on lines %2 and %3; count each product on one line.")
                .arg(line.itemName).arg(firstLine.value(*line.productId)).arg(i + 1);
        firstLine.insert(*line.productId, i + 1);
    }
    return QString();
}
