#pragma once

#include "data/reads/party_ledger.h"
#include "presentation/framework/user_report.h"
#include "core/company_currency.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QObject>
#include <functional>
#include <optional>

// State of the ageing report: every customer or every supplier with the open amount of its bills by age, and
// the totals of all of them.
class GlobalCustomerAgingScreenState : public QObject, public ReportsToUser {
    Q_OBJECT
public:
    explicit GlobalCustomerAgingScreenState(QObject* parent = nullptr);

    bool isLoading() const { return _isLoading; }
    QString accountType() const { return _accountType; }
    const QList<PartyLedger::PartyAgeing>& rows() const { return _rows; }
    const BillAgeing::Buckets& totals() const { return _totals; }
    const CompanyCurrency& currency() const { return _currency; }

    // Computes the rows and totals of the held type; rows and totals are replaced together. A failed read
    // reports "Unable to load the ageing report: <reason>" and leaves no rows, no totals and nothing to print.
    void _generateGlobalAgingPipeline();
    // Why the last load failed ("" when it worked).
    const QString& loadFailure() const { return _loadFailure; }
    // "CUSTOMER" or "SUPPLIER"; another type than the held one recomputes.
    void setAccountType(const QString& type);

    // "-" for 0, else "<symbol> <amount>", in parentheses below 0: "(₹ 150.00)".
    QString _formatCurrency(double amount) const;

    struct PrintOut {
        QByteArray bytes;
        QString fileName;
    };
    // The held report as a PDF, "Global_<type>_Aging_Report.pdf"; nothing after reporting "Failed to Generate PDF:
    // <reason>", or after a failed load.
    std::optional<PrintOut> _triggerGlobalAgingPdfExport();

    // The clock of the ageing (tests fix it).
    void setClock(std::function<QDateTime()> clock) { _clock = std::move(clock); }

signals:
    void changed();

private:
    bool _isLoading = true;
    QString _loadFailure;
    QString _accountType = QStringLiteral("CUSTOMER");
    QList<PartyLedger::PartyAgeing> _rows;
    BillAgeing::Buckets _totals;
    CompanyCurrency _currency;
    std::function<QDateTime()> _clock;
};
