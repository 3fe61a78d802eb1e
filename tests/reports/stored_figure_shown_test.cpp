// Stored figures that cannot be read, on the reports, previews and prints that show them: a figure with no value, an
// empty text, a text that is no number, a comma decimal or one beyond a double's range is shown as "—" and said once,
// or refuses the report or print naming where it stands; never shown as 0, and never left out of a sum unsaid.
#include "report_books.h"

#include "data/company_file/database_helper.h"
#include "data/company_file/sql.h"
#include "presentation/accounting/journal_voucher_screen_state.h"
#include "presentation/documents/document_history.h"
#include "presentation/reports/document_viewer_screen.h"
#include "presentation/reports/global_customer_ageing_state.h"
#include "presentation/reports/outstanding_statement_state.h"
#include "presentation/reports/statement_lines_model.h"
#include "services/service_invoice_print_service.h"
#include "services/voucher_print_service.h"
#include "support/pdf_text.h"

namespace {

// The values no figure can be read from; NULL only where the column may hold it.
QList<QVariant> unreadable(bool withNull = true)
{
    QList<QVariant> values{QString(""), QString("abc"), QString("12,5"), QString("1e400")};
    if (withNull)
        values.prepend(QVariant());
    return values;
}

std::string named(const QVariant& value)
{
    return value.isNull() ? "NULL" : "'" + value.toString().toStdString() + "'";
}

class StoredFigureShown : public ReportBooksTest {
protected:
    void SetUp() override
    {
        ReportBooksTest::SetUp();
        addAccount(100001, "ASHA STORES", "ASSETS", "CUSTOMER");
    }

