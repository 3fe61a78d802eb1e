/*
 * Holds the parties, the selected party and its open bills, and works out the running balance, net
 * position and ageing from them. Selecting a party runs one chain: selectParty stores its code,
 * name and type, the fetch reads its bills, and the rebuild turns them into rows and totals and
 * ends the loading state. Results are put together in local variables and stored before the
 * closing signal, so listeners see rows, buckets and net that belong together. The parties load
 * also takes the currency whose decimals the sums use, so it has to come before the first
 * selection.
 */
#include "presentation/reports/outstanding_statement_state.h"

#include "data/company_file/database_helper.h"
#include "data/documents_out/pdf_financial_helper.h"
#include "presentation/framework/app_utils.h"
#include "core/money.h"
#include "core/number_text.h"

#include <QDebug>
#include <cmath>

OutstandingStatementScreenState::OutstandingStatementScreenState(QObject* parent)
    : QObject(parent), _clock([] { return QDateTime::currentDateTime(); })
{
}

// Keeps only the customer and supplier accounts. Both database reads come before the loop, so a
// failure in either leaves an empty list, with the reason kept in _partiesFailure for the list's
// pane.
void OutstandingStatementScreenState::_loadAvailableTradingParties()
{
    _isLoading = true;
    emit partiesChanged();
    QList<QVariantMap> parties;
    _partiesFailure.clear();
    try {
        const QList<QVariantMap> accounts = DatabaseHelper::instance().getAllChartOfAccounts();
        _currency.take(DatabaseHelper::instance().getCompanyProfile());
        for (const QVariantMap& account : accounts) {
            const QString type = account.value(QStringLiteral("account_type")).toString();
            if (type == QLatin1String("CUSTOMER") || type == QLatin1String("SUPPLIER"))
                parties << account;
        }
    } catch (const std::exception& error) {
        qWarning().noquote() << "Outstanding statement parties load error:" << AppUtils::errorText(error);
        _partiesFailure = QStringLiteral("Unable to load the parties: %1").arg(AppUtils::errorText(error));
        userReport().error(_partiesFailure);
    }
    _allParties = parties;
    _shownParties = parties;
    _isLoading = false;
    emit partiesChanged();
}

// Filters from the full list each time, so shortening the text brings parties back. The type is
// searched too: "supp" finds the suppliers.
void OutstandingStatementScreenState::_filterLeftRegistrySearch(const QString& text)
{
    const QString query = text.toLower().trimmed();
    if (query.isEmpty()) {
        _shownParties = _allParties;
    } else {
        _shownParties.clear();
        for (const QVariantMap& party : _allParties)
            for (const char* key : {"name", "code", "account_type"})
                if (party.value(QString::fromLatin1(key)).toString().toLower().contains(query)) {
                    _shownParties << party;
                    // One matching field is enough; without the break a party matching by name and
                    // code would be listed twice.
                    break;
                }
    }
    emit partiesChanged();
}

void OutstandingStatementScreenState::selectParty(const QVariantMap& party)
{
    const QVariant name = party.value(QStringLiteral("name"));
    const QVariant type = party.value(QStringLiteral("account_type"));
    _selectedPartyCode = party.value(QStringLiteral("code")).toInt();
    // What the party stores: no name or type is made up for one that has none.
    _selectedPartyName = name.toString().trimmed();
    _selectedAccountType = type.toString().trimmed();
    // Announces the new party before its bills are read; the rows are still the previous ones
    // until the rebuild replaces them.
    emit statementChanged();
    _fetchLedgerStatementsForSelectedParty(*_selectedPartyCode);
}

// Reads the bills and always goes on to the rebuild, which also ends the loading state. When the
// read throws, the list is still empty, so the previous party's rows and totals are cleared.
void OutstandingStatementScreenState::_fetchLedgerStatementsForSelectedParty(int partyCode)
{
    _isLoading = true;
    emit statementChanged();
    QList<PartyLedger::OpenBill> bills;
    try {
        bills = PartyLedger::openBills(partyCode);
        _loadFailure.clear();
    } catch (const std::exception& error) {
        // No other party's figures stay under this party's name, and no balance stands for bills not read.
        _loadFailure = AppUtils::errorText(error);
        qWarning().noquote() << "Outstanding statement load error:" << _loadFailure;
        userReport().error(QStringLiteral("The bills of %1 could not be read: %2").arg(partyLabel(), _loadFailure));
    }
    _rebuildLedgerStatementRows(bills);
}

