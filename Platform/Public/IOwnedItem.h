// Owned items: objects anchored at a character of a story (inline frames,
// tables' frames, markers), kept by the story's owned-item strand (0x215),
// which moves them with their character and takes them out, and back, with
// it.
#pragma once

#include "Platform/Public/IDataBase.h"
#include "Platform/Public/ZelImplementation.h"

#include <vector>

class ICommand;
class ITextModel;
class IZelStream;
class IOwnedItemDeleteData;
class UndeleteInfo;
class UnreplaceInfo;

// IOwnedItem (0x282): what an owned item answers. Plug-ins derive theirs
// from COwnedItem.
class IOwnedItem : public IZelUnknown {
public:
    static constexpr ZelIID kDefaultIID{0x282};
    // 3: the owned-item strand that holds the item (its disk page), set by
    // the strand when it anchors or releases the item.
    virtual void SetDiskPage(UID strand) = 0;
    virtual UID GetDiskPage() = 0;                    // 4
    virtual int32_t GetTextIndex() = 0;               // 5: -1 when not anchored
    virtual ITextModel* QueryTextModel() = 0;         // 6: its story's, one reference, or null
    // 7: the command that deletes the item itself (its object, with what
    // it stands for), one reference; null when the item has none.
    virtual ICommand* CreateDeleteCommand() { return nullptr; }
    // 8: a new object answering IOwnedItemDeleteData (0x296) for text that
    // holds the item's character being deleted, replaced or copied, one
    // reference; null for an item that needs no say in it.
    virtual IOwnedItemDeleteData* CreateDeleteData() { return nullptr; }
    // 9: the text positions the item stands for from its character on.
    virtual int32_t GetTextSpan() { return 1; }
    virtual void Reserved10() {}
    virtual void Reserved11() {}
    virtual void Reserved12() {}
    virtual void Reserved13() {}
    virtual void Reserved14() {}
    virtual void Reserved15() {}
    // 16: the story's threads of the item's content changed under (thread
    // dictionary, key): an item that keeps threads tells its story.
    virtual void NotifyStoryRanges(UID, int32_t) {}
    // 17: the host interface 0x22a of the object the item shows, one
    // reference; null when the item shows none.
    virtual IZelUnknown* QueryTableHostInterface() { return nullptr; }

protected:
    ~IOwnedItem() = default;
};

// IOwnedItemStrand (0x7f000) on the owned-item strand: anchoring.
class IOwnedItemStrand : public IZelUnknown {
public:
    static constexpr ZelIID kDefaultIID{0x7f000};
    // 3: anchors item (which has IOwnedItem) at the character index; an
    // item anchored elsewhere moves. kFalse when the index is outside the
    // story or a different item is anchored there.
    virtual bool16 AnchorItem(int32_t index, UID item) = 0;
    virtual void ReleaseItem(UID item) = 0;           // 4
    virtual int32_t GetItemIndex(UID item) = 0;       // 5: -1 when not anchored here
    virtual UID GetItemAt(int32_t index) = 0;         // 6: kInvalidUID when none
    // 7: the items of the class anchored in [start, start + length), in text
    // order, appended to out (kInvalidClass: of any class); their number.
    virtual int32_t CollectItemsOfClass(int32_t start, int32_t length, ClassID cls, UIDList* out) = 0;
    // 8: the last item anchored before index; kInvalidUID when none is.
    virtual UID GetItemBefore(int32_t index) = 0;

protected:
    ~IOwnedItemStrand() = default;
};

// A stretch of a story being copied, as the owned items' delete data read it
// before the copy goes elsewhere (IOwnedItemDeleteData slot 9).
class TextCopyInfo {
public:
    virtual ~TextCopyInfo() = default;
    virtual UIDRef GetStoryRef() const = 0;
    virtual int32_t GetSubrangeCount() const { return 1; }
    virtual int32_t GetSubrangeDataStart(int32_t i) const = 0;
    virtual int32_t GetSubrangeDataLength(int32_t i) const = 0;
};

