// The leaderboard page in a real browser: headless Chromium renders it and shows hostile names as text.
#include "tests/server/ServerTestSupport.h"

#include <cstdio>
#include <fstream>

namespace {

// Runs Chromium headless on the URL with `mode` (--dump-dom or --screenshot=FILE); its
// standard output, or "" when it could not run. Bounded by timeout(1).
std::string RunChromium(const ScratchDir& scratch, const std::string& mode, const std::string& url)
{
    const std::string profile = scratch / ("profile" + std::to_string(std::rand()));
    const std::string command = "timeout 60 /usr/bin/chromium --headless --no-sandbox --disable-gpu --disable-quic "
                                "--no-first-run --disable-background-networking --disable-component-update "
                                "--disable-sync --no-proxy-server --window-size=390,844 --user-data-dir="
        + profile + " " + mode + " " + url + " 2>" + (scratch / "chromium.log");
    std::string output;
    if (FILE* pipe = ::popen(command.c_str(), "r")) {
        char buffer[4096];
        size_t n;
        while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0)
            output.append(buffer, n);
        ::pclose(pipe);
    }
    return output;
}

class LeaderboardBrowser : public ServerTest {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(MakeDatabase(StoreKind::Sqlite));
        ASSERT_NO_FATAL_FAILURE(StartServer());
        ASSERT_EQ(UploadPairs({ { "<script>document.title='owned'</script>", 900 },
                                  { "<img src=x onerror=alert(1)>", 800 }, { "\xC4rger & Co", 700 }, { "Plain", 600 } })
                      .status,
            200);
        m_url = "http://127.0.0.1:" + std::to_string(m_server.Port()) + "/";
    }
    std::string m_url;
};

} // namespace

TEST_F(LeaderboardBrowser, RendersAndShowsHostileNamesAsText)
{
    const std::string dom = RunChromium(m_scratch, "--dump-dom", m_url);
    ASSERT_NE(dom.find("</html>"), std::string::npos) << "Chromium printed no page: " << m_scratch.Read("chromium.log");
    EXPECT_NE(dom.find("<title>Zonderik high scores</title>"), std::string::npos) << "no script ran";
    EXPECT_NE(dom.find("&lt;script&gt;document.title='owned'&lt;/script&gt;"), std::string::npos) << dom;
    EXPECT_NE(dom.find("&lt;img src=x onerror=alert(1)&gt;"), std::string::npos);
    EXPECT_EQ(dom.find("<img"), std::string::npos);
    EXPECT_NE(dom.find("\xC3\x84rger &amp; Co"), std::string::npos) << "Windows-1252 name shown in UTF-8";
    EXPECT_NE(dom.find("<td class=\"rank\">4</td>"), std::string::npos);
}

TEST_F(LeaderboardBrowser, RendersAPictureAtPhoneWidth)
{
    const std::string shot = m_scratch / "page.png";
    RunChromium(m_scratch, "--screenshot=" + shot, m_url);
    std::ifstream in(shot, std::ios::binary);
    std::string png((std::istreambuf_iterator<char>(in)), {});
    ASSERT_GT(png.size(), 2000u) << m_scratch.Read("chromium.log");
    EXPECT_EQ(png.substr(1, 3), "PNG");
    // The picture is the window's size: 390 pixels wide, as a phone shows it.
    const auto be32 = [&](size_t at) {
        return (uint32_t(uint8_t(png[at])) << 24) | (uint32_t(uint8_t(png[at + 1])) << 16)
            | (uint32_t(uint8_t(png[at + 2])) << 8) | uint32_t(uint8_t(png[at + 3]));
    };
    EXPECT_EQ(be32(16), 390u);
}
