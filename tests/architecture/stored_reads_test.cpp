#include <gtest/gtest.h>

#include <QDirIterator>
#include <QFile>
#include <QMap>
#include <QRegularExpression>
#include <QStringList>

// Figures read back from the company file go through the one strict reader (NumberText::stored, StoredFigure): a
// figure that cannot be read is refused or shown as "—", never taken as 0. A lenient read makes one up without a
// word, so new code writes none: no NumberText::lenient, and no toDouble()/toInt() straight off a value taken from a
// row (`.value(…)`, `.at(…)`, `sql::scalar(…)`), in any file of the module but the strict reader's own.
namespace {

// The lenient reads still standing, by file and how many: each goes as its screen, report or posting is moved to
// the strict reader, and its count here with it. A file may hold fewer than its count, never more; a file that is
// not listed holds none.
const QMap<QString, int>& allowed()
{
    static const QMap<QString, int> reads{
        // Core: a calculator reads the figures of the lines a desk hands it (maps the program built itself).
        {QStringLiteral("core/purchase_totals.cpp"), 4},
        // The company file: ids, counters, flags and schema facts, read where the file is opened, numbered or kept.
        {QStringLiteral("data/company_file/company_restore.cpp"), 1},
        {QStringLiteral("data/company_file/database_helper_profile.cpp"), 1},
        {QStringLiteral("data/company_file/database_helper_wipe.cpp"), 1},
        {QStringLiteral("data/company_file/direct_sqlite.h"), 1},
        {QStringLiteral("data/company_file/registry_database_helper.cpp"), 2},
        {QStringLiteral("data/company_file/sqlite_store.cpp"), 1},
        {QStringLiteral("data/company_file/transaction.cpp"), 1},
        // Documents out: header figures of printed documents not yet read strictly.
        {QStringLiteral("data/documents_out/pdf_invoice_helper.cpp"), 2},
        {QStringLiteral("data/documents_out/pdf_voucher_helper.cpp"), 2},
        // Postings: figures of the maps a desk hands over (checked against the lines before anything is written), and
        // the year-end closing's and journals' own balances read back in the same transaction.
        {QStringLiteral("data/postings/commercial_documents.cpp"), 5},
        {QStringLiteral("data/postings/db_finance_closing.cpp"), 6},
        {QStringLiteral("data/postings/db_inventory.cpp"), 1},
        {QStringLiteral("data/postings/db_inventory_sales_invoice.cpp"), 3},
        {QStringLiteral("data/postings/db_inventory_stock_adjustment.cpp"), 2},
        {QStringLiteral("data/postings/multi_journals.cpp"), 3},
        // Reads for screens and reports: sums and balances of reports and lists not yet read strictly.
        {QStringLiteral("data/reads/database_helper_queries.cpp"), 1},
        {QStringLiteral("data/reads/database_helper_reports.cpp"), 4},
        {QStringLiteral("data/reads/db_finance.cpp"), 8},
        {QStringLiteral("data/reads/document_archive.cpp"), 2},
        {QStringLiteral("data/reads/party_ledger.cpp"), 2},
        {QStringLiteral("data/reads/product_catalogue.cpp"), 1},
        {QStringLiteral("data/reads/tax_return_figures.cpp"), 7},
        {QStringLiteral("data/reads/voucher_audit.cpp"), 4},
        // Screens: lists, histories and forms that still show a stored figure leniently, and the maps desks build
        // for themselves.
        {QStringLiteral("presentation/accounting/accounts_screen.cpp"), 1},
        {QStringLiteral("presentation/accounting/accounts_screen_state.cpp"), 1},
        {QStringLiteral("presentation/accounting/cash_voucher_dialogs.cpp"), 4},
        {QStringLiteral("presentation/accounting/cash_voucher_screen.cpp"), 1},
        {QStringLiteral("presentation/accounting/cash_voucher_screen_state.cpp"), 1},
        {QStringLiteral("presentation/accounting/expenses_payment_dialogs.cpp"), 1},
        {QStringLiteral("presentation/accounting/expenses_payment_screen.cpp"), 1},
        {QStringLiteral("presentation/accounting/journal_dialogs.cpp"), 2},
        {QStringLiteral("presentation/accounting/journal_voucher_screen.cpp"), 2},
        {QStringLiteral("presentation/accounting/journal_voucher_screen_state.cpp"), 2},
        {QStringLiteral("presentation/documents/document_desk_core.cpp"), 1},
        {QStringLiteral("presentation/documents/document_history.cpp"), 2},
        {QStringLiteral("presentation/documents/document_line.cpp"), 5},
        {QStringLiteral("presentation/documents/document_totals_panel.cpp"), 5},
        {QStringLiteral("presentation/documents/return_desk_state.cpp"), 3},
        {QStringLiteral("presentation/documents/return_desk_widgets.cpp"), 1},
        {QStringLiteral("presentation/framework/balance_refusal.cpp"), 1},
        {QStringLiteral("presentation/jobs/job_card_screen_state.cpp"), 3},
        {QStringLiteral("presentation/jobs/job_expense_payment_screen.cpp"), 1},
        {QStringLiteral("presentation/jobs/job_expense_payment_screen_state.cpp"), 6},
        {QStringLiteral("presentation/jobs/job_ledger_screen_state.cpp"), 1},
        {QStringLiteral("presentation/jobs/material_issue_screen.cpp"), 6},
        {QStringLiteral("presentation/masters/bill_allocation_dialog.cpp"), 3},
        {QStringLiteral("presentation/masters/inventory_screen_state.cpp"), 1},
        {QStringLiteral("presentation/masters/parties_screen_details.cpp"), 3},
        {QStringLiteral("presentation/masters/parties_screen_register.cpp"), 1},
        {QStringLiteral("presentation/masters/parties_screen_save.cpp"), 2},
        {QStringLiteral("presentation/masters/parties_screen_state.cpp"), 3},
        {QStringLiteral("presentation/masters/stock_adjustment_lines.cpp"), 1},
        {QStringLiteral("presentation/masters/stock_adjustment_screen.cpp"), 1},
        {QStringLiteral("presentation/masters/stock_adjustment_screen_state.cpp"), 5},
        {QStringLiteral("presentation/purchasing/purchase_desk_state.cpp"), 2},
        {QStringLiteral("presentation/purchasing/purchase_order_screen_state.cpp"), 1},
        {QStringLiteral("presentation/purchasing/purchase_screen_state.cpp"), 1},
        {QStringLiteral("presentation/quotations/commercial_desk_redraw.cpp"), 2},
        {QStringLiteral("presentation/quotations/commercial_desk_saving.cpp"), 6},
        {QStringLiteral("presentation/quotations/commercial_desk_state.cpp"), 2},
        {QStringLiteral("presentation/reports/general_ledger_screen.cpp"), 2},
        {QStringLiteral("presentation/reports/outstanding_statement_screen.cpp"), 1},
        {QStringLiteral("presentation/reports/outstanding_statement_state.cpp"), 1},
        {QStringLiteral("presentation/sales/billing_screen_auto.cpp"), 2},
        {QStringLiteral("presentation/sales/completed_sale_dialog.cpp"), 1},
        {QStringLiteral("presentation/sales/fast_pos_billing_screen.cpp"), 3},
        {QStringLiteral("presentation/sales/fast_pos_billing_screen_state.cpp"), 1},
        {QStringLiteral("presentation/sales/invoice_customer_picker.cpp"), 1},
        {QStringLiteral("presentation/sales/invoice_desk_actions.cpp"), 1},
        {QStringLiteral("presentation/sales/invoice_desk_pane.cpp"), 5},
        {QStringLiteral("presentation/sales/invoice_desk_state.cpp"), 9},
        {QStringLiteral("presentation/sales/sales_invoice_history.cpp"), 1},
        {QStringLiteral("presentation/sales/sales_invoice_save_workflow.cpp"), 8},
        {QStringLiteral("presentation/service_billing/delivery_order_selection_dialog.cpp"), 1},
        {QStringLiteral("presentation/service_billing/service_document_state.cpp"), 6},
        {QStringLiteral("presentation/service_billing/service_history.cpp"), 1},
        {QStringLiteral("presentation/service_billing/service_invoice_screen_state.cpp"), 1},
        {QStringLiteral("presentation/service_billing/service_quotation_import_dialog.cpp"), 1},
        {QStringLiteral("presentation/service_billing/service_quotation_screen_state.cpp"), 2},
        {QStringLiteral("presentation/setup/configuration_screen_state.cpp"), 1},
        {QStringLiteral("presentation/setup/setup_screen.cpp"), 1},
        // Print services: figures of documents being printed.
        {QStringLiteral("services/stock_adjustment_print_service.cpp"), 3},
        {QStringLiteral("services/trading_print_services.cpp"), 1},
    };
    return reads;
}

// The strict reader itself, and the lenient one it replaces.
bool isTheReader(const QString& relative)
{
    return relative.startsWith(QLatin1String("core/number_text.")) || relative.startsWith(QLatin1String("core/stored_figure."));
}

// The lenient reads of one line of source.
int lenientReads(const QString& line)
{
    static const QRegularExpression lenient(QStringLiteral(R"(NumberText::lenient\()"));
    static const QRegularExpression offARow(QStringLiteral(R"((?:\.value|\.at|\bscalar)\([^;]*?\)\s*\.to(?:Double|Int)\()"));
    int reads = 0;
    for (const QRegularExpression* pattern : {&lenient, &offARow})
        for (QRegularExpressionMatchIterator match = pattern->globalMatch(line); match.hasNext(); match.next())
            ++reads;
    return reads;
}

} // namespace

