// Edit: caret placement and scrolling, selection, key and character handling, clipboard and drawing.
#include "gui/Edit.h"

#include "graphics/BitmapFont.h"
#include "graphics/GfxPage.h"
#include "graphics/Image.h"
#include "graphics/TextPlace.h"
#include "gui/GuiHost.h"
#include "gui/GuiManager.h"
#include "gui/NavigationKey.h"
#include "input/InputRecord.h"

#include <algorithm>
#include <cctype>

// An alignment of 13 sets bits 1, 4 and 8. (13 & 3) is 1 and bit 2 is clear, so TextStartX gives 0
// (left). (13 & 12) is 12, so TextStartY centres the text vertically.
Edit::Edit(int32_t x, int32_t y, int32_t width, int32_t height, int32_t id, int32_t style)
    : Widget(x, y, width, height, id)
{
    SetClassName("Edit");
    m_style = style;
    m_backColorIndex = COLOR_WINDOW;
    m_textAlignment = 13;
    m_flags |= FlagFocusable;
    m_edge |= EdgeSunken;
    RecalcClientRect();
}

void Edit::SetMaxLength(int32_t n)
{
    m_maxLength = n;
}

void Edit::SetFitWidth(bool on)
{
    m_fitWidth = on;
}

// The width limit only applies when fitting is switched on and a font is set. The width sums
// CharWidth, spacing included, plus 2 pixels for the caret.
bool Edit::FitsWidth(const std::string& text) const
{
    if (!m_fitWidth || !m_font)
        return true;
    int32_t w = 0;
    for (char c : text)
        w += CharWidth(c);
    // The caret after the last character stays inside too.
    return w + 2 <= m_clientRight - m_clientLeft;
}

// Drops characters from the end of the inserted text one at a time until the whole line fits. The
// result is empty when nothing fits.
std::string Edit::FitInsertion(const std::string& before, std::string text, const std::string& after) const
{
    while (!text.empty() && !FitsWidth(before + text + after))
        text.pop_back();
    return text;
}

int32_t Edit::CharWidth(char c) const
{
    if (!m_font)
        return 0;
    const char text[2] = { c, 0 };
    return m_font->TextWidth(text) + m_font->GetSpacing();
}

// The range is clamped to [0, Length()), so a negative scroll or an end past the text adds nothing
// for the missing part.
int32_t Edit::RunWidth(int32_t from, int32_t to) const
{
    int32_t w = 0;
    for (int32_t i = std::max(from, 0); i < to && i < Length(); ++i)
        w += CharWidth(m_caption[static_cast<size_t>(i)]);
    return w;
}

int32_t Edit::TextStartX() const
{
    const int32_t clientWidth = m_clientRight - m_clientLeft;
    if ((m_textAlignment & 3) == 3)
        return (clientWidth - TextWidth(m_caption)) / 2;
    if (m_textAlignment & 2)
        return clientWidth - TextWidth(m_caption);
    return 0;
}

int32_t Edit::TextStartY() const
{
    const int32_t clientHeight = m_clientBottom - m_clientTop;
    if ((m_textAlignment & 12) == 12)
        return (clientHeight - FontHeight()) / 2;
    if (m_textAlignment & 8)
        return clientHeight - FontHeight();
    return 0;
}

// First scrolls back in steps of 3 until the caret is visible. Then, with a width of 100 the limit
// is 75: while the caret lies 75 or more pixels past the scroll start, the scroll moves forward by
// 3 characters. Finally the alignment offset is added so m_caretX is in client coordinates.
void Edit::UpdateCaretX()
{
    if (!m_font)
        return;
    while (m_caret < m_scroll)
        m_scroll -= 3;
    const int32_t limit = (3 * m_width) / 4;
    for (;;) {
        m_caretX = RunWidth(m_scroll, m_caret);
        // Never scroll past the caret: a very narrow field would otherwise scroll for ever. A
        // field that takes no more than it shows never needs to.
        if (!m_fitWidth && m_caretX >= limit && m_scroll + 3 <= m_caret)
            m_scroll += 3;
        else
            break;
    }
    m_caretX += TextStartX();
}

// The caret is hidden for the second half of each one-second blink phase that Update advances.
bool Edit::GetCaretRect(GuiRect& rect) const
{
    if (!IsEnabled() || !HasFocus() || m_blinkPhase > 0.5f)
        return false;
    const int32_t h = FontHeight();
    const int32_t top = (m_clientBottom - m_clientTop - h) / 2;
    rect = { m_caretX, top, m_caretX + 2, top + h };
    return true;
}

bool Edit::HasSelection() const
{
    return m_anchor != -1 && m_anchor != m_caret;
}

