// The leaderboard page in a real browser: headless Chromium renders it and shows hostile names as text.
#include "server/LevelCatalogue.h"
#include "tests/server/BoardRows.h"
#include "tests/server/Chromium.h"
#include "tests/server/ServerTestSupport.h"

#include <cstdio>
#include <fstream>
#include <regex>

namespace {

// Each test gets a SQLite store, a running server and four uploaded names carrying markup and an
// ampersand. The upload must be answered with 200 before any test runs.
class LeaderboardBrowser : public ServerTest {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(MakeDatabase(StoreKind::Sqlite));
        ASSERT_NO_FATAL_FAILURE(StartServer());
        // The scores fall in list order, so "Plain" is the fourth and last row.
        ASSERT_EQ(UploadPairs({ { "<script>document.title='owned'</script>", 900 },
                                  { "<img src=x onerror=alert(1)>", 800 }, { "\xC4rger & Co", 700 }, { "Plain", 600 } })
                      .status,
            200);
        m_url = "http://127.0.0.1:" + std::to_string(m_server.Port()) + "/";
    }
    std::string m_url;
};

} // namespace

// One Chromium run (it starts slowly): the page's DOM after loading, and a picture of it.
TEST_F(LeaderboardBrowser, RendersAtPhoneWidthAndShowsHostileNamesAsText)
{
    const std::string shot = m_scratch / "page.png";
    // A single Chromium run both prints the DOM after loading and writes the screenshot.
    const std::string dom = RunChromium(m_scratch, "--dump-dom --screenshot=" + shot, m_url);
    // Without "</html>" Chromium produced no page; the message shows its log.
    ASSERT_NE(dom.find("</html>"), std::string::npos) << "Chromium printed no page: " << m_scratch.Read("chromium.log");
    // If a name's script had run, the title would be "owned"; the unchanged title shows it stayed
    // text.
    EXPECT_NE(dom.find("<title>Zonderik high scores</title>"), std::string::npos) << "no script ran";
    EXPECT_NE(dom.find("&lt;script&gt;document.title='owned'&lt;/script&gt;"), std::string::npos) << dom;
    EXPECT_NE(dom.find("&lt;img src=x onerror=alert(1)&gt;"), std::string::npos);
    // No img element exists, so the markup in a name never became an element.
    EXPECT_EQ(dom.find("<img"), std::string::npos);
    // The uploaded name's bytes must appear converted and the ampersand escaped.
    EXPECT_NE(dom.find("\xC3\x84rger &amp; Co"), std::string::npos) << "Windows-1252 name shown in UTF-8";
    EXPECT_NE(dom.find("<td class=\"rank\">4</td>"), std::string::npos);

    std::ifstream in(shot, std::ios::binary);
    const std::string png((std::istreambuf_iterator<char>(in)), {});
    ASSERT_GT(png.size(), 2000u) << m_scratch.Read("chromium.log");
    // The PNG signature's bytes 1 to 3 are "PNG"; byte 0 is not ASCII.
    EXPECT_EQ(png.substr(1, 3), "PNG");
    // The picture has the window's width: 390 pixels, as a phone shows the page.
    const auto be32 = [&](size_t at) {
        return (uint32_t(uint8_t(png[at])) << 24) | (uint32_t(uint8_t(png[at + 1])) << 16)
            | (uint32_t(uint8_t(png[at + 2])) << 8) | uint32_t(uint8_t(png[at + 3]));
    };
    // Offset 16 is the IHDR width: 8 signature bytes, a 4-byte chunk length and a 4-byte chunk
    // type precede it.
    EXPECT_EQ(be32(16), 390u);
}

