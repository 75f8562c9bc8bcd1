// Ed25519: key pairs, signatures and their check, through OpenSSL's EVP interface (no signature code of our own).
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

using Ed25519PublicKey = std::array<uint8_t, 32>;
using Ed25519PrivateKey = std::array<uint8_t, 32>; // the 32-byte seed (RFC 8032), from which the public key follows
using Ed25519Signature = std::array<uint8_t, 64>;

struct Ed25519KeyPair {
    Ed25519PrivateKey privateKey {};
    Ed25519PublicKey publicKey {};
};

// A new key pair from the system's random source. False only when OpenSSL cannot make one.
[[nodiscard]] bool Ed25519Generate(Ed25519KeyPair& pair);
// The public key that belongs to a private key. False when OpenSSL refuses it.
[[nodiscard]] bool Ed25519PublicOf(const Ed25519PrivateKey& privateKey, Ed25519PublicKey& publicKey);
// Signs the message. False only when OpenSSL fails.
[[nodiscard]] bool Ed25519Sign(
    const Ed25519PrivateKey& privateKey, std::string_view message, Ed25519Signature& signature);
// True when the signature is the key's over exactly these bytes; false for any other input,
// a malformed key among them.
[[nodiscard]] bool Ed25519Verify(
    const Ed25519PublicKey& publicKey, std::string_view message, const Ed25519Signature& signature);
