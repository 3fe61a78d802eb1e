// Stored figures that cannot be read, on every path that reopens or imports a stored document: a line's quantity,
// rate, tax or amount with no value, a text that is no number, or an empty text is refused naming the line, nothing
// of the document comes onto the desk, and nothing is written; never 0, 1 or a default.
#include "support/trading_company.h"

#include "core/app_exception.h"
#include "data/company_file/sql.h"
#include "data/postings/commercial_documents.h"
#include "data/postings/db_inventory.h"
#include "data/postings/db_job.h"
#include "presentation/framework/user_report.h"
#include "presentation/jobs/material_issue_screen_state.h"
#include "presentation/jobs/material_return_screen_state.h"
#include "presentation/purchasing/purchase_screen_state.h"
#include "presentation/quotations/commercial_desk_state.h"
#include "presentation/sales/fast_pos_billing_screen_state.h"
#include "presentation/sales/invoice_desk_state.h"
#include "presentation/sales/sales_return_screen_state.h"
#include "presentation/service_billing/service_delivery_order_screen_state.h"
#include "presentation/service_billing/service_invoice_screen_state.h"

#include <algorithm>
#include <functional>

namespace {

constexpr int customerCode = 100001;
constexpr int supplierCode = 200001;

class StoredFigureTable : public TradingCompanyTest {
public: // the paths below run on it
    void SetUp() override
    {
        TradingCompanyTest::SetUp();
        addCustomer(customerCode, "ACME WORKS");
        sql::insert(db(), "chart_of_accounts",
                    {{"code", supplierCode}, {"name", "CHENNAI WHOLESALE"}, {"parent_header", "LIABILITIES"},
                     {"account_type", "SUPPLIER"}, {"current_balance", 0.0}, {"state_region", "TAMIL NADU"}});
        gear = addProduct("GEAR", 20, 60, 100, 18);
        sql::insert(db(), "job_card", {{"job_no", "JC-101"}, {"job_title", "Pump overhaul"}, {"job_date", "2026-05-01"},
                                       {"customer_code", customerCode}});

        // One stored line of each kind of document: 2 × 50.00 at 18 %.
        deliveryOrder = document("DELIVERY_ORDER", "DO/26-27/0001", customerCode);
        quotation = document("QUOTATION", "QT/26-27/0001", customerCode);
        purchaseOrder = document("PURCHASE_ORDER", "PO/26-27/0001", supplierCode);
        creditNote = sql::insert(db(), "inventory_vouchers",
                                 {{"voucher_number", "CN/26-27/0001"}, {"voucher_type", "SALES_RETURN"}, {"party_code", customerCode},
                                  {"voucher_date", "2026-05-02"}, {"total_amount", 118.0}, {"payment_mode", "CREDIT"},
                                  {"voucher_direction", "INWARD"}, {"tax_regime", "INDIAN_GST"}, {"cgst_total", 9.0},
                                  {"sgst_total", 9.0}, {"igst_total", 0.0}, {"vat_total", 0.0}, {"tax_enabled_at_creation", 1}});
        sql::insert(db(), "inventory_voucher_items",
                    {{"voucher_id", creditNote}, {"product_id", gear}, {"item_name", "GEAR"}, {"quantity", 2.0}, {"rate", 50.0},
                     {"stock_multiplier", 1}, {"tax_rate", 18.0}, {"tax_amount", 18.0}, {"discount_amount", 0.0}});

        const QList<QVariantMap> serviceLines{
            {{"cost_head", "LABOUR"}, {"description", "Strip-down"}, {"quantity", 2.0}, {"rate", 50.0}, {"amount", 100.0}}};
        JobQueries::ServiceDocumentFields fields;
        fields.partyCode = customerCode;
        fields.voucherDate = QDateTime(QDate(2026, 5, 3), QTime(10, 0));
        fields.lines = serviceLines;
        fields.grandTotal = 100;
        serviceQuotation = storedId(JobQueries::commitServiceQuotationTransaction(fields));
        serviceOrder = storedId(JobQueries::commitServiceDeliveryOrderTransaction("JC-101", std::nullopt, fields));
    }

