// Page items made, removed, copied and filled by command. Page items derive
// from the host's page-item class 0x2c0f (IHierarchy, geometry); a placed
// item (kPlacedItemBoss) shows a linked file inside a graphic frame, as the
// frame's content and child.
//
// Commands: create page item 0x2c01 (ICreatePageItemCmdData; the item list
// gets the new item) and its other face, new page item 0x264 (the same
// command filled through INewPageItemCmdData 0x2c0c), delete page items 0xf03 (item list: the items, each
// with what lies below it, their data links and links), duplicate 0xf06
// (item list; IUIDData 0xf01: the parent of the copies, none for the
// original's), place a file into a frame 0x7313 (IPlaceFileCmdData 0x730a:
// the frame's content is replaced by a placed item linked to the file; the
// item list gets the frame). They announce their state on the document's
// subject under the page-item protocol 0x2c1e.
#pragma once

#include "Platform/Public/IDataBase.h"
#include "Platform/Public/IPathGeometry.h"
#include "Platform/Public/WBaseResourceAccess.h"
#include "Platform/Public/ZelGeometry.h"
#include "Platform/Public/ZelImplementation.h"

#include <vector>

constexpr ClassID kPageItemBoss{0x2c0f};
constexpr ClassID kPlacedItemBoss{0xfef0};
constexpr ClassID kCreatePageItemCmdBoss{0x2c01};
constexpr ClassID kNewPageItemCmdBoss{0x264};
// A new page item asked for as a path item (kSplineItemBoss, IPathGeometry.h)
// is made as the host's graphic frame, the one item class that takes a
// content (a text frame) of its own.
constexpr ClassID kDeletePageItemsCmdBoss{0xf03};
// "Delete Spread": the spreads of the item list go with their pages, their
// layers' parts and every page item on them (through the delete 0xf03,
// inside the step). A list with anything but the document's spreads, or
// one that would leave the document without a spread, fails and changes
// nothing. Announced on the document's subject under the spread protocol
// 0x501, before (not done) and after (done).
constexpr ClassID kDeleteSpreadCmdBoss{0x506};
constexpr ZelIID IID_ISPREADPROTOCOL{0x501};
// "New Spread": INewSpreadCmdData 0x516 names the document, how many
// spreads to make, where among the document's spreads they go (-1 or past
// the last: at the end), one page's bounds and the pages of each spread
// (side by side; a count below 1 makes one). The item list gets the new
// spreads, each with a part of every layer. Bounds that are empty or not
// finite fail and change nothing. One undo step.
constexpr ClassID kNewSpreadCmdBoss{0x505};
constexpr ClassID kDuplicatePageItemsCmdBoss{0xf06};
constexpr ClassID kPlaceFileCmdBoss{0x7313};
// "Group": the items of the item list, children of one parent, go into a
// new group (kGroupItemBoss) at the place of the topmost of them; the item
// list then holds the group. Items of different parents fail it.
constexpr ClassID kGroupItemsCmdBoss{0x405};
// "Lock" (0x2c21): every item of the item list takes the lock state of the
// command's IIntData (0x1002: 1 locked, 0 not); the state is the item's
// IItemLock (0x2c19), stored with it. Nothing refuses edits of a locked
// item yet.
constexpr ClassID kLockItemsCmdBoss{0x2c21};

class IItemLock : public IZelUnknown {
public:
    static constexpr ZelIID kDefaultIID{0x2c19};
    virtual bool16 IsLocked() = 0;             // 3
    virtual void SetLocked(bool16 locked) = 0; // 4: for the lock command

protected:
    ~IItemLock() = default;
};

class INewSpreadCmdData : public IZelUnknown {
public:
    static constexpr ZelIID kDefaultIID{0x516};
    // 3: the document, the number of spreads, the insert position among the
    // spreads, one page's bounds, pages per spread, and whether the spread
    // keeps its pages together (kept with the data; the host's spreads have
    // no such setting yet).
    virtual void Set(const UIDRef& document, int32_t spreads, int32_t position, const ZelRect& pageBounds,
                     int32_t pages, bool16 island) = 0;
    virtual UIDRef GetDocument() = 0;   // 4
    virtual int32_t GetSpreads() = 0;   // 5
    virtual int32_t GetPosition() = 0;  // 6
    virtual ZelRect GetPageBounds() = 0; // 7
    virtual int32_t GetPages() = 0;     // 8
    virtual bool16 GetIsland() = 0;     // 9

protected:
    ~INewSpreadCmdData() = default;
};
constexpr ZelIID IID_IPAGEITEMPROTOCOL{0x2c1e};
constexpr ZelIID IID_IHIERARCHYPROTOCOL{0x2c04};
constexpr ZelIID IID_IDUPLICATETARGETDATA{0xf01};

