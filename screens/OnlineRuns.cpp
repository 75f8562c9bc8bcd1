// OnlineRuns: the online screen's Send runs - the profile's key, the bodies of best runs, the answer per run.
#include "screens/OnlineScreen.h"

#include "base/Debug.h"
#include "files/ProgramPath.h"
#include "game/RunUploadAnswer.h"
#include "game/RunUploadBody.h"
#include "gui/Dialog.h"
#include "gui/GuiManager.h"
#include "gui/ListCtrl.h"
#include "gui/Screen.h"
#include "screens/ListLook.h"
#include "screens/OnlineText.h"
#include "screens/ScreenHost.h"
#include "screens/ScreenWidgets.h"

#include <memory>
#include <set>

namespace {

// The answer to a body of runs is one short line per run.
constexpr size_t kMaxRunsAnswerBytes = 64 * 1024;
constexpr char kRunsPath[] = "/api/v1/runs";
constexpr char kRunsContentType[] = "application/octet-stream";

std::string Filled(const std::string& format, const std::string& value)
{
    // The value is put into the format through FormatText, for example the profile name into the
    // upload question.
    return FormatText(format.c_str(), value.c_str());
}

} // namespace

void OnlineScreen::SendRuns()
{
    // TakeServerField stores the setting and m_base. With no server it shows the reason and
    // nothing starts.
    if (!TakeServerField())
        return;
    m_profile = m_app.ProfileName();
    // Load fills m_key. Only a missing key asks the player first; Continue then makes one through
    // ConfirmUpload.
    const ProfileKey::Status status = ProfileKey::Load(m_profile, m_key);
    if (status == ProfileKey::Status::Missing)
        OpenUploadDialog(Filled(Text(TXT_UPLOAD_QUESTION), m_profile), true);
    else
        StartWithKey(status);
}

void OnlineScreen::ConfirmUpload()
{
    GuiManager::Instance().CloseById(kUploadDialog);
    // The m_busy test keeps a second Continue from starting a second run. LoadOrMake makes the key
    // when it is missing.
    if (!m_busy)
        StartWithKey(ProfileKey::LoadOrMake(m_profile, m_key));
}

void OnlineScreen::OpenUploadDialog(const std::string& text, bool ask)
{
    GuiManager& gui = GuiManager::Instance();
    // Only one such dialog is open at a time: while the question is open, the kept-aside message
    // is not shown.
    if (gui.FindById(kUploadDialog))
        return;
    GfxDialog* dialog = ScreenWidgets::OpenDialog(
        m_app, kUploadDialog, Text(ask ? TXT_UPLOAD_CAPTION : TXT_KEY_CAPTION), 100, 110, 440, 250);
    // Wrapped, so a long profile name stays inside the dialog.
    m_app.CreateLabel(10, 10, 416, 160, text, kUploadText, dialog, 12 | 16);
    if (ask) {
        ScreenWidgets::SmallButton(m_app, 90, 180, 110, 24, Text(TXT_CONTINUE), kUploadContinue, dialog);
        ScreenWidgets::SmallButton(m_app, 230, 180, 110, 24, Text(TXT_CANCEL), kUploadCancel, dialog);
    } else {
        // The single Close button has the Cancel id, so HandleEvent closes it the same way.
        ScreenWidgets::SmallButton(m_app, 160, 180, 110, 24, Text(TXT_CLOSE), kUploadCancel, dialog);
    }
    gui.SetFocus(dialog);
}

void OnlineScreen::StartWithKey(ProfileKey::Status status)
{
    switch (status) {
    case ProfileKey::Status::Ready:
        BeginRuns();
        return;
    case ProfileKey::Status::KeptAside:
        ShowStatus(Text(TXT_RUNS_NOT_SENT), "");
        // The message names the file the key was moved to, so the player can find it.
        OpenUploadDialog(Filled(Text(TXT_KEY_KEPT), "keys/" + m_profile + ".key.bad"), false);
        return;
    case ProfileKey::Status::Missing:
    // Missing and Failed end the same way: the key failed and nothing is sent.
    case ProfileKey::Status::Failed:
        ShowStatus(Text(TXT_RUNS_NOT_SENT), Text(TXT_KEY_FAILED));
        return;
    }
}

