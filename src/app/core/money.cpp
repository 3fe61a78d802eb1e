#include "core/money.h"

#include <algorithm>
#include <numeric>

namespace Money {

QList<double> split(double whole, const QList<double>& weights, int decimals)
{
    QList<qint64> room(weights.size(), 0);
    for (int i = 0; i < weights.size(); ++i)
        room[i] = std::max<qint64>(0, minor(weights.at(i), decimals));
    const qint64 base = std::accumulate(room.cbegin(), room.cend(), qint64(0));
    const qint64 total = std::clamp<qint64>(minor(whole, decimals), 0, base);

    QList<qint64> parts(weights.size(), 0);
    QList<std::pair<long double, int>> cutOff; // (fraction cut off, index)
    qint64 given = 0;
    for (int i = 0; i < weights.size() && base > 0; ++i) {
        const long double exact = static_cast<long double>(total) * room.at(i) / base;
        parts[i] = std::min<qint64>(static_cast<qint64>(std::floor(exact)), room.at(i));
        given += parts.at(i);
        cutOff.append({exact - parts.at(i), i});
    }
    std::stable_sort(cutOff.begin(), cutOff.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    // Each part is at most its exact share, so the units left fit in the room left; one pass hands out at most
    // one unit per part, and the loop repeats only if rounding of the exact shares left more than that.
    while (given < total) {
        for (const auto& [fraction, i] : std::as_const(cutOff)) {
            if (given == total)
                break;
            if (parts.at(i) < room.at(i)) {
                ++parts[i];
                ++given;
            }
        }
    }

    QList<double> result;
    result.reserve(parts.size());
    for (const qint64 part : std::as_const(parts))
        result.append(fromMinor(part, decimals));
    return result;
}

} // namespace Money
