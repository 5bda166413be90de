#include "Platform/Host/Text/TextEditCmds.h"

#include "Platform/Host/Text/TextAttrCmds.h"

#include "Platform/Public/ICmdUtils.h"
#include "Platform/Public/ICommand.h"
#include "Platform/Public/IOwnedItem.h"
#include "Platform/Public/ITextModel.h"
#include "Platform/Public/InterfacePtr.h"
#include "Platform/Public/Utils.h"

#include <algorithm>
#include <memory>
#include <utility>
#include <vector>

namespace host {

namespace {

class ITextEditData : public IZelUnknown {
public:
    static constexpr ZelIID kDefaultIID = kTextEditDataIID;
    virtual void Set(const UIDRef& story, int32_t index, int32_t count, const WideString& text) = 0;
    virtual const UIDRef& Story() const = 0;
    virtual int32_t Index() const = 0;
    virtual int32_t Count() const = 0;
    virtual const WideString& Text() const = 0;

protected:
    ~ITextEditData() = default;
};

class CTextEditData final : public CZelImplementation<ITextEditData> {
public:
    explicit CTextEditData(IZelUnknown* boss) : CZelImplementation(boss) {}
    void Set(const UIDRef& story, int32_t index, int32_t count, const WideString& text) override
    {
        m_story = story;
        m_index = index;
        m_count = count;
        m_text = text;
    }
    const UIDRef& Story() const override { return m_story; }
    int32_t Index() const override { return m_index; }
    int32_t Count() const override { return m_count; }
    const WideString& Text() const override { return m_text; }

private:
    UIDRef m_story;
    int32_t m_index = 0;
    int32_t m_count = 0;
    WideString m_text;
};

// The stretch an edit is about to take out, as the owned items' delete
// data reads it before the text goes.
class RemovedStretch final : public UnreplaceInfo {
public:
    RemovedStretch(const UIDRef& story, int32_t start, int32_t length) : m_story(story), m_start(start), m_length(length) {}
    int32_t Length() const override { return m_length; }
    void CommitDelete() override { m_committed = true; }
    bool IsCommitted() const override { return m_committed; }
    UIDRef GetStoryRef() const override { return m_story; }
    int32_t GetSubrangeDataStart(int32_t) const override { return m_start; }
    int32_t GetSubrangeDataLength(int32_t) const override { return m_length; }

private:
    UIDRef m_story;
    int32_t m_start;
    int32_t m_length;
    bool m_committed = false;
};

using DeleteDataList = std::vector<InterfacePtr<IOwnedItemDeleteData>>;

// The delete data of the item before the range whose span reaches into it
// (the text it stands for goes, its character stays), then of every owned
// item anchored in [index, index + count), in text order; items that need
// no say answer none.
DeleteDataList CollectDeleteData(ITextModel* model, int32_t index, int32_t count)
{
    DeleteDataList out;
    InterfacePtr<IOwnedItemStrand> strand(
        static_cast<IOwnedItemStrand*>(model->QueryStrand(kOwnedItemStrandBoss, IOwnedItemStrand::kDefaultIID)));
    IDataBase* db = ::GetDataBase(model);
    if (!strand || !db || count <= 0 || index < 0)
        return out;
    UIDList items(db);
    if (const UID before = strand->GetItemBefore(index); before != kInvalidUID)
        if (InterfacePtr<IOwnedItem> owned{db, before, IOwnedItem::kDefaultIID})
            if (owned->GetTextIndex() + owned->GetTextSpan() > index)
                items.Append(before);
    strand->CollectItemsOfClass(index, count, kInvalidClass, &items);
    for (int32_t i = 0; i < items.Length(); ++i)
        if (InterfacePtr<IOwnedItem> owned{db, items[i], IOwnedItem::kDefaultIID})
            if (IOwnedItemDeleteData* data = owned->CreateDeleteData())
                out.emplace_back(data);
    return out;
}

class CTextEditCmd final : public Command {
public:
    explicit CTextEditCmd(IZelUnknown* boss) : Command(boss) {}

protected:
    // Owned items in the text that goes prepare first (an item may take out
    // text of its own, or refuse with the global error code); then the edit;
    // then the commands the items give, in their order, so that what stands
    // for the text follows it inside this step.
    void Do() override
    {
        InterfacePtr<ITextEditData> data(this, ITextEditData::kDefaultIID);
        InterfacePtr<ITextModel> model(data ? data->Story() : UIDRef(), ITextModel::kDefaultIID);
        if (!model)
            return ErrorUtils::ZelSetGlobalErrorCode(IErrorUtils::kFailure);
        const bool replace = !data->Text().IsEmpty();
        const int32_t index = data->Index(), count = data->Count();
        DeleteDataList deleted;
        if (count > 0 && index >= 0 && count <= model->TotalLength() - index)
            deleted = CollectDeleteData(model, index, count);
        RemovedStretch stretch(data->Story(), index, count);
        for (const auto& d : deleted) {
            if (replace)
                d->PrepareReplace(&stretch);
            else
                d->PrepareDelete(&stretch);
            if (ErrorUtils::ZelGetGlobalErrorCode() != 0)
                return;
        }
        // Nothing changed is a failure: the caller asked for an edit that
        // the story cannot make (outside it, its last character).
        if (!model->Replace(index, count, data->Text()))
            return ErrorUtils::ZelSetGlobalErrorCode(IErrorUtils::kFailure);
        std::vector<ICommand*> commands;
        for (const auto& d : deleted) {
            if (replace)
                d->CollectReplaceCommands(commands);
            else
                d->CollectUndoCommands(commands);
        }
        Utils<ICmdUtils> cmds;
        int32_t error = 0;
        for (ICommand* cmd : commands) {
            InterfacePtr<ICommand> held(cmd);
            if (error == 0 && held)
                error = cmds ? cmds->ProcessCommand(held) : IErrorUtils::kFailure;
        }
        // The edit is whole: plug-ins hear of the characters put in, and
        // what they give back runs inside this step (a failure fails it).
        if (error == 0 && ErrorUtils::ZelGetGlobalErrorCode() == 0)
            error = SignalTextInserted(data->Story(), index, data->Text());
        if (error != 0 && ErrorUtils::ZelGetGlobalErrorCode() == 0)
            ErrorUtils::ZelSetGlobalErrorCode(error);
    }
    // The story read again composes its own thread whole; a thread of
    // another's (a table cell) holding the edit is told by the damage of
    // what stands there now: the text taken out, back, or the new text.
    void Undo() override { DamageEdited(false); }
    void Redo() override { DamageEdited(true); }
    void DamageEdited(bool done)
    {
        InterfacePtr<ITextEditData> data(this, ITextEditData::kDefaultIID);
        InterfacePtr<ITextModel> model(data ? data->Story() : UIDRef(), ITextModel::kDefaultIID);
        if (!model || data->Index() < 0)
            return;
        const int32_t length = done ? data->Text().Length() : data->Count();
        model->Damage(data->Index(), std::min(std::max(length, 1), model->TotalLength() - data->Index()));
    }
    ZelString* CreateName() override
    {
        InterfacePtr<ITextEditData> data(this, ITextEditData::kDefaultIID);
        if (!data || data->Count() == 0)
            return new ZelString("Typing");
        return new ZelString(data->Text().IsEmpty() ? "Delete" : "Replace");
    }
};

class ICopyTextData : public IZelUnknown {
public:
    static constexpr ZelIID kDefaultIID = kCopyTextDataIID;
    virtual void Set(const UIDRef& from, int32_t start, int32_t count, const UIDRef& to, int32_t index) = 0;
    virtual const UIDRef& From() const = 0;
    virtual int32_t Start() const = 0;
    virtual int32_t Count() const = 0;
    virtual const UIDRef& To() const = 0;
    virtual int32_t Index() const = 0;

protected:
    ~ICopyTextData() = default;
};

class CCopyTextData final : public CZelImplementation<ICopyTextData> {
public:
    explicit CCopyTextData(IZelUnknown* boss) : CZelImplementation(boss) {}
    void Set(const UIDRef& from, int32_t start, int32_t count, const UIDRef& to, int32_t index) override
    {
        m_from = from;
        m_start = start;
        m_count = count;
        m_to = to;
        m_index = index;
    }
    const UIDRef& From() const override { return m_from; }
    int32_t Start() const override { return m_start; }
    int32_t Count() const override { return m_count; }
    const UIDRef& To() const override { return m_to; }
    int32_t Index() const override { return m_index; }

private:
    UIDRef m_from, m_to;
    int32_t m_start = 0, m_count = 0, m_index = 0;
};

class CopiedStretch final : public TextCopyInfo {
public:
    CopiedStretch(const UIDRef& story, int32_t start, int32_t length) : m_story(story), m_start(start), m_length(length) {}
    UIDRef GetStoryRef() const override { return m_story; }
    int32_t GetSubrangeDataStart(int32_t) const override { return m_start; }
    int32_t GetSubrangeDataLength(int32_t) const override { return m_length; }

private:
    UIDRef m_story;
    int32_t m_start, m_length;
};

class PasteTarget final : public OwnedItemTransferContext {
public:
    explicit PasteTarget(const UIDRef& story) : m_story(story) {}
    IDataBase* GetTargetDataBase() override { return m_story.GetDataBase(); }
    UIDRef GetTargetStory() override { return m_story; }
    void Record(UID from, UID to) override { m_made.emplace_back(from, to); }
    // The new object recorded for the old one; kInvalidUID when none.
    UID Made(UID from) const
    {
        for (const auto& [old, made] : m_made)
            if (old == from)
                return made;
        return kInvalidUID;
    }

private:
    UIDRef m_story;
    std::vector<std::pair<UID, UID>> m_made;
};

// A stretch of one story pasted into another (or the same one): the
// characters with their styles (Paste), and the owned items whose data
// bring their objects along, made in the target and anchored at their
// characters there. The source stays as it was; the step is the target's.
class CCopyTextCmd final : public Command {
public:
    explicit CCopyTextCmd(IZelUnknown* boss) : Command(boss) {}

protected:
    void Do() override
    {
        InterfacePtr<ICopyTextData> data(this, ICopyTextData::kDefaultIID);
        InterfacePtr<ITextModel> from(data ? data->From() : UIDRef(), ITextModel::kDefaultIID);
        InterfacePtr<ITextModel> to(data ? data->To() : UIDRef(), ITextModel::kDefaultIID);
        if (!from || !to)
            return ErrorUtils::ZelSetGlobalErrorCode(IErrorUtils::kFailure);
        const int32_t start = data->Start(), count = data->Count(), index = data->Index();
        std::unique_ptr<CopiedText> copy(count > 0 && start >= 0 && count <= from->TotalLength() - start
                                             ? from->Copy(start, count)
                                             : nullptr);
        if (!copy)
            return ErrorUtils::ZelSetGlobalErrorCode(IErrorUtils::kFailure);
        InterfacePtr<IOwnedItemStrand> source(
            static_cast<IOwnedItemStrand*>(from->QueryStrand(kOwnedItemStrandBoss, IOwnedItemStrand::kDefaultIID)));
        DeleteDataList items = CollectDeleteData(from, start, count);
        // Where each item's character lands: an item before the stretch
        // whose text reaches into it stands at the stretch's first one.
        std::vector<int32_t> at;
        const CopiedStretch stretch(data->From(), start, count);
        for (const auto& d : items) {
            const int32_t was = source ? source->GetItemIndex(d->GetFrameUID()) : -1;
            at.push_back(index + std::max(was, start) - start);
            d->PrepareTransfer(stretch);
            if (ErrorUtils::ZelGetGlobalErrorCode() != 0)
                return;
        }
        if (!to->Paste(index, *copy))
            return ErrorUtils::ZelSetGlobalErrorCode(IErrorUtils::kFailure);
        InterfacePtr<IOwnedItemStrand> target(
            static_cast<IOwnedItemStrand*>(to->QueryStrand(kOwnedItemStrandBoss, IOwnedItemStrand::kDefaultIID)));
        PasteTarget context(data->To());
        for (size_t i = 0; i < items.size(); ++i) {
            const UID old = items[i]->GetFrameUID();
            items[i]->TransferTo(context);
            if (ErrorUtils::ZelGetGlobalErrorCode() != 0)
                return;
            const UID made = context.Made(old);
            if (made != kInvalidUID && (!target || !target->AnchorItem(at[i], made)))
                return ErrorUtils::ZelSetGlobalErrorCode(IErrorUtils::kFailure);
        }
        for (const auto& d : items) {
            d->FinishTransfer(0);
            if (ErrorUtils::ZelGetGlobalErrorCode() != 0)
                return;
        }
    }
    ZelString* CreateName() override { return new ZelString("Paste"); }
};

} // namespace

ICommand* NewCopyTextCmd(const UIDRef& from, int32_t start, int32_t count, const UIDRef& to, int32_t index)
{
    Utils<ICmdUtils> cmds;
    ICommand* cmd = cmds ? cmds->CreateCommand(kCopyTextCmdBoss) : nullptr;
    if (!cmd)
        return nullptr;
    if (InterfacePtr<ICopyTextData> data{cmd, ICopyTextData::kDefaultIID})
        data->Set(from, start, count, to, index);
    cmd->SetItemList(UIDList(to.GetDataBase(), {to.GetUID()}));
    cmd->SetTarget(ICommand::kItemListTarget);
    return cmd;
}

ICommand* NewTextEditCmd(const UIDRef& story, int32_t index, int32_t count, const WideString& text)
{
    Utils<ICmdUtils> cmds;
    if (!cmds)
        return nullptr;
    ICommand* cmd = cmds->CreateCommand(kTextEditCmdBoss);
    if (!cmd)
        return nullptr;
    if (InterfacePtr<ITextEditData> data{cmd, ITextEditData::kDefaultIID})
        data->Set(story, index, count, text);
    cmd->SetItemList(UIDList(story.GetDataBase(), {story.GetUID()}));
    cmd->SetTarget(ICommand::kItemListTarget);
    return cmd;
}

std::string RegisterTextEditCmds(HostRegistrar& r)
{
    r.Implementation<CTextEditCmd>(kTextEditCmdImpl);
    r.Implementation<CTextEditData>(kTextEditDataImpl);
    r.Implementation<CCopyTextCmd>(kCopyTextCmdImpl);
    r.Implementation<CCopyTextData>(kCopyTextDataImpl);
    std::string e = r.Class(kTextEditCmdBoss, kInvalidClass,
                            {{ICommand::kDefaultIID.Get(), kTextEditCmdImpl.Get()},
                             {kTextEditDataIID.Get(), kTextEditDataImpl.Get()}});
    e += r.Class(kCopyTextCmdBoss, kInvalidClass,
                 {{ICommand::kDefaultIID.Get(), kCopyTextCmdImpl.Get()}, {kCopyTextDataIID.Get(), kCopyTextDataImpl.Get()}});
    return e;
}

} // namespace host
