// Test support for the toolkit: a fake platform host, a message recorder, a probe widget and scripted input.
#pragma once

#include "gui/GuiHost.h"
#include "gui/GuiManager.h"
#include "gui/Widget.h"
#include "input/InputRecord.h"
#include "tests/support/ParamName.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

// Edge bits as a name part for parameterised cases: "Raised", "RaisedThin", "None".
inline std::string EdgeName(int32_t edge)
{
    // Each known bit adds its word in a fixed order. Any unknown bit appends "Other" followed by
    // the whole edge value, not just the unknown bits.
    std::string name;
    if (edge & EdgeSunken)
        name += "Sunken";
    if (edge & EdgeRaised)
        name += "Raised";
    if (edge & EdgeThin)
        name += "Thin";
    if (edge & EdgeNoBackground)
        name += "NoBackground";
    if (edge & ~(EdgeSunken | EdgeRaised | EdgeThin | EdgeNoBackground))
        name += "Other" + std::to_string(edge);
    return name.empty() ? "None" : name;
}

// Public fields decide what the toolkit reads for time, pointer, modifiers and clipboard, so a
// test sets state simply by assigning them.
class FakeHost : public GuiHost {
public:
    uint32_t TickCount() override { return tick; }
    uint32_t DoubleClickTime() override { return 500; }
    bool SetClipboardText(const std::string& text) override
    {
        // When failing, a set leaves both clipboard and hasText unchanged.
        if (clipboardFails)
            return false;
        clipboard = text;
        hasText = true;
        return true;
    }
    bool GetClipboardText(std::string& text) override
    {
        // A read needs hasText as well as no failure. Assigning clipboard directly is only
        // readable after hasText becomes true.
        if (!hasText || clipboardFails)
            return false;
        text = clipboard;
        return true;
    }
    int32_t MouseX() override { return x; }
    int32_t MouseY() override { return y; }
    uint32_t MouseButtons() override { return buttons; }
    bool ShiftDown() override { return shift; }
    bool CtrlDown() override { return ctrl; }

    // Time stands still unless a test changes tick. The double-click time is fixed at 500.
    uint32_t tick = 100000;
    std::string clipboard;
    bool hasText = false;
    bool clipboardFails = false;
    int32_t x = 0, y = 0;
    uint32_t buttons = 0;
    bool shift = false, ctrl = false;
};

struct Recorded {
    int32_t msg, id, p1, p2, p3, p4;
    Component* sender;
};

// Records every GuiMessage it hears; never consumes.
class Recorder : public MessageListener {
public:
    // Returning false lets every other listener still receive the message. Non-GUI messages are
    // ignored.
    bool HandleMessage(Message* message) override
    {
        if (auto* m = dynamic_cast<GuiMessage*>(message))
            all.push_back({ m->msg, m->id, m->p1, m->p2, m->p3, m->p4, m->sender });
        return false;
    }
    // Message numbers sent by id, in order.
    std::vector<int32_t> From(int32_t id) const
    {
        std::vector<int32_t> out;
        for (const auto& r : all)
            if (r.id == id)
                out.push_back(r.msg);
        return out;
    }
    // Only the given numbers, in order (any sender).
    std::vector<int32_t> Only(std::initializer_list<int32_t> numbers) const
    {
        std::vector<int32_t> out;
        for (const auto& r : all)
            for (int32_t n : numbers)
                if (r.msg == n)
                    out.push_back(r.msg);
        return out;
    }
    int Count(int32_t msg) const
    {
        int n = 0;
        for (const auto& r : all)
            n += r.msg == msg;
        return n;
    }
    // Searches from the newest record. The pointer points into all and becomes invalid after Clear
    // or after more records are added.
    const Recorded* Last(int32_t msg) const
    {
        for (auto it = all.rbegin(); it != all.rend(); ++it)
            if (it->msg == msg)
                return &*it;
        return nullptr;
    }
    void Clear() { all.clear(); }
    std::vector<Recorded> all;
};

// A plain widget that logs the events it receives (type, x, y) and can be told to consume them.
class Probe : public Widget {
public:
    Probe(int32_t x, int32_t y, int32_t w, int32_t h, int32_t id, int32_t edge = 0)
        : Widget(x, y, w, h, id)
    {
        SetEdge(edge, -1);
    }
    // The event is copied before handling, so consumed events are logged too. The base handler
    // always runs, and consume only forces a true result.
    bool HandleEvent(GuiEvent* event) override
    {
        events.push_back(*event);
        const bool reaction = Component::HandleEvent(event);
        return consume || reaction;
    }
    void DrawContent(CGfxPage*) override { }
    // Clone uses the protected copy constructor, so the copy carries the recorded events and the
    // consume setting.
    std::unique_ptr<Component> Clone() const override { return std::unique_ptr<Component>(new Probe(*this)); }
    std::vector<int32_t> Types() const
    {
        std::vector<int32_t> out;
        for (const auto& e : events)
            out.push_back(e.type);
        return out;
    }
    // Types without the routine pointer moves, enter and leave.
    std::vector<int32_t> TypesExcept(std::initializer_list<int32_t> skip) const
    {
        std::vector<int32_t> out;
        for (const auto& e : events) {
            bool keep = true;
            for (int32_t s : skip)
                keep = keep && e.type != s;
            if (keep)
                out.push_back(e.type);
        }
        return out;
    }
    const GuiEvent* Last(int32_t type) const
    {
        for (auto it = events.rbegin(); it != events.rend(); ++it)
            if (it->type == type)
                return &*it;
        return nullptr;
    }
    std::vector<GuiEvent> events;
    bool consume = false;

protected:
    // Kept protected so copies are made only through Clone or by subclasses.
    Probe(const Probe& other) = default;
};

