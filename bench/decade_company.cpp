/*
 * Fills the open company by living through its business day by day, using the same postings as the
 * program. Builder first enters the profile, parties and stock, then each day sells, buys, takes
 * goods back, settles bills, banks cash and now and then pays wages, posts a job or closes the
 * year. Credit sales and purchases wait in two queues until they fall due, and a return lowers the
 * newest bill in its queue. All choices come from one generator, so the order of the draws is part
 * of the result.
 */
#include "decade_company.h"

#include "data/postings/cash_vouchers.h"
#include "data/company_file/database_helper.h"
#include "data/reads/db_finance.h"
#include "data/postings/db_inventory.h"
#include "data/postings/db_job.h"
#include "data/postings/multi_journals.h"
#include "data/reads/party_ledger.h"
#include "data/postings/posting.h"
#include "data/company_file/sql.h"
#include "core/money.h"
#include "services/product_import_posting.h"
#include "core/tax_accounting_engine.h"

#include <QQueue>

namespace DecadeCompany {
namespace {

const QString kState = QStringLiteral("TAMIL NADU");
constexpr int kCash = 1001, kBank = 1002, kPayroll = 5004;
// Party n of a kind is expected to get the code base + n. The codes are worked out here and not
// read back, so the parties must be created in that order.
constexpr int kCustomerBase = 100000, kSupplierBase = 200000;
const double kTaxRates[] = {5, 12, 18, 28};

// Used both when a party is created and when a sale is taxed, so the tax charged agrees with the
// stored state.
QString partyState(int code)
{
    return code % 2 ? QStringLiteral("KARNATAKA") : kState;
}

// The same company on every run: a fixed pseudo-random sequence.
struct Random {
    quint32 seed = 20260401;
    // Gives 0 to bound - 1, and bound has to be above zero. The shift drops the low bits, which
    // repeat soonest in a generator of this kind.
    int below(int bound)
    {
        seed = seed * 1664525u + 1013904223u;
        return int((seed >> 8) % quint32(bound));
    }
};

// Product 100 sells at 20 + 3 + 0.5 = 23.5. The price follows from the number alone, so invoice
// lines match the imported product without a query.
double sellingPrice(int product)
{
    return 20.0 + product % 97 + (product % 7) * 0.25;
}

// Product 10 costs 12 + 10 + 0.5 = 22.5, in the import as well as on sales, purchases and job
// issues.
double purchasePrice(int product)
{
    return 12.0 + product % 61 + (product % 3) * 0.5;
}

// A bill waiting for its receipt or payment.
struct OpenBill {
    int party = 0;
    QString billNo;
    QString billDate;
    // What is still to be settled: the bill's total less any goods returned on it.
    double amount = 0;
    QDate due;
};

class Builder {
public:
    explicit Builder(const Size& size) : _size(size) {}

    Made run()
    {
        setUp();
        for (int d = 0; d < _size.days; ++d)
            day(_size.firstDay.addDays(d));
        // The journal lines are counted in the file at the end, as the number a posting writes
        // varies; documents are counted as they are posted.
        _made.journalLines = sql::scalar(db(), QStringLiteral("SELECT COUNT(*) FROM voucher_lines")).toLongLong();
        return _made;
    }

private:
    static QSqlDatabase db() { return DatabaseHelper::instance().database(); }