class ICreatePageItemCmdData : public IZelUnknown {
public:
    static constexpr ZelIID kDefaultIID{0xfef4};
    // 3: an item of the class as the last child of parent. A class with a
    // data-link holder gets an empty data link.
    virtual void Set(ClassID cls, const UIDRef& parent, const ZelRect& bounds) = 0;
    virtual ClassID GetClass() = 0;                            // 4
    virtual UIDRef GetParent() = 0;                            // 5
    virtual ZelRect GetBounds() = 0;                           // 6

protected:
    ~ICreatePageItemCmdData() = default;
};

// The new-page-item face of the create command (0x2c0c on 0x264): the item
// spans the points given (their bounding box, in the parent's coordinates).
// Set by the caller; a command filled through both faces goes by this one.
class INewPageItemCmdData : public IZelUnknown {
public:
    static constexpr ZelIID kDefaultIID{0x2c0c};
    // 3: options has no value defined but 0.
    virtual void Set(IDataBase* db, ClassID cls, int32_t options, UID parent, const std::vector<ZelPoint>& points) = 0;
    virtual IDataBase* GetDataBase() = 0;                  // 4
    virtual ClassID GetClass() = 0;                        // 5
    virtual UID GetParent() = 0;                           // 6
    virtual const std::vector<ZelPoint>& GetPoints() = 0;  // 7
    virtual int32_t GetOptions() = 0;                      // 8

protected:
    ~INewPageItemCmdData() = default;
};

// What a new page item holds (0x203 on 0x264): nothing (kind 0) or a text
// frame (kind 1) of the story named, a new story when it names none.
class IPageItemContentData : public IZelUnknown {
public:
    static constexpr ZelIID kDefaultIID{0x203};
    enum Kind : int32_t { kNoContent = 0, kTextContent = 1 };
    virtual void Set(const UIDRef& story, int32_t kind) = 0; // 3
    virtual UIDRef GetStory() = 0;                           // 4
    virtual int32_t GetKind() = 0;                           // 5

protected:
    ~IPageItemContentData() = default;
};

class IPlaceFileCmdData : public IZelUnknown {
public:
    static constexpr ZelIID kDefaultIID{0x730a};
    virtual void Set(const UIDRef& frame, const SysFile& file) = 0; // 3
    virtual UIDRef GetTarget() = 0;                            // 4: the frame
    virtual SysFile GetFile() = 0;                             // 5: the content that will replace the frame's

protected:
    ~IPlaceFileCmdData() = default;
};

class ICommand;
class PersistUIDList;

// What a page item gives the host's edit commands (0x2c0a): the command
// that deletes it, one that duplicates it, the commands services add for
// it, and the other items that share it (sharers go with it).
class IItemCommands : public IZelUnknown {
public:
    static constexpr ZelIID kDefaultIID{0x2c0a};
    // 3, 4: a new command with one reference; null when none can be made.
    virtual ICommand* GetDeleteCommand(bool16 withSharers) = 0;
    virtual ICommand* GetDuplicateCommand(const UIDRef& parent, bool16 withSharers) = 0;
    virtual ICommand* GetDuplicateCommandFor(bool16 withSharers, const UIDRef& parent) = 0; // 5
    virtual ICommand* GetServiceCommands(int32_t kind) = 0;                                  // 6
    virtual ICommand* GetServiceCommandsFor(int32_t kind, const UIDRef& item) = 0;           // 7
    virtual bool16 AddSharer(UID uid) = 0;                                                   // 8
    virtual bool16 RemoveSharer(UID uid) = 0;                                                // 9
    virtual bool16 IsSharer(UID uid) = 0;                                                    // 10
    virtual bool16 HasSharers() = 0;                                                         // 11
    virtual const PersistUIDList* GetSharers() = 0;                                          // 12: null when none
    virtual bool16 IsKnownUID(UID uid) = 0;                                                  // 13

protected:
    ~IItemCommands() = default;
};
