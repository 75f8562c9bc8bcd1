// CommunityScreen: the widgets, the list and its pages, the selection with its figures and preview, keys and drawing.
#include "screens/CommunityScreen.h"

#include "base/Debug.h"
#include "base/VariableStore.h"
#include "files/ProgramPath.h"
#include "files/TextTable.h"
#include "game/CommunitySet.h"
#include "game/GameProgress.h"
#include "graphics/BitmapFont.h"
#include "graphics/Image.h"
#include "gui/Button.h"
#include "gui/Edit.h"
#include "gui/GuiManager.h"
#include "gui/Label.h"
#include "gui/ListCtrl.h"
#include "gui/Screen.h"
#include "input/InputSystem.h"
#include "net/HttpMessage.h"
#include "screens/BoardPainter.h"
#include "screens/ChooseLevelScreen.h"
#include "screens/CommunityText.h"
#include "screens/ListLook.h"
#include "screens/MenuKeys.h"
#include "screens/OnlineAnswer.h"
#include "screens/OnlineScreen.h"
#include "screens/ScreenHost.h"
#include "screens/ScreenWidgets.h"
#include "screens/ServerRequest.h"

namespace {

// HTTP 200 is the only status TakeList accepts. Anything else goes to FailureText.
constexpr int32_t kStatusOk = 200;
// Top-left corner of the level preview drawn in Draw.
constexpr int32_t kPreviewLeft = 356;
constexpr int32_t kPreviewTop = 80;
// The detail lines start at y 262 and step down 18 px each. For example, the sixth line (the
// install state) sits at 262 + 5 × 18 = 352. All text is clipped at kRight.
constexpr int32_t kDetailTop = 262;
constexpr int32_t kDetailStep = 18;
constexpr int32_t kRight = 630;

std::string Text(int entry)
{
    return TextTableStore::Instance().Find("Community").Get(entry);
}

// Null when the list widget is absent or is not a GfxListCtrl. Callers check for that.
GfxListCtrl* List()
{
    return dynamic_cast<GfxListCtrl*>(GuiManager::Instance().FindById(CommunityScreen::kList));
}

// Changes visibility only when it differs, and ignores ids with no widget.
void Show(int32_t id, bool on)
{
    if (Component* c = GuiManager::Instance().FindById(id); c && c->IsVisible() != on)
        c->SetVisible(on);
}

} // namespace

// The list and the set actions have separate requests. A page fetch and a package download can
// therefore run together without one cancelling the other.
CommunityScreen::CommunityScreen(ScreenHost& app, From from)
    : ScreenBase(app)
    , m_from(from)
    , m_listRequest(std::make_unique<ServerRequest>())
    , m_setRequest(std::make_unique<ServerRequest>())
{
}

CommunityScreen::~CommunityScreen() = default;

// Empty when no server is configured. Every caller checks for that before building an address.
std::string CommunityScreen::ServerBase() const
{
    return OnlineServerBase(m_app.GameVariables().GetString("OnlineServer"));
}

// Builds the whole page as one panel (kPanel) that Leave closes by id. The search field starts
// with m_query, and the sort buttons stand 95 px apart from x = 340 (newest at 340, then 435,
// 530). Enter always returns true.
bool CommunityScreen::Enter()
{
    GuiManager& gui = GuiManager::Instance();
    Screen* panel = gui.AddChild(std::make_unique<Screen>(0, 0, 640, 480, kPanel));
    // 1. The search, the orders and the list with its pages, left.
    GfxEdit* search = ScreenWidgets::EditField(m_app, 40, 50, 200, 22, m_query, kSearchField, panel, EditEnterKey);
    search->SetMaxLength(static_cast<int32_t>(kMaxCommunityQueryBytes));
    m_app.AttachHotTipById(kSearchField, Text(kCommunitySearchTip), panel);
    ScreenWidgets::SmallButton(m_app, 250, 49, 80, 24, Text(kCommunitySearch), kSearch, panel);
    for (int i = 0; i < kCommunitySortCount; ++i)
        ScreenWidgets::SmallButton(
            m_app, 340 + 95 * i, 49, 90, 24, Text(kCommunitySortNewest + i), kSortNewest + i, panel);
    auto list = std::make_unique<GfxListCtrl>(40, 80, 290, 275, ListMouseSelects, kList);
    ApplyListLook(m_app, *list);
    list->AddColumn("", -1, 0);
    panel->AddChild(std::move(list));
    ScreenWidgets::SmallButton(m_app, 40, 362, 40, 24, "<", kPreviousPage, panel);
    m_app.AttachHotTipById(kPreviousPage, Text(kCommunityPreviousTip), panel);
    m_app.CreateLabel(90, 364, 190, 20, "", kPageLabel, panel, 3);
    ScreenWidgets::SmallButton(m_app, 290, 362, 40, 24, ">", kNextPage, panel);
    m_app.AttachHotTipById(kNextPage, Text(kCommunityNextTip), panel);

    // 2. The buttons under it, the status line.
    const struct {
        int32_t x, width, id;
        int caption;
    } buttons[] = {
        { 40, 110, kDownload, kCommunityDownload },
        { 160, 100, kRemove, kCommunityRemove },
        { 270, 90, kRate, kCommunityRate },
        { 370, 100, kReport, kCommunityReport },
        { 540, 80, kBack, kCommunityBack },
    };
    for (const auto& b : buttons) {
        GfxButton* made = m_app.CreateImageButton(b.x, 400, b.width, 30, m_app.LoadImage("gfx\\mbutton1.igf"),
            m_app.LoadImage("gfx\\mbutton2.igf"), m_app.LoadImage("gfx\\mbutton3.igf"), Text(b.caption), b.id, panel);
        if (made)
            made->SetFont(m_app.LargeFont());
        // Each tip entry is found at the same offset from kCommunityDownloadTip as its caption's
        // offset from kCommunityDownload. This relies on the two groups of text entries being in
        // the same order.
        m_app.AttachHotTipById(b.id, Text(kCommunityDownloadTip + (b.caption - kCommunityDownload)), panel);
    }
    m_app.CreateLabel(40, 445, 560, 20, "", kStatusLabel, panel, 0);

    // Runs before any page arrives, so with nothing selected only the search, sort and back
    // controls show.
    m_installed = InstalledCommunitySets();
    ShowButtons();
    FetchList();
    return true;
}

