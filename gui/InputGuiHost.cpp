// InputGuiHost: forwards the toolkit's platform questions to the platform layer and the input system.
#include "gui/InputGuiHost.h"

#include "gui/GuiManager.h"
#include "input/InputSystem.h"
#include "platform/Platform.h"

#include <memory>

uint32_t InputGuiHost::TickCount()
{
    return PlatformTicks();
}
uint32_t InputGuiHost::DoubleClickTime()
{
    return PlatformDoubleClickTime();
}
bool InputGuiHost::SetClipboardText(const std::string& text)
{
    return PlatformSetClipboard(text);
}
bool InputGuiHost::GetClipboardText(std::string& text)
{
    return PlatformGetClipboard(&text);
}
int32_t InputGuiHost::MouseX()
{
    return m_input.MouseX();
}
int32_t InputGuiHost::MouseY()
{
    return m_input.MouseY();
}
uint32_t InputGuiHost::MouseButtons()
{
    return m_input.MouseButtons();
}
bool InputGuiHost::ShiftDown()
{
    return m_input.ShiftDown();
}
bool InputGuiHost::CtrlDown()
{
    return m_input.CtrlDown();
}

namespace {
// g_host owns the host. SetGuiHost receives only its raw pointer, so the host must stay alive
// while it is installed.
std::unique_ptr<InputGuiHost> g_host;
} // namespace

void ConnectGui(InputSystem& input)
{
    // The host is installed before the manager listens, so input read through GetGuiHost finds it.
    // Connecting again replaces the previous host.
    g_host = std::make_unique<InputGuiHost>(input);
    SetGuiHost(g_host.get());
    GuiManager::Instance().ListenTo(&input);
}

void DisconnectGui()
{
    // Teardown runs in reverse: no input reaches the manager once the host is removed, and the
    // host is deleted only after it is uninstalled.
    GuiManager::Instance().ListenTo(nullptr);
    SetGuiHost(nullptr);
    g_host.reset();
}
