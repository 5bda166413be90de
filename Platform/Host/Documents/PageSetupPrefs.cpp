// The page setup (IPageSetupPrefs 0x515), the baseline grid
// (IBaselineGridPrefs 0x524) and layout adjustment (ILayoutAdjustmentPrefs
// 0x7001) on both workspace classes: plain stored fields, each change
// marking the workspace changed (so a workspace that never changed them
// keeps its bytes); the grid's and layout adjustment's settings through
// their commands, whose undo is the host's.
#include "Platform/Host/Documents/PageSetupPrefsPart.h"

#include "Platform/Host/Commands/CommandsPart.h"

#include "Platform/Public/IBaselineGridPrefs.h"
#include "Platform/Public/ICmdUtils.h"
#include "Platform/Public/ICommand.h"
#include "Platform/Public/IDocument.h"
#include "Platform/Public/ILayoutAdjustmentPrefs.h"
#include "Platform/Public/IPageSetupPrefs.h"
#include "Platform/Public/IZelStream.h"
#include "Platform/Public/InterfacePtr.h"
#include "Platform/Public/ZelImplementation.h"

#include <cmath>

namespace host {

namespace {

// Holds three groups of workspace settings and carries changes to two of them from a command to
// the document. A caller fills a command data object, which keeps the values unchecked; the
// command's Do reads them back into a settings struct and hands it to SetOnWorkspace. That
// function checks the target document and the values, finds the preferences on the document's
// workspace and calls their Set, which stores and marks the workspace only on a real difference.
// Page setup has no command here and is changed by its own setters. Each preferences class also
// has one ReadWrite that serves both saving and loading.
class CPageSetupPrefs final : public CZelImplementation<IPageSetupPrefs> {
public:
    explicit CPageSetupPrefs(IZelUnknown* boss) : CZelImplementation(boss) {}

    int16_t GetPagesPerSpread() override { return m_mode; }
    void SetPagesPerSpread(int16_t mode) override
    {
        // Another mode is ignored without an error and the old one stays, so a caller that needs
        // to know must ask GetPagesPerSpread afterwards.
        if (mode == kSingleSided || mode == kFacingPages)
            ChangeStored(m_mode, mode);
    }
    bool16 GetRightToLeftBinding() override { return m_rightToLeft; }
    void SetRightToLeftBinding(bool16 on) override { ChangeStored(m_rightToLeft, on ? kTrue : kFalse); }

