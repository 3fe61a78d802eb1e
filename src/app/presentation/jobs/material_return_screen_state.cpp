/*
 * Keeps one material return in memory, from linking a source issue through quantity edits to
 * posting and printing. Database rows become line records whose amount is stored beside quantity
 * and rate, so an edit must update quantity and amount together. The fallible loads gather their
 * results in local variables and copy them to the members only once every read has worked.
 * Observers learn of changes through one parameterless signal, which the busy flag also emits, so
 * members must be settled before busy is dropped. A successful post or the opening of a saved
 * return sets the posted flag, which blocks edits and a second post until the reset clears it.
 */
#include "presentation/jobs/material_return_screen_state.h"

#include "data/company_file/database_helper.h"
#include "data/postings/db_job.h"
#include "data/company_file/sql.h"
#include "presentation/framework/app_utils.h"
#include "presentation/printing/job_voucher_print_service.h"
#include "core/number_text.h"
#include "core/stored_figure.h"
#include "core/stored_text.h"

#include <QDebug>

namespace {

// "<job no> | <job title>", or the job number alone when the card has no title.
QString labelOfJob(const QString& number, const QVariant& title)
{
    // Number "J-12" with title " Pump repair " gives "J-12 | Pump repair". printModel cuts the
    // title back out at the bar, so the separator has to match there.
    const QString text = title.toString().trimmed();
    return text.isEmpty() ? number : number + QStringLiteral(" | ") + text;
}

} // namespace

MaterialReturnScreenState::MaterialReturnScreenState(QObject* parent) : QObject(parent) {}

// Emits changed on every call, even when the flag keeps its value. Callers rely on this: after
// filling members they call setBusy(false) and send no signal of their own.
void MaterialReturnScreenState::setBusy(bool busy)
{
    _busy = busy;
    emit changed();
}

// Summed afresh on each call from the stored amounts, so there is no cached total to keep in step.
// A line with a refused quantity has amount 0 and adds nothing.
double MaterialReturnScreenState::total() const
{
    double sum = 0;
    for (const MaterialReturnLine& line : _lines)
        sum += line.amount;
    return sum;
}

// The one place that sets or clears _loadFailed, which both canPost and the commit check. It
// leaves the lines and the source issue alone; clearing those is the reset's work.
void MaterialReturnScreenState::_bootstrapReturnEngine()
{
    setBusy(true);
    try {
        // Both reads go into locals first. If the second one throws, the currency has not been
        // touched and no half-loaded state is left.
        const auto profile = DatabaseHelper::instance().getCompanyProfile();
        const QString number = DatabaseHelper::instance().getNextVoucherNumberPlaceholder(QStringLiteral("MATERIAL_RETURN"));
        _currency.take(profile);
        _returnNumber = number;
        _loadFailed = false;
    } catch (const std::exception& error) {
        // No number is made up, and POST RETURN stays off until a load succeeds.
        const QString reason = AppUtils::errorText(error);
        qDebug().noquote() << QStringLiteral("Return Engine Bootstrap Error: ") + reason;
        _returnNumber.clear();
        _loadFailed = true;
        // The state is final and busy is off before the error is reported, so observers already
        // see the blank number and the failed load.
        setBusy(false);
        userReport().error(QStringLiteral("Unable to load the material return screen.\n") + reason);
        return;
    }
    setBusy(false);
}

