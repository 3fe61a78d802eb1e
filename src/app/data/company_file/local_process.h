#pragma once

// Whether a process of this computer still runs, for the company file lock: a lock whose process has ended was left
// behind. Plain C++ without Qt, so that the Windows check compiles it with the cross compiler.

#include <cstdint>
#include <string>

namespace LocalProcess {

enum class State {
    Ended,     // no process runs under the number
    Reused,    // a process runs under the number, but the system names another program behind it
    Running,   // the program runs under the number
    Unchecked, // a process runs under the number, but whether it is the program cannot be told (another user's, one
               // whose program the system does not name, or no program given)
};

// What runs as process `id` on this computer, asked of the program `program` (the name the lock file records, e.g.
// "quarvo" or "quarvo.exe"). A process number since taken by another program is told where the system names the
// program behind a number.
State stateOf(std::int64_t id, const std::string& program);

} // namespace LocalProcess
