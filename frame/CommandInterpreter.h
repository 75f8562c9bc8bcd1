// CommandInterpreter: the console's base - the line list, the command table and the command dispatch.
#pragma once

#include "files/Tokenizer.h"

#include <cstdint>
#include <deque>
#include <string>
#include <vector>

// A console command as help lists it and Tab completes it.
struct ConsoleCommand {
    std::string name;
    std::string usage; // the name with its arguments: "set [NAME [VALUE]]"
    std::string description; // what it does, in a few plain words
    int32_t id = 0; // the tokenizer's keyword id
};

// Console lines are kept oldest first; after each Print at most kMaxLines remain, enough to
// scroll back over several screens of output.
class CommandInterpreter {
public:
    static constexpr size_t kMaxLines = 500;

    CommandInterpreter();
    virtual ~CommandInterpreter() = default;
    CommandInterpreter(const CommandInterpreter&) = delete;
    CommandInterpreter& operator=(const CommandInterpreter&) = delete;

    // Splits text into tokens and hands them to HandleCommand; nothing for a null text.
    virtual void ExecuteLine(const char* text);
    // Each layer handles its own commands and passes the rest down; the base handles none.
    virtual void HandleCommand(TokenList& tokens, const char* text);

    // Appends one formatted line (any length) and drops the oldest beyond kMaxLines.
    void Print(const char* format, ...) __attribute__((format(printf, 2, 3)));
    void ClearLines() { m_lines.clear(); }
    // A word the tokenizer reports with an id of its own.
    int32_t RegisterKeyword(const std::string& word);
    // A command: its keyword, and its line in help. Each layer registers the commands it handles.
    int32_t RegisterCommand(const std::string& name, const std::string& usage, const std::string& description);
    const std::vector<ConsoleCommand>& Commands() const { return m_commands; }
    std::vector<std::string> CommandNames() const;
    // The help text: a heading, then one line per registered command, in registration order.
    std::vector<std::string> HelpLines() const;
    const std::deque<std::string>& Lines() const { return m_lines; }
    // Lines printed since the start, those dropped or cleared included.
    uint64_t PrintedCount() const { return m_printed; }

protected:
    std::deque<std::string> m_lines;
    uint64_t m_printed = 0;
    Tokenizer m_tokenizer;
    std::vector<ConsoleCommand> m_commands;
    // Keyword ids of the frame's commands, registered in this order.
    int32_t m_kwSet = 0, m_kwInc = 0, m_kwDec = 0, m_kwErase = 0, m_kwToggle = 0, m_kwQuit = 0, m_kwHelp = 0,
            m_kwSound = 0, m_kwPlay = 0, m_kwStop = 0, m_kwLoop = 0, m_kwInfo = 0, m_kwClear = 0;
};
