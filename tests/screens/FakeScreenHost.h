// FakeScreenHost: a ScreenHost without pictures, fonts or sound that records what screens ask of it.
#pragma once

#include "gui/GuiEvent.h"
#include "screens/ScreenHost.h"

#include <string>
#include <vector>

// A ScreenHost whose calls either record their arguments in public fields or return empty values.
// A test builds a screen on it and then reads the fields. Screens built on it receive null for
// every image, font, animation, label, hot tip and button.
class FakeScreenHost : public ScreenHost {
public:
    VariableStore& GameVariables() override { return variables; }
    CImage* LoadImage(const std::string& path) override
    {
        // Every requested path is kept in call order, duplicates included, even though no image is
        // ever returned.
        imagesAsked.push_back(path);
        return nullptr;
    }
    // Names come back unchanged, so the entries in imagesAsked are exactly the names the screen
    // passed.
    std::string MakePath(const std::string& name) const override { return name; }
    void ShowCursor(bool show) override { cursorShown = show; }
    void SetFrameTime(float milliseconds) override { frameTime = milliseconds; }
    void RequestQuit() override { quitRequested = true; }
    CImage* BlockTile(int) const override { return nullptr; }
    CImage* BackgroundTile(int) const override { return nullptr; }
    CImage* ShadowVariant(int) const override { return nullptr; }
    CImage* BallImage(int) const override { return nullptr; }
    CImage* BallShadow() const override { return nullptr; }
    CImage* BurstFrame(int) const override { return nullptr; }
    CImage* ColourCarrier() const override { return nullptr; }
    CAnimation* Debris(int) const override { return nullptr; }
    CAnimation* Sparkle() const override { return nullptr; }
    CAnimation* Enemy() const override { return nullptr; }
    CBitmapFont* SmallFont() const override { return nullptr; }
    CBitmapFont* LargeFont() const override { return nullptr; }
    CBitmapFont* HotTipFont() const override { return nullptr; }
    CBitmapFont* FieldFont() const override { return nullptr; }
    uint16_t Colour(int) const override { return 0; }
    void ApplyBackgroundNumber(int32_t n) override { background = n; }
    void PlaySound(GameSoundId sound) override { sounds.push_back(sound); }
    void StopAll() override { ++stopAlls; }
    // The volume goes both into the variables, where GameVariables readers see it, and into
    // volumeSet, whose starting -1 shows that the method was never called.
    void SetVolume(int32_t percent) override
    {
        variables.SetInt("Volume", percent);
        volumeSet = percent;
    }
    bool SaveSettings() override
    {
        // Counts each call and always reports success.
        ++settingsSaved;
        return true;
    }
    GfxButton* CreateImageButton(int32_t x, int32_t y, int32_t width, int32_t height, CImage*, CImage*, CImage*,
        const std::string& caption, int32_t id, Component*) override
    {
        // Only the id, caption and rectangle are kept. The rectangle runs from (x, y) to (x +
        // width, y + height), so a 100 by 30 button at (10, 20) records a bottom of 50. Returning
        // null means no real widget exists in the GuiManager.
        buttons.push_back({ id, caption, { x, y, x + width, y + height } });
        return nullptr;
    }
    GfxLabel* CreateLabel(int32_t, int32_t, int32_t, int32_t, const std::string&, int32_t, Component*, int32_t) override
    {
        return nullptr;
    }
    Hottip* AttachHotTip(Component*, const std::string&, Component*) override { return nullptr; }
    Hottip* AttachHotTipById(int32_t, const std::string&, Component*) override { return nullptr; }
    // Logs the id of each message a screen hands up and reports it as handled; the pause screen's
    // Retry test reads this list.
    bool HandleGuiMessage(GuiMessage* message) override
    {
        relayed.push_back(message->id);
        return true;
    }
    ScreenStack& Screens() override { return screens; }
    GameProgress& Progress() override { return progress; }
    ScoreTable& Scores() override { return scores; }
    RulesHost Host() override { return {}; }
    int32_t TickCounter() const override { return 0; }
    bool PreviewShown() const override { return preview; }
    void SetPreview(bool on) override { preview = on; }
    // The name is read from variables, so a test chooses it by setting LastProfile there.
    std::string ProfileName() const override { return variables.GetString("LastProfile"); }

    struct ButtonMade {
        int32_t id;
        std::string caption;
        GuiRect rect;
    };
    VariableStore variables;
    ScreenStack screens;
    GameProgress progress;
    ScoreTable scores { 10, 0, 1 };
    std::vector<std::string> imagesAsked;
    std::vector<ButtonMade> buttons;
    std::vector<int32_t> relayed;
    std::vector<GameSoundId> sounds;
    int stopAlls = 0;
    int32_t volumeSet = -1;
    int settingsSaved = 0;
    // The -1 marks that ApplyBackgroundNumber was never called, the same way volumeSet does.
    int32_t background = -1;
    float frameTime = 0;
    bool cursorShown = false;
    bool quitRequested = false;
    bool preview = false;
};
