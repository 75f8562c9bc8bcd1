// WidgetKit: the game's widget builders - image buttons, labels and hot tips in the game's fonts.
#pragma once

#include <cstdint>
#include <string>

class CImage;
class Component;
class GameResources;
class GfxButton;
class GfxLabel;
class Hottip;

// Each builder returns the new widget, owned by parent (or by the GUI manager when parent is null).
class WidgetKit {
public:
    explicit WidgetKit(const GameResources& resources)
        : m_resources(resources)
    {
    }

    GfxButton* CreateImageButton(int32_t x, int32_t y, int32_t width, int32_t height, CImage* normal, CImage* hover,
        CImage* pressed, const std::string& caption, int32_t id, Component* parent) const;
    GfxLabel* CreateLabel(int32_t x, int32_t y, int32_t width, int32_t height, const std::string& text, int32_t id,
        Component* parent, int32_t alignment) const;
    // Null when target is null.
    Hottip* AttachHotTip(Component* target, const std::string& text, Component* parent) const;
    Hottip* AttachHotTipById(int32_t id, const std::string& text, Component* parent) const;

private:
    const GameResources& m_resources;
};
