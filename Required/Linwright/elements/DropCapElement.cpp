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
    // The children take the drop cap's characters and no more (a text run
    // would go on to its word's end).
    m_fillStart = index;
    const int32_t end = index + limit;
    int32_t at = index;
    while (at < end) {
        std::unique_ptr<CompositionElement> child = CreateChild(at);
        if (!child)
            break;
        const int32_t n = child->FillExactly(at, end - at);
        if (n <= 0)
            break;
        m_children.push_back(std::move(child));
        at += n;
    }
    return at - index;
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

bool DropCapElement::Measure(DropCapGeometry* out)
{
    if (!m_fonts || !m_access || m_taken.characters <= 0)
        return false;
    IZelUnknown* cap = m_access->RunAt(m_index).style.get();
    const int32_t after = m_index + m_taken.characters;
    IZelUnknown* body = after < m_access->ParagraphEnd() ? m_access->RunAt(after).style.get() : cap;
    // Capitals measure a drop cap of Roman characters; any other character
    // (CJK in the Japanese composers) the em box.
    bool roman = true;
    for (int32_t i = m_index; i < after && m_japanese; ++i)
        roman = roman && m_access->CharAt(i) < 0x1100;
    DropCapGeometryInput in;
    in.lines = m_lines;
    in.unitHeight = m_fonts->UnitHeight(cap, roman);
    in.capSize = m_fonts->PointSize(cap);
    in.bodySize = m_fonts->PointSize(body);
    in.bodyLeading = m_fonts->Leading(body);
    if (!ComputeDropCapGeometry(in, out))
        return false;
    IZelUnknown* last = m_access->RunAt(after - 1).style.get();
    m_spaceAfter = m_fonts->SpaceAfter(last);
    return true;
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
        // The characters at the block's size: their records scaled from the
        // block's start, the tracking after the last one replaced by the
        // space after (kept at the text's size).
        DropCapGeometry g;
        if (Measure(&g)) {
            m_geometry = g;
            piece.width = 0;
            for (auto& child : m_children) {
                double w = 0;
                piece.width += child->ScaleAdvances(g.scale, &w) ? w : child->NaturalWidth();
            }
        } else {
            m_spaceAfter = 0;
        }
        // Whatever its children allowed inside, the block is set whole; a
        // drop cap that is the start of a word is not parted from the rest
        // of it.
        piece.width += m_spaceAfter;
        const int32_t end = m_index + m_taken.characters;
        auto inWord = [](char16_t c) { return c != u' ' && c != 0xa0 && c != 9 && c != 10 && c != 13 && c != 0x200b; };
        if (m_access && m_taken.characters > 0 && end < m_access->ParagraphEnd() &&
            inWord(m_access->CharAt(end - 1)) && inWord(m_access->CharAt(end)))
            piece.flags |= kBreakNoBreakAfter;
        m_piece = piece;
    }
    if (position != m_position || m_piece.length <= 0)
        return false;
    *out = m_piece;
    return true;
}

} // namespace linwright
