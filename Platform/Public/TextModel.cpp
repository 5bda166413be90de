// The SDK's side of stories: range clipping and the owned-item base.
#include "Platform/Public/IOwnedItem.h"
#include "Platform/Public/ITextModel.h"

#include "Platform/Public/IZelStream.h"
#include "Platform/Public/InterfacePtr.h"

#include <algorithm>

// With margin 1 on a story of 20 characters the last position is 19, so [5, 40) becomes [5, 19).
void RangeData::ClipTo(ITextModel* model, int32_t margin)
{
    start = std::max(start, 0);
    end = std::max(end, 0);
    if (model) {
        // A negative margin counts as 0, and a margin longer than the story gives 0 rather than a
        // negative bound.
        const int32_t last = std::max(model->TotalLength() - std::max(margin, 0), 0);
        start = std::min(start, last);
        end = std::min(end, last);
    }
    // A reversed range collapses to an empty one at its start: 8 to 3 becomes 8 to 8.
    end = std::max(end, start);
}

void COwnedItem::SetDiskPage(UID strand)
{
    // Setting the same strand again must not mark the object dirty.
    if (strand == m_diskPage)
        return;
    m_diskPage = strand;
    ZelUnknownDirty();
}

int32_t COwnedItem::GetTextIndex()
{
    InterfacePtr<IOwnedItemStrand> strand(::GetDataBase(this), m_diskPage, IOwnedItemStrand::kDefaultIID);
    // -1 tells the caller that no strand could be reached through m_diskPage.
    return strand ? strand->GetItemIndex(::GetUID(this)) : -1;
}

ITextModel* COwnedItem::QueryTextModel()
{
    IDataBase* db = ::GetDataBase(this);
    InterfacePtr<IStrand> strand(db, m_diskPage, IStrand::kDefaultIID);
    return strand ? static_cast<ITextModel*>(InstantiateOrNil(db, strand->GetStory(), ITextModel::kDefaultIID))
                  : nullptr;
}

void COwnedItem::ReadWrite(IZelStream* stream, ImplementationID) { stream->XferReference(m_diskPage); }
