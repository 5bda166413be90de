// The Rectangle and Ellipse size dialogs: they show the last size drawn
// with their tools and store the size confirmed; the dialog's flag tells
// the tracker whether it was confirmed.
#include "Plug-ins/Graphics/Handworks/HandworksIDs.h"
#include "Plug-ins/Graphics/Handworks/IHandworksPrefs.h"

#include "Platform/Public/DataInterfaces.h"
#include "Platform/Public/ICmdUtils.h"
#include "Platform/Public/ICommand.h"
#include "Platform/Public/Utils.h"
#include "Platform/Public/IDocument.h"
#include "Platform/Public/InterfacePtr.h"
#include "Platform/Vistrel/CDialogController.h"
#include "PluginFrame/ImplementationRecord.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace handworks {

namespace {

// The fields' range.
constexpr double kMaxShapeSize = 16384;

// Ten significant digits with trailing zeros dropped: 100.0 shows as "100" and 123.45678901234 as
// "123.456789". ApplyFields reads the text back, so confirming an untouched field stores the
// rounded value.
std::string FormatSize(double v)
{
    char text[64];
    std::snprintf(text, sizeof text, "%.10g", v);
    return text;
}

// A size typed: a whole text that is a number within the fields' range.
bool ParseSize(const std::string& text, double* out)
{
    if (text.empty())
        return false;
    // strtod reports overflow through errno but never clears it, so a value left by an earlier
    // call would make good text fail.
    errno = 0;
    char* end = nullptr;
    const double v = std::strtod(text.c_str(), &end);
    // "1e999" sets errno; "abc" leaves end at the start because no digits were read.
    if (errno != 0 || end == text.c_str())
        return false;
    // strtod skips leading blanks itself; trailing ones are skipped here, so "12 " passes while
    // "12pt" stops at the p and is refused.
    while (*end == ' ')
        ++end;
    // strtod also accepts "nan" and "inf". NaN would slip through both range comparisons, hence
    // the isfinite test. *out is written only on success.
    if (*end != '\0' || !std::isfinite(v) || v < 0 || v > kMaxShapeSize)
        return false;
    *out = v;
    return true;
}

// Oval selects the widget and preference IDs, so both dialogs share one flow: fill the fields,
// validate them, then store the sizes.
template <bool Oval>
class CSizeDialogController final : public vistrel::CDialogController {
public:
    explicit CSizeDialogController(IZelUnknown* boss) : CDialogController(boss) {}

    void InitializeFields() override
    {
        InterfacePtr<IShapeSizePrefs> size(Prefs());
        // Without preferences the fields show 0, which ParseSize accepts.
        SetTextControlData(WidthWidget(), FormatSize(size ? double(size->GetWidth()) : 0.0));
        SetTextControlData(HeightWidget(), FormatSize(size ? double(size->GetHeight()) : 0.0));
        // The flag starts as cancelled, so a dialog that ends without a successful ApplyFields
        // counts as cancelled.
        SetCancelled(true);
    }
    // A field that is no size in 0..16384 is named, so the dialog does not
    // take it.
    WidgetID ValidateFields() override
    {
        double v = 0;
        if (!ParseSize(GetTextControlData(WidthWidget()).GetPlatformString(), &v))
            return WidthWidget();
        if (!ParseSize(GetTextControlData(HeightWidget()).GetPlatformString(), &v))
            return HeightWidget();
        // Widget 0 stands for no bad field. If both are bad, the width is the one named.
        return WidgetID(0);
    }
    void ApplyFields(WidgetID) override
    {
        double w = 0, h = 0;
        // ValidateFields keeps no numbers, so the texts are parsed again. Both must parse before
        // either is stored, so a bad height cannot leave a new width beside an old height.
        if (!ParseSize(GetTextControlData(WidthWidget()).GetPlatformString(), &w) ||
            !ParseSize(GetTextControlData(HeightWidget()).GetPlatformString(), &h))
            return SetCancelled(true);
        if (InterfacePtr<IShapeSizePrefs> size{Prefs()}) {
            size->SetWidth(w);
            size->SetHeight(h);
        }
        // Cleared last, once the sizes have been written.
        SetCancelled(false);
    }
    void UserCancelled(WidgetID) override { SetCancelled(true); }

private:
    static WidgetID WidthWidget() { return Oval ? kOvalWidthWidget : kRectangleWidthWidget; }
    static WidgetID HeightWidget() { return Oval ? kOvalHeightWidget : kRectangleHeightWidget; }
    static IShapeSizePrefs* Prefs()
    {
        // The cast is unchecked, so both IDs must name an interface of type IShapeSizePrefs.
        return static_cast<IShapeSizePrefs*>(
            QueryPreferences(Oval ? IID_IOVALSIZEPREFS : IID_IRECTANGLESIZEPREFS, kSessionPreferences, nullptr));
    }
    void SetCancelled(bool cancelled)
    {
        if (InterfacePtr<IBoolData> flag{this, IBoolData::kDefaultIID})
            flag->Set(cancelled ? kTrue : kFalse);
    }
};

// A whole number typed within the range.
bool ParseWhole(const std::string& text, int32_t low, int32_t high, int32_t* out)
{
    double v = 0;
    if (text.empty())
        return false;
    errno = 0;
    char* end = nullptr;
    v = std::strtod(text.c_str(), &end);
    if (errno != 0 || end == text.c_str())
        return false;
    while (*end == ' ')
        ++end;
    if (*end != '\0' || !std::isfinite(v))
        return false;
    // Fractions are cut toward zero before the range test: with low 3, "3.9" gives 3 and "2.9"
    // becomes 2 and is refused.
    v = std::trunc(v);
    // This must precede the cast, since converting a double outside int32_t's range is undefined.
    if (v < low || v > high)
        return false;
    *out = static_cast<int32_t>(v);
    return true;
}

// Polygon Settings: shows the front document's settings (the session's
// without a document); OK runs "Polygon Settings" on the same target.
class CPolygonPrefsDialogController final : public vistrel::CDialogController {
public:
    explicit CPolygonPrefsDialogController(IZelUnknown* boss) : CDialogController(boss) {}

