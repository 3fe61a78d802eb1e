/*
 * Runs one table of awkward figures through each posting route and checks that a figure is either
 * stored exactly or refused without a trace. A Case picks the route and which figure varies;
 * valuesOf lists the figures with the outcome expected, and the fixture turns each into a posting.
 * For each figure the test calls prepare, takes a snapshot of the books, calls post, and then
 * checks either the refusal or the stored row, the totals and the journal. That order matters,
 * since whatever prepare writes must already be in the snapshot. Two smaller tests check the rule
 * itself and the wording of refusals when there is no company profile.
 */
#include "support/books_checker.h"
#include "support/trading_company.h"

#include "core/app_exception.h"
#include "core/money.h"
#include "core/tax_accounting_engine.h"
#include "data/postings/cash_vouchers.h"
#include "data/postings/commercial_documents.h"
#include "data/files_in/csv_reader.h"
#include "data/company_file/database_helper.h"
#include "data/reads/db_finance.h"
#include "data/postings/db_inventory.h"
#include "data/postings/db_job.h"
#include "data/postings/multi_journals.h"
#include "data/company_file/sql.h"
#include "data/company_file/transaction.h"
#include "services/product_import.h"
#include "services/product_import_posting.h"
#include "services/product_master_service.h"

#include <QRegularExpression>

#include <cmath>
#include <limits>

// Every path that writes a document or a journal, given one figure as a person could type it (a line's quantity or
// rate, a voucher's amount): the figure is posted and stored exactly, with every journal balanced and present, or
// the whole posting is refused naming the line, with nothing written.
namespace {

// The ways into the books. A new route needs a branch in post and an entry in kCases, and its
// place in lineName, writesJournal, prepare, stored and expectTotalOfLines must be checked,
// because the default branches there treat it as a journal-writing document with a BOLT line.
enum class Route {
    sale, counter, purchase, order, quotation, deliveryOrder, salesReturn, purchaseReturn, serviceQuotation,
    serviceDeliveryOrder, serviceInvoice, labour, materialIssue, materialReturn, stockAdjustment, openingStock,
    productImport, receipt, payment, expense, contra, journal, closing
};
// quantity and rate belong to a document's line; amount is the single figure of a cash voucher, a
// journal or a closing.
enum class Figure { quantity, rate, amount };

struct Case {
    Route route;
    Figure figure;
    const char* name;
};

// A figure to try, with posted telling whether the route is expected to take it.
struct Value {
    const char* what;
    double figure;
    bool posted;
};

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInfinity = std::numeric_limits<double>::infinity();

// A rate whose line, with 18 % GST, comes to 9,999,999,999,999.99: the last total the company's figures hold at
// two decimals.
constexpr double kLargestTaxedRate = 8474576271186.43;

// The figures to try for this case, in the order they are posted. They share one company, so a
// posted figure stays in the books while the later ones are tried.
QList<Value> valuesOf(const Case& c)
{
    switch (c.figure) {
    case Figure::quantity:
        // The limit lies between 999,999,999 and 1,000,000,000. These quantities go in at a rate
        // of 0.01, so even the largest makes a line of only 9,999,999.99 and the money limit plays
        // no part.
        return {{"just inside", 999999999, true},       {"just over", 1e9, false},
                {"a barcode", 8901000000028, false},    {"negative", -2, false},
                {"NaN", kNaN, false},                   {"infinity", kInfinity, false},
                {"below the smallest unit", 1e-7, false}, {"100000", 100000, true},
                {"1000000", 1000000, true}};
    case Figure::rate: {
        // The import holds a price to the largest stock value it takes, inside the company's bound.
        const bool imported = c.route == Route::productImport;
        // At the largest taxed rate each 9 % half rounds to 762,711,864,406.78, and the rate plus
        // both halves is exactly 9,999,999,999,999.99. The import takes no tax here but stops
        // earlier, at a stock value of 1,000,000,000,000.
        return {{"just inside", imported ? 1e12 : kLargestTaxedRate, true},
                {"just over", imported ? 1000000000000.01 : 1e13, false},
                // With 18 % tax the line is inside and its total beyond; without tax it is posted.
                {"a barcode", 8901000000028, c.route == Route::labour || c.route == Route::openingStock},
                {"negative", -2, false},
                {"NaN", kNaN, false},
                {"infinity", kInfinity, false},
                {"below the smallest unit", 1e-7, false},
                {"more decimals than a price shows", 99.9996, false},
                {"100000", 100000, true},
                {"1000000", 1000000, true}};
    }
    case Figure::amount:
        // No tax is added to an amount, so the barcode, which fails as a taxed rate, is inside the
        // limit here. 0.001 is refused because it is finer than two decimals.
        return {{"just inside", 9999999999999.99, true}, {"just over", 1e13, false},
                {"a barcode", 8901000000028, true},      {"negative", -2, false},
                {"NaN", kNaN, false},                    {"infinity", kInfinity, false},
                {"below the smallest unit", 0.001, false}, {"100000", 100000, true},
                {"1000000", 1000000, true}};
    }
    return {};
}

// Writes a figure as a cell of the import file would hold it. The 'f' form avoids an exponent, so
// 1e-7 becomes 0.0000001, and the shortest precision still reads back as the same double, which
// the exact comparison of the stored value relies on.
QString cellText(double figure)
{
    if (std::isnan(figure))
        return QStringLiteral("nan");
    if (std::isinf(figure))
        return QStringLiteral("inf");
    return QString::number(figure, 'f', QLocale::FloatingPointShortest);
}

// Holds the company, parties and products that the routes post against, with one fresh fixture for
// each Case. The helpers build a posting from a quantity and a rate, working out tax and totals
// from the same rounded line, so that a refusal is about the figure under test and not about
// totals that disagree.
class FigureBoundTable : public TradingCompanyTest, public ::testing::WithParamInterface<Case> {
protected:
    static constexpr int customer = 100001;
    static constexpr int supplier = 200001;
    static constexpr int rent = 5100;

