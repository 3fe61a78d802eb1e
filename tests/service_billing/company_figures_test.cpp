/*
 * Checks the text a person reads for money, costs and quantities on several screens, in a company
 * of two decimals and one of three. Small helpers build a screen's state or dialog for a given
 * currency, put known figures through it and return the shown text, joining several with a bar.
 * The first test runs a table of such functions once per currency; the others follow an imported
 * price into a stored line and look at profiles that lack a symbol or were not read. The service
 * desks get their currency as a profile map, the way a screen would pass it on.
 */
#include "core/company_currency.h"
#include "core/number_text.h"
#include "presentation/accounting/expenses_payment_screen_state.h"
#include "presentation/accounting/journal_allocations.h"
#include "presentation/accounting/journal_job_allocation_dialog.h"
#include "presentation/jobs/job_ledger_screen_state.h"
#include "presentation/masters/bulk_import_guide.h"
#include "presentation/service_billing/import_parts_dialog.h"
#include "presentation/service_billing/service_document_state.h"
#include "presentation/service_billing/service_workspace_panel.h"

#include <QLabel>
#include <QLineEdit>
#include <gtest/gtest.h>

#include <functional>

namespace {

// A service desk of the kind in a company of the currency, as its screen has it after the profile is read.
std::unique_ptr<ServiceDocumentState> desk(ServiceDocumentKind kind, const CompanyCurrency& currency)
{
    auto state = std::make_unique<ServiceDocumentState>(kind);
    state->applyCompanyProfile(QVariantMap{{"currency_symbol", currency.symbol}, {"decimal_places", currency.decimals}});
    return state;
}

// The desk with one listed line taken back for correction.
QString correcting(const CompanyCurrency& currency, double quantity, double rate, QString (ServiceDocumentState::*field)() const)
{
    auto state = desk(ServiceDocumentKind::DeliveryOrder, currency);
    state->setLines({ServiceLine::fromRow({{"description", "Gasket"}, {"quantity", quantity}, {"rate", rate}, {"amount", quantity * rate}}, 1, "Service Invoice")});
    state->beginEdit(0);
    // The member pointer lets one helper read either entry field, quantityText or rateText.
    return ((*state).*field)();
}

QString importedRate(const CompanyCurrency& currency, double price)
{
    auto state = desk(ServiceDocumentKind::Invoice, currency);
    // The cost head is chosen before the part is applied, the same order the import test further
    // down keeps.
    state->setCostHead(QStringLiteral("MATERIAL"));
    state->applyImportedPart({{"item_code", "G1"}, {"name", "Gasket"}, {"selling_price", price}});
    return state->rateText();
}

// A listed service line of 2 units at the rate: its rate and amount as the line list shows them.
QString listedLine(const CompanyCurrency& currency, double rate)
{
    auto state = desk(ServiceDocumentKind::Invoice, currency);
    // The amount passed in is the product, 199.99 for 2 at 99.995: the rate keeps its third
    // decimal in both companies, while the amount is padded to the company's own, 199.990 in Oman.
    state->setLines({ServiceLine::fromRow({{"description", "Seal"}, {"quantity", 2}, {"rate", rate}, {"amount", 2 * rate}}, 1, "Service Invoice")});
    const ServiceLinesModel list(*state);
    return list.index(0, ServiceLinesModel::Rate).data().toString() + QLatin1Char('|')
           + list.index(0, ServiceLinesModel::Amount).data().toString();
}

// The cost and price the Import Parts list shows for a part.
QString partPrices(const CompanyCurrency& currency, double cost, double price)
{
    const ImportPartsDialog dialog(nullptr, {{{"item_code", "P7"}, {"name", "Seal"}, {"purchase_price", cost}, {"selling_price", price}}},
                                   currency);
    return dialog.prices(0).join(QLatin1Char('|'));
}

QString untouchedAllocation(const CompanyCurrency& currency)
{
    // Line and bill are both 10, so the bill could be settled in full, yet the expected texts are
    // zeros: nothing is shared out until someone enters it. The first new row is read too, so the
    // allocation has to start with one.
    MultiJournals::Line line;
    line.amount = 10;
    PartyLedger::OpenBill bill;
    bill.billNo = QStringLiteral("INV-1");
    bill.balance = 10;
    const JournalBillAllocation allocation(line, {bill}, currency.symbol, currency.decimals, QDate(2026, 12, 16));
    return allocation.openRows.first().amountText + QLatin1Char('|') + allocation.newRows.first().amountText;
}

// The job allocation dialog's difference and STATUS badge over a line of 12.5 shared whole, then shared as 12.
QString jobDifferences(const CompanyCurrency& currency)
{
    MultiJournals::Line line;
    line.amount = 12.5;
    JournalJobAllocation popup(line, {{{"id", 1}, {"job_no", "JC-1"}, {"job_title", "Pump"}}}, currency);
    JournalJobAllocationDialog dialog(nullptr, popup);
    const QString balanced = dialog.differenceLabel()->text() + QLatin1Char('|') + dialog.statusLabel()->text();
    // The amount is taken as the second line edit found under the rows, so a field added before it
    // would make the test type into the wrong one.
    QLineEdit* amount = dialog.rowsArea()->findChildren<QLineEdit*>().at(1);
    amount->setText(QStringLiteral("12"));
    // setText does not emit textEdited, which Qt keeps for a user's typing, so the signal is sent
    // by hand to make the dialog count again: 12.5 less 12 leaves 0.50.
    emit amount->textEdited(amount->text());
    return balanced + QLatin1Char('|') + dialog.differenceLabel()->text() + QLatin1Char('|') + dialog.statusLabel()->text();
}

// The import guide's sample sale price as its table shows it, and the sample line of its template.
QString guideSamples(const CompanyCurrency& currency)
{
    const BulkImportGuide guide(currency.decimals);
    QString price;
    // The price cell is found by its leading digits; with no such label the text stays empty and
    // the comparison fails.
    for (const QLabel* label : guide.findChildren<QLabel*>())
        if (label->text().startsWith(QStringLiteral("440")))
            price = label->text();
    // Takes the template's second line and its fields 5 to 8, counted from 0. The first two follow
    // the company's decimals, 440.00 or 440.000, while 250 and 28.0 read the same in both.
    return price + QLatin1Char('|') + BulkImportGuide::csvTemplate(currency.decimals).section(QLatin1Char('\n'), 1).section(QLatin1Char(','), 5, 8);
}

} // namespace

