// The table frame as an owned item of its story: the story's owned-item
// strand anchors it at the character of the frame's first row and moves it
// with that character.
#include "Platform/Public/IOwnedItem.h"
#include "PluginFrame/ImplementationRecord.h"
#include "Required/Gridmere/GridmereIDs.h"

namespace gridmere {

namespace {

class CTableOwnedItem final : public COwnedItem {
public:
    explicit CTableOwnedItem(IZelUnknown* boss) : COwnedItem(boss) {}
    void ReadWrite(IZelStream* s, ImplementationID impl) { COwnedItem::ReadWrite(s, impl); }
};

} // namespace

ZEL_REGISTER_PERSISTENT_IMPLEMENTATION(CTableOwnedItem, kTableOwnedItemImpl)

} // namespace gridmere
