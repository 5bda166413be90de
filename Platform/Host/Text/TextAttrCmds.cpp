/*
 * Changes the text attributes of a range of one story by command, and tells responders of
 * attribute changes and of inserted text. The utility builds a command that carries the range and
 * the class to remove, with its attribute list and style still empty. When it runs, the command
 * either clears one class's overrides or signals the responders, applies the style and the
 * overrides to the strands, and then processes the commands the responders added. Those commands
 * carry a follow-up mark, which keeps them from raising the signal again. Registration binds the
 * data objects that the command and the two signal managers share.
 */
#include "Platform/Host/Text/TextAttrCmds.h"

#include "Platform/Host/Commands/CommandsPart.h"
#include "Platform/Host/Model/HostLink.h"
#include "Platform/Host/Text/StoryPart.h"
#include "Platform/Host/Text/TextModel.h"
#include "Platform/Public/DataInterfaces.h"
#include "Platform/Public/IResponder.h"
#include "Platform/Public/IServiceRegistry.h"
#include "Platform/Public/IAttributeStrand.h"
#include "Platform/Public/ICmdUtils.h"
#include "Platform/Public/ICommand.h"
#include "Platform/Public/ITextAttributeSuite.h"
#include "Platform/Public/ITextModel.h"
#include "Platform/Public/ITextStyles.h"
#include "Platform/Public/InterfacePtr.h"
#include "Platform/Public/Utils.h"