    qint64 document(const char* type, const char* number, int party)
    {
        const qint64 id = sql::insert(db(), "document_vouchers",
                                      {{"voucher_number", number}, {"voucher_type", type}, {"party_code", party},
                                       {"voucher_date", "2026-05-01"}, {"valid_until", "2026-05-31"}, {"total_amount", 118.0},
                                       {"cgst_total", 9.0}, {"sgst_total", 9.0}, {"igst_total", 0.0}, {"vat_total", 0.0},
                                       {"tax_enabled_at_creation", 1}, {"payment_mode", "CREDIT"},
                                       {"voucher_direction", "OUTWARD"}, {"tax_regime", "INDIAN_GST"}});
        sql::insert(db(), "document_voucher_items",
                    {{"voucher_id", id}, {"product_id", gear}, {"item_name", "GEAR"}, {"quantity", 2.0}, {"rate", 50.0},
                     {"stock_multiplier", 0}, {"tax_rate", 18.0}, {"discount_amount", 0.0}, {"cost_rate", 60.0}});
        return id;
    }
    qint64 storedId(const QString& number)
    {
        return sql::scalar(db(), "SELECT id FROM inventory_vouchers WHERE voucher_number = ?", {number}).toLongLong();
    }
    QVariantMap account(int code) { return sql::row(db(), "SELECT * FROM chart_of_accounts WHERE code = ?", {code}).value(); }
    // The rows of every table of the company file.
    QMap<QString, int> rowCounts()
    {
        QMap<QString, int> counts;
        for (const QVariantMap& table : sql::rows(db(), "SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite_%'")) {
            const QString name = table.value("name").toString();
            counts[name] = sql::scalar(db(), "SELECT COUNT(*) FROM \"" + name + "\"").toInt();
        }
        return counts;
    }

