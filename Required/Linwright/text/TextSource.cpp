// The story's chunks: the character and paragraph strands' runs at the
// index bound the chunk, so a chunk never spans a change of attributes.
#include "Required/Linwright/text/TextSource.h"

#include "Platform/Public/IRunStyle.h"
#include "Platform/Public/WideString.h"

#include <algorithm>

namespace linwright {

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
    if (style)
        *style = nullptr;
    if (length)
        *length = 0;
    const int32_t total = m_model ? m_model->TotalLength() : 0;
    if (index < 0 || index >= total)
        return nullptr;
    int32_t end = std::min(total, index + kMaxChunk);
    for (IAttributeStrand* strand : {m_characters.get(), m_paragraphs.get()}) {
        int32_t runStart = 0, runLength = 0;
        if (strand)
            (void)strand->GetStyleUID(index, &runStart, &runLength);
        if (runLength > 0)
            end = std::min(end, runStart + runLength);
    }
    end = std::max(end, index + 1);
    WideString text;
    m_model->GetText(index, end - index, &text);
    m_chunk = text.Get();
    if (style && m_access)
        *style = m_access->QueryRunStyleAt(index, IRunStyle::kDefaultIID);
    if (length)
        *length = int32_t(m_chunk.size());
    return m_chunk.empty() ? nullptr : m_chunk.data();
}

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
