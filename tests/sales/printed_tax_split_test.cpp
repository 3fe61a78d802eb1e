// The tax split a printed invoice shows is the one stored with it, wherever the company and the customer are.
#include "save_fixture.h"
#include "support/pdf_text.h"

#include "data/company_file/database_helper.h"
#include "data/postings/db_inventory.h"
#include "data/company_file/sql.h"
#include "services/trading_print_services.h"
#include "presentation/sales/completed_sale_dialog.h"

namespace {

TEST_F(InvoiceSaveTest, PrintedSplitIsTheStoredOneForEveryPlaceOfSupply)
{
    struct Case { const char* companyState; int party; const char* mode; bool interState; };
    const QList<Case> cases = {
        {"KERALA", 1001, "CASH", false},      // no customer: the company's own state
        {"KERALA", 1001, "UPI", false},
        {"KERALA", 100002, "CREDIT", false},  // " kerala ": the same state written otherwise
        {"KERALA", 100001, "CREDIT", true},
        {"TAMIL NADU", 1001, "CASH", false},
        {"TAMIL NADU", 1001, "UPI", false},
        {"TAMIL NADU", 100001, "CREDIT", false},
        {"TAMIL NADU", 100002, "CREDIT", true},
    };
    BooksChecker books(db());
    const auto text = [](const SalesInvoice& record) {
        const auto pdf = InvoicePrintService().printSalesInvoice(record);
        return pdf ? pdfPageTexts(*pdf).join('\n') : QString();
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.companyState) + " " + c.mode + " " + std::to_string(c.party));
        setCompanyTax("INDIAN_GST", c.companyState);
        workflow.reset();
        host.saved = false;
        host.completedDialogs.clear();
        host.current.voucherNumber = DatabaseHelper::instance().getNextVoucherNumberPlaceholder("SALES_INVOICE");
        fill({line(belt, "BELT", 3, 33.32, 18)}, c.party, c.mode, "AMOUNT", 0.01);
        ASSERT_EQ(save(), SalesInvoiceSaveWorkflow::Outcome::saved);
        ASSERT_TRUE(books.booksAreSound());

        const auto stored = sql::row(db(), "SELECT cgst_total, sgst_total, igst_total, total_amount FROM inventory_vouchers "
                                           "ORDER BY id DESC LIMIT 1").value();
        const double cgst = stored["cgst_total"].toDouble(), sgst = stored["sgst_total"].toDouble();
        const double igst = stored["igst_total"].toDouble();
        EXPECT_EQ(igst > 0, c.interState);
        // 99.95 at 18 %: across states 17.99 rounded once; within the state CGST and SGST of 9 % each, 9.00 and
        // 9.00 (the halves of a rounded 17.99 were 9.00 and 8.99).
        if (c.interState) {
            EXPECT_DOUBLE_EQ(igst, 17.99);
        } else {
            EXPECT_DOUBLE_EQ(cgst, 9.00);
            EXPECT_DOUBLE_EQ(sgst, 9.00);
            // A return of everything gives back the same equal halves.
            const auto id = sql::scalar(db(), "SELECT id FROM inventory_vouchers ORDER BY id DESC LIMIT 1").toLongLong();
            const auto sale = InventoryQueries::getReturnableSale(id);
            const auto refund = SalesReturnRefund::refund(sale, QHash<qint64, double>{{belt, 3.0}}, 2);
            EXPECT_DOUBLE_EQ(refund.split.cgst, 9.00);
            EXPECT_DOUBLE_EQ(refund.split.sgst, 9.00);
            const auto partial = SalesReturnRefund::refund(sale, QHash<qint64, double>{{belt, 1.0}}, 2);
            EXPECT_DOUBLE_EQ(partial.split.cgst, partial.split.sgst) << "3.00 each for one unit of three";
            EXPECT_DOUBLE_EQ(partial.split.cgst, 3.00);
        }
        ASSERT_EQ(host.completedDialogs.size(), 1);
        // The completed-sale dialog's print and the desk's PRINT show the stored split and total.
        for (const QString& printed : {text(CompletedSaleSummary(host.completedDialogs[0]).printRecord()),
                                       text(salesInvoicePrintRecord(workflow.posted()->invoice))}) {
            EXPECT_EQ(printed.contains("IGST"), c.interState) << printed.toStdString();
            EXPECT_EQ(printed.contains("CGST"), !c.interState);
            for (const double amount : c.interState ? QList<double>{igst} : QList<double>{cgst, sgst})
                EXPECT_TRUE(printed.contains(QString::number(amount, 'f', 2))) << amount;
            EXPECT_TRUE(printed.contains(QStringLiteral("₹ ") + QString::number(stored["total_amount"].toDouble(), 'f', 2)));
        }
    }
}

} // namespace
