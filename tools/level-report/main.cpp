// level-report: replays every shipped level's stored solution and writes the figures as Markdown.
#include "game/GameFiles.h"
#include "game/LevelText.h"
#include "game/SolutionFacts.h"
#include "game/Solver.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

const char* const kSets[] = { "tutorial", "easy", "medium", "hard", "classic" };
const char* const kSetTitles[] = { "Tutorial", "Easy", "Medium", "Hard", "Classic" };

struct Row {
    int number = 0;
    std::string title;
    int elements = 0;
    SolutionFacts facts;
    uint64_t states = 0;
    double seconds = -1; // solver time when re-solved
    bool ok = false;
};

std::string LevelFile(const std::string& folder, const char* set, int number, const char* extension)
{
    char name[32];
    std::snprintf(name, sizeof name, "level%02d.%s", number, extension);
    return folder + "/" + set + "/" + name;
}

// The figure the solver wrote into the solution's header ("; states-visited: N").
uint64_t StoredStates(const std::string& solution)
{
    const std::string tag = "; states-visited:";
    const size_t at = solution.find(tag);
    return at == std::string::npos ? 0 : std::strtoull(solution.c_str() + at + tag.size(), nullptr, 10);
}

// Level title for the table: the message up to its first full stop, at most 60 bytes.
std::string Title(const LevelRecord& level)
{
    std::string text = level.Message();
    const size_t stop = text.find(". ");
    if (stop != std::string::npos)
        text.resize(stop + 1);
    if (text.size() > 60)
        text = text.substr(0, 57) + "...";
    for (char& c : text)
        if (c == '|' || c == '\n')
            c = ' ';
    return text;
}

// Number of cell families the level uses (coloured blocks, changers, grey, deadly, coloured
// deadly, gates, keys, locks, pushable, double, soft, one-way, mode switch, enemies).
int Elements(const LevelRecord& level)
{
    bool used[14] = {};
    for (uint16_t code : level.cells) {
        int family = -1;
        if (ColouredBlockColour(code) >= 0)
            family = 0;
        else if (code >= CELL_CHANGER && code < CELL_CHANGER + 6)
            family = 1;
        else if (code == CELL_GREY)
            family = 2;
        else if (code == CELL_DEADLY)
            family = 3;
        else if (code >= CELL_DEADLY_COLOUR && code < CELL_DEADLY_COLOUR + 6)
            family = 4;
        else if (code >= CELL_GATE && code < CELL_GATE + 6)
            family = 5;
        else if (code >= CELL_KEY && code < CELL_KEY + 6)
            family = 6;
        else if (code >= CELL_LOCK && code < CELL_LOCK + 6)
            family = 7;
        else if (code >= CELL_PUSHABLE && code < CELL_PUSHABLE + 6)
            family = 8;
        else if (code >= CELL_DOUBLE && code < CELL_DOUBLE + 6)
            family = 9;
        else if (code >= CELL_SOFT && code < CELL_SOFT + 6)
            family = 10;
        else if (code >= CELL_ONEWAY_NO_UP && code <= CELL_ONEWAY_NO_LEFT)
            family = 11;
        else if (code == CELL_MODE_SWITCH)
            family = 12;
        else if (code >= CELL_ENEMY_START && code < CELL_ENEMY_START + 8)
            family = 13;
        if (family >= 0)
            used[family] = true;
    }
    int count = 0;
    for (bool u : used)
        count += u ? 1 : 0;
    return count;
}

double Mean(const std::vector<double>& values)
{
    double sum = 0;
    for (double v : values)
        sum += v;
    return values.empty() ? 0 : sum / static_cast<double>(values.size());
}

