/*
 * Checks the parts of the setup wizard that need neither a window nor a company file: the static
 * rules of SetupScreenState and the region lists of RegionalStates. The field rules and the
 * proposed financial year are tables, where each row is handed to one parameterised test and runs
 * as a test of its own. Rate formatting and the region lists are checked directly. The messages
 * are compared word for word, so a changed wording in the wizard has to be changed here too.
 */
#include "core/regional_states.h"
#include "presentation/setup/setup_screen.h"

#include <gtest/gtest.h>

namespace {

using Field = SetupScreenState::Field;

struct RuleCase {
    Field field;
    const char* text;
    const char* message; // "" when the text passes
};

class SetupFieldRules : public ::testing::TestWithParam<RuleCase> {};

TEST_P(SetupFieldRules, GiveTheirMessage)
{
    const RuleCase& c = GetParam();
    // The typed text is added to a failure, because the generated test name gives only the row's
    // position in the table.
    EXPECT_EQ(SetupScreenState::fieldError(c.field, QString::fromUtf8(c.text)), QString::fromUtf8(c.message)) << c.text;
}

// Many rows come in pairs on either side of a limit. Seven digits pass as a phone number and six
// do not; sixteen are too many. A comma is accepted where it groups thousands, so "1,500" passes
// and "12,50" does not. "-10" is a readable number, so it gets the message about negative balances
// and not the one about decimals.
INSTANTIATE_TEST_SUITE_P(Table, SetupFieldRules, ::testing::Values(
    RuleCase{Field::CompanyName, "", "Company identity required."},
    RuleCase{Field::CompanyName, "   ", "Company identity required."},
    RuleCase{Field::CompanyName, " acme ", ""},
    RuleCase{Field::Phone, "", "Contact number required."},
    RuleCase{Field::Phone, "+91 9988776655", ""},
    RuleCase{Field::Phone, "+919988776655", ""},
    RuleCase{Field::Phone, "919988776655", ""},
    RuleCase{Field::Phone, " 1234567 ", ""},
    RuleCase{Field::Phone, "123456", "Enter a valid phone number."},
    RuleCase{Field::Phone, "1234567890123456", "Enter a valid phone number."},
    RuleCase{Field::Phone, "++1234567", "Enter a valid phone number."},
    RuleCase{Field::Email, "", ""},
    RuleCase{Field::Email, "  ", ""},
    RuleCase{Field::Email, "Accounts@Shop.in", ""},
    RuleCase{Field::Email, "a@shop", "Enter a valid email address."},
    RuleCase{Field::Email, "a@shop.c", "Enter a valid email address."},
    RuleCase{Field::Email, "a b@shop.com", "Enter a valid email address."},
    RuleCase{Field::Address, " ", "Physical location data required."},
    RuleCase{Field::Address, "12 Main Road", ""},
    RuleCase{Field::State, "", "Required."},
    RuleCase{Field::State, "Delaware", ""},
    RuleCase{Field::TaxNumber, "  ", "Mandatory registration identifier required."},
    RuleCase{Field::TaxNumber, "33aaaaa0000a1z0", ""},
    RuleCase{Field::CashOpening, "", "Provide a valid decimal entry."},
    RuleCase{Field::CashOpening, "abc", "Provide a valid decimal entry."},
    RuleCase{Field::CashOpening, "12,50", "Provide a valid decimal entry."},
    RuleCase{Field::CashOpening, " 1500.75 ", ""},
    RuleCase{Field::CashOpening, "1,500", ""},
    RuleCase{Field::CashOpening, "1e3", "Provide a valid decimal entry."},
    RuleCase{Field::CashOpening, "-10", "Opening balance cannot be negative."},
    RuleCase{Field::BankOpening, "0.00", ""},
    RuleCase{Field::BankOpening, "-0.01", "Opening balance cannot be negative."},
    RuleCase{Field::BankOpening, "nan", "Provide a valid decimal entry."},
    RuleCase{Field::BankName, "", ""}));

struct YearCase {
    const char* regime;
    QDate today;
    QDate start;
    QDate end;
};

class ProposedFinancialYear : public ::testing::TestWithParam<YearCase> {};

TEST_P(ProposedFinancialYear, FollowsTheMonth)
{
    const YearCase& c = GetParam();
    const auto [start, end] = SetupScreenState::proposedFinancialYear(QString::fromLatin1(c.regime), c.today);
    EXPECT_EQ(start, c.start);
    EXPECT_EQ(end, c.end);
}

// With INDIAN_GST, January to March belong to the year begun the April before: 15 January 2026
// gives 1 April 2025 to 31 March 2026. The rows for 31 March and 1 April 2026 hold the exact day
// of the change. An empty regime gives the same April year, while the other three regimes follow
// the calendar year.
INSTANTIATE_TEST_SUITE_P(Table, ProposedFinancialYear, ::testing::Values(
    YearCase{"INDIAN_GST", QDate(2026, 1, 15), QDate(2025, 4, 1), QDate(2026, 3, 31)},
    YearCase{"INDIAN_GST", QDate(2026, 3, 31), QDate(2025, 4, 1), QDate(2026, 3, 31)},
    YearCase{"INDIAN_GST", QDate(2026, 4, 1), QDate(2026, 4, 1), QDate(2027, 3, 31)},
    YearCase{"INDIAN_GST", QDate(2026, 12, 14), QDate(2026, 4, 1), QDate(2027, 3, 31)},
    YearCase{"", QDate(2027, 2, 1), QDate(2026, 4, 1), QDate(2027, 3, 31)},
    YearCase{"UAE_VAT", QDate(2026, 2, 10), QDate(2026, 1, 1), QDate(2026, 12, 31)},
    YearCase{"OMAN_VAT", QDate(2026, 11, 5), QDate(2026, 1, 1), QDate(2026, 12, 31)},
    YearCase{"US_SALES_TAX", QDate(2026, 3, 1), QDate(2026, 1, 1), QDate(2026, 12, 31)}));

TEST(SetupFormats, RatesAndDecimals)
{
    // At least one decimal is kept, so 9 becomes "9.0", and further decimals stay as they are.
    EXPECT_EQ(SetupScreenState::formatRate(9), "9.0");
    EXPECT_EQ(SetupScreenState::formatRate(18), "18.0");
    EXPECT_EQ(SetupScreenState::formatRate(7.25), "7.25");
}

TEST(RegionalStates, ListsByRegime)
{
    EXPECT_EQ(RegionalStates::indianStates().size(), 36);
    EXPECT_EQ(RegionalStates::uaeEmirates().size(), 7);
    EXPECT_EQ(RegionalStates::omanGovernorates().size(), 11);
    EXPECT_EQ(RegionalStates::regionListFor("UAE_VAT").first(), "ABU DHABI");
    EXPECT_EQ(RegionalStates::regionListFor("OMAN_VAT").last(), "MUSCAT");
    EXPECT_EQ(RegionalStates::regionListFor("uae_vat").size(), 36); // compared exactly
    // The position is counted from 0, so this fixes the order of the list as well as its content.
    EXPECT_EQ(RegionalStates::indianStates().at(30), "TAMIL NADU");
}

} // namespace
