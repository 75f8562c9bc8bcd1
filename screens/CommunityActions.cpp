// CommunityScreen's actions: the selected set's package for the preview and the install, remove, rate and report.
#include "screens/CommunityScreen.h"

#include "base/Debug.h"
#include "base/VariableStore.h"
#include "files/ProgramPath.h"
#include "files/TextTable.h"
#include "game/CommunitySet.h"
#include "game/GameFiles.h"
#include "game/Playfield.h"
#include "game/ProfileKey.h"
#include "game/SetAction.h"
#include "game/SetBundle.h"
#include "gui/Dialog.h"
#include "gui/Edit.h"
#include "gui/GuiManager.h"
#include "net/HttpMessage.h"
#include "screens/CommunityText.h"
#include "screens/OnlineScreen.h"
#include "screens/ScreenHost.h"
#include "screens/ScreenWidgets.h"
#include "screens/ServerRequest.h"

#include <ctime>

namespace {

// HTTP 200 is the only status the Take handlers accept as success. Any other status, or a failed
// transfer, goes to FailureText for the words the status line shows.
constexpr int32_t kStatusOk = 200;
// Packages kept for the visit: enough for the sets looked at in a row, not a page of them.
constexpr size_t kMaxKeptPackages = 4;
// The largest answer body accepted for a rating, report or withdraw post. The package and
// first-level requests use their own limits.
constexpr size_t kMaxActionAnswerBytes = 4096;

// Looks the entry up in the "Community" table of the text store, so every string the screen shows
// comes from there.
std::string Text(int entry)
{
    return TextTableStore::Instance().Find("Community").Get(entry);
}

// The words for a refusal's code.
struct RefusalWords {
    const char* code;
    int entry;
};
// FailureText searches this in order for the refusal's code. A code not listed here is shown as it
// stands, through kCommunityRefusedOther.
constexpr RefusalWords kRefusalWords[] = {
    { "unknown-set", kCommunityUnknownSet },
    { "name-hidden", kCommunityNameHidden },
    { "rate-limited", kCommunityRateLimited },
    { "bad-signature", kCommunityBadSignature },
    { "not-author", kCommunityNotAuthor },
    { "malformed", kCommunityMalformed },
};

} // namespace

// Three cases, in order. A transport failure gives the cannot-connect text with OnlineScreen's
// words for the failure and the request's connection. A body that does not parse as a refusal
// gives the bare status, e.g. a 503 with an HTML page shows kCommunityStatus formatted with 503. A
// parsed refusal gives its table words, else its code.
std::string CommunityScreen::FailureText(const HttpMessage& answer, const ServerRequest& request) const
{
    if (answer.Failed()) {
        DebugPrint("community: the request failed (%s)\n", answer.error.c_str());
        return FormatText(Text(kCommunityCannotConnect).c_str(),
            OnlineScreen::FailureWords(answer.failure, request.Connection()).c_str());
    }
    CommunityRefusal refusal;
    if (!ParseCommunityRefusal(answer.body, refusal))
        return FormatText(Text(kCommunityStatus).c_str(), answer.status);
    DebugPrint("community: refused %s (%s)\n", refusal.code.c_str(), refusal.text.c_str());
    for (const RefusalWords& words : kRefusalWords)
        if (refusal.code == words.code)
            return Text(words.entry);
    return FormatText(Text(kCommunityRefusedOther).c_str(), refusal.code.c_str());
}