    void SetUp() override
    {
        TradingCompanyTest::SetUp();
        addCustomer(customer, "ACME WORKS");
        sql::insert(db(), "chart_of_accounts", {{"code", supplier}, {"name", "CHENNAI WHOLESALE"}, {"parent_header", "LIABILITIES"},
                                                {"account_type", "SUPPLIER"}, {"current_balance", 0.0}, {"state_region", "TAMIL NADU"}});
        sql::insert(db(), "chart_of_accounts", {{"code", rent}, {"name", "Office Rent"}, {"parent_header", "EXPENSES"},
                                                {"account_type", "EXPENSE"}, {"current_balance", 0.0}});
        // The service, labour and material routes post against this job number, so the card must
        // exist before them.
        sql::insert(db(), "job_card", {{"job_no", "JC-101"}, {"job_title", "Pump overhaul"}, {"job_date", "2026-05-01"},
                                       {"customer_code", customer}});
        // These two routes create their own products, and the test tells the books checker to
        // assume no opening stock for them, so no ready-stocked product is added.
        if (GetParam().route != Route::openingStock && GetParam().route != Route::productImport) {
            // The stock must outlast all rows of a case: nine preparations of 999,999,999 use
            // about 9,000,000,000 of the 20,000,000,000. It also exceeds the "just over" quantity,
            // so that row is refused for its size and not for want of stock.
            bolt = addProduct("BOLT", 2e10, 0.01, 0.02);
            // Starts with no stock, so the first count differs from what the books hold. The
            // posted counts run 999,999,999, then 100,000, then 1,000,000, so each one has a
            // difference to journal.
            nut = addProduct("NUT", 0, 0.01, 0.02, 0);
        }
    }

    const Case& path() const { return GetParam(); }
    int decimals() { return DatabaseHelper::companyDecimals(db()); }
    double round(double amount) { return Money::round(amount, decimals()); }
    // The text a refusal must contain to point at its line. Cash vouchers, journals and closings
    // have no named line and give an empty string, which any message contains.
    QString lineName() const
    {
        switch (path().route) {
        case Route::serviceQuotation: case Route::serviceDeliveryOrder: case Route::serviceInvoice: case Route::labour:
            return QStringLiteral("Overhaul");
        case Route::productImport:
            return QStringLiteral("Row 1");
        case Route::openingStock:
            return QStringLiteral("LAMP");
        case Route::stockAdjustment:
            return QStringLiteral("NUT");
        case Route::receipt: case Route::payment: case Route::expense: case Route::contra: case Route::journal:
        case Route::closing:
            return QString();
        default:
            return QStringLiteral("BOLT");
        }
    }
    // Orders, quotations and delivery orders, for goods or services, are expected to post no
    // journal, so the check for a debit and a credit is skipped for them.
    bool writesJournal() const
    {
        switch (path().route) {
        case Route::order: case Route::quotation: case Route::deliveryOrder: case Route::serviceQuotation:
        case Route::serviceDeliveryOrder:
            return false;
        default:
            return true;
        }
    }