    void setUp()
    {
        // SQLite then no longer waits for the disk on this connection, which speeds up the many
        // small transactions. A power cut could damage the file, but it can be built again.
        sql::exec(db(), QStringLiteral("PRAGMA synchronous = OFF"));
        const QDate last = _size.firstDay.addDays(_size.days - 1);
        // The profile gets the financial year, April to March, that holds the last day: a company
        // ending on 2026-02-10 gets 2025-04-01 to 2026-03-31, one ending on 2026-05-01 starts at
        // 2026-04-01.
        const int fyStart = last.month() >= 4 ? last.year() : last.year() - 1;
        DatabaseHelper::instance().saveCompanyProfile(
            QStringLiteral("Decade Bank"),
            {{"company_name", "DECADE TRADERS"}, {"phone", "9000000000"},
             {"fy_start_date", QDate(fyStart, 4, 1).toString(Qt::ISODate)},
             {"fy_end_date", QDate(fyStart + 1, 3, 31).toString(Qt::ISODate)},
             {"tax_enabled", 1}, {"tax_regime", "INDIAN_GST"}, {"state_region", kState}},
            500000.0, 50000.0);
        const QDateTime opening(_size.firstDay, QTime(9, 0));
        // Parties and opening stock go into one transaction, all dated the first morning, so the
        // first day's sales find them there.
        Posting::run([&](Transaction& txn) {
            for (int c = 1; c <= _size.customers; ++c)
                PartyLedger::createParty(txn, {QStringLiteral("CUSTOMER"),
                                               {{"name", QStringLiteral("CUSTOMER %1").arg(c)},
                                                {"state_region", partyState(kCustomerBase + c)}},
                                               0.0, {}, opening});
            for (int s = 1; s <= _size.suppliers; ++s)
                PartyLedger::createParty(txn, {QStringLiteral("SUPPLIER"),
                                               {{"name", QStringLiteral("SUPPLIER %1").arg(s)},
                                                {"state_region", partyState(kSupplierBase + s)}},
                                               0.0, {}, opening});
            ProductImport::ValidatedImport stock;
            for (int p = 1; p <= _size.products; ++p) {
                ProductImport::ProductRecord record;
                record.fileRow = p;
                record.setTexts(QStringLiteral("ITEM %1").arg(p, 5, 10, QLatin1Char('0')), QStringLiteral("IT%1").arg(p));
                record.sellingPrice = sellingPrice(p);
                record.purchasePrice = purchasePrice(p);
                record.stockQuantity = 5000;
                // Product 4 is taxed at 5 %, product 1 at 12 %. sale() and purchase() pick the
                // rate by the same remainder.
                record.taxPercent = kTaxRates[p % 4];
                stock.totalStock += record.stockQuantity;
                stock.stockValuation += record.purchasePrice * double(record.stockQuantity);
                stock.records.push_back(record);
            }
            ProductImport::post(txn, stock, opening);
        });
    }

    void day(const QDate& date)
    {
        const QString iso = date.toString(Qt::ISODate);
        double cashTaken = 0;
        for (int i = 0; i < _size.salesPerDay; ++i)
            cashTaken += sale(date, i);
        for (int i = 0; i < _size.purchasesPerDay; ++i)
            purchase(iso, date);
        // Returns come after the day's sales and purchases and before settling, so the bill they
        // lower is still waiting in its queue. An id of 0 means there has been no new credit sale
        // since the last return.
        if (date.day() % 2 == 0 && _lastCreditSale.id)
            salesReturn();
        if (date.day() % 5 == 0 && _lastCreditBill.id)
            purchaseReturn();
        settle(_receivables, CashVouchers::Kind::Receipt, date);
        settle(_payables, CashVouchers::Kind::Payment, date);
        // Four fifths of the day's cash goes to the bank, rounded; the rest stays in the till for
        // wages. A day without cash sales posts nothing. The two lines carry the same amount with
        // opposite signs.
        if (const double banked = Money::round(cashTaken * 0.8, 0); banked > 0)
            count(MultiJournals::post({iso, QStringLiteral("Cash deposited"),
                                       {{kBank, {}, banked, 1, {}, {}, {}}, {kCash, {}, banked, -1, {}, {}, {}}}}));
        // Day 6 is Saturday in Qt. The wages come to between 4000 and 5999.
        if (date.dayOfWeek() == 6)
            count(FinanceQueries::executeExpensePayment(kPayroll, QStringLiteral("Weekly wages"), QStringLiteral("CASH"), kCash,
                                                        std::nullopt, 4000 + _random.below(2000), QString(),
                                                        QDateTime(date, QTime(18, 0))));
        if (date.day() % 3 == 0)
            job(date);
        // Last in the day, so the closing takes in everything posted on 31 March itself.
        if (date.month() == 3 && date.day() == 31)
            closeYear(date);
    }

