// CommunityRoutes: ScoreService's GET routes of the community sets: the list, one set, its package, the pages and
// the level pictures.
#include "server/ScoreService.h"

#include "base/Codepage.h"
#include "base/TextCoding.h"
#include "game/SetBundle.h"
#include "server/CommunityPage.h"
#include "server/CommunityReader.h"
#include "server/LevelPicture.h"
#include "server/ServerLog.h"

namespace {

// The store's reason goes only to the log. The client gets a fixed 503 text.
HttpReply ReadFailed(const std::string& error)
{
    WriteLogLine("zonderik-server: reading the community sets failed: " + error);
    return RefusedReply(503, "store-failed", "the community sets cannot be read now");
}

HttpReply UnknownSet()
{
    return RefusedReply(404, "unknown-set", "no community set with that id here");
}

// Text answers are marked no-store, so each request reads the store again.
HttpReply Lines(std::string body)
{
    HttpReply reply;
    reply.contentType = "text/plain; charset=utf-8";
    reply.headers.emplace_back("Cache-Control", "no-store");
    reply.body = std::move(body);
    return reply;
}

// The pages show the server's own level pictures and nothing from elsewhere.
HttpReply Page(std::string html)
{
    // Ten seconds of caching. Nothing is loaded but inline styles and images from the server
    // itself.
    HttpReply reply;
    reply.contentType = "text/html; charset=utf-8";
    reply.body = std::move(html);
    reply.headers.emplace_back("Cache-Control", "max-age=10");
    reply.headers.emplace_back(
        "Content-Security-Policy", "default-src 'none'; style-src 'unsafe-inline'; img-src 'self'");
    reply.headers.emplace_back("X-Content-Type-Options", "nosniff");
    return reply;
}

// set ID VERSION LEVELS RATING100 RATINGS DOWNLOADS UPDATED HASH AUTHOR NAME
std::string SetLine(const CommunityListedSet& set)
{
    // Ten fields separated by single spaces, with the hash as hex and both names passed through
    // PercentEncode.
    return "set " + std::to_string(set.id) + " " + std::to_string(set.version) + " " + std::to_string(set.levels) + " "
        + std::to_string(set.rating100) + " " + std::to_string(set.ratings) + " " + std::to_string(set.downloads) + " "
        + std::to_string(set.updated) + " " + Sha256Hex(set.hash) + " " + PercentEncode(set.author) + " "
        + PercentEncode(set.name) + "\n";
}

const char* LicenceId(uint8_t licence)
{
    // Numbers at or past kSetLicenceCount give "unknown" instead of being cast to a SetLicence.
    return licence < kSetLicenceCount ? SetLicenceId(static_cast<SetLicence>(licence)) : "unknown";
}

} // namespace

void ScoreService::AttachCommunity(CommunityReader& community, LevelPictures* pictures)
{
    // pictures may be null, and then picture requests get 503.
    m_community = &community;
    m_pictures = pictures;
}

HttpReply ScoreService::HandleCommunityGet(const CommunityQuery& path, bool head)
{
    // Without an attached reader, every community route is 404.
    if (m_community == nullptr)
        return RefusedReply(404, "not-found", "no community sets here");
    // A query that failed to parse is refused before any route runs.
    if (!path.error.empty())
        return RefusedReply(400, "bad-query", path.error);
    // Text routes and HTML page routes share one handler each, which checks path.route to choose
    // the form.
    switch (path.route) {
    case CommunityRoute::List:
    case CommunityRoute::ListPage:
        return CommunityList(path);
    case CommunityRoute::Details:
    case CommunityRoute::SetPage:
        return CommunityDetails(path);
    case CommunityRoute::Package:
        return CommunityPackage(path, head);
    case CommunityRoute::LevelPicture:
    case CommunityRoute::LevelFile:
        return CommunityPicture(path);
    case CommunityRoute::NotFound:
        break;
    }
    return RefusedReply(404, "not-found", "not found");
}

