// The module launcher's tile table: which screens each category offers for the company's industry
// type and tax regime.
#include "presentation/shell/dashboard_screen.h"

#include "presentation/shell/screen_registry.h"

namespace {

LauncherTile tile(const char* title, const char* subtitle, const char* icon, const char* color, const char* screenId)
{
    LauncherTile t;
    t.title = QString::fromUtf8(title);
    t.subtitle = QString::fromUtf8(subtitle);
    t.icon = QString::fromUtf8(icon);
    t.color = QColor(QString::fromLatin1(color));
    t.screenId = QString::fromLatin1(screenId);
    const ScreenRegistry::Entry how = ScreenRegistry::entry(t.screenId);
    t.popup = how.popup;
    t.width = how.width;
    t.height = how.height;
    return t;
}

} // namespace

QList<LauncherTile> DashboardScreenState::_getLaunchersForCategory() const
{
    const bool autoSpares = industryType == QStringLiteral("AUTOSPARES");
    const QString regime = taxRegime.trimmed().toUpper();
    QList<LauncherTile> tiles;
    if (selectedCategory == QStringLiteral("MASTERS")) {
        tiles << tile("PRODUCTS / ITEMS", "Product Master Entry", "▦", "#2563eb", "InventoryScreen")
              << tile("CUSTOMERS / SUPPLIERS", "CRM Entity Directory Control", "☺", "#7c3aed", "PartiesScreen")
              << tile("UNITS", "Units", "⊢", "#0891b2", "UnitsMasterScreen")
              << tile("VOUCHER CONFIG", "Document Numbering & Print Setup", "☰", "#475569", "VoucherConfiguration")
              << tile("OWNER VIEW CONFIG", "Owner View Config", "☰", "#0f766e", "OwnerViewConfigScreen");
    } else if (selectedCategory == QStringLiteral("INVENTORY")) {
        LauncherTile pos = tile("POS COUNTER", "Fast Barcode & Touch Billing", "▤", "#15803d", "FastPosBillingScreen");
        pos.highlighted = true;
        tiles << pos
              << tile("PURCHASE ORDER", "Purchase intend to Suppliers", "▭", "#9333ea", "PurchaseOrderScreen")
              << tile("PURCHASE", "Purchase from Suppliers", "◫", "#c2410c", "PurchaseScreen");
        if (autoSpares)
            tiles << tile("QUOTATIONS", "Generate Quotation to Customers", "▯", "#0369a1", "QuotationScreenAuto")
                  << tile("DELIVERY ORDER", "Dispatch Control Sheets", "⛟", "#0d9488", "DeliveryOrderScreen")
                  << tile("SALES", "Invoice a Retail Customer", "⛟", "#16a34a", "BillingScreenAuto");
        else
            tiles << tile("QUOTATIONS", "Generate Quotation to Customers", "❝", "#0369a1", "QuotationScreen")
                  << tile("DELIVERY ORDER", "Dispatch Control Sheets", "⛟", "#0d9488", "DeliveryOrderGeneralScreen")
                  << tile("SALES", "Invoice a Retail Customer", "▤", "#16a34a", "BillingScreen");
        tiles << tile("SALES RETURN", "Credit Note / Return of Goods", "↩", "#dc2626", "SalesReturnScreen")
              << tile("PURCHASE RETURN", "Return Purchased Assets", "✔", "#b45309", "PurchaseReturnScreen")
              << tile("STOCK ADJUSTMENT", "Manual Audit Reconciliation", "⌕", "#4f46e5", "StockAdjustmentScreen")
              << tile("ITEM LEDGER", "Single Stock Item Audit History", "↺", "#0e7490", "ItemLedgerScreen")
              << tile("DAILY SALES REPORTS", "Day Sales Matrix Summary", "▥", "#be185d", "DailySalesReportScreen");
    } else if (selectedCategory == QStringLiteral("FINANCE")) {
        tiles << tile("RECEIPT", "Receive Payments from Customers", "↓", "#16a34a", "CashReceiptScreen")
              << tile("PAYMENT", "Pay to a Supplier", "↑", "#dc2626", "CashPaymentScreen")
              << tile("EXPENSES", "Record Operational Overhead", "◧", "#ea580c", "ExpensesPaymentScreen")
              << tile("CONTRA JOURNAL", "Contra Journal Postings", "⇄", "#0891b2", "JournalVoucherScreen")
              << tile("ACCOUNTS HEADS", "Chart of Accounts Manager", "⊤", "#4338ca", "AccountsScreen")
              << tile("GENERAL LEDGER", "Primary Accounting Ledger", "▯", "#1d4ed8", "GeneralLedgerScreen")
              << tile("FINANCE AUDIT", "Primary Accounting Ledger", "✓", "#0f766e", "VoucherAuditScreen")
              << tile("OUTSTANDING", "Outstanding and Ageing Balance", "⧗", "#b91c1c", "OutstandingStatementScreen")
              << tile("AGEING", "Global Customer Ageing", "▦", "#a16207", "GlobalCustomerAgingScreen")
              << tile("CLOSING JOURNAL", "Year End closing JV", "☑", "#6d28d9", "ClosingVoucherScreen")
              << tile("FINANCIAL REPORTS", "Executive Balance Dashboard", "▥", "#047857", "FinancialCockpitScreen")
              << tile("JOURNAL ENTRY", "General Journal Postings", "✎", "#334155", "MultiJournalVoucherScreen");
    } else if (selectedCategory == QStringLiteral("SERVICES")) {
        tiles << tile("JOB CARD", "Work Orders & Maintenance", "▭", "#2563eb", "JobCardScreen")
              << tile("SERVICE QUOTATIONS", "Generate Service Quote", "⚒", "#7c3aed", "ServiceQuotationScreen")
              << tile("SERVICE DELIVERY ORDER", "Generate Service DO", "⛟", "#0d9488", "ServiceDeliveryOrderScreen")
              << tile("SERVICE CHARGES", "Manage Human Resources", "⚙", "#c2410c", "ServiceChargesScreen")
              << tile("MATERIAL ISSUE", "Warehouse Internal Issues", "⇥", "#b45309", "MaterialIssueScreen")
              << tile("MATERIAL RETURN", "Internal Return from Job", "⇤", "#0891b2", "MaterialReturnScreen")
              << tile("JOB EXPENSES", "Job Related Overheads", "▯", "#dc2626", "JobExpensesPaymentScreen")
              << tile("JOB LEDGER", "Listing of Job Ledger", "▤", "#4338ca", "JobLedgerScreen")
              << tile("SERVICE INVOICE", "Post Service Invoice", "☑", "#15803d", "ServiceInvoiceScreen");
    } else if (selectedCategory == QStringLiteral("REPORTS")) {
        tiles << tile("DOCUMENT PREVIEW", "Historical Invoices Explorer", "⌕", "#2563eb", "DocumentViewerScreen");
        if (regime == QStringLiteral("INDIAN_GST"))
            tiles << tile("GSTR-1 / GSTR-3B", "Tax Filing Compliance Desk", "⌂", "#b45309", "GstComplianceDeskScreen");
        if (regime == QStringLiteral("UAE_VAT") || regime == QStringLiteral("OMAN_VAT"))
            tiles << tile("VAT REPORT", "Tax Filing Compliance Desk", "▤", "#0f766e", "GccVatComplianceDeskScreen");
    }
    return tiles;
}