    // A record cut short or out of range reads as the defaults.
    void ReadWrite(IZelStream* s, ImplementationID)
    {
        // The transfer goes through copies: when writing they carry the current values out, when
        // reading they take what comes in, and the members stay untouched until the record has
        // been judged.
        int16_t mode = m_mode;
        bool16 rightToLeft = m_rightToLeft;
        // The order and widths of these transfers are the stored layout for both directions;
        // swapping or inserting one changes how existing records read.
        s->XferInt16(mode);
        s->XferBool16(rightToLeft);
        if (!s->IsReading())
            return;
        // The record stands or falls as a whole: a bad mode also resets the binding, even if that
        // value was read correctly.
        const bool good = s->GetStreamState() == kStreamStateGood && (mode == kSingleSided || mode == kFacingPages);
        m_mode = good ? mode : int16_t{kSingleSided};
        m_rightToLeft = good && rightToLeft ? kTrue : kFalse;
    }

private:
    // Holds only kSingleSided or kFacingPages, since both the setter and the reader turn away
    // other values.
    int16_t m_mode = kSingleSided;
    bool16 m_rightToLeft = kFalse;
};

// The grid values as one unit, shared by the preferences and the command data so that they are
// compared, checked and replaced together. Both the data's Set and the command fill it by
// position, so the order of the fields matters.
struct GridSettings {
    int32_t color = 0;
    double division = 12, start = 36, viewLimit = 75;
    int32_t relativeTo = IBaselineGridPrefs::kTopOfPage;
    // Compares the doubles exactly, without a tolerance: a start of 36 against 36.0001 counts as a
    // change.
    bool operator==(const GridSettings&) const = default;
    bool Usable() const
    {
        // The division must be above zero, while start and view limit may be zero: {0, 12, 0, 0,
        // kTopOfPage} passes, and the same with a division of 0 fails. The isfinite tests are
        // needed for infinity, which the comparisons alone would let through.
        return color >= 0 && std::isfinite(division) && division > 0 && std::isfinite(start) && start >= 0 &&
               std::isfinite(viewLimit) && viewLimit >= 0 &&
               (relativeTo == IBaselineGridPrefs::kTopOfPage || relativeTo == IBaselineGridPrefs::kTopMargin);
    }
};

class CBaselineGridPrefs final : public CZelImplementation<IBaselineGridPrefs> {
public:
    explicit CBaselineGridPrefs(IZelUnknown* boss) : CZelImplementation(boss) {}
    bool16 GetShown() override { return m_shown; }
    void SetShown(bool16 shown) override
    {
        // Compares as on or off, not by raw value, so a second nonzero value given while the grid
        // is shown does not mark the workspace changed.
        if ((shown != kFalse) != (m_shown != kFalse)) {
            m_shown = shown ? kTrue : kFalse;
            ZelUnknownDirty();
        }
    }
    int32_t GetColor() override { return m_grid.color; }
    double GetDivision() override { return m_grid.division; }
    double GetStart() override { return m_grid.start; }
    double GetViewLimit() override { return m_grid.viewLimit; }
    int32_t GetRelativeTo() override { return m_grid.relativeTo; }
    // The command's (checked there); true when it changed.
    bool Set(const GridSettings& grid)
    {
        // The false result matters beyond skipping the write: SetOnWorkspace uses it to choose the
        // command's undoability.
        if (grid == m_grid)
            return false;
        m_grid = grid;
        ZelUnknownDirty();
        return true;
    }
    // A record cut short or out of range reads as the defaults.
    void ReadWrite(IZelStream* s, ImplementationID)
    {
        // Starts from the current values so that the same transfers can write them out.
        bool16 shown = m_shown;
        GridSettings grid = m_grid;
        s->XferBool16(shown);
        s->XferInt32(grid.color);
        s->XferReal(grid.division);
        s->XferReal(grid.start);
        s->XferReal(grid.viewLimit);
        s->XferInt32(grid.relativeTo);
        if (!s->IsReading())
            return;
        // A grid that fails Usable also turns the shown flag off, since the flag belongs to the
        // same record.
        const bool good = s->GetStreamState() == kStreamStateGood && grid.Usable();
        m_shown = good && shown ? kTrue : kFalse;
        m_grid = good ? grid : GridSettings{};
    }

private:
    // Kept outside GridSettings, so the grid command neither compares nor alters it.
    bool16 m_shown = kFalse;
    // Always passes Usable: the defaults do, the reader checks, and Set is called only after
    // SetOnWorkspace has checked.
    GridSettings m_grid;
};

// Carries the arguments from the caller to CBaselineGridCmd. Nothing is checked here; unusable
// values are refused only when the command runs.
class CBaselineGridCmdData final : public CZelImplementation<IBaselineGridCmdData> {
public:
    explicit CBaselineGridCmdData(IZelUnknown* boss) : CZelImplementation(boss) {}
    void Set(const UIDRef& document, int32_t color, double division, double start, double viewLimit,
             int32_t relativeTo) override
    {
        m_document = document;
        m_grid = {color, division, start, viewLimit, relativeTo};
    }
    UIDRef GetDocument() override { return m_document; }
    int32_t GetColor() override { return m_grid.color; }
    double GetDivision() override { return m_grid.division; }
    double GetStart() override { return m_grid.start; }
    double GetViewLimit() override { return m_grid.viewLimit; }
    int32_t GetRelativeTo() override { return m_grid.relativeTo; }

private:
    UIDRef m_document;
    GridSettings m_grid;
};

// The settings commands of the document's workspace: the data's document
// must be one, the settings usable; nothing changed is no step.
template <class Prefs, class Impl, class Settings>
void SetOnWorkspace(ICommand& cmd, const UIDRef& doc, const Settings& settings)
{
    // The database is tested first because the later conditions call through it. The reference
    // must name the database's root, and that root must be a kDocBoss; every refusal happens
    // before anything is stored.
    IDataBase* db = doc.GetDataBase();
    if (!db || doc.GetUID() != db->GetRootUID() || db->GetClass(doc.GetUID()) != kDocBoss || !settings.Usable())
        return ErrorUtils::ZelSetGlobalErrorCode(IErrorUtils::kFailure);
    InterfacePtr<IDocument> document(db, doc.GetUID(), IDocument::kDefaultIID);
    // The document pointer may be null, so it is tested before being asked for its workspace.
    InterfacePtr<Prefs> prefs(db, document ? document->GetDocWorkSpace() : kInvalidUID, Prefs::kDefaultIID);
    if (!prefs)
        return ErrorUtils::ZelSetGlobalErrorCode(IErrorUtils::kFailure);
    // Set is not part of the interface, hence the unchecked cast: Impl must be the very class
    // registered for this interface on the workspace, or the cast is undefined behaviour. Running
    // the command twice with the same grid, the second Set returns false and the command becomes
    // kAutoUndo.
    if (!static_cast<Impl*>(prefs.get())->Set(settings))
        cmd.SetUndoability(ICommand::kAutoUndo);
}

class CBaselineGridCmd final : public Command {
public:
    explicit CBaselineGridCmd(IZelUnknown* boss) : Command(boss) {}

protected:
    void Do() override
    {
        // The data is queried from the command's own boss, which works because both are registered
        // on the same class.
        InterfacePtr<IBaselineGridCmdData> data(this, IBaselineGridCmdData::kDefaultIID);
        if (!data)
            return ErrorUtils::ZelSetGlobalErrorCode(IErrorUtils::kFailure);
        SetOnWorkspace<IBaselineGridPrefs, CBaselineGridPrefs>(
            *this, data->GetDocument(),
            GridSettings{data->GetColor(), data->GetDivision(), data->GetStart(), data->GetViewLimit(),
                         data->GetRelativeTo()});
    }
    ZelString* CreateName() override { return new ZelString("Baseline Grid"); }
};

// The layout adjustment values as one unit. They are filled by position in Plain, the command data
// and the command; with six neighbouring flags of one type, a swapped pair would still compile.
struct LayoutSettings {
    bool16 enabled = kFalse, resize = kTrue, guidesMove = kTrue, ignoreLocks = kFalse, keepMargins = kFalse,
           ignoreGuideAlignments = kFalse;
    double snapZone = 2;
    bool operator==(const LayoutSettings&) const = default;
    bool Usable() const { return std::isfinite(snapZone) && snapZone >= 0; }
    // Flags as kTrue or kFalse, however they were given.
    LayoutSettings Plain() const
    {
        // Needed because the defaulted comparison looks at raw values: two different nonzero flags
        // both mean on but would compare as unequal.
        const auto b = [](bool16 v) { return v ? kTrue : kFalse; };
        return {b(enabled), b(resize), b(guidesMove), b(ignoreLocks), b(keepMargins), b(ignoreGuideAlignments), snapZone};
    }
};

class CLayoutAdjustmentPrefs final : public CZelImplementation<ILayoutAdjustmentPrefs> {
public:
    explicit CLayoutAdjustmentPrefs(IZelUnknown* boss) : CZelImplementation(boss) {}
    bool16 GetEnabled() override { return m_layout.enabled; }
    bool16 GetAllowGraphicsResize() override { return m_layout.resize; }
    bool16 GetAllowRulerGuidesMove() override { return m_layout.guidesMove; }
    bool16 GetIgnoreLocks() override { return m_layout.ignoreLocks; }
    bool16 GetKeepMarginAlignment() override { return m_layout.keepMargins; }
    bool16 GetIgnoreRulerGuideAlignments() override { return m_layout.ignoreGuideAlignments; }
    double GetSnapZone() override { return m_layout.snapZone; }
    // The command's (checked there); true when it changed.
    bool Set(const LayoutSettings& layout)
    {
        // Only the incoming side needs Plain, as m_layout is assigned only plain values or the
        // defaults.
        if (layout.Plain() == m_layout)
            return false;
        m_layout = layout.Plain();
        ZelUnknownDirty();
        return true;
    }
    // A record cut short or out of range reads as the defaults.
    void ReadWrite(IZelStream* s, ImplementationID)
    {
        LayoutSettings layout = m_layout;
        // The order of this list is the stored order of the flags, with the snap zone after them;
        // a new flag in the middle would shift everything behind it.
        for (bool16* flag : {&layout.enabled, &layout.resize, &layout.guidesMove, &layout.ignoreLocks, &layout.keepMargins,
                             &layout.ignoreGuideAlignments})
            s->XferBool16(*flag);
        s->XferReal(layout.snapZone);
        // When writing, m_layout is left alone; when reading, one bad snap zone, such as -1,
        // discards the six flags too.
        if (s->IsReading())
            m_layout = s->GetStreamState() == kStreamStateGood && layout.Usable() ? layout.Plain() : LayoutSettings{};
    }

private:
    LayoutSettings m_layout;
};

class CLayoutAdjustmentCmdData final : public CZelImplementation<ILayoutAdjustmentCmdData> {
public:
    explicit CLayoutAdjustmentCmdData(IZelUnknown* boss) : CZelImplementation(boss) {}
    void Set(const UIDRef& document, bool16 enabled, bool16 allowGraphicsResize, bool16 allowRulerGuidesMove,
             bool16 ignoreLocks, bool16 keepMarginAlignment, bool16 ignoreRulerGuideAlignments, double snapZone) override
    {
        m_document = document;
        // Flags are kept as given; they become kTrue or kFalse only when the preferences store
        // them.
        m_layout = {enabled,     allowGraphicsResize,        allowRulerGuidesMove, ignoreLocks,
                    keepMarginAlignment, ignoreRulerGuideAlignments, snapZone};
    }
    UIDRef GetDocument() override { return m_document; }
    bool16 GetEnabled() override { return m_layout.enabled; }
    bool16 GetAllowGraphicsResize() override { return m_layout.resize; }
    bool16 GetAllowRulerGuidesMove() override { return m_layout.guidesMove; }
    bool16 GetIgnoreLocks() override { return m_layout.ignoreLocks; }
    bool16 GetKeepMarginAlignment() override { return m_layout.keepMargins; }
    bool16 GetIgnoreRulerGuideAlignments() override { return m_layout.ignoreGuideAlignments; }
    double GetSnapZone() override { return m_layout.snapZone; }

private:
    UIDRef m_document;
    LayoutSettings m_layout;
};

class CLayoutAdjustmentCmd final : public Command {
public:
    explicit CLayoutAdjustmentCmd(IZelUnknown* boss) : Command(boss) {}

protected:
    void Do() override
    {
        InterfacePtr<ILayoutAdjustmentCmdData> data(this, ILayoutAdjustmentCmdData::kDefaultIID);
        if (!data)
            return ErrorUtils::ZelSetGlobalErrorCode(IErrorUtils::kFailure);
        SetOnWorkspace<ILayoutAdjustmentPrefs, CLayoutAdjustmentPrefs>(
            *this, data->GetDocument(),
            LayoutSettings{data->GetEnabled(), data->GetAllowGraphicsResize(), data->GetAllowRulerGuidesMove(),
                           data->GetIgnoreLocks(), data->GetKeepMarginAlignment(),
                           data->GetIgnoreRulerGuideAlignments(), data->GetSnapZone()});
    }
    ZelString* CreateName() override { return new ZelString("Layout Adjustment"); }
};

} // namespace

// Ties the classes to their implementation IDs and places them on bosses. The returned text joins
// the results of both Class calls, and the second runs whatever the first returned.
std::string RegisterPageSetupPrefsPart(HostRegistrar& r)
{
    r.Implementation<CPageSetupPrefs>(kPageSetupPrefsImpl);
    r.Implementation<CBaselineGridPrefs>(kBaselineGridPrefsImpl);
    r.Implementation<CBaselineGridCmdData>(kBaselineGridCmdDataImpl);
    r.Implementation<CBaselineGridCmd>(kBaselineGridCmdImpl);
    r.Implementation<CLayoutAdjustmentPrefs>(kLayoutAdjustmentPrefsImpl);
    r.Implementation<CLayoutAdjustmentCmdData>(kLayoutAdjustmentCmdDataImpl);
    r.Implementation<CLayoutAdjustmentCmd>(kLayoutAdjustmentCmdImpl);
    // Both workspaces get the same three preferences, but the two commands reach only a
    // document's, because SetOnWorkspace insists on a kDocBoss root. These pairings are also what
    // its cast relies on: registering another class for the grid or layout interface must go with
    // a change to the commands' template arguments.
    for (ClassID workspace : {kSessionWorkspaceBoss, kDocWorkspaceBoss})
        r.AddIn(workspace, {{IPageSetupPrefs::kDefaultIID.Get(), kPageSetupPrefsImpl.Get()},
                            {IBaselineGridPrefs::kDefaultIID.Get(), kBaselineGridPrefsImpl.Get()},
                            {ILayoutAdjustmentPrefs::kDefaultIID.Get(), kLayoutAdjustmentPrefsImpl.Get()}});
    std::string e = r.Class(kBaselineGridCmdBoss, kInvalidClass,
                            {{ICommand::kDefaultIID.Get(), kBaselineGridCmdImpl.Get()},
                             {IBaselineGridCmdData::kDefaultIID.Get(), kBaselineGridCmdDataImpl.Get()}});
    e += r.Class(kLayoutAdjustmentCmdBoss, kInvalidClass,
                 {{ICommand::kDefaultIID.Get(), kLayoutAdjustmentCmdImpl.Get()},
                  {ILayoutAdjustmentCmdData::kDefaultIID.Get(), kLayoutAdjustmentCmdDataImpl.Get()}});
    return e;
}

} // namespace host