// lo is clipped to the scroll position so the highlight starts at the visible edge. A selection
// ending before the scroll position draws nothing.
bool Edit::GetSelectionRect(GuiRect& rect) const
{
    if (!HasSelection())
        return false;
    int32_t lo = std::min(m_anchor, m_caret);
    const int32_t hi = std::max(m_anchor, m_caret);
    if (hi < m_scroll)
        return false;
    lo = std::max(lo, m_scroll);
    const int32_t dx = TextStartX(), dy = TextStartY();
    rect = { RunWidth(m_scroll, lo) + dx, dy, RunWidth(m_scroll, hi) + dx, FontHeight() + dy };
    return true;
}

std::string Edit::GetSelectedText() const
{
    if (!HasSelection())
        return std::string();
    const int32_t lo = std::clamp(std::min(m_anchor, m_caret), 0, Length());
    const int32_t hi = std::clamp(std::max(m_anchor, m_caret), 0, Length());
    return m_caption.substr(static_cast<size_t>(lo), static_cast<size_t>(hi - lo));
}

// (-1, -1) selects everything. An out-of-range end becomes 0, and the anchor always takes the
// lower end while the caret takes the higher.
void Edit::SetSelection(int32_t from, int32_t to)
{
    if (from == -1 && to == -1) {
        m_anchor = 0;
        m_caret = Length();
    } else {
        if (from < 0 || from > Length())
            from = 0;
        if (to < 0 || to > Length())
            to = 0;
        m_anchor = std::min(from, to);
        m_caret = std::max(from, to);
    }
    UpdateCaretX();
}

void Edit::SetCaption(const std::string& text)
{
    m_caption = text;
    m_anchor = -1;
    m_caret = m_scroll = m_caretX = 0;
    UpdateCaretX();
}

void Edit::Update(float elapsed)
{
    m_blinkPhase += elapsed;
    if (m_blinkPhase >= 1.0f)
        m_blinkPhase -= 1.0f;
}

// x is in client coordinates. With a glyph starting at 10 and 8 wide, x 15 gives 15 - 10 = 5 > 4,
// so the caret goes after that character; x 14 puts it before. x <= 0 sets caret 0 even without a
// font, and an x past the last glyph puts the caret at the end.
void Edit::PlaceCaretAt(int32_t x)
{
    if (x <= 0) {
        m_caret = 0;
        return;
    }
    if (!m_font)
        return;
    int32_t c = TextStartX();
    for (int32_t i = m_scroll; i < Length(); ++i) {
        const char text[2] = { m_caption[static_cast<size_t>(i)], 0 };
        const int32_t w = m_font->TextWidth(text);
        if (c <= x && x < c + w) {
            m_caret = (x - c > w / 2) ? i + 1 : i;
            return;
        }
        c += w + m_font->GetSpacing();
    }
    if (c < x)
        m_caret = Length();
}

// Worked example: "abcd" with anchor 1, caret 3 and text "XY" gives "aXYd" with the caret at 3.
// With a maximum length of 3, the result is cut to "aXY" and the caret is clamped to 3.
void Edit::ReplaceSelection(const std::string& text)
{
    const int32_t lo = std::clamp(std::min(m_anchor, m_caret), 0, Length());
    const int32_t hi = std::clamp(std::max(m_anchor, m_caret), 0, Length());
    const std::string before = m_caption.substr(0, static_cast<size_t>(lo));
    const std::string after = m_caption.substr(static_cast<size_t>(hi));
    const std::string inserted = FitInsertion(before, text, after);
    std::string result = before + inserted + after;
    if (m_maxLength >= 0 && static_cast<int32_t>(result.size()) > m_maxLength)
        result.resize(static_cast<size_t>(m_maxLength));
    m_caption = result;
    m_anchor = -1;
    m_caret = std::min(lo + static_cast<int32_t>(inserted.size()), Length());
    UpdateCaretX();
}

// Returns whether the movement should happen. With Shift held, a new selection is anchored at the
// caret and the caret then moves. Without Shift, an existing selection is dropped and the movement
// is skipped, so the first Left press only clears the selection.
bool Edit::ShiftRule()
{
    if (GetGuiHost().ShiftDown()) {
        if (!HasSelection() && !m_caption.empty())
            m_anchor = m_caret;
        return true;
    }
    if (HasSelection()) {
        m_anchor = -1;
        return false;
    }
    return true;
}

