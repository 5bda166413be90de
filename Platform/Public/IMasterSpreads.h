// Master spreads: spreads of pages that document pages are based on. A
// document keeps them in its master spread list, apart from its spreads,
// so they are no part of its page list, its reading order or its drawing;
// each is a spread-like object (class 0x7f648: hierarchy, geometry, the
// master spread's name and prefix) whose first children are its pages.
#pragma once

#include "Platform/Public/IDataBase.h"
#include "Platform/Public/IZelUnknown.h"
#include "Platform/Public/ZelGeometry.h"
#include "Platform/Public/ZelString.h"

constexpr ClassID kMasterSpreadBoss{0x7f648};

// IMasterSpread (0x7f649): a master spread's name and its prefix (the
// letters a page's master is shown by). A new master spread is "Master"
// with the next free letter of A to Z as its prefix ("M" and a number past
// Z).
class IMasterSpread : public IZelUnknown {
public:
    static constexpr ZelIID kDefaultIID{0x7f649};
    virtual ZelString GetName() = 0;                   // 3
    virtual void SetName(const ZelString& name) = 0;   // 4
    virtual ZelString GetPrefix() = 0;                 // 5
    // 6: an empty prefix is refused (kFalse, nothing changed).
    virtual bool16 SetPrefix(const ZelString& prefix) = 0;

protected:
    ~IMasterSpread() = default;
};

// IMasterSpreadList (0x7f64a, on the document): its master spreads in order.
class IMasterSpreadList : public IZelUnknown {
public:
    static constexpr ZelIID kDefaultIID{0x7f64a};
    virtual int32_t CountMasterSpreads() = 0;           // 3
    virtual UID GetNthMasterSpread(int32_t index) = 0;  // 4: invalid outside the list
    virtual int32_t GetMasterSpreadIndex(UID spread) = 0; // 5: -1 when not listed

protected:
    ~IMasterSpreadList() = default;
};

// "New Master Spread" (0x1404, data INewMasterSpreadCmdData 0x1403): a
// master spread of the given pages side by side, each of the given bounds,
// at a place in the document's list (-1 or past the end: last). Its item
// list gets the new master spread. Bounds empty or not finite, or a page
// count below 1, fail the command and change nothing. One undo step.
constexpr ClassID kNewMasterSpreadCmdBoss{0x1404};

class INewMasterSpreadCmdData : public IZelUnknown {
public:
    static constexpr ZelIID kDefaultIID{0x1403};
    virtual void Set(const UIDRef& document, int32_t pages, int32_t position, const ZelRect& pageBounds) = 0; // 3
    virtual UIDRef GetDocument() = 0;     // 4
    virtual int32_t GetPages() = 0;       // 5
    virtual int32_t GetPosition() = 0;    // 6
    virtual ZelRect GetPageBounds() = 0;  // 7

protected:
    ~INewMasterSpreadCmdData() = default;
};

// IMasterPage (0x1407, on pages): the master page a page is based on, as a
// master spread and the index of its page; none (the invalid UID, -1) for a
// page that was never based on one.
class IMasterPage : public IZelUnknown {
public:
    static constexpr ZelIID kDefaultIID{0x1407};
    virtual UID GetMasterSpreadUID() = 0;  // 3
    virtual int32_t GetMasterPageIndex() = 0; // 4

protected:
    ~IMasterPage() = default;
};

// "Apply Master" (0x140d, data IApplyMasterCmdData 0x533): every page of
// the item list is based on the master spread's page of the index (items
// that are no pages are skipped). The invalid UID takes the pages' masters
// away. A master spread the document does not list, an index outside its
// pages or a page of that master spread itself fail the command and change
// nothing. One undo step, none when nothing changed.
constexpr ClassID kApplyMasterCmdBoss{0x140d};

class IApplyMasterCmdData : public IZelUnknown {
public:
    static constexpr ZelIID kDefaultIID{0x533};
    virtual void Set(const UIDRef& masterSpread, int32_t index) = 0; // 3
    virtual UIDRef GetMasterSpread() = 0;                            // 4
    virtual int32_t GetIndex() = 0;                                  // 5

protected:
    ~IApplyMasterCmdData() = default;
};

// "Delete Master Spread" (0x7f630): the master spreads of the item list
// leave the document's list and go with their pages and items (the items
// through the delete of page items 0xf03); every page based on one of them,
// a document's or another master's, loses its master. An item that is no
// listed master spread, or one named twice, fails the command and changes
// nothing. One undo step.
constexpr ClassID kDeleteMasterSpreadCmdBoss{0x7f630};

// "Duplicate Master Spread" (0x7f631): each master spread of the item list
// gets a copy right after it in the list, with the source's name, the next
// free prefix, pages of the same bounds, margins, columns and masters, and
// a copy of every item (each item's own duplicate command). The item list
// becomes the copies. Anything but listed master spreads fails the command
// and changes nothing. One undo step.
constexpr ClassID kDuplicateMasterSpreadCmdBoss{0x7f631};

// IMasterItemsShown (0x7f632, on spreads): whether the spread's pages show
// the items of the master pages they are based on, beneath their own (true
// for a new spread). Master items are drawn only: they are none of the
// spread's children, so nothing that walks the spread's items meets them.
class IMasterItemsShown : public IZelUnknown {
public:
    static constexpr ZelIID kDefaultIID{0x7f632};
    virtual bool16 GetShown() = 0; // 3

protected:
    ~IMasterItemsShown() = default;
};

// "Show Master Items" (0x1407, data IBoolData 0x1003): the spreads of the
// item list show their masters' items (kTrue) or hide them; items that are
// no spreads are skipped. One undo step, none when nothing changed.
constexpr ClassID kShowMasterItemsCmdBoss{0x1407};
