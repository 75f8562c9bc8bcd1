// GuiMessageRelay: queueing the toolkit's messages and passing them on.
#include "app/GuiMessageRelay.h"

#include "screens/ScreenHost.h"

void GuiMessageRelay::Receive(Message* message)
{
    if (auto* gui = dynamic_cast<GuiMessage*>(message))
        m_queue.push_back(*gui);
}

bool GuiMessageRelay::HandleMessage(Message* message)
{
    auto* gui = dynamic_cast<GuiMessage*>(message);
    if (!gui)
        return false;
    m_host.HandleGuiMessage(gui);
    return true;
}

void GuiMessageRelay::Tick()
{
    // The queue is moved out before any message is handled, so messages received meanwhile wait
    // for the next Tick instead of growing the vector being walked; clear makes the moved-from
    // vector known to be empty.
    std::vector<GuiMessage> queue = std::move(m_queue);
    m_queue.clear();
    for (GuiMessage& message : queue)
        HandleMessage(&message);
}
