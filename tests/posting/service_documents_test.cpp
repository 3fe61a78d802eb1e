/*
 * Takes service quotations, delivery orders and invoices through JobQueries and compares the
 * stored rows with expected text. The documents form a chain: a delivery order can take over a
 * quotation, an invoice bills delivery orders, and the later document marks the earlier one as
 * posted with its own type and number. The invoice also writes the journal, the job ledger and the
 * customer's outstanding bill, and the tests follow one posting through all of them. Refused calls
 * go through expectRefused, which is given the books and the exact message. The fixture supplies
 * two job cards of one customer and a second customer who owns neither.
 */
#include "support/books_checker.h"
#include "support/trading_company.h"

#include "data/postings/db_job.h"
#include "data/company_file/sql.h"

#include <functional>

namespace {

// Builds one document line and works out its amount, for example 2 × 250.5 = 501. The description
// is a QVariant so that a test can pass an empty one and reach the table's NOT NULL rule.
QVariantMap serviceLine(const QString& head, const QVariant& description, double quantity, double rate,
                        const QVariant& remarks = QVariant())
{
    QVariantMap line{{"cost_head", head}, {"description", description}, {"quantity", quantity}, {"rate", rate},
                     {"amount", quantity * rate}};
    // Without remarks the key is left out altogether, not set to an empty value, so the postings
    // are also tried with lines that lack it.
    if (remarks.isValid())
        line.insert("remarks", remarks);
    return line;
}

// Quotations, orders and invoices share one table, so the readers here work for all three; the
// voucher type tells the documents apart.
class ServiceDocumentsTest : public TradingCompanyTest {
protected:
    void SetUp() override
    {
        TradingCompanyTest::SetUp();
        addCustomer(100001, "ACME WORKS");
        addCustomer(100002, "OTHER CO", "KERALA");
        // Both cards belong to 100001. A delivery order of JC-102 therefore differs from one of
        // JC-101 by its job alone, which lets the invoice's job check be tested apart from its
        // customer check.
        job = sql::insert(db(), "job_card", {{"job_no", "JC-101"}, {"job_title", "Pump overhaul"}, {"job_date", "2026-05-01"},
                                             {"customer_code", 100001}});
        otherJob = sql::insert(db(), "job_card", {{"job_no", "JC-102"}, {"job_title", "Gate"}, {"job_date", "2026-05-02"},
                                                  {"customer_code", 100001}});
    }

    // Fills the fields the three document types have in common. The grand total is taken as given
    // and not added up from the lines, so a caller has to pass one that fits, or on purpose one
    // that does not. Tax figures, discount and narration are left for the test to set.
    JobQueries::ServiceDocumentFields fields(int party, const QList<QVariantMap>& lines, double grandTotal = 0)
    {
        JobQueries::ServiceDocumentFields f;
        f.partyCode = party;
        // Carries a time of day, although the documents and bills are read back with the date
        // 2026-05-10 alone.
        f.voucherDate = QDateTime(QDate(2026, 5, 10), QTime(14, 30));
        f.lines = lines;
        f.grandTotal = grandTotal;
        f.refDocNumber = "REF-9";
        f.contactPerson = "Ravi";
        f.contactNumber = "98400";
        // The quotation stores these 15 days; a delivery order built from the same fields shows
        // "-" in their place.
        f.validityDays = 15;
        f.taxEnabled = true;
        return f;
    }
    QVariantMap header(qint64 id) { return sql::row(db(), "SELECT * FROM inventory_vouchers WHERE id = ?", {id}).value(); }
    // Looks a document up by number without its type, which works because the prefixes SQU, SDO
    // and SI keep the numbers of the three types apart.
    qint64 idOf(const QString& number)
    {
        return sql::scalar(db(), "SELECT id FROM inventory_vouchers WHERE voucher_number = ?", {number}).toLongLong();
    }
    // Gives one text per line in the order stored, values separated by spaces. A line without
    // remarks ends in a space, which the expected texts have to include.
    QStringList linesOf(qint64 id)
    {
        return rowsAsText(sql::rows(db(), "SELECT * FROM service_voucher_items WHERE voucher_id = ? ORDER BY id", {id}),
                          {"cost_head", "description", "quantity", "rate", "amount", "remarks"});
    }
    // The last number handed out for a document type, so the first quotation leaves it at 1.
    int counter(const QString& type)
    {
        return sql::scalar(db(), "SELECT last_counter FROM voucher_sequences WHERE voucher_type = ?", {type}).toInt();
    }
    // A delivery order of JC-101 with one line of the amount; returns its id.
    qint64 deliveryOrder(double amount, const QString& jobNumber = "JC-101")
    {
        // Uses no quotation and names 100001, the customer of both job cards. The amount is also
        // the grand total, so line and header agree.
        return idOf(JobQueries::commitServiceDeliveryOrderTransaction(
            jobNumber, std::nullopt, fields(100001, {serviceLine("LABOUR", "Work", 1, amount)}, amount)));
    }