    // The line of this row: its quantity and rate.
    std::pair<double, double> line(double figure) const
    {
        // Varies one figure and keeps the other harmless: a rate is tried with a quantity of 1, so
        // the line comes to the rate itself, and a quantity with a rate of 0.01. Amount routes
        // ignore the pair.
        return path().figure == Figure::rate ? std::pair{1.0, figure} : std::pair{figure, 0.01};
    }
    // 18 % GST inside Tamil Nadu on a taxable amount: CGST and SGST, each rounded on its own.
    TaxBreakdownResult gst(double taxable)
    {
        // Rounding each half matters: on 0.06 each half is 0.0054, rounded to 0.01, so the tax is
        // 0.02, while 18 % in one step would round to 0.01.
        const double half = round(taxable * 0.09);
        return {half, half, 0, 0};
    }

    void sale(double qty, double rate) { sell({cartLine(bolt, "BOLT", qty, rate, 18)}, "CREDIT", customer); }
    QString bill(double qty, double rate)
    {
        InventoryQueries::PurchaseBillPosting posting;
        posting.lines = {{{"id", bolt}, {"name", "BOLT"}, {"qty", qty}, {"cost", rate}, {"tax_percent", 18.0}}};
        posting.paymentMode = "CREDIT";
        posting.partyCode = supplier;
        posting.billDate = posting.voucherDate = "2026-05-10";
        posting.supplierBillNumber = "SB-1";
        posting.taxApplies = true;
        return InventoryQueries::executePurchaseAndAddStock(posting);
    }
    qint64 voucherId(const QString& number)
    {
        return sql::scalar(db(), "SELECT id FROM inventory_vouchers WHERE voucher_number = ?", {number}).toLongLong();
    }
    QString issue(double qty)
    {
        return JobQueries::commitMaterialIssueTransaction({{{"product_id", bolt}, {"item_code", ""}, {"name", "BOLT"}, {"qty", qty}}},
                                                          QString(), QDate(2026, 5, 10), "JC-101");
    }
    // Builds the document as a caller would hand it in, with its tax and grand total already
    // worked out. The line's amount is left as the plain product, while the tax and total start
    // from the rounded one.
    JobQueries::ServiceDocumentFields serviceFields(double qty, double rate)
    {
        JobQueries::ServiceDocumentFields fields;
        fields.partyCode = customer;
        fields.voucherDate = QDateTime(QDate(2026, 5, 10), QTime(10, 0));
        fields.lines = {{{"cost_head", "LABOUR"}, {"description", "Overhaul"}, {"quantity", qty}, {"rate", rate},
                         {"amount", qty * rate}, {"remarks", ""}}};
        fields.tax = gst(round(qty * rate));
        fields.grandTotal = round(qty * rate) + fields.tax.cgst + fields.tax.sgst;
        fields.taxEnabled = true;
        fields.taxPercent = 18;
        return fields;
    }
    // Used for quotations and delivery orders, which differ here only in their voucher type. The
    // item's tax is the sum of the same two halves that the header carries, so line and header
    // agree.
    CommercialDocuments::Document commercial(const QString& type, double qty, double rate)
    {
        CommercialDocuments::Document document;
        document.header.voucherType = type;
        document.header.partyCode = customer;
        document.header.voucherDate = "2026-05-10";
        document.header.paymentMode = "CREDIT";
        document.header.direction = "OUTWARD";
        document.header.taxRegime = "INDIAN_GST";
        document.header.tax = gst(round(qty * rate));
        document.header.totalAmount = round(qty * rate) + document.header.tax.cgst + document.header.tax.sgst;
        Posting::StockItem item{bolt, "BOLT", qty, rate, -1, 18, document.header.tax.cgst + document.header.tax.sgst, 0, QVariant()};
        document.items = {item};
        return document;
    }
    // Posts two lines of the same amount, sign 1 for the debit account and -1 for the credit
    // account, so the entry balances whatever the figure is.
    void journal(int debit, int credit, double amount, const QString& day = "2026-05-10")
    {
        MultiJournals::Journal entry;
        entry.voucherDate = day;
        entry.lines = {{debit, QString(), amount, 1, {}, {}, {}}, {credit, QString(), amount, -1, {}, {}, {}}};
        MultiJournals::post(entry);
    }
    // Gives each row a day of its own: row counts from 1, so the first closes on 2 May 2026 and
    // the ninth on 10 May. The prepared journal and the closing of one row share that day.
    QDate closingDay() const { return QDate(2026, 5, 1).addDays(row); }

    // What a row needs already in the books, written before the books are read.
    void prepare(const Value& value)
    {
        switch (path().route) {
        // A return needs a document to return against. Each row gets a new one of 999,999,999, so
        // "just inside" returns all of it, and earlier rows have used up none of it.
        case Route::salesReturn:
            sale(999999999, 0.01);
            break;
        case Route::purchaseReturn:
            bill(999999999, 0.01);
            break;
        case Route::materialReturn:
            issue(999999999);
            break;
        case Route::closing:
            // Credits 4001 so that there is a balance to close. A figure expected to be refused
            // could not be journalled here either, so 100 takes its place.
            journal(1001, 4001, value.posted ? value.figure : 100, closingDay().toString(Qt::ISODate));
            break;
        default:
            break;
        }
    }