namespace host {

namespace {

// The range a command works on and, for a removal, the class it removes
// (kInvalidClass: the command applies its list).
class ITextAttrRangeData : public IZelUnknown {
public:
    static constexpr ZelIID kDefaultIID = kTextAttrRangeDataIID;
    virtual void Set(int32_t start, int32_t length, ClassID removed) = 0;
    virtual int32_t Start() const = 0;
    virtual int32_t Length() const = 0;
    virtual ClassID Removed() const = 0;
    // A command a before-apply responder added: not signalled again.
    virtual void SetFollowUp() = 0;
    virtual bool IsFollowUp() const = 0;

protected:
    ~ITextAttrRangeData() = default;
};

// A fresh object holds an empty range, which the command refuses as long as no public range is set
// either.
class CTextAttrRangeData final : public CZelImplementation<ITextAttrRangeData> {
public:
    explicit CTextAttrRangeData(IZelUnknown* boss) : CZelImplementation(boss) {}
    void Set(int32_t start, int32_t length, ClassID removed) override
    {
        m_start = start;
        m_length = length;
        m_removed = removed;
    }
    int32_t Start() const override { return m_start; }
    int32_t Length() const override { return m_length; }
    ClassID Removed() const override { return m_removed; }
    void SetFollowUp() override { m_followUp = true; }
    bool IsFollowUp() const override { return m_followUp; }

private:
    int32_t m_start = 0;
    int32_t m_length = 0;
    ClassID m_removed = kInvalidClass;
    // Set leaves this alone and nothing turns it back off, so a marked command stays marked even
    // when its range is set anew.
    bool m_followUp = false;
};

// Serves both the command and the signal manager. The list is handed out by address, so callers
// edit it in place, and the pointer is good only while this object lives.
class CAttributeListData final : public CZelImplementation<IAttributeListData> {
public:
    explicit CAttributeListData(IZelUnknown* boss) : CZelImplementation(boss) {}
    AttributeBossList* GetAttributeList() override { return &m_list; }
    void SetStyle(UID style) override { m_style = style; }
    UID GetStyle() override { return m_style; }

private:
    AttributeBossList m_list;
    UID m_style = kInvalidUID;
};

// The model must not be null. The result can be null, so callers hold it in an InterfacePtr and
// test it before use.
IAttributeStrand* QueryAttributeStrand(ITextModel* model, bool paragraph)
{
    return static_cast<IAttributeStrand*>(
        model->QueryStrand(paragraph ? kParagraphStrandBoss : kCharacterStrandBoss, IAttributeStrand::kDefaultIID));
}

// Ties a responder to the service whose providers are counted and signalled below, for attribute
// changes and insertions alike.
class CBeforeApplyTextAttrProvider final : public CServiceProvider {
public:
    explicit CBeforeApplyTextAttrProvider(IZelUnknown* boss) : CServiceProvider(boss, kBeforeApplyTextAttrService) {}
};

// Tells the before-apply responders of the change about to be made; the
// commands they add, marked so they are not signalled in turn.
std::vector<InterfacePtr<ICommand>> SignalBeforeApply(ICommand* cmd, const UIDRef& story, int32_t start, int32_t length,
                                                      const AttributeBossList& list, UID style)
{
    // Stays empty on each early return, and the calling command then goes on with its own change
    // as if nobody had listened.
    std::vector<InterfacePtr<ICommand>> added;
    InterfacePtr<IZelUnknown> utils(UtilsBoss::QueryUtils(ICmdUtils::kDefaultIID));
    PlugInHost* host = HostOf(utils);
    InterfacePtr<IK2ServiceRegistry> registry(host ? host->HostObject() : nullptr, IK2ServiceRegistry::kDefaultIID);
    // Counting first spares building a signal manager when no responder is registered, the count
    // being asked only once the registry is known to exist.
    if (!registry || registry->GetServiceProviderCount(kBeforeApplyTextAttrService) == 0)
        return added;
    InterfacePtr<ISignalMgr> mgr(CreateObjectTyped<ISignalMgr>(kTextAttrSignalBoss));
    InterfacePtr<ITextRangeData> range(mgr, ITextRangeData::kDefaultIID);
    InterfacePtr<IAttributeListData> attributes(mgr, IAttributeListData::kDefaultIID);
    InterfacePtr<IUIDListData> items(mgr, IUIDListData::kDefaultIID);
    InterfacePtr<IBoolData> keep(mgr, IID_IKEEPTEXTVALUES);
    InterfacePtr<ICommandListData> commands(mgr, ICommandListData::kDefaultIID);
    if (!range || !attributes || !items || !keep || !commands)
        return added;
    // RangeData takes an end, not a length: start 5 with length 3 is passed as 5 and 8.
    range->SetRange(RangeData{start, start + length, 0});
    *attributes->GetAttributeList() = list;
    attributes->SetStyle(style);
    items->Set(UIDList(story.GetDataBase(), {story.GetUID()}));
    // The command's own keep flag is passed on; a command without that interface counts as keeping
    // the values.
    InterfacePtr<IBoolData> override(cmd, IID_IKEEPTEXTVALUES);
    keep->Set(override ? override->Get() : kTrue);
    SignalResponders(registry, kBeforeApplyTextAttrService, mgr);
    for (int32_t i = 0; i < commands->Count(); ++i) {
        InterfacePtr<ICommand> follow(commands->QueryNth(i));
        // A command of another class has no such data; it goes unmarked but is still returned.
        if (InterfacePtr<ITextAttrRangeData> data{follow, ITextAttrRangeData::kDefaultIID})
            data->SetFollowUp();
        // The order of adding is kept, since the caller processes the commands in this order.
        added.push_back(std::move(follow));
    }
    return added;
}

// GetText returns a reference into this object, so it must not outlive the object, and a later Set
// changes what it shows.
class CInsertedTextData final : public CZelImplementation<IInsertedTextData> {
public:
    explicit CInsertedTextData(IZelUnknown* boss) : CZelImplementation(boss) {}
    void Set(const WideString& text) override { m_text = text; }
    const WideString& GetText() override { return m_text; }
    int32_t GetCount() override { return m_text.Length(); }

private:
    WideString m_text;
};

class CTextAttrCmd final : public Command {
public:
    explicit CTextAttrCmd(IZelUnknown* boss) : Command(boss) {}

protected:
    // The strands' own records are dropped: the step's snapshot puts the
    // story back and forward.
    void Do() override
    {
        InterfacePtr<ITextAttrRangeData> range(this, ITextAttrRangeData::kDefaultIID);
        InterfacePtr<IAttributeListData> data(this, IAttributeListData::kDefaultIID);
        const UIDList* items = GetItemList();
        // Anything but exactly one item gives an empty reference and so no model, which the next
        // test turns into a failure.
        InterfacePtr<ITextModel> model(items && items->Length() == 1 ? items->GetRef(0) : UIDRef(),
                                       ITextModel::kDefaultIID);
        if (!model || !range || !data)
            return ErrorUtils::ZelSetGlobalErrorCode(IErrorUtils::kFailure);
        // The public range (0x1015) when set, else the utility's.
        InterfacePtr<ITextRangeData> publicRange(this, ITextRangeData::kDefaultIID);
        // Only the first public range is read, whatever the count.
        const bool given = publicRange && publicRange->GetRangeCount() > 0;
        const int32_t start = given ? publicRange->GetStart(0) : range->Start();
        const int32_t length = given ? publicRange->GetLength(0) : range->Length();
        // Written as a subtraction because start + length could overflow. In a story of 10
        // characters a length of 4 allows start 6 (10 - 4) and refuses 7.
        if (length <= 0 || start < 0 || start > model->TotalLength() - length)
            return ErrorUtils::ZelSetGlobalErrorCode(IErrorUtils::kFailure);
        // A removal ends in this branch: the list and the style are not looked at, and no
        // responder is signalled.
        if (const ClassID cls = range->Removed(); cls != kInvalidClass) {
            InterfacePtr<IAttributeStrand> strand(QueryAttributeStrand(model, IsParagraphAttribute(cls)));
            if (!strand || !strand->ClearOverride(start, length, cls))
                ErrorUtils::ZelSetGlobalErrorCode(IErrorUtils::kFailure);
            return;
        }
        // Each attribute goes to the strand of its level.
        const AttributeBossList& list = *data->GetAttributeList();
        // The list itself stays whole for the signal, while the strands get these two parts. With
        // one character and two paragraph attributes, the parts hold 1 and 2 entries.
        AttributeBossList characters, paragraphs;
        for (int32_t i = 0; i < list.CountBosses(); ++i) {
            InterfacePtr<IZelUnknown> attribute(list.QueryBossN(i, IID_IZELUNKNOWN));
            (IsParagraphAttribute(list.GetClassN(i)) ? paragraphs : characters).ApplyAttribute(attribute);
        }
        // A style is known before anything changes: of its story's
        // database, and of the strand its kind names.
        const UID style = data->GetStyle();
        bool paragraphStyle = false;
        if (style != kInvalidUID) {
            // Looked up in the database of the story's own reference, so a UID from elsewhere that
            // names no style here fails before any strand has changed.
            InterfacePtr<IStyleInfo> info(items->GetRef(0).GetDataBase(), style, IStyleInfo::kDefaultIID);
            if (!info)
                return ErrorUtils::ZelSetGlobalErrorCode(IErrorUtils::kFailure);
            paragraphStyle = info->IsParagraphStyle();
        }
        // Returns before the signal, so responders hear nothing of an empty command.
        if (list.CountBosses() == 0 && style == kInvalidUID)
            return SetUndoability(kAutoUndo); // nothing to do
        // Collected before the change, while the strands still hold the old values, but processed
        // only at the end of Do, so that they work on the changed text.
        std::vector<InterfacePtr<ICommand>> followUps;
        if (!range->IsFollowUp())
            followUps = SignalBeforeApply(this, items->GetRef(0), start, length, list, style);
        // The style goes on before the overrides, so that the overrides of the same command are
        // laid over the new style and not the other way round.
        if (style != kInvalidUID) {
            InterfacePtr<IAttributeStrand> strand(QueryAttributeStrand(model, paragraphStyle));
            if (!strand || !strand->ApplyStyle(start, length, style))
                return ErrorUtils::ZelSetGlobalErrorCode(IErrorUtils::kFailure);
        }
        for (bool paragraph : {false, true}) {
            const AttributeBossList& part = paragraph ? paragraphs : characters;
            // An empty part is skipped before its strand is asked for, so a command with character
            // attributes alone never needs the paragraph strand here.
            if (part.CountBosses() == 0)
                continue;
            InterfacePtr<IAttributeStrand> strand(QueryAttributeStrand(model, paragraph));
            if (!strand || !strand->ApplyOverrides(start, length, part))
                return ErrorUtils::ZelSetGlobalErrorCode(IErrorUtils::kFailure);
        }
        // Every other strand that answers the attribute-strand interface
        // hears the character attributes too and keeps what concerns it (the
        // CJK strand its ruby groups); a strand that finds nothing of its
        // own answers null, which is no failure.
        if (auto* text = dynamic_cast<TextModel*>(model.get()); text && characters.CountBosses() > 0)
            for (const ClassID kind : text->StrandKinds()) {
                // These two were served above. Without the skip the character strand would get its
                // attributes twice, and the paragraph strand would get attributes of the wrong
                // level.
                if (kind == kCharacterStrandBoss || kind == kParagraphStrandBoss)
                    continue;
                if (InterfacePtr<IAttributeStrand> side{
                        static_cast<IAttributeStrand*>(model->QueryStrand(kind, IAttributeStrand::kDefaultIID))})
                    side->ApplyOverrides(start, length, characters);
            }
        Utils<ICmdUtils> cmds;
        // The first failure ends the loop and leaves the later commands unprocessed. A missing
        // command utility counts as a failure only when there is a command to process.
        for (const InterfacePtr<ICommand>& follow : followUps)
            if (const int32_t error = cmds ? cmds->ProcessCommand(follow) : IErrorUtils::kFailure)
                return ErrorUtils::ZelSetGlobalErrorCode(error);
    }
    ZelString* CreateName() override
    {
        // Uses the same test as Do to tell a removal from an application; without range data the
        // name is the one for applying.
        InterfacePtr<ITextAttrRangeData> range(this, ITextAttrRangeData::kDefaultIID);
        return new ZelString(range && range->Removed() != kInvalidClass ? "Remove Text Attribute"
                                                                        : "Apply Text Attributes");
    }
};

class CTextAttrUtils final : public CZelImplementation<ITextAttrUtils> {
public:
    explicit CTextAttrUtils(IZelUnknown* boss) : CZelImplementation(boss) {}
    ICommand* MakeApplyAttributesCmd(ITextModel* model, int32_t start, int32_t length, int32_t,
                                     int32_t) override
    {
        // kInvalidClass marks the command as an application. Its list and style are still empty,
        // so the caller must fill in at least one before processing it, or Do finds nothing to do.
        return Make(model, start, length, kInvalidClass);
    }
    ICommand* MakeRemoveAttributeCmd(ITextModel* model, int32_t start, int32_t length, ClassID cls,
                                     int32_t) override
    {
        // Refused here because the command would take kInvalidClass to mean applying its list.
        return cls == kInvalidClass ? nullptr : Make(model, start, length, cls);
    }

private:
    static ICommand* Make(ITextModel* model, int32_t start, int32_t length, ClassID removed)
    {
        Utils<ICmdUtils> cmds;
        const UIDRef story = model ? ::GetUIDRef(model) : UIDRef();
        // A null model gives an empty reference and ends here too, before any command has been
        // created.
        if (!cmds || !story.GetDataBase())
            return nullptr;
        ICommand* cmd = cmds->CreateCommand(kTextAttrCmdBoss);
        if (!cmd)
            return nullptr;
        if (InterfacePtr<ITextAttrRangeData> range{cmd, ITextAttrRangeData::kDefaultIID})
            range->Set(start, length, removed);
        // The range is stored twice, and Do prefers this public copy, so a later change of range
        // has to be made here. Start 10 with length 5 is 10 and 5 in the private data, 10 and 15
        // in this one.
        if (InterfacePtr<ITextRangeData> range{cmd, ITextRangeData::kDefaultIID})
            range->SetRange(RangeData{start, start + length, 0});
        // Do insists on exactly this one-item list, and also takes the style's database from it.
        cmd->SetItemList(UIDList(story.GetDataBase(), {story.GetUID()}));
        cmd->SetTarget(ICommand::kItemListTarget);
        return cmd;
    }
};

} // namespace

// Unlike the attribute signal, this one has no command of its own to wait for, so it processes the
// added commands itself, one after the other.
int32_t SignalTextInserted(const UIDRef& story, int32_t index, const WideString& text)
{
    InterfacePtr<IZelUnknown> utils(UtilsBoss::QueryUtils(ICmdUtils::kDefaultIID));
    PlugInHost* host = HostOf(utils);
    InterfacePtr<IK2ServiceRegistry> registry(host ? host->HostObject() : nullptr, IK2ServiceRegistry::kDefaultIID);
    if (text.IsEmpty() || !registry || registry->GetServiceProviderCount(kBeforeApplyTextAttrService) == 0)
        return 0;
    InterfacePtr<ISignalMgr> mgr(CreateObjectTyped<ISignalMgr>(kTextInsertSignalBoss));
    InterfacePtr<ITextRangeData> range(mgr, ITextRangeData::kDefaultIID);
    InterfacePtr<IInsertedTextData> inserted(mgr, IInsertedTextData::kDefaultIID);
    InterfacePtr<IUIDListData> items(mgr, IUIDListData::kDefaultIID);
    InterfacePtr<IBoolData> keep(mgr, IID_IKEEPTEXTVALUES);
    InterfacePtr<ICommandListData> commands(mgr, ICommandListData::kDefaultIID);
    // A signal manager that lacks one of these interfaces ends the call with 0, which the caller
    // cannot tell from success.
    if (!range || !inserted || !items || !keep || !commands)
        return 0;
    // The end lies just past the new text: three characters inserted at 4 give 4 and 7.
    range->SetRange(RangeData{index, index + text.Length(), 0});
    inserted->Set(text);
    items->Set(UIDList(story.GetDataBase(), {story.GetUID()}));
    // There is no command here to take the flag from, so it is always true.
    keep->Set(kTrue);
    SignalResponders(registry, kBeforeApplyTextAttrService, mgr);
    Utils<ICmdUtils> cmds;
    for (int32_t i = 0; i < commands->Count(); ++i) {
        InterfacePtr<ICommand> follow(commands->QueryNth(i));
        // The mark must be set before processing: an unmarked attribute command would signal the
        // same service from its Do, and a responder that answers each signal with a command could
        // go on without end.
        if (InterfacePtr<ITextAttrRangeData> data{follow, ITextAttrRangeData::kDefaultIID})
            data->SetFollowUp();
        // A null entry counts as done. An error returns at once, with the earlier commands already
        // carried out and the later ones left alone.
        if (const int32_t error = follow ? (cmds ? cmds->ProcessCommand(follow) : IErrorUtils::kFailure) : 0)
            return error;
    }
    return 0;
}

std::string RegisterTextAttrCmds(HostRegistrar& r)
{
    r.Implementation<CTextAttrCmd>(kTextAttrCmdImpl);
    r.Implementation<CAttributeListData>(kAttributeListDataImpl);
    r.Implementation<CTextAttrRangeData>(kTextAttrRangeDataImpl);
    r.Implementation<CTextAttrUtils>(kTextAttrUtilsImpl);
    r.Implementation<CBeforeApplyTextAttrProvider>(kBeforeApplyTextAttrProviderImpl);
    r.Implementation<CInsertedTextData>(kInsertedTextDataImpl);
    // Adds the interface to the utilities boss, which other parts extend as well, instead of
    // defining a class for it.
    r.AddIn(kUtilsBoss, {{ITextAttrUtils::kDefaultIID.Get(), kTextAttrUtilsImpl.Get()}});
    // Lets the keep flag be an IBoolData under an ID of its own, which is how the command and both
    // signal managers are asked for it.
    r.InterfaceType(IID_IKEEPTEXTVALUES, IBoolData::kDefaultIID);
    std::string e = r.Class(kTextAttrCmdBoss, kInvalidClass,
                            {{ICommand::kDefaultIID.Get(), kTextAttrCmdImpl.Get()},
                             {IAttributeListData::kDefaultIID.Get(), kAttributeListDataImpl.Get()},
                             {kTextAttrRangeDataIID.Get(), kTextAttrRangeDataImpl.Get()},
                             {ITextRangeData::kDefaultIID.Get(), kTextRangeDataImpl.Get()},
                             {IID_IKEEPTEXTVALUES.Get(), kBoolDataImpl.Get()}});
    // Must list each interface that SignalBeforeApply asks for, since one left out would silence
    // the signal without an error.
    e += r.Class(kTextAttrSignalBoss, kInvalidClass,
                 {{ISignalMgr::kDefaultIID.Get(), kSignalMgrImpl.Get()},
                  {ITextRangeData::kDefaultIID.Get(), kTextRangeDataImpl.Get()},
                  {IAttributeListData::kDefaultIID.Get(), kAttributeListDataImpl.Get()},
                  {IUIDListData::kDefaultIID.Get(), kUIDListDataImpl.Get()},
                  {IID_IKEEPTEXTVALUES.Get(), kBoolDataImpl.Get()},
                  {ICommandListData::kDefaultIID.Get(), kCommandListDataImpl.Get()}});
    // Differs from the class above only in carrying the inserted text in place of the attribute
    // list. Both are signalled on one service, so a responder can tell them apart by which of the
    // two interfaces answers.
    e += r.Class(kTextInsertSignalBoss, kInvalidClass,
                 {{ISignalMgr::kDefaultIID.Get(), kSignalMgrImpl.Get()},
                  {ITextRangeData::kDefaultIID.Get(), kTextRangeDataImpl.Get()},
                  {IInsertedTextData::kDefaultIID.Get(), kInsertedTextDataImpl.Get()},
                  {IUIDListData::kDefaultIID.Get(), kUIDListDataImpl.Get()},
                  {IID_IKEEPTEXTVALUES.Get(), kBoolDataImpl.Get()},
                  {ICommandListData::kDefaultIID.Get(), kCommandListDataImpl.Get()}});
    return e;
}

} // namespace host
