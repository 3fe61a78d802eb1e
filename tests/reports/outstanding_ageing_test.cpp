#include "report_books.h"

#include "data/reads/party_ledger.h"
#include "data/company_file/sql.h"
#include "core/bill_ageing.h"
#include "presentation/reports/global_customer_ageing_screen.h"
#include "presentation/reports/outstanding_statement_screen.h"
#include "presentation/reports/statement_lines_model.h"
#include "support/pdf_text.h"
#include "core/app_exception.h"
#include "data/documents_out/pdf_financial_helper.h"
#include "presentation/widgets/elided_label.h"

#include <QRegularExpression>
#include <algorithm>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

using BillAgeing::Bucket;

// Noon of 15 June 2026, local time: the reports' "now" in these tests.
const QDateTime kNow(QDate(2026, 6, 15), QTime(12, 0));

QString daysAgo(int days)
{
    return kNow.date().addDays(-days).toString(Qt::ISODate);
}

TEST(BillAgeing, BucketsByWholeDaysFromLocalMidnight)
{
    const struct {
        QString day;
        Bucket bucket;
    } cases[] = {
        {daysAgo(0), Bucket::upTo30},   {daysAgo(30), Bucket::upTo30}, {daysAgo(31), Bucket::upTo60},
        {daysAgo(60), Bucket::upTo60},  {daysAgo(61), Bucket::upTo90}, {daysAgo(90), Bucket::upTo90},
        {daysAgo(91), Bucket::over90},  {daysAgo(-1), Bucket::upTo30}, {QString(), Bucket::over90},
        {QStringLiteral("15/05/2026"), Bucket::over90},
    };
    for (const auto& c : cases) {
        // Any time of the day gives the same bucket.
        for (const QTime time : {QTime(0, 0, 1), QTime(12, 0), QTime(23, 59, 59)})
            EXPECT_EQ(BillAgeing::bucket(c.day, QDateTime(kNow.date(), time)), c.bucket)
                << c.day.toStdString() << " at " << time.toString().toStdString();
    }
}

TEST(BillAgeing, BucketsAddInMinorUnitsSoThatCancellingBillsLeaveExactlyZero)
{
    BillAgeing::Buckets buckets(2);
    buckets.add(Bucket::upTo60, 0.10);
    buckets.add(Bucket::upTo60, 0.20);
    buckets.add(Bucket::upTo60, -0.30);
    buckets.add(Bucket::over90, -500);
    EXPECT_EQ(buckets.age60(), 0.0);
    EXPECT_EQ(buckets.ageAbove90(), -500.0);
    EXPECT_EQ(buckets.total(), -500.0);
}

class OutstandingTest : public ReportBooksTest {
protected:
    void SetUp() override
    {
        ReportBooksTest::SetUp();
        addAccount(100001, "ASHA STORES", "ASSETS", "CUSTOMER");
        addAccount(100002, "BINA TRADERS", "ASSETS", "CUSTOMER");
        addAccount(200001, "ZETA SUPPLY", "LIABILITIES", "SUPPLIER");
        addAccount(200002, "ALPHA SUPPLY", "LIABILITIES", "SUPPLIER");
    }
    void bill(const QString& voucher, int party, const QString& billNo, const QString& date, double amount, int sign)
    {
        sql::insert(db(), QStringLiteral("party_outstanding_ledger"),
                    {{"voucher_number", voucher}, {"party_code", party}, {"bill_no", billNo}, {"bill_date", date},
                     {"amount", amount}, {"account_sign", sign}});
    }
    QList<ToastType> kinds;
    QStringList messages;
    FunctionReport report{[this](ToastType type, const QString& message) {
        kinds << type;
        messages << message;
    }};
};

