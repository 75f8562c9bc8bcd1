// OnlineScreen: sends the high scores to the score server, merges its answer and asks for the newest version; sends
// the profile's best runs for verification.
#pragma once

#include "game/BestRuns.h"
#include "game/ProfileKey.h"
#include "game/SentRuns.h"
#include "net/HttpClient.h"
#include "screens/ScreenBase.h"

#include <cstdint>
#include <string>
#include <vector>

class GfxLabel;
struct UploadReply;

// The exchange: Send puts the ten local entries into the upload address; the server's answer lines are
// merged into the table (OnlineAnswer), which is saved to scores.dat in the user folder; after the first
// good answer the version query follows, and its answer tells whether a newer version than this
// program's exists. Every failure (refused start, transport failure, a status other than 200, a table
// that cannot be saved) shows the failure text with its reason and enables Send again; after a whole
// exchange Send stays disabled until the screen is entered anew.
//
// Send runs posts every best run of the current profile (game/BestRuns.h) that the server has not
// answered for yet (game/SentRuns.h) to /api/v1/runs, in bodies signed with the profile's key
// (game/RunUploadBody.h), one body after the other; each run's answer is listed ("easy 3:
// verified", or the reason of a refusal in plain words) and a final answer is remembered at once.
// The profile's first upload asks first (the name becomes public, a key is made for it); a
// damaged key stops the upload with an explanation instead of a new key.
//
// Settings (game variables, so also config.dat and the console's set):
//   OnlineServer          the score server: "host[:port]", optionally "http://" or "https://" in front;
//                         shown in the server field and stored from it on Send
//   OnlineCaFile          a PEM file of certificate authorities trusted besides the system's (https)
//   OnlineConnectTimeout  milliseconds for connecting, default 10 000
//   OnlineTimeout         milliseconds for a whole request, default 30 000
// The proxy fields start with the system's proxy (http_proxy); the host field also takes the form
// "[user[:password]@]host[:port]", and a port typed into the port field wins.
//
// Threading: the client delivers inside Poll, which PollInput calls on the main loop's thread once per
// update step, so the widgets, the table and its file are touched only there. When the program runs on
// the virtual clock (scripted runs), an update step takes no real time: PollInput then waits for a
// request in flight (bounded by its timeouts), so such a run takes the same course every time.
class OnlineScreen : public ScreenBase {
public:
    // Widget ids.
    enum : int32_t {
        kPanel = 27,
        kBack = 1,
        kSend = 54,
        kProxyHost = 55,
        kProxyPort = 56,
        kServer = 57,
        kSendRuns = 58,
        kRunList = 59, // the answers per run, shown once runs were sent
        // The question before the first upload of a profile (and the explanation of a damaged key).
        kUploadDialog = 60,
        kUploadText = 61,
        kUploadContinue = 62,
        kUploadCancel = 63,
        // The community screen: the score server's published level sets.
        kCommunity = 64,
    };

    explicit OnlineScreen(ScreenHost& app);
    ~OnlineScreen() override;

    bool Enter() override;
    void Leave() override;
    void Draw(CGfxPage* page) override;
    void PollInput() override;
    bool HandleEvent(GuiMessage* message) override;
    // The client's final responses and failures.
    bool HandleMessage(Message* message) override;

    // For tests: the texts shown and the client.
    const std::string& StatusText() const { return m_status; }
    const std::string& DetailText() const { return m_detail; }
    bool Busy() const { return m_busy; }
    // The lines of the run answer list, in order.
    const std::vector<std::string>& RunLines() const { return m_runLines; }
    HttpClient& Client() { return m_client; }
    // What the screen says under "Connection failed." for a failure of the client: a plain
    // sentence of the text table, naming the server's (or proxy's) host where that helps.
    std::string FailureReason(HttpFailure kind) const;
    // The same for any connection to the score server (the community screen's too).
    static std::string FailureWords(HttpFailure kind, const HttpConnection& connection);

private:
    void Send();
    // Send runs: the key first (asking before the first one is made), then the bodies.
    void SendRuns();
    void ConfirmUpload();
    void OpenUploadDialog(const std::string& text, bool ask);
    void StartWithKey(ProfileKey::Status status);
    void BeginRuns();
    void SendNextBody();
    void HandleRunsAnswer(const HttpMessage& response);
    void TakeReplies(const std::vector<UploadReply>& replies);
    void RefuseRuns(const std::string& body, int32_t status);
    void AddRunLine(const BestRun& run, const std::string& answer);
    std::string ReplyWords(const UploadReply& reply) const;
    bool TakeServerField();
    void ApplySettings(bool& ok);
    void HandleAnswer(const HttpMessage& response);
    void Fail(const std::string& reason);
    // A failure of the HTTP client: its kind in the player's words on screen, the client's
    // text in the debug output.
    void FailRequest(HttpFailure kind, const std::string& technical);
    void ShowStatus(const std::string& status, const std::string& detail);
    // Send and Send runs while nothing runs; Send stays off after a whole score exchange.
    void EnableButtons(bool on);
    std::string FieldText(int32_t id) const;
    void SetFieldText(int32_t id, const std::string& text);
    void ApplyProxyFields(bool& ok);
    void ApplyTransferSettings();
    std::string Text(int entry) const;

    HttpClient m_client;
    GfxLabel* m_statusLabel = nullptr;
    GfxLabel* m_detailLabel = nullptr;
    std::string m_status;
    std::string m_detail;
    std::string m_base; // the server address of the exchange
    std::string m_shownServer; // the OnlineServer value last put into the field
    std::string m_systemProxyHost; // what the proxy fields showed from the system's settings
    std::string m_systemProxyPort;
    bool m_versionPending = true;
    bool m_busy = false;
    bool m_sendingRuns = false; // the request in flight is a body of runs
    bool m_scoresExchanged = false;
    // Send runs: the profile, its key, what it has answered, the runs waiting and the bodies.
    std::string m_profile;
    ProfileKey m_key;
    SentRuns m_sent;
    std::vector<BestRun> m_pending;
    std::vector<std::vector<size_t>> m_bodies; // indices into m_pending
    size_t m_nextBody = 0;
    std::vector<std::string> m_runLines;
    int m_waitLimitMs = 0;
};