// A manager on a 640 x 480 screen fed with scripted input records.
class GuiFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The host is installed before the manager starts listening, so the first record already
        // finds it.
        SetGuiHost(&host);
        manager.ListenTo(&input);
        manager.SetClientArea({ 0, 0, 640, 480 });
        manager.AddListener(&log);
    }
    void TearDown() override
    {
        // Children are deleted while the host is still installed, and only then is the host
        // cleared.
        manager.DeleteAllChildren();
        SetGuiHost(nullptr);
    }
    // One input poll with the pointer at (x, y) and the given buttons.
    void Mouse(int32_t x, int32_t y, uint32_t buttons = 0)
    {
        // The poll record carries no position. The pointer and buttons come from the host fields
        // set just before it is sent.
        host.x = x;
        host.y = y;
        host.buttons = buttons;
        InputRecord r(IR_POLL, 0, 0);
        input.Notify(&r);
    }
    void Click(int32_t x, int32_t y)
    {
        // Three polls: hover, press, release. The first makes sure the pointer is over the target
        // before the button goes down.
        Mouse(x, y, 0);
        Mouse(x, y, GuiButtonLeft);
        Mouse(x, y, 0);
    }
    void KeyDown(int32_t code)
    {
        InputRecord r(IR_KEY_DOWN, code, 0);
        input.Notify(&r);
    }
    void KeyUp(int32_t code)
    {
        InputRecord r(IR_KEY_UP, code, 0);
        input.Notify(&r);
    }
    void Press(int32_t code)
    {
        KeyDown(code);
        KeyUp(code);
    }
    void Type(const std::string& text)
    {
        // Characters are taken as unsigned char, so bytes above 127 arrive as positive codes.
        for (unsigned char c : text) {
            InputRecord r(IR_CHAR, 0, c);
            input.Notify(&r);
        }
    }
    void Wheel(bool up)
    {
        InputRecord r(up ? IR_WHEEL_UP : IR_WHEEL_DOWN, 0, 0);
        input.Notify(&r);
    }
    template <class T, class... A> T* Add(A&&... args)
    {
        // The manager takes ownership, and the returned pointer is valid until the children are
        // deleted.
        return manager.AddChild(std::make_unique<T>(std::forward<A>(args)...));
    }

    // Members are destroyed in reverse order, so the manager goes first, then the log, the input
    // source and the host.
    FakeHost host;
    MessageSource input;
    Recorder log;
    GuiManager manager;
};

#include "graphics/BitmapFont.h"
#include "graphics/Image.h"

#include <memory>

// A fixed-pitch test font: glyphs of glyphWidth x height in 16-bit 5-6-5, solid white
// on the top row band, spacing 1, so every character advances glyphWidth + 1 pixels.
inline std::unique_ptr<CBitmapFont> MakeTestFont(uint16_t glyphWidth = 9, uint16_t height = 12)
{
    auto font = std::make_unique<CBitmapFont>();
    // Glyphs cover codes 32 to 126. Each glyph is filled except for a 2-row band at the top and
    // bottom and a 1-column band at each side. With the 9 by 12 default, that fills rows 2 to 9
    // and columns 1 to 7. The space glyph is left blank.
    for (int c = 32; c < 127; ++c) {
        auto glyph = std::make_unique<CImage>(glyphWidth, height, 16, 0, 0);
        if (c != ' ') {
            auto* px = reinterpret_cast<uint16_t*>(glyph->GetData());
            for (uint32_t y = 2; y + 2 < height; ++y)
                for (uint32_t x = 1; x + 1 < glyphWidth; ++x)
                    px[y * glyphWidth + x] = 0xFFFF;
        }
        font->SetGlyph(static_cast<uint8_t>(c), std::move(glyph));
    }
    font->SetSpacing(1);
    return font;
}

// A 16-bit image filled with one 5-6-5 value.
inline std::unique_ptr<CImage> MakeImage(uint16_t w, uint16_t h, uint16_t value, uint32_t key = 0xF81F)
{
    auto image = std::make_unique<CImage>(w, h, 16, 0, key);
    auto* px = reinterpret_cast<uint16_t*>(image->GetData());
    // The width is widened to 32 bits before multiplying, so w * h is not computed in int.
    for (uint32_t i = 0; i < uint32_t(w) * h; ++i)
        px[i] = value;
    return image;
}
