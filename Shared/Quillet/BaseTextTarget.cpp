// The pending-edit bookkeeping every text target shares. Every interface an
// operation obtains for itself is released before it returns.
#include "Shared/Quillet/ITextTargetAttributes.h"

#include "Platform/Public/IDocument.h"
#include "Platform/Public/InterfacePtr.h"

namespace quillet {

namespace {

// The document that roots the database, or null (a workspace, none).
IDocument* QueryRootDocument(IDataBase* db)
{
    // QueryPreferences hands over the result of GetDataBase unchecked, so a null database has to
    // end here, before GetRootBoss is called on it.
    if (!db)
        return nullptr;
    // The pointer comes back with a reference; both callers put it straight into an InterfacePtr,
    // which releases it.
    return static_cast<IDocument*>(QueryInterfaceOrNil(db->GetRootBoss(), IDocument::kDefaultIID));
}

// QueryAttributeN answers const values that still carry a reference to release.
IZelUnknown* Mutable(const IZelUnknown* value)
{
    return const_cast<IZelUnknown*>(value);
}

} // namespace

// The pending lists are consulted before the target's own DoCountAttributes. A pending edit
// therefore counts as exactly 1 and a pending removal as 0, even where the target underneath holds
// several differing values.
int32_t BaseTextTarget::CountAttributes(const ClassID& cls) const
{
    if (m_applied.ContainsClass(cls))
        return 1; // the edit wins
    if (m_removed.ContainsClass(cls))
        return 0;
    return DoCountAttributes(cls);
}

// Follows the same precedence as CountAttributes. Index n matters only when no edit is pending for
// the class; a pending value is returned for whatever n is asked. The caller owns the reference on
// a non-null result.
const IZelUnknown* BaseTextTarget::QueryAttributeN(int32_t n, const ClassID& cls, const ZelIID& iid) const
{
    if (m_applied.ContainsClass(cls))
        return m_applied.QueryByClassID(cls, iid);
    if (m_removed.ContainsClass(cls))
        return nullptr;
    return DoQueryAttributeN(n, cls, iid);
}

bool16 BaseTextTarget::ApplyAttribute(const IZelUnknown* attr, const ClassID& strand)
{
    if (!attr || m_readOnly)
        return kFalse;
    // Recorded before the value is looked at, so a call that goes on to return kFalse for an equal
    // value has still changed the strand.
    m_strand = strand;
    const ClassID cls = AttributeBossUtilities::ClassOf(attr);
    if (cls == kInvalidClass)
        return kFalse; // an object the host did not build: no list would hold it
    // Only a single value can make the edit redundant. With a count of 2 the target is mixed, and
    // with 0 it has nothing, so both go on to store the edit even if value 0 happens to match.
    if (CountAttributes(cls) == 1) {
        InterfacePtr<IZelUnknown> current(Mutable(QueryAttributeN(0, cls, IID_IZELUNKNOWN)));
        if (current && AttributeBossUtilities::AttrCompletelyEqual(current.get(), attr))
            return kFalse;
    }
    m_applied.ApplyAttribute(attr);
    // A class must not stay in both lists: MergePending clears the removed classes last and would
    // take this new value out again.
    m_removed.ClearOverride(cls);
    return kTrue;
}

bool16 BaseTextTarget::RemoveAttribute(const ClassID& cls)
{
    if (m_readOnly)
        return kFalse;
    // Queried before the lists change, since the value may live in m_applied, which is cleared of
    // this class below; the InterfacePtr keeps it alive until it is stored in m_removed. A class
    // already removed answers null here, so removing it twice returns kFalse.
    InterfacePtr<IZelUnknown> current(Mutable(QueryAttributeN(0, cls, IID_IZELUNKNOWN)));
    if (!current)
        return kFalse;
    m_applied.ClearOverride(cls);
    m_removed.ApplyAttribute(current.get());
    return kTrue;
}

bool16 BaseTextTarget::ResetAttribute(const ClassID& cls, AttributeBossList* reference)
{
    if (m_readOnly)
        return kFalse;
    // The effective value has to be fetched before Reset() empties both lists. After that, a value
    // in the reference becomes a pending edit; without one, the fetched value becomes a pending
    // removal; with neither, nothing is pending.
    InterfacePtr<IZelUnknown> current(Mutable(QueryAttributeN(0, cls, IID_IZELUNKNOWN)));
    Reset();
    InterfacePtr<IZelUnknown> wanted(reference ? reference->QueryByClassID(cls, IID_IZELUNKNOWN) : nullptr);
    if (wanted)
        m_applied.ApplyAttribute(wanted.get());
    else if (current)
        m_removed.ApplyAttribute(current.get());
    return kTrue;
}

// The answers of the single calls are dropped: kTrue means that a list was given, not that a value
// changed. An empty list also gives kTrue.
bool16 BaseTextTarget::ApplyAttributes(const AttributeBossList* list, const ClassID& strand)
{
    if (!list)
        return kFalse;
    // A copy: applying may be asked with the pending list itself.
    const AttributeBossList values(*list);
    for (int32_t i = 0; i < values.CountBosses(); ++i) {
        InterfacePtr<IZelUnknown> value(values.QueryBossN(i, IID_IZELUNKNOWN));
        (void)ApplyAttribute(value.get(), strand);
    }
    return kTrue;
}

bool16 BaseTextTarget::RemoveAttributes(const AttributeBossList* list)
{
    if (!list)
        return kFalse;
    // The caller may pass the pointer from GetAppliedAttributes, and RemoveAttribute deletes from
    // that very list; without the copy the indexes would shift under the loop.
    const AttributeBossList values(*list);
    for (int32_t i = 0; i < values.CountBosses(); ++i)
        (void)RemoveAttribute(values.GetClassN(i));
    return kTrue;
}

bool16 BaseTextTarget::Reset()
{
    // Has to be read before the clearing, after which nothing would be pending.
    const bool16 pending = HasPending() ? kTrue : kFalse;
    m_applied.ClearAllOverrides();
    m_removed.ClearAllOverrides();
    return pending;
}

// Looks from the nearest preferences outwards: the target object if it is itself a workspace, then
// the workspace of the document that roots its database, then the session. Once a document is
// found the search ends there, so a document whose workspace lacks iid gives null, not the
// session's value.
IZelUnknown* BaseTextTarget::QueryPreferences(const ZelIID& iid)
{
    InterfacePtr<IZelUnknown> object(QueryTarget(IID_IZELUNKNOWN));
    if (object) {
        if (InterfacePtr<IWorkspace> workspace(object.get(), IWorkspace::kDefaultIID); workspace)
            return QueryInterfaceOrNil(workspace.get(), iid);
        IDataBase* db = ::GetDataBase(object.get());
        if (InterfacePtr<IDocument> document(QueryRootDocument(db)); document) {
            InterfacePtr<IWorkspace> workspace(db, document->GetDocWorkSpace(), IWorkspace::kDefaultIID);
            return workspace ? QueryInterfaceOrNil(workspace.get(), iid) : nullptr;
        }
    }
    return ::QueryPreferences(iid, kSessionPreferences, nullptr);
}

// Points at the member itself, so later edits show through it and it must not outlive this target.
// Null stands for an empty list.
const AttributeBossList* BaseTextTarget::GetAppliedAttributes() const
{
    return m_applied.CountBosses() > 0 ? &m_applied : nullptr;
}

const AttributeBossList* BaseTextTarget::GetRemovedAttributes() const
{
    return m_removed.CountBosses() > 0 ? &m_removed : nullptr;
}

// A database set explicitly wins. Otherwise the target object's database is used if a document
// roots it, and failing that, the one the preferences live in.
IDataBase* BaseTextTarget::GetTargetDataBase()
{
    if (m_targetDB)
        return m_targetDB;
    InterfacePtr<IZelUnknown> object(QueryTarget(IID_IZELUNKNOWN));
    if (IDataBase* db = object ? ::GetDataBase(object.get()) : nullptr) {
        // The document serves only as a test; its reference is released again with the temporary.
        if (InterfacePtr<IDocument>(QueryRootDocument(db)))
            return db;
    }
    InterfacePtr<IZelUnknown> preferences(QueryPreferences(IID_IZELUNKNOWN));
    return preferences ? ::GetDataBase(preferences.get()) : nullptr;
}

bool16 BaseTextTarget::SetTargetDataBase(IDataBase* db)
{
    const bool16 changed = db != m_targetDB ? kTrue : kFalse;
    m_targetDB = db;
    return changed;
}

// The comparison runs one way: each class in b needs an equal value in a, while classes found only
// in a are ignored. With a = {X, Y} and b = {X}, equal X values give kTrue; swapped, the missing Y
// gives kFalse.
bool16 BaseTextTarget::IsEqual(const AttributeBossList* a, const AttributeBossList* b) const
{
    if (!a || !b || b->CountBosses() == 0)
        return kTrue;
    for (int32_t i = 0; i < b->CountBosses(); ++i) {
        const ClassID cls = b->GetClassN(i);
        if (cls == kInvalidClass)
            return kTrue;
        InterfacePtr<IZelUnknown> mine(a->QueryByClassID(cls, IID_IZELUNKNOWN));
        InterfacePtr<IZelUnknown> theirs(b->QueryBossN(i, IID_IZELUNKNOWN));
        if (!mine || !AttributeBossUtilities::AttrCompletelyEqual(mine.get(), theirs.get()))
            return kFalse;
    }
    return kTrue;
}

// Overlays the pending edits on the caller's list, which must not be null; the pending lists
// themselves stay as they are.
void BaseTextTarget::MergePending(AttributeBossList* list) const
{
    list->ApplyAttributes(&m_applied);
    list->ClearOverrides(&m_removed);
}

} // namespace quillet