    qint64 gear = 0, deliveryOrder = 0, quotation = 0, purchaseOrder = 0, creditNote = 0, serviceQuotation = 0, serviceOrder = 0;
    QStringList reports;
    FunctionReport report{[this](ToastType type, const QString& message) {
        if (type == ToastType::error)
            reports << message;
    }};
};

// A path: the stored document it reads, the columns of its line (nullptr where it reads none), and a run that tells
// whether the document came onto the desk.
struct Path {
    const char* name;
    const char* table;
    qint64 StoredFigureTable::*document;
    const char* quantity;
    const char* rate;
    const char* tax;
    const char* amount;
    std::function<bool(StoredFigureTable&, UserReport&)> run;
};

// A desk's refusal that throws rather than reports is reported here, as its screen reports it.
bool reported(UserReport& report, const std::function<bool()>& run)
{
    try {
        return run();
    } catch (const AppException& error) {
        report.error(error.message());
        return false;
    }
}

const Path paths[] = {
    {"sales desk IMPORT DELIVERY ORDER", "document_voucher_items", &StoredFigureTable::deliveryOrder, "quantity", "rate", "tax_rate",
     "discount_amount",
     [](StoredFigureTable& t, UserReport& report) {
         BillingScreenState desk;
         desk._loadBillingScreenData();
         desk.pickCustomer(t.account(customerCode));
         return reported(report, [&] {
             desk.importDeliveryOrders(CommercialDocuments::unbilledDeliveryOrders(customerCode));
             return !desk.lines().isEmpty();
         });
     }},
    {"quotation OPEN", "document_voucher_items", &StoredFigureTable::quotation, "quantity", "rate", "tax_rate", "discount_amount",
     [](StoredFigureTable& t, UserReport& report) {
         QuotationScreenState desk;
         desk.setUserReport(&report);
         return desk._loadMasterAndHistoryData() && desk.reopenDocument(t.quotation) && !desk.lines().isEmpty();
     }},
    {"delivery order IMPORT QUOTE", "document_voucher_items", &StoredFigureTable::quotation, "quantity", "rate", "tax_rate",
     "discount_amount",
     [](StoredFigureTable& t, UserReport& report) {
         DeliveryOrderGeneralScreenState desk;
         desk.setUserReport(&report);
         if (!desk._loadMasterAndHistoryData())
             return false;
         desk.linkCustomer(t.account(customerCode));
         return desk._importQuotationToDeliveryOrder(t.quotation) && !desk.lines().isEmpty();
     }},
    {"purchase bill IMPORT PURCHASE ORDER", "document_voucher_items", &StoredFigureTable::purchaseOrder, "quantity", "rate",
     "tax_rate", nullptr,
     [](StoredFigureTable& t, UserReport& report) {
         PurchaseScreenState desk;
         desk.setUserReport(&report);
         desk._loadPurchaseScreenDependencies();
         return desk._loadPurchaseOrderForImport(t.purchaseOrder) && !desk.lines().isEmpty();
     }},
    {"credit note OPEN", "inventory_voucher_items", &StoredFigureTable::creditNote, "quantity", "rate", "tax_rate", "tax_amount",
     [](StoredFigureTable& t, UserReport& report) {
         SalesReturnScreenState desk;
         desk.setUserReport(&report);
         desk.setToastReport(&report);
         desk._loadCoreReturnDirectoryData();
         return desk.reopenNote(t.creditNote);
     }},
    {"service delivery order OPEN", "service_voucher_items", &StoredFigureTable::serviceOrder, "quantity", "rate", nullptr, "amount",
     [](StoredFigureTable& t, UserReport& report) {
         ServiceDeliveryOrderScreenState desk;
         desk.setUserReport(&report);
         desk._bootstrapServiceChargesEngine();
         return desk._loadHistoricalServiceDeliveryOrder(t.serviceOrder) && !desk.document().lines().isEmpty();
     }},
    {"service delivery order IMPORT QUOTATION", "service_voucher_items", &StoredFigureTable::serviceQuotation, "quantity", "rate",
     nullptr, "amount",
     [](StoredFigureTable& t, UserReport& report) {
         ServiceDeliveryOrderScreenState desk;
         desk.setUserReport(&report);
         desk._bootstrapServiceChargesEngine();
         for (const QVariantMap& row : desk.jobList())
             if (row.value("job_no") == "JC-101")
                 desk.selectJob(row);
         return desk.pickQuotation({{"id", t.serviceQuotation}}) && !desk.document().lines().isEmpty();
     }},
    {"service invoice IMPORT DELIVERY ORDER", "service_voucher_items", &StoredFigureTable::serviceOrder, "quantity", "rate",
     nullptr, "amount",
     [](StoredFigureTable& t, UserReport& report) {
         ServiceInvoiceScreenState desk;
         desk.setUserReport(&report);
         desk._bootstrapServiceChargesEngine();
         for (const QVariantMap& row : desk.jobList())
             if (row.value("job_no") == "JC-101")
                 desk.selectJob(row);
         return desk._importServiceDeliveryOrders({{{"id", t.serviceOrder}}}) && !desk.document().lines().isEmpty();
     }},
};

} // namespace