// What a person reads for a figure, in an Indian company (₹, 2 decimals) and an Omani one (RO, 3): amounts in the
// company's form, costs with the decimals they are held with, quantities as people write them, whichever screen
// writes them.
TEST(CompanyFigures, EveryScreenWritesFiguresInTheCompanysForm)
{
    const CompanyCurrency india{QStringLiteral("₹"), 2};
    const CompanyCurrency oman{QStringLiteral("RO"), 3};
    using Text = std::function<QString(const CompanyCurrency&)>;
    // Expected texts are UTF-8 because of the rupee sign and are decoded before comparing. Some
    // rows fix edge cases: a cost keeps its third decimal even in a company of two, yet is padded
    // to the company's decimals, 43.2 to 43.20; and a credit of 0.0001 rounds to zero and so loses
    // its "Cr".
    const struct {
        const char* what;
        Text text;
        const char* inIndia;
        const char* inOman;
    } cases[] = {
        {"an amount of zero", [](const CompanyCurrency& c) { return c.amount(0); }, "₹ 0.00", "RO 0.000"},
        {"a field's zero", [](const CompanyCurrency& c) { return c.figure(0); }, "0.00", "0.000"},
        {"a cost of 123.457", [](const CompanyCurrency& c) { return c.cost(123.457); }, "₹ 123.457", "RO 123.457"},
        {"a cost field of 123.457", [](const CompanyCurrency& c) { return c.costFigure(123.457); }, "123.457", "123.457"},
        {"a cost field of 43.2", [](const CompanyCurrency& c) { return c.costFigure(43.2); }, "43.20", "43.200"},
        {"a negative balance", [](const CompanyCurrency& c) { return c.bracketed(-150); }, "₹ (150.00)", "RO (150.000)"},
        {"a party's credit balance", [](const CompanyCurrency& c) { return c.balance(-1039.6); }, "₹ 1039.60 Cr", "RO 1039.600 Cr"},
        {"a party's debit balance", [](const CompanyCurrency& c) { return c.balance(1039.6); }, "₹ 1039.60", "RO 1039.600"},
        {"a credit balance that rounds to nothing", [](const CompanyCurrency& c) { return c.balance(-0.0001); }, "₹ 0.00", "RO 0.000"},
        {"2.5 units", [](const CompanyCurrency&) { return NumberText::quantity(2.5); }, "2.5", "2.5"},
        {"3 units", [](const CompanyCurrency&) { return NumberText::quantity(3); }, "3", "3"},
        {"zero units", [](const CompanyCurrency&) { return NumberText::quantity(0); }, "0", "0"},
        {"the job ledger's negative amount",
         [](const CompanyCurrency& c) { return JobLedgerScreenState::formatAmount(-150, c.symbol, c.decimals); }, "₹ (150.00)",
         "RO (150.000)"},
        {"the service quotation's fresh rate",
         [](const CompanyCurrency& c) { return desk(ServiceDocumentKind::Quotation, c)->rateText(); }, "0.00", "0.000"},
        {"the service quotation's fresh discount amount",
         [](const CompanyCurrency& c) { return desk(ServiceDocumentKind::Quotation, c)->discountAmountText(); }, "0.00", "0.000"},
        {"the service quotation's discount amount after NEW",
         [](const CompanyCurrency& c) {
             // A typed discount of 12 must be gone after NEW. The text after the bar is
             // unsavedEntries, expected to be empty, so the refilled zero does not count as
             // something the user typed.
             auto state = desk(ServiceDocumentKind::Quotation, c);
             state->setDiscountType(QStringLiteral("AMOUNT"));
             state->setDiscountAmountText(QStringLiteral("12"));
             state->newDocument();
             return state->discountAmountText() + QLatin1Char('|') + state->unsavedEntries();
         },
         "0.00|", "0.000|"},
        {"the service desk's fresh quantity",
         [](const CompanyCurrency& c) { return desk(ServiceDocumentKind::Quotation, c)->quantityText(); }, "1", "1"},
        {"a service line of 2.5 units taken back",
         [](const CompanyCurrency& c) { return correcting(c, 2.5, 43.2, &ServiceDocumentState::quantityText); }, "2.5", "2.5"},
        {"a service line of 3 units taken back",
         [](const CompanyCurrency& c) { return correcting(c, 3, 43.2, &ServiceDocumentState::quantityText); }, "3", "3"},
        {"a service line's rate taken back",
         [](const CompanyCurrency& c) { return correcting(c, 3, 43.2, &ServiceDocumentState::rateText); }, "43.20", "43.200"},
        {"a part of 123.457 imported", [](const CompanyCurrency& c) { return importedRate(c, 123.457); }, "123.457", "123.457"},
        {"a part of zero imported", [](const CompanyCurrency& c) { return importedRate(c, 0); }, "0.00", "0.000"},
        {"a journal's untouched bill allocation", untouchedAllocation, "0.00|0.00", "0.000|0.000"},
        {"a listed service line of 2 at 99.995", [](const CompanyCurrency& c) { return listedLine(c, 99.995); }, "99.995|199.99",
         "99.995|199.990"},
        {"a listed service line of 2 at 43.2", [](const CompanyCurrency& c) { return listedLine(c, 43.2); }, "43.20|86.40",
         "43.200|86.400"},
        {"a part costing 40.125 priced 99.995", [](const CompanyCurrency& c) { return partPrices(c, 40.125, 99.995); },
         "₹ 40.125|₹ 99.995", "RO 40.125|RO 99.995"},
        {"a part costing 40 priced 99.5", [](const CompanyCurrency& c) { return partPrices(c, 40, 99.5); }, "₹ 40.00|₹ 99.50",
         "RO 40.000|RO 99.500"},
        {"the job allocation's difference, shared whole and then off by 0.5", jobDifferences,
         "Difference: ₹ 0.00|BALANCED|Difference: ₹ 0.50|DIFFERENCE ₹ 0.50",
         "Difference: RO 0.000|BALANCED|Difference: RO 0.500|DIFFERENCE RO 0.500"},
        {"the expense payment's refusal of a finer amount",
         [](const CompanyCurrency& c) { return ExpensesPaymentScreenState::amountFieldError(QStringLiteral("12.3456"), c); },
         "Amount ₹ 12.3456 has more than 2 decimals.", "Amount RO 12.3456 has more than 3 decimals."},
        {"the import guide's sample price and template line", guideSamples, "440.00|440.00,380.00,250,28.0",
         "440.000|440.000,380.000,250,28.0"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.text(india), QString::fromUtf8(c.inIndia)) << c.what;
        EXPECT_EQ(c.text(oman), QString::fromUtf8(c.inOman)) << c.what;
    }
}

