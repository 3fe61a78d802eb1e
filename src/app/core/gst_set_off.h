#pragma once

#include <QtGlobal>
#include <array>

// The set-off of input tax credit against the GST payable of a return period, in whole minor units, as the law
// allows and so that the least tax is paid in cash: IGST credit first against IGST; what is left of it against CGST
// and SGST, first up to what each head's own credit cannot cover, then against what is left of either (shared evenly
// between the two heads where it cannot meet both); all IGST credit before any CGST or SGST credit; then CGST credit
// against CGST, then IGST; SGST credit against SGST, then IGST. CGST credit never meets SGST, nor SGST credit CGST.
// What credit does not cover is payable in cash; credit left is carried forward.
namespace GstSetOff {

enum Head { igst = 0, cgst = 1, sgst = 2 };
constexpr int headCount = 3;
using PerHead = std::array<qint64, headCount>;

struct Result {
    PerHead payable{};         // tax payable per head, as set off
    PerHead credit{};          // input tax credit per head, as set off
    // used[c][h]: credit of head c used against tax of head h.
    std::array<PerHead, headCount> used{};
    PerHead cash{};            // tax payable in cash per head
    PerHead carriedForward{};  // credit left per head

    // Credit of every head used against head h.
    qint64 creditUsedAgainst(Head h) const { return used[igst][h] + used[cgst][h] + used[sgst][h]; }
};

// Sets the credit off against the tax, both per head (output tax net of credit notes, input tax credit net of debit
// notes). A head whose credit notes exceed its invoices gives the excess back as credit of that head; a head whose
// debit notes exceed its bills owes the reversed credit as tax of that head. Cash less carried forward thus always
// equals output tax less input credit.
Result setOff(const PerHead& outputTax, const PerHead& inputCredit);

} // namespace GstSetOff
