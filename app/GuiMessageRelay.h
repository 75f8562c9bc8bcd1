// GuiMessageRelay: hands the toolkit's messages to the game's top screen, one update later.
#pragma once

#include "base/MessageSource.h"
#include "gui/GuiEvent.h"

#include <vector>

class ScreenHost;

// Receive queues a message for the next Tick, which hands the queue to HandleMessage; the host's
// HandleGuiMessage plays the click sound and passes the message to the top screen.
class GuiMessageRelay : public MessageListener {
public:
    explicit GuiMessageRelay(ScreenHost& host)
        : m_host(host)
    {
    }
    void Receive(Message* message) override;
    bool HandleMessage(Message* message) override;
    void Tick() override;

private:
    ScreenHost& m_host;
    std::vector<GuiMessage> m_queue;
};
