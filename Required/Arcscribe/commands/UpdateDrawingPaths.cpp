// "Update Drawing Paths": the ranges of paths whose shape changed are laid
// on the new shape. Its bool data chooses the rule: true maps the text's
// ends across from the old shape to the new one; false keeps the saved
// range as far as the new shape allows (an open path cuts it to its length,
// a closed path that opened spreads the text over the whole new path).
//
// Undo: ranges and options are persistent data of the path items; the
// host's undo restores them, the command only tells the paths again.
#include "Required/Arcscribe/commands/CommandIDs.h"
#include "Required/Arcscribe/data/IArcscribeData.h"

#include "Platform/Public/DataInterfaces.h"
#include "Platform/Public/ICommand.h"
#include "Platform/Public/IPathGeometry.h"
#include "Platform/Public/ISubject.h"
#include "Platform/Public/InterfacePtr.h"
#include "PluginFrame/ImplementationRecord.h"

#include <algorithm>
#include <vector>

namespace arcscribe {

namespace {

// The path item's path as a geometry with the range's flip. The path items
// here carry no stroke weight, so every toPath line is the path itself.
ArcscribePathGeometry LaidOnPath(IArcscribeData* data, bool16 flip)
{
    ArcscribePathGeometry g(InterfacePtr<IPathGeometry>(data, IPathGeometry::kDefaultIID).get());
    g.SetFlip(flip);
    return g;
}

double Clamp(double s, double length) { return std::clamp(s, 0.0, length); }

// The range rebuilt from the path alone: the ends carried across.
ArcscribeRange FromPath(IArcscribeData* data)
{
    ArcscribeRange range = *data->GetRangePtr();
    const ArcscribePathGeometry old = range.geometry;
    range.geometry = LaidOnPath(data, old.GetFlip());
    range.geometry.TransferRange(old, 0);
    return range;
}

// The range rebuilt from the saved one for the new shape.
ArcscribeRange FromSaved(IArcscribeData* data, const ArcscribeRange& saved)
{
    const ArcscribePathGeometry& old = data->GetRangePtr()->geometry;
    ArcscribeRange range = saved;
    range.geometry = LaidOnPath(data, saved.geometry.GetFlip());
    ArcscribePathGeometry& g = range.geometry;
    const double length = g.GetTotalLength();
    double start = saved.GetStart(), end = saved.GetEnd();
    if (old.IsOpen() && g.IsOpen()) {
        start = Clamp(start, length);
        end = Clamp(end, length);
    } else if (old.IsOpen()) {
        start = g.NearestPosition(old.PointAtLength(start));
        end = g.NearestPosition(old.PointAtLength(end));
    } else if (g.IsOpen()) {
        // The text ran the old closed path's way; on the open path it covers
        // everything, and the flip says which way that is.
        const bool forward = old.IsForward();
        g.SetFlip(forward ? kFalse : kTrue);
        start = forward ? 0 : length;
        end = forward ? length : 0;
    } else if (length >= old.GetTotalLength() - kEpsilon) {
        start = Clamp(start, length);
        end = Clamp(end, length);
    } else {
        g.TransferRange(old, 0);
        start = g.GetStart();
        end = g.GetEnd();
    }
    g.SetStartEnd(&start, &end);
    return range;
}

class CZYPUpdateDrawingPathsCmd final : public Command {
public:
    explicit CZYPUpdateDrawingPathsCmd(IZelUnknown* boss) : Command(boss) {}

protected:
    void Do() override
    {
        const UIDList& items = *GetItemList();
        m_saved.clear();
        for (int32_t i = 0; i < items.Length(); ++i)
            if (InterfacePtr<IArcscribeData> data{items.GetRef(i), IArcscribeData::kDefaultIID})
                m_saved.push_back({items[i], *data->GetRangePtr(), *data->GetOptionsPtr()});
        if (m_saved.empty()) {
            SetUndoability(kAutoUndo);
            return;
        }
        InterfacePtr<IBoolData> fromPath(this, IBoolData::kDefaultIID);
        const bool alone = !fromPath || fromPath->Get() != kFalse;
        for (const Saved& s : m_saved) {
            InterfacePtr<IArcscribeData> data(items.GetDataBase(), s.path, IArcscribeData::kDefaultIID);
            if (!data || data->GetItemUID() == kInvalidUID)
                continue;
            data->SetRange(alone ? FromPath(data) : FromSaved(data, s.range));
            data->SetOptions(s.options, kTrue);
        }
    }
    void DoNotify() override { Tell(); }
    void Undo() override { Tell(); }
    void Redo() override { Tell(); }
    ZelString* CreateName() override { return new ZelString("Update Drawing Paths"); }

private:
    struct Saved {
        UID path;
        ArcscribeRange range;
        ArcscribeOptions options;
    };

    void Tell()
    {
        IDataBase* db = GetItemList()->GetDataBase();
        for (auto it = m_saved.rbegin(); db && it != m_saved.rend(); ++it)
            if (InterfacePtr<ISubject> subject{db, it->path, ISubject::kDefaultIID})
                subject->Change(kZYPUpdateDrawingPathsCmdBoss, IArcscribeData::kDefaultIID, this);
    }

    std::vector<Saved> m_saved;
};

} // namespace

} // namespace arcscribe

ZEL_REGISTER_IMPLEMENTATION(arcscribe::CZYPUpdateDrawingPathsCmd, kZYPUpdateDrawingPathsCmdImpl)
