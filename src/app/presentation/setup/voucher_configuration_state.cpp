/*
 * Loads the configurable rows of voucher_sequences, lets one of them be edited as text and writes
 * it back. Rows go from allVouchers through the search into visibleVouchers, and
 * _loadVoucherToEditor copies one into selected and _texts. The setters change only those editor
 * values and raise hasUnsavedChanges; _saveVoucher validates them, updates the database row and
 * then refreshes the copies in memory. The voucher type is the key that ties the copies and the
 * stored row together. Until _loadVouchers has selected a row, saving and reset do nothing.
 */
#include "presentation/setup/voucher_configuration.h"

#include "core/app_date.h"
#include "core/app_exception.h"
#include "core/voucher_number.h"
#include "presentation/framework/app_utils.h"
#include "data/company_file/database_helper.h"
#include "data/company_file/sql.h"

#include <QDebug>
#include <QRegularExpression>
#include <algorithm>
#include <climits>

namespace {

using Text = VoucherConfigurationState::Text;

QString orEmpty(const std::optional<QString>& text)
{
    return text.value_or(QString());
}

// Saved texts are never null: an empty field is stored as the empty text.
QString saved(const QString& text)
{
    const QString trimmed = text.trimmed();
    return trimmed.isNull() ? QStringLiteral("") : trimmed;
}

// Clamps before narrowing to int, so an oversized entry cannot wrap round: "3000000000" becomes
// INT_MAX rather than a negative number. Text that is not a whole number gives 0.
int paddingOf(const QString& text)
{
    return static_cast<int>(std::clamp<qint64>(VoucherConfigurationState::_safeInt(text), INT_MIN, INT_MAX));
}

} // namespace

void VoucherConfigurationState::setText(Text field, const QString& value)
{
    QString& current = _texts[static_cast<int>(field)];
    // Writing back the text already held is not an edit, so a field filled from the state leaves
    // hasUnsavedChanges alone.
    if (current == value)
        return;
    current = value;
    if (field != Text::VoucherType)
        _markDirty();
}

void VoucherConfigurationState::setPrintHeader(bool on)
{
    // Unlike setText, this makes no comparison with the old value: each call counts as an edit, so
    // code that only mirrors the state into a check box must not end up here.
    printHeader = on;
    _markDirty();
}

void VoucherConfigurationState::setPrintLogo(bool on)
{
    printLogo = on;
    _markDirty();
}

void VoucherConfigurationState::setSearchText(const QString& text)
{
    searchText = text;
    _filterVouchers();
}

void VoucherConfigurationState::_loadVouchers()
{
    try {
        const auto profile = DatabaseHelper::instance().getCompanyProfile();
        yearLabel = profile ? DatabaseHelper::voucherYearLabel(AppDate::parse(profile->value(QStringLiteral("fy_start_date"))),
                                                               AppDate::parse(profile->value(QStringLiteral("fy_end_date"))))
                            : QString();
    } catch (const std::exception& e) {
        const QString reason = AppUtils::errorText(e);
        qDebug().noquote() << reason;
        // A failed year label does not stop the load: the rows below are still read, and
        // previewLine shows "----" in place of the year.
        yearLabel.clear();
        userReport().error(QStringLiteral("Unable to read the financial year of the numbering.\n") + reason);
    }
    try {
        QList<VoucherConfigurationModel> rows;
        for (const QVariantMap& row : sql::rows(DatabaseHelper::instance().database(),
                                                QStringLiteral("SELECT * FROM voucher_sequences WHERE configurable = ? "
                                                               "ORDER BY voucher_type"),
                                                {1}))
            rows << VoucherConfigurationModel::fromMap(row);
        allVouchers = rows;
        visibleVouchers = rows;
        if (!visibleVouchers.isEmpty())
            _loadVoucherToEditor(visibleVouchers.first());
    } catch (const std::exception& e) {
        // Nothing to edit rather than a form that could be saved over numbering that did not load.
        const QString reason = AppUtils::errorText(e);
        qDebug().noquote() << reason;
        allVouchers.clear();
        visibleVouchers.clear();
        // Without a selection _saveVoucher returns at once, so texts still held in _texts cannot
        // be written.
        selected.reset();
        hasUnsavedChanges = false;
        userReport().error(QStringLiteral("Unable to load the voucher numbering.\n") + reason);
    }
    // Reached after a failure too, so loading always ends. The signal sent by _loadVoucherToEditor
    // above went out while isLoading was still true, which is why another one has to follow.
    isLoading = false;
    emit changed();
}