double Median(std::vector<double> values)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 3 || argc > 4 || (argc == 4 && std::string(argv[3]) != "--solve")) {
        std::fprintf(stderr,
            "usage: level-report <levels folder> <levels.md> [--solve]\n"
            "  --solve   run the solver on every level for the states and times (slow)\n");
        return 2;
    }
    const std::string folder = argv[1];
    const bool solve = argc == 4;
    bool allOk = true;

    std::string out;
    out += "# The shipped levels\n\n";
    out += "Written by `level-report` (build target `levels-doc`) from the level sources and the stored\n"
           "solutions in data/levels; do not edit by hand. Every figure comes from replaying the stored\n"
           "solution through the rules:\n\n"
           "- **Updates**: updates from the start until the last block goes (the level message is\n"
           "  dismissed on the first update; 50 updates of start delay are included).\n"
           "- **Decisions**: steering presses that started a move.\n"
           "- **States**: distinct rules states the solver visited before it found the solution\n"
           "  (`zonderik-solve` in its default order: fewest blocks left first, then the least cost so\n"
           "  far plus twice the estimated updates to the next block; see docs/simulator.md).\n"
           "- **Solver CPU s**: processor seconds of that search (with `--solve`).\n"
           "- **Colours**, **Pushes**, **Switches**: colour changes, blocks pushed and mode switches on the way.\n"
           "- **Elements**: kinds of cells the level uses (coloured blocks, changers, grey, deadly,\n"
           "  coloured deadly, gates, keys, locks, pushable, double, soft, one-way, mode switch, enemies).\n\n"
           "A new level: write `data/levels/<set>/levelNN.txt` (docs/level-format.md), prove it with\n"
           "`zonderik-solve levelNN.txt -o levelNN.solution` (the solution lands next to the source),\n"
           "check it with `zonderik-sim levelNN.txt levelNN.solution`, rebuild (the sets compile into the\n"
           "program folder) and run the level tests; then build `levels-doc`. The target `solve-all` runs\n"
           "the solver over every shipped level again.\n\n";

    std::string summary
        = std::string(
              "## Summary\n\n| Set | Levels | Mean elements | Median updates | Median decisions | Median states | ")
        + "Max states | Colour changes | Pushes |" + (solve ? " Median CPU s | Max CPU s |" : "")
        + "\n|---|---|---|---|---|---|---|---|---|" + (solve ? "---|---|" : "") + "\n";
    std::string tables;
    for (int s = 0; s < 5; ++s) {
        std::vector<Row> rows;
        for (int n = 1; n <= 99; ++n) {
            std::string text, solutionText, error;
            if (!ReadFileBytes(LevelFile(folder, kSets[s], n, "txt"), 1u << 20, text))
                break;
            Row row;
            row.number = n;
            LevelRecord level;
            if (!ParseLevelText(text, level, error)) {
                std::fprintf(stderr, "%s level %d: %s\n", kSets[s], n, error.c_str());
                allOk = false;
                continue;
            }
            row.title = Title(level);
            row.elements = Elements(level);
            InputScript script;
            if (ReadFileBytes(LevelFile(folder, kSets[s], n, "solution"), 64u << 20, solutionText)
                && ParseInputScript(solutionText, script, error)) {
                row.facts = ReplaySolution(level, script);
                row.ok = row.facts.Clean();
                row.states = StoredStates(solutionText);
            }
            if (solve) {
                const SolverResult result = SolveLevel(level);
                row.states = result.statesVisited;
                row.seconds = result.cpuSeconds;
                row.ok = row.ok && result.Solved();
                std::fprintf(stderr, "%s %02d: %s, %llu states, %.2f s\n", kSets[s], n, SolverStopName(result.stop),
                    static_cast<unsigned long long>(result.statesVisited), result.seconds);
            }
            if (!row.ok) {
                std::fprintf(stderr, "%s level %d: the stored solution does not complete the level\n", kSets[s], n);
                allOk = false;
            }
            rows.push_back(row);
        }

        tables += std::string("## ") + kSetTitles[s] + "\n\n";
        tables += solve
            ? "| Level | Title | Elements | Blocks | Updates | Decisions | States | Solver CPU s | Colours | "
              "Pushes | Switches |\n|---|---|---|---|---|---|---|---|---|---|---|\n"
            : "| Level | Title | Elements | Blocks | Updates | Decisions | States | Colours | Pushes | "
              "Switches |\n|---|---|---|---|---|---|---|---|---|---|\n";
        std::vector<double> elements, updates, decisions, states, seconds;
        uint64_t maxStates = 0, colours = 0, pushes = 0;
        for (const Row& row : rows) {
            char line[512];
            char secondsText[32] = "";
            if (solve)
                std::snprintf(secondsText, sizeof secondsText, " %.2f |", row.seconds);
            std::snprintf(line, sizeof line, "| %d | %s | %d | %u | %llu | %u | %llu |%s %u | %u | %u |%s\n",
                row.number, row.title.c_str(), row.elements, row.facts.blocks,
                static_cast<unsigned long long>(row.facts.updatesToComplete), row.facts.decisions,
                static_cast<unsigned long long>(row.states), secondsText, row.facts.colourChanges, row.facts.pushes,
                row.facts.modeSwitches, row.ok ? "" : " **not completed**");
            tables += line;
            updates.push_back(static_cast<double>(row.facts.updatesToComplete));
            decisions.push_back(row.facts.decisions);
            states.push_back(static_cast<double>(row.states));
            seconds.push_back(row.seconds);
            elements.push_back(row.elements);
            maxStates = std::max(maxStates, row.states);
            colours += row.facts.colourChanges;
            pushes += row.facts.pushes;
        }
        tables += "\n";
        char line[256];
        std::snprintf(line, sizeof line, "| %s | %zu | %.1f | %.0f | %.0f | %.0f | %llu | %llu | %llu |", kSetTitles[s],
            rows.size(), Mean(elements), Median(updates), Median(decisions), Median(states),
            static_cast<unsigned long long>(maxStates), static_cast<unsigned long long>(colours),
            static_cast<unsigned long long>(pushes));
        summary += line;
        if (solve) {
            std::snprintf(line, sizeof line, " %.2f | %.2f |", Median(seconds),
                seconds.empty() ? 0.0 : *std::max_element(seconds.begin(), seconds.end()));
            summary += line;
        }
        summary += "\n";
    }
    out += summary + "\n" + tables;
    if (!WriteFileBytes(argv[2], out)) {
        std::fprintf(stderr, "level-report: cannot write %s\n", argv[2]);
        return 2;
    }
    return allOk ? 0 : 1;
}
