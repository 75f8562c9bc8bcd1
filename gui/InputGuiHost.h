// InputGuiHost: the GuiHost of the running program: the platform's clock, double-click time and clipboard, and the
// input system's pointer and keys.
#pragma once

#include "gui/GuiHost.h"

class InputSystem;

class InputGuiHost : public GuiHost {
public:
    explicit InputGuiHost(InputSystem& input)
        : m_input(input)
    {
    }

    uint32_t TickCount() override;
    uint32_t DoubleClickTime() override;
    bool SetClipboardText(const std::string& text) override;
    bool GetClipboardText(std::string& text) override;
    int32_t MouseX() override;
    int32_t MouseY() override;
    uint32_t MouseButtons() override;
    bool ShiftDown() override;
    bool CtrlDown() override;

private:
    InputSystem& m_input;
};

// Installs an InputGuiHost over input and makes the GUI manager a listener of input.
// DisconnectGui undoes both; call it before the input system goes away.
void ConnectGui(InputSystem& input);
void DisconnectGui();
