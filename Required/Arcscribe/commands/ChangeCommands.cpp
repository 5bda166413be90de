// Changing the options and ranges of type that already sits on paths:
// "Pick Up Arcscribe Attributes" reads one path's options into its data,
// "Apply Arcscribe Attributes" writes options to paths, and "Change Size and
// Position" sets a new range or merges partial options.
//
// Undo: options and ranges are persistent data of the path items, so the
// host's undo puts back what was stored (the text's damage with it); the
// commands keep no copies of their own for it. Only "Pick Up" fills data
// that lives outside the document, and does it again on redo.
#include "Required/Arcscribe/commands/CommandIDs.h"
#include "Required/Arcscribe/commands/ICommandData.h"
#include "Required/Arcscribe/data/IArcscribeData.h"

#include "Platform/Public/ICommand.h"
#include "Platform/Public/IDocument.h"
#include "Platform/Public/ISubject.h"
#include "Platform/Public/InterfacePtr.h"
#include "Platform/Public/Utils.h"
#include "PluginFrame/ImplementationRecord.h"

#include <utility>

namespace arcscribe {

namespace {

InterfacePtr<IArcscribeData> DataOf(const UIDList& list, int32_t i)
{
    return InterfacePtr<IArcscribeData>(list.GetRef(i), IArcscribeData::kDefaultIID);
}

// The same stretch of the path read the other way: the text's start is
// its old end.
void FlipRange(IArcscribeData* data, int16_t flip)
{
    ArcscribeRange range = *data->GetRangePtr();
    double start = range.GetStart(), end = range.GetEnd();
    range.geometry.SetFlip(flip ? kTrue : kFalse);
    std::swap(start, end);
    range.geometry.SetStartEnd(&start, &end);
    data->SetRange(range);
}

// Only the items that carry type-on-path data stay in the list.
UIDList WithData(const UIDList& list)
{
    UIDList kept(list.GetDataBase());
    for (int32_t i = 0; i < list.Length(); ++i)
        if (DataOf(list, i))
            kept.Append(list[i]);
    return kept;
}

void Tell(const UIDList& list, ClassID change, ICommand* changer)
{
    for (int32_t i = list.Length() - 1; i >= 0; --i) {
        InterfacePtr<IArcscribeData> data = DataOf(list, i);
        InterfacePtr<ISubject> subject(data ? static_cast<ISubject*>(data->QueryInterface(ISubject::kDefaultIID)) : nullptr);
        if (subject)
            subject->Change(change, IArcscribeData::kDefaultIID, changer);
    }
}

class CZYPPickUpAttributesCmd final : public Command {
public:
    explicit CZYPPickUpAttributesCmd(IZelUnknown* boss) : Command(boss) {}

protected:
    void Do() override
    {
        const UIDList& items = *GetItemList();
        if (items.Length() != 1) {
            SetUndoability(kAutoUndo);
            return;
        }
        if (InterfacePtr<IArcscribeData> data = DataOf(items, 0); data && data->GetItemUID() != kInvalidUID) {
            m_options = *data->GetOptionsPtr();
            m_nothingFound = false;
        }
        if (m_nothingFound) {
            Utils<IFrontDocUtils> utils;
            InterfacePtr<IZYPDefaultOptions> defaults(
                utils ? static_cast<IZYPDefaultOptions*>(utils->QuerySessionWorkspace(IZYPDefaultOptions::kDefaultIID)) : nullptr);
            if (defaults) {
                m_options = *defaults->GetPtr();
                m_nothingFound = false;
            }
        }
        Fill();
        m_done = true;
    }
    void Redo() override
    {
        if (m_done)
            Fill();
    }
    ZelString* CreateName() override { return new ZelString("Pick Up Arcscribe Attributes"); }

private:
    void Fill()
    {
        InterfacePtr<IZYPOptionsCmdData> out(this, IZYPOptionsCmdData::kDefaultIID);
        if (!out)
            return;
        const ArcscribeOptions o = m_nothingFound ? ArcscribeOptions() : m_options;
        out->Set(o.GetAlign(), o.GetToPath(), o.GetEffect(), o.GetSpacing(), o.GetFlip());
    }