    QStringList errors, warnings;
    FunctionReport report{[this](ToastType type, const QString& message) {
        if (type == ToastType::error)
            errors << message;
        else if (type == ToastType::warning)
            warnings << message;
    }};
};

// A bill whose stored amount cannot be read is not left out of the party's statement or the ageing: both refuse,
// naming the bill, and show no balance that leaves it out.
TEST_F(StoredFigureShown, OutstandingStatementAndAgeingRefuseABillTheyCannotRead)
{
    const QString today = QDate::currentDate().toString(Qt::ISODate);
    sql::insert(db(), "party_outstanding_ledger", {{"voucher_number", "INV/1"}, {"party_code", 100001}, {"bill_no", "INV/1"},
                                                   {"bill_date", today}, {"amount", 1180}, {"account_sign", 1}});
    const qint64 second = sql::insert(db(), "party_outstanding_ledger",
                                      {{"voucher_number", "INV/2"}, {"party_code", 100001}, {"bill_no", "INV/2"},
                                       {"bill_date", today}, {"amount", 500}, {"account_sign", 1}});
    for (const QVariant& value : unreadable(false)) { // the amount is NOT NULL
        SCOPED_TRACE(named(value));
        sql::exec(db(), "UPDATE party_outstanding_ledger SET amount = ? WHERE id = ?", {value, second});
        errors.clear();

        OutstandingStatementScreenState statement;
        statement.setUserReport(&report);
        statement._loadAvailableTradingParties();
        statement._fetchLedgerStatementsForSelectedParty(100001);
        EXPECT_TRUE(statement.rows().isEmpty());
        EXPECT_FALSE(statement.canExport());
        ASSERT_EQ(errors.size(), 1);
        EXPECT_TRUE(errors[0].contains("Bill INV/2 of account 100001: the stored amount")) << errors[0].toStdString();

        GlobalCustomerAgingScreenState ageing;
        ageing.setUserReport(&report);
        ageing._generateGlobalAgingPipeline();
        EXPECT_TRUE(ageing.rows().isEmpty());
        ASSERT_EQ(errors.size(), 2);
        EXPECT_TRUE(errors[1].contains("Bill INV/2 of account 100001: the stored amount")) << errors[1].toStdString();
    }
}

// DOCUMENT PREVIEW: a header or line figure that cannot be read is shown as "—" where it stands (and in what is worked
// out from it), said once; never "0.00", "qty 0", "price 0" or "tax 0%".
TEST_F(StoredFigureShown, DocumentPreviewShowsADashForWhatItCannotRead)
{
    const QString today = QDate::currentDate().toString(Qt::ISODate);
    const qint64 pad = product("BRAKE PAD");
    const qint64 sale = document("SALES_INVOICE", "OUTWARD", today + "T10:00:00.000", 118, "INV/1",
                                 {{"party_code", 100001}, {"cgst_total", 9.0}, {"sgst_total", 9.0}, {"payment_mode", "CREDIT"}});
    item(sale, pad, "BRAKE PAD", -2, -1);
    sql::exec(db(), "UPDATE inventory_voucher_items SET rate = 50, tax_rate = 18");

    struct Case {
        const char* table;
        const char* column;
        bool nullable;
        const char* sheetShows; // the sheet's text with the figure not read
    };
    const Case cases[] = {
        {"inventory_vouchers", "total_amount", false, "NET INCLUSIVE TOTAL:\n—"},
        {"inventory_vouchers", "cgst_total", true, "CGST Central:\n—"},
        {"inventory_vouchers", "discount_amount", false, "Less Discount:\n—"},
        {"inventory_voucher_items", "quantity", false, nullptr},
        {"inventory_voucher_items", "rate", false, nullptr},
        {"inventory_voucher_items", "tax_rate", true, nullptr},
    };
    for (const Case& c : cases) {
        for (const QVariant& value : unreadable(c.nullable)) {
            SCOPED_TRACE(std::string(c.column) + " " + named(value));
            const QVariant before = sql::scalar(db(), QString("SELECT %1 FROM %2").arg(c.column, c.table));
            sql::exec(db(), QString("UPDATE %1 SET %2 = ?").arg(c.table, c.column), {value});
            warnings.clear();

            DocumentViewerScreen screen;
            screen.state().setUserReport(&report);
            screen.state()._loadDocumentHistory();
            ASSERT_TRUE(screen.state().selectedDocument());
            const QString sheet = screen.sheetText();
            const QStringList line = screen.linesModel()->lines().value(0).cells;
            const QString listed = screen.listModel()->lines().value(0).cells.value(2);
            if (c.sheetShows) {
                EXPECT_TRUE(sheet.contains(QString::fromUtf8(c.sheetShows))) << sheet.toStdString();
            }
            if (QLatin1String(c.column) == QLatin1String("total_amount")) {
                EXPECT_EQ(listed, "—");
                EXPECT_TRUE(sheet.contains(QString::fromUtf8("Taxable Subtotal:\n—"))) << sheet.toStdString();
            }
            if (QLatin1String(c.column) == QLatin1String("quantity")) {
                EXPECT_EQ(line.value(2), "— PCS");
            }
            if (QLatin1String(c.column) == QLatin1String("rate")) {
                EXPECT_EQ(line.value(1), "—");
            }
            if (QLatin1String(c.column) == QLatin1String("tax_rate")) {
                EXPECT_EQ(line.value(0), QString::fromUtf8("BRAKE PAD\nTax Config Rate: —"));
            }
            if (QLatin1String(c.table) == QLatin1String("inventory_voucher_items") && QLatin1String(c.column) != QLatin1String("tax_rate")) {
                EXPECT_EQ(line.value(3), "—"); // the line's amount is worked out from it
            }
            EXPECT_FALSE(sheet.contains("0.00\n") && QLatin1String(c.column) == QLatin1String("total_amount"));
            EXPECT_EQ(warnings.size(), 1) << warnings.join(" | ").toStdString();
            sql::exec(db(), QString("UPDATE %1 SET %2 = ?").arg(c.table, c.column), {before});
        }
    }
}

// The document history's flags: one that cannot be read is shown as "—", never as NOT POSTED or TAXED.
TEST_F(StoredFigureShown, DocumentHistoryShowsADashForAFlagItCannotRead)
{
    DocumentHistoryOptions options;
    options.taxCaption = "Taxation";
    options.conversionStatus = true;
    const DocumentHistoryTile tile(options, "₹", 2);
    for (const QVariant& value : unreadable()) {
        SCOPED_TRACE(named(value));
        const QVariantMap row{{"voucher_number", "PO/1"}, {"is_non_tax", value}, {"total_amount", 100}, {"posted", value}};
        EXPECT_EQ(tile.cellText(row, 0), "PO/1  —");
        EXPECT_EQ(tile.cellText(row, 2), "—");
    }
}

// The journal history lists a voucher whose line amount cannot be read with "—" (said once), its slip's figures
// likewise, and the voucher print is refused naming the line: never ₹ 0.00, and the voucher is not dropped.
TEST_F(StoredFigureShown, JournalHistoryAndVoucherPrintDoNotTakeAnUnreadAmountAs0)
{
    saveProfile();
    addAccount(1201, "BANK", "ASSETS", "BANK");
    const qint64 id = journal("JRN/1", QDate::currentDate().toString(Qt::ISODate), {{1201, 250, 1}, {1001, 250, -1}});
    for (const QVariant& value : unreadable(false)) { // the amount is NOT NULL
        SCOPED_TRACE(named(value));
        sql::exec(db(), "UPDATE voucher_lines SET amount = ? WHERE header_id = ? AND account_sign = 1", {value, id});
        warnings.clear();

        JournalVoucherScreenState contra;
        contra.setUserReport(&report);
        contra._loadJournalCoreDependencies();
        ASSERT_EQ(contra.history().size(), 1);
        EXPECT_EQ(contra.money(contra.history()[0].totalAmount), "—");
        EXPECT_EQ(warnings.size(), 1);

        QString failure;
        EXPECT_FALSE(VoucherPrintService::generateVoucherPdfById(id, &failure));
        EXPECT_TRUE(failure.contains("line of account 1201: the stored amount")) << failure.toStdString();
    }
}

// The service print reads the figures it stores strictly, and its TAX % column shows the rate the document charged,
// not the company's present rate.
TEST_F(StoredFigureShown, ServicePrintReadsItsFiguresAndPrintsTheRateCharged)
{
    saveProfile();
    sql::exec(db(), "UPDATE company_profile SET tax_rate = 5");
    const QString today = QDate::currentDate().toString(Qt::ISODate);
    const qint64 service = document("SERVICE_INVOICE", "OUTWARD", today, 118, "SRV/1",
                                    {{"party_code", 100001}, {"cgst_total", 9.0}, {"sgst_total", 9.0}, {"payment_mode", "CREDIT"}});
    sql::insert(db(), "service_voucher_items", {{"voucher_id", service}, {"cost_head", "LABOUR"}, {"description", "Overhaul"},
                                                {"quantity", 2}, {"rate", 50}, {"amount", 100}});
    ServiceInvoicePrintService print(DatabaseHelper::instance());
    const QString text = pdfPageTexts(print.generateServiceDocumentPdf(service)).join('\n');
    EXPECT_TRUE(text.contains("18.00")) << text.toStdString();
    EXPECT_FALSE(text.contains("5.00\n")) << text.toStdString();

    for (const char* column : {"quantity", "rate", "amount"}) {
        for (const QVariant& value : unreadable(false)) {
            SCOPED_TRACE(std::string(column) + " " + named(value));
            const QVariant before = sql::scalar(db(), QString("SELECT %1 FROM service_voucher_items").arg(column));
            sql::exec(db(), QString("UPDATE service_voucher_items SET %1 = ?").arg(column), {value});
            try {
                print.generateServiceDocumentPdf(service);
                ADD_FAILURE() << "printed";
            } catch (const std::exception& error) {
                EXPECT_TRUE(QString::fromUtf8(error.what()).contains("Line 1 (Overhaul) of Service document SRV/1: the stored"))
                    << error.what();
            }
            sql::exec(db(), QString("UPDATE service_voucher_items SET %1 = ?").arg(column), {before});
        }
    }

    // A figure not stored at all prints as the layout has always printed it (a quantity of 1, no rate, no tax).
    sql::exec(db(), "UPDATE service_voucher_items SET quantity = NULL, rate = NULL");
    sql::exec(db(), "UPDATE inventory_vouchers SET igst_total = NULL, vat_total = NULL");
    EXPECT_NO_THROW(print.generateServiceDocumentPdf(service));
}

} // namespace