TEST_F(StoredFigureTable, AFigureThatCannotBeReadIsRefusedNamingItsLineAndNothingComesInOrIsWritten)
{
    const struct {
        const char* name;
        QVariant value;
    } unreadable[] = {{"no value", QVariant()}, {"no number", QString("abc")}, {"empty text", QString("")}};
    for (const Path& path : paths) {
        // The path takes its document as stored.
        reports.clear();
        ASSERT_TRUE(path.run(*this, report)) << path.name << ": " << reports.join(" | ").toStdString();
        for (const char* column : {path.quantity, path.rate, path.tax, path.amount}) {
            if (!column)
                continue;
            for (const auto& value : unreadable) {
                const std::string label = std::string(path.name) + ", " + column + ": " + value.name;
                sql::exec(db(), "SAVEPOINT probe");
                bool stored = true;
                try {
                    sql::exec(db(), QString("UPDATE %1 SET %2 = ? WHERE voucher_id = ?").arg(path.table, column),
                              {value.value, this->*path.document});
                } catch (const AppException&) {
                    stored = false; // the column holds no NULL: no file holds the line so
                }
                if (stored) {
                    reports.clear();
                    const QMap<QString, int> before = rowCounts();
                    EXPECT_FALSE(path.run(*this, report)) << label;
                    EXPECT_EQ(rowCounts(), before) << label;
                    ASSERT_FALSE(reports.isEmpty()) << label;
                    EXPECT_TRUE(reports.last().contains("Line 1 (")) << label << ": " << reports.last().toStdString();
                    EXPECT_TRUE(reports.last().contains("cannot be read")) << label << ": " << reports.last().toStdString();
                }
                sql::exec(db(), "ROLLBACK TO probe");
                sql::exec(db(), "RELEASE probe");
            }
        }
    }
}

// The totals of a reopened document (its tax and total), where the lines carry none of their own.
TEST_F(StoredFigureTable, AStoredTotalThatCannotBeReadRefusesTheReopeningNamingTheDocument)
{
    const struct {
        const char* path;
        const char* table;
        qint64 StoredFigureTable::*document;
        const char* column;
        const char* named;
    } cases[] = {
        {"quotation OPEN", "document_vouchers", &StoredFigureTable::quotation, "total_amount", "Quotation QT/26-27/0001: the stored total"},
        {"quotation OPEN", "document_vouchers", &StoredFigureTable::quotation, "cgst_total", "Quotation QT/26-27/0001: the stored CGST total"},
        {"credit note OPEN", "inventory_vouchers", &StoredFigureTable::creditNote, "total_amount", "Credit Note CN/26-27/0001: the stored total"},
        {"credit note OPEN", "inventory_vouchers", &StoredFigureTable::creditNote, "sgst_total", "Credit Note CN/26-27/0001: the stored SGST total"},
        {"service delivery order OPEN", "inventory_vouchers", &StoredFigureTable::serviceOrder, "cgst_total", "the stored CGST total"},
        {"service delivery order OPEN", "inventory_vouchers", &StoredFigureTable::serviceOrder, "total_amount", "the stored total"},
    };
    for (const auto& c : cases) {
        const Path& path = *std::find_if(std::begin(paths), std::end(paths), [&](const Path& p) { return QLatin1String(p.name) == QLatin1String(c.path); });
        for (const QVariant& value : {QVariant(QString("abc")), QVariant(QString(""))}) {
            const std::string label = std::string(c.path) + ", " + c.column + ": \"" + value.toString().toStdString() + "\"";
            sql::exec(db(), "SAVEPOINT probe");
            sql::exec(db(), QString("UPDATE %1 SET %2 = ? WHERE id = ?").arg(c.table, c.column), {value, this->*c.document});
            reports.clear();
            const QMap<QString, int> before = rowCounts();
            EXPECT_FALSE(path.run(*this, report)) << label;
            EXPECT_EQ(rowCounts(), before) << label;
            ASSERT_FALSE(reports.isEmpty()) << label;
            EXPECT_TRUE(reports.last().contains(c.named)) << label << ": " << reports.last().toStdString();
            sql::exec(db(), "ROLLBACK TO probe");
            sql::exec(db(), "RELEASE probe");
        }
    }
}

