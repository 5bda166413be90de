// ITextScriptUtils (0x28c, on the utilities boss): what scripts need of
// text: the stretch of a story a script object stands for, and the script
// object of the text frame that shows a text position.
#pragma once

#include "Platform/Public/IScripting.h"

class ITextModel;

class ITextScriptUtils : public IZelUnknown {
public:
    static constexpr ZelIID kDefaultIID{0x28c};
    // 3: the story (its UIDRef) and the stretch [start, start + length) of
    // a story's or text frame's script object: a story all its text, a
    // frame what it shows (length 0 when it shows nothing). 1 for any
    // other object.
    virtual int32_t GetTextRange(IScript* object, UIDRef* story, int32_t* start, int32_t* length) = 0;
    // 4: the script object of the story's text frame that shows the index
    // (one reference); null when no frame shows it.
    virtual IScript* QueryFrameScriptAt(ITextModel* story, int32_t index) = 0;

protected:
    ~ITextScriptUtils() = default;
};
