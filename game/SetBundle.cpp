// SetBundle: reading, checking, writing and signing a published set's bundle.
#include "game/SetBundle.h"

#include "base/ByteReader.h"
#include "game/CommunitySet.h"
#include "game/ProfileKey.h"
#include "game/SafeName.h"
#include "game/SignedBody.h"

#include <cstring>
#include <utility>

namespace {

// Four bytes of magic are compared and written. The kMagic literal also carries its closing zero.
constexpr size_t kMagicBytes = 4;
using signedbody::AppendLE;

// A length of `width` bytes within min..max, then that many bytes.
bool TakeField(ByteReader& in, int width, size_t min, size_t max, std::string& out)
{
    // A width of 1 or 2 reads a byte or a 16-bit length. Any other width reads a 32-bit length.
    uint32_t length = 0;
    bool read = false;
    if (width == 1) {
        uint8_t value = 0;
        read = in.U8(value);
        length = value;
    } else if (width == 2) {
        uint16_t value = 0;
        read = in.U16(value);
        length = value;
    } else {
        read = in.U32(length);
    }
    std::string_view bytes;
    // The length is checked against min..max before any bytes are taken. For example, an author
    // length of 0 fails the minimum of 1, and a level length of 70000 fails 65536.
    if (!read || length < min || length > max || !in.Take(length, bytes))
        return false;
    out.assign(bytes);
    return true;
}

bool ReadHeader(ByteReader& in, SetBundle& bundle, std::string& error)
{
    std::string_view field;
    uint16_t version = 0;
    if (!in.Take(kMagicBytes, field) || field != std::string_view(setbundle::kMagic, kMagicBytes)) {
        error = "not a set bundle";
        return false;
    }
    if (!in.U16(version) || version != setbundle::kFormatVersion) {
        error = "unknown bundle format version";
        return false;
    }
    if (!in.Take(bundle.key.size(), field)) {
        error = "the bundle is cut short";
        return false;
    }
    std::memcpy(bundle.key.data(), field.data(), field.size());
    // The author must be 1..100 bytes, the set's name 1..64 bytes, and the description 0..1000
    // bytes.
    if (!TakeField(in, 1, 1, setbundle::kMaxAuthorBytes, bundle.author)) {
        error = "the author's name is missing or too long";
        return false;
    }
    if (!TakeField(in, 1, 1, setbundle::kMaxNameBytes, bundle.name)) {
        error = "the set's name is missing or too long";
        return false;
    }
    if (!TakeField(in, 2, 0, setbundle::kMaxDescriptionBytes, bundle.description)) {
        error = "the description is cut short or too long";
        return false;
    }
    uint8_t licence = 0;
    // The licence byte must be 0..2. For example, 3 is refused as unknown.
    if (!in.U8(licence) || licence >= kSetLicenceCount) {
        error = "unknown licence";
        return false;
    }
    bundle.licence = static_cast<SetLicence>(licence);
    return true;
}

bool ReadLevels(ByteReader& in, SetBundle& bundle, std::string& error)
{
    uint8_t count = 0;
    // The level count must be 1..99, and 0 is refused.
    if (!in.U8(count) || count < 1 || count > setbundle::kMaxLevels) {
        error = "the level count is out of range";
        return false;
    }
    // The levels are sized from the count. Each one is then filled in order: its level bytes, then
    // its proof.
    bundle.levels.resize(count);
    for (uint8_t i = 0; i < count; ++i) {
        SetBundleLevel& level = bundle.levels[i];
        if (!TakeField(in, 4, 1, setbundle::kMaxLevelBytes, level.level)
            || !TakeField(in, 4, 1, setbundle::kMaxProofBytes, level.proof)) {
            // The error message numbers levels from 1.
            error = "level " + std::to_string(i + 1) + " is cut short or of a wrong length";
            return false;
        }
    }
    return true;
}

bool FieldsInRange(const SetBundle& bundle)
{
    // These checks repeat the ranges ParseSetBundle enforces, so a written bundle reads back.
    if (bundle.author.empty() || bundle.author.size() > setbundle::kMaxAuthorBytes || bundle.name.empty()
        || bundle.name.size() > setbundle::kMaxNameBytes || bundle.description.size() > setbundle::kMaxDescriptionBytes
        || static_cast<int>(bundle.licence) >= kSetLicenceCount || bundle.levels.empty()
        || bundle.levels.size() > setbundle::kMaxLevels)
        return false;
    for (const SetBundleLevel& level : bundle.levels)
        if (level.level.empty() || level.level.size() > setbundle::kMaxLevelBytes || level.proof.empty()
            || level.proof.size() > setbundle::kMaxProofBytes)
            return false;
    // The name rule is checked on writing only. ParseSetBundle leaves it to IsPublishableSetName.
    return IsPublishableSetName(bundle.name);
}

} // namespace

