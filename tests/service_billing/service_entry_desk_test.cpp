/*
 * Drives the line desk of a service document as a screen would: text goes in through the setters,
 * a commit turns it into a listed line or refuses it, and the tests read back lines, figures and
 * reports. The desk tests share a fixture that builds one state at a time and gathers its
 * messages, so expected report lists run in the order the calls were made. Later tests cover the
 * decimal text filter on its own, and the parts import from database rows through search and price
 * display to the filled desk. Many steps build on the desk contents or row positions left by
 * earlier ones.
 */
#include "support/app_fixture.h"

#include "data/company_file/sql.h"
#include "presentation/service_billing/decimal_text_input_formatter.h"
#include "presentation/service_billing/import_parts_dialog.h"
#include "presentation/service_billing/service_document_state.h"

#include <gtest/gtest.h>

namespace {

// A desk of the given kind whose reports are collected.
class DeskTest : public ::testing::Test {
protected:
    // Replaces the state held so far, so a reference from an earlier call dangles once this is
    // called again. The report list is not cleared, and messages from several desks in one test
    // add up.
    ServiceDocumentState& desk(ServiceDocumentKind kind)
    {
        _state = std::make_unique<ServiceDocumentState>(kind);
        _state->setUserReport(&_report);
        return *_state;
    }
    // Goes through the public setters and ignores what they return, so a refused value, such as a
    // head the desk does not take, leaves that field as it was. Leaving out the remarks blanks
    // them.
    void compose(ServiceDocumentState& state, const QString& head, const QString& description, const QString& qty,
                 const QString& rate, const QString& remarks = {})
    {
        state.setCostHead(head);
        state.setDescriptionText(description);
        state.setQuantityText(qty);
        state.setRateText(rate);
        state.setRemarksText(remarks);
    }
    // Reads the current state, so desk() must have been called first.
    QStringList descriptions() const
    {
        QStringList texts;
        for (const ServiceLine& line : _state->lines())
            texts << line.description;
        return texts;
    }

