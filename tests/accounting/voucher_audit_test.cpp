/*
 * Shows the real voucher audit screen in a navigator stack and checks what its labels, list and
 * table display for rows written straight into the voucher tables. A search narrows the header
 * list and its count; picking a header loads its lines, split into debit and credit columns with a
 * total for each. Writing past the posting code lets the tests store unbalanced vouchers, odd
 * signs and amounts that are not numbers. Rows must be in place before show(), or be followed by a
 * new pick or a reload, for the screen to display them.
 */
#include "support/trading_company.h"

#include "data/company_file/sql.h"
#include "presentation/accounting/voucher_audit_screen.h"
#include "presentation/framework/app_navigator.h"
#include "presentation/shell/screen_registry.h"

#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QStackedWidget>
#include <QTableView>
#include <QTest>

namespace {

// Starts each test with empty voucher tables, so the counts and row positions depend only on what
// the test inserts.
class VoucherAuditTest : public TradingCompanyTest {
protected:
    void SetUp() override
    {
        TradingCompanyTest::SetUp();
        // The audit reads whatever the journal holds, balanced or not.
        sql::exec(db(), "DELETE FROM voucher_lines");
        // Headers go after the lines, because the lines refer to them.
        sql::exec(db(), "DELETE FROM voucher_headers");
        stack.setGeometry(0, 0, 1280, 720);
        AppNavigator::attach(&stack);
        // The navigator needs its stack before it can take a root; the blank root is what the
        // audit screen is pushed onto.
        AppNavigator::setRoot(new QWidget);
    }
    void TearDown() override
    {
        // Detaches the navigator while the stack still exists, so it does not keep a pointer to a
        // destroyed widget.
        AppNavigator::attach(nullptr);
        TradingCompanyTest::TearDown();
    }
    // The number and narration are variants so that a test can store NULL. The date carries a
    // time, which the list is expected to cut off.
    qint64 header(const QVariant& number, const QVariant& narration = QVariant(), const QString& type = "JOURNAL_ENTRY")
    {
        return sql::insert(db(), "voucher_headers", {{"voucher_number", number}, {"voucher_date", "2026-05-01T10:30:00"},
                                                     {"voucher_type", type}, {"narration", narration}});
    }
    // The sign is stored as given, without being held to 1 or -1.
    void line(qint64 header, int code, double amount, const QVariant& sign, const QVariant& quantity = QVariant())
    {
        sql::insert(db(), "voucher_lines", {{"header_id", header}, {"account_code", code}, {"amount", amount},
                                            {"account_sign", sign}, {"quantity", quantity}});
    }
    VoucherAuditScreen* show()
    {
        // Creates the screen by its registered name, so the registration is tested as well.
        auto* screen = qobject_cast<VoucherAuditScreen*>(ScreenRegistry::create(QStringLiteral("VoucherAuditScreen")));
        AppNavigator::push(screen);
        stack.show();
        // Lets pending events run, so the screen has settled before a test reads its widgets.
        QCoreApplication::processEvents();
        return screen;
    }
    QStackedWidget stack;
};

// Three headers cover the list and the search, and the first of them carries the lines for the
// debit and credit split.
TEST_F(VoucherAuditTest, HeadersAreSearchedByNumberAndAPickedVoucherSplitsItsLines)
{
    const qint64 journal = header("JRN/26-27/0007", "   ");
    line(journal, 1001, 100, 1, 2.5);
    line(journal, 1002, 50, 2, 3);             // any sign above 0: a debit
    line(journal, 4001, 120, 0, 0);            // 0 and below: credits
    line(journal, 5003, 30, -1);
    line(journal, 999999, 77, -1);             // an account no longer in the chart is left out
    header(QVariant(), "no number", "SALES");
    header("inv-2", "A sale");

    auto* screen = show();
    EXPECT_EQ(screen->captionLabel()->text().endsWith("RECENT VOUCHERS"), true);
    EXPECT_EQ(screen->badge()->text(), "3");
    QListView* list = screen->headerList();
    ASSERT_EQ(list->model()->rowCount(), 3);
    // The header entered last comes first, and one without a number is shown as N/A.
    EXPECT_EQ(list->model()->index(0, 0).data(VoucherAuditHeaderModel::NumberRole).toString(), "inv-2");
    EXPECT_EQ(list->model()->index(1, 0).data(VoucherAuditHeaderModel::NumberRole).toString(), "N/A");
    EXPECT_EQ(list->model()->index(2, 0).data(VoucherAuditHeaderModel::DateRole).toString(), "2026-05-01");

    // The search looks at the stored number, not the shown text: "n/a" finds nothing, and "/"
    // finds only the JRN voucher. Case does not matter, and an empty search brings back all three.
    for (const auto& [search, shown] : std::vector<std::pair<QString, int>>{{"jrn", 1}, {"INV", 1}, {"n/a", 0}, {"/", 1}, {"zz", 0}, {"", 3}}) {
        screen->searchField()->setText(search);
        EXPECT_EQ(screen->badge()->text(), QString::number(shown)) << search.toStdString();
        EXPECT_EQ(screen->captionLabel()->text().endsWith(search.isEmpty() ? "RECENT VOUCHERS" : "FILTERED STRINGS"), true);
        // Page 2 holds the list; page 0 is shown when nothing matches.
        EXPECT_EQ(screen->headerArea()->currentIndex(), shown ? 2 : 0);
    }

    EXPECT_EQ(screen->linePane()->currentIndex(), 0);
    screen->searchField()->setText("jrn");
    // The search has left one header, so row 0 is the journal with the lines.
    emit list->activated(list->model()->index(0, 0));
    ASSERT_EQ(screen->linePane()->currentIndex(), 2);
    EXPECT_TRUE(screen->headingLabel()->text().contains("AUDITING TRANSACTION NO: JRN/26-27/0007"));
    // A narration made only of blanks counts as none.
    EXPECT_TRUE(screen->headingLabel()->text().contains("No structural narration provided for this ledger entry."));
    QAbstractItemModel* lines = screen->lineTable()->model();
    ASSERT_EQ(lines->rowCount(), 4);
    // The columns are quantity, debit and credit. A missing quantity and a quantity of 0 both show
    // as a dash.
    const QList<QStringList> expected{{"2.5", "₹ 100.00", ""}, {"3", "₹ 50.00", ""}, {"-", "", "₹ 120.00"}, {"-", "", "₹ 30.00"}};
    for (int row = 0; row < 4; ++row)
        for (int column = 1; column < 4; ++column)
            EXPECT_EQ(lines->index(row, column).data().toString(), expected[row][column - 1]) << row << "," << column;
    // The account of a debit line is bold, that of a credit line is not.
    EXPECT_TRUE(lines->index(0, 0).data(Qt::FontRole).value<QFont>().bold());
    EXPECT_FALSE(lines->index(2, 0).data(Qt::FontRole).value<QFont>().bold());
    EXPECT_EQ(screen->debitTotalLabel()->text(), "₹ 150.00");
    // 120 and 30 make 150; the 77 on the unknown account stays out of the total as well as the
    // rows.
    EXPECT_EQ(screen->creditTotalLabel()->text(), "₹ 150.00");

    // A reload drops the pick and keeps the search.
    screen->state()._bootstrapServiceChargesEngine();
    EXPECT_EQ(screen->linePane()->currentIndex(), 0);
    EXPECT_EQ(screen->badge()->text(), "1");
}

// 450 numbered headers and HALF-1 make 451, more than one page of the model.
TEST_F(VoucherAuditTest, LargeBooksArePagedWithAnExactCountAndTheCompanysDecimals)
{
    setCompanyTax("VAT_UAE", "DUBAI", 3);
    sql::exec(db(), "UPDATE company_profile SET decimal_places = '3'");
    // Builds V-1 to V-450 in a single statement instead of 450 inserts.
    sql::exec(db(), "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 450) "
                    "INSERT INTO voucher_headers (voucher_number, voucher_date, voucher_type) "
                    "SELECT 'V-' || i, '2026-05-01', 'JOURNAL_ENTRY' FROM n");
    const qint64 half = header("HALF-1");
    line(half, 1001, 0.5, 1);
    auto* screen = show();
    VoucherAuditHeaderModel* model = screen->state().headers();
    // The badge gives the full count at once, while the model holds only its first page.
    EXPECT_EQ(screen->badge()->text(), "451");
    EXPECT_EQ(model->rowCount(), VoucherAuditHeaderModel::kPage);
    // Fetches page by page, as a scrolling view would, until nothing is left. V-1, the first one
    // entered, ends up last.
    while (model->canFetchMore({}))
        model->fetchMore({});
    EXPECT_EQ(model->rowCount(), 451);
    EXPECT_EQ(model->index(450).data(VoucherAuditHeaderModel::NumberRole).toString(), "V-1");
    screen->searchField()->setText("v-4");
    // LIKE ignores ASCII case in SQLite, as the search does. V-4, V-40 to V-49 and V-400 to V-450
    // make 62.
    EXPECT_EQ(screen->badge()->text(),
              sql::scalar(db(), "SELECT COUNT(*) FROM voucher_headers WHERE voucher_number LIKE '%V-4%'").toString());
    screen->searchField()->setText("half");
    // A single click picks a voucher just as activation does.
    emit screen->headerList()->clicked(model->index(0));
    EXPECT_EQ(screen->debitTotalLabel()->text(), "₹ 0.500");
}

} // namespace

