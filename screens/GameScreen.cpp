// GameScreen: game start, the rules per update step, drawing in the game's layer order.
#include "screens/GameScreen.h"

#include "base/Debug.h"
#include "files/TextTable.h"
#include "game/GameFiles.h"
#include "game/GhostChoice.h"
#include "game/PlayRecords.h"
#include "game/Playfield.h"
#include "game/RunStore.h"
#include "graphics/BitmapFont.h"
#include "graphics/ContextDescriptor.h"
#include "graphics/GfxPage.h"
#include "graphics/TextPlace.h"
#include "gui/GuiEvent.h"
#include "input/InputSystem.h"
#include "screens/BoardPainter.h"
#include "screens/MenuKeys.h"
#include "screens/PauseScreen.h"
#include "screens/ReplayScreen.h"
#include "screens/ScreenHost.h"
#include "screens/ScreenWidgets.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

GameScreen::GameScreen(ScreenHost& app)
    : ScreenBase(app)
{
}

bool GameScreen::Enter()
{
    m_texts = &TextTableStore::Instance().Find("Game");
    Playfield& field = ThePlayfield();
    ScreenHost& app = m_app;
    m_recorder.SetHandlers(
        [this, &app](RunFile& run) {
            run = NewRun(
                app.Progress().set, app.Progress().level, app.GameVariables().GetInt("Difficulty"), app.ProfileName());
            BeginGhost(run);
        },
        [this](RunFile&& run) {
            // The level is over: so is its ghost (the next level begins its own).
            m_ghost = GhostRun();
            (void)RunStore::Save(run);
            (void)RecordRun(run);
        });
    field.SetHost(m_recorder.Wrap(m_app.Host()));
    field.controls = GameSettings::Read(m_app.GameVariables()).controls;
    m_app.ShowCursor(false);
    const bool started = m_app.Progress().StartGame(field, m_app.GameVariables(), m_stepMs);
    m_app.SetFrameTime(static_cast<float>(m_stepMs));
    return started;
}

void GameScreen::Leave()
{
    m_app.SetFrameTime(20.0f);
    m_app.ShowCursor(true);
    m_recorder.Leave(ThePlayfield());
    ThePlayfield().SetHost({});
}

void GameScreen::PollInput()
{
    // The rules may replace this screen while they run: only locals are used afterwards.
    Playfield& field = ThePlayfield();
    VariableStore& variables = m_app.GameVariables();
    // The keys are read at every step: the options over the paused game and the console's
    // set change them while a level runs.
    field.controls = GameSettings::Read(variables).controls;
    if (field.complete != 0 && WatchRequested())
        return;
    PullCounters(field, variables);
    // A screen the rules replace is deleted only after the update: its recorder closes it.
    RunRecorder& recorder = m_recorder;
    recorder.BeginUpdate(field);
    field.UpdateRules();
    recorder.EndUpdate();
    m_ghost.Step();
    PushCounters(field, variables);
}

bool GameScreen::WatchRequested()
{
    InputSystem& input = GetInputSystem();
    const bool pressed = ControllerPressed(input, PAD_WEST);
    if (!(input.WasPressed(KEY_W) || pressed) || !m_recorder.Recording())
        return false;
    ScreenHost& app = m_app;
    const int32_t stepMs = m_stepMs;
    // The viewer leaves the frame time and the pointer as a menu wants them: the game's again.
    app.Screens().Push(ReplayScreen::OfCompletedLevel(app, m_recorder.Current(), [&app, stepMs] {
        app.SetFrameTime(static_cast<float>(stepMs));
        app.ShowCursor(false);
    }));
    return true;
}

void GameScreen::BeginGhost(const RunFile& header)
{
    m_ghost = GhostRun();
    const std::string choice = m_app.GameVariables().GetString(kGhostVariable);
    // The best run is looked up before this run is saved: the ghost is the best one so far.
    const std::optional<RunFile> run = GhostRunFor(choice, header.set, header.level, header.profile);
    if (!run)
        return;
    std::string bytes;
    if (!ReadFileBytes(Playfield::LevelPath(header.set, header.level), 8u << 20, bytes))
        return;
    if (const RunCheckFailure refusal = m_ghost.Begin(*run, bytes); refusal != RunCheckFailure::None)
        DebugPrint("ghost: not shown, %s\n", RunCheckFailureText(refusal));
}

