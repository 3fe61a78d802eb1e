// The module launcher's tile table: which screens each category offers for the company's industry
// type and tax regime.
#include "presentation/shell/dashboard_screen.h"

#include "presentation/shell/screen_registry.h"
#include "presentation/widgets/icons.h"

namespace {

// Builds one launcher tile from literals. Title and subtitle are decoded as UTF-8, so they may
// hold non-ASCII characters; the colour and screen id are read as Latin-1 and should stay plain
// ASCII.
LauncherTile tile(const char* title, const char* subtitle, char16_t icon, const char* color, const char* screenId)
{
    LauncherTile t;
    t.title = QString::fromUtf8(title);
    t.subtitle = QString::fromUtf8(subtitle);
    t.icon = Icons::text(icon);
    t.color = QColor(QString::fromLatin1(color));
    t.screenId = QString::fromLatin1(screenId);
    // Whether the screen opens as a popup, and at what size, comes from its registry entry. Such
    // changes therefore belong with the screen's registration and not in the table below. The id
    // is a plain string, so the compiler does not notice a misspelt one.
    const ScreenRegistry::Entry how = ScreenRegistry::entry(t.screenId);
    t.popup = how.popup;
    t.width = how.width;
    t.height = how.height;
    return t;
}

} // namespace

// Builds the list afresh on each call from selectedCategory, industryType and taxRegime, and
// changes no state. Tiles are returned in the order they are appended here. A category that
// matches no branch gives an empty list.
QList<LauncherTile> DashboardScreenState::_getLaunchersForCategory() const
{
    // The industry type is compared exactly, including case; any other value gets the general
    // trade screens.
    const bool autoSpares = industryType == QStringLiteral("AUTOSPARES");
    // The tax regime is normalised first, so " uae_vat " counts as "UAE_VAT". The comparisons
    // further down must therefore use upper case.
    const QString regime = taxRegime.trimmed().toUpper();
    QList<LauncherTile> tiles;
    // The category names must equal the keys the sidebar passes to selectCategory, not the
    // captions it displays.
    if (selectedCategory == QStringLiteral("MASTERS")) {
        tiles << tile("PRODUCTS / ITEMS", "Product Master Entry", Icons::inventory2, "#2563eb", "InventoryScreen")
              << tile("CUSTOMERS / SUPPLIERS", "CRM Entity Directory Control", Icons::group, "#7c3aed", "PartiesScreen")
              << tile("UNITS", "Units", Icons::straighten, "#0891b2", "UnitsMasterScreen")
              << tile("VOUCHER CONFIG", "Document Numbering & Print Setup", Icons::tune, "#475569", "VoucherConfiguration")
              << tile("OWNER VIEW CONFIG", "Owner View Config", Icons::tune, "#0f766e", "OwnerViewConfigScreen");
    } else if (selectedCategory == QStringLiteral("INVENTORY")) {
        // Held in a variable because tile() has no parameter for the highlight, which is set
        // before the tile joins the list. It is the only highlighted tile in the table.
        LauncherTile pos = tile("POS COUNTER", "Fast Barcode & Touch Billing", Icons::pointOfSale, "#15803d", "FastPosBillingScreen");
        pos.highlighted = true;
        tiles << pos
              << tile("PURCHASE ORDER", "Purchase intend to Suppliers", Icons::assignment, "#9333ea", "PurchaseOrderScreen")
              << tile("PURCHASE", "Purchase from Suppliers", Icons::shoppingBag, "#c2410c", "PurchaseScreen");
        // Both branches add the same three titles in the same order, so the category has 11 tiles
        // either way; what differs is the screens they open and two of the icons. A tile added to
        // one branch alone would make the two layouts differ.
        if (autoSpares)
            tiles << tile("QUOTATIONS", "Generate Quotation to Customers", Icons::description, "#0369a1", "QuotationScreenAuto")
                  << tile("DELIVERY ORDER", "Dispatch Control Sheets", Icons::localShipping, "#0d9488", "DeliveryOrderScreen")
                  << tile("SALES", "Invoice a Retail Customer", Icons::localShipping, "#16a34a", "BillingScreenAuto");
        else
            tiles << tile("QUOTATIONS", "Generate Quotation to Customers", Icons::requestQuote, "#0369a1", "QuotationScreen")
                  << tile("DELIVERY ORDER", "Dispatch Control Sheets", Icons::localShipping, "#0d9488", "DeliveryOrderGeneralScreen")
                  << tile("SALES", "Invoice a Retail Customer", Icons::pointOfSale, "#16a34a", "BillingScreen");
        tiles << tile("SALES RETURN", "Credit Note / Return of Goods", Icons::assignmentReturn, "#dc2626", "SalesReturnScreen")
              << tile("PURCHASE RETURN", "Return Purchased Assets", Icons::assignmentTurnedIn, "#b45309", "PurchaseReturnScreen")
              << tile("STOCK ADJUSTMENT", "Manual Audit Reconciliation", Icons::manageSearch, "#4f46e5", "StockAdjustmentScreen")
              << tile("ITEM LEDGER", "Single Stock Item Audit History", Icons::history, "#0e7490", "ItemLedgerScreen")
              << tile("DAILY SALES REPORTS", "Day Sales Matrix Summary", Icons::barChart, "#be185d", "DailySalesReportScreen");
    } else if (selectedCategory == QStringLiteral("FINANCE")) {
        // These 12 tiles depend on neither industry nor regime. Two ids are easily confused:
        // CONTRA JOURNAL opens JournalVoucherScreen, while JOURNAL ENTRY opens
        // MultiJournalVoucherScreen.
        tiles << tile("RECEIPT", "Receive Payments from Customers", Icons::south, "#16a34a", "CashReceiptScreen")
              << tile("PAYMENT", "Pay to a Supplier", Icons::north, "#dc2626", "CashPaymentScreen")
              << tile("EXPENSES", "Record Operational Overhead", Icons::accountBalanceWallet, "#ea580c", "ExpensesPaymentScreen")
              << tile("CONTRA JOURNAL", "Contra Journal Postings", Icons::syncAlt, "#0891b2", "JournalVoucherScreen")
              << tile("ACCOUNTS HEADS", "Chart of Accounts Manager", Icons::accountTree, "#4338ca", "AccountsScreen")
              << tile("GENERAL LEDGER", "Primary Accounting Ledger", Icons::menuBook, "#1d4ed8", "GeneralLedgerScreen")
              << tile("FINANCE AUDIT", "Primary Accounting Ledger", Icons::verified, "#0f766e", "VoucherAuditScreen")
              << tile("OUTSTANDING", "Outstanding and Ageing Balance", Icons::hourglass, "#b91c1c", "OutstandingStatementScreen")
              << tile("AGEING", "Global Customer Ageing", Icons::dateRange, "#a16207", "GlobalCustomerAgingScreen")
              << tile("CLOSING JOURNAL", "Year End closing JV", Icons::eventAvailable, "#6d28d9", "ClosingVoucherScreen")
              << tile("FINANCIAL REPORTS", "Executive Balance Dashboard", Icons::assessment, "#047857", "FinancialCockpitScreen")
              << tile("JOURNAL ENTRY", "General Journal Postings", Icons::editNote, "#334155", "MultiJournalVoucherScreen");
    } else if (selectedCategory == QStringLiteral("SERVICES")) {
        // Quotations and delivery orders for services have screen ids of their own, apart from the
        // inventory ones with similar titles. The industry type is not consulted, so all nine
        // tiles appear for every company.
        tiles << tile("JOB CARD", "Work Orders & Maintenance", Icons::assignment, "#2563eb", "JobCardScreen")
              << tile("SERVICE QUOTATIONS", "Generate Service Quote", Icons::engineering, "#7c3aed", "ServiceQuotationScreen")
              << tile("SERVICE DELIVERY ORDER", "Generate Service DO", Icons::localShipping, "#0d9488", "ServiceDeliveryOrderScreen")
              << tile("SERVICE CHARGES", "Manage Human Resources", Icons::workHistory, "#c2410c", "ServiceChargesScreen")
              << tile("MATERIAL ISSUE", "Warehouse Internal Issues", Icons::output, "#b45309", "MaterialIssueScreen")
              << tile("MATERIAL RETURN", "Internal Return from Job", Icons::input, "#0891b2", "MaterialReturnScreen")
              << tile("JOB EXPENSES", "Job Related Overheads", Icons::receiptLong, "#dc2626", "JobExpensesPaymentScreen")
              << tile("JOB LEDGER", "Listing of Job Ledger", Icons::readerMode, "#4338ca", "JobLedgerScreen")
              << tile("SERVICE INVOICE", "Post Service Invoice", Icons::factCheck, "#15803d", "ServiceInvoiceScreen");
    } else if (selectedCategory == QStringLiteral("REPORTS")) {
        // The preview comes first under any regime; the tax tiles follow it. INDIAN_GST or UAE_VAT
        // gives two tiles in total, and an empty or unlisted regime gives just this one.
        tiles << tile("DOCUMENT PREVIEW", "Historical Invoices Explorer", Icons::findInPage, "#2563eb", "DocumentViewerScreen");
        if (regime == QStringLiteral("INDIAN_GST"))
            tiles << tile("GSTR-1 / GSTR-3B", "Tax Filing Compliance Desk", Icons::accountBalance, "#b45309", "GstComplianceDeskScreen");
        // Two regimes share one VAT screen. The regime is a single value, so this test and the one
        // above cannot both succeed, and at most one tax tile is added.
        if (regime == QStringLiteral("UAE_VAT") || regime == QStringLiteral("OMAN_VAT"))
            tiles << tile("VAT REPORT", "Tax Filing Compliance Desk", Icons::receipt, "#0f766e", "GccVatComplianceDeskScreen");
    }
    return tiles;
}
