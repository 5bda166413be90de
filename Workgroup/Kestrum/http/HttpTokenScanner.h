// Cuts header text into the tokens of RFC 2616 §2.2: words, single
// separators, quoted strings and, when enabled, comments and <...> parts.
// Used for authentication challenges and entity-tag lists.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace kestrum {

struct HttpToken {
    enum Kind { Word = 0, Separator = 1, Quoted = 2, Comment = 3, Angle = 4 };
    Kind kind;
    std::string text;

    bool operator==(const HttpToken&) const = default;
};

class HttpTokenScanner {
public:
    explicit HttpTokenScanner(std::string_view input) : m_input(input) {}

    void EnableComments(bool on) { m_comments = on; }
    void EnableAngleBrackets(bool on) { m_angles = on; }

    // Empties the list and appends every token of the input.
    void Scan(std::vector<HttpToken>& tokens);

    static bool IsSeparator(char c);
    static bool IsWhiteSpace(char c);

private:
    enum class State { Between, Word, Quoted, QuotedEscape, Comment, CommentEscape, Angle, AngleEscape };

    void Between(char c, std::vector<HttpToken>& tokens);
    void Emit(std::vector<HttpToken>& tokens);

    std::string m_input;
    bool m_comments = false;
    bool m_angles = false;
    State m_state = State::Between;
    HttpToken::Kind m_kind = HttpToken::Word;
    std::string m_text;
};

} // namespace kestrum
