#pragma once

#include "data/company_file/sql.h"
#include "presentation/framework/user_report.h"

#include <QObject>
#include <optional>

// State of the units of measure master: the active units, their search, and the create, edit and
// retire operations. A unit is never deleted; its code stays taken after it is retired.
class UnitsMasterScreenState : public QObject, public ReportsToUser {
    Q_OBJECT
public:
    explicit UnitsMasterScreenState(QObject* parent = nullptr);

    bool loading() const { return _loading; }
    const sql::Rows& allUnits() const { return _allUnits; }
    const sql::Rows& shownUnits() const { return _shownUnits; }
    // "<n> Units", n being the number of shown units.
    QString countText() const;
    QString searchText() const { return _searchText; }
    void setSearchText(const QString& text);

    // Reads the active units into both lists; the search text is applied again only when it next changes. A failure
    // is told with its reason and leaves both lists empty.
    void _loadUnits();
    void _filterUnits();

    // Outcome of a save from the unit form.
    struct SaveResult {
        bool saved = false;
        QString codeError;        // "Enter unit code"
        QString descriptionError; // "Enter description"
        QString failure;          // the database refused the write
    };
    // Creates a unit (no `unit` given) or changes the description of `unit`; reloads after a save.
    SaveResult saveUnit(const std::optional<sql::Row>& unit, const QString& code, const QString& description);
    // Retires the unit and reloads; false, told with the reason, when the database refused.
    bool retireUnit(const sql::Row& unit);
    // The question asked before a unit is retired: how many products carry it, when any do.
    static QString deleteQuestion(const sql::Row& unit);

signals:
    void changed();

private:
    bool _loading = true;
    sql::Rows _allUnits;
    sql::Rows _shownUnits;
    QString _searchText;
};
