// Stored composite fonts of format 2.1 brought to 4.1 when a document opens
// (the host's conversion on open runs this provider). Format 2.1 lacks the
// reserved text, flag B and the switches, and keeps component ranges in
// Shift-JIS codes; the new ranges are computed in the scratch component on
// this provider's own boss.
//
// Trap: every count read is measured against the bytes there are before
// anything is made of it; a record that does not read fails the output
// stream, and the host refuses the open naming the object.
#include "Platform/Public/ICharCodeUtils.h"
#include "Platform/Public/ICompositeFonts.h"
#include "Platform/Public/IConversionProvider.h"
#include "Platform/Public/IZelStream.h"
#include "Platform/Public/InterfacePtr.h"
#include "Platform/Public/Utils.h"
#include "PluginFrame/ImplementationRecord.h"
#include "Required/Mosaicor/MosaicorIDs.h"
#include "Required/Mosaicor/model/CodeRanges.h"

#include <array>
#include <string>
#include <vector>

namespace mosaicor {
namespace {

constexpr VersionID kFormat21{kMosaicorPlugInID, 2, 1};
constexpr VersionID kFormat41{kMosaicorPlugInID, 4, 1};
// Stored bytes: a range (int16 first, last, target, int32 flag), and at
// least a string's length field or a reference.
constexpr int64_t kStoredRangeBytes = 10;
constexpr int64_t kLeastItemBytes = 4;

bool Holds(IZelStream* s, int64_t bytes)
{
    if (s->GetStreamState() != kStreamStateGood || bytes < 0)
        return false;
    const int64_t size = s->Size(), at = s->Tell();
    return size < 0 || at < 0 || size - at >= bytes;
}

// based-on reference; name; style; PostScript name; file name; flag A;
// int16 user and component counts; user names; component references.
bool ConvertFont(IZelStream* in, IZelStream* out)
{
    UID basedOn = kInvalidUID;
    ZelString name, style, postScriptName, fileName;
    bool16 flagA = kFalse;
    int16_t users = 0, components = 0;
    in->XferReference(basedOn);
    for (ZelString* text : {&name, &style, &postScriptName, &fileName})
        in->XferString(*text);
    in->XferBool16(flagA);
    in->XferInt16(users);
    in->XferInt16(components);
    if (users < 0 || components < 0 || !Holds(in, (int64_t(users) + components) * kLeastItemBytes))
        return false;
    std::vector<ZelString> userNames(static_cast<size_t>(users));
    for (ZelString& user : userNames)
        in->XferString(user);
    std::vector<UID> parts(static_cast<size_t>(components), kInvalidUID);
    for (UID& part : parts)
        in->XferReference(part);
    if (in->GetStreamState() != kStreamStateGood)
        return false;

    ZelString reserved;
    int16_t flagB = 1;
    out->XferReference(basedOn);
    for (ZelString* text : {&name, &style, &reserved, &postScriptName, &fileName})
        out->XferString(*text);
    out->XferBool16(flagA);
    out->XferInt16(flagB);
    out->XferInt16(users);
    out->XferInt16(components);
    for (ZelString& user : userNames)
        out->XferString(user);
    for (UID& part : parts)
        out->XferReference(part);
    return true;
}

// name; font reference; style; size, baseline, scales; primary; int16 range
// count; the ranges in Shift-JIS codes.
bool ConvertComponent(ICompositeFontComponent* scratch, IZelStream* in, IZelStream* out)
{
    ZelString name, style;
    UID font = kInvalidUID;
    std::array<double, 4> reals{};
    bool16 primary = kTrue;
    in->XferString(name);
    in->XferReference(font);
    in->XferString(style);
    for (double& r : reals)
        in->XferReal(r);
    in->XferBool16(primary);
    if (in->GetStreamState() != kStreamStateGood)
        return false;

    // Class names are compared exactly: a predefined class stored under a
    // translated name is a user-defined one.
    const std::string& cls = name.GetPlatformString();
    const int32_t predefined = PredefinedClassIndex(cls);
    scratch->ClearRanges();
    if (predefined == 0) {
        // Kanji covers every code; its old ranges are not read.
        scratch->AddIdentityRange(0x0000, 0xffff, 1);
    } else {
        int16_t count = 0;
        in->XferInt16(count);
        if (count < 0 || !Holds(in, int64_t(count) * kStoredRangeBytes))
            return false;
        RangeList old(static_cast<size_t>(count));
        int64_t codes = 0;
        for (CompositeFontRange& r : old) {
            int16_t first = 0, last = 0, target = 0;
            in->XferInt16(first);
            in->XferInt16(last);
            in->XferInt16(target);
            in->XferInt32(r.flag);
            r = {uint16_t(first), uint16_t(last), uint16_t(target), r.flag};
            if (r.last >= r.first)
                codes += int64_t(r.last) - r.first + 1;
        }
        if (in->GetStreamState() != kStreamStateGood)
            return false;
        if (predefined > 0) {
            const PredefinedClass& p = PredefinedClasses()[size_t(predefined)];
            for (const CompositeFontRange& r : p.ranges)
                scratch->AddIdentityRange(r.first, r.last, p.flag);
        } else if (!old.empty()) {
            // A list that covers more codes than there are overlaps itself:
            // damaged. Without the CJK plug-in's code conversion the codes
            // would be stored as Unicode unconverted, so the open is refused
            // rather than the class changed for good.
            if (codes > kMaxLegacyRangeCodes || !Utils<ICharCodeUtils>())
                return false;
            scratch->SetRanges(old);
            scratch->ConvertLegacyRanges();
        }
    }

    RangeList ranges = scratch->GetRanges();
    scratch->ClearRanges();
    if (ranges.size() > 32767) // more than the stored count holds
        return false;
    int16_t count = int16_t(ranges.size());
    out->XferString(name);
    out->XferReference(font);
    out->XferString(style);
    for (double& r : reals)
        out->XferReal(r);
    out->XferBool16(primary);
    out->XferInt16(count);
    for (const CompositeFontRange& r : ranges) {
        int16_t first = int16_t(r.first), last = int16_t(r.last), target = int16_t(r.target);
        int32_t flag = r.flag;
        out->XferInt16(first);
        out->XferInt16(last);
        out->XferInt16(target);
        out->XferInt32(flag);
    }
    for (int16_t sw = 0, i = 0; i < 4; ++i)
        out->XferInt16(sw);
    return true;
}

class CCompositeFontConversionProvider final : public COneStepConversionProvider {
public:
    explicit CCompositeFontConversionProvider(IZelUnknown* boss)
        : COneStepConversionProvider(kMosaicorPlugInID, boss, kFormat21, kFormat41,
                                     {kCompositeFontDataImpl, kCompositeFontComponentImpl})
    {
    }

    void ConvertImplementationData(ImplementationID* outID, ImplementationID id, void*, int32_t n, int32_t length,
                                   IZelStream* in, IZelStream* out, void*) override
    {
        if (outID)
            *outID = id;
        if (n != 0 || length <= 0 || !in || !out)
            return;
        bool ok = true;
        if (id == kCompositeFontDataImpl) {
            ok = ConvertFont(in, out);
        } else if (id == kCompositeFontComponentImpl) {
            InterfacePtr<ICompositeFontComponent> scratch(this, ICompositeFontComponent::kDefaultIID);
            ok = scratch && ConvertComponent(scratch.get(), in, out);
        }
        if (!ok)
            out->SetFailed();
    }
};

} // namespace
} // namespace mosaicor

ZEL_REGISTER_IMPLEMENTATION(mosaicor::CCompositeFontConversionProvider, kCompositeFontConversionProviderImpl)
