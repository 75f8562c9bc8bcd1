// Fuzzes Tokenizer::Tokenize with the console's keywords and a few multi-character texts registered.
#include "files/Tokenizer.h"

#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Tokenizer tokenizer;
    for (const char* word : { "set", "inc", "dec", "erase", "quit", "<=", "->", "", "\"q" })
        tokenizer.AddKeyword(word);
    tokenizer.SetEscapes(size > 0 && (data[0] & 1));
    const std::string text(reinterpret_cast<const char*>(data), size);
    TokenList tokens = tokenizer.Tokenize(text);
    // Every token consumes at least one character, so there are never more tokens than bytes.
    if (tokens.size() > size)
        std::abort();
    tokenizer.RemoveComments(tokens);
    tokenizer.RemoveLineEnds(tokens);
    return 0;
}
