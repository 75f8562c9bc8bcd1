// Tests of the response reader: status line, headers, body end, pieces of any size and the bounds.
#include "net/HttpResponseReader.h"
#include "net/HttpError.h"

#include <gtest/gtest.h>

namespace {

// Reads the bytes in pieces of `piece` bytes.
HttpMessage ReadInPieces(const std::string& bytes, size_t piece, HttpResponseReader::Limits limits = {})
{
    HttpResponseReader reader(limits);
    for (size_t i = 0; i < bytes.size(); i += piece)
        reader.Feed(std::string_view(bytes).substr(i, piece));
    reader.Finish();
    return reader.TakeResponse();
}

} // namespace

TEST(HttpResponseReader, ReadsStatusHeadersAndAnnouncedBody)
{
    const HttpMessage r = HttpResponseReader::Parse("HTTP/1.1 200 OK\r\nContent-Type: text/html\r\nContent-Length: "
                                                    "5\r\nX-Empty:\r\nno colon here\r\n\r\nhelloEXTRA");
    EXPECT_FALSE(r.Failed()) << r.error;
    EXPECT_EQ(r.status, 200);
    EXPECT_EQ(r.method, "HTTP/1.1 200 OK");
    EXPECT_EQ(r.body, "hello");
    ASSERT_EQ(r.headers.size(), 3u);
    EXPECT_EQ(r.GetHeader("content-type"), "text/html");
    EXPECT_EQ(r.GetHeader("X-Empty"), "");
}

TEST(HttpResponseReader, WithoutContentLengthTheBodyRunsToTheEndOfTheStream)
{
    const std::string body = "Name%20One+520<BR>" + std::string(40000, 'x') + "Other+410<BR>";
    const HttpMessage r = ReadInPieces("HTTP/1.0 200 OK\r\n\r\n" + body, 1000);
    EXPECT_EQ(r.status, 200);
    EXPECT_EQ(r.body, body);
}

TEST(HttpResponseReader, AnySplitOfTheBytesGivesTheSameResponse)
{
    const std::string responses[] = {
        "HTTP/1.0 200 OK\r\nA: 1\r\nContent-Length: 4\r\n\r\nbody",
        "HTTP/1.0 404 Not Found\nServer: x\n\nmissing",
        "HTTP/1.1 100 Continue\r\n\r\nHTTP/1.1 302 Found\r\nLocation: /b\r\nContent-Length: 0\r\n\r\n",
        "HTTP/1.0 200 \r\n\r\n",
        "HTTP/1.0 200 OK\r\nContent-Length: 9\r\n\r\nshort",
        "garbage\r\n\r\n",
    };
    for (const std::string& bytes : responses) {
        const HttpMessage whole = HttpResponseReader::Parse(bytes);
        for (size_t piece = 1; piece <= bytes.size(); ++piece) {
            const HttpMessage split = ReadInPieces(bytes, piece);
            ASSERT_EQ(split.status, whole.status) << bytes << " piece " << piece;
            ASSERT_EQ(split.method, whole.method) << bytes << " piece " << piece;
            ASSERT_EQ(split.headers, whole.headers) << bytes << " piece " << piece;
            ASSERT_EQ(split.body, whole.body) << bytes << " piece " << piece;
            ASSERT_EQ(split.error, whole.error) << bytes << " piece " << piece;
        }
    }
}

TEST(HttpResponseReader, InterimResponsesAreSkipped)
{
    const HttpMessage r = HttpResponseReader::Parse(
        "HTTP/1.1 100 Continue\r\nX-Interim: 1\r\n\r\nHTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\nok");
    EXPECT_EQ(r.status, 200);
    EXPECT_EQ(r.method, "HTTP/1.1 200 OK");
    EXPECT_FALSE(r.HasHeader("X-Interim"));
    EXPECT_EQ(r.body, "ok");
}

