// ScreenBase: the interface every game screen implements; the screen stack calls it.
#pragma once

#include "base/MessageSource.h"

class CGfxPage;
class ScreenHost;
struct GuiMessage;

// Enter runs when the screen becomes the top of the stack by a push (its result is the
// push's result), Leave when it is popped, before it is deleted. Draw runs every frame for
// every screen on the stack, bottom first; PollInput once per update step for the top
// screen only. HandleEvent gets every GUI message the game relays while the screen is on top.
class ScreenBase : public MessageListener {
public:
    explicit ScreenBase(ScreenHost& app)
        : m_app(app)
    {
    }
    ScreenBase(const ScreenBase&) = delete;
    ScreenBase& operator=(const ScreenBase&) = delete;

    virtual bool Enter() { return true; }
    virtual void Leave() { }
    virtual void Draw(CGfxPage* page) = 0;
    // Never called by the game itself; the argument is elapsed seconds.
    virtual void Update(float value) { (void)value; }
    virtual void PollInput() { }
    ~ScreenBase() override = default;
    virtual bool HandleEvent(GuiMessage* message)
    {
        (void)message;
        return false;
    }
    // The window's close button (not the system ending the program): true when the screen
    // holds the request because work would be lost; it then asks the player and quits
    // through ScreenHost::RequestQuit itself, or keeps the game running.
    virtual bool HoldClose() { return false; }

protected:
    ScreenHost& m_app;
};
