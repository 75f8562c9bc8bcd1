// ProfileKey: reading, making and removing a profile's key file.
#include "game/ProfileKey.h"

#include "base/Codepage.h"
#include "base/DamagedFile.h"
#include "base/HostPath.h"
#include "base/TextCoding.h"
#include "base/UserNotice.h"
#include "files/UserFolder.h"
#include "game/GameFiles.h"
#include "game/SafeName.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>

namespace {

// The folder under the user folder that holds the key file of every profile; FileName joins it
// with the profile's name and kEnding.
constexpr char kFolder[] = "keys";
constexpr char kEnding[] = ".key";
// Load looks for the key path with this ending added, so a key set aside earlier still reads as
// KeptAside rather than Missing, and no new key is made over it.
constexpr char kKeptEnding[] = ".bad";
// A key file is 66 bytes at most; a longer read only has to show that it is too long.
constexpr uint32_t kReadBytes = 128;

// An error while checking counts as absent, since the error_code overload of exists returns false
// instead of throwing.
bool FileExists(const std::string& path)
{
    std::error_code failed;
    return std::filesystem::exists(HostPath(path), failed);
}

// Writes the secret under a temporary name made with mode 0600 (mkstemp), then renames it into
// place: the seed is never readable by others, not even for a moment, and never half written.
bool WriteSecretFile(const std::string& hostPath, const std::string& bytes)
{
    // mkstemp replaces the six X characters in place, which is why the name is held in a writable
    // std::string.
    std::string temp = hostPath + ".tmp-XXXXXX";
    const int fd = ::mkstemp(temp.data());
    if (fd < 0)
        return false;
    size_t written = 0;
    while (written < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + written, bytes.size() - written);
        // A write cut short by a signal is retried. Any other failure, or a write of zero bytes,
        // ends the loop with written short, which makes whole false.
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        written += static_cast<size_t>(n);
    }
    // fsync runs only when every byte was written, so the data is on disk before the rename makes
    // it visible under the final name.
    const bool whole = written == bytes.size() && ::fsync(fd) == 0;
    // The descriptor is closed on every path. Rename is tried only after a whole write and a
    // successful close, and on any failure the temporary file is unlinked so no part of the secret
    // is left behind.
    if (::close(fd) != 0 || !whole || std::rename(temp.c_str(), hostPath.c_str()) != 0) {
        ::unlink(temp.c_str());
        return false;
    }
    return true;
}

// Sets a key file that does not read aside, with the notice that says where it went.
void SetAside(const std::string& path, const std::string& why)
{
    // Kept() decides which notice kind is posted and whether the kept copy's name is listed beside
    // the host path.
    const DamagedFile damaged = SetDamagedFileAside(path);
    const std::string line = damaged.Describe(why, "no runs are sent until it is put back or removed");
    if (damaged.Kept())
        PostNotice("damaged:" + path, { NoticeKind::KeyKept, { damaged.host, damaged.kept }, line });
    else
        PostNotice("damaged:" + path, { NoticeKind::KeyLost, { damaged.host }, line });
}

} // namespace

std::string ProfileKey::FileName(const std::string& profile)
{
    // Example: profile "Ann" gives "keys\Ann.key". The backslash is the program's file-name form,
    // and the name is turned into UTF-8 to match the profile's other files.
    return std::string(kFolder) + "\\" + Utf8From1252(profile) + kEnding;
}

std::string ProfileKey::Text(const Ed25519PrivateKey& seed)
{
    return HexEncode(std::string_view(reinterpret_cast<const char*>(seed.data()), seed.size())) + "\n";
}