// Builds one statement from optional parts. The question marks are positional, so each condition
// must append its values to binds in the same order as its text joins the statement. An empty list
// means nothing matched, while nullopt means the read failed.
std::optional<QList<QVariantMap>> MaterialReturnScreenState::issueRows(const std::optional<QDate>& from, const std::optional<QDate>& to,
                                                        const QString& text) const
{
    QString statement = QStringLiteral("SELECT v.*, j.job_no, j.job_title, j.customer_code FROM inventory_vouchers v "
                                       "LEFT JOIN job_card j ON j.id = v.job_id WHERE v.voucher_type = 'MATERIAL_ISSUE'");
    QVariantList binds;
    if (from) {
        // date() drops the time of day on both sides, so both ends of the range are included: an
        // issue stored at 15:30 on the last day still matches.
        statement += QStringLiteral(" AND date(v.voucher_date) >= date(?)");
        binds << from->toString(Qt::ISODate);
    }
    if (to) {
        statement += QStringLiteral(" AND date(v.voucher_date) <= date(?)");
        binds << to->toString(Qt::ISODate);
    }
    const QString needle = text.trimmed().toUpper();
    if (!needle.isEmpty()) {
        // instr looks for the text literally, so a typed % or _ is no wildcard as it would be with
        // LIKE. COALESCE turns the nulls of an issue without a job card into empty text. The one
        // needle fills three marks and is therefore bound three times.
        statement += QStringLiteral(" AND (instr(upper(v.voucher_number), ?) > 0 OR instr(upper(COALESCE(j.job_no, '')), ?) > 0 "
                                    "OR instr(upper(COALESCE(j.job_title, '')), ?) > 0)");
        binds << needle << needle << needle;
    }
    try {
        return sql::rows(DatabaseHelper::instance().database(), statement + QStringLiteral(" ORDER BY v.id DESC"), binds);
    } catch (const std::exception& error) {
        const QString reason = AppUtils::errorText(error);
        qDebug().noquote() << (from || to || !needle.isEmpty() ? QStringLiteral("Issues overlay searching matrix error: ")
                                                               : QStringLiteral("Error fetching historical material issues list: "))
                                  + reason;
        userReport().error(QStringLiteral("Unable to read the material issues.\n") + reason);
        return std::nullopt;
    }
}

// Replaces whatever was linked before, whether it succeeds or fails. The map is a row as issueRows
// gives it, with the voucher columns and the joined job columns.
void MaterialReturnScreenState::linkIssue(const QVariantMap& issue)
{
    setBusy(true);
    try {
        const qint64 id = issue.value(QStringLiteral("id")).toLongLong();
        const QList<QVariantMap> items = JobQueries::getIssueItemsWithReturnableBalances(id);
        // A returnable quantity or rate the issue does not hold in a readable form refuses the link, naming the line:
        // no line is left out unsaid or returned at 0.
        const QString issueNamed = QStringLiteral("Material Issue ") + issue.value(QStringLiteral("voucher_number")).toString();
        QList<MaterialReturnLine> lines;
        for (int i = 0; i < items.size(); ++i) {
            const QVariantMap& item = items.at(i);
            // The position named in an error counts all items of the issue, including those
            // skipped below, so it can differ from the row number among the linked lines.
            const StoredFigure::Row figure(item, StoredFigure::line(i + 1, item.value(QStringLiteral("name")).toString(), issueNamed));
            const double left = figure("net_returnable_qty", QStringLiteral("returnable quantity"));
            // Items with nothing left are skipped before their rate is read, so an unreadable rate
            // on a fully returned item does not block the link.
            if (left <= 0)
                continue;
            const double rate = figure("rate", QStringLiteral("rate"));
            // The balance fills both the quantity and its upper limit. With 4 left at a rate of
            // 2.5, the line starts at quantity 4, limit 4 and amount 10.
            lines << MaterialReturnLine{item.value(QStringLiteral("product_id")).toLongLong(), item.value(QStringLiteral("item_code")).toString(),
                                        item.value(QStringLiteral("name")).toString(), item.value(QStringLiteral("unit")).toString(), left, left, rate,
                                        left * rate, {}};
        }
        // Reached only when every item was read, so the issue, its job and its lines always change
        // together.
        _sourceIssueId = id;
        _sourceIssueNumber = issue.value(QStringLiteral("voucher_number")).toString();
        _jobNumber = issue.value(QStringLiteral("job_no")).toString();
        _jobLabel = labelOfJob(*_jobNumber, issue.value(QStringLiteral("job_title")));
        _customerCode = issue.value(QStringLiteral("customer_code")).toLongLong();
        _lines = lines;
        _clampedRow.reset();
    } catch (const std::exception& error) {
        // The issue linked before goes too: nothing may be returned against an issue the person has left.
        _lines.clear();
        _clampedRow.reset();
        _sourceIssueId.reset();
        _sourceIssueNumber = QStringLiteral("NONE SELECTED");
        _jobNumber.reset();
        _jobLabel = noJobLabel;
        _customerCode = 0;
        userReport().error(QStringLiteral("Unable to read the items of this material issue.\n") + AppUtils::errorText(error));
    }
    setBusy(false);
}