const char* SetLicenceId(SetLicence licence)
{
    switch (licence) {
    case SetLicence::CcBy40:
        return "CC-BY-4.0";
    case SetLicence::Cc010:
        return "CC0-1.0";
    case SetLicence::CcBySa40:
        // CcBySa40 breaks out to the shared return, which also answers any value outside the enum.
        break;
    }
    return "CC-BY-SA-4.0";
}

bool ParseSetBundle(std::string_view bytes, SetBundle& bundle, std::string& error)
{
    // The output is reset first, so a failed parse leaves no fields from an earlier call.
    bundle = SetBundle {};
    std::string_view signedBytes;
    Ed25519Signature signature {};
    if (!signedbody::Split(bytes, setbundle::kMaxBundleBytes, "the bundle", signedBytes, signature, error))
        return false;
    ByteReader in(signedBytes);
    if (!ReadHeader(in, bundle, error) || !ReadLevels(in, bundle, error))
        return false;
    // Any byte left after the last proof is refused.
    if (!in.AtEnd()) {
        error = "bytes between the levels and the signature";
        return false;
    }
    // The bytes are kept as read, so VerifySetBundle checks the signature over exactly them.
    bundle.signedBytes.assign(signedBytes);
    bundle.signature = signature;
    return true;
}

bool VerifySetBundle(const SetBundle& bundle)
{
    return !bundle.signedBytes.empty() && Ed25519Verify(bundle.key, bundle.signedBytes, bundle.signature);
}

bool IsPublishableSetName(const std::string& name)
{
    // The && evaluates IsSafePathName first. name[0] is read only once that has accepted the name.
    return IsSafePathName(name) && name[0] != kCommunitySetMark;
}

bool WriteSetBundle(const ProfileKey& key, const SetBundle& bundle, std::string& bytes)
{
    bytes.clear();
    if (!FieldsInRange(bundle))
        return false;
    std::string out(setbundle::kMagic, kMagicBytes);
    AppendLE(out, setbundle::kFormatVersion, 2);
    // The public key written is the signing key's, not bundle.key, so the body's key matches its
    // signature.
    out.append(reinterpret_cast<const char*>(key.Public().data()), key.Public().size());
    // The one-byte length fits because FieldsInRange capped the author at 100 bytes.
    AppendLE(out, bundle.author.size(), 1);
    out += bundle.author;
    AppendLE(out, bundle.name.size(), 1);
    out += bundle.name;
    AppendLE(out, bundle.description.size(), 2);
    out += bundle.description;
    AppendLE(out, static_cast<uint8_t>(bundle.licence), 1);
    // The level count fits a byte because FieldsInRange allows at most 99 levels.
    AppendLE(out, bundle.levels.size(), 1);
    for (const SetBundleLevel& level : bundle.levels) {
        AppendLE(out, level.level.size(), 4);
        out += level.level;
        AppendLE(out, level.proof.size(), 4);
        out += level.proof;
    }
    // The size is checked before signing. The 64 signature bytes must still fit in 256 KiB,
    // otherwise ParseSetBundle would refuse the result.
    if (out.size() + signedbody::kSignatureBytes > setbundle::kMaxBundleBytes || !signedbody::SignAndAppend(key, out))
        return false;
    bytes = std::move(out);
    return true;
}

Sha256Digest SetBundleHash(std::string_view bytes)
{
    // The hash covers every byte, signature included.
    return Sha256Of(bytes);
}
