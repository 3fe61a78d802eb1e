#pragma once

#include "core/sales_return_refund.h"
#include "core/tax_accounting_engine.h"

#include <QList>
#include <QString>
#include <QVariantMap>
#include <optional>

// Stock documents of the open company: the sales invoice posting and the stock reads around it. Like every
// query group it works on DatabaseHelper's connection.
namespace InventoryQueries {

// One sales invoice as the save workflow hands it over (the fields in the order of the posting's arguments).
struct SalesInvoicePosting {
    QList<QVariantMap> cartLines; // "id", "name", "qty", "price", "tax_percent", "item_reference" (a "cost_rate" is not read)
    QVariantMap metrics;          // the totals the desk showed: its "tax" and "grand_total" must be what the lines make
    QString narration;
    std::optional<int> partyCode; // the customer account; none for a counter sale
    QString partyName;            // for the journal narration
    double discountAmount = 0;    // the header discount
    QString paymentMode;          // "CASH", "UPI" or "CREDIT"
    QString refDocDate;           // yyyy-MM-dd
    QString refDocNumber;
    TaxBreakdownResult taxBreakdown;
    QString taxRegime;
    QString voucherDate;          // ISO-8601 local date-time
    QString voucherNumber;        // the number the screen previewed
    QList<qint64> deliveryOrderIds; // delivery orders copied into the invoice, marked converted with it
    bool taxEnabled = true;       // the company's tax switch when the invoice was made
    QString discountType = QStringLiteral("NONE"); // the header discount as entered: "NONE", "PERCENT" or "AMOUNT"
    double discountPercent = 0;
};

// Posts a sales invoice in one transaction: the stock document (with its tax flag and header discount) and its
// lines (with their discount shares), the sales journal with its running balances, the stock decrease, the
// customer's bill and the SALES_INVOICE counter. The goods leave at each product's moving-average cost read in the
// transaction (StockCost, stored as the line's cost rate; cost of goods sold 5001 against stock 1003), and a cart
// that needs more of a product than its stock holds then is refused with the shortage message. Amounts are stored in the company's minor units: revenue is the
// sum of the lines' taxable amounts, the tax is split as taxBreakdown splits it (IGST when it holds IGST) into
// parts that add up, and the amount due is revenue plus tax, so the journal balances. The lines' figures are worked
// out here (calculateTaxBreakdownMetrics with the header discount, halves unless taxBreakdown holds IGST); a tax or
// total in `metrics` that is not them refuses the invoice, naming both. When the counter
// has moved since the screen's preview, the invoice takes the current next number; the result's
// "voucher_number" is the number used. Each delivery order of the invoice is marked posted to it in the same
// transaction, by an update that must change exactly one unposted DELIVERY_ORDER row; otherwise nothing is
// saved and the mark's message is thrown. Bad lines (no lines, a quantity or price that is no number, negative,
// finer or larger than the company's figures hold (Posting::requireTypedLine), an unknown product) and totals beyond
// them are refused before anything is written. Result: "success", "inventory_voucher_id",
// "voucher_header_id", "voucher_number", "subtotal", "discount_amount", "net_revenue", "tax", "cgst_total",
// "sgst_total", "igst_total", "vat_total", "grand_total" (the amounts as stored).
QVariantMap saveSalesInvoiceTransaction(const SalesInvoicePosting& invoice);

// One sale of the point-of-sale counter: a basket paid in full by cash or UPI.
struct PosSalePosting {
    QList<QVariantMap> basket; // "id", "name", "qty", "price", "tax_percent", "item_reference"
    QVariantMap metrics;       // the totals the counter showed (no discount): "tax" and "grand_total", as for an invoice
    QString paymentMode;       // "CASH" or "UPI"
    bool taxEnabled = false;   // the company's tax switch at the sale
    QString taxRegime;         // the profile's regime, "INDIAN_GST" when it has none
    QString voucherDate;       // ISO-8601 local date-time
};
// Posts a counter sale as a sales invoice to the cash account 1001 (its party_code), within the company's state, in
// one transaction, through the same steps as saveSalesInvoiceTransaction: the next SALES_INVOICE number, the
// OUTWARD document with its tax flag, the item rows, the journal (1001 for cash or 1002 for UPI debited by the
// total, sales and output tax credited, cost of goods sold against stock at the cost read in the transaction), the
// stock decrease (checked in the transaction as the invoice's is) and the counter; no party bill. Refuses a payment mode other than "CASH" or "UPI". Result as saveSalesInvoiceTransaction's.
QVariantMap savePosSaleTransaction(const PosSalePosting& sale);

// A sales document as a credit note against it sees it: its products with what is left to return and what was paid
// for them (SalesReturnRefund). Throws when there is no such document, or it is not a sale (only outward documents
// are sold goods, and a purchase return, though outward, goes back to a supplier).
SalesReturnRefund::ReturnableSale getReturnableSale(qint64 voucherId);

// One sales return (credit note) as the return screen hands it over.
struct SalesReturnPosting {
    qint64 invoiceId = 0;          // the sales document returned against
    QString paymentMode;           // "CREDIT": credited to the party; otherwise refunded from refundAccountCode
    QString narration;
    QHash<qint64, double> quantities; // product id → units returned (fractions where the sale has them)
    int refundAccountCode = 1001;  // the cash or bank account that pays a refund
    std::optional<int> partyCode;  // the account the document was billed to
};
// Posts a credit note in one transaction: the next SALES_RETURN number, the INWARD document (its parent the sale,
// the sale's tax flag and split) and its lines, the journal (sales 4001 and the input tax accounts debited by what
// was paid for the goods, the party or the refund account credited by the total, the goods back into stock 1003
// from cost of goods sold 5001 at the cost rate the sale stored for them, which the moving-average cost takes in;
// a sale line without one comes back at the cost now), the party's credit in the bill-wise
// ledger for a "CREDIT" return, and the stock. The refund is worked out here from the stored sale
// (SalesReturnRefund), never taken from the caller. Refused before anything is written: a document that is not a
// sale, no quantity above 0, a negative quantity, a product not on the sale, more of a product than is left to
// return, a party other than the sale's. Result: "voucher_number", "inventory_voucher_id", "voucher_header_id",
// "net_returned", "tax", "total_amount", "cgst_total", "sgst_total", "igst_total", "vat_total".
QVariantMap executeSalesReturnAndAddStock(const SalesReturnPosting& salesReturn);

// A stock-check problem of one cart line.
struct InvoiceStockProblem {
    QString name;
    double required = 0;
    double available = 0;
    double shortage = 0;
    QString reason; // "Insufficient stock", "Product not found" or "Invalid product reference"
};
// The stock and cost check of a sales invoice cart before it is posted.
struct InvoiceCostAndStock {
    bool success = false;
    QList<QVariantMap> cartItems; // on success: every line with a quantity above 0, with the product's current
                                  // name and its purchase price as cost_rate
    double totalCost = 0;         // on success: purchase price × quantity over cartItems
    QList<InvoiceStockProblem> insufficientStockItems; // on failure, in cart order
};
// Checks every cart line ("id", "name", "qty") against the product's stored stock; the quantities of all lines
// of one product count together, and the shortage is reported on the product's first line.
InvoiceCostAndStock prepareInvoiceCostAndStock(const QList<QVariantMap>& cart);
// The problems as the user is told them: each product with what is required, available and short.
QString shortageMessage(const QList<InvoiceStockProblem>& problems);

// A stored sales invoice for reopening: its inventory_vouchers row, and its item rows (in stored order) with
// the product's current name and unit as "item_prod_name" and "item_prod_unit".
std::optional<QVariantMap> getInventoryVoucher(qint64 voucherId);
QList<QVariantMap> getInventoryVoucherItemsWithProducts(qint64 voucherId);

// Stored stock of a product; 0 when there is no such product.
double getCurrentStockQuantity(qint64 productId);

// A product whose quantity over all lines of a document exceeds its stock.
struct StockShortage {
    qint64 productId = 0;
    QString name;          // the name on the product's first line
    double required = 0;   // the product's quantity summed over all lines
    double available = 0;
};
// Lines ("id", "name", "qty") against the stored stock, or with a moment against the stock as of that moment.
// A product on several lines is compared once, with its whole quantity. In the order products first appear.
QList<StockShortage> findStockShortages(const QList<QVariantMap>& lines, const QString& moment = QString());

// Units master: active units by name; a unit is never deleted, only deactivated.
QList<QVariantMap> getActiveUnits();
qint64 insertUnit(const QVariantMap& values);
// Writes every value of the map to the unit whose id is the map's "id"; returns the rows changed.
int updateUnit(const QVariantMap& values);
int deactivateUnit(qint64 unitId);
// How many products carry the unit code (compared trimmed and in any case).
int countProductsWithUnit(const QString& unitCode);

// Stock adjustment after a physical count. Each line: "product_id", "item_name", "item_code", "physical_qty"
// (the counted quantity), "cost_rate" (the value of one unit), and the screen's "system_qty", "adjusted_qty" and
// "stock_multiplier", which are carried but not trusted: the difference posted is the counted quantity less the
// stock stored at the moment of posting, so the stock, its item rows and the journal always agree. For every line
// whose count differs, in one transaction: an item row of the difference at the rate it moved at, the stock set to
// the count, and the value moved between stock (1003) and stock adjustment (5003). Units found come in at the cost
// rate (the product's cost when it is 0) and the moving-average cost takes them in; units missing leave at the
// moving-average cost, whatever rate the line carries. The units not counted keep their cost. Refused before anything is written: no lines, a line without a valid product, a
// product on two lines, a counted quantity or cost rate that is missing, not a number, negative, finer or larger than
// the company's figures hold (Posting::requireTypedFigure), a positive cost rate that rounds to nothing in the
// company's minor units (FigureBound::valuingRateFault); a cost rate that is the product's stored cost is taken as it
// is held. Returns the STOCK_ADJUSTMENT number taken.
QString executeStockAdjustment(const QList<QVariantMap>& lines, const QString& narration, const QString& reason,
                               const QString& voucherDate);
// Saved adjustments, newest first: id, voucher_number, voucher_date, total_amount, narration, line_count.
QList<QVariantMap> getStockAdjustmentVouchers();
// The item rows of one adjustment in the order written: product_id, item_name, item_code, adjusted_qty,
// stock_multiplier, cost_rate, and the product's current_stock and unit (null when the product is gone).
QList<QVariantMap> getStockAdjustmentItems(qint64 adjustmentId);

// One supplier's bill as the purchase screen hands it over.
struct PurchaseBillPosting {
    // "id" (product), "name", "qty" and "cost" (per unit before tax) are required; "tax_percent" is the rate the
    // screen showed and is the rate posted (absent: the product's rate, 18 when it has none).
    QList<QVariantMap> lines;
    QString paymentMode;                  // "CASH", "UPI" or "CREDIT"
    std::optional<int> payingAccountCode; // cash or bank account; none: 1001 unless a supplier is credited
    std::optional<int> partyCode;         // the supplier
    std::optional<qint64> purchaseOrderId; // the imported purchase order, marked converted with the bill
    QString billDate;                     // yyyy-MM-dd: the supplier's bill date, the journal's date
    QString supplierBillNumber;           // blank: the bill is filed under its own voucher number
    bool taxApplies = false;
    QString voucherDate;                  // yyyy-MM-dd: the day the goods are booked in
};
// Posts a purchase bill in one transaction: takes the next PURCHASE_BILL number, writes the stock document and its
// lines, the journal (stock 1003 and input tax 1004-1007 debited; the supplier credited with a payable bill for
// CREDIT with a supplier, else the paying account), raises each product's stock, its lines coming in at their cost
// (StockCost: the purchase price becomes the moving-average cost, stored as the item's cost rate), sets its selling
// price to that cost plus the company's default markup (in the company's minor units, rounded as money rounds), and
// marks the imported order converted. Figures as purchaseTotals works them out. Refused before anything is written:
// no lines, a line without a product, or a quantity, cost or rate that is missing, not a number or below
// 0 (a quantity of 0 included), a quantity or cost beyond the company's figures or finer than they keep
// (Posting::requireTypedLine), an unknown product. Returns the voucher number taken.
QString executePurchaseAndAddStock(const PurchaseBillPosting& bill);

// A purchase bill as a debit note against it sees it: its products with what is left to return and what was paid
// for them (the supplier's bill in the place of the sale). Throws when there is no such document or it is not a
// purchase bill.
SalesReturnRefund::ReturnableSale getReturnableBill(qint64 billId);

// One purchase return (debit note) as the return screen hands it over.
struct PurchaseReturnPosting {
    qint64 billId = 0;                // the purchase bill returned against
    QString paymentMode;              // "CREDIT": the supplier is debited; otherwise refundAccountCode receives the refund
    QString narration;
    QHash<qint64, double> quantities; // product id → units returned (fractions where the bill has them)
    int refundAccountCode = 1001;     // the cash or bank account that receives a refund
    std::optional<int> partyCode;     // the account picked: the bill's supplier, or the cash or bank account
};
// Posts a debit note in one transaction: the next PURCHASE_RETURN number, the OUTWARD document (its parent the
// bill, the bill's tax split) and its lines, the journal (the supplier or the refund account debited by the total,
// stock 1003 credited by what the goods leave stock at, their moving-average cost, the tax credited to the output
// tax accounts 2001-2004, and what was paid for the goods less that cost to stock adjustment 5003), for "CREDIT"
// the debit note in the supplier's bill-wise ledger (recorded as settled), and the stock lowered. The value is worked out here from
// the stored bill (what was paid for the quantity, as for a credit note), never taken from the caller. Refused
// before anything is written: a document that is not a purchase bill, no quantity above 0, a negative quantity, a
// product not on the bill, a "CREDIT" party other than the bill's supplier, a quantity above the product's stock
// ("Insufficient stock for ..."), more of a product than is left to return on the bill (every line of it counted;
// "Debit Note Guard Constraint Breach: ..."). Result: "voucher_number", "inventory_voucher_id",
// "voucher_header_id", "net_returned", "tax", "total_amount", "cgst_total", "sgst_total", "igst_total", "vat_total".
QVariantMap executePurchaseReturnAndSubtractStock(const PurchaseReturnPosting& purchaseReturn);

// Stores a new purchase order (OPEN, not posted) with its lines under the next PURCHASE_ORDER number; moves no
// stock and writes no journal. Lines: "product_id" (else "id", required), "name" ("Item"), "qty" and "cost" (numbers,
// required), "tax_percent" (0). A line's figures are refused as a bill's are (Posting::requireTypedLine), naming the
// line. The tax totals and grand total the desk showed must be what the lines make (purchaseTotals, with the
// company's regime and the supplier's state), or the order is refused naming both. The expected delivery date (yyyy-MM-dd; blank: none) is
// kept in valid_until. Returns the order's id.
qint64 executeDocumentVoucher(bool nonTax, const QList<QVariantMap>& lines, int partyCode, const QString& taxRegime,
                              const QString& orderDate, double cgst, double igst, double sgst, double grandTotal,
                              double vat, const QString& expectedDelivery = QString());

// A stored commercial document (document_vouchers row) of one voucher type, and its item rows in stored order with
// the product's current name and unit as "item_prod_name" and "item_prod_unit" (null when the product is gone).
std::optional<QVariantMap> getDocumentVoucher(qint64 voucherId, const QString& voucherType);
QList<QVariantMap> getDocumentVoucherItemsWithProducts(qint64 voucherId);

// The lines of a purchase that can be returned: those whose product still exists, under the product's
// current name (product_id, item_name, quantity, rate, tax_rate).
QList<QVariantMap> getPurchaseItemsForInvoice(qint64 documentId);

} // namespace InventoryQueries