// In digits mode, a minus sign is accepted only at the start and only without EditNoMinus. A full
// field still accepts typing over a selection. Upper case is applied after lower case, so with
// both styles set upper case wins.
void Edit::InsertCharacter(unsigned char c)
{
    if (m_style & EditDigits) {
        const bool digit = c >= '0' && c <= '9';
        const bool minus = c == '-' && m_caret == 0 && !(m_style & EditNoMinus);
        if (!digit && !minus)
            return;
    }
    if (!(m_maxLength == -1 || Length() < m_maxLength || HasSelection()))
        return;
    if (m_style & EditLower)
        c = static_cast<unsigned char>(std::tolower(c));
    if (m_style & EditUpper)
        c = static_cast<unsigned char>(std::toupper(c));
    if (HasSelection()) {
        ReplaceSelection(std::string(1, static_cast<char>(c)));
    } else {
        const size_t at = static_cast<size_t>(std::clamp(m_caret, 0, Length()));
        // The character is dropped and no change is notified when the line would no longer fit the
        // field.
        if (FitInsertion(m_caption.substr(0, at), std::string(1, static_cast<char>(c)), m_caption.substr(at)).empty())
            return; // the field shows no more
        m_caption.insert(static_cast<size_t>(std::clamp(m_caret, 0, Length())), 1, static_cast<char>(c));
        ++m_caret;
    }
    UpdateCaretX();
    SendNotify(MsgEditChanged);
}

// Navigation keys are always consumed, even when the caret cannot move. Delete passes the event on
// to Component only when there is nothing to delete.
bool Edit::HandleKey(GuiEvent* event)
{
    switch (NavigationKeyOf(event->key)) {
    case NavigationKey::Home:
        if (m_caret > 0 && ShiftRule()) {
            m_caret = 0;
            m_scroll = 0;
            UpdateCaretX();
        }
        return true;
    case NavigationKey::Left:
        if (m_caret > 0 && ShiftRule()) {
            --m_caret;
            UpdateCaretX();
        }
        return true;
    case NavigationKey::Right:
        if (m_caret < Length() && ShiftRule()) {
            ++m_caret;
            UpdateCaretX();
        }
        return true;
    case NavigationKey::End:
        if (m_caret < Length() && ShiftRule()) {
            m_caret = Length();
            UpdateCaretX();
        }
        return true;
    case NavigationKey::Delete:
        if (HasSelection()) {
            ReplaceSelection(std::string());
            SendNotify(MsgEditChanged);
            return true;
        }
        if (m_caret >= 0 && m_caret < Length()) {
            m_caption.erase(static_cast<size_t>(m_caret), 1);
            UpdateCaretX();
            SendNotify(MsgEditChanged);
            return true;
        }
        return Component::HandleEvent(event);
    case NavigationKey::Confirm:
        if (m_style & EditEnterKey)
            SendNotify(MsgEditEnter);
        return true;
    default:
        return HandleEditingKey(event);
    }
}

// X, C and V without Ctrl fall through to Component; typed characters arrive separately as EvChar.
bool Edit::HandleEditingKey(GuiEvent* event)
{
    GuiHost& host = GetGuiHost();
    const bool ctrl = host.CtrlDown();
    switch (event->key) {
    case KEY_BACKSPACE:
        if (HasSelection()) {
            ReplaceSelection(std::string());
            SendNotify(MsgEditChanged);
        } else if (m_caret > 0 && m_caret <= Length()) {
            m_caption.erase(static_cast<size_t>(m_caret - 1), 1);
            --m_caret;
            UpdateCaretX();
            SendNotify(MsgEditChanged);
        }
        return true;
    case KEY_X:
    case KEY_C:
        if (!ctrl)
            break;
        if (const std::string selected = GetSelectedText(); !selected.empty()) {
            host.SetClipboardText(selected);
            if (event->key == KEY_X) {
                ReplaceSelection(std::string());
                SendNotify(MsgEditChanged);
            }
        }
        return true;
    case KEY_V:
        if (!ctrl)
            break;
        // A paste over a selection goes through ReplaceSelection. Otherwise the text is fitted to
        // the width at the caret, and then the whole caption is cut to the maximum length from its
        // end. MsgEditChanged is sent whenever the clipboard read succeeds.
        if (std::string pasted; host.GetClipboardText(pasted)) {
            if (HasSelection()) {
                ReplaceSelection(pasted);
            } else {
                const int32_t at = std::clamp(m_caret, 0, Length());
                pasted = FitInsertion(
                    m_caption.substr(0, static_cast<size_t>(at)), pasted, m_caption.substr(static_cast<size_t>(at)));
                m_caption.insert(static_cast<size_t>(at), pasted);
                if (m_maxLength >= 0 && Length() > m_maxLength)
                    m_caption.resize(static_cast<size_t>(m_maxLength));
                m_caret = std::min(at + static_cast<int32_t>(pasted.size()), Length());
                UpdateCaretX();
            }
            SendNotify(MsgEditChanged);
        }
        return true;
    default:
        break;
    }
    return Component::HandleEvent(event);
}