namespace {

// The server over a catalogue of one set of two real levels, with verified runs put in by SQL
// once it has made its store.
class BoardPagesBrowser : public ServerTest {
protected:
    // Copies two classic levels and one solution into a set whose name holds markup. It loads that
    // folder into the test's own catalogue to learn the hashes the server will compute, then
    // starts the server on it. It uploads one old-protocol entry and then writes players and runs
    // directly into m_db. The order matters: the rows are added only after the server has created
    // its store.
    void SetUp() override
    {
        for (const char* file : { "level01.dat", "level01.solution", "level02.dat" }) {
            std::ifstream in(ZK_GAME_DIR "/classic/" + std::string(file), std::ios::binary);
            m_scratch.Write(
                std::string("levels/Hostile <Set>/") + file, std::string(std::istreambuf_iterator<char>(in), {}));
        }
        std::string error;
        ASSERT_TRUE(LevelCatalogue::Load(m_scratch / "levels", m_catalogue, error)) << error;
        ASSERT_NO_FATAL_FAILURE(MakeDatabase(StoreKind::Sqlite));
        ASSERT_NO_FATAL_FAILURE(StartServer({ "--levels", m_scratch / "levels" }));
        ASSERT_EQ(UploadPairs({ { "Old <u>entry</u>", 500 } }).status, 200);
        BoardRows rows(m_db, nullptr);
        ASSERT_TRUE(rows.CreateTables(error)) << error;
        // m_level is the hash of level 1 of the copied set, the address of its level page.
        m_level = m_catalogue.BySetLevel("Hostile <Set>", 1)->hash;
        for (const char* name : { kHostile, "Plain" })
            ASSERT_TRUE(rows.AddPlayer(name, error)) << error;
        // The hostile player's run is the one the level page must list first.
        m_run = rows.AddRun(kHostile, m_level, 800, 1500, 1714564800, error);
        // This result is not kept. The single error check below covers both AddRun calls.
        rows.AddRun("Plain", m_level, 300, 900, 1714564801, error);
        ASSERT_TRUE(error.empty()) << error;
        m_base = "http://127.0.0.1:" + std::to_string(m_server.Port());
    }

    static constexpr const char* kHostile = "<script>document.title='owned'</script>";
    LevelCatalogue m_catalogue;
    Sha256Digest m_level {};
    Sha256Digest m_run {};
    std::string m_base;
};

} // namespace

// The level page in Chromium: the hostile name is text, its run link fetches the run's bytes.
// The home page labels the old entries as unverified.
TEST_F(BoardPagesBrowser, LevelPageLinksRunsAndHomeLabelsTheOldEntries)
{
    const std::string shot = m_scratch / "level.png";
    const std::string dom
        = RunChromium(m_scratch, "--dump-dom --screenshot=" + shot, m_base + "/levels/" + Sha256Hex(m_level));
    ASSERT_NE(dom.find("</html>"), std::string::npos) << "Chromium printed no page: " << m_scratch.Read("chromium.log");
    EXPECT_NE(dom.find("<title>Zonderik: Hostile &lt;Set&gt; level 1</title>"), std::string::npos) << dom;
    EXPECT_NE(dom.find("&lt;script&gt;document.title='owned'&lt;/script&gt;"), std::string::npos) << dom;
    EXPECT_EQ(dom.find("<script"), std::string::npos);

    std::smatch link;
    // Captures the first run link in document order: 64 lower-case hex digits followed by a
    // download attribute.
    ASSERT_TRUE(std::regex_search(dom, link, std::regex("href=\"(/api/v1/runs/[0-9a-f]{64})\" download")));
    EXPECT_EQ(link[1].str(), "/api/v1/runs/" + Sha256Hex(m_run)) << "the best score's run comes first";
    const HttpAnswer run = GameGet(link[1].str());
    EXPECT_EQ(run.status, 200);
    // The downloaded bytes hash to the run's digest, so the link addresses the run by the hash of
    // its content.
    EXPECT_EQ(Sha256Of(run.body), m_run);
    // Only checks that "attachment" occurs somewhere in the headers.
    EXPECT_NE(run.headers.find("attachment"), std::string::npos) << run.headers;

    // A DOM dump alone, without a screenshot.
    const std::string home = RunChromium(m_scratch, "--dump-dom", m_base + "/");
    const size_t label = home.find("<h2>Unverified scores (old protocol)</h2>");
    ASSERT_NE(label, std::string::npos) << home;
    // The old-protocol entry sits below the unverified heading, and the set link, with its name
    // percent-encoded, above it.
    EXPECT_GT(home.find("Old &lt;u&gt;entry&lt;/u&gt;"), label);
    EXPECT_LT(home.find("href=\"/sets/Hostile%20%3CSet%3E\""), label) << home;
}
