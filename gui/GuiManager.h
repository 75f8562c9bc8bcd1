// GuiManager: the root of the component tree: input translation, button edges, the paint pass and the colour table.
#pragma once

#include "gui/Container.h"

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

class CBitmapFont;
class CGfxPage;
class Component;
class Widget;
struct InputRecord;

// System colour indices of the colour table.
enum SystemColorIndex : int32_t {
    COLOR_SCROLLBAR = 0,
    COLOR_BACKGROUND = 1,
    COLOR_ACTIVECAPTION = 2,
    COLOR_INACTIVECAPTION = 3,
    COLOR_MENU = 4,
    COLOR_WINDOW = 5,
    COLOR_WINDOWFRAME = 6,
    COLOR_MENUTEXT = 7,
    COLOR_WINDOWTEXT = 8,
    COLOR_CAPTIONTEXT = 9,
    COLOR_ACTIVEBORDER = 10,
    COLOR_INACTIVEBORDER = 11,
    COLOR_APPWORKSPACE = 12,
    COLOR_HIGHLIGHT = 13,
    COLOR_HIGHLIGHTTEXT = 14,
    COLOR_BTNFACE = 15,
    COLOR_BTNSHADOW = 16,
    COLOR_GRAYTEXT = 17,
    COLOR_BTNTEXT = 18,
    COLOR_INACTIVECAPTIONTEXT = 19,
    COLOR_BTNHIGHLIGHT = 20,
    COLOR_3DDKSHADOW = 21,
    COLOR_3DLIGHT = 22,
    COLOR_INFOTEXT = 23,
    COLOR_INFOBK = 24,
    COLOR_HOTLIGHT = 25,
    COLOR_GRADIENTACTIVECAPTION = 26,
    COLOR_GRADIENTINACTIVECAPTION = 27,
    COLOR_MENUHILIGHT = 28,
    COLOR_MENUBAR = 29,
    SYSTEM_COLOR_COUNT = 30,
};

class GuiManager : public Container {
public:
    GuiManager();
    ~GuiManager() override;

    // The process-wide manager, created on first use.
    static GuiManager& Instance();

    // Registers the manager as a listener of the input device (null detaches). The device's
    // pointer position, buttons and Shift state are read through GetGuiHost().
    void ListenTo(MessageSource* inputDevice);
    // Turns one input record into a GuiEvent and dispatches it. Always true (handled).
    bool HandleInput(const InputRecord& record);
    // Button edges for pointer moves, then the Container routing.
    bool HandleEvent(GuiEvent* event) override;

    // Page state. The clip is (x, y, width, height); an empty clip is remembered so that
    // nothing is drawn, since a page clip cannot be empty.
    virtual void SetClip(int32_t x, int32_t y, int32_t width, int32_t height);
    virtual void SetOrigin(int32_t x, int32_t y);
    virtual void BeginDraw();
    virtual void PushState(int32_t x, int32_t y, int32_t width, int32_t height, int32_t originX, int32_t originY);
    virtual void PopState();
    virtual void GetState(
        int32_t& x, int32_t& y, int32_t& width, int32_t& height, int32_t& originX, int32_t& originY) const;
    virtual void CloseById(int32_t id);
    // Disables and hides the component and closes it in its parent (or here).
    virtual void Close(Component* component);
    virtual void DrawComponent(Component* component);
    virtual void DrawChildren(Component* component);
    // Deletes the closed components of the whole tree.
    virtual void PurgeClosed();

    // Per frame: Update(elapsed seconds) on the whole tree, parents first.
    void UpdateAll(float elapsed);
    // HandleEvent on the whole tree, parents first (used for EvDisplaySize).
    void BroadcastEvent(GuiEvent* event);
    // The paint pass over the top-level children. Needs a page.
    void Paint();
    // Sets the page, the client rectangle to its size and broadcasts EvDisplaySize.
    void BeginFrame(CGfxPage* page);

