#pragma once

#include <QString>

class QLineEdit;
class QPlainTextEdit;

// How long the names and narrations a person types may be, and the fields that keep to it: a field stops at its
// limit and says so ("At most 100 characters.") under itself when a key or a paste meets the limit.
namespace TextLimit {

inline constexpr int name = 100;      // products, parties, companies
inline constexpr int narration = 250; // a document's or a line's narration

// The words a field says at its limit.
QString message(int limit);
void apply(QLineEdit* field, int limit);
void apply(QPlainTextEdit* field, int limit);
// A text longer than the field shows its start once the person leaves the field (an address, a narration is read
// from its beginning), as it does when set from stored values.
void showStartWhenLeft(QLineEdit* field);

} // namespace TextLimit
