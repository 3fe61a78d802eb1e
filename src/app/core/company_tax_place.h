#pragma once

#include <QString>
#include <QVariantMap>
#include <optional>

// The company's tax regime and, under Indian GST, its state, as its profile holds them (trimmed, in capitals): the
// one reading of them for every posting and every desk. A document is never taxed under a regime or from a state
// nobody read.
struct CompanyTaxPlace {
    QString regime;
    QString state; // may be blank outside Indian GST

    // The place of a profile row; throws AppException with the reason when there is no profile, it names no
    // regime, or (under Indian GST) no state.
    static CompanyTaxPlace fromProfile(const std::optional<QVariantMap>& profile);
    // Why the place of a profile cannot be read; empty when it can.
    static QString problem(const std::optional<QVariantMap>& profile);
    // What the profile holds, read or not (blank where it holds nothing), for a desk to show; a posting takes only
    // fromProfile().
    static CompanyTaxPlace asStored(const std::optional<QVariantMap>& profile);
};

// What a person can do about a profile that lacks what is chosen only when the company is set up (its tax regime, its
// state, its financial year): "It is chosen when the company is set up … repair the company file."
QString setUpChoiceRepairStep();
