// InputScript: parsing and writing the key script text form.
#include "game/InputScript.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace {

struct KeyName {
    const char* name;
    uint8_t key;
};
// Table order fixes the order of names in SimKeyNames ("left+speed", never "speed+left"); parsing
// compares names exactly, so case matters.
constexpr KeyName kKeyNames[] = { { "left", SIM_LEFT }, { "right", SIM_RIGHT }, { "up", SIM_UP }, { "down", SIM_DOWN },
    { "speed", SIM_SPEED }, { "escape", SIM_ESCAPE }, { "space", SIM_SPACE } };
// Bounds both a single line's count and the total of the whole script.
constexpr uint64_t kMaxUpdates = 100000000;

} // namespace

void InputScript::Append(uint8_t keys, uint32_t count)
{
    if (count == 0)
        return;
    // Runs merge only while the sum fits in 32 bits; otherwise a second run with the same keys
    // starts, and Expand gives the same keys either way.
    if (!runs.empty() && runs.back().keys == keys && runs.back().count <= UINT32_MAX - count)
        runs.back().count += count;
    else
        runs.push_back(Run { count, keys });
}

uint64_t InputScript::TotalUpdates() const
{
    uint64_t total = 0;
    for (const Run& run : runs)
        total += run.count;
    return total;
}

std::vector<uint8_t> InputScript::Expand() const
{
    std::vector<uint8_t> keys;
    keys.reserve(TotalUpdates());
    for (const Run& run : runs)
        keys.insert(keys.end(), run.count, run.keys);
    return keys;
}

bool ParseInputScript(const std::string& text, InputScript& script, std::string& error)
{
    script = InputScript();
    error.clear();
    uint64_t total = 0;
    int lineNumber = 0;
    size_t pos = 0;
    // Using <= reads a last line with no newline; text ending in '\n' adds one empty line, which
    // is skipped, and empty text parses to an empty script.
    while (pos <= text.size()) {
        size_t end = text.find('\n', pos);
        if (end == std::string::npos)
            end = text.size();
        std::string line = text.substr(pos, end - pos);
        pos = end + 1;
        ++lineNumber;
        if (const size_t comment = line.find(';'); comment != std::string::npos)
            line.resize(comment);

        std::vector<std::string> words;
        for (size_t n = 0; n < line.size();) {
            const size_t start = line.find_first_not_of(" \t\r", n);
            if (start == std::string::npos)
                break;
            // A word running to the line's end gives npos, cut back to the line's size.
            const size_t stop = std::min(line.find_first_of(" \t\r", start), line.size());
            words.push_back(line.substr(start, stop - start));
            n = stop;
        }
        if (words.empty())
            continue;

        auto fail = [&](const std::string& what) {
            error = "line " + std::to_string(lineNumber) + ": " + what;
            return false;
        };
        errno = 0;
        char* rest = nullptr;
        const unsigned long long count = std::strtoull(words[0].c_str(), &rest, 10);
        // strtoull accepts a leading '-' by wrapping, so it is refused here; *rest must be the
        // word's end, errno catches overflow, and 0 is refused.
        if (words[0][0] == '-' || *rest != 0 || errno != 0 || count == 0 || count > kMaxUpdates)
            return fail("a line starts with the number of updates (1 to 100000000), not \"" + words[0] + "\"");
        if (words.size() < 2)
            return fail("name the keys held, or \"-\" for none");
        uint8_t keys = 0;
        for (size_t n = 1; n < words.size(); ++n) {
            // "-" means no keys only as the sole key word: "5 - left" fails with unknown key "-".
            if (words[n] == "-" && words.size() == 2)
                continue;
            bool known = false;
            // A key named twice just sets its bit again, so "2 left left" holds left.
            for (const KeyName& key : kKeyNames) {
                if (words[n] == key.name) {
                    keys |= key.key;
                    known = true;
                }
            }
            if (!known)
                return fail("unknown key \"" + words[n]
                    + "\" (left, right, up, down, speed, escape, space, or - alone for none)");
        }
        total += count;
        // The total is checked after each line, so it stays small and each count fits the cast to
        // 32 bits below.
        if (total > kMaxUpdates)
            return fail("the script is longer than 100000000 updates");
        script.Append(keys, static_cast<uint32_t>(count));
    }
    return true;
}

std::string SimKeyNames(uint8_t keys)
{
    std::string text;
    for (const KeyName& key : kKeyNames) {
        if (keys & key.key) {
            if (!text.empty())
                text += '+';
            text += key.name;
        }
    }
    return text.empty() ? "-" : text;
}

std::string InputScriptToText(const InputScript& script)
{
    std::string text;
    for (const InputScript::Run& run : script.runs) {
        std::string names = SimKeyNames(run.keys);
        // Spaces replace '+' so the text parses back: a run {3, left|speed} writes "3 left speed".
        for (char& c : names)
            if (c == '+')
                c = ' ';
        text += std::to_string(run.count) + " " + names + "\n";
    }
    return text;
}
