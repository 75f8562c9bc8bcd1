// RunUpload: reading, checking and writing the upload body, and the name folding.
#include "server/RunUpload.h"

#include <cstring>

namespace {

constexpr char kMagic[4] = { 'Z', 'K', 'U', 'P' };
constexpr size_t kSignatureBytes = 64;

// Reads from the front of a view, refusing to go past its end.
class Cursor {
public:
    explicit Cursor(std::string_view bytes)
        : m_bytes(bytes)
    {
    }
    bool Take(size_t count, std::string_view& out)
    {
        // m_at never passes the size, so this subtraction cannot wrap; a count larger than what is
        // left is refused instead of computing m_at + count.
        if (m_bytes.size() - m_at < count)
            return false;
        out = m_bytes.substr(m_at, count);
        m_at += count;
        return true;
    }
    bool Number(size_t width, uint32_t& value)
    {
        std::string_view raw;
        if (!Take(width, raw))
            return false;
        value = 0;
        // Little-endian: the last byte is shifted in first, so bytes 01 00 give 1 and 00 01 give
        // 256; callers use widths of at most 4, so the value fits in 32 bits.
        for (size_t i = width; i-- > 0;)
            value = (value << 8) | static_cast<uint8_t>(raw[i]);
        return true;
    }
    size_t Left() const { return m_bytes.size() - m_at; }

private:
    std::string_view m_bytes;
    size_t m_at = 0;
};

void AppendNumber(std::string& out, uint32_t value, size_t width)
{
    for (size_t i = 0; i < width; ++i)
        out += static_cast<char>((value >> (8 * i)) & 0xFF);
}

} // namespace

bool ParseRunUpload(std::string_view body, RunUpload& upload, std::string& error)
{
    // The result is reset first, so nothing from an earlier parse survives a refusal.
    upload = RunUpload {};
    if (body.size() > RunUpload::kMaxBodyBytes) {
        error = "the body is too long";
        return false;
    }
    if (body.size() < kSignatureBytes) {
        error = "the body is cut short";
        return false;
    }
    // The signature is always the last 64 bytes, whatever the fields say; every field is then read
    // only from the bytes before it, and the final Left check refuses anything the fields do not
    // account for.
    upload.signedBytes = body.substr(0, body.size() - kSignatureBytes);
    std::memcpy(upload.signature.data(), body.data() + upload.signedBytes.size(), kSignatureBytes);

    Cursor in(upload.signedBytes);
    std::string_view field;
    uint32_t number = 0;
    if (!in.Take(4, field) || std::memcmp(field.data(), kMagic, 4) != 0) {
        error = "not a run upload";
        return false;
    }
    if (!in.Number(2, number) || number != RunUpload::kFormatVersion) {
        error = "unknown upload format version";
        return false;
    }
    if (!in.Take(upload.key.size(), field)) {
        error = "the body is cut short";
        return false;
    }
    std::memcpy(upload.key.data(), field.data(), field.size());
    // The length byte is checked against 1..100 before its bytes are taken; a zero length is
    // refused as a missing name.
    if (!in.Number(1, number) || number < 1 || number > RunUpload::kMaxNameBytes || !in.Take(number, field)) {
        error = "the name is missing or too long";
        return false;
    }
    upload.name.assign(field);
    uint32_t count = 0;
    if (!in.Number(1, count) || count < 1 || count > RunUpload::kMaxRuns) {
        error = "the run count is out of range";
        return false;
    }
    for (uint32_t i = 0; i < count; ++i) {
        if (!in.Number(4, number) || number < 1 || number > RunUpload::kMaxRunBytes || !in.Take(number, field)) {
            error = "run " + std::to_string(i + 1) + " is cut short or of a wrong length";
            return false;
        }
        // Each run is a view into body, so body must stay alive while the runs are used.
        upload.runs.push_back(field);
    }
    if (in.Left() != 0) {
        error = "bytes between the runs and the signature";
        return false;
    }
    return true;
}

bool VerifyRunUpload(const RunUpload& upload)
{
    return Ed25519Verify(upload.key, upload.signedBytes, upload.signature);
}

bool WriteRunUpload(const Ed25519PrivateKey& privateKey, const std::string& name, const std::vector<std::string>& runs,
    std::string& body)
{
    Ed25519PublicKey key {};
    // On any false return, body may already hold part of the output and is not a usable upload.
    if (name.empty() || name.size() > RunUpload::kMaxNameBytes || runs.empty() || runs.size() > RunUpload::kMaxRuns
        || !Ed25519PublicOf(privateKey, key))
        return false;
    body.assign(kMagic, sizeof kMagic);
    AppendNumber(body, RunUpload::kFormatVersion, 2);
    body.append(reinterpret_cast<const char*>(key.data()), key.size());
    AppendNumber(body, static_cast<uint32_t>(name.size()), 1);
    body += name;
    AppendNumber(body, static_cast<uint32_t>(runs.size()), 1);
    for (const std::string& run : runs) {
        if (run.empty() || run.size() > RunUpload::kMaxRunBytes)
            return false;
        AppendNumber(body, static_cast<uint32_t>(run.size()), 4);
        body += run;
    }
    Ed25519Signature signature {};
    // The signature covers every byte appended so far, exactly the bytes ParseRunUpload later
    // takes as signedBytes.
    if (!Ed25519Sign(privateKey, body, signature))
        return false;
    body.append(reinterpret_cast<const char*>(signature.data()), signature.size());
    return true;
}

std::string FoldName1252(std::string_view name)
{
    std::string folded(name);
    for (char& c : folded) {
        const auto byte = static_cast<uint8_t>(c);
        // Each byte is mapped on its own: 'A' (0x41) becomes 0x61, 0xC9 becomes 0xE9, 0x8A becomes
        // 0x9A and 0x9F becomes 0xFF; every other byte, lower-case ones included, stays as it is.
        if ((byte >= 'A' && byte <= 'Z') || (byte >= 0xC0 && byte <= 0xDE && byte != 0xD7))
            c = static_cast<char>(byte + 0x20);
        else if (byte == 0x8A || byte == 0x8C || byte == 0x8E)
            c = static_cast<char>(byte + 0x10);
        else if (byte == 0x9F)
            c = static_cast<char>(0xFF);
    }
    return folded;
}
