// CurlApi: opening libcurl and filling the function table once.
#include "net/CurlApi.h"

#include "base/SharedLibrary.h"

#include <mutex>

namespace {

// Loaded keeps the library handle, the function table filled from it, whether every lookup
// succeeded, and the first reason for failure; api starts zero-filled, so any slot not found stays
// null.
struct Loaded {
    SharedLibrary library;
    CurlApi api {};
    bool ok = false;
    std::string why;
};

// Casts the symbol to the slot's own function-pointer type; on a miss it records a reason only
// when none is set yet, so why names the first missing function.
template <typename Function> bool Find(const SharedLibrary& library, const char* name, Function& slot, std::string& why)
{
    slot = reinterpret_cast<Function>(library.Symbol(name));
    if (!slot && why.empty())
        why = std::string("libcurl has no ") + name;
    return slot != nullptr;
}

void Fill(Loaded& state)
{
    // When no library opens, ok stays false and no lookup runs, so Curl() would hand out the
    // all-null table.
    if (!state.library.Open({ "libcurl.so.4", "libcurl-gnutls.so.4" })) {
        state.why = "libcurl could not be loaded (" + state.library.Error() + ")";
        return;
    }
    CurlApi& a = state.api;
    const SharedLibrary& l = state.library;
    std::string& w = state.why;
    // Each Find is written before "&& ok" so every lookup runs even after a miss; "ok &&
    // Find(...)" would short-circuit and leave later slots unfilled.
    bool ok = Find(l, "curl_global_init", a.global_init, w);
    ok = Find(l, "curl_global_cleanup", a.global_cleanup, w) && ok;
    ok = Find(l, "curl_easy_init", a.easy_init, w) && ok;
    ok = Find(l, "curl_easy_cleanup", a.easy_cleanup, w) && ok;
    ok = Find(l, "curl_easy_setopt", a.easy_setopt, w) && ok;
    ok = Find(l, "curl_easy_getinfo", a.easy_getinfo, w) && ok;
    ok = Find(l, "curl_easy_strerror", a.easy_strerror, w) && ok;
    ok = Find(l, "curl_multi_init", a.multi_init, w) && ok;
    ok = Find(l, "curl_multi_cleanup", a.multi_cleanup, w) && ok;
    ok = Find(l, "curl_multi_add_handle", a.multi_add_handle, w) && ok;
    ok = Find(l, "curl_multi_remove_handle", a.multi_remove_handle, w) && ok;
    ok = Find(l, "curl_multi_perform", a.multi_perform, w) && ok;
    ok = Find(l, "curl_multi_info_read", a.multi_info_read, w) && ok;
    ok = Find(l, "curl_multi_poll", a.multi_poll, w) && ok;
    ok = Find(l, "curl_multi_wakeup", a.multi_wakeup, w) && ok;
    ok = Find(l, "curl_slist_append", a.slist_append, w) && ok;
    ok = Find(l, "curl_slist_free_all", a.slist_free_all, w) && ok;
    // True only when all 17 functions were found.
    state.ok = ok;
}

Loaded& State()
{
    // Every connection has ended before static objects go (they belong to screens), so the
    // library may close with them.
    static Loaded loaded;
    static std::once_flag once;
    // call_once runs Fill exactly once even when threads race on the first call; a failed load is
    // never retried, and every later call sees the same result.
    std::call_once(once, [] { Fill(loaded); });
    return loaded;
}

} // namespace

const CurlApi* LoadCurl(std::string* why)
{
    Loaded& state = State();
    // why is written only on failure and left untouched on success.
    if (!state.ok && why)
        *why = state.why;
    return state.ok ? &state.api : nullptr;
}

const CurlApi& Curl()
{
    // No ok check here: before a successful LoadCurl this returns a table whose slots may be null.
    return State().api;
}
