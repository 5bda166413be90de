// The page setup (IPageSetupPrefs 0x515) and the baseline grid
// (IBaselineGridPrefs 0x524) on both workspace classes: plain stored
// fields, each change marking the workspace changed (so a workspace that
// never changed them keeps its bytes); the grid's settings through their
// command, whose undo is the host's.
#include "Platform/Host/Documents/PageSetupPrefsPart.h"

#include "Platform/Host/Commands/CommandsPart.h"

#include "Platform/Public/IBaselineGridPrefs.h"
#include "Platform/Public/ICmdUtils.h"
#include "Platform/Public/ICommand.h"
#include "Platform/Public/IDocument.h"
#include "Platform/Public/IPageSetupPrefs.h"
#include "Platform/Public/IZelStream.h"
#include "Platform/Public/InterfacePtr.h"
#include "Platform/Public/ZelImplementation.h"

#include <cmath>

namespace host {

namespace {

class CPageSetupPrefs final : public CZelImplementation<IPageSetupPrefs> {
public:
    explicit CPageSetupPrefs(IZelUnknown* boss) : CZelImplementation(boss) {}

    int16_t GetPagesPerSpread() override { return m_mode; }
    void SetPagesPerSpread(int16_t mode) override
    {
        if (mode == kSingleSided || mode == kFacingPages)
            ChangeStored(m_mode, mode);
    }
    bool16 GetRightToLeftBinding() override { return m_rightToLeft; }
    void SetRightToLeftBinding(bool16 on) override { ChangeStored(m_rightToLeft, on ? kTrue : kFalse); }

    // A record cut short or out of range reads as the defaults.
    void ReadWrite(IZelStream* s, ImplementationID)
    {
        int16_t mode = m_mode;
        bool16 rightToLeft = m_rightToLeft;
        s->XferInt16(mode);
        s->XferBool16(rightToLeft);
        if (!s->IsReading())
            return;
        const bool good = s->GetStreamState() == kStreamStateGood && (mode == kSingleSided || mode == kFacingPages);
        m_mode = good ? mode : int16_t{kSingleSided};
        m_rightToLeft = good && rightToLeft ? kTrue : kFalse;
    }

private:
    int16_t m_mode = kSingleSided;
    bool16 m_rightToLeft = kFalse;
};

struct GridSettings {
    int32_t color = 0;
    double division = 12, start = 36, viewLimit = 75;
    int32_t relativeTo = IBaselineGridPrefs::kTopOfPage;
    bool operator==(const GridSettings&) const = default;
    bool Usable() const
    {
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
        if (grid == m_grid)
            return false;
        m_grid = grid;
        ZelUnknownDirty();
        return true;
    }
    // A record cut short or out of range reads as the defaults.
    void ReadWrite(IZelStream* s, ImplementationID)
    {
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
        const bool good = s->GetStreamState() == kStreamStateGood && grid.Usable();
        m_shown = good && shown ? kTrue : kFalse;
        m_grid = good ? grid : GridSettings{};
    }

private:
    bool16 m_shown = kFalse;
    GridSettings m_grid;
};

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

class CBaselineGridCmd final : public Command {
public:
    explicit CBaselineGridCmd(IZelUnknown* boss) : Command(boss) {}

protected:
    void Do() override
    {
        InterfacePtr<IBaselineGridCmdData> data(this, IBaselineGridCmdData::kDefaultIID);
        const UIDRef doc = data ? data->GetDocument() : UIDRef();
        IDataBase* db = doc.GetDataBase();
        if (!db || doc.GetUID() != db->GetRootUID() || db->GetClass(doc.GetUID()) != kDocBoss)
            return Fail();
        InterfacePtr<IDocument> document(db, doc.GetUID(), IDocument::kDefaultIID);
        InterfacePtr<IBaselineGridPrefs> prefs(db, document ? document->GetDocWorkSpace() : kInvalidUID,
                                               IBaselineGridPrefs::kDefaultIID);
        const GridSettings grid{data->GetColor(), data->GetDivision(), data->GetStart(), data->GetViewLimit(),
                                data->GetRelativeTo()};
        if (!prefs || !grid.Usable())
            return Fail();
        if (!static_cast<CBaselineGridPrefs*>(prefs.get())->Set(grid))
            SetUndoability(kAutoUndo);
    }
    ZelString* CreateName() override { return new ZelString("Baseline Grid"); }

private:
    static void Fail() { ErrorUtils::ZelSetGlobalErrorCode(IErrorUtils::kFailure); }
};

} // namespace

std::string RegisterPageSetupPrefsPart(HostRegistrar& r)
{
    r.Implementation<CPageSetupPrefs>(kPageSetupPrefsImpl);
    r.Implementation<CBaselineGridPrefs>(kBaselineGridPrefsImpl);
    r.Implementation<CBaselineGridCmdData>(kBaselineGridCmdDataImpl);
    r.Implementation<CBaselineGridCmd>(kBaselineGridCmdImpl);
    for (ClassID workspace : {kSessionWorkspaceBoss, kDocWorkspaceBoss})
        r.AddIn(workspace, {{IPageSetupPrefs::kDefaultIID.Get(), kPageSetupPrefsImpl.Get()},
                            {IBaselineGridPrefs::kDefaultIID.Get(), kBaselineGridPrefsImpl.Get()}});
    return r.Class(kBaselineGridCmdBoss, kInvalidClass,
                   {{ICommand::kDefaultIID.Get(), kBaselineGridCmdImpl.Get()},
                    {IBaselineGridCmdData::kDefaultIID.Get(), kBaselineGridCmdDataImpl.Get()}});
}

} // namespace host
