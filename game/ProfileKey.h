// ProfileKey: a profile's Ed25519 key for the score server - its file in the user folder, made on the first upload.
#pragma once

#include "base/Ed25519.h"

#include <string>
#include <string_view>

// The key proves to the score server that runs sent under the profile's name come from the
// player who first used that name there. It lives in the user folder as
//   keys/<profile>.key
// (the profile's name in UTF-8, as for its other files): the 32-byte private seed as 64
// hexadecimal digits on one line, ending in a line feed; mode 0600 in a folder of mode 0700,
// written under a temporary name and renamed, so it is whole or absent.
//
// A key file that does not read is set aside as ".bad" with a notice and is never replaced
// silently: while "keys/<profile>.key.bad" exists no new key is made, since the player may
// want it back (a new key cannot use the name the old one claimed). The player puts the file
// back or removes it.
class ProfileKey {
public:
    enum class Status {
        Ready, // the key is read (or made)
        Missing, // the profile has no key yet
        KeptAside, // a damaged key waits as ".bad" (set aside now or earlier); nothing is made
        Failed, // the name cannot be a file name, or a new key could not be made or written
    };

    // "keys\<profile>.key", relative to the user folder (program file-name form).
    static std::string FileName(const std::string& profile);
    // The file's text for a seed: 64 lower-case hexadecimal digits and a line feed.
    static std::string Text(const Ed25519PrivateKey& seed);
    // Reads a key file's bytes: exactly 64 hexadecimal digits (either case), then one line feed
    // (optional, after an optional carriage return). False with error saying why.
    [[nodiscard]] static bool Parse(std::string_view bytes, Ed25519PrivateKey& seed, std::string& error);

    // Reads the profile's key. Missing when neither the key file nor a set-aside one exists;
    // KeptAside when a damaged file was set aside now (with a notice) or before.
    [[nodiscard]] static Status Load(const std::string& profile, ProfileKey& key);
    // Load, and when the key is Missing makes one and writes its file.
    [[nodiscard]] static Status LoadOrMake(const std::string& profile, ProfileKey& key);
    // Removes the profile's key file, as when the profile is deleted (a set-aside ".bad" stays:
    // it is the player's to keep or remove). True when a file was removed.
    static bool Delete(const std::string& profile);

    // The key for a seed. False when OpenSSL refuses it.
    [[nodiscard]] bool FromSeed(const Ed25519PrivateKey& seed);
    const Ed25519PublicKey& Public() const { return m_pair.publicKey; }
    [[nodiscard]] bool Sign(std::string_view message, Ed25519Signature& signature) const;

private:
    Ed25519KeyPair m_pair;
};
