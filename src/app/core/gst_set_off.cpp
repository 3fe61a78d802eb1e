#include "core/gst_set_off.h"

#include <algorithm>
#include <initializer_list>

namespace GstSetOff {
namespace {

// Of `amount`, the share set against two needs: each gets up to half, and what one does not need goes to the
// other.
std::array<qint64, 2> shareEvenly(qint64 amount, qint64 first, qint64 second)
{
    const qint64 toFirst = std::min(first, std::max(amount / 2, amount - second));
    return {toFirst, std::min(second, amount - toFirst)};
}

} // namespace

Result setOff(const PerHead& outputTax, const PerHead& inputCredit)
{
    Result r;
    for (int h = 0; h < headCount; ++h) {
        r.payable[h] = std::max<qint64>(0, outputTax[h]) + std::max<qint64>(0, -inputCredit[h]);
        r.credit[h] = std::max<qint64>(0, inputCredit[h]) + std::max<qint64>(0, -outputTax[h]);
    }
    PerHead due = r.payable;
    PerHead left = r.credit;
    const auto use = [&](Head from, Head against, qint64 amount) {
        r.used[from][against] += amount;
        left[from] -= amount;
        due[against] -= amount;
    };
    use(igst, igst, std::min(left[igst], due[igst]));
    // The IGST credit left goes first where CGST and SGST credit fall short, then against what is left of either.
    const auto spreadIgst = [&](qint64 cgstNeed, qint64 sgstNeed) {
        const auto [toCgst, toSgst] = shareEvenly(left[igst], cgstNeed, sgstNeed);
        use(igst, cgst, toCgst);
        use(igst, sgst, toSgst);
    };
    spreadIgst(std::max<qint64>(0, due[cgst] - left[cgst]), std::max<qint64>(0, due[sgst] - left[sgst]));
    spreadIgst(due[cgst], due[sgst]);
    for (const Head own : {cgst, sgst})
        for (const Head h : {own, igst})
            use(own, h, std::min(left[own], due[h]));
    r.cash = due;
    r.carriedForward = left;
    return r;
}

} // namespace GstSetOff
