/*
 * Does the import's colour work on the host's swatches in the database m_db: finds, creates and
 * deletes them. Values such as space, ink and fill type are translated into the host's, and the
 * work is passed to ISwatchListUtils or the swatch list, except that deletion runs as a command.
 * The methods that answer a UID give kInvalidUID when the host's service is not to be had, so
 * callers must test for it.
 */
#include "Plug-ins/Filters/TaggedText/TTHostColors.h"

#include "Platform/Public/ICmdUtils.h"
#include "Platform/Public/ICommand.h"
#include "Platform/Public/IInks.h"
#include "Platform/Public/ISwatches.h"
#include "Platform/Public/InterfacePtr.h"
#include "Platform/Public/Utils.h"

namespace taggedtext {

namespace {

constexpr ClassID kStrokeColorClass{0x1b12};
// Pairs each space of the reader with the host's kind; CreateColor can make colours in these
// spaces alone.
constexpr TTSpaceScale kSpaces[] = {
    {kTTSpaceRGB, kColorSpaceKindRGB}, {kTTSpaceCMYK, kColorSpaceKindCMYK}, {kTTSpaceLAB, kColorSpaceKindLab}};

ISwatchList* QueryList(IDataBase* db)
{
    Utils<ISwatchListUtils> utils;
    return utils && db ? utils->QuerySwatchList(db) : nullptr;
}

} // namespace

std::span<const TTSpaceScale> HostColorSpaces() { return kSpaces; }

UID TTHostColors::FindSwatch(const std::string& name)
{
    InterfacePtr<ISwatchList> list(QueryList(m_db));
    return list ? list->FindSwatch(ZelString(name)) : kInvalidUID;
}

// The class kStrokeColorClass falls back to the None swatch, every other class to Black.
UID TTHostColors::DefaultSwatch(ClassID cls)
{
    InterfacePtr<ISwatchList> list(QueryList(m_db));
    if (!list)
        return kInvalidUID;
    return cls == kStrokeColorClass ? list->GetNoneSwatchUID() : list->GetBlackSwatchUID();
}

// A space that is not in kSpaces creates nothing and answers kInvalidUID. Any ink other than
// kTTInkSpot makes a process colour.
UID TTHostColors::CreateColor(const std::string& name, int32_t space, int32_t ink, const std::vector<double>& components)
{
    for (const TTSpaceScale& sp : kSpaces)
        if (sp.tagged == space) {
            Utils<ISwatchListUtils> utils;
            return utils ? utils->CreateColorSwatch(m_db, ZelString(name),
                                                    ink == kTTInkSpot ? kSpotColor : kProcessColor, sp.host, components)
                         : kInvalidUID;
        }
    return kInvalidUID;
}

// An empty result also stands for a missing utility, so it does not prove that base has no tints.
std::vector<std::pair<UID, double>> TTHostColors::TintsOf(UID base)
{
    Utils<ISwatchListUtils> utils;
    return utils ? utils->GetTintSwatches(m_db, base) : std::vector<std::pair<UID, double>>();
}

UID TTHostColors::CreateTint(UID base, double tint)
{
    Utils<ISwatchListUtils> utils;
    return utils ? utils->CreateTintSwatch(m_db, base, tint) : kInvalidUID;
}

UID TTHostColors::PrepareStopColor(UID color)
{
    Utils<ISwatchListUtils> utils;
    return utils ? utils->PrepareGradientStop(m_db, color) : kInvalidUID;
}

// Any fill type other than kTTGradientRadial gives a linear gradient.
UID TTHostColors::CreateGradient(const std::string& name, int32_t fillType, const std::vector<UID>& stops,
                                 const std::vector<double>& positions, const std::vector<double>& midpoints)
{
    Utils<ISwatchListUtils> utils;
    return utils ? utils->CreateGradientSwatch(m_db, ZelString(name), fillType == kTTGradientRadial ? kGradientRadial
                                                                                                    : kGradientLinear,
                                               stops, positions, midpoints)
                 : kInvalidUID;
}

void TTHostColors::DeleteColors(const std::vector<UID>& colors)
{
    Utils<ICmdUtils> cmds;
    // An empty list makes no command. A null cmds makes none either, so the return below also
    // covers the later use of cmds.
    InterfacePtr<ICommand> cmd(cmds && !colors.empty() ? cmds->CreateCommand(kDeleteSwatchCmdBoss) : nullptr);
    if (!cmd)
        return;
    cmd->SetItemList(UIDList(m_db, colors));
    // The global error code is reset so that this failure is not taken for one of the steps that
    // follow.
    if (cmds->ProcessCommand(cmd) != 0)
        ErrorUtils::ZelSetGlobalErrorCode(0); // the colours stay; the import goes on
}

} // namespace taggedtext
