// The line builder's output: its run's characters become the line output's
// runs, tabs, line ends, markers and inline objects.
#include "Required/Linwright/linebuilder/LineBuilder.h"
#include "Required/Linwright/output/LineOutput.h"

#include "Platform/Public/ICJKRunSettings.h"
#include "Platform/Public/IRunCharacterStyle.h"
#include "Platform/Public/IRunStyle.h"
#include "Platform/Public/InterfacePtr.h"

#include <cmath>

namespace linwright {

namespace {

// Turns a measured run into calls on the line's output builder and decides where one output run
// ends and the next begins. Characters are walked beside the style-run table; at a style boundary
// the style comparison settles whether the pending glyphs are flushed and a new font set. Tabs,
// line ends, markers and objects go out through calls of their own. Characters must be passed on
// in record order, because the output advances through the line's glyph records itself.
constexpr double kTolerance = 1e-8;

// The margin is absolute: 12 and 12.000000001 points count as equal, 12 and 12.0001 do not.
bool Near(double a, double b) { return std::fabs(a - b) < kTolerance; }

// The values of one interface on both styles equal, or the interface on neither.
template <class I, class Equal>
bool SameOn(IZelUnknown* a, IZelUnknown* b, Equal equal)
{
    InterfacePtr<I> x(a, I::kDefaultIID), y(b, I::kDefaultIID);
    // An interface on one style alone makes the two differ; on neither, there is nothing to
    // compare and they agree. Past this line both pointers are set.
    if (!x || !y)
        return !x && !y;
    return equal(x.get(), y.get());
}

} // namespace

bool SameOutputStyle(IZelUnknown* a, IZelUnknown* b, bool japanese)
{
    if (a == b)
        return true;
    const bool font = SameOn<IRunFontStyle>(a, b, [](IRunFontStyle* x, IRunFontStyle* y) {
        return x->GetFontFamily() == y->GetFontFamily() &&
               std::string(x->GetStyleName().GrabCString()) == y->GetStyleName().GrabCString() &&
               Near(x->GetPointSize(), y->GetPointSize()) && Near(x->GetTracking(), y->GetTracking()) &&
               Near(x->GetXScale(), y->GetXScale()) && x->GetLigatures() == y->GetLigatures();
    });
    const bool features = SameOn<IRunStyleFeatures>(a, b, [](IRunStyleFeatures* x, IRunStyleFeatures* y) {
        // Equal counts let one index serve both styles below. Features are compared by position,
        // so the same features in another order count as a difference.
        if (x->CountFeatures() != y->CountFeatures())
            return false;
        for (int32_t i = 0; i < x->CountFeatures(); ++i) {
            int32_t t1 = 0, v1 = 0, t2 = 0, v2 = 0;
            x->GetNthFeature(i, &t1, &v1);
            y->GetNthFeature(i, &t2, &v2);
            if (t1 != t2 || v1 != v2)
                return false;
        }
        return true;
    });
    const bool character = SameOn<IRunCharacterStyle>(a, b, [](IRunCharacterStyle* x, IRunCharacterStyle* y) {
        return x->GetCapitalization() == y->GetCapitalization() && x->GetKerning() == y->GetKerning() &&
               x->GetKerningMethod() == y->GetKerningMethod() && Near(x->GetBaselineShift(), y->GetBaselineShift()) &&
               x->GetCharacterAlignment() == y->GetCharacterAlignment();
    });
    if (!font || !features || !character)
        return false;
    if (!japanese)
        return true;
    return SameOn<IKentenSettings>(a, b,
                                   [](IKentenSettings* x, IKentenSettings* y) {
                                       // With kind 0 on both sides the sizes and the font are not
                                       // compared, so values left over in them do not split a run.
                                       return x->GetKind() == y->GetKind() &&
                                              (x->GetKind() == 0 ||
                                               (Near(x->GetSize(), y->GetSize()) &&
                                                Near(x->GetRelatedSize(), y->GetRelatedSize()) &&
                                                x->GetFontFor() == y->GetFontFor()));
                                   }) &&
           SameOn<IRubySettings>(a, b,
                                 [](IRubySettings* x, IRubySettings* y) {
                                     return x->GetRuby() == y->GetRuby() &&
                                            (!x->GetRuby() ||
                                             (x->GetRubyString() == y->GetRubyString() &&
                                              x->GetPerCharacter() == y->GetPerCharacter() &&
                                              x->GetBelow() == y->GetBelow()));
                                 }) &&
           SameOn<IAsianComposeSettings>(a, b, [](IAsianComposeSettings* x, IAsianComposeSettings* y) {
               return Near(x->GetCharacterRotation(), y->GetCharacterRotation()) &&
                      Near(x->GetShataiPercentage(), y->GetShataiPercentage()) &&
                      Near(x->GetShataiAngle(), y->GetShataiAngle()) &&
                      x->GetShataiAdjustRotation() == y->GetShataiAdjustRotation();
           });
}

double LineBuilder::Output(LineOutputBuilder& out, OutputStyles& styles, int32_t first, int32_t end)
{
    const int32_t count = m_run.Count();
    if (end < 0 || end > count)
        end = count;
    if (first < 0)
        first = 0;
    // With nothing to set, the pen comes back where it stands. The test also guards the reads of
    // m_styles[0] and of the records below.
    if (first >= end || m_styles.empty() || !m_run.Measured())
        return out.Pen();
    constexpr int16_t kVerticalForms = kRunUpright | kRunRotatedRoman;
    // The style run holding first.
    size_t s = 0;
    int32_t left = m_styles[0].glyphCount, at = 0;
    // Skips the style runs that end at or before first. With counts 4 and 2 and first 5, it stops
    // at the second run with at 4 and left 2; the subtraction below makes left 1, the characters
    // still to come in that run.
    while (at + left <= first && s + 1 < m_styles.size()) {
        at += left;
        left = m_styles[++s].glyphCount;
    }
    left -= first - at;
    const StyleRun* current = &m_styles[s];
    auto setFont = [&](const StyleRun& run) {
        out.SetFont(styles.FontOf(run.style.get()), (run.flags & kVerticalForms) != 0,
                    (run.flags & kRunRotatedRoman) != 0);
    };
    setFont(*current);
    const bool japanese = styles.Japanese();
    for (int32_t i = first; i < end; ++i) {
        while (left <= 0 && s + 1 < m_styles.size()) {
            const StyleRun& next = m_styles[++s];
            left = next.glyphCount;
            const bool differs = !SameOutputStyle(current->style.get(), next.style.get(), japanese) ||
                                 (current->flags & kVerticalForms) != (next.flags & kVerticalForms) ||
                                 (current->flags & kRunLayoutObject) != (next.flags & kRunLayoutObject) ||
                                 ((next.flags & kRunLayoutObject) && next.layoutObject != current->layoutObject) ||
                                 (i > first && m_run.records[size_t(i)].y != m_run.records[size_t(i) - 1].y);
            if (differs) {
                // The pending glyphs belong to the font set earlier, so they are flushed before it
                // is replaced.
                out.FlushRun(false);
                setFont(next);
            }
            // Moves on even when the output run continues, so the next boundary is judged against
            // the style run just before it; the font already set stays.
            current = &next;
        }
        --left;
        const char16_t c = m_run.text[size_t(i)];
        const int32_t textIndex = m_index + i;
        switch (c) {
        case 8:
            out.FlushRun(false);
            out.AddRightIndentTab();
            continue;
        case 9:
            out.AddTab();
            continue;
        case 10:
        case 13:
            out.AddLineEnd();
            continue;
        case 24:
        case 25: {
            // A marker measured as its text shows that text's glyphs.
            if (const MarkerGlyphs* shown = m_run.MarkerAt(i)) {
                out.AddSpecialText(shown->records.data(), shown->Count());
                continue;
            }
            // Without measured text the marker covers n characters of the run. For n = 3, i moves
            // by 2 here and by 1 in the loop header. The floor of 1 keeps i from moving backwards.
            const int32_t n = std::max(styles.MarkerLength(textIndex), 1);
            out.AddSpecialText(n);
            i += n - 1;
            left -= n - 1;
            continue;
        }
        case 0xfffc: {
            double width = 0;
            // An object character with no object behind it leaves the switch and is set as an
            // ordinary glyph.
            if (IZelUnknown* object = styles.InlineObjectAt(textIndex, &width)) {
                out.AddInlineObject(object, width);
                continue;
            }
            break;
        }
        default:
            break;
        }
        // A change of vertical offset within one style starts a new output run in the same font.
        // The neighbour's offset is read from its record, so a tab just before counts too; the
        // first character has no neighbour to compare with.
        if (i > first && m_run.records[size_t(i)].y != m_run.records[size_t(i) - 1].y) {
            out.FlushRun(false);
            setFont(*current);
        }
        out.AddGlyph();
    }
    // Closes the last run, so no glyph of this element stays pending when the next one begins.
    return out.FlushRun(false);
}

} // namespace linwright