    // Wraps a posting call whose result is not needed. The argument is evaluated first, so a
    // posting that throws is not counted.
    template <typename T>
    void count(const T&) { ++_made.documents; }

    // One invoice; returns what it took in cash.
    double sale(const QDate& date, int index)
    {
        InventoryQueries::SalesInvoicePosting posting;
        // Two to six lines. Products are drawn independently, so one can appear twice on the same
        // invoice.
        const int lines = 2 + _random.below(5);
        for (int l = 0; l < lines; ++l) {
            const int product = 1 + _random.below(_size.products);
            posting.cartLines << QVariantMap{{"id", product}, {"name", QStringLiteral("ITEM %1").arg(product, 5, 10, QLatin1Char('0'))},
                                             {"qty", double(1 + _random.below(3))}, {"price", sellingPrice(product)},
                                             {"tax_percent", kTaxRates[product % 4]}, {"cost_rate", purchasePrice(product)}};
        }
        // Of ten equal chances, 0 to 3 are cash, 4 to 6 UPI and 7 to 9 credit.
        const int kind = _random.below(10);
        posting.paymentMode = kind < 4 ? "CASH" : kind < 7 ? "UPI" : "CREDIT";
        // Every credit sale gets a customer, which the code below relies on when it reads
        // partyCode for the receivable. Kind 0 adds some cash sales to known customers.
        if (kind >= 7 || kind == 0)
            posting.partyCode = kCustomerBase + 1 + _random.below(_size.customers);
        if (index % 5 == 0) {
            posting.discountType = "PERCENT";
            posting.discountPercent = 5;
        }
        const bool interState = TaxAccountingEngine::isInterState(
            QStringLiteral("INDIAN_GST"), kState, posting.partyCode ? partyState(*posting.partyCode) : QString());
        posting.metrics = TaxAccountingEngine::calculateTaxBreakdownMetrics(
            posting.cartLines, true, TaxAccountingEngine::chargeOf(interState, QStringLiteral("INDIAN_GST")),
            posting.discountType, posting.discountPercent, posting.discountPercent);
        // Taken from the engine's figures, so the discount posted is the one the tax was worked
        // out with.
        posting.discountAmount = posting.metrics.value("discount").toDouble();
        posting.narration = QStringLiteral("Counter sale");
        posting.partyName = QStringLiteral("Customer");
        posting.refDocDate = date.toString(Qt::ISODate);
        posting.taxBreakdown = TaxAccountingEngine::computeBreakdown(interState, "INDIAN_GST", posting.metrics.value("tax").toDouble());
        posting.taxRegime = "INDIAN_GST";
        // Sales are 400 seconds apart: sale 0 is at 9:00 and sale 9 at 10:00. Up to 135 sales fit
        // before the time would wrap past midnight.
        posting.voucherDate = QDateTime(date, QTime(9, 0).addSecs(index * 400)).toString(Qt::ISODateWithMs);
        const QVariantMap saved = InventoryQueries::saveSalesInvoiceTransaction(posting);
        ++_made.documents;
        const double total = saved.value("grand_total").toDouble();
        if (posting.paymentMode == "CREDIT") {
            // Due 20 to 44 days after the sale.
            _receivables.enqueue({*posting.partyCode, saved.value("voucher_number").toString(), posting.refDocDate, total,
                                  date.addDays(20 + _random.below(25))});
            // Set together with the enqueue, so the remembered sale is the last one in the queue.
            // The product of its first line is the one salesReturn() takes back.
            _lastCreditSale = {saved.value("inventory_voucher_id").toLongLong(), *posting.partyCode,
                               posting.cartLines.first().value("id").toLongLong()};
        }
        // Only cash counts towards the day's bank deposit; UPI and credit sales return 0.
        return posting.paymentMode == "CASH" ? total : 0.0;
    }

