// fuzz_setbundle: any bytes as a published set's bundle and as a rating, report or withdrawal.
#include "game/SetAction.h"
#include "game/SetBundle.h"

#include <cstdlib>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    std::string error;
    SetBundle bundle;
    if (ParseSetBundle(bytes, bundle, error)) {
        // What reads stays within the form's ranges, and the signed part is the bytes read.
        if (bundle.levels.empty() || bundle.levels.size() > setbundle::kMaxLevels
            || bundle.signedBytes.size() + 64 != size)
            std::abort();
        (void)VerifySetBundle(bundle);
    } else if (error.empty()) {
        std::abort();
    }
    SetAction action;
    if (ParseSetAction(bytes, action, error)) {
        if (action.setId == 0 || action.signedBytes.size() + 64 != size)
            std::abort();
        (void)VerifySetAction(action);
    } else if (error.empty()) {
        std::abort();
    }
    return 0;
}
