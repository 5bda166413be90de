// The concrete text targets and the factory that picks one for an object.
#include "Shared/Quillet/TextTargets.h"

#include "Platform/Public/DataInterfaces.h"
#include "Platform/Public/ICmdUtils.h"
#include "Platform/Public/IDocument.h"
#include "Platform/Public/ITextModel.h"
#include "Platform/Public/InterfacePtr.h"
#include "Platform/Public/Utils.h"
#include "Platform/Vistrel/VistrelInterfaces.h"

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

// The held pointer of an assignment: the new one referenced before the old
// one goes, so assigning a target to itself keeps its object.
template <class T>
void Reassign(T*& held, T* from)
{
    AddRef(from);
    Release(held);
    held = from;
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

// The document that roots the database, one reference; null for none.
IDocument* QueryRootDocument(IDataBase* db)
{
    return db ? static_cast<IDocument*>(QueryInterfaceOrNil(db->GetRootBoss(), IDocument::kDefaultIID)) : nullptr;
}

// Count and value 0 of a class from a report's two lists.
int32_t CountInReport(const AttributeBossList& common, const AttributeBossList& mixed, const ClassID& cls)
{
    if (common.ContainsClass(cls))
        return 1;
    return mixed.ContainsClass(cls) ? 2 : 0;
}

const IZelUnknown* QueryInReport(const AttributeBossList& common, const AttributeBossList& mixed, int32_t n,
                                 const ClassID& cls, const ZelIID& iid)
{
    if (n != 0)
        return nullptr; // a report keeps one value of a mixed class: the first stretch's
    if (common.ContainsClass(cls))
        return common.QueryByClassID(cls, iid);
    return mixed.QueryByClassID(cls, iid);
}

// Ctrl and Alt held together: the user keeps plug-ins from keeping values.
bool16 UserOverrides()
{
    InterfacePtr<IKeyboardState> keys(static_cast<IKeyboardState*>(UtilsBoss::QueryUtils(IKeyboardState::kDefaultIID)));
    return keys && keys->IsCommandPressed() && keys->IsOptionAltPressed() ? kTrue : kFalse;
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

// --- a text focus ---

TextFocusTarget::TextFocusTarget(ITextFocus* focus) : m_focus(focus)
{
    AddRef(m_focus);
}

TextFocusTarget::TextFocusTarget(const TextFocusTarget& other) : BaseTextTarget(other), m_focus(other.m_focus)
{
    AddRef(m_focus);
}

TextFocusTarget& TextFocusTarget::operator=(const TextFocusTarget& other)
{
    BaseTextTarget::operator=(other);
    Reassign(m_focus, other.m_focus);
    return *this;
}

TextFocusTarget::~TextFocusTarget()
{
    Release(m_focus);
}

IZelUnknown* TextFocusTarget::QueryTarget(const ZelIID& iid)
{
    return m_focus ? m_focus->QueryInterface(iid) : nullptr;
}

IZelUnknown* TextFocusTarget::QueryPreferences(const ZelIID& iid)
{
    if (!m_focus)
        return ::QueryPreferences(iid, kSessionPreferences, nullptr);
    InterfacePtr<ITextModel> model(m_focus->QueryTextModel());
    IDataBase* db = model ? ::GetDataBase(model.get()) : nullptr;
    InterfacePtr<IDocument> document(QueryRootDocument(db));
    if (!document)
        return nullptr;
    InterfacePtr<IWorkspace> workspace(db, document->GetDocWorkSpace(), IWorkspace::kDefaultIID);
    return workspace ? QueryInterfaceOrNil(workspace.get(), iid) : nullptr;
}

void TextFocusTarget::Report(AttributeBossList* common, AttributeBossList* mixed) const
{
    InterfacePtr<ITextModel> model(m_focus ? m_focus->QueryTextModel() : nullptr);
    Marrowby::TextRangeList ranges;
    if (model) {
        const int32_t start = m_focus->GetStart(nullptr), end = m_focus->GetEnd();
        // A cursor stands for the character it is at (the story's last
        // paragraph end at its end).
        ranges.emplace_back(model.get(), start, end > start ? end : std::min(start + 1, model->TotalLength()));
    }
    CopyRangeAttributesToLists(ranges, common, mixed);
}

int32_t TextFocusTarget::DoCountAttributes(const ClassID& cls) const
{
    AttributeBossList common, mixed;
    Report(&common, &mixed);
    return CountInReport(common, mixed, cls);
}

const IZelUnknown* TextFocusTarget::DoQueryAttributeN(int32_t n, const ClassID& cls, const ZelIID& iid) const
{
    AttributeBossList common, mixed;
    Report(&common, &mixed);
    return QueryInReport(common, mixed, n, cls, iid);
}

bool16 TextFocusTarget::ApplyToList(AttributeBossList* list) const
{
    if (!list)
        return kFalse;
    Report(list, nullptr);
    MergePending(list);
    return list->CountBosses() > 0 ? kTrue : kFalse;
}

IDataBase* TextFocusTarget::GetTargetDataBase()
{
    InterfacePtr<ITextModel> model(m_focus ? m_focus->QueryTextModel() : nullptr);
    return model ? ::GetDataBase(model.get()) : nullptr;
}

bool16 TextFocusTarget::ApplyToTarget()
{
    if (!HasPending() || !m_focus)
        return kFalse;
    InterfacePtr<ITextModel> model(m_focus->QueryTextModel());
    Utils<ITextAttrUtils> utils;
    Utils<ICmdUtils> cmds;
    if (!model || !utils || !cmds)
        return kFalse;
    // The focus follows the edits, so each command reads its range anew.
    auto range = [&](int32_t* start) {
        *start = m_focus->GetStart(nullptr);
        return m_focus->GetEnd() - *start;
    };
    ICommandSequence* sequence = cmds->BeginCommandSequence();
    if (m_applied.CountBosses() > 0) {
        int32_t start = 0;
        const int32_t length = range(&start);
        InterfacePtr<ICommand> cmd(utils->MakeApplyAttributesCmd(model, start, length, 0, 0));
        InterfacePtr<IApplyStyleData> data(cmd, IApplyStyleData::kDefaultIID);
        if (cmd && data) {
            cmd->SetCreatorID(m_applied.GetClassN(0));
            data->GetAttributeList()->ApplyAttributes(&m_applied);
            if (InterfacePtr<IBoolData> keep(cmd, IID_IKEEPTEXTVALUES); keep)
                keep->Set(UserOverrides() ? kFalse : kTrue);
            (void)cmds->ProcessCommand(cmd);
        }
    }
    for (int32_t i = 0; i < m_removed.CountBosses(); ++i) {
        int32_t start = 0;
        const int32_t length = range(&start);
        const ClassID cls = m_removed.GetClassN(i);
        InterfacePtr<ICommand> cmd(utils->MakeRemoveAttributeCmd(model, start, length, cls, 0));
        if (!cmd)
            continue; // a failed command skips itself only
        cmd->SetCreatorID(cls);
        (void)cmds->ProcessCommand(cmd);
    }
    if (sequence)
        (void)cmds->EndCommandSequence(sequence);
    return kTrue;
}

// --- the text selection ---

TextSelectionTarget::TextSelectionTarget(ITextAttributeSuite* suite) : m_suite(suite)
{
    AddRef(m_suite);
}

TextSelectionTarget::TextSelectionTarget(const TextSelectionTarget& other) : BaseTextTarget(other), m_suite(other.m_suite)
{
    AddRef(m_suite);
}

TextSelectionTarget& TextSelectionTarget::operator=(const TextSelectionTarget& other)
{
    BaseTextTarget::operator=(other);
    Reassign(m_suite, other.m_suite);
    return *this;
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
    InterfacePtr<IDocument> document(QueryRootDocument(m_suite ? m_suite->GetTableDataBase() : nullptr));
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
    return CountInReport(common, mixed, cls);
}

const IZelUnknown* TextSelectionTarget::DoQueryAttributeN(int32_t n, const ClassID& cls, const ZelIID& iid) const
{
    if (!m_suite)
        return nullptr;
    AttributeBossList common, mixed;
    m_suite->CopyToAttributeLists(&common, &mixed);
    return QueryInReport(common, mixed, n, cls, iid);
}

// --- a free attribute set ---

TextAttributesTarget::TextAttributesTarget(ITextAttributes* attributes) : m_attributes(attributes)
{
    AddRef(m_attributes);
}

TextAttributesTarget::TextAttributesTarget(const TextAttributesTarget& other) : BaseTextTarget(other), m_attributes(other.m_attributes)
{
    AddRef(m_attributes);
}

TextAttributesTarget& TextAttributesTarget::operator=(const TextAttributesTarget& other)
{
    BaseTextTarget::operator=(other);
    Reassign(m_attributes, other.m_attributes);
    return *this;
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

ApplyStyleDataTarget::ApplyStyleDataTarget(const ApplyStyleDataTarget& other) : BaseTextTarget(other), m_data(other.m_data)
{
    AddRef(m_data);
}

ApplyStyleDataTarget& ApplyStyleDataTarget::operator=(const ApplyStyleDataTarget& other)
{
    BaseTextTarget::operator=(other);
    Reassign(m_data, other.m_data);
    return *this;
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