// Where a copy of text holding owned items goes (IOwnedItemDeleteData slot
// 14): the target database and story, and the objects an item's data made
// there for those of the source (old UID to new), which the host anchors
// in the pasted text in place of the old items.
class OwnedItemTransferContext {
public:
    virtual ~OwnedItemTransferContext() = default;
    virtual IDataBase* GetTargetDataBase() = 0;
    virtual UIDRef GetTargetStory() = 0;
    virtual void Record(UID from, UID to) = 0;
};

// IOwnedItemDeleteData (0x296): what an owned item says about text holding
// its character, or text it stands for, that goes away. The host's edit
// commands make one per item in the removed text (IOwnedItem slot 8), in
// text order, after the one of the item before it whose span (slot 9)
// reaches into it, prepare each
// before the text goes and, once it has gone, process the commands each
// collects, in order, inside the same step: so undo and redo of the edit
// cover what the commands changed. An error code set while preparing fails
// the edit and changes nothing.
class IOwnedItemDeleteData : public IZelUnknown {
public:
    static constexpr ZelIID kDefaultIID{0x296};
    virtual UID GetFrameUID() = 0;                      // 3: the item's UID
    virtual void PrepareDelete(UndeleteInfo* info) = 0; // 4
    virtual void Reserved5() {}
    // 6: appends the commands (one reference each, the caller's) that make
    // the item's object follow the text.
    virtual void CollectUndoCommands(std::vector<ICommand*>& commands) = 0;
    virtual void Reserved7() {}
    // 8: gives back the text the item's object took out while preparing
    // (its own text kept elsewhere in the story).
    virtual void RestoreTableText() = 0;
    // 9: text holding the item's character (or text it stands for) is
    // being copied, to be pasted into another story (of this database or
    // another): what the item's object must bring along is taken now.
    virtual void PrepareTransfer(const TextCopyInfo&) {}
    virtual void PrepareReplace(UnreplaceInfo* info) = 0; // 10
    // 11: the commands after a replacement, as slot 6.
    virtual void CollectReplaceCommands(std::vector<ICommand*>& commands) { CollectUndoCommands(commands); }
    virtual void Reserved12() {}
    virtual void Reserved13() {}
    // 14: the copied characters are in the target story: the item's object
    // is made there (the context records it for the old one); slot 3 then
    // names the new item. Nothing recorded: the characters come alone.
    virtual void TransferTo(OwnedItemTransferContext&) {}
    virtual void Reserved15() {}
    // 16: the new items stand at their characters: what the object brought
    // goes in.
    virtual void FinishTransfer(int32_t) {}

protected:
    ~IOwnedItemDeleteData() = default;
};

// One owned item found in a range of text: its character, UID and class.
struct OwnedItemData {
    int32_t textIndex = -1;
    UID uid = kInvalidUID;
    ClassID cls = kInvalidClass;
};

// IFrameOwnedItems (0x2c2e): the owned items an item's own text holds (the
// inline objects of a table frame's cells), gathered on demand.
class IFrameOwnedItems : public IZelUnknown {
public:
    static constexpr ZelIID kDefaultIID{0x2c2e};
    virtual void Reserved3() {}
    // 4: gathers the list again, in text order, leaving out items in text
    // that no parcel holds (overset); its count.
    virtual int32_t Rebuild() = 0;
    // 5: item n of the list as Rebuild left it (textIndex -1 past its end).
    virtual OwnedItemData GetItem(int32_t n) = 0;

protected:
    ~IFrameOwnedItems() = default;
};

// The SDK base of owned items: the disk page is persistent through
// ReadWrite, which a subclass's own ReadWrite calls first.
class COwnedItem : public CZelImplementation<IOwnedItem> {
public:
    explicit COwnedItem(IZelUnknown* boss) : CZelImplementation(boss) {}
    void SetDiskPage(UID strand) override;
    UID GetDiskPage() override { return m_diskPage; }
    int32_t GetTextIndex() override;
    ITextModel* QueryTextModel() override;
    void ReadWrite(IZelStream* stream, ImplementationID);

private:
    UID m_diskPage = kInvalidUID;
};
