// "Set Path Points": one path of each listed item takes new points. The
// items' subjects hear it under IPathGeometry's IID while it does, inside
// its step, so an observer's answer (a plug-in taking away what the path
// can no longer carry) is undone with it; undo and redo are told as well.
//
// Undo: the paths are stored with the document, so the host's undo gives
// them back; a command that changed no path is no step of its own.
#include "Platform/Host/Commands/CommandsPart.h"
#include "Platform/Host/Layout/LayoutPart.h"

#include "Platform/Public/ICommand.h"
#include "Platform/Public/IHierarchy.h"
#include "Platform/Public/IPathGeometry.h"
#include "Platform/Public/ISubject.h"
#include "Platform/Public/InterfacePtr.h"

#include <algorithm>

namespace host {

namespace {

class CPathPointsCmdData final : public CZelImplementation<IPathPointsCmdData> {
public:
    explicit CPathPointsCmdData(IZelUnknown* boss) : CZelImplementation(boss) {}
    void Set(int32_t path, const std::vector<ZelPathPoint>& points, bool16 open) override
    {
        m_path = path;
        m_points = points;
        m_open = open ? kTrue : kFalse;
    }
    int32_t GetPath() override { return m_path; }
    const std::vector<ZelPathPoint>& GetPoints() override { return m_points; }
    bool16 IsOpen() override { return m_open; }

private:
    int32_t m_path = 0;
    std::vector<ZelPathPoint> m_points;
    bool16 m_open = kTrue;
};

class CSetPathPointsCmd final : public Command {
public:
    explicit CSetPathPointsCmd(IZelUnknown* boss) : Command(boss) {}

protected:
    void Do() override
    {
        InterfacePtr<IPathPointsCmdData> data(this, IPathPointsCmdData::kDefaultIID);
        const UIDList& items = *GetItemList();
        m_changed = UIDList(items.GetDataBase());
        if (!data || data->GetPoints().empty()) {
            SetUndoability(kAutoUndo);
            return;
        }
        const int32_t n = data->GetPath();
        for (int32_t i = 0; i < items.Length(); ++i) {
            InterfacePtr<IPathGeometry> geometry(items.GetRef(i), IPathGeometry::kDefaultIID);
            if (geometry && n == kWholeItemPath) {
                ReplaceWholePath(items.GetRef(i), geometry, data->GetPoints(), data->IsOpen());
                m_changed.Append(items[i]);
                continue;
            }
            if (!geometry || n < 0 || n >= geometry->GetNumPaths())
                continue;
            // The geometry appends paths only: the others are kept as they
            // were, in their order.
            std::vector<std::vector<ZelPathPoint>> paths(size_t(geometry->GetNumPaths()));
            std::vector<bool16> open(paths.size());
            for (size_t p = 0; p < paths.size(); ++p) {
                geometry->GetPathPoints(int32_t(p), paths[p]);
                open[p] = geometry->IsPathOpen(int32_t(p));
            }
            paths[size_t(n)] = data->GetPoints();
            open[size_t(n)] = data->IsOpen();
            geometry->ClearPaths();
            for (size_t p = 0; p < paths.size(); ++p)
                geometry->AppendPath(paths[p], open[p]);
            m_changed.Append(items[i]);
        }
        if (m_changed.IsEmpty()) {
            SetUndoability(kAutoUndo);
            return;
        }
        Tell();
    }
    void Undo() override { Tell(); }
    void Redo() override { Tell(); }
    ZelString* CreateName() override { return new ZelString("Set Path Points"); }

private:
    // The item's one path from now on; its bounds become the box of the
    // points (anchors and direction points).
    static void ReplaceWholePath(const UIDRef& item, IPathGeometry* geometry, const std::vector<ZelPathPoint>& points,
                                 bool16 open)
    {
        geometry->ClearPaths();
        geometry->AppendPath(points, open);
        InterfacePtr<IGeometry> bounds(item, IGeometry::kDefaultIID);
        if (!bounds)
            return;
        const ZelPoint& first = points.front().GetAnchorPoint();
        ZelRect box{first.x, first.y, first.x, first.y};
        for (const ZelPathPoint& p : points)
            for (const ZelPoint& q : {p.GetAnchorPoint(), p.GetLeftDirPoint(), p.GetRightDirPoint()})
                box = {std::min(box.left, q.x), std::min(box.top, q.y), std::max(box.right, q.x), std::max(box.bottom, q.y)};
        bounds->SetBounds(box);
    }
    void Tell()
    {
        for (int32_t i = 0; i < m_changed.Length(); ++i)
            if (InterfacePtr<ISubject> subject{m_changed.GetRef(i), ISubject::kDefaultIID})
                subject->Change(kSetPathPointsCmdBoss, IPathGeometry::kDefaultIID, static_cast<ICommand*>(this));
    }

    UIDList m_changed;
};

} // namespace

std::string RegisterPathCommands(HostRegistrar& r)
{
    r.Implementation<CSetPathPointsCmd>(kSetPathPointsCmdImpl);
    r.Implementation<CPathPointsCmdData>(kPathPointsCmdDataImpl);
    return r.Class(kSetPathPointsCmdBoss, kInvalidClass,
                   {{ICommand::kDefaultIID.Get(), kSetPathPointsCmdImpl.Get()},
                    {IPathPointsCmdData::kDefaultIID.Get(), kPathPointsCmdDataImpl.Get()}});
}

} // namespace host