void OutstandingStatementScreenState::_rebuildLedgerStatementRows(const QList<PartyLedger::OpenBill>& bills)
{
    const int d = _currency.decimals;
    // Taken once, so that all bills of a statement are aged against the same moment.
    const QDateTime now = _clock();
    QList<OutstandingRow> rows;
    BillAgeing::Buckets buckets(d);
    qint64 running = 0; // in minor units, so that bills that cancel out leave exactly 0
    // With two decimals, bills of 100.10 and -40.05 add up as 10010 - 4005 = 6005, giving running
    // balances of 100.10 and 60.05. The rows keep the order in which the bills were read, and the
    // net is the last running balance.
    for (const PartyLedger::OpenBill& bill : bills) {
        const double amount = bill.balance;
        running += Money::minor(amount, d);
        buckets.add(BillAgeing::bucket(bill.billDay, now), amount);
        rows.append({bill.billDay.isEmpty() ? QStringLiteral("N/A") : bill.billDay,
                     bill.billNo.isEmpty() ? QStringLiteral("-") : bill.billNo,
                     // A sales invoice's bill carries its own number as the bill number.
                     !bill.voucherNumber.isEmpty() ? bill.voucherNumber
                         : bill.billNo.isEmpty()   ? QStringLiteral("-")
                                                   : bill.billNo,
                     amount > 0 ? amount : 0,
                     amount < 0 ? -amount : 0, Money::fromMinor(running, d)});
    }
    _rows = rows;
    _buckets = buckets;
    _netBalance = Money::fromMinor(running, d);
    _isLoading = false;
    emit statementChanged();
}

// Needs a party, at least one bill and a successful read. It says nothing about a load in
// progress; callers check isLoading for that.
bool OutstandingStatementScreenState::canExport() const
{
    return _selectedPartyCode && !_rows.isEmpty() && _loadFailure.isEmpty();
}

// Prints the rows, buckets and net already held, so the PDF agrees with the screen; only the
// company profile is read again. Returns nullopt when there is nothing to export, or after
// reporting a refusal or an error.
std::optional<OutstandingStatementScreenState::PrintOut> OutstandingStatementScreenState::_executePdfPrinterTaskRoutine()
{
    if (!canExport())
        return std::nullopt;
    // The balance is signed by the party's side: a statement is not printed for a party whose side is not stored.
    if (_selectedAccountType != QLatin1String("CUSTOMER") && _selectedAccountType != QLatin1String("SUPPLIER")) {
        userReport().error(QStringLiteral("The statement of %1 was not printed: %2")
                               .arg(partyLabel(), _selectedAccountType.isEmpty()
                                                      ? QStringLiteral("the party has no account type stored, so the side of its balance is not known.")
                                                      : QStringLiteral("its account type \"%1\" is neither CUSTOMER nor SUPPLIER, so the side of its balance is not known.")
                                                            .arg(_selectedAccountType)));
        return std::nullopt;
    }
    try {
        const QVariantMap company = DatabaseHelper::instance().getCompanyProfile().value_or(QVariantMap());
        const QString code = QString::number(*_selectedPartyCode);
        // A minimal party from the selection, used only when the loop below does not find the code
        // in the loaded list. An empty name is passed as a null value, not as text.
        QVariantMap party{{QStringLiteral("name"), _selectedPartyName.isEmpty() ? QVariant() : QVariant(_selectedPartyName)},
                          {QStringLiteral("account_type"), _selectedAccountType}};
        for (const QVariantMap& row : _allParties)
            if (row.value(QStringLiteral("code")).toString() == code) {
                party = row;
                break;
            }
        const QByteArray bytes = PdfFinancialHelper::generateOutstandingStatementPdf(
            code, _selectedAccountType, _buckets, company, _rows, party, _netBalance);
        // The milliseconds in the name keep later exports of the same party from sharing a file
        // name.
        return PrintOut{bytes, QStringLiteral("Outstanding_Statement_%1_%2.pdf").arg(code).arg(_clock().toMSecsSinceEpoch())};
    } catch (const std::exception& error) {
        qWarning().noquote() << "❌ PDF Generation Error:" << AppUtils::errorText(error);
        userReport().error(QStringLiteral("Failed to Generate Outstanding Statement: ") + AppUtils::errorText(error));
        return std::nullopt;
    }
}

QString OutstandingStatementScreenState::shownPartyName() const
{
    return _selectedPartyName.isEmpty() ? CompanyCurrency::notRead() : _selectedPartyName;
}

QString OutstandingStatementScreenState::shownAccountType() const
{
    return _selectedAccountType.isEmpty() ? CompanyCurrency::notRead() : _selectedAccountType;
}

// Names the party in messages: one with code 1204 and no name reads "party 1204".
QString OutstandingStatementScreenState::partyLabel() const
{
    return _selectedPartyName.isEmpty() && _selectedPartyCode ? QStringLiteral("party %1").arg(*_selectedPartyCode)
                                                              : _selectedPartyName;
}

// Drops the sign, because sided expresses it as "Dr" or "Cr".
QString OutstandingStatementScreenState::money(double amount) const
{
    return NumberText::money(_currency.symbol, std::fabs(amount), _currency.decimals);
}

QString OutstandingStatementScreenState::sided(double amount, bool zeroIsDebit) const
{
    const qint64 minor = Money::minor(amount, _currency.decimals);
    const bool debit = minor > 0 || (minor == 0 && zeroIsDebit);
    return money(amount) + (debit ? QStringLiteral(" Dr") : QStringLiteral(" Cr"));
}
