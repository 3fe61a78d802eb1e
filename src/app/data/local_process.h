#pragma once

// Whether a process of this computer still runs, for the company file lock: a lock whose process has ended was left
// behind. Plain C++ without Qt, so that the Windows check compiles it with the cross compiler.

#include <cstdint>
#include <string>

namespace LocalProcess {

// Whether the process `id` runs on this computer as the program `program` (the name the lock file records, e.g.
// "quarvo" or "quarvo.exe"). A process number since taken by another program counts as ended where the system names
// the program behind a number; a process that cannot be looked at (another user's) counts as running.
bool isRunning(std::int64_t id, const std::string& program);

} // namespace LocalProcess
