// GuiHost: the built-in host and the process-wide host pointer.
#include "gui/GuiHost.h"

#include <chrono>

// Keeps only the low 32 bits of the steady clock's millisecond count, so the value wraps after
// 2^32 milliseconds.
uint32_t DefaultGuiHost::TickCount()
{
    using namespace std::chrono;
    return static_cast<uint32_t>(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

bool DefaultGuiHost::SetClipboardText(const std::string& text)
{
    m_clipboard = text;
    m_hasText = true;
    return true;
}

// Returns false until SetClipboardText has stored text once, even when that stored text is empty.
bool DefaultGuiHost::GetClipboardText(std::string& text)
{
    if (!m_hasText)
        return false;
    text = m_clipboard;
    return true;
}

namespace {
DefaultGuiHost g_defaultHost;
GuiHost* g_host = nullptr;
} // namespace

void SetGuiHost(GuiHost* host)
{
    g_host = host;
}

// Serves the built-in host when none was installed or after SetGuiHost(nullptr).
GuiHost& GetGuiHost()
{
    return g_host ? *g_host : static_cast<GuiHost&>(g_defaultHost);
}
