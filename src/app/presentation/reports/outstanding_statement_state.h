#pragma once

#include "data/reads/party_ledger.h"
#include "data/reads/report_rows.h"
#include "presentation/framework/user_report.h"
#include "core/company_currency.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QObject>
#include <QVariantMap>
#include <functional>
#include <optional>

// State of the outstanding statement: the customers and suppliers of the open company, the filter of their
// list, and the selected party's open bills with their running balance, net position and ageing.
class OutstandingStatementScreenState : public QObject, public ReportsToUser {
    Q_OBJECT
public:
    explicit OutstandingStatementScreenState(QObject* parent = nullptr);

    bool isLoading() const { return _isLoading; }
    const QList<QVariantMap>& allParties() const { return _allParties; }
    const QList<QVariantMap>& shownParties() const { return _shownParties; }
    const QList<OutstandingRow>& rows() const { return _rows; }
    std::optional<int> selectedPartyCode() const { return _selectedPartyCode; }
    // The selected party's name and account type as stored (trimmed; empty when it stores none).
    QString selectedPartyName() const { return _selectedPartyName; }
    QString selectedAccountType() const { return _selectedAccountType; }
    // The same as the heading shows them: "—" for what the party does not store.
    QString shownPartyName() const;
    QString shownAccountType() const;
    // The party as a message names it: its name, or "party <code>" when it has none.
    QString partyLabel() const;
    double netBalance() const { return _netBalance; }
    // Why the parties could not be read: "Unable to load the parties: <reason>" ("" when they were).
    const QString& partiesFailure() const { return _partiesFailure; }
    // Why the selected party's bills could not be read ("" when they were).
    const QString& loadFailure() const { return _loadFailure; }
    const BillAgeing::Buckets& buckets() const { return _buckets; }
    const CompanyCurrency& currency() const { return _currency; }

    // Reads the customers and suppliers (chart order) and the company's currency; the filter typed so far is
    // not applied to the new list. A failed read reports it, keeps why, and leaves an empty list.
    void _loadAvailableTradingParties();
    // Shows the parties whose name, code or type contains the text (lower-cased, trimmed); empty shows all.
    void _filterLeftRegistrySearch(const QString& text);
    // Selects the party (a row of the list) and loads its open bills.
    void selectParty(const QVariantMap& party);
    void _fetchLedgerStatementsForSelectedParty(int partyCode);
    // The rows, the net balance and the buckets of these bills, replaced together.
    void _rebuildLedgerStatementRows(const QList<PartyLedger::OpenBill>& bills);

    // A party is selected and has at least one open bill.
    bool canExport() const;
    struct PrintOut {
        QByteArray bytes;
        QString fileName;
    };
    // The statement held now as a PDF, "Outstanding_Statement_<code>_<epoch ms>.pdf"; nothing when there is
    // nothing to export, after refusing a party whose account type is neither CUSTOMER nor SUPPLIER (the side of
    // its balance), or after reporting "Failed to Generate Outstanding Statement".
    std::optional<PrintOut> _executePdfPrinterTaskRoutine();

    // "<symbol> <|amount|>" with the company's decimals, without a side.
    QString money(double amount) const;
    // money() with " Dr" or " Cr"; `zeroIsDebit` says on which side 0 stands.
    QString sided(double amount, bool zeroIsDebit = true) const;

    // The clock of the ageing and the file names (tests fix it).
    void setClock(std::function<QDateTime()> clock) { _clock = std::move(clock); }

signals:
    void partiesChanged();   // the list shown, or the loading of it
    void statementChanged(); // the selected party, its rows, figures or loading

private:
    bool _isLoading = true;
    QList<QVariantMap> _allParties;
    QList<QVariantMap> _shownParties;
    QList<OutstandingRow> _rows;
    std::optional<int> _selectedPartyCode;
    QString _selectedPartyName;
    QString _selectedAccountType = QStringLiteral("CUSTOMER");
    double _netBalance = 0;
    QString _loadFailure;
    QString _partiesFailure;
    BillAgeing::Buckets _buckets;
    CompanyCurrency _currency;
    std::function<QDateTime()> _clock;
};
