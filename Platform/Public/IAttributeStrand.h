// The styles and attribute overrides of a story's character strand (0x235)
// and paragraph strand (0x236), by runs of characters. Each edit answers
// the UndoInfo that undoes and redoes it (for a Compound_Undo outside the
// history; inside a command the step's snapshot puts the strand back).
#pragma once

#include "Platform/Public/AttributeBossList.h"
#include "Platform/Public/IDType.h"
#include "Platform/Public/TextUndo.h"

#include <memory>

class IAttributeStrand : public IZelUnknown {
public:
    static constexpr ZelIID kDefaultIID{0x7f016};
    // 3: the style over [start, start + length); null when the range is
    // empty or not inside the story.
    virtual std::unique_ptr<UndoInfo> ApplyStyle(int32_t start, int32_t length, UID style) = 0;
    // 4: each attribute of the list over the range, replacing the override
    // of its class there.
    virtual std::unique_ptr<UndoInfo> ApplyOverrides(int32_t start, int32_t length,
                                                     const AttributeBossList& list) = 0;
    // 5: the style of the run holding index (kInvalidUID: none applied) and
    // the run's start and length; kInvalidUID and nothing set outside the story.
    virtual UID GetStyleUID(int32_t index, int32_t* start, int32_t* length) = 0;
    // 6: the overrides of the run holding index; null outside the story.
    virtual const AttributeBossList* GetOverrides(int32_t index) = 0;
    // 7: the override of the class taken out of every run of the range (a
    // run left with none holds no list, as one never given any); null when
    // the range is empty or not inside the story.
    virtual std::unique_ptr<UndoInfo> ClearOverride(int32_t start, int32_t length, ClassID cls) = 0;

protected:
    ~IAttributeStrand() = default;
};

// ITextAttributeAccess (0x233) on the story: the attribute of a class in
// force over its text, as composition would see it. A paragraph attribute
// (its reporter's level 1) comes from the paragraph strand's run: its
// override, else its style's and then those of the styles it is based on;
// any other attribute from the character strand's run the same way first,
// then the paragraph's; else the text defaults of the story's workspace.
class ITextAttributeAccess : public IZelUnknown {
public:
    static constexpr ZelIID kDefaultIID{0x233};
    // 3: the attribute of the class at the first character of [start, end),
    // under iid, one reference; null when the range is empty or leaves the
    // story, or nothing gives the class.
    virtual IZelUnknown* QueryAttributeAt(int32_t start, int32_t end, ClassID cls, ZelIID iid) = 0;
    // 4: the run style (class 0x21e) of the character at index, new, under
    // iid, one reference: its database (IRunStyle 0x20f) the story's, then
    // every attribute in force there (the classes of the text defaults, of
    // the paragraph's and the character's styles with the styles they are
    // based on, and of their overrides; each as QueryAttributeAt finds it)
    // applied through its report interface's Apply, in class order. Null
    // outside the story.
    virtual IZelUnknown* QueryRunStyleAt(int32_t index, ZelIID iid) = 0;
    // 5: every attribute in force at index (the classes slot 4 applies, each
    // as slot 3 finds it) put into the list; nothing outside the story.
    virtual void GatherAttributesAt(int32_t index, AttributeBossList* into) = 0;

protected:
    ~ITextAttributeAccess() = default;
};
