/*
 * Ties an SQL transaction to the lifetime of an object: construction begins it, and destruction
 * rolls it back unless commit() went through.
 */
#include "data/transaction.h"

#include "core/app_exception.h"
#include "data/sql.h"

#include <QDebug>

Transaction::Transaction(QSqlDatabase db) : _db(std::move(db))
{
    sql::exec(_db, QStringLiteral("BEGIN"));
    _open = true;
}

Transaction::~Transaction()
{
    if (!_open)
        return;
    try {
        sql::exec(_db, QStringLiteral("ROLLBACK"));
    } catch (const std::exception& e) {
        qWarning().noquote() << "Rollback failed:" << e.what();
    }
}

void Transaction::commit()
{
    sql::exec(_db, QStringLiteral("COMMIT"));
    // Not reached when COMMIT throws, so the destructor still rolls back.
    _open = false;
}
