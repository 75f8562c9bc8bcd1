// OnlineScreen: the widgets, the upload and version requests, the answers and their merge into scores.dat, and the
// bodies of runs sent for verification with the answer per run.
#include "screens/OnlineScreen.h"

#include "base/Debug.h"
#include "base/ProgramVersion.h"
#include "files/PlayerFiles.h"
#include "files/TextTable.h"
#include "files/UserFolder.h"
#include "game/ScoreTable.h"
#include "graphics/BitmapFont.h"
#include "graphics/Image.h"
#include "gui/Button.h"
#include "gui/Edit.h"
#include "gui/GuiManager.h"
#include "gui/Label.h"
#include "gui/Screen.h"
#include "input/InputSystem.h"
#include "net/HttpAddress.h"
#include "net/ProxySettings.h"
#include "platform/Platform.h"
#include "screens/CommunityScreen.h"
#include "screens/CommunityText.h"
#include "screens/MainMenuScreen.h"
#include "screens/MenuKeys.h"
#include "screens/OnlineAnswer.h"
#include "screens/OnlineSettings.h"
#include "screens/OnlineText.h"
#include "screens/ScreenHost.h"
#include "screens/ScreenWidgets.h"

#include <cstdio>
#include <memory>

namespace {

// The text entry for each kind of failure of the HTTP client.
struct FailureEntry {
    HttpFailure kind;
    OnlineText entry;
};
// The table is searched linearly in FailureWords; a kind it lacks falls back to TXT_BROKEN_OFF.
constexpr FailureEntry kFailureWords[] = {
    { HttpFailure::NoNetwork, TXT_NO_NETWORK },
    { HttpFailure::BadAddress, TXT_BAD_ADDRESS },
    { HttpFailure::ServerNotFound, TXT_SERVER_NOT_FOUND },
    { HttpFailure::ProxyNotFound, TXT_PROXY_NOT_FOUND },
    { HttpFailure::Refused, TXT_REFUSED },
    { HttpFailure::Unreachable, TXT_UNREACHABLE },
    { HttpFailure::Timeout, TXT_NO_ANSWER },
    { HttpFailure::BrokenOff, TXT_BROKEN_OFF },
    { HttpFailure::BadAnswer, TXT_BAD_ANSWER },
    { HttpFailure::TooLarge, TXT_TOO_LARGE },
    { HttpFailure::Untrusted, TXT_UNTRUSTED },
    { HttpFailure::SecureFailed, TXT_SECURE_FAILED },
    { HttpFailure::ProxyRefused, TXT_PROXY_REFUSED },
    { HttpFailure::Redirect, TXT_REDIRECT },
};

// The answers are a few short lines; anything near this size is not the score server's.
constexpr size_t kMaxAnswerBytes = 256 * 1024;
// Entries written to the debug output per answer.
constexpr size_t kMaxEntriesLogged = 100;

// Only spaces and tabs count as blanks.
std::string Trim(const std::string& text)
{
    size_t from = 0;
    size_t to = text.size();
    while (from < to && (text[from] == ' ' || text[from] == '\t'))
        ++from;
    while (to > from && (text[to - 1] == ' ' || text[to - 1] == '\t'))
        --to;
    return text.substr(from, to - from);
}

} // namespace

OnlineScreen::OnlineScreen(ScreenHost& app)
    : ScreenBase(app)
{
}

OnlineScreen::~OnlineScreen()
{
    // The request is cancelled before the listener is removed, so no answer reaches a screen being
    // destroyed.
    m_client.Cancel();
    m_client.RemoveListener(this);
}

std::string OnlineScreen::Text(int entry) const
{
    return TextTableStore::Instance().Find("Online").Get(entry);
}

