// Container: children, focus, hover, capture, modality, deferred closing, coordinate conversion and event routing.
#pragma once

#include "gui/GuiEvent.h"

#include <memory>
#include <vector>

class Component;

class Container : public MessageSource {
public:
    Container();
    ~Container() override;
    Container(const Container&) = delete;
    Container& operator=(const Container&) = delete;

    // Takes ownership of child (nothing for null or a present child); sends it EvAdded.
    virtual void AddChild(Component* child);
    // Unlinks child without deleting it: the caller owns it again.
    virtual void RemoveChild(Component* child);
    // Unlinks every child without deleting it (Component deletes them).
    virtual void RemoveAllChildren();
    // Deferred removal: the child is marked closed (flag 64), loses its listeners and is
    // deleted when the current paint pass ends. It stays in the children list until then.
    virtual void CloseChild(Component* child);
    virtual void CloseChildren(bool onlyHidden);
    virtual void ToggleChildren();
    virtual void EnableInput(bool on);
    virtual Container* GetRoot();
    virtual void SetModal(Component* component);
    virtual void NotifyListeners(
        Component* sender, int32_t id, int32_t msg, int32_t p1 = 0, int32_t p2 = 0, int32_t p3 = 0, int32_t p4 = 0);
    // NotifyListeners on the root, then on this container.
    virtual void SendMessage(
        Component* sender, int32_t id, int32_t msg, int32_t p1 = 0, int32_t p2 = 0, int32_t p3 = 0, int32_t p4 = 0);
    // Routing; true when the event was consumed.
    virtual bool HandleEvent(GuiEvent* event);
    virtual void SetCapture(Component* component);
    virtual void ReleaseCapture();
    virtual void SetFocus(Component* component);
    virtual void RootToClient(GuiPoint& point, const Component* component);
    virtual void RootToLocal(GuiPoint& point, const Component* component);
    virtual void LocalRectToRoot(GuiRect& rect, const Component* component);
    virtual void LocalToRoot(GuiPoint& point, const Component* component);
    virtual void GetClientRect(GuiRect& rect) const;
    virtual void GetClientOrigin(GuiPoint& point) const;

    // Helpers, not part of the routing contract.
    template <class T> T* AddChild(std::unique_ptr<T> child)
    {
        T* raw = child.release();
        AddChild(static_cast<Component*>(raw));
        return raw;
    }
    size_t ChildCount() const { return m_children.size(); }
    Component* ChildAt(size_t index) const { return index < m_children.size() ? m_children[index].get() : nullptr; }
    bool HasChild(const Component* child) const;
    Component* GetFocus() const { return m_focus; }
    Component* GetHover() const { return m_hover; }
    Component* GetCapture() const { return m_capture; }
    Component* GetModal() const { return m_modal; }
    Component* GetDragged() const { return m_dragged; }
    bool IsInputBlocked() const { return m_inputBlocked; }
    size_t ClosedCount() const { return m_closed.size(); }
    // Sets the client rectangle directly (the manager's equals the page).
    void SetClientArea(const GuiRect& rect);
    GuiRect GetClientArea() const { return { m_clientLeft, m_clientTop, m_clientRight, m_clientBottom }; }
    // Deletes the closed children of this container and, recursively, of every descendant.
    void PurgeClosedTree();
    // The Tab order and the arrow-key neighbour among this container's children.
    Component* NextFocusable(Component* current, bool backward) const;
    Component* FindNeighbour(Component* current, int32_t key) const;
    // The arrow-key rule over any set of candidates: the nearest whose centre lies within 45
    // degrees of the key's direction and closer than about 316 pixels; current when none is.
    // Candidates equal to current are skipped; on equal distance the earlier one wins.
    static Component* NeighbourAmong(Component* current, const std::vector<Component*>& candidates, int32_t key);

    // Whole-tree navigation: a root that answers true moves the focus itself (NavigateTree)
    // for every Tab and arrow key no focused component consumed, and the containers below it
    // leave their own per-child step out. False here: every container navigates among its
    // own children.
    virtual bool TreeNavigation() const { return false; }
    virtual void NavigateTree(int32_t key) { (void)key; }

protected:
    // Container state shared with Component's copy constructor.
    void CopyClientArea(const Container& other);
    bool MouseWalk(GuiEvent* event);
    // Clears focus, hover, modal and capture references to child.
    void ForgetChild(Component* child);
    void DropFocus();
    static void SendSimple(
        Component* target, int32_t type, uint32_t buttons = 0, int32_t x = 0, int32_t y = 0, int32_t param = 0);
    // Asked of the input device for Tab navigation.
    bool ShiftHeld() const;

    Component* m_focus = nullptr;
    Component* m_hover = nullptr;
    Container* m_owner = nullptr;
    Component* m_capture = nullptr;
    Component* m_modal = nullptr;
    int32_t m_clientLeft = 0;
    int32_t m_clientTop = 0;
    int32_t m_clientRight = 0;
    int32_t m_clientBottom = 0;
    bool m_inputBlocked = false;
    Component* m_dragged = nullptr;
    std::vector<std::unique_ptr<Component>> m_children; // paint order: first added lowest
    std::vector<Component*> m_closed; // members of m_children waiting for deletion

    friend class Component;
};
