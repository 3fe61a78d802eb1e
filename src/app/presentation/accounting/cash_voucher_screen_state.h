#pragma once

#include "core/company_currency.h"
#include "core/number_text.h"
#include "data/postings/cash_vouchers.h"
#include "presentation/documents/paged_rows.h"
#include "presentation/framework/user_report.h"
#include "presentation/framework/leave_guard.h"

#include <QDateTime>
#include <QList>
#include <QObject>
#include <QString>
#include <QVariantMap>
#include <functional>
#include <optional>

// One row of the allocation grid: an open bill of the party (its outstanding, unsigned, and the side of its
// balance) or a manual row (an advance, or a bill the ledger does not hold), with what the user entered for it.
struct AllocationRow {
    QString key;          // the bill number of an open bill; "MANUAL_ROW_<epoch ms>" for a manual row
    bool manual = false;
    QString billNo;       // open bill: its number
    QString billDate;     // open bill: its earliest bill date
    double amount = 0;    // open bill: the outstanding, unsigned; 0 for a manual row
    int accountSign = 1;  // open bill: 1 for a debit balance, -1 for a credit balance
    int side = -1;        // the side it is settled on: +1 Dr, -1 Cr
    QString split;                          // the amount allocated, as typed (a zero in the company's decimals at first)
    QString manualBillNo;                   // manual row: "Bill No *"
    QString manualBillDate;                 // manual row: the bill date, yyyy-MM-dd
    QString error;                          // the split's (or the manual date's) message from the last SAVE
};

// State of the receipt and payment screens (one design; the kind decides the party, the sides and the texts):
// the voucher entry, the allocation of its amount over the party's open bills and manual rows, the save that
// posts it, and the history of saved vouchers. Amounts are compared in the company's minor units.
class CashVoucherScreenState : public QObject, public ReportsToUser {
    Q_OBJECT
public:
    using Kind = CashVouchers::Kind;

    explicit CashVoucherScreenState(Kind kind, QObject* parent = nullptr);

    // The clock of "now" (tests set a fixed one); it gives the voucher and instrument dates of a new state.
    void setClock(std::function<QDateTime()> clock);

    Kind kind() const { return _kind; }
    bool receipt() const { return _kind == Kind::Receipt; }
    // The texts that differ between the two screens.
    QString partyType() const;              // "CUSTOMER" / "SUPPLIER"
    QString noPartyCaption() const;         // "Select a Customer Account..." / "Select a Supplier Account..."
    QString partyDialogTitle() const;       // "Select Customer Account" / "Select Supplier Account"

    bool isLoading() const { return _isLoading; }
    bool allocationOpen() const { return _allocationOpen; }
    bool saving() const { return _saving; }
    const QList<QVariantMap>& partyAccounts() const { return _partyAccounts; }
    const QList<QVariantMap>& filteredPartyAccounts() const { return _filteredPartyAccounts; }
    const QList<QVariantMap>& cashBankAccounts() const { return _cashBankAccounts; }
    const QList<AllocationRow>& allocationRows() const { return _allocationRows; }
    // The saved vouchers read so far (newest first, a page at a time) and how many there are in all.
    const QList<QVariantMap>& pastVouchers() const { return _pastVouchers.rows(); }
    int pastVoucherCount() const { return _pastVoucherCount; }
    bool hasMorePastVouchers() const { return _pastVouchers.hasMore(); }
    // Appends the next page of the history (historyAppended); false when there was none or it could not be read
    // (reported).
    bool _loadMorePastVouchers();
    std::optional<int> selectedPartyCode() const { return _selectedPartyCode; }
    QString selectedPartyName() const { return _selectedPartyName; }
    std::optional<int> cashBankCode() const { return _cashBankCode; }
    QString partySearch() const { return _partySearch; }
    QString narration() const { return _narration; }
    QString amountText() const { return _amountText; }
    // What a typed amount (the total or a split) says at once while it cannot be read: "Not a number"; nothing for
    // a number or blank text. Such an amount counts as 0 until it is mended.
    static QString unreadableAmount(const QString& text);
    // Why the typed amount cannot be posted, shown under it: not a number, finer or larger than the company's figures.
    QString amountProblem() const;
    // The party and the typed amount, narration and instrument details while not saved (see LeaveGuard::entries).
    QString unsavedEntries() const
    {
        const bool typed = _selectedPartyCode || NumberText::read(_amountText, 0.0) != 0.0
                           || !_narration.trimmed().isEmpty() || !_instrumentNo.trimmed().isEmpty()
                           || !_instrumentBank.trimmed().isEmpty();
        return LeaveGuard::entries(0, typed);
    }
    QString instrumentNo() const { return _instrumentNo; }
    QString instrumentBank() const { return _instrumentBank; }
    std::optional<QDate> instrumentDate() const { return _instrumentDate; }
    std::optional<QString> instrumentType() const { return _instrumentType; }
    QString currencySymbol() const { return _currencySymbol; }
    int decimalPlaces() const { return _decimalPlaces; }
    CompanyCurrency currency() const { return {_currencySymbol, _decimalPlaces, _currencyRead}; }
    QDate voucherDate() const { return _voucherDate; }
    QString voucherDateText() const { return _voucherDateText; }

