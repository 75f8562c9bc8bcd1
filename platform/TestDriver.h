// TestDriver: headless runs - scripted input by update step, page shots, a fixed end and a fixed seed.
#pragma once

#include "platform/PagePresenter.h"
#include "platform/Platform.h"

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// Script format: one event per line, "<step> <command> <arguments>"; blank lines and lines
// starting with '#' are ignored. An event at step N is applied just before update step N
// (the first update step is 1) polls the input. Commands:
//   key down K | key up K | key press K    K: a key code (0..255) or a key name ("Left", "F11")
//   text "..."                              typed characters (UTF-8 in the file, Windows-1252 typed)
//   mouse move X Y                          page pixels
//   mouse down B | mouse up B | mouse click B   B: left, right, middle
//   wheel N                                 N notches, up positive
//   pad S button B down|up|press            controller S (0..15), button B (1..32)
//   pad S stick left|right|up|down|centre   controller S's stick pushed fully, or let go
//   quit                                    close request, as the window's close button
// "key press" and "mouse click" release the key or button one step later. A down and an up
// at the same step are a press shorter than a step: that step reads it down, the next up.
struct ScriptEvent {
    enum Kind { KeyDown, KeyUp, Text, MouseMove, MouseDown, MouseUp, Wheel, PadButton, PadStick, Quit };
    uint32_t step = 0;
    Kind kind = Quit;
    int32_t a = 0;
    int32_t b = 0;
    int32_t c = 0; // PadButton: 1 down, 0 up; PadStick: y as b is x (0..65535)
    std::string text; // Windows-1252
};

class TestDriver {
public:
    // Resolves a key name for scripts; the input system installs its key-name table here.
    using KeyResolver = std::function<int(const std::string&)>;
    void SetKeyResolver(KeyResolver resolver) { m_resolver = std::move(resolver); }

    // Takes the driver's options out of args: --script FILE, --shot N:FILE.png (repeatable),
    // --window-shot N:FILE.png (what the window shows, scaled; repeatable), --quit-after N,
    // --seed N. False with *error set for a malformed option or script.
    bool TakeArguments(std::vector<std::string>& args, std::string* error);
    bool ParseScript(const std::string& text, std::string* error);

    // Any driver option given: the run reads injected input on the virtual clock.
    bool Active() const { return m_active; }
    void Activate(); // injection and the virtual clock on, the seed applied

    // Called by the loop: before update step n polls input, and after it ran. AfterStep is
    // true when the run should end (--quit-after reached).
    void BeforeStep(uint32_t step);
    bool AfterStep(uint32_t step);
    // The file a shot of the page is due for (after the step it names ran), or empty.
    std::string DueShot() const;
    // Saves the page for the due shot and marks it taken. False when writing failed.
    // Window shots capture the window's client area after showing the page.
    bool TakeShot(const PagePixels& page);

    const std::vector<ScriptEvent>& Events() const { return m_events; }
    uint32_t LastStep() const { return m_lastStep; }
    uint32_t QuitAfter() const { return m_quitAfter; }
    bool HasSeed() const { return m_hasSeed; }
    uint32_t Seed() const { return m_seed; }
    void Reset();

private:
    struct Shot {
        uint32_t step;
        std::string path;
        bool taken;
        bool window = false;
    };
    int ResolveKey(const std::string& word) const;
    bool m_active = false;
    std::vector<ScriptEvent> m_events;
    size_t m_next = 0;
    // The controllers the script drives; one is plugged in by its first command.
    std::array<PlatformJoystick, 16> m_pads {};
    std::vector<Shot> m_shots;
    uint32_t m_quitAfter = 0;
    uint32_t m_lastStep = 0;
    bool m_hasSeed = false;
    uint32_t m_seed = 0;
    KeyResolver m_resolver;
};

// The process-wide driver.
TestDriver& GetTestDriver();