void VoucherConfigurationState::_filterVouchers()
{
    const QString query = searchText.trimmed().toLower();
    if (query.isEmpty()) {
        visibleVouchers = allVouchers;
    } else {
        visibleVouchers.clear();
        // The display name is searched as well because the raw type has underscores: "sales i"
        // finds SALES_INVOICE only through "sales invoice".
        for (const VoucherConfigurationModel& row : allVouchers)
            if (row.voucherType.toLower().contains(query) || orEmpty(row.printTitle).toLower().contains(query)
                || _beautifyVoucherType(row.voucherType).toLower().contains(query))
                visibleVouchers << row;
    }
    // The editor follows the list: a row filtered out gives way to the first row shown (or to none). Edits not
    // saved yet are never dropped this way: their row stays in the editor until saved, reset or discarded.
    const bool selectionShown = selected && std::any_of(visibleVouchers.cbegin(), visibleVouchers.cend(), [this](const auto& row) {
        // The selection is a copy and not a pointer into the lists, so it is recognised by its
        // type.
        return row.voucherType == selected->voucherType;
    });
    if (!selectionShown && !hasUnsavedChanges) {
        if (visibleVouchers.isEmpty()) {
            selected.reset();
            // Cleared directly, since setText would mark the window changed. A later search that
            // shows rows finds no selection and loads its first row.
            for (QString& text : _texts)
                text.clear();
        } else {
            _loadVoucherToEditor(visibleVouchers.first());
            // _loadVoucherToEditor has already emitted changed().
            return;
        }
    }
    emit changed();
}

QString VoucherConfigurationState::_beautifyVoucherType(const QString& voucherType)
{
    QStringList pieces = voucherType.toLower().split(QLatin1Char('_'));
    // Two underscores in a row give an empty piece, which has no first character to raise; it
    // survives as an extra space in the joined name.
    for (QString& piece : pieces)
        if (!piece.isEmpty())
            piece[0] = piece[0].toUpper();
    return pieces.join(QLatin1Char(' '));
}

void VoucherConfigurationState::_loadVoucherToEditor(const VoucherConfigurationModel& row)
{
    // reset() passes *selected, so row can refer to selected itself: clearing selected before row
    // is read would break that call.
    selected = row;
    // The texts are set without setText, which would mark the freshly loaded row as edited. The
    // signal waits until the last field is in place, so listeners never see two rows mixed.
    _texts[static_cast<int>(Text::VoucherType)] = row.voucherType;
    _texts[static_cast<int>(Text::Prefix)] = row.prefix;
    _texts[static_cast<int>(Text::Padding)] = QString::number(row.paddingLength);
    // A stored last counter of 7 is shown as "8"; _saveVoucher takes the one off again.
    _texts[static_cast<int>(Text::Counter)] = QString::number(row.lastCounter + 1);
    _texts[static_cast<int>(Text::PrintTitle)] = orEmpty(row.printTitle);
    _texts[static_cast<int>(Text::TaxVariation)] = orEmpty(row.taxVariation);
    _texts[static_cast<int>(Text::PartyLabel)] = orEmpty(row.partyLabel);
    _texts[static_cast<int>(Text::LeftSign)] = orEmpty(row.leftSignatory);
    _texts[static_cast<int>(Text::CenterSign)] = orEmpty(row.centerSignatory);
    _texts[static_cast<int>(Text::RightSign)] = orEmpty(row.rightSignatory);
    _texts[static_cast<int>(Text::FooterNote)] = orEmpty(row.footerNote);
    printHeader = row.printHeader;
    printLogo = row.printLogo;
    hasUnsavedChanges = false;
    emit changed();
}

void VoucherConfigurationState::_markDirty()
{
    const bool wasOff = !hasUnsavedChanges;
    hasUnsavedChanges = true;
    // Only the first edit after a load or save emits changed(). A view of typed text, such as
    // headingText, cannot count on a signal for each later edit.
    if (wasOff)
        emit changed();
}

bool VoucherConfigurationState::isWholeNumber(const QString& text)
{
    static const QRegularExpression whole(QRegularExpression::anchoredPattern(QStringLiteral("[+-]?[0-9]+")));
    const QString trimmed = text.trimmed();
    if (!whole.match(trimmed).hasMatch())
        return false;
    // The pattern settles the form and the conversion settles the range: " +7 " passes both, "1e3"
    // fails the pattern, and a number of twenty nines matches but does not fit 64 bits.
    bool ok = false;
    trimmed.toLongLong(&ok);
    return ok;
}

qint64 VoucherConfigurationState::_safeInt(const QString& text)
{
    // The 0 for unusable text looks the same as a typed "0", so a caller that must tell them apart
    // asks isWholeNumber first, as _validate does.
    return isWholeNumber(text) ? text.trimmed().toLongLong() : 0;
}

std::optional<QString> VoucherConfigurationState::_validate() const
{
    if (text(Text::Prefix).trimmed().isEmpty())
        return QStringLiteral("Prefix cannot be empty");
    if (!isWholeNumber(text(Text::Padding)))
        return QStringLiteral("Padding should be numeric");
    if (!isWholeNumber(text(Text::Counter)))
        return QStringLiteral("Counter should be numeric");
    // Safe to convert only after the check above, otherwise "abc" would be reported as a counter
    // below 1. The lower limit of 1 keeps the stored last counter at 0 or more.
    const qint64 next = _safeInt(text(Text::Counter));
    if (next < 1)
        return QStringLiteral("Next Counter should be 1 or more");
    // A counter may start again at 1 under a new year label, but never issue a number that is stored already.
    if (!yearLabel.isEmpty()) {
        // Composed from the same trimmed prefix and clamped padding that _saveVoucher stores, so
        // the number tested is the one the saved row would give next.
        const QString number = VoucherNumber::compose(text(Text::Prefix).trimmed(), yearLabel, paddingOf(text(Text::Padding)), next);
        if (DatabaseHelper::voucherNumberInUse(DatabaseHelper::instance().database(), number))
            return QStringLiteral("%1 is already used by a stored document: set a Next Counter above the last number used")
                .arg(number);
    }
    return std::nullopt;
}

