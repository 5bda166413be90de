// What the panel and the dialogs of Opaquel share: the transparency suite of
// the active selection, widgets of a panel by ID, and field values.
#pragma once

#include "Plug-ins/Graphics/Opaquel/OpaquelCore.h"

#include "Platform/Public/IDocument.h"
#include "Platform/Public/ISelection.h"
#include "Platform/Public/ISubject.h"
#include "Platform/Public/InterfacePtr.h"
#include "Platform/Public/Utils.h"
#include "Platform/Vistrel/CDialogController.h"
#include "Platform/Vistrel/Sliders.h"
#include "Required/Transparency/interfaces/IXPAttributeSuite.h"

#include <optional>

namespace opaquel {

using transparency::IXPAttributeSuite;
using XPType = IXPAttributeSuite::AttributeType;

// The transparency suite of the active selection, when page items are
// selected as items (the layout selection); null otherwise.
inline InterfacePtr<IXPAttributeSuite> LayoutSuite()
{
    Utils<IFrontDocUtils> front;
    if (!front)
        return {};
    InterfacePtr<IFrontSelection> selection(
        static_cast<IFrontSelection*>(front->QueryFrontSelection(IFrontSelection::kDefaultIID)));
    if (!selection || !selection->IsItemSelection())
        return {};
    return InterfacePtr<IXPAttributeSuite>(
        static_cast<IXPAttributeSuite*>(front->QueryFrontSelection(IXPAttributeSuite::kDefaultIID)));
}

// What the selection holds of one kind: present (some item carries it),
// unique (one value) and, when unique, the value.
struct KindState {
    bool enabled = false;
    bool present = false;
    bool unique = false;
};
inline KindState ReadKind(IXPAttributeSuite* suite, XPType type)
{
    KindState k;
    if (!suite)
        return k;
    k.enabled = suite->IsAttributeEnabled(type) != kFalse;
    k.present = suite->GetValueCount(type) > 0;
    k.unique = k.present && suite->IsValueUnique(type) != kFalse;
    return k;
}

// A widget of a panel (or dialog) boss by ID, no added reference.
inline IControlView* FindWidgetIn(IZelUnknown* boss, WidgetID id)
{
    InterfacePtr<IPanelControlData> panel(boss, IPanelControlData::kDefaultIID);
    return panel ? panel->FindWidget(id) : nullptr;
}
inline void EnableWidget(IZelUnknown* boss, WidgetID id, bool enabled)
{
    if (IControlView* w = FindWidgetIn(boss, id))
        w->Enable(enabled ? kTrue : kFalse);
}
inline void SetWidgetText(IZelUnknown* boss, WidgetID id, const std::string& text)
{
    InterfacePtr<ITextControlData> data(FindWidgetIn(boss, id), ITextControlData::kDefaultIID);
    if (data)
        data->SetString(ZelString(text));
}
inline std::optional<double> WidgetNumber(IZelUnknown* boss, WidgetID id)
{
    InterfacePtr<ITextControlData> data(FindWidgetIn(boss, id), ITextControlData::kDefaultIID);
    return data ? ParseFieldNumber(data->GetString().GetPlatformString()) : std::nullopt;
}
inline bool WidgetBlank(IZelUnknown* boss, WidgetID id)
{
    InterfacePtr<ITextControlData> data(FindWidgetIn(boss, id), ITextControlData::kDefaultIID);
    if (!data)
        return true;
    const std::string t = data->GetString().GetPlatformString();
    return t.find_first_not_of(" \t") == std::string::npos;
}
inline void SelectRow(IZelUnknown* boss, WidgetID id, int32_t row)
{
    InterfacePtr<IDropDownListController> list(FindWidgetIn(boss, id), IDropDownListController::kDefaultIID);
    if (list)
        list->Select(row, kFalse);
}
inline int32_t SelectedRow(IZelUnknown* boss, WidgetID id)
{
    InterfacePtr<IDropDownListController> list(FindWidgetIn(boss, id), IDropDownListController::kDefaultIID);
    return list ? list->GetSelected() : -1;
}
inline void SetBoxState(IZelUnknown* boss, WidgetID id, ITriStateControlData::State state)
{
    InterfacePtr<ITriStateControlData> box(FindWidgetIn(boss, id), ITriStateControlData::kDefaultIID);
    if (box)
        box->SetState(state, kFalse);
}
inline ITriStateControlData::State BoxState(IZelUnknown* boss, WidgetID id)
{
    InterfacePtr<ITriStateControlData> box(FindWidgetIn(boss, id), ITriStateControlData::kDefaultIID);
    return box ? box->GetState() : ITriStateControlData::kUnselected;
}
// A field within its range; none for a blank field, no number or one out of range.
inline std::optional<double> FieldInRange(IZelUnknown* boss, WidgetID id, double minimum, double maximum)
{
    const std::optional<double> v = WidgetNumber(boss, id);
    if (!v || *v < minimum - 0.00000001 || *v > maximum + 0.00000001)
        return std::nullopt;
    return v;
}
inline WidgetID WidgetIDOfSubject(ISubject* subject)
{
    InterfacePtr<IControlView> view(subject, IControlView::kDefaultIID);
    return view ? view->GetWidgetID() : WidgetID(0);
}

} // namespace opaquel
