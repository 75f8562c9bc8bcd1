// PublishDialog: the widgets, the check of the levels without a proof, the key, the bundle and the server's answer.
#include "screens/PublishDialog.h"

#include "base/Debug.h"
#include "base/VariableStore.h"
#include "files/ProgramPath.h"
#include "files/TextTable.h"
#include "game/CommunitySet.h"
#include "game/LevelRecord.h"
#include "game/PublishAnswer.h"
#include "game/RunStore.h"
#include "game/SafeName.h"
#include "game/ScriptRun.h"
#include "game/SetInfo.h"
#include "gui/Dialog.h"
#include "gui/Edit.h"
#include "gui/GuiEvent.h"
#include "gui/GuiManager.h"
#include "net/HttpMessage.h"
#include "screens/OnlineAnswer.h"
#include "screens/ScreenHost.h"
#include "screens/ScreenWidgets.h"
#include "screens/ServerRequest.h"

#include <ctime>

namespace {

// Entries of the text table "Publish".
enum : int {
    // Every number is an entry of the "Publish" table and is passed to Text; entries that are
    // grouped by an offset must stay contiguous in the table.
    TXT_CAPTION = 0,
    TXT_NAME = 1,
    TXT_DESCRIPTION = 2,
    TXT_AUTHOR = 3, // %s: the profile
    TXT_LICENCE = 4, // %s: the licence's SPDX id, followed by one of TXT_LICENCE_TERMS
    TXT_LICENCE_BUTTON = 42,
    // UpdateButtons adds the licence's enum value, so a licence with value 2 reads entry 45.
    TXT_LICENCE_TERMS = 43, // to + 2 in the order of SetLicence
    TXT_CHECK = 5,
    TXT_STOP = 6,
    TXT_PUBLISH = 7,
    TXT_CLOSE = 8,
    TXT_ALL_PROVEN = 9,
    TXT_UNPROVEN = 10, // %s: the level numbers
    TXT_CHECKING = 11, // %d: the level, %s: the positions searched
    TXT_NOT_PROVEN = 12, // %d: the level, then one of the next four
    TXT_UNSOLVABLE = 13,
    TXT_GAVE_UP = 14,
    TXT_NO_BALL_START = 15,
    TXT_DOES_NOT_READ = 16,
    TXT_SENDING = 17,
    TXT_PUBLISHED = 18, // %s: the set's id, %u: the version
    TXT_NO_SERVER = 19,
    TXT_BAD_NAME = 20,
    TXT_TOO_LARGE = 21,
    TXT_NO_CONNECTION = 22,
    TXT_STATUS_CODE = 23, // %d: the status
    // RefusalWords subtracts Malformed's value, so the refusal right after Malformed reads entry
    // 25.
    TXT_REFUSED_SET = 24, // to TXT_REFUSED_SET + 7 in the order of PublishRefusal from Malformed
    TXT_REFUSED_LEVEL = 32, // to TXT_REFUSED_LEVEL + 5 from LevelDoesNotRead; %d: the level
    TXT_REFUSED_OTHER = 38, // %s: the server's code
    TXT_KEY_QUESTION = 39, // %s: the profile
    TXT_CONTINUE = 40,
    TXT_CHECK_STOPPED = 41,
};
// Entries of the text table "Online" for a damaged or missing key, as the online screen says them.
constexpr int kOnlineKeyKept = 73; // %s: the set-aside file
constexpr int kOnlineKeyFailed = 74;

// Looks the table up again on every call.
std::string Text(int entry)
{
    return TextTableStore::Instance().Find("Publish").Get(entry);
}

// A missing widget is skipped, so this does nothing once the dialog is closed. The caption is set
// only when it differs, so Poll can call it on every update.
void SetCaptionOf(int32_t id, const std::string& text)
{
    if (Component* component = GuiManager::Instance().FindById(id); component && component->GetCaption() != text)
        component->SetCaption(text);
}

// Like SetCaptionOf, this skips a missing widget and calls Enable only on a change.
void EnableById(int32_t id, bool on)
{
    if (Component* component = GuiManager::Instance().FindById(id); component && component->IsEnabled() != on)
        component->Enable(on);
}

// Joins the numbers with ", ": {3, 7, 12} gives "3, 7, 12", and an empty vector gives "".
std::string NumberList(const std::vector<int>& numbers)
{
    std::string list;
    for (const int n : numbers)
        list += (list.empty() ? "" : ", ") + std::to_string(n);
    return list;
}

} // namespace