// Import Parts puts the part's price into the rate as it is held, and ADD stores it so: RO 7.312 is not 7.310, nor is
// ₹ 99.995 100.00.
TEST(CompanyFigures, ImportPartsKeepsThePartsPrice)
{
    const struct {
        CompanyCurrency currency;
        double price;
        const char* shown;
    } cases[] = {{{QStringLiteral("RO"), 3}, 7.312, "7.312"}, {{QStringLiteral("₹"), 2}, 99.995, "99.995"}};
    for (const auto& c : cases) {
        // A fresh state for each kind, since the cost head, rate and line of one desk would
        // otherwise carry over to the next.
        for (ServiceDocumentKind kind : {ServiceDocumentKind::Quotation, ServiceDocumentKind::DeliveryOrder, ServiceDocumentKind::Invoice}) {
            auto state = desk(kind, c.currency);
            ASSERT_TRUE(state->setCostHead(QStringLiteral("MATERIAL")));
            state->applyImportedPart({{"item_code", "P7"}, {"name", "Seal"}, {"selling_price", c.price}});
            EXPECT_EQ(state->rateText(), QString::fromUtf8(c.shown));
            // The price is checked again after ADD, because one shown in full could still be
            // rounded on its way into the line.
            ASSERT_TRUE(state->commitDeskLine());
            EXPECT_DOUBLE_EQ(state->lines().last().rate, c.price) << c.shown;
            // The quantity was left at 1, so the amount equals the price, and 99.995 stays
            // unrounded although that company writes 2 decimals.
            EXPECT_DOUBLE_EQ(state->lines().last().amount, c.price);
        }
    }
}

