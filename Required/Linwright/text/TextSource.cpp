// The story's chunks: the character and paragraph strands' runs at the
// index bound the chunk, so a chunk never spans a change of attributes.
#include "Required/Linwright/text/TextSource.h"

#include "Platform/Public/IRunStyle.h"
#include "Platform/Public/WideString.h"

#include <algorithm>

namespace linwright {

// Hands out a story's text in pieces, cutting each where the character or paragraph run around the
// index ends and copying it into m_chunk. ChunkAt fills a key with both runs' style UIDs and
// override lists, and QueryRunStyle looks that key up in m_kept before it asks the host for a new
// style object. The keys hold borrowed list pointers, so BeginRead has to empty m_kept before the
// first read after an edit. ParagraphAt uses none of this state and asks the paragraph strand
// directly.
StoryTextSource::StoryTextSource(ITextModel* model)
    : m_model(model),
      m_characters(model ? static_cast<IAttributeStrand*>(
                               model->QueryStrand(kCharacterStrandBoss, IAttributeStrand::kDefaultIID))
                         : nullptr),
      m_paragraphs(model ? static_cast<IAttributeStrand*>(
                               model->QueryStrand(kParagraphStrandBoss, IAttributeStrand::kDefaultIID))
                         : nullptr),
      m_access(model, ITextAttributeAccess::kDefaultIID)
{
}

const char16_t* StoryTextSource::ChunkAt(int32_t index, IZelUnknown** style, int32_t* length)
{
    // Both outputs are cleared before any return, so a caller never reads values left from an
    // earlier chunk.
    if (style)
        *style = nullptr;
    if (length)
        *length = 0;
    // A null model counts as an empty story: every index then fails the next test, and m_model is
    // not dereferenced below.
    const int32_t total = m_model ? m_model->TotalLength() : 0;
    if (index < 0 || index >= total)
        return nullptr;
    // For index 1000 in a story of 5000, end starts at 1256; a character run 990-1100 cuts it to
    // 1100 and a paragraph run 900-1040 to 1040, which leaves 40 characters.
    int32_t end = std::min(total, index + kMaxChunk);
    Kept key{kInvalidUID, kInvalidUID, nullptr, nullptr, {}};
    for (IAttributeStrand* strand : {m_characters.get(), m_paragraphs.get()}) {
        int32_t runStart = 0, runLength = 0;
        UID runStyle = kInvalidUID;
        const AttributeBossList* overrides = nullptr;
        if (strand) {
            runStyle = strand->GetStyleUID(index, &runStart, &runLength);
            overrides = strand->GetOverrides(index);
        }
        // A length of 0, as when the strand is missing, sets no limit.
        if (runLength > 0)
            end = std::min(end, runStart + runLength);
        (strand == m_characters.get() ? key.characterStyle : key.paragraphStyle) = runStyle;
        (strand == m_characters.get() ? key.characterOverrides : key.paragraphOverrides) = overrides;
    }
    // Keeps at least one character in the request even if a run is reported as ending at or before
    // index.
    end = std::max(end, index + 1);
    WideString text;
    m_model->GetText(index, end - index, &text);
    m_chunk = text.Get();
    // Without m_access the characters are still returned, with a null style.
    if (style && m_access)
        *style = QueryRunStyle(index, key);
    if (length)
        *length = int32_t(m_chunk.size());
    return m_chunk.empty() ? nullptr : m_chunk.data();
}

IZelUnknown* StoryTextSource::QueryRunStyle(int32_t index, const Kept& key)
{
    // Two null lists are equal, but a null list and an empty one are not. IsEqual reads the kept
    // list, which must therefore still exist.
    const auto sameList = [](const AttributeBossList* a, const AttributeBossList* b) {
        return a == b || (a && b && a->IsEqual(*b));
    };
    // The same runs first (what neighbouring chunks of one run share), then
    // equal attributes in other runs.
    const Kept* found = nullptr;
    for (const Kept& k : m_kept)
        if (k.characterStyle == key.characterStyle && k.paragraphStyle == key.paragraphStyle &&
            k.characterOverrides == key.characterOverrides && k.paragraphOverrides == key.paragraphOverrides) {
            found = &k;
            break;
        }
    if (!found)
        for (const Kept& k : m_kept)
            if (k.characterStyle == key.characterStyle && k.paragraphStyle == key.paragraphStyle &&
                sameList(k.characterOverrides, key.characterOverrides) &&
                sameList(k.paragraphOverrides, key.paragraphOverrides)) {
                found = &k;
                break;
            }
    InterfacePtr<IZelUnknown> style;
    if (found) {
        // Takes its own reference now, because found points into m_kept and the erase and
        // push_back below can move or destroy that entry.
        style = found->style;
        // These exact lists already have an entry, so adding another would only fill the table.
        if (found->characterOverrides == key.characterOverrides && found->paragraphOverrides == key.paragraphOverrides)
            return style.forget();
    } else {
        style = InterfacePtr<IZelUnknown>(m_access->QueryRunStyleAt(index, IRunStyle::kDefaultIID));
        ++m_built;
        // A failed build is not kept, so the next chunk with this key asks the host again.
        if (!style)
            return nullptr;
    }
    // Kept under these runs' lists too, so the next chunk of them is found
    // by identity.
    if (m_kept.size() >= kMaxKeptStyles)
        m_kept.erase(m_kept.begin());
    // The entry erased above is the one added first; a hit does not move an entry back in the
    // order.
    Kept kept = key;
    kept.style = style;
    m_kept.push_back(std::move(kept));
    return style.forget();
}

// On false, start and end are left untouched; on true both are written, so neither may be null. A
// run starting at 40 with length 25 gives 40 and 65.
bool ParagraphAt(ITextModel* model, int32_t index, int32_t* start, int32_t* end)
{
    if (!model || index < 0 || index >= model->TotalLength())
        return false;
    InterfacePtr<IStrand> paragraphs(
        static_cast<IStrand*>(model->QueryStrand(kParagraphStrandBoss, IStrand::kDefaultIID)));
    int32_t s = 0, n = 0;
    if (!paragraphs || !paragraphs->FindRun(index, &s, &n))
        return false;
    *start = s;
    *end = s + n;
    return true;
}

} // namespace linwright