TEST_F(OutstandingTest, ABillIsItsPartyAndNumberAgedFromItsFirstDate)
{
    // INV/1 is raised 45 days ago and part-settled today: one open bill of 600, still 31 - 60 days old.
    bill("INV/1", 100001, "INV/1", daysAgo(45) + "T10:00:00.000", 1000, 1);
    bill("RV/1", 100001, "INV/1", daysAgo(0), 400, -1);
    // Settled to the paisa (a residue of stored doubles): not open.
    bill("INV/2", 100001, "INV/2", daysAgo(5), 0.1, 1);
    bill("INV/2", 100001, "INV/2", daysAgo(5), 0.2, 1);
    bill("RV/2", 100001, "INV/2", daysAgo(1), 0.3, -1);
    // An advance under its own number, and a bill whose date is no date.
    bill("RV/3", 100001, "ADV-1", daysAgo(10), 200, -1);
    bill("OB", 100001, "OLD", "31/12/2025", 50, 1);
    // The same supplier bill number at two suppliers stays two bills.
    bill("PB/1", 200001, "S-100", daysAgo(100), 500, -1);
    bill("PB/2", 200002, "S-100", daysAgo(3), 70, -1);

    const QList<PartyLedger::OpenBill> open = PartyLedger::openBills(100001);
    ASSERT_EQ(open.size(), 3);
    EXPECT_EQ(open[0].billNo, "OLD"); // undated first
    EXPECT_EQ(open[0].billDay, "");
    EXPECT_EQ(open[1].billNo, "INV/1");
    EXPECT_EQ(open[1].billDay, daysAgo(45));
    EXPECT_EQ(open[1].voucherNumber, "INV/1");
    EXPECT_EQ(open[1].balance, 600.0);
    EXPECT_EQ(open[2].billNo, "ADV-1");
    EXPECT_EQ(open[2].balance, -200.0);

    const QList<PartyLedger::PartyAgeing> suppliers = PartyLedger::ageing("SUPPLIER", kNow);
    ASSERT_EQ(suppliers.size(), 2);
    EXPECT_EQ(suppliers[0].name, "ALPHA SUPPLY"); // by parent header, then name
    EXPECT_EQ(suppliers[0].buckets.age30(), -70.0);
    EXPECT_EQ(suppliers[1].buckets.ageAbove90(), -500.0);
    EXPECT_EQ(suppliers[1].buckets.total(), -500.0);

    const QList<PartyLedger::PartyAgeing> customers = PartyLedger::ageing("CUSTOMER", kNow);
    ASSERT_EQ(customers.size(), 2);
    EXPECT_EQ(customers[0].buckets.age30(), -200.0);
    EXPECT_EQ(customers[0].buckets.age60(), 600.0);
    EXPECT_EQ(customers[0].buckets.ageAbove90(), 50.0);
    EXPECT_EQ(customers[0].buckets.total(), 450.0);
    EXPECT_EQ(customers[1].name, "BINA TRADERS"); // listed without open bills
    EXPECT_EQ(customers[1].buckets.total(), 0.0);
}

