#include "core/money.h"

#include <QRandomGenerator>
#include <QString>
#include <cstring>
#include <gtest/gtest.h>

// Rounding to minor units is worked out in floating point where it can be; every stored amount must still be what
// writing the amount with its decimals and reading it back gives, to the bit (the sign of a zero included).
namespace {

double byText(double amount, int decimals)
{
    return QString::number(amount, 'f', decimals).toDouble();
}

qint64 unitsByText(double amount, int decimals)
{
    return QString::number(amount, 'f', decimals).remove(QLatin1Char('.')).toLongLong();
}

bool sameBits(double a, double b)
{
    return std::memcmp(&a, &b, sizeof a) == 0;
}

void expectAsText(double amount, int decimals)
{
    const double rounded = Money::round(amount, decimals);
    EXPECT_TRUE(sameBits(rounded, byText(amount, decimals)))
        << QString::number(amount, 'g', 17).toStdString() << " to " << decimals << ": " << rounded << " against "
        << byText(amount, decimals);
    EXPECT_EQ(Money::minor(amount, decimals), unitsByText(amount, decimals))
        << QString::number(amount, 'g', 17).toStdString() << " to " << decimals;
}

} // namespace

TEST(MoneyRounding, GivesWhatTheTextFormGives)
{
    // Ties exact in binary, near-ties that are not, negatives that round to nothing, zeros of both signs, amounts
    // too large for whole units, and what is no amount at all.
    const double awkward[] = {0.125, 0.375, 2.5, -2.5, 12.825, 1.005, 1.015, 1.025, 0.0005, 8.345, 2.675, 1.45,
                              -0.001, -0.004, -0.005, -0.0, 0.0, 0.1 + 0.2, 1e15 + 0.5, 4503599627370496.5,
                              9007199254740993.0, 1e20, -1e20, 123456789.125, 0.015 * 3, 1234.5678,
                              std::numeric_limits<double>::denorm_min(), 1e-300};
    for (const double amount : awkward)
        for (const int decimals : {0, 2, 3})
            expectAsText(amount, decimals);
    for (const int decimals : {2, 3}) {
        EXPECT_EQ(Money::minor(std::numeric_limits<double>::quiet_NaN(), decimals), 0);
        EXPECT_TRUE(std::isnan(Money::round(std::numeric_limits<double>::quiet_NaN(), decimals)));
        EXPECT_EQ(Money::round(std::numeric_limits<double>::infinity(), decimals), byText(std::numeric_limits<double>::infinity(), decimals));
    }

    // Sums, products and quotients of prices as a desk makes them, most within a hair of a half.
    QRandomGenerator random(20261216);
    for (int i = 0; i < 200000; ++i) {
        const int decimals = i % 3 == 0 ? 3 : 2;
        const double price = double(random.bounded(1, 10000000)) / 1000.0;
        const double qty = double(random.bounded(1, 5000)) / 8.0;
        const double rate = double(random.bounded(0, 2801)) / 100.0;
        for (const double amount : {price * qty, price * qty * rate / 100.0, price / 1.18, -price * rate / 200.0,
                                    std::nextafter(price + 0.005, 0.0), std::nextafter(price + 0.0005, 1e9)})
            expectAsText(amount, decimals);
    }
}
