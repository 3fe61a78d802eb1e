/*
 * Holds the data behind a screen that collects stock items in a tray and posts them to a job card.
 * Search text passes through a timer into a database read; a picked product is checked against its
 * stock before it becomes a tray line, and the tray feeds both the posting and the printed
 * voucher. Errors are caught here and reported through userReport(), and changed() tells the
 * widgets of new data. While _postedIssue is set, date, job and tray refuse changes until
 * clearWorkspace() removes it. _bootstrapMaterialIssueEngine() must have succeeded before a tray
 * can be posted.
 */
#include "presentation/jobs/material_issue_screen_state.h"

#include "data/company_file/database_helper.h"
#include "data/postings/db_job.h"
#include "data/company_file/like_search.h"
#include "data/company_file/sql.h"
#include "presentation/framework/app_utils.h"
#include "presentation/framework/quantity_refusal.h"
#include "presentation/printing/job_voucher_print_service.h"
#include "core/number_text.h"
#include "core/stored_figure.h"
#include "core/product_code.h"
#include "data/reads/product_master_store.h"
#include "core/stored_text.h"

#include <QDebug>
#include <algorithm>

namespace {

// A key the row lacks and a database NULL both come out as an empty string, so callers can compare
// or join the result without a check.
QString text(const QVariantMap& row, const char* key)
{
    return row.value(QLatin1String(key)).toString();
}

} // namespace

QString MaterialIssueScreenState::unitOf(const QVariantMap& product)
{
    return product.value(QStringLiteral("unit")).toString().trimmed();
}

MaterialIssueScreenState::MaterialIssueScreenState(QObject* parent) : QObject(parent)
{
    // Starting a running timer begins the 300 ms anew, so a burst of typing leads to one search:
    // keys at 0, 100 and 200 ms run runSearch() once, at about 500 ms.
    _searchTimer.setSingleShot(true);
    _searchTimer.setInterval(300);
    connect(&_searchTimer, &QTimer::timeout, this, &MaterialIssueScreenState::runSearch);
}

// Emits changed() even when the flag keeps its value. reloadIssue() and the bootstrap depend on
// that: they fill the members and let the closing setBusy(false) tell the widgets.
void MaterialIssueScreenState::setBusy(bool busy)
{
    _busy = busy;
    emit changed();
}

void MaterialIssueScreenState::setIssueDate(const QDate& day)
{
    if (refusePostedChange())
        return;
    // Only the day is replaced, the time of day already held is kept. The posting is given the
    // date alone, the printed voucher both.
    _issueDate = QDateTime(day, _issueDate.time());
    emit changed();
}

QString MaterialIssueScreenState::totalQuantityText() const
{
    double total = 0;
    for (const IssueLine& line : _tray)
        total += line.qty;
    return NumberText::quantity(total);
}

// Runs for startNew() and after each successful posting. _busy starts as true and the posting
// refuses while it is set, so a first load has to end before anything can be posted.
void MaterialIssueScreenState::_bootstrapMaterialIssueEngine()
{
    setBusy(true);
    try {
        DatabaseHelper& database = DatabaseHelper::instance();
        const QString preview = database.getNextVoucherNumberPlaceholder(QStringLiteral("MATERIAL_ISSUE"));
        const QList<QVariantMap> jobs = JobQueries::getAllJobCards();
        const auto profile = database.getCompanyProfile();
        // The members are touched only after all three reads have returned, so an exception from
        // one of them reaches the catch block with nothing half filled.
        _previewNumber = preview;
        _activeJobs.clear();
        for (const QVariantMap& job : jobs) {
            const QString status = text(job, "status");
            if (status != QLatin1String("CLOSED") && status != QLatin1String("INVOICED"))
                _activeJobs << job;
        }
        _currency.take(profile);
        _loadFailed = false;
    } catch (const std::exception& error) {
        // Nothing read is kept: no job card to link, no number, and POST DISPATCH off until a load succeeds.
        const QString reason = AppUtils::errorText(error);
        qDebug().noquote() << QStringLiteral("Engine Bootstrap Error: ") + reason;
        _previewNumber.clear();
        _activeJobs.clear();
        _loadFailed = true;
        // Busy ends before the report, so the emptied job list and number have been announced by
        // changed() when the message is raised.
        setBusy(false);
        userReport().error(QStringLiteral("Unable to load the material issue screen.\n") + reason);
        return;
    }
    setBusy(false);
}

