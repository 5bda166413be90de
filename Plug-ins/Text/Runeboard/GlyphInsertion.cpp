/*
 * Plans how a wanted glyph is written as text: its own character, or a source character plus what
 * turns it into the glyph, or a placeholder carrying the glyph's ID. PlanGlyphInsertion tries
 * these in that order, and a plan text that is still empty sends it on to the next step. The
 * reverse search walks the font's substitution rules back from the glyph, while FeatureTurning
 * tries features forward from a base glyph. Whichever finds a tag, AddTag files it as an
 * attribute, a form or a plain feature.
 */
#include "Plug-ins/Text/Runeboard/GlyphInsertion.h"

#include "Platform/Fontrel/GlyphSets.h"

#include <algorithm>

namespace runeboard {

namespace {

constexpr int32_t kAalt = GlyphTag("aalt");
constexpr int32_t kVrt2 = GlyphTag("vrt2");

constexpr uint32_t kBoolIID = 0x1b02;

struct TagAttribute {
    int32_t tag;
    uint32_t classID, iid;
    int32_t value;
};
// Tags with an attribute setting of their own. Some share one, such as subs with sinf and clig
// with calt, so the text no longer tells which of the two it came from. The alternate index is not
// kept for a tag found here.
constexpr TagAttribute kTagAttributes[] = {
    {GlyphTag("liga"), 0x1b08, kBoolIID, 1}, {GlyphTag("smcp"), 0x1b11, 0x1b0c, 1},
    {GlyphTag("case"), 0x1b11, 0x1b0c, 2},   {GlyphTag("c2sc"), 0x1b11, 0x1b0c, 3},
    {GlyphTag("sups"), 0x1b3c, 0x1b0f, 3},   {GlyphTag("subs"), 0x1b3c, 0x1b0f, 4},
    {GlyphTag("sinf"), 0x1b3c, 0x1b0f, 4},   {GlyphTag("numr"), 0x1b3c, 0x1b0f, 5},
    {GlyphTag("dnom"), 0x1b3c, 0x1b0f, 6},   {GlyphTag("ordn"), 0x1b6c, kBoolIID, 1},
    {GlyphTag("frac"), 0x1b6d, kBoolIID, 1}, {GlyphTag("dlig"), 0x1b6e, kBoolIID, 1},
    {GlyphTag("hlig"), 0x1b6e, kBoolIID, 1}, {GlyphTag("titl"), 0x1b6f, kBoolIID, 1},
    {GlyphTag("clig"), 0x1b8c, kBoolIID, 1}, {GlyphTag("calt"), 0x1b8c, kBoolIID, 1},
    {GlyphTag("swsh"), 0x1bca, kBoolIID, 1}, {GlyphTag("cswh"), 0x1bca, kBoolIID, 1},
    {GlyphTag("ital"), 0x4296, kBoolIID, 1}, {GlyphTag("hkna"), 0x4294, kBoolIID, 0},
    {GlyphTag("vkna"), 0x4294, kBoolIID, 0},
};

// The order carries meaning: PlanGlyphInsertion stores the position plus one, so trad gives 1,
// jp78 gives 3 and qwid gives 7, with 0 left for no form.
constexpr int32_t kFormTags[] = {GlyphTag("trad"), GlyphTag("expt"), GlyphTag("jp78"), GlyphTag("jp83"),
                                 GlyphTag("hwid"), GlyphTag("twid"), GlyphTag("qwid")};

struct NumeralPair {
    int32_t first, second;
    int32_t value;
};
struct NumeralRule {
    int32_t tag;
    NumeralPair pairs[2];
};
constexpr int32_t kLnum = GlyphTag("lnum"), kOnum = GlyphTag("onum"), kPnum = GlyphTag("pnum"),
                  kTnum = GlyphTag("tnum");
// For each figure tag, the two combinations it can be part of, in the order they are tried. A
// combination has the same value under either of its tags, as onum with tnum is 3 in both rows.
constexpr NumeralRule kNumeralRules[] = {
    {kLnum, {{kLnum, kPnum, 2}, {kLnum, kTnum, 0}}},
    {kOnum, {{kOnum, kPnum, 1}, {kOnum, kTnum, 3}}},
    {kPnum, {{kOnum, kPnum, 1}, {kLnum, kPnum, 2}}},
    {kTnum, {{kOnum, kTnum, 3}, {kLnum, kTnum, 0}}},
};

constexpr uint32_t kFigureStyleAttrBoss = 0x1b2c;
constexpr uint32_t kFigureStyleIID = 0x1b16;

bool Reproduces(const GlyphFont& font, char16_t character, int32_t first, int32_t second, int32_t wanted)
{
    const int32_t glyph = CharacterToGlyph(font, character);
    uint32_t out = 0;
    return glyph >= 0 &&
           fontrel::ShapeGlyphWith(font.handle, uint32_t(glyph), {EngineTag(first), EngineTag(second)}, &out) &&
           int32_t(out) == wanted;
}

// One tag of the inserted text's features turned into what the text keeps.
void AddTag(const GlyphFont& font, int32_t tag, int32_t index, char16_t character, int32_t wanted,
            GlyphInsertion* plan, int32_t* formTag)
{
    for (const TagAttribute& a : kTagAttributes)
        if (a.tag == tag) {
            plan->attributes.push_back({a.classID, a.iid, a.value});
            return;
        }
    if (std::find(std::begin(kFormTags), std::end(kFormTags), tag) != std::end(kFormTags)) {
        *formTag = tag;
        return;
    }
    // A figure tag names only half of a style, so the other half is found by trial. For the test
    // font's tabular oldstyle one, reached through tnum, onum with tnum draws the glyph and the
    // style is 3. If neither pair draws it, the tag goes to the feature list with its index.
    for (const NumeralRule& rule : kNumeralRules)
        if (rule.tag == tag) {
            for (const NumeralPair& pair : rule.pairs)
                if (Reproduces(font, character, pair.first, pair.second, wanted)) {
                    plan->attributes.push_back({kFigureStyleAttrBoss, kFigureStyleIID, pair.value});
                    return;
                }
            break;
        }
    plan->features.push_back({tag, index});
}

} // namespace

// Holds each class AddTag can set, plus the alternate-glyph attribute's. A class added to
// kTagAttributes belongs here too, or its old value would outlast the reset.
const uint32_t kResetAttributeClasses[13] = {0x1b11, 0x1b2c, 0x1b3c, 0x1bca, 0x1b6f, 0x1b8c, 0x1b6c,
                                             0x1b6d, 0x1b6e, 0x1b08, 0x4294, 0x4296, 0x4282};

namespace {
// The character a rule's input stands for: its own, else (a rule fed by
// another rule's output, as oldstyle figures made tabular) the character
// its own source starts from, through at most kChainDepth rules, so a
// cycle of rules ends.
constexpr int kChainDepth = 4;
bool FindSource(const GlyphFont& font, int32_t glyph, int32_t filterTag, int depth, GlyphSource* out);
char16_t CharacterOfInput(const GlyphFont& font, int32_t input, int depth)
{
    char16_t privateUse = 0;
    const char16_t character = GlyphToCharacter(font, input, &privateUse);
    if (character || privateUse)
        return character ? character : privateUse;
    GlyphSource chained;
    // The inner search takes no filter, since the filter concerns the rule that outputs the
    // requested glyph. Depths 0 to 3 may each use one rule, which makes four.
    if (depth + 1 < kChainDepth && FindSource(font, input, 0, depth + 1, &chained) && !chained.characters.empty())
        return chained.characters[0];
    return 0;
}
} // namespace

bool FindGlyphSource(const GlyphFont& font, int32_t glyph, int32_t filterTag, GlyphSource* out)
{
    return FindSource(font, glyph, filterTag, 0, out);
}

namespace {
bool FindSource(const GlyphFont& font, int32_t glyph, int32_t filterTag, int depth, GlyphSource* out)
{
    *out = GlyphSource{};
    if (glyph < 0 || !font.IsValid())
        return false;
    const std::vector<fontrel::GlyphSourceRule> rules = fontrel::FindGlyphRules(font.handle, uint32_t(glyph));
    const fontrel::GlyphSourceRule* chosen = nullptr;
    char16_t chosenCharacter = 0;
    int rank = 0; // 3 the filter's feature, 2 another feature, 1 'aalt'
    for (const fontrel::GlyphSourceRule& rule : rules) {
        const int32_t tag = FromEngineTag(rule.tag);
        const int r = filterTag && tag == filterTag ? 3 : tag == kAalt ? 1 : 2;
        // A tie keeps the earlier rule. The rank rises only once a character is found, so a
        // better-ranked rule with no way back to a character does not shut out a lower one.
        if (r <= rank)
            continue;
        const char16_t character = CharacterOfInput(font, int32_t(rule.input), depth);
        if (character) {
            rank = r;
            chosen = &rule;
            chosenCharacter = character;
        }
    }
    if (!chosen)
        return false;
    out->characters.assign(1, chosenCharacter);
    // Only the last rule's tag is reported, even for a chained source: the tabular oldstyle one
    // gives the character 1 with tnum alone, and AddTag finds onum again by trying pairs.
    out->tags.push_back(FromEngineTag(chosen->tag));
    out->indices.push_back(chosen->index > 0 ? chosen->index : 1);
    return true;
}
} // namespace

int32_t FeatureTurning(const GlyphFont& font, int32_t base, int32_t wanted, int32_t* index)
{
    int32_t remembered = 0, rememberedIndex = 0;
    for (int32_t tag : font.featureTags) {
        const int32_t k = CountAlternates(font, base, tag);
        for (int32_t i = 1; i <= k; ++i) {
            if (ShapeGlyph(font, base, tag, i) != wanted)
                continue;
            if (tag != kAalt && tag != kVrt2) {
                *index = i;
                return tag;
            }
            remembered = tag;
            rememberedIndex = i;
            break;
        }
    }
    *index = rememberedIndex;
    return remembered;
}

bool PlanGlyphInsertion(const GlyphFont& font, const int32_t* basePointer, const int32_t* wantedPointer,
                        GlyphInsertion* plan)
{
    *plan = GlyphInsertion{};
    if (!basePointer)
        return false;
    int32_t base = *basePointer;
    const int32_t wanted = wantedPointer ? *wantedPointer : base;
    if (wanted == -1)
        return false;

    char16_t privateUse = 0;
    char16_t ch = GlyphToCharacter(font, wanted, &privateUse);
    const int32_t mapped = CharacterToGlyph(font, ch ? ch : privateUse);
    // The character counts only if it leads back to this very glyph. Requiring ch or privateUse
    // keeps a lookup of character 0 from counting as a match.
    const bool characterAlone = (ch || privateUse) && mapped == wanted;
    int32_t formTag = 0;

    if (ch && characterAlone) {
        plan->text.assign(1, ch);
    } else {
        GlyphSource source;
        if (FindGlyphSource(font, wanted, 0, &source) && !source.characters.empty() && !source.tags.empty()) {
            plan->text = source.characters;
            for (size_t i = 0; i < source.tags.size(); ++i)
                AddTag(font, source.tags[i], source.indices[i], source.characters[0], wanted, plan, &formTag);
        }
    }
    // Private use joins in only here, so the reverse search has had its turn before a private-use
    // character is settled for.
    if (!ch && privateUse)
        ch = privateUse;
    if (plan->text.empty() && ch) {
        // With base and wanted the same there is no change for a feature to make, so the search
        // starts from the glyph the character normally draws.
        if (base == wanted) {
            const int32_t defaultGlyph = CharacterToGlyph(font, ch);
            if (defaultGlyph != -1 && defaultGlyph != base)
                base = defaultGlyph;
        }
        if (base != wanted) {
            int32_t index = 0;
            if (const int32_t tag = FeatureTurning(font, base, wanted, &index)) {
                plan->text.assign(1, ch);
                AddTag(font, tag, index, ch, wanted, plan, &formTag);
            }
        }
        // Reached only for a private-use character that maps back to its glyph, such as U+E000 for
        // kPua; an ordinary one was taken at the first step.
        if (plan->text.empty() && characterAlone)
            plan->text.assign(1, ch);
    }
    if (plan->text.empty()) {
        // Nothing produces the glyph from characters: a placeholder names it.
        plan->attributes.clear();
        plan->features.clear();
        plan->text.assign(1, font.script == kScriptRoman ? u'\xfffd' : u'\x1a');
        plan->glyphForm = true;
        plan->glyphID = wanted;
        plan->glyphName = fontrel::GlyphNameOf(font.handle, uint32_t(wanted));
        return true;
    }
    if (!plan->features.empty() || formTag) {
        plan->alternateGlyph = true;
        for (size_t i = 0; i < std::size(kFormTags); ++i)
            if (kFormTags[i] == formTag)
                plan->formValue = int32_t(i) + 1;
    }
    return true;
}

} // namespace runeboard