    // Sends the figure down the route's own posting function. A refusal arrives as an AppException
    // and is left to the test to catch. The switch has no default, so a route without a branch
    // would post nothing.
    void post(double figure)
    {
        const auto [qty, rate] = line(figure);
        switch (path().route) {
        case Route::sale:
            sale(qty, rate);
            break;
        case Route::counter: {
            InventoryQueries::PosSalePosting sale;
            sale.basket = {cartLine(bolt, "BOLT", qty, rate, 18)};
            // The totals are worked out from the basket before posting, so both must describe the
            // same line and use the company's decimals.
            sale.metrics = TaxAccountingEngine::calculateTaxBreakdownMetrics(
                sale.basket, true, TaxAccountingEngine::chargeOf(false, "INDIAN_GST"), "NONE", 0, 0, decimals());
            sale.paymentMode = "CASH";
            sale.taxEnabled = true;
            sale.taxRegime = "INDIAN_GST";
            sale.voucherDate = "2026-05-10T11:00:00.000";
            InventoryQueries::savePosSaleTransaction(sale);
            break;
        }
        case Route::purchase:
            bill(qty, rate);
            break;
        case Route::order: {
            const TaxBreakdownResult tax = gst(round(qty * rate));
            // The two tax halves are passed with a zero between them, unlike the result of gst,
            // where they stand side by side; keep that order when changing the call.
            InventoryQueries::executeDocumentVoucher(false, {{{"id", bolt}, {"name", "BOLT"}, {"qty", qty}, {"cost", rate}, {"tax_percent", 18.0}}},
                                                     supplier, "INDIAN_GST", "2026-05-10", tax.cgst, 0, tax.sgst,
                                                     round(qty * rate) + tax.cgst + tax.sgst, 0);
            break;
        }
        case Route::quotation:
            CommercialDocuments::save(commercial("QUOTATION", qty, rate));
            break;
        case Route::deliveryOrder:
            CommercialDocuments::save(commercial("DELIVERY_ORDER", qty, rate));
            break;
        case Route::salesReturn: {
            InventoryQueries::SalesReturnPosting giveBack;
            // The newest invoice is the one prepare has just sold for this row. The purchase and
            // material returns find their document in the same way.
            giveBack.invoiceId = sql::scalar(db(), "SELECT MAX(id) FROM inventory_vouchers WHERE voucher_type = 'SALES_INVOICE'").toLongLong();
            giveBack.paymentMode = "CREDIT";
            giveBack.quantities = {{bolt, qty}};
            giveBack.partyCode = customer;
            InventoryQueries::executeSalesReturnAndAddStock(giveBack);
            break;
        }
        case Route::purchaseReturn: {
            InventoryQueries::PurchaseReturnPosting giveBack;
            giveBack.billId = sql::scalar(db(), "SELECT MAX(id) FROM inventory_vouchers WHERE voucher_type = 'PURCHASE_BILL'").toLongLong();
            giveBack.paymentMode = "CREDIT";
            giveBack.quantities = {{bolt, qty}};
            giveBack.partyCode = supplier;
            InventoryQueries::executePurchaseReturnAndSubtractStock(giveBack);
            break;
        }
        case Route::serviceQuotation:
            JobQueries::commitServiceQuotationTransaction(serviceFields(qty, rate));
            break;
        case Route::serviceDeliveryOrder:
            JobQueries::commitServiceDeliveryOrderTransaction("JC-101", std::nullopt, serviceFields(qty, rate));
            break;
        case Route::serviceInvoice: {
            JobQueries::ServiceInvoicePosting invoice;
            invoice.document = serviceFields(qty, rate);
            invoice.jobNumber = "JC-101";
            invoice.subtotal = round(qty * rate);
            JobQueries::commitServiceInvoiceTransaction(invoice);
            break;
        }
        case Route::labour:
            // Only the lines are taken from the service fields, so the tax in them is not posted.
            // That is why the barcode is accepted as a labour rate.
            JobQueries::commitLabourChargeTransaction(QString(), serviceFields(qty, rate).lines, "JC-101", QDate(2026, 5, 10));
            break;
        case Route::materialIssue:
            issue(qty);
            break;
        case Route::materialReturn:
            JobQueries::commitMaterialReturnTransaction({{{"product_id", bolt}, {"item_code", ""}, {"name", "BOLT"}, {"qty", qty}}},
                                                        QString(),
                                                        sql::scalar(db(), "SELECT MAX(id) FROM inventory_vouchers WHERE voucher_type = 'MATERIAL_ISSUE'").toLongLong(),
                                                        QDate(2026, 5, 10), "JC-101");
            break;
        case Route::stockAdjustment:
            // The figure is the stock counted, not the change: after a count of 999,999,999, a
            // count of 100,000 lowers the stock.
            InventoryQueries::executeStockAdjustment({{{"product_id", nut}, {"item_name", "NUT"}, {"physical_qty", qty}, {"cost_rate", 0.01}}},
                                                     "Count", "COUNT", "2026-05-10");
            break;
        case Route::openingStock: {
            ProductDraft draft;
            draft.name = "LAMP";
            // The row number keeps codes and barcodes distinct, since products from earlier rows
            // stay in the company. The name LAMP repeats.
            draft.itemCode = draft.barcode = QStringLiteral("L-%1").arg(row);
            draft.unit = "PCS";
            draft.stock = qty;
            draft.cost = rate;
            // Cost and selling price get the same figure, and stored checks that they come back
            // equal.
            draft.sellingPrice = rate;
            ProductMasterService::createProduct(db(), draft, QDate(2026, 5, 10), 1778400000000 + row);
            break;
        }
        case Route::productImport: {
            // The second placeholder appears twice, so both price columns hold the same rate. When
            // the rate is under test the stock is 1, which makes the stock value equal to the
            // price.
            const QByteArray csv = QStringLiteral("LAMP,L-%1,,,,%2,%2,%3,5,\n")
                                       .arg(row).arg(cellText(rate)).arg(path().figure == Figure::rate ? "1" : cellText(qty)).toUtf8();
            // A bad cell may be refused here or later in post; both come before the commit, and
            // the test then expects the books to be unchanged.
            const ProductImport::ValidatedImport validated =
                ProductImport::validateRows(db(), ProductImport::convertPositionalRows(CsvReader::parse(csv), 0));
            Transaction txn(db());
            ProductImport::post(txn, validated, QDateTime(QDate(2026, 5, 10), QTime(10, 0)));
            txn.commit();
            break;
        }
        case Route::receipt:
        case Route::payment: {
            CashVouchers::CashVoucher voucher;
            const bool receipt = path().route == Route::receipt;
            voucher.kind = receipt ? CashVouchers::Kind::Receipt : CashVouchers::Kind::Payment;
            voucher.accountCode = 1002;
            voucher.partyCode = receipt ? customer : supplier;
            voucher.amount = figure;
            voucher.voucherDate = "2026-05-10";
            voucher.instrumentType = "NEFT";
            // The settlement repeats the voucher's figure so that the two agree; its sign is -1
            // for a receipt and 1 for a payment.
            voucher.settlements = {{QString(), "2026-05-10", figure, receipt ? -1 : 1}};
            CashVouchers::post(voucher);
            break;
        }
        case Route::expense:
            FinanceQueries::executeExpensePayment(rent, QString(), "BANK", 1002, std::nullopt, figure, QString(),
                                                  QDateTime(QDate(2026, 5, 10), QTime(9, 0)));
            break;
        case Route::contra:
            journal(1001, 1002, figure);
            break;
        case Route::journal:
            journal(rent, 3001, figure);
            break;
        case Route::closing:
            // The sign describes the balance being closed, not the closing entry's own side:
            // prepare left 4001 with a credit, sign -1, and the same -1 is given here.
            FinanceQueries::postClosingJournalVoucher({{4001, "Sales", figure, -1}}, "Year end", closingDay());
            break;
        }
    }

