// Putting text on paths and taking it off again: "Add Text On Path"
// prepares options and start and end for every path and runs one "Set
// Arcscribe" per path, which makes the type-on-path item (the host's new
// page item with a text frame as its content), adds the text's adornment,
// links the two and stores options and range; "Remove Text From Path"
// undoes all of that; the removals before a layer or a spread goes gather
// the paths with text on them and remove it.
//
// Undo: every change is persistent data made by the host's and this
// plug-in's sub-commands, so the host's undo gives the stored bytes back;
// these commands keep nothing of their own for it.
#include "Required/Arcscribe/commands/CommandIDs.h"
#include "Required/Arcscribe/commands/ICommandData.h"
#include "Required/Arcscribe/data/IArcscribeData.h"

#include "Platform/Public/DataInterfaces.h"
#include "Platform/Public/ICmdUtils.h"
#include "Platform/Public/ICommand.h"
#include "Platform/Public/IHierarchy.h"
#include "Platform/Public/ILayers.h"
#include "Platform/Public/IPageItemCommands.h"
#include "Platform/Public/IPageItems.h"
#include "Platform/Public/IPathGeometry.h"
#include "Platform/Public/ISubject.h"
#include "Platform/Public/InterfacePtr.h"
#include "PluginFrame/ImplementationRecord.h"

#include <algorithm>
#include <cmath>