    // Cash mode: the selected account is a cash account of the list (no instrument is entered or stored).
    bool _isCashPaymentMode() const;
    // The total amount as typed (0 when empty or unreadable), the signed sum of the splits (each × its side) and
    // what is left to allocate (receipt: total + sum; payment: total − sum), each in the company's decimals.
    double _topLevelTotalPaymentAmount() const;
    double _totalVoucherPaymentAllocatedSum() const;
    double _unallocatedRemainingPool() const;
    // SAVE is open once the grid is ready, the total is above 0 and nothing is left to allocate, while no save runs.
    bool canSave() const;
    // The last load failed: nothing it would have read is shown, and nothing is saved until a load succeeds.
    bool loadFailed() const { return _loadFailed; }

    // Opening: the voucher date's text, then the load.
    void open();
    // Reads the accounts, the company profile and the history.
    void _loadCoreDependencies();

    void setNarration(const QString& text);
    void setAmountText(const QString& text);
    void setInstrumentNo(const QString& text);
    void setInstrumentBank(const QString& text);
    void setInstrumentType(const QString& type);
    void setInstrumentDate(const QDate& date);
    void setVoucherDate(const QDate& date);
    // "Payment Mode": the account received into or paid from, with the instrument rules of cash and bank.
    void selectAccount(int code);

    // The party dialog: filter by name or account type (case ignored), and the choice of a party.
    void setPartySearch(const QString& text);
    void chooseParty(const QVariantMap& account);

    // FETCH BILLS: the party's open bills replace the grid.
    void _fetchUnsettledInvoices();
    // + ADD ROW: a manual row at the end of the grid.
    void _addNewBlankManualBillRow();
    void setSplit(int row, const QString& text);
    void setSide(int row, int side);
    void setManualBillNo(int row, const QString& text);
    void setManualBillDate(int row, const QString& text);
    // Puts what is left to allocate, up to the row's outstanding, into the row's split.
    void _allocateFullAmount(int row);

    // SAVE: checks every row, posts the voucher and starts a new one. Returns whether it was posted.
    bool _submitItemizedAllocation();

    // The bills a saved voucher settled, for its detail dialog.
    QList<QVariantMap> settledBills(qint64 voucherId) const;

signals:
    void formChanged();          // header fields, accounts, party, loading, saving
    void rowsReset();            // rows added or replaced
    void rowChanged(int index);  // one row's values or message
    void totalsChanged();
    void historyChanged();
    void historyAppended(int from); // the history rows from `from` on were read and added

private:
    // Empties the grid and forgets every row's entries.
    void _clearDynamicRowAllocationWidgets();
    qint64 splitMinor(const AllocationRow& row) const;
    qint64 remainingMinor() const;
    // Applies the split and manual-date rules to every row; false when any row fails.
    bool checkRows();
    // The voucher the form holds, as posted.
    CashVouchers::CashVoucher voucher() const;
    bool paymentAccountCanPay(double amount);
    void setVoucherDateValue(const QDate& date);

    Kind _kind;
    std::function<QDateTime()> _clock = [] { return QDateTime::currentDateTime(); };
    bool _isLoading = true;
    bool _loadFailed = false;
    bool _allocationOpen = false;
    bool _saving = false;
    QList<QVariantMap> _partyAccounts;
    QList<QVariantMap> _filteredPartyAccounts;
    QList<QVariantMap> _cashBankAccounts;
    QList<AllocationRow> _allocationRows;
    PagedRows _pastVouchers;
    int _pastVoucherCount = 0;
    std::optional<int> _selectedPartyCode;
    QString _selectedPartyName;
    std::optional<int> _cashBankCode;
    QString _partySearch;
    QString _narration;
    QString _amountText;
    QString _instrumentNo;
    QString _instrumentBank;
    std::optional<QDate> _instrumentDate;
    std::optional<QString> _instrumentType = QStringLiteral("CHEQUE");
    QString _currencySymbol;
    int _decimalPlaces = 2;
    bool _currencyRead = false;
    QDate _voucherDate;
    QString _voucherDateText;
};

// The receipt's state: customers, money received into a cash or bank account.
class CashReceiptScreenState : public CashVoucherScreenState {
    Q_OBJECT
public:
    explicit CashReceiptScreenState(QObject* parent = nullptr) : CashVoucherScreenState(Kind::Receipt, parent) {}
};

// The payment's state: suppliers, money paid out of a cash or bank account.
class CashPaymentScreenState : public CashVoucherScreenState {
    Q_OBJECT
public:
    explicit CashPaymentScreenState(QObject* parent = nullptr) : CashVoucherScreenState(Kind::Payment, parent) {}
};
