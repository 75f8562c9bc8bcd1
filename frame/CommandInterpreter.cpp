// CommandInterpreter: printing into the line list and splitting lines into tokens.
#include "frame/CommandInterpreter.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <vector>

// Each command gets its keyword id and its help line here, in this order. A derived class's
// constructor runs after this one, so its commands (such as images) follow these in HelpLines and
// in Tab completion.
CommandInterpreter::CommandInterpreter()
{
    m_kwSet = RegisterCommand("set", "set [NAME [VALUE]]", "list the variables, show one, or set one");
    m_kwInc = RegisterCommand("inc", "inc NAME", "add 1 to a variable");
    m_kwDec = RegisterCommand("dec", "dec NAME", "take 1 from a variable");
    m_kwErase = RegisterCommand("erase", "erase NAME", "remove a variable");
    m_kwToggle = RegisterCommand("toggle", "toggle", "switch between window and full screen");
    m_kwQuit = RegisterCommand("quit", "quit", "end the program");
    m_kwHelp = RegisterCommand("help", "help", "this list");
    m_kwSound = RegisterCommand("sound", "sound", "count the loaded sounds");
    m_kwPlay = RegisterCommand("play", "play N", "play sound N once");
    m_kwStop = RegisterCommand("stop", "stop [N]", "stop sound N, or every sound");
    m_kwLoop = RegisterCommand("loop", "loop N", "play sound N over and over");
    m_kwInfo = RegisterCommand("info", "info [images]", "what there is to know; with images, the page depth");
    m_kwClear = RegisterCommand("clear", "clear", "empty the console");
}

int32_t CommandInterpreter::RegisterKeyword(const std::string& word)
{
    return m_tokenizer.AddKeyword(word);
}

int32_t CommandInterpreter::RegisterCommand(
    const std::string& name, const std::string& usage, const std::string& description)
{
    // The keyword is registered first so that the table entry can carry the id the tokenizer will
    // report for this word.
    const int32_t id = RegisterKeyword(name);
    m_commands.push_back({ name, usage, description, id });
    return id;
}

std::vector<std::string> CommandInterpreter::CommandNames() const
{
    std::vector<std::string> names;
    for (const ConsoleCommand& command : m_commands)
        names.push_back(command.name);
    return names;
}

std::vector<std::string> CommandInterpreter::HelpLines() const
{
    // The usages in one column: the console font is monospaced.
    size_t width = 0;
    // Usages are padded to the longest one plus two blanks. For example, if "set [NAME [VALUE]]"
    // (18 characters) is the longest usage, "help" gets 16 blanks and "set ..." gets 2, so every
    // description starts in the same column.
    for (const ConsoleCommand& command : m_commands)
        width = std::max(width, command.usage.size());
    std::vector<std::string> lines = { "Commands (Tab completes, Up/Down recall, Page Up/Down scroll):" };
    for (const ConsoleCommand& command : m_commands)
        lines.push_back(
            "  " + command.usage + std::string(width - command.usage.size() + 2, ' ') + command.description);
    return lines;
}

void CommandInterpreter::Print(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    // The first vsnprintf uses up args, so the retry for a long line needs its own fresh copy of
    // the list.
    va_list copy;
    va_copy(copy, args);
    std::vector<char> buffer(1024);
    const int needed = std::vsnprintf(buffer.data(), buffer.size(), format, args);
    va_end(args);
    // vsnprintf returns the length it would have written. A 1500-character line gives needed =
    // 1500, so the buffer grows to 1501 for the terminator and the line is formatted again in
    // full.
    if (needed >= static_cast<int>(buffer.size())) {
        buffer.resize(static_cast<size_t>(needed) + 1);
        std::vsnprintf(buffer.data(), buffer.size(), format, copy);
    }
    va_end(copy);
    // A formatting error (a negative result) still adds a line, an empty one, and still counts as
    // printed.
    m_lines.emplace_back(needed < 0 ? "" : buffer.data());
    // The counter never goes down, even when lines are trimmed or cleared. ConsoleSession::Follow
    // compares it with its last value to learn how many lines arrived.
    ++m_printed;
    while (m_lines.size() > kMaxLines)
        m_lines.pop_front();
}

void CommandInterpreter::ExecuteLine(const char* text)
{
    if (!text)
        return;
    // HandleCommand is virtual, so the most derived layer sees the tokens first, along with the
    // raw text for commands that need it.
    TokenList tokens = m_tokenizer.Tokenize(text);
    HandleCommand(tokens, text);
}

// Whatever no layer claimed ends here and does nothing.
void CommandInterpreter::HandleCommand(TokenList&, const char*) { }
