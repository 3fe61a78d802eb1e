#include "presentation/accounting/closing_voucher_screen_state.h"

#include "core/app_date.h"
#include "core/app_exception.h"
#include "data/database_helper.h"
#include "core/money.h"
#include "core/number_text.h"

#include <QDebug>
#include <cmath>

ClosingVoucherScreenState::ClosingVoucherScreenState(QObject* parent) : QObject(parent) {}

QString ClosingVoucherScreenState::money(double amount) const
{
    return NumberText::money(_currency.symbol, amount, _currency.decimals);
}

QString ClosingVoucherScreenState::resultText() const
{
    return _netProfit >= 0 ? QStringLiteral("NET PROFIT: %1 (CREDIT)").arg(money(_netProfit))
                           : QStringLiteral("NET LOSS: %1 (DEBIT)").arg(money(-_netProfit));
}

void ClosingVoucherScreenState::initState()
{
    _closingDate = QDate::currentDate();
    _dateText = AppDate::format(_closingDate);
    _loadClosingCoreDependencies();
}

void ClosingVoucherScreenState::_loadClosingCoreDependencies()
{
    _isLoading = true;
    emit changed();
    try {
        _currency.load();
        _pastClosings = FinanceQueries::getPastClosingVouchersLog();
    } catch (const AppException& e) {
        qWarning().noquote() << "Closing journal load error:" << e.message();
        userReport().error(QStringLiteral("Unable to load the closing journals."));
    }
    _generateNextJvNumber();
    _isLoading = false;
    emit changed();
}

void ClosingVoucherScreenState::_generateNextJvNumber()
{
    try {
        _numberText = DatabaseHelper::instance().getNextVoucherNumberPlaceholder(QStringLiteral("CLOSING_JV"));
    } catch (const AppException&) {
        _numberText = QStringLiteral("CLS/2026/0001");
    }
    emit changed();
}

void ClosingVoucherScreenState::setClosingDate(const QDate& date)
{
    if (!date.isValid() || date == _closingDate)
        return;
    _closingDate = date;
    _dateText = AppDate::format(date);
    _closingLines.clear();
    _netProfit = 0;
    emit changed();
}

void ClosingVoucherScreenState::setNarration(const QString& text)
{
    _narration = text;
}

void ClosingVoucherScreenState::_retrieveJournalData()
{
    _isLoading = true;
    emit changed();
    try {
        QList<ClosingLine> lines;
        qint64 netMinor = 0; // credit balances less debit balances
        for (const FinanceQueries::NominalBalance& balance : FinanceQueries::getNominalBalancesForClosing(_closingDate)) {
            const int side = balance.netBalance >= 0 ? 1 : -1;
            lines.push_back({balance.code, balance.name, std::abs(balance.netBalance), side});
            netMinor -= Money::minor(balance.netBalance, _currency.decimals);
        }
        _closingLines = lines;
        _netProfit = Money::fromMinor(netMinor, _currency.decimals);
        _isLoading = false;
        emit changed();
        if (lines.isEmpty())
            userReport().info(QStringLiteral("No Nominal Balance found for the Given Date..!"));
    } catch (const AppException& e) {
        _isLoading = false;
        emit changed();
        userReport().error(QStringLiteral("Error Retrieving Data for Closing JV : ") + e.message());
    }
}

QString ClosingVoucherScreenState::postConfirmation() const
{
    return QStringLiteral("This will post Voucher #%1, zeroing out all nominal accounts and posting the net balance to "
                          "Retained Earnings (A/c 3002). Continue?")
        .arg(_numberText);
}

bool ClosingVoucherScreenState::_postClosingJournalVoucher()
{
    if (_closingLines.isEmpty() || _isLoading)
        return false;
    _isLoading = true;
    emit changed();
    try {
        FinanceQueries::postClosingJournalVoucher(_closingLines, _narration.trimmed(), _closingDate);
    } catch (const AppException& e) {
        qWarning().noquote() << "Closing journal post error:" << e.message();
        _isLoading = false;
        emit changed();
        userReport().error(QStringLiteral("Posting failed for Closing JV.."));
        return false;
    }
    userReport().success(QStringLiteral("Closing Journal Voucher Posted Successfully!"));
    _closingLines.clear();
    _netProfit = 0;
    _loadClosingCoreDependencies();
    return true;
}

QList<FinanceQueries::ClosingSlipLine> ClosingVoucherScreenState::slipLines(qint64 headerId)
{
    try {
        return FinanceQueries::closingSlipLines(headerId);
    } catch (const AppException& e) {
        qWarning().noquote() << "Closing slip error:" << e.message();
        userReport().error(QStringLiteral("Unable to read the closing journal."));
        return {};
    }
}

bool ClosingVoucherScreenState::deleteClosing(qint64 headerId)
{
    try {
        FinanceQueries::deleteClosingJournalVoucher(headerId);
    } catch (const AppException& e) {
        qWarning().noquote() << "Closing journal delete error:" << e.message();
        userReport().error(QStringLiteral("Deleting Closing JV failed..."));
        return false;
    }
    userReport().success(QStringLiteral("Closing Journal Voucher Deleted Successfully!"));
    _loadClosingCoreDependencies();
    return true;
}