bool OnlineScreen::Enter()
{
    // 1. Listener, pending version check, the system's proxy.
    m_client.AddListener(this);
    // While this is set, the first good answer, the score upload, is followed by the version
    // query.
    m_versionPending = true;
    m_busy = false;
    m_client.ReadSystemProxy();
    const HttpConnection& connection = m_client.Connection();
    m_systemProxyHost = connection.ProxyHost();
    // The port text is kept only with a host. ApplyProxyFields compares both with the fields to
    // tell whether the player changed them.
    m_systemProxyPort = m_systemProxyHost.empty() ? std::string() : std::to_string(connection.ProxyPort());
    // PollInput compares this with the setting to notice changes made from the console.
    m_shownServer = m_app.GameVariables().GetString("OnlineServer");

    // 2. The panel and its widgets, in order, with their hot tips.
    GuiManager& gui = GuiManager::Instance();
    // Every widget is a child of this panel, so Leave removes them all by closing kPanel.
    Screen* panel = gui.AddChild(std::make_unique<Screen>(0, 0, 640, 480, kPanel));
    CBitmapFont* font = m_app.LargeFont();
    auto label = [&](int32_t x, int32_t y, int32_t w, const std::string& text) {
        GfxLabel* made = panel->AddChild(std::make_unique<GfxLabel>(x, y, w, 20, text, 12, 0));
        made->SetFont(font);
        return made;
    };
    auto field = [&](int32_t x, int32_t y, int32_t id, int32_t style, const std::string& text) {
        // 22 pixels: the large font's 17-pixel cell inside the sunken edge.
        GfxEdit* made = panel->AddChild(std::make_unique<GfxEdit>(x, y - 1, 200, 22, id, style));
        made->SetFont(m_app.FieldFont());
        made->SetCaption(text);
        return made;
    };
    label(40, 50, 150, Text(TXT_PROXY_HOST));
    field(200, 50, kProxyHost, 0, m_systemProxyHost);
    m_app.AttachHotTipById(kProxyHost, Text(TXT_PROXY_HOST_TIP), panel);
    label(40, 80, 150, Text(TXT_PROXY_PORT));
    // The port field takes digits only, with no minus sign.
    field(200, 80, kProxyPort, EditDigits | EditNoMinus, m_systemProxyPort);
    m_app.AttachHotTipById(kProxyPort, Text(TXT_PROXY_PORT_TIP), panel);
    label(40, 20, 560, Text(TXT_INTRO));
    label(40, 110, 560, Text(TXT_PROXY_HINT));
    label(40, 370, 150, Text(TXT_SERVER));
    field(200, 370, kServer, 0, m_shownServer);
    m_app.AttachHotTipById(kServer, Text(TXT_SERVER_TIP), panel);
    // The two labels are kept for ShowStatus; Leave clears them.
    m_detailLabel = label(40, 400, 560, "");
    m_statusLabel = label(40, 430, 310, "");
    auto button = [&](int32_t x, int32_t y, int32_t w, int textEntry, int32_t id, int tipEntry) {
        GfxButton* made = m_app.CreateImageButton(x, y, w, 30, m_app.LoadImage("gfx\\mbutton1.igf"),
            m_app.LoadImage("gfx\\mbutton2.igf"), m_app.LoadImage("gfx\\mbutton3.igf"), Text(textEntry), id, panel);
        if (made)
            made->SetFont(font);
        m_app.AttachHotTipById(id, Text(tipEntry), panel);
    };
    button(470, 365, 150, TXT_SEND_RUNS, kSendRuns, TXT_SEND_RUNS_TIP);
    button(370, 430, 100, TXT_SEND, kSend, TXT_SEND_TIP);
    button(540, 430, 80, TXT_BACK, kBack, TXT_BACK_TIP);
    {
        const TextTable& community = TextTableStore::Instance().Find("Community");
        GfxButton* made = m_app.CreateImageButton(470, 50, 150, 30, m_app.LoadImage("gfx\\mbutton1.igf"),
            m_app.LoadImage("gfx\\mbutton2.igf"), m_app.LoadImage("gfx\\mbutton3.igf"), community.Get(kCommunityButton),
            kCommunity, panel);
        if (made)
            made->SetFont(font);
        m_app.AttachHotTipById(kCommunity, community.Get(kCommunityButtonTip), panel);
    }
    // These are reset on each Enter, so Send is offered again on a new visit.
    m_sendingRuns = false;
    m_scoresExchanged = false;
    m_runLines.clear();

    // The status depends on the base address, not on the raw text: a setting of only blanks or '/'
    // counts as no server.
    if (OnlineServerBase(m_shownServer).empty())
        ShowStatus(Text(TXT_NO_SERVER), Text(TXT_NO_SERVER_HOW));
    else
        ShowStatus(Text(TXT_START), "");
    return true;
}

