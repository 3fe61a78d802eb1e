/*
 * These tests pin down how numbers become print text, how typed text becomes numbers again, and
 * how a voucher number becomes a file name. Output is compared as exact text. On the reading side
 * an empty optional stands for refused input, which keeps a typing mistake apart from a real zero.
 * The tests share no state, so their order does not matter.
 */
#include "core/document_file_name.h"
#include "core/number_text.h"

#include <gtest/gtest.h>

#include <optional>

TEST(NumberText, FixedRoundsHalvesAwayFromZeroByTheDecimal)
{
    // A double holds 1.005 as slightly less than that, so rounding the binary value would give
    // 1.00. The expected 1.01 needs rounding on the decimal digits as written. The -0.001 row
    // shows that a value rounding to zero also loses its minus sign.
    const struct {
        double value;
        int decimals;
        const char* text;
    } cases[] = {
        {0.125, 2, "0.13"}, {-0.125, 2, "-0.13"}, {1.005, 2, "1.01"}, {2.5, 0, "3"},   {1062, 2, "1062.00"},
        {12.5, 3, "12.500"}, {-0.001, 2, "0.00"}, {0, 2, "0.00"},     {1234567.891, 2, "1234567.89"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(NumberText::fixed(c.value, c.decimals), QLatin1String(c.text)) << c.value;
}

TEST(NumberText, RealAndPercentForms)
{
    EXPECT_EQ(NumberText::real(3), "3.0");
    EXPECT_EQ(NumberText::real(2.5), "2.5");
    EXPECT_EQ(NumberText::real(0.1), "0.1");
    // Large and very small values must come out in plain digits; an exponent form such as 1e+06
    // would be unreadable on a document.
    EXPECT_EQ(NumberText::real(1000000), "1000000.0");
    EXPECT_EQ(NumberText::real(12345678.9), "12345678.9");
    EXPECT_EQ(NumberText::real(0.00001), "0.00001");
    // A rate prints as it was charged: whole as a whole number, any other with its decimals.
    EXPECT_EQ(NumberText::percent(18), "18%");
    EXPECT_EQ(NumberText::percent(12.5), "12.5%");
    EXPECT_EQ(NumberText::percent(0.25), "0.25%");
    EXPECT_EQ(NumberText::percent(0), "0%");
    // As a double, 0.1 + 0.2 is 0.30000000000000004. The noise in the last digits has to go, while
    // 0.25 above keeps both its decimals.
    EXPECT_EQ(NumberText::percent(0.1 + 0.2), "0.3%");
    // The second argument is a minimum, not a limit: 5 is padded to 5.00, but 0.125 keeps its
    // third decimal instead of becoming 0.13.
    EXPECT_EQ(NumberText::rate(5, 2), "5.00");
    EXPECT_EQ(NumberText::rate(0.125, 2), "0.125");
}

TEST(NumberText, ReadsWhatPeopleTypeAndRefusesTheRest)
{
    // Commas may group by thousands or in the Indian way, with pairs before the last three digits.
    // So 1,00,000 reads as 100000, while 100,00,000 is refused because its leading group has three
    // digits where pairs follow. Exponents, hex and the words nan and inf are refused too, though
    // common number parsers accept some of them.
    const struct {
        const char* text;
        std::optional<double> value;
    } cases[] = {
        {"5000", 5000},           {" 5,000 ", 5000},        {"1,00,000", 100000},     {"10,00,00,000", 100000000},
        {"1,000,000", 1000000},   {"12,345.50", 12345.5},   {"-1,250.75", -1250.75},  {"+7", 7},
        {"0.5", 0.5},             {".5", 0.5},              {"5.", 5},                {"-0.25", -0.25},
        {"", std::nullopt},       {"   ", std::nullopt},    {"abc", std::nullopt},    {"ten", std::nullopt},
        {"5,00", std::nullopt},   {"1,0000", std::nullopt}, {",500", std::nullopt},   {"5,000,", std::nullopt},
        {"1,,000", std::nullopt}, {"100,00,000", std::nullopt}, {"1,000,00,000", std::nullopt},
        {"5.000,00", std::nullopt}, {"1.2.3", std::nullopt}, {"5 000", std::nullopt}, {"1e5", std::nullopt},
        {"nan", std::nullopt},    {"inf", std::nullopt},    {"-", std::nullopt},      {".", std::nullopt},
        {"12abc", std::nullopt},  {"--5", std::nullopt},    {"5-", std::nullopt},     {"0x10", std::nullopt},
        {"1000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000"
         "0000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000"
         "0000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000",
         std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(NumberText::read(QString::fromUtf8(c.text)), c.value) << c.text;
    // The fallback answers for blank text only. Text that is present but unreadable is still
    // refused, so a fallback cannot hide a typing mistake.
    EXPECT_EQ(NumberText::read(QStringLiteral(" "), 0.0), 0.0);
    EXPECT_EQ(NumberText::read(QStringLiteral("x"), 0.0), std::nullopt);
}

TEST(NumberText, ReadsWholeNumbers)
{
    // A fraction of zero still counts as whole. The upper bound is 9007199254740992, which is 2 to
    // the power 53: beyond it a double can no longer tell neighbouring whole numbers apart, so the
    // next even number is refused.
    const struct {
        const char* text;
        std::optional<qint64> value;
    } cases[] = {
        {"10", 10},           {"10.0", 10},           {"1,250", 1250},            {"-2", -2},
        {"10.5", std::nullopt}, {"2.5", std::nullopt}, {"", std::nullopt},         {"ten", std::nullopt},
        {"9007199254740992", 9007199254740992LL},     {"9007199254740994", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(NumberText::readWhole(QString::fromUtf8(c.text)), c.value) << c.text;
    EXPECT_EQ(NumberText::readWhole(QString(), 0), 0);
}

TEST(NumberText, LenientReading)
{
    EXPECT_EQ(NumberText::lenient(5), 5);
    EXPECT_EQ(NumberText::lenient(5.0), 5);
    EXPECT_EQ(NumberText::lenient(QStringLiteral("5")), 5);
    EXPECT_EQ(NumberText::lenient(QStringLiteral(" 2.75 ")), 2.75);
    EXPECT_EQ(NumberText::lenient(QStringLiteral("abc")), 0);
    EXPECT_EQ(NumberText::lenient(QVariant()), 0);
    // The text nan must give 0 and not a NaN, which would spread through any sum it entered.
    EXPECT_EQ(NumberText::lenient(QStringLiteral("nan")), 0);
}

TEST(DocumentFileName, ReplacesEveryCharacterAFileNameCannotHold)
{
    EXPECT_EQ(documentFileName("SalesInvoice_", "X/26-27/0007"), "SalesInvoice_X_26-27_0007.pdf");
    // Nine forbidden characters, the tab among them, become one underscore apiece. Spaces,
    // brackets and hyphens stay, as the next case shows.
    EXPECT_EQ(documentFileName("SalesReturn_", "A\\B:C*D?E\"F<G>H|I\tJ"), "SalesReturn_A_B_C_D_E_F_G_H_I_J.pdf");
    EXPECT_EQ(documentFileName("Quotation_", "QUO-7 (rev)"), "Quotation_QUO-7 (rev).pdf");
}