TEST(HttpResponseReader, RefusesResponsesThatAreNotHttp)
{
    const std::pair<std::string, const char*> cases[] = {
        { "", HttpError::Receive },
        { "HTTP/1.0 200 OK\r\nA: b\r\n", HttpError::Receive },
        { "HTTP/1.0 200 OK\r\nContent-Length: 10\r\n\r\nabc", HttpError::Receive },
        { "garbage\r\n\r\n", HttpError::Invalid },
        { "\r\nHTTP/1.0 200 OK\r\n\r\n", HttpError::Invalid },
        { "HTTP/1.0 200\r\n\r\nbody", HttpError::Invalid }, // a code without the blank and reason after it
        { "HTTP/1.0 20 OK\r\n\r\n", HttpError::Invalid },
        { "HTTP/x.0 200 OK\r\n\r\n", HttpError::Invalid },
        { "HTTP/1.0 099 Low\r\n\r\n", HttpError::Invalid },
        { "ICY 200 OK\r\n\r\n", HttpError::Invalid },
        { "HTTP/1.0 200 OK\r\nContent-Length: abc\r\n\r\n", HttpError::Invalid },
        { "HTTP/1.0 200 OK\r\nContent-Length: -1\r\n\r\n", HttpError::Invalid },
        { "HTTP/1.0 200 OK\r\nContent-Length: 2\r\ncontent-length: 3\r\n\r\nabc", HttpError::Invalid },
    };
    for (const auto& [bytes, error] : cases) {
        const HttpMessage r = HttpResponseReader::Parse(bytes);
        EXPECT_EQ(r.error, error) << bytes;
        EXPECT_EQ(r.status, 0) << bytes;
    }
}

TEST(HttpResponseReader, HeaderBlockIsBounded)
{
    HttpResponseReader::Limits limits;
    limits.maxHeaderBytes = 1000;
    const std::string header = "HTTP/1.0 200 OK\r\nX: " + std::string(2000, 'a') + "\r\n\r\n";
    EXPECT_EQ(ReadInPieces(header, 100, limits).error, HttpError::HeaderTooLong);
    // A line that never ends is cut off at the same bound.
    HttpResponseReader reader(limits);
    for (int i = 0; i < 100 && reader.Feed(std::string(100, 'H')); ++i) { }
    EXPECT_EQ(reader.Error(), HttpError::HeaderTooLong);
    // Interim responses count towards the bound.
    std::string interim;
    for (int i = 0; i < 60; ++i)
        interim += "HTTP/1.1 100 Continue\r\n\r\n";
    EXPECT_EQ(HttpResponseReader::Parse(interim + "HTTP/1.0 200 OK\r\n\r\n", limits).error, HttpError::HeaderTooLong);
}

TEST(HttpResponseReader, BodyIsBounded)
{
    HttpResponseReader::Limits limits;
    limits.maxBodyBytes = 1000;
    EXPECT_EQ(ReadInPieces("HTTP/1.0 200 OK\r\n\r\n" + std::string(1001, 'x'), 64, limits).error, HttpError::TooLarge);
    EXPECT_EQ(ReadInPieces("HTTP/1.0 200 OK\r\n\r\n" + std::string(1000, 'x'), 64, limits).body.size(), 1000u);

    // An announced length beyond the bound fails before any body byte arrives.
    HttpResponseReader reader(limits);
    EXPECT_FALSE(reader.Feed("HTTP/1.0 200 OK\r\nContent-Length: 99999999999999999999999\r\n\r\n"));
    EXPECT_EQ(reader.Error(), HttpError::TooLarge);
}

TEST(HttpResponseReader, NoContentAnswersHaveNoBody)
{
    const HttpMessage r = HttpResponseReader::Parse("HTTP/1.0 204 No Content\r\nContent-Length: 5\r\n\r\n");
    EXPECT_FALSE(r.Failed()) << r.error;
    EXPECT_EQ(r.status, 204);
    EXPECT_EQ(r.body, "");
}
