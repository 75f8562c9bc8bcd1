// MessageSource: listener bookkeeping and the three broadcast walks.
#include "base/MessageSource.h"

#include <algorithm>

void MessageSource::AddListener(MessageListener* listener)
{
    // Null and repeated pointers are ignored, which keeps the list free of duplicates; m_changed
    // tells a running Notify or TickAll walk to restart.
    if (!listener || std::find(m_listeners.begin(), m_listeners.end(), listener) != m_listeners.end())
        return;
    m_listeners.push_back(listener);
    m_changed = true;
}

void MessageSource::RemoveListener(MessageListener* listener)
{
    const auto it = std::find(m_listeners.begin(), m_listeners.end(), listener);
    if (it == m_listeners.end())
        return;
    m_listeners.erase(it);
    m_changed = true;
}

void MessageSource::RemoveAllListeners()
{
    m_listeners.clear();
    m_changed = true;
}

void MessageSource::Broadcast(Message* message)
{
    // A copy, so a listener that removes itself does not disturb the walk.
    const std::vector<MessageListener*> listeners = m_listeners;
    for (MessageListener* listener : listeners)
        if (std::find(m_listeners.begin(), m_listeners.end(), listener) != m_listeners.end())
            listener->Receive(message);
}

bool MessageSource::Notify(Message* message)
{
    bool handled = false;
    size_t i = 0;
    while (i < m_listeners.size()) {
        // A restart begins at the first listener, so an earlier listener can get the same record
        // again: with A, B, C, if B removes itself, A is called a second time before C.
        m_changed = false;
        if (m_listeners[i]->HandleMessage(message))
            handled = true;
        if (m_changed)
            i = 0;
        else
            ++i;
    }
    return handled;
}

void MessageSource::TickAll()
{
    size_t i = 0;
    while (i < m_listeners.size()) {
        m_changed = false;
        m_listeners[i]->Tick();
        i = m_changed ? 0 : i + 1;
    }
}
