/*
 * Posts an invoice, its credit note, a purchase bill and its debit note through the inventory
 * posting code, once for each row of a regime table. Around each posting the eight tax account
 * balances are read, and their movement is compared with the tax stored on the document, which is
 * itself compared with the table. The steps share one database and run in order, since each return
 * needs the id of the document it reverses. The compliance desks are read last, over the same
 * documents, and must show sales tax and input tax net of the returns.
 */
#include "support/books_checker.h"
#include "support/trading_company.h"

#include "data/postings/db_inventory.h"
#include "data/company_file/sql.h"
#include "presentation/reports/gcc_vat_compliance_desk_state.h"
#include "presentation/reports/gst_compliance_desk_state.h"

namespace {

// Returns in the tax ledgers and on the tax desks, under every regime: an invoice credits the output tax accounts
// and a credit note debits them back; a purchase bill debits the input tax accounts and a debit note credits them
// back, component by component, never touching the other side. The desks net the returns out of the same figures.
class TaxReturnsInBooksTest : public TradingCompanyTest {
public:
    // The four tax components as stored on a document.
    struct Tax {
        // The order matters: brace initialisers in the table and in stored() fill these by
        // position, and the checks pair them by index with four consecutive account codes.
        double cgst = 0, sgst = 0, igst = 0, vat = 0;
    };

protected:
    static constexpr int customer = 100001;
    static constexpr int supplier = 200001;

