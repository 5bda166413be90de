// The concrete text targets and the factory that picks one for an object.
#include "Shared/Quillet/TextTargets.h"

#include "Platform/Public/IDocument.h"
#include "Platform/Public/InterfacePtr.h"

namespace quillet {

namespace {

void AddRef(IZelUnknown* p)
{
    if (p)
        p->AddRef();
}

void Release(IZelUnknown* p)
{
    if (p)
        p->Release();
}

// The value of the class in the list under iid, one reference; the count is
// 1 when it holds one.
const IZelUnknown* QueryInList(const AttributeBossList* list, const ClassID& cls, const ZelIID& iid)
{
    return list ? list->QueryByClassID(cls, iid) : nullptr;
}

int32_t CountInList(const AttributeBossList* list, const ClassID& cls)
{
    if (!list)
        return 0;
    InterfacePtr<IZelUnknown> value(list->QueryByClassID(cls, IID_IZELUNKNOWN));
    return value ? 1 : 0;
}

} // namespace

ITextTargetAttributes* ITextTargetAttributes::CreateTargetAttributes(IZelUnknown* object)
{
    if (!object)
        return nullptr;
    if (InterfacePtr<ITextAttributeSuite> suite(object, ITextAttributeSuite::kDefaultIID); suite)
        return suite->CanApplyAttributes() ? new TextSelectionTarget(suite.get()) : nullptr;
    if (InterfacePtr<IApplyStyleData> data(object, IApplyStyleData::kDefaultIID); data)
        return new ApplyStyleDataTarget(data.get());
    if (InterfacePtr<ITextAttributes> attributes(object, ITextAttributes::kDefaultIID); attributes)
        return new TextAttributesTarget(attributes.get());
    return nullptr;
}

// --- the text selection ---

TextSelectionTarget::TextSelectionTarget(ITextAttributeSuite* suite) : m_suite(suite)
{
    AddRef(m_suite);
}

TextSelectionTarget::~TextSelectionTarget()
{
    Release(m_suite);
}

IZelUnknown* TextSelectionTarget::QueryTarget(const ZelIID& iid)
{
    return m_suite ? m_suite->QueryInterface(iid) : nullptr;
}

IZelUnknown* TextSelectionTarget::QueryPreferences(const ZelIID& iid)
{
    IDataBase* db = m_suite ? m_suite->GetTableDataBase() : nullptr;
    InterfacePtr<IDocument> document(db ? static_cast<IDocument*>(QueryInterfaceOrNil(db->GetRootBoss(), IDocument::kDefaultIID))
                                        : nullptr);
    if (!document)
        return nullptr;
    return ::QueryPreferences(iid, kDocumentPreferences, document.get());
}

bool16 TextSelectionTarget::ApplyToTarget()
{
    if (m_suite && HasPending())
        (void)m_suite->ApplyAttributes(GetAppliedAttributes(), GetRemovedAttributes(), 0);
    return kFalse;
}

bool16 TextSelectionTarget::ApplyToList(AttributeBossList* list) const
{
    if (!list)
        return kFalse;
    list->ClearAllOverrides();
    if (m_suite)
        m_suite->CopyToAttributeLists(list, nullptr);
    MergePending(list);
    return list->CountBosses() > 0 ? kTrue : kFalse;
}

IDataBase* TextSelectionTarget::GetTargetDataBase()
{
    return m_suite ? m_suite->GetTableDataBase() : nullptr;
}

int32_t TextSelectionTarget::DoCountAttributes(const ClassID& cls) const
{
    if (!m_suite)
        return 0;
    AttributeBossList common, mixed;
    m_suite->CopyToAttributeLists(&common, &mixed);
    if (common.ContainsClass(cls))
        return 1;
    return mixed.ContainsClass(cls) ? 2 : 0;
}

const IZelUnknown* TextSelectionTarget::DoQueryAttributeN(int32_t n, const ClassID& cls, const ZelIID& iid) const
{
    if (!m_suite || n != 0)
        return nullptr; // the suite reports one value of a mixed class: the first run's
    AttributeBossList common, mixed;
    m_suite->CopyToAttributeLists(&common, &mixed);
    if (common.ContainsClass(cls))
        return common.QueryByClassID(cls, iid);
    return mixed.QueryByClassID(cls, iid);
}

// --- a free attribute set ---

TextAttributesTarget::TextAttributesTarget(ITextAttributes* attributes) : m_attributes(attributes)
{
    AddRef(m_attributes);
}

TextAttributesTarget::~TextAttributesTarget()
{
    Release(m_attributes);
}

IZelUnknown* TextAttributesTarget::QueryTarget(const ZelIID& iid)
{
    return m_attributes ? m_attributes->QueryInterface(iid) : nullptr;
}

bool16 TextAttributesTarget::ApplyToTarget()
{
    if (!m_attributes || !HasPending())
        return kFalse;
    AttributeBossList list(*m_attributes->GetList());
    MergePending(&list);
    m_attributes->SetList(list);
    return kTrue;
}

bool16 TextAttributesTarget::ApplyToList(AttributeBossList* list) const
{
    if (!list)
        return kFalse;
    list->ClearAllOverrides();
    if (m_attributes)
        list->ApplyAttributes(m_attributes->GetList());
    MergePending(list);
    return list->CountBosses() > 0 ? kTrue : kFalse;
}

int32_t TextAttributesTarget::DoCountAttributes(const ClassID& cls) const
{
    return m_attributes ? CountInList(m_attributes->GetList(), cls) : 0;
}

const IZelUnknown* TextAttributesTarget::DoQueryAttributeN(int32_t, const ClassID& cls, const ZelIID& iid) const
{
    return m_attributes ? QueryInList(m_attributes->GetList(), cls, iid) : nullptr;
}

// --- an apply-style command's data ---

ApplyStyleDataTarget::ApplyStyleDataTarget(IApplyStyleData* data) : m_data(data)
{
    AddRef(m_data);
}

ApplyStyleDataTarget::~ApplyStyleDataTarget()
{
    Release(m_data);
}

IZelUnknown* ApplyStyleDataTarget::QueryTarget(const ZelIID& iid)
{
    return m_data ? m_data->QueryInterface(iid) : nullptr;
}

bool16 ApplyStyleDataTarget::ApplyToTarget()
{
    AttributeBossList* list = m_data ? m_data->GetAttributeList() : nullptr;
    if (!list || !HasPending())
        return kFalse;
    MergePending(list);
    return kTrue;
}

bool16 ApplyStyleDataTarget::ApplyToList(AttributeBossList* list) const
{
    if (!list)
        return kFalse;
    list->ClearAllOverrides();
    list->ApplyAttributes(List());
    MergePending(list);
    return list->CountBosses() > 0 ? kTrue : kFalse;
}

int32_t ApplyStyleDataTarget::DoCountAttributes(const ClassID& cls) const
{
    return CountInList(List(), cls);
}

const IZelUnknown* ApplyStyleDataTarget::DoQueryAttributeN(int32_t, const ClassID& cls, const ZelIID& iid) const
{
    return QueryInList(List(), cls, iid);
}

} // namespace quillet
