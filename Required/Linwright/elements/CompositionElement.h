// The tree a paragraph is composed through: the root element (owned by the
// composer context's break-record store) makes one child per stretch of
// text, chosen by the stretch's attributes: a plain text run (the line
// builder) or one of the five special kinds (drop cap, ruby, tatechuyoko,
// jidori, warichu), which may have children of their own. Candidates,
// widths and the hand-over of glyphs travel through the same protocol, so
// each kind decides its own measuring and breaking. The base's behaviours
// are the composite's: each asks the children in order.
#pragma once

#include "Required/Linwright/breaks/BreakRecordStore.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

class IZelUnknown;

namespace linwright {

class ParagraphTextAccess;

// The kinds the element factory decides between.
enum class ElementKind : int32_t {
    kTextRun = 0, // the line builder
    kDropCap,
    kRuby,
    kTatechuyoko,
    kJidori,
    kWarichu,
};

class CompositionElement {
public:
    explicit CompositionElement(int32_t index) : m_index(index), m_fillStart(index) {}
    virtual ~CompositionElement() = default; // destroys the children
    CompositionElement(const CompositionElement&) = delete;
    CompositionElement& operator=(const CompositionElement&) = delete;

    // Fills from index up to limit (negative: no limit): a child made for
    // each index fills in turn, until the limit or a child that fills
    // nothing (which is dropped). The characters filled.
    virtual int32_t Fill(int32_t index, int32_t limit);
    // Fills from index itself, at most limit characters: a run neither
    // reaches back to its word's start nor on to its end (a drop cap's
    // characters).
    virtual int32_t FillExactly(int32_t index, int32_t limit) { return Fill(index, limit); }
    virtual void ShapeText();
    // Places the children one after another from x by their natural widths.
    virtual void SetPosition(int32_t index, double x);
    // The next break candidate of the element at position (characters from
    // the paragraph start); false when the element has no more.
    virtual bool Compose(int32_t position, BreakCandidate* out) = 0;
    // Hands the glyphs to the line output: each child, the last answer counts.
    virtual bool Output();
    virtual int32_t CharacterCount() const;
    virtual int32_t GetStart() const { return m_index; }
    // The mojikumi class of the first and last character (none without children).
    virtual std::optional<int16_t> FirstClass() const;
    virtual std::optional<int16_t> LastClass() const;
    virtual double NaturalWidth() const;
    // The child for an index, or null (none, or the allocation failed).
    virtual std::unique_ptr<CompositionElement> CreateChild(int32_t index) = 0;
    // The end-of-line query: the first child (from the front, or from the
    // back) that answers true.
    virtual bool EndsLine() const { return false; }
    // Sets the element's measured characters this much larger from its
    // start (a drop cap's size), their whole width after in *width; false
    // when it holds nothing measured (nothing changes).
    virtual bool ScaleAdvances(double /*factor*/, double* /*width*/) { return false; }
    bool EndsLineFromFirst() const;
    bool EndsLineFromLast() const;

    const std::vector<std::unique_ptr<CompositionElement>>& Children() const { return m_children; }
    int32_t FillStart() const { return m_fillStart; }
    int16_t Justified() const { return m_justified; }
    int16_t LastRun() const { return m_lastRun; }
    void SetJustified(int16_t on) { m_justified = on; }
    void SetLastRun(int16_t on) { m_lastRun = on; }

protected:
    void ClearChildren() { m_children.clear(); }
    std::vector<std::unique_ptr<CompositionElement>> m_children;
    int32_t m_index;
    int32_t m_fillStart;
    int16_t m_justified = 0;
    int16_t m_lastRun = 0;
};

// What the factory reads of the style run at an index.
struct ElementStyleFacts {
    bool hasStyle = false;        // the run has a style boss
    int16_t runFlags = 0;         // the style run's flags (kRun...)
    int16_t dropCapCharacters = 0, dropCapLines = 0;
    bool warichu = false;         // IWarichuSettings answers true
    int16_t jidori = 0;           // IAsianGridSettings' jidori count
};

// The factory's decision. first: the root has no child yet and the index
// is the paragraph's start (only then does a drop cap count). None: the
// element sequence ends (a Japanese style run without a style boss).
std::optional<ElementKind> ChooseElementKind(bool first, bool japanese, bool vertical,
                                             const ElementStyleFacts& facts);

// The drop-cap setting of a run style's composition style (characters,
// lines): the default reads the host's composition style (0x210); false
// when the style has none or sets no drop cap.
class DropCapQuery {
public:
    virtual ~DropCapQuery() = default;
    virtual bool DropCap(IZelUnknown* style, int16_t* characters, int16_t* lines);
};

// Makes the element of a kind. The line builder and the five special kinds
// are built elsewhere; the default makes a PendingElement of the kind.
class ElementMaker {
public:
    virtual ~ElementMaker() = default;
    virtual std::unique_ptr<CompositionElement> Make(ElementKind kind, int32_t index, IZelUnknown* style);
};

// An element whose kind is decided but whose measuring is not there yet: it
// fills nothing and offers no candidate, so the paragraph composes no line
// through it (the host's own breaks set the line).
class PendingElement final : public CompositionElement {
public:
    PendingElement(ElementKind kind, int32_t index) : CompositionElement(index), m_kind(kind) {}
    ElementKind Kind() const { return m_kind; }
    int32_t Fill(int32_t, int32_t) override { return 0; }
    bool Compose(int32_t, BreakCandidate*) override { return false; }
    std::unique_ptr<CompositionElement> CreateChild(int32_t) override { return nullptr; }

private:
    ElementKind m_kind;
};

// The paragraph's root: its children are made by the element factory, and
// it is the break-record store's source of candidates, taking the next one
// from its current child and making the next child when that one has none.
class ParagraphElement final : public CompositionElement, public BreakSource {
public:
    // access, maker and dropCaps are borrowed (null maker or query: the
    // defaults).
    ParagraphElement(ParagraphTextAccess* access, int32_t japanese, int16_t vertical, ElementMaker* maker = nullptr,
                     DropCapQuery* dropCaps = nullptr);

    // The children reset and filled from index with no limit.
    void PrepareParagraph(int32_t index, int32_t paragraphStart);
    std::unique_ptr<CompositionElement> CreateChild(int32_t index) override;
    bool Compose(int32_t position, BreakCandidate* out) override;
    bool NextCandidate(int32_t position, BreakCandidate* out) override { return Compose(position, out); }
    int32_t ParagraphStart() const { return m_paragraphStart; }
    // What the factory reads at an index (tests see what it saw).
    ElementStyleFacts FactsAt(int32_t index, bool readDropCap);

private:
    ParagraphTextAccess* m_access;
    int32_t m_japanese;
    int16_t m_vertical;
    ElementMaker m_defaultMaker;
    DropCapQuery m_defaultDropCaps;
    ElementMaker* m_maker;
    DropCapQuery* m_dropCaps;
    int32_t m_paragraphStart = 0;
    size_t m_current = 0; // the child candidates come from
};

} // namespace linwright
