// Ed25519: OpenSSL's one-shot EVP_DigestSign and EVP_DigestVerify over raw 32-byte keys.
#include "base/Ed25519.h"

#include <memory>
#include <openssl/evp.h>

namespace {

// Deleters that let each OpenSSL key and digest context be freed on every return path, the early
// failure returns included.
struct KeyFree {
    void operator()(EVP_PKEY* key) const { EVP_PKEY_free(key); }
};
struct ContextFree {
    void operator()(EVP_MD_CTX* context) const { EVP_MD_CTX_free(context); }
};
using KeyPtr = std::unique_ptr<EVP_PKEY, KeyFree>;
using ContextPtr = std::unique_ptr<EVP_MD_CTX, ContextFree>;

// Builds an OpenSSL key from the 32-byte seed; the pointer is null when OpenSSL rejects it, and
// each caller tests for that before use.
KeyPtr PrivateKey(const Ed25519PrivateKey& seed)
{
    return KeyPtr(EVP_PKEY_new_raw_private_key(EVP_PKEY_ED25519, nullptr, seed.data(), seed.size()));
}

} // namespace

bool Ed25519Generate(Ed25519KeyPair& pair)
{
    EVP_PKEY* raw = nullptr;
    // The generation context is only needed to make the key, so it is freed before the result is
    // checked; from then on KeyPtr owns the new key.
    EVP_PKEY_CTX* context = EVP_PKEY_CTX_new_id(EVP_PKEY_ED25519, nullptr);
    const bool made = context && EVP_PKEY_keygen_init(context) > 0 && EVP_PKEY_keygen(context, &raw) > 0;
    EVP_PKEY_CTX_free(context);
    KeyPtr key(raw);
    if (!made || !key)
        return false;
    // The raw getters take the buffer's capacity in and give the written length back; demanding
    // exactly 32 bytes for each half means the pair is never left partly filled.
    size_t privateLength = pair.privateKey.size();
    size_t publicLength = pair.publicKey.size();
    return EVP_PKEY_get_raw_private_key(key.get(), pair.privateKey.data(), &privateLength) > 0
        && privateLength == pair.privateKey.size()
        && EVP_PKEY_get_raw_public_key(key.get(), pair.publicKey.data(), &publicLength) > 0
        && publicLength == pair.publicKey.size();
}

bool Ed25519PublicOf(const Ed25519PrivateKey& privateKey, Ed25519PublicKey& publicKey)
{
    KeyPtr key = PrivateKey(privateKey);
    size_t length = publicKey.size();
    return key && EVP_PKEY_get_raw_public_key(key.get(), publicKey.data(), &length) > 0 && length == publicKey.size();
}

bool Ed25519Sign(const Ed25519PrivateKey& privateKey, std::string_view message, Ed25519Signature& signature)
{
    KeyPtr key = PrivateKey(privateKey);
    ContextPtr context(EVP_MD_CTX_new());
    // Ed25519 signs the whole message in one call, so no digest is named (the null arguments) and
    // no update calls follow.
    if (!key || !context || EVP_DigestSignInit(context.get(), nullptr, nullptr, nullptr, key.get()) <= 0)
        return false;
    size_t length = signature.size();
    return EVP_DigestSign(context.get(), signature.data(), &length,
               reinterpret_cast<const unsigned char*>(message.data()), message.size())
        > 0
        && length == signature.size();
}

bool Ed25519Verify(const Ed25519PublicKey& publicKey, std::string_view message, const Ed25519Signature& signature)
{
    KeyPtr key(EVP_PKEY_new_raw_public_key(EVP_PKEY_ED25519, nullptr, publicKey.data(), publicKey.size()));
    ContextPtr context(EVP_MD_CTX_new());
    if (!key || !context || EVP_DigestVerifyInit(context.get(), nullptr, nullptr, nullptr, key.get()) <= 0)
        return false;
    // EVP_DigestVerify gives 1 for a good signature, 0 for a bad one and a negative value on
    // error; only 1 counts as valid.
    return EVP_DigestVerify(context.get(), signature.data(), signature.size(),
               reinterpret_cast<const unsigned char*>(message.data()), message.size())
        == 1;
}