TEST_F(OutstandingTest, StatementRunsTheBalanceFiltersPartiesAndExportsWhatItHolds)
{
    bill(QString(), 100001, "INV/1", daysAgo(40), 100, 1); // an invoice's bill: its number is the bill's
    bill("RV/9", 100001, "ADV-1", daysAgo(2), 100, -1);
    bill("PB/1", 200001, "S-1", daysAgo(3), 500, -1);

    OutstandingStatementScreen screen;
    OutstandingStatementScreenState& state = screen.state();
    state.setUserReport(&report);
    state.setClock([] { return kNow; });
    EXPECT_EQ(state.allParties().size(), 4);
    state._filterLeftRegistrySearch("  SUPP ");
    EXPECT_EQ(state.shownParties().size(), 2);
    state._filterLeftRegistrySearch("10000");
    EXPECT_EQ(state.shownParties().size(), 2);
    state._filterLeftRegistrySearch("");
    EXPECT_EQ(state.shownParties().size(), 4);
    EXPECT_FALSE(state.canExport());

    state.selectParty(state.allParties()[0]); // ASHA STORES
    ASSERT_EQ(state.rows().size(), 2);
    EXPECT_EQ(state.rows()[0].dr, 100.0);
    EXPECT_EQ(state.rows()[1].cr, 100.0);
    EXPECT_EQ(state.rows()[1].balance, 0.0);
    EXPECT_EQ(screen.billsModel()->lines()[1].cells[5], "₹ 0.00 Cr"); // a running balance of 0 reads Cr
    EXPECT_EQ(screen.figures(), "₹ 0.00 Dr|₹ 100.00 Cr|₹ 100.00 Dr|₹ 0.00 Dr|₹ 0.00 Dr");
    EXPECT_TRUE(screen.exportButton()->isEnabled());

    const auto out = state._executePdfPrinterTaskRoutine();
    ASSERT_TRUE(out);
    EXPECT_EQ(out->fileName, QStringLiteral("Outstanding_Statement_100001_%1.pdf").arg(kNow.toMSecsSinceEpoch()));
    const QString text = pdfPageTexts(out->bytes).join('\n');
    for (const char* expected : {"OUTSTANDING STATEMENT", "ASHA STORES", "Address not Registered", "Code: 100001",
                                 "Type: CUSTOMER", "₹ (100.00)", "₹ 100.00 Dr", "₹ 0.00 Dr", "NET STATEMENT OUTSTANDING POSITION:",
                                 "As at "})
        EXPECT_TRUE(text.contains(QString::fromUtf8(expected))) << expected;
    EXPECT_FALSE(text.contains(QRegularExpression(QStringLiteral("\\([0-9.]+\\) (Dr|Cr)"))))
        << "an amount in brackets or with its side, never both";
    EXPECT_EQ(screen.billsModel()->lines()[0].cells[1], "INV/1") << "an invoice's bill shows its own number";

    // The supplier's bill is a credit; an empty party leaves nothing to export.
    state.selectParty(state.allParties()[3]); // ZETA SUPPLY, after ALPHA SUPPLY
    EXPECT_EQ(state.selectedAccountType(), "SUPPLIER");
    ASSERT_EQ(state.rows().size(), 1);
    EXPECT_EQ(screen.billsModel()->lines()[0].cells[3], "-");
    EXPECT_EQ(screen.billsModel()->lines()[0].cells[5], "₹ 500.00 Cr");
    state.selectParty(state.allParties()[1]);
    EXPECT_TRUE(state.rows().isEmpty());
    EXPECT_FALSE(screen.exportButton()->isEnabled());
    EXPECT_FALSE(state._executePdfPrinterTaskRoutine());
    EXPECT_TRUE(messages.isEmpty());
}

// A customer who paid more than he owed stands in credit: the party list says so ("Cr", in red), as it says a debt
// plainly; it never lists the credit like a debt. What a party does not hold in a readable form (a name, a balance)
// shows as not read, "—", never a made-up name or 0.
TEST_F(OutstandingTest, APartyInCreditIsListedAsCredit)
{
    sql::exec(db(), "UPDATE chart_of_accounts SET current_balance = -1039.6 WHERE code = 100001");
    sql::exec(db(), "UPDATE chart_of_accounts SET current_balance = 250 WHERE code = 100002");
    addAccount(100003, " ", "ASSETS", "CUSTOMER");
    sql::exec(db(), "UPDATE chart_of_accounts SET current_balance = NULL WHERE code = 100003");
    OutstandingStatementScreen screen;
    const QList<StatementLine>& lines = screen.partiesModel()->lines();
    const auto listed = [&](const char* name) -> const StatementLine* {
        for (const StatementLine& line : lines)
            if (line.cells[0].startsWith(QLatin1String(name)))
                return &line;
        return nullptr;
    };
    const StatementLine* asha = listed("ASHA STORES");
    const StatementLine* bina = listed("BINA TRADERS");
    ASSERT_TRUE(asha && bina);
    EXPECT_EQ(asha->cells[2], "₹ 1039.60 Cr");
    EXPECT_EQ(asha->cellForeground.value(2), QColor(0xc6, 0x28, 0x28));
    EXPECT_EQ(bina->cells[2], "₹ 250.00");
    const auto unnamed = std::find_if(lines.cbegin(), lines.cend(),
                                      [](const StatementLine& line) { return line.cells[0].endsWith("Code: 100003"); });
    ASSERT_NE(unnamed, lines.cend());
    EXPECT_EQ(unnamed->cells, QStringList({"—\nCode: 100003", "CUSTOMER", "—"}));
}