    void InitializeFields() override
    {
        Utils<IFrontDocUtils> utils;
        InterfacePtr<IDocument> doc(utils ? utils->QueryFrontDocument() : nullptr);
        InterfacePtr<IPolygonPrefs> prefs(static_cast<IPolygonPrefs*>(
            QueryPreferences(IID_IPOLYGONPREFS, doc ? kDocumentPreferences : kSessionPreferences, doc.get())));
        // Without preferences the fields stay blank, and ParseWhole refuses empty text, so numbers
        // must be typed before validation passes.
        SetTextControlData(kPolygonSidesWidget, prefs ? std::to_string(prefs->GetNumSides()) : std::string());
        SetTextControlData(kPolygonInsetWidget, prefs ? std::to_string(prefs->GetStarInset()) : std::string());
    }
    WidgetID ValidateFields() override
    {
        int32_t v = 0;
        if (!ParseWhole(GetTextControlData(kPolygonSidesWidget).GetPlatformString(), kMinPolygonSides, kMaxPolygonSides, &v))
            return kPolygonSidesWidget;
        if (!ParseWhole(GetTextControlData(kPolygonInsetWidget).GetPlatformString(), kMinStarInset, kMaxStarInset, &v))
            return kPolygonInsetWidget;
        return WidgetID(0);
    }
    void ApplyFields(WidgetID) override
    {
        int32_t sides = 0, inset = 0;
        // A bad field returns before any command is created, leaving the settings unchanged.
        if (!ParseWhole(GetTextControlData(kPolygonSidesWidget).GetPlatformString(), kMinPolygonSides, kMaxPolygonSides, &sides) ||
            !ParseWhole(GetTextControlData(kPolygonInsetWidget).GetPlatformString(), kMinStarInset, kMaxStarInset, &inset))
            return;
        // The front document is looked up anew here; InitializeFields keeps no reference to it.
        Utils<IFrontDocUtils> utils;
        InterfacePtr<ICommand> cmd(CmdUtils::CreateCommand(kPolygonPrefsCmdBoss));
        InterfacePtr<IPolygonPrefsCmdData> data(cmd, IID_IPOLYGONPREFSCMDDATA);
        if (!cmd || !data)
            return;
        data->SetValues(utils ? utils->GetFrontDocumentRef() : UIDRef(), sides, inset);
        (void)CmdUtils::ProcessCommand(cmd);
    }
};

using CRectangleSizeDialogController = CSizeDialogController<false>;
using COvalSizeDialogController = CSizeDialogController<true>;

} // namespace

} // namespace handworks

// The aliases sit in an unnamed namespace, so these registrations must stay in the same source
// file.
ZEL_REGISTER_IMPLEMENTATION(handworks::CRectangleSizeDialogController, kRectangleSizeDialogControllerImpl)
ZEL_REGISTER_IMPLEMENTATION(handworks::COvalSizeDialogController, kOvalSizeDialogControllerImpl)
ZEL_REGISTER_IMPLEMENTATION(handworks::CPolygonPrefsDialogController, kPolygonPrefsDialogControllerImpl)