void OnlineScreen::Leave()
{
    m_client.Cancel();
    m_busy = false;
    // ShowStatus tests these pointers, so a status set after Leave touches no closed widget.
    m_statusLabel = nullptr;
    m_detailLabel = nullptr;
    // The dialog is closed by its own id as well as the panel.
    GuiManager::Instance().CloseById(kUploadDialog);
    GuiManager::Instance().CloseById(kPanel);
}

void OnlineScreen::Draw(CGfxPage* page)
{
    if (CImage* back = m_app.LoadImage("gfx\\back.igf"))
        back->PutImage(page, 0, 0, 0);
    CBitmapFont* font = m_app.LargeFont();
    if (!font)
        return;
    // Once runs were sent, their answers take the table's place.
    if (GuiManager::Instance().FindById(kRunList) == nullptr)
        ScreenWidgets::DrawScoreTable(*font, page, m_app.Scores());
}

void OnlineScreen::PollInput()
{
    // With the question open, Back only closes it; a second press leaves the screen.
    if (BackPressed(GetInputSystem())) {
        // An open question closes first, as its Cancel does.
        if (GuiManager::Instance().FindById(kUploadDialog)) {
            GuiManager::Instance().CloseById(kUploadDialog);
            return;
        }
        ScreenHost& app = m_app;
        app.Screens().ChangeScreen(std::make_unique<MainMenuScreen>(app));
        return;
    }
    // A server set from the console while the screen is open shows at once.
    const std::string server = m_app.GameVariables().GetString("OnlineServer");
    if (server != m_shownServer) {
        m_shownServer = server;
        SetFieldText(kServer, server);
        // The status changes only while idle, so a running request keeps its own status.
        if (!m_busy)
            ShowStatus(Text(server.empty() ? TXT_NO_SERVER : TXT_START), server.empty() ? Text(TXT_NO_SERVER_HOW) : "");
    }
    // On the virtual clock the screen waits for the answer, bounded by m_waitLimitMs, so a
    // scripted run goes the same way every time.
    if (m_busy && PlatformVirtualClockOn() && m_client.Connection().GetState() == HttpConnection::Receiving)
        m_client.Wait(m_waitLimitMs);
    m_client.Poll();
}

bool OnlineScreen::HandleEvent(GuiMessage* message)
{
    if (message->msg != MsgButtonClicked)
        return false;
    if (message->id == kBack) {
        ScreenHost& app = m_app;
        app.Screens().ChangeScreen(std::make_unique<MainMenuScreen>(app));
    } else if (message->id == kSend && !m_busy) {
        Send();
    } else if (message->id == kSendRuns && !m_busy) {
        SendRuns();
    } else if (message->id == kUploadContinue) {
        ConfirmUpload();
    } else if (message->id == kUploadCancel) {
        GuiManager::Instance().CloseById(kUploadDialog);
    } else if (message->id == kCommunity) {
        // What the server field holds is the server the community screen asks.
        m_app.GameVariables().SetString("OnlineServer", Trim(FieldText(kServer)));
        ScreenHost& app = m_app;
        app.Screens().ChangeScreen(std::make_unique<CommunityScreen>(app, CommunityScreen::From::Online));
        // Only this branch reports the click as handled.
        return true;
    }
    return false;
}

