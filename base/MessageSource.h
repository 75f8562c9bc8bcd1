// Listener lists: MessageSource broadcasts records to MessageListeners (frame events, input records, GUI messages).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Base of every record that travels through a listener list. Records are passed by
// pointer and never stored by the source; a listener casts to the type it expects
// (FrameEvent, InputRecord, GuiMessage) after checking what the source sends.
struct Message {
    virtual ~Message() = default;
};

// The frame's event record.
struct FrameEvent : Message {
    static constexpr uint32_t Unset = 0x80000000u;
    static constexpr uint32_t DisplayModeChanged = 0x80000001u; // p1 = bits per pixel (0 after a resize)
    static constexpr uint32_t PlatformEventArrived = 0x80000100u; // p1 = its kind (PlatformEvent's index)
    static constexpr uint32_t InputArrived = 0x80000101u; // p1..p3 = the input record's values
    static constexpr uint32_t UnhandledCommand = 0x80000200u; // sender = the command line
    static constexpr uint32_t ConsoleToggled = 0x80000201u; // p1 = 1 opened, 0 closed

    std::string sender;
    uint32_t type = Unset;
    int32_t p1 = 0, p2 = 0, p3 = 0, p4 = 0;
};

class MessageListener {
public:
    virtual ~MessageListener() = default;
    // Queued path: the source hands over a record to keep for the next Tick.
    virtual void Receive(Message* message) { (void)message; }
    // Direct path: true when the listener consumed the record.
    virtual bool HandleMessage(Message* message)
    {
        (void)message;
        return false;
    }
    virtual void Tick() { }
};

// An ordered list of listener pointers without duplicates. The source does not own
// its listeners; a listener must remove itself before it is destroyed.
class MessageSource {
public:
    MessageSource() = default;
    virtual ~MessageSource() = default;
    MessageSource(const MessageSource&) = delete;
    MessageSource& operator=(const MessageSource&) = delete;

    virtual void AddListener(MessageListener* listener); // no effect when present
    virtual void RemoveListener(MessageListener* listener); // no effect when absent
    virtual void RemoveAllListeners();
    // Receive on each listener in order, without restarting.
    virtual void Broadcast(Message* message);
    // HandleMessage on each in order; true when any returned true. When the list
    // changes during a call, the walk restarts at the first listener.
    virtual bool Notify(Message* message);
    // Tick on each, restarting likewise when the list changes.
    virtual void TickAll();

    const std::vector<MessageListener*>& Listeners() const { return m_listeners; }

private:
    std::vector<MessageListener*> m_listeners;
    bool m_changed = false;
};
