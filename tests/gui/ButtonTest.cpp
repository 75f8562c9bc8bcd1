// Tests of Button and Label: mouse and key activation with the capture, images, shape and class names.
#include "gui/Button.h"
#include "gui/Label.h"
#include "gui/Screen.h"
#include "tests/gui/GuiTestSupport.h"

// Each test starts with a full-size screen (id 1) that holds one 80x30 button at (100,100) with
// the caption OK and id 7.
class ButtonTest : public GuiFixture {
protected:
    void SetUp() override
    {
        GuiFixture::SetUp();
        screen = Add<Screen>(0, 0, 640, 480, 1);
        button = screen->AddChild(std::make_unique<GfxButton>(100, 100, 80, 30, "OK", 7));
    }
    std::vector<int32_t> ButtonMessages() const
    {
        // Keeps only the button messages and the generic left-button messages from the log, in
        // their order.
        return log.Only({ MsgButtonPressed, MsgButtonReleased, MsgButtonClicked, MsgLeftDown, MsgLeftUp });
    }
    Screen* screen = nullptr;
    GfxButton* button = nullptr;
};

TEST_F(ButtonTest, ClickSendsPressedDownClickedAndTwoLeftUps)
{
    // The first move, with no buttons held, puts the pointer over the button before the log is
    // cleared.
    Mouse(120, 110);
    log.Clear();
    // Pressing gives the button the capture, so later moves and the release reach it even outside
    // its rectangle.
    Mouse(120, 110, GuiButtonLeft);
    EXPECT_TRUE(button->IsDown());
    EXPECT_EQ(manager.GetCapture(), button);
    Mouse(120, 110, 0);
    // In the expected order, pressed comes before the generic left-down, clicked comes before the
    // left-ups, and the left-up appears twice.
    EXPECT_EQ(ButtonMessages(),
        (std::vector<int32_t> { MsgButtonPressed, MsgLeftDown, MsgButtonClicked, MsgLeftUp, MsgLeftUp }));
    EXPECT_FALSE(button->IsDown());
    EXPECT_EQ(manager.GetCapture(), nullptr);
}

TEST_F(ButtonTest, DragOutAndBackInPressesAgainAndClicks)
{
    Mouse(120, 110);
    Mouse(120, 110, GuiButtonLeft);
    // Moving out while the button is held lifts it; moving back in presses it again, so the
    // release inside still clicks.
    Mouse(300, 300, GuiButtonLeft);
    EXPECT_FALSE(button->IsDown());
    Mouse(121, 111, GuiButtonLeft);
    EXPECT_TRUE(button->IsDown());
    Mouse(121, 111, 0);
    EXPECT_EQ(log.Only({ MsgButtonPressed, MsgButtonReleased, MsgButtonClicked }),
        (std::vector<int32_t> { MsgButtonPressed, MsgButtonReleased, MsgButtonPressed, MsgButtonClicked }));
}

TEST_F(ButtonTest, ReleaseOutsideOnlyReleases)
{
    Mouse(120, 110);
    Mouse(120, 110, GuiButtonLeft);
    Mouse(300, 300, GuiButtonLeft);
    // A release outside sends released but no click, frees the capture and clears both the down
    // and the armed style bits.
    Mouse(300, 300, 0);
    EXPECT_EQ(log.Only({ MsgButtonPressed, MsgButtonReleased, MsgButtonClicked }),
        (std::vector<int32_t> { MsgButtonPressed, MsgButtonReleased }));
    EXPECT_EQ(manager.GetCapture(), nullptr);
    EXPECT_EQ(button->GetStyle() & (ButtonDown | ButtonArmed), 0);
}

