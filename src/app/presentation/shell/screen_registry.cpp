/*
 * Keeps two separate collections: a fixed list of the screens that are known, with the way each
 * opens, and a table of factories filled while the program runs. The two are joined only by the id
 * string, and nothing here checks one against the other. A screen can therefore be listed without
 * a factory, in which case create() gives nullptr.
 */
#include "presentation/shell/screen_registry.h"

#include <QHash>

namespace {

// The table is a local static so that it exists from the first call. Registrars are static objects
// in other source files, whose initialisation order is not fixed; a plain global table might not
// be constructed yet when one of them calls add().
QHash<QString, ScreenRegistry::Factory>& factories()
{
    static QHash<QString, ScreenRegistry::Factory> registered;
    return registered;
}

// An entry with only an id keeps the defaults and opens as a full page. {"UnitsMasterScreen",
// true, 450, 650} opens as a popup 450 wide and 650 high. knownIds() returns the ids in this
// order.
const QList<ScreenRegistry::Entry>& entries()
{
    static const QList<ScreenRegistry::Entry> known = {
        // Masters
        {QStringLiteral("InventoryScreen")},
        {QStringLiteral("PartiesScreen")},
        {QStringLiteral("UnitsMasterScreen"), true, 450, 650},
        {QStringLiteral("VoucherConfiguration"), true, 800, 700},
        {QStringLiteral("OwnerViewConfigScreen"), true, 500, 400},
        // Inventory
        {QStringLiteral("FastPosBillingScreen")},
        {QStringLiteral("PurchaseOrderScreen")},
        {QStringLiteral("PurchaseScreen")},
        {QStringLiteral("QuotationScreen")},
        {QStringLiteral("QuotationScreenAuto")},
        {QStringLiteral("DeliveryOrderGeneralScreen")},
        {QStringLiteral("DeliveryOrderScreen")},
        {QStringLiteral("BillingScreen")},
        {QStringLiteral("BillingScreenAuto")},
        {QStringLiteral("SalesReturnScreen")},
        {QStringLiteral("PurchaseReturnScreen")},
        {QStringLiteral("StockAdjustmentScreen")},
        {QStringLiteral("ItemLedgerScreen")},
        {QStringLiteral("DailySalesReportScreen")},
        // Finance
        {QStringLiteral("CashReceiptScreen")},
        {QStringLiteral("CashPaymentScreen")},
        {QStringLiteral("ExpensesPaymentScreen")},
        {QStringLiteral("JournalVoucherScreen")},
        {QStringLiteral("AccountsScreen")},
        {QStringLiteral("GeneralLedgerScreen")},
        {QStringLiteral("VoucherAuditScreen")},
        {QStringLiteral("OutstandingStatementScreen")},
        {QStringLiteral("GlobalCustomerAgingScreen")},
        {QStringLiteral("ClosingVoucherScreen")},
        {QStringLiteral("FinancialCockpitScreen")},
        {QStringLiteral("MultiJournalVoucherScreen")},
        // Job / service
        {QStringLiteral("JobCardScreen")},
        {QStringLiteral("ServiceQuotationScreen")},
        {QStringLiteral("ServiceDeliveryOrderScreen")},
        {QStringLiteral("ServiceChargesScreen")},
        {QStringLiteral("MaterialIssueScreen")},
        {QStringLiteral("MaterialReturnScreen")},
        {QStringLiteral("JobExpensesPaymentScreen")},
        {QStringLiteral("JobLedgerScreen")},
        {QStringLiteral("ServiceInvoiceScreen")},
        // Reports
        {QStringLiteral("DocumentViewerScreen")},
        {QStringLiteral("GstComplianceDeskScreen")},
        {QStringLiteral("GccVatComplianceDeskScreen")},
        // Opened by the dashboard itself
        {QStringLiteral("ConfigurationScreen")},
        {QStringLiteral("ReleaseHistoryView"), true, 620, 560},
        {QStringLiteral("HelpCentreView"), true, 650, 580},
    };
    return known;
}

} // namespace

// Searches the list from the start and returns a copy. The match is exact, including case.
ScreenRegistry::Entry ScreenRegistry::entry(const QString& id)
{
    for (const Entry& e : entries())
        if (e.id == id)
            return e;
    return {};
}

QStringList ScreenRegistry::knownIds()
{
    QStringList ids;
    for (const Entry& e : entries())
        ids << e.id;
    return ids;
}

// A second call with the same id replaces the earlier factory.
void ScreenRegistry::add(const QString& id, Factory factory)
{
    factories().insert(id, std::move(factory));
}

ScreenRegistry::Factory ScreenRegistry::factory(const QString& id)
{
    return factories().value(id);
}

void ScreenRegistry::remove(const QString& id)
{
    factories().remove(id);
}

bool ScreenRegistry::available(const QString& id)
{
    return factories().contains(id);
}

// Looks the factory up once and calls it: the first pair of parentheses after "it" fetches the
// function, the second runs it. Each call runs the factory again.
QWidget* ScreenRegistry::create(const QString& id)
{
    const auto it = factories().constFind(id);
    return it == factories().constEnd() ? nullptr : it.value()();
}