bool ProfileKey::Parse(std::string_view bytes, Ed25519PrivateKey& seed, std::string& error)
{
    // digits is 64 for a 32-byte seed. Example: 66 bytes ending in "\r\n" leave rest "\r\n", which
    // is cleared below and accepted; 65 bytes ending in "x" leave rest "x" and are refused as
    // followed by other bytes.
    const size_t digits = seed.size() * 2;
    std::string_view rest = bytes.size() >= digits ? bytes.substr(digits) : std::string_view();
    if (rest == "\r\n" || rest == "\n")
        rest = {};
    std::string decoded;
    if (bytes.size() < digits || !rest.empty()) {
        error = bytes.size() < digits ? "the key is too short" : "the key is followed by other bytes";
        return false;
    }
    // The size check catches a decode that yields other than 32 bytes. seed is written only after
    // every check has passed, so a failed parse leaves it untouched.
    if (!HexDecode(bytes.substr(0, digits), decoded) || decoded.size() != seed.size()) {
        error = "the key holds a character that is no hexadecimal digit";
        return false;
    }
    for (size_t i = 0; i < seed.size(); ++i)
        seed[i] = static_cast<uint8_t>(decoded[i]);
    return true;
}

ProfileKey::Status ProfileKey::Load(const std::string& profile, ProfileKey& key)
{
    // An unsafe name returns Failed before any path is built or any file is touched.
    if (!IsSafePathName(profile))
        return Status::Failed;
    const std::string path = UserFolder() + FileName(profile);
    std::string bytes;
    // A failed read is not an error here; it means there is no usable key file, and the set-aside
    // copy decides between KeptAside and Missing.
    if (!ReadFileBytes(path, kReadBytes, bytes))
        return FileExists(path + kKeptEnding) ? Status::KeptAside : Status::Missing;
    Ed25519PrivateKey seed {};
    std::string why;
    // The damaged file is moved aside with a notice, so when it was kept the next Load finds only
    // the ".bad" copy and again returns KeptAside.
    if (!Parse(bytes, seed, why)) {
        SetAside(path, why);
        return Status::KeptAside;
    }
    // key changes only when FromSeed succeeds; on refusal it keeps its previous pair.
    if (!key.FromSeed(seed)) {
        SetAside(path, "the key is refused by the signature library");
        return Status::KeptAside;
    }
    return Status::Ready;
}

ProfileKey::Status ProfileKey::LoadOrMake(const std::string& profile, ProfileKey& key)
{
    const Status status = Load(profile, key);
    // Only Missing leads to a new key. KeptAside, Failed and Ready are returned as they are, so a
    // set-aside key is never replaced.
    if (status != Status::Missing)
        return status;
    Ed25519KeyPair pair;
    if (!Ed25519Generate(pair))
        return Status::Failed;
    // UserWritePath makes the keys folder; only the player may look into it.
    const std::string host = HostPath(UserWritePath(FileName(profile)));
    ::chmod(HostDirName(host).c_str(), 0700);
    if (!WriteSecretFile(host, Text(pair.privateKey))) {
        NoticeSaveFailed(host, std::strerror(errno));
        return Status::Failed;
    }
    // key.m_pair is set only after the file was written, so Ready from here means the key in
    // memory is the one on disk.
    key.m_pair = pair;
    return Status::Ready;
}

bool ProfileKey::Delete(const std::string& profile)
{
    if (!IsSafePathName(profile))
        return false;
    std::error_code failed;
    // The error_code overload of remove returns false both when no file existed and when removal
    // failed; the ".bad" copy is never touched.
    return std::filesystem::remove(HostPath(UserFolder() + FileName(profile)), failed);
}

bool ProfileKey::FromSeed(const Ed25519PrivateKey& seed)
{
    Ed25519KeyPair pair;
    pair.privateKey = seed;
    // m_pair changes only after the public key was derived, so a refused seed leaves the object as
    // it was.
    if (!Ed25519PublicOf(seed, pair.publicKey))
        return false;
    m_pair = pair;
    return true;
}

bool ProfileKey::Sign(std::string_view message, Ed25519Signature& signature) const
{
    return Ed25519Sign(m_pair.privateKey, message, signature);
}
