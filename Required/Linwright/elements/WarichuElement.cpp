/*
 * Turns a stretch of warichu text into a single break candidate for the line around it. Fill
 * gathers the children while the styles keep warichu on, with control characters replaced and
 * advances scaled. The first Compose call runs LayOut, which passes the children's candidates to
 * the WarichuLayout, deals them to lines, looks for splits and stores the summary; later calls
 * only hand out that stored piece. Fill therefore has to come before Compose, since children added
 * afterwards would not reach the layout.
 */
#include "Required/Linwright/elements/WarichuElement.h"

#include "Required/Linwright/text/ParagraphTextAccess.h"

#include "Platform/Public/ICJKRunSettings.h"
#include "Platform/Public/InterfacePtr.h"

#include <algorithm>
#include <cmath>

namespace linwright {

namespace {

class WarichuFilter final : public CharacterFilter {
public:
    char16_t Filter(int32_t, char16_t c) override { return WarichuCharacter(c); }
};

} // namespace

WarichuValues WarichuValuesOf(IZelUnknown* style)
{
    WarichuValues v;
    InterfacePtr<IWarichuSettings> w(style, IWarichuSettings::kDefaultIID);
    if (!w)
        return v;
    // A line count of 0 or less is raised to 1; the size is taken as it is, and Fill skips scaling
    // when it is not above 0.
    v.lines = std::max<int16_t>(w->GetLines(), 1);
    v.size = w->GetSize();
    v.minCharsBefore = w->GetMinCharsBefore();
    v.minCharsAfter = w->GetMinCharsAfter();
    v.alignment = w->GetAlignment();
    return v;
}

bool WarichuStartsGroup(ParagraphTextAccess* access, int32_t index)
{
    // Answering here first keeps index - 1 inside the paragraph when the run before is looked up
    // below.
    if (!access || index <= 0 || index <= access->ParagraphStart())
        return true;
    InterfacePtr<IWarichuSettings> before(access->RunAt(index - 1).style.get(), IWarichuSettings::kDefaultIID);
    return !before || before->GetWarichu() == 0;
}

char16_t WarichuCharacter(char16_t c)
{
    if (c == 0x0007)
        return 0xfeff;
    if (c == 8 || c == 9)
        return 0x2003;
    return c;
}

WarichuElement::WarichuElement(int32_t index, ParagraphTextAccess* access, ElementMaker* maker,
                               const WarichuValues& values, bool startsGroup)
    : CompositionElement(index), m_access(access), m_maker(maker), m_values(values), m_layout(values.lines),
      m_startsGroup(startsGroup)
{
}

int32_t WarichuElement::Fill(int32_t index, int32_t limit)
{
    // The filter has to be set up before the base class fills the children, or they would read the
    // unreplaced characters.
    ScopedCharacterFilter filter(m_access, std::make_unique<WarichuFilter>());
    const int32_t filled = CompositionElement::Fill(index, limit);
    // The note's text at its reduced size (a size not above 0 keeps the
    // text's own).
    if (m_values.size > 0 && std::fabs(m_values.size - 1) > 1e-8)
        for (auto& child : m_children) {
            double width = 0;
            child->ScaleAdvances(m_values.size, &width);
        }
    return filled;
}

std::unique_ptr<CompositionElement> WarichuElement::CreateChild(int32_t index)
{
    if (!m_maker)
        return nullptr;
    IZelUnknown* style = nullptr;
    ElementKind kind = ElementKind::kTextRun;
    if (m_access) {
        const StyleRun& run = m_access->RunAt(index);
        style = run.style.get();
        InterfacePtr<IWarichuSettings> warichu(style, IWarichuSettings::kDefaultIID);
        if (!warichu || warichu->GetWarichu() == 0)
            return nullptr; // the note ends where warichu does
        if ((run.flags & kRunRuby) && !(run.flags & kRunNotRubyElement))
            kind = ElementKind::kRuby;
    }
    return m_maker->Make(kind, index, style);
}

void WarichuElement::LayOut(int32_t position)
{
    int32_t at = position;
    bool stop = false;
    for (auto& child : m_children) {
        BreakCandidate c;
        while (!stop && child->Compose(at, &c)) {
            at += c.length;
            // Append comes first in the test, so the candidate that ends the collection, such as a
            // paragraph end, is still recorded.
            if (!m_layout.Append(c) || c.cls >= kBreakParagraphEnd || m_layout.Full())
                stop = true;
        }
        if (stop)
            break;
    }
    m_layout.ComputeLines();
    if (m_layout.ForcedEnds() == 0)
        FindWarichuSplits(m_layout, m_values.minCharsBefore, m_values.minCharsAfter, 0, m_splits);
    m_piece = m_layout.Summary();
    m_piece.flags = int16_t(m_piece.flags | kBreakJapanese400 | (m_startsGroup ? kBreakJapanese800 : 0));
    m_laidOut = true;
}

bool WarichuElement::Compose(int32_t position, BreakCandidate* out)
{
    if (!m_laidOut) {
        // The first position asked for becomes the note's place; an empty note is also marked as
        // laid out and then fails the length test below.
        m_position = position;
        LayOut(position);
    }
    if (position != m_position || m_piece.length <= 0)
        return false;
    *out = m_piece;
    return true;
}

std::optional<int16_t> WarichuElement::FirstClass() const
{
    return m_children.empty() ? std::nullopt : std::optional<int16_t>(12);
}

std::optional<int16_t> WarichuElement::LastClass() const
{
    return m_children.empty() ? std::nullopt : std::optional<int16_t>(12);
}

} // namespace linwright
