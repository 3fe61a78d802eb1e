#pragma once

#include "data/reads/financial_statements.h"
#include "presentation/framework/user_report.h"

#include <QByteArray>
#include <QColor>
#include <QObject>
#include <QString>
#include <functional>
#include <optional>

// The side on which an account's balance normally lies; it only chooses the colour of an amount.
enum class NaturalBalance { debit, credit };

// State of the financial statements cockpit: the three statements of the open company (FinancialStatements),
// the company's currency symbol and decimals, the selected tab, and the load and print operations.
class FinancialCockpitScreenState : public QObject, public ReportsToUser {
    Q_OBJECT
public:
    enum Tab { TrialBalance = 0, ProfitAndLoss = 1, BalanceSheet = 2 };

    explicit FinancialCockpitScreenState(QObject* parent = nullptr);

    bool isLoading() const { return _isLoading; }
    const FinancialStatements& statements() const { return _statements; }
    QString currencySymbol() const { return _currencySymbol; }
    int decimalPlaces() const { return _decimalPlaces; }
    int selectedTab() const { return _selectedTab; }
    void setSelectedTab(int tab);

    // Reads the profile (its symbol and decimals, kept as they are without one) and the statements. A failed
    // read reports "Unable to load the statements: <reason>" and leaves the statements empty and unprintable, so
    // no stale or made-up figure stays on screen or goes on paper.
    void _loadVectorFinancialStatements();
    // Why the last load failed ("" when it worked).
    const QString& loadFailure() const { return _loadFailure; }

    // A finished print: the PDF of the selected tab and its file name.
    struct PrintOut {
        QByteArray bytes;
        QString fileName;
    };
    // The PDF of the selected tab with the figures held now (no reload), named "<Statement>_<epoch ms>.pdf";
    // nothing after reporting "Print Generation Error : <error>".
    std::optional<PrintOut> _triggerDirectReportPrintingPipeline();
    // The clock of the file names (tests fix it).
    void setClock(std::function<qint64()> clock) { _clock = std::move(clock); }

    // "₹ 1250.00": the symbol, then the value with the company's decimals, as the printed statements show it.
    QString amountText(double amount) const;
    // The sign form: "₹ (1250.00)" below 0, else amountText.
    QString signedText(double amount) const;
    // A figure in its section's natural sign: a credit-natured figure (revenue, a liability, equity, a profit)
    // turned positive, so only a figure against its section's nature (a loss, a liability in debit) is bracketed.
    QString naturalText(NaturalBalance side, double amount) const;
    // Green when the amount stands on the account's natural side (a credit below 0, a debit 0 or above), else red.
    static QColor sideColour(NaturalBalance side, double amount);

    static const QColor green; // #388E3C
    static const QColor red;   // #D32F2F

signals:
    void changed();

private:
    bool _isLoading = true;
    FinancialStatements _statements;
    QString _currencySymbol;
    int _decimalPlaces = 2;
    bool _currencyRead = false;
    int _selectedTab = TrialBalance;
    QString _loadFailure;
    std::function<qint64()> _clock;
};
