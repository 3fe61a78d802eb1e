#pragma once

#include "core/company_currency.h"
#include "presentation/framework/user_report.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QVariantMap>
#include <optional>

// One posting in a job's cost ledger.
struct JobLedgerRow {
    QString postingDate; // yyyy-MM-dd
    QString voucherType;
    QString head;
    QString narration;
    double amount = 0;
    int sign = 1;        // +1 a charge to the job, -1 a credit (material returned, income)
    double signedAmount() const { return amount * sign; }
};

// The rows of one cost head, in read order, and their signed sum.
struct JobLedgerHeadGroup {
    QString head;
    QList<JobLedgerRow> rows;
    double subtotal = 0;
};

// The job ledger statement without widgets: every job card, the search over them, the selected card's cost ledger
// grouped by head with subtotals and the overall total. It only reads.
class JobLedgerScreenState : public QObject, public ReportsToUser {
    Q_OBJECT
public:
    explicit JobLedgerScreenState(QObject* parent = nullptr);

    // "<symbol> 150.00", or "(<symbol> 25.50)" below zero (a value that rounds to zero included).
    static QString formatAmount(double value, const QString& symbol, int decimals);
    QString _formatAccountingAmount(double value) const { return CompanyCurrency{_currencySymbol, _decimalPlaces, _currencyRead}.bracketed(value); }

    bool isBusy() const { return _busy; }
    const QList<QVariantMap>& jobs() const { return _jobs; }
    const QList<QVariantMap>& shownJobs() const { return _shown; }
    const std::optional<QVariantMap>& selectedJob() const { return _selected; }
    const QList<JobLedgerRow>& rows() const { return _rows; }
    // False after a failed read of the selected card's ledger: its rows and total are not known.
    bool ledgerRead() const { return _ledgerRead; }
    QString currencySymbol() const { return _currencySymbol; }
    int decimalPlaces() const { return _decimalPlaces; }
    // The rows by head, the heads in the order they first occur ("UNCATEGORIZED" for a row without one).
    QList<JobLedgerHeadGroup> groups() const;
    double total() const;

    // Every job card (job_no descending) and the currency; the first card is selected and its ledger read. A
    // failure is reported with its reason and leaves no job card and no ledger shown.
    void _bootstrapLedgerScreen();
    // Reads the job card's ledger rows; a failure is reported with its reason and shows no rows (never those of
    // the card shown before).
    void _hydrateLedgerForJob(qint64 jobId);
    // The job cards whose number or title contains the text, case ignored, spaces kept.
    void _filterJobsSearchQueue(const QString& text);
    void selectJob(const QVariantMap& job);

signals:
    void changed();

private:
    bool _busy = false;
    QList<QVariantMap> _jobs;
    QList<QVariantMap> _shown;
    std::optional<QVariantMap> _selected;
    QList<JobLedgerRow> _rows;
    bool _ledgerRead = true;
    QString _currencySymbol;
    int _decimalPlaces = 2;
    bool _currencyRead = false;
};