TEST_F(ButtonTest, SpaceAndEnterActivateTheFocusedButton)
{
    manager.SetFocus(screen);
    screen->SetFocus(button);
    // Space presses the button on key down and clicks it on key up.
    KeyDown(KEY_SPACE);
    EXPECT_TRUE(button->IsDown());
    KeyUp(KEY_SPACE);
    EXPECT_FALSE(button->IsDown());
    EXPECT_EQ(log.Only({ MsgButtonPressed, MsgButtonClicked }),
        (std::vector<int32_t> { MsgButtonPressed, MsgButtonClicked }));
    log.Clear();
    // Enter clicks at once, without a pressed message and without leaving the button down.
    KeyDown(KEY_ENTER);
    EXPECT_EQ(log.Only({ MsgButtonPressed, MsgButtonClicked }), std::vector<int32_t> { MsgButtonClicked });
    EXPECT_FALSE(button->IsDown());
}

TEST_F(ButtonTest, DisabledButtonSendsOnlyGenericMessages)
{
    // A disabled button sends no button messages, yet the click still produces exactly one generic
    // left-down.
    button->Enable(false);
    Click(120, 110);
    manager.SetFocus(screen);
    screen->SetFocus(button);
    Press(KEY_SPACE);
    Press(KEY_ENTER);
    EXPECT_EQ(log.Only({ MsgButtonPressed, MsgButtonReleased, MsgButtonClicked }), std::vector<int32_t> {});
    EXPECT_EQ(log.Count(MsgLeftDown), 1);
    EXPECT_GE(log.Count(MsgLeftUp), 1);
}

TEST_F(ButtonTest, HiddenButtonSwallowsEverything)
{
    button->SetVisible(false);
    GuiEvent e;
    e.type = EvKeyDown;
    e.key = KEY_ENTER;
    // A hidden button reports the event as handled and logs nothing.
    EXPECT_TRUE(button->HandleEvent(&e));
    EXPECT_TRUE(log.all.empty());
}

TEST_F(ButtonTest, NormalImageSetsSizeAndTransparentPixelsDoNotReact)
{
    // The image is 120x40 with 16-bit pixels filled with 0x07E0, and its left 30 columns hold the
    // key 0xF81F.
    auto image = MakeImage(120, 40, 0x07E0);
    auto* px = reinterpret_cast<uint16_t*>(image->GetData());
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 30; ++x)
            px[y * 120 + x] = 0xF81F; // the key: a transparent left strip
    // Setting the normal image resizes the button to the image, 120x40.
    button->SetImages(image.get(), nullptr, nullptr);
    EXPECT_EQ(button->GetSize().x, 120);
    EXPECT_EQ(button->GetSize().y, 40);
    Click(110, 110); // x 10 inside the button: transparent
    EXPECT_EQ(log.Count(MsgButtonPressed), 0);
    EXPECT_EQ(log.Count(MsgLeftDown), 1); // the screen below takes it
    // The click on the transparent strip logs nothing at all from id 7, the button.
    EXPECT_EQ(log.From(7).size(), 0u);
    // x 170 is 70 pixels into the button, past the transparent strip, so this click is handled.
    Click(170, 110);
    EXPECT_EQ(log.Count(MsgButtonClicked), 1);
}

TEST(WidgetClasses, ClassNamesAndClones)
{
    GfxButton b(1, 2, 30, 40, "Go", 5);
    GfxLabel l(0, 0, 10, 10, "Text", 13, 6);
    Screen s(0, 0, 640, 480, 7);
    EXPECT_EQ(b.ClassName(), "Button");
    EXPECT_EQ(l.ClassName(), "Label");
    EXPECT_EQ(s.ClassName(), "Screen");
    // Buttons take the focus and labels do not.
    EXPECT_TRUE(b.GetFlags() & FlagFocusable);
    EXPECT_FALSE(l.GetFlags() & FlagFocusable);
    EXPECT_EQ(l.GetTextAlignment(), 13);
    // Clone keeps the dynamic type and copies the caption, position, id and edge.
    auto copy = b.Clone();
    EXPECT_EQ(copy->ClassName(), "Button");
    EXPECT_EQ(copy->GetCaption(), "Go");
    EXPECT_EQ(copy->GetPosition().y, 2);
    EXPECT_EQ(copy->GetId(), 5);
    EXPECT_EQ(copy->GetEdge(), b.GetEdge());
    EXPECT_NE(dynamic_cast<GfxButton*>(copy.get()), nullptr);
}
