// Owned items: objects anchored at a character of a story (inline frames,
// tables' frames, markers), kept by the story's owned-item strand (0x215),
// which moves them with their character and takes them out, and back, with
// it.
#pragma once

#include "Platform/Public/IDataBase.h"
#include "Platform/Public/ZelImplementation.h"

class ITextModel;
class IZelStream;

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

protected:
    ~IOwnedItemStrand() = default;
};

// One owned item found in a range of text: its character, UID and class.
struct OwnedItemData {
    int32_t textIndex = -1;
    UID uid = kInvalidUID;
    ClassID cls = kInvalidClass;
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
