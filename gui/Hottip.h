// Hottip: a tool tip shown above another component once the pointer has rested on it for a set delay.
#pragma once

#include "gui/Widget.h"

#include <memory>

// Behaviour; GfxHottip draws it.
class Hottip : public Widget {
public:
    Hottip(int32_t x, int32_t y, int32_t width, int32_t height, const std::string& caption, int32_t id);
    ~Hottip() override;

    // Stops listening to the previous component and listens to this one (null detaches).
    void AttachTo(Component* component);
    // Places the tip centred above the attached component, kept on the screen.
    virtual void Reposition();
    void SetFont(CBitmapFont* font) override;
    // Counts the rest time while the pointer is inside; elapsed in seconds.
    void Update(float elapsed) override;
    bool HandleEvent(GuiEvent* event) override;
    void Load(const DescriptionNode* node) override;
    // The tip never takes the pointer.
    bool ClientHitTest(const GuiPoint& point) override;
    bool HandleMessage(Message* message) override;

    // The tip's text; when the attached widget had to cut its own caption, that caption comes first.
    std::string ShownText() const;
    // The attached component, or null (also once it was deleted).
    Component* GetAttached() const;
    int32_t GetAttachedId() const { return m_attachedId; }
    void SetAttachedId(int32_t id) { m_attachedId = id; }

protected:
    Hottip(const Hottip& other);
    // Sizes the tip to its text, wrapped where it is wider than the screen allows.
    void FitToText();
    int32_t MaxTextWidth() const;

    static constexpr int32_t kScreenMargin = 10;
    int32_t m_lineCount = 1;
    int32_t m_attachedId = 0;
    Component* m_attached = nullptr;
    std::weak_ptr<const bool> m_attachedLife;
    int32_t m_elapsedMs = 0;
    int32_t m_delayMs = 500;
    bool m_pointerInside = false;
};

class GfxHottip : public Hottip {
public:
    GfxHottip(int32_t x, int32_t y, int32_t width, int32_t height, const std::string& caption, int32_t id);

    void DrawContent(CGfxPage* page) override;
    std::unique_ptr<Component> Clone() const override;

protected:
    GfxHottip(const GfxHottip& other) = default;
};