// Both requests are cancelled before the panel closes, since their callbacks capture this screen.
void CommunityScreen::Leave()
{
    m_listRequest->Cancel();
    m_setRequest->Cancel();
    CloseQuestions();
    GuiManager::Instance().CloseById(kPanel);
}

bool CommunityScreen::Busy() const
{
    return m_listRequest->Busy() || m_setRequest->Busy();
}

void CommunityScreen::ShowStatus(const std::string& text)
{
    m_status = text;
    if (Component* label = GuiManager::Instance().FindById(kStatusLabel))
        label->SetCaption(text);
    DebugPrint("community: %s\n", text.c_str());
}

// Any list request in flight is cancelled first, so only the answer for the newest sort, query and
// page reaches TakeList.
void CommunityScreen::FetchList()
{
    const std::string base = ServerBase();
    if (base.empty()) {
        ShowStatus(Text(kCommunityNoServer));
        return;
    }
    m_listRequest->Cancel();
    ShowStatus(Text(kCommunityFetching));
    const std::string address = CommunityListAddress(base, m_sort, m_query, m_pageNumber);
    if (!m_listRequest->Start(m_app.GameVariables(), address, CommunityPage::kMaxBytes,
            [this](const HttpMessage& answer) { TakeList(answer); }))
        ShowStatus(FormatText(Text(kCommunityCannotConnect).c_str(), address.c_str()));
}

// m_pageNumber follows the page the server answered with, not the one asked for. Later turns count
// from there.
void CommunityScreen::TakeList(const HttpMessage& answer)
{
    if (answer.Failed() || answer.status != kStatusOk) {
        ShowStatus(FailureText(answer, *m_listRequest));
        return;
    }
    CommunityPage page;
    std::string error;
    if (!ParseCommunityList(answer.body, page, error)) {
        DebugPrint("community: the list does not read (%s)\n", error.c_str());
        ShowStatus(Text(kCommunityUnreadable));
        return;
    }
    m_page = std::move(page);
    m_pageNumber = m_page.page;
    if (m_page.sets.empty())
        ShowStatus(Text(kCommunityNoSets));
    else if (m_page.total == 1)
        ShowStatus(Text(kCommunityOneSet));
    else
        ShowStatus(FormatText(Text(kCommunitySetCount).c_str(), static_cast<unsigned>(m_page.total)));
    FillList();
}

// The installed list is reread on every refill. Then the first row is selected both in the list
// and on the screen, or nothing when the page is empty.
void CommunityScreen::FillList()
{
    m_installed = InstalledCommunitySets();
    if (Component* label = GuiManager::Instance().FindById(kPageLabel))
        label->SetCaption(FormatText(Text(kCommunityPage).c_str(), m_page.page, m_page.pages));
    GfxListCtrl* list = List();
    if (list) {
        list->Clear();
        for (const CommunityEntry& set : m_page.sets)
            list->AddItem(set.name, 0);
    }
    m_selected = -1;
    if (!m_page.sets.empty()) {
        if (list)
            list->SetSelection(0);
        SelectRow(0);
    } else {
        SelectRow(-1);
    }
}