// Stopping the timer first drops a search still waiting for the earlier text. When "bolt" is cut
// to "bo", the results empty at once and no late search refills them; from 3 characters on, the
// former results stay until the new search has run.
void MaterialIssueScreenState::_filterProductCatalogStream(const QString& typed)
{
    _searchTimer.stop();
    _searchText = typed.trimmed().toLower();
    _alternateGroup.clear();
    if (_searchText.size() >= 3)
        _searchTimer.start();
    else
        _searchResults.clear();
    emit changed();
}

void MaterialIssueScreenState::runSearch()
{
    const QString pattern = sql::containsPattern(_searchText);
    try {
        // The ESCAPE clause lets the pattern hold a literal % or _ behind a backslash. The same
        // pattern is bound once for each of the four columns, and at most 30 rows come back, so a
        // broad text may show only part of its matches.
        _searchResults = sql::rows(DatabaseHelper::instance().database(),
                                   QStringLiteral("SELECT * FROM products WHERE name LIKE ? ESCAPE '\\' OR barcode LIKE ? ESCAPE '\\' "
                                                  "OR item_code LIKE ? ESCAPE '\\' OR unit LIKE ? ESCAPE '\\' LIMIT 30"),
                                   {pattern, pattern, pattern, pattern});
    } catch (const std::exception& error) {
        // The results of an earlier search never stand for this one.
        const QString reason = AppUtils::errorText(error);
        qDebug().noquote() << QStringLiteral("Catalogue search error: ") + reason;
        _searchResults.clear();
        userReport().error(QStringLiteral("Unable to search the products.\n") + reason);
    }
    emit changed();
}

// `refused` is written only for a shared code, and only with true, so the caller has to set it to
// false beforehand. An unknown code or a failed read also gives no product but leaves it
// untouched.
std::optional<QVariantMap> MaterialIssueScreenState::productByCode(const QString& code, bool refuseUnknown, bool* refused)
{
    try {
        const sql::Rows products = ProductMasterStore::productsWithCode(DatabaseHelper::instance().database(), code);
        if (products.size() == 1)
            return products.constFirst();
        // A code several products carry names none of them: each is named, and none is taken.
        if (products.size() > 1) {
            QStringList names;
            for (const QVariantMap& product : products)
                names << text(product, "name");
            userReport().error(ProductCode::sharedRefusal(code, names));
            if (refused)
                *refused = true;
            return std::nullopt;
        }
        if (refuseUnknown)
            userReport().error(QStringLiteral("Barcode not found: \"%1\"").arg(code));
    } catch (const std::exception& error) {
        userReport().error(QStringLiteral("Unable to search the products.\n") + AppUtils::errorText(error));
    }
    return std::nullopt;
}

// The group starts as the product alone and is replaced only once the query has returned, so a
// failed read still leaves that product to show. A blank code skips the query, or products stored
// with an empty code would pass as interchangeable.
void MaterialIssueScreenState::_resolveAlternativeItems(const QVariantMap& product)
{
    const QString code = text(product, "alternate_code").trimmed();
    QList<QVariantMap> group{product};
    if (!code.isEmpty()) {
        try {
            const QList<QVariantMap> rows = sql::rows(DatabaseHelper::instance().database(),
                                                      QStringLiteral("SELECT * FROM products WHERE alternate_code = ?"), {code});
            group = rows;
            const qint64 id = product.value(QStringLiteral("id")).toLongLong();
            // Tapped product 7 with rows 3 and 9 gives 7, 3, 9; rows 3, 7, 9 stay in their order.
            if (std::none_of(rows.begin(), rows.end(), [id](const QVariantMap& row) { return row.value(QStringLiteral("id")).toLongLong() == id; }))
                group.prepend(product);
        } catch (const std::exception& error) {
            // Only the product picked stands for its group, and the person is told why the others are missing.
            userReport().error(QStringLiteral("The alternates of this product could not be read.\n") + AppUtils::errorText(error));
        }
    }
    _alternateGroup = group;
    emit changed();
}