bool OnlineScreen::TakeServerField()
{
    // The server field is the setting's editor: what it holds is kept.
    const std::string server = Trim(FieldText(kServer));
    // The setting is stored even when it is empty.
    m_app.GameVariables().SetString("OnlineServer", server);
    m_shownServer = server;
    m_base = OnlineServerBase(server);
    if (m_base.empty())
        ShowStatus(Text(TXT_NO_SERVER), Text(TXT_NO_SERVER_HOW));
    return !m_base.empty();
}

void OnlineScreen::ApplySettings(bool& ok)
{
    // A bad proxy ends the request here through Fail; ok tells the caller to stop.
    ApplyProxyFields(ok);
    if (!ok) {
        Fail(Text(TXT_BAD_PROXY));
        return;
    }
    // Transfer settings are applied only after the proxy is accepted.
    ApplyTransferSettings();
}

void OnlineScreen::Send()
{
    if (!TakeServerField())
        return;
    EnableButtons(false);
    m_busy = true;
    m_sendingRuns = false;
    ShowStatus(Text(TXT_SENDING), "");
    bool settingsOk = true;
    ApplySettings(settingsOk);
    if (!settingsOk)
        return;
    // The upload is a GET that carries the scores in its query; its answer goes to HandleMessage.
    if (!m_client.Get(ScoreUploadAddress(m_base, m_app.Scores()), 80))
        FailRequest(m_client.Connection().LastFailure(), m_client.Connection().LastError());
}

void OnlineScreen::ApplyProxyFields(bool& ok)
{
    const std::string host = Trim(FieldText(kProxyHost));
    const std::string port = Trim(FieldText(kProxyPort));
    // Empty fields, or the system's proxy as the screen showed it: the system's settings, with the
    // credentials and exclusions they carry.
    if (host.empty() || (host == m_systemProxyHost && port == m_systemProxyPort)) {
        m_client.ReadSystemProxy();
        return;
    }
    ProxySetting typed;
    // The host text may carry a port and a login; a non-empty port field then replaces the port.
    if (!ParseProxyText(host, typed)) {
        ok = false;
        return;
    }
    if (!port.empty() && !ParsePort(port, typed.port)) {
        ok = false;
        return;
    }
    m_client.SetProxy(typed.host, typed.port, typed.user, typed.password);
}

void OnlineScreen::ApplyTransferSettings()
{
    // The returned bound is what PollInput waits on the virtual clock.
    m_waitLimitMs = ApplyOnlineSettings(m_app.GameVariables(), m_client, kMaxAnswerBytes);
}

bool OnlineScreen::HandleMessage(Message* message)
{
    auto* response = dynamic_cast<HttpMessage*>(message);
    // Answers that come after Cancel or Leave are not taken.
    if (response == nullptr || !m_busy)
        return false;
    DebugPrint("HTTP Event received\n");
    // Transport failures are handled before the mode test, so they end score requests and runs
    // alike.
    if (response->Failed()) {
        FailRequest(response->failure, response->error);
        return true;
    }
    if (m_sendingRuns) {
        HandleRunsAnswer(*response);
        return true;
    }
    // Only the score requests reach here; runs answers judge their own status in HandleRunsAnswer.
    if (response->status != 200) {
        DebugPrint("update failed\n");
        if (response->status == kProxyAuthenticationRequired)
            Fail(Text(TXT_PROXY_LOGIN));
        else
            Fail(Text(TXT_STATUS_CODE) + " " + std::to_string(response->status) + ".");
        return true;
    }
    HandleAnswer(*response);
    return true;
}

