#ifndef _WIN32

#include "data/company_file/local_process.h"

#include <cerrno>
#include <climits>
#include <signal.h>
#include <string_view>
#include <unistd.h>

namespace LocalProcess {

State stateOf(std::int64_t id, const std::string& program)
{
    // 0 and negative numbers name process groups, not a process.
    if (id <= 0 || id > INT_MAX)
        return State::Ended;
    if (::kill(static_cast<pid_t>(id), 0) != 0 && errno == ESRCH)
        return State::Ended;
    // Linux names the program behind the number: another program there means the number was given out again. Another
    // user's process is not named to this one.
    char target[PATH_MAX];
    const std::string link = "/proc/" + std::to_string(id) + "/exe";
    const ssize_t length = ::readlink(link.c_str(), target, sizeof target - 1);
    if (length <= 0 || program.empty())
        return State::Unchecked;
    const std::string_view path(target, static_cast<std::size_t>(length));
    std::string_view name = path.substr(path.find_last_of('/') + 1);
    // A program whose file was replaced or removed since it started (an update) is named "<file> (deleted)"; the
    // lock file records it without that mark.
    constexpr std::string_view deleted = " (deleted)";
    if (name.size() > deleted.size() && name.ends_with(deleted))
        name.remove_suffix(deleted.size());
    return name == program ? State::Running : State::Reused;
}

} // namespace LocalProcess

#endif // _WIN32
