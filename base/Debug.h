// Debug output: one line per DebugPrint, written to standard error when enabled.
#pragma once

#include <functional>
#include <string>

// Formats like printf into a shared 5000-character buffer (longer text is cut),
// appends "\n" unless the text already ends with one, and emits the line. Returns true when the line went somewhere
// (output enabled or a capture sink installed), false when it was dropped.
bool DebugPrint(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Turns standard-error output on or off. It starts on when the environment holds
// ZONDERIK_DEBUG=1; the frame also turns it on for a "-debug" argument.
void DebugEnable(bool on);
bool DebugEnabled();

// Installs a sink that receives every emitted piece instead of standard error;
// tests use it to capture messages. An empty function removes the sink.
using DebugSink = std::function<void(const std::string&)>;
void DebugSetSink(DebugSink sink);

// Emits a piece of text as it stands (no newline is added).
bool DebugSend(const std::string& text);

// Chained output: every << sends its piece at once as one message.
class DebugStream {
public:
    DebugStream& operator<<(const char* text);
    DebugStream& operator<<(const std::string& text);
};

// The process-wide chained debug output.
DebugStream& Debug();

// Captures debug output for the lifetime of the object (tests).
class DebugCapture {
public:
    DebugCapture();
    ~DebugCapture();
    DebugCapture(const DebugCapture&) = delete;
    DebugCapture& operator=(const DebugCapture&) = delete;

    const std::string& Text() const { return m_text; }
    bool Contains(const std::string& piece) const { return m_text.find(piece) != std::string::npos; }
    void Clear() { m_text.clear(); }

private:
    std::string m_text;
};
