// The checks before the posting: empty cart, stock, credit limit, a missing customer. Each stop writes nothing.
#include "save_fixture.h"

#include "core/app_exception.h"
#include "data/company_file/sql.h"
#include "presentation/sales/sales_invoice_save_dialogs.h"

#include <QApplication>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <functional>

using Outcome = SalesInvoiceSaveWorkflow::Outcome;

TEST_F(InvoiceSaveTest, EmptyCartOnlyShowsItsMessage)
{
    const auto before = BooksChecker(db()).snapshot();
    fill({});
    EXPECT_EQ(save(), Outcome::emptyCart);
    EXPECT_EQ(host.errors, QStringList{"Cannot process an empty cart document transaction."}) << "an error that stays";
    // setLoading(true) raises this counter, so zero shows that the cart is checked before the desk
    // is put into its loading state. The loading flag alone would also read false after being
    // switched on and off again.
    EXPECT_EQ(host.loadingTurnedOn, 0);
    EXPECT_TRUE(BooksChecker(db()).unchangedSince(before));
}

TEST_F(InvoiceSaveTest, StockShortagesAreListedInCartOrderAndNothingIsWritten)
{
    // Adding the product and then deleting its row gives the cart an id that was once valid. It is
    // reported as "Product not found", while id 0 further down is reported as an invalid
    // reference.
    const qint64 gone = addProduct("GONE", 5, 1, 2);
    sql::exec(db(), "DELETE FROM products WHERE id = ?", {gone});
    const auto before = BooksChecker(db()).snapshot();
    // BELT is on two lines, 30 and 25. Each fits the stock of 50, but the check adds them per
    // product: 55 required, 5 short. The empty name of the last line becomes "Unknown Item".
    fill({line(gear, "GEAR", 11, 100), line(gone, "OLD PART", 2, 50), line(belt, "BELT", 30, 25), line(belt, "BELT", 25, 25),
          line(0, "", 1, 5)});
    EXPECT_EQ(save(), Outcome::stockShort);
    ASSERT_EQ(host.shortages.size(), 1);
    EXPECT_EQ(host.shortages[0],
              "The following item(s) do not have sufficient stock:\n\n"
              "• GEAR\n  Required : 11\n  Available: 10\n  Shortage : 1\n\n"
              "• OLD PART\n  Required : 2\n  Available: 0\n  Shortage : 2\n  Reason   : Product not found\n\n"
              "• BELT\n  Required : 55\n  Available: 50\n  Shortage : 5\n\n"
              "• Unknown Item\n  Required : 1\n  Available: 0\n  Shortage : 1\n  Reason   : Invalid product reference\n\n");
    EXPECT_FALSE(host.loading);
    EXPECT_FALSE(host.saved);
    EXPECT_TRUE(BooksChecker(db()).unchangedSince(before));
}

TEST_F(InvoiceSaveTest, StockCheckPassesTheWholeStockAndTakesCurrentCosts)
{
    QVariantMap zero = line(oil, "OIL", 0, 60);
    fill({line(gear, "old gear name", 10, 100), zero, line(belt, "BELT", 50, 25)});
    const auto check = InventoryQueries::prepareInvoiceCostAndStock(host.current.cart);
    ASSERT_TRUE(check.success);
    ASSERT_EQ(check.cartItems.size(), 2); // the zero line is left out
    // Name and cost come from the product row, not from the cart: the line said "old gear name"
    // with a cost_rate of 0.0, and the check returns GEAR at 40.
    EXPECT_EQ(check.cartItems[0]["name"], "GEAR");
    EXPECT_DOUBLE_EQ(check.cartItems[0]["cost_rate"].toDouble(), 40);
    EXPECT_DOUBLE_EQ(check.totalCost, 10 * 40 + 50 * 10);
    EXPECT_EQ(save(), Outcome::saved);
    EXPECT_DOUBLE_EQ(stock(gear), 0);
    EXPECT_DOUBLE_EQ(stock(belt), 0);
}

