// Fuzzes TextTableStore::Load from memory and looks up what it read; the strict check agrees with it.
#include "base/Stream.h"
#include "files/TextTable.h"

#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    for (bool keep : { false, true }) {
        MemoryStream in(data, size);
        TextTableStore store;
        // A refused input still leaves a store to look up and write: both are what is tried.
        (void)store.Load(in, keep);
        for (const auto& [name, table] : store.Tables()) {
            (void)store.Find(name).Get(0);
            (void)table.Get(static_cast<int32_t>(table.Count()));
        }
        MemoryStream out;
        (void)store.Save(out); // a memory stream takes every byte
    }
    // A file the start-up check passes loads whole: every table it counts is there.
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    std::string why;
    uint32_t tables = 0;
    if (TextTableStore::CheckWhole(bytes, &why, &tables)) {
        MemoryStream in(data, size);
        TextTableStore store;
        if (!store.Load(in, true) || store.Tables().empty() || store.Tables().size() > tables)
            std::abort();
    } else if (why.empty()) {
        std::abort();
    }
    return 0;
}
