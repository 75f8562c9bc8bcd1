// Debug output: formatting into the shared buffer and routing to stderr or a capture sink.
#include "base/Debug.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

bool InitialEnable()
{
    const char* env = std::getenv("ZONDERIK_DEBUG");
    return env != nullptr && std::strcmp(env, "1") == 0;
}

bool g_enabled = InitialEnable();
DebugSink g_sink;

}  // namespace

void DebugEnable(bool on) { g_enabled = on; }
bool DebugEnabled() { return g_enabled; }
void DebugSetSink(DebugSink sink) { g_sink = std::move(sink); }

bool DebugSend(const std::string& text)
{
    if (g_sink) {
        g_sink(text);
        return true;
    }
    if (!g_enabled)
        return false;
    std::fwrite(text.data(), 1, text.size(), stderr);
    std::fflush(stderr);
    return true;
}

bool DebugPrint(const char* format, ...)
{
    // The buffer holds 5000 characters; the newline goes after the cut text.
    static char buffer[5000];
    va_list args;
    va_start(args, format);
    std::vsnprintf(buffer, sizeof buffer - 1, format, args);
    va_end(args);
    // Callers usually end their text with "\n" already; the line gets exactly one.
    std::string line(buffer);
    if (line.empty() || line.back() != '\n')
        line += '\n';
    return DebugSend(line);
}

DebugStream& DebugStream::operator<<(const char* text)
{
    DebugSend(text ? text : "");
    return *this;
}

DebugStream& DebugStream::operator<<(const std::string& text)
{
    DebugSend(text);
    return *this;
}

DebugStream& Debug()
{
    static DebugStream stream;
    return stream;
}

DebugCapture::DebugCapture()
{
    DebugSetSink([this](const std::string& piece) { m_text += piece; });
}

DebugCapture::~DebugCapture() { DebugSetSink({}); }
