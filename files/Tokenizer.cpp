// Tokenizer: keyword table and the single-pass scanner, one phase per kind of token.
#include "files/Tokenizer.h"

#include "base/Codepage.h"
#include "base/Debug.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>

namespace {

// The order sets the ids: RegisterPunctuation numbers them from PUNCT_LPAREN, so "(" gets 8 and
// "!" gets 27, matching the order of PunctuationId.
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
        // The sum is kept in 64 bits and checked after every digit, so it never passes INT32_MAX
        // by more than one step; "3000000000" returns INT32_MAX at its last digit.
        value = value * 10 + (c - '0');
        if (value > INT32_MAX)
            return INT32_MAX;
    }
    return static_cast<int32_t>(value);
}

bool StartsWith(const std::string& text, size_t pos, const char* prefix)
{
    // compare clamps the length to what is left of the text, so a tail shorter than the prefix
    // simply does not match.
    return text.compare(pos, std::char_traits<char>::length(prefix), prefix) == 0;
}

Token* AddToken(TokenList& tokens, int32_t type, std::string text)
{
    Token t;
    t.type = type;
    t.text = std::move(text);
    tokens.push_back(std::move(t));
    // The pointer is to the list's last element and stays valid only until the next token is
    // added.
    return &tokens.back();
}

// The scanner's phases that need no keywords: each reads one token starting at pos and
// returns the position after it.

size_t ScanLineComment(const std::string& text, size_t pos, TokenList& tokens)
{
    // The comment stops before the line end, which the next call scans as a line end token of its
    // own.
    size_t end = pos;
    while (end < text.size() && !IsLineEnd(text[end]))
        ++end;
    AddToken(tokens, TOKEN_COMMENT, text.substr(pos, end - pos));
    return end;
}

size_t ScanBlockComment(const std::string& text, size_t pos, TokenList& tokens)
{
    const size_t close = text.find("*/", pos + 2);
    const size_t end = close == std::string::npos ? text.size() : close;
    // The text always ends with "*/", also for a comment cut off by the end of the text.
    AddToken(tokens, TOKEN_COMMENT, text.substr(pos, end - pos) + "*/");
    return close == std::string::npos ? text.size() : close + 2;
}

size_t ScanLineEnd(const std::string& text, size_t pos, TokenList& tokens)
{
    AddToken(tokens, TOKEN_LINE_END, "\n");
    // "\r\n" counts as one line end; a lone "\r" or "\n" counts as one each; all give the text
    // "\n".
    const bool crlf = text[pos] == '\r' && pos + 1 < text.size() && text[pos + 1] == '\n';
    return pos + (crlf ? 2 : 1);
}

size_t ScanNumber(const std::string& text, size_t pos, TokenList& tokens)
{
    size_t end = pos;
    bool point = false;
    // Any number of points is taken: "1.2.3" is one float token, and strtof reads its value from
    // the prefix "1.2".
    while (end < text.size() && (IsDigit(text[end]) || text[end] == '.')) {
        point = point || text[end] == '.';
        ++end;
    }
    Token* t = AddToken(tokens, point ? TOKEN_FLOAT : TOKEN_INTEGER, text.substr(pos, end - pos));
    if (point)
        t->floatValue = std::strtof(t->text.c_str(), nullptr); // saturates to infinity
    else
        t->intValue = DecimalValue(t->text);
    return end;
}

} // namespace

Tokenizer::Tokenizer()
{
    // The table is still empty here, so the guard in RegisterPunctuation lets the punctuation in.
    RegisterPunctuation();
}

bool Tokenizer::IsIdentifierChar(unsigned char c)
{
    // Besides ASCII letters, digits and the underscore, seven single byte values above 0x7F also
    // count as identifier characters.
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
    // With only the punctuation registered, the largest id is 27 and the first AddKeyword gets 28.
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
    // The id is taken as given, without comparing it to ids already in use, so two texts can end
    // up with one id.
    m_keywords.emplace(text, Keyword { id, 1 });
    return id;
}