bool VoucherConfigurationState::_saveVoucher()
{
    if (!selected)
        return false;
    const QString failed = QStringLiteral("The voucher configuration could not be saved: ");
    try {
        if (const std::optional<QString> message = _validate()) {
            userReport().error(*message);
            return false;
        }
    } catch (const std::exception& e) { // the check of the stored numbers could not be read
        const QString reason = AppUtils::errorText(e);
        qDebug().noquote() << QStringLiteral("Voucher configuration check failed: ") + reason;
        userReport().error(failed + reason);
        return false;
    }
    // The voucher type is not passed, as it is the key of the row. Designated initializers must
    // follow the order in which the struct declares its fields, so a new one goes in at its
    // declared place.
    const VoucherConfigurationModel updated = selected->copyWith({
        .centerSignatory = saved(text(Text::CenterSign)),
        .footerNote = saved(text(Text::FooterNote)),
        .lastCounter = _safeInt(text(Text::Counter)) - 1,
        .leftSignatory = saved(text(Text::LeftSign)),
        .paddingLength = paddingOf(text(Text::Padding)),
        .prefix = saved(text(Text::Prefix)),
        .printHeader = printHeader,
        .printLogo = printLogo,
        .partyLabel = saved(text(Text::PartyLabel)),
        .taxVariation = saved(text(Text::TaxVariation)),
        .printTitle = saved(text(Text::PrintTitle)),
        .rightSignatory = saved(text(Text::RightSign)),
    });
    int written = 0;
    try {
        QVariantMap values = updated.toMap();
        QStringList assignments;
        QVariantList binds;
        // Column names and values are collected in one pass, so each "?" lines up with its value.
        // The voucher type for the WHERE clause has to be appended last.
        for (auto it = values.cbegin(); it != values.cend(); ++it) {
            assignments << it.key() + QStringLiteral(" = ?");
            binds << it.value();
        }
        binds << updated.voucherType;
        written = sql::exec(DatabaseHelper::instance().database(),
                            QStringLiteral("UPDATE voucher_sequences SET %1 WHERE voucher_type = ?")
                                .arg(assignments.join(QStringLiteral(", "))),
                            binds);
    } catch (const std::exception& e) {
        const QString reason = AppUtils::errorText(e);
        qDebug().noquote() << QStringLiteral("Voucher configuration update failed: ") + reason;
        userReport().error(failed + reason);
        return false;
    }
    // A count other than 1 means the row was not there to update. The lists, the selection and the
    // unsaved mark stay as they were, so the typed values remain in the editor.
    if (written != 1) {
        userReport().error(failed + QStringLiteral("the numbering of %1 is no longer stored").arg(updated.voucherType));
        return false;
    }
    // Both lists hold their own copies of the row, so each needs the new values.
    for (QList<VoucherConfigurationModel>* list : {&allVouchers, &visibleVouchers})
        for (VoucherConfigurationModel& row : *list)
            if (row.voucherType == updated.voucherType) {
                row = updated;
                break;
            }
    // From here reset() goes back to the values just saved, not to those first loaded.
    selected = updated;
    hasUnsavedChanges = false;
    emit changed();
    userReport().success(QStringLiteral("Voucher updated Successfully!"));
    return true;
}

void VoucherConfigurationState::reset()
{
    if (selected)
        _loadVoucherToEditor(*selected);
}

QString VoucherConfigurationState::listTitle(const VoucherConfigurationModel& row)
{
    // The document type's own name: a print title such as "TAX INVOICE" may be shared by several types.
    return _beautifyVoucherType(row.voucherType);
}

QString VoucherConfigurationState::previewLine(const VoucherConfigurationModel& row, const QString& yearLabel)
{
    // Works from the row's stored values, so typed edits show in the preview only once they are
    // saved.
    return QStringLiteral("Preview: ") + VoucherNumber::compose(row.prefix, yearLabel.isEmpty() ? QStringLiteral("----") : yearLabel,
                                                                row.paddingLength, row.lastCounter + 1);
}

QString VoucherConfigurationState::headingText() const
{
    // A title of blanks counts as none and gives way to the display name; with no selection
    // either, the heading is empty.
    const QString typed = text(Text::PrintTitle).trimmed();
    if (!typed.isEmpty() || !selected)
        return typed;
    return _beautifyVoucherType(selected->voucherType);
}
