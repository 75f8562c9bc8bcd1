// ParFinder: the par of a level for the level selection - the updates its shipped solution, or the solver's, takes.
#pragma once

#include "base/Sha256.h"
#include "game/InputScript.h"
#include "game/LevelRecord.h"
#include "screens/LevelChecker.h"

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>

// The par is the updates a run that plays the solution takes, as a recorded run counts them
// (to the end of the level's closing updates), so it compares with a player's fewest
// updates. A shipped level's solution is installed beside it (<set>/levelNN.solution in the
// program folder) and replayed at once; a level without one (a player's own, or a shipped
// one the player changed) is solved on a worker thread as the editor's check solves it.
// Results are kept per level hash for the life of the program, so a level comes back at
// once however often it is selected.
class ParFinder {
public:
    enum class State { Unknown, Searching, Known, None };
    struct Par {
        State state = State::Unknown;
        uint32_t updates = 0; // when Known
    };

    explicit ParFinder(CheckSearch search = LevelChecker::DefaultSearch());

    // The level now selected: its par when known, else a search begins (one at a time; a
    // search for another level is cancelled). solution: the shipped solution's text, or "".
    Par Select(const std::string& levelBytes, const std::string& solution);
    // Once per update step: takes a finished search's result. True when the selected level's
    // par became known (or none) just now.
    bool Poll();
    // The selected level's par as it stands.
    [[nodiscard]] Par Current() const;

    // The shipped solution beside level n of the set in the program folder, or "".
    [[nodiscard]] static std::string ShippedSolution(const std::string& set, int n);
    // Forgets every par found (tests).
    static void ForgetAll();

private:
    LevelChecker m_checker;
    Sha256Digest m_selected {};
    Sha256Digest m_searching {};
    LevelRecord m_level {};
    bool m_hasSelection = false;
};
