/*
 * Counts references on records held outside their list and carries saved records between
 * databases. A holder takes one reference on the record and one on the page it is in at that
 * moment, and reset gives both back. Saved data owns its records until destroyed; a transfer runs
 * them in turn through the one copy stream its context keeps.
 */
#include "Platform/Public/VOS.h"

#include "Platform/Public/CopyStream.h"

IZelUnknown* VOS_Object::QueryInterface(ZelIID iid)
{
    if (iid != kDefaultIID && iid != IID_IZELUNKNOWN)
        return nullptr;
    AddRef();
    return this;
}

VOSObjectHolder::VOSObjectHolder(VOS_Object* object) : m_object(object)
{
    if (!m_object)
        return;
    m_object->AddRef();
    if (VOS_DiskPage* page = m_object->GetDiskPage()) {
        m_page = page->GetPageBoss();
        if (m_page)
            m_page->AddRef();
    }
}

VOSObjectHolder::VOSObjectHolder(VOSObjectHolder&& other) noexcept : m_object(other.m_object), m_page(other.m_page)
{
    other.m_object = nullptr;
    other.m_page = nullptr;
}

VOSObjectHolder& VOSObjectHolder::operator=(const VOSObjectHolder& other)
{
    if (this != &other) {
        // The copy takes its references before the move drops the old ones, so a record held by
        // both sides never reaches zero.
        VOSObjectHolder copy(other);
        *this = std::move(copy);
    }
    return *this;
}

VOSObjectHolder& VOSObjectHolder::operator=(VOSObjectHolder&& other) noexcept
{
    if (this != &other) {
        reset();
        m_object = other.m_object;
        m_page = other.m_page;
        other.m_object = nullptr;
        other.m_page = nullptr;
    }
    return *this;
}

void VOSObjectHolder::reset()
{
    // The page is released last, because the record may still point to it.
    VOS_Object* object = m_object;
    IZelUnknown* page = m_page;
    m_object = nullptr;
    m_page = nullptr;
    if (object)
        object->Release();
    if (page)
        page->Release();
}

VOS_SavedData::~VOS_SavedData()
{
    for (VOS_Object* object : m_objects)
        object->Release();
}

void VOS_SavedData::AddPrefix(VOS_Object* object)
{
    if (object)
        m_objects.push_back(object);
}

void VOS_SavedData::TransferTo(VOSAllSavedDataXRefContext& context)
{
    if (context.GetSource().GetDataBase() == context.GetTarget().GetDataBase())
        return;
    ICopyStream* stream = context.QueryStream();
    if (!stream)
        return;
    for (VOS_Object* object : m_objects) {
        // The same record object is written out, then overwritten by reading its data back on the
        // target side.
        stream->Open(StreamDirection::kWriting);
        object->ReadWrite(stream, kInvalidImpl);
        stream->SwitchToTarget();
        stream->Open(StreamDirection::kReading);
        object->ReadWrite(stream, kInvalidImpl);
    }
}

VOSAllSavedDataXRefContext::~VOSAllSavedDataXRefContext()
{
    if (m_stream)
        m_stream->Release();
}

ICopyStream* VOSAllSavedDataXRefContext::QueryStream()
{
    // A failed creation leaves null, so the next call tries again.
    if (!m_stream)
        m_stream = StreamUtil::CreateCopyStream(m_source.GetDataBase(), m_target.GetDataBase());
    return static_cast<ICopyStream*>(m_stream);
}
