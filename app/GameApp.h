// CGameApp: the game's application object - start-up, the frame slots, the rules host, the screen flow.
#pragma once

#include "app/GameResources.h"
#include "app/GuiMessageRelay.h"
#include "app/NoticeBanner.h"
#include "app/WidgetKit.h"
#include "frame/Kelvane2d.h"
#include "game/GameProgress.h"
#include "game/RulesHost.h"
#include "game/ScoreTable.h"
#include "screens/ScreenHost.h"
#include "screens/ScreenStack.h"

#include <cstdint>
#include <memory>
#include <string>

class Playfield;

// The process-wide game object. It serves the screens through ScreenHost (pictures and fonts
// from GameResources, widgets from WidgetKit) and the rules through the three rules interfaces.
// The flow's screen changes are made at once (screens popped during their own update are
// deleted later by the stack, so the caller may still return through them).
class CGameApp : public CKelvane2d, public ScreenHost, public RulesInput, public RulesSound, public RulesFlow {
public:
    CGameApp();
    ~CGameApp() override;
    CGameApp(const CGameApp&) = delete;
    CGameApp& operator=(const CGameApp&) = delete;

    // The game object of the process (null before one exists).
    static CGameApp* Instance();

    // Frame slots.
    bool Init() override;
    void Exit() override;
    void OnFrameTime(float seconds) override;
    void Render(CGfxPage* page) override;
    void Step() override;
    bool OnEvent(FrameEvent* event) override;
    void ToggleConsole() override;
    void ScreenshotTaken(bool saved, const std::string& reason) override;
    // How long the screenshot's acknowledgement stands.
    static constexpr float kScreenshotNoticeSeconds = 3.0f;
    // A close request of the window goes to the screens first: one with unsaved work may
    // hold it and ask (it quits itself afterwards). Nothing holds a quit already asked for.
    int64_t OnPlatformEvent(const PlatformEvent& event) override;

    // RulesInput. The rules' Escape (pause) is also any controller's east button.
    bool IsDown(int code) const override;
    bool WasPressed(int code) const override;
    // RulesSound.
    void Play(GameSound sound) override;
    void Loop(GameSound sound) override;
    void Stop(GameSound sound) override;
    void StopAll() override;
    // RulesFlow.
    void PushPauseMenu() override;
    void ShowGameOver() override;
    void ShowMastered() override;
    bool NextLevel(Playfield& field) override;
    void ReloadLevel(Playfield& field) override;

    // ScreenHost: frame services.
    VariableStore& GameVariables() override { return Variables; }
    CImage* LoadImage(const std::string& path) override { return CKelvane2d::LoadImage(path); }
    std::string MakePath(const std::string& name) const override { return CKelvane2d::MakePath(name); }
    void ShowCursor(bool show) override { CKelvane2d::ShowCursor(show); }
    void SetFrameTime(float milliseconds) override { CKelvane2d::SetFrameTime(milliseconds); }
    void RequestQuit() override { CKelvane2d::RequestQuit(); }
    // ScreenHost: pictures, fonts, animations.
    CImage* BlockTile(int code) const override { return m_resources.BlockTile(code); }
    CImage* BackgroundTile(int n) const override { return m_resources.BackgroundTile(n); }
    CImage* ShadowVariant(int t) const override { return m_resources.ShadowVariant(t); }
    CImage* BallImage(int colour) const override { return m_resources.BallImage(colour); }
    CImage* BallShadow() const override { return m_resources.BallShadow(); }
    CImage* BurstFrame(int n) const override { return m_resources.BurstFrame(n); }
    CImage* ColourCarrier() const override { return m_resources.ColourCarrier(); }
    CAnimation* Debris(int n) const override { return m_resources.Debris(n); }
    CAnimation* Sparkle() const override { return m_resources.Sparkle(); }
    CAnimation* Enemy() const override { return m_resources.Enemy(); }
    CBitmapFont* SmallFont() const override { return m_resources.SmallFont(); }
    CBitmapFont* LargeFont() const override { return m_resources.LargeFont(); }
    CBitmapFont* HotTipFont() const override { return m_resources.HotTipFont(); }
    CBitmapFont* FieldFont() const override { return m_resources.FieldFont(); }
    uint16_t Colour(int colour) const override { return m_resources.Colour(colour); }
    void ApplyBackgroundNumber(int32_t n) override { m_resources.ApplyBackgroundNumber(n); }
    // ScreenHost: sound and settings.
    void PlaySound(GameSoundId sound) override;
    void SetVolume(int32_t percent) override;
    bool SaveSettings() override;
    // ScreenHost: widgets.
    GfxButton* CreateImageButton(int32_t x, int32_t y, int32_t width, int32_t height, CImage* normal, CImage* hover,
        CImage* pressed, const std::string& caption, int32_t id, Component* parent) override
    {
        return m_widgets.CreateImageButton(x, y, width, height, normal, hover, pressed, caption, id, parent);
    }
    GfxLabel* CreateLabel(int32_t x, int32_t y, int32_t width, int32_t height, const std::string& text, int32_t id,
        Component* parent, int32_t alignment) override
    {
        return m_widgets.CreateLabel(x, y, width, height, text, id, parent, alignment);
    }
    Hottip* AttachHotTip(Component* target, const std::string& text, Component* parent) override
    {
        return m_widgets.AttachHotTip(target, text, parent);
    }
    Hottip* AttachHotTipById(int32_t id, const std::string& text, Component* parent) override
    {
        return m_widgets.AttachHotTipById(id, text, parent);
    }
    bool HandleGuiMessage(GuiMessage* message) override;
    // ScreenHost: screens and state.
    ScreenStack& Screens() override { return m_screens; }
    GameProgress& Progress() override { return m_progress; }
    ScoreTable& Scores() override { return *m_scores; }
    RulesHost Host() override;
    int32_t TickCounter() const override;
    bool PreviewShown() const override { return m_preview; }
    void SetPreview(bool on) override { m_preview = on; }
    std::string ProfileName() const override;

    // A run file (host path) to start in the replay viewer on; leaving the viewer quits.
    void SetReplayPath(const std::string& path) { m_replayPath = path; }

    // Why Init stopped the game (required data missing or damaged); empty when it started.
    const std::string& StartError() const { return m_startError; }

private:
    void LoadPlayerFiles();
    bool StartInReplay();
    void FreeResources();
    // Gives the sound system the "Volume" of the variables when it changed (the console's set).
    void FollowVolume();

    GameResources m_resources { *this };
    WidgetKit m_widgets { m_resources };
    GuiMessageRelay m_relay { *this };
    ScreenStack m_screens;
    int32_t m_appliedVolume = -1;
    GameProgress m_progress;
    // What the last completed level led to: an unplayable next level ends the game
    // instead of mastering the set.
    LevelAdvance m_lastAdvance = LevelAdvance::Next;
    std::unique_ptr<ScoreTable> m_scores;
    bool m_preview = false;
    bool m_guiRegistered = false;
    std::string m_startError;
    std::string m_replayPath;
    NoticeBanner m_notices;
};
