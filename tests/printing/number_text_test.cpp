#include "domain/document_file_name.h"
#include "domain/number_text.h"

#include <gtest/gtest.h>

TEST(NumberText, FixedRoundsHalvesAwayFromZeroByTheHeldValue)
{
    const struct {
        double value;
        int decimals;
        const char* text;
    } cases[] = {
        {0.125, 2, "0.13"}, {-0.125, 2, "-0.13"}, {1.005, 2, "1.00"}, {2.5, 0, "3"},   {1062, 2, "1062.00"},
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
    EXPECT_EQ(NumberText::real(1000000), "1000000.0");
    EXPECT_EQ(NumberText::real(12345678.9), "12345678.9");
    EXPECT_EQ(NumberText::real(0.00001), "0.00001");
    EXPECT_EQ(NumberText::wholePercent(18), "18%");
    EXPECT_EQ(NumberText::wholePercent(12.5), "13%");
    EXPECT_EQ(NumberText::wholePercent(0), "0%");
}

TEST(NumberText, LenientReading)
{
    EXPECT_EQ(NumberText::lenient(5), 5);
    EXPECT_EQ(NumberText::lenient(5.0), 5);
    EXPECT_EQ(NumberText::lenient(QStringLiteral("5")), 5);
    EXPECT_EQ(NumberText::lenient(QStringLiteral(" 2.75 ")), 2.75);
    EXPECT_EQ(NumberText::lenient(QStringLiteral("abc")), 0);
    EXPECT_EQ(NumberText::lenient(QVariant()), 0);
    EXPECT_EQ(NumberText::lenient(QStringLiteral("nan")), 0);
}

TEST(DocumentFileName, ReplacesEveryCharacterAFileNameCannotHold)
{
    EXPECT_EQ(documentFileName("SalesInvoice_", "X/26-27/0007"), "SalesInvoice_X_26-27_0007.pdf");
    EXPECT_EQ(documentFileName("SalesReturn_", "A\\B:C*D?E\"F<G>H|I\tJ"), "SalesReturn_A_B_C_D_E_F_G_H_I_J.pdf");
    EXPECT_EQ(documentFileName("Quotation_", "QUO-7 (rev)"), "Quotation_QUO-7 (rev).pdf");
}