PublishDialog::PublishDialog(ScreenHost& app, CheckSearch search)
    : m_app(app)
    , m_checker(std::move(search))
    , m_request(std::make_unique<ServerRequest>())
{
}

PublishDialog::~PublishDialog() = default;

bool PublishDialog::IsOpen() const
{
    return GuiManager::Instance().FindById(kDialog) != nullptr;
}

bool PublishDialog::Sending() const
{
    return m_request->Busy();
}

bool PublishDialog::WaitForAnswer(int timeoutMs)
{
    return m_request->Wait(timeoutMs);
}

// Opening does nothing while the dialog is already open, or for a community set. Otherwise it
// resets all per-set state, so nothing from a previous set (notes, key, question, status) carries
// over.
void PublishDialog::Open(const std::string& set)
{
    if (IsOpen() || IsCommunitySet(set))
        return;
    m_set = set;
    m_profile = m_app.ProfileName();
    m_proofs = FindSetProofs(set, m_profile);
    m_licence = SetLicence::CcBySa40;
    m_checkNotes.clear();
    m_keyReady = false;
    m_askedForKey = false;
    m_status.clear();
    SetInfo info;
    std::string description = ReadSetInfo(set, info) ? info.text : std::string();
    // A description read from the set's info is cut to the same byte limit that the field enforces
    // on typing.
    if (description.size() > setbundle::kMaxDescriptionBytes)
        description.resize(setbundle::kMaxDescriptionBytes);

    GfxDialog* dialog = ScreenWidgets::OpenDialog(m_app, kDialog, Text(TXT_CAPTION), 70, 30, 500, 420);
    m_app.CreateLabel(20, 15, 110, 20, Text(TXT_NAME), 0, dialog, 0);
    GfxEdit* name = ScreenWidgets::EditField(m_app, 140, 12, 330, 22, set, kNameField, dialog, EditEnterKey);
    name->SetMaxLength(static_cast<int32_t>(setbundle::kMaxNameBytes));
    m_app.CreateLabel(20, 45, 110, 20, Text(TXT_DESCRIPTION), 0, dialog, 0);
    ScreenWidgets::EditField(m_app, 140, 42, 330, 22, description, kTextField, dialog, EditEnterKey)
        ->SetMaxLength(static_cast<int32_t>(setbundle::kMaxDescriptionBytes));
    m_app.CreateLabel(20, 75, 450, 20, FormatText(Text(TXT_AUTHOR).c_str(), m_profile.c_str()), 0, dialog, 0);
    ScreenWidgets::SmallButton(m_app, 20, 102, 80, 24, Text(TXT_LICENCE_BUTTON), kLicence, dialog);
    m_app.CreateLabel(110, 100, 360, 44, "", kLicenceText, dialog, 12 | 16);
    m_app.CreateLabel(20, 155, 450, 64, "", kProofs, dialog, 12 | 16);
    m_app.CreateLabel(20, 220, 450, 100, "", kStatus, dialog, 12 | 16);
    ScreenWidgets::SmallButton(m_app, 20, 330, 140, 24, Text(TXT_CHECK), kCheck, dialog);
    ScreenWidgets::SmallButton(m_app, 175, 330, 140, 24, Text(TXT_PUBLISH), kPublish, dialog);
    ScreenWidgets::SmallButton(m_app, 330, 330, 140, 24, Text(TXT_CLOSE), kClose, dialog);
    // The captions are filled only now, after their widgets exist; SetCaptionOf and EnableById
    // skip widgets that are not found.
    ShowProofs();
    UpdateButtons();
    // Typing goes straight into the name.
    GuiManager::Instance().SetFocus(dialog);
    dialog->SetFocus(name);
}

