// ScratchDir: a fresh temporary folder for one test, removed with everything in it afterwards.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

// Owns the path of one freshly made folder and removes it, with everything inside, when destroyed.
class ScratchDir {
public:
    ScratchDir()
    {
        // mkdtemp overwrites the trailing "XXXXXX" of this writable buffer in place and creates
        // the folder, so templ holds the real path afterwards.
        std::string templ = (std::filesystem::temp_directory_path() / "zk-test-XXXXXX").string();
        // Aborts because no test could run without its folder.
        if (::mkdtemp(templ.data()) == nullptr)
            std::abort();
        m_path = templ;
    }
    ~ScratchDir()
    {
        std::error_code ec;
        // The error_code overload keeps the destructor from throwing, and a failed removal is
        // ignored.
        std::filesystem::remove_all(m_path, ec);
    }
    // A copy would remove the same folder a second time.
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;

    // Host path of a file inside the folder ("a/b.dat").
    std::string operator/(const std::string& name) const { return m_path + "/" + name; }
    const std::string& Path() const { return m_path; }

    void Write(const std::string& name, const std::string& bytes) const
    {
        const std::filesystem::path p = *this / name;
        // Creates missing parent folders so nested names such as "a/b.dat" can be written.
        std::filesystem::create_directories(p.parent_path());
        std::ofstream(p, std::ios::binary) << bytes;
    }
    std::string Read(const std::string& name) const
    {
        std::ifstream in(*this / name, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    bool Exists(const std::string& name) const { return std::filesystem::exists(*this / name); }

private:
    std::string m_path;
};

// Little-endian byte builders for file fixtures.
inline std::string LE32(uint32_t v)
{
    // Lowest byte first: 0x01020304 gives the bytes 04 03 02 01.
    return std::string{static_cast<char>(v), static_cast<char>(v >> 8), static_cast<char>(v >> 16),
                       static_cast<char>(v >> 24)};
}
// A four-byte length followed by the bytes themselves: "ab" gives 02 00 00 00 'a' 'b'.
inline std::string LenStr(const std::string& s) { return LE32(static_cast<uint32_t>(s.size())) + s; }
