// InfoScreen: the page tables of labels and pictures, and the page buttons.
#include "screens/InfoScreen.h"

#include "files/TextTable.h"
#include "game/LevelRecord.h"
#include "graphics/BitmapFont.h"
#include "graphics/Image.h"
#include "gui/GuiManager.h"
#include "gui/Label.h"
#include "gui/Screen.h"
#include "input/InputSystem.h"
#include "screens/MainMenuScreen.h"
#include "screens/MenuKeys.h"
#include "screens/ScreenHost.h"

#include <vector>

namespace {

// One text label of a page: entry is the row of the "Info" text table it shows, and x, y, w, h its
// box in page pixels.
struct PageLabel {
    int32_t entry, x, y, w, h;
};

// One picture of a page, drawn with its top-left corner at x, y; in the tables most balls are
// followed by a tile 40 pixels to the right and 10 pixels higher.
struct PagePicture {
    bool ball; // a ball of colour `which`, else the tile of code `which`
    int which, x, y;
};

// Indexed by m_page, so there is one list per page, kPageCount in all. The pages use text entries
// 1 to 23 and 30; entry 0 is the title and 24 to 29 are the buttons and their tips (see Enter).
const std::vector<PageLabel> kLabels[InfoScreen::kPageCount] = {
    { { 30, 30, 70, 580, 340 } },
    { { 1, 30, 70, 580, 80 }, { 2, 120, 220, 100, 20 }, { 3, 350, 220, 200, 20 }, { 4, 30, 280, 400, 20 },
        { 5, 220, 370, 200, 20 } },
    { { 6, 30, 70, 580, 60 }, { 7, 70, 200, 180, 20 }, { 3, 250, 200, 180, 20 }, { 7, 450, 200, 180, 20 },
        { 8, 30, 260, 580, 20 }, { 9, 120, 350, 180, 20 }, { 10, 350, 350, 180, 20 } },
    { { 11, 30, 70, 580, 60 }, { 12, 120, 200, 180, 20 }, { 10, 350, 200, 180, 20 }, { 13, 30, 260, 580, 40 },
        { 14, 120, 370, 280, 20 }, { 15, 350, 370, 180, 20 } },
    { { 16, 30, 70, 580, 100 }, { 17, 230, 240, 380, 20 }, { 18, 30, 300, 380, 20 }, { 19, 230, 390, 180, 20 } },
    { { 20, 30, 70, 580, 40 }, { 21, 120, 180, 180, 20 }, { 10, 350, 180, 180, 20 }, { 22, 30, 240, 580, 20 },
        { 23, 230, 330, 180, 20 } },
};

// The first page is text only: its single label (entry 30) fills the 580 by 340 area.
const std::vector<PagePicture> kPictures[InfoScreen::kPageCount] = {
    {},
    { { true, COL_BLUE, 150, 180 }, { false, 5, 190, 170 }, { true, COL_BLUE, 400, 180 }, { false, 6, 440, 170 },
        { true, COL_RED, 220, 330 }, { false, 14, 260, 320 }, { true, COL_LILAC, 380, 330 } },
    { { true, COL_BLUE, 100, 160 }, { false, 15, 140, 150 }, { true, COL_BLUE, 300, 160 }, { false, 26, 340, 150 },
        { true, COL_YELLOW, 500, 160 }, { false, 26, 540, 150 }, { true, COL_BLUE, 150, 310 }, { false, 18, 190, 300 },
        { true, COL_BLUE, 400, 310 }, { false, 19, 440, 300 } },
    { { true, COL_GREEN, 150, 160 }, { false, 29, 190, 150 }, { true, COL_GREEN, 400, 160 }, { false, 28, 440, 150 },
        { true, COL_LILAC, 150, 330 }, { false, 39, 190, 320 }, { true, COL_LILAC, 400, 330 },
        { false, 45, 440, 320 } },
    { { true, COL_LILAC, 280, 200 }, { false, 46, 320, 190 }, { true, COL_LILAC, 280, 350 }, { false, 53, 320, 340 } },
    { { true, COL_GREEN, 150, 140 }, { false, 57, 190, 130 }, { true, COL_GREEN, 400, 140 }, { false, 55, 440, 130 },
        { true, COL_LILAC, 280, 290 }, { false, 63, 320, 280 } },
};

} // namespace

InfoScreen::InfoScreen(ScreenHost& app)
    : ScreenBase(app)
{
}

