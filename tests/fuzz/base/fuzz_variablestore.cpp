// Fuzzes VariableStore::Load from memory; what loads must save and load back unchanged.
#include "base/Stream.h"
#include "base/VariableStore.h"

#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    MemoryStream in(data, size);
    VariableStore store;
    store.Load(in);
    for (const auto& [key, value] : store)
        (void)store.GetInt(key), (void)store.GetFloat(key);

    MemoryStream saved;
    store.Save(saved);
    saved.Seek(0, 0);
    VariableStore again;
    again.Load(saved);
    if (again.Values() != store.Values())
        std::abort();

    // The strict reading: a whole file writes back to the very same bytes, key order aside
    // (duplicate keys collapse, so compare through a second strict reading).
    VariableStore::Map strict;
    std::string why;
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    if (VariableStore::ParseWhole(bytes, strict, &why)) {
        VariableStore rebuilt;
        for (const auto& [key, value] : strict)
            rebuilt.SetString(key, value);
        MemoryStream out;
        rebuilt.Save(out);
        VariableStore::Map back;
        if (!VariableStore::ParseWhole(out.Bytes(), back, nullptr) || back != strict)
            std::abort();
    } else if (why.empty()) {
        std::abort();
    }
    return 0;
}
