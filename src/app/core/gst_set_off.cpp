#include "core/gst_set_off.h"

#include <algorithm>
#include <initializer_list>

namespace GstSetOff {

Result setOff(const PerHead& outputTax, const PerHead& inputCredit)
{
    Result r;
    for (int h = 0; h < headCount; ++h) {
        r.payable[h] = std::max<qint64>(0, outputTax[h]) + std::max<qint64>(0, -inputCredit[h]);
        r.credit[h] = std::max<qint64>(0, inputCredit[h]) + std::max<qint64>(0, -outputTax[h]);
    }
    PerHead due = r.payable;
    PerHead left = r.credit;
    const auto use = [&](Head from, std::initializer_list<Head> against) {
        for (const Head h : against) {
            const qint64 amount = std::min(left[from], due[h]);
            r.used[from][h] += amount;
            left[from] -= amount;
            due[h] -= amount;
        }
    };
    use(igst, {igst, cgst, sgst});
    use(cgst, {cgst, igst});
    use(sgst, {sgst, igst});
    r.cash = due;
    r.carriedForward = left;
    return r;
}

} // namespace GstSetOff
