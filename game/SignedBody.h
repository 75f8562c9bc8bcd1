// SignedBody: the parts every signed body the game sends shares - little-endian numbers, the signature at the end.
#pragma once

#include "base/Ed25519.h"
#include "game/ProfileKey.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

namespace signedbody {

inline constexpr size_t kSignatureBytes = 64;

// Appends the low `bytes` bytes of value, least significant first.
inline void AppendLE(std::string& out, uint64_t value, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        out += static_cast<char>((value >> (8 * i)) & 0xFF);
}

// Parts a body into what was signed and the 64-byte signature after it. False with error
// ("too long", "cut short" in the words of `what`) when the body passes maxBytes or cannot hold
// a signature.
[[nodiscard]] inline bool Split(std::string_view bytes, size_t maxBytes, const char* what,
    std::string_view& signedBytes, Ed25519Signature& signature, std::string& error)
{
    if (bytes.size() > maxBytes) {
        error = std::string(what) + " is too long";
        return false;
    }
    if (bytes.size() < kSignatureBytes) {
        error = std::string(what) + " is cut short";
        return false;
    }
    signedBytes = bytes.substr(0, bytes.size() - kSignatureBytes);
    std::memcpy(signature.data(), bytes.data() + signedBytes.size(), kSignatureBytes);
    return true;
}

// Signs everything in out with the key and appends the signature. False when signing fails.
[[nodiscard]] inline bool SignAndAppend(const ProfileKey& key, std::string& out)
{
    Ed25519Signature signature {};
    if (!key.Sign(out, signature))
        return false;
    out.append(reinterpret_cast<const char*>(signature.data()), signature.size());
    return true;
}

} // namespace signedbody
