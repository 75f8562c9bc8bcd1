// Component: the base of every widget: geometry, flags, caption, id, settings and the generic event reaction.
#pragma once

#include "gui/Container.h"

#include <memory>
#include <string>

class CBitmapFont;
class DescriptionNode;

// Flag bits of Component::flags.
enum ComponentFlags : int32_t {
    FlagHidden = 1,
    FlagDisabled = 2,
    FlagFocus = 4, // set and cleared by the focus logic only
    FlagHot = 8, // set and cleared by the routing only
    FlagDraggable = 16,
    FlagDragging = 32,
    FlagClosed = 64,
    FlagFocusable = 128,
};

// Edge bits that give the component a border (see Widget for their appearance).
enum EdgeBits : int32_t {
    EdgeSunken = 1,
    EdgeThin = 2,
    EdgeRaised = 4,
    EdgeNoBackground = 8,
};

// Text alignment bits.
enum TextAlignBits : int32_t {
    AlignHCenter = 3,
    AlignRight = 2,
    AlignVCenter = 12,
    AlignBottom = 8,
    AlignMultiLine = 16,
};

class Component : public Container, public MessageListener {
public:
    explicit Component(int32_t id);
    Component(int32_t x, int32_t y, int32_t width, int32_t height, int32_t id);
    Component(int32_t x, int32_t y, int32_t width, int32_t height, const std::string& caption, int32_t id);
    ~Component() override;
    Component& operator=(const Component&) = delete;

    // Container overrides.
    void AddChild(Component* child) override;
    void RemoveChild(Component* child) override;
    void RemoveAllChildren() override; // deletes the children
    bool HandleEvent(GuiEvent* event) override; // routing over the children, then the reaction
    using Container::AddChild;

    // MessageListener: false here; widgets with parts hear their parts' messages.
    bool HandleMessage(Message* message) override;

    // Prototype interface: the registered class name and a new copy of this component.
    const std::string& ClassName() const { return m_className; }

    virtual Component* FindById(int32_t id);
    // To this component's own listeners.
    virtual void PostNotify(int32_t msg, int32_t p1 = 0, int32_t p2 = 0, int32_t p3 = 0, int32_t p4 = 0);
    // To the root's listeners, then this component's own.
    virtual void SendNotify(int32_t msg, int32_t p1 = 0, int32_t p2 = 0, int32_t p3 = 0, int32_t p4 = 0);
    virtual int32_t SetStyle(int32_t set, int32_t clear);
    virtual void RecalcClientRect();
    // Per-frame hook; elapsed in seconds.
    virtual void Update(float elapsed);
    // Point in client coordinates.
    virtual bool ClientHitTest(const GuiPoint& point);
    virtual bool IsHot() const;
    // Point in window coordinates.
    virtual bool Contains(const GuiPoint& point);
    virtual void SetCaption(const std::string& text);
    virtual int32_t HorizontalBorder(int32_t side) const;
    virtual int32_t VerticalBorder(int32_t side) const;
    virtual void Load(const DescriptionNode* node);
    virtual void Save(DescriptionNode* node) const;
    virtual void SetFont(CBitmapFont* font);
    // Only for prototypes: components without children and listeners.
    virtual std::unique_ptr<Component> Clone() const = 0;
    // Keyboard navigation (GuiManager::SetKeyboardNavigation): a component where typing
    // belongs is preferred for the first focus of a screen or dialog.
    virtual bool TakesText() const { return false; }
    // The focus arrived by Tab, an arrow or a controller direction (not by a click). Lists
    // select their first row here when none is selected, so the arrows work in them at once.
    virtual void FocusedByKey() { }

    void Move(int32_t x, int32_t y);
    void Resize(int32_t width, int32_t height);
    void Enable(bool on);
    void SetVisible(bool on);
    void SetEdge(int32_t set, int32_t clear);
    void SetTextAlignment(int32_t alignment) { m_textAlignment = alignment; }
    int32_t GetTextAlignment() const { return m_textAlignment; }
    int32_t GetId() const { return m_id; }
    const std::string& GetCaption() const { return m_caption; }
    GuiPoint GetPosition() const { return { m_x, m_y }; }
    GuiPoint GetSize() const { return { m_width, m_height }; }
    Component* GetParent() const { return m_parent; }
    bool IsVisible() const { return (m_flags & (FlagClosed | FlagHidden)) == 0; }
    bool IsEnabled() const { return (m_flags & (FlagClosed | FlagDisabled)) == 0; }
    bool HasFocus() const { return (m_flags & FlagFocus) != 0; }
    bool IsClosed() const { return (m_flags & FlagClosed) != 0; }
    bool IsSelfOrDescendantOf(const Component* other) const;
    GuiRect GetAbsoluteRect() const;
    bool BeginDrag();
    void EndDrag();

    int32_t GetFlags() const { return m_flags; }
    void SetFlags(int32_t flags) { m_flags = flags; }
    int32_t GetStyle() const { return m_style; }
    int32_t GetEdge() const { return m_edge; }
    int32_t GetBackColorIndex() const { return m_backColorIndex; }
    void SetBackColorIndex(int32_t index) { m_backColorIndex = index; }
    CBitmapFont* GetFont() const { return m_font; }
    // True for widgets that create their own children (scroll bars, lists, trees).
    bool OwnsParts() const { return m_ownsParts; }
    // Expires when this component is deleted; lets a listener that keeps a pointer to a
    // component (a hot tip) notice a deletion it was not told about.
    std::weak_ptr<const bool> LifeToken() const { return m_life; }
    // The stored client rectangle in window coordinates.

protected:
    // Copies every setting; the copy has no children, listeners, owner or parent.
    Component(const Component& other);
    void SetClassName(const char* name) { m_className = name; }
    void SetFlag(int32_t bit, bool on) { m_flags = on ? (m_flags | bit) : (m_flags & ~bit); }
    // Sends this component an event of the given type.
    void SendSelf(int32_t type, int32_t x = 0, int32_t y = 0, int32_t param = 0);

    int32_t m_edge = 0;
    int32_t m_style = 0;
    int32_t m_x = 0;
    int32_t m_y = 0;
    GuiPoint m_dragAnchor;
    int32_t m_width = 0;
    int32_t m_height = 0;
    int32_t m_flags = 0;
    std::string m_caption;
    int32_t m_id = 0;
    int32_t m_textAlignment = 15;
    int32_t m_backColorIndex = 15;
    Component* m_parent = nullptr;
    CBitmapFont* m_font = nullptr;
    bool m_ownsParts = false;

private:
    std::string m_className = "Component";
    std::shared_ptr<const bool> m_life = std::make_shared<const bool>(true);

    friend class Container;
};
