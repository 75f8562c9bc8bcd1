// CommandInterpreter: printing into the line list and splitting lines into tokens.
#include "frame/CommandInterpreter.h"

#include <cstdarg>
#include <cstdio>
#include <vector>

CommandInterpreter::CommandInterpreter()
{
    m_kwSet = RegisterKeyword("set");
    m_kwInc = RegisterKeyword("inc");
    m_kwDec = RegisterKeyword("dec");
    m_kwErase = RegisterKeyword("erase");
    m_kwToggle = RegisterKeyword("toggle");
    m_kwQuit = RegisterKeyword("quit");
    m_kwHelp = RegisterKeyword("help");
    m_kwSound = RegisterKeyword("sound");
    m_kwPlay = RegisterKeyword("play");
    m_kwStop = RegisterKeyword("stop");
    m_kwLoop = RegisterKeyword("loop");
    m_kwInfo = RegisterKeyword("info");
}

int32_t CommandInterpreter::RegisterKeyword(const std::string& word)
{
    return m_tokenizer.AddKeyword(word);
}

void CommandInterpreter::Print(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    va_list copy;
    va_copy(copy, args);
    std::vector<char> buffer(1024);
    const int needed = std::vsnprintf(buffer.data(), buffer.size(), format, args);
    va_end(args);
    if (needed >= static_cast<int>(buffer.size())) {
        buffer.resize(static_cast<size_t>(needed) + 1);
        std::vsnprintf(buffer.data(), buffer.size(), format, copy);
    }
    va_end(copy);
    m_lines.emplace_back(needed < 0 ? "" : buffer.data());
    while (m_lines.size() > kMaxLines)
        m_lines.pop_front();
}

void CommandInterpreter::ExecuteLine(const char* text)
{
    if (!text)
        return;
    TokenList tokens = m_tokenizer.Tokenize(text);
    HandleCommand(tokens, text);
}

void CommandInterpreter::HandleCommand(TokenList&, const char*) { }
