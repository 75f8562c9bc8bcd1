// PublishDialog: the level selection's dialog that publishes one of the player's sets on the score server - its name,
// description and licence, a proof for every level (the solver's check for those without), the signed bundle sent.
#pragma once

#include "game/ProfileKey.h"
#include "game/SetBundle.h"
#include "game/SetProofs.h"
#include "screens/LevelChecker.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class ServerRequest;
class ScreenHost;
struct GuiMessage;
struct HttpMessage;
struct PublishAnswer;

// The dialog shows the set's name (the folder's name to start with), its description (setinfo.dat's
// text), the author (the profile's name, which becomes public: not editable), the licence (the
// button beside it goes round CC-BY-SA-4.0, CC-BY-4.0 and CC0-1.0) and the levels without a proof
// (game/SetProofs.h). Check runs the solver (LevelChecker, on its worker thread; Check again stops
// it) on each of them in turn and keeps each solution as the level's proof; Publish is enabled once
// every level has one. Publish asks first when the profile has no key yet (the same question as for
// runs, answered with Continue), then signs the bundle (game/SetBundle.h) and posts it to the
// OnlineServer's /api/v1/community; the answer says the set's id and version, or the refusal in plain
// words with the level it names. Every widget is reached by Tab and the arrows; Enter in a field
// presses Publish; the owner closes the dialog on Escape.
class PublishDialog {
public:
    // Widget ids.
    enum : int32_t {
        kDialog = 60,
        kNameField = 61,
        kTextField = 62,
        kLicence = 63,
        kProofs = 64, // the levels without a proof, or the check's progress
        kCheck = 65,
        kPublish = 66,
        kClose = 67,
        kStatus = 68, // what publishing came to
        kLicenceText = 69, // the licence chosen and what it allows
    };
    static constexpr char kPath[] = "/api/v1/community";
    // The answer is one short line.
    static constexpr size_t kMaxAnswerBytes = 4096;

    explicit PublishDialog(ScreenHost& app, CheckSearch search = LevelChecker::DefaultSearch());
    ~PublishDialog();
    PublishDialog(const PublishDialog&) = delete;
    PublishDialog& operator=(const PublishDialog&) = delete;

    // Opens the dialog for the set (one of the player's own, not a community set).
    void Open(const std::string& set);
    // Closes it: a check or a request under way ends.
    void Close();
    [[nodiscard]] bool IsOpen() const;
    // A message of the dialog's widgets; true when it was one.
    bool HandleEvent(const GuiMessage& message);
    // Once per update step: the check's progress and result, the request's answer.
    void Poll();

    // For tests: the proofs, the states and the texts shown.
    [[nodiscard]] const SetProofs& Proofs() const { return m_proofs; }
    [[nodiscard]] bool Checking() const { return m_checker.Active(); }
    [[nodiscard]] bool Sending() const;
    [[nodiscard]] const std::string& ProofsText() const { return m_proofsText; }
    [[nodiscard]] const std::string& StatusText() const { return m_status; }
    // Blocks until the request in flight has an answer for Poll or the time is up.
    bool WaitForAnswer(int timeoutMs);

private:
    void NextLicence();
    void ToggleCheck();
    void StartNextCheck();
    void TakeCheck(const CheckResult& result);
    void Publish();
    // The profile's key, asking before the first one is made; false while it cannot be used yet.
    [[nodiscard]] bool TakeKey();
    [[nodiscard]] bool MakeBundle(std::string& bytes);
    void TakeAnswer(const HttpMessage& response);
    [[nodiscard]] std::string RefusalWords(const PublishAnswer& answer) const;
    void ShowProofs();
    void ShowStatus(const std::string& text);
    // Which buttons work now, and their captions.
    void UpdateButtons();

    ScreenHost& m_app;
    LevelChecker m_checker;
    std::unique_ptr<ServerRequest> m_request;
    std::string m_set;
    std::string m_profile;
    SetProofs m_proofs;
    SetLicence m_licence = SetLicence::CcBySa40;
    std::vector<int> m_toCheck; // levels the check has still to search
    int m_checking = 0; // the level being searched
    std::vector<std::string> m_checkNotes; // levels the check could not prove, and why
    ProfileKey m_key;
    bool m_keyReady = false;
    bool m_askedForKey = false;
    std::string m_proofsText;
    std::string m_status;
};
