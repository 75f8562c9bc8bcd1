// un2pack: packs a folder into a UN2 archive (names relative to the folder, with backslashes) and lists one.
#include "files/UN2Archive.h"
#include "base/Stream.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Exit status 2 marks wrong usage, as in main.
int Usage()
{
    std::fprintf(stderr,
        "usage: un2pack pack <folder> <archive>   pack every file below folder\n"
        "       un2pack list <archive>            show offset, size and name of each entry\n");
    return 2;
}

int Pack(const std::string& folder, const std::string& archive)
{
    std::error_code ec;
    // The error_code overloads report failures through ec instead of throwing.
    if (!fs::is_directory(folder, ec)) {
        std::fprintf(stderr, "un2pack: %s is not a folder\n", folder.c_str());
        return 1;
    }
    // The archive path is made canonical before it need exist, so it can be compared with the
    // canonical path of each file found.
    const fs::path target = fs::weakly_canonical(archive, ec);
    std::vector<UN2File> files;
    for (auto it = fs::recursive_directory_iterator(folder, ec); !ec && it != fs::recursive_directory_iterator();
         it.increment(ec)) {
        if (!it->is_regular_file())
            continue;
        // This call shares ec with the iterator, so a failure here also ends the loop and is
        // reported as a scan error.
        if (fs::weakly_canonical(it->path(), ec) == target)
            continue; // the archive being written inside the folder it packs
        UN2File file;
        // The name is made relative to the folder with forward slashes and then switched to
        // backslashes; for example sub/a.txt becomes sub\a.txt.
        file.name = fs::relative(it->path(), folder).generic_string();
        std::replace(file.name.begin(), file.name.end(), '/', '\\');
        std::ifstream in(it->path(), std::ios::binary);
        // The whole file is read; reaching end of file is the expected way for the read to stop,
        // which is why eof is accepted below.
        file.data.assign(std::istreambuf_iterator<char>(in), {});
        if (!in.good() && !in.eof()) {
            std::fprintf(stderr, "un2pack: cannot read %s\n", it->path().c_str());
            return 1;
        }
        files.push_back(std::move(file));
    }
    if (ec) {
        std::fprintf(stderr, "un2pack: cannot scan %s: %s\n", folder.c_str(), ec.message().c_str());
        return 1;
    }
    // Byte-wise name order keeps archives of the same folder identical.
    std::sort(files.begin(), files.end(), [](const UN2File& a, const UN2File& b) { return a.name < b.name; });

    // Built in memory first, so a failure leaves any existing archive untouched.
    MemoryStream bytes;
    if (!WriteUN2(bytes, files)) {
        std::fprintf(stderr, "un2pack: the files do not fit into one archive (4 GiB at most)\n");
        return 1;
    }
    FileStream out;
    if (!out.Open(archive, SM_WRITE)) {
        std::fprintf(stderr, "un2pack: cannot create %s\n", archive.c_str());
        return 1;
    }
    const std::string& data = bytes.Bytes();
    // The archive's size fits in 32 bits once WriteUN2 has accepted the files, so the cast keeps
    // every byte.
    if (out.Write(data.data(), static_cast<uint32_t>(data.size())) != data.size() || !out.Flush()) {
        std::fprintf(stderr, "un2pack: writing %s failed; the old file is kept\n", archive.c_str());
        return 1;
    }
    out.Close();
    std::printf("%zu files packed into %s\n", files.size(), archive.c_str());
    return 0;
}

int List(const std::string& archive)
{
    CUN2Archive reader;
    if (!reader.Open(archive)) {
        std::fprintf(stderr, "un2pack: %s is not a UN2 archive\n", archive.c_str());
        return 1;
    }
    FileStream file(archive, SM_READ);
    // A negative size from a failed query is clamped to 0, which marks every entry with nonzero
    // offset plus size as outside.
    const uint64_t size = static_cast<uint64_t>(std::max<int64_t>(file.Size(), 0));
    int damaged = 0;
    for (const UN2Entry& e : reader.Entries()) {
        // The sum is taken in 64 bits so it cannot wrap; offset 0xFFFFFFF0 plus size 0x20 would
        // wrap to 0x10 in 32 bits.
        const bool outside = uint64_t { e.offset } + e.size > size;
        damaged += outside;
        std::printf("%10u %10u %s%s\n", e.offset, e.size, e.name.c_str(), outside ? "  (outside the archive)" : "");
    }
    std::printf("%zu entries\n", reader.Entries().size());
    // Any entry reaching past the end of the file makes the listing exit with status 1.
    return damaged ? 1 : 0;
}

} // namespace

int main(int argc, char** argv)
{
    // The argument count must match the command exactly; anything else prints the usage.
    if (argc == 4 && std::string(argv[1]) == "pack")
        return Pack(argv[2], argv[3]);
    if (argc == 3 && std::string(argv[1]) == "list")
        return List(argv[2]);
    return Usage();
}
