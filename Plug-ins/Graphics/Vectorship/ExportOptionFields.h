// What the export options dialogs share: the front document, a number
// field's value, and the flattener style drop-down (the session workspace's
// flattener styles, IID 0x10814, in their order, a style whose name cannot
// be read left out, each listed style's UID kept beside it).
#pragma once

#include "Platform/Public/IDocument.h"
#include "Platform/Public/IStyles.h"
#include "Platform/Public/InterfacePtr.h"
#include "Platform/Public/Utils.h"
#include "Platform/Vistrel/VistrelInterfaces.h"

#include <cmath>
#include <cstdlib>
#include <optional>
#include <string>

namespace exportoptions {

constexpr ZelIID kFlattenerStyleListIID{0x10814};

// The front document, one reference (or null).
inline IDocument* FrontDocument()
{
    Utils<IFrontDocUtils> front;
    return front ? front->QueryFrontDocument() : nullptr;
}

// The number in a field's text, blanks after it allowed; none for an empty
// text, anything else after the number, or a value that is not finite.
inline std::optional<double> FieldNumber(const ZelString& text)
{
    const std::string& s = text.GetPlatformString();
    if (s.empty())
        return std::nullopt;
    char* end = nullptr;
    const double value = std::strtod(s.c_str(), &end);
    while (end && (*end == ' ' || *end == '\t'))
        ++end;
    if (!end || *end != '\0' || !std::isfinite(value))
        return std::nullopt;
    return value;
}

// Fills the list and styles afresh and selects the stored style (the first
// entry when it is not listed).
inline void FillFlattenerStyles(IDropDownListController* list, UIDList& styles, UID stored)
{
    if (!list)
        return;
    list->Clear();
    InterfacePtr<IGenericStyleListMgr> workspace(
        static_cast<IGenericStyleListMgr*>(QueryPreferences(kFlattenerStyleListIID, kSessionPreferences, nullptr)));
    styles = UIDList(workspace ? workspace->GetNthStyleRef(0).GetDataBase() : nullptr);
    for (int32_t i = 0; workspace && i < workspace->GetNumStyles(); ++i) {
        const ZelString name = workspace->GetNthStyleName(i);
        if (name.IsEmpty())
            continue;
        list->AddItem(name);
        styles.Append(workspace->GetNthStyleRef(i).GetUID());
    }
    int32_t at = 0;
    for (int32_t i = 0; i < styles.Length(); ++i)
        if (styles[i] == stored)
            at = i;
    list->Select(styles.Length() ? at : -1, kFalse);
}

// The style at the selected position; the invalid UID beyond the list.
inline UID ChosenFlattenerStyle(IDropDownListController* list, const UIDList& styles)
{
    const int32_t at = list ? list->GetSelected() : -1;
    return at >= 0 && at < styles.Length() ? styles[at] : kInvalidUID;
}

} // namespace exportoptions
