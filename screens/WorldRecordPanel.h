// WorldRecordPanel: the score server's world record and the player's rank for the level selected, fetched in the
// background, and the record run downloaded for watching or racing.
#pragma once

#include "game/SetBoard.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

class CGfxPage;
class ScreenHost;
class ServerRequest;

// Above the level selection's preview, two rows: "World record", the record holder's name, score
// and time; the player's rank ("Rank 3 of 41") and the date the board was fetched. They show the
// board as last fetched (game/SetBoard.h: its cache per profile and set), for a level whose file is
// the one the server knows; nothing shows for a set whose board was never fetched.
//
// When a set is opened and the game variable OnlineServer is set, the set's board is fetched once
// per opening of the level selection (GET /api/v1/sets/SET, the profile's public key as `key` when
// it has one); the screen goes on meanwhile, and a failure is only written to the debug output: the
// board last fetched stays. The record run is fetched on request (GET /api/v1/runs/RUNID), checked
// (CheckBoardRun) and kept in the user folder; one kept before is used again without a request.
//
// Threading: the clients deliver inside Poll, which the screen calls once per update step. On the
// virtual clock (scripted runs) Poll waits for a request in flight, bounded by its timeouts, so such
// a run takes the same course every time.
class WorldRecordPanel {
public:
    // The rows' place: the records panel's columns, in the band between the title and the preview.
    static constexpr int32_t kLeft = 330;
    static constexpr int32_t kRight = 630;
    static constexpr int32_t kTop = 47;
    static constexpr int32_t kRowStep = 16;

    // The record run at its program path, or a refusal: path "" and the words for the player.
    using RunReady = std::function<void(const std::string& path, const std::string& refusal)>;

    explicit WorldRecordPanel(ScreenHost& app);
    ~WorldRecordPanel();
    WorldRecordPanel(const WorldRecordPanel&) = delete;
    WorldRecordPanel& operator=(const WorldRecordPanel&) = delete;

    // The level selection opens (the profile is the app's): boards are fetched anew from now on.
    void Reset();
    // A set is opened: its cached board is read and, once per Reset, fetched from the server.
    void OpenSet(const std::string& set);
    // Level n of the set is selected (the set is opened too).
    void Select(const std::string& set, int n);
    // No level is selected.
    void Clear();
    void Poll();
    void Draw(ScreenHost& app, CGfxPage* page) const;

    // The board's entry for the selected level when the server knows its present file; else null.
    [[nodiscard]] const BoardLevel* Selected() const;
    [[nodiscard]] bool HasRecord() const;
    // Brings the selected level's record run to the user folder and calls ready with it, at once
    // when it is there already, else from Poll. False (ready not called) without a record, or
    // while a run is on its way.
    [[nodiscard]] bool FetchRecord(RunReady ready);
    // What the rows show (tests; empty when nothing shows): the label, the record holder's name
    // and the record's score and time ("-" without a record); the rank and the fetch date.
    [[nodiscard]] std::vector<std::string> Rows() const;
    // A board request in flight (tests).
    [[nodiscard]] bool Fetching() const;

private:
    void StartBoardFetch(const std::string& set);
    void TakeBoard(const std::string& set, const std::string& body);
    void TakeRun(const std::string& body, bool ok);
    [[nodiscard]] std::string ServerBase() const;

    ScreenHost& m_app;
    std::string m_profile;
    std::map<std::string, CachedBoard> m_boards; // by set, as last fetched
    std::set<std::string> m_fetched; // sets asked for since Reset
    std::string m_set;
    int m_level = 0;
    Sha256Digest m_levelHash {};
    bool m_levelShown = false;
    std::unique_ptr<ServerRequest> m_boardRequest;
    std::unique_ptr<ServerRequest> m_runRequest;
    // The record run on its way: where it goes and whom to tell.
    BoardRun m_pendingRun;
    Sha256Digest m_pendingLevelHash {};
    std::string m_pendingPath;
    RunReady m_ready;
};
