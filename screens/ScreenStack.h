// ScreenStack: the game's screens, the last one on top.
#pragma once

#include "screens/ScreenBase.h"

#include <memory>
#include <vector>

// A popped screen is left and then kept until Collect: a screen may pop itself (or be
// replaced) from inside its own PollInput or HandleEvent and still return through its code.
class ScreenStack {
public:
    ScreenStack() = default;
    ~ScreenStack();
    ScreenStack(const ScreenStack&) = delete;
    ScreenStack& operator=(const ScreenStack&) = delete;

    // Appends the screen and enters it; the result is Enter's.
    bool Push(std::unique_ptr<ScreenBase> screen);
    // False when empty; else removes the top screen and leaves it.
    bool Pop();
    // Pop, then Push; the result is the push's.
    bool ChangeScreen(std::unique_ptr<ScreenBase> screen);
    void PopAll();

    ScreenBase* Top() const { return m_screens.empty() ? nullptr : m_screens.back().get(); }
    bool Empty() const { return m_screens.empty(); }
    size_t Size() const { return m_screens.size(); }
    ScreenBase* At(size_t index) const { return index < m_screens.size() ? m_screens[index].get() : nullptr; }
    // Deletes the screens popped since the last call.
    void Collect();

private:
    std::vector<std::unique_ptr<ScreenBase>> m_screens;
    std::vector<std::unique_ptr<ScreenBase>> m_popped;
};
