#include "core/gst_set_off.h"

#include <gtest/gtest.h>

namespace {

using GstSetOff::PerHead;

// Amounts in paise, per head in the order IGST, CGST, SGST.
struct SetOffCase {
    const char* name;
    PerHead outputTax;
    PerHead inputCredit;
    PerHead cash;
    PerHead carriedForward;
};

const SetOffCase kCases[] = {
    // A Kerala shop's month: IGST credit covers part of IGST, CGST credit the rest; SGST credit is not needed.
    {"credit across heads leaves nothing in cash", {369000, 152346, 152345}, {233000, 391800, 391800}, {0, 0, 0},
     {0, 103454, 239455}},
    // CGST credit goes to IGST first; SGST credit only to what it left.
    {"IGST output with only CGST and SGST credit", {100000, 0, 0}, {0, 60000, 60000}, {0, 0, 0}, {0, 0, 20000}},
    {"IGST output beyond CGST and SGST credit", {100000, 0, 0}, {0, 30000, 50000}, {20000, 0, 0}, {0, 0, 0}},
    // What IGST credit is left meets first what CGST and SGST credit cannot, then what is left of either, all before
    // either head's own credit.
    {"IGST credit split where each head's own credit falls short", {0, 10000, 10000}, {10000, 5000, 5000}, {0, 0, 0},
     {0, 0, 0}},
    {"IGST credit beyond every CGST and SGST need", {0, 10000, 10000}, {30000, 4000, 6000}, {0, 0, 0}, {10000, 4000, 6000}},
    {"credit above tax under every head", {10000, 5000, 5000}, {20000, 8000, 9000}, {0, 0, 0}, {0, 8000, 9000}},
    // IGST credit short of both heads' needs is shared evenly; a need below its share is met whole.
    {"IGST credit short of both heads", {0, 10000, 10000}, {6000, 2000, 4000}, {0, 5000, 3000}, {0, 0, 0}},
    {"IGST credit alone short of both heads", {0, 10000, 10000}, {15000, 0, 0}, {0, 2500, 2500}, {0, 0, 0}},
    {"IGST credit short, one head's need small", {0, 10000, 10000}, {6000, 9000, 4000}, {0, 0, 1000}, {0, 0, 0}},
    {"SGST credit needed for IGST after CGST credit runs out", {100000, 10000, 10000}, {0, 40000, 90000}, {0, 0, 0},
     {0, 0, 10000}},
    // CGST and SGST credit never cross.
    {"CGST credit never against SGST", {0, 0, 50000}, {0, 50000, 0}, {0, 0, 50000}, {0, 50000, 0}},
    {"SGST credit never against CGST", {0, 50000, 0}, {0, 0, 50000}, {0, 50000, 0}, {0, 0, 50000}},
    {"zero everywhere", {0, 0, 0}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}},
    // Credit notes above the invoices of a head give credit back; debit notes above the bills owe it.
    {"negative figures change sides", {-1000, 3000, 0}, {0, -500, 0}, {0, 2500, 0}, {0, 0, 0}},
};

TEST(GstSetOffTest, CashAndCarryForwardPerHeadFollowTheLawAndLeaveTheLeastCash)
{
    for (const SetOffCase& c : kCases) {
        SCOPED_TRACE(c.name);
        const GstSetOff::Result r = GstSetOff::setOff(c.outputTax, c.inputCredit);
        EXPECT_EQ(r.cash, c.cash);
        EXPECT_EQ(r.carriedForward, c.carriedForward);
        qint64 net = 0;
        for (int h = 0; h < GstSetOff::headCount; ++h) {
            const auto head = GstSetOff::Head(h);
            EXPECT_GE(r.cash[h], 0);
            EXPECT_GE(r.carriedForward[h], 0);
            // Each head's tax is met by credit and cash; each head's credit is used or carried forward.
            EXPECT_EQ(r.creditUsedAgainst(head) + r.cash[h], r.payable[h]);
            EXPECT_EQ(r.used[h][0] + r.used[h][1] + r.used[h][2] + r.carriedForward[h], r.credit[h]);
            net += c.outputTax[h] - c.inputCredit[h] - r.cash[h] + r.carriedForward[h];
        }
        EXPECT_EQ(net, 0);
        EXPECT_EQ(r.used[GstSetOff::cgst][GstSetOff::sgst], 0);
        EXPECT_EQ(r.used[GstSetOff::sgst][GstSetOff::cgst], 0);
    }
}

TEST(GstSetOffTest, CreditUsedIsReportedByCreditHeadAndTaxHead)
{
    const GstSetOff::Result r = GstSetOff::setOff({369000, 152346, 152345}, {233000, 391800, 391800});
    const std::array<PerHead, 3> used{{{233000, 0, 0}, {136000, 152346, 0}, {0, 0, 152345}}};
    EXPECT_EQ(r.used, used);
}

} // namespace