// Callers with further conditions test this one last, so a bad index or a busy screen returns
// silently and the report comes only for a real attempt at a change.
bool MaterialIssueScreenState::refusePostedChange()
{
    if (!_postedIssue)
        return false;
    userReport().error(QStringLiteral("Material Issue %1 is posted and cannot be changed. Use NEW ISSUE for another issue.")
                          .arg(_postedNumber));
    return true;
}

// The first check that fails gives the message, and the tray is touched only after all of them
// have passed. Messages are returned for the field and not sent to userReport().
QString MaterialIssueScreenState::addToTray(const QVariantMap& product, const QString& quantityText)
{
    if (_postedIssue)
        return QStringLiteral("This issue is posted. Use NEW ISSUE for another issue.");
    const std::optional<double> quantity = NumberText::read(quantityText);
    if (!quantity || *quantity <= 0)
        return quantityRefusal(quantityText, QStringLiteral("Please enter a valid quantity greater than 0"));
    if (const std::optional<QString> refused = figureRefusal(*quantity, FigureBound::Kind::quantity, _currency, QStringLiteral("Quantity")))
        return *refused;
    // A stock or cost the product does not hold in a readable form refuses the line, naming the product: nothing is
    // issued at a cost of 0.
    const QString productNamed = QStringLiteral("Product ") + text(product, "name");
    const QVariant storedStock = product.value(QStringLiteral("stock_quantity"));
    const std::optional<double> stock = NumberText::stored(storedStock);
    if (!stock)
        return StoredFigure::refusal(storedStock, productNamed, QStringLiteral("stock"));
    const QVariant storedCost = product.value(QStringLiteral("purchase_price"));
    const std::optional<double> cost = NumberText::stored(storedCost);
    if (!cost)
        return StoredFigure::refusal(storedCost, productNamed, QStringLiteral("cost"));
    // The stock is the one in the map handed in, it is not read again here. An equal quantity is
    // allowed: with 5 in stock, 5 passes and 5.5 is refused.
    if (*quantity > *stock)
        return QStringLiteral("Exceeds stock limits.");
    // One line per product, found by its id: items without an item code never stand in for each other.
    const qint64 productId = product.value(QStringLiteral("id")).toLongLong();
    for (IssueLine& line : _tray)
        if (line.productId == productId) {
            // The new quantity replaces the old one and is not added to it: a line of 4 entered
            // again as 2 becomes 2. So the stock test above needs to look at the typed quantity
            // alone.
            line.qty = *quantity;
            emit changed();
            return {};
        }
    _tray << IssueLine{productId, text(product, "item_code"), text(product, "name"), unitOf(product), *quantity, *cost};
    emit changed();
    return {};
}

void MaterialIssueScreenState::removeLine(int index)
{
    // An index outside the tray is ignored without a message; the test has to come before
    // removeAt(), which requires a valid index.
    if (index < 0 || index >= _tray.size() || refusePostedChange())
        return;
    _tray.removeAt(index);
    emit changed();
}

// Blank text matches every active job, because any string contains the empty one, so the
// unfiltered list needs no case of its own.
QList<QVariantMap> MaterialIssueScreenState::filterJobs(const QString& typed) const
{
    const QString needle = typed.trimmed().toLower();
    QList<QVariantMap> shown;
    for (const QVariantMap& job : _activeJobs)
        if (text(job, "job_no").toLower().contains(needle) || text(job, "job_title").toLower().contains(needle))
            shown << job;
    return shown;
}

