#pragma once

#include <QDate>
#include <QSqlDatabase>
#include <QString>
#include <QVariantMap>
#include <optional>

// Finance account heads of the chart of accounts (codes below 100000): the one allocator of new account codes
// (finance heads and party accounts alike), and the creation and renaming of heads.
namespace AccountHeads {

// The codes a new account may take: above `after`, up to and including `last`.
struct CodeRange {
    int after = 0;
    int last = 0;
};

// The range of a parent header's own heads: ASSETS 1100-1999, LIABILITIES 2100-2999, EQUITY 3100-3999,
// INCOME 4100-4999, EXPENSES 5100-5999 (the company's fixed accounts lie below them). Throws for any other header.
CodeRange codeRange(const QString& parentHeader);

// The next code of the range: one above the highest code in use within it (gaps below it are never reused), or the
// first code of an empty range. Throws AppException when the range is full.
int nextCode(const QSqlDatabase& db, const CodeRange& range);

// The state a new account of the company's own is stored with: its profile's `state_region` as stored, or null when
// the company has no profile or it stores no state (never the column's default, a state nobody chose).
QVariant companyState(const QSqlDatabase& db);

// The account type a new head of the parent header takes (ASSETS: the sub-type's own, see assetTypes()).
QString defaultAccountType(const QString& parentHeader);

struct NewHead {
    QString name;            // stored trimmed, letter case as typed
    QString parentHeader;    // one of the ranges above
    QString accountType;
    double opening = 0;      // 0 or more; above 0 posts the opening journal against the owner's capital 3001
    QDate postedOn = QDate::currentDate();
};

// In one transaction: the head under the next code of its parent header's range, in the company's state
// (companyState), and, with an opening amount, its
// opening journal "OPJV-<code>" of type JOURNAL (the head debited, 3001 credited, both balances moved by the
// journal). Refused, writing nothing (AppException): a blank name, a name that an account already has (letter case
// and surrounding blanks aside: "An account with this name already exists."), a negative or non-finite opening, a
// full range, a missing 3001 ("Owner's Capital account missing."), a database failure. Returns the new code.
int createHead(const NewHead& head);

// Sets the head's name (trimmed); nothing else of it changes. Refused as createHead refuses a blank or used name
// (the head's own name in another letter case is its own); throws when no account has the code.
void renameHead(int code, const QString& name);

// An account (code and name) whose name equals `name` apart from letter case and surrounding blanks; with a parent
// header, only among the accounts under it.
std::optional<QVariantMap> findByName(const QString& name, const QString& parentHeader = QString());

} // namespace AccountHeads
