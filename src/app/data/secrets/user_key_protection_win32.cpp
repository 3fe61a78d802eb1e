// The Windows per-user data protection of the installation key file.
#ifdef _WIN32

#include "user_key_protection.h"

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#include <wincrypt.h>

namespace {

// Runs either direction, as both calls share the same blobs and clean-up. The cast only meets the
// non-const pointer of DATA_BLOB.
std::optional<std::string> transform(const std::string& input, bool sealing)
{
    DATA_BLOB in{static_cast<DWORD>(input.size()), reinterpret_cast<BYTE*>(const_cast<char*>(input.data()))};
    DATA_BLOB out{0, nullptr};
    // With prompts forbidden, a call that would need one fails, and the caller gets nothing.
    const BOOL done = sealing ? CryptProtectData(&in, L"Quarvo", nullptr, nullptr, nullptr, CRYPTPROTECT_UI_FORBIDDEN, &out)
                              : CryptUnprotectData(&in, nullptr, nullptr, nullptr, nullptr, CRYPTPROTECT_UI_FORBIDDEN, &out);
    if (!done)
        return std::nullopt;
    std::string result(reinterpret_cast<const char*>(out.pbData), out.cbData);
    // The system allocated this buffer, and after unsealing it holds the bare key, so it is wiped
    // before it is freed.
    SecureZeroMemory(out.pbData, out.cbData);
    LocalFree(out.pbData);
    return result;
}

} // namespace

namespace UserKeyProtection {

std::optional<std::string> seal(const std::string& plain)
{
    return transform(plain, true);
}

std::optional<std::string> unseal(const std::string& sealed)
{
    return transform(sealed, false);
}

} // namespace UserKeyProtection

#endif