// A profile that was read but keeps no symbol writes every figure alone, in its decimals; only without a profile is
// there no currency, and then nothing is written.
TEST(CompanyFigures, AProfileWithoutASymbolWritesTheFigureAlone)
{
    // Two blanks count as no symbol, but the row itself was read, so the currency is known and its
    // 3 decimals apply.
    const CompanyCurrency blank = CompanyCurrency::fromProfile({{"currency_symbol", "  "}, {"decimal_places", 3}});
    // Without a profile there are no decimals to write a figure in either, so the currency is
    // unknown and its texts are empty.
    const CompanyCurrency none = CompanyCurrency::of(std::nullopt);
    const CompanyCurrency empty = CompanyCurrency::fromProfile({}); // no row read
    // The space that normally follows the symbol has to go with it, so the texts start with the
    // figure or its bracket. The cost of 7.3125 lies halfway between two thousandths and goes up
    // to 7.313.
    const struct {
        const char* what;
        std::function<QString(const CompanyCurrency&)> text;
        const char* withoutSymbol;
    } cases[] = {
        {"an amount", [](const CompanyCurrency& c) { return c.amount(7.312); }, "7.312"},
        {"a negative balance", [](const CompanyCurrency& c) { return c.bracketed(-150); }, "(150.000)"},
        {"a cost", [](const CompanyCurrency& c) { return c.cost(7.3125); }, "7.313"},
        {"a credit balance", [](const CompanyCurrency& c) { return c.balance(-1039.6); }, "1039.600 Cr"},
    };
    EXPECT_TRUE(blank.known());
    EXPECT_FALSE(none.known());
    EXPECT_FALSE(empty.known());
    for (const auto& c : cases) {
        EXPECT_EQ(c.text(blank), QString::fromUtf8(c.withoutSymbol)) << c.what;
        EXPECT_EQ(c.text(none), QString()) << c.what;
        EXPECT_EQ(c.text(empty), QString()) << c.what;
    }
    // The service desks over such a profile.
    auto state = std::make_unique<ServiceDocumentState>(ServiceDocumentKind::Invoice);
    state->applyCompanyProfile(QVariantMap{{"currency_symbol", ""}, {"decimal_places", 3}});
    // The same rule through the desk's own path: the profile goes in by applyCompanyProfile, and
    // 12.5 comes out padded to three decimals with nothing in front.
    EXPECT_EQ(state->currency().amount(12.5), "12.500");
}
