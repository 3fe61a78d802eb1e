#pragma once

#include <QString>

namespace sql {

// The bound text of a search for `text` anywhere in a column, written `column LIKE ? ESCAPE '\'`: the text between
// two "%", with its own "%", "_" and "\" escaped, so that every character the user typed stands for itself.
QString containsPattern(const QString& text);

} // namespace sql
