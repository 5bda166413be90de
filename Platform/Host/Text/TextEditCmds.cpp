#include "Platform/Host/Text/TextEditCmds.h"

#include "Platform/Public/ICmdUtils.h"
#include "Platform/Public/ICommand.h"
#include "Platform/Public/ITextModel.h"
#include "Platform/Public/InterfacePtr.h"
#include "Platform/Public/Utils.h"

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

class CTextEditCmd final : public Command {
public:
    explicit CTextEditCmd(IZelUnknown* boss) : Command(boss) {}

protected:
    void Do() override
    {
        InterfacePtr<ITextEditData> data(this, ITextEditData::kDefaultIID);
        InterfacePtr<ITextModel> model(data ? data->Story() : UIDRef(), ITextModel::kDefaultIID);
        // Nothing changed is a failure: the caller asked for an edit that
        // the story cannot make (outside it, its last character).
        if (!model || !model->Replace(data->Index(), data->Count(), data->Text()))
            ErrorUtils::ZelSetGlobalErrorCode(IErrorUtils::kFailure);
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