// The search and the request are cancelled before the widgets go, so neither keeps running for a
// closed dialog.
void PublishDialog::Close()
{
    m_checker.Cancel();
    m_toCheck.clear();
    m_request->Cancel();
    GuiManager::Instance().CloseById(kDialog);
}

bool PublishDialog::HandleEvent(const GuiMessage& message)
{
    // Messages whose id lies outside kDialog..kLicenceText are left to the caller. Any message
    // with an id in that range is claimed.
    if (!IsOpen() || message.id < kDialog || message.id > kLicenceText)
        return false;
    // Enter in the name or description field publishes, like the button.
    if (message.msg == MsgEditEnter) {
        Publish();
        return true;
    }
    if (message.msg != MsgButtonClicked)
        return false;
    switch (message.id) {
    case kLicence:
        NextLicence();
        break;
    case kCheck:
        ToggleCheck();
        break;
    case kPublish:
        Publish();
        break;
    case kClose:
        Close();
        break;
    default:
        break;
    }
    return true;
}

// The request is polled even while no check runs. During a check, a finished search is taken;
// otherwise the proofs line shows the level and how many positions have been searched so far.
void PublishDialog::Poll()
{
    m_request->Poll();
    if (!m_checker.Active())
        return;
    if (m_checker.Finished()) {
        TakeCheck(m_checker.TakeResult());
        return;
    }
    m_proofsText
        = FormatText(Text(TXT_CHECKING).c_str(), m_checking, std::to_string(m_checker.StatesSearched()).c_str());
    SetCaptionOf(kProofs, m_proofsText);
}

void PublishDialog::NextLicence()
{
    // Wraps around, so the last licence goes back to the first.
    m_licence = static_cast<SetLicence>((static_cast<int>(m_licence) + 1) % kSetLicenceCount);
    UpdateButtons();
}

void PublishDialog::ToggleCheck()
{
    // Stop: the pending result is thrown away and the queue is emptied. The proofs line is
    // rebuilt, with the notes so far, and gets the stopped remark.
    if (m_checker.Active()) {
        m_checker.Cancel();
        (void)m_checker.TakeResult();
        m_toCheck.clear();
        ShowProofs();
        m_proofsText += " " + Text(TXT_CHECK_STOPPED);
        SetCaptionOf(kProofs, m_proofsText);
        UpdateButtons();
        return;
    }
    // Only levels without a proof are queued, and the notes of a previous check are dropped.
    m_toCheck = m_proofs.Missing();
    m_checkNotes.clear();
    StartNextCheck();
}

void PublishDialog::StartNextCheck()
{
    // Level numbers are 1-based: level 3 reads levels[2]. A level whose bytes are not
    // kLevelFileSize long gets a note and is skipped, so the loop either starts one search or
    // empties the queue and shows the result.
    while (!m_toCheck.empty()) {
        m_checking = m_toCheck.front();
        m_toCheck.erase(m_toCheck.begin());
        const std::string& bytes = m_proofs.levels[static_cast<size_t>(m_checking) - 1].levelBytes;
        if (bytes.size() == kLevelFileSize) {
            m_checker.Start(LevelRecordFromBytes(bytes));
            UpdateButtons();
            return;
        }
        m_checkNotes.push_back(
            std::string(FormatText(Text(TXT_NOT_PROVEN).c_str(), m_checking)) + " " + Text(TXT_DOES_NOT_READ));
    }
    ShowProofs();
    UpdateButtons();
}

