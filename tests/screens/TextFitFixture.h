// TextFitFixture: the glyph observer that finds text outside its place, and the fixture that opens screens with long
// texts.
#pragma once

#include "GameAppFixture.h"

#include "files/TextTable.h"
#include "game/ScoreTable.h"
#include "graphics/Image.h"
#include "graphics/TextPlace.h"
#include "gui/Hottip.h"

#include <algorithm>
#include <map>
#include <sstream>
#include <string>
#include <vector>

// Records every glyph whose ink lies outside the place that was declared for it.
class FitChecker : public TextObserver {
public:
    void OnGlyph(const GlyphDrawn& g) override
    {
        ++glyphs;
        const TextRect ink = Ink(g);
        if (ink.right <= ink.left)
            return; // a blank
        std::ostringstream out;
        out << "glyph " << static_cast<int>(g.code);
        if (g.code > 32 && g.code < 127)
            out << " '" << static_cast<char>(g.code) << '\'';
        out << " at [" << ink.left << ',' << ink.top << ' ' << ink.right << ',' << ink.bottom << ')';
        if (!g.hasPlace) {
            faults.push_back(out.str() + " drawn without a place");
            return;
        }
        if (ink.left < g.place.left || ink.top < g.place.top || ink.right > g.place.right
            || ink.bottom > g.place.bottom) {
            out << " outside [" << g.place.left << ',' << g.place.top << ' ' << g.place.right << ',' << g.place.bottom
                << ") of " << g.owner;
            faults.push_back(out.str());
        }
    }

    std::vector<std::string> faults;
    int glyphs = 0;

private:
    // The glyph's inked pixels in page coordinates (the cell's blank border does not count).
    TextRect Ink(const GlyphDrawn& g)
    {
        auto it = m_ink.find(g.image);
        if (it == m_ink.end()) {
            TextRect box { g.image->Width(), g.image->Height(), 0, 0 };
            for (uint32_t y = 0; y < g.image->Height(); ++y)
                for (uint32_t x = 0; x < g.image->Width(); ++x)
                    if (g.image->GetPixel(x, y) != g.image->Key()) {
                        box.left = std::min<int32_t>(box.left, static_cast<int32_t>(x));
                        box.top = std::min<int32_t>(box.top, static_cast<int32_t>(y));
                        box.right = std::max<int32_t>(box.right, static_cast<int32_t>(x) + 1);
                        box.bottom = std::max<int32_t>(box.bottom, static_cast<int32_t>(y) + 1);
                    }
            it = m_ink.emplace(g.image, box).first;
        }
        const TextRect& box = it->second;
        if (box.right <= box.left)
            return {};
        return { g.glyph.left + box.left, g.glyph.top + box.top, g.glyph.left + box.right, g.glyph.top + box.bottom };
    }

    std::map<const CImage*, TextRect> m_ink;
};

enum class Texts { Shipped, Long };

// A text as a language with long words and long sentences might have it: the original (format
// marks kept once) followed by long words and one word too long for any widget.
inline std::string Lengthen(const std::string& text)
{
    std::string out = text;
    while (out.size() < 140)
        out += " Zusammengesetzte Wortbildungen";
    return out + " " + std::string(70, 'W');
}

// A name as long as the score server takes, and one of 57 characters.
inline const std::string kLongName = std::string(57, 'M');
inline const std::string kLongestName(kMaxScoreNameBytes, 'W');

class TextFitTest : public GameAppTest {
protected:
    void SetUp() override
    {
        GameAppTest::SetUp();
        m_savedTables = TextTableStore::Instance().Tables();
        m_savedScores = app().Scores();
        m_savedProfile = app().GameVariables().GetString("LastProfile");
        m_savedServer = app().GameVariables().GetString("OnlineServer");
    }
    void TearDown() override
    {
        SetTextObserver(nullptr);
        GuiManager::Instance().GetRoot()->SetModal(nullptr);
        // Screens keep pointers to their tables: the tables are refilled in place, and the
        // screens below the top (a game under its pause menu) go too.
        app().Screens().PopAll();
        app().Screens().Push(std::make_unique<MainMenuScreen>(app()));
        TextTableStore& store = TextTableStore::Instance();
        for (const auto& [name, table] : m_savedTables)
            store.Table(name) = table;
        Paint();
        app().Scores() = m_savedScores;
        app().GameVariables().SetString("LastProfile", m_savedProfile);
        app().GameVariables().SetString("OnlineServer", m_savedServer);
    }

    // Long names in the score table and as the profile in either case: they are data, not texts.
    static void UseTexts(Texts texts)
    {
        ScoreTable& scores = app().Scores();
        scores.Insert(2000000000, kLongestName);
        scores.Insert(1999999999, kLongName);
        app().GameVariables().SetString("LastProfile", kLongName);
        if (texts == Texts::Shipped)
            return;
        TextTableStore& store = TextTableStore::Instance();
        std::vector<std::string> names;
        for (const auto& entry : store.Tables())
            names.push_back(entry.first);
        for (const std::string& name : names) {
            TextTable& table = store.Table(name);
            const std::vector<std::string> texts = table.Texts();
            table.Clear();
            for (const std::string& text : texts)
                table.Add(Lengthen(text));
        }
    }

    // Shows every hot tip whose component is visible, as if the pointer rested on all of them
    // (the manager's own tips for cut captions too).
    static void ShowTip(Component* component)
    {
        auto* tip = dynamic_cast<Hottip*>(component);
        if (!tip)
            return;
        if (Component* attached = tip->GetAttached(); attached && attached->IsVisible()) {
            tip->SetVisible(true);
            tip->Reposition();
        }
    }
    static void ShowAllTips(Component* component)
    {
        ShowTip(component);
        for (size_t i = 0; i < component->ChildCount(); ++i)
            ShowAllTips(component->ChildAt(i));
    }

    // One paint with every tip shown, twice: widgets learn in the first pass whether their text
    // was cut, and the tips show it in the second.
    static std::vector<std::string> Check()
    {
        GuiManager& gui = GuiManager::Instance();
        for (size_t i = 0; i < gui.ChildCount(); ++i)
            ShowAllTips(gui.ChildAt(i));
        Paint();
        for (size_t i = 0; i < gui.ChildCount(); ++i)
            ShowAllTips(gui.ChildAt(i));
        FitChecker checker;
        SetTextObserver(&checker);
        Paint();
        SetTextObserver(nullptr);
        EXPECT_GT(checker.glyphs, 0) << "no text drawn at all";
        return checker.faults;
    }

    std::map<std::string, TextTable> m_savedTables;
    ScoreTable m_savedScores { 10, 0, 1 };
    std::string m_savedProfile;
    std::string m_savedServer;
};