// With install set, the set's id goes into m_installId before anything else. That way TakePackage
// installs the set whenever its package arrives, even one already requested for the preview.
// Without install, only the first level is asked for. A kept package needs no request, and a busy
// request only marks m_pendingPackage for PollInput to retry.
void CommunityScreen::FetchPackage(bool install)
{
    const CommunityEntry* set = Selected();
    if (!set)
        return;
    if (install)
        m_installId = set->id;
    // Packages are kept by content hash, not id. A listing whose hash changed, such as a newer
    // version, is not matched by a package kept for the older one.
    if (m_packages.count(set->hash) != 0) {
        if (install)
            Install();
        return;
    }
    if (m_setRequest->Busy()) {
        // The one on its way may be this set's; else this one follows it.
        m_pendingPackage = true;
        return;
    }
    // An empty base means no server is configured. Nothing is requested.
    const std::string base = ServerBase();
    if (base.empty()) {
        ShowStatus(Text(kCommunityNoServer));
        return;
    }
    const uint64_t id = set->id;
    if (!install) {
        // Looking is not downloading: the preview asks for the first level's file alone, which the
        // server does not count as a download.
        const Sha256Digest hash = set->hash;
        // TakeFirstLevel accepts only a body of exactly kLevelFileSize bytes. The limit here is
        // one past that size.
        if (!m_setRequest->Start(m_app.GameVariables(), CommunityLevelAddress(base, id, 1), kLevelFileSize + 1,
                [this, id, hash](const HttpMessage& answer) { TakeFirstLevel(answer, id, hash); }))
            ShowStatus(FormatText(Text(kCommunityCannotConnect).c_str(), base.c_str()));
        return;
    }
    ShowStatus(Text(kCommunityDownloading));
    if (!m_setRequest->Start(m_app.GameVariables(), CommunityPackageAddress(base, id), setbundle::kMaxBundleBytes,
            [this, id](const HttpMessage& answer) { TakePackage(answer, id); }))
        ShowStatus(FormatText(Text(kCommunityCannotConnect).c_str(), base.c_str()));
}

// The hash and id are the ones captured when the request started. The first level is filed under
// that hash even if the selection has moved on. The preview is only redrawn when the selected set
// still has the same id.
void CommunityScreen::TakeFirstLevel(const HttpMessage& answer, uint64_t id, const Sha256Digest& hash)
{
    if (answer.Failed() || answer.status != kStatusOk) {
        ShowStatus(FailureText(answer, *m_setRequest));
        return;
    }
    // A body of the wrong size is logged but leaves the status line as it was. The preview stays
    // empty.
    if (answer.body.size() != kLevelFileSize) {
        DebugPrint("community: the first level of set %llu is not a level file\n", static_cast<unsigned long long>(id));
        return;
    }
    // The cache is emptied whole rather than trimmed. With four first levels kept, the fifth
    // arrival clears all four and then stores itself alone.
    if (m_firstLevels.size() >= kMaxKeptPackages)
        m_firstLevels.clear();
    m_firstLevels[hash] = answer.body;
    const CommunityEntry* set = Selected();
    if (set && set->id == id)
        ShowPreview();
}

// The package is kept under the hash of its own bytes (SetBundleHash), not the listing's hash.
// ShowPreview and Install look it up by the listing's hash, so they only find it when the two
// agree. A failed download drops m_installId for this set, so a later success for another request
// does not install it.
void CommunityScreen::TakePackage(const HttpMessage& answer, uint64_t id)
{
    if (answer.Failed() || answer.status != kStatusOk) {
        ShowStatus(FailureText(answer, *m_setRequest));
        if (m_installId == id)
            m_installId = 0;
        return;
    }
    if (m_packages.size() >= kMaxKeptPackages)
        m_packages.clear();
    m_packages[SetBundleHash(answer.body)] = answer.body;
    const CommunityEntry* set = Selected();
    // If the selection moved while downloading, the package stays kept for a later look, but
    // neither preview nor install happens now.
    if (!set || set->id != id)
        return;
    ShowPreview();
    if (m_installId == id)
        Install();
}

