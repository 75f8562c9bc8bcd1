// CommandInterpreter: the console's base - the line list, the keyword table and the command dispatch.
#pragma once

#include "files/Tokenizer.h"

#include <cstdint>
#include <deque>
#include <string>

// Console lines are kept oldest first; after each Print at most kMaxLines remain.
class CommandInterpreter {
public:
    static constexpr size_t kMaxLines = 49;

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
    int32_t RegisterKeyword(const std::string& word);
    const std::deque<std::string>& Lines() const { return m_lines; }

protected:
    std::deque<std::string> m_lines;
    Tokenizer m_tokenizer;
    // Keyword ids of the frame's commands, registered in this order.
    int32_t m_kwSet = 0, m_kwInc = 0, m_kwDec = 0, m_kwErase = 0, m_kwToggle = 0, m_kwQuit = 0, m_kwHelp = 0,
            m_kwSound = 0, m_kwPlay = 0, m_kwStop = 0, m_kwLoop = 0, m_kwInfo = 0;
};
