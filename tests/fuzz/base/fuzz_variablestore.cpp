// Fuzzes VariableStore::Load from memory; what loads must save and load back unchanged.
#include "base/Stream.h"
#include "base/VariableStore.h"

#include <cstdint>
#include <cstdlib>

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
    return 0;
}
