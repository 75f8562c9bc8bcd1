// ConsoleSession: the console's input line with its history and completion, and how far the output is scrolled back.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// What a player does in the open console, apart from running the commands. The output lines
// themselves belong to the interpreter; the session only keeps the scroll-back position,
// counted in lines from the newest one, so the newest lines are shown unless the player
// scrolls back.
class ConsoleSession {
public:
    static constexpr size_t kMaxInput = 200;
    static constexpr size_t kMaxHistory = 100;

    const std::string& Input() const { return m_input; }
    void SetInput(const std::string& text);
    // Appends a character while the line is shorter than kMaxInput.
    void Type(char c);
    void Backspace();
    // Enter: the line to run (empty for an empty line, which runs nothing). A non-empty line
    // goes into the history (not twice in a row), the input empties, and the view returns to
    // the newest lines so the command's output shows.
    [[nodiscard]] std::string Submit();

    // Up and Down: older and newer lines of the history. Going past the newest brings back
    // what was typed before the browsing began.
    void HistoryBack();
    void HistoryForward();
    const std::vector<std::string>& History() const { return m_history; }

    // Tab. The word being typed is the last one of the line: the first word completes from
    // commands, the second word of a command in valueCommands from variables (matching
    // ignores ASCII case; the candidate's own spelling is taken). One match completes the word
    // and adds a blank; several extend it to what they share. When they share no more than
    // what is typed, they are returned (sorted, once each) for the console to list; otherwise
    // the result is empty.
    [[nodiscard]] std::vector<std::string> Complete(const std::vector<std::string>& commands,
        const std::vector<std::string>& valueCommands, const std::vector<std::string>& variables);

    // Scroll-back over lineCount output lines of which rows fit on the screen: Page Up and
    // Page Down move a screen less one line, so one line stays in view for orientation.
    size_t ScrolledBack() const { return m_scrolledBack; }
    void PageUp(size_t lineCount, size_t rows);
    void PageDown(size_t lineCount, size_t rows);
    void ScrollBy(long lines, size_t lineCount, size_t rows); // positive: back to older lines
    void ScrollToNewest() { m_scrolledBack = 0; }
    // Told how many lines were ever printed: while scrolled back, lines printed since keep the
    // view on what the player is reading instead of pushing it along.
    void Follow(uint64_t printed);
    // The first line shown and how many, for lineCount lines and rows rows on the screen. While
    // scrolled back the last row tells how many newer lines wait below, so one row less shows
    // lines then.
    size_t FirstShown(size_t lineCount, size_t rows) const;
    size_t ShownCount(size_t lineCount, size_t rows) const;

private:
    std::string m_input;
    std::vector<std::string> m_history;
    size_t m_browse = 0; // index into the history; m_history.size() when not browsing
    std::string m_draft; // the line typed before browsing began
    size_t m_scrolledBack = 0;
    uint64_t m_printedSeen = 0;
};