    void purchase(const QString& iso, const QDate& date)
    {
        InventoryQueries::PurchaseBillPosting bill;
        const int lines = 3 + _random.below(6);
        for (int l = 0; l < lines; ++l) {
            const int product = 1 + _random.below(_size.products);
            bill.lines << QVariantMap{{"id", product}, {"name", QStringLiteral("ITEM %1").arg(product, 5, 10, QLatin1Char('0'))},
                                      {"qty", double(10 + _random.below(40))}, {"cost", purchasePrice(product)},
                                      {"tax_percent", kTaxRates[product % 4]}};
        }
        const bool credit = _random.below(10) < 7;
        bill.paymentMode = credit ? "CREDIT" : "CASH";
        // Drawn for a cash bill too, where it only appears in the bill number; such a bill names
        // no party and is paid from the bank account.
        const int supplier = kSupplierBase + 1 + _random.below(_size.suppliers);
        if (credit)
            bill.partyCode = supplier;
        else
            bill.payingAccountCode = kBank;
        bill.billDate = bill.voucherDate = iso;
        // The counter runs across all suppliers, so no two bills share a number, for example
        // S200003/17.
        bill.supplierBillNumber = QStringLiteral("S%1/%2").arg(supplier).arg(++_supplierBills);
        bill.taxApplies = true;
        const QString number = InventoryQueries::executePurchaseAndAddStock(bill);
        ++_made.documents;
        if (!credit)
            return;
        // The save gives back only the voucher number, so the id needed for a return and the total
        // to be paid are read from the stored bill.
        const auto stored = sql::row(db(), QStringLiteral("SELECT id, total_amount FROM inventory_vouchers "
                                                          "WHERE voucher_type = 'PURCHASE_BILL' AND voucher_number = ?"), {number});
        // Queued under the supplier's bill number, where a sale is queued under its own voucher
        // number. Due 30 to 59 days later.
        _payables.enqueue({supplier, bill.supplierBillNumber, iso, stored->value("total_amount").toDouble(),
                           date.addDays(30 + _random.below(30))});
        _lastCreditBill = {stored->value("id").toLongLong(), supplier, bill.lines.first().value("id").toLongLong()};
    }

    void salesReturn()
    {
        InventoryQueries::SalesReturnPosting credit;
        credit.invoiceId = _lastCreditSale.id;
        credit.paymentMode = "CREDIT";
        credit.narration = QStringLiteral("Goods returned");
        // One piece is always within what was sold, as every invoice line has a quantity of at
        // least 1.
        credit.quantities.insert(_lastCreditSale.product, 1);
        credit.partyCode = _lastCreditSale.party;
        // The credit note is filed against the invoice's bill, which the customer then pays less the goods returned.
        _receivables.last().amount -= InventoryQueries::executeSalesReturnAndAddStock(credit).value("total_amount").toDouble();
        ++_made.documents;
        // Cleared so that the same invoice is not returned twice; the next return waits for a new
        // credit sale.
        _lastCreditSale = {};
    }

    void purchaseReturn()
    {
        InventoryQueries::PurchaseReturnPosting debit;
        debit.billId = _lastCreditBill.id;
        debit.paymentMode = "CREDIT";
        debit.narration = QStringLiteral("Damaged in transit");
        debit.quantities.insert(_lastCreditBill.product, 1);
        debit.partyCode = _lastCreditBill.party;
        // The remembered bill was the last one queued, so last() is the bill these goods came
        // from, and the supplier is later paid that much less.
        _payables.last().amount -= InventoryQueries::executePurchaseReturnAndSubtractStock(debit).value("total_amount").toDouble();
        ++_made.documents;
        _lastCreditBill = {};
    }

