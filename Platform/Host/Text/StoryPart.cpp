// The story class and what it carries besides its text model: the primary
// thread's object, the list of tables that keep threads in it, and the
// commands that make stories and add strands to them.
#include "Platform/Host/Text/StoryPart.h"

#include "Platform/Host/Commands/CommandsPart.h"
#include "Platform/Host/Text/ParagraphStyles.h"
#include "Platform/Host/Text/TextAttrCmds.h"
#include "Platform/Host/Text/TextEditCmds.h"
#include "Platform/Host/Text/TextFocus.h"
#include "Platform/Host/Text/TextModel.h"
#include "Platform/Host/Text/TextPages.h"
#include "Platform/Public/DataInterfaces.h"
#include "Platform/Public/IAttributeStrand.h"
#include "Platform/Public/IBossIdentity.h"
#include "Platform/Public/ICmdUtils.h"
#include "Platform/Host/Model/HostLink.h"
#include "Platform/Public/IResponder.h"
#include "Platform/Public/IServiceRegistry.h"
#include "Platform/Public/IStoryCharService.h"
#include "Platform/Public/IStoryOptions.h"
#include "Platform/Public/IStoryOptionsSuite.h"
#include "Platform/Public/IStorySignalData.h"
#include "Platform/Public/IStoryThreads.h"
#include "Platform/Public/ITextParcels.h"
#include "Platform/Public/IZelStream.h"
#include "Platform/Public/InterfacePtr.h"

#include <algorithm>
#include <vector>

