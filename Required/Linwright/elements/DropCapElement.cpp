#include "Required/Linwright/elements/DropCapElement.h"

#include "Required/Linwright/text/ParagraphTextAccess.h"

#include <algorithm>

namespace linwright {

namespace {

class DropCapSpaceFilter final : public CharacterFilter {
public:
    DropCapSpaceFilter(int32_t start, int32_t count) : m_start(start), m_count(count) {}
    char16_t Filter(int32_t index, char16_t c) override { return DropCapCharacter(c, index, m_start, m_count); }

private:
    int32_t m_start, m_count;
};

} // namespace

DropCapElement::DropCapElement(int32_t index, ParagraphTextAccess* access, ElementMaker* maker, int16_t characters,
                               int16_t lines, bool japanese, bool vertical)
    : CompositionElement(index), m_access(access), m_maker(maker), m_characters(characters), m_lines(lines),
      m_japanese(japanese), m_vertical(vertical)
{
}

int32_t DropCapElement::Fill(int32_t index, int32_t limit)
{
    if (!m_access)
        return 0;
    m_taken = CountDropCapCharacters([this](int32_t i) { return m_access->CharAt(i); }, index,
                                     m_access->ParagraphEnd(), m_characters);
    limit = limit < 0 ? m_taken.characters : std::min(limit, m_taken.characters);
    if (limit <= 0)
        return 0;
    ScopedCharacterFilter filter(m_access, std::make_unique<DropCapSpaceFilter>(index, m_characters));
    return CompositionElement::Fill(index, limit);
}

std::unique_ptr<CompositionElement> DropCapElement::CreateChild(int32_t index)
{
    if (!m_maker || !m_access || index >= m_index + m_taken.characters)
        return nullptr;
    const StyleRun& run = m_access->RunAt(index);
    ElementKind kind = ElementKind::kTextRun;
    if (m_japanese) {
        if (m_vertical && (run.flags & kRunTatechuyoko))
            kind = ElementKind::kTatechuyoko;
        else if ((run.flags & kRunRuby) && !(run.flags & kRunNotRubyElement))
            kind = ElementKind::kRuby;
    }
    return m_maker->Make(kind, index, run.style.get());
}

bool DropCapElement::Compose(int32_t position, BreakCandidate* out)
{
    if (m_position < 0) {
        m_position = position;
        BreakCandidate piece;
        int32_t at = position;
        for (auto& child : m_children) {
            BreakCandidate c;
            while (child->Compose(at, &c) && c.length > 0) {
                at += c.length;
                piece.length += c.length;
                piece.width += c.width;
                piece.cls = c.cls;
                piece.metrics.Merge(c.metrics);
            }
        }
        // Whatever its children allowed inside, the block is set whole.
        piece.width += m_spaceAfter;
        m_piece = piece;
    }
    if (position != m_position || m_piece.length <= 0)
        return false;
    *out = m_piece;
    return true;
}

} // namespace linwright
