// GameScreen: game start, the rules per update step, drawing in the game's layer order.
#include "screens/GameScreen.h"

#include "files/TextTable.h"
#include "game/Playfield.h"
#include "graphics/BitmapFont.h"
#include "graphics/GfxPage.h"
#include "graphics/TextPlace.h"
#include "gui/GuiEvent.h"
#include "screens/BoardPainter.h"
#include "screens/ScreenHost.h"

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
    field.SetHost(m_app.Host());
    field.controls = GameSettings::Read(m_app.GameVariables()).controls;
    m_app.ShowCursor(false);
    int32_t stepMs = 20;
    const bool started = m_app.Progress().StartGame(field, m_app.GameVariables(), stepMs);
    m_app.SetFrameTime(static_cast<float>(stepMs));
    return started;
}

void GameScreen::Leave()
{
    m_app.SetFrameTime(20.0f);
    m_app.ShowCursor(true);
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
    PullCounters(field, variables);
    field.UpdateRules();
    PushCounters(field, variables);
}

bool GameScreen::HandleEvent(GuiMessage* message)
{
    if (message->msg == MsgButtonClicked && message->id == 17) {
        Playfield& field = ThePlayfield();
        field.KillBall();
        field.dying = 170;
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
    int32_t y = 210;
    // The message keeps to the board: a word wider than a line ends with an ellipsis, and lines
    // that would reach the status bar are left out.
    const int32_t left = (640 - kMessageWidth) / 2, lineHeight = font->TextHeight(nullptr);
    const TextPlaceScope place(page, left, 0, left + kMessageWidth, 440, "level message");
    for (const std::string& wrapped : MessageLines(*font, message, kMessageWidth)) {
        if (y + lineHeight > 440)
            break;
        const std::string line = font->FitText(wrapped, kMessageWidth);
        font->DrawText(page, (640 - font->TextWidth(line.c_str())) / 2, y, line.c_str());
        y += lineHeight;
    }
}

void GameScreen::Draw(CGfxPage* page)
{
    Playfield& field = ThePlayfield();
    BoardPainter::DrawCells(m_app, page, field, true);
    BoardPainter::DrawBall(m_app, page, field);
    BoardPainter::DrawSlides(m_app, page, field);
    BoardPainter::DrawEffects(m_app, page, field);
    const TextTable& texts = m_texts ? *m_texts : TextTableStore::Instance().Find("Game");
    // The message (y 210) and the status bar (y 440 on) do not overlap: their order is free.
    BoardPainter::DrawStatusBar(m_app, page, texts.Get(0), texts.Get(1), texts.Get(2), texts.Get(3),
        m_app.Progress().level, field.score, field.lives, field.bonus);
    if (field.messageShowing)
        DrawMessage(m_app, page, field.level.Message());
}
