// The way back from a graphic frame's content to the frame (IContentOwner
// on the document's root). Derived, never stored: one pass over the
// document's frames when first asked, then kept by every SetContentUID and
// by the frame sections that undo and redo put back, which the database
// notes whether or not those frames are still read.
#include "Platform/Host/Database/DataBase.h"
#include "Platform/Host/Documents/DocumentsPart.h"
#include "Platform/Public/IContentOwner.h"
#include "Platform/Public/IDocument.h"
#include "Platform/Public/IHierarchy.h"
#include "Platform/Host/Model/PlugInHost.h"
#include "Platform/Public/InterfacePtr.h"

#include <unordered_map>

namespace host {
namespace {

class CContentOwner : public CZelImplementation<IContentOwner> {
public:
    explicit CContentOwner(IZelUnknown* boss) : CZelImplementation(boss) {}

    UID GetOwnerOfContent(UID content) override
    {
        IDataBase* db = ::GetDataBase(this);
        if (!db || content == kInvalidUID)
            return kInvalidUID;
        Settle(db);
        const auto found = m_owner.find(content.Get());
        if (found == m_owner.end())
            return kInvalidUID;
        // A frame that went with an undone creation leaves no note: it is
        // checked here.
        const UID frame = found->second;
        if (ContentOf(db, frame) != content) {
            m_owner.erase(found);
            return kInvalidUID;
        }
        return frame;
    }

    // A frame's content changed from before to after (SetContentUID).
    void Changed(UID frame, UID before, UID after)
    {
        if (!m_built)
            return;
        Unlink(frame, before);
        Link(frame, after);
    }

private:
    static UID ContentOf(IDataBase* db, UID frame)
    {
        if (!db->IsValidUID(frame) || db->GetClass(frame) != kGraphicFrameBoss)
            return kInvalidUID;
        InterfacePtr<IGraphicFrameData> data(db, frame, IGraphicFrameData::kDefaultIID);
        return data ? data->GetContentUID() : kInvalidUID;
    }
    void Link(UID frame, UID content)
    {
        if (content == kInvalidUID)
            return;
        m_owner[content.Get()] = frame;
        m_content[frame.Get()] = content;
    }
    void Unlink(UID frame, UID content)
    {
        if (const auto it = m_content.find(frame.Get()); it != m_content.end()) {
            content = it->second;
            m_content.erase(it);
        }
        if (const auto it = m_owner.find(content.Get()); it != m_owner.end() && it->second == frame)
            m_owner.erase(it);
    }
    void Settle(IDataBase* db)
    {
        auto* host = dynamic_cast<DataBase*>(db);
        DataBase::AppliedNotes notes;
        if (host) {
            host->WatchApplied(kGraphicFrameDataImpl);
            notes = host->TakeApplied(kGraphicFrameDataImpl);
        }
        if (!m_built || notes.overflowed) {
            m_owner.clear();
            m_content.clear();
            for (UID frame : db->UIDsOfClass(kGraphicFrameBoss))
                Link(frame, ContentOf(db, frame));
            m_built = true;
            return;
        }
        for (UID frame : notes.uids) {
            Unlink(frame, kInvalidUID);
            Link(frame, ContentOf(db, frame));
        }
    }

    bool m_built = false;
    std::unordered_map<uint32_t, UID> m_owner;   // content -> frame
    std::unordered_map<uint32_t, UID> m_content; // frame -> content
};

} // namespace

void FrameContentChanged(IDataBase* db, UID frame, UID before, UID after)
{
    if (!db || before == after)
        return;
    InterfacePtr<IContentOwner> owners(
        static_cast<IContentOwner*>(InstantiateOrNil(db, db->GetRootUID(), IContentOwner::kDefaultIID)));
    if (auto* index = dynamic_cast<CContentOwner*>(owners.get()))
        index->Changed(frame, before, after);
}

std::string RegisterContentOwnerPart(HostRegistrar& r)
{
    r.Implementation<CContentOwner>(kContentOwnerImpl);
    r.AddIn(kDocBoss, {{IContentOwner::kDefaultIID.Get(), kContentOwnerImpl.Get()}});
    r.AddIn(kScrapRootBoss, {{IContentOwner::kDefaultIID.Get(), kContentOwnerImpl.Get()}});
    return {};
}

} // namespace host
