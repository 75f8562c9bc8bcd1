// LevelRecordsPanel: the profile's records and the par of the level selected, drawn under the level selection's
// preview.
#pragma once

#include "game/PlayRecords.h"
#include "screens/ParFinder.h"

#include <cstdint>
#include <optional>
#include <string>

class CGfxPage;
class ScreenHost;

// Six figures in two columns of three rows: attempts, completions, lives lost; best score,
// fewest updates (as a time) and par. A figure not known yet, or that the level has none
// of, is "-".
class LevelRecordsPanel {
public:
    // The figures' place on the page: two columns between kLeft and kRight (the preview's width
    // and a little more on each side), rows kRowStep apart from kTop.
    static constexpr int32_t kLeft = 330;
    static constexpr int32_t kRight = 630;
    static constexpr int32_t kTop = 342;
    static constexpr int32_t kRowStep = 17;
    static constexpr int32_t kColumnGap = 12;
    // Updates are 20 ms apart in play.
    static constexpr int32_t kStepMs = 20;

    explicit LevelRecordsPanel(CheckSearch search = LevelChecker::DefaultSearch());

    // Reads the profile's records (on entering the level selection).
    void Load(const std::string& profile);
    // Level n of the set is selected: its records (those of its present content) and its par.
    void Select(const std::string& set, int n);
    // No level is selected: nothing is drawn.
    void Clear();
    // Once per update step: takes the par found by the search.
    void Poll();
    void Draw(ScreenHost& app, CGfxPage* page) const;

    // "mm:ss.cc" of the updates at kStepMs each.
    static std::string Time(uint32_t updates);
    // The six figures as they are drawn, in reading order (tests).
    [[nodiscard]] std::vector<std::string> Figures() const;
    [[nodiscard]] bool Shown() const { return m_shown; }

private:
    PlayRecords m_records;
    ParFinder m_par;
    std::optional<PlayRecord> m_record;
    bool m_shown = false;
};