    // A closing refused leaves the balance it was to close: it is closed as the books hold it, so the next row
    // starts from nothing.
    void tidyAfterRefusal()
    {
        if (path().route != Route::closing)
            return;
        QList<FinanceQueries::ClosingLine> lines;
        // The closing takes a positive amount with its side given apart, so a net balance of -100
        // becomes 100 with sign -1.
        for (const auto& balance : FinanceQueries::getNominalBalancesForClosing(closingDay()))
            lines.push_back({balance.code, balance.name, std::abs(balance.netBalance), balance.netBalance >= 0 ? 1 : -1});
        FinanceQueries::postClosingJournalVoucher(lines, "Tidy", closingDay());
    }

    // The figure as the row stored it.
    double stored()
    {
        const bool rate = path().figure == Figure::rate;
        const auto last = [&](const char* table) {
            return sql::scalar(db(), QStringLiteral("SELECT %1 FROM %2 ORDER BY id DESC LIMIT 1").arg(rate ? "rate" : "quantity", table)).toDouble();
        };
        switch (path().route) {
        case Route::order: case Route::quotation: case Route::deliveryOrder:
            return last("document_voucher_items");
        case Route::serviceQuotation: case Route::serviceDeliveryOrder: case Route::serviceInvoice: case Route::labour:
            return last("service_voucher_items");
        // A count replaces the product's stock, so the figure is read back from the product.
        case Route::stockAdjustment:
            return sql::scalar(db(), "SELECT stock_quantity FROM products WHERE id = ?", {nut}).toDouble();
        case Route::openingStock: case Route::productImport: {
            const QVariantMap product = sql::row(db(), "SELECT * FROM products ORDER BY id DESC LIMIT 1").value();
            if (rate) {
                EXPECT_EQ(product["selling_price"].toDouble(), product["purchase_price"].toDouble());
            }
            return product[rate ? "purchase_price" : "stock_quantity"].toDouble();
        }
        case Route::receipt: case Route::payment: case Route::expense: case Route::contra: case Route::journal:
            return sql::scalar(db(), "SELECT amount FROM voucher_lines ORDER BY id DESC LIMIT 1").toDouble();
        // Picks the line by account, because the closing entry also has a line on another account
        // and the last one need not be that of 4001.
        case Route::closing:
            return sql::scalar(db(), "SELECT amount FROM voucher_lines WHERE account_code = 4001 ORDER BY id DESC LIMIT 1").toDouble();
        default:
            return last("inventory_voucher_items");
        }
    }

