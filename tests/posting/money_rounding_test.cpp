#include "core/money.h"
#include "core/number_text.h"

#include <QRandomGenerator>
#include <QString>
#include <cstring>
#include <gtest/gtest.h>

// Amounts round by the decimal they stand for, a half away from zero, as a calculator and the tax authority do;
// the double that holds 12.825 lies just below it and must still give 12.83.
namespace {

bool sameBits(double a, double b)
{
    return std::memcmp(&a, &b, sizeof a) == 0;
}

// `units` minor units written out: 1283 at 2 decimals is "12.83".
QString unitsText(qint64 units, int decimals)
{
    QString digits = QString::number(units < 0 ? -units : units).rightJustified(decimals + 1, QLatin1Char('0'));
    if (decimals > 0)
        digits.insert(digits.size() - decimals, QLatin1Char('.'));
    return (units < 0 ? QStringLiteral("-") : QString()) + digits;
}

// An exact decimal, numerator / 10^scale, rounded to `decimals` a half away from zero, in whole numbers.
qint64 decimalRound(qint64 numerator, int scale, int decimals)
{
    qint64 unit = 1;
    for (int i = decimals; i < scale; ++i)
        unit *= 10;
    const qint64 magnitude = numerator < 0 ? -numerator : numerator;
    const qint64 units = magnitude / unit + (2 * (magnitude % unit) >= unit ? 1 : 0);
    return numerator < 0 ? -units : units;
}

void expectRoundsTo(double amount, int decimals, qint64 units)
{
    const QString held = QString::number(amount, 'g', 17);
    EXPECT_EQ(Money::minor(amount, decimals), units) << held.toStdString() << " to " << decimals;
    const double expected = units == 0 ? std::copysign(0.0, amount) : unitsText(units, decimals).toDouble();
    EXPECT_TRUE(sameBits(Money::round(amount, decimals), expected))
        << held.toStdString() << " to " << decimals << " gave " << Money::round(amount, decimals);
    EXPECT_EQ(NumberText::fixed(amount, decimals), unitsText(units, decimals)) << held.toStdString();
}

} // namespace

TEST(MoneyRounding, RoundsTheDecimalHalfAwayFromZero)
{
    struct Case {
        double amount;
        int decimals;
        const char* expected;
    };
    const Case cases[] = {
        // Halves a double holds just below the half, and ones it holds just above.
        {12.825, 2, "12.83"},
        {142.50 * 0.09, 2, "12.83"},
        {98.325, 2, "98.33"},
        {1092.50 * 0.09, 2, "98.33"},
        {1.005, 2, "1.01"},
        {1.015, 2, "1.02"},
        {2.675, 2, "2.68"},
        {8.345, 2, "8.35"},
        {0.125, 2, "0.13"},
        {1.45, 1, "1.5"},
        {2.5, 0, "3"},
        // Negatives mirror the positives.
        {-12.825, 2, "-12.83"},
        {-1.005, 2, "-1.01"},
        {-2.5, 0, "-3"},
        {-0.125, 2, "-0.13"},
        // Three decimals, for the rial.
        {0.0125, 3, "0.013"},
        {1.0005, 3, "1.001"},
        {-0.0125, 3, "-0.013"},
        {7.3125, 3, "7.313"},
        {0.0124999, 3, "0.012"},
        // Just off a half stays on its side; a sum carrying binary noise is the decimal it stands for.
        {12.8249, 2, "12.82"},
        {12.82500001, 2, "12.83"},
        {0.1 + 0.2, 2, "0.30"},
        {0.015 * 3, 2, "0.05"},
        // Large amounts.
        {123456789.125, 2, "123456789.13"},
        {9999999999.995, 2, "10000000000.00"},
        {-87654321.0625, 3, "-87654321.063"},
        {1234567890123.45, 2, "1234567890123.45"},
    };
    for (const Case& c : cases) {
        const QString expected = QString::fromLatin1(c.expected);
        const qint64 units = QString(expected).remove(QLatin1Char('.')).toLongLong();
        expectRoundsTo(c.amount, c.decimals, units);
    }

    // A negative amount that rounds to nothing keeps its sign on the zero but is never written with one.
    EXPECT_TRUE(sameBits(Money::round(-0.004, 2), -0.0));
    EXPECT_TRUE(sameBits(Money::round(0.004, 2), 0.0));
    EXPECT_EQ(NumberText::fixed(-0.004, 2), QStringLiteral("0.00"));
    // What is no amount, or too large for whole minor units, comes back as it is.
    EXPECT_EQ(Money::minor(std::numeric_limits<double>::quiet_NaN(), 2), 0);
    EXPECT_TRUE(std::isnan(Money::round(std::numeric_limits<double>::quiet_NaN(), 2)));
    EXPECT_EQ(Money::round(std::numeric_limits<double>::infinity(), 3), std::numeric_limits<double>::infinity());
    EXPECT_EQ(Money::round(1e20, 2), 1e20);
    EXPECT_EQ(Money::minor(1e20, 2), 0);
}

TEST(MoneyRounding, DeskFiguresRoundAsTheirExactDecimals)
{
    // Prices in thousandths, quantities in eighths and tax rates in hundredths of a percent, multiplied as a desk
    // multiplies them in floating point; the expected figure comes from the exact decimal in whole numbers. Many of
    // these land on a half, most of them held by a double just below or above it.
    QRandomGenerator random(20261216);
    for (int i = 0; i < 300000; ++i) {
        const int decimals = i % 3 == 0 ? 3 : 2;
        const qint64 priceMils = random.bounded(1, 1000000); // up to 999.999
        const qint64 eighths = random.bounded(1, 800);        // up to 99.875
        const qint64 rateHundredths = random.bounded(0, 2801); // up to 28 %
        const double price = double(priceMils) / 1000.0;
        const double quantity = double(eighths) / 8.0;
        const bool refund = i % 5 == 0;

        // price × quantity = priceMils × eighths × 125 / 10^6
        const double line = price * quantity;
        const qint64 lineExact = priceMils * eighths * 125;
        expectRoundsTo(refund ? -line : line, decimals, decimalRound(refund ? -lineExact : lineExact, 6, decimals));

        // price × quantity × rate / 100 = priceMils × eighths × rateHundredths × 125 / 10^10
        const double tax = line * double(rateHundredths) / 10000.0;
        const qint64 taxExact = lineExact * rateHundredths;
        expectRoundsTo(tax, decimals, decimalRound(taxExact, 10, decimals));

        // a price typed with one more decimal than the company keeps
        const double typed = double(priceMils) / std::pow(10.0, decimals + 1);
        expectRoundsTo(typed, decimals, decimalRound(priceMils, decimals + 1, decimals));
        if (::testing::Test::HasFailure())
            return;
    }
}
