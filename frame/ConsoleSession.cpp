// ConsoleSession: editing, history, completion and scroll-back of the console.
#include "frame/ConsoleSession.h"

#include "base/TextCoding.h"

#include <algorithm>
#include <cctype>

namespace {

char Lower(char c)
{
    // The cast to unsigned char keeps characters above 0x7F from reaching tolower as negative
    // values, which it does not accept.
    return static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
}

// The longest start all the words share, ignoring case, in the first word's spelling.
std::string SharedStart(const std::vector<std::string>& words)
{
    // This needs at least one word; Complete only calls it with a non-empty match list. Each word
    // can only shorten the result. For "sound" and "stop" the result is "s".
    std::string shared = words.front();
    for (const std::string& word : words) {
        size_t n = 0;
        while (n < shared.size() && n < word.size() && Lower(shared[n]) == Lower(word[n]))
            ++n;
        shared.resize(n);
    }
    return shared;
}

// The words of a line, split at blanks.
std::vector<std::string> Words(const std::string& line)
{
    std::vector<std::string> words;
    size_t pos = 0;
    while (pos < line.size()) {
        // Runs of blanks are skipped, and a last word without a trailing blank ends at the
        // string's end. "  set  x" gives "set" and "x".
        const size_t start = line.find_first_not_of(' ', pos);
        if (start == std::string::npos)
            break;
        const size_t end = std::min(line.find(' ', start), line.size());
        words.push_back(line.substr(start, end - start));
        pos = end;
    }
    return words;
}

} // namespace

void ConsoleSession::SetInput(const std::string& text)
{
    // Cutting to kMaxInput keeps recalled or completed lines within the same limit as typing does.
    m_input = text.substr(0, kMaxInput);
}

void ConsoleSession::Type(char c)
{
    if (m_input.size() < kMaxInput)
        m_input += c;
}

void ConsoleSession::Backspace()
{
    if (!m_input.empty())
        m_input.pop_back();
}

std::string ConsoleSession::Submit()
{
    std::string line;
    line.swap(m_input);
    // A line equal to the latest history entry is not stored again. Past kMaxHistory the oldest
    // entry goes.
    if (!line.empty() && (m_history.empty() || m_history.back() != line)) {
        m_history.push_back(line);
        if (m_history.size() > kMaxHistory)
            m_history.erase(m_history.begin());
    }
    // Any Enter, even an empty one, ends browsing and forgets the draft. Only a non-empty line
    // resets the scroll-back.
    m_browse = m_history.size();
    m_draft.clear();
    if (!line.empty())
        m_scrolledBack = 0;
    return line;
}

void ConsoleSession::HistoryBack()
{
    if (m_browse == 0 || m_history.empty())
        return;
    // The first Up after browsing ends saves the line being typed, so that going past the newest
    // entry brings it back.
    if (m_browse >= m_history.size()) {
        m_browse = m_history.size();
        m_draft = m_input;
    }
    --m_browse;
    m_input = m_history[m_browse];
}

void ConsoleSession::HistoryForward()
{
    // Down does nothing when not browsing. Reaching the end of the history restores the draft.
    if (m_browse >= m_history.size())
        return;
    ++m_browse;
    m_input = m_browse == m_history.size() ? m_draft : m_history[m_browse];
}

std::vector<std::string> ConsoleSession::Complete(const std::vector<std::string>& commands,
    const std::vector<std::string>& valueCommands, const std::vector<std::string>& variables)
{
    // The partial word starts after the last blank. With "set fo" the partial word is "fo" and the
    // words before it are just "set". A trailing blank gives an empty partial word, which every
    // candidate matches.
    const size_t wordStart = m_input.find_last_of(' ') == std::string::npos ? 0 : m_input.find_last_of(' ') + 1;
    const std::string partial = m_input.substr(wordStart);
    const std::vector<std::string> before = Words(m_input.substr(0, wordStart));
    const std::vector<std::string>* candidates = nullptr;
    if (before.empty()) {
        candidates = &commands;
    } else if (before.size() == 1) {
        for (const std::string& command : valueCommands)
            if (command == before.front())
                candidates = &variables;
    }
    if (!candidates)
        return {};
    std::vector<std::string> matches;
    for (const std::string& candidate : *candidates)
        if (StartsWithNoCase(candidate, partial))
            matches.push_back(candidate);
    // Sorting and removing duplicates lets a candidate listed twice still count as one match. It
    // also makes SharedStart take the spelling of the alphabetically first match.
    std::sort(matches.begin(), matches.end());
    matches.erase(std::unique(matches.begin(), matches.end()), matches.end());
    if (matches.empty())
        return {};
    const std::string completed = matches.size() == 1 ? matches.front() + " " : SharedStart(matches);
    // A single match always replaces the word and adds a blank. Several matches extend the word
    // only if their shared start is longer than what was typed; "s" with "sound" and "stop" shares
    // nothing more, so both are returned for listing.
    if (completed.size() > partial.size() || matches.size() == 1) {
        SetInput(m_input.substr(0, wordStart) + completed);
        return {};
    }
    return matches;
}

namespace {

// With 50 lines and 20 rows, the view can go back 31 lines, leaving 19 lines plus the note row. If
// every line fits on the screen, or there is at most one row, no scrolling is possible.
size_t MostBack(size_t lineCount, size_t rows)
{
    // Scrolled back, one row tells what waits below: rows - 1 rows hold lines.
    return rows > 1 && lineCount > rows ? lineCount - (rows - 1) : 0;
}

} // namespace

void ConsoleSession::ScrollBy(long lines, size_t lineCount, size_t rows)
{
    // The target may go below zero; it is clamped to 0 and then to the furthest possible
    // scroll-back.
    const long target = static_cast<long>(m_scrolledBack) + lines;
    m_scrolledBack = std::min(static_cast<size_t>(std::max(target, 0L)), MostBack(lineCount, rows));
}

void ConsoleSession::PageUp(size_t lineCount, size_t rows)
{
    // Scrolled back, rows - 1 lines are shown, so moving rows - 2 keeps one line on screen. The
    // minimum of 3 rows keeps each page step at least one line.
    ScrollBy(static_cast<long>(std::max<size_t>(rows, 3) - 2), lineCount, rows);
}

void ConsoleSession::PageDown(size_t lineCount, size_t rows)
{
    ScrollBy(-static_cast<long>(std::max<size_t>(rows, 3) - 2), lineCount, rows);
}

void ConsoleSession::Follow(uint64_t printed)
{
    // Only while scrolled back: new lines push the offset further back, so the same lines stay in
    // view. At 0 the view keeps following the newest lines.
    if (m_scrolledBack > 0 && printed > m_printedSeen)
        m_scrolledBack += static_cast<size_t>(printed - m_printedSeen);
    m_printedSeen = printed;
}

size_t ConsoleSession::ShownCount(size_t lineCount, size_t rows) const
{
    // The stored offset can exceed what is now possible after Follow or after old lines were
    // dropped, so it is clamped here and again in FirstShown.
    const size_t back = std::min(m_scrolledBack, MostBack(lineCount, rows));
    if (back == 0)
        return std::min(lineCount, rows);
    return std::min(lineCount - back, rows - 1);
}

size_t ConsoleSession::FirstShown(size_t lineCount, size_t rows) const
{
    const size_t back = std::min(m_scrolledBack, MostBack(lineCount, rows));
    // With 50 lines, 20 rows and a scroll-back of 5, 19 lines are shown from index 26 to 44, and 5
    // newer lines wait below.
    return lineCount - back - ShownCount(lineCount, rows);
}
