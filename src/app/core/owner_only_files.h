#pragma once

#include <QString>

// Files that hold a company's data or secrets are readable and writable by their owner alone (0600 where the
// platform has such permissions).
namespace OwnerOnlyFiles {

// Restricts an existing file to its owner; false when there is no such file or the permissions cannot be set.
bool restrict(const QString& path);
// Creates the file empty and restricted to its owner when it does not exist yet (so a program that then writes it,
// such as SQLite, never leaves it readable by others for a moment); restricts it when it exists. Returns false when
// it can be neither created nor restricted.
bool prepare(const QString& path);

} // namespace OwnerOnlyFiles