bool GameScreen::HandleEvent(GuiMessage* message)
{
    if (message->msg == MsgButtonClicked && message->id == PauseScreen::kRetry) {
        m_recorder.Retry(ThePlayfield());
    }
    return false;
}

std::vector<std::string> GameScreen::MessageLines(const CBitmapFont& font, const std::string& message, int32_t width)
{
    std::vector<std::string> lines;
    size_t start = 0;
    for (;;) {
        const size_t end = message.find('\n', start);
        const std::string paragraph = message.substr(start, end == std::string::npos ? std::string::npos : end - start);
        // Greedy word wrap; a single word wider than the board stays on a line of its own.
        std::string line;
        size_t pos = 0;
        while (pos <= paragraph.size()) {
            size_t next = paragraph.find(' ', pos);
            if (next == std::string::npos)
                next = paragraph.size();
            const std::string word = paragraph.substr(pos, next - pos);
            const std::string candidate = line.empty() ? word : line + " " + word;
            if (!line.empty() && font.TextWidth(candidate.c_str()) > width) {
                lines.push_back(line);
                line = word;
            } else {
                line = candidate;
            }
            pos = next + 1;
        }
        lines.push_back(line);
        if (end == std::string::npos)
            break;
        start = end + 1;
    }
    return lines;
}

void GameScreen::DrawMessage(ScreenHost& app, CGfxPage* page, const std::string& message)
{
    CBitmapFont* font = app.LargeFont();
    if (!font)
        return;
    // The message keeps to the board: a word wider than a line ends with an ellipsis, and lines
    // that would take the box down to the status bar are left out.
    const int32_t lineHeight = font->TextHeight(nullptr);
    std::vector<std::string> lines;
    for (const std::string& wrapped : MessageLines(*font, message, kMessageWidth)) {
        if (kMessageTop + lineHeight * static_cast<int32_t>(lines.size() + 1) + kMessagePadY > 440)
            break;
        lines.push_back(font->FitText(wrapped, kMessageWidth));
    }
    int32_t widest = 0;
    for (const std::string& line : lines)
        widest = std::max(widest, font->TextWidth(line.c_str()));
    if (widest == 0)
        return;
    const GuiRect box = MessageBackingBox(widest, lineHeight * static_cast<int32_t>(lines.size()));
    // A dark translucent box under the text keeps it readable over light blocks and over the
    // dark floor alike; the light frame sets it off from the board.
    DrawBackingBox(page, box);
    const int32_t left = (640 - kMessageWidth) / 2;
    const TextPlaceScope place(page, left, 0, left + kMessageWidth, 440, "level message");
    int32_t y = kMessageTop;
    for (const std::string& line : lines) {
        font->DrawText(page, (640 - font->TextWidth(line.c_str())) / 2, y, line.c_str());
        y += lineHeight;
    }
}

void GameScreen::DrawBackingBox(CGfxPage* page, const GuiRect& box)
{
    CContextDescriptor context(page, nullptr);
    context.FillAreaAlpha(box.left, box.top, box.Width(), box.Height(), kMessageBack, kMessageBackAlpha);
    context.Rect(box.left, box.top, box.Width(), box.Height(), kMessageFrame);
    context.Rect(box.left + 1, box.top + 1, box.Width() - 2, box.Height() - 2, kMessageFrameShade);
}

GuiRect GameScreen::MessageBackingBox(int32_t textWidth, int32_t textHeight)
{
    const int32_t width = textWidth + 2 * kMessagePadX;
    const int32_t left = (640 - width) / 2;
    return { left, kMessageTop - kMessagePadY, left + width, kMessageTop + textHeight + kMessagePadY };
}

