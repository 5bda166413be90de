/*
 * Runs a table of inputs through the scanner and compares kinds and texts with the expected
 * tokens. Each case gets its own scanner with its own switches, and scans twice into the same
 * list, so leftovers in either the list or the scanner would show up as a mismatch.
 */
#include "Workgroup/Kestrum/http/HttpTokenScanner.h"

#include <gtest/gtest.h>

namespace kestrum {
namespace {

using K = HttpToken::Kind;

struct Case {
    const char* input;
    bool comments;
    bool angles;
    std::vector<HttpToken> tokens;
};

TEST(HttpTokenScanner, Tokens)
{
    // A closed empty string gives an empty Quoted token, while a lone quote gives none. The same
    // W<x> or (a) splits differently depending on the switches.
    const Case cases[] = {
        {"Basic realm=\"my realm\", nonce=abc", false, false,
         {{K::Word, "Basic"}, {K::Word, "realm"}, {K::Separator, "="}, {K::Quoted, "my realm"},
          {K::Separator, ","}, {K::Word, "nonce"}, {K::Separator, "="}, {K::Word, "abc"}}},
        {"\"a\\\"b\"", false, false, {{K::Quoted, "a\"b"}}},
        {"x=\"\"", false, false, {{K::Word, "x"}, {K::Separator, "="}, {K::Quoted, ""}}},
        {"x=\"never closed, really", false, false,
         {{K::Word, "x"}, {K::Separator, "="}, {K::Quoted, "never closed, really"}}},
        {"\"", false, false, {}},
        {"W<http://h/a>", false, true, {{K::Word, "W"}, {K::Angle, "http://h/a"}}},
        {"W<x>", false, false, {{K::Word, "W"}, {K::Separator, "<"}, {K::Word, "x"}, {K::Separator, ">"}}},
        {"(a\\)b(c) d", true, false, {{K::Comment, "a)b(c"}, {K::Word, "d"}}},
        {"(a)", false, false, {{K::Separator, "("}, {K::Word, "a"}, {K::Separator, ")"}}},
        {" \t\r\n\v\fword\n", false, false, {{K::Word, "word"}}},
        {"a\"b\"c", false, false, {{K::Word, "a"}, {K::Quoted, "b"}, {K::Word, "c"}}},
        {"<open", false, true, {{K::Angle, "open"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.input);
        HttpTokenScanner scanner(c.input);
        scanner.EnableComments(c.comments);
        scanner.EnableAngleBrackets(c.angles);
        // Starts with a token no case expects, so a Scan that merely appended would fail.
        std::vector<HttpToken> tokens{{K::Word, "stale"}};
        scanner.Scan(tokens);
        EXPECT_EQ(tokens, c.tokens);
        scanner.Scan(tokens); // a second scan starts afresh
        EXPECT_EQ(tokens, c.tokens);
    }
}

} // namespace
} // namespace kestrum
