// The page-item transform command (class 0x2c44): every item of its item
// list, and every item inside a listed group, is carried through the matrix
// of its data (ITransformCmdData 0x2c28), which works in pasteboard
// coordinates. Page items here keep no matrix of their own, so the matrix
// goes into their geometry: a path item's points (exact for any affine
// matrix), any other item's bounds (the bounding box of the carried
// corners, exact for moves and scales). Undo is the host's (the geometry is
// stored). The step's name is the one set on the command ("Transform"
// unless set); the identity, or an item list without page items, fails it
// with nothing changed.
#pragma once

#include "Platform/Public/ZelMatrix.h"
#include "Platform/Public/ZelImplementation.h"

constexpr ClassID kTransformPageItemsCmdBoss{0x2c44};

class ITransformCmdData : public IZelUnknown {
public:
    static constexpr ZelIID kDefaultIID{0x2c28};
    virtual void SetMatrix(const ZelMatrix& m) = 0; // 3
    virtual ZelMatrix GetMatrix() = 0;              // 4

protected:
    ~ITransformCmdData() = default;
};
