/*
 * Sets a stretch of text into a width fixed by a cell count, whatever its characters measure. The
 * constructor works out that width, Fill makes the children under a character filter, and
 * CreateChild picks each child's kind or ends the stretch by returning null. Compose then folds
 * the children's candidates into one piece and keeps it, so Fill has to come before the first
 * Compose.
 */
#include "Required/Linwright/elements/JidoriElement.h"

#include "Required/Linwright/text/ParagraphTextAccess.h"

#include "Platform/Public/ICJKRunSettings.h"
#include "Platform/Public/InterfacePtr.h"

namespace linwright {

namespace {

class JidoriFilter final : public CharacterFilter {
public:
    char16_t Filter(int32_t, char16_t c) override { return JidoriCharacter(c); }
};

} // namespace

// The horizontal scale narrows the cell but not the aki: 3 cells of 20 at scale 0.5 with aki 2
// give 3 x (10 + 2) = 36.
double JidoriTargetWidth(int16_t count, const JidoriGrid& grid)
{
    return count * (grid.cellWidth * grid.horizontalScale + grid.characterAki);
}

char16_t JidoriCharacter(char16_t c) { return c == 8 || c == 9 ? char16_t(0x2003) : c; }

JidoriElement::JidoriElement(int32_t index, ParagraphTextAccess* access, ElementMaker* maker, int16_t count,
                             bool warichu, const JidoriGrid& grid)
    : CompositionElement(index), m_access(access), m_maker(maker), m_count(count), m_warichu(warichu),
      m_target(JidoriTargetWidth(count, grid))
{
}

int32_t JidoriElement::Fill(int32_t index, int32_t limit)
{
    // The filter stays on the access only until this call returns.
    ScopedCharacterFilter filter(m_access, std::make_unique<JidoriFilter>());
    return CompositionElement::Fill(index, limit);
}

std::unique_ptr<CompositionElement> JidoriElement::CreateChild(int32_t index)
{
    if (!m_maker)
        return nullptr;
    IZelUnknown* style = nullptr;
    ElementKind kind = ElementKind::kTextRun;
    if (m_access) {
        const StyleRun& run = m_access->RunAt(index);
        style = run.style.get();
        InterfacePtr<IAsianGridSettings> grid(style, IAsianGridSettings::kDefaultIID);
        InterfacePtr<IWarichuSettings> warichu(style, IWarichuSettings::kDefaultIID);
        const bool onWarichu = warichu && warichu->GetWarichu() != 0;
        // Another count or warichu state starts another element.
        if (!grid || grid->GetJidori() != m_count || onWarichu != m_warichu)
            return nullptr;
        if (run.flags & kRunTatechuyoko)
            kind = ElementKind::kTatechuyoko;
        else if ((run.flags & kRunRuby) && !(run.flags & kRunNotRubyElement))
            kind = ElementKind::kRuby;
    }
    return m_maker->Make(kind, index, style);
}

bool JidoriElement::Compose(int32_t position, BreakCandidate* out)
{
    // A negative m_position means not composed yet. The first call fixes the position and the
    // piece; later calls do not read the children again.
    if (m_position < 0) {
        m_position = position;
        BreakCandidate piece;
        int32_t at = position;
        bool stop = false;
        bool first = true;
        for (auto& child : m_children) {
            BreakCandidate c;
            while (!stop && child->Compose(at, &c)) {
                at += c.length;
                piece.length += c.length;
                piece.cls = c.cls;
                // The stretch may not break before it where its first
                // segment may not, nor after it where its last may not.
                if (first && (c.flags & kBreakNoBreakBefore))
                    piece.flags = int16_t(piece.flags | kBreakNoBreakBefore);
                // Cleared and set anew by each segment, so only the last one's mark survives.
                piece.flags = int16_t((piece.flags & ~kBreakNoBreakAfter) | (c.flags & kBreakNoBreakAfter));
                piece.metrics.Merge(c.metrics);
                first = false;
                // A forced break ends the piece, and the children after it are left out of its
                // length.
                if (c.cls >= kBreakForcedLine)
                    stop = true;
            }
            if (stop)
                break;
        }
        // The children's own widths are dropped here.
        piece.width = m_target;
        m_piece = piece;
    }
    if (position != m_position || m_piece.length <= 0)
        return false;
    *out = m_piece;
    return true;
}

} // namespace linwright
