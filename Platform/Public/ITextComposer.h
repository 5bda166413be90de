// Text composers: the objects that set a story's text into lines. A composer
// is a class with a service provider (IK2ServiceProvider 0x124) of the
// composer service 0x201 and the composer itself (ITextComposer 0x22a). The
// host's recomposer asks the default provider of the service (the service
// registry's slot 7) for each line it sets; with no composer registered, or
// when the composer answers kFalse, the host sets the line with its own
// greedy breaks, so there is one recomposer whichever composer is in force.
// A composer hands back either the line's span (the host sets it) or its
// composed line (the host keeps its runs). Before it asks for a line that
// no paragraph composed in the pass holds, the recomposer asks for the
// paragraph (ComposeParagraph, into an IComposerLineContainer); the lines
// handed back are taken one by one where the host's room is as wide as the
// one each was composed for, and a composer that declines is asked line by
// line.
#pragma once

#include "Platform/Public/IZelUnknown.h"
#include "Platform/Public/ZelGeometry.h"

constexpr ServiceID kTextComposerService{0x201};

// ITextComposer (0x22a) on a composer's class. Arguments are the host's and
// not owned; a composer keeps none past the call.
class ITextComposer : public IZelUnknown {
public:
    static constexpr ZelIID kDefaultIID{0x22a};
    // 3: the lines of the paragraph at startIndex into the line container
    // (IComposerLineContainer 0x7f9fc); the frame object is the story's
    // parcel model (IParcelModel 0x276), the target key and start offset
    // the container may rewrite. kFalse when nothing was composed (the
    // container is untouched).
    virtual bool16 ComposeParagraph(IZelUnknown* textBoss, int32_t startIndex, IZelUnknown* frameObject,
                                    int32_t* targetKey, ZelReal* startOffset, IZelUnknown* lineContainer) = 0;
    // 4: the one line that starts at startIndex into the line target
    // (IComposerLineTarget 0x7f9f8); kFalse when it was not composed, and
    // the target then holds no line.
    virtual bool16 ComposeLineAt(IZelUnknown* lineTarget, int32_t startIndex, IZelUnknown* textBoss,
                                 IZelUnknown* frameObject) = 0;

protected:
    ~ITextComposer() = default;
};

// IComposerLineTarget (host-private 0x7f9f8): the line the host's recomposer
// asks a composer for, made for one line and released after it.
class IComposerLineTarget : public IZelUnknown {
public:
    static constexpr ZelIID kDefaultIID{0x7f9f8};
    // 3: the target is made ready for a line (called first by a composer).
    virtual void Prepare() = 0;
    // 4: where the line goes: the parcel (the column index of the story's
    // parcel model) and the y in it at which the line's room is asked for.
    virtual void GetPlace(int32_t* parcel, ZelReal* y) = 0;
    // 5: the end of the text the line may take (the primary thread's end).
    virtual int32_t GetTextEnd() = 0;
    // 6: the composer's line holds span characters from its start index
    // (1 to GetTextEnd() - start); the host measures and sets them in the
    // looks of their text, in the room it finds at the place. A span out of
    // that range, or none, leaves the line to the host's greedy breaks.
    virtual void SetLineSpan(int32_t span) = 0;
    // 7: the composer's composed line (class 0x7fde0, IComposedLine.h,
    // filled through its line output and complete) holds span characters
    // from its start index, one glyph record per character (a tab, an
    // inline object: one each; a group: its runs'). The host then makes its
    // line of those runs, glyphs, positions and measure rather than setting
    // the span itself; the line's height is still that of the looks of its
    // text. The target keeps a reference for the call. A line that is not
    // complete or whose runs stand for another count of characters is not
    // taken: the host sets the span itself, as after SetLineSpan; a span out
    // of range leaves the line to the host's greedy breaks. The last of
    // slots 6 and 7 called counts.
    virtual void SetComposedLine(IZelUnknown* line, int32_t span) = 0;

protected:
    ~IComposerLineTarget() = default;
};

// IComposerLineContainer (host-private 0x7f9fc): the lines of one paragraph
// the host's recomposer asks a composer for, made for one composing pass.
class IComposerLineContainer : public IZelUnknown {
public:
    static constexpr ZelIID kDefaultIID{0x7f9fc};
    // 3: where the paragraph's first line goes (as IComposerLineTarget's
    // slot 4) and 4 the end of the text its lines may take.
    virtual void GetPlace(int32_t* parcel, ZelReal* y) = 0;
    virtual int32_t GetTextEnd() = 0;
    // 5: whether the line the host holds at index keeps the breaks before
    // it, so that a composition may go on from there.
    virtual bool16 LineContinues(int32_t index) = 0;
    // 6: the composition starts again at index (the first after a line end,
    // not before paragraphStart); the host composes from the line there.
    // The target key and the start offset may be rewritten.
    virtual void RestartAt(int32_t index, int32_t paragraphStart, int32_t* targetKey, ZelReal* startOffset) = 0;
    // 7: a batch of count lines, the first starting at startIndex and each
    // after the one before: composed lines (class 0x7fde0, complete, as
    // SetComposedLine takes them, or null: the host sets the span), their
    // spans, and the width of the free interval each was composed in (the
    // host takes a line only where its room is as wide). Copied; one
    // reference kept of each line.
    virtual void AddLines(int32_t startIndex, int32_t count, IZelUnknown* const* lines, const int32_t* spans,
                          const ZelReal* roomWidths) = 0;

protected:
    ~IComposerLineContainer() = default;
};
