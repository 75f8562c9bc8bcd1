// Tokenizer: splits a line of text into identifiers, keywords, numbers, strings, punctuation and comments.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

// Token types below 8; registered keywords and punctuation use their id (8 and up).
enum TokenType : int32_t {
    TOKEN_IDENTIFIER = 1, // identifier that is not a registered keyword
    TOKEN_INTEGER = 2, // digits only; intValue holds the number
    TOKEN_FLOAT = 3, // digits and points; floatValue holds the number
    TOKEN_STRING = 4, // text between double quotes, escapes resolved
    TOKEN_ERROR = 5, // an unregistered character, or a string broken by a line end
    TOKEN_LINE_END = 6, // text "\n"
    TOKEN_COMMENT = 7, // the comment with its opening marks; a block comment ends with "*/"
    TOKEN_FIRST_KEYWORD = 8,
};

// Ids of the punctuation registered at construction.
enum PunctuationId : int32_t {
    PUNCT_LPAREN = 8,
    PUNCT_RPAREN,
    PUNCT_LBRACKET,
    PUNCT_RBRACKET,
    PUNCT_LBRACE,
    PUNCT_RBRACE,
    PUNCT_COLON,
    PUNCT_DOT,
    PUNCT_PLUS,
    PUNCT_MINUS,
    PUNCT_SEMICOLON,
    PUNCT_COMMA,
    PUNCT_STAR,
    PUNCT_SLASH,
    PUNCT_BAR,
    PUNCT_HASH,
    PUNCT_EQUALS,
    PUNCT_LESS,
    PUNCT_GREATER,
    PUNCT_BANG,
};

struct Token {
    int32_t type = 0;
    std::string text;
    int32_t intValue = 0; // type 2 only
    float floatValue = 0.0f; // type 3 only
};

using TokenList = std::vector<Token>;

class Tokenizer {
public:
    // Registers the punctuation table; backslash escapes in strings are on.
    Tokenizer();
    Tokenizer(const Tokenizer&) = default;
    Tokenizer& operator=(const Tokenizer&) = default;

    virtual ~Tokenizer() = default;
    // Registers text with id = (largest id so far) + 1, or counts one more use of a
    // registered text and returns its id. Ids are never below 8.
    virtual int32_t AddKeyword(const std::string& text);
    virtual TokenList Tokenize(const std::string& text);
    virtual void RemoveLineEnds(TokenList& tokens);
    virtual void RemoveComments(TokenList& tokens);
    // Registers text with the given id, or counts one more use of a registered text
    // and returns its existing id.
    virtual int32_t AddKeywordWithId(int32_t id, const std::string& text);
    // Registers the punctuation table when no text is registered yet.
    virtual void RegisterPunctuation();

    void SetEscapes(bool on) { m_escapes = on; }
    bool Escapes() const { return m_escapes; }
    // Id of a registered text, or 0.
    int32_t KeywordId(const std::string& text) const;
    // Registrations of a text so far, 0 when it is not registered.
    int32_t KeywordUses(const std::string& text) const;

    static bool IsIdentifierChar(unsigned char c);

private:
    // The scanner's phases that read the keyword table or the escape setting: each reads
    // one token starting at pos into tokens and returns the position after it.
    size_t ScanToken(const std::string& text, size_t pos, TokenList& tokens) const;
    size_t ScanString(const std::string& text, size_t pos, TokenList& tokens) const;
    size_t ScanWord(const std::string& text, size_t pos, TokenList& tokens) const;
    // A registered text, else one character as an error token.
    size_t ScanPunctuation(const std::string& text, size_t pos, TokenList& tokens) const;

    struct Keyword {
        int32_t id = 0;
        int32_t uses = 0;
    };
    // Ordered byte-wise (std::string compares as unsigned char), case-sensitive.
    std::map<std::string, Keyword> m_keywords;
    bool m_escapes = true;
};
