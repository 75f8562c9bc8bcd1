// End-to-end test: the input system on the headless platform drives the GUI manager through ConnectGui.
#include "gui/Button.h"
#include "gui/Edit.h"
#include "gui/InputGuiHost.h"
#include "gui/Screen.h"
#include "input/InputSystem.h"
#include "platform/Platform.h"
#include "tests/gui/GuiTestSupport.h"

class ConnectTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Selects the headless platform, starts it, clears any injected input and switches to a
        // virtual clock starting at 1000. This must happen before input is initialised, because
        // input reads its events and ticks from the platform.
        PlatformSelect("null");
        PlatformInit();
        PlatformResetInjection();
        PlatformUseVirtualClock(true, 1000);
        // The input system must start, or the test stops here. ASSERT inside SetUp ends the test
        // before any body code runs.
        ASSERT_TRUE(input.InitInput(true));
        // Empties whatever the platform queued during start-up before the toolkit is connected to
        // the input system.
        DrainEvents();
        // From here on, input polls drive the GUI manager. The test sees the host that GetGuiHost
        // returns.
        ConnectGui(input);
        manager.SetClientArea({ 0, 0, 640, 480 });
        manager.AddListener(&log);
        // The manager owns the screen and the screen owns the button. The raw pointers stay valid
        // until TearDown deletes all children.
        screen = manager.AddChild(std::make_unique<Screen>(0, 0, 640, 480, 1));
        button = screen->AddChild(std::make_unique<GfxButton>(100, 100, 80, 30, "OK", 2));
    }
    void TearDown() override
    {
        // TearDown reverses SetUp: the listener is detached and the widgets are deleted while the
        // GUI is still connected, then the input is released and the real clock restored.
        manager.RemoveListener(&log);
        manager.DeleteAllChildren();
        DisconnectGui();
        input.ReleaseInput();
        PlatformUseVirtualClock(false);
        // A final drain leaves no platform events behind for the next test.
        DrainEvents();
    }
    static void DrainEvents()
    {
        // PlatformNextEvent is called until it reports nothing left, and each event is thrown
        // away.
        while (PlatformNextEvent()) { }
    }
    // Record 1 opens every poll, before the devices are read: the toolkit sees a change of
    // the pointer or buttons at the poll after the one that read it.
    void Poll()
    {
        // Each poll first advances the virtual clock by 20. Starting from 1000, one Poll() call
        // sets 1020 and then 1040, so clock and platform time stay equal.
        for (int i = 0; i < 2; ++i) {
            PlatformSetClock(clock += 20);
            input.Poll();
        }
    }

    InputSystem input;
    GuiManager& manager = GuiManager::Instance();
    Recorder log;
    Screen* screen = nullptr;
    GfxButton* button = nullptr;
    // Mirrors the virtual clock value set in SetUp, so PlatformSetClock always moves time forward.
    uint32_t clock = 1000;
};

TEST_F(ConnectTest, InjectedClickReachesTheButton)
{
    // The point (120, 110) lies inside the button's 100..180 by 100..130 rectangle.
    PlatformInjectMouseMove(120, 110);
    Poll();
    EXPECT_TRUE(button->IsHot());
    PlatformInjectMouseButton(0, true);
    Poll();
    EXPECT_TRUE(button->IsDown());
    PlatformInjectMouseButton(0, false);
    Poll();
    // Pressing and releasing over the button yields exactly one click message, and the screen
    // gives the clicked button its focus.
    EXPECT_EQ(log.Count(MsgButtonClicked), 1);
    EXPECT_EQ(screen->GetFocus(), button);
}

TEST_F(ConnectTest, KeysAndClipboardGoThroughThePlatform)
{
    auto* edit = screen->AddChild(std::make_unique<GfxEdit>(100, 200, 150, 22, 3, 0));
    edit->SetCaption("copy me");
    screen->SetFocus(edit);
    manager.SetFocus(screen);
    // Selecting 0..4 of "copy me" marks "copy".
    edit->SetSelection(0, 4);
    // Ctrl is held through a poll before C goes down, so the edit sees the modifier when C
    // arrives.
    PlatformInjectKey(KEY_LCONTROL, true);
    Poll();
    PlatformInjectKey(KEY_C, true);
    Poll();
    PlatformInjectKey(KEY_C, false);
    PlatformInjectKey(KEY_LCONTROL, false);
    Poll();
    std::string text;
    ASSERT_TRUE(PlatformGetClipboard(&text));
    EXPECT_EQ(text, "copy");
    // The host installed by ConnectGui reports the platform's double-click time and tick count.
    EXPECT_EQ(GetGuiHost().DoubleClickTime(), PlatformDoubleClickTime());
    EXPECT_EQ(GetGuiHost().TickCount(), PlatformTicks());
}