void OnlineScreen::HandleAnswer(const HttpMessage& response)
{
    // Both answers, the upload and the version query, are read and merged the same way. The status
    // is TXT_EXCHANGED after the first and TXT_DONE after the second, unless a version line
    // replaces it.
    const OnlineAnswer answer = OnlineAnswer::Read(response.body);
    std::string status = Text(m_versionPending ? TXT_EXCHANGED : TXT_DONE);
    if (answer.hasVersion) {
        DebugPrint("Zonderik Version: %s\n", answer.version.c_str());
        status = Text(IsNewerVersion(answer.version, ProgramVersion()) ? TXT_NEWER : TXT_CURRENT);
    }
    for (size_t i = 0; i < answer.entries.size() && i < kMaxEntriesLogged; ++i)
        DebugPrint("Entry %s - %d\n", answer.entries[i].name.c_str(), answer.entries[i].score);

    ScoreTable& scores = m_app.Scores();
    MergeOnlineEntries(scores, answer.entries);
    // The table is saved after every answer, even when nothing was inserted. A failed save ends
    // the exchange.
    if (!scores.SaveTable(UserWritePath(kScoresFileName))) {
        Fail(Text(TXT_NOT_SAVED));
        return;
    }
    ShowStatus(status, "");

    // After the first answer the version query follows and m_busy stays true; the second answer
    // ends the exchange.
    if (m_versionPending) {
        m_versionPending = false;
        if (!m_client.Get(VersionQueryAddress(m_base), 80))
            FailRequest(m_client.Connection().LastFailure(), m_client.Connection().LastError());
        return;
    }
    m_busy = false;
    // From now on Send stays disabled for this visit; EnableButtons reads this flag.
    m_scoresExchanged = true;
    EnableButtons(true);
}

std::string OnlineScreen::FailureReason(HttpFailure kind) const
{
    return FailureWords(kind, m_client.Connection());
}

std::string OnlineScreen::FailureWords(HttpFailure kind, const HttpConnection& connection)
{
    // Kinds missing from the table get this text.
    int entry = TXT_BROKEN_OFF;
    for (const FailureEntry& words : kFailureWords)
        if (words.kind == kind)
            entry = words.entry;
    std::string text = TextTableStore::Instance().Find("Online").Get(entry);
    // The host the player typed, so a typing error shows.
    const size_t name = text.find("%s");
    if (name != std::string::npos)
        text.replace(name, 2, kind == HttpFailure::ProxyNotFound ? connection.ProxyHost() : connection.Address().host);
    return text;
}

void OnlineScreen::FailRequest(HttpFailure kind, const std::string& technical)
{
    // The client's own words stay in the debug output for whoever looks into it.
    DebugPrint("Online request failed: %s\n", technical.c_str());
    Fail(FailureReason(kind));
}

void OnlineScreen::Fail(const std::string& reason)
{
    // Fail ends whichever request was running. Send stays disabled if the scores were already
    // exchanged.
    m_busy = false;
    ShowStatus(Text(TXT_FAILED), reason);
    EnableButtons(true);
}

void OnlineScreen::ShowStatus(const std::string& status, const std::string& detail)
{
    // The texts are kept even when no labels exist.
    m_status = status;
    m_detail = detail;
    if (m_statusLabel)
        m_statusLabel->SetCaption(status);
    if (m_detailLabel)
        m_detailLabel->SetCaption(detail);
    DebugPrint("Online status: %s%s%s\n", status.c_str(), detail.empty() ? "" : " | ", detail.c_str());
}

void OnlineScreen::EnableButtons(bool on)
{
    if (Component* send = GuiManager::Instance().FindById(kSend))
        send->Enable(on && !m_scoresExchanged);
    if (Component* sendRuns = GuiManager::Instance().FindById(kSendRuns))
        sendRuns->Enable(on);
}

std::string OnlineScreen::FieldText(int32_t id) const
{
    Component* field = GuiManager::Instance().FindById(id);
    // A missing field reads as empty, which TakeServerField treats as no server.
    return field ? field->GetCaption() : std::string();
}

void OnlineScreen::SetFieldText(int32_t id, const std::string& text)
{
    if (Component* field = GuiManager::Instance().FindById(id))
        field->SetCaption(text);
}
