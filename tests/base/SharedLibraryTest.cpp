// Tests of SharedLibrary: the first name that loads wins, and misses are told rather than fatal.
#include "base/SharedLibrary.h"

#include <gtest/gtest.h>

#include <cstring>

TEST(SharedLibrary, OpensTheFirstNameThatLoadsAndFindsItsSymbols)
{
    SharedLibrary library;
    // The first name cannot load, so success shows Open goes on to the next name; libc.so.6 ties
    // the test to a glibc system.
    ASSERT_TRUE(library.Open({ "libzonderik-no-such-library.so.9", "libc.so.6" })) << library.Error();
    EXPECT_TRUE(library.IsOpen());
    EXPECT_TRUE(library.Error().empty());
    using Length = size_t (*)(const char*);
    // Symbol returns an untyped address, which must be cast to strlen's own signature before it
    // can be called.
    const auto length = reinterpret_cast<Length>(library.Symbol("strlen"));
    ASSERT_NE(length, nullptr);
    EXPECT_EQ(length("zonderik"), 8u);
    EXPECT_EQ(library.Symbol("zonderik_no_such_symbol"), nullptr);
}

TEST(SharedLibrary, MissingLibraryIsToldAndLeavesNoHandle)
{
    SharedLibrary library;
    // A failed Open must leave the object unopened, with an error that names the library it tried.
    EXPECT_FALSE(library.Open({ "libzonderik-no-such-library.so.9" }));
    EXPECT_FALSE(library.IsOpen());
    EXPECT_NE(library.Error().find("libzonderik-no-such-library.so.9"), std::string::npos) << library.Error();
    EXPECT_EQ(library.Symbol("strlen"), nullptr);
    // An empty list of names opens nothing.
    EXPECT_FALSE(SharedLibrary().Open({}));
}
