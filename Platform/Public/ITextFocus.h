// Text foci: ranges of a story that follow its edits (the text cursor, a
// selection, a found word), kept by the story's focus manager (ITextFocus-
// Manager 0x205 on the story). They are not stored: a focus lives as long as
// someone holds it or the manager lists it.
#pragma once

#include "Platform/Public/TextUndo.h"
#include "Platform/Public/IZelUnknown.h"

class ITextModel;
class ITextFocusHolder;

// ITextFocus (host-private 0x7f9c4): one focus.
class ITextFocus : public IZelUnknown {
public:
    static constexpr ZelIID kDefaultIID{0x7f9c4};
    virtual RangeData GetRange() = 0;                               // 3
    virtual ITextModel* QueryTextModel() = 0;                       // 4: its story, one reference
    // 5: a new range, clipped to the story; notify tells the focus's
    // observers (none in this host).
    virtual void SetRange(const RangeData& range, bool16 notify) = 0;
    virtual void Reserved6() {}
    virtual int32_t GetStart(int32_t* lean) = 0;                    // 7: lean when asked
    virtual int32_t GetEnd() = 0;                                   // 8

protected:
    ~ITextFocus() = default;
};

// ITextFocusManager (0x205) on the story: its foci in the order they came.
class ITextFocusManager : public IZelUnknown {
public:
    static constexpr ZelIID kDefaultIID{0x205};
    // 3: a new focus over the range (clipped to the story), listed until
    // RemoveFocus; one reference.
    virtual ITextFocus* NewFocus(const RangeData& range) = 0;
    virtual void RemoveFocus(ITextFocus* focus) = 0;                // 4
    // 5: focus n's range set (SetRange of that focus); nothing outside.
    virtual void SetFocusRange(int32_t n, const RangeData& range, bool16 notify) = 0;
    virtual int32_t CountFoci() = 0;                                // 6
    virtual ITextFocus* QueryNthFocus(int32_t n) = 0;               // 7: one reference; null outside
    // 8: the holder's focus taken off the list and the holder told to
    // forget it; nothing when the holder holds none of this manager's.
    virtual void ReleaseHolder(ITextFocusHolder* holder) = 0;

protected:
    ~ITextFocusManager() = default;
};

// ITextTarget (0x27e) on a text selection: the focus it works on.
class ITextTarget : public IZelUnknown {
public:
    static constexpr ZelIID kDefaultIID{0x27e};
    virtual ITextFocus* QueryTextFocus() = 0; // 3: one reference; null without a focus

protected:
    ~ITextTarget() = default;
};

// ITextFocusHolder (0x216, host implementation 0xca9f) on a selection
// whose text has no focus of its own (a cell selection): one focus on the
// story of what it selects, listed by that story's focus manager while
// held. It is given back through the manager (ReleaseHolder).
class ITextFocusHolder : public IZelUnknown {
public:
    static constexpr ZelIID kDefaultIID{0x216};
    // 3: the held focus over the range of the story (clipped to it): the
    // held one moved when it is that story's, else a new one of that story
    // after the old one left its list. A null story lets the focus go.
    virtual void SetFocus(ITextModel* story, const RangeData& range) = 0;
    // 4: one reference; null without one, and null (the focus let go
    // untouched) once the story's document has closed.
    virtual ITextFocus* QueryFocus() = 0;
    // 5: the focus dropped without touching its story; what the manager's
    // ReleaseHolder calls after taking it off the list.
    virtual void ForgetFocus() = 0;

protected:
    ~ITextFocusHolder() = default;
};

// ITextFocusReset (0x22d, host implementation 0xcaa0) beside the holder:
// what a refresh of the focus calls first. A focus whose story went with
// its document is let go without touching the story (its manager went
// with it), so the refresh that follows starts a new one.
class ITextFocusReset : public IZelUnknown {
public:
    static constexpr ZelIID kDefaultIID{0x22d};
    virtual void Reset() = 0; // 3

protected:
    ~ITextFocusReset() = default;
};

// IPasteData (0x1014, host implementation 0x22d) on a paste command: the
// focus it pastes into and the data-exchange handler of what it pastes;
// both held until the paste ends (slot 6) or the data goes.
class IPasteData : public IZelUnknown {
public:
    static constexpr ZelIID kDefaultIID{0x1014};
    virtual void Set(ITextFocus* focus, IZelUnknown* handler) = 0; // 3
    virtual ITextFocus* QueryFocus() = 0;                          // 4: one reference, or null
    virtual IZelUnknown* QueryHandler() = 0;                       // 5: one reference, or null
    virtual void EndPaste() = 0;                                   // 6: lets the handler go
    virtual bool16 IsPasteEnded() = 0;                             // 7

protected:
    ~IPasteData() = default;
};

// The service of the paste helpers a text selection's scrap suite asks
// (host provider implementation 0xca53, for a plug-in's helper class).
constexpr ServiceID kTextPasteHelperService{0x7f9c9};