// Only a solvable verdict whose solution replays as a run becomes a proof. If the proof cannot be
// saved, this is only logged, and the run is still kept in memory for the bundle. Any other
// verdict, or a solution that does not replay, adds a note: "gave up" unless the verdict is
// Unsolvable or NoBallStart.
void PublishDialog::TakeCheck(const CheckResult& result)
{
    LevelProof& level = m_proofs.levels[static_cast<size_t>(m_checking) - 1];
    int reason = TXT_GAVE_UP;
    if (result.verdict == CheckVerdict::Solvable) {
        RunFile header;
        header.set = m_set;
        header.level = static_cast<uint16_t>(m_checking);
        header.profile = m_profile;
        header.date = static_cast<int64_t>(std::time(nullptr));
        if (std::optional<RunFile> run = RecordScriptRun(level.levelBytes, result.solution, header)) {
            if (!SaveSolverProof(*run))
                DebugPrint("publish: the proof of %s %d cannot be kept\n", m_set.c_str(), m_checking);
            level.source = LevelProof::Source::Solver;
            level.run = std::move(*run);
            StartNextCheck();
            return;
        }
        DebugPrint("publish: the solution of %s %d does not replay as a run\n", m_set.c_str(), m_checking);
    } else if (result.verdict == CheckVerdict::Unsolvable) {
        reason = TXT_UNSOLVABLE;
    } else if (result.verdict == CheckVerdict::NoBallStart) {
        reason = TXT_NO_BALL_START;
    }
    m_checkNotes.push_back(std::string(FormatText(Text(TXT_NOT_PROVEN).c_str(), m_checking)) + " " + Text(reason));
    StartNextCheck();
}

void PublishDialog::Publish()
{
    // Publishing is refused while sending, while checking, or while any level still lacks a proof.
    if (Sending() || m_checker.Active() || !m_proofs.Complete())
        return;
    const std::string name = ScreenWidgets::CaptionOf(kNameField);
    if (!IsSafePathName(name) || name.front() == kCommunitySetMark || name.size() > setbundle::kMaxNameBytes) {
        ShowStatus(Text(TXT_BAD_NAME));
        return;
    }
    // The key comes before the bundle because WriteSetBundle uses m_key. A false result has
    // already put its reason in the status.
    if (!TakeKey())
        return;
    std::string bytes;
    if (!MakeBundle(bytes)) {
        ShowStatus(Text(TXT_TOO_LARGE));
        return;
    }
    const std::string base = OnlineServerBase(m_app.GameVariables().GetString("OnlineServer"));
    if (base.empty()) {
        ShowStatus(Text(TXT_NO_SERVER));
        return;
    }
    DebugPrint("publish: sending %s, %zu levels in %zu bytes\n", m_set.c_str(), m_proofs.levels.size(), bytes.size());
    // The callback captures this; Close cancels the request.
    if (!m_request->StartPost(m_app.GameVariables(), base + kPath, bytes, kMaxAnswerBytes,
            [this](const HttpMessage& response) { TakeAnswer(response); })) {
        ShowStatus(Text(TXT_NO_CONNECTION));
        return;
    }
    ShowStatus(Text(TXT_SENDING));
}

// The first time the key is missing, the question is shown and false is returned. The next Publish
// (shown as Continue) makes the key. Once it is ready, m_keyReady spares later calls from loading
// it again.
bool PublishDialog::TakeKey()
{
    if (m_keyReady)
        return true;
    ProfileKey::Status status = ProfileKey::Load(m_profile, m_key);
    if (status == ProfileKey::Status::Missing && !m_askedForKey) {
        // The name becomes public and a key is made for it: asked once, answered by Continue.
        m_askedForKey = true;
        ShowStatus(FormatText(Text(TXT_KEY_QUESTION).c_str(), m_profile.c_str()));
        return false;
    }
    if (status == ProfileKey::Status::Missing)
        status = ProfileKey::LoadOrMake(m_profile, m_key);
    const TextTable& online = TextTableStore::Instance().Find("Online");
    if (status == ProfileKey::Status::KeptAside)
        ShowStatus(FormatText(online.Get(kOnlineKeyKept).c_str(), ("keys/" + m_profile + ".key.bad").c_str()));
    else if (status != ProfileKey::Status::Ready)
        ShowStatus(online.Get(kOnlineKeyFailed));
    m_keyReady = status == ProfileKey::Status::Ready;
    return m_keyReady;
}

// Each level is paired with its proof run written as a run file. A false result is shown by the
// caller as "too large".
bool PublishDialog::MakeBundle(std::string& bytes)
{
    SetBundle bundle;
    bundle.author = m_profile;
    bundle.name = ScreenWidgets::CaptionOf(kNameField);
    bundle.description = ScreenWidgets::CaptionOf(kTextField);
    bundle.licence = m_licence;
    for (const LevelProof& level : m_proofs.levels)
        bundle.levels.push_back({ level.levelBytes, WriteRunFile(level.run) });
    return WriteSetBundle(m_key, bundle, bytes);
}