// An index out of range or a posted return changes nothing, emits nothing and gives 0. Otherwise
// the result is the quantity now held, which can differ from the one typed: with a limit of 4 and
// a rate of 2.5, typing 7 stores 4, returns 4 and sets the amount to 10.
double MaterialReturnScreenState::setQuantityText(int index, const QString& text)
{
    if (_posted || index < 0 || index >= _lines.size())
        return 0;
    MaterialReturnLine& line = _lines[index];
    // Cleared before the text is judged, so a clamp notice from an earlier edit, on this line or
    // another, does not outlive the new entry.
    _clampedRow.reset();
    // An unsigned decimal: a negative figure is refused like any unreadable text, and kept as typed.
    const std::optional<double> read = text.trimmed().isEmpty() ? std::optional<double>(0) : NumberText::read(text);
    // Blank text was read as 0 above, so text refused here is never empty. That lets
    // quantityRefusal use an empty refusedText as the sign of a good line.
    if (!read || *read < 0) {
        line.refusedText = text;
        line.quantity = 0;
        line.amount = 0;
        emit changed();
        return 0;
    }
    // Must be cleared on every accepted figure, or the commit would go on refusing the return
    // after the entry was corrected.
    line.refusedText.clear();
    double quantity = *read;
    if (quantity > line.maxAllowed) {
        quantity = line.maxAllowed;
        _clampedRow = index;
    }
    line.quantity = quantity;
    line.amount = quantity * line.rate;
    emit changed();
    return quantity;
}

// Reads the limit from the line at call time. The range check gives an empty notice if the
// remembered row no longer exists.
QString MaterialReturnScreenState::clampNotice() const
{
    if (!_clampedRow || *_clampedRow >= _lines.size())
        return {};
    return QStringLiteral("Security Guardrail Violation: Clamped to remaining bounds (%1).")
        .arg(NumberText::quantity(_lines.at(*_clampedRow).maxAllowed));
}

// Reports the first refused line in list order; the next one shows once that is corrected or
// removed. Both values go into one arg call, so a typed "%2" is shown as typed and not filled in
// with the name.
QString MaterialReturnScreenState::quantityRefusal() const
{
    for (const MaterialReturnLine& line : _lines)
        if (!line.refusedText.isEmpty())
            return QStringLiteral("Return Qty \"%1\" of %2 is refused: type a figure of 0 or more.").arg(line.refusedText, line.name);
    return {};
}

void MaterialReturnScreenState::removeLine(int index)
{
    if (_posted || index < 0 || index >= _lines.size())
        return;
    _lines.removeAt(index);
    // Later lines move up by one, so a remembered row number could point at a different item. A
    // refused entry on the removed line goes with it and no longer blocks posting.
    _clampedRow.reset();
    emit changed();
}