void OnlineScreen::BeginRuns()
{
    // 1. The profile's best runs now; what was answered for runs no longer best is forgotten.
    std::vector<BestRun> best = ListBestRuns(m_profile);
    // Answers for runs that are no longer best are dropped, so m_sent only ever names current best
    // runs.
    m_sent = SentRuns::Load(m_profile);
    std::set<Sha256Digest> current;
    for (const BestRun& run : best)
        current.insert(run.id);
    m_sent.KeepOnly(current);
    m_pending.clear();
    // Pending runs are the best runs with no final answer yet. They are moved out of best, which
    // is not used afterwards.
    for (BestRun& run : best)
        if (!m_sent.Contains(run.id))
            m_pending.push_back(std::move(run));
    // The lines and the list from an earlier Send runs are cleared, so only this run's answers
    // show.
    m_runLines.clear();
    if (GfxListCtrl* list = dynamic_cast<GfxListCtrl*>(GuiManager::Instance().FindById(kRunList)))
        list->Clear();
    if (m_pending.empty()) {
        // This return comes before m_busy is set, so the buttons stay as they were.
        ShowStatus(Text(TXT_NO_NEW_RUNS), "");
        return;
    }

    // 2. The bodies; a run too long for any body is answered here, for good.
    std::vector<size_t> sizes;
    for (const BestRun& run : m_pending)
        sizes.push_back(run.bytes.size());
    // The groups hold indexes into m_pending; the profile name's length counts toward each body's
    // size.
    const RunUploadGroups groups = GroupRunsForUpload(m_profile.size(), sizes);
    for (const size_t i : groups.tooLong) {
        AddRunLine(m_pending[i], Text(TXT_TOO_LONG));
        // A run too long for any body is marked as answered, so later runs do not try it again.
        m_sent.Add(m_pending[i].id);
    }
    m_bodies = groups.bodies;
    m_nextBody = 0;

    // 3. One request after the other, through the same settings as Send.
    EnableButtons(false);
    m_busy = true;
    m_sendingRuns = true;
    ShowStatus(Text(TXT_SENDING_RUNS), "");
    bool settingsOk = true;
    // On a bad proxy ApplySettings has already called Fail, which clears m_busy and enables the
    // buttons again; nothing is sent then.
    ApplySettings(settingsOk);
    if (settingsOk)
        m_client.Connection().SetMaxBodyBytes(kMaxRunsAnswerBytes);
    if (settingsOk)
        SendNextBody();
}

void OnlineScreen::SendNextBody()
{
    // m_sent is saved before each body and at the end, so answers already taken survive a later
    // failure. A failed save is only logged.
    if (!m_sent.Save(m_profile))
        DebugPrint("Online: the answered runs of %s could not be saved\n", m_profile.c_str());
    // This also ends at once when every run was too long and there are no bodies.
    if (m_nextBody == m_bodies.size()) {
        m_busy = false;
        ShowStatus(Text(TXT_RUNS_SENT), "");
        EnableButtons(true);
        return;
    }
    std::vector<std::string> runs;
    for (const size_t i : m_bodies[m_nextBody])
        runs.push_back(m_pending[i].bytes);
    std::string body;
    // The body is built with the profile's key; if that fails, the run ends with the key-failed
    // text.
    if (!WriteRunUploadBody(m_key, m_profile, runs, body)) {
        Fail(Text(TXT_KEY_FAILED));
        return;
    }
    DebugPrint("Online: sending %zu runs in %zu bytes\n", runs.size(), body.size());
    // When the post starts, its answer comes back through HandleMessage to HandleRunsAnswer.
    if (!m_client.Post(m_base + kRunsPath, 80, kRunsContentType, body))
        FailRequest(m_client.Connection().LastFailure(), m_client.Connection().LastError());
}

void OnlineScreen::HandleRunsAnswer(const HttpMessage& response)
{
    // Any status other than 200 ends the whole run through RefuseRuns; m_nextBody is not advanced.
    if (response.status != 200) {
        RefuseRuns(response.body, response.status);
        return;
    }
    const std::vector<size_t>& body = m_bodies[m_nextBody];
    std::vector<UploadReply> replies;
    std::string error;
    // The parser is told how many runs the body held. TakeReplies pairs reply k with run body[k],
    // so the order matters.
    if (!ParseRunUploadAnswer(response.body, body.size(), replies, error)) {
        DebugPrint("Online: the answer to %zu runs does not read: %s\n", body.size(), error.c_str());
        Fail(Text(TXT_BAD_ANSWER));
        return;
    }
    TakeReplies(replies);
    // The index moves on before SendNextBody, which saves m_sent and then sends the next body or
    // finishes.
    ++m_nextBody;
    SendNextBody();
}

