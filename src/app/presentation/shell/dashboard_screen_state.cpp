// The dashboard's state: figures, profile values, low-stock rule and scorecard texts.
#include "presentation/shell/dashboard_screen.h"

#include "core/number_text.h"
#include "core/stored_text.h"
#include "presentation/widgets/icons.h"

#include "data/company_file/database_helper.h"
#include "data/secrets/secret_protection.h"
#include "data/company_file/sql.h"
#include "core/app_version.h"
#include "presentation/framework/app_utils.h"

#include <QDebug>
#include <cmath>

namespace {

// The stock of a product row: none counts as 0; a value that is not a number gives nothing.
std::optional<double> stockOf(const QVariantMap& product)
{
    const QVariant value = product.value(QStringLiteral("stock_quantity"));
    // Holds for a missing column as well as for a database NULL, since the map answers a missing
    // key with an invalid QVariant.
    if (value.isNull())
        return 0.0;
    bool ok = false;
    const double quantity = value.toDouble(&ok);
    if (!ok || std::isnan(quantity))
        return std::nullopt;
    return quantity;
}

} // namespace

DashboardScreenState::DashboardScreenState(QObject* parent) : QObject(parent), versionLabel(appVersion()) {}

void DashboardScreenState::_calculateBusinessMetrics()
{
    loading = true;
    // Sends the view to its progress page before the reads begin.
    emit changed();
    QString reason; // the first failure's
    // Runs one step and returns whether it finished, so one failing figure does not stop those
    // after it. If sales and payables both fail, both are logged but `reason` keeps the sales
    // error. Exceptions not derived from std::exception pass through.
    const auto read = [&reason](const std::function<void()>& step) {
        try {
            step();
            return true;
        } catch (const std::exception& e) {
            qDebug().noquote() << QStringLiteral("Metrics Calculation Error: %1").arg(QString::fromUtf8(e.what()));
            if (reason.isEmpty())
                reason = AppUtils::errorText(e);
            return false;
        }
    };
    // Cleared up front, so a step that throws leaves its figure empty. The profile values are not
    // cleared and keep their earlier contents if the profile cannot be read.
    todaySales.reset();
    cashAndBank.reset();
    dueFromCustomers.reset();
    owedToSuppliers.reset();
    DatabaseHelper& helper = DatabaseHelper::instance();
    // Amounts are only shown in the company's own currency: without the profile no figure is.
    const bool profileRead = read([&] {
        // Finding no profile is not a failure: nothing is thrown, the values stay as they were,
        // and the figures below are still read.
        if (const auto profile = helper.getCompanyProfile()) {
            currency = CompanyCurrency::fromProfile(*profile);
            industryType = textOr(*profile, "industry_type", QStringLiteral("GENERAL"));
            companyName = textOr(*profile, "company_name", QStringLiteral("Company Name"));
            taxRegime = textOr(*profile, "tax_regime"); // none named: no regime's returns are offered
            taxFlag = profile->value(QStringLiteral("tax_enabled")).toInt() == 1;
        }
    });
    if (profileRead) {
        read([&] { todaySales = helper.getTodaySales(today()); });
        read([&] { cashAndBank = helper.sumAccountBalances({QStringLiteral("CASH"), QStringLiteral("BANK")}); });
        read([&] { dueFromCustomers = helper.getReceivables(); });
        read([&] { owedToSuppliers = helper.getPayables(); });
    }
    // Runs even when the profile failed, because stock quantities need no currency.
    lowStockRead = read([&] {
        // Only products that can be low are read; the rule itself decides.
        lowStockRows = honestLowStockFilter(
            sql::rows(helper.database(), QStringLiteral("SELECT * FROM products WHERE stock_quantity IS NULL OR stock_quantity < 1 "
                                                        "ORDER BY name ASC")));
    });
    // The assignment is skipped when the query throws, so the rows of the previous calculation
    // would still be there.
    if (!lowStockRead)
        lowStockRows.clear();
    loading = false;
    // The view gets the results before the error is reported, so the message appears over figures
    // already marked as not available.
    emit changed();
    if (!reason.isEmpty())
        userReport().error(QStringLiteral("Some dashboard figures could not be read and are shown as not available.\n") + reason);
}

