#pragma once

#include <QHash>
#include <QMap>
#include <QSqlDatabase>
#include <QStringList>
#include <gtest/gtest.h>

#include <functional>

// The one oracle of the posting tests. After any sequence of postings on a company file:
//  - every account's current_balance equals, in the company's minor units, the sum of amount × account_sign of its
//    journal lines (opening balances enter the books as journal lines; opening_balance is not added again),
//    and no journal line names an account that does not exist;
//  - every product's stock_quantity equals its opening stock plus the sum of quantity × stock_multiplier
//    of its item rows;
//  - every journal header has debits equal to credits to the minor unit (journals of the voucher types named as
//    unbalanced are left out: postings whose balance rests on the caller's figures).
// And around a posting that fails: nothing in the file changed (snapshot / unchangedSince).
class BooksChecker {
public:
    // Remembers the opening stock of every product there is now (its stock less its movements so far).
    explicit BooksChecker(QSqlDatabase db);
    // Remembers the opening stock of products added since (the ones already remembered keep theirs).
    void rememberOpeningStock();
    // From now on every product's opening stock counts as 0: all of its stock must have entered by postings.
    void assumeNoOpeningStock();

    ::testing::AssertionResult booksAreSound(const QStringList& unbalancedVoucherTypes = {}) const;

    // Row count and content digest of every table of the file.
    using Snapshot = QMap<QString, QPair<int, QByteArray>>;
    Snapshot snapshot() const;
    ::testing::AssertionResult unchangedSince(const Snapshot& before) const;

private:
    QStringList accountProblems() const;
    QStringList stockProblems() const;
    QStringList journalProblems(const QStringList& unbalancedVoucherTypes) const;

    QSqlDatabase _db;
    QHash<qint64, double> _openingStock;
    bool _noOpeningStock = false;
};

// Expects the action to be refused: it throws AppException carrying exactly `message`, and nothing in the file
// the checker watches changed.
void expectRefused(const BooksChecker& books, const std::function<void()>& action, const QString& message);

// Rows as lines of text, one per row: the given columns' values joined by blanks ("-" for null), to compare stored
// rows with the ones a test expects.
QStringList rowsAsText(const QList<QVariantMap>& rows, const QStringList& columns);
