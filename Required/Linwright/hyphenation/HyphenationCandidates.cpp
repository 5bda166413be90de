// Break candidate pairs of a hyphenated word.
#include "Required/Linwright/hyphenation/HyphenationCandidates.h"

namespace linwright {

namespace {

bool IsSlash(char16_t c) { return c == u'/' || c == u'\\'; }

} // namespace

bool AddHyphenationCandidates(HyphenationHook& hook, const char16_t* word, int32_t length, char16_t before,
                              const BreakCandidate& wordRecord, const WordAdvances& advances,
                              std::vector<BreakCandidate>* segments)
{
    // An empty word adds nothing, but the answer still tells whether earlier calls left candidates
    // in segments; a null segments answers false.
    if (!word || length <= 0 || !segments)
        return segments && !segments->empty();
    // FindSplits hands this flag on as forceDefault, so a slash on either side sends the word to
    // the default service.
    const bool slash = IsSlash(word[length - 1]) || IsSlash(before);
    const std::vector<HyphenSplit> splits = FindSplits(hook, word, length, slash);
    const double whole = advances.AdvanceTo(length);
    const int16_t mark = int16_t(wordRecord.flags & kBreakStyleMark);
    for (const HyphenSplit& s : splits) {
        BreakCandidate prefix;
        prefix.width = advances.AdvanceTo(s.point);
        const bool softAtPoint = word[s.point - 1] == 0x00ad;
        // Emergency splits add no hyphen, so one that falls just after a soft hyphen gets that
        // hyphen's width here.
        const int32_t hyphens = s.hyphensAdded > 0 ? s.hyphensAdded : (softAtPoint ? 1 : 0);
        prefix.endWidth = advances.HyphenWidth() * hyphens;
        prefix.length = s.point;
        if (s.priority < 0) {
            prefix.cls = kBreakOrdinary;
            prefix.priority = kEmergencyPriority;
        } else {
            prefix.cls = kBreakHyphenationPoint;
            prefix.priority = uint8_t(s.priority);
        }
        prefix.flags = mark;
        prefix.metrics = wordRecord.metrics;
        BreakCandidate rest;
        // Taken as a difference so that the pair adds up to the whole word: 50 wide with a prefix
        // of 20 leaves 30.
        rest.width = whole - prefix.width;
        rest.endWidth = wordRecord.endWidth;
        rest.flags = mark;
        rest.length = length - s.point;
        rest.cls = wordRecord.cls;
        rest.metrics = wordRecord.metrics;
        // Prefix and rest stay next to each other, prefix first.
        segments->push_back(prefix);
        segments->push_back(rest);
    }
    return !segments->empty();
}

} // namespace linwright
