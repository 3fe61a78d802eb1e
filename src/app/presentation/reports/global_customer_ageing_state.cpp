/*
 * Computes the open bill amounts by age for customers or suppliers and makes a PDF of them. A load
 * takes the currency from the company profile, reads the party rows at the clock's time, sums
 * their buckets, then stores both and emits changed(). The PDF is built from those held rows and
 * totals, not from a new read. The constructor loads nothing, so the owner has to start the first
 * load.
 */
#include "presentation/reports/global_customer_ageing_state.h"

#include "data/company_file/database_helper.h"
#include "data/documents_out/pdf_financial_helper.h"
#include "presentation/framework/app_utils.h"
#include "core/number_text.h"

#include <QDebug>
#include <cmath>

GlobalCustomerAgingScreenState::GlobalCustomerAgingScreenState(QObject* parent)
    : QObject(parent), _clock([] { return QDateTime::currentDateTime(); })
{
}

void GlobalCustomerAgingScreenState::_generateGlobalAgingPipeline()
{
    _isLoading = true;
    emit changed();
    // Gathered in locals and stored at the end, so listeners to the changed() above still find the
    // earlier rows with their own totals.
    QList<PartyLedger::PartyAgeing> rows;
    BillAgeing::Buckets totals;
    try {
        // Taken first, because the totals are set up with its decimals.
        _currency.take(DatabaseHelper::instance().getCompanyProfile());
        rows = PartyLedger::ageing(_accountType, _clock());
        totals = BillAgeing::Buckets(_currency.decimals);
        for (const PartyLedger::PartyAgeing& party : rows)
            totals.add(party.buckets);
        _loadFailure.clear();
    } catch (const std::exception& error) {
        _loadFailure = AppUtils::errorText(error);
        qWarning().noquote() << "Ageing report load error:" << _loadFailure;
        userReport().error(QStringLiteral("Unable to load the ageing report: ") + _loadFailure);
        // The rows may already be filled when summing throws, so both results are reset.
        rows.clear();
        totals = BillAgeing::Buckets(_currency.decimals);
    }
    _rows = rows;
    _totals = totals;
    _isLoading = false;
    emit changed();
}

void GlobalCustomerAgingScreenState::setAccountType(const QString& type)
{
    if (type == _accountType)
        return;
    _accountType = type;
    emit changed();
    _generateGlobalAgingPipeline();
}

QString GlobalCustomerAgingScreenState::_formatCurrency(double amount) const
{
    // Tests for exact zero; a small amount that is not zero is still written as money.
    if (amount == 0)
        return QStringLiteral("-");
    return _currency.bracketed(amount);
}

std::optional<GlobalCustomerAgingScreenState::PrintOut> GlobalCustomerAgingScreenState::_triggerGlobalAgingPdfExport()
{
    // A report that loaded without parties passes this check and can be printed.
    if (_isLoading || !_loadFailure.isEmpty()) {
        userReport().error(QStringLiteral("The ageing report did not load, so there is nothing to print: ") + _loadFailure);
        return std::nullopt;
    }
    try {
        const QVariantMap company = DatabaseHelper::instance().getCompanyProfile().value_or(QVariantMap());
        return PrintOut{PdfFinancialHelper::generateGlobalAgingReportPdf(company, _accountType, _rows, _totals),
                        QStringLiteral("Global_%1_Aging_Report.pdf").arg(_accountType)};
    } catch (const std::exception& error) {
        qWarning().noquote() << "❌ PDF Error:" << AppUtils::errorText(error);
        userReport().error(QStringLiteral("Failed to Generate PDF: ") + AppUtils::errorText(error));
        return std::nullopt;
    }
}