HttpReply ScoreService::CommunityList(const CommunityQuery& path)
{
    const bool page = path.route == CommunityRoute::ListPage;
    // A browser's form sends the search in the page's UTF-8; the game sends Windows-1252.
    const std::string search = page ? Utf8To1252(path.search) : path.search;
    CommunityListPage list;
    std::string error;
    // The same List call serves both forms. The page form also gets the search as it was used.
    if (!m_community->List(path.sort, search, path.page, list, error))
        return ReadFailed(error);
    if (page)
        return Page(RenderCommunityListPage(list, path.sort, search));
    std::string body;
    for (const CommunityListedSet& set : list.sets)
        body += SetLine(set);
    // The trailer "page P of N TOTAL" comes even after an empty page, so a client learns the real
    // page count.
    body += "page " + std::to_string(list.page) + " of " + std::to_string(list.pages) + " " + std::to_string(list.total)
        + "\n";
    return Lines(std::move(body));
}

HttpReply ScoreService::CommunityDetails(const CommunityQuery& path)
{
    std::optional<CommunitySetDetails> details;
    std::string error;
    if (!m_community->Details(path.id, details, error))
        return ReadFailed(error);
    if (!details)
        return UnknownSet();
    const char* licence = LicenceId(details->licence);
    if (path.route == CommunityRoute::SetPage)
        return Page(RenderCommunitySetPage(*details, licence));
    std::string body
        = SetLine(details->set) + "licence " + licence + "\ndescription " + PercentEncode(details->description) + "\n";
    // Levels are numbered from 1, in the order Details returns them.
    for (size_t n = 0; n < details->levels.size(); ++n)
        body += "level " + std::to_string(n + 1) + " " + Sha256Hex(details->levels[n]) + "\n";
    return Lines(std::move(body));
}

HttpReply ScoreService::CommunityPackage(const CommunityQuery& path, bool head)
{
    std::optional<std::string> bundle;
    std::string error;
    if (!m_community->Bundle(path.id, path.version, bundle, error))
        return ReadFailed(error);
    // A nonzero version that finds nothing is "unknown-version", even when the set itself is
    // unknown.
    if (!bundle)
        return path.version == 0 ? UnknownSet() : RefusedReply(404, "unknown-version", "the set has no such version");
    bool counted = false;
    // HEAD requests are not counted. A failed count is logged and the package is still sent, and
    // counted is not read.
    if (!head && !m_community->CountDownload(path.id, counted, error))
        WriteLogLine("zonderik-server: counting a download failed: " + error);
    HttpReply reply;
    reply.contentType = "application/octet-stream";
    reply.body = std::move(*bundle);
    reply.headers.emplace_back("Cache-Control", "no-store");
    // For example, set 7 gives "set-7.zksb", and version 2 of it gives "set-7-2.zksb".
    reply.headers.emplace_back("Content-Disposition",
        "attachment; filename=\"set-" + std::to_string(path.id)
            + (path.version ? "-" + std::to_string(path.version) : std::string()) + ".zksb\"");
    reply.headers.emplace_back("X-Content-Type-Options", "nosniff");
    return reply;
}

HttpReply ScoreService::CommunityPicture(const CommunityQuery& path)
{
    std::optional<CommunityReader::LevelFile> level;
    std::string error;
    if (!m_community->Level(path.id, path.level, level, error))
        return ReadFailed(error);
    if (!level)
        return RefusedReply(404, "unknown-level", "no such level of a community set here");
    HttpReply reply;
    if (path.route == CommunityRoute::LevelFile) {
        // The game's preview of a set: the level file alone, so looking is not a download.
        reply.contentType = "application/octet-stream";
        reply.body = std::move(level->bytes);
        reply.headers.emplace_back("Cache-Control", "max-age=60");
        reply.headers.emplace_back("X-Content-Type-Options", "nosniff");
        return reply;
    }
    // No picture source, or a drawing that fails, gives 503. The drawing gets the level's hash
    // together with its bytes.
    if (m_pictures == nullptr || !m_pictures->Png(level->hash, level->bytes, reply.body))
        return RefusedReply(503, "no-picture", "the level cannot be drawn now");
    reply.contentType = "image/png";
    // A new version may change the level under this number.
    reply.headers.emplace_back("Cache-Control", "max-age=60");
    reply.headers.emplace_back("X-Content-Type-Options", "nosniff");
    return reply;
}