    // Bills fall due in about the order they were raised: each one due by today is settled in full. (Credit and
    // debit notes are dated the day they are posted, whatever the day of business.)
    void settle(QQueue<OpenBill>& bills, CashVouchers::Kind kind, const QDate& date)
    {
        // Only the head is looked at. If it is due on the 25th and the bill behind it on the 22nd,
        // both are settled on the 25th. Bills not yet due on the last day stay open.
        while (!bills.isEmpty() && bills.head().due <= date) {
            const OpenBill bill = bills.dequeue();
            CashVouchers::CashVoucher voucher;
            voucher.kind = kind;
            voucher.accountCode = kBank;
            voucher.partyCode = bill.party;
            voucher.amount = bill.amount;
            voucher.voucherDate = date.toString(Qt::ISODate);
            voucher.narration = QStringLiteral("Bill %1").arg(bill.billNo);
            voucher.instrumentType = QStringLiteral("NEFT");
            // The document count rises with every posting, so each voucher gets a different
            // instrument number.
            voucher.instrumentNo = QString::number(_made.documents);
            voucher.instrumentDate = voucher.voucherDate;
            // One settlement line for the whole voucher amount, under the number and date the bill
            // was queued with; the side follows from receipt or payment.
            voucher.settlements = {{bill.billNo, bill.billDate, bill.amount, CashVouchers::partySide(kind)}};
            count(CashVouchers::post(voucher));
        }
    }

    void job(const QDate& date)
    {
        const int customer = kCustomerBase + 1 + _random.below(_size.customers);
        const qint64 id = JobQueries::insertJobCard({{"job_title", "Pump overhaul"}, {"job_date", date.toString(Qt::ISODate)},
                                                     {"customer_code", customer}, {"status", "OPEN"}, {"created_by", "ADMIN"}});
        // The insert returns the row id, while the labour and material postings refer to the job
        // by its number, so that is looked up. A job adds three documents in all.
        const QString jobNo = sql::scalar(db(), QStringLiteral("SELECT job_no FROM job_card WHERE id = ?"), {id}).toString();
        count(id);
        count(JobQueries::commitLabourChargeTransaction(
            QString(), {{{"cost_head", "LABOUR"}, {"description", "Strip and rebuild"}, {"quantity", 3}, {"rate", 450}, {"amount", 1350}}},
            jobNo, date));
        const int product = 1 + _random.below(_size.products);
        count(JobQueries::commitMaterialIssueTransaction(
            {{{"product_id", product}, {"name", QStringLiteral("ITEM %1").arg(product, 5, 10, QLatin1Char('0'))}, {"qty", 2},
              {"cost_price", purchasePrice(product)}}},
            QString(), date, jobNo));
    }

    void closeYear(const QDate& date)
    {
        QList<FinanceQueries::ClosingLine> lines;
        // A balance becomes a positive amount and a sign: 250 gives 250 and 1, -80 gives 80 and
        // -1.
        for (const FinanceQueries::NominalBalance& b : FinanceQueries::getNominalBalancesForClosing(date))
            lines << FinanceQueries::ClosingLine{b.code, b.name, std::abs(b.netBalance), b.netBalance > 0 ? 1 : -1};
        // With no balances to close there is no voucher to post.
        if (!lines.isEmpty())
            count(FinanceQueries::postClosingJournalVoucher(lines, QStringLiteral("Year closing %1").arg(date.year()), date));
    }

    // What a later return needs to know of a credit document; an id of 0 means there is nothing to
    // return.
    struct Returnable {
        qint64 id = 0;
        int party = 0;
        qint64 product = 0;
    };

    const Size _size;
    Random _random;
    Made _made;
    QQueue<OpenBill> _receivables, _payables;
    Returnable _lastCreditSale, _lastCreditBill;
    int _supplierBills = 0;
};

} // namespace

Size decade()
{
    Size size;
    // The last day is today: with three days the first is the day before yesterday. The dates
    // therefore move with the day of the run, though the sequence of draws stays the same.
    size.firstDay = QDate::currentDate().addDays(1 - size.days);
    return size;
}

Made build(const Size& size)
{
    return Builder(size).run();
}

} // namespace DecadeCompany
