// The composite behaviours of composition elements, the element factory's
// decision and the paragraph's root element.
#include "Required/Linwright/elements/CompositionElement.h"

#include "Required/Linwright/text/ParagraphTextAccess.h"

#include "Platform/Public/ICJKRunSettings.h"
#include "Platform/Public/IRunStyle.h"
#include "Platform/Public/InterfacePtr.h"

#include <algorithm>
#include <new>

namespace linwright {

// Each child starts where the one before it stopped, and the sum of their counts is the result.
// From index 5 with no limit, children filling 3 and 4 characters start at 5 and 8, and 7 is
// returned. With a negative limit the loop ends only through a null child or one that fills
// nothing.
int32_t CompositionElement::Fill(int32_t index, int32_t limit)
{
    m_fillStart = index;
    int32_t at = index;
    while (limit < 0 || at < limit) {
        std::unique_ptr<CompositionElement> child = CreateChild(at);
        if (!child)
            break;
        const int32_t n = child->Fill(at, limit);
        if (n <= 0)
            break; // a child that fills nothing ends the fill (and goes)
        // The child must be in the list before the next CreateChild call: the root takes an empty
        // list as the sign that a drop cap may still begin.
        m_children.push_back(std::move(child));
        at += n;
    }
    return at - index;
}

void CompositionElement::ShapeText()
{
    for (auto& c : m_children)
        c->ShapeText();
}

// The index goes to every child unchanged; only x moves. Widths 10 and 15 placed from x = 100 put
// the children at 100 and 110.
void CompositionElement::SetPosition(int32_t index, double x)
{
    for (auto& c : m_children) {
        c->SetPosition(index, x);
        x += c->NaturalWidth();
    }
}

bool CompositionElement::Output()
{
    // Stays false without children. A false answer does not stop the loop, so the later children
    // still hand over their glyphs.
    bool answer = false;
    for (auto& c : m_children)
        answer = c->Output();
    return answer;
}

int32_t CompositionElement::CharacterCount() const
{
    int32_t n = 0;
    for (const auto& c : m_children)
        n += c->CharacterCount();
    return n;
}

// Only the front child is asked: if it has no class the result is none, even when a later child
// has one.
std::optional<int16_t> CompositionElement::FirstClass() const
{
    if (m_children.empty())
        return std::nullopt;
    return m_children.front()->FirstClass();
}

std::optional<int16_t> CompositionElement::LastClass() const
{
    if (m_children.empty())
        return std::nullopt;
    return m_children.back()->LastClass();
}

double CompositionElement::NaturalWidth() const
{
    double w = 0;
    for (const auto& c : m_children)
        w += c->NaturalWidth();
    return w;
}

bool CompositionElement::EndsLineFromFirst() const
{
    for (const auto& c : m_children)
        if (c->EndsLine())
            return true;
    return false;
}

bool CompositionElement::EndsLineFromLast() const
{
    for (auto it = m_children.rbegin(); it != m_children.rend(); ++it)
        if ((*it)->EndsLine())
            return true;
    return false;
}

// The order of the tests is the precedence, since a run can meet several of them at once.
std::optional<ElementKind> ChooseElementKind(bool first, bool japanese, bool vertical, const ElementStyleFacts& facts)
{
    // A drop cap of one line fails here and goes on to the later tests. A Japanese warichu run at
    // the paragraph start also passes on, and becomes warichu.
    if (first && facts.dropCapCharacters >= 1 && facts.dropCapLines >= 2 && !(japanese && facts.warichu))
        return ElementKind::kDropCap;
    if (!japanese)
        return ElementKind::kTextRun;
    // Comes after the Roman return, so a missing style ends the sequence only for Japanese text.
    if (!facts.hasStyle)
        return std::nullopt;
    // Warichu first: a run with warichu and ruby is set as warichu.
    if (facts.warichu)
        return ElementKind::kWarichu;
    if (facts.jidori != 0)
        return ElementKind::kJidori;
    // In horizontal text the tatechuyoko flag is passed over, and the run can still become ruby or
    // plain text.
    if (vertical && (facts.runFlags & kRunTatechuyoko))
        return ElementKind::kTatechuyoko;
    if ((facts.runFlags & kRunRuby) && !(facts.runFlags & kRunNotRubyElement))
        return ElementKind::kRuby;
    return ElementKind::kTextRun;
}

bool DropCapQuery::DropCap(IZelUnknown* style, int16_t* characters, int16_t* lines)
{
    *characters = 0;
    *lines = 0;
    InterfacePtr<ICompositionStyle> composition(style, ICompositionStyle::kDefaultIID);
    if (!composition)
        return false;
    *characters = composition->GetDropCapCharacters();
    *lines = composition->GetDropCapLines();
    // The values stay written when this is false: 3 characters with 0 lines leaves 3 and 0.
    // FactsAt ignores the answer and leaves the thresholds to ChooseElementKind.
    return *characters > 0 && *lines > 0;
}

std::unique_ptr<CompositionElement> ElementMaker::Make(ElementKind kind, int32_t index, IZelUnknown*)
{
    // A failed allocation gives null instead of throwing, which callers treat as the end of the
    // elements.
    return std::unique_ptr<CompositionElement>(new (std::nothrow) PendingElement(kind, index));
}

// The fallback pointers aim at this object's own members; they stay valid because the base forbids
// copying.
ParagraphElement::ParagraphElement(ParagraphTextAccess* access, int32_t japanese, int16_t vertical,
                                   ElementMaker* maker, DropCapQuery* dropCaps)
    : CompositionElement(0), m_access(access), m_japanese(japanese), m_vertical(vertical),
      m_maker(maker ? maker : &m_defaultMaker), m_dropCaps(dropCaps ? dropCaps : &m_defaultDropCaps)
{
}

void ParagraphElement::PrepareParagraph(int32_t index, int32_t paragraphStart)
{
    // Clearing and setting the paragraph start must come before Fill, because CreateChild reads
    // both to decide whether a drop cap is possible.
    ClearChildren();
    m_paragraphStart = paragraphStart;
    m_index = index;
    m_current = 0;
    Fill(index, -1);
}

ElementStyleFacts ParagraphElement::FactsAt(int32_t index, bool readDropCap)
{
    ElementStyleFacts facts;
    if (!m_access)
        return facts;
    const StyleRun& run = m_access->RunAt(index);
    IZelUnknown* style = run.style.get();
    facts.hasStyle = style != nullptr;
    facts.runFlags = run.flags;
    // The run's flags are already recorded here; the settings below need a style to be read from.
    if (!style)
        return facts;
    if (readDropCap)
        m_dropCaps->DropCap(style, &facts.dropCapCharacters, &facts.dropCapLines);
    if (m_japanese) {
        if (InterfacePtr<IWarichuSettings> warichu(style, IWarichuSettings::kDefaultIID); warichu)
            facts.warichu = warichu->GetWarichu() != 0;
        if (InterfacePtr<IAsianGridSettings> grid(style, IAsianGridSettings::kDefaultIID); grid)
            facts.jidori = grid->GetJidori();
    }
    return facts;
}

std::unique_ptr<CompositionElement> ParagraphElement::CreateChild(int32_t index)
{
    // Filling from an index past the paragraph start therefore never gives a drop cap.
    const bool first = m_children.empty() && index == m_paragraphStart;
    // The Roman composer reads the style only for a drop cap.
    if (!first && !m_japanese)
        return m_maker->Make(ElementKind::kTextRun, index, nullptr);
    const ElementStyleFacts facts = FactsAt(index, first);
    const std::optional<ElementKind> kind = ChooseElementKind(first, m_japanese != 0, m_vertical != 0, facts);
    if (!kind)
        return nullptr;
    return m_maker->Make(*kind, index, m_access ? m_access->RunAt(index).style.get() : nullptr);
}

// The position counts from the paragraph start while children hold text indexes, hence the sum
// below; children are still passed the position.
bool ParagraphElement::Compose(int32_t position, BreakCandidate* out)
{
    const int32_t index = m_paragraphStart + position;
    // A position inside a child asks that child (a record measured again).
    // The children follow each other in start order: the last one starting
    // at or before the index is found by halving, so a paragraph's
    // candidates cost their number, not their number times the children's.
    const auto after = std::upper_bound(m_children.begin(), m_children.end(), index,
                                        [](int32_t i, const std::unique_ptr<CompositionElement>& c) {
                                            return i < c->GetStart();
                                        });
    // With children starting at 0, 4 and 9, index 6 finds the one at 4. The search relies on
    // children being appended in rising start order. An index past the found child's end leaves
    // m_current as it was.
    if (after != m_children.begin()) {
        const CompositionElement& c = **(after - 1);
        if (index < c.GetStart() + c.CharacterCount())
            m_current = size_t(after - m_children.begin()) - 1;
    }
    for (; m_current < m_children.size(); ++m_current)
        if (m_children[m_current]->Compose(position, out))
            return true;
    // The children have nothing more: the next child begins at the index.
    std::unique_ptr<CompositionElement> child = CreateChild(index);
    if (!child)
        return false;
    // Filled before being asked, as a child composes from what it holds.
    child->Fill(index, -1);
    if (!child->Compose(position, out)) {
        // A child with nothing to offer is not kept: asking again at the
        // same place must not pile up children.
        if (child->CharacterCount() > 0)
            m_children.push_back(std::move(child));
        // Points past the last child, so the next call goes straight to making a new one unless
        // its index lies inside a kept child.
        m_current = m_children.size();
        return false;
    }
    m_children.push_back(std::move(child));
    m_current = m_children.size() - 1;
    return true;
}

} // namespace linwright