// Points into m_page.sets. The pointer becomes invalid once TakeList or a withdraw replaces or
// shrinks that vector.
const CommunityEntry* CommunityScreen::Selected() const
{
    if (m_selected < 0 || static_cast<size_t>(m_selected) >= m_page.sets.size())
        return nullptr;
    return &m_page.sets[static_cast<size_t>(m_selected)];
}

// Matches by id only, so an older installed version still counts. ShowButtons and DetailLines
// compare versions themselves.
std::optional<CommunityRecord> CommunityScreen::InstalledSelected() const
{
    const CommunityEntry* set = Selected();
    if (!set)
        return std::nullopt;
    for (const CommunityRecord& record : m_installed)
        if (record.id == set->id)
            return record;
    return std::nullopt;
}

// True when any byte of the set's progress table is nonzero.
bool CommunityScreen::CompletedALevel(uint64_t id) const
{
    GameProgress progress;
    progress.set = CommunitySetName(id);
    // False: no progress yet, or a damaged file its notice tells of; either way nothing completed.
    (void)progress.LoadProgress(m_app.ProfileName());
    for (const uint8_t solved : progress.progress)
        if (solved != 0)
            return true;
    return false;
}

// The old preview is dropped first so the previous set's board never shows under the new name.
// ShowPreview may then start a request.
void CommunityScreen::SelectRow(int32_t row)
{
    m_selected = row;
    m_preview.reset();
    ShowButtons();
    if (Selected())
        ShowPreview();
}

// Download shows when the set is not installed or the listed version is newer. For example,
// installed 2 with listed 3 shows "Update", while 3 and 3 hides it. This also computes
// m_completed, which the Rate button, OpenRateQuestion and DetailLines use.
void CommunityScreen::ShowButtons()
{
    const CommunityEntry* set = Selected();
    const std::optional<CommunityRecord> installed = InstalledSelected();
    const bool newer = set && (!installed || installed->version < set->version);
    Show(kDownload, newer);
    if (Component* download = GuiManager::Instance().FindById(kDownload))
        download->SetCaption(Text(installed ? kCommunityUpdate : kCommunityDownload));
    Show(kRemove, installed.has_value());
    m_completed = installed && CompletedALevel(installed->id);
    Show(kRate, m_completed);
    Show(kReport, set != nullptr);
    if (Component* report = GuiManager::Instance().FindById(kReport))
        report->SetCaption(Text(OwnSelected() ? kCommunityWithdraw : kCommunityReport));
    // The order in use shows as the one button that cannot be pressed.
    for (int i = 0; i < kCommunitySortCount; ++i)
        if (Component* sort = GuiManager::Instance().FindById(kSortNewest + i))
            sort->Enable(i != static_cast<int>(m_sort));
    // On page 1 of 1 both arrows hide. On page 2 of 3 both show.
    Show(kPreviousPage, m_page.page > 1);
    Show(kNextPage, m_page.page < m_page.pages);
}

// Five lines for the listing: name, author, levels, downloads, and rating or not rated. Then the
// install state. Then, for an installed set with no level solved yet, a hint that rating comes
// later.
std::vector<std::string> CommunityScreen::DetailLines() const
{
    const CommunityEntry* set = Selected();
    if (!set)
        return {};
    std::vector<std::string> lines = { set->name, FormatText(Text(kCommunityAuthor).c_str(), set->author.c_str()),
        FormatText(Text(kCommunityLevels).c_str(), set->levels),
        FormatText(Text(kCommunityDownloads).c_str(), static_cast<unsigned>(set->downloads)),
        set->ratings == 0 ? Text(kCommunityNotRated)
                          : std::string(FormatText(Text(kCommunityRating).c_str(),
                              CommunityMeanStars(set->rating100).c_str(), set->ratings)) };
    const std::optional<CommunityRecord> installed = InstalledSelected();
    if (!installed)
        lines.push_back(Text(kCommunityNotInstalled));
    else if (installed->version < set->version)
        lines.push_back(FormatText(Text(kCommunityNewer).c_str(), set->version, installed->version));
    else
        lines.push_back(FormatText(Text(kCommunityInstalled).c_str(), installed->version));
    if (installed && !m_completed)
        lines.push_back(Text(kCommunityRateLater));
    return lines;
}

// A new order starts again at page 1. ShowButtons disables the new order's button before the list
// arrives.
void CommunityScreen::SetSort(CommunitySort sort)
{
    m_sort = sort;
    m_pageNumber = 1;
    ShowButtons();
    FetchList();
}

// Counts from the shown page in 64 bits, so page 1 with step −1 gives 0 and is refused instead of
// wrapping.
void CommunityScreen::TurnPage(int step)
{
    const int64_t page = static_cast<int64_t>(m_page.page) + step;
    if (page < 1 || page > m_page.pages)
        return;
    m_pageNumber = static_cast<uint32_t>(page);
    FetchList();
}

