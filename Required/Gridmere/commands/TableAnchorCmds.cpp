// Putting a table into its story and taking it out: the anchor character
// 0x16 at the table's place, the table frame that shows its first rows as
// the owned item at that character, and the table's link to both. New Table
// processes the anchor command, Delete Table the unanchor command; neither
// has a name of its own.
//
// Every change here is stored data (the character, the owned-item strand,
// the frame object, the link), which the host's step puts back on undo and
// forward on redo, the frame under its own UID; so Undo and Redo have
// nothing to add, and neither replays a change the step already made.
#include "Platform/Public/DataInterfaces.h"
#include "Platform/Public/ICmdUtils.h"
#include "Platform/Public/IOwnedItem.h"
#include "Platform/Public/ITextModel.h"
#include "Platform/Public/InterfacePtr.h"
#include "Platform/Public/WideString.h"
#include "PluginFrame/ImplementationRecord.h"
#include "Required/Gridmere/GridmereIDs.h"
#include "Required/Gridmere/frame/ITableLayout.h"
#include "Required/Gridmere/grid/IGridmere.h"
#include "Required/Gridmere/grid/ITableStoryLink.h"

namespace gridmere {

namespace {

constexpr char16_t kAnchorCharacter = 0x16;

// One table's place in its story; a text index of -1 is no place, and the
// steps that need one then do nothing.
struct TableAnchor {
    IDataBase* db = nullptr;
    UID table = kInvalidUID;
    UID story = kInvalidUID;
    UID frame = kInvalidUID;
    int32_t index = -1;

    InterfacePtr<ITableStoryLink> Link() const { return InterfacePtr<ITableStoryLink>(db, table, ITableStoryLink::kDefaultIID); }
    InterfacePtr<ITextModel> Model() const { return InterfacePtr<ITextModel>(db, story, ITextModel::kDefaultIID); }
    InterfacePtr<IOwnedItemStrand> OwnedItems() const
    {
        InterfacePtr<ITextModel> model = Model();
        return InterfacePtr<IOwnedItemStrand>(
            model ? static_cast<IOwnedItemStrand*>(model->QueryStrand(kOwnedItemStrandBoss, IOwnedItemStrand::kDefaultIID))
                  : nullptr);
    }

