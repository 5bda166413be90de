// The multi-line static text that other components build their text
// widgets on: the widget layer's line breaker unchanged, and a view that
// sets its own text again after a resize so the lines are broken anew for
// the new width.
#include "Plug-ins/Workflow/Workflow/WorkflowIDs.h"

#include "PluginFrame/ImplementationRecord.h"
#include "Platform/Public/InterfacePtr.h"
#include "Platform/Vistrel/StaticMultiLineText.h"

namespace workflow {

namespace {

class CMultiLineStaticTextLineBreaker : public vistrel::StaticTextLineBreaker {
public:
    explicit CMultiLineStaticTextLineBreaker(IZelUnknown* boss) : StaticTextLineBreaker(boss) {}
};

class CMultiLineStaticTextView : public vistrel::StaticMultiLineTextView {
public:
    explicit CMultiLineStaticTextView(IZelUnknown* boss) : StaticMultiLineTextView(boss) {}
    void Resize(int32_t width, int32_t height) override
    {
        StaticMultiLineTextView::Resize(width, height);
        InterfacePtr<ITextControlData> data(this, ITextControlData::kDefaultIID);
        if (data)
            data->SetString(data->GetString());
    }
};

} // namespace

ZEL_REGISTER_IMPLEMENTATION(CMultiLineStaticTextLineBreaker, kMultiLineStaticTextLineBreakerImpl)
ZEL_REGISTER_IMPLEMENTATION(CMultiLineStaticTextView, kMultiLineStaticTextViewImpl)

} // namespace workflow
