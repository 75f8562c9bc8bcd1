// Tests of SHA-256 against the standard's test vectors.
#include "base/Sha256.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(Sha256, StandardVectors)
{
    // The vectors cover empty input, one block, messages that need two blocks, and a million
    // bytes, which exercises many calls of the block step.
    const struct {
        std::string input;
        const char* digest;
    } cases[] = {
        { "", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855" },
        { "abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad" },
        { "abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
            "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1" },
        { "abcdefghbcdefghicdefghijdefghijkefghijklfghijklmghijklmnhijklmnoijklmnopjklmnopqklmnopqrlmnopqrsmnopqrstnopq"
          "rstu",
            "cf5b16a778af8380036ce59e7b0492370b249b11e8f07a51afac45037afee9d1" },
        { std::string(1000000, 'a'), "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0" },
        // 55 and 56 bytes: the length still fits the last block, and then no longer does.
        { std::string(55, 'a'), "9f4390f8d30c2dd92ec9f095b65e2b9ae9b0a925a5258e241c9f1e910f734318" },
        { std::string(56, 'a'), "b35439a4ac6f0948b6d6f9e3c6af0f5f590ce20f1bde7090ef7970686ec6738a" },
    };
    for (const auto& c : cases)
        EXPECT_EQ(Sha256Hex(Sha256Of(c.input)), c.digest) << c.input.size() << " bytes";
}

TEST(Sha256, PiecesGiveTheDigestOfTheWhole)
{
    std::string bytes;
    // Since 7 and 256 share no factor, the values i * 7 run through every byte value before
    // repeating.
    for (int i = 0; i < 1000; ++i)
        bytes += static_cast<char>(i * 7);
    // Piece sizes sit around the 64-byte block: one byte, one short of a block, a whole block, one
    // over, and 333, whose last piece holds only 1 byte because 1000 = 3 × 333 + 1.
    for (const size_t piece : { size_t { 1 }, size_t { 63 }, size_t { 64 }, size_t { 65 }, size_t { 333 } }) {
        Sha256 hash;
        for (size_t at = 0; at < bytes.size(); at += piece)
            hash.Add(std::string_view(bytes).substr(at, piece));
        // Finish after many Add calls must equal the one-shot digest, so no bytes may be lost or
        // doubled where pieces meet a block edge.
        EXPECT_EQ(hash.Finish(), Sha256Of(bytes)) << piece;
    }
}

} // namespace
