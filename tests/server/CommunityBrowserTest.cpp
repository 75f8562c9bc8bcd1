// The community pages in a real browser: headless Chromium loads a set's page with its level pictures, shows a
// description with markup as text, and searches from the list's form.
#include "tests/net/TestServer.h"
#include "tests/server/Chromium.h"
#include "tests/server/CommunityRows.h"
#include "tests/server/ServerTestSupport.h"

#include <fstream>
#include <regex>

namespace {

std::string ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// The real server on SQLite with one community set of two shipped levels.
class CommunityPagesBrowser : public ServerTest {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(MakeDatabase(StoreKind::Sqlite));
        ASSERT_NO_FATAL_FAILURE(StartServer());
        std::string error;
        BoardRows rows(m_db, nullptr);
        ASSERT_TRUE(rows.CreateTables(error)) << error;
        ASSERT_TRUE(rows.AddPlayer("<i>Kim</i>", error)) << error;
        CommunitySetRows set;
        set.id = 5;
        set.author = "<i>Kim</i>";
        set.name = "Caf\xE9 <script>document.title='owned'</script>";
        set.description = "<b>x</b>";
        set.levels = { ReadFile(ZK_GAME_DIR "/classic/level01.dat"), ReadFile(ZK_GAME_DIR "/classic/level02.dat") };
        ASSERT_TRUE(CommunityRows(rows).Add(set, error)) << error;
        m_base = "http://127.0.0.1:" + std::to_string(m_server.Port());
    }
    std::string m_base;
};

} // namespace

// The page's own markup is left alone by its texts, and every level picture loads: a probe page
// served from another loopback port (with the browser's same-origin rule off) holds the set's
// page in a frame and writes what the frame shows into its own document, which Chromium prints.
TEST_F(CommunityPagesBrowser, SetPageLoadsItsLevelPicturesAndShowsMarkupAsText)
{
    const std::string probe = "<!DOCTYPE html><html><body><iframe id=\"set\" width=\"800\" height=\"2000\" src=\""
        + m_base
        + "/community/5\"></iframe><script>\n"
          "window.addEventListener('load', () => {\n"
          "  const out = document.createElement('pre');\n"
          "  out.id = 'probe';\n"
          "  document.body.appendChild(out);\n"
          "  const page = document.getElementById('set').contentDocument;\n"
          "  if (!page) { out.textContent = 'no access to the frame'; return; }\n"
          "  const widths = [...page.images].map(i => i.complete ? i.naturalWidth : -1).join(',');\n"
          "  const description = page.querySelector('p.description');\n"
          "  out.textContent = 'widths=' + widths + ' bold=' + page.querySelectorAll('b').length\n"
          "    + ' description=' + (description ? description.textContent : '') + ' title=' + page.title;\n"
          "});\n</script></body></html>\n";
    TestServer probeServer([&](TestServer::Peer& peer) {
        (void)peer.Send("HTTP/1.1 200 OK\r\nContent-Type: text/html; charset=utf-8\r\nContent-Length: "
            + std::to_string(probe.size()) + "\r\nConnection: close\r\n\r\n" + probe);
    });
    const std::string dom = RunChromium(m_scratch,
        "--disable-web-security --disable-site-isolation-trials --virtual-time-budget=10000 --dump-dom",
        probeServer.Url("probe.html"));
    std::smatch found;
    ASSERT_TRUE(std::regex_search(dom, found, std::regex("<pre id=\"probe\">([^<]*)</pre>")))
        << dom << m_scratch.Read("chromium.log");
    const std::string seen = found[1].str();
    EXPECT_NE(seen.find("widths=640,640 "), std::string::npos) << seen;
    EXPECT_NE(seen.find(" bold=0 "), std::string::npos) << seen;
    EXPECT_NE(seen.find(" description=&lt;b&gt;x&lt;/b&gt; "), std::string::npos) << seen;
    EXPECT_NE(
        seen.find("title=Zonderik: Caf\xC3\xA9 &lt;script&gt;document.title='owned'&lt;/script&gt;"), std::string::npos)
        << seen;
}

// The list page's search form, filled in as a browser sends it (UTF-8, '+' for blanks), finds
// the set by a part of its name in other case, and links it.
TEST_F(CommunityPagesBrowser, ListSearchFindsTheSet)
{
    const std::string dom
        = RunChromium(m_scratch, "--dump-dom", m_base + "/community?q=CAF%C3%89+%3Cscript&sort=rating");
    ASSERT_NE(dom.find("</html>"), std::string::npos) << m_scratch.Read("chromium.log");
    EXPECT_NE(dom.find("<a href=\"/community/5\">Caf\xC3\xA9 &lt;script&gt;"), std::string::npos) << dom;
    EXPECT_NE(dom.find("&lt;i&gt;Kim&lt;/i&gt;"), std::string::npos);
    EXPECT_NE(dom.find("Page 1 of 1 (1 set)"), std::string::npos);
    EXPECT_EQ(dom.find("<script"), std::string::npos);
    EXPECT_EQ(dom.find("<i>"), std::string::npos);
}