void Tokenizer::RegisterPunctuation()
{
    // A table that already holds texts is left as it is, so a second call does not reset ids or
    // use counts.
    if (!m_keywords.empty())
        return;
    int32_t id = PUNCT_LPAREN;
    for (const char* text : kPunctuation)
        AddKeywordWithId(id++, text);
}

int32_t Tokenizer::KeywordId(const std::string& text) const
{
    const auto it = m_keywords.find(text);
    // No token type is 0, so 0 cannot be mistaken for a registered id.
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
    size_t pos = 0;
    // Every phase returns a position past pos, so the loop always moves on and ends.
    while (pos < text.size())
        pos = ScanToken(text, pos, tokens);
    return tokens;
}

size_t Tokenizer::ScanToken(const std::string& text, size_t pos, TokenList& tokens) const
{
    const char c = text[pos];
    // Spaces and tabs only separate tokens and make none.
    if (c == ' ' || c == '\t')
        return pos + 1;
    if (c == '"')
        return ScanString(text, pos, tokens);
    if (StartsWith(text, pos, "//"))
        return ScanLineComment(text, pos, tokens);
    if (StartsWith(text, pos, "/*"))
        return ScanBlockComment(text, pos, tokens);
    if (IsLineEnd(c))
        return ScanLineEnd(text, pos, tokens);
    if (IsDigit(c))
        return ScanNumber(text, pos, tokens);
    if (IsIdentifierChar(static_cast<unsigned char>(c)))
        return ScanWord(text, pos, tokens);
    return ScanPunctuation(text, pos, tokens);
}

size_t Tokenizer::ScanString(const std::string& text, size_t pos, TokenList& tokens) const
{
    const size_t n = text.size();
    std::string value;
    size_t i = pos + 1;
    while (i < n && text[i] != '"') {
        const char s = text[i];
        if (IsLineEnd(s)) {
            // The line end itself is scanned again as a line end token.
            Debug() << "Tokenizer: Fehler! Zeilenumbruch innerhalb einer Konstanten!\n"
                    << "\"" << value << "...\n";
            // The constant so far becomes an error token, and i is left on the line end.
            AddToken(tokens, TOKEN_ERROR, std::move(value));
            return i;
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
    // Without a closing quote the string runs to the end of the text and is still a string token.
    if (i < n)
        ++i; // the closing quote
    AddToken(tokens, TOKEN_STRING, std::move(value));
    return i;
}

size_t Tokenizer::ScanWord(const std::string& text, size_t pos, TokenList& tokens) const
{
    size_t end = pos;
    while (end < text.size() && IsIdentifierChar(static_cast<unsigned char>(text[end])))
        ++end;
    std::string word = text.substr(pos, end - pos);
    const auto it = m_keywords.find(word);
    // A word registered as a keyword takes that id; otherwise it is an identifier.
    AddToken(tokens, it != m_keywords.end() ? it->second.id : TOKEN_IDENTIFIER, std::move(word));
    return end;
}

size_t Tokenizer::ScanPunctuation(const std::string& text, size_t pos, TokenList& tokens) const
{
    // The keywords are tried in map order and the first match wins, so a registered text shadows
    // longer ones it begins: after registering "<=", the input "<=" still gives "<" and then "=",
    // since "<" sorts first.
    for (const auto& [registered, keyword] : m_keywords) {
        // An empty registered text would match without moving on; it never matches.
        if (!registered.empty() && text.compare(pos, registered.size(), registered) == 0) {
            AddToken(tokens, keyword.id, registered);
            return pos + registered.size();
        }
    }
    // A character that matches nothing becomes a one-character error token and scanning goes on
    // with the next.
    AddToken(tokens, TOKEN_ERROR, std::string(1, text[pos]));
    return pos + 1;
}