void MaterialIssueScreenState::selectJob(const QVariantMap& job)
{
    if (refusePostedChange())
        return;
    _selectedJobNumber = text(job, "job_no");
    _customerCode = job.value(QStringLiteral("customer_code")).toLongLong();
    // printModel() takes the title back out of this label at the "|", so the separator has to stay
    // the same here, there and in reloadIssue(). Job 12 titled Roof gives "12 | Roof", and Roof is
    // printed as the title.
    _jobLabel = *_selectedJobNumber + QStringLiteral(" | ") + text(job, "job_title");
    emit changed();
}

QList<QVariantMap> MaterialIssueScreenState::postingRows(const QList<IssueLine>& lines)
{
    QList<QVariantMap> rows;
    for (const IssueLine& line : lines)
        rows << QVariantMap{{QStringLiteral("product_id"), line.productId}, {QStringLiteral("item_code"), line.itemCode},
                            {QStringLiteral("name"), line.name}, {QStringLiteral("qty"), line.qty},
                            {QStringLiteral("cost_price"), line.costPrice}};
    return rows;
}

// Emits nothing itself: both callers go on to the bootstrap, whose setBusy() redraws the screen.
void MaterialIssueScreenState::clearWorkspace()
{
    _searchTimer.stop();
    _tray.clear();
    _alternateGroup.clear();
    _searchResults.clear();
    _searchText.clear();
    _selectedJobNumber.reset();
    _jobLabel = jobPrompt;
    _customerCode = 0;
    // The date is reset only when a posted issue is left, because that date belongs to the issue.
    // After an ordinary posting the chosen day stays for the next one.
    if (_postedIssue) {
        _postedIssue.reset();
        _postedNumber.clear();
        _issueDate = QDateTime::currentDateTime();
    }
}

bool MaterialIssueScreenState::_commitMaterialIssueTransaction()
{
    if (_busy || refusePostedChange())
        return false;
    if (_loadFailed) {
        userReport().error(QStringLiteral("The material issue screen did not load, so nothing can be posted. Press NEW ISSUE to load it again."));
        return false;
    }
    if (!_selectedJobNumber) {
        userReport().error(QStringLiteral("Please Link a valid Job Card for saving this voucher"));
        return false;
    }
    if (_tray.isEmpty()) {
        userReport().error(QStringLiteral("Can not Save an Empty Material Issue"));
        return false;
    }
    setBusy(true);
    bool posted = false;
    try {
        // The message names the number the posting returns, not the preview passed in. If the call
        // throws, clearWorkspace() is not reached, and tray, job and date stay for another
        // attempt.
        const QString number = JobQueries::commitMaterialIssueTransaction(postingRows(_tray), _previewNumber,
                                                                          _issueDate.date(), *_selectedJobNumber);
        userReport().success(QStringLiteral("Material Issue Voucher %1 successfully posted!").arg(number));
        clearWorkspace();
        posted = true;
    } catch (const std::exception& error) {
        userReport().error(QStringLiteral("Material Issue Posting Failed : ") + AppUtils::errorText(error));
    }
    // The reload fetches the next preview number and reports its own errors, so a posting already
    // made still returns true when the reload fails.
    if (posted)
        _bootstrapMaterialIssueEngine();
    setBusy(false);
    return posted;
}

