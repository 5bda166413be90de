// Text attributes of what a selection covers: the host's command utility
// that applies and removes attributes over a range of a story (ITextAttrUtils
// 0x28d), the attribute list such a command carries (IAttributeListData
// 0x235), and the suite through which the character and paragraph controls
// read and change the attributes of a selection's text (ITextAttributeSuite
// 0x277) with its base CTextAttributeFocusSuite, which works on the text
// ranges a subclass names.
#pragma once

#include "Platform/Public/AttributeBossList.h"
#include "Platform/Public/ISelection.h"
#include "Platform/Public/ISelectionTextRanges.h"
#include "Platform/Public/ZelImplementation.h"

class ICommand;

// On the utilities boss. Each command, processed, changes the story's
// character strand for attributes of characters and its paragraph strand
// (whole paragraphs) for paragraph attributes; undo gives back the same
// bytes. `x` is carried for callers that pass one and changes nothing here.
class ITextAttrUtils : public IZelUnknown {
public:
    static constexpr ZelIID kDefaultIID{0x28d};
    // 3: a command that applies the attributes of its IAttributeListData
    // (empty when made) over [start, start + length); one reference; null
    // without a story or a command processor. A range that leaves the story
    // fails the command (code 1) and changes nothing.
    virtual ICommand* MakeApplyAttributesCmd(ITextModel* model, int32_t start, int32_t length, int32_t reserved,
                                             int32_t x) = 0;
    // 4: a command that takes the override of the class out of the range.
    virtual ICommand* MakeRemoveAttributeCmd(ITextModel* model, int32_t start, int32_t length, ClassID cls,
                                             int32_t x) = 0;

protected:
    ~ITextAttrUtils() = default;
};

// The apply command's public class (what MakeApplyAttributesCmd makes):
// its range in ITextRangeData 0x1015, its attributes in IAttributeListData
// 0x235, the story its one item, whether plug-ins may keep values in
// IBoolData 0x2d19.
constexpr ClassID kApplyTextAttrCmdBoss{0x218};

// Before an apply command changes the text, the host signals the responders
// of this service (a responder class pairs the host's provider
// implementation 0xca36 with its IResponder). The signal manager carries
// the command's range (ITextRangeData 0x1015), a copy of its attributes
// (IAttributeListData 0x235, with the style it gives, if any), the story (IUIDListData 0x1006), whether the
// user lets plug-ins keep values (IBoolData 0x2d19, as the command's own
// 0x2d19 says: true unless its caller set it false, the user overriding) and a command list (ICommandListData 0x100f): the
// commands a responder appends are processed after the change, inside its
// step, and are not signalled again. A removal is not signalled.
constexpr ServiceID kBeforeApplyTextAttrService{0x7f9e0};
constexpr ZelIID IID_IKEEPTEXTVALUES{0x2d19};

// On the apply command: the attributes it applies.
class IAttributeListData : public IZelUnknown {
public:
    static constexpr ZelIID kDefaultIID{0x235};
    virtual AttributeBossList* GetAttributeList() = 0; // 3: the command's own list
    // 4, 5: a text style the command gives its range before the list's
    // attributes (a character style to the characters, a paragraph style
    // to whole paragraphs); kInvalidUID, as made: none. A UID naming no
    // style of the story's database fails the command, changing nothing.
    virtual void SetStyle(UID style) = 0;
    virtual UID GetStyle() = 0;

protected:
    ~IAttributeListData() = default;
};

// The same service hears text put in through the host's text edit command
// (a story's insert and replace commands): once the edit is whole, its responders
// get a signal manager carrying the inserted range (ITextRangeData 0x1015),
// the story (IUIDListData 0x1006), IBoolData 0x2d19 (true), a command list
// (ICommandListData 0x100f) and the characters (IInsertedTextData 0x236),
// but no attribute data (0x235): a responder tells the two apart by it.
// The commands appended are processed after the insertion, inside its
// step, and are not signalled again. Direct edits of a story signal nothing.
class IInsertedTextData : public IZelUnknown {
public:
    static constexpr ZelIID kDefaultIID{0x236};
    virtual void Set(const WideString& text) = 0;     // 3
    virtual const WideString& GetText() = 0;          // 4: the inserted characters
    virtual int32_t GetCount() = 0;                   // 5: how many

protected:
    ~IInsertedTextData() = default;
};