namespace arcscribe {

namespace {

constexpr double kTolerance = 1e-8;
constexpr double kStep = 0.1;
constexpr double kNear = 0.10000001;

bool Failed() { return ErrorUtils::ZelGetGlobalErrorCode() != IErrorUtils::kSuccess; }

int32_t RunOn(ClassID cls, const UIDList& items, ClassID adornment = kInvalidClass)
{
    InterfacePtr<ICommand> cmd(CmdUtils::CreateCommand(cls));
    if (!cmd)
        return IErrorUtils::kFailure;
    if (adornment != kInvalidClass)
        if (InterfacePtr<IClassIDData> data{cmd, IClassIDData::kDefaultIID})
            data->Set(adornment);
    cmd->SetItemList(items);
    return CmdUtils::ProcessCommand(cmd);
}

double RaisedToZero(double v) { return v < -kTolerance ? 0.0 : v; }

// Start and end that coincide are moved apart, so the text has room: on an
// open path to the far end, on a closed one by a step either side.
void SeparateCoincident(const ArcscribePathGeometry& g, double* s, double* e)
{
    if (std::fabs(*s - *e) >= kTolerance)
        return;
    const double length = g.GetTotalLength();
    const bool nearStart = std::fabs(*s) <= kNear;
    const bool nearEnd = std::fabs(*s - length) <= kNear;
    if (g.IsOpen()) {
        if (!g.GetFlip()) {
            if (nearStart)
                *e = std::min(length + *s, length);
            else if (nearEnd)
                *s = RaisedToZero(*e - length);
        } else {
            if (nearEnd)
                *e = RaisedToZero(*s - length);
            else if (nearStart)
                *s = std::min(length + *s, length);
        }
        return;
    }
    if (g.GetFlip() == g.GetOrientation()) {
        if (std::fabs(*s) < kTolerance) {
            *s = length - kStep;
            *e = kStep;
        } else {
            *s = *e - kStep;
            if (*s < -kTolerance)
                *s += length;
        }
    } else {
        if (std::fabs(*s) < kTolerance) {
            *e = length - kStep;
            *s = kStep;
        } else {
            *s = *e + kStep;
            if (!(*s < length - kTolerance))
                *s -= length;
        }
    }
}

// A path takes text when it carries the type-on-path data without text yet
// and a first path of two points or more.
bool Eligible(IDataBase* db, UID item)
{
    InterfacePtr<IArcscribeData> data(db, item, IArcscribeData::kDefaultIID);
    InterfacePtr<IPathGeometry> path(db, item, IPathGeometry::kDefaultIID);
    std::vector<ZelPathPoint> points;
    return data && data->GetItemUID() == kInvalidUID && path && path->GetPathPoints(0, points) && points.size() >= 2;
}

class CZYPAddTextOnPathCmd final : public Command {
public:
    explicit CZYPAddTextOnPathCmd(IZelUnknown* boss) : Command(boss) {}

protected:
    void Do() override
    {
        // Prepared once: a redo runs Do again with what the first found.
        if (!m_prepared) {
            m_prepared = true;
            m_ready = Prepare();
        }
        if (!m_ready) {
            SetUndoability(kAutoUndo);
            return;
        }
        const UIDList items = *GetItemList();
        IDataBase* db = items.GetDataBase();
        for (int32_t i = 0; i < items.Length(); ++i) {
            InterfacePtr<IPathGeometry> path(db, items[i], IPathGeometry::kDefaultIID);
            if (!path)
                continue;
            ArcscribeRange range;
            range.geometry.SetFlip(m_options.GetFlip() == 1 ? kTrue : kFalse);
            range.geometry.SetFromPath(path);
            double s = 0, e = 0;
            // Path items' inner coordinates are the pasteboard's.
            if (m_pointsGiven) {
                s = range.geometry.NearestPosition(m_points[size_t(2 * i)]);
                e = range.geometry.NearestPosition(m_points[size_t(2 * i + 1)]);
            }
            SeparateCoincident(range.geometry, &s, &e);
            range.geometry.SetStartEnd(&s, &e);
            range.sizeA = range.sizeB = ArcscribeRange().sizeA;

            InterfacePtr<ICommand> set(CmdUtils::CreateCommand(kZYPSetArcscribeCmdBoss));
            InterfacePtr<IZYPPathTypeCmdData> data(set, IZYPPathTypeCmdData::kDefaultIID);
            if (!set || !data)
                return ErrorUtils::ZelSetGlobalErrorCode(IErrorUtils::kFailure);
            data->SetReference(db, items[i]);
            data->SetRange(range);
            data->SetOptions(m_options);
            set->SetItemList(UIDList(db, {items[i]}));
            if (CmdUtils::ProcessCommand(set) != 0)
                return;
        }
    }
    ZelString* CreateName() override { return new ZelString("Add Text On Path"); }

private:
    bool Prepare()
    {
        const UIDList& items = *GetItemList();
        IDataBase* db = items.GetDataBase();
        if (items.IsEmpty() || !db)
            return false;
        for (int32_t i = 0; i < items.Length(); ++i)
            if (!Eligible(db, items[i]))
                return false;
        InterfacePtr<IBoolData> ignore(this, IBoolData::kDefaultIID);
        const bool ignoreGiven = !ignore || ignore->Get();
        InterfacePtr<IZYPOptionsCmdData> given(this, IZYPOptionsCmdData::kDefaultIID);
        m_options = ArcscribeOptions(kEffectRainbow, kAlignBaseline, kToPathCenter, 0, 0);
        if (given && !ignoreGiven) {
            m_options.SetAlign(given->GetAlign() == kMixedEnum ? kAlignBaseline : given->GetAlign());
            m_options.SetToPath(given->GetToPath() == kMixedEnum ? kToPathCenter : given->GetToPath());
            m_options.SetEffect(given->GetEffect() == kMixedEnum ? kEffectRainbow : given->GetEffect());
            m_options.SetSpacing(int16_t(std::clamp<int32_t>(given->GetSpacing(), -kMaxSpacing, kMaxSpacing)));
            m_options.SetFlip(given->GetFlip());
        }
        m_pointsGiven = false;
        m_points.clear();
        InterfacePtr<IPointListData> points(this, IPointListData::kDefaultIID);
        if (points && !ignoreGiven) {
            m_points = points->Get();
            if (m_points.size() == size_t(2 * items.Length()))
                m_pointsGiven = true;
            else if (!m_points.empty())
                return false;
        }
        return true;
    }

