// What an invoice said stays what it says: each line keeps the unit it was sold in, whatever happens to the
// product's unit afterwards; lines stored before units were kept show the product's unit.
#include "save_fixture.h"
#include "support/pdf_text.h"

#include "data/postings/db_inventory.h"
#include "data/reads/document_archive.h"
#include "data/company_file/sql.h"
#include "services/trading_print_services.h"

namespace {

TEST_F(InvoiceSaveTest, ReprintReopenAndPreviewShowTheUnitTheLineWasSoldIn)
{
    sql::exec(db(), "UPDATE products SET unit = 'BOX' WHERE id = ?", {belt});
    fill({line(belt, "BELT", 2, 25, 5), line(gear, "GEAR", 1, 100, 18)});
    ASSERT_EQ(save(), SalesInvoiceSaveWorkflow::Outcome::saved);
    const qint64 invoice = workflow.posted()->inventoryVoucherId;

    // The product's unit changes after the sale.
    sql::exec(db(), "UPDATE products SET unit = 'KGS' WHERE id = ?", {belt});

    const auto units = [&] {
        QStringList shown;
        for (const QVariantMap& row : InventoryQueries::getInventoryVoucherItemsWithProducts(invoice))
            shown << row.value("item_name").toString() + " " + row.value("item_prod_unit").toString();
        return shown;
    };
    EXPECT_EQ(units(), QStringList({"BELT BOX", "GEAR PCS"})); // reopening
    const auto printed = InvoicePrintService().printSalesInvoice(salesInvoicePrintRecord(workflow.posted()->invoice));
    ASSERT_TRUE(printed);
    const QString text = pdfPageTexts(*printed).join('\n');
    EXPECT_TRUE(text.contains("2 BOX")) << text.toStdString(); // reprinting
    EXPECT_FALSE(text.contains("KGS"));
    DocumentArchive::Document document;
    document.id = invoice;
    document.voucherType = "SALES_INVOICE";
    const auto details = DocumentArchive::details(document); // the document preview
    ASSERT_EQ(details.lines.size(), 2);
    EXPECT_EQ(details.lines[0].unit, "BOX");

    // A line stored before lines kept their unit shows the product's unit, as it always did.
    sql::exec(db(), "UPDATE inventory_voucher_items SET unit = NULL WHERE voucher_id = ?", {invoice});
    EXPECT_EQ(units(), QStringList({"BELT KGS", "GEAR PCS"}));
    EXPECT_EQ(DocumentArchive::details(document).lines[0].unit, "KGS");
}

} // namespace