// Material: a product whose cost cannot be read is not issued at cost 0, and an issued line whose quantity cannot be
// read is not left out of a return without a word.
TEST_F(StoredFigureTable, MaterialOfAnUnreadableCostOrIssuedQuantityIsRefusedNamingIt)
{
    const QVariantMap material{{"product_id", gear}, {"name", "GEAR"}, {"qty", 2.0}, {"cost_price", 100.0}};
    JobQueries::commitMaterialIssueTransaction({material}, "", QDate(2026, 5, 10), "JC-101");
    sql::exec(db(), "UPDATE products SET purchase_price = 'abc' WHERE id = ?", {gear});
    const QVariantMap product = sql::row(db(), "SELECT * FROM products WHERE id = ?", {gear}).value();

    MaterialIssueScreenState issue;
    issue.setUserReport(&report);
    EXPECT_EQ(issue.addToTray(product, "1"), "Product GEAR: the stored cost \"abc\" cannot be read.");
    EXPECT_TRUE(issue.tray().isEmpty());

    const qint64 issued = sql::scalar(db(), "SELECT id FROM inventory_vouchers WHERE voucher_type = 'MATERIAL_ISSUE'").toLongLong();
    sql::exec(db(), "UPDATE inventory_voucher_items SET quantity = 'two' WHERE voucher_id = ?", {issued});
    MaterialReturnScreenState returns;
    returns.setUserReport(&report);
    returns._bootstrapReturnEngine();
    const QVariantMap row = returns.issueRows()->value(0);
    ASSERT_EQ(row.value("id").toLongLong(), issued);
    reports.clear();
    returns.linkIssue(row);
    EXPECT_TRUE(returns.lines().isEmpty());
    ASSERT_FALSE(reports.isEmpty());
    EXPECT_TRUE(reports.last().contains("Line 1 (GEAR) of Material Issue")) << reports.last().toStdString();
}

// Decimal places the company profile holds in no readable form are not taken as 2: the posting is refused naming the
// profile, and nothing of it is written.
TEST_F(StoredFigureTable, UnreadableDecimalPlacesRefuseAPostingNamingTheCompanyProfile)
{
    for (const QVariant& places : {QVariant(), QVariant(QString("three")), QVariant(9)}) {
        sql::exec(db(), "UPDATE company_profile SET decimal_places = ?", {places});
        const QMap<QString, int> before = rowCounts();
        try {
            sell({cartLine(gear, "GEAR", 1, 100, 18)}, "CASH", std::nullopt);
            ADD_FAILURE() << "posted at decimals " << places.toString().toStdString();
        } catch (const AppException& error) {
            EXPECT_TRUE(error.message().startsWith("Company profile: the stored decimal places")) << error.message().toStdString();
        }
        EXPECT_EQ(rowCounts(), before);
    }
}