    Tax stored(qint64 documentId)
    {
        const QVariantMap row = sql::row(db(), "SELECT cgst_total, sgst_total, igst_total, vat_total FROM inventory_vouchers "
                                               "WHERE id = ?", {documentId}).value();
        return {row["cgst_total"].toDouble(), row["sgst_total"].toDouble(), row["igst_total"].toDouble(),
                row["vat_total"].toDouble()};
    }
    // Reads four accounts with consecutive codes, in the component order of Tax: 2001 gives 2001
    // to 2004, and 1004 gives 1004 to 1007. Index i therefore means the same component on both
    // sides.
    QList<double> balances(int firstCode)
    {
        QList<double> list;
        for (int code = firstCode; code < firstCode + 4; ++code)
            list << sql::scalar(db(), "SELECT current_balance FROM chart_of_accounts WHERE code = ?", {code}).toDouble();
        return list;
    }
    // A positive result is a net debit and a negative one a net credit, matching the sign held in
    // each step. Both lists must hold four balances.
    static QList<double> moved(const QList<double>& before, const QList<double>& after)
    {
        QList<double> m;
        for (int i = 0; i < 4; ++i)
            m << after[i] - before[i];
        return m;
    }
    // Needed for the purchase bill, whose posting call hands back a voucher number where the other
    // three give the voucher id in a map.
    qint64 idOf(const QString& number)
    {
        return sql::scalar(db(), "SELECT id FROM inventory_vouchers WHERE voucher_number = ?", {number}).toLongLong();
    }
};

// One regime: the company's and the parties' states, the money decimals, the prices, and the tax each document
// carries: 3 sold and 1 of them returned, 4 bought and 1 of them returned.
struct RegimeCase {
    const char* name;
    const char* regime;
    // When the two states match, GST is split equally between cgst and sgst; when they differ, all
    // of it goes to igst. The VAT rows use the vat component alone.
    const char* companyState;
    const char* partyState;
    int decimals;
    // Both are before tax. At 18 %, 3 sold at 100 carry 54 and 1 returned 18; 4 bought at 50 carry
    // 36 and 1 returned 9.
    double price, cost;
    TaxReturnsInBooksTest::Tax invoice, creditNote, bill, debitNote;
};

class TaxReturnsByRegimeTest : public TaxReturnsInBooksTest, public ::testing::WithParamInterface<RegimeCase> {};

const RegimeCase kRegimes[] = {
    {"GstWithinTheState", "INDIAN_GST", "KERALA", "KERALA", 2, 100, 50,
     {27, 27, 0, 0}, {9, 9, 0, 0}, {18, 18, 0, 0}, {4.5, 4.5, 0, 0}},
    {"GstAcrossStates", "INDIAN_GST", "KERALA", "TAMIL NADU", 2, 100, 50,
     {0, 0, 54, 0}, {0, 0, 18, 0}, {0, 0, 36, 0}, {0, 0, 9, 0}},
    {"UaeVat", "UAE_VAT", "DUBAI", "DUBAI", 2, 100, 50, {0, 0, 0, 15}, {0, 0, 0, 5}, {0, 0, 0, 10}, {0, 0, 0, 2.5}},
    // 3 × 1.235 at 5 % is 0.18525 of VAT, 0.185 in baisa; one unit back 0.062; 4 × 0.815 bought 0.163, one back 0.041.
    {"OmanVatAtThreeDecimals", "OMAN_VAT", "MUSCAT", "MUSCAT", 3, 1.235, 0.815,
     {0, 0, 0, 0.185}, {0, 0, 0, 0.062}, {0, 0, 0, 0.163}, {0, 0, 0, 0.041}},
};

TEST_P(TaxReturnsByRegimeTest, EachDocumentMovesItsOwnSideAndTheDesksNetTheReturns)
{
    const RegimeCase& c = GetParam();
    setCompanyTax(c.regime, c.companyState, c.decimals);
    addCustomer(customer, "ASHA STORES", c.partyState);
    // Set before the invoice is posted; the GST branch below expects this number on the credit
    // note line.
    sql::exec(db(), "UPDATE chart_of_accounts SET gstin = '32ABCDE1234F1Z5' WHERE code = ?", {customer});
    // The supplier gets the same state as the customer, so purchases split their tax the same way
    // as sales.
    sql::insert(db(), "chart_of_accounts", {{"code", supplier}, {"name", "KOCHI SPARES"}, {"parent_header", "LIABILITIES"},
                                            {"account_type", "SUPPLIER"}, {"current_balance", 0.0},
                                            {"state_region", c.partyState}});
    // The QString makes this a comparison of text; two const char pointers would be compared by
    // address.
    const double rate = QString(c.regime) == "INDIAN_GST" ? 18 : 5;
    const qint64 item = addProduct(QStringLiteral("ITEM ") + c.name, 100, c.cost, c.price, rate);
    BooksChecker books(db());

    struct Step {
        const char* document;
        std::function<qint64()> post;
        Tax expected;
        int side; // first code of the tax accounts that must move: 2001 output, 1004 input
        int sign; // +1 debit, -1 credit
    };
    // Filled while the steps run. The lambdas capture by reference, so the credit and debit notes
    // see the ids of documents posted after the list was built.
    qint64 invoiceId = 0, billId = 0;
    const QList<Step> steps = {
        {"invoice", [&] {
             return invoiceId = sell({cartLine(item, "ITEM", 3, c.price, rate, c.cost)}, "CREDIT", customer)
                                    ["inventory_voucher_id"].toLongLong();
         }, c.invoice, 2001, -1},
        {"credit note", [&] {
             InventoryQueries::SalesReturnPosting r;
             r.invoiceId = invoiceId;
             r.paymentMode = "CREDIT";
             r.quantities = {{item, 1}};
             r.partyCode = customer;
             return InventoryQueries::executeSalesReturnAndAddStock(r)["inventory_voucher_id"].toLongLong();
         }, c.creditNote, 2001, +1},
        {"purchase bill", [&] {
             InventoryQueries::PurchaseBillPosting bill;
             bill.lines = {{{"id", item}, {"name", "ITEM"}, {"qty", 4}, {"cost", c.cost}, {"tax_percent", rate}}};
             bill.paymentMode = "CREDIT";
             bill.partyCode = supplier;
             bill.billDate = bill.voucherDate = "2026-05-10";
             bill.supplierBillNumber = "SB-1";
             bill.taxApplies = true;
             return billId = idOf(InventoryQueries::executePurchaseAndAddStock(bill));
         }, c.bill, 1004, +1},
        {"debit note", [&] {
             InventoryQueries::PurchaseReturnPosting r;
             r.billId = billId;
             r.paymentMode = "CREDIT";
             r.quantities = {{item, 1}};
             r.partyCode = supplier;
             return InventoryQueries::executePurchaseReturnAndSubtractStock(r)["inventory_voucher_id"].toLongLong();
         }, c.debitNote, 1004, -1},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.document);
        const QList<double> outputBefore = balances(2001), inputBefore = balances(1004);
        const qint64 id = step.post();
        const Tax tax = stored(id);
        // Exact equality, with no tolerance: the stored tax must already be rounded to the
        // company's decimals, such as 0.062 and not 0.06175.
        EXPECT_EQ(QList<double>({tax.cgst, tax.sgst, tax.igst, tax.vat}),
                  QList<double>({step.expected.cgst, step.expected.sgst, step.expected.igst, step.expected.vat}));
        // The ledger is held to what the document stores. For the credit note within the state, +1
        // × 9 means 2001 and 2002 each rise by 9, while the other six accounts stay still.
        const QList<double> expected{step.sign * tax.cgst, step.sign * tax.sgst, step.sign * tax.igst, step.sign * tax.vat};
        const QList<double> output = moved(outputBefore, balances(2001)), input = moved(inputBefore, balances(1004));
        for (int i = 0; i < 4; ++i) {
            EXPECT_NEAR(output[i], step.side == 2001 ? expected[i] : 0, 1e-9) << "output account " << 2001 + i;
            EXPECT_NEAR(input[i], step.side == 1004 ? expected[i] : 0, 1e-9) << "input account " << 1004 + i;
        }
        EXPECT_TRUE(books.booksAreSound());
    }