// Takes the selected set's first level from the first source that has it. The order is: a kept
// package, a kept first level, the installed copy on disk when its hash matches the listing, and
// otherwise a request. When a request is needed, the preview is set later by TakeFirstLevel
// calling back in here.
void CommunityScreen::ShowPreview()
{
    const CommunityEntry* set = Selected();
    if (!set)
        return;
    std::string level;
    const std::optional<CommunityRecord> installed = InstalledSelected();
    if (const auto package = m_packages.find(set->hash); package != m_packages.end()) {
        SetBundle bundle;
        std::string error;
        // A package that does not parse leaves the preview empty, and no status is shown for it.
        if (!ParseSetBundle(package->second, bundle, error)) {
            DebugPrint("community: the package of set %llu does not read (%s)\n",
                static_cast<unsigned long long>(set->id), error.c_str());
            return;
        }
        level = bundle.levels.front().level;
    } else if (const auto first = m_firstLevels.find(set->hash); first != m_firstLevels.end()) {
        level = first->second;
    } else if (installed && installed->hash == set->hash) {
        // The version installed is the one listed: its own first level, without a request.
        if (!ReadFileBytes(Playfield::LevelPath(CommunitySetName(set->id), 1), kLevelFileSize + 1, level))
            return;
    } else {
        FetchPackage(false);
        return;
    }
    // Only a level of exactly kLevelFileSize bytes becomes the preview. Otherwise m_preview stays
    // as SelectRow left it (empty).
    if (level.size() == kLevelFileSize)
        m_preview = LevelRecordFromBytes(level);
}

// m_installId is cleared first so the same package cannot trigger a second install from a later
// TakePackage.
void CommunityScreen::Install()
{
    const CommunityEntry* set = Selected();
    m_installId = 0;
    const auto package = set ? m_packages.find(set->hash) : m_packages.end();
    if (package == m_packages.end())
        return;
    const PackageCheck check = InstallCommunitySet(package->second, *set, ServerBase());
    if (check) {
        ShowStatus(Text(kCommunityDownloaded));
    } else {
        DebugPrint(
            "community: set %llu not installed (%s)\n", static_cast<unsigned long long>(set->id), check.detail.c_str());
        // PackageFault values from TooLarge on map to consecutive text entries from
        // kCommunityTooLarge. For example, the fault two past TooLarge shows kCommunityTooLarge +
        // 2, formatted with check.level.
        const int entry = kCommunityTooLarge + static_cast<int>(check.fault) - static_cast<int>(PackageFault::TooLarge);
        ShowStatus(FormatText(Text(entry).c_str(), check.level));
    }
    // The installed list is reread so ShowButtons switches Download/Update and Remove to the new
    // state.
    m_installed = InstalledCommunitySets();
    ShowButtons();
}

// Opens only for a selected set that is installed, and only when the dialog is not already open. A
// second press therefore does not stack a second copy. Its answers arrive in HandleEvent as
// kRemoveYes or kRemoveNo.
void CommunityScreen::OpenRemoveQuestion()
{
    const CommunityEntry* set = Selected();
    GuiManager& gui = GuiManager::Instance();
    if (!set || !InstalledSelected() || gui.FindById(kRemoveDialog))
        return;
    GfxDialog* dialog
        = ScreenWidgets::OpenDialog(m_app, kRemoveDialog, Text(kCommunityRemoveCaption), 150, 150, 340, 180);
    m_app.CreateLabel(10, 10, 316, 90, FormatText(Text(kCommunityRemoveQuestion).c_str(), set->name.c_str()),
        kQuestionText, dialog, 12 | 16);
    ScreenWidgets::SmallButton(m_app, 60, 112, 100, 24, Text(kCommunityRemoveYes), kRemoveYes, dialog);
    ScreenWidgets::SmallButton(m_app, 180, 112, 100, 24, Text(kCommunityRemoveNo), kRemoveNo, dialog);
    gui.SetFocus(dialog);
}

// The set's installed state is checked again after the dialog closes. The record's id is then what
// RemoveCommunitySet is given.
void CommunityScreen::ConfirmRemove()
{
    CloseQuestions();
    const std::optional<CommunityRecord> installed = InstalledSelected();
    if (!installed)
        return;
    ShowStatus(Text(RemoveCommunitySet(installed->id) ? kCommunityRemoved : kCommunityNotRemoved));
    m_installed = InstalledCommunitySets();
    ShowButtons();
}