    // The header total of a trading or service document against its lines and tax, in minor units.
    void expectTotalOfLines()
    {
        // Returns, labour, material, stock and cash routes leave at once; only documents with a
        // header total made of lines and tax are compared.
        const Route r = path().route;
        const bool document = r == Route::order || r == Route::quotation || r == Route::deliveryOrder;
        const bool service = r == Route::serviceQuotation || r == Route::serviceDeliveryOrder || r == Route::serviceInvoice;
        if (!document && !service && r != Route::sale && r != Route::counter && r != Route::purchase)
            return;
        const QString table = document ? "document_vouchers" : "inventory_vouchers";
        const QVariantMap header = sql::row(db(), QStringLiteral("SELECT * FROM %1 ORDER BY id DESC LIMIT 1").arg(table)).value();
        // Service lines store their amount, while goods lines are multiplied out again from
        // quantity and rate.
        const double lines = service ? sql::scalar(db(), "SELECT SUM(amount) FROM service_voucher_items WHERE voucher_id = ?", {header["id"]}).toDouble()
                                     : sql::scalar(db(), QStringLiteral("SELECT SUM(quantity * rate) FROM %1 WHERE voucher_id = ?")
                                                             .arg(document ? "document_voucher_items" : "inventory_voucher_items"),
                                                   {header["id"]}).toDouble();
        const int d = decimals();
        // Each tax column is turned into minor units before adding, as each was rounded on its
        // own. For a rate of 100,000 at two decimals, the line is 10,000,000 units and the tax 2 x
        // 900,000, so the header must hold 11,800,000.
        const qint64 tax = Money::minor(header["cgst_total"].toDouble(), d) + Money::minor(header["sgst_total"].toDouble(), d)
                         + Money::minor(header["igst_total"].toDouble(), d) + Money::minor(header["vat_total"].toDouble(), d);
        EXPECT_EQ(Money::minor(header["total_amount"].toDouble(), d), Money::minor(lines, d) + tax) << header["voucher_number"].toString().toStdString();
    }

