// Where the composer's text access reads a paragraph from: chunks of
// characters that share one run style (host class 0x21e). The story's
// source cuts chunks where either attribute strand's run ends, so a chunk
// costs log(runs) to find and never copies more than it hands out.
#pragma once

#include "Platform/Public/IAttributeStrand.h"
#include "Platform/Public/ITextModel.h"
#include "Platform/Public/InterfacePtr.h"

#include <string>

namespace linwright {

class TextSource {
public:
    virtual ~TextSource() = default;
    // The chunk at index: its characters (the source's, valid until the next
    // call), its run style (one reference into *style) and its length. Null,
    // no style and length 0 when index is not inside the text.
    virtual const char16_t* ChunkAt(int32_t index, IZelUnknown** style, int32_t* length) = 0;
    // The text model behind the chunks (borrowed), for walks past a chunk.
    virtual ITextModel* Model() = 0;
};

// A story's text: chunks of at most kMaxChunk characters inside one run of
// the character strand and one of the paragraph strand, each with the run
// style the story's attributes in force build there (ITextAttributeAccess
// slot 4).
class StoryTextSource final : public TextSource {
public:
    static constexpr int32_t kMaxChunk = 256;
    explicit StoryTextSource(ITextModel* model);
    const char16_t* ChunkAt(int32_t index, IZelUnknown** style, int32_t* length) override;
    ITextModel* Model() override { return m_model; }

private:
    ITextModel* m_model;
    InterfacePtr<IAttributeStrand> m_characters, m_paragraphs;
    InterfacePtr<ITextAttributeAccess> m_access;
    std::u16string m_chunk;
};

// The paragraph that holds index: its start and its end (one past its
// paragraph end character); false outside the story.
bool ParagraphAt(ITextModel* model, int32_t index, int32_t* start, int32_t* end);

} // namespace linwright
