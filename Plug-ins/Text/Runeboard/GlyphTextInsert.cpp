#include "Plug-ins/Text/Runeboard/GlyphTextInsert.h"

#include "Platform/Public/ICmdUtils.h"
#include "Platform/Public/ICommand.h"
#include "Platform/Public/ITextAttrValues.h"
#include "Platform/Public/ITextAttributeSuite.h"
#include "Platform/Public/ITextModel.h"
#include "Platform/Public/ITextSelection.h"
#include "Platform/Public/InterfacePtr.h"
#include "Platform/Public/Utils.h"

namespace runeboard {

namespace {

// A fresh attribute of the class with the value under its interface; null
// when the host (or no loaded plug-in) makes the class.
InterfacePtr<IZelUnknown> MakeAttribute(const AttributeSetting& setting)
{
    InterfacePtr<IZelUnknown> attribute(CreateObject(ClassID(setting.classID), IID_IZELUNKNOWN));
    if (!attribute)
        return attribute;
    if (setting.iid == ITextAttrBoolean::kDefaultIID) {
        InterfacePtr<ITextAttrBoolean> value(attribute, ITextAttrBoolean::kDefaultIID);
        if (value)
            value->Set(setting.value ? kTrue : kFalse);
    } else {
        InterfacePtr<ITextAttrInt32> value(attribute, ZelIID(setting.iid));
        if (value)
            value->Set(setting.value);
    }
    return attribute;
}

int32_t Apply(ITextModel* model, int32_t start, int32_t length, const AttributeBossList& list)
{
    if (list.CountBosses() == 0)
        return 0;
    Utils<ITextAttrUtils> utils;
    InterfacePtr<ICommand> cmd(utils ? utils->MakeApplyAttributesCmd(model, start, length, 0, 0) : nullptr);
    InterfacePtr<IAttributeListData> data(cmd, IAttributeListData::kDefaultIID);
    if (!data)
        return 1;
    data->GetAttributeList()->ApplyAttributes(&list);
    return CmdUtils::ProcessCommand(cmd);
}

} // namespace

int32_t InsertGlyphIntoText(const UIDRef& story, int32_t start, int32_t end, const GlyphInsertion& plan,
                            bool fontHasFeatures, bool selectAfter)
{
    InterfacePtr<ITextModel> model(story, ITextModel::kDefaultIID);
    // The story's final paragraph end stays: a range may reach it, not take it.
    if (!model || plan.text.empty() || start < 0 || end < start || end > model->TotalLength() - 1)
        return 1;
    const int32_t length = int32_t(plan.text.size());
    CmdUtils::SequenceContext sequence(ZelString("Insert Glyph"));
    int32_t code = 0;

    // The features' classes at their defaults over the range, so that what
    // the replaced text had does not reach the glyph.
    AttributeBossList reset;
    if (fontHasFeatures) {
        for (uint32_t cls : kResetAttributeClasses) {
            InterfacePtr<IZelUnknown> fresh(CreateObject(ClassID(cls), IID_IZELUNKNOWN));
            if (!fresh)
                continue;
            InterfacePtr<ITextAttrBoolean> flag(fresh, ITextAttrBoolean::kDefaultIID);
            if (flag)
                flag->Set(kFalse);
            reset.ApplyAttribute(fresh);
        }
        if (end > start)
            code = Apply(model, start, end - start, reset);
    }

    if (code == 0) {
        InterfacePtr<ICommand> replace(end > start ? model->CreateReplaceCmd(start, end - start, WideString(plan.text))
                                                   : model->CreateInsertCmd(start, WideString(plan.text)));
        code = replace ? CmdUtils::ProcessCommand(replace) : 1;
    }

    if (code == 0) {
        AttributeBossList attributes;
        if (!plan.glyphForm) {
            for (const AttributeSetting& setting : plan.attributes)
                if (InterfacePtr<IZelUnknown> attribute = MakeAttribute(setting))
                    attributes.ApplyAttribute(attribute);
        }
        if (fontHasFeatures && !plan.glyphForm)
            // The defaults over the new text too, so that the classes in
            // force at an insertion point do not reach the glyph.
            for (int32_t i = 0; i < reset.CountBosses(); ++i)
                if (!attributes.ContainsClass(reset.GetClassN(i))) {
                    InterfacePtr<IZelUnknown> member(reset.QueryBossN(i, IID_IZELUNKNOWN));
                    attributes.ApplyAttribute(member);
                }
        if (plan.alternateGlyph) {
            // The alternate-glyph attribute is the CJK text plug-in's: where
            // it is not loaded the class is not made and its features are
            // not kept.
            InterfacePtr<IZelUnknown> alternate = MakeAttribute({kAlternateGlyphAttrBoss, kAlternateGlyphAttrIID, plan.formValue});
            if (alternate)
                attributes.ApplyAttribute(alternate);
        }
        if (plan.glyphForm) {
            // The glyph by ID on the one placeholder (the host's glyph-form
            // attribute keeps the ID; it has no name field).
            InterfacePtr<IZelUnknown> form = MakeAttribute({kGlyphFormAttrBoss, kGlyphFormAttrIID, plan.glyphID});
            if (form)
                attributes.ApplyAttribute(form);
            code = Apply(model, start, 1, attributes);
        } else {
            code = Apply(model, start, length, attributes);
        }
    }

    if (code == 0 && selectAfter) {
        RangeData range;
        range.start = start;
        range.end = start + length;
        Utils<ISelectionCmdUtils> select;
        InterfacePtr<ICommand> cmd(select ? select->MakeSelectTextCmd(range, story) : nullptr);
        if (cmd)
            code = CmdUtils::ProcessCommand(cmd);
    }
    // The text after the glyph keeps its own attributes (only the new text
    // took the defaults), so typing after it goes on as before.

    if (code != 0) {
        sequence.Abort();
        return code;
    }
    return sequence.End();
}

} // namespace runeboard