    qint64 bolt = 0, nut = 0;
    // Counts the figures tried so far, refused ones included. It is raised before prepare, and
    // codes, timestamps and closing days are derived from it.
    int row = 0;
};

TEST_P(FigureBoundTable, EachFigureIsPostedExactlyOrRefusedNamingTheLineWithNothingWritten)
{
    BooksChecker books(db());
    if (path().route == Route::openingStock || path().route == Route::productImport)
        books.assumeNoOpeningStock();
    for (const Value& value : valuesOf(path())) {
        ++row;
        SCOPED_TRACE(std::string(path().name) + ", " + value.what);
        prepare(value);
        // Taken after prepare, so a refusal is measured only against what the posting itself might
        // have left behind.
        const BooksChecker::Snapshot before = books.snapshot();
        // Marks the newest journal before the posting, so that the check of both sides below
        // cannot be met by a journal that prepare wrote.
        const qint64 lastJournal = sql::scalar(db(), "SELECT COALESCE(MAX(id), 0) FROM voucher_headers").toLongLong();
        try {
            post(value.figure);
        } catch (const AppException& refusal) {
            const QString message = refusal.message();
            EXPECT_FALSE(value.posted) << "refused: " << message.toStdString();
            EXPECT_TRUE(books.unchangedSince(before));
            // A line inside the bound whose total with its tax is beyond it is refused by its total.
            EXPECT_TRUE(message.contains(lineName()) || message.startsWith("The total")) << message.toStdString();
            // The figure in the company's form, never as C writes it (what a file's cell held is quoted as it was).
            const QString told = QString(message).remove(QRegularExpression(QStringLiteral("\"[^\"]*\"")));
            // C would print 1e13 as 1e+13 and 1e-7 as 1e-07, which "e+" and "e-0" catch.
            for (const char* never : {"nan", "inf", "e+", "e-0", "e-1"})
                EXPECT_FALSE(told.contains(QLatin1String(never))) << message.toStdString();
            // Comes after the check for unchanged books, because it posts a closing of its own.
            tidyAfterRefusal();
            continue;
        }
        EXPECT_TRUE(value.posted) << "posted";
        if (!value.posted)
            continue;
        // Compared as exact doubles, without a tolerance: a figure rounded on its way into the
        // books must fail here.
        EXPECT_EQ(stored(), value.figure);
        EXPECT_TRUE(books.booksAreSound());
        expectTotalOfLines();
        if (writesJournal()) {
            // The posting's journal is there, with a debit and a credit above nothing.
            const auto sides = sql::row(db(), "SELECT COUNT(DISTINCT l.account_sign) AS sides, MIN(l.amount) AS least FROM voucher_lines l "
                                              "WHERE l.header_id > ?", {lastJournal}).value();
            EXPECT_EQ(sides["sides"].toInt(), 2);
            EXPECT_GT(sides["least"].toDouble(), 0);
        }
    }
}

// The rule under every row: a figure's fault by its kind, and its text in the company's form, never as C writes it.
TEST(FigureBoundRule, KindsKeepTheirDecimalsAndTheirLimits)
{
    using FigureBound::Fault;
    using FigureBound::Kind;
    const CompanyCurrency rupee{"₹", 2, true};
    const CompanyCurrency rial{"RO", 3, true};
    const struct {
        double value;
        Kind kind;
        // A reference, so rupee and rial must be declared before the table. The CompanyCurrency()
        // in the last case lives as long as the table, since brace initialisation extends its
        // life.
        const CompanyCurrency& currency;
        Fault fault;
        const char* text;
    } cases[] = {
        {999999999.999999, Kind::quantity, rupee, Fault::none, "999999999.999999"},
        {1e9, Kind::quantity, rupee, Fault::beyond, "1000000000"},
        {1e-7, Kind::quantity, rupee, Fault::finer, "0.0000001"},
        {0.1 + 0.2, Kind::quantity, rupee, Fault::none, "0.30000000000000004"}, // a sum's noise is no decimal typed
        {-2, Kind::quantity, rupee, Fault::negative, "-2"},
        {99.995, Kind::rate, rupee, Fault::none, "₹ 99.995"},
        {99.9996, Kind::rate, rupee, Fault::finer, "₹ 99.9996"},
        {7.3125, Kind::rate, rial, Fault::finer, "RO 7.3125"},
        {1e17, Kind::rate, rupee, Fault::beyond, "₹ 100000000000000000.00"},
        {0.001, Kind::amount, rupee, Fault::finer, "₹ 0.001"},
        {0.001, Kind::amount, rial, Fault::none, "RO 0.001"},
        {999999999999.999, Kind::amount, rial, Fault::none, "RO 999999999999.999"},
        {1e12, Kind::amount, rial, Fault::beyond, "RO 1000000000000.000"},
        {9999999999999.99, Kind::amount, rupee, Fault::none, "₹ 9999999999999.99"},
        {-2, Kind::amount, CompanyCurrency(), Fault::negative, "-2"}, // no currency read: the figure as stored
    };
    for (const auto& c : cases) {
        // A rate may have three decimals in either currency: 99.995 passes in rupees, and 7.3125
        // fails even in rials. An amount follows its currency and stays below
        // 1,000,000,000,000,000 minor units, which is 10,000,000,000,000 rupees but
        // 1,000,000,000,000 rials.
        EXPECT_EQ(FigureBound::typedFault(c.value, c.kind, c.currency.decimals), c.fault) << c.text;
        EXPECT_EQ(FigureBound::text(c.value, c.kind, c.currency), QString::fromUtf8(c.text));
    }
    // Neither NaN nor an infinity has a figure worth quoting, so all three share one message
    // without a number in it.
    for (const double endless : {kNaN, kInfinity, -kInfinity})
        EXPECT_EQ(FigureBound::refusal(FigureBound::typedFault(endless, Kind::amount, 2), Kind::amount, endless, rupee, "the total"),
                  "the total is not a number.");
}

// Without a company profile a refusal still names the figure, as it is stored.
using NoProfileRefusal = TradingCompanyTest;
TEST_F(NoProfileRefusal, NamesTheFigureAsStored)
{
    const qint64 bolt = addProduct("BOLT", 10, 1, 2);
    sql::exec(db(), "DELETE FROM company_profile");
    // Returns the refusal's text, or "(posted)" if nothing was refused, so that an accepted figure
    // fails the comparison with a readable value.
    const auto refusal = [&](double qty, double rate) {
        try {
            InventoryQueries::executeDocumentVoucher(false, {{{"id", bolt}, {"name", "BOLT"}, {"qty", qty}, {"cost", rate}}}, 200001,
                                                     "INDIAN_GST", "2026-05-10", 0, 0, 0, qty * rate, 0);
        } catch (const AppException& e) {
            return e.message();
        }
        return QStringLiteral("(posted)");
    };
    EXPECT_EQ(refusal(-2, 1), "Line 1 (BOLT): the quantity -2 is below zero.");
    // With no profile there is no currency sign; a whole rate is still written with two decimals,
    // while 99.9996 below keeps all four of its own.
    EXPECT_EQ(refusal(1, 1e13), "Line 1 (BOLT): the rate 10000000000000.00 is more than the company's figures can hold.");
    EXPECT_EQ(refusal(1, 99.9996), "Line 1 (BOLT): the rate 99.9996 has more than 3 decimals.");
}

// Routes whose postings take no rate from post, such as returns and material issues, are listed
// for quantity only. Each name becomes part of a test's name, so it must be unique and use only
// letters, digits and underscores.
const Case kCases[] = {
    {Route::sale, Figure::quantity, "sale_quantity"},
    {Route::sale, Figure::rate, "sale_rate"},
    {Route::counter, Figure::quantity, "counter_quantity"},
    {Route::counter, Figure::rate, "counter_rate"},
    {Route::purchase, Figure::quantity, "purchase_quantity"},
    {Route::purchase, Figure::rate, "purchase_rate"},
    {Route::order, Figure::quantity, "purchase_order_quantity"},
    {Route::order, Figure::rate, "purchase_order_rate"},
    {Route::quotation, Figure::quantity, "quotation_quantity"},
    {Route::quotation, Figure::rate, "quotation_rate"},
    {Route::deliveryOrder, Figure::quantity, "delivery_order_quantity"},
    {Route::deliveryOrder, Figure::rate, "delivery_order_rate"},
    {Route::salesReturn, Figure::quantity, "sales_return_quantity"},
    {Route::purchaseReturn, Figure::quantity, "purchase_return_quantity"},
    {Route::serviceQuotation, Figure::quantity, "service_quotation_quantity"},
    {Route::serviceQuotation, Figure::rate, "service_quotation_rate"},
    {Route::serviceDeliveryOrder, Figure::quantity, "service_delivery_order_quantity"},
    {Route::serviceDeliveryOrder, Figure::rate, "service_delivery_order_rate"},
    {Route::serviceInvoice, Figure::quantity, "service_invoice_quantity"},
    {Route::serviceInvoice, Figure::rate, "service_invoice_rate"},
    {Route::labour, Figure::quantity, "labour_quantity"},
    {Route::labour, Figure::rate, "labour_rate"},
    {Route::materialIssue, Figure::quantity, "material_issue_quantity"},
    {Route::materialReturn, Figure::quantity, "material_return_quantity"},
    {Route::stockAdjustment, Figure::quantity, "stock_adjustment_quantity"},
    {Route::openingStock, Figure::quantity, "opening_stock_quantity"},
    {Route::openingStock, Figure::rate, "opening_stock_price"},
    {Route::productImport, Figure::quantity, "product_import_stock"},
    {Route::productImport, Figure::rate, "product_import_price"},
    {Route::receipt, Figure::amount, "receipt_amount"},
    {Route::payment, Figure::amount, "payment_amount"},
    {Route::expense, Figure::amount, "expense_amount"},
    {Route::contra, Figure::amount, "contra_amount"},
    {Route::journal, Figure::amount, "journal_amount"},
    {Route::closing, Figure::amount, "closing_amount"},
};

// Makes one test for each entry and names it after the case instead of its index, so a failure
// shows which route and figure it was.
INSTANTIATE_TEST_SUITE_P(EveryPath, FigureBoundTable, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

} // namespace