TEST_F(InvoiceSaveTest, CreditLimitWarnsOnlyAboveTheLimitAndPostsWhenAuthorised)
{
    sql::exec(db(), "UPDATE chart_of_accounts SET current_balance = 900 WHERE code = 100002");
    host.current.taxEnabled = false;
    struct Case {
        double price;
        bool authorise;
        bool dialog;
        Outcome outcome;
    };
    // The customer's limit is 1000 and the balance 900. A sale of 100 reaches 1000 exactly and
    // needs no dialog; 100.01 gives 1000.01, which opens it, and the answer decides between
    // creditRefused and saved.
    for (const Case& c : {Case{100, false, false, Outcome::saved}, Case{100.01, false, true, Outcome::creditRefused},
                          Case{100.01, true, true, Outcome::saved}}) {
        SCOPED_TRACE(c.price);
        // Set again for each case, because a sale posted by an earlier case adds to this
        // customer's balance.
        sql::exec(db(), "UPDATE chart_of_accounts SET current_balance = 900 WHERE code = 100002");
        // Without clearing the workflow and the host's saved flag, a save that follows a posted
        // sale would be refused as a repeat of it.
        workflow.reset();
        host.saved = false;
        host.creditDialogs.clear();
        host.authorise = c.authorise;
        const int invoices = invoiceCount();
        fill({line(belt, "BELT", 1, c.price, 0)}, 100002, "CREDIT");
        EXPECT_EQ(save(), c.outcome);
        ASSERT_EQ(host.creditDialogs.size(), c.dialog ? 1 : 0);
        if (c.dialog) {
            EXPECT_NEAR(host.creditDialogs[0].projectedBalance, 1000.01, 1e-9);
            EXPECT_EQ(CreditLimitWarningDialog::excessText(host.creditDialogs[0], CompanyCurrency{"₹", 2}), "Credit limit will be exceeded by ₹ 0.01.");
        }
        EXPECT_EQ(invoiceCount(), invoices + (c.outcome == Outcome::saved ? 1 : 0));
        EXPECT_FALSE(host.loading);
    }
    // A cash sale is weighed against the cash account's own limit, 0 unless set: never a dialog.
    workflow.reset();
    host.saved = false;
    host.creditDialogs.clear();
    // The total is 4000 because tax is off, and still no dialog is expected. The two cases saved
    // above took one BELT each, so 48 remain and the 40 pass the stock check.
    fill({line(belt, "BELT", 40, 100)}, 1001, "CASH");
    EXPECT_EQ(save(), Outcome::saved);
    EXPECT_TRUE(host.creditDialogs.isEmpty());
}

TEST_F(InvoiceSaveTest, ACreditSaleWithoutACustomerIsRefusedWithItsMessage)
{
    BooksChecker books(db());
    const auto before = books.snapshot();
    // 1001 is the cash account, refused as the party of a credit sale; the empty optional is a
    // draft with no party chosen. Each has its own message.
    for (const std::optional<int> party : {std::optional<int>(1001), std::optional<int>()}) {
        fill({line(belt, "BELT", 1, 25)}, party, "CREDIT");
        EXPECT_EQ(save(), Outcome::failed);
        EXPECT_FALSE(host.saved);
        EXPECT_FALSE(host.loading);
    }
    // The errors are not cleared between the two passes, so the list follows the loop: index 0 is
    // the cash account, index 1 the missing party.
    ASSERT_EQ(host.errors.size(), 2);
    EXPECT_EQ(host.errors[0], "Transaction execution error...\nA credit sale needs a customer account: select the "
                              "customer before saving.");
    EXPECT_EQ(host.errors[1], "Transaction execution error...\nNo customer account is selected for this invoice.");
    EXPECT_TRUE(books.unchangedSince(before));
}

