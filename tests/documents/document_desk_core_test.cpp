// The document desk core without widgets or a company: totals, place of supply, the read-only guard and the
// parts each change names.
#include "core/app_exception.h"
#include "presentation/documents/document_desk_core.h"

#include <QSignalSpy>
#include <functional>
#include <gtest/gtest.h>

namespace {

using Core = DocumentDeskCore;

DocumentLine line(qint64 id, double quantity, double price, double taxPercent)
{
    DocumentLine l;
    l.productId = id;
    l.name = QStringLiteral("P%1").arg(id);
    l.quantity = quantity;
    l.price = price;
    l.taxPercent = taxPercent;
    return l;
}

// 2 × 100.00 at 18 % and 0.5 × 100.00 at 5 % (subtotal 250.00), tax on.
void fill(Core& core)
{
    core.applyCompanySettings(QVariantMap{{"tax_enabled", 1}, {"tax_regime", "INDIAN_GST"}, {"state_region", "Tamil Nadu"}});
    core.addLine(line(1, 2, 100, 18));
    core.addLine(line(2, 0.5, 100, 5));
}

// A key missing from the map reads as 0, so a misspelt key shows up as a wrong figure and not as
// an error.
double figure(const QVariantMap& totals, const char* key)
{
    return totals.value(QString::fromLatin1(key)).toDouble();
}

} // namespace

TEST(DocumentDeskCore, TotalsFollowTheLinesTheDiscountAndTheStoredFigures)
{
    // Without a discount the tax is 36.00 on 200.00 plus 2.50 on 50.00, so 38.50 and a grand total
    // of 288.50. An amount of 50 is spread as 40 and 10, leaving 160.00 and 40.00 to tax: 28.80
    // plus 2.00 gives 30.80, and 200.00 plus 30.80 gives 230.80.
    const struct {
        const char *type, *percent, *amount;
        double discount, tax, grand;
    } cases[] = {
        {"NONE", "", "", 0, 38.5, 288.5},
        {"NONE", "10", "30", 0, 38.5, 288.5},    // typed under "No Discount": counts for nothing
        {"PERCENT", "10", "", 25, 34.66, 259.66}, // 20 + 5 spread by gross; CGST and SGST of 45.00 at 2.5 % are 1.13 each
        {"PERCENT", " 150 ", "", 250, 0, 0},      // held at 100 %
        {"PERCENT", "ten", "", 0, 38.5, 288.5},
        {"AMOUNT", "", "50", 50, 30.8, 230.8},
        {"AMOUNT", "", "400", 250, 0, 0},         // never more than the subtotal
        {"AMOUNT", "", "-20", 0, 38.5, 288.5},
        {"amount", "", "50", 50, 30.8, 230.8},    // the kind is compared in capitals
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.type) + " " + c.percent + c.amount);
        Core core(QStringLiteral("SALES_INVOICE"), true);
        fill(core);
        core.setDiscountType(QString::fromLatin1(c.type));
        // Both texts are set whatever the kind, so the rows also show that a text counts only
        // under its own kind.
        core.setDiscountPercentText(QString::fromLatin1(c.percent));
        core.setDiscountAmountText(QString::fromLatin1(c.amount));
        const QVariantMap totals = core.totals();
        // The subtotal stays at 250 before the discount, even where the discount takes all of it.
        // The tolerance absorbs floating-point noise but would still catch a difference of one
        // hundredth.
        EXPECT_NEAR(figure(totals, "subtotal"), 250, 1e-9);
        EXPECT_NEAR(core.discountOn(250), c.discount, 1e-9);
        EXPECT_NEAR(figure(totals, "tax"), c.tax, 1e-9);
        EXPECT_NEAR(figure(totals, "grand_total"), c.grand, 1e-9);
        EXPECT_EQ(totals.value("lines").toList().size(), 2);
    }

    // A reopened document shows its stored tax and total; the subtotal is worked back with the discount.
    Core core(QStringLiteral("SALES_INVOICE"), true);
    fill(core);
    core.setDiscountType("AMOUNT");
    core.setDiscountAmountText("50");
    // The lines alone would give 30.80 and 230.80, so 45 and 295 can only come from the stored
    // figures. The subtotal is then 295 less 45 of tax plus 50 of discount, which is 300 and not
    // the lines' 250.
    core.setStoredTotals(Core::StoredTotals{45, 295});
    const QVariantMap stored = core.totals();
    EXPECT_NEAR(figure(stored, "tax"), 45, 1e-9);
    EXPECT_NEAR(figure(stored, "grand_total"), 295, 1e-9);
    EXPECT_NEAR(figure(stored, "subtotal"), 300, 1e-9);
    // Clearing must drop the stored totals along with the lines, or a new document would go on
    // showing the old one's figures.
    core.clearDocument();
    EXPECT_FALSE(core.storedTotals());
    EXPECT_NEAR(figure(core.totals(), "grand_total"), 0, 1e-9);
}

