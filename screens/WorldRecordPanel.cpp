// WorldRecordPanel: fetching the set's board and the record run, the cache, and the two rows above the preview.
#include "screens/WorldRecordPanel.h"

#include "base/Codepage.h"
#include "base/Debug.h"
#include "base/Ed25519.h"
#include "base/HostPath.h"
#include "base/TextCoding.h"
#include "base/VariableStore.h"
#include "files/ProgramPath.h"
#include "files/TextTable.h"
#include "files/UserFolder.h"
#include "game/CommunitySet.h"
#include "game/GameFiles.h"
#include "game/Playfield.h"
#include "game/ProfileKey.h"
#include "game/RunFile.h"
#include "graphics/BitmapFont.h"
#include "net/HttpClient.h"
#include "screens/LevelRecordsPanel.h"
#include "screens/OnlineAnswer.h"
#include "screens/ScreenHost.h"
#include "screens/ScreenWidgets.h"
#include "screens/ServerRequest.h"

#include <algorithm>
#include <ctime>
#include <filesystem>

namespace {

// A run the server keeps is at most 64 KiB; a board at most SetBoard::kMaxBytes.
constexpr size_t kMaxRunBytes = 64 * 1024;
constexpr uint32_t kMaxLevelBytes = 8u << 20;
constexpr int32_t kStatusOk = 200;

const TextTable& Texts()
{
    return TextTableStore::Instance().Find("ChooseLevel");
}

// The profile's public key in hex, or "" while it has none (the board then comes without a rank).
std::string PublicKeyHexOf(const std::string& profile)
{
    ProfileKey key;
    if (ProfileKey::Load(profile, key) != ProfileKey::Status::Ready)
        return {};
    const Ed25519PublicKey& publicKey = key.Public();
    return HexEncode(std::string_view(reinterpret_cast<const char*>(publicKey.data()), publicKey.size()));
}

// The real name of the set's folder: the server knows the sets by their folder names, which the
// tree may spell in another case.
std::string FolderNameOf(const std::string& set)
{
    // A community set's name is the server's own ("@12"), not its folder's.
    if (IsCommunitySet(set))
        return set;
    const std::filesystem::path level(HostPath(Playfield::LevelPath(set, 1)));
    const std::string folder = level.parent_path().filename().string();
    return folder.empty() ? set : folder;
}

std::string DateText(int64_t seconds)
{
    const std::time_t when = static_cast<std::time_t>(seconds);
    std::tm local {};
    if (!localtime_r(&when, &local))
        return {};
    return FormatText("%d.%d.%d", local.tm_mday, local.tm_mon + 1, local.tm_year + 1900);
}

} // namespace

WorldRecordPanel::WorldRecordPanel(ScreenHost& app)
    : m_app(app)
    , m_boardRequest(std::make_unique<ServerRequest>())
    , m_runRequest(std::make_unique<ServerRequest>())
{
}

WorldRecordPanel::~WorldRecordPanel() = default;

std::string WorldRecordPanel::ServerBase() const
{
    return OnlineServerBase(m_app.GameVariables().GetString("OnlineServer"));
}

void WorldRecordPanel::Reset()
{
    m_profile = m_app.ProfileName();
    m_boards.clear();
    m_fetched.clear();
    Clear();
}

void WorldRecordPanel::OpenSet(const std::string& set)
{
    if (m_boards.count(set) == 0)
        if (std::optional<CachedBoard> cached = LoadBoardCache(set, m_profile))
            m_boards[set] = std::move(*cached);
    if (m_fetched.count(set) == 0 && !m_boardRequest->Busy() && !ServerBase().empty())
        StartBoardFetch(set);
}

void WorldRecordPanel::StartBoardFetch(const std::string& set)
{
    m_fetched.insert(set);
    const std::string address = SetBoardAddress(ServerBase(), FolderNameOf(set), PublicKeyHexOf(m_profile));
    (void)m_boardRequest->Start(
        m_app.GameVariables(), address, SetBoard::kMaxBytes, [this, set](const HttpMessage& answer) {
            if (answer.Failed() || answer.status != kStatusOk)
                DebugPrint("records: the board of %s was not fetched (%s)\n", set.c_str(),
                    answer.Failed() ? answer.error.c_str() : std::to_string(answer.status).c_str());
            else
                TakeBoard(set, answer.body);
        });
}

void WorldRecordPanel::TakeBoard(const std::string& set, const std::string& body)
{
    CachedBoard cached;
    std::string error;
    if (!ParseSetBoard(body, cached.board, error)) {
        DebugPrint("records: the board of %s does not read (%s)\n", set.c_str(), error.c_str());
        return;
    }
    cached.fetched = static_cast<int64_t>(std::time(nullptr));
    if (!SaveBoardCache(set, m_profile, body, cached.fetched))
        DebugPrint("records: the board of %s cannot be kept\n", set.c_str());
    m_boards[set] = std::move(cached);
}

void WorldRecordPanel::Select(const std::string& set, int n)
{
    OpenSet(set);
    std::string bytes;
    m_set = set;
    m_level = n;
    m_levelShown = ReadFileBytes(Playfield::LevelPath(set, n), kMaxLevelBytes, bytes);
    m_levelHash = Sha256Of(bytes);
}

