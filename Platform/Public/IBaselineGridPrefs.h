// The baseline grid (IID 0x524) kept on both workspace classes: the
// session's for new documents and each document's own. The shown flag's
// setter does not undo; the grid's settings change through their command,
// one undo step.
#pragma once

#include "Platform/Public/IDataBase.h"
#include "Platform/Public/IZelUnknown.h"

class IBaselineGridPrefs : public IZelUnknown {
public:
    static constexpr ZelIID kDefaultIID{0x524};
    // Where the grid starts from.
    enum : int32_t { kTopOfPage = 0, kTopMargin = 1 };

    virtual bool16 GetShown() = 0;             // 3: kFalse for a new workspace
    virtual void SetShown(bool16 shown) = 0;   // 4
    virtual int32_t GetColor() = 0;            // 5: an index of the interface colours (0)
    virtual double GetDivision() = 0;          // 6: the grid's step in points (12)
    virtual double GetStart() = 0;             // 7: the first line's offset in points (36)
    virtual double GetViewLimit() = 0;         // 8: the least view scale showing it, in percent (75)
    virtual int32_t GetRelativeTo() = 0;       // 9: kTopOfPage or kTopMargin (kTopOfPage)

protected:
    ~IBaselineGridPrefs() = default;
};

// "Baseline Grid" (0x51f, data IBaselineGridCmdData 0x525): the document's
// baseline grid takes the data's settings. A colour below 0, a step not
// above 0, a start or view limit below 0, a value not finite or another
// place to start from fail the command and change nothing, as does a
// reference that is no document. One undo step, none when nothing changed.
constexpr ClassID kBaselineGridCmdBoss{0x51f};

class IBaselineGridCmdData : public IZelUnknown {
public:
    static constexpr ZelIID kDefaultIID{0x525};
    virtual void Set(const UIDRef& document, int32_t color, double division, double start, double viewLimit,
                     int32_t relativeTo) = 0; // 3
    virtual UIDRef GetDocument() = 0;    // 4
    virtual int32_t GetColor() = 0;      // 5
    virtual double GetDivision() = 0;    // 6
    virtual double GetStart() = 0;       // 7
    virtual double GetViewLimit() = 0;   // 8
    virtual int32_t GetRelativeTo() = 0; // 9

protected:
    ~IBaselineGridCmdData() = default;
};