// The figures a posting reads back from the company file: a credit or debit note reads the lines of the document it
// returns against, a sale or return the product's stock and cost, a material return the cost rate of its issue. One
// that is stored and cannot be read (or that the posting needs and is not stored) refuses the posting naming the
// document, its line and the figure, and nothing is written: no row, no number taken, no cost overwritten.
TEST_F(StoredFigureTable, AFigureAPostingReadsBackThatCannotBeReadRefusesItWithNothingWritten)
{
    const qint64 sale = sell({cartLine(gear, "GEAR", 2, 50, 18)}, "CASH", std::nullopt).value("inventory_voucher_id").toLongLong();
    InventoryQueries::PurchaseBillPosting purchase;
    purchase.lines = {{{"id", gear}, {"name", "GEAR"}, {"qty", 2.0}, {"cost", 50.0}, {"tax_percent", 18.0}}};
    purchase.paymentMode = "CASH";
    purchase.billDate = purchase.voucherDate = "2026-05-05";
    purchase.taxApplies = true;
    const qint64 bill = storedId(InventoryQueries::executePurchaseAndAddStock(purchase));
    const qint64 issue = storedId(JobQueries::commitMaterialIssueTransaction({{{"product_id", gear}, {"name", "GEAR"}, {"qty", 2.0}}},
                                                                             "", QDate(2026, 5, 10), "JC-101"));
    ASSERT_GT(sale, 0);
    ASSERT_GT(bill, 0);
    ASSERT_GT(issue, 0);

    const auto creditNote = [&] {
        InventoryQueries::SalesReturnPosting note;
        note.invoiceId = sale;
        note.paymentMode = "CASH";
        note.quantities = {{gear, 1.0}};
        InventoryQueries::executeSalesReturnAndAddStock(note);
    };
    const auto debitNote = [&] {
        InventoryQueries::PurchaseReturnPosting note;
        note.billId = bill;
        note.paymentMode = "CASH";
        note.quantities = {{gear, 1.0}};
        InventoryQueries::executePurchaseReturnAndSubtractStock(note);
    };
    const auto counterSale = [&] { sell({cartLine(gear, "GEAR", 1, 100, 18)}, "CASH", std::nullopt); };
    const auto materialReturn = [&] {
        JobQueries::commitMaterialReturnTransaction({{{"product_id", gear}, {"name", "GEAR"}, {"qty", 1.0}}}, "", issue,
                                                    QDate(2026, 5, 11), "JC-101");
    };
    const struct {
        const char* path;
        std::function<void()> post;
        const char* table;
        qint64 row;          // the row's id, or its document's (voucher_id) for a line
        const char* column;
        bool absentIsRefused; // false: a figure older files leave unstored, worked out as they were
        const char* named;
    } cases[] = {
        {"credit note", creditNote, "inventory_voucher_items", sale, "quantity", true, "Line 1 (GEAR) of Invoice "},
        {"credit note", creditNote, "inventory_voucher_items", sale, "rate", true, "Line 1 (GEAR) of Invoice "},
        {"credit note", creditNote, "inventory_voucher_items", sale, "tax_rate", true, "Line 1 (GEAR) of Invoice "},
        {"credit note", creditNote, "inventory_voucher_items", sale, "tax_amount", false, "Line 1 (GEAR) of Invoice "},
        {"credit note", creditNote, "inventory_voucher_items", sale, "discount_amount", true, "Line 1 (GEAR) of Invoice "},
        {"credit note", creditNote, "inventory_voucher_items", sale, "cost_rate", false, "Line 1 (GEAR) of Invoice "},
        {"debit note", debitNote, "inventory_voucher_items", bill, "quantity", true, "Line 1 (GEAR) of Purchase Bill "},
        {"debit note", debitNote, "inventory_voucher_items", bill, "rate", true, "Line 1 (GEAR) of Purchase Bill "},
        {"debit note", debitNote, "inventory_voucher_items", bill, "tax_rate", true, "Line 1 (GEAR) of Purchase Bill "},
        {"debit note", debitNote, "inventory_voucher_items", bill, "tax_amount", false, "Line 1 (GEAR) of Purchase Bill "},
        {"sale", counterSale, "products", gear, "purchase_price", true, "Product GEAR: the stored cost"},
        {"sale", counterSale, "products", gear, "stock_quantity", true, "Product GEAR: the stored stock"},
        {"credit note", creditNote, "products", gear, "purchase_price", true, "Product GEAR: the stored cost"},
        {"material return", materialReturn, "inventory_voucher_items", issue, "cost_rate", true, "Line 1 (GEAR) of Material Issue "},
        {"material return", materialReturn, "inventory_voucher_items", issue, "quantity", true, "(GEAR)"},
    };
    const QVariant unreadable[] = {QVariant(), QString(""), QString("abc"), QString("12,5"), QString("1e400")};
    const auto snapshot = [this] {
        QStringList state;
        const QMap<QString, int> counts = rowCounts();
        for (auto it = counts.cbegin(); it != counts.cend(); ++it)
            state << QStringLiteral("%1 %2").arg(it.key()).arg(it.value());
        for (const char* select : {"SELECT * FROM voucher_sequences ORDER BY 1",
                                   "SELECT id, stock_quantity, purchase_price FROM products ORDER BY id"})
            for (const QVariantMap& row : sql::rows(db(), select)) {
                QStringList cells;
                for (const QVariant& cell : row)
                    cells << cell.toString();
                state << cells.join(' ');
            }
        return state;
    };
    int refused = 0;
    for (const auto& c : cases) {
        const QString key = QLatin1String(c.table) == QLatin1String("products") ? "id" : "voucher_id";
        const QVariant kept = sql::scalar(db(), QString("SELECT %1 FROM %2 WHERE %3 = ?").arg(c.column, c.table, key), {c.row});
        for (const QVariant& value : unreadable) {
            const std::string label = std::string(c.path) + ", " + c.column + " " + (value.isNull() ? "NULL" : '"' + value.toString().toStdString() + '"');
            if (value.isNull() && !c.absentIsRefused)
                continue; // an older file's line without it: worked out as it was, below
            try {
                sql::exec(db(), QString("UPDATE %1 SET %2 = ? WHERE %3 = ?").arg(c.table, c.column, key), {value, c.row});
            } catch (const AppException&) {
                continue; // the column holds no NULL: no file holds the figure so
            }
            const QStringList before = snapshot();
            try {
                c.post();
                ADD_FAILURE() << label << ": posted";
            } catch (const AppException& error) {
                ++refused;
                EXPECT_TRUE(error.message().contains(c.named)) << label << ": " << error.message().toStdString();
                EXPECT_TRUE(error.message().contains("cannot be read")) << label << ": " << error.message().toStdString();
            }
            EXPECT_EQ(snapshot(), before) << label;
            sql::exec(db(), QString("UPDATE %1 SET %2 = ? WHERE %3 = ?").arg(c.table, c.column, key), {kept, c.row});
        }
    }
    EXPECT_GE(refused, 50);

    // A sale of an older file stored no tax or cost rate on its line: a credit note works them out as it was sold.
    sql::exec(db(), "UPDATE inventory_voucher_items SET tax_amount = NULL, cost_rate = NULL WHERE voucher_id = ?", {sale});
    creditNote();
    EXPECT_EQ(sql::scalar(db(), "SELECT total_amount FROM inventory_vouchers WHERE voucher_type = 'SALES_RETURN' AND parent_voucher_id = ?",
                          {sale})
                  .toDouble(),
              59.0);
}

