/*
 * Loads the open company's three statements and turns the held figures into screen text and PDFs.
 * A load replaces currency and statements together and emits changed before and after reading, so
 * listeners can redraw both times. Printing and formatting then work from those held figures
 * without loading the statements again. Loading starts out true, so printing is refused until the
 * first load has ended.
 */
#include "presentation/reports/financial_cockpit_state.h"

#include "data/company_file/database_helper.h"
#include "data/documents_out/pdf_financial_helper.h"
#include "presentation/framework/app_utils.h"
#include "core/money.h"
#include "core/number_text.h"
#include "core/company_currency.h"

#include <QDateTime>
#include <cmath>

const QColor FinancialCockpitScreenState::green(0x38, 0x8E, 0x3C);
const QColor FinancialCockpitScreenState::red(0xD3, 0x2F, 0x2F);

FinancialCockpitScreenState::FinancialCockpitScreenState(QObject* parent)
    : QObject(parent), _clock([] { return QDateTime::currentMSecsSinceEpoch(); })
{
}

void FinancialCockpitScreenState::setSelectedTab(int tab)
{
    // An unchanged or out-of-range tab is dropped without a signal, so a view that writes its own
    // tab back on changed causes no loop. With BalanceSheet at 2, a value of 3 is ignored.
    if (tab == _selectedTab || tab < TrialBalance || tab > BalanceSheet)
        return;
    _selectedTab = tab;
    emit changed();
}

void FinancialCockpitScreenState::_loadVectorFinancialStatements()
{
    _isLoading = true;
    emit changed();
    try {
        // Starts from the held values, so whatever take() does not set survives. The fields are
        // written back only after the profile read returns; if that read throws, the old symbol
        // and decimals stay.
        CompanyCurrency currency{_currencySymbol, _decimalPlaces, _currencyRead};
        currency.take(DatabaseHelper::instance().getCompanyProfile());
        _currencySymbol = currency.symbol;
        _decimalPlaces = currency.decimals;
        _currencyRead = currency.read;
        _statements = FinancialStatements::load();
        _loadFailure.clear();
    } catch (const std::exception& error) {
        _statements = {};
        _loadFailure = AppUtils::errorText(error);
        userReport().error(QStringLiteral("Unable to load the statements: ") + _loadFailure);
    }
    _isLoading = false;
    emit changed();
}

std::optional<FinancialCockpitScreenState::PrintOut> FinancialCockpitScreenState::_triggerDirectReportPrintingPipeline()
{
    // A failed load leaves empty statements, which would otherwise print as a page without real
    // figures.
    if (_isLoading || !_loadFailure.isEmpty()) {
        userReport().error(QStringLiteral("The statements did not load, so there is nothing to print: ") + _loadFailure);
        return std::nullopt;
    }
    try {
        const QVariantMap company = DatabaseHelper::instance().getCompanyProfile().value_or(QVariantMap());
        const FinancialStatements& s = _statements;
        const QString stamp = QString::number(_clock()) + QStringLiteral(".pdf");
        switch (_selectedTab) {
        case ProfitAndLoss:
            return PrintOut{PdfFinancialHelper::generateProfitAndLossPdf(company, s.incomeRows, s.expenseRows, s.totalIncome,
                                                                          s.totalCostOfSales, s.grossResult,
                                                                          s.totalOperatingExpenses, s.netResult),
                            QStringLiteral("Profit_And_Loss_") + stamp};
        case BalanceSheet:
            return PrintOut{PdfFinancialHelper::generateBalanceSheetPdf(company, s.assetRows, s.liabilityRows, s.equityRows,
                                                                         s.netResult, s.totalAssets, s.totalFinancing),
                            QStringLiteral("Balance_Sheet_") + stamp};
        // Only TrialBalance reaches this branch, since setSelectedTab() admits no value outside
        // the enum.
        default:
            return PrintOut{PdfFinancialHelper::generateTrialBalancePdf(company, s.trialBalanceRows, s.totalDebit,
                                                                         s.totalCredit),
                            QStringLiteral("Trial_Balance_") + stamp};
        }
    } catch (const std::exception& error) {
        userReport().error(QStringLiteral("Print Generation Error : ") + AppUtils::errorText(error));
        return std::nullopt;
    }
}

QString FinancialCockpitScreenState::amountText(double amount) const
{
    return NumberText::money(_currencySymbol, amount, _decimalPlaces);
}

QString FinancialCockpitScreenState::signedText(double amount) const
{
    return CompanyCurrency{_currencySymbol, _decimalPlaces, _currencyRead}.bracketed(amount);
}

QString FinancialCockpitScreenState::naturalText(NaturalBalance side, double amount) const
{
    // Credit balances are held as negative numbers: a credit of -1250 is flipped and shows as
    // 1250.00, while +300 on a credit account becomes -300 and shows as (300.00).
    return signedText(side == NaturalBalance::credit ? -amount : amount);
}

QColor FinancialCockpitScreenState::sideColour(NaturalBalance side, double amount)
{
    const bool onSide = side == NaturalBalance::credit ? amount < 0 : amount >= 0;
    return onSide ? green : red;
}