    qint64 job = 0, otherJob = 0;
};

// Follows one quotation through its life: stored, rewritten, taken over by a delivery order, then
// locked but still readable. The last part checks that ids of one document type are refused by the
// functions of the other.
TEST_F(ServiceDocumentsTest, QuotationsAreStoredRewrittenAndReadBackByTheirOwnType)
{
    BooksChecker books(db());
    auto quotation = fields(100001, {serviceLine("GENERAL", "Survey\nand report", 2, 250.5, "site visit"),
                                     serviceLine("MATERIAL", "BRK-220 - Brake Pad Set", 1, 1250)},
                            2066.18); // 501 + 1250 and the tax of 315.18 at 18 %
    // A narration of blanks counts as none, so the header must show the default text that names
    // the customer account.
    quotation.narration = "   ";
    quotation.taxPercent = 18;
    // The halves of the 18 % tax on 1751: 157.59 + 157.59 = 315.18, which with the goods makes
    // 2066.18.
    quotation.tax = {157.59, 157.59, 0, 0};
    const QString number = JobQueries::commitServiceQuotationTransaction(quotation);
    EXPECT_EQ(number, "SQU/26-27/0001");
    EXPECT_EQ(counter("SERVICE_QUOTATION"), 1);
    const qint64 id = idOf(number);
    // A quotation belongs to no job, hence job_id 0, and starts with posted 0 until an order takes
    // it over.
    EXPECT_EQ(rowsAsText({header(id)}, {"voucher_type", "job_id", "party_code", "voucher_date", "total_amount", "payment_mode",
                                        "voucher_direction", "tax_regime", "cgst_total", "validity_days", "contact_person",
                                        "tax_enabled_at_creation", "posted", "narration"}),
              QStringList({"SERVICE_QUOTATION 0 100001 2026-05-10 2066.18 QUOTATION ESTIMATE N/A 157.59 15 Ravi 1 0 "
                           "Service Quotation estimated for Customer Account: 100001"}));
    EXPECT_EQ(linesOf(id), QStringList({"GENERAL Survey\nand report 2 250.5 501 site visit",
                                        "MATERIAL BRK-220 - Brake Pad Set 1 1250 1250 "}));

    // An update rewrites figures and lines but keeps number and tax flag; once a delivery order has taken the
    // quotation over, it stays as the order took it.
    auto revised = fields(100002, {serviceLine("LABOUR", "Fit only", 3, 10)}, 30);
    // Set to false to show that an update ignores it: the flag stored at creation is still 1
    // below, although the CGST has dropped from 157.59 to 0.
    revised.taxEnabled = false;
    // The surrounding spaces must be gone in the stored text.
    revised.narration = " Revised scope ";
    JobQueries::updateServiceQuotationTransaction(id, revised);
    EXPECT_EQ(rowsAsText({header(id)}, {"voucher_number", "party_code", "total_amount", "cgst_total", "tax_enabled_at_creation", "narration"}),
              QStringList({number + " 100002 30 0 1 Revised scope"}));
    // The two old lines are replaced, not added to.
    EXPECT_EQ(linesOf(id), QStringList({"LABOUR Fit only 3 10 30 "}));
    // Passing the quotation's id is what marks it: posted becomes 1 and the order's type and
    // number are written into it.
    const QString order = JobQueries::commitServiceDeliveryOrderTransaction("JC-101", id, fields(100002, {serviceLine("LABOUR", "Fit", 1, 100)}, 100));
    EXPECT_EQ(rowsAsText({header(id)}, {"posted", "posted_document_type", "posted_document_number"}),
              QStringList({"1 SERVICE_DELIVERY_ORDER " + order}));
    // The refusal rests on the posted mark and quotes the stored type and number, so the user
    // learns which document holds the quotation.
    expectRefused(books, [&] { JobQueries::updateServiceQuotationTransaction(id, fields(100001, {serviceLine("LABOUR", "Other", 1, 5)}, 5)); },
                  "Service Quotation " + number + " has been taken over by SERVICE_DELIVERY_ORDER " + order + " and can no longer be changed.");

    const QVariantMap read = JobQueries::getServiceQuotationVoucherLines(id);
    // The name follows the party stored by the update, 100002, and not the customer the quotation
    // was first made for.
    EXPECT_EQ(read["header"].toMap()["party_name"].toString(), "OTHER CO");
    EXPECT_TRUE(read["header"].toMap()["job_no"].isNull());
    EXPECT_EQ(read["lines"].value<QList<QVariantMap>>().size(), 1);
    // The delivery order lies in the same table by now, but the list must show the quotation
    // alone.
    EXPECT_EQ(rowsAsText(JobQueries::getServiceQuotationList(), {"voucher_number", "posted", "party_name"}),
              QStringList({number + " 1 OTHER CO"}));
    EXPECT_TRUE(books.booksAreSound());

    // Read and updated by id and type: the delivery order's id is no quotation.
    const qint64 orderId = idOf(order);
    expectRefused(books, [&] { JobQueries::getServiceQuotationVoucherLines(orderId); },
                  QStringLiteral("Service Quotation record not found for ID: %1").arg(orderId));
    expectRefused(books, [&] { JobQueries::updateServiceQuotationTransaction(orderId, revised); },
                  QStringLiteral("Service Quotation record not found for ID: %1").arg(orderId));
    // The other way round: a quotation's id must not pass as a delivery order.
    expectRefused(books, [&] { JobQueries::updateServiceDeliveryOrderTransaction(id, "JC-101", std::nullopt, revised); },
                  QStringLiteral("Service Delivery Order record not found for ID: %1").arg(id));
    // A line without a description is refused by the table and the number is not taken.
    expectRefused(books, [&] { JobQueries::commitServiceQuotationTransaction(fields(100001, {serviceLine("GENERAL", QVariant(), 1, 1)}, 1)); },
                  "NOT NULL constraint failed: service_voucher_items.description");
}

// Creating and updating treat the party differently. A new order takes the customer from its job
// card, while an update stores the party it is given.
TEST_F(ServiceDocumentsTest, DeliveryOrdersBelongToTheirJobCardsCustomer)
{
    BooksChecker books(db());
    const QString quotation = JobQueries::commitServiceQuotationTransaction(fields(100001, {serviceLine("GENERAL", "Quote", 1, 10)}, 10));
    const qint64 quotationId = idOf(quotation);

    // The party shown on screen is not what a new order stores: the job card's customer is.
    const QString number = JobQueries::commitServiceDeliveryOrderTransaction(
        "JC-101", quotationId, fields(100002, {serviceLine("LABOUR", "Strip", 2, 400), serviceLine("MATERIAL", "Seal", 1, 90)}, 890));
    EXPECT_EQ(number, "SDO/26-27/0001");
    const qint64 id = idOf(number);
    // 100002 was passed, but JC-101 belongs to 100001, so 100001 is stored. With no narration
    // given, the default text names the job card.
    EXPECT_EQ(rowsAsText({header(id)}, {"job_id", "party_code", "payment_mode", "voucher_direction", "validity_days", "narration"}),
              QStringList({QStringLiteral("%1 100001 CREDIT INWARD - Labour charges applied to Job Card Reference: JC-101").arg(job)}));
    EXPECT_EQ(rowsAsText({header(quotationId)}, {"posted", "posted_document_type", "posted_document_number"}),
              QStringList({"1 SERVICE_DELIVERY_ORDER " + number}));

    // An update stores the party passed, moves the order to the job given and marks the quotation with its number
    // again, also one whose mark was lost.
    sql::exec(db(), "UPDATE inventory_vouchers SET posted = 0, posted_document_number = NULL WHERE id = ?", {quotationId});
    // Moves the order to the other job and passes no lines: the old lines must go and the total
    // becomes 0.
    JobQueries::updateServiceDeliveryOrderTransaction(id, "JC-102", quotationId, fields(100002, {}, 0));
    EXPECT_EQ(rowsAsText({header(id)}, {"job_id", "party_code", "total_amount", "narration"}),
              QStringList({QStringLiteral("%1 100002 0 Service Delivery Order updated for Job No: JC-102").arg(otherJob)}));
    EXPECT_TRUE(linesOf(id).isEmpty());
    EXPECT_EQ(rowsAsText({header(quotationId)}, {"posted", "posted_document_type", "posted_document_number"}),
              QStringList({"1 SERVICE_DELIVERY_ORDER " + number}));
    // An unknown job number does not stop an update; the order is stored with job_id 0. Creating
    // an order for an unknown job is refused instead, as the JC-404 call below shows.
    JobQueries::updateServiceDeliveryOrderTransaction(id, "JC-NONE", std::nullopt, fields(100002, {}, 0));
    EXPECT_EQ(header(id)["job_id"].toInt(), 0);

    // The order stays in the list without a job, with "-" for the job number.
    EXPECT_EQ(rowsAsText(JobQueries::getServiceDeliveryOrderList(), {"voucher_number", "job_id", "job_no", "party_name"}),
              QStringList({number + " 0 - OTHER CO"}));
    EXPECT_EQ(JobQueries::getServiceDeliveryOrderVoucherLines(id)["header"].toMap()["voucher_number"].toString(), number);

    expectRefused(books, [&] { JobQueries::commitServiceDeliveryOrderTransaction("JC-404", std::nullopt, fields(100001, {})); },
                  "Target Job Card 'JC-404' could not be found in records.");
    EXPECT_TRUE(books.booksAreSound());
}

// The figures run 600 + 400 = 1000, less 10 % = 900, plus 9 % twice (81 + 81) = 1062. Header,
// journal, job ledger and outstanding bill must all be drawn from this one calculation.
TEST_F(ServiceDocumentsTest, InvoicePostsIncomeReceivableTaxAndBillsItsDeliveryOrders)
{
    // Both orders are stored before the checker is made, so that the invoice is the first posting
    // it judges.
    const qint64 first = deliveryOrder(600);
    const qint64 second = deliveryOrder(400);
    BooksChecker books(db());
    JobQueries::ServiceInvoicePosting invoice;
    invoice.document = fields(100001, {serviceLine("LABOUR", "Work", 1, 600), serviceLine("LABOUR", "Work", 1, 400)}, 1062);
    invoice.document.discountType = "PERCENT";
    invoice.document.discountPercent = 10;
    // The amount is passed beside the percentage, and the income follows the amount. The second
    // invoice shows it: the percentage stays 10, yet an amount of 1500 brings the income to 0.
    invoice.document.discountAmount = 100;
    invoice.document.taxPercent = 18;
    invoice.document.tax = {81, 81, 0, 0};
    invoice.jobNumber = "JC-101";
    invoice.subtotal = 1000;
    invoice.deliveryOrderIds = {first, second};
    const QString number = JobQueries::commitServiceInvoiceTransaction(invoice);
    EXPECT_EQ(number, "SI/26-27/0001");
    EXPECT_TRUE(books.booksAreSound());

    const qint64 id = idOf(number);
    EXPECT_EQ(rowsAsText({header(id)}, {"job_id", "voucher_type", "party_code", "total_amount", "payment_mode",
                                        "voucher_direction", "tax_regime", "cgst_total", "sgst_total", "discount_amount", "narration"}),
              QStringList({QStringLiteral("%1 SERVICE_INVOICE 100001 1062 CREDIT OUTWARD N/A 81 81 100 "
                                          "Service invoice billed for Job No: JC-101").arg(job)}));
    EXPECT_EQ(linesOf(id).size(), 2);
    // Income and both taxes are credited (-1) and the customer is debited (1): 900 + 81 + 81 =
    // 1062. The order of the lines is part of what is checked.
    EXPECT_EQ(rowsAsText(sql::rows(db(), "SELECT h.voucher_type, l.account_code, l.amount, l.account_sign FROM voucher_lines l "
                                         "JOIN voucher_headers h ON h.id = l.header_id WHERE h.voucher_number = ? ORDER BY l.id", {number}),
                         {"voucher_type", "account_code", "amount", "account_sign"}),
              QStringList({"INCOME 4002 900 -1", "INCOME 100001 1062 1", "INCOME 2001 81 -1", "INCOME 2002 81 -1"}));
    // The job earns the amount before tax. Income is negative here, the same sign its journal line
    // carries.
    EXPECT_EQ(rowsAsText(JobQueries::getGroupedJobLedgerRecords(job), {"job_head", "voucher_type", "voucher_id", "signed_amount"}),
              QStringList({QStringLiteral("INCOME SERVICE_INVOICE %1 -900").arg(id)}));
    // There is no WHERE clause on purpose: one row in the whole table also shows that the two
    // delivery orders opened no bills of their own.
    EXPECT_EQ(rowsAsText(sql::rows(db(), "SELECT party_code, voucher_number, bill_no, bill_date, amount, account_sign "
                                         "FROM party_outstanding_ledger"),
                         {"party_code", "voucher_number", "bill_no", "bill_date", "amount", "account_sign"}),
              QStringList({"100001 " + number + " " + number + " 2026-05-10 1062 1"}));
    // Each billed order must carry the invoice's number, not just the first one of the list.
    for (const qint64 order : {first, second})
        EXPECT_EQ(rowsAsText({header(order)}, {"posted", "posted_document_type", "posted_document_number"}),
                  QStringList({"1 SERVICE_INVOICE " + number}));
    // Reading an invoice also brings in details from the job card and the customer, which are not
    // among the fields passed in.
    const QVariantMap read = JobQueries::getServiceInvoiceVoucherLines(id);
    EXPECT_EQ(read["header"].toMap()["job_title"].toString(), "Pump overhaul");
    EXPECT_TRUE(read["header"].toMap().contains("party_address"));

    // A discount above the subtotal leaves an income of 0: no journal line of 0 is written; no orders, no marks.
    JobQueries::ServiceInvoicePosting free = invoice;
    // The copied posting still lists the two orders, which are billed by now and would be refused
    // a second time.
    free.deliveryOrderIds.clear();
    // 1000 - 1500 would be -500; the income stops at 0. Tax and grand total are set to 0 as well,
    // because the total has to match income plus taxes.
    free.document.discountAmount = 1500;
    free.document.tax = {};
    free.document.grandTotal = 0;
    const QString freeNumber = JobQueries::commitServiceInvoiceTransaction(free);
    EXPECT_EQ(rowsAsText(sql::rows(db(), "SELECT l.account_code, l.amount FROM voucher_lines l JOIN voucher_headers h "
                                         "ON h.id = l.header_id WHERE h.voucher_number = ? ORDER BY l.id", {freeNumber}),
                         {"account_code", "amount"}),
              QStringList());
    EXPECT_EQ(sql::scalar(db(), "SELECT amount FROM job_ledger WHERE voucher_id = ?", {idOf(freeNumber)}).toDouble(), 0);
    EXPECT_TRUE(books.booksAreSound());
}

// The rule that the job card's customer counts has to hold in three places at once: the header,
// the journal's debit line and the outstanding bill. If one of them took the party passed, the
// debt and the bill would lie with different customers.
TEST_F(ServiceDocumentsTest, InvoiceStoresDebitsAndBillsTheJobCardsCustomerNotThePartyPassed)
{
    const qint64 order = deliveryOrder(500);
    BooksChecker books(db());
    JobQueries::ServiceInvoicePosting invoice;
    // 100002 is the wrong customer on purpose: JC-101 and its order belong to 100001. No tax is
    // set, so the journal has two lines of 500.
    invoice.document = fields(100002, {serviceLine("LABOUR", "Work", 1, 500)}, 500);
    invoice.jobNumber = "JC-101";
    invoice.subtotal = 500;
    invoice.deliveryOrderIds = {order};
    const QString number = JobQueries::commitServiceInvoiceTransaction(invoice);
    EXPECT_TRUE(books.booksAreSound());

    EXPECT_EQ(header(idOf(number))["party_code"].toInt(), 100001);
    EXPECT_EQ(rowsAsText(sql::rows(db(), "SELECT l.account_code, l.amount FROM voucher_lines l JOIN voucher_headers h "
                                         "ON h.id = l.header_id WHERE h.voucher_number = ? ORDER BY l.id", {number}),
                         {"account_code", "amount"}),
              QStringList({"4002 500", "100001 500"}));
    EXPECT_EQ(rowsAsText(sql::rows(db(), "SELECT party_code, amount FROM party_outstanding_ledger WHERE voucher_number = ?", {number}),
                         {"party_code", "amount"}),
              QStringList({"100001 500"}));
}

// Each case breaks one condition of an otherwise valid invoice over 500. The order called mine
// stays unbilled throughout, which works only because the refusals before it leave nothing behind.
TEST_F(ServiceDocumentsTest, InvoicesThatCannotBePostedWriteNothing)
{
    // The one order without a defect, used where something else in the posting is at fault.
    const qint64 mine = deliveryOrder(500);
    // Right customer but wrong job, so the check on the job has to catch it.
    const qint64 otherJobs = deliveryOrder(500, "JC-102");
    const qint64 billed = deliveryOrder(500);
    const qint64 unnumbered = deliveryOrder(500);
    // The flag alone is set, with no document type or number; that is enough for the order to
    // count as billed.
    sql::exec(db(), "UPDATE inventory_vouchers SET posted = 1 WHERE id = ?", {billed});
    // The messages cannot quote an empty number and must fall back to the id.
    sql::exec(db(), "UPDATE inventory_vouchers SET voucher_number = '' WHERE id = ?", {unnumbered});
    const qint64 otherCustomers = deliveryOrder(500);
    // Job JC-101 still fits, so the check on the customer has to catch this one.
    sql::exec(db(), "UPDATE inventory_vouchers SET party_code = 100002 WHERE id = ?", {otherCustomers});
    // A document that exists but is of another type. An invoice must treat its id as not found.
    const QString quotation = JobQueries::commitServiceQuotationTransaction(fields(100001, {}));
    const QString number = [&](qint64 id) { return header(id)["voucher_number"].toString(); }(otherJobs);

    BooksChecker books(db());
    // Returns a function that posts the invoice later, since expectRefused has to make the call
    // itself.
    const auto posting = [&](QList<qint64> orders, double grandTotal = 500, TaxBreakdownResult tax = {}, QString jobNumber = "JC-101",
                             double taxPercent = 0) {
        // Captures by value because the function outlives this call; references to the parameters
        // would dangle by the time it runs.
        return [=, this] {
            JobQueries::ServiceInvoicePosting invoice;
            invoice.document = fields(100001, {serviceLine("LABOUR", "Work", 1, 500)}, grandTotal);
            invoice.document.taxPercent = taxPercent;
            invoice.document.tax = tax;
            invoice.jobNumber = jobNumber;
            invoice.subtotal = 500;
            invoice.deliveryOrderIds = orders;
            JobQueries::commitServiceInvoiceTransaction(invoice);
        };
    };
    // One order listed twice is refused when it is marked, after the invoice is begun, so the
    // books also show whether that start is undone. The total of 590.01 misses 500 + 45 + 45 =
    // 590.00 by one paisa. The negative tax does balance, 500 - 5 - 5 = 490, so the check on its
    // sign has to refuse it.
    const struct {
        std::function<void()> posting;
        QString message;
    } cases[] = {
        {posting({mine}, 500, {}, "JC-404"), "Target Job Card 'JC-404' could not be found in records."},
        {posting({mine, otherJobs}), QStringLiteral("Delivery Order %1 does not belong to Job JC-101.").arg(number)},
        {posting({otherCustomers}), QStringLiteral("Delivery Order %1 does not belong to the selected customer.")
                                         .arg(header(otherCustomers)["voucher_number"].toString())},
        {posting({billed}), QStringLiteral("Delivery Order %1 has already been posted to another document.")
                                .arg(header(billed)["voucher_number"].toString())},
        {posting({999}), "Delivery Order ID 999 could not be found."},
        {posting({idOf(quotation)}), QStringLiteral("Delivery Order ID %1 could not be found.").arg(idOf(quotation))},
        {posting({unnumbered, unnumbered}), QStringLiteral("Delivery Order ID %1 could not be marked as posted. "
                                                           "The invoice transaction has been cancelled.").arg(unnumbered)},
        // The journal must balance: the total is the income plus the taxes, in minor units.
        {posting({mine}, 590.01, {45, 45, 0, 0}, "JC-101", 18),
         "The total ₹ 590.01 is not what the lines make, ₹ 590.00; the service invoice was not saved."},
        {posting({mine}, 490, {-5, -5, 0, 0}, "JC-101", 18), "The tax ₹ -5.00 is below zero."},
    };
    for (const auto& c : cases)
        expectRefused(books, c.posting, c.message);

    // A delivery order without a number is named by its id.
    sql::exec(db(), "UPDATE inventory_vouchers SET posted = 1 WHERE id = ?", {unnumbered});
    // Listed once and already posted, the same order meets the earlier check, and its message too
    // has to use the id in place of the empty number.
    expectRefused(books, posting({unnumbered}),
                  QStringLiteral("Delivery Order %1 has already been posted to another document.").arg(unnumbered));
    // Comes last because no invoice can be numbered after it. The order is valid, so the lack of a
    // counter row is the one reason left to refuse.
    sql::exec(db(), "DELETE FROM voucher_sequences WHERE voucher_type = 'SERVICE_INVOICE'");
    expectRefused(books, posting({mine}), "Voucher sequence not configured for SERVICE_INVOICE");
}

} // namespace
