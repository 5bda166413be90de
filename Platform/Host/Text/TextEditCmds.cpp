#include "Platform/Host/Text/TextEditCmds.h"

#include "Platform/Public/ICmdUtils.h"
#include "Platform/Public/ICommand.h"
#include "Platform/Public/IOwnedItem.h"
#include "Platform/Public/ITextModel.h"
#include "Platform/Public/InterfacePtr.h"
#include "Platform/Public/Utils.h"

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
        if (error != 0 && ErrorUtils::ZelGetGlobalErrorCode() == 0)
            ErrorUtils::ZelSetGlobalErrorCode(error);
    }
    ZelString* CreateName() override
    {
        InterfacePtr<ITextEditData> data(this, ITextEditData::kDefaultIID);
        if (!data || data->Count() == 0)
            return new ZelString("Typing");
        return new ZelString(data->Text().IsEmpty() ? "Delete" : "Replace");
    }
};

} // namespace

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
    return r.Class(kTextEditCmdBoss, kInvalidClass,
                   {{ICommand::kDefaultIID.Get(), kTextEditCmdImpl.Get()},
                    {kTextEditDataIID.Get(), kTextEditDataImpl.Get()}});
}

} // namespace host