TEST(StoredReads, NoFileReadsAStoredFigureLenientlyBeyondWhatStillStandsToday)
{
    const QString root = QStringLiteral(QUARVO_APP_SOURCE_DIR);
    QMap<QString, int> found;
    QDirIterator it(root, {QStringLiteral("*.h"), QStringLiteral("*.cpp")}, QDir::Files, QDirIterator::Subdirectories);
    QMap<QString, QStringList> where;
    while (it.hasNext()) {
        const QString path = it.next();
        const QString relative = path.mid(root.size() + 1);
        if (isTheReader(relative))
            continue;
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
        int lineNumber = 0;
        while (!file.atEnd()) {
            ++lineNumber;
            const QString line = QString::fromUtf8(file.readLine());
            if (const int reads = lenientReads(line)) {
                found[relative] += reads;
                where[relative] << QStringLiteral("%1:%2: %3").arg(relative).arg(lineNumber).arg(line.trimmed());
            }
        }
    }
    QStringList faults;
    for (auto file = found.cbegin(); file != found.cend(); ++file)
        if (file.value() > allowed().value(file.key()))
            faults << QStringLiteral("%1 reads %2 stored figures leniently (%3 allowed); read them with NumberText::stored or "
                                     "StoredFigure:\n  %4")
                          .arg(file.key())
                          .arg(file.value())
                          .arg(allowed().value(file.key()))
                          .arg(where.value(file.key()).join(QStringLiteral("\n  ")));
    EXPECT_TRUE(faults.isEmpty()) << faults.join(QLatin1Char('\n')).toStdString();
}

// The check sees the reads it is there for, and not their strict forms.
TEST(StoredReads, TheCheckTellsALenientReadFromAStrictOne)
{
    const struct {
        const char* line;
        int reads;
    } cases[] = {
        {R"(const double rate = NumberText::lenient(row.value("rate"));)", 1},
        {R"(line.qty = item.value(QStringLiteral("quantity")).toDouble();)", 1},
        {R"(const int flag = query.value(3).toInt();)", 1},
        {R"(products.insert(id, {row.at(1).toDouble(), row.at(2).toDouble()});)", 2},
        {R"(const double stock = sql::scalar(db, "SELECT stock_quantity FROM products").toDouble(&ok);)", 1},
        {R"(line.qty = figure("quantity", QStringLiteral("quantity"));)", 0},
        {R"(const std::optional<double> rate = NumberText::stored(row.value("rate"));)", 0},
        {R"(const qint64 id = row.value("id").toLongLong();)", 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(lenientReads(QString::fromUtf8(c.line)), c.reads) << c.line;
}
