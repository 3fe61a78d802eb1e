#pragma once

#include "core/company_currency.h"
#include "model/credit_limit_check_result.h"

#include <QDialog>
#include <QString>

class QPushButton;

// The two warnings of the sales invoice save. Neither closes on a click outside it.

// "INSUFFICIENT STOCK": the shortage message in a scrollable text and one "OK".
class InsufficientStockDialog : public QDialog {
    Q_OBJECT
public:
    InsufficientStockDialog(const QString& message, QWidget* parent);
    QString message() const { return _message; }

private:
    QString _message;
};

// "Credit Limit Exceeded": the customer's limit, outstanding, this invoice and the projected outstanding;
// "Authorize & Continue" accepts, "Cancel" (or closing it) refuses.
class CreditLimitWarningDialog : public QDialog {
    Q_OBJECT
public:
    CreditLimitWarningDialog(const CreditLimitCheckResult& check, const CompanyCurrency& currency, QWidget* parent);
    // "Credit limit will be exceeded by <symbol> <excess>." in the company's currency.
    static QString excessText(const CreditLimitCheckResult& check, const CompanyCurrency& currency);
    QPushButton* authoriseButton() const { return _authorise; }
    QPushButton* cancelButton() const { return _cancel; }

    // Opens the dialog over `context` and waits for the answer: true when the user authorises.
    static bool _showCreditLimitWarningDialog(QWidget* context, const CreditLimitCheckResult& check,
                                              const CompanyCurrency& currency);

private:
    static QWidget* _creditLimitRow(const QString& label, const QString& amount, bool bold = false);

    QPushButton* _authorise = nullptr;
    QPushButton* _cancel = nullptr;
};
