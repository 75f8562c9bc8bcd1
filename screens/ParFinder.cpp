// ParFinder: the process-wide cache of pars, the replay of a solution and the worker's search.
#include "screens/ParFinder.h"

#include "files/ProgramPath.h"
#include "game/GameFiles.h"
#include "game/ParUpdates.h"
#include "game/Simulation.h"

#include <cstdio>

namespace {

// Found pars by level hash; none stands for "no par" (no solution found).
std::map<Sha256Digest, std::optional<uint32_t>>& Found()
{
    // The map is static, so every ParFinder shares it for the whole process until ForgetAll clears
    // it.
    static std::map<Sha256Digest, std::optional<uint32_t>> found;
    return found;
}

} // namespace

ParFinder::ParFinder(CheckSearch search)
    : m_checker(std::move(search))
{
}

void ParFinder::ForgetAll()
{
    Found().clear();
}

std::string ParFinder::ShippedSolution(const std::string& set, int n)
{
    char name[32];
    std::snprintf(name, sizeof name, "\\level%02d.solution", n);
    std::string text;
    if (!ReadFileBytes(ProgramFolder() + set + name, 1u << 20, text))
        return {};
    return text;
}

ParFinder::Par ParFinder::Select(const std::string& levelBytes, const std::string& solution)
{
    m_selected = Sha256Of(levelBytes);
    m_hasSelection = true;
    // On a miss: a level that cannot be read is stored as "no par"; a solution that parses and
    // replays to a count stores that par. In every other case a search starts, unless the worker
    // is already searching this same level.
    if (Found().count(m_selected) == 0) {
        LevelRecord level;
        std::string error;
        InputScript script;
        if (!LevelFromFileBytes(levelBytes, level, error)) {
            Found()[m_selected] = std::nullopt;
        } else if (!solution.empty() && ParseInputScript(solution, script, error)) {
            if (const std::optional<uint32_t> updates = ParUpdates(level, script))
                Found()[m_selected] = updates;
        }
        if (Found().count(m_selected) == 0 && !(m_checker.Active() && m_searching == m_selected)) {
            m_searching = m_selected;
            m_level = level;
            m_checker.Start(level);
        }
    }
    return Current();
}

bool ParFinder::Poll()
{
    if (!m_checker.Active() || !m_checker.Finished())
        return false;
    const CheckResult result = m_checker.TakeResult();
    // A cancelled search stores nothing, so the level stays uncached and a later Select searches
    // it again.
    if (result.verdict == CheckVerdict::Cancelled)
        return false;
    std::optional<uint32_t> updates;
    // Any verdict other than Solvable, or a solution that gives no count, is stored as "no par".
    if (result.verdict == CheckVerdict::Solvable)
        updates = ParUpdates(m_level, result.solution);
    Found()[m_searching] = updates;
    // True only when the finished search belongs to the level that is selected now.
    return m_hasSelection && m_searching == m_selected;
}

ParFinder::Par ParFinder::Current() const
{
    if (!m_hasSelection)
        return {};
    const auto it = Found().find(m_selected);
    if (it != Found().end())
        return it->second ? Par { State::Known, *it->second } : Par { State::None, 0 };
    if (m_checker.Active() && m_searching == m_selected)
        return { State::Searching, 0 };
    // An empty Par means nothing is selected, or the selected level is neither cached nor being
    // searched.
    return {};
}
