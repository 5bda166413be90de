// The text selection: a range of one story selected in place of page items.
// Three classes form a chain, as the table selection's do: 0x2c0 carries the
// text target (ITextTarget 0x27e, the focus over the selected range), 0x2be
// derives from it and carries the suites over the selected text (the text
// attributes, ITextAttributeSuite 0x277), and 0x1905, derived from 0x2be, is
// the concrete selection the selection manager keeps; its suite extensions
// are resource 529's for class 0x1905. Plug-ins add suites to any of them.
//
// The selection commands utility (ISelectionCmdUtils 0x16104, on the
// utilities boss) makes the command that selects text; processed, it puts a
// new focus over the range on the story and makes the text selection the
// one in force. Selecting page items, deselecting, or closing the story's
// document ends it. Selecting changes no document: the command is no undo
// step.
#pragma once

#include "Platform/Public/IDataBase.h"
#include "Platform/Public/TextUndo.h"

class ICommand;

constexpr ClassID kTextSelectionTargetBoss{0x2c0};
constexpr ClassID kTextSelectionSuiteBoss{0x2be};
constexpr ClassID kTextSelectionBoss{0x1905};

class ISelectionCmdUtils : public IZelUnknown {
public:
    static constexpr ZelIID kDefaultIID{0x16104};
    virtual void Reserved3() {}
    virtual void Reserved4() {}
    virtual void Reserved5() {}
    virtual void Reserved6() {}
    virtual void Reserved7() {}
    virtual void Reserved8() {}
    virtual void Reserved9() {}
    virtual void Reserved10() {}
    virtual void Reserved11() {}
    virtual void Reserved12() {}
    virtual void Reserved13() {}
    virtual void Reserved14() {}
    virtual void Reserved15() {}
    // 16: a command (one reference) that selects the range of the story (an
    // empty range is a text cursor); null without a story. A range that is
    // not inside the story fails the command (code 1) and leaves the
    // selection as it was.
    virtual ICommand* MakeSelectTextCmd(const RangeData& range, const UIDRef& story) = 0;

protected:
    ~ISelectionCmdUtils() = default;
};