    ArcscribeOptions m_options;
    bool m_prepared = false;
    bool m_ready = false;
    bool m_pointsGiven = false;
    std::vector<ZelPoint> m_points;
};

// The type-on-path item over the path's bounds, with a text frame as its
// content; kInvalidUID when the host could not make it.
UID NewLinkedItem(IDataBase* db, UID pathItem, bool16 vertical)
{
    InterfacePtr<IGeometry> geometry(db, pathItem, IGeometry::kDefaultIID);
    InterfacePtr<IHierarchy> tree(db, pathItem, IHierarchy::kDefaultIID);
    InterfacePtr<ICommand> create(CmdUtils::CreateCommand(kNewPageItemCmdBoss));
    InterfacePtr<INewPageItemCmdData> data(create, INewPageItemCmdData::kDefaultIID);
    InterfacePtr<IPageItemContentData> content(create, IPageItemContentData::kDefaultIID);
    if (!geometry || !tree || !create || !data || !content)
        return kInvalidUID;
    ZelRect box = geometry->GetBounds();
    // A straight vertical or horizontal path still makes an item of some
    // size.
    if (box.right - box.left < kTolerance)
        box.right = double(box.right) + 0.5;
    if (box.bottom - box.top < kTolerance)
        box.bottom = double(box.bottom) + 0.5;
    data->Set(db, kArcscribeItemBoss, 0, tree->GetParentUID(),
              {ZelPoint{box.left, box.top}, ZelPoint{box.right, box.bottom}});
    content->Set(UIDRef(), IPageItemContentData::kNoContent);
    // No vertical text frames yet: the flag is kept in the range only.
    (void)vertical;
    if (CmdUtils::ProcessCommand(create) != 0)
        return kInvalidUID;
    const UIDList& made = *create->GetItemList();
    if (made.IsEmpty())
        return kInvalidUID;
    // Its content: a ghost spline, the text frame of a new story.
    InterfacePtr<ICommand> text(CmdUtils::CreateCommand(kTextFrameContentCmdBoss));
    InterfacePtr<IClassIDData> cls(text, IClassIDData::kDefaultIID);
    if (!text || !cls)
        return kInvalidUID;
    cls->Set(kArcscribeGhostSplineBoss);
    text->SetItemList(UIDList(db, {made[0]}));
    if (CmdUtils::ProcessCommand(text) != 0)
        return kInvalidUID;
    InterfacePtr<IGraphicFrameData> frame(db, made[0], IGraphicFrameData::kDefaultIID);
    InterfacePtr<IArcscribeSplineData> spline(db, frame ? frame->GetContentUID() : kInvalidUID,
                                              IArcscribeSplineData::kDefaultIID);
    if (!spline)
        return kInvalidUID;
    spline->SetItemUID(made[0]);
    return made[0];
}

class CZYPSetArcscribeCmd final : public Command {
public:
    explicit CZYPSetArcscribeCmd(IZelUnknown* boss) : Command(boss) {}

protected:
    void Do() override
    {
        const UIDList items = *GetItemList();
        IDataBase* db = items.GetDataBase();
        InterfacePtr<IZYPPathTypeCmdData> given(this, IZYPPathTypeCmdData::kDefaultIID);
        if (!db || !given)
            return ErrorUtils::ZelSetGlobalErrorCode(IErrorUtils::kFailure);
        m_done.clear();
        for (int32_t i = 0; i < items.Length(); ++i) {
            InterfacePtr<IArcscribeData> data(db, items[i], IArcscribeData::kDefaultIID);
            if (!data)
                continue;
            ICommandSequence* seq = Utils<ICmdUtils>()->BeginCommandSequence();
            if (!seq)
                return ErrorUtils::ZelSetGlobalErrorCode(IErrorUtils::kFailure);
            const UID linked = NewLinkedItem(db, items[i], given->GetRangePtr()->vertical);
            bool ok = linked != kInvalidUID && RunOn(kAddAdornmentCmdBoss, UIDList(db, {items[i]}), kArcscribeAdornmentBoss) == 0;
            if (ok) {
                InterfacePtr<ICommand> connect(CmdUtils::CreateCommand(kZYPConnectCmdBoss));
                InterfacePtr<IUIDListData> list(connect, IUIDListData::kDefaultIID);
                ok = connect && list;
                if (ok) {
                    list->Set(UIDList(db, {linked}));
                    connect->SetItemList(UIDList(db, {items[i]}));
                    ok = CmdUtils::ProcessCommand(connect) == 0;
                }
            }
            if (!ok || Failed()) {
                // This path goes without text; the others go on.
                Utils<ICmdUtils>()->AbortCommandSequence(seq);
                ErrorUtils::ZelSetGlobalErrorCode(IErrorUtils::kSuccess);
                continue;
            }
            Utils<ICmdUtils>()->EndCommandSequence(seq);
            data->SetOptions(*given->GetOptionsPtr(), kFalse);
            data->SetRange(*given->GetRangePtr());
            m_done.push_back(items[i]);
        }
    }
    void DoNotify() override
    {
        IDataBase* db = GetItemList()->GetDataBase();
        for (auto it = m_done.rbegin(); it != m_done.rend(); ++it)
            if (InterfacePtr<ISubject> subject{db, *it, ISubject::kDefaultIID})
                subject->Change(kZYPSetArcscribeCmdBoss, IArcscribeData::kDefaultIID, this);
    }
    ZelString* CreateName() override { return new ZelString("Set Arcscribe"); }

private:
    std::vector<UID> m_done;
};

class CZYPRemoveTextFromPathCmd final : public Command {
public:
    explicit CZYPRemoveTextFromPathCmd(IZelUnknown* boss) : Command(boss) {}

protected:
    void Do() override
    {
        const UIDList items = *GetItemList();
        IDataBase* db = items.GetDataBase();
        UIDList paths(db), linked(db);
        for (int32_t i = 0; db && i < items.Length(); ++i)
            if (InterfacePtr<IArcscribeData> data{db, items[i], IArcscribeData::kDefaultIID};
                data && data->GetItemUID() != kInvalidUID) {
                paths.Append(items[i]);
                linked.Append(data->GetItemUID());
            }
        if (paths.IsEmpty()) {
            SetUndoability(kAutoUndo);
            return;
        }
        InterfacePtr<ICommand> disconnect(CmdUtils::CreateCommand(kZYPDisconnectCmdBoss));
        InterfacePtr<IUIDListData> list(disconnect, IUIDListData::kDefaultIID);
        if (!disconnect || !list)
            return ErrorUtils::ZelSetGlobalErrorCode(IErrorUtils::kFailure);
        list->Set(linked);
        disconnect->SetItemList(paths);
        if (CmdUtils::ProcessCommand(disconnect) != 0)
            return;
        if (RunOn(kRemoveAdornmentCmdBoss, paths, kArcscribeAdornmentBoss) != 0)
            return;
        // The delete takes each item with what lies below it and its text
        // frame out of its story's chain.
        RunOn(kDeletePageItemsCmdBoss, linked);
    }
    ZelString* CreateName() override { return new ZelString("Remove Text From Path"); }
};

// The path items with text on them at or below an item.
void CollectWithText(IDataBase* db, UID under, UIDList* out)
{
    InterfacePtr<IHierarchy> tree(db, under, IHierarchy::kDefaultIID);
    if (!tree)
        return;
    // A tree lists every item once, so the subtrees of distinct children
    // never share one.
    UIDList all = tree->GetDescendantItems();
    all.Append(under);
    for (int32_t i = 0; i < all.Length(); ++i)
        if (InterfacePtr<IArcscribeData> data{db, all[i], IArcscribeData::kDefaultIID};
            data && data->GetItemUID() != kInvalidUID)
            out->Append(all[i]);
}

int32_t RemoveFrom(const UIDList& paths)
{
    return paths.IsEmpty() ? 0 : RunOn(kZYPRemoveTextFromPathCmdBoss, paths);
}

// Before a layer goes: the text of every path on its part of each spread.
class CZYPRemoveBeforeLayerCmd final : public Command {
public:
    explicit CZYPRemoveBeforeLayerCmd(IZelUnknown* boss) : Command(boss) {}

protected:
    void Do() override
    {
        const UIDList& items = *GetItemList();
        IDataBase* db = items.GetDataBase();
        const UID layer = items.IsEmpty() ? kInvalidUID : items[0];
        InterfacePtr<IDocumentLayer> isLayer(db, layer, IDocumentLayer::kDefaultIID);
        InterfacePtr<ILayerList> layers(db, db ? db->GetRootUID() : kInvalidUID, ILayerList::kDefaultIID);
        InterfacePtr<IHierarchy> root(db, db ? db->GetRootUID() : kInvalidUID, IHierarchy::kDefaultIID);
        UIDList paths(db);
        if (isLayer && layers && root)
            for (int32_t n = root->GetChildCount() - 1; n >= 0; --n) {
                const UID spread = root->GetChildUID(n);
                const UID part = layers->GetSpreadLayer(spread, layer);
                InterfacePtr<IHierarchy> below(db, part, IHierarchy::kDefaultIID);
                for (int32_t c = 0; below && c < below->GetChildCount(); ++c) {
                    const UID child = below->GetChildUID(c);
                    // The first layer's part is the spread itself, which
                    // holds the other layers' parts too.
                    if (InterfacePtr<ISpreadLayer>(db, child, ISpreadLayer::kDefaultIID))
                        continue;
                    CollectWithText(db, child, &paths);
                }
            }
        if (paths.IsEmpty()) {
            SetUndoability(kAutoUndo);
            return;
        }
        RemoveFrom(paths);
    }
    ZelString* CreateName() override { return new ZelString("Remove ZYPs before the Layer"); }
};

// Before a spread goes: the text of every path below it.
class CZYPRemoveBeforeSpreadCmd final : public Command {
public:
    explicit CZYPRemoveBeforeSpreadCmd(IZelUnknown* boss) : Command(boss) {}

protected:
    void Do() override
    {
        const UIDList& items = *GetItemList();
        IDataBase* db = items.GetDataBase();
        UIDList paths(db);
        for (int32_t i = 0; db && i < items.Length(); ++i)
            if (db->GetClass(items[i]) == kSpreadBoss)
                CollectWithText(db, items[i], &paths);
        if (paths.IsEmpty()) {
            SetUndoability(kAutoUndo);
            return;
        }
        RemoveFrom(paths);
    }
    ZelString* CreateName() override { return new ZelString("Remove ZYPs before the Spread"); }
};

} // namespace

} // namespace arcscribe

ZEL_REGISTER_IMPLEMENTATION(arcscribe::CZYPAddTextOnPathCmd, kZYPAddTextOnPathCmdImpl)
ZEL_REGISTER_IMPLEMENTATION(arcscribe::CZYPSetArcscribeCmd, kZYPSetArcscribeCmdImpl)
ZEL_REGISTER_IMPLEMENTATION(arcscribe::CZYPRemoveTextFromPathCmd, kZYPRemoveTextFromPathCmdImpl)
ZEL_REGISTER_IMPLEMENTATION(arcscribe::CZYPRemoveBeforeLayerCmd, kZYPRemoveBeforeLayerCmdImpl)
ZEL_REGISTER_IMPLEMENTATION(arcscribe::CZYPRemoveBeforeSpreadCmd, kZYPRemoveBeforeSpreadCmdImpl)
