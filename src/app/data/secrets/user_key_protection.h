#pragma once

// Seals the installation key file's bytes to the signed-in user with the system's per-user data protection,
// where the system has one (Windows). Elsewhere the file's owner-only permissions protect it, and these
// functions are not used.

#include <optional>
#include <string>

namespace UserKeyProtection {

#ifdef _WIN32
inline constexpr bool kAvailable = true;
std::optional<std::string> seal(const std::string& plain);
std::optional<std::string> unseal(const std::string& sealed);
#else
inline constexpr bool kAvailable = false;
inline std::optional<std::string> seal(const std::string&) { return std::nullopt; }
inline std::optional<std::string> unseal(const std::string&) { return std::nullopt; }
#endif

} // namespace UserKeyProtection