    // ---- keyboard and controller navigation (off by default) ----
    // On: the focus rests on a focusable widget whenever one is shown - a screen or dialog
    // that opens gets its first field where typing belongs, else its first button, else its
    // first focusable widget; Tab, Shift+Tab and the arrows move among every visible,
    // enabled focusable widget of the focus scope (the modal component, else the whole tree)
    // instead of among one container's children, and an arrow that finds no neighbour by the
    // per-container rule takes the widget on that side most nearly in its direction (a
    // controller has no Tab); a controller's directions act as
    // the arrow keys and its south button as Enter (which a tree takes as a double click on
    // its selected node); the focused widget is framed when painted. What the mouse does is the same either way. Off:
    // plain per-container routing.
    void SetKeyboardNavigation(bool on) { m_keyboardNavigation = on; }
    bool KeyboardNavigation() const { return m_keyboardNavigation; }
    bool TreeNavigation() const override { return m_keyboardNavigation; }
    void NavigateTree(int32_t key) override;
    // With navigation on and the focus not on a usable focusable widget of the scope: back
    // to the widget the topmost container still remembers, else to the scope's first widget
    // (as above). Runs before every key and every paint; nothing while navigation is off.
    void EnsureFocus();
    // The first focusable component on the focus path from the root, or null.
    Component* KeyboardFocus() const;
    // The modal component, or null when the scope is the whole tree.
    Component* FocusScope() const;
    // Every visible, enabled focusable component of the scope in tree order. The parts of a
    // widget that makes its own (a list's scroll bar) do not count.
    std::vector<Component*> FocusCandidates() const;
    // Focuses component along the whole path from the root (its own parts lose the focus,
    // so keys reach it). byKey tells the component it was reached by navigation.
    void FocusOn(Component* component, bool byKey);
    // The key a record's code stands for in the routing: with navigation on, a controller's
    // directions become the arrow keys and its south button Enter; other codes stay.
    int32_t RoutedKey(int32_t code) const;

    // Depth-first search of the whole tree, skipping closed components.
    Component* FindById(int32_t id);
    // Deletes every top-level component at once (shutdown, tests).
    void DeleteAllChildren();

    void SetPage(CGfxPage* page) { m_page = page; }
    // The page of the frame being drawn (BeginFrame); it may be gone between frames.
    CGfxPage* GetPage() const { return m_page; }
    void SetDefaultFont(CBitmapFont* font) { m_defaultFont = font; }
    // The font of the hot tips the manager makes itself (the default font when none is set).
    void SetHotTipFont(CBitmapFont* font) { m_hotTipFont = font; }
    // A widget that had to cut its text says so once; after the paint, one that has no hot tip
    // gets one of the manager's own, which shows the whole text while the pointer rests on it.
    void NoteCutText(Widget* widget);
    CBitmapFont* GetDefaultFont() const { return m_defaultFont; }
    float GetElapsed() const { return m_elapsed; }
    uint32_t GetLastButtons() const { return m_lastButtons; }
    // 0x00RRGGBB; black above index 29.
    uint32_t GetSystemColor(int32_t index) const;
    void SetSystemColor(int32_t index, uint32_t rgb);
    // The table colour made opaque and converted to the page's pixel value.
    uint32_t NativeColor(const CGfxPage* page, int32_t index) const;
    // True while the current clip is empty.

private:
    class InputListener : public MessageListener {
    public:
        explicit InputListener(GuiManager& manager)
            : m_manager(manager)
        {
        }
        bool HandleMessage(Message* message) override;

    private:
        GuiManager& m_manager;
    };
    struct ClipState {
        int32_t x, y, width, height;
    };
    struct OriginState {
        int32_t x, y;
    };

    void Dispatch(GuiEvent* event);
    // Visible, enabled and not closed, and so is every component above it.
    static bool Usable(const Component* component);
    void CollectCandidates(const Component* parent, std::vector<Component*>& out) const;
    Component* FirstFocus(const std::vector<Component*>& candidates) const;
    // The frame around the focused widget; origin at its window's top-left corner.
    void DrawFocusFrame(Component* component);
    void UpdateTree(Component* component, float elapsed);
    void BroadcastTree(Component* component, GuiEvent* event);

    uint32_t m_lastButtons = 0;
    float m_elapsed = 0.0f;
    CBitmapFont* m_defaultFont = nullptr;
    CBitmapFont* m_hotTipFont = nullptr;
    struct Tracked {
        Component* component;
        std::weak_ptr<const bool> life;
    };
    std::vector<Tracked> m_cutWidgets; // noted during this paint
    std::vector<Tracked> m_ownTips; // tips made for cut widgets; closed with their widget
    void GiveCutWidgetsTips();
    std::array<uint32_t, SYSTEM_COLOR_COUNT> m_systemColors {};
    CGfxPage* m_page = nullptr;
    std::vector<ClipState> m_clipStack;
    std::vector<OriginState> m_originStack;
    ClipState m_clip { 0, 0, 0, 0 };
    bool m_clipEmpty = false;
    InputListener m_inputListener;
    bool m_keyboardNavigation = false;
    Component* m_framed = nullptr; // the widget the current paint pass frames
    MessageSource* m_inputDevice = nullptr;
};
