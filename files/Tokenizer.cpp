// Tokenizer: keyword table and the single-pass scanner.
#include "files/Tokenizer.h"

#include "base/Codepage.h"
#include "base/Debug.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>

namespace {

const char* const kPunctuation[]
    = { "(", ")", "[", "]", "{", "}", ":", ".", "+", "-", ";", ",", "*", "/", "|", "#", "=", "<", ">", "!" };

bool IsLineEnd(char c)
{
    return c == '\r' || c == '\n';
}

// Decimal digits read as a 32-bit integer; values past the range saturate.
int32_t DecimalValue(const std::string& digits)
{
    int64_t value = 0;
    for (char c : digits) {
        value = value * 10 + (c - '0');
        if (value > INT32_MAX)
            return INT32_MAX;
    }
    return static_cast<int32_t>(value);
}

} // namespace

Tokenizer::Tokenizer()
{
    RegisterPunctuation();
}

bool Tokenizer::IsIdentifierChar(unsigned char c)
{
    return c == '_' || IsDigit(static_cast<char>(c)) || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == 0xE4
        || c == 0xF6 || c == 0xFC || c == 0xC4 || c == 0xD6 || c == 0xDC || c == 0xDF;
}

int32_t Tokenizer::AddKeyword(const std::string& text)
{
    auto it = m_keywords.find(text);
    if (it != m_keywords.end()) {
        ++it->second.uses;
        return it->second.id;
    }
    // Ids below 8 are the fixed token types, so an empty table starts at 8.
    int32_t largest = TOKEN_FIRST_KEYWORD - 1;
    for (const auto& [name, keyword] : m_keywords)
        largest = std::max(largest, keyword.id);
    const int32_t id = largest + 1;
    m_keywords.emplace(text, Keyword { id, 1 });
    return id;
}

int32_t Tokenizer::AddKeywordWithId(int32_t id, const std::string& text)
{
    auto it = m_keywords.find(text);
    if (it != m_keywords.end()) {
        ++it->second.uses;
        return it->second.id;
    }
    m_keywords.emplace(text, Keyword { id, 1 });
    return id;
}

void Tokenizer::RegisterPunctuation()
{
    if (!m_keywords.empty())
        return;
    int32_t id = PUNCT_LPAREN;
    for (const char* text : kPunctuation)
        AddKeywordWithId(id++, text);
}

int32_t Tokenizer::KeywordId(const std::string& text) const
{
    const auto it = m_keywords.find(text);
    return it == m_keywords.end() ? 0 : it->second.id;
}

int32_t Tokenizer::KeywordUses(const std::string& text) const
{
    const auto it = m_keywords.find(text);
    return it == m_keywords.end() ? 0 : it->second.uses;
}

void Tokenizer::RemoveLineEnds(TokenList& tokens)
{
    std::erase_if(tokens, [](const Token& t) { return t.type == TOKEN_LINE_END; });
}

void Tokenizer::RemoveComments(TokenList& tokens)
{
    std::erase_if(tokens, [](const Token& t) { return t.type == TOKEN_COMMENT; });
}

TokenList Tokenizer::Tokenize(const std::string& text)
{
    TokenList tokens;
    const size_t n = text.size();
    size_t i = 0;
    auto add = [&tokens](int32_t type, std::string tokenText) {
        Token t;
        t.type = type;
        t.text = std::move(tokenText);
        tokens.push_back(std::move(t));
        return &tokens.back();
    };

    while (i < n) {
        const char c = text[i];
        const unsigned char u = static_cast<unsigned char>(c);

        if (c == ' ' || c == '\t') {
            ++i;
            continue;
        }

        if (c == '"') {
            std::string value;
            bool broken = false;
            ++i;
            while (i < n && text[i] != '"') {
                const char s = text[i];
                if (IsLineEnd(s)) {
                    broken = true; // the line end itself is scanned again as a line end token
                    break;
                }
                if (s == '\\' && m_escapes) {
                    if (i + 1 >= n) { // a lone backslash at the end of the text ends the constant
                        ++i;
                        break;
                    }
                    const char e = text[i + 1];
                    value += e == 'n' ? '\n' : e == 'r' ? '\r' : e == 't' ? '\t' : e;
                    i += 2;
                    continue;
                }
                value += s;
                ++i;
            }
            if (broken) {
                Debug() << "Tokenizer: Fehler! Zeilenumbruch innerhalb einer Konstanten!\n"
                        << "\"" << value << "...\n";
                add(TOKEN_ERROR, std::move(value));
                continue;
            }
            if (i < n)
                ++i; // the closing quote
            add(TOKEN_STRING, std::move(value));
            continue;
        }

        if (c == '/' && i + 1 < n && text[i + 1] == '/') {
            size_t end = i;
            while (end < n && !IsLineEnd(text[end]))
                ++end;
            add(TOKEN_COMMENT, text.substr(i, end - i));
            i = end;
            continue;
        }

        if (c == '/' && i + 1 < n && text[i + 1] == '*') {
            const size_t close = text.find("*/", i + 2);
            const size_t end = close == std::string::npos ? n : close;
            // The text always ends with "*/", also for a comment cut off by the end of the text.
            add(TOKEN_COMMENT, text.substr(i, end - i) + "*/");
            i = close == std::string::npos ? n : close + 2;
            continue;
        }

        if (IsLineEnd(c)) {
            i += (c == '\r' && i + 1 < n && text[i + 1] == '\n') ? 2 : 1;
            add(TOKEN_LINE_END, "\n");
            continue;
        }

        if (IsDigit(c)) {
            size_t end = i;
            bool point = false;
            while (end < n && (IsDigit(text[end]) || text[end] == '.')) {
                point = point || text[end] == '.';
                ++end;
            }
            Token* t = add(point ? TOKEN_FLOAT : TOKEN_INTEGER, text.substr(i, end - i));
            if (point)
                t->floatValue = std::strtof(t->text.c_str(), nullptr); // saturates to infinity
            else
                t->intValue = DecimalValue(t->text);
            i = end;
            continue;
        }

        if (IsIdentifierChar(u)) {
            size_t end = i;
            while (end < n && IsIdentifierChar(static_cast<unsigned char>(text[end])))
                ++end;
            std::string word = text.substr(i, end - i);
            const auto it = m_keywords.find(word);
            add(it != m_keywords.end() ? it->second.id : TOKEN_IDENTIFIER, std::move(word));
            i = end;
            continue;
        }

        bool matched = false;
        for (const auto& [registered, keyword] : m_keywords) {
            // An empty registered text would match without moving on; it never matches.
            if (!registered.empty() && text.compare(i, registered.size(), registered) == 0) {
                add(keyword.id, registered);
                i += registered.size();
                matched = true;
                break;
            }
        }
        if (matched)
            continue;

        add(TOKEN_ERROR, std::string(1, c));
        ++i;
    }
    return tokens;
}
