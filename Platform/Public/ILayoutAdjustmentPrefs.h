// Layout adjustment (IID 0x7001) kept on both workspace classes: the
// session's for new documents and each document's own. Whether page items
// and guides follow when pages change size or margins, and how; changed
// through the command, one undo step.
#pragma once

#include "Platform/Public/IDataBase.h"
#include "Platform/Public/IZelUnknown.h"

class ILayoutAdjustmentPrefs : public IZelUnknown {
public:
    static constexpr ZelIID kDefaultIID{0x7001};
    virtual bool16 GetEnabled() = 0;                       // 3: kFalse
    virtual bool16 GetAllowGraphicsResize() = 0;           // 4: graphics and groups may be resized (kTrue)
    virtual bool16 GetAllowRulerGuidesMove() = 0;          // 5: kTrue
    virtual bool16 GetIgnoreLocks() = 0;                   // 6: object and layer locks (kFalse)
    virtual bool16 GetKeepMarginAlignment() = 0;           // 7: items stay aligned to the margin guides (kFalse)
    virtual bool16 GetIgnoreRulerGuideAlignments() = 0;    // 8: kFalse
    virtual double GetSnapZone() = 0;                      // 9: in points (2)

protected:
    ~ILayoutAdjustmentPrefs() = default;
};

// "Layout Adjustment" (0x7003, data ILayoutAdjustmentCmdData 0x7002): the
// document's layout adjustment takes the data's settings. A snap zone
// below 0 or not finite, or a reference that is no document, fails the
// command and changes nothing. One undo step, none when nothing changed.
constexpr ClassID kLayoutAdjustmentCmdBoss{0x7003};

class ILayoutAdjustmentCmdData : public IZelUnknown {
public:
    static constexpr ZelIID kDefaultIID{0x7002};
    virtual void Set(const UIDRef& document, bool16 enabled, bool16 allowGraphicsResize, bool16 allowRulerGuidesMove,
                     bool16 ignoreLocks, bool16 keepMarginAlignment, bool16 ignoreRulerGuideAlignments,
                     double snapZone) = 0; // 3
    virtual UIDRef GetDocument() = 0;                     // 4
    virtual bool16 GetEnabled() = 0;                      // 5
    virtual bool16 GetAllowGraphicsResize() = 0;          // 6
    virtual bool16 GetAllowRulerGuidesMove() = 0;         // 7
    virtual bool16 GetIgnoreLocks() = 0;                  // 8
    virtual bool16 GetKeepMarginAlignment() = 0;          // 9
    virtual bool16 GetIgnoreRulerGuideAlignments() = 0;   // 10
    virtual double GetSnapZone() = 0;                     // 11

protected:
    ~ILayoutAdjustmentCmdData() = default;
};
