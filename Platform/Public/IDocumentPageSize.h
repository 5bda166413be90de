// A document's page size: the size its pages are made at, and the command
// that gives every page of the document (on its spreads and its master
// spreads) that size.
#pragma once

#include "Platform/Public/IDataBase.h"
#include "Platform/Public/IZelUnknown.h"
#include "Platform/Public/ZelGeometry.h"

// IDocumentPageSize (0x7f636, on the document): the page bounds, from
// (0, 0); US Letter portrait (612 x 792 points) until the page size
// command sets another.
class IDocumentPageSize : public IZelUnknown {
public:
    static constexpr ZelIID kDefaultIID{0x7f636};
    virtual ZelRect GetPageBounds() = 0; // 3

protected:
    ~IDocumentPageSize() = default;
};

// "Page Size" (0x502, data IPageSizeCmdData 0x50e): the document takes the
// width and height of the bounds as its page size, and every page of its
// spreads and master spreads takes them too, each spread's pages side by
// side again from the spread's top left (the spread's bounds follow); page
// items stay where they are. Empty or non-finite bounds, or a reference
// that is no document, fail the command and change nothing. One undo step,
// none when nothing changed.
constexpr ClassID kPageSizeCmdBoss{0x502};

class IPageSizeCmdData : public IZelUnknown {
public:
    static constexpr ZelIID kDefaultIID{0x50e};
    virtual void Set(const UIDRef& document, const ZelRect& pageBounds) = 0; // 3
    virtual UIDRef GetDocument() = 0;                                        // 4
    virtual ZelRect GetPageBounds() = 0;                                     // 5

protected:
    ~IPageSizeCmdData() = default;
};