// Open only once m_completed holds, as ShowButtons computes it (installed and at least one level
// solved). The star buttons get ids kStar1 to kStar1 + 4, placed 50 px apart from x = 20. For
// example, three stars sits at x = 120 with id kStar1 + 2.
void CommunityScreen::OpenRateQuestion()
{
    const CommunityEntry* set = Selected();
    GuiManager& gui = GuiManager::Instance();
    if (!set || !m_completed || gui.FindById(kRateDialog))
        return;
    GfxDialog* dialog = ScreenWidgets::OpenDialog(m_app, kRateDialog, Text(kCommunityRateCaption), 150, 150, 340, 180);
    m_app.CreateLabel(10, 10, 316, 60, FormatText(Text(kCommunityRateQuestion).c_str(), set->name.c_str()),
        kQuestionText, dialog, 12 | 16);
    for (int stars = 1; stars <= 5; ++stars)
        ScreenWidgets::SmallButton(
            m_app, 20 + 50 * (stars - 1), 80, 40, 24, std::to_string(stars), kStar1 + stars - 1, dialog);
    ScreenWidgets::SmallButton(m_app, 120, 118, 100, 24, Text(kCommunityReportCancel), kRateCancel, dialog);
    gui.SetFocus(dialog);
}

// The reason field is limited to setaction::kMaxReasonBytes. Focus moves into it so typing goes
// there at once. Enter in the field sends through MsgEditEnter, the same as kReportSend.
void CommunityScreen::OpenReportQuestion()
{
    const CommunityEntry* set = Selected();
    GuiManager& gui = GuiManager::Instance();
    if (!set || gui.FindById(kReportDialog))
        return;
    GfxDialog* dialog
        = ScreenWidgets::OpenDialog(m_app, kReportDialog, Text(kCommunityReportCaption), 120, 150, 400, 180);
    m_app.CreateLabel(10, 10, 376, 40, FormatText(Text(kCommunityReportQuestion).c_str(), set->name.c_str()),
        kQuestionText, dialog, 12 | 16);
    GfxEdit* reason = ScreenWidgets::EditField(m_app, 10, 60, 376, 22, "", kReasonField, dialog, EditEnterKey);
    reason->SetMaxLength(static_cast<int32_t>(setaction::kMaxReasonBytes));
    ScreenWidgets::SmallButton(m_app, 90, 112, 100, 24, Text(kCommunityReportSend), kReportSend, dialog);
    ScreenWidgets::SmallButton(m_app, 210, 112, 100, 24, Text(kCommunityReportCancel), kReportCancel, dialog);
    gui.SetFocus(dialog);
    dialog->SetFocus(reason);
}

// Compares the listed author with the profile name. HandleEvent and ShowButtons use this to turn
// Report into Withdraw for the player's own sets.
bool CommunityScreen::OwnSelected() const
{
    const CommunityEntry* set = Selected();
    return set && set->author == m_app.ProfileName();
}

void CommunityScreen::OpenWithdrawQuestion()
{
    const CommunityEntry* set = Selected();
    GuiManager& gui = GuiManager::Instance();
    if (!set || gui.FindById(kWithdrawDialog))
        return;
    GfxDialog* dialog
        = ScreenWidgets::OpenDialog(m_app, kWithdrawDialog, Text(kCommunityWithdrawCaption), 150, 150, 340, 180);
    m_app.CreateLabel(10, 10, 316, 90, FormatText(Text(kCommunityWithdrawQuestion).c_str(), set->name.c_str()),
        kQuestionText, dialog, 12 | 16);
    ScreenWidgets::SmallButton(m_app, 60, 112, 100, 24, Text(kCommunityWithdrawYes), kWithdrawYes, dialog);
    ScreenWidgets::SmallButton(m_app, 180, 112, 100, 24, Text(kCommunityWithdrawNo), kWithdrawNo, dialog);
    gui.SetFocus(dialog);
}

