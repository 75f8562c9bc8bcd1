// SetAction: reading, checking, writing and signing a rating, report or withdrawal of a community set.
#include "game/SetAction.h"

#include "base/ByteReader.h"
#include "game/ProfileKey.h"
#include "game/SignedBody.h"

#include <cstring>
#include <utility>

namespace {

// Four bytes of magic are compared and written. The kMagic literal also holds a closing zero
// (sizeof is 5), so the length is given here rather than taken from the array.
constexpr size_t kMagicBytes = 4;
// With the lower bound of 1 in FitsItsKind, a rating's stars run 1..5. A rating of 0 or 6 stars is
// refused both when reading and when writing.
constexpr uint8_t kMaxStars = 5;
using signedbody::AppendLE;

// Stars and reason as the action allows them: a rating has 1..5 stars and no reason, a report a
// reason and no stars, a withdrawal neither.
bool FitsItsKind(SetActionKind kind, uint8_t stars, size_t reasonBytes)
{
    switch (kind) {
    case SetActionKind::Rating:
        return stars >= 1 && stars <= kMaxStars && reasonBytes == 0;
    case SetActionKind::Report:
        // A report needs a reason of 1..kMaxReasonBytes bytes. For example, a 500-byte reason
        // passes and a 501-byte one fails.
        return stars == 0 && reasonBytes >= 1 && reasonBytes <= setaction::kMaxReasonBytes;
    case SetActionKind::Withdraw:
        return stars == 0 && reasonBytes == 0;
    }
    // A kind value outside the three cases ends here and fits nothing.
    return false;
}

} // namespace

bool ParseSetAction(std::string_view bytes, SetAction& action, std::string& error)
{
    // The output is reset first, so a failed parse leaves no fields from an earlier call.
    action = SetAction {};
    std::string_view signedBytes;
    Ed25519Signature signature {};
    // Every later read works on signedBytes only, so the trailing signature is never taken for
    // fields.
    if (!signedbody::Split(bytes, setaction::kMaxBodyBytes, "the body", signedBytes, signature, error))
        return false;
    ByteReader in(signedBytes);
    std::string_view field;
    uint16_t version = 0;
    if (!in.Take(kMagicBytes, field) || field != std::string_view(setaction::kMagic, kMagicBytes)) {
        error = "not a set action";
        return false;
    }
    if (!in.U16(version) || version != setaction::kFormatVersion) {
        error = "unknown action format version";
        return false;
    }
    uint8_t kind = 0;
    uint16_t reasonBytes = 0;
    uint64_t at = 0;
    if (!in.Take(action.key.size(), field)) {
        error = "the body is cut short";
        return false;
    }
    std::memcpy(action.key.data(), field.data(), field.size());
    // The fields are read in their wire order. The reason's length may be up to 65535 here; its
    // limit of 500 is enforced later by FitsItsKind.
    if (!in.U64(action.setId) || !in.U8(kind) || !in.U8(action.stars) || !in.U16(reasonBytes)
        || !in.Take(reasonBytes, field)) {
        error = "the body is cut short";
        return false;
    }
    action.reason.assign(field);
    if (!in.U64(at)) {
        error = "the body is cut short";
        return false;
    }
    // The wire value is unsigned. The cast gives back the signed time that WriteSetAction wrote
    // with the reverse cast.
    action.at = static_cast<int64_t>(at);
    // The kind is range-checked only after the whole body has been read, so a cut body reports
    // "cut short" before "unknown action".
    if (kind < static_cast<uint8_t>(SetActionKind::Rating) || kind > static_cast<uint8_t>(SetActionKind::Withdraw)) {
        error = "unknown action";
        return false;
    }
    action.kind = static_cast<SetActionKind>(kind);
    // Set id 0 is refused, as in WriteSetAction. For example, a rating with 0 stars, or a
    // withdrawal with a reason, fails here.
    if (action.setId == 0 || !FitsItsKind(action.kind, action.stars, action.reason.size())) {
        error = "the set, stars or reason do not fit the action";
        return false;
    }
    if (!in.AtEnd()) {
        error = "bytes before the signature";
        return false;
    }
    // The bytes are kept as received, so VerifySetAction checks the signature over exactly them.
    action.signedBytes.assign(signedBytes);
    action.signature = signature;
    return true;
}

bool VerifySetAction(const SetAction& action)
{
    // An action built in memory and not parsed has empty signedBytes, so it never verifies.
    return !action.signedBytes.empty() && Ed25519Verify(action.key, action.signedBytes, action.signature);
}

bool WriteSetAction(const ProfileKey& key, const SetAction& action, std::string& bytes)
{
    // Bytes are cleared first, so every false return leaves them empty.
    bytes.clear();
    if (action.setId == 0 || !FitsItsKind(action.kind, action.stars, action.reason.size()))
        return false;
    std::string out(setaction::kMagic, kMagicBytes);
    AppendLE(out, setaction::kFormatVersion, 2);
    // The key written is the signing key's public half, not action.key, so the body's key matches
    // its signature.
    out.append(reinterpret_cast<const char*>(key.Public().data()), key.Public().size());
    AppendLE(out, action.setId, 8);
    AppendLE(out, static_cast<uint8_t>(action.kind), 1);
    AppendLE(out, action.stars, 1);
    // The size fits two bytes because FitsItsKind capped the reason at 500.
    AppendLE(out, action.reason.size(), 2);
    out += action.reason;
    AppendLE(out, static_cast<uint64_t>(action.at), 8);
    if (!signedbody::SignAndAppend(key, out))
        return false;
    bytes = std::move(out);
    return true;
}