void OnlineScreen::TakeReplies(const std::vector<UploadReply>& replies)
{
    const std::vector<size_t>& body = m_bodies[m_nextBody];
    for (size_t k = 0; k < replies.size(); ++k) {
        const UploadReply& reply = replies[k];
        const BestRun& run = m_pending[body[k]];
        DebugPrint("Online: %s %d: %s %s %s\n", run.set.c_str(), run.level, Sha256Hex(run.id).c_str(),
            reply.kind == UploadReply::Kind::Refused ? reply.code.c_str() : "accepted", reply.text.c_str());
        AddRunLine(run, ReplyWords(reply));
        // Only final replies are recorded; a run with any other reply is sent again on the next
        // Send runs.
        if (reply.Final())
            m_sent.Add(run.id);
    }
}

std::string OnlineScreen::ReplyWords(const UploadReply& reply) const
{
    switch (reply.kind) {
    case UploadReply::Kind::Verified:
        return Text(TXT_VERIFIED);
    case UploadReply::Kind::Known:
        return Text(TXT_KNOWN);
    case UploadReply::Kind::Refused:
        break;
    }
    const int refusal = static_cast<int>(reply.refusal);
    const int first = static_cast<int>(UploadRefusal::UnknownLevel);
    // The text entries follow the enum's order: UnknownLevel maps to TXT_UNKNOWN_LEVEL, the next
    // refusal to TXT_UNKNOWN_LEVEL + 1, up to HiddenName. Any other refusal shows its code in
    // TXT_REFUSED_OTHER.
    if (refusal >= first && refusal <= static_cast<int>(UploadRefusal::HiddenName))
        return Text(TXT_UNKNOWN_LEVEL + refusal - first);
    return Filled(Text(TXT_REFUSED_OTHER), reply.code);
}

void OnlineScreen::RefuseRuns(const std::string& body, int32_t status)
{
    UploadReply refusal;
    // A body that does not read as a refusal is reported by its status, as a score request would
    // be.
    if (!ParseRunUploadRefusal(body, refusal)) {
        DebugPrint("update failed\n");
        if (status == kProxyAuthenticationRequired)
            Fail(Text(TXT_PROXY_LOGIN));
        else
            Fail(Text(TXT_STATUS_CODE) + " " + std::to_string(status) + ".");
        return;
    }
    DebugPrint("Online: the server refused the runs (%d): %s %s\n", status, refusal.code.c_str(), refusal.text.c_str());
    const int code = static_cast<int>(refusal.refusal);
    const int first = static_cast<int>(UploadRefusal::Malformed);
    // This is the same mapping as in ReplyWords, from Malformed to StoreFailed onto the entries
    // from TXT_BODY_MALFORMED on.
    const std::string reason = code >= first && code <= static_cast<int>(UploadRefusal::StoreFailed)
        ? Text(TXT_BODY_MALFORMED + code - first)
        : Filled(Text(TXT_BODY_OTHER), refusal.code);
    // A refusal ends the run: the bodies still to come are not sent. What m_sent held was already
    // saved in SendNextBody.
    m_busy = false;
    ShowStatus(Text(TXT_RUNS_NOT_SENT), reason);
    EnableButtons(true);
}

void OnlineScreen::AddRunLine(const BestRun& run, const std::string& answer)
{
    GuiManager& gui = GuiManager::Instance();
    auto* list = dynamic_cast<GfxListCtrl*>(gui.FindById(kRunList));
    // The list is made on the first line, inside the panel. From then on Draw leaves out the score
    // table.
    if (list == nullptr) {
        if (Component* panel = gui.FindById(kPanel)) {
            auto made = std::make_unique<GfxListCtrl>(40, 140, 560, 215, ListMouseSelects, kRunList);
            made->SetFont(m_app.LargeFont());
            ApplyListLook(m_app, *made);
            // A single column; -1 is the width it is given.
            made->AddColumn("", -1, 0);
            list = panel->AddChild(std::move(made));
        }
    }
    const std::string line = run.set + " " + std::to_string(run.level) + ": " + answer;
    // The line is kept even when no panel exists to hold the list.
    m_runLines.push_back(line);
    if (list)
        list->AddItem(line, 0);
}