void CommunityScreen::CloseQuestions()
{
    for (int32_t id : { kRemoveDialog, kRateDialog, kReportDialog, kWithdrawDialog })
        GuiManager::Instance().CloseById(id);
}

// Returns to the level selection or the online screen, depending on where this screen was opened
// from.
void CommunityScreen::GoBack()
{
    ScreenHost& app = m_app;
    if (m_from == From::LevelSelection)
        app.Screens().ChangeScreen(std::make_unique<ChooseLevelScreen>(app, ChooseLevelScreen::Mode::Play));
    else
        app.Screens().ChangeScreen(std::make_unique<OnlineScreen>(app));
}

// Both requests are polled each frame. Once the set request is idle, a pending preview is retried
// for a selected set that still has none. Back closes any open question first, and only leaves the
// screen when none is open.
void CommunityScreen::PollInput()
{
    m_listRequest->Poll();
    m_setRequest->Poll();
    if (m_pendingPackage && !m_setRequest->Busy()) {
        m_pendingPackage = false;
        if (Selected() && !m_preview)
            ShowPreview();
    }
    if (!BackPressed(GetInputSystem()))
        return;
    GuiManager& gui = GuiManager::Instance();
    if (gui.FindById(kRemoveDialog) || gui.FindById(kRateDialog) || gui.FindById(kReportDialog)
        || gui.FindById(kWithdrawDialog))
        CloseQuestions();
    else
        GoBack();
}

// Only kBack returns true. Every other handled message returns false.
bool CommunityScreen::HandleEvent(GuiMessage* message)
{
    switch (message->msg) {
    case MsgButtonClicked:
        switch (message->id) {
        case kBack:
            GoBack();
            return true;
        case kSearch:
            m_query = ScreenWidgets::CaptionOf(kSearchField);
            m_pageNumber = 1;
            FetchList();
            return false;
        case kSortNewest:
        case kSortDownloads:
        case kSortRating:
            // The three sort ids are consecutive from kSortNewest, in CommunitySort's order. So
            // kSortNewest + i selects sort i.
            SetSort(static_cast<CommunitySort>(message->id - kSortNewest));
            return false;
        case kPreviousPage:
        case kNextPage:
            TurnPage(message->id == kNextPage ? 1 : -1);
            return false;
        case kDownload:
            FetchPackage(true);
            return false;
        case kRemove:
            OpenRemoveQuestion();
            return false;
        case kRemoveYes:
            ConfirmRemove();
            return false;
        case kRate:
            OpenRateQuestion();
            return false;
        case kReport:
            if (OwnSelected())
                OpenWithdrawQuestion();
            else
                OpenReportQuestion();
            return false;
        case kReportSend:
            SendAction(SetActionKind::Report, 0, ScreenWidgets::CaptionOf(kReasonField));
            return false;
        case kWithdrawYes:
            SendAction(SetActionKind::Withdraw, 0, {});
            return false;
        case kWithdrawNo:
        case kRemoveNo:
        case kRateCancel:
        case kReportCancel:
            CloseQuestions();
            return false;
        default:
            // Star ids map back to 1–5. For example, kStar1 + 4 sends a rating of five stars.
            if (message->id >= kStar1 && message->id < kStar1 + 5)
                SendAction(SetActionKind::Rating, message->id - kStar1 + 1, {});
            return false;
        }
    case MsgEditEnter:
        if (message->id == kSearchField) {
            m_query = ScreenWidgets::CaptionOf(kSearchField);
            m_pageNumber = 1;
            FetchList();
        } else if (message->id == kReasonField) {
            SendAction(SetActionKind::Report, 0, ScreenWidgets::CaptionOf(kReasonField));
        }
        return false;
    case MsgListSelChanged:
        if (message->id == kList && message->p1 != m_selected)
            SelectRow(message->p1);
        return false;
    default:
        return false;
    }
}

// Draws the background, the title, the preview when there is one, and then the detail lines.
// Without a large font, nothing after the preview is drawn.
void CommunityScreen::Draw(CGfxPage* page)
{
    if (CImage* back = m_app.LoadImage("gfx\\back.igf"))
        back->PutImage(page, 0, 0, 0);
    if (CBitmapFont* font = m_app.SmallFont())
        ScreenWidgets::DrawTextIn(
            *font, page, 250, 25, kRight, Text(kCommunityTitle), "community title", PI_TRANSPARENT);
    if (m_preview)
        BoardPainter::DrawLevelPreview(m_app, page, *m_preview, kPreviewLeft, kPreviewTop);
    CBitmapFont* font = m_app.LargeFont();
    if (!font)
        return;
    int32_t y = kDetailTop;
    for (const std::string& line : DetailLines()) {
        ScreenWidgets::DrawTextIn(*font, page, kPreviewLeft, y, kRight, line, "community: the selected set");
        y += kDetailStep;
    }
}