// A desk writes amounts and rates in the company's currency once it is read, and nothing before: never a figure
// without the currency it is in.
TEST(DocumentDeskCore, FiguresAreWrittenOnlyInTheCurrencyRead)
{
    Core core(QStringLiteral("SALES_INVOICE"), true);
    EXPECT_EQ(core.money(1234.5), "");
    EXPECT_EQ(core.rate(99.995), "");
    // With three decimal places 1234.5 is filled out to 1234.500, and 99.9951 is rounded to
    // 99.995.
    core.applyCompanySettings(QVariantMap{{"currency_symbol", "RO"}, {"decimal_places", 3}});
    EXPECT_EQ(core.money(1234.5), "RO 1234.500");
    EXPECT_EQ(core.rate(99.9951), "RO 99.995");
}

TEST(DocumentDeskCore, PlaceOfSupplyFollowsTheOneRule)
{
    // States are compared without regard to case or surrounding spaces. Differing regions make a
    // supply inter-state under INDIAN_GST, but DUBAI and SHARJAH under UAE_VAT do not.
    const struct {
        const char *regime, *company, *party;
        bool interState;
    } cases[] = {
        {"INDIAN_GST", "Tamil Nadu", "KERALA", true},
        {"INDIAN_GST", "Tamil Nadu", " tamil nadu ", false},
        {"INDIAN_GST", "Tamil Nadu", "", false},   // no state: the company's own
        {"UAE_VAT", "DUBAI", "SHARJAH", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.regime) + "/" + c.company + "/" + c.party);
        Core core(QStringLiteral("SALES_INVOICE"), true);
        core.applyCompanySettings(QVariantMap{{"tax_regime", c.regime}, {"state_region", c.company}});
        core.setParty(100001, QStringLiteral("A"), QString::fromLatin1(c.party));
        EXPECT_EQ(core.isInterState(), c.interState);
    }
    // A GST company of no state is put in none: its desk saves nothing until the state is read.
    Core stateless(QStringLiteral("SALES_INVOICE"), true);
    // A state of one space is trimmed to nothing. Asking for the tax place then throws, so the tax
    // is not worked out for a guessed state.
    stateless.applyCompanySettings(QVariantMap{{"tax_regime", "INDIAN_GST"}, {"state_region", " "}});
    EXPECT_EQ(stateless.companyState(), "");
    EXPECT_THROW(stateless.companyTaxPlace(), AppException);
}

