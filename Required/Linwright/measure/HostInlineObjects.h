// The objects anchored in a story, as its owned-item strand holds them:
// the size of the one at a text index from its frame's bounds (the item's
// bounds interface 0x16c8), for the width its object character takes.
#pragma once

#include "Required/Linwright/shaping/GlyphShaper.h"

class ITextModel;

namespace linwright {

class HostInlineObjects final : public InlineObjects {
public:
    // model: the story (borrowed; null: none anchored).
    explicit HostInlineObjects(ITextModel* model) : m_model(model) {}
    bool InlineSize(int32_t textIndex, double* width, double* height) override;

private:
    ITextModel* m_model;
};

} // namespace linwright