    // The desks over the period, from the stored documents.
    const QDate from(2026, 5, 1), to = std::max(QDate::currentDate(), QDate(2026, 5, 31));
    const auto expectTax = [](const TaxComponents& shown, const Tax& expected, const char* what) {
        EXPECT_NEAR(shown.cgst, expected.cgst, 1e-9) << what;
        EXPECT_NEAR(shown.sgst, expected.sgst, 1e-9) << what;
        EXPECT_NEAR(shown.igst, expected.igst, 1e-9) << what;
        EXPECT_NEAR(shown.vat, expected.vat, 1e-9) << what;
    };
    // Within the state this leaves 27 - 9 = 18 for each of cgst and sgst; the input side below
    // leaves 18 - 4.5 = 13.5, so 4.5 of each is payable.
    const Tax out{c.invoice.cgst - c.creditNote.cgst, c.invoice.sgst - c.creditNote.sgst,
                  c.invoice.igst - c.creditNote.igst, c.invoice.vat - c.creditNote.vat};
    const Tax in{c.bill.cgst - c.debitNote.cgst, c.bill.sgst - c.debitNote.sgst, c.bill.igst - c.debitNote.igst,
                 c.bill.vat - c.debitNote.vat};
    if (QString(c.regime) == "INDIAN_GST") {
        GstComplianceDeskScreenState desk;
        desk.setPeriod(from, to);
        const TaxReturnSummary& s = desk.gstr3bSummary();
        expectTax(s.outputTax(), out, "output tax");
        expectTax(s.inputCredit(), in, "input tax credit");
        expectTax(s.netPayable(), {out.cgst - in.cgst, out.sgst - in.sgst, out.igst - in.igst, 0}, "net payable");
        // GSTR-1: the invoice, and the credit note to the registered customer with the invoice it reverses.
        ASSERT_EQ(desk.gstr1Rows().size(), 1);
        const QList<GstComplianceDeskScreenState::CreditNoteLine> notes = desk.creditNoteLines();
        // Fatal on a mismatch, so notes[0] is never read from an empty list.
        ASSERT_EQ(notes.size(), 1);
        EXPECT_EQ(notes[0].originalInvoiceNo, desk.gstr1Rows()[0].invoiceNo);
        EXPECT_EQ(notes[0].gstinStatus, "32ABCDE1234F1Z5");
        EXPECT_NEAR(desk.netTotals().igst, out.igst, 1e-9);
        EXPECT_NEAR(desk.netTotals().cgst, out.cgst, 1e-9);
    } else {
        GccVatComplianceDeskScreenState desk;
        desk.setPeriod(from, to);
        ASSERT_TRUE(desk.isSupported());
        EXPECT_EQ(desk.salesRows().size(), 2); // the invoice and its credit note
        EXPECT_NEAR(desk._totalOutputVat(), out.vat, 1e-9);
        // The returned VAT is shown as a positive amount, although the output total above is
        // already net of it: for the UAE 5 here and 10 there.
        EXPECT_NEAR(desk.creditNoteVat(), c.creditNote.vat, 1e-9);
        EXPECT_NEAR(desk._readRecoverableInputVat(), in.vat, 1e-9);
        EXPECT_NEAR(desk.debitNoteVat(), c.debitNote.vat, 1e-9);
        // In the Oman case this is 0.123 - 0.122 = 0.001, a single baisa, which rounding to two
        // decimals would lose.
        EXPECT_NEAR(desk._netVatPayable(), out.vat - in.vat, 1e-9);
    }
}

// The name field becomes the test's suffix, so each row needs a unique one made of letters and
// digits.
INSTANTIATE_TEST_SUITE_P(Regimes, TaxReturnsByRegimeTest, ::testing::ValuesIn(kRegimes),
                         [](const ::testing::TestParamInfo<RegimeCase>& info) { return std::string(info.param.name); });

} // namespace