TEST(DocumentDeskCore, ASavedDocumentRefusesEveryChangeOnlyOnADeskThatLocksIt)
{
    // Each entry returns the setter's own result, true when the change was accepted. The loop
    // below compares that result with the desk's lock, so a setter added to the core and meant to
    // respect the lock belongs in this list.
    const std::pair<const char*, std::function<bool(Core&)>> changes[] = {
        {"add line", [](Core& c) { return c.addLine(line(9, 1, 1, 0)); }},
        {"replace line", [](Core& c) { return c.replaceLine(0, line(9, 1, 1, 0)); }},
        {"remove line", [](Core& c) { return c.removeLine(0); }},
        {"set lines", [](Core& c) { return c.setLines({}); }},
        {"discount kind", [](Core& c) { return c.setDiscountType("AMOUNT"); }},
        {"discount percent", [](Core& c) { return c.setDiscountPercentText("5"); }},
        {"discount amount", [](Core& c) { return c.setDiscountAmountText("5"); }},
        {"party", [](Core& c) { return c.setParty(100002, "B", "KERALA"); }},
        {"date", [](Core& c) { return c.setVoucherDate(QDate(2026, 1, 2)); }},
        {"reference date", [](Core& c) { return c.setReferenceDate(QDate(2026, 1, 2)); }},
        {"reference", [](Core& c) { return c.setReferenceNumber("R"); }},
        {"narration", [](Core& c) { return c.setNarration("N"); }},
        {"stored totals", [](Core& c) { return c.setStoredTotals(Core::StoredTotals{1, 2}); }},
    };
    for (const bool locks : {true, false}) {
        for (const auto& [name, change] : changes) {
            SCOPED_TRACE(std::string(name) + (locks ? " (locking desk)" : " (editable desk)"));
            Core core(QStringLiteral("QUOTATION"), locks);
            fill(core);
            core.setParty(100001, "A", "TAMIL NADU");
            // Marking the document saved comes after filling it, because a locking desk would
            // refuse the lines and the party from here on.
            core.setSaved(true);
            EXPECT_EQ(core.isReadOnly(), locks);
            const QList<DocumentLine> lines = core.lines();
            const QVariantMap totals = core.totals();
            const QDateTime date = core.voucherDate();
            // The spy is attached after the set-up, so it counts just the signals of the change
            // under test. A refused change must emit none, since listeners would otherwise refresh
            // for nothing.
            QSignalSpy changed(&core, &Core::changed);
            EXPECT_EQ(change(core), !locks);
            // Values are compared only on the locking desk, where the same expectations hold for
            // all the changes: the lines, totals, party, narration and date must be as they were.
            if (locks) {
                EXPECT_EQ(changed.count(), 0);
                EXPECT_EQ(core.lines(), lines);
                EXPECT_EQ(core.totals(), totals);
                EXPECT_EQ(core.selectedPartyCode(), 100001);
                EXPECT_EQ(core.narration(), "");
                EXPECT_EQ(core.voucherDate(), date);
            }
            core.clearDocument(); // NEW: editable again on every desk
            EXPECT_FALSE(core.isReadOnly());
            EXPECT_TRUE(core.addLine(line(9, 1, 1, 0)));
        }
    }
}

TEST(DocumentDeskCore, EachChangeNamesThePartsItTouched)
{
    // The flags tell a listener what to refresh, so a change that moves the figures must name
    // Totals as well as its own part. setLoading(false) is expected to signal even though no
    // setLoading(true) came before it.
    const std::pair<std::function<void(Core&)>, Core::Changes> cases[] = {
        {[](Core& c) { c.addLine(line(9, 1, 1, 0)); }, Core::Lines | Core::Totals},
        {[](Core& c) { c.removeLine(0); }, Core::Lines | Core::Totals},
        {[](Core& c) { c.setDiscountPercentText("5"); }, Core::Discount | Core::Totals},
        {[](Core& c) { c.setNarration("N"); }, Core::Header},
        {[](Core& c) { c.setVoucherNumber("Q/1"); }, Core::Header},
        {[](Core& c) { c.setParty(100002, "B"); }, Core::Party | Core::Totals}, // the place of supply decides the tax
        {[](Core& c) { c.setSaved(true); }, Core::Status},
        {[](Core& c) { c.setLoading(false); }, Core::Status},
    };
    for (const auto& [change, parts] : cases) {
        Core core(QStringLiteral("SALES_INVOICE"), true);
        fill(core);
        // Attached after fill(), whose own changes must not be counted.
        QSignalSpy changed(&core, &Core::changed);
        change(core);
        // One change gives one signal carrying all its parts, not a signal for each part. ASSERT
        // is needed because the next line reads the first signal and would run past the end of an
        // empty list.
        ASSERT_EQ(changed.count(), 1);
        EXPECT_EQ(changed[0][0].value<Core::Changes>(), parts) << int(parts);
    }
}