// While busy or already posted it returns false without a message; the other refusals are
// reported. A failed commit leaves the lines, narration and link as they were, so the same return
// can be tried again.
bool MaterialReturnScreenState::_commitMaterialReturnTransaction()
{
    if (_busy || _posted)
        return false;
    if (_loadFailed) {
        userReport().error(QStringLiteral("The material return screen did not load, so nothing can be posted. Press NEW RETURN to load it again."));
        return false;
    }
    if (!_sourceIssueId || _lines.isEmpty() || !_jobNumber) {
        userReport().error(QStringLiteral("Please Bind an authentic Material Issue before posting returns."));
        return false;
    }
    // canPost does not look at refused quantities, so this check is what stops them. Without it
    // such a line, held at 0, would be dropped from the rows below without a word.
    if (const QString refused = quantityRefusal(); !refused.isEmpty()) {
        userReport().error(refused);
        return false;
    }
    setBusy(true);
    // Lines brought down to 0 return nothing and are left out of the posting.
    QList<QVariantMap> rows;
    for (const MaterialReturnLine& line : _lines)
        if (line.quantity > 0)
            rows << QVariantMap{{QStringLiteral("product_id"), line.productId}, {QStringLiteral("item_code"), line.itemCode},
                                {QStringLiteral("name"), line.name}, {QStringLiteral("qty"), line.quantity},
                                {QStringLiteral("cost_price"), line.rate}};
    bool posted = false;
    try {
        // The commit gives back the number of the posted return, which replaces the preview shown
        // until then.
        const QString number = JobQueries::commitMaterialReturnTransaction(rows, _narration, *_sourceIssueId,
                                                                            _returnDate.date(), *_jobNumber);
        userReport().success(QStringLiteral("Material return successfully Posted :  %1!").arg(number));
        _posted = true;
        _clampedRow.reset();
        _returnNumber = number;
        posted = true;
    } catch (const std::exception& error) {
        userReport().error(QStringLiteral("Material Return posting Failed... ") + AppUtils::errorText(error));
    }
    // Emits changed after either outcome, so this one call shows the new number and posted state
    // or ends the busy state after a failure.
    setBusy(false);
    return posted;
}

// Needs lines and a job number but not a posted return: an unposted one gives a model marked as
// preview. The posted condition is in canPrint, which the print operation tests first.
std::optional<JobVoucherModel> MaterialReturnScreenState::printModel() const
{
    if (_lines.isEmpty() || !_jobNumber)
        return std::nullopt;
    JobVoucherModel voucher;
    voucher.voucherNumber = _returnNumber;
    voucher.type = JobVoucherType::materialReturn;
    voucher.jobNumber = *_jobNumber;
    // Takes the part after the last bar, so "J-12 | Pump repair" prints the title "Pump repair".
    voucher.jobTitle = _jobLabel.section(QLatin1Char('|'), -1).trimmed();
    voucher.customerCode = _customerCode;
    // This state holds no address, tax number or phone, only the customer code, so the three carry
    // fixed text.
    voucher.address = voucher.taxNumber = voucher.phone = QStringLiteral("PENDING");
    voucher.date = _returnDate;
    for (const MaterialReturnLine& line : _lines) {
        voucher.lines << JobVoucherLineItem{line.itemCode, line.name, line.unit, line.quantity, line.rate, line.amount};
        voucher.totalAmount += line.amount;
    }
    const QString remarks = _narration.trimmed();
    voucher.remarks = remarks.isEmpty()
        ? QStringLiteral("Material return rollback linked against original Material Issue ") + _sourceIssueNumber
        : remarks;
    voucher.preview = !_posted;
    return voucher;
}

void MaterialReturnScreenState::_executePrintReturnOperation(QWidget* context)
{
    if (!canPrint())
        return;
    if (const auto voucher = printModel())
        JobVoucherPrintService().executePrintJobWorkflow(context, *voucher);
}