bool Edit::HandleEvent(GuiEvent* event)
{
    // A hidden or disabled field consumes every event. Here only EvEnable is handled, and it
    // clears FlagDisabled when param is non-zero.
    if (!IsVisible() || !IsEnabled()) {
        if (event->type == EvEnable && (m_flags & FlagDisabled) && !IsClosed()) {
            m_backColorIndex = event->param ? COLOR_WINDOW : COLOR_BTNFACE;
            SetFlag(FlagDisabled, event->param == 0);
        }
        return true;
    }
    switch (event->type) {
    case EvMouseMove:
        // Left-down clears the selection and captures the mouse so that drags outside the field
        // still arrive. While selecting, the first move with the button held sets the anchor, and
        // later moves extend the selection from it.
        if (event->buttons & GuiButtonLeft) {
            PlaceCaretAt(event->x);
            if (m_selecting && !m_caption.empty() && m_anchor == -1)
                m_anchor = m_caret;
            UpdateCaretX();
        }
        break;
    case EvLeftDown:
        m_anchor = -1;
        SetCapture(this);
        m_selecting = true;
        break;
    case EvLeftUp:
        ReleaseCapture();
        m_selecting = false;
        if (!HasSelection())
            m_anchor = -1;
        break;
    case EvEnable:
        m_backColorIndex = event->param ? COLOR_WINDOW : COLOR_BTNFACE;
        break;
    case EvKeyDown:
        return HandleKey(event);
    case EvChar:
        // Control characters below 32 go to Component, and only the low byte of the key is
        // inserted.
        if (event->key < 32)
            break;
        InsertCharacter(static_cast<unsigned char>(event->key & 0xFF));
        return true;
    default:
        break;
    }
    return Component::HandleEvent(event);
}

GfxEdit::GfxEdit(int32_t x, int32_t y, int32_t width, int32_t height, int32_t id, int32_t style)
    : Edit(x, y, width, height, id, style)
{
}

namespace {
// The blink clock is shared by every GfxEdit. ResetBlink makes the next draw restart it from the
// current tick.
bool g_blinkStarted = false;
uint32_t g_blinkStart = 0;
} // namespace

void GfxEdit::ResetBlink()
{
    g_blinkStarted = false;
}

void GfxEdit::DrawContent(CGfxPage* page)
{
    if (!page)
        return;
    GuiRect selection;
    if (GetSelectionRect(selection))
        page->FillRect(
            selection.left, selection.top, selection.right, selection.bottom, TableColor(page, COLOR_HIGHLIGHT));
    if (!m_font)
        return;
    int32_t x = TextStartX();
    const int32_t y = TextStartY();
    const int32_t clientWidth = m_clientRight - m_clientLeft;
    const TextPlaceScope place(
        page, 0, 0, clientWidth, m_clientBottom - m_clientTop, GetTextObserver() ? PlaceName() : std::string());
    // Glyphs missing from the font are skipped without advancing x, and each drawn glyph advances
    // by its width plus 1.
    for (int32_t i = m_scroll; i < Length(); ++i) {
        const uint8_t code = static_cast<uint8_t>(m_caption[static_cast<size_t>(i)]);
        CImage* glyph = m_font->GetGlyph(code);
        if (!glyph)
            continue;
        // The text scrolls with the caret: what lies past the right edge is not drawn, not even in part.
        if (x + glyph->Width() > clientWidth)
            break;
        glyph->PutImage(page, x, y, PI_TRANSPARENT);
        NoteGlyphDrawn(page, x, y, glyph, code);
        x += glyph->Width() + 1;
    }
    if (!HasFocus())
        return;
    const uint32_t now = GetGuiHost().TickCount();
    if (!g_blinkStarted) {
        g_blinkStarted = true;
        g_blinkStart = now;
    }
    const int32_t clientHeight = m_clientBottom - m_clientTop, h = FontHeight();
    // The caret is hidden for the first 300 ticks after the start, drawn from 300 to 599, and then
    // the start resets, giving a 600-tick cycle. Unsigned subtraction keeps the difference correct
    // across a wrap of the tick counter.
    if (now - g_blinkStart >= 300)
        page->FillRect(
            m_caretX, (clientHeight - h) / 2, m_caretX + 1, (clientHeight + h) / 2, TableColor(page, COLOR_WINDOWTEXT));
    if (now - g_blinkStart >= 600)
        g_blinkStart = now;
}

std::unique_ptr<Component> GfxEdit::Clone() const
{
    return std::unique_ptr<Component>(new GfxEdit(*this));
}