// A job card is not required: without one the voucher carries PENDING as its job number and 0 as
// its customer code.
std::optional<JobVoucherModel> MaterialIssueScreenState::printModel()
{
    if (_tray.isEmpty()) {
        userReport().error(QStringLiteral("Can not Print empty Material Issue"));
        return std::nullopt;
    }
    JobVoucherModel voucher;
    voucher.voucherNumber = voucherNumber();
    voucher.type = JobVoucherType::materialIssue;
    voucher.jobNumber = _selectedJobNumber.value_or(QStringLiteral("PENDING"));
    voucher.jobTitle = _jobLabel.section(QLatin1Char('|'), -1).trimmed();
    voucher.customerCode = _selectedJobNumber ? _customerCode : 0;
    voucher.address = voucher.taxNumber = voucher.phone = QStringLiteral("PENDING");
    voucher.date = _issueDate;
    for (const IssueLine& line : _tray) {
        // The value of a line is not rounded here, and the total adds up the same products: 2 at
        // 10 and 1.5 at 4 give 20 + 6 = 26.
        voucher.lines << JobVoucherLineItem{line.itemCode, line.name, line.unit, line.qty, line.costPrice, line.qty * line.costPrice};
        voucher.totalAmount += line.qty * line.costPrice;
    }
    voucher.remarks = QStringLiteral("Material issue allocation dispatched from screen workspace desk.");
    voucher.preview = !_postedIssue;
    return voucher;
}

void MaterialIssueScreenState::_triggerVoucherPrintWorkflow(QWidget* context)
{
    if (const auto voucher = printModel())
        JobVoucherPrintService().executePrintJobWorkflow(context, *voucher);
}

// After a failure the list is empty, just as when nothing has been posted; only the report tells
// the two apart.
QList<QVariantMap> MaterialIssueScreenState::issueHistory()
{
    setBusy(true);
    QList<QVariantMap> rows;
    try {
        rows = JobQueries::getMaterialIssueHistory();
    } catch (const std::exception& error) {
        const QString reason = AppUtils::errorText(error);
        qDebug().noquote() << QStringLiteral("Error loading history: ") + reason;
        userReport().error(QStringLiteral("Unable to read the posted material issues.\n") + reason);
    }
    setBusy(false);
    return rows;
}

// The lines are first built in a local list, so an exception while reading them leaves tray, job
// card and posted mark as they were. A posted issue on screen is no obstacle: one history row may
// replace another.
void MaterialIssueScreenState::reloadIssue(const QVariantMap& issue)
{
    setBusy(true);
    try {
        const qint64 id = issue.value(QStringLiteral("id")).toLongLong();
        const QList<QVariantMap> items = JobQueries::getMaterialIssueVoucherLines(id);
        QList<IssueLine> lines;
        const QString issueNamed = QStringLiteral("Material Issue ") + text(issue, "voucher_number");
        for (int i = 0; i < items.size(); ++i) {
            const QVariantMap& item = items.at(i);
            const StoredFigure::Row figure(item, StoredFigure::line(i + 1, text(item, "item_name"), issueNamed));
            lines << IssueLine{item.value(QStringLiteral("product_id")).toLongLong(), text(item, "item_code"), text(item, "item_name"),
                               text(item, "line_unit"), figure("quantity", QStringLiteral("quantity")),
                               figure("cost_rate", QStringLiteral("cost"))};
        }
        // A search still waiting would otherwise run after the issue has been put on screen.
        _searchTimer.stop();
        _tray = lines;
        _selectedJobNumber = text(issue, "job_no");
        _jobLabel = *_selectedJobNumber + QStringLiteral(" | ") + text(issue, "job_title");
        _customerCode = issue.value(QStringLiteral("party_code")).toLongLong();
        _postedIssue = id;
        _postedNumber = text(issue, "voucher_number");
        // Only the first 10 characters are parsed, so a text of the form yyyy-MM-ddThh:mm counts
        // as its day, at midnight. A text that is no date leaves the date as it was.
        const QDate day = QDate::fromString(text(issue, "voucher_date").left(10), Qt::ISODate);
        if (day.isValid())
            _issueDate = QDateTime(day, QTime(0, 0));
    } catch (const std::exception& error) {
        userReport().error(QStringLiteral("Unable to open this material issue.\n") + AppUtils::errorText(error));
    }
    setBusy(false);
}

// Clearing comes first, so a posted issue is left even when the load after it fails.
void MaterialIssueScreenState::startNew()
{
    clearWorkspace();
    _bootstrapMaterialIssueEngine();
}