namespace host {

// Makes text stories and registers the classes and commands that work on them. RegisterStoryPart
// ties implementations to their ids, builds the classes from those ids and gathers the error text
// of the steps that report any. NewStory creates the story object, adds its three strands and then
// signals the responders, so a listener finds the strands in place. The commands that act on a
// story reach it through data interfaces on their own object or through the item list, and report
// failure in the global error code. The table list and the options are stored through ReadWrite,
// and their setters mark the object changed only when a value really changed.
void RegisterStrands(HostRegistrar& r, std::string& errors);
void RegisterTextAttributeAccess(HostRegistrar& r);

namespace {

// Has no state of its own: it sits on the story object beside the text model, so the UID it
// answers is the story's and its queries reach the interfaces of that same object.
class CPrimaryThread final : public CZelImplementation<ITextStoryThread> {
public:
    explicit CPrimaryThread(IZelUnknown* boss) : CZelImplementation(boss) {}
    UID GetDictUID() override { return ::GetUID(this); }
    int32_t GetDictKey() override { return 0; }
    IParcelList* QueryParcelList() override
    {
        return static_cast<IParcelList*>(QueryInterface(IParcelList::kDefaultIID));
    }
    // The primary thread starts at 0. Without a text model the answer is -1 and the span 0; span
    // may be null when the caller wants just the start.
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

// Tables keep the order in which they were registered, which is the order GetNthTable counts in.
class CStoryTableThreads final : public CZelImplementation<IStoryTableThreads> {
public:
    explicit CStoryTableThreads(IZelUnknown* boss) : CZelImplementation(boss) {}
    void RegisterTable(UID table) override
    {
        // An invalid UID or a table already listed changes nothing, so the story isn't marked
        // changed and no table is counted twice.
        if (table == kInvalidUID || m_tables.Location(table) >= 0)
            return;
        m_tables.Append(table);
        ZelUnknownDirty();
    }
    void UnregisterTable(UID table) override
    {
        // Removing a table that isn't listed leaves the story unmarked.
        if (m_tables.Remove(table))
            ZelUnknownDirty();
    }
    // A table's thread goes by the UID of the table itself, so the list serves as the lookup; a
    // table not registered here gets kInvalidUID.
    UID GetTableThread(UID table) override { return m_tables.Location(table) >= 0 ? table : kInvalidUID; }
    int32_t CountTables() override { return m_tables.Length(); }
    UID GetNthTable(int32_t n) override { return n >= 0 && n < m_tables.Length() ? m_tables[n] : kInvalidUID; }
    // One call for both directions: the stream decides whether the list is read or written.
    void ReadWrite(IZelStream* s, ImplementationID) { m_tables.ReadWrite(s); }

private:
    PersistUIDList m_tables;
};

// The story's options: its writing direction and margin adjustment.
// Horizontal with no margin adjustment is the state no stored section
// gives, so a story never set otherwise (and every story stored before the
// options existed) has no section, and setting them back takes the section
// away again: the stored bytes stay as they were. The stored form is one
// byte, the direction (1 vertical), and when the margin adjustment is not
// the default, that byte with bit 0x80 set followed by the class, the size
// and the flag; so a story set only vertical keeps the bytes it had before
// margins were kept.
class CStoryOptions final : public CZelImplementation<IStoryOptions> {
public:
    explicit CStoryOptions(IZelUnknown* boss) : CZelImplementation(boss) {}
    void SetVertical(bool16 vertical) override
    {
        // Made a plain bool before comparing, so two different nonzero values count as the same
        // direction.
        const bool v = vertical != kFalse;
        if (v == m_vertical)
            return;
        m_vertical = v;
        Changed();
    }
    bool16 IsVertical() override { return m_vertical ? kTrue : kFalse; }
    ClassID GetMarginAdjustmentClass() override { return m_marginClass; }
    void SetMarginAdjustmentClass(ClassID cls) override
    {
        if (cls == m_marginClass)
            return;
        m_marginClass = cls;
        Changed();
    }
    double GetMarginAdjustmentSize() override { return m_marginSize; }
    void SetMarginAdjustmentSize(double size) override
    {
        // Compared exactly, without a tolerance, so a very small difference is still stored.
        if (size == m_marginSize)
            return;
        m_marginSize = size;
        Changed();
    }
    int16_t GetMarginAdjustmentFlag() override { return m_marginFlag; }
    void SetMarginAdjustmentFlag(int16_t flag) override
    {
        if (flag == m_marginFlag)
            return;
        m_marginFlag = flag;
        Changed();
    }
    // The same code reads and writes. When writing, head is made from the fields; when reading,
    // XferByte replaces it and the fields follow from it. Vertical with the default margin is the
    // single byte 1; vertical with another margin is 0x81 followed by class, size and flag.
    void ReadWrite(IZelStream* s, ImplementationID)
    {
        uint8_t head = uint8_t((m_vertical ? 1 : 0) | (DefaultMargin() ? 0 : kMarginFollows));
        s->XferByte(head);
        // Changes nothing when writing, as the bit was just made from this field.
        m_vertical = (head & 1) != 0;
        if (!(head & kMarginFollows)) {
            // Without the bit no margin follows, so values the object held before the read must be
            // cleared. When writing, the margin is already the default here.
            if (s->IsReading())
                ResetMargin();
            return;
        }
        // This order is the stored format: changing it would make stored stories unreadable.
        s->XferClassID(m_marginClass);
        s->XferReal(m_marginSize);
        s->XferInt16(m_marginFlag);
        // A read that failed part way may have filled some of the three fields, so all go back to
        // the default together. The direction, read before them, is kept.
        if (s->IsReading() && s->GetStreamState() != kStreamStateGood)
            ResetMargin();
    }

private:
    static constexpr uint8_t kMarginFollows = 0x80;

    // All three parts must be at their defaults: a size of 2 with no adjustment class still has to
    // be stored, or it would be lost.
    bool DefaultMargin() const
    {
        return m_marginClass == kNoMarginAdjustmentBoss && m_marginSize == 0 && m_marginFlag == 0;
    }
    void ResetMargin()
    {
        m_marginClass = kNoMarginAdjustmentBoss;
        m_marginSize = 0;
        m_marginFlag = 0;
    }
    // Called after the field is set, since it judges the new state. When everything is back at the
    // default the boss is told that this implementation has nothing to store; otherwise, or
    // without a boss identity, it is marked changed in the usual way.
    void Changed()
    {
        InterfacePtr<IBossIdentity> boss(this, IID_IBOSSIDENTITY);
        if (!m_vertical && DefaultMargin() && boss)
            boss->DirtyUnstored(this, kStoryOptionsImpl);
        else
            ZelUnknownDirty();
    }

