// The host's objects by ID and its selection utilities, as the table
// commands reach them: the utility 0x19b answers what the host registers
// under an ID (its tools, by the tool's class: 0x810 the pointer tool); the
// selection utilities 0x16103 answer the table selection, through which a
// command selects an area of a table. Both live on the utilities boss.
#pragma once

#include "Platform/Public/GridTypes.h"
#include "Platform/Public/IDataBase.h"

constexpr ClassID kPointerToolBoss{0x810};

class IUtilityServices : public IZelUnknown {
public:
    static constexpr ZelIID kDefaultIID{0x19b};
    virtual void Reserved3() {}
    // 4: the object registered under the ID, one reference; null when none.
    virtual IZelUnknown* QueryService(ZelIID id) = 0;

protected:
    ~IUtilityServices() = default;
};

// A tool of the toolbox (the pointer tool answers it under 0x810).
class ITool : public IZelUnknown {
public:
    static constexpr ZelIID kDefaultIID{0x810};
    // 3: the tool's types, a set of flags (what kinds of objects it works
    // on); 0 for the pointer tool and a tool that declares none.
    virtual int32_t GetToolTypes() { return 0; }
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
    // 14: a double-click on the tool's button (a tool's options dialog);
    // nothing for a tool that has none.
    virtual void DisplayOptions() {}
    virtual void Reserved15() {}
    virtual void Reserved16() {}
    virtual void Reserved17() {}
    // 18: the tool is the one in use.
    virtual bool16 IsInUse() = 0;

protected:
    ~ITool() = default;
};

// Whether the tool is of any of the types in the flags; false for none.
inline bool IsToolOfType(ITool* tool, int32_t types)
{
    return tool && (tool->GetToolTypes() & types) != 0;
}

// The table selection is the table plug-in's concrete selection, class
// 0xb605; the selection utilities make it once and answer its selected-cells
// interface ITableSelection (IID 0xb618, declared by that plug-in).
constexpr ClassID kTableSelectionClass{0xb605};
constexpr ZelIID IID_ITABLESELECTION{0xb618};

class ISelectionUtils : public IZelUnknown {
public:
    static constexpr ZelIID kDefaultIID{0x16103};
    virtual void Reserved3() {}
    // 4: the active selection (the abstract selection boss), one reference:
    // its subject carries the concrete selections' internal messages
    // (ISelection.h), and the host shows the highlight messages among them
    // in the front view through the sender's highlighter.
    virtual IZelUnknown* QueryActiveSelection() = 0;
    virtual void Reserved5() {}
    virtual void Reserved6() {}
    virtual void Reserved7() {}  // the selection's suite of a class
    virtual void Reserved8() {}
    virtual void Reserved9() {}
    virtual void Reserved10() {}
    virtual void Reserved11() {} // the area selector of a view
    // 12: the current table selection's ITableSelection (IID 0xb618), one
    // reference; null when no plug-in serves the table selection class.
    virtual IZelUnknown* QueryTableSelectionHelper() = 0;

protected:
    ~ISelectionUtils() = default;
};
