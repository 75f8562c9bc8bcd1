// GuiHost: the platform services the toolkit asks for (clock, double-click time, clipboard, pointer and modifier
// state).
#pragma once

#include <cstdint>
#include <string>

// The platform layer or the game object installs an implementation with SetGuiHost;
// tests install a fake. Until then a built-in host serves: a monotonic millisecond
// clock, 500 ms double-click time, a clipboard kept in memory and no pointer or keys.
class GuiHost {
public:
    virtual ~GuiHost() = default;
    // Milliseconds since an arbitrary start; wraps like a 32-bit tick count.
    virtual uint32_t TickCount() = 0;
    // The system's double-click interval in milliseconds.
    virtual uint32_t DoubleClickTime() = 0;
    // True when the text was placed on the clipboard.
    virtual bool SetClipboardText(const std::string& text) = 0;
    // True with the clipboard's text; false when it holds no text or cannot be read.
    virtual bool GetClipboardText(std::string& text) = 0;
    // Pointer position in client pixels and button bits (1 left, 2 right, 4 middle).
    virtual int32_t MouseX() = 0;
    virtual int32_t MouseY() = 0;
    virtual uint32_t MouseButtons() = 0;
    // Key codes 42 or 54 held; 29 or 157 held.
    virtual bool ShiftDown() = 0;
    virtual bool CtrlDown() = 0;
};

// The built-in host described above.
class DefaultGuiHost : public GuiHost {
public:
    uint32_t TickCount() override;
    uint32_t DoubleClickTime() override { return 500; }
    bool SetClipboardText(const std::string& text) override;
    bool GetClipboardText(std::string& text) override;
    int32_t MouseX() override { return 0; }
    int32_t MouseY() override { return 0; }
    uint32_t MouseButtons() override { return 0; }
    bool ShiftDown() override { return false; }
    bool CtrlDown() override { return false; }

private:
    std::string m_clipboard;
    bool m_hasText = false;
};

// Installs host (not owned; null restores the built-in one).
void SetGuiHost(GuiHost* host);
GuiHost& GetGuiHost();
