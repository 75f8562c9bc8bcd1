// Edit: the single-line text field: caret, selection, horizontal scrolling, input filters and the clipboard.
#pragma once

#include "gui/Widget.h"

// Style bits of an edit field.
enum EditStyleBits : int32_t {
    EditDigits = 2, // only '0'..'9', and '-' as the first character
    EditUpper = 4,
    EditLower = 8,
    EditNoMinus = 16, // with EditDigits
    EditEnterKey = 256, // Enter sends MsgEditEnter
};

// Behaviour; GfxEdit draws it. The text is the caption.
class Edit : public Widget {
public:
    Edit(int32_t x, int32_t y, int32_t width, int32_t height, int32_t id, int32_t style);

    virtual void SetMaxLength(int32_t n);
    // On: typing and pasting stop where the text would grow wider than the field shows (with
    // room for the caret), so the whole text is always in view. Text set by SetCaption is not cut.
    void SetFitWidth(bool on);
    bool FitsWidth(const std::string& text) const;
    // The caret in client coordinates; false unless enabled, focused and in the visible blink phase.
    virtual bool GetCaretRect(GuiRect& rect) const;
    // The visible part of the selection in client coordinates; false without one.
    virtual bool GetSelectionRect(GuiRect& rect) const;
    // Scrolls in steps of three characters so the caret stays in the first 3/4 and recomputes caretX.
    virtual void UpdateCaretX();
    virtual std::string GetSelectedText() const;
    virtual bool HasSelection() const;
    // Both -1 select everything; other values outside the text count as 0.
    virtual void SetSelection(int32_t from, int32_t to);

    void SetCaption(const std::string& text) override;
    void Update(float elapsed) override;
    bool HandleEvent(GuiEvent* event) override;
    bool TakesText() const override { return true; }

    int32_t GetCaret() const { return m_caret; }
    int32_t GetAnchor() const { return m_anchor; }
    int32_t GetScroll() const { return m_scroll; }
    int32_t GetCaretX() const { return m_caretX; }

protected:
    Edit(const Edit& other) = default;
    // Width of one character including the font's spacing, and of the run [from, to).
    int32_t CharWidth(char c) const;
    int32_t RunWidth(int32_t from, int32_t to) const;
    // Where the text starts inside the client area for the alignment.
    int32_t TextStartX() const;
    int32_t TextStartY() const;
    void PlaceCaretAt(int32_t x);
    void ReplaceSelection(const std::string& text);
    // False when the key only cleared a selection and the caret must stay.
    bool ShiftRule();
    // The caret's moves, Delete and Enter; every other key goes on to HandleEditingKey.
    bool HandleKey(GuiEvent* event);
    // Backspace and the clipboard's Ctrl+X, Ctrl+C and Ctrl+V.
    bool HandleEditingKey(GuiEvent* event);
    void InsertCharacter(unsigned char c);
    int32_t Length() const { return static_cast<int32_t>(m_caption.size()); }
    // The longest start of text that still fits between before and after (all of it without fitting).
    std::string FitInsertion(const std::string& before, std::string text, const std::string& after) const;

    bool m_selecting = false;
    bool m_fitWidth = false;
    int32_t m_caretX = 0;
    int32_t m_anchor = -1;
    int32_t m_maxLength = -1;
    int32_t m_scroll = 0;
    int32_t m_caret = 0;
    float m_blinkPhase = 0.0f;
};

class GfxEdit : public Edit {
public:
    GfxEdit(int32_t x, int32_t y, int32_t width, int32_t height, int32_t id, int32_t style);

    void DrawContent(CGfxPage* page) override;
    std::unique_ptr<Component> Clone() const override;
    // Restarts the caret blink shared by all fields (tests).
    static void ResetBlink();

protected:
    GfxEdit(const GfxEdit& other) = default;
};