// Reads the voucher, its items, its job card and its source issue before changing any member. If
// one of them fails, the return that was open stays as it was.
void MaterialReturnScreenState::_loadHistoricalReturnToWorkspace(qint64 returnId)
{
    setBusy(true);
    try {
        const QSqlDatabase db = DatabaseHelper::instance().database();
        // The type condition makes the id of another kind of voucher count as not found.
        const auto stored = sql::row(db, QStringLiteral("SELECT * FROM inventory_vouchers WHERE id = ? AND voucher_type = 'MATERIAL_RETURN'"),
                                     {returnId});
        if (!stored) {
            // This early return skips the common end of the method, so it has to drop busy itself.
            setBusy(false);
            userReport().error(QStringLiteral("Material return not found: it may have been deleted."));
            return;
        }
        // The left join keeps an item whose product has been deleted, and the order by id keeps
        // the lines in a fixed order on every opening.
        const QList<QVariantMap> items = sql::rows(
            db, QStringLiteral("SELECT i.*, p.item_code, p.name AS product_name, COALESCE(i.unit, p.unit) AS unit FROM inventory_voucher_items i "
                               "LEFT JOIN products p ON p.id = i.product_id WHERE i.voucher_id = ? ORDER BY i.id"),
            {returnId});
        // The job card and the issue are read with the return: when they cannot be, the return is not opened. What
        // is not stored (a job card or issue since deleted, a blank number or date) is shown blank, never made up.
        const std::optional<QVariantMap> job =
            sql::row(db, QStringLiteral("SELECT * FROM job_card WHERE id = ?"), {stored->value(QStringLiteral("job_id"))});
        const std::optional<QVariantMap> issue = sql::row(db, QStringLiteral("SELECT voucher_number FROM inventory_vouchers WHERE id = ?"),
                                                          {stored->value(QStringLiteral("parent_voucher_id"))});
        // Every stored figure is read before the desk takes any: one that cannot be read refuses the return whole.
        const QString returnNamed = QStringLiteral("Material Return ") + stored->value(QStringLiteral("voucher_number")).toString();
        QList<MaterialReturnLine> lines;
        for (int i = 0; i < items.size(); ++i) {
            const QVariantMap& item = items.at(i);
            const QString name = filledTextOr(item.value(QStringLiteral("item_name")), item.value(QStringLiteral("product_name")).toString());
            const StoredFigure::Row figure(item, StoredFigure::line(i + 1, name, returnNamed));
            const double quantity = figure("quantity", QStringLiteral("quantity"));
            const double rate = figure("rate", QStringLiteral("rate"));
            // The limit is set to the stored quantity, since the balance of the issue plays no
            // part in a posted return. The amount is worked out again from quantity and rate: 3 at
            // 2.5 gives 7.5.
            lines << MaterialReturnLine{item.value(QStringLiteral("product_id")).toLongLong(), item.value(QStringLiteral("item_code")).toString(),
                                        name, item.value(QStringLiteral("unit")).toString(), quantity, quantity, rate, quantity * rate, {}};
        }
        _posted = true;
        const QVariant parent = stored->value(QStringLiteral("parent_voucher_id"));
        _sourceIssueId = parent.isNull() ? std::nullopt : std::optional<qint64>(parent.toLongLong());
        _sourceIssueNumber = issue ? issue->value(QStringLiteral("voucher_number")).toString() : QString();
        // A missing job card gives an empty text, not an unset value. canPrint and printModel test
        // only whether the value is set, so such a return can still be printed.
        _jobNumber = job ? job->value(QStringLiteral("job_no")).toString() : QString();
        _jobLabel = job ? labelOfJob(*_jobNumber, job->value(QStringLiteral("job_title"))) : QString();
        _customerCode = job ? job->value(QStringLiteral("customer_code")).toLongLong() : 0;
        _returnNumber = stored->value(QStringLiteral("voucher_number")).toString();
        // A blank or unreadable stored date becomes an invalid QDateTime; today's date is not put
        // in its place.
        _returnDate = QDateTime::fromString(stored->value(QStringLiteral("voucher_date")).toString(), Qt::ISODate);
        _narration = stored->value(QStringLiteral("narration")).toString();
        _lines = lines;
        _clampedRow.reset();
    } catch (const std::exception& error) {
        const QString reason = AppUtils::errorText(error);
        qDebug().noquote() << QStringLiteral("Failed return logs translation sequence: ") + reason;
        userReport().error(QStringLiteral("Unable to open this material return.\n") + reason);
    }
    setBusy(false);
}

// Also the way to try again after a failed load, since it ends with the bootstrap.
void MaterialReturnScreenState::_resetMaterialReturnScreen()
{
    _lines.clear();
    _clampedRow.reset();
    _sourceIssueNumber = QStringLiteral("NONE SELECTED");
    _jobNumber.reset();
    _sourceIssueId.reset();
    _jobLabel = noJobLabel;
    _narration.clear();
    _posted = false;
    _returnDate = QDateTime::currentDateTime();
    // Comes last because its first setBusy call emits changed, and observers must then find the
    // link, lines and narration already cleared. It also fetches the new preview number; until
    // then the old one is still held.
    _bootstrapReturnEngine();
}