    bool m_vertical = false;
    ClassID m_marginClass = kNoMarginAdjustmentBoss;
    double m_marginSize = 0;
    int16_t m_marginFlag = 0;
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
        // Without story data an empty reference is asked instead, so the one test of options below
        // covers a missing IUIDData as well as a story without options.
        InterfacePtr<IStoryOptions> options(story ? story->GetRef() : UIDRef(), IStoryOptions::kDefaultIID);
        if (!options || !vertical)
            ErrorUtils::ZelSetGlobalErrorCode(IErrorUtils::kFailure);
        else
            options->SetVertical(vertical->Get());
    }
    ZelString* CreateName() override { return new ZelString("Set Story Direction"); }
};

// The margin command: the story of its IUIDData, the class, size and flag
// of its IClassIDData, IRealData and IIntData.
class CSetStoryMarginAdjustmentCmd final : public Command {
public:
    explicit CSetStoryMarginAdjustmentCmd(IZelUnknown* boss) : Command(boss) {}

protected:
    void Do() override
    {
        InterfacePtr<IUIDData> story(this, IUIDData::kDefaultIID);
        InterfacePtr<IClassIDData> cls(this, IClassIDData::kDefaultIID);
        InterfacePtr<IRealData> size(this, IRealData::kDefaultIID);
        InterfacePtr<IIntData> flag(this, IIntData::kDefaultIID);
        InterfacePtr<IStoryOptions> options(story ? story->GetRef() : UIDRef(), IStoryOptions::kDefaultIID);
        // All four are checked before the first setter runs, so a failing command leaves no part
        // of the margin changed.
        if (!options || !cls || !size || !flag)
            return ErrorUtils::ZelSetGlobalErrorCode(IErrorUtils::kFailure);
        // Each setter compares for itself, so parts that already have the wanted value don't mark
        // the story.
        options->SetMarginAdjustmentClass(cls->GetClassID());
        options->SetMarginAdjustmentSize(size->Get());
        options->SetMarginAdjustmentFlag(int16_t(flag->Get()));
    }
    ZelString* CreateName() override { return new ZelString("Set Margin Adjustment"); }
};

// One part of the margin adjustment of each story of the item list: on or
// off (0x278, IBoolData) or its size (0x279, IRealData); the rest stays.
// A list that names no story, or an item without story options, fails the
// command and changes nothing.
template <bool Size>
class CSetMarginAdjustmentPartCmd final : public Command {
public:
    explicit CSetMarginAdjustmentPartCmd(IZelUnknown* boss) : Command(boss) {}

protected:
    // Works in two passes: first it gathers the options of every item, then, when all are there,
    // it changes them. Setting while gathering would leave the earlier stories changed when a
    // later item fails.
    void Do() override
    {
        const UIDList* items = GetItemList();
        InterfacePtr<IBoolData> on(this, IBoolData::kDefaultIID);
        InterfacePtr<IRealData> size(this, IRealData::kDefaultIID);
        std::vector<InterfacePtr<IStoryOptions>> stories;
        // The test of items covers a command without an item list, which then ends up with no
        // stories and fails below.
        for (int32_t i = 0; items && i < items->Length(); ++i)
            stories.emplace_back(items->GetRef(i), IStoryOptions::kDefaultIID);
        // The empty list is refused by its own test because all_of answers true for no elements.
        // Of the two data interfaces, just the one this variant uses has to be present.
        const bool sound = !stories.empty() && (Size ? bool(size) : bool(on)) &&
                           std::all_of(stories.begin(), stories.end(), [](const auto& s) { return bool(s); });
        if (!sound)
            return ErrorUtils::ZelSetGlobalErrorCode(IErrorUtils::kFailure);
        for (const auto& options : stories) {
            // Decided when the template is compiled, so each variant touches its own data
            // interface alone. Switching on or off changes the class and leaves size and flag, so
            // a size survives being switched off and on.
            if constexpr (Size)
                options->SetMarginAdjustmentSize(size->Get());
            else
                options->SetMarginAdjustmentClass(on->Get() ? kOpticalMarginAdjustmentBoss : kNoMarginAdjustmentBoss);
        }
    }
    ZelString* CreateName() override { return new ZelString("Set Margin Adjustment"); }
};

// The provider half of a plug-in's story character service.
class CStoryCharServiceProvider final : public CServiceProvider {
public:
    explicit CStoryCharServiceProvider(IZelUnknown* boss) : CServiceProvider(boss, kStoryCharService) {}
    // The provider doesn't offer itself as the default one for its service.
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
        // Also covers a missing database, for which NewStory answers kInvalidUID.
        if (story == kInvalidUID)
            return ErrorUtils::ZelSetGlobalErrorCode(IErrorUtils::kFailure);
        // The item list is how the caller learns the new story's UID, so it is set after the
        // creation has succeeded.
        SetItemList(UIDList(db, {story}));
    }
    ZelString* CreateName() override { return new ZelString("New Story"); }
};

// Adds a strand of the class in its IClassIDData to the story in its IUIDData. A missing story,
// text model or class and a strand that couldn't be added all end in the same failure code.
class CAddStrandCmd final : public Command {
public:
    explicit CAddStrandCmd(IZelUnknown* boss) : Command(boss) {}

protected:
    void Do() override
    {
        InterfacePtr<IUIDData> story(this, IUIDData::kDefaultIID);
        InterfacePtr<IClassIDData> kind(this, IClassIDData::kDefaultIID);
        InterfacePtr<ITextModel> model(story ? story->GetRef() : UIDRef(), ITextModel::kDefaultIID);
        // The work is done inside the condition: the order of the tests makes sure that AddStrand
        // is reached with both model and kind present.
        if (!model || !kind || model->AddStrand(kind->GetClassID()) == kInvalidUID)
            ErrorUtils::ZelSetGlobalErrorCode(IErrorUtils::kFailure);
    }
    ZelString* CreateName() override { return new ZelString("Add Strand"); }
};

// Carries the new story to the responders. It is added to the signal manager's class in
// RegisterStoryPart, so SignalNewStory finds it on the manager it creates.
class CStorySignalData final : public CZelImplementation<IStorySignalData> {
public:
    explicit CStorySignalData(IZelUnknown* boss) : CZelImplementation(boss) {}
    void Set(const UIDRef& story) override { m_story = story; }
    UIDRef GetStory() override { return m_story; }

private:
    UIDRef m_story;
};

// Tells the new-story responders (a plug-in's strand joins every story this
// way); nothing to do while no plug-in listens.
void SignalNewStory(const UIDRef& story)
{
    InterfacePtr<IZelUnknown> utils(UtilsBoss::QueryUtils(ICmdUtils::kDefaultIID));
    PlugInHost* host = HostOf(utils);
    // Without a host the registry is asked of null and comes out null, which the next test takes
    // as nobody listening.
    InterfacePtr<IK2ServiceRegistry> registry(host ? host->HostObject() : nullptr, IK2ServiceRegistry::kDefaultIID);
    // Counted first, so that no signal manager is created for a story nobody waits for.
    if (!registry || registry->GetServiceProviderCount(kNewStorySignalResponderService) == 0)
        return;
    InterfacePtr<ISignalMgr> mgr(CreateObjectTyped<ISignalMgr>(kSignalMgrBoss));
    InterfacePtr<IStorySignalData> data(mgr, IStorySignalData::kDefaultIID);
    if (!data)
        return;
    // Must come before the signal, since the responders read the story from this data.
    data->Set(story);
    (void)SignalResponders(registry, kNewStorySignalResponderService, mgr);
}

} // namespace

