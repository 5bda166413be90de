/*
 * Carries out the story builder's requests on a story of the document. Text, strand, table and
 * link edits produce undo records, which pass through Collect into the import's compound undo.
 * Styles take another way: they are made by a command and looked up in the workspace's style
 * tables. Without a text model the text methods do nothing, so callers ask IsValid first.
 * SetHostObject belongs before the import, since it replaces the CJK resources.
 */
#include "Plug-ins/Filters/Bracketin/TTHostStory.h"
#include "Plug-ins/Filters/Bracketin/TTHostLinks.h"
#include "Plug-ins/Filters/Bracketin/TTHostTable.h"

#include "Plug-ins/Filters/Bracketin/TTHostCJK.h"

#include "Platform/Public/AttributeBossList.h"
#include "Platform/Public/IAttributeStrand.h"
#include "Platform/Public/ICmdUtils.h"
#include "Platform/Public/IDocument.h"
#include "Platform/Public/ITextAttrValues.h"
#include "Platform/Public/ITextModel.h"
#include "Platform/Public/ITextStyles.h"
#include "Platform/Public/Utils.h"
#include "Platform/Public/WLocaleSetting.h"
#include "Platform/Public/WideString.h"

namespace bracketin {

namespace {

AttributeBossList ToList(const std::vector<TTAttributeRef>& attributes) { return HostAttributeList(attributes); }

// CreateFontAttribute uses this class with CreateColorAttribute, which works for any attribute
// that holds a UID.
constexpr ClassID kFontFamilyAttrClass{0x1b2b}; // a UID value, as the colours

// The workspace carries two style tables with the same interface type; the IID alone tells the
// paragraph styles from the character styles.
ZelIID TableIID(bool paragraph) { return paragraph ? IStyleNameTable::kDefaultIID : IID_ICHARSTYLENAMETABLE; }

} // namespace

TTHostStory::TTHostStory(IDataBase* db, UID story, Compound_Undo& undo, TTAttributeMaker maker, int16_t conflictPolicy)
    : TTHostColors(db), m_db(db), m_story(story), m_model(db, story, ITextModel::kDefaultIID), m_undo(undo), m_maker(std::move(maker)),
      m_policy(conflictPolicy)
{
    if (!db)
        return;
    m_workspace = GetWorkspaceUID(db);
    // The resources are made without a host object at first, so they work but announce no new
    // fonts.
    m_cjk = TTHostCJK::For(db, m_workspace, nullptr);
}

// The earlier resources are destroyed here, so a pointer taken from CJK() before this call must
// not be used after it.
void TTHostStory::SetHostObject(IZelUnknown* host) { m_cjk = TTHostCJK::For(m_db, m_workspace, host); }

TTHostStory::~TTHostStory() = default;

void TTHostStory::Collect(std::unique_ptr<UndoInfo> info, bool collect)
{
    // When collect is false the record is dropped on return. The edit itself stays in the story,
    // but the compound undo knows nothing of it.
    if (collect)
        m_undo.AddUndoInfo(std::move(info));
}

int32_t TTHostStory::InsertText(int32_t index, std::u16string_view text, bool collect)
{
    if (!m_model || text.empty())
        return 0;
    // The result is how much the story really grew, measured around the insertion, and not the
    // length of the text passed in.
    const int32_t before = m_model->TotalLength();
    Collect(m_model->Insert(index, WideString(std::u16string(text))), collect);
    return m_model->TotalLength() - before;
}

void TTHostStory::DeleteText(int32_t index, int32_t count, bool collect)
{
    if (m_model && count > 0)
        Collect(m_model->Delete(index, count), collect);
}

int32_t TTHostStory::TextLength() { return m_model ? m_model->TotalLength() : 0; }

// Gives the paragraph's first and last character, both included: a run that starts at 10 with
// length 5 gives 10 and 14. An index equal to the story's length is refused, and on failure first
// and last keep their old values.
bool TTHostStory::ParagraphOf(int32_t index, int32_t& first, int32_t& last)
{
    if (!m_model || index < 0 || index >= m_model->TotalLength())
        return false;
    InterfacePtr<IStrand> paragraphs(static_cast<IStrand*>(m_model->QueryStrand(kParagraphStrandBoss, IStrand::kDefaultIID)));
    int32_t start = 0, length = 0;
    if (!paragraphs || paragraphs->FindRun(index, &start, &length) != 1 || length <= 0)
        return false;
    first = start;
    last = start + length - 1;
    return true;
}

void TTHostStory::ApplyStyle(bool paragraph, int32_t start, int32_t length, UID style)
{
    if (!m_model)
        return;
    InterfacePtr<IAttributeStrand> strand(static_cast<IAttributeStrand*>(
        m_model->QueryStrand(paragraph ? kParagraphStrandBoss : kCharacterStrandBoss, IAttributeStrand::kDefaultIID)));
    if (strand)
        Collect(strand->ApplyStyle(start, length, style), true);
}

// The last parameter is ignored: the attributes go on as overrides whatever its value.
void TTHostStory::ApplyAttributes(bool paragraph, int32_t start, int32_t length,
                                  const std::vector<TTAttributeRef>& attributes, bool)
{
    if (!m_model || attributes.empty())
        return;
    InterfacePtr<IAttributeStrand> strand(static_cast<IAttributeStrand*>(
        m_model->QueryStrand(paragraph ? kParagraphStrandBoss : kCharacterStrandBoss, IAttributeStrand::kDefaultIID)));
    if (strand)
        Collect(strand->ApplyOverrides(start, length, ToList(attributes)), true);
}

TTAttributeRef TTHostStory::CreateAttribute(ClassID cls, const std::string& valueText, int32_t& status)
{
    // Status 1, not converted, is set first so that a target without a maker still reports a
    // result. The maker may then overwrite it, even when it returns no object.
    status = 1;
    if (!m_maker)
        return nullptr;
    InterfacePtr<IZelUnknown> object = m_maker(cls, valueText, status);
    if (!object)
        return nullptr;
    return std::make_shared<TTHostAttribute>(cls, std::move(object));
}

TTAttributeRef TTHostStory::CreateColorAttribute(ClassID cls, UID swatch)
{
    InterfacePtr<IZelUnknown> object(static_cast<IZelUnknown*>(CreateObject(cls, IID_IZELUNKNOWN)));
    InterfacePtr<ITextAttrUID> value(object, ITextAttrUID::kDefaultIID);
    // A class that cannot be created and one that holds no UID value both end here with null.
    if (!value)
        return nullptr;
    // The value is set before the object is moved into the wrapper; value and object are two
    // interfaces of the same attribute.
    value->Set(swatch);
    return std::make_shared<TTHostAttribute>(cls, std::move(object));
}

TTAttributeRef TTHostStory::CreateFontAttribute(const std::string& family)
{
    const UID uid = DocumentFontFamily(m_db, m_workspace, family);
    return uid == kInvalidUID ? nullptr : CreateColorAttribute(kFontFamilyAttrClass, uid);
}

// The object is passed on just as it was created, with no value set, so it carries the class's own
// default.
TTAttributeRef TTHostStory::DefaultAttribute(ClassID cls)
{
    InterfacePtr<IZelUnknown> object(static_cast<IZelUnknown*>(CreateObject(cls, IID_IZELUNKNOWN)));
    if (!object)
        return nullptr;
    return std::make_shared<TTHostAttribute>(cls, std::move(object));
}

std::unique_ptr<TTTableTarget> TTHostStory::NewTable(int32_t index, int32_t rows, int32_t columns, double rowHeight,
                                                   double columnWidth)
{
    // The table's callback captures this target, so the table must not make edits after the target
    // is gone. The links below are tied to it in the same way, but the target owns those.
    return TTHostTable::New(m_db, m_story, index, rows, columns, rowHeight, columnWidth,
                            [this](std::unique_ptr<UndoInfo> info) { Collect(std::move(info), true); });
}

TTDocumentLinks* TTHostStory::Links()
{
    if (!m_links && m_model) {
        auto links = std::make_unique<TTHostLinks>(m_db, m_workspace, m_story,
                                                   [this](std::unique_ptr<UndoInfo> info) { Collect(std::move(info), true); });
        // Links are kept only when valid. Otherwise the result is null and the next call tries
        // again.
        if (links->IsValid())
            m_links = std::move(links);
    }
    return m_links.get();
}

int32_t TTHostStory::HostFeatureSet() { return WLocaleSetting::GetLocale().featureSet; }

UID TTHostStory::RootStyle(bool paragraph)
{
    InterfacePtr<IStyleNameTable> table(m_db, m_workspace, TableIID(paragraph));
    return table ? table->GetRootStyleUID() : kInvalidUID;
}

UID TTHostStory::FindStyle(bool paragraph, const std::string& name)
{
    InterfacePtr<IStyleNameTable> table(m_db, m_workspace, TableIID(paragraph));
    return table ? table->FindEntryByName(ZelString(name)) : kInvalidUID;
}

UID TTHostStory::CreateHostStyle(bool paragraph, taggedtext::TTStyleDefinition& definition, const std::string& name)
{
    Utils<ICmdUtils> cmds;
    InterfacePtr<ICommand> cmd(cmds->CreateCommand(paragraph ? kCreateParaStyleCmdBoss : kCreateCharStyleCmdBoss));
    InterfacePtr<IStyleInfo> data(cmd, IStyleInfo::kDefaultIID);
    InterfacePtr<ITextAttributes> attributes(cmd, ITextAttributes::kDefaultIID);
    if (!data || !attributes)
        return kInvalidUID;
    data->SetName(ZelString(name));
    // A definition without a parent is based on the root style of its kind.
    data->SetBasedOn(definition.basedOn != kInvalidUID ? definition.basedOn : RootStyle(paragraph));
    data->SetNextStyle(definition.nextStyle);
    attributes->SetList(ToList(definition.attributes));
    cmd->SetItemList(UIDList(m_db, {m_workspace}));
    if (cmds->ProcessCommand(cmd) != 0)
        return kInvalidUID;
    // The new style's UID is found by name and not taken from the command, so the name has to be
    // free among styles of this kind before the call.
    return FindStyle(paragraph, name);
}

void TTHostStory::ReadHostStyle(bool, taggedtext::TTStyleDefinition& definition, UID style)
{
    InterfacePtr<IStyleInfo> info(m_db, style, IStyleInfo::kDefaultIID);
    InterfacePtr<ITextAttributes> attributes(m_db, style, ITextAttributes::kDefaultIID);
    // An object that is not a style leaves the definition untouched. Past this point its parent,
    // next style and attributes are replaced; the list is cleared first, so that no earlier
    // attributes mix with the style's.
    if (!info || !attributes)
        return;
    definition.basedOn = info->GetBasedOn();
    definition.nextStyle = info->GetNextStyle();
    definition.attributes.clear();
    const AttributeBossList* list = attributes->GetList();
    // A style may have no attribute list, which the loop condition covers: the definition then
    // ends with no attributes.
    for (int32_t n = 0; list && n < list->CountBosses(); ++n) {
        InterfacePtr<IZelUnknown> member(list->QueryBossN(n, IID_IZELUNKNOWN));
        if (member)
            definition.attributes.push_back(std::make_shared<TTHostAttribute>(list->GetClassN(n), std::move(member)));
    }
}

void TTHostStory::SetNextStyle(UID style, UID next)
{
    if (InterfacePtr<IStyleInfo> info{m_db, style, IStyleInfo::kDefaultIID})
        info->SetNextStyle(next);
}

} // namespace bracketin
