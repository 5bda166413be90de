// The story class and what it carries besides its text model: the primary
// thread's object, the list of tables that keep threads in it, and the
// commands that make stories and add strands to them.
#include "Platform/Host/Text/StoryPart.h"

#include "Platform/Host/Commands/CommandsPart.h"
#include "Platform/Host/Text/TextAttrCmds.h"
#include "Platform/Host/Text/TextEditCmds.h"
#include "Platform/Host/Text/TextFocus.h"
#include "Platform/Host/Text/TextModel.h"
#include "Platform/Host/Text/TextPages.h"
#include "Platform/Public/DataInterfaces.h"
#include "Platform/Public/IAttributeStrand.h"
#include "Platform/Public/IBossIdentity.h"
#include "Platform/Public/ICmdUtils.h"
#include "Platform/Public/IServiceRegistry.h"
#include "Platform/Public/IStoryCharService.h"
#include "Platform/Public/IStoryOptions.h"
#include "Platform/Public/IStoryThreads.h"
#include "Platform/Public/ITextParcels.h"
#include "Platform/Public/IZelStream.h"
#include "Platform/Public/InterfacePtr.h"

namespace host {

void RegisterStrands(HostRegistrar& r, std::string& errors);
void RegisterTextAttributeAccess(HostRegistrar& r);

namespace {

class CPrimaryThread final : public CZelImplementation<ITextStoryThread> {
public:
    explicit CPrimaryThread(IZelUnknown* boss) : CZelImplementation(boss) {}
    UID GetDictUID() override { return ::GetUID(this); }
    int32_t GetDictKey() override { return 0; }
    IParcelList* QueryParcelList() override
    {
        return static_cast<IParcelList*>(QueryInterface(IParcelList::kDefaultIID));
    }
    int32_t GetTextStart(int32_t* span) override
    {
        InterfacePtr<ITextModel> model(this, ITextModel::kDefaultIID);
        if (span)
            *span = model ? model->GetPrimaryStoryThreadSpan() : 0;
        return model ? 0 : -1;
    }
    ITextModel* QueryTextModel() override
    {
        return static_cast<ITextModel*>(QueryInterface(ITextModel::kDefaultIID));
    }
};

class CStoryTableThreads final : public CZelImplementation<IStoryTableThreads> {
public:
    explicit CStoryTableThreads(IZelUnknown* boss) : CZelImplementation(boss) {}
    void RegisterTable(UID table) override
    {
        if (table == kInvalidUID || m_tables.Location(table) >= 0)
            return;
        m_tables.Append(table);
        ZelUnknownDirty();
    }
    void UnregisterTable(UID table) override
    {
        if (m_tables.Remove(table))
            ZelUnknownDirty();
    }
    UID GetTableThread(UID table) override { return m_tables.Location(table) >= 0 ? table : kInvalidUID; }
    int32_t CountTables() override { return m_tables.Length(); }
    UID GetNthTable(int32_t n) override { return n >= 0 && n < m_tables.Length() ? m_tables[n] : kInvalidUID; }
    void ReadWrite(IZelStream* s, ImplementationID) { m_tables.ReadWrite(s); }

private:
    PersistUIDList m_tables;
};

// The story's options: its writing direction. Horizontal is the state no
// stored section gives, so a story never set vertical (and every story
// stored before the direction existed) has no section, and setting it back
// to horizontal takes the section away again: the stored bytes stay as they
// were.
class CStoryOptions final : public CZelImplementation<IStoryOptions> {
public:
    explicit CStoryOptions(IZelUnknown* boss) : CZelImplementation(boss) {}
    void SetVertical(bool16 vertical) override
    {
        const bool v = vertical != kFalse;
        if (v == m_vertical)
            return;
        m_vertical = v;
        InterfacePtr<IBossIdentity> boss(this, IID_IBOSSIDENTITY);
        if (!v && boss)
            boss->DirtyUnstored(this, kStoryOptionsImpl);
        else
            ZelUnknownDirty();
    }
    bool16 IsVertical() override { return m_vertical ? kTrue : kFalse; }
    void ReadWrite(IZelStream* s, ImplementationID)
    {
        bool16 v = m_vertical ? kTrue : kFalse;
        s->XferBool16(v);
        m_vertical = v != kFalse;
    }

private:
    bool m_vertical = false;
};

// The set-direction command: the story of its IUIDData, the direction of its
// IBoolData.
class CSetStoryDirectionCmd final : public Command {
public:
    explicit CSetStoryDirectionCmd(IZelUnknown* boss) : Command(boss) {}

protected:
    void Do() override
    {
        InterfacePtr<IUIDData> story(this, IUIDData::kDefaultIID);
        InterfacePtr<IBoolData> vertical(this, IBoolData::kDefaultIID);
        InterfacePtr<IStoryOptions> options(story ? story->GetRef() : UIDRef(), IStoryOptions::kDefaultIID);
        if (!options || !vertical)
            ErrorUtils::ZelSetGlobalErrorCode(IErrorUtils::kFailure);
        else
            options->SetVertical(vertical->Get());
    }
    ZelString* CreateName() override { return new ZelString("Set Story Direction"); }
};

// The provider half of a plug-in's story character service.
class CStoryCharServiceProvider final : public CServiceProvider {
public:
    explicit CStoryCharServiceProvider(IZelUnknown* boss) : CServiceProvider(boss, kStoryCharService) {}
    bool16 IsDefaultServiceProvider() override { return kFalse; }
};

// New story in the target database (else the item list's); the item list
// then names the story.
class CNewStoryCmd final : public Command {
public:
    explicit CNewStoryCmd(IZelUnknown* boss) : Command(boss) {}

protected:
    void Do() override
    {
        IDataBase* db = GetTargetDataBase();
        const UID story = NewStory(db);
        if (story == kInvalidUID)
            return ErrorUtils::ZelSetGlobalErrorCode(IErrorUtils::kFailure);
        SetItemList(UIDList(db, {story}));
    }
    ZelString* CreateName() override { return new ZelString("New Story"); }
};

class CAddStrandCmd final : public Command {
public:
    explicit CAddStrandCmd(IZelUnknown* boss) : Command(boss) {}

protected:
    void Do() override
    {
        InterfacePtr<IUIDData> story(this, IUIDData::kDefaultIID);
        InterfacePtr<IClassIDData> kind(this, IClassIDData::kDefaultIID);
        InterfacePtr<ITextModel> model(story ? story->GetRef() : UIDRef(), ITextModel::kDefaultIID);
        if (!model || !kind || model->AddStrand(kind->GetClassID()) == kInvalidUID)
            ErrorUtils::ZelSetGlobalErrorCode(IErrorUtils::kFailure);
    }
    ZelString* CreateName() override { return new ZelString("Add Strand"); }
};

} // namespace

UID NewStory(IDataBase* db)
{
    if (!db)
        return kInvalidUID;
    const UID story = db->NewUID(kTextStoryBoss);
    InterfacePtr<ITextModel> model(db, story, ITextModel::kDefaultIID);
    if (!model)
        return kInvalidUID;
    for (ClassID strand : {kCharacterStrandBoss, kParagraphStrandBoss, kOwnedItemStrandBoss})
        model->AddStrand(strand);
    return story;
}

std::string RegisterStoryPart(HostRegistrar& r)
{
    std::string e;
    r.Implementation<TextModel>(kTextModelImpl);
    r.Implementation<TextPage>(kTextPageImpl);
    r.Implementation<CPrimaryThread>(kPrimaryThreadImpl);
    r.Implementation<CStoryTableThreads>(kStoryTableThreadsImpl);
    r.Implementation<CStoryOptions>(kStoryOptionsImpl);
    r.Implementation<CSetStoryDirectionCmd>(kSetStoryDirectionCmdImpl);
    r.Implementation<CNewStoryCmd>(kNewStoryCmdImpl);
    r.Implementation<CAddStrandCmd>(kAddStrandCmdImpl);
    r.Implementation<CStoryCharServiceProvider>(kStoryCharServiceProviderImpl);
    RegisterStrands(r, e);
    RegisterTextAttributeAccess(r);
    e += RegisterTextEditCmds(r);
    e += RegisterTextAttrCmds(r);
    e += RegisterTextFoci(r);
    e += r.Class(kTextStoryBoss, kInvalidClass,
                 {{ITextModel::kDefaultIID.Get(), kTextModelImpl.Get()},
                  {ITextStoryThread::kDefaultIID.Get(), kPrimaryThreadImpl.Get()},
                  {IStoryTableThreads::kDefaultIID.Get(), kStoryTableThreadsImpl.Get()},
                  {IStoryOptions::kDefaultIID.Get(), kStoryOptionsImpl.Get()},
                  {ITextAttributeAccess::kDefaultIID.Get(), kTextAttributeAccessImpl.Get()},
                  {ITextFocusManager::kDefaultIID.Get(), kTextFocusManagerImpl.Get()}});
    e += r.Class(kTextPageBoss, kInvalidClass, {{ITextPage::kDefaultIID.Get(), kTextPageImpl.Get()}});
    const uint32_t command = ICommand::kDefaultIID.Get();
    e += r.Class(kNewStoryCmdBoss, kInvalidClass, {{command, kNewStoryCmdImpl.Get()}});
    e += r.Class(kSetStoryDirectionCmdBoss, kInvalidClass,
                 {{command, kSetStoryDirectionCmdImpl.Get()},
                  {IUIDData::kDefaultIID.Get(), kUIDDataImpl.Get()},
                  {IBoolData::kDefaultIID.Get(), kBoolDataImpl.Get()}});
    e += r.Class(kAddStrandCmdBoss, kInvalidClass,
                 {{command, kAddStrandCmdImpl.Get()},
                  {IUIDData::kDefaultIID.Get(), kUIDDataImpl.Get()},
                  {IClassIDData::kDefaultIID.Get(), kClassIDDataImpl.Get()}});
    return e;
}

} // namespace host
