#pragma once

#include "core/company_currency.h"
#include "presentation/framework/user_report.h"

#include <QObject>
#include <QString>

// What the states of the journal screens (the contra journal, the multi-line journal, the year-end closing) share: the
// busy flag of a load or post, the open company's currency with its amounts as text, and the reports to the user.
class JournalScreenStateBase : public QObject, public ReportsToUser {
    Q_OBJECT
public:
    bool isLoading() const { return _isLoading; }
    QString currencySymbol() const { return _currency.symbol; }
    int decimalPlaces() const { return _currency.decimals; }
    // The symbol, a blank and the amount with the company's decimals.
    // "—" for an amount that could not be read.
    QString money(const std::optional<double>& amount) const
    {
        return amount ? _currency.amount(*amount) : _currency.known() ? CompanyCurrency::notRead() : QString();
    }

protected:
    explicit JournalScreenStateBase(QObject* parent) : QObject(parent) {}
    // Takes the company's currency from its profile; an amount field still at its untouched zero is written again
    // with the company's decimals.
    void takeCurrency(const std::optional<QVariantMap>& profile, QString& amountText)
    {
        const bool untouched = amountText == _currency.figure(0);
        _currency.take(profile);
        if (untouched)
            amountText = _currency.figure(0);
    }

    bool _isLoading = true;
    CompanyCurrency _currency;
};