namespace {

// A line whose stored amount cannot be read shows "—" on its side and in that side's total, never ₹ 0.00.
TEST_F(VoucherAuditTest, AnAmountThatCannotBeReadShowsADash)
{
    const qint64 journal = header("JRN/26-27/0008");
    line(journal, 1001, 100, 1);
    line(journal, 4001, 100, -1);
    auto* screen = show();
    // Blank text, a word, a decimal comma, and a number too large for a double.
    for (const QVariant& value : {QVariant(QString("")), QVariant(QString("abc")), QVariant(QString("12,5")), QVariant(QString("1e400"))}) {
        SCOPED_TRACE(value.toString().toStdString());
        sql::exec(db(), "UPDATE voucher_lines SET amount = ? WHERE account_code = 1001", {value});
        // Picking the same voucher again reads its lines anew, which brings in the changed amount.
        emit screen->headerList()->activated(screen->headerList()->model()->index(0, 0));
        QAbstractItemModel* lines = screen->lineTable()->model();
        ASSERT_EQ(lines->rowCount(), 2);
        EXPECT_EQ(lines->index(0, 2).data().toString(), "—");
        EXPECT_EQ(screen->debitTotalLabel()->text(), "—");
        // The credit side can still be read and keeps its total.
        EXPECT_EQ(screen->creditTotalLabel()->text(), "₹ 100.00");
    }
}

} // namespace