// Answers the new story's UID, or kInvalidUID without a database or when the new object has no
// text model. Both the command above and direct callers get the same strands and the same signal.
UID NewStory(IDataBase* db)
{
    if (!db)
        return kInvalidUID;
    const UID story = db->NewUID(kTextStoryBoss);
    InterfacePtr<ITextModel> model(db, story, ITextModel::kDefaultIID);
    if (!model)
        return kInvalidUID;
    // Added before the signal, so that a responder adding its own strand finds these three already
    // there.
    for (ClassID strand : {kCharacterStrandBoss, kParagraphStrandBoss, kOwnedItemStrandBoss})
        model->AddStrand(strand);
    SignalNewStory(UIDRef(db, story));
    return story;
}

// Answers the error text of all steps joined together, and goes on after an error, so one call
// shows every problem reported.
std::string RegisterStoryPart(HostRegistrar& r)
{
    std::string e;
    r.Implementation<TextModel>(kTextModelImpl);
    r.Implementation<TextPage>(kTextPageImpl);
    r.Implementation<CPrimaryThread>(kPrimaryThreadImpl);
    r.Implementation<CStoryTableThreads>(kStoryTableThreadsImpl);
    r.Implementation<CStoryOptions>(kStoryOptionsImpl);
    r.Implementation<CSetStoryDirectionCmd>(kSetStoryDirectionCmdImpl);
    r.Implementation<CSetStoryMarginAdjustmentCmd>(kSetStoryMarginAdjustmentCmdImpl);
    // One template under two ids: false is the on/off command, true the size command. Swapping
    // them would make each look for a data interface its class doesn't carry.
    r.Implementation<CSetMarginAdjustmentPartCmd<false>>(kSetMarginAdjustmentOnCmdImpl);
    r.Implementation<CSetMarginAdjustmentPartCmd<true>>(kSetMarginAdjustmentSizeCmdImpl);
    r.Implementation<CNewStoryCmd>(kNewStoryCmdImpl);
    r.Implementation<CAddStrandCmd>(kAddStrandCmdImpl);
    r.Implementation<CStoryCharServiceProvider>(kStoryCharServiceProviderImpl);
    r.Implementation<CStorySignalData>(kStorySignalDataImpl);
    // Without this SignalNewStory would find no data on the manager and return before any
    // responder heard of the story.
    r.AddIn(kSignalMgrBoss, {{IStorySignalData::kDefaultIID.Get(), kStorySignalDataImpl.Get()}});
    // Reports its errors through e, unlike the later steps, which return theirs.
    RegisterStrands(r, e);
    RegisterTextAttributeAccess(r);
    RegisterParagraphStyles(r);
    e += RegisterTextEditCmds(r);
    e += RegisterTextAttrCmds(r);
    e += RegisterTextFoci(r);
    // These interfaces share one object, which is what lets the primary thread query the text
    // model through itself.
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
    // The data interfaces listed with a command are the ones its Do asks for; leaving one out
    // would make the command fail each time.
    e += r.Class(kSetStoryDirectionCmdBoss, kInvalidClass,
                 {{command, kSetStoryDirectionCmdImpl.Get()},
                  {IUIDData::kDefaultIID.Get(), kUIDDataImpl.Get()},
                  {IBoolData::kDefaultIID.Get(), kBoolDataImpl.Get()}});
    e += r.Class(kSetStoryMarginAdjustmentCmdBoss, kInvalidClass,
                 {{command, kSetStoryMarginAdjustmentCmdImpl.Get()},
                  {IUIDData::kDefaultIID.Get(), kUIDDataImpl.Get()},
                  {IClassIDData::kDefaultIID.Get(), kClassIDDataImpl.Get()},
                  {IRealData::kDefaultIID.Get(), kRealDataImpl.Get()},
                  {IIntData::kDefaultIID.Get(), kIntDataImpl.Get()}});
    // No IUIDData here or on the size command: both take their stories from the item list.
    e += r.Class(kSetMarginAdjustmentOnCmdBoss, kInvalidClass,
                 {{command, kSetMarginAdjustmentOnCmdImpl.Get()}, {IBoolData::kDefaultIID.Get(), kBoolDataImpl.Get()}});
    e += r.Class(kSetMarginAdjustmentSizeCmdBoss, kInvalidClass,
                 {{command, kSetMarginAdjustmentSizeCmdImpl.Get()}, {IRealData::kDefaultIID.Get(), kRealDataImpl.Get()}});
    e += r.Class(kAddStrandCmdBoss, kInvalidClass,
                 {{command, kAddStrandCmdImpl.Get()},
                  {IUIDData::kDefaultIID.Get(), kUIDDataImpl.Get()},
                  {IClassIDData::kDefaultIID.Get(), kClassIDDataImpl.Get()}});
    return e;
}

} // namespace host