// A party that stores no name or no account type is shown with "—" in the statement's heading, never a made-up
// "N/A" or "CUSTOMER"; its statement is not printed, since the type is what signs its balance in the print.
TEST_F(OutstandingTest, APartyWithoutNameOrTypeIsShownAsStoredAndNotPrintedUnderAMadeUpSide)
{
    bill("INV/1", 100001, "INV/1", daysAgo(4), 250, 1);
    OutstandingStatementScreen screen;
    OutstandingStatementScreenState& state = screen.state();
    state.setUserReport(&report);
    state.setClock([] { return kNow; });
    const auto heading = [&] {
        QStringList texts;
        // ElidedLabel has no meta-object of its own: findChildren<ElidedLabel*> would hand back every label.
        for (const QLabel* label : screen.findChildren<QLabel*>())
            if (const auto* elided = dynamic_cast<const ElidedLabel*>(label))
                texts << elided->fullText();
        return texts.join('|');
    };

    state.selectParty({{"code", 100001}}); // a row that holds neither
    ASSERT_EQ(state.rows().size(), 1);
    EXPECT_EQ(heading(), "—|Account Code Segment: 100001 | Account Class Mapping: —");
    EXPECT_FALSE(heading().contains("N/A") || heading().contains("CUSTOMER"));
    messages.clear();
    EXPECT_FALSE(state._executePdfPrinterTaskRoutine());
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].contains("no account type stored")) << messages[0].toStdString();

    QList<OutstandingRow> rows{{daysAgo(4), "INV/1", "INV/1", 250, 0, 250}};
    BillAgeing::Buckets buckets(2);
    buckets.add(Bucket::upTo30, 250);
    for (const char* type : {"", "EXPENSE"})
        EXPECT_THROW(PdfFinancialHelper::generateOutstandingStatementPdf("100001", type, buckets, {}, rows, {}, 250),
                     AppException)
            << type;

    // The same party picked from the list prints under its own side.
    state.selectParty(state.allParties()[0]);
    EXPECT_EQ(heading(), "ASHA STORES|Account Code Segment: 100001 | Account Class Mapping: CUSTOMER");
    EXPECT_TRUE(state._executePdfPrinterTaskRoutine());
}

// A party with a long name never widens the window: the statement card cuts the name to its room (whole in its
// tooltip), and the list shows it over two lines.
TEST_F(OutstandingTest, ALongPartyNameKeepsTheWindowItsWidth)
{
    const QString longName = QString("CHENNAI LIGHTS & FITTINGS WHOLESALE DISTRIBUTORS ").repeated(3).left(100);
    addAccount(100003, longName, "ASSETS", "CUSTOMER");
    bill("INV/7", 100003, "INV/7", daysAgo(4), 250, 1);
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* screen = new OutstandingStatementScreen(&window);
    layout->addWidget(screen);
    window.resize(1440, 860);
    window.show();
    QCoreApplication::processEvents();
    const int width = window.width();
    for (const QVariantMap& party : screen->state().allParties())
        if (party.value("name").toString() == longName)
            screen->state().selectParty(party);
    ASSERT_EQ(screen->state().rows().size(), 1);
    QCoreApplication::processEvents();
    EXPECT_EQ(window.width(), width);
    EXPECT_LE(window.minimumSizeHint().width(), 1280) << "the name asks for no room beyond a small screen's";
    bool cutWhole = false;
    for (const QLabel* label : screen->findChildren<QLabel*>())
        cutWhole = cutWhole || (label->toolTip() == longName && label->isVisible());
    EXPECT_TRUE(cutWhole) << "the cut name has its whole text as its tooltip";
}

