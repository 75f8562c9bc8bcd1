// FrameFixture: a frame application on the headless backend with a hand-set clock, for the frame's tests.
#pragma once

#include "GameFolders.h"
#include "frame/Kelvane2d.h"
#include "graphics/GfxPage.h"
#include "platform/Platform.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

// A clock the test sets by hand; sleeping only records the wish.
struct FakeClock {
    uint32_t ms = 0;
    float seconds = 0.0f;
    std::vector<uint32_t> sleeps;
    FrameClock Clock()
    {
        FrameClock c;
        c.ticks = [this] { return ms; };
        c.seconds = [this] { return seconds; };
        c.sleep = [this](uint32_t n) { sleeps.push_back(n); };
        return c;
    }
};

class TestApp : public CKelvane2d {
public:
    int steps = 0;
    int renders = 0;
    int exits = 0;
    std::vector<float> frameTimes;
    std::vector<FrameEvent> events;
    bool consumeEvents = false;
    uint32_t flags = AF_CAPTION;

    bool Init() override
    {
        if (!CreateDisplay(640, 480, 16, flags))
            return false;
        SetFrameTime(20.0f);
        return true;
    }
    void Exit() override { ++exits; }
    void OnFrameTime(float s) override { frameTimes.push_back(s); }
    void Render(CGfxPage* page) override
    {
        ++renders;
        page->FillRect(0, 0, 9, 9, page->ToNative(colour));
    }
    uint32_t colour = 0xFF0000;
    void Step() override { ++steps; }
    bool OnEvent(FrameEvent* e) override
    {
        events.push_back(*e);
        return consumeEvents;
    }
    std::vector<std::pair<bool, std::string>> screenshots; // what ScreenshotTaken was told
    void ScreenshotTaken(bool saved, const std::string& reason) override { screenshots.emplace_back(saved, reason); }
    void RegisterOwnEvents() { m_listeners.AddListener(&m_ownEvents); }
    void SetLastStep(double ms) { m_lastStep = ms; }
    double LastStep() const { return m_lastStep; }
    void SetLastFrame(float s) { m_lastFrameTime = s; }
    void SetFpsAccumulator(float s) { m_fpsAccumulator = s; }
};

// Drains the event queue through the event handlers; true when the quit event came.
inline bool Pump()
{
    bool quit = false;
    while (const std::optional<PlatformEvent> next = PlatformNextEvent()) {
        if (std::holds_alternative<event::Quit>(*next))
            quit = true;
        else
            PlatformDispatchEvent(*next);
    }
    return quit;
}

class FrameTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        PlatformSelect("null");
        PlatformResetInjection();
        PlatformUseVirtualClock(true, 0);
        app = std::make_unique<TestApp>();
        app->SetClock(clock.Clock());
    }
    void TearDown() override
    {
        if (app) {
            app->Shutdown();
            app.reset();
        }
        Pump();
        PlatformSetEventHandler(nullptr);
        PlatformQuit();
        PlatformUseVirtualClock(false);
    }
    void Start()
    {
        ASSERT_TRUE(app->Init());
        Pump(); // activation
    }
    // Presses or releases a key and lets the input system see it the way the loop does.
    void Key(int code, bool down) { PlatformInjectKey(code, down); }

    GameFolders folders;
    const ScratchDir& scratch = folders.Program();
    FakeClock clock;
    std::unique_ptr<TestApp> app;
};
