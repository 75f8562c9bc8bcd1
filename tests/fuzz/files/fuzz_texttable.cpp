// Fuzzes TextTableStore::Load from memory and looks up what it read.
#include "files/TextTable.h"
#include "base/Stream.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    for (bool keep : { false, true }) {
        MemoryStream in(data, size);
        TextTableStore store;
        store.Load(in, keep);
        for (const auto& [name, table] : store.Tables()) {
            (void)store.Find(name).Get(0);
            (void)table.Get(static_cast<int32_t>(table.Count()));
        }
        MemoryStream out;
        store.Save(out);
    }
    return 0;
}