// The buttons must exist before BuildPage, which hides the previous and next buttons by their ids;
// the page restarts at 0 on every entry.
bool InfoScreen::Enter()
{
    const TextTable& texts = TextTableStore::Instance().Find("Info");
    GuiManager& gui = GuiManager::Instance();
    // Every widget of the screen is a child of this panel, and Leave closes it by kPanel.
    Screen* panel = gui.AddChild(std::make_unique<Screen>(0, 0, 640, 480, kPanel));
    m_page = 0;
    CImage* normal = m_app.LoadImage("gfx\\bigbutton1.igf");
    CImage* hover = m_app.LoadImage("gfx\\bigbutton2.igf");
    CImage* pressed = m_app.LoadImage("gfx\\bigbutton3.igf");
    m_app.CreateImageButton(40, 410, 100, 50, normal, hover, pressed, texts.Get(24), kPrevious, panel);
    m_app.CreateImageButton(240, 410, 100, 50, normal, hover, pressed, texts.Get(25), kNext, panel);
    m_app.CreateImageButton(440, 410, 100, 50, normal, hover, pressed, texts.Get(26), kBack, panel);
    m_app.AttachHotTipById(kPrevious, texts.Get(27), panel);
    m_app.AttachHotTipById(kNext, texts.Get(28), panel);
    m_app.AttachHotTipById(kBack, texts.Get(29), panel);
    // The title gets id 0, not kPageText, so ClearPage leaves it standing when the page changes.
    Component* title = m_app.CreateLabel(180, 25, 280, 30, texts.Get(0), 0, panel, 3);
    title->SetFont(m_app.SmallFont());
    BuildPage();
    return true;
}

// Adds the labels of m_page only and never removes any, so a caller that changes m_page must call
// ClearPage first. On the first page the previous button is hidden, and on the last page the next
// button is hidden.
void InfoScreen::BuildPage()
{
    const TextTable& texts = TextTableStore::Instance().Find("Info");
    GuiManager& gui = GuiManager::Instance();
    Component* panel = gui.FindById(kPanel);
    for (const PageLabel& l : kLabels[m_page])
        m_app.CreateLabel(l.x, l.y, l.w, l.h, texts.Get(l.entry), kPageText, panel, 16);
    // FindById may find nothing, and then the visibility step is skipped.
    if (Component* previous = gui.FindById(kPrevious))
        previous->SetVisible(m_page != 0);
    if (Component* next = gui.FindById(kNext))
        next->SetVisible(m_page < kPageCount - 1);
}

// Closes every label with the shared id kPageText, one per call, until FindById finds none; this
// is how the old page's text is removed.
void InfoScreen::ClearPage()
{
    GuiManager& gui = GuiManager::Instance();
    // FindById skips closed components, so each call finds the next label.
    while (gui.FindById(kPageText))
        gui.CloseById(kPageText);
}

// The page labels are closed by their own id first, then the panel with the buttons and the title.
void InfoScreen::Leave()
{
    ClearPage();
    GuiManager::Instance().CloseById(kPanel);
}

// The background is drawn first so that the page's pictures land on top of it. Balls are chosen by
// colour and tiles by code.
void InfoScreen::Draw(CGfxPage* page)
{
    if (CImage* back = m_app.LoadImage("gfx\\back.igf"))
        back->PutImage(page, 0, 0, 0);
    for (const PagePicture& p : kPictures[m_page]) {
        CImage* image = p.ball ? m_app.BallImage(p.which) : m_app.BlockTile(p.which);
        // A picture whose image fails to load is skipped; the rest of the page still draws.
        if (image)
            image->PutImage(page, p.x, p.y, PI_AUTO);
    }
}

void InfoScreen::PollInput()
{
    BackPressedClicks(GetInputSystem(), *this, kBack);
}

// The page guards keep m_page within 0 to kPageCount - 1, so a click on a hidden or stale button
// at either end changes nothing. Every message returns false.
bool InfoScreen::HandleEvent(GuiMessage* message)
{
    if (message->msg != MsgButtonClicked)
        return false;
    if (message->id == kPrevious && m_page > 0) {
        // The old labels are cleared while m_page still names their page; BuildPage then reads the
        // new page number.
        ClearPage();
        --m_page;
        BuildPage();
    } else if (message->id == kNext && m_page < kPageCount - 1) {
        ClearPage();
        ++m_page;
        BuildPage();
    } else if (message->id == kBack) {
        // The host is held in a local so that the screen change reads no member of this screen.
        ScreenHost& app = m_app;
        app.Screens().ChangeScreen(std::make_unique<MainMenuScreen>(app));
    }
    return false;
}
