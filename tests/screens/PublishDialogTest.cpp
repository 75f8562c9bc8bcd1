// The publish dialog on a fake host: the proofs a set lacks, the check that makes them, the key question, the signed
// bundle sent to a loopback server and every answer in plain words.
#include "ButtonHost.h"
#include "GameFolders.h"

#include "base/Stream.h"
#include "files/TextTable.h"
#include "game/LevelText.h"
#include "game/Playfield.h"
#include "game/ProfileKey.h"
#include "game/RunCheck.h"
#include "game/RunStore.h"
#include "game/ScriptRun.h"
#include "gui/GuiEvent.h"
#include "screens/PublishDialog.h"
#include "tests/net/NetFixtures.h"
#include "tests/net/TestServer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>

namespace {

using Peer = TestServer::Peer;

// The ball falls onto the only red block once Space hides the message.
LevelRecord Fall(const std::string& message)
{
    // One full row of sixteen wall cells; it is the grid's first row here and also fills every row
    // from 4 up to kRows, so the whole level is closed in by wall.
    const std::string wall = "## ## ## ## ## ## ## ## ## ## ## ## ## ## ## ##\n";
    // The message sits between double quotes with no escaping, so callers pass text without
    // quotes; only the message differs between the levels made here, so two messages give two
    // different level byte strings.
    std::string text = "colour red\nmessage \"" + message + "\"\ngrid\n" + wall
        + "## @@ .. .. .. .. .. .. .. .. .. .. .. .. .. ##\n"
          "## .. .. .. .. .. .. .. .. .. .. .. .. .. .. ##\n"
          "## Br .. .. .. .. .. .. .. .. .. .. .. .. .. ##\n";
    // Rows 0 to 3 are written above (wall, ball start, empty, red block), so the loop starts at 4
    // and completes the grid with wall.
    for (int row = 4; row < kRows; ++row)
        text += wall;
    LevelRecord level;
    std::string error;
    // EXPECT rather than ASSERT because the function returns a value; on a parse failure the
    // parser's error is printed and the default-built record is still returned.
    EXPECT_TRUE(ParseLevelText(text, level, error)) << error;
    return level;
}

// Kim's run of level n of "mine": Space hides the message and the ball does the rest.
RunFile Completing(const LevelRecord& level, int n)
{
    // The whole script is one Space press: it hides the message, and the ball then falls onto the
    // only block with no further input.
    InputScript space;
    space.Append(SIM_SPACE);
    RunFile header;
    header.set = "mine";
    // Levels are numbered from 1 in the header, the same numbers the dialog's Missing() list
    // reports.
    header.level = static_cast<uint16_t>(n);
    header.profile = "Kim";
    // The run is recorded on the level's current bytes, so it proves only that exact level; an
    // edit to the level later makes it stale.
    const std::optional<RunFile> run = RecordScriptRun(LevelRecordBytes(level), space, header);
    // On failure the expectation reports it and a default RunFile is returned, so callers always
    // get a value.
    EXPECT_TRUE(run.has_value());
    return run.value_or(RunFile {});
}

// Entry number `entry` of the "Publish" table loaded in SetUpTestSuite; the tests compare with
// these entries rather than literal words, so they hold for whatever texts are shipped.
std::string Text(int entry)
{
    return TextTableStore::Instance().Find("Publish").Get(entry);
}

// Answers every POST with the line set for it and keeps the bodies.
class PublishServer {
public:
    // The handler sends the whole current `answer`, status line included, to every request; tests
    // overwrite `answer` between clicks to script each reply.
    PublishServer()
        : m_server([this](Peer& p) { p.Send(answer); })
    {
    }
    // The loopback address with the port the server took; SetUp puts it into the OnlineServer
    // variable the dialog sends to.
    std::string Address() const { return "127.0.0.1:" + std::to_string(m_server.Port()); }
    std::string LastBody() const
    {
        // The requests are copied once, so back() below reads the same last request both times.
        const std::vector<std::string> requests = m_server.Requests();
        if (requests.empty())
            return {};
        // The body starts after the blank line that ends the headers, hence the skip of four
        // characters for "\r\n\r\n"; with no such line, or no request at all, the result is empty.
        const size_t start = requests.back().find("\r\n\r\n");
        return start == std::string::npos ? std::string() : requests.back().substr(start + 4);
    }
    // Lets a test prove that a refused name never reached the server: the count stays 0.
    size_t Requests() const { return m_server.Requests().size(); }
    // The default reply is status 200 with a "published" line of 7, 1 and 64 'a' characters; the
    // first test expects the status text formatted from the "7" and the 1.
    std::string answer = "HTTP/1.0 200 OK\r\n\r\npublished 7 1 " + std::string(64, 'a') + "\n";

private:
    TestServer m_server; // last: stopped before the answer its handler reads
};

class PublishDialogTest : public ::testing::Test {
protected:
    // Loaded once for the suite from the game's data file; every Text() lookup depends on it, so a
    // failed load stops the suite.
    static void SetUpTestSuite()
    {
        FileStream texts(std::string(ZK_GAME_DIR) + "/data/zonderik.dat", SM_READ);
        ASSERT_TRUE(TextTableStore::Instance().Load(texts, false));
    }
    void SetUp() override
    {
        // The dialog publishes for the profile named by LastProfile, and the key question and the
        // bundle's author both come from it.
        host.variables.SetString("LastProfile", "Kim");
        host.variables.SetString("OnlineServer", server.Address());
        // Set "mine" with the description "Two falls", the name and text the dialog's fields must
        // show on Open.
        ASSERT_TRUE(Playfield::CreateSet("mine", "Two falls"));
        ASSERT_TRUE(Playfield::SaveLevel("mine", 1, Fall("one")));
        ASSERT_TRUE(Playfield::SaveLevel("mine", 2, Fall("two")));
        // Level 1 was played through (in play mode or the editor's test play); level 2 never.
        ASSERT_TRUE(RunStore::Save(Completing(Fall("one"), 1)));
    }
    // The dialog is closed before the GUI's children are deleted, and clearing them keeps one
    // test's widgets from being found by id in the next.
    void TearDown() override
    {
        dialog.Close();
        GuiManager::Instance().DeleteAllChildren();
    }