// The suite. Slots named Reserved are operations of the panels this host
// does not carry yet; they keep the later slots' numbers.
class ITextAttributeSuite : public IZelUnknown {
public:
    static constexpr ZelIID kDefaultIID{0x277};
    // 3, 4: the attributes every run of the selected text agrees on (the
    // common list of CopyToAttributeLists), in class order; n-th one with
    // one reference under iid, null outside.
    virtual int32_t CountAttributes() = 0;
    virtual IZelUnknown* QueryAttributeN(int32_t n, ZelIID iid) = 0;
    // 5: applies the first list and removes the overrides of each class of
    // the second over every selected range, as one undo step; either may be
    // null. The step's error code (0 success).
    virtual int32_t ApplyAttributes(const AttributeBossList* apply, const AttributeBossList* remove, int32_t x) = 0;
    // 6: per attribute class in force anywhere in the selected text: into
    // `common` its value when every run has the same one, otherwise into
    // `mixed` the value of the first run that has the class. Either list may
    // be null; both are emptied first.
    virtual void CopyToAttributeLists(AttributeBossList* common, AttributeBossList* mixed) = 0;
    virtual void Reserved7() {}
    virtual void Reserved8() {}
    virtual void Reserved9() {}
    virtual void Reserved10() {}
    virtual void Reserved11() {}
    // 12: the stretches of the selected text over which neither the
    // character nor the paragraph runs change.
    virtual int32_t CountSelectedRuns() = 0;
    virtual void Reserved13() {}
    virtual void Reserved14() {}
    virtual void Reserved15() {}
    virtual void Reserved16() {}
    virtual bool16 CanApplyAttributes() = 0;                     // 17: some selected text
    virtual int32_t ApplyAttribute(const IZelUnknown* attribute) = 0; // 18: one attribute, as slot 5
    virtual void Reserved19() {}
    virtual void Reserved20() {}
    virtual void Reserved21() {}
    virtual void Reserved22() {}
    virtual void Reserved23() {}
    virtual void Reserved24() {}
    virtual void Reserved25() {}
    virtual void Reserved26() {}
    virtual void Reserved27() {}
    virtual void Reserved28() {}
    virtual void Reserved29() {}
    virtual void Reserved30() {}
    virtual void Reserved31() {}
    virtual void Reserved32() {}
    virtual void Reserved33() {}
    virtual void Reserved34() {}
    virtual void Reserved35() {}
    virtual void Reserved36() {}
    virtual void Reserved37() {}
    virtual void Reserved38() {}
    virtual void Reserved39() {}
    virtual void Reserved40() {}
    virtual void Reserved41() {}
    virtual void Reserved42() {}
    virtual void Reserved43() {}
    virtual void Reserved44() {}
    virtual void Reserved45() {}
    virtual void Reserved46() {}
    virtual void Reserved47() {}
    virtual void Reserved48() {}
    virtual void Reserved49() {}
    virtual void Reserved50() {}
    virtual void Reserved51() {}
    virtual void Reserved52() {}
    virtual void Reserved53() {}
    virtual void Reserved54() {}
    virtual void Reserved55() {}
    virtual void Reserved56() {}
    virtual void Reserved57() {}
    // 58-66: what a focus suite's subclass answers. The database of the
    // selected text; the selected ranges (a new list the caller deletes;
    // never null); the selection changed, and the attributes of what it
    // holds changed (each adds the suite to the outgoing list once); the
    // selection lets its text focus go.
    virtual IDataBase* GetTableDataBase() = 0;
    virtual Marrowby::TextRangeList* QueryTextRanges() = 0;
    virtual void Reserved60() {}
    virtual void SelectionChanged(IZelUnknown* reserved, SelectionMessageList* outgoing) = 0;
    virtual void SelectionAttributesChanged(SelectionMessageList* outgoing, IZelUnknown* reserved) = 0;
    virtual int32_t Reserved63() { return 0; }
    virtual void Reserved64() {}
    virtual void ReleaseTextFocus() = 0;
    virtual void Reserved66(int32_t, int32_t, int32_t, int32_t, int32_t) {}

protected:
    ~ITextAttributeSuite() = default;
};

// The report of CopyToAttributeLists over the ranges given (a text focus's,
// a selection's): per class in force anywhere in them, into `common` its
// value when every stretch agrees, else into `mixed` the first stretch's.
// Costs the runs the ranges cover; either list may be null; both are
// emptied first.
void CopyRangeAttributesToLists(const Marrowby::TextRangeList& ranges, AttributeBossList* common,
                                AttributeBossList* mixed);

// The base of a suite over text ranges: the report reads the attributes in
// force (ITextAttributeAccess 0x233 of each range's story) once per stretch
// where both strands' runs hold, so it costs the runs the ranges cover; the
// changes go through ITextAttrUtils' commands in one sequence.
class CTextAttributeFocusSuite : public CZelImplementation<ITextAttributeSuite> {
public:
    explicit CTextAttributeFocusSuite(IZelUnknown* boss) : CZelImplementation(boss) {}

    int32_t CountAttributes() override;
    IZelUnknown* QueryAttributeN(int32_t n, ZelIID iid) override;
    int32_t ApplyAttributes(const AttributeBossList* apply, const AttributeBossList* remove, int32_t x) override;
    void CopyToAttributeLists(AttributeBossList* common, AttributeBossList* mixed) override;
    int32_t CountSelectedRuns() override;
    bool16 CanApplyAttributes() override;
    int32_t ApplyAttribute(const IZelUnknown* attribute) override;
    void SelectionChanged(IZelUnknown* reserved, SelectionMessageList* outgoing) override;
    void SelectionAttributesChanged(SelectionMessageList* outgoing, IZelUnknown* reserved) override;
    void ReleaseTextFocus() override {}

protected:
    // The commands over the ranges in one sequence: per range the apply
    // command (its creator the first attribute's class), then one remove
    // command per class of `remove`. With no ranges the sequence is empty.
    // keepValues 0 or 1 is set as each apply command's IBoolData 0x2d19
    // (whether plug-ins may keep values); -1 leaves the command's own.
    int32_t ApplyToRanges(const Marrowby::TextRangeList& ranges, const AttributeBossList* apply,
                          const AttributeBossList* remove, int32_t x, int32_t keepValues = -1);
    // Adds the suite to the outgoing list unless it is there.
    static void MarkAffected(SelectionMessageList* outgoing);
};