    int32_t InsertAnchorChar() const
    {
        InterfacePtr<ITextModel> model = Model();
        if (!model || index < 0 || index >= model->TotalLength())
            return 1;
        model->Insert(index, WideString(std::u16string(1, kAnchorCharacter)));
        return 0;
    }
    int32_t DeleteAnchorChar() const
    {
        if (index == -1)
            return 0;
        InterfacePtr<ITextModel> model = Model();
        if (!model || model->GetChar(index) != kAnchorCharacter)
            return 1;
        model->Delete(index, 1);
        return 0;
    }
    int32_t CreateFrame()
    {
        frame = db->NewUID(kTableFrameBoss);
        InterfacePtr<ITableLayout> layout(db, frame, ITableLayout::kDefaultIID);
        InterfacePtr<IGridmere> grid(db, table, IGridmere::kDefaultIID);
        if (!layout || !grid)
            return 1;
        layout->SetTable(grid);
        layout->SetEmptyAt(0);
        return 0;
    }
    void DeleteFrame() const
    {
        if (index != -1 && frame != kInvalidUID)
            db->DeleteUID(frame);
    }
    int32_t PlaceFrame() const
    {
        if (index == -1)
            return 0;
        InterfacePtr<IOwnedItemStrand> strand = OwnedItems();
        return strand && strand->AnchorItem(index, frame) ? 0 : 1;
    }
    void UnplaceFrame() const
    {
        if (index == -1 || frame == kInvalidUID)
            return;
        if (InterfacePtr<IOwnedItemStrand> strand = OwnedItems())
            strand->ReleaseItem(frame);
    }
    void LinkFrame() const
    {
        if (index != -1)
            if (InterfacePtr<ITableStoryLink> link = Link())
                link->SetOwnedItem(frame);
    }
    void UnlinkFrame()
    {
        if (index == -1)
            return;
        if (InterfacePtr<ITableStoryLink> link = Link()) {
            frame = link->GetOwnedItem();
            link->SetOwnedItem(kInvalidUID);
        }
    }
    void LinkStory() const
    {
        if (InterfacePtr<ITableStoryLink> link = Link())
            link->Attach(story);
    }
    void UnlinkStory() const
    {
        if (InterfacePtr<ITableStoryLink> link = Link())
            link->Detach();
    }
};

// The target is the item list's database.
class CTableAnchorCmdBase : public Command {
public:
    explicit CTableAnchorCmdBase(IZelUnknown* boss) : Command(boss) {}

protected:
    void SetUpTarget() override
    {
        const UIDList* items = GetItemList();
        if (items && items->Length() > 0)
            SetTargetDataBase(items->GetDataBase());
    }
    TableAnchor m_anchor;
};

// Items (table, story); IIntData the text index.
class CAnchorTableCmd final : public CTableAnchorCmdBase {
public:
    explicit CAnchorTableCmd(IZelUnknown* boss) : CTableAnchorCmdBase(boss) {}

protected:
    void Do() override
    {
        const UIDList* items = GetItemList();
        InterfacePtr<IIntData> index(this, IIntData::kDefaultIID);
        if (!items || items->Length() < 2 || !index || !items->GetDataBase())
            return ErrorUtils::ZelSetGlobalErrorCode(1);
        m_anchor = {items->GetDataBase(), (*items)[0], (*items)[1], kInvalidUID, index->Get()};
        InterfacePtr<IGridmere> grid(m_anchor.db, m_anchor.table, IGridmere::kDefaultIID);
        InterfacePtr<ITableStoryLink> link = m_anchor.Link();
        // A table already in a story, or a place outside the story, is
        // refused before anything changes.
        if (!grid || !link || link->GetStoryRef().GetUID() != kInvalidUID || m_anchor.index < 0)
            return ErrorUtils::ZelSetGlobalErrorCode(1);
        if (m_anchor.InsertAnchorChar() != 0 || m_anchor.CreateFrame() != 0 || m_anchor.PlaceFrame() != 0)
            return ErrorUtils::ZelSetGlobalErrorCode(1);
        m_anchor.LinkFrame();
        m_anchor.LinkStory();
    }
};

// Items: the table last; story and place are the table's own.
class CUnanchorTableCmd final : public CTableAnchorCmdBase {
public:
    explicit CUnanchorTableCmd(IZelUnknown* boss) : CTableAnchorCmdBase(boss) {}

protected:
    void Do() override
    {
        const UIDList* items = GetItemList();
        if (!items || items->Length() < 1 || !items->GetDataBase())
            return ErrorUtils::ZelSetGlobalErrorCode(1);
        IDataBase* db = items->GetDataBase();
        const UID table = (*items)[items->Length() - 1];
        InterfacePtr<ITableStoryLink> link(db, table, ITableStoryLink::kDefaultIID);
        if (!link)
            return ErrorUtils::ZelSetGlobalErrorCode(1);
        m_anchor = {db, table, link->GetStoryRef().GetUID(), kInvalidUID, link->GetTextIndex()};
        m_anchor.UnlinkStory();
        m_anchor.UnlinkFrame();
        m_anchor.UnplaceFrame();
        m_anchor.DeleteFrame();
        if (m_anchor.DeleteAnchorChar() != 0)
            ErrorUtils::ZelSetGlobalErrorCode(1);
    }
};

} // namespace

ZEL_REGISTER_IMPLEMENTATION(CAnchorTableCmd, kAnchorTableCmdImpl)
ZEL_REGISTER_IMPLEMENTATION(CUnanchorTableCmd, kUnanchorTableCmdImpl)

} // namespace gridmere
