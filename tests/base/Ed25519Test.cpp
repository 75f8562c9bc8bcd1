// Tests of Ed25519 signing against RFC 8032's test vectors, and of refusals.
#include "base/Ed25519.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Turns the first 2N hex digits into N bytes; the text must hold at least that many digits, since
// std::stoi throws on an empty piece.
template <size_t N> std::array<uint8_t, N> FromHex(const std::string& hex)
{
    std::array<uint8_t, N> bytes {};
    for (size_t i = 0; i < N; ++i)
        bytes[i] = static_cast<uint8_t>(std::stoi(hex.substr(2 * i, 2), nullptr, 16));
    return bytes;
}

// Unlike FromHex, the length follows the text; the empty message of the first vector gives an
// empty string, and an odd last digit is ignored.
std::string BytesFromHex(const std::string& hex)
{
    std::string bytes;
    for (size_t i = 0; i + 1 < hex.size(); i += 2)
        bytes += static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16));
    return bytes;
}

TEST(Ed25519, Rfc8032Vectors)
{
    // Each case gives a 32-byte secret, the public key it must yield, a message in hex and the
    // 64-byte signature it must yield.
    const struct {
        const char* secret;
        const char* publicKey;
        const char* message;
        const char* signature;
    } cases[] = {
        { "9d61b19deffd5a60ba844af492ec2cc44449c5697b326919703bac031cae7f60",
            "d75a980182b10ab7d54bfed3c964073a0ee172f3daa62325af021a68f707511a", "",
            "e5564300c360ac729086e2cc806e828a84877f1eb8e5d974d873e065224901555fb8821590a33bacc61e39701cf9b46bd25bf5f059"
            "5"
            "bbe24655141438e7a100b" },
        { "4ccd089b28ff96da9db6c346ec114e0f5b8a319f35aba624da8cf6ed4fb8a6fb",
            "3d4017c3e843895a92b70aa74d1b7ebc9c982ccf2ec4968cc0cd55f12af4660c", "72",
            "92a009a9f0d4cab8720e820b5f642540a2b27b5416503f8fb3762223ebdb69da085ac1e43e15996e458f3613d0f11d8c387b2eaeb4"
            "3"
            "02aeeb00d291612bb0c00" },
    };
    for (const auto& c : cases) {
        const auto secret = FromHex<32>(c.secret);
        Ed25519PublicKey publicKey {};
        // The public key is derived from the secret alone and must match the vector exactly.
        ASSERT_TRUE(Ed25519PublicOf(secret, publicKey));
        EXPECT_EQ(publicKey, FromHex<32>(c.publicKey));
        Ed25519Signature signature {};
        // An exact match is possible because Ed25519 signing is deterministic: the same secret and
        // message always give the same signature.
        ASSERT_TRUE(Ed25519Sign(secret, BytesFromHex(c.message), signature));
        EXPECT_EQ(signature, FromHex<64>(c.signature));
        EXPECT_TRUE(Ed25519Verify(publicKey, BytesFromHex(c.message), signature));
    }
}

TEST(Ed25519, RefusesAnyChange)
{
    Ed25519KeyPair pair, other;
    // Two fresh pairs with different public keys show that Generate does not hand out a fixed key.
    ASSERT_TRUE(Ed25519Generate(pair));
    ASSERT_TRUE(Ed25519Generate(other));
    EXPECT_NE(pair.publicKey, other.publicKey);
    const std::string message = "a run of level 3";
    Ed25519Signature signature {};
    ASSERT_TRUE(Ed25519Sign(pair.privateKey, message, signature));
    EXPECT_TRUE(Ed25519Verify(pair.publicKey, message, signature));

    // Each refusal below changes exactly one input against the signature that verified just above.
    EXPECT_FALSE(Ed25519Verify(other.publicKey, message, signature)) << "another key";
    EXPECT_FALSE(Ed25519Verify(pair.publicKey, message + " ", signature)) << "a longer message";
    EXPECT_FALSE(Ed25519Verify(pair.publicKey, "a run of level 4", signature)) << "a changed message";
    Ed25519Signature flipped = signature;
    // Byte 10 lies in the first 32 bytes of the signature, so a single flipped bit there must be
    // enough for a refusal.
    flipped[10] ^= 1;
    EXPECT_FALSE(Ed25519Verify(pair.publicKey, message, flipped)) << "a changed signature";
    Ed25519PublicKey notAPoint {};
    notAPoint.fill(0xff);
    // Verify must answer false, not fail, when the key bytes cannot be decoded at all.
    EXPECT_FALSE(Ed25519Verify(notAPoint, message, signature)) << "a key that is no curve point";
}

} // namespace
