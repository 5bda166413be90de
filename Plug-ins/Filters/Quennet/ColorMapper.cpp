// Colours to swatches.
#include "Plug-ins/Filters/Quennet/ColorMapper.h"

#include "Plug-ins/Filters/Quennet/ConversionExceptions.h"
#include "Plug-ins/Filters/Quennet/ConversionIDMaps.h"
#include "Plug-ins/Filters/Quennet/ConversionProgress.h"
#include "Plug-ins/Filters/Quennet/ElementValues.h"
#include "Plug-ins/Filters/Quennet/StandardSwatch.h"

#include "Platform/Public/IInks.h"
#include "Platform/Public/ISwatches.h"
#include "Platform/Public/InterfacePtr.h"
#include "Platform/Public/Utils.h"
#include "Platform/Public/WideString.h"
#include "Platform/Win32/CodePages.h"

#include <string>

namespace quennet {

namespace {

// These are the element types that ColourValue asks GetChild for, and it compares the type of the
// child it finds with the same numbers.
constexpr int32_t kCMYKType = 17, kRGBType = 98, kLABType = 70;


// The standard swatch a colour stands for, by its flags or its name's
// bytes (the Japanese names in Shift-JIS); -1 for none.
int32_t SpecialKind(const orvelle::Element* colour, const std::string& bytes)
{
    // The flags come before the name, so a colour flagged as none but named "Blue" still takes the
    // none swatch.
    if (ReadBool(colour, "GetIsNone"))
        return kSwatchNone;
    if (ReadBool(colour, "GetIsPaper"))
        return kSwatchPaper;
    // The names are compared as raw source bytes, so the Japanese ones match only in Shift-JIS;
    // text already decoded to UTF-8 would miss them.
    if (bytes == "Black" || bytes == "\x83\x75\x83\x89\x83\x62\x83\x4E")
        return kSwatchBlack;
    if (bytes == "Registration" || bytes == "\xDA\xBC\xDE\xBD\xC4\xDA\xB0\xBC\xAE\xDD")
        return kSwatchRegistration;
    return -1;
}

} // namespace

void ColorMapper::ColourValue(const orvelle::Element* colour, int32_t& space, std::vector<double>& components)
{
    const int32_t model = ReadEnum<orvelle::ValueColorModelEnum>(colour, "GetModel", 0);
    // Model 1 asks for the CMYK child, 0 for RGB and 7 for Lab. Another model gives -1, which
    // skips the first look-up and leaves the choice to the fallbacks.
    const int32_t wanted = model == 1 ? kCMYKType : model == 0 ? kRGBType : model == 7 ? kLABType : -1;
    const orvelle::Element* value = wanted >= 0 ? colour->GetChild(wanted) : nullptr;
    // When the model's child is missing, CMYK is tried before RGB. Lab has no fallback: a Lab
    // child is used only when the model is 7.
    if (!value)
        value = colour->GetChild(kCMYKType);
    if (!value)
        value = colour->GetChild(kRGBType);
    // The space follows the child found, not the model: model 1 with only an RGB child gives RGB.
    // With no child the RGB branch reads from null and gets its defaults, which is black.
    const int32_t type = value ? value->GetElementType() : kRGBType;
    if (type == kCMYKType) {
        space = kColorSpaceKindCMYK;
        components = {ReadReal(value, "GetCyan", 0), ReadReal(value, "GetMagenta", 0), ReadReal(value, "GetYellow", 0),
                      ReadReal(value, "GetBlack", 0)};
    } else if (type == kLABType) {
        space = kColorSpaceKindLab;
        // Lightness comes as a fraction and is scaled, so 0.5 becomes 50; the other two are whole
        // numbers taken unchanged.
        components = {ReadReal(value, "GetLightness", 0) * 100, double(ReadInt(value, "GetA", 0)),
                      double(ReadInt(value, "GetB", 0))};
    } else {
        space = kColorSpaceKindRGB;
        components = {ReadReal(value, "GetRed", 0), ReadReal(value, "GetGreen", 0), ReadReal(value, "GetBlue", 0)};
    }
}

std::string DecodeSourceText(const orvelle::OVString& name)
{
    uint32_t codePage = 0;
    switch (name.GetScript()) {
    case 1: codePage = 932; break;
    case 2: codePage = 950; break;
    case 3: codePage = 949; break;
    case 25: codePage = 936; break;
    default: break;
    }
    std::u16string out;
    // A failed conversion falls through to the raw bytes, as does a script without a code page.
    if (codePage != 0 && win32::FromCodePageReplacing(codePage, name.Text(), out, nullptr))
        return zeltext::UTF16ToUTF8(out);
    return name.Text();
}

void ColorMapper::Map(IDataBase* db, UIDRef*, int32_t pass)
{
    const orvelle::Element* colour = GetElement();
    // The work happens in pass 1 alone; a second run would add another swatch for a colour that is
    // not reused.
    if (pass != 1 || !colour || !db)
        return;
    const auto id = static_cast<ElementID>(GetElementID());
    const auto* nameValue = dynamic_cast<const orvelle::ValueString*>(PeekValue(colour, "GetName"));
    // A name that is missing or of another value class casts to null and leaves both strings
    // empty. The raw bytes serve SpecialKind, the decoded name serves the host.
    const std::string bytes = nameValue ? nameValue->GetString().Text() : std::string();
    const std::string name = nameValue ? DecodeSourceText(nameValue->GetString()) : std::string();

    // If the document lacks the standard swatch, control goes on below and the colour becomes an
    // ordinary swatch with its own name and values.
    if (const int32_t kind = SpecialKind(colour, bytes); kind >= 0) {
        const UID special = LookUpStandardSwatch(kind);
        if (special != kInvalidUID) {
            AddElementUID(special, id);
            return;
        }
    }
    Utils<ISwatchListUtils> lists;
    ThrowIfNil(static_cast<ISwatchListUtils*>(lists), "no swatch list utilities");
    InterfacePtr<ISwatchList> list(lists->QuerySwatchList(db));
    ThrowIfNil(list.get(), "no swatch list");
    // Placing into a document that has a swatch of the name: that one.
    if (!name.empty() && GetDriver().IsPlacing()) {
        // Only the name is matched, so the document's swatch is used even when its values differ
        // from the source colour's.
        if (const UID known = list->FindSwatch(ZelString(name.c_str())); known != kInvalidUID) {
            AddElementUID(known, id);
            return;
        }
    }
    int32_t space = kColorSpaceKindRGB;
    std::vector<double> components;
    ColourValue(colour, space, components);
    const int32_t type = ReadEnum<orvelle::ValueColorTypeEnum>(colour, "GetType", 0);
    // A colour without a name is the host's unnamed colour.
    const UID swatch = lists->CreateColorSwatch(db, ZelString(name.c_str()), type == 1 ? kSpotColor : kProcessColor,
                                                space, components);
    // No map entry is made here, so a later GetUIDForElement for this ID returns false; the
    // conversion itself goes on.
    if (swatch == kInvalidUID) {
        GetWarningLogger()->LogWarning(ZelString("A colour could not be converted; what uses it shows no colour."));
        return;
    }
    AddElementUID(swatch, id);
}

} // namespace quennet