// A failed transfer reads as no connection. An unreadable answer, or one that says Published with
// a status other than 200, shows the status code.
void PublishDialog::TakeAnswer(const HttpMessage& response)
{
    if (response.Failed()) {
        DebugPrint("publish: %s was not sent: %s\n", m_set.c_str(), response.error.c_str());
        ShowStatus(Text(TXT_NO_CONNECTION));
        return;
    }
    PublishAnswer answer;
    std::string error;
    if (!ParsePublishAnswer(response.body, answer, error)
        || (answer.kind == PublishAnswer::Kind::Published && response.status != 200)) {
        DebugPrint("publish: the answer (%d) does not read: %s\n", response.status, error.c_str());
        ShowStatus(FormatText(Text(TXT_STATUS_CODE).c_str(), response.status));
        return;
    }
    if (answer.kind == PublishAnswer::Kind::Refused) {
        DebugPrint(
            "publish: %s refused: %s %d %s\n", m_set.c_str(), answer.code.c_str(), answer.level, answer.text.c_str());
        ShowStatus(RefusalWords(answer));
        return;
    }
    DebugPrint("publish: %s is set %llu version %u\n", m_set.c_str(), static_cast<unsigned long long>(answer.id),
        answer.version);
    ShowStatus(FormatText(Text(TXT_PUBLISHED).c_str(), std::to_string(answer.id).c_str(), answer.version));
}

// A level refusal is offset from LevelDoesNotRead and names the level. A set refusal from
// Malformed to SetNameTaken is offset from Malformed. Anything else shows the server's raw code.
std::string PublishDialog::RefusalWords(const PublishAnswer& answer) const
{
    const int refusal = static_cast<int>(answer.refusal);
    if (IsLevelRefusal(answer.refusal))
        return FormatText(
            Text(TXT_REFUSED_LEVEL + refusal - static_cast<int>(PublishRefusal::LevelDoesNotRead)).c_str(),
            answer.level);
    if (answer.refusal >= PublishRefusal::Malformed && answer.refusal <= PublishRefusal::SetNameTaken)
        return Text(TXT_REFUSED_SET + refusal - static_cast<int>(PublishRefusal::Malformed));
    return FormatText(Text(TXT_REFUSED_OTHER).c_str(), answer.code.c_str());
}

// Rebuilds the proofs line from scratch: the missing levels (or "all proven"), followed by every
// note of the last check.
void PublishDialog::ShowProofs()
{
    const std::vector<int> missing = m_proofs.Missing();
    m_proofsText
        = missing.empty() ? Text(TXT_ALL_PROVEN) : FormatText(Text(TXT_UNPROVEN).c_str(), NumberList(missing).c_str());
    for (const std::string& note : m_checkNotes)
        m_proofsText += " " + note;
    SetCaptionOf(kProofs, m_proofsText);
}

// The buttons are refreshed as well, so Publish changes to Continue when the key question is
// shown.
void PublishDialog::ShowStatus(const std::string& text)
{
    m_status = text;
    SetCaptionOf(kStatus, text);
    UpdateButtons();
}

// Check stays enabled while checking, since it then acts as Stop, or while some level lacks a
// proof. Publish needs neither a send nor a check running, and every level proven.
void PublishDialog::UpdateButtons()
{
    const bool checking = m_checker.Active();
    const bool sending = Sending();
    SetCaptionOf(kLicenceText,
        std::string(FormatText(Text(TXT_LICENCE).c_str(), SetLicenceId(m_licence))) + " "
            + Text(TXT_LICENCE_TERMS + static_cast<int>(m_licence)));
    SetCaptionOf(kCheck, Text(checking ? TXT_STOP : TXT_CHECK));
    EnableById(kCheck, !sending && (checking || !m_proofs.Missing().empty()));
    // Waiting for the answer to the key question, Publish goes on as Continue.
    const bool asking = m_askedForKey && !m_keyReady;
    SetCaptionOf(kPublish, Text(asking ? TXT_CONTINUE : TXT_PUBLISH));
    EnableById(kPublish, !sending && !checking && m_proofs.Complete());
}