// A profile without its regime, or under Indian GST without its state, refuses the sale with the reason: no sale
// is posted as Indian GST from Tamil Nadu because nothing else was read.
TEST_F(InvoiceSaveTest, AProfileWithoutRegimeOrStateRefusesTheSale)
{
    BooksChecker books(db());
    const auto before = books.snapshot();
    const struct {
        const char* change;
        const char* says;
    } cases[] = {
        {"UPDATE company_profile SET tax_regime = NULL", "The company's tax regime could not be read"},
        {"UPDATE company_profile SET tax_regime = ''", "The company's tax regime could not be read"},
        {"UPDATE company_profile SET state_region = NULL", "The company's state could not be read"},
        {"DELETE FROM company_profile", "The company profile could not be read"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.change);
        // The savepoint lets each case damage the profile and get it back, so the next case starts
        // from a complete one.
        sql::exec(db(), "SAVEPOINT profile");
        sql::exec(db(), c.change);
        host.errors.clear();
        fill({line(belt, "BELT", 1, 25)}, 100001, "CREDIT");
        EXPECT_EQ(save(), Outcome::failed);
        ASSERT_EQ(host.errors.size(), 1);
        EXPECT_TRUE(host.errors[0].contains(c.says)) << host.errors[0].toStdString();
        EXPECT_FALSE(host.saved);
        EXPECT_FALSE(host.loading);
        sql::exec(db(), "ROLLBACK TO profile");
        // ROLLBACK TO undoes the change but keeps the savepoint open; RELEASE removes it, so that
        // savepoints do not pile up from case to case.
        sql::exec(db(), "RELEASE profile");
    }
    EXPECT_TRUE(books.unchangedSince(before));

    // A UAE company has no state to read: its sale goes through.
    sql::exec(db(), "UPDATE company_profile SET tax_regime = 'UAE_VAT', state_region = NULL");
    fill({line(belt, "BELT", 1, 25)});
    EXPECT_EQ(save(), Outcome::saved);
}

// The invoice is stored, then the step after it fails: told as saved, with what failed after, never as a failure
// that invites entering the sale again.
TEST_F(InvoiceSaveTest, AFailureAfterTheInvoiceIsStoredIsToldAsSaved)
{
    // Records like the usual host but throws at the completed-sale window, a step that comes after
    // the invoice is stored and the saved state is entered.
    class FailingHost : public RecordingSaleHost {
    public:
        void showCompletedSale(const PostedSale&) override { throw AppException("the window system refused a new window"); }
    } failing;
    SalesInvoiceSaveWorkflow afterwards(failing);
    fill({line(belt, "BELT", 1, 25)});
    // fill writes to the fixture's own host, so the finished draft is copied to the failing one;
    // copied any earlier, it would have an empty cart.
    failing.current = host.current;
    EXPECT_EQ(afterwards._verifyAndExecuteSaleTransactionSecurityLoop(), Outcome::savedWithErrors);
    EXPECT_TRUE(failing.saved);
    EXPECT_FALSE(failing.loading);
    EXPECT_EQ(invoiceCount(), 1);
    ASSERT_EQ(failing.errors.size(), 1);
    EXPECT_EQ(failing.errors[0], QStringLiteral("Invoice %1 is saved; the completed-sale window could not open: the window "
                                                "system refused a new window")
                                     .arg(afterwards.posted()->invoice.voucherNumber));
    EXPECT_FALSE(failing.errors[0].contains("Transaction execution error"));
}

TEST(CreditLimitWarning, AuthorisesOnlyOnItsButton)
{
    // The projected 1050.5 less the limit of 1000 gives an excess of 50.5, written with the
    // currency's own decimals: 50.50 with two, 50.500 with three.
    const CreditLimitCheckResult check{1000, 900, 150.5, 1050.5};
    EXPECT_EQ(CreditLimitWarningDialog::excessText(check, CompanyCurrency{"₹", 2}), "Credit limit will be exceeded by ₹ 50.50.");
    EXPECT_EQ(CreditLimitWarningDialog::excessText(check, CompanyCurrency{"OMR", 3}), "Credit limit will be exceeded by OMR 50.500.");
    struct Case {
        const char* what;
        std::function<void(CreditLimitWarningDialog*)> answer;
        bool authorised;
    };
    const QList<Case> cases{{"authorise", [](auto* d) { d->authoriseButton()->click(); }, true},
                            {"cancel", [](auto* d) { d->cancelButton()->click(); }, false},
                            {"escape", [](auto* d) { QTest::keyClick(d, Qt::Key_Escape); }, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The dialog call below blocks until it is answered, so the answer is queued first and
        // runs once the dialog's event loop has started. The reference to c stays valid because
        // the call returns within the same pass.
        QTimer::singleShot(0, [&c] { c.answer(qobject_cast<CreditLimitWarningDialog*>(QApplication::activeModalWidget())); });
        EXPECT_EQ(CreditLimitWarningDialog::_showCreditLimitWarningDialog(nullptr, check, CompanyCurrency{"AED", 2}), c.authorised);
    }
}