    QStringList reports;

private:
    std::unique_ptr<ServiceDocumentState> _state;
    // Capturing this lets the state report into the fixture's list. The state is given only a
    // pointer to this object.
    FunctionReport _report{[this](ToastType, const QString& message) { reports << message; }};
};

TEST_F(DeskTest, AddingALineReadsTheFieldsAndResetsTheDesk)
{
    ServiceDocumentState& state = desk(ServiceDocumentKind::DeliveryOrder);
    EXPECT_EQ(state.quantityText(), "1");
    // Blanks around the description and remarks must go, while the line break inside the
    // description must stay.
    compose(state, "MATERIAL", "  Seal kit\nfitted  ", "1", "100", " urgent ");
    EXPECT_EQ(state.linePreview(), 100);
    ASSERT_TRUE(state.commitDeskLine());
    ServiceLine expected;
    expected.costHead = "MATERIAL";
    expected.description = "Seal kit\nfitted";
    expected.quantity = 1;
    expected.rate = 100;
    expected.amount = 100;
    expected.remarks = "urgent";
    // Compares whole lines, so a field not set above must still hold its default in the added
    // line.
    EXPECT_EQ(state.lines(), QList<ServiceLine>({expected}));
    EXPECT_EQ(reports, QStringList({"Line item successfully pushed to active workspace tray."}));
    EXPECT_EQ(state.costHead(), "MATERIAL"); // a run of parts needs one choice of head
    EXPECT_EQ(state.descriptionText(), "");
    EXPECT_EQ(state.quantityText(), "1");
    EXPECT_EQ(state.rateText(), "0.00");

    // Only blanks and line breaks: refused, nothing changes.
    compose(state, "GENERAL", " \n\t ", "3", "5");
    EXPECT_FALSE(state.commitDeskLine());
    EXPECT_EQ(reports.last(), "Please write a quick task description summary.");
    EXPECT_EQ(state.lines().size(), 1);
    // A successful commit would have put the quantity back to 1; the 3 shows that a refusal does
    // not reset the desk.
    EXPECT_EQ(state.quantityText(), "3");
}

// Every service desk takes a quantity or hours and a rate as the postings hold them, as the sales line dialog does:
// what it cannot read, what is not above zero (a rate of 0 stays free) and what the company's figures cannot hold is
// refused under the field at fault and nothing is added; what it takes is added as the line total showed it.
TEST_F(DeskTest, EveryDeskRefusesAFigureItCannotTakeUnderItsField)
{
    using Field = ServiceDocumentState::LineFigures::Field;
    // One quantity and rate as typed, with the outcome expected on every desk kind. The message is
    // compared only for refused rows, so taken rows leave it empty.
    struct Case {
        const char* qty;
        const char* rate;
        std::optional<Field> refused; // none: taken
        const char* message;
    };
    // A blank quantity counts as not above zero, but a blank rate is taken. A quantity of
    // 999999999 passes by itself, as the last row shows with rate 0.01; at rate 20000 the product
    // 19999999980000 is too large, and that refusal lands on the rate field. Seven decimals in a
    // quantity are one too many, and four in a rate likewise.
    const QList<Case> cases = {
        {"2x", "80", Field::quantityField, "Qty/Hours \"2x\" is not a number."},
        {"abc", "80", Field::quantityField, "Qty/Hours \"abc\" is not a number."},
        {"1,5", "80", Field::quantityField, "Qty/Hours \"1,5\" is not a number."},
        {"-2", "100", Field::quantityField, "Enter a quantity above 0."},
        {"0", "100", Field::quantityField, "Enter a quantity above 0."},
        {"", "100", Field::quantityField, "Enter a quantity above 0."},
        // a barcode scanned into Qty/Hours
        {"8901000000028", "20000", Field::quantityField, "Qty/Hours 8901000000028 is more than the company's figures can hold."},
        {"0.0000001", "100", Field::quantityField, "Qty/Hours 0.0000001 has more than 6 decimals."},
        {"2", "abc", Field::rateField, "Rate \"abc\" is not a number."},
        {"2", "-5", Field::rateField, "Rate ₹ -5.00 is below zero."},
        {"1", "99.9996", Field::rateField, "Rate ₹ 99.9996 has more than 3 decimals."},
        {"1", "10000000000000", Field::rateField, "Rate ₹ 10000000000000.00 is more than the company's figures can hold."},
        {"999999999", "20000", Field::rateField, "Line total ₹ 19999999980000.00 is more than the company's figures can hold."},
        {"1.5", "80", std::nullopt, ""},
        {"2", "", std::nullopt, ""},
        {"999999999", "0.01", std::nullopt, ""},
    };
    for (const ServiceDocumentKind kind : {ServiceDocumentKind::Quotation, ServiceDocumentKind::DeliveryOrder,
                                           ServiceDocumentKind::Invoice, ServiceDocumentKind::Labour}) {
        ServiceDocumentState& state = desk(kind);
        // Needed for each new desk, since the state is built afresh; the symbol and the two padded
        // decimals in the expected rate messages depend on it.
        state.applyCompanyProfile(QVariantMap{{"currency_symbol", "₹"}, {"decimal_places", 2}});
        for (const Case& c : cases) {
            SCOPED_TRACE(QStringLiteral("desk %1: %2 × %3").arg(int(kind)).arg(c.qty, c.rate).toStdString());
            compose(state, "GENERAL", "Overhaul", c.qty, c.rate);
            // Taken rows stay listed while the loop goes on, so the count is compared with the one
            // just before the commit and not with a fixed number.
            const qsizetype before = state.lines().size();
            // Must be read before the commit, because a successful one resets the fields the
            // preview is worked out from.
            const std::optional<double> preview = state.linePreview();
            EXPECT_EQ(preview.has_value(), !c.refused); // the line total shows nothing while ADD would refuse
            EXPECT_EQ(state.commitDeskLine(), !c.refused);
            // Stops the test on a wrong count, so that last() below is not called on a list that
            // may be empty.
            ASSERT_EQ(state.lines().size(), before + (c.refused ? 0 : 1));
            if (!c.refused) {
                EXPECT_EQ(state.lines().last().amount, preview); // the line total showed what ADD added
                continue;
            }
            EXPECT_EQ(state.descriptionText(), "Overhaul"); // the desk keeps what was typed
            EXPECT_EQ(state.deskFigures().refusedField, c.refused);
            // The messages hold the ₹ sign as UTF-8 bytes, hence the explicit conversion.
            EXPECT_EQ(state.deskFigures().refusal, QString::fromUtf8(c.message));
            // Editing the field at fault takes its refusal away.
            if (*c.refused == Field::quantityField)
                state.setQuantityText("1");
            else
                state.setRateText("1");
            EXPECT_FALSE(state.deskFigures().refusedField);
        }
    }
}

TEST_F(DeskTest, EachScreenSpeaksItsOwnMessagesAndHeads)
{
    ServiceDocumentState& quotation = desk(ServiceDocumentKind::Quotation);
    EXPECT_EQ(quotation.quantityText() + "/" + quotation.rateText(), "1/0.00");
    EXPECT_FALSE(quotation.rateFollowsDecimalRule());
    // The description is still blank here, which produces the first of the two reports expected
    // below.
    EXPECT_FALSE(quotation.commitDeskLine());
    compose(quotation, "OVERHEAD", "Scope", "1", "5");
    EXPECT_TRUE(quotation.commitDeskLine());
    EXPECT_EQ(reports, QStringList({"Please write a task description summary.",
                                    "Line item successfully added to quotation workspace."}));

    // Ends the quotation desk, so its reference must not be used from here on.
    ServiceDocumentState& labour = desk(ServiceDocumentKind::Labour);
    EXPECT_FALSE(labour.setCostHead("GENERAL"));
    // The labour desk turns MATERIAL down as it did GENERAL. Import therefore stays off, and the
    // added line carries LABOUR.
    compose(labour, "MATERIAL", "Fitter", "2.5", "300");
    EXPECT_FALSE(labour.canImportParts());
    ASSERT_TRUE(labour.commitDeskLine());
    EXPECT_EQ(labour.lines().first().costHead, "LABOUR");
    EXPECT_FALSE(labour.beginEdit(0)); // a labour line is only deleted
}

TEST_F(DeskTest, CorrectingALineWritesItBackInPlaceAndFollowsDeletions)
{
    ServiceDocumentState& state = desk(ServiceDocumentKind::DeliveryOrder);
    // The second row leaves out its cost head on purpose, to see what the desk shows when that
    // line is opened for correction.
    state.setLines(ServiceLine::fromRows({{{"cost_head", "GENERAL"}, {"description", "one"}, {"quantity", 1}, {"rate", 10}, {"amount", 10}},
                                          {{"description", "two"}, {"quantity", 2}, {"rate", 2.5}, {"amount", 5}},
                                          {{"cost_head", "LABOUR"}, {"description", "three"}, {"quantity", 2}, {"rate", 7}, {"amount", 14},
                                           {"remarks", "r"}}},
                                         "Service Delivery Order"));
    // Set after the lines so that the deletion below has stored totals to discard.
    state.setStoredTotals(ServiceTotals{});

    ASSERT_TRUE(state.beginEdit(1));
    EXPECT_EQ(state.costHead(), "GENERAL"); // a line without head
    EXPECT_EQ(state.quantityText() + " " + state.rateText(), "2 2.50");
    ASSERT_TRUE(state.beginEdit(2)); // another row: its values replace the first's
    EXPECT_EQ(state.costHead(), "LABOUR");
    EXPECT_EQ(state.remarksText(), "r");
    EXPECT_EQ(state.linePreview(), 14);

    // Deleting an earlier row keeps the correction on the same line, now one up.
    ASSERT_TRUE(state.removeLine(0));
    // The line under correction was at index 2; with row 0 gone it sits at 1, and the commit below
    // must write there.
    EXPECT_EQ(state.editingIndex(), 1);
    EXPECT_FALSE(state.storedTotals());
    state.setDescriptionText("three, revised");
    state.setRateText("8");
    ASSERT_TRUE(state.commitDeskLine());
    EXPECT_EQ(descriptions(), QStringList({"two", "three, revised"}));
    // The quantity of 2 loaded from the line was left alone, so only the rate changes the amount:
    // 2 × 8 = 16.
    EXPECT_DOUBLE_EQ(state.lines().at(1).amount, 16);
    EXPECT_EQ(reports.last(), "Line item successfully updated.");
    EXPECT_FALSE(state.editingIndex());

    // Deleting the line under correction ends it and resets the desk, keeping the head.
    state.beginEdit(0);
    state.removeLine(0);
    EXPECT_FALSE(state.editingIndex());
    EXPECT_EQ(state.descriptionText() + "|" + state.quantityText() + "|" + state.rateText() + "|" + state.costHead(),
              "|1|0.00|GENERAL");

    // Cancel leaves the listed line and returns to GENERAL; replacing the list ends a correction.
    state.beginEdit(0);
    // The line opened here carries LABOUR, so the return to GENERAL is a real change, unlike a
    // commit, which keeps the chosen head.
    state.cancelEdit();
    EXPECT_EQ(state.costHead(), "GENERAL");
    EXPECT_EQ(descriptions(), QStringList({"three, revised"}));
    state.beginEdit(0);
    // With the correction ended, the next commit appends. Had the index survived, it would point
    // at a row that no longer exists.
    state.setLines({});
    EXPECT_FALSE(state.editingIndex());
    state.setDescriptionText("appended");
    EXPECT_TRUE(state.commitDeskLine());
    EXPECT_EQ(descriptions(), QStringList({"appended"}));
}

TEST_F(DeskTest, AReadOnlyInvoiceLocksTheDesk)
{
    ServiceDocumentState& invoice = desk(ServiceDocumentKind::Invoice);
    compose(invoice, "GENERAL", "Service", "1", "50");
    // Added before the lock, so that the final count can show the locked desk neither adds nor
    // loses a line.
    ASSERT_TRUE(invoice.commitDeskLine());
    EXPECT_FALSE(invoice.beginEdit(0)); // the invoice corrects lines in its dialog
    invoice.setReadOnly(true);
    EXPECT_TRUE(invoice.isDeskLocked());
    EXPECT_FALSE(invoice.setDescriptionText("x"));
    EXPECT_FALSE(invoice.setCostHead("MATERIAL"));
    EXPECT_FALSE(invoice.commitDeskLine());
    EXPECT_FALSE(invoice.setDiscountType("AMOUNT"));
    EXPECT_EQ(invoice.lines().size(), 1);
}

TEST(DecimalTextInputFormatter, TakesDigitsWithAtMostTheCompanysDecimals)
{
    const DecimalTextInputFormatter two(2);
    // Unfinished entries such as "12." and "." must pass, or a person could not type through them
    // to "12.50".
    for (const QString text : {"", "12", "12.", ".5", ".", "12.50", "007"})
        EXPECT_TRUE(two.accepts(text)) << text.toStdString();
    // Signs, grouping commas, exponents, blanks, a second point and digits outside 0 to 9 are
    // turned down, as is a third decimal.
    for (const QString text : {"12.505", "-1", "1,000", "1e3", " 12", "1.2.3", "١٢"})
        EXPECT_FALSE(two.accepts(text)) << text.toStdString();
    // With no decimals allowed a trailing point still passes, but no digit may follow it.
    const DecimalTextInputFormatter none(0);
    EXPECT_TRUE(none.accepts("12."));
    EXPECT_FALSE(none.accepts("12.5"));
}

class ImportPartsTest : public CompanyTest {};

// A missing key or a NULL value comes out as an empty string, so the result keeps one entry per
// row.
QStringList column(const QList<QVariantMap>& rows, const QString& key)
{
    QStringList values;
    for (const QVariantMap& row : rows)
        values << row.value(key).toString();
    return values;
}

TEST_F(ImportPartsTest, PickedPartFillsTheDeskAsStoredAndTheSearchFindsCodeOrName)
{
    // Mixes numbers, a number held as text, unreadable text, a missing code and an empty name, so
    // that one load covers the awkward rows.
    sql::exec(db(), "INSERT INTO products (item_code, name, selling_price, purchase_price, stock_quantity) VALUES "
                    "('BRK-220', 'Brake Pad Set', 1250.5, 900.125, 0), ('FD-1', 'Front brake disc', '99.5', 'n/a', 0), "
                    "(NULL, 'Air filter', 'free', 40, 0), ('OIL-5', '', 'x', 10, 0)");
    ServiceDocumentState state(ServiceDocumentKind::Quotation);
    QStringList reports;
    QList<ToastType> kinds;
    FunctionReport report([&](ToastType type, const QString& message) {
        reports << message;
        kinds << type;
    });
    state.setUserReport(&report);
    const QList<QVariantMap> parts = state.loadImportParts().value();
    // The rows come sorted by name, which fixes the positions used below: 0 is OIL-5, 1 the air
    // filter, 2 BRK-220 and 3 FD-1.
    EXPECT_EQ(column(parts, "name"), QStringList({"", "Air filter", "Brake Pad Set", "Front brake disc"}));
    // The search text is trimmed and case is ignored; FD-1 is found through "brake" in its name,
    // not through its code.
    EXPECT_EQ(column(ImportPartsDialog::matching(parts, "  bR "), "item_code"), QStringList({"BRK-220", "FD-1"}));
    EXPECT_EQ(ImportPartsDialog::matching(parts, "   "), parts);
    EXPECT_TRUE(ImportPartsDialog::matching(parts, "zzz").isEmpty());
    // Prices in the company's currency; a cost with the decimals it is held with, an unreadable one as nothing.
    ImportPartsDialog dialog(nullptr, parts, CompanyCurrency{"AED", 2});
    // Cost comes first, then selling price. The cost keeps its third decimal, while 1250.5 is
    // padded to the company's two.
    EXPECT_EQ(dialog.prices(2), QStringList({"AED 900.125", "AED 1250.50"}));
    EXPECT_EQ(dialog.prices(3), QStringList({"—", "AED 99.50"}));

    EXPECT_FALSE(state.canImportParts());
    state.setCostHead("MATERIAL");
    EXPECT_TRUE(state.canImportParts());
    // A quantity other than the default shows that picking a part leaves it alone, and it enters
    // the preview: 2 × 1250.5 = 2501.
    state.setQuantityText("2");
    const auto pick = [&](int row) {
        state.applyImportedPart(parts.at(row));
        return state.descriptionText() + " @ " + state.rateText();
    };
    EXPECT_EQ(pick(2), "BRK-220 - Brake Pad Set @ 1250.50");
    EXPECT_EQ(state.linePreview(), 2501);
    EXPECT_EQ(pick(3), "FD-1 - Front brake disc @ 99.50");
    // A price that cannot be read leaves the rate blank for the person to type, never 0.
    EXPECT_EQ(pick(1), " - Air filter @ ");
    EXPECT_EQ(pick(0), "OIL-5 -  @ ");
    // Picking only fills the desk; a line is listed only after a commit.
    EXPECT_TRUE(state.lines().isEmpty());
    EXPECT_EQ(state.quantityText(), "2");

    // Forces the load to fail, and comes last because the parts cannot be loaded afterwards.
    sql::exec(db(), "DROP TABLE products");
    EXPECT_FALSE(state.loadImportParts());
    // The list holds this one message, so the earlier load and the picks reported nothing.
    EXPECT_EQ(reports, QStringList({"Unable to load products.\nno such table: products"}));
    EXPECT_EQ(kinds, QList<ToastType>({ToastType::error})) << "a failure stays until the person has seen it";
}

} // namespace
