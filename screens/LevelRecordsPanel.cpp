// LevelRecordsPanel: choosing the record of the selected level, its figures and their drawing.
#include "screens/LevelRecordsPanel.h"

#include "files/TextTable.h"
#include "game/GameFiles.h"
#include "game/Playfield.h"
#include "graphics/BitmapFont.h"
#include "screens/ScreenHost.h"
#include "screens/ScreenWidgets.h"

#include <cstdio>

// The search is handed to the par finder, which works out the par time of each selected level.
LevelRecordsPanel::LevelRecordsPanel(CheckSearch search)
    : m_par(std::move(search))
{
}

void LevelRecordsPanel::Load(const std::string& profile)
{
    m_records = LoadPlayRecords(profile);
}

void LevelRecordsPanel::Select(const std::string& set, int n)
{
    std::string bytes;
    // Reads at most 8 MiB (8u << 20) of the level file, and m_shown is the result of that read.
    // The previous record is dropped before the early return, so a failed read leaves no figures.
    m_shown = ReadFileBytes(Playfield::LevelPath(set, n), 8u << 20, bytes);
    m_record.reset();
    if (!m_shown)
        return;
    // The record is looked up by set, number and the SHA-256 of the level's present bytes, so
    // records of earlier content of an edited level do not match.
    if (const PlayRecord* record = m_records.Find(set, n, Sha256Of(bytes)))
        m_record = *record;
    (void)m_par.Select(bytes, ParFinder::ShippedSolution(set, n));
}

void LevelRecordsPanel::Clear()
{
    m_shown = false;
    m_record.reset();
}

void LevelRecordsPanel::Poll()
{
    (void)m_par.Poll();
}

std::string LevelRecordsPanel::Time(uint32_t updates)
{
    // Counted in 64 bits so that large update counts cannot overflow. Example: 3123 updates at 20
    // ms make 62460 ms, or 6246 hundredths; 6246 / 6000 = 1 minute, 62 % 60 = 2 seconds and 46
    // hundredths, giving "01:02.46". Minutes have no upper width.
    const uint64_t hundredths = uint64_t { updates } * kStepMs / 10;
    char text[32];
    std::snprintf(text, sizeof text, "%02llu:%02llu.%02llu", static_cast<unsigned long long>(hundredths / 6000),
        static_cast<unsigned long long>(hundredths / 100 % 60), static_cast<unsigned long long>(hundredths % 100));
    return text;
}

std::vector<std::string> LevelRecordsPanel::Figures() const
{
    // Without a record, the counts come from a value-initialised PlayRecord. The best score and
    // the fewest updates are shown only after at least one completion, and the par only once its
    // state is Known.
    const PlayRecord record = m_record.value_or(PlayRecord {});
    const bool completed = record.completions != 0;
    const ParFinder::Par par = m_par.Current();
    return {
        std::to_string(record.attempts),
        std::to_string(record.completions),
        std::to_string(record.livesLost),
        completed ? std::to_string(record.bestScore) : "-",
        completed ? Time(record.fewestUpdates) : "-",
        par.state == ParFinder::State::Known ? Time(par.updates) : "-",
    };
}

void LevelRecordsPanel::Draw(ScreenHost& app, CGfxPage* page) const
{
    CBitmapFont* font = app.LargeFont();
    if (!m_shown || !font)
        return;
    const TextTable& texts = TextTableStore::Instance().Find("ChooseLevel");
    const std::vector<std::string> figures = Figures();
    // Example: (630 - 330 - 12) / 2 = 144 pixels per column. Figure i sits in column i / 3 and row
    // i % 3, so i = 4 starts at 330 + 156 = 486 with y = 342 + 17 = 359. The labels are entries 36
    // to 41 of "ChooseLevel".
    const int32_t columnWidth = (kRight - kLeft - kColumnGap) / 2;
    for (size_t i = 0; i < figures.size(); ++i) {
        const int32_t left = kLeft + static_cast<int32_t>(i / 3) * (columnWidth + kColumnGap);
        const int32_t right = left + columnWidth;
        const int32_t y = kTop + static_cast<int32_t>(i % 3) * kRowStep;
        // Figures right-aligned in their column, the label cut before them.
        const int32_t valueLeft = std::max(left, right - font->TextWidth(figures[i].c_str()));
        ScreenWidgets::DrawTextIn(
            *font, page, left, y, valueLeft - 6, texts.Get(36 + static_cast<int>(i)), "level records: label");
        ScreenWidgets::DrawTextIn(*font, page, valueLeft, y, right, figures[i], "level records: figure");
    }
}
