/*
 * Keeps two lists, the active units as read and the part of them that matches the search, and
 * carries out the writes on units. A successful write ends in a full reload, which refills both
 * lists and emits changed. Database errors of type AppException are caught here and turned into a
 * report, a result field or a cautious question, so callers need not handle them.
 */
#include "presentation/masters/units_master_screen_state.h"

#include "core/app_exception.h"
#include "data/company_file/database_helper.h"
#include "data/postings/db_inventory.h"

#include <QDebug>

UnitsMasterScreenState::UnitsMasterScreenState(QObject* parent) : QObject(parent) {}

QString UnitsMasterScreenState::countText() const
{
    return QStringLiteral("%1 Units").arg(_shownUnits.size());
}

void UnitsMasterScreenState::setSearchText(const QString& text)
{
    _searchText = text;
    _filterUnits();
}

void UnitsMasterScreenState::_loadUnits()
{
    _loading = true;
    try {
        _allUnits = InventoryQueries::getActiveUnits();
        _shownUnits = _allUnits;
    } catch (const AppException& e) {
        // No unit list stands for the one that could not be read.
        qWarning().noquote() << "ERROR :" << e.message();
        _allUnits.clear();
        _shownUnits.clear();
        userReport().error(QStringLiteral("Unable to load the units.\n") + e.message());
    }
    // Reached after success and failure alike, so loading ends and listeners are told either way.
    _loading = false;
    emit changed();
}

void UnitsMasterScreenState::_filterUnits()
{
    // " Pc " becomes "pc" and finds the code "PCS". The filter starts from the full list each
    // time, so shortening the text brings rows back.
    const QString query = _searchText.trimmed().toLower();
    if (query.isEmpty()) {
        _shownUnits = _allUnits;
    } else {
        _shownUnits.clear();
        for (const sql::Row& unit : _allUnits)
            if (unit.value(QStringLiteral("unit_code")).toString().toLower().contains(query)
                || unit.value(QStringLiteral("unit_name")).toString().toLower().contains(query))
                _shownUnits.append(unit);
    }
    emit changed();
}

UnitsMasterScreenState::SaveResult UnitsMasterScreenState::saveUnit(const std::optional<sql::Row>& unit, const QString& code,
                                                                    const QString& description)
{
    SaveResult result;
    // Both fields are checked before returning, so both messages can appear at once. An existing
    // unit's code is not checked, as it is not written.
    if (!unit && code.trimmed().isEmpty())
        result.codeError = QStringLiteral("Enter unit code");
    if (description.trimmed().isEmpty())
        result.descriptionError = QStringLiteral("Enter description");
    if (!result.codeError.isEmpty() || !result.descriptionError.isEmpty())
        return result;

    const QString newCode = code.trimmed().toUpper();
    try {
        if (unit)
            InventoryQueries::updateUnit({{"id", unit->value(QStringLiteral("id"))}, {"unit_name", description.trimmed()}});
        else
            InventoryQueries::insertUnit({{"unit_code", newCode}, {"unit_name", description.trimmed()}, {"is_active", 1}, {"is_default", 0}});
    } catch (const AppException& e) {
        // Recognised by the word UNIQUE in the database's message. Retired units keep their codes,
        // so the clash may be with one the list does not show.
        const bool taken = !unit && e.message().contains(QStringLiteral("UNIQUE"), Qt::CaseInsensitive);
        result.failure = taken ? QStringLiteral("Unit code \"%1\" already exists (active or retired).").arg(newCode) : e.message();
        return result;
    }
    // The write stands even if the reload fails; _loadUnits reports that failure on its own.
    result.saved = true;
    _loadUnits();
    return result;
}

QString UnitsMasterScreenState::deleteQuestion(const sql::Row& unit)
{
    const QString name = unit.value(QStringLiteral("unit_name")).toString();
    int inUse = 0;
    try {
        inUse = InventoryQueries::countProductsWithUnit(unit.value(QStringLiteral("unit_code")).toString());
    } catch (const AppException& e) {
        // A failed count does not block the deletion; the question says that the use is unknown.
        qWarning().noquote() << "ERROR :" << e.message();
        return QStringLiteral("\"%1\" may be in use: the products that carry it could not be counted (%2).\n\nDelete it anyway?")
            .arg(name, e.message());
    }
    if (inUse == 0)
        return QStringLiteral("Delete \"%1\" ?").arg(name);
    return QStringLiteral("\"%1\" is the unit of %2 %3. They keep it, but it is no longer offered for products.\n\n"
                          "Delete it anyway?")
        .arg(name)
        .arg(inUse)
        .arg(inUse == 1 ? QStringLiteral("product") : QStringLiteral("products"));
}

bool UnitsMasterScreenState::retireUnit(const sql::Row& unit)
{
    try {
        // Clears no product's unit here; the list is reloaded only on success and stays as it was
        // after a refusal.
        InventoryQueries::deactivateUnit(unit.value(QStringLiteral("id")).toLongLong());
    } catch (const AppException& e) {
        qWarning().noquote() << "ERROR :" << e.message();
        userReport().error(QStringLiteral("Unit not deleted.\n") + e.message());
        return false;
    }
    _loadUnits();
    return true;
}