void DashboardScreenState::_loadOwnerViewConfig()
{
    try {
        // A damaged key file is told here, as the company opens, and set aside; it is never replaced unseen.
        if (const std::optional<QString> damaged = SecretProtection::keepDamagedKeyAside())
            userReport().error(*damaged);
        const auto config = DatabaseHelper::instance().getOwnerViewConfig();
        // A company with no stored settings counts as switched off, without an error.
        ownerViewEnabled = config && config->value(QStringLiteral("enabled")).toInt() == 1;
    } catch (const std::exception& e) {
        qDebug().noquote() << QStringLiteral("Owner View Config Error: %1").arg(QString::fromUtf8(e.what()));
        ownerViewEnabled = false;
        userReport().error(QStringLiteral("The Owner View settings could not be read, so SYNC OWNER VIEW is not offered: ")
                           + QString::fromUtf8(e.what()));
    }
    // Emitted on success and failure alike, so the SYNC button follows the new value either way.
    emit changed();
}

QList<QVariantMap> DashboardScreenState::honestLowStockFilter(const QList<QVariantMap>& products)
{
    QList<QVariantMap> low;
    for (const QVariantMap& product : products) {
        const auto stock = stockOf(product);
        // Less than one whole unit is low: 0.5, 0, -3 and a missing quantity are kept, while 1 and
        // anything that is not a number are left out. The input order is preserved.
        if (stock && *stock < 1)
            low.append(product);
    }
    return low;
}

QString DashboardScreenState::lowStockBadge(const QVariantMap& product)
{
    // A quantity that is not a number would read as out of stock here; honestLowStockFilter drops
    // such rows before they reach the panel.
    const double stock = stockOf(product).value_or(0.0);
    // Negative stock counts as out of stock too, while 0.5 goes on to the "ONLY ... LEFT" text.
    if (stock <= 0)
        return QStringLiteral("OUT OF STOCK");
    return QStringLiteral("ONLY %1 LEFT").arg(NumberText::quantity(stock));
}

QString DashboardScreenState::lowStockCodeLine(const QVariantMap& product)
{
    const QVariant code = product.value(QStringLiteral("item_code"));
    return QStringLiteral("Code: ") + (code.isNull() ? QStringLiteral("-") : code.toString());
}

QString DashboardScreenState::formatScorecardValue(const std::optional<double>& value, bool negativeInParentheses) const
{
    // An unread figure must not look like a real zero, so it gets words instead of an amount.
    if (!value)
        return unavailable;
    return negativeInParentheses ? currency.bracketed(*value) : currency.amount(*value);
}

QList<Scorecard> DashboardScreenState::scorecards() const
{
    // The order is a contract with DashboardScreen, which matches values to labels by index. The
    // supplier figure has its sign turned: a balance of -500 is shown as 500 owed, and one of 200
    // becomes -200 and goes to the bracketed form. An unread balance stays empty and is not
    // negated.
    return {
        {QStringLiteral("TODAY'S TOTAL SALES"), QStringLiteral("Sales closed today"), formatScorecardValue(todaySales, false),
         QColor(QStringLiteral("#2563eb")), Icons::text(Icons::receiptLong)},
        {QStringLiteral("AVAILABLE CASH & BANK"), QStringLiteral("Money available to spend"),
         formatScorecardValue(cashAndBank, false), QColor(QStringLiteral("#16a34a")), Icons::text(Icons::accountBalanceWallet)},
        {QStringLiteral("DUE FROM CUSTOMERS"), QStringLiteral("Uncollected sales"), formatScorecardValue(dueFromCustomers, true),
         QColor(QStringLiteral("#ea580c")), Icons::text(Icons::people)},
        {QStringLiteral("OWE TO SUPPLIERS"), QStringLiteral("Your pending vendor dues"),
         // Supplier balances stand in credit: what is owed reads positive, a supplier advance in brackets.
         formatScorecardValue(owedToSuppliers ? std::optional<double>(-*owedToSuppliers) : std::nullopt, true), QColor(QStringLiteral("#dc2626")), Icons::text(Icons::localShipping)},
    };
}

// Rereads nothing from the database; the signal alone makes the view redraw its heading and tiles
// for the new category.
void DashboardScreenState::selectCategory(const QString& category)
{
    selectedCategory = category;
    emit changed();
}

void DashboardScreenState::toggleSidebar()
{
    // Lasts as long as this state object; nothing here stores it.
    sidebarExpanded = !sidebarExpanded;
    emit changed();
}
