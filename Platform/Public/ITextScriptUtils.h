// ITextScriptUtils (0x28c, on the utilities boss): what scripts need of
// text: the stretch of a story a script object stands for, the script
// object of the text frame that shows a text position, and the script
// object of a stretch of text.
#pragma once

#include "Platform/Public/IScripting.h"

class ITextModel;

class ITextScriptUtils : public IZelUnknown {
public:
    static constexpr ZelIID kDefaultIID{0x28c};
    // 3: the story (its UIDRef) and the stretch [start, start + length) of
    // a story's, text frame's, paragraph's, text range's or text unit's
    // script object: a story all its text, a frame what it shows (length 0
    // when it shows nothing), a paragraph its text and paragraph end, a
    // unit (a character, insertion point, word, line or text column) its
    // own. 1 for any other object, and for a stretch that is gone.
    virtual int32_t GetTextRange(IScript* object, UIDRef* story, int32_t* start, int32_t* length) = 0;
    // 4: the script object of the story's text frame that shows the index
    // (one reference); null when no frame shows it.
    virtual IScript* QueryFrameScriptAt(ITextModel* story, int32_t index) = 0;
    // 5: a script object of the stretch [start, start + length) of the
    // story ('ctxt', one reference; its parent is the story); null when the
    // stretch leaves the story.
    virtual IScript* QueryTextScript(ITextModel* story, int32_t start, int32_t length) = 0;

protected:
    ~ITextScriptUtils() = default;
};
