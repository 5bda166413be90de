// A selection's tool-change suite (IToolChangeSuite 0x1d0, on a concrete
// selection's class): the tool manager tells the concrete suites of the
// front selection, after another tool came into use, which tool it is, so a
// selection the new tool cannot work on can hand over to one it can (a cell
// selection to the frames that show the cells).
#pragma once

#include "Platform/Public/ISelectionUtils.h"
#include "Platform/Public/ZelImplementation.h"

class ILayoutControlData;

class IToolChangeSuite : public IZelUnknown {
public:
    static constexpr ZelIID kDefaultIID{0x1d0};
    // 3: the tool now in use.
    virtual void ToolChanged(ITool* tool) = 0;

protected:
    ~IToolChangeSuite() = default;
};

// The base of a selection's suite. The two hand-overs a subclass calls
// after it has changed the selection for the new tool: one for a tool that
// manipulates paths and one for the pointer tool, each with the tool and
// the front view's layout data (null without a view). This host keeps no
// path-point or pointer sub-selections to bring forward, so both leave the
// selection as the subclass made it.
class CToolChangeSuite : public CZelImplementation<IToolChangeSuite> {
public:
    explicit CToolChangeSuite(IZelUnknown* boss) : CZelImplementation(boss) {}

protected:
    virtual void HandlePathManipulation(ITool*, ILayoutControlData*) {}
    virtual void HandlePointerTool(ITool*, ILayoutControlData*) {}
};