void WorldRecordPanel::Clear()
{
    m_levelShown = false;
}

void WorldRecordPanel::Poll()
{
    m_boardRequest->Poll();
    m_runRequest->Poll();
    // A set opened while another's board was on its way is fetched now.
    if (m_levelShown && m_fetched.count(m_set) == 0 && !m_boardRequest->Busy() && !ServerBase().empty())
        StartBoardFetch(m_set);
}

const BoardLevel* WorldRecordPanel::Selected() const
{
    if (!m_levelShown)
        return nullptr;
    const auto board = m_boards.find(m_set);
    if (board == m_boards.end())
        return nullptr;
    const BoardLevel* level = board->second.board.Level(m_level);
    // An edited level is another level: the server's record is not one of it.
    return level && level->hash == m_levelHash ? level : nullptr;
}

bool WorldRecordPanel::HasRecord() const
{
    const BoardLevel* level = Selected();
    return level && level->record;
}

bool WorldRecordPanel::Fetching() const
{
    return m_boardRequest->Busy();
}

bool WorldRecordPanel::FetchRecord(RunReady ready)
{
    const BoardLevel* level = Selected();
    if (!level || !level->record || m_runRequest->Busy())
        return false;
    m_pendingRun = *level->record;
    m_pendingLevelHash = level->hash;
    m_pendingPath = UserFolder() + BoardRunFileName(m_set, m_level, m_pendingRun.id);
    // A run kept before is the same bytes: its name holds the id, and the check shows it is whole.
    std::string bytes;
    if (ReadFileBytes(m_pendingPath, kMaxRunBytes + 1, bytes)) {
        RunFile run;
        std::string error;
        if (CheckBoardRun(bytes, m_pendingRun.id, m_pendingLevelHash, run, error)) {
            ready(m_pendingPath, {});
            return true;
        }
    }
    m_ready = std::move(ready);
    const std::string base = ServerBase();
    if (base.empty()
        || !m_runRequest->Start(m_app.GameVariables(), BoardRunAddress(base, m_pendingRun.id), kMaxRunBytes,
            [this](
                const HttpMessage& answer) { TakeRun(answer.body, !answer.Failed() && answer.status == kStatusOk); }))
        TakeRun({}, false);
    return true;
}

void WorldRecordPanel::TakeRun(const std::string& body, bool ok)
{
    RunReady ready = std::move(m_ready);
    if (!ok) {
        ready({}, Texts().Get(48));
        return;
    }
    RunFile run;
    std::string error;
    if (!CheckBoardRun(body, m_pendingRun.id, m_pendingLevelHash, run, error)) {
        DebugPrint("records: the record run is refused (%s)\n", error.c_str());
        ready({}, Texts().Get(49));
        return;
    }
    // UserWritePath makes the folders on the way.
    if (!WriteFileBytes(UserWritePath(BoardRunFileName(m_set, m_level, m_pendingRun.id)), body)) {
        ready({}, Texts().Get(50));
        return;
    }
    ready(m_pendingPath, {});
}

std::vector<std::string> WorldRecordPanel::Rows() const
{
    const BoardLevel* level = Selected();
    if (!level)
        return {};
    const TextTable& texts = Texts();
    std::vector<std::string> rows = { texts.Get(42), "", "-", "", DateText(m_boards.at(m_set).fetched) };
    if (level->record) {
        rows[1] = level->record->name;
        rows[2] = std::to_string(level->record->score) + "  " + LevelRecordsPanel::Time(level->record->updates);
    }
    if (level->rank)
        rows[3] = FormatText(texts.Get(43).c_str(), level->rank->rank, level->rank->count);
    return rows;
}

void WorldRecordPanel::Draw(ScreenHost& app, CGfxPage* page) const
{
    CBitmapFont* font = app.LargeFont();
    const std::vector<std::string> rows = Rows();
    if (!font || rows.empty())
        return;
    constexpr int32_t kGap = 12;
    // Each row: a part on the left, one right-aligned; the record holder's name between them in
    // the first, cut where it would reach the figures.
    auto row = [&](int32_t y, const std::string& left, const std::string& middle, const std::string& right) {
        const int32_t rightLeft = std::max(kLeft, kRight - font->TextWidth(right.c_str()));
        const int32_t leftRight = std::min(rightLeft, kLeft + font->TextWidth(left.c_str()));
        ScreenWidgets::DrawTextIn(*font, page, kLeft, y, leftRight, left, "world record: label");
        if (const int32_t middleLeft = leftRight + kGap; !middle.empty() && middleLeft < rightLeft - kGap)
            ScreenWidgets::DrawTextIn(*font, page, middleLeft, y, rightLeft - kGap, middle, "world record: name");
        ScreenWidgets::DrawTextIn(*font, page, rightLeft, y, kRight, right, "world record: figure");
    };
    row(kTop, rows[0], rows[1], rows[2]);
    row(kTop + kRowStep, rows[3], {}, rows[4]);
}