    // Delivers a button click straight to the dialog, as the GUI would, and expects the dialog to
    // report the message handled.
    void Click(int32_t id)
    {
        GuiMessage message;
        message.msg = MsgButtonClicked;
        message.id = id;
        EXPECT_TRUE(dialog.HandleEvent(message));
    }
    // A missing component counts as disabled, so a button that was never made reads the same as a
    // greyed one.
    static bool Enabled(int32_t id)
    {
        Component* button = GuiManager::Instance().FindById(id);
        return button && button->IsEnabled();
    }
    static std::string Caption(int32_t id)
    {
        Component* component = GuiManager::Instance().FindById(id);
        return component ? component->GetCaption() : "<none>";
    }
    // Polls as the screen does until the check and the request are over; false after maxMs.
    bool Settle(int maxMs = 20000)
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(maxMs);
        // The loop runs while either the background check or the request is under way;
        // WaitForAnswer blocks with a bound of 20 only while sending, so the loop does not spin,
        // and Poll then lets the dialog take in what has finished.
        while ((dialog.Checking() || dialog.Sending()) && std::chrono::steady_clock::now() < deadline) {
            if (dialog.Sending())
                dialog.WaitForAnswer(20);
            dialog.Poll();
        }
        // True only when both are over; after the deadline this is false and the caller's ASSERT
        // fails instead of hanging.
        return !dialog.Checking() && !dialog.Sending();
    }

    // Members are built in this order and destroyed in reverse: the server exists before SetUp
    // reads its address, and the dialog, built on host, is destroyed first.
    GameFolders folders;
    ProxyEnvironment noProxy;
    PublishServer server;
    ButtonHost host;
    PublishDialog dialog { host };
};

