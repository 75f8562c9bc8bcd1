// Fuzzes CUN2Archive on a file and in memory, then opens and reads every entry through the file system.
#include "base/Stream.h"
#include "files/DataFileSystem.h"
#include "files/UN2Archive.h"

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

const std::string& ArchivePath()
{
    // Memory-backed when the host has /dev/shm: the target writes the file on every input.
    static const std::string folder = ::access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp";
    static const std::string path = folder + "/zk-fuzz-un2-" + std::to_string(::getpid()) + ".un2";
    static const bool cleanup = std::atexit([] { std::remove(path.c_str()); }) == 0;
    (void)cleanup;
    return path;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    MemoryStream memory(data, size);
    CUN2Archive fromMemory;
    // Refused bytes leave no entries; the comparison below is what tells the two opens agree.
    (void)fromMemory.Open(memory);

    const std::string& path = ArchivePath();
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f)
        return 0;
    std::fwrite(data, 1, size, f);
    std::fclose(f);

    DataFileSystem dataFiles;
    if (!dataFiles.AddArchive(path))
        return 0;
    CUN2Archive archive;
    (void)archive.Open(path);
    if (archive.Entries().size() != fromMemory.Entries().size())
        std::abort();

    size_t opened = 0;
    for (const UN2Entry& entry : archive.Entries()) {
        if (++opened > 64)
            break;
        FileStream s = dataFiles.OpenFile(entry.name);
        if (!s.IsOpen())
            continue;
        // An opened entry lies inside the archive: its bytes are all there. The file
        // system serves the first entry of that name, which need not be this one.
        char buffer[256];
        uint32_t left = archive.EntrySize(archive.FindEntry(entry.name));
        while (left > 0) {
            const uint32_t want = left < sizeof buffer ? left : sizeof buffer;
            if (s.Read(buffer, want) != want)
                std::abort();
            left -= want;
        }
        s.ReadU32();
    }
    return 0;
}
