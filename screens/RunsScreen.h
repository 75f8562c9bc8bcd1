// RunsScreen: the current profile's recorded runs of one level - watch one in the viewer, or race it as the ghost.
#pragma once

#include "screens/ScreenBase.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class GfxListCtrl;
struct RunFile;

// Pushed over the level selection, whose level is the one chosen there (GameProgress's set
// and level). The list holds the best completed run first, marked, then the recent ones
// newest first. Watch opens the replay viewer over this screen; Race makes the run the
// ghost (the game variable "Ghost" holds its program path), saves the settings and starts
// the level as the selection's Play does. Back, Escape or a controller's east button go back.
class RunsScreen : public ScreenBase {
public:
    // Called after the screen popped itself by going back (not by Race).
    using BackFunction = std::function<void()>;

    // Widget ids of the screen (apart from those of the level selection below).
    static constexpr int32_t kPanel = 70;
    static constexpr int32_t kList = 71;
    static constexpr int32_t kWatch = 72;
    static constexpr int32_t kRace = 73;
    static constexpr int32_t kBack = 74;

    RunsScreen(ScreenHost& app, std::string set, int level, BackFunction onBack);

    bool Enter() override;
    void Leave() override;
    void Draw(CGfxPage* page) override;
    void PollInput() override;
    bool HandleEvent(GuiMessage* message) override;

    // The program paths of the listed runs, in list order.
    const std::vector<std::string>& Paths() const { return m_paths; }
    // One list row's cells: mark, date, result, score, time.
    static std::vector<std::string> RowOf(const RunFile& run, bool best);

private:
    GfxListCtrl* List() const;
    void Fill();
    // The program path of the selected run ("" when none).
    std::string Selected() const;
    void Watch();
    void Race();
    void Back();

    std::string m_set;
    int m_level;
    BackFunction m_onBack;
    std::vector<std::string> m_paths;
};