TEST_F(PublishDialogTest, CheckProvesTheLevelWithoutAProofThenTheSignedSetIsPublished)
{
    // Open fills the name and text fields from the set and works out the proofs: level 1 has the
    // stored run, level 2 has none, so only 2 is missing.
    dialog.Open("mine");
    ASSERT_TRUE(dialog.IsOpen());
    EXPECT_EQ(Caption(PublishDialog::kNameField), "mine");
    EXPECT_EQ(Caption(PublishDialog::kTextField), "Two falls");
    EXPECT_EQ(dialog.Proofs().Missing(), std::vector<int> { 2 });
    EXPECT_EQ(Caption(PublishDialog::kProofs), dialog.ProofsText());
    EXPECT_NE(dialog.ProofsText().find('2'), std::string::npos);
    // While any proof is missing Publish stays disabled and only Check is offered.
    EXPECT_FALSE(Enabled(PublishDialog::kPublish));
    EXPECT_TRUE(Enabled(PublishDialog::kCheck));

    // Check starts in the background: right after the click the dialog is checking and the button
    // reads as Stop.
    Click(PublishDialog::kCheck);
    EXPECT_TRUE(dialog.Checking());
    EXPECT_EQ(Caption(PublishDialog::kCheck), Text(6)); // Stop
    ASSERT_TRUE(Settle());
    EXPECT_TRUE(dialog.Proofs().Complete());
    // levels[] is indexed from 0 for level 1: the stored run counts as Played, the proof the check
    // made counts as Solver.
    EXPECT_EQ(dialog.Proofs().levels[0].source, LevelProof::Source::Played);
    EXPECT_EQ(dialog.Proofs().levels[1].source, LevelProof::Source::Solver);
    EXPECT_EQ(dialog.ProofsText(), Text(9));
    EXPECT_TRUE(Enabled(PublishDialog::kPublish));
    EXPECT_FALSE(Enabled(PublishDialog::kCheck));
    // The solver's proof is kept for the next time the dialog opens.
    EXPECT_TRUE(std::filesystem::exists(folders.User() / "proofs/mine/level02/Kim.run"));

    // The licence line is Text(4) formatted with the licence's name, then a second text;
    // CC-BY-SA-4.0 with Text(43) is the default, and one click on kLicence switches to CC-BY-4.0
    // with Text(44).
    EXPECT_EQ(Caption(PublishDialog::kLicenceText),
        std::string(FormatText(Text(4).c_str(), "CC-BY-SA-4.0")) + " " + Text(43));
    Click(PublishDialog::kLicence);
    EXPECT_EQ(
        Caption(PublishDialog::kLicenceText), std::string(FormatText(Text(4).c_str(), "CC-BY-4.0")) + " " + Text(44));
    // The first upload of the profile asks before its key is made; Continue goes on.
    Click(PublishDialog::kPublish);
    // The first click only asks: nothing is being sent, the status names the profile and Publish
    // now reads Text(40).
    EXPECT_FALSE(dialog.Sending());
    EXPECT_NE(dialog.StatusText().find("Kim"), std::string::npos);
    EXPECT_EQ(Caption(PublishDialog::kPublish), Text(40));
    Click(PublishDialog::kPublish);
    // The second click sends, and Publish is disabled while the request runs so it cannot go
    // twice.
    EXPECT_TRUE(dialog.Sending());
    EXPECT_FALSE(Enabled(PublishDialog::kPublish));
    ASSERT_TRUE(Settle());
    // From the default answer "published 7 1 …" the status is Text(18) formatted with "7" as text
    // and 1 as unsigned.
    EXPECT_EQ(dialog.StatusText(), FormatText(Text(18).c_str(), "7", 1u));
    EXPECT_EQ(Caption(PublishDialog::kStatus), dialog.StatusText());

    SetBundle bundle;
    std::string error;
    // The body the server got is parsed back as a bundle and its signature verified, proving what
    // was sent and not only what the dialog reports.
    ASSERT_TRUE(ParseSetBundle(server.LastBody(), bundle, error)) << error;
    EXPECT_TRUE(VerifySetBundle(bundle));
    ProfileKey key;
    // The key can load only because the second Publish click made it; the bundle must carry its
    // public half.
    ASSERT_EQ(ProfileKey::Load("Kim", key), ProfileKey::Status::Ready);
    EXPECT_EQ(bundle.key, key.Public());
    EXPECT_EQ(bundle.author, "Kim");
    EXPECT_EQ(bundle.name, "mine");
    EXPECT_EQ(bundle.description, "Two falls");
    // CcBy40 because the licence button was clicked once before publishing.
    EXPECT_EQ(bundle.licence, SetLicence::CcBy40);
    ASSERT_EQ(bundle.levels.size(), 2u);
    // Each level in the bundle must hold the saved level's exact bytes and a proof whose replay
    // verifies against those same bytes.
    for (size_t i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(bundle.levels[i].level, LevelRecordBytes(Fall(i == 0 ? "one" : "two")));
        RunFile proof;
        ASSERT_TRUE(ParseRunFile(bundle.levels[i].proof, proof, error)) << error;
        EXPECT_TRUE(VerifyRun(proof, &bundle.levels[i].level).Verified());
    }
}