void GameScreen::Draw(CGfxPage* page)
{
    Playfield& field = ThePlayfield();
    BoardPainter::DrawCells(m_app, page, field, true);
    if (m_ghost.Visible())
        BoardPainter::DrawGhost(m_app, page, m_ghost.Field());
    BoardPainter::DrawBall(m_app, page, field);
    BoardPainter::DrawSlides(m_app, page, field);
    BoardPainter::DrawEffects(m_app, page, field);
    const TextTable& texts = m_texts ? *m_texts : TextTableStore::Instance().Find("Game");
    // The message (y 210) and the status bar (y 440 on) do not overlap: their order is free.
    BoardPainter::DrawStatusBar(m_app, page, texts.Get(0), texts.Get(1), texts.Get(2), texts.Get(3),
        m_app.Progress().level, field.score, field.lives, field.bonus);
    if (field.messageShowing)
        DrawMessage(m_app, page, field.level.Message());
    if (field.complete != 0) {
        DrawCompleteBanner(m_app, page, texts, field, m_stepMs);
        if (m_recorder.Recording())
            DrawWatchHint(m_app, page);
    }
}

void GameScreen::DrawWatchHint(ScreenHost& app, CGfxPage* page)
{
    CBitmapFont* font = app.LargeFont();
    if (!font)
        return;
    const std::string hint = TextTableStore::Instance().Find("Replay").Get(10);
    const int32_t width = std::min(font->TextWidth(hint.c_str()), kBannerWidth - 2 * kMessagePadX);
    const int32_t left = (kBoardWidth - width) / 2;
    const int32_t top = CompleteBannerBox().bottom + 6 + kMessagePadY;
    const int32_t height = font->TextHeight(nullptr);
    DrawBackingBox(
        page, { left - kMessagePadX, top - kMessagePadY, left + width + kMessagePadX, top + height + kMessagePadY });
    ScreenWidgets::DrawTextIn(*font, page, left, top, left + width, hint, "level complete: watch hint");
}

GuiRect GameScreen::CompleteBannerBox()
{
    const int32_t left = (kBoardWidth - kBannerWidth) / 2;
    const int32_t top = (kBoardHeight - kBannerHeight) / 2;
    return { left, top, left + kBannerWidth, top + kBannerHeight };
}

std::string GameScreen::PlayTime(uint32_t updates, int32_t stepMs)
{
    // Tenths: a short level would otherwise show 0:00.
    return ClockText(updates, stepMs, 1);
}

std::string GameScreen::ClockText(uint32_t updates, int32_t stepMs, int decimals)
{
    const uint64_t per = decimals >= 2 ? 100 : 10;
    const uint64_t parts = uint64_t { updates } * static_cast<uint64_t>(std::max(stepMs, 1)) / (1000 / per);
    const uint64_t seconds = parts / per;
    char text[48];
    std::snprintf(text, sizeof text, "%llu:%02llu.%0*llu", static_cast<unsigned long long>(seconds / 60),
        static_cast<unsigned long long>(seconds % 60), decimals >= 2 ? 2 : 1,
        static_cast<unsigned long long>(parts % per));
    return text;
}

void GameScreen::DrawCompleteBanner(
    ScreenHost& app, CGfxPage* page, const TextTable& texts, const Playfield& field, int32_t stepMs)
{
    CBitmapFont* title = app.SmallFont();
    CBitmapFont* body = app.LargeFont();
    if (!title || !body)
        return;
    const GuiRect box = CompleteBannerBox();
    DrawBackingBox(page, box);

    constexpr int32_t kPad = 24;
    const std::string heading = texts.Get(4);
    const int32_t headingLeft = std::max(box.left + kPad, (kBoardWidth - title->TextWidth(heading.c_str())) / 2);
    ScreenWidgets::DrawTextIn(
        *title, page, headingLeft, box.top + 14, box.right - kPad, heading, "level complete: title", PI_TRANSPARENT);
    const std::string rows[3][2] = {
        { texts.Get(5), std::to_string(field.score - field.levelStartScore) },
        { texts.Get(6), std::to_string(field.levelBonus) },
        { texts.Get(7), PlayTime(field.playUpdates, stepMs) },
    };
    // Labels on the left, figures right-aligned: the figures keep their place as they change.
    int32_t y = box.top + 50;
    for (const auto& row : rows) {
        const int32_t valueLeft = box.right - kPad - body->TextWidth(row[1].c_str());
        ScreenWidgets::DrawTextIn(*body, page, box.left + kPad, y, valueLeft - 8, row[0], "level complete: label");
        ScreenWidgets::DrawTextIn(*body, page, valueLeft, y, box.right - kPad, row[1], "level complete: figure");
        y += 22;
    }
}
