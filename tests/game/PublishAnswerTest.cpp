// Tests of the reading of the score server's answer to a published set.
#include "game/PublishAnswer.h"

#include <gtest/gtest.h>

namespace {

// Tests write "HASH" in a body, and it is replaced by these 64 characters before parsing.
const std::string kHash(64, 'a');

// One answer body and what reading it must give. The defaults are the fields expected when the
// line carries no refusal code, level or text.
struct AnswerCase {
    const char* body;
    bool reads;
    PublishAnswer::Kind kind = PublishAnswer::Kind::Refused;
    PublishRefusal refusal = PublishRefusal::None;
    int level = 0;
    const char* text = "";
};

void PrintTo(const AnswerCase& c, std::ostream* os)
{
    *os << '"' << c.body << '"';
}

class PublishAnswerTest : public testing::TestWithParam<AnswerCase> { };

TEST_P(PublishAnswerTest, ReadsTheLineOrSaysWhyNot)
{
    const AnswerCase& c = GetParam();
    PublishAnswer answer;
    std::string error;
    std::string body = c.body;
    // Only the first "HASH" is replaced. "HASHa" becomes 65 characters, and the second line of the
    // two-line case keeps a literal "HASH".
    if (const size_t at = body.find("HASH"); at != std::string::npos)
        body.replace(at, 4, kHash);
    // When reading is meant to fail, only a non-empty error is checked.
    ASSERT_EQ(ParsePublishAnswer(body, answer, error), c.reads) << error;
    if (!c.reads) {
        EXPECT_FALSE(error.empty());
        return;
    }
    EXPECT_EQ(answer.kind, c.kind);
    EXPECT_EQ(answer.refusal, c.refusal);
    EXPECT_EQ(answer.level, c.level);
    EXPECT_EQ(answer.text, c.text);
}

using K = PublishAnswer::Kind;
using R = PublishRefusal;

// A published line is "published <id> <version> <hash>". The id and version must be decimal,
// non-zero and without leading zeros, and nothing may follow the hash or a single line end. A
// refused line carries a code, then a level from 1 to 99 for the codes bound to a level, then free
// text. A code this reader does not know becomes Other, and its words are kept as text.
INSTANTIATE_TEST_SUITE_P(Lines, PublishAnswerTest,
    testing::Values(AnswerCase { "published 12 3 HASH\n", true, K::Published },
        AnswerCase { "published 12 3 HASH", true, K::Published }, // no line end
        AnswerCase { "published 12 3 HASH\r\n", true, K::Published },
        AnswerCase { "refused set-name-taken another author has that set name\n", true, K::Refused, R::SetNameTaken, 0,
            "another author has that set name" },
        AnswerCase { "refused proof-does-not-complete 3 the replay does not complete\n", true, K::Refused,
            R::ProofDoesNotComplete, 3, "the replay does not complete" },
        AnswerCase { "refused level-does-not-read 99 no\n", true, K::Refused, R::LevelDoesNotRead, 99, "no" },
        AnswerCase { "refused proof-too-long 2\n", true, K::Refused, R::ProofTooLong, 2 }, // no text
        AnswerCase { "refused rate-limited\n", true, K::Refused, R::RateLimited },
        // A code of a later server is read, its level number is not looked for.
        AnswerCase { "refused shiny-new 4 words\n", true, K::Refused, R::Other, 0, "4 words" },
        AnswerCase { "", false }, AnswerCase { "published\n", false }, AnswerCase { "published 12 3\n", false },
        AnswerCase { "published 0 1 HASH\n", false }, AnswerCase { "published 12 0 HASH\n", false },
        AnswerCase { "published 012 1 HASH\n", false }, AnswerCase { "published -1 1 HASH\n", false },
        AnswerCase { "published 12 3 HASHa\n", false }, AnswerCase { "published 12 3 HASH 9\n", false },
        AnswerCase { "published 18446744073709551616 1 HASH\n", false }, // past uint64
        AnswerCase { "published 12 3 HASH\npublished 13 1 HASH\n", false },
        AnswerCase { "refused proof-malformed the proof\n", false }, // a level-bound code without its level
        AnswerCase { "refused proof-malformed 100 too far\n", false },
        AnswerCase { "refused proof-malformed 0 none\n", false }, AnswerCase { "refused Bad-Code text\n", false },
        AnswerCase { "refused \n", false }, AnswerCase { "refused malformed a\tb\n", false },
        AnswerCase { "accepted 12 3 HASH\n", false }));

// The largest values are accepted: the id is the uint64 maximum and the version the uint32
// maximum. The hex hash is read in order, so the final "ff" lands in hash[31] and the leading
// zeros in hash[0].
TEST(PublishAnswer, TheHashAndNumbersAreRead)
{
    PublishAnswer answer;
    std::string error;
    ASSERT_TRUE(
        ParsePublishAnswer("published 18446744073709551615 4294967295 " + std::string(62, '0') + "ff\n", answer, error))
        << error;
    EXPECT_EQ(answer.id, 18446744073709551615u);
    EXPECT_EQ(answer.version, 4294967295u);
    EXPECT_EQ(answer.hash[31], 0xff);
    EXPECT_EQ(answer.hash[0], 0);
}

} // namespace