// The action carries the set id, the kind, the stars (0 for report and withdraw), the reason and
// the current time. It is written with the profile's key, and a failure to load or make that key,
// or to write the action, shows kCommunityNoKey. The post shares m_setRequest with the package
// downloads.
void CommunityScreen::SendAction(SetActionKind kind, int stars, const std::string& reason)
{
    CloseQuestions();
    const CommunityEntry* set = Selected();
    const std::string base = ServerBase();
    // An empty reason is taken as a change of mind.
    if (!set || (kind == SetActionKind::Report && reason.empty()) || base.empty())
        return;
    ProfileKey key;
    SetAction action;
    action.setId = set->id;
    action.kind = kind;
    action.stars = static_cast<uint8_t>(stars);
    action.reason = reason;
    action.at = static_cast<int64_t>(std::time(nullptr));
    std::string body;
    if (ProfileKey::LoadOrMake(m_app.ProfileName(), key) != ProfileKey::Status::Ready
        || !WriteSetAction(key, action, body)) {
        ShowStatus(Text(kCommunityNoKey));
        return;
    }
    // A first level on its way for the preview is asked for again afterwards.
    if (m_setRequest->Busy()) {
        m_setRequest->Cancel();
        m_pendingPackage = true;
    }
    m_installId = 0;
    const uint64_t id = set->id;
    // Rating gives "rating", Report gives "report", and any other kind gives "withdraw".
    const char* word = kind == SetActionKind::Rating ? "rating" : kind == SetActionKind::Report ? "report" : "withdraw";
    ShowStatus(Text(kCommunitySending));
    if (!m_setRequest->StartPost(m_app.GameVariables(), CommunityActionAddress(base, id, word), body,
            kMaxActionAnswerBytes, [this, id, kind](const HttpMessage& answer) { TakeActionAnswer(answer, id, kind); }))
        ShowStatus(FormatText(Text(kCommunityCannotConnect).c_str(), base.c_str()));
}

// The id and kind are the ones captured when the post was sent. They are not taken from the
// current selection, which may have changed meanwhile.
void CommunityScreen::TakeActionAnswer(const HttpMessage& answer, uint64_t id, SetActionKind kind)
{
    if (answer.Failed() || answer.status != kStatusOk) {
        ShowStatus(FailureText(answer, *m_setRequest));
        return;
    }
    std::string error;
    if (kind == SetActionKind::Withdraw) {
        if (!ParseCommunityDone(answer.body, "withdrawn", id, error)) {
            ShowStatus(Text(kCommunityUnreadable));
            return;
        }
        // The set leaves the list at once; the next page asked for comes without it.
        std::erase_if(m_page.sets, [id](const CommunityEntry& set) { return set.id == id; });
        m_page.total = m_page.total > 0 ? m_page.total - 1 : 0;
        FillList();
        ShowStatus(Text(kCommunityWithdrawn));
        return;
    }
    if (kind == SetActionKind::Report) {
        ShowStatus(
            Text(ParseCommunityDone(answer.body, "reported", id, error) ? kCommunityReported : kCommunityUnreadable));
        return;
    }
    // The answer must carry the same set id. The new mean and count are written into every entry
    // of the page with that id, so DetailLines shows them at once.
    CommunityRating rated;
    if (!ParseCommunityRated(answer.body, id, rated, error)) {
        DebugPrint("community: the rating's answer does not read (%s)\n", error.c_str());
        ShowStatus(Text(kCommunityUnreadable));
        return;
    }
    for (CommunityEntry& set : m_page.sets)
        if (set.id == id) {
            set.rating100 = rated.rating100;
            set.ratings = rated.ratings;
        }
    // The singular text is used when the answer reports exactly one rating. The stars are the ones
    // just given, and the mean comes from rating100 through CommunityMeanStars.
    ShowStatus(FormatText(Text(rated.ratings == 1 ? kCommunityRatedOnce : kCommunityRated).c_str(), rated.stars,
        CommunityMeanStars(rated.rating100).c_str(), rated.ratings));
}
