// Tests of the run upload body reader, its signature check and the folding of names.
#include "server/RunUpload.h"
#include "server/ScoreService.h"

#include <gtest/gtest.h>

namespace {

// A private key with every byte set to `byte`.
Ed25519PrivateKey Seed(uint8_t byte)
{
    Ed25519PrivateKey key;
    key.fill(byte);
    return key;
}

// A body laid out by hand: magic, version, key, name, runs, and 64 signature bytes (zeros).
std::string Body(const std::string& magic, uint16_t version, const std::string& name, uint8_t count,
    const std::vector<std::string>& runs, const std::string& extra = "")
{
    std::string body = magic;
    // The version goes in low byte first, so version 1 is the bytes 01 00.
    body += static_cast<char>(version & 0xFF);
    body += static_cast<char>(version >> 8);
    body += std::string(32, '\x11');
    body += static_cast<char>(name.size());
    body += name;
    // The count is written apart from the runs, so a case can state more runs than it sends.
    body += static_cast<char>(count);
    for (const std::string& run : runs) {
        const auto size = static_cast<uint32_t>(run.size());
        // Each run is preceded by its size in four bytes, low byte first; "R" gives 01 00 00 00
        // 'R'.
        for (int i = 0; i < 4; ++i)
            body += static_cast<char>((size >> (8 * i)) & 0xFF);
        body += run;
    }
    // `extra` lands between the last run and the signature bytes.
    return body + extra + std::string(64, '\0');
}

} // namespace

TEST(RunUploadReader, ReadsWhatWasWrittenAndChecksTheSignature)
{
    std::string body;
    // The name holds a byte above 0x7F, which must come back unchanged.
    ASSERT_TRUE(WriteRunUpload(Seed(7), "K\xE9vin", { "first", std::string(65000, 'x') }, body));
    RunUpload upload;
    std::string error;
    ASSERT_TRUE(ParseRunUpload(body, upload, error)) << error;
    Ed25519PublicKey key;
    ASSERT_TRUE(Ed25519PublicOf(Seed(7), key));
    EXPECT_EQ(upload.key, key);
    EXPECT_EQ(upload.name, "K\xE9vin");
    ASSERT_EQ(upload.runs.size(), 2u);
    EXPECT_EQ(upload.runs[0], "first");
    EXPECT_EQ(upload.runs[1].size(), 65000u);
    EXPECT_TRUE(VerifyRunUpload(upload));

    // Any byte changed under the signature breaks it.
    for (size_t at : { size_t(6), size_t(40), body.size() - 70, body.size() - 1 }) {
        std::string changed = body;
        changed[at] ^= 1;
        RunUpload other;
        // A changed byte may make the body unreadable, for instance in a length; only bodies that
        // still read must then fail the check.
        if (ParseRunUpload(changed, other, error)) {
            EXPECT_FALSE(VerifyRunUpload(other)) << "byte " << at;
        }
    }
}

TEST(RunUploadReader, RefusesMalformedBodies)
{
    const std::string run = "R";
    const struct {
        const char* what;
        std::string body;
    } cases[] = {
        { "empty", "" },
        { "shorter than a signature", std::string(63, 'Z') },
        { "wrong magic", Body("ZKUQ", 1, "Kim", 1, { run }) },
        { "version 2", Body("ZKUP", 2, "Kim", 1, { run }) },
        { "empty name", Body("ZKUP", 1, "", 1, { run }) },
        { "name of 101 bytes", Body("ZKUP", 1, std::string(101, 'a'), 1, { run }) },
        { "no runs", Body("ZKUP", 1, "Kim", 0, {}) },
        { "33 runs", Body("ZKUP", 1, "Kim", 33, std::vector<std::string>(33, run)) },
        { "an empty run", Body("ZKUP", 1, "Kim", 1, { "" }) },
        { "fewer runs than counted", Body("ZKUP", 1, "Kim", 2, { run }) },
        { "a byte before the signature", Body("ZKUP", 1, "Kim", 1, { run }, "!") },
        { "longer than 64 KiB", Body("ZKUP", 1, "Kim", 1, { std::string(65536, 'r') }) },
    };
    for (const auto& c : cases) {
        RunUpload upload;
        std::string error;
        EXPECT_FALSE(ParseRunUpload(c.body, upload, error)) << c.what;
        // Each refusal must also come with a reason.
        EXPECT_FALSE(error.empty()) << c.what;
    }
    // The same layout with sound fields reads.
    RunUpload upload;
    std::string error;
    // 100 name bytes read where 101 are refused, so 100 is the largest name taken.
    EXPECT_TRUE(ParseRunUpload(Body("ZKUP", 1, std::string(100, 'a'), 1, { run }), upload, error)) << error;
}

TEST(RunUploadReader, FoldsWindows1252Capitals)
{
    // ASCII capitals are lowered; digits, '-' and '_' stay.
    EXPECT_EQ(FoldName1252("KiM-9_Z"), "kim-9_z");
    EXPECT_EQ(FoldName1252("\xC0\xC9\xDE\xD7\xDF"), "\xE0\xE9\xFE\xD7\xDF"); // the times sign and sharp s stay
    // The Windows-1252 capitals outside the Latin-1 block fold onto their lowercase bytes.
    EXPECT_EQ(FoldName1252("\x8A\x8C\x8E\x9F"), "\x9A\x9C\x9E\xFF");
    // Lowercase bytes come out as they went in.
    EXPECT_EQ(FoldName1252("\xE9\x9A\xFF"), "\xE9\x9A\xFF");
}

TEST(RunUploadReader, OnlyTheRunsRouteTakesABody)
{
    // Only the runs path itself, bare or with scheme and host, allows a 65536-byte body; deeper
    // paths and other routes allow none.
    EXPECT_EQ(ScoreService::BodyLimit("/api/v1/runs"), 65536u);
    EXPECT_EQ(ScoreService::BodyLimit("http://scores.example:8080/api/v1/runs"), 65536u);
    EXPECT_EQ(ScoreService::BodyLimit("/api/v1/runs/abc"), 0u);
    EXPECT_EQ(ScoreService::BodyLimit("/myscore.php?enter"), 0u);
}
