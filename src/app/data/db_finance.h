#pragma once

#include "data/report_rows.h"

#include <QDate>
#include <QList>
#include <QVariantMap>

// Ledger reads of the open company for the finance reports. Like every query group it works on
// DatabaseHelper's connection; it writes nothing.
namespace FinanceQueries {

// The account's statement for the calendar days from..to (both included): the net of its lines dated before
// `from` and its lines dated within, oldest first (then in posting order). Stored dates are compared as
// calendar dates, so a bare day and a date-time of that day count alike; a date that is no date counts nowhere.
// Throws AppException("Target ledger chart profile not found.") for an unknown account.
GeneralLedgerReport generateGeneralLedgerReport(int accountCode, const QDate& from, const QDate& to);

// Every account (all columns), by parent_header, then name.
QList<QVariantMap> getAccountsForLedgerLookup();

// Every account in code order with the net of all its lines (0 without lines), rounded to the company's decimals.
QList<AccountMovement> accountMovements();

} // namespace FinanceQueries