// A balance is never cut in the party list, however large: "₹ 23600000000.00 Cr" whole beside the name.
TEST_F(OutstandingTest, APartysLargeBalanceIsShownWhole)
{
    sql::exec(db(), "UPDATE chart_of_accounts SET current_balance = -23600000000 WHERE code = 200001");
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* screen = new OutstandingStatementScreen(&window);
    layout->addWidget(screen);
    window.resize(1280, 720);
    window.show();
    QCoreApplication::processEvents();
    StatementTableView* list = nullptr;
    for (StatementTableView* view : screen->findChildren<StatementTableView*>())
        if (view->model() == screen->partiesModel())
            list = view;
    ASSERT_NE(list, nullptr);
    bool found = false;
    for (int row = 0; row < list->model()->rowCount(); ++row) {
        const QString balance = list->model()->index(row, 2).data().toString();
        found = found || balance == "₹ 23600000000.00 Cr";
        EXPECT_GT(list->columnWidth(2), list->fontMetrics().horizontalAdvance(balance)) << balance.toStdString();
    }
    EXPECT_TRUE(found);
}

TEST_F(OutstandingTest, AgeingReportListsEveryPartyWithSignedBucketsAndPrintsThem)
{
    bill("INV/1", 100001, "INV/1", daysAgo(45), 1000, 1);
    bill("RV/1", 100001, "ADV-1", daysAgo(10), 200, -1);
    bill("PB/1", 200001, "PB/1", daysAgo(100), 500, -1);

    GlobalCustomerAgingScreen screen;
    GlobalCustomerAgingScreenState& state = screen.state();
    state.setUserReport(&report);
    state.setClock([] { return kNow; });
    state._generateGlobalAgingPipeline();
    EXPECT_EQ(screen.title()->text(), "AGEING REPORT - (2 ENTITIES)");
    const QList<StatementLine>& lines = screen.model()->lines();
    ASSERT_EQ(lines.size(), 3);
    EXPECT_EQ(lines[0].cells, QStringList({"#100001", "ASHA STORES", "₹ (200.00)", "₹ 1000.00", "-", "-", "₹ 800.00"}));
    EXPECT_EQ(lines[1].cells.mid(2), QStringList({"-", "-", "-", "-", "-"}));
    EXPECT_EQ(lines[2].cells.mid(1), QStringList({"SYSTEM GRAND TOTALS", "₹ (200.00)", "₹ 1000.00", "-", "-", "₹ 800.00"}));

    screen.suppliersButton()->click();
    EXPECT_EQ(state.accountType(), "SUPPLIER");
    ASSERT_EQ(state.rows().size(), 2);
    EXPECT_EQ(screen.model()->lines()[1].cells[5], "₹ (500.00)");
    const auto out = state._triggerGlobalAgingPdfExport();
    ASSERT_TRUE(out);
    EXPECT_EQ(out->fileName, "Global_SUPPLIER_Aging_Report.pdf");
    const QString text = pdfPageTexts(out->bytes).join('\n');
    for (const char* expected : {"SUPPLIER AGEING REPORT", "Supplier Name", "ACTIVE SUPPLIER PORTFOLIO", "ZETA SUPPLY",
                                 "₹ (500.00)", "SYSTEM GRAND TOTALS", "As at "})
        EXPECT_TRUE(text.contains(QString::fromUtf8(expected))) << expected;
    EXPECT_FALSE(text.contains("₹ 500.00")) << "what is owed to a supplier is marked in print as on the screen";
    EXPECT_TRUE(messages.isEmpty());
}

} // namespace