TEST_F(PublishDialogTest, EveryAnswerAndEveryRefusalIsSaidPlainly)
{
    ProfileKey key;
    // Making the key and saving level 2's solver proof beforehand means the dialog opens complete
    // and Publish sends at once, without the first-upload question.
    ASSERT_EQ(ProfileKey::LoadOrMake("Kim", key), ProfileKey::Status::Ready);
    ASSERT_TRUE(SaveSolverProof(Completing(Fall("two"), 2)));
    dialog.Open("mine");
    ASSERT_TRUE(dialog.Proofs().Complete());

    // A name the server would refuse is not sent.
    for (const char* name : { "@12", "a/b", ".hidden", "" }) {
        GuiManager::Instance().FindById(PublishDialog::kNameField)->SetCaption(name);
        Click(PublishDialog::kPublish);
        EXPECT_EQ(dialog.StatusText(), Text(20)) << name;
    }
    EXPECT_EQ(server.Requests(), 0u);
    // A valid name is put back so the clicks below reach the server.
    GuiManager::Instance().FindById(PublishDialog::kNameField)->SetCaption("Falls");

    // `answer` holds the status line's code and reason, a '|' and then the body; `words` is the
    // status text the dialog must show for it.
    struct Case {
        const char* answer;
        std::string words;
    };
    const Case cases[] = {
        { "422 Unprocessable|refused proof-does-not-complete 2 the replay does not complete\n",
            FormatText(Text(36).c_str(), 2) },
        { "422 Unprocessable|refused level-does-not-read 1 cut\n", FormatText(Text(32).c_str(), 1) },
        { "409 Conflict|refused set-name-taken another author has it\n", Text(31) },
        { "429 Too Many|refused rate-limited slow down\n", Text(26) },
        { "400 Bad|refused shiny-new a later reason\n", FormatText(Text(38).c_str(), "shiny-new") },
        { "503 Unavailable|<html>busy</html>", FormatText(Text(23).c_str(), 503) },
        // A publication is only one with status 200.
        { "500 Error|published 7 1 aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa\n",
            FormatText(Text(23).c_str(), 500) },
        { "200 OK|published 12 3 aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa\n",
            FormatText(Text(18).c_str(), "12", 3u) },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer);
        const std::string answer = c.answer;
        // Everything before '|' goes after "HTTP/1.0 " as the status, everything after it becomes
        // the body behind the blank line.
        const size_t bar = answer.find('|');
        server.answer = "HTTP/1.0 " + answer.substr(0, bar) + "\r\n\r\n" + answer.substr(bar + 1);
        Click(PublishDialog::kPublish);
        ASSERT_TRUE(Settle());
        EXPECT_EQ(dialog.StatusText(), c.words);
        // Publish is enabled again after every answer, refused or not, which is what lets the next
        // case click it.
        EXPECT_TRUE(Enabled(PublishDialog::kPublish));
    }
    SetBundle bundle;
    std::string error;
    // The last body comes from the final case; the name typed above is sent, and the licence stays
    // at the default because it was never clicked here.
    ASSERT_TRUE(ParseSetBundle(server.LastBody(), bundle, error)) << error;
    EXPECT_EQ(bundle.name, "Falls");
    EXPECT_EQ(bundle.licence, SetLicence::CcBySa40);

    // Without a server nothing is sent.
    host.variables.SetString("OnlineServer", "");
    // With OnlineServer empty the click gives Text(19) at once and no request starts.
    Click(PublishDialog::kPublish);
    EXPECT_EQ(dialog.StatusText(), Text(19));
    EXPECT_FALSE(dialog.Sending());
}

TEST_F(PublishDialogTest, StopEndsTheCheckAndAnEditedLevelLosesItsProof)
{
    // The check never ends by itself: only Stop ends it.
    PublishDialog slow(host, [](const LevelRecord&, CheckControl& control) {
        while (!control.cancel.load())
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        return CheckResult {};
    });
    slow.Open("mine");
    GuiMessage check;
    check.msg = MsgButtonClicked;
    check.id = PublishDialog::kCheck;
    // The first click starts the check; five polls later it is still running because the check
    // function never returns by itself.
    EXPECT_TRUE(slow.HandleEvent(check));
    for (int n = 0; n < 5; ++n)
        slow.Poll();
    EXPECT_TRUE(slow.Checking());
    // The same click message while checking acts as Stop: Checking is false straight after it,
    // level 2 is still missing and the proofs text includes Text(41).
    EXPECT_TRUE(slow.HandleEvent(check));
    EXPECT_FALSE(slow.Checking());
    EXPECT_EQ(slow.Proofs().Missing(), std::vector<int> { 2 });
    EXPECT_NE(slow.ProofsText().find(Text(41)), std::string::npos);
    slow.Close();
    EXPECT_FALSE(slow.IsOpen());

    // Saving level 1 with another message changes its bytes, so the run stored in SetUp no longer
    // proves it and level 1 is missing again next to level 2.
    ASSERT_TRUE(Playfield::SaveLevel("mine", 1, Fall("one, edited")));
    dialog.Open("mine");
    EXPECT_EQ(dialog.Proofs().Missing(), (std::vector<int> { 1, 2 }));
}

} // namespace
