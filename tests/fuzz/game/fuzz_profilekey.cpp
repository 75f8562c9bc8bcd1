// fuzz_profilekey: any bytes as a profile's key file and as its list of answered run ids.
#include "game/ProfileKey.h"
#include "game/SentRuns.h"

#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    Ed25519PrivateKey seed {};
    std::string error;
    if (ProfileKey::Parse(bytes, seed, error)) {
        // A key that reads writes back to one canonical text, which reads to the same seed.
        Ed25519PrivateKey again {};
        if (!ProfileKey::Parse(ProfileKey::Text(seed), again, error) || again != seed)
            std::abort();
        ProfileKey key;
        Ed25519Signature signature {};
        if (key.FromSeed(seed) && !key.Sign(bytes, signature))
            std::abort();
    } else if (error.empty()) {
        std::abort();
    }
    // The list keeps what it read: written and read again, it is the same list.
    const SentRuns sent = SentRuns::Parse(bytes);
    if (SentRuns::Parse(sent.Bytes()).Bytes() != sent.Bytes())
        std::abort();
    return 0;
}