    ArcscribeOptions m_options;
    bool m_nothingFound = true;
    bool m_done = false;
};

class CZYPApplyAttributesCmd final : public Command {
public:
    explicit CZYPApplyAttributesCmd(IZelUnknown* boss) : Command(boss) {}

    void SetItemList(const UIDList& list) override { Command::SetItemList(WithData(list)); }

protected:
    void Do() override
    {
        ArcscribeOptions options;
        if (InterfacePtr<IZYPOptionsCmdData> data{this, IZYPOptionsCmdData::kDefaultIID})
            options = ArcscribeOptions::From(*data.get());
        const UIDList& items = *GetItemList();
        if (items.IsEmpty()) {
            SetUndoability(kAutoUndo);
            return;
        }
        options = options.MakeValid();
        for (int32_t i = 0; i < items.Length(); ++i) {
            InterfacePtr<IArcscribeData> data = DataOf(items, i);
            if (!data)
                continue;
            if (options.GetFlip() != data->GetOptionsPtr()->GetFlip())
                FlipRange(data, options.GetFlip());
            data->SetOptions(options, kTrue);
        }
    }
    ZelString* CreateName() override { return new ZelString("Apply Arcscribe Attributes"); }
};

class CZYPChangeSizeAndPositionCmd final : public Command {
public:
    explicit CZYPChangeSizeAndPositionCmd(IZelUnknown* boss) : Command(boss) {}

    void SetItemList(const UIDList& list) override { Command::SetItemList(WithData(list)); }

protected:
    void Do() override
    {
        InterfacePtr<IZYPRangeCmdData> data(this, IZYPRangeCmdData::kDefaultIID);
        const UIDList& items = *GetItemList();
        if (!data || items.IsEmpty()) {
            SetUndoability(kAutoUndo);
            return;
        }
        const bool merge = data->GetMerge() != 0;
        const ArcscribeOptions wanted = *data->GetOptionsPtr();
        const ArcscribeRange range = *data->GetRangePtr();
        for (int32_t i = 0; i < items.Length(); ++i) {
            InterfacePtr<IArcscribeData> path = DataOf(items, i);
            if (!path || path->GetItemUID() == kInvalidUID)
                continue;
            if (merge) {
                // Each field left at its mixed marker keeps the path's own.
                const ArcscribeOptions options = path->GetOptionsPtr()->MergedWith(wanted).MakeValid();
                if (options.GetFlip() != path->GetOptionsPtr()->GetFlip())
                    FlipRange(path, options.GetFlip());
                path->SetOptions(options, kTrue);
            } else {
                // A field left mixed keeps the path's value here too: a drag
                // that moves only the brackets leaves the options alone.
                path->SetRange(range);
                path->SetOptions(path->GetOptionsPtr()->MergedWith(wanted), kTrue);
            }
        }
        m_done = true;
    }
    void DoNotify() override
    {
        if (m_done)
            Tell(*GetItemList(), kZYPChangeSizeAndPositionCmdBoss, this);
    }
    void Undo() override
    {
        if (m_done)
            Tell(*GetItemList(), kZYPChangeSizeAndPositionCmdBoss, this);
    }
    void Redo() override { Undo(); }
    ZelString* CreateName() override { return new ZelString("Change Size and Position"); }

private:
    bool m_done = false;
};

} // namespace

} // namespace arcscribe

ZEL_REGISTER_IMPLEMENTATION(arcscribe::CZYPPickUpAttributesCmd, kZYPPickUpAttributesCmdImpl)
ZEL_REGISTER_IMPLEMENTATION(arcscribe::CZYPApplyAttributesCmd, kZYPApplyAttributesCmdImpl)
ZEL_REGISTER_IMPLEMENTATION(arcscribe::CZYPChangeSizeAndPositionCmd, kZYPChangeSizeAndPositionCmdImpl)