// A product whose stored tax rate is missing or cannot be read is not sold at 18 % or 0 %, at the counter or at the
// sales desk: it is refused naming the product, and nothing comes onto the bill.
TEST_F(StoredFigureTable, AProductWhoseTaxRateCannotBeReadIsNotSold)
{
    const QString refusal = "The tax rate of GEAR could not be read: set it in the product master first.";
    sql::exec(db(), "UPDATE products SET item_code = 'G-1' WHERE id = ?", {gear});
    for (const QVariant& value : {QVariant(), QVariant(QString("")), QVariant(QString("abc")), QVariant(QString("12,5")), QVariant(QString("1e400"))}) {
        const std::string label = value.isNull() ? "NULL" : '"' + value.toString().toStdString() + '"';
        sql::exec(db(), "UPDATE products SET tax_percent = ? WHERE id = ?", {value, gear});

        FastPosBillingScreenState counter;
        counter.setUserReport(&report);
        counter._loadPosData();
        reports.clear();
        counter._handleBarcodeSubmitted("G-1");
        EXPECT_EQ(reports.join(" | "), refusal) << label;
        EXPECT_TRUE(counter.lines().isEmpty()) << label;

        BillingScreenState desk;
        desk._loadBillingScreenData();
        const InvoiceDeskState::LineCheck check = desk.checkNewLine(desk.catalogue()->row(0), "1", "", "");
        EXPECT_EQ(check.outcome, InvoiceDeskState::LineCheck::refused) << label;
        EXPECT_EQ(check.message, refusal) << label;
    }
}
