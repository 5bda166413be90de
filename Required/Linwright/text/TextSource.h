// Where the composer's text access reads a paragraph from: chunks of
// characters that share one run style (host class 0x21e). The story's
// source cuts chunks where either attribute strand's run ends, so a chunk
// costs log(runs) to find and never copies more than it hands out, and it
// asks the host for one run style per distinct set of attributes a read
// meets. Trap: what it keeps holds for one read only (a style's attributes
// change with no notice to the story), so every read begins with
// BeginRead.
#pragma once

#include "Platform/Public/IAttributeStrand.h"
#include "Platform/Public/ITextModel.h"
#include "Platform/Public/InterfacePtr.h"

#include <string>
#include <vector>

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
    // A new read begins: nothing kept from an earlier one is handed out
    // (the story or its styles may have changed since).
    virtual void BeginRead() {}
};

// A story's text: chunks of at most kMaxChunk characters inside one run of
// the character strand and one of the paragraph strand, each with the run
// style the story's attributes in force build there (ITextAttributeAccess
// slot 4). Inside one read, chunks whose runs have the same styles and
// equal override lists get the same run style object (read only: nobody
// writes into a run style once the host built it); the host builds it once.
class StoryTextSource final : public TextSource {
public:
    static constexpr int32_t kMaxChunk = 256;
    // Distinct sets of attributes kept in one read; past it the oldest go.
    static constexpr size_t kMaxKeptStyles = 64;
    explicit StoryTextSource(ITextModel* model);
    const char16_t* ChunkAt(int32_t index, IZelUnknown** style, int32_t* length) override;
    ITextModel* Model() override { return m_model; }
    void BeginRead() override { m_kept.clear(); }
    // Run styles the host built since the source was made.
    int32_t StylesBuilt() const { return m_built; }

private:
    // The attributes in force at a chunk: both runs' styles and override
    // lists. Lists are the strands' own, which no run changes once it holds
    // one and which live while the story is not edited: inside one read.
    struct Kept {
        UID characterStyle, paragraphStyle;
        const AttributeBossList* characterOverrides;
        const AttributeBossList* paragraphOverrides;
        InterfacePtr<IZelUnknown> style; // under IRunStyle
    };
    IZelUnknown* QueryRunStyle(int32_t index, const Kept& key);

    ITextModel* m_model;
    InterfacePtr<IAttributeStrand> m_characters, m_paragraphs;
    InterfacePtr<ITextAttributeAccess> m_access;
    std::u16string m_chunk;
    std::vector<Kept> m_kept;
    int32_t m_built = 0;
};

// The paragraph that holds index: its start and its end (one past its
// paragraph end character); false outside the story.
bool ParagraphAt(ITextModel* model, int32_t index, int32_t* start, int32_t* end);

} // namespace linwright
