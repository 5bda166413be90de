/*
 * Runs a character-by-character state machine over the scanner's own copy of the input. Between
 * picks a token's kind from its first character, Scan gathers the text in m_text, and Emit pushes
 * the token and goes back to the Between state. The comment and angle bracket switches are read
 * during the scan, so they must be set before it.
 */
#include "Workgroup/Kestrum/http/HttpTokenScanner.h"

#include <cstring>

namespace kestrum {

bool HttpTokenScanner::IsSeparator(char c)
{
    // strchr also matches the terminating null of its list, so '\0' is ruled out first and counts
    // as word text.
    return c != '\0' && std::strchr("()<>@,;:\\\"/[]?={}", c) != nullptr;
}

bool HttpTokenScanner::IsWhiteSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

void HttpTokenScanner::Emit(std::vector<HttpToken>& tokens)
{
    tokens.push_back({m_kind, std::move(m_text)});
    m_text.clear();
    m_state = State::Between;
}

void HttpTokenScanner::Between(char c, std::vector<HttpToken>& tokens)
{
    if (IsWhiteSpace(c))
        return;
    if (c == '"') {
        m_kind = HttpToken::Quoted;
        m_state = State::Quoted;
    } else if (c == '(' && m_comments) {
        m_kind = HttpToken::Comment;
        m_state = State::Comment;
    } else if (c == '<' && m_angles) {
        m_kind = HttpToken::Angle;
        m_state = State::Angle;
    } else if (IsSeparator(c)) {
        // With their switch off, ( and < land here as single separators.
        tokens.push_back({HttpToken::Separator, std::string(1, c)});
    } else {
        m_kind = HttpToken::Word;
        m_state = State::Word;
        m_text = c;
    }
}

void HttpTokenScanner::Scan(std::vector<HttpToken>& tokens)
{
    tokens.clear();
    m_text.clear();
    m_state = State::Between;
    for (char c : m_input) {
        switch (m_state) {
        case State::Between:
            Between(c, tokens);
            break;
        case State::Word:
            if (!IsWhiteSpace(c) && !IsSeparator(c)) {
                m_text += c;
            } else {
                Emit(tokens);
                // The character ending a word may itself start a token: in a=b, the = is emitted
                // right after a.
                Between(c, tokens);
            }
            break;
        case State::Quoted:
        case State::Comment:
        case State::Angle: {
            // An opening bracket inside is plain text, so comments don't nest: the first unescaped
            // ) closes.
            const char close = m_state == State::Quoted ? '"' : m_state == State::Comment ? ')' : '>';
            if (c == close)
                Emit(tokens);
            else if (c == '\\')
                m_state = m_state == State::Quoted    ? State::QuotedEscape
                          : m_state == State::Comment ? State::CommentEscape
                                                      : State::AngleEscape;
            else
                m_text += c;
            break;
        }
        case State::QuotedEscape:
            m_text += c;
            m_state = State::Quoted;
            break;
        case State::CommentEscape:
            m_text += c;
            m_state = State::Comment;
            break;
        case State::AngleEscape:
            m_text += c;
            m_state = State::Angle;
            break;
        }
    }
    // Input ending inside a token still yields the text so far, but a lone opening quote yields
    // nothing.
    if (!m_text.empty())
        Emit(tokens);
    m_state = State::Between;
}

} // namespace kestrum
