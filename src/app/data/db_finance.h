#pragma once

#include "data/report_rows.h"

#include <QDate>
#include <QList>
#include <QVariantMap>

// Ledger reads of the open company for the finance reports. Like every query group it works on
// DatabaseHelper's connection; it writes nothing.
namespace FinanceQueries {

// The figures of the account's statement for the calendar days from..to (both included), summed in one pass
// over its lines: the net of its lines dated before `from`, the debit and credit totals and the number of its
// lines dated within, and the closing balance. Stored dates are compared as calendar dates, so a bare day and a
// date-time of that day count alike; a date that is no date counts nowhere. A start after the end gives the
// balance before the start and no lines. Throws AppException("Target ledger chart profile not found.") for an
// unknown account.
LedgerSummary ledgerSummary(int accountCode, const QDate& from, const QDate& to);

// Up to `limit` lines of the statement (all when below 0) in statement order (stored date text, then voucher,
// then line): those after the line `after` (none: from the first), less the first `skip` of them; `backwards`
// reads from the last line towards the first instead (`after` then being the line after them). Accounts with many
// lines are read by walking the period's vouchers in date order, so a page costs about what it holds and skips.
QList<LedgerPosting> ledgerPage(const LedgerSummary& statement, const LedgerPosting* after, int skip, int limit,
                                bool backwards = false);

// The account's statement with every line of the period: its summary's balance brought forward and the lines.
GeneralLedgerReport generateGeneralLedgerReport(int accountCode, const QDate& from, const QDate& to);

// Every account (all columns), by parent_header, then name.
QList<QVariantMap> getAccountsForLedgerLookup();

// Every account in code order with the net of all its lines (0 without lines), rounded to the company's decimals.
QList<AccountMovement> accountMovements();

} // namespace FinanceQueries
